// ModuleRegistry: the one asset listing every module of the game, in initialisation order.
#pragma once
#include <string_view>
#include <vector>
#include "engine/assets/Asset.hpp"
#include "engine/core/Ref.hpp"
#include "framework/modules/Module.hpp"

namespace Vorland::Tessel::Common::ModuleManagement {

class ModuleRegistry final : public Engine::Asset {
public:
    static constexpr std::string_view TypeName = "ModuleRegistry";
    static constexpr std::string_view MenuName = "Vorland/ModuleRegistry";

    // Designer-set; the order is the initialisation order. Every entry must name a module asset.
    std::vector<Engine::Ref<Module>> modules;

    // First pass over every entry in order, then the second pass in order. Nothing is caught: an
    // error ends the bootstrap where it happens (earlier passes stand). An entry that refers to no
    // live module raises NullReferenceException naming its index.
    void Bootstrap();
};

}  // namespace Vorland::Tessel::Common::ModuleManagement
