// SceneAsset: the designer JSON of one scene file (its root objects), kept for SceneManager to build from.
#pragma once
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/assets/Asset.hpp"

namespace Vorland::Engine {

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

private:
    std::shared_ptr<const nlohmann::json> doc_ = std::make_shared<const nlohmann::json>(nlohmann::json::array());
    const nlohmann::json* objects_ = doc_.get();
    std::string file_ = "(scene built in code)";
};

}  // namespace Vorland::Engine
