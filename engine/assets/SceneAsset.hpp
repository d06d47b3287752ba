// SceneAsset: the designer JSON of one scene file (its root objects), kept for SceneManager to build from.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/assets/Asset.hpp"

namespace Vorland::Engine {

struct ObjectPlan;  // ObjectBuilder.hpp

class SceneAsset : public Asset {
public:
    SceneAsset() = default;
    // `objects` is the array of root objects; `file` names where it came from in error messages.
    SceneAsset(nlohmann::json objects, std::string file)
        : doc_(std::make_shared<const nlohmann::json>(std::move(objects))), objects_(doc_.get()), file_(std::move(file)) {}
    // The objects as a member of a parsed file's shared document (AssetDatabase::ReadJsonDocument),
    // kept alive with it instead of copied out of it.
    SceneAsset(std::shared_ptr<const nlohmann::json> doc, const nlohmann::json& objects, std::string file)
        : doc_(std::move(doc)), objects_(&objects), file_(std::move(file)) {}

    const nlohmann::json& objects() const { return *objects_; }
    const std::string& file() const { return file_; }

    // The plans of the root objects (ObjectBuilder::MakePlan), made at the scene's first build (its
    // check at start-up) and kept with the JSON they point into, which never changes (a changed file
    // is a new scene asset); a null entry is a root built from its JSON each time. nullptr until made.
    const std::vector<std::shared_ptr<const ObjectPlan>>* plans() const { return planned_ ? &plans_ : nullptr; }
    void setPlans(std::vector<std::shared_ptr<const ObjectPlan>> plans) const {
        plans_ = std::move(plans);
        planned_ = true;
    }

private:
    std::shared_ptr<const nlohmann::json> doc_ = std::make_shared<const nlohmann::json>(nlohmann::json::array());
    const nlohmann::json* objects_ = doc_.get();
    std::string file_ = "(scene built in code)";
    mutable std::vector<std::shared_ptr<const ObjectPlan>> plans_;
    mutable bool planned_ = false;
};

}  // namespace Vorland::Engine
