// Module: the base of every configuration module that the module registry bootstraps in two passes.
#pragma once
#include "engine/app/LayerLinks.hpp"
#include "engine/assets/Asset.hpp"

namespace Vorland::Tessel::Common::ModuleManagement {

class ModuleRegistry;

// A program built with the framework's modules expects the framework's start-up registrations; the
// runtime's boot checks that the framework library reached the link whole.
inline const bool kFrameworkExpected = (Engine::LayerLinks::MarkExpected("framework"), true);

// A designer-made configuration asset that lives for the whole run. The registry calls Bootstrap on
// every listed module (first pass), then BootstrapSecondPass on every one (second pass); concrete
// modules override only the Init and InitSecondPass hooks. An override in a class deriving from an
// intermediate module base calls the base's hook first.
class Module : public Engine::Asset {
protected:
    Module() = default;

    // First-pass step; the base calls Init.
    virtual void Bootstrap() { Init(); }
    // Second-pass step; the base calls InitSecondPass.
    virtual void BootstrapSecondPass() { InitSecondPass(); }
    // First pass: may use Instance of itself and of singleton modules listed before it.
    virtual void Init() {}
    // Second pass: may use every singleton module of the registry.
    virtual void InitSecondPass() {}

    friend class ModuleRegistry;
};

}  // namespace Vorland::Tessel::Common::ModuleManagement
