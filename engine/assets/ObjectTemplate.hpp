// ObjectTemplate: an asset holding the designer JSON of one object tree, copied by SceneManager::Instantiate.
#pragma once
#include <memory>
#include <string>
#include <nlohmann/json_fwd.hpp>
#include "engine/assets/Asset.hpp"

namespace Vorland::Engine {

struct ObjectPlan;  // ObjectBuilder.hpp

class ObjectTemplate : public Asset {
public:
    // An empty object (a template built in code).
    ObjectTemplate();
    // `root` is one object as scenes write them; `file` names where it came from in error messages.
    ObjectTemplate(nlohmann::json root, std::string file);
    // The root as a member of a parsed file's shared document (AssetDatabase::ReadJsonDocument),
    // kept alive with it instead of copied out of it.
    ObjectTemplate(std::shared_ptr<const nlohmann::json> doc, const nlohmann::json& root, std::string file);
    ~ObjectTemplate() override;

    const nlohmann::json& root() const { return *root_; }
    // The template's file under the assets folder ("Templates/Dollar.json").
    const std::string& file() const { return file_; }
    // The member of file() that holds root() ("root" for template files; empty when built in code).
    const std::string& rootKey() const { return rootKey_; }
    void setRootKey(std::string k) { rootKey_ = std::move(k); }

    // The plan that copies are built from (ObjectBuilder::MakePlan), made at the first copy and kept
    // with the JSON it points into: root() never changes, so the plan never goes stale (a changed
    // file is a new template). nullptr when the root is built from its JSON each time.
    const ObjectPlan* plan() const { return plan_.get(); }
    bool planned() const { return planned_; }
    void setPlan(std::shared_ptr<const ObjectPlan> plan) const {
        plan_ = std::move(plan);
        planned_ = true;
    }

private:
    // Held by pointer so that this header, which scenes include, names the JSON type only.
    std::shared_ptr<const nlohmann::json> doc_;
    const nlohmann::json* root_;
    std::string file_ = "(template built in code)";
    std::string rootKey_;
    mutable std::shared_ptr<const ObjectPlan> plan_;
    mutable bool planned_ = false;
};

}  // namespace Vorland::Engine
