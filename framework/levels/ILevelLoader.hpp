// ILevelLoader: the active level loader as the locator, the progression manager and the game see it.
#pragma once
#include <cstdint>
#include <optional>
#include "framework/levels/LoaderSettings.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Loaders {

class ILevelLoader {
public:
    virtual ~ILevelLoader() = default;

    virtual ::Vorland::Tessel::Common::LevelManagement::Loaders::LevelLoadMethodAfterCompletion LevelLoadMethodAfterCompletion() const = 0;
    virtual ::Vorland::Tessel::Common::LevelManagement::Loaders::VirtualLevelIndexPersistence VirtualLevelIndexPersistence() const = 0;
    // True from the first step of a load routine until its end.
    virtual bool IsLoading() const = 0;
    virtual bool IsInRandomLevelMode() const = 0;
    // Running count of loads that were not reloads; -1 before the first one (unless recovered).
    virtual int32_t VirtualCurrentLevelIndex() const = 0;
    // Database index of the loaded level; -1 while none has been loaded.
    virtual int32_t CurrentLevelIndex() const = 0;
    virtual bool HasFirstLevelOfTheSessionLoaded() const = 0;

    virtual void SmartLoad() = 0;
    virtual void LoadFirstLevel() = 0;
    virtual void ReloadCurrentLevel() = 0;
    virtual void LoadNextLevel() = 0;
    // Without `isReload`, the load is a reload exactly when the (corrected) index is current.
    virtual void LoadLevelWithIndex(int32_t levelIndex, std::optional<bool> isReload = std::nullopt) = 0;
};

}  // namespace Vorland::Tessel::Common::LevelManagement::Loaders
