// LevelServiceLocator: where the active level loader, level database and progression manager are found.
#pragma once
#include <string_view>
#include "engine/core/Ref.hpp"
#include "framework/levels/ILevelDatabase.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/modules/SingletonModule.hpp"

namespace Vorland::Tessel::Common::LevelManagement {

class ProgressionManager;

// Refers to the three services without owning them (the module registry owns them). Each is
// registered once during the bootstrap and never replaced: offering the one already held again is
// a warning and ignored, offering a different one raises TesselCommonException and keeps the first.
// The loader and the database are compared by identity; the progression manager by the engine's
// object equality, so a destroyed manager counts as not held.
//
// The accessors raise TesselCommonException when the service is missing (or its module has been
// destroyed); the Try forms give nullptr instead.
class LevelServiceLocator final : public ModuleManagement::SingletonModule<LevelServiceLocator> {
public:
    static constexpr std::string_view TypeName = "LevelServiceLocator";
    static constexpr std::string_view MenuName = "Vorland/LevelServiceLocator";

    Loaders::ILevelLoader& ActiveLoader() const;
    Databases::ILevelDatabase& ActiveDatabase() const;
    ProgressionManager& ActiveProgressionManager() const;
    Loaders::ILevelLoader* TryActiveLoader() const;
    Databases::ILevelDatabase* TryActiveDatabase() const;
    ProgressionManager* TryActiveProgressionManager() const;

    // Called by the services on themselves (framework-internal).
    void RegisterActiveLoader(Loaders::ILevelLoader* levelLoader);
    void RegisterActiveDatabase(Databases::ILevelDatabase* levelDatabase);
    void RegisterActiveProgressionManager(ProgressionManager* progressionManager);

private:
    // A held service: its identity, and its liveness when it is an engine object.
    template <class I>
    struct Held {
        I* service = nullptr;
        Engine::Ref<Engine::Object> object;
        I* Get() const { return service && (object.IsEmpty() || object) ? service : nullptr; }
    };
    Held<Loaders::ILevelLoader> activeLoader_;
    Held<Databases::ILevelDatabase> activeDatabase_;
    Engine::Ref<ProgressionManager> activeProgressionManager_;
};

}  // namespace Vorland::Tessel::Common::LevelManagement
