// Asset: a configuration object built from designer data (modules, the module registry, databases).
#pragma once
#include <string>
#include "engine/core/Object.hpp"

namespace Vorland::Engine {

class Asset : public Object {
public:
    // Path under the assets folder, without extension ("Resources/ModuleRegistry"); empty when built in code.
    const std::string& assetPath() const { return assetPath_; }
    void setAssetPath(std::string p) { assetPath_ = std::move(p); }

private:
    std::string assetPath_;
};

}  // namespace Vorland::Engine
