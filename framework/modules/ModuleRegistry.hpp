// ModuleRegistry: the one asset listing every module of the game, in initialisation order.
#pragma once
#include <string>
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

    // The text of the error for a singleton module with no live instance: `base` (the module's own
    // "No instances of ..." text), then what is known of the cause. During a first pass, a module of
    // the type (found with `isInstance`) listed at or after the entry being bootstrapped is named
    // with both entries; a framework library that was not linked whole is named too.
    static std::string MissingInstanceMessage(const std::string& base, const std::string& typeName,
                                              bool (*isInstance)(const Module*));

private:
    // The registry whose first pass is running, and its entry; null outside a first pass.
    static inline const ModuleRegistry* firstPass_ = nullptr;
    static inline size_t firstPassEntry_ = 0;
};

}  // namespace Vorland::Tessel::Common::ModuleManagement
