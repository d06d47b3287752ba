// SceneAsset: the designer JSON of one scene file (its root objects), kept for SceneManager to build from.
#pragma once
#include <string>
#include <nlohmann/json.hpp>
#include "engine/assets/Asset.hpp"

namespace Vorland::Engine {

class SceneAsset : public Asset {
public:
    SceneAsset() = default;
    // `objects` is the array of root objects; `file` names where it came from in error messages.
    SceneAsset(nlohmann::json objects, std::string file) : objects_(std::move(objects)), file_(std::move(file)) {}

    const nlohmann::json& objects() const { return objects_; }
    const std::string& file() const { return file_; }

private:
    nlohmann::json objects_ = nlohmann::json::array();
    std::string file_ = "(scene built in code)";
};

}  // namespace Vorland::Engine
