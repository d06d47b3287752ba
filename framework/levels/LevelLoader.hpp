// LevelLoader<...>: which level comes next, the load sequence with its events, and the two level counters.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <fmt/format.h>
#include "engine/app/Log.hpp"
#include "engine/routines/Routine.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelLoadCompletedEvent.hpp"
#include "framework/levels/LevelLoadStartedEvent.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/levels/StartLevelChoice.hpp"
#include "framework/levels/LoaderSettings.hpp"
#include "framework/levels/ProgressionManager.hpp"
#include "framework/modules/SingletonModule.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/modules/TypeName.hpp"
#include "framework/modules/ValueText.hpp"
#include "framework/prefs/PlayerPrefsGateway.hpp"
#include "framework/utility/RandomUtils.hpp"
#include "framework/utility/RoutineExtensions.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Loaders {

// The generic loader. A concrete loader (TLoader, deriving from this with itself as the first
// argument) supplies its database, how a level is unloaded, loaded and cleaned up, and whether a
// loaded level still exists; selection, counting, events and the recovery of the virtual index
// live here.
//
// Every load request ends in LoadLevelWithIndex, which validates it and starts LoadRoutine on the
// persistent routine host (it survives scene changes). The routine's first step runs inside the
// request: IsLoading is true from then until right after the LevelLoadCompletedEvent listeners
// have run, and every request made meanwhile is refused with an error line.
//
// Refusals of this implementation (the request is dropped with an error line; IsLoading, the
// counters, HasFirstLevelOfTheSessionLoaded and the loaded level stay as they were): a database
// without levels, and an entry that cannot be loaded (CanLoadLevel of the concrete loader). An
// exception inside the load sequence ends the routine, resets IsLoading and reaches the frame loop.
//
// The virtual index saturates at the largest 32-bit value instead of overflowing.
template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
class LevelLoader : public ModuleManagement::SingletonModule<TLoader>, public ILevelLoader {
public:
    // Designer-set, saved with the loader's configuration asset.
    Loaders::LevelLoadMethodAfterCompletion levelLoadMethodAfterCompletion = Loaders::LevelLoadMethodAfterCompletion::Randomized;
    Loaders::VirtualLevelIndexPersistence virtualLevelIndexPersistence = Loaders::VirtualLevelIndexPersistence::Persistent;

    Loaders::LevelLoadMethodAfterCompletion LevelLoadMethodAfterCompletion() const override { return levelLoadMethodAfterCompletion; }
    Loaders::VirtualLevelIndexPersistence VirtualLevelIndexPersistence() const override { return virtualLevelIndexPersistence; }
    bool IsLoading() const override { return isLoading_; }
    int32_t VirtualCurrentLevelIndex() const override { return virtualCurrentLevelIndex_; }
    int32_t CurrentLevelIndex() const override { return currentLevelIndex_; }
    bool HasFirstLevelOfTheSessionLoaded() const override { return hasFirstLevelOfTheSessionLoaded_; }

    // Randomized, and DidCompleteAtLeastOnce is stored and true.
    bool IsInRandomLevelMode() const override {
        if (levelLoadMethodAfterCompletion != Loaders::LevelLoadMethodAfterCompletion::Randomized) return false;
        const auto& entry = DidCompleteAtLeastOnce();
        return entry.HasValue() && entry.Value();
    }

    // The loader's database (its singleton instance; the module's no-instance error when missing).
    virtual TDatabase& LevelDatabase() const = 0;
    // The entry of the loaded level; std::out_of_range while none has loaded.
    const TLevelInDatabase& CurrentLevelInDatabase() const { return LevelDatabase().GetLevelWithIndex(currentLevelIndex_); }
    // The latest loaded level as it exists at run time (it may have been destroyed or unloaded since).
    virtual const TLevelRuntime& CurrentLevelRuntime() const = 0;

    void SmartLoad() override {
        if (!hasFirstLevelOfTheSessionLoaded_) {
            Engine::Log::Info(FormattedBaseLogPrefix() + ".SmartLoad: Calling LoadFirstLevel.\nBecause the first level of the session is not loaded yet.");
            LoadFirstLevel();
            return;
        }
        // The decision needs the manager: without one this raises before anything starts.
        const ProgressionManager& manager = LevelServiceLocator::Instance().ActiveProgressionManager();
        if (!manager.DidHandleCompleteForCurrentLevel())
            throw Core::TesselCommonException(
                FormattedBaseLogPrefix() +
                ".SmartLoad: The first level of the session is already loaded, and the current level is not completed yet. Cannot decide what to do.\n"
                "When a level is presently loaded, you need to call HandleLevelComplete on the active ProgressionManager to declare the current level "
                "as completed before trying to load a new level.");
        if (manager.WasLatestCompleteASuccess()) {
            Engine::Log::Info(FormattedBaseLogPrefix() +
                              ".SmartLoad: Calling LoadNextLevel.\nBecause the first level of the session is already loaded before, and the current "
                              "level was completed with a success.");
            LoadNextLevel();
        } else {
            Engine::Log::Info(FormattedBaseLogPrefix() +
                              ".SmartLoad: Calling ReloadCurrentLevel.\nBecause the first level of the session is already loaded before, and the current "
                              "level was completed with a fail.");
            ReloadCurrentLevel();
        }
    }

    void LoadFirstLevel() override {
        if (hasFirstLevelOfTheSessionLoaded_)
            Engine::Log::Warning(FormattedBaseLogPrefix() + ": LoadFirstLevel is called, but first level has already loaded. Continuing anyway.");
        const int32_t levelCount = LevelDatabase().LevelCount();
        int32_t index = 0;
        if (const std::optional<int32_t> chosen = StartLevelChoice::Take()) {
            if (*chosen < 0 || *chosen >= levelCount) {
                Engine::Log::Error(fmt::format("{0}: Cannot start on level {1}: the database has {2} levels. Ignoring load request.",
                                               FormattedBaseLogPrefix(), static_cast<int64_t>(*chosen) + 1, levelCount));
                return;
            }
            index = *chosen;
        } else if (IsInRandomLevelMode() && levelCount > 1) {
            index = GetRandomLevelIndexExceptCurrent();
        } else if (const auto& last = LastSuccessfulLevelIndex(); last.HasValue()) {
            const int32_t stored = last.Value();
            // Stored progress outside the level list (a damaged or hand-edited store, a shorter
            // list of a modder) would fail every start: play from the first level instead.
            if (levelCount > 0 && (stored < -1 || stored >= levelCount)) {
                Engine::Log::Warning(fmt::format("{0}: The stored {1} is {2}, outside the {3} levels; playing from the first level.",
                                                 FormattedBaseLogPrefix(), last.Key(), stored, levelCount));
                index = 0;
            } else {
                index = levelCount > 0 ? GetLinearNextLevelIndex(stored) : 0;
            }
        }
        // A load that this implementation refuses leaves the session's first level not loaded.
        if (!isLoading_ && RefuseUnloadable(index)) return;
        hasFirstLevelOfTheSessionLoaded_ = true;
        LoadLevelWithIndex(index, false);
    }

    void ReloadCurrentLevel() override { LoadLevelWithIndex(currentLevelIndex_, true); }

    void LoadNextLevel() override {
        const int32_t levelCount = LevelDatabase().LevelCount();
        int32_t index;
        if (IsInRandomLevelMode() && levelCount >= 2) index = GetRandomLevelIndexExceptCurrent();
        else index = levelCount > 0 ? GetLinearNextLevelIndex(currentLevelIndex_) : 0;
        LoadLevelWithIndex(index, false);
    }

    void LoadLevelWithIndex(int32_t levelIndex, std::optional<bool> isReload = std::nullopt) override {
        if (isLoading_) {
            Engine::Log::Error(FormattedBaseLogPrefix() + ": Already loading a level! Ignoring load request.");
            return;
        }
        const int32_t levelCount = LevelDatabase().LevelCount();
        if (levelCount <= 0) {
            RefuseEmptyDatabase(levelIndex);
            return;
        }
        int32_t index = levelIndex;
        if (index < 0) {
            Engine::Log::Warning(fmt::format("{0}: Level index negative. Given: {1}. Assuming 0.", FormattedBaseLogPrefix(), levelIndex));
            index = 0;
        } else if (index > levelCount - 1) {
            Engine::Log::Warning(fmt::format("{0}: Level index too high. Given: {1} LevelCount: {2}. Applying modulo operator.",
                                             FormattedBaseLogPrefix(), levelIndex, levelCount));
            index = index % levelCount;
        }
        if (RefuseUnloadable(index)) return;
        const bool reload = isReload.has_value() ? *isReload : index == currentLevelIndex_;
        Utility::Extensions::StartRoutineInGlobalSurrogate(LoadRoutine(index, reload));
    }

protected:
    // Concrete loaders read and write the loaded level through these.
    virtual void SetCurrentLevelRuntime(TLevelRuntime runtimeLevel) = 0;
    // Whether the previous level must be unloaded before the next one is loaded.
    virtual bool NeedUnloadBeforeLoad() const = 0;

    // The four phases of a load; each base version finishes at once. They receive the level about
    // to be loaded (Unload too: it removes CurrentLevelRuntime).
    virtual Engine::Routine Prepare(int32_t /*levelIndexToLoad*/, TLevelInDatabase /*levelInDatabaseToLoad*/) { co_return; }
    virtual Engine::Routine Unload(int32_t /*levelIndexToLoad*/, TLevelInDatabase /*levelInDatabaseToLoad*/) { co_return; }
    // Brings the entry into existence and stores it with SetCurrentLevelRuntime before finishing.
    virtual Engine::Routine Load(int32_t /*levelIndexToLoad*/, TLevelInDatabase /*levelInDatabaseToLoad*/) { co_return; }
    virtual Engine::Routine Cleanup(int32_t /*levelIndexToLoad*/, TLevelInDatabase /*levelInDatabaseToLoad*/) { co_return; }
    // Whether the given runtime level still exists and can be unloaded.
    virtual bool IsRuntimeLevelValid(const TLevelRuntime& runtimeLevel) const = 0;
    // Whether the entry can be loaded at all; when not, `reason` says why (for the refusal line).
    virtual bool CanLoadLevel(const TLevelInDatabase& /*levelInDatabase*/, std::string& /*reason*/) const { return true; }

    // The concrete loader's readable name ("SceneLevelLoader"), the prefix of its own log lines.
    static const std::string& FormattedLoaderTypeName() { return Utility::Utils::GetFormattedName<TLoader>(); }

    void Init() override {
        ModuleManagement::SingletonModule<TLoader>::Init();
        LevelServiceLocator::Instance().RegisterActiveLoader(this);
        InitializeVirtualLevelIndex();
    }

private:
    static const std::string& FormattedBaseLogPrefix() {
        static const std::string prefix = FormattedLoaderTypeName() + " (base)";
        return prefix;
    }
    static const PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulLevelIndex() {
        return Core::PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex();
    }
    static const PlayerPrefsUtils::PlayerPrefsEntryBool& DidCompleteAtLeastOnce() {
        return Core::PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce();
    }
    static const PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulVirtualLevelIndex() {
        return Core::PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex();
    }

    void InitializeVirtualLevelIndex() {
        const std::string persistence = Utility::ValueText(virtualLevelIndexPersistence);
        if (virtualLevelIndexPersistence != Loaders::VirtualLevelIndexPersistence::Persistent) {
            Engine::Log::Info(fmt::format("{0}: Skipping virtual level index recovery because {1} is {2}.", FormattedBaseLogPrefix(),
                                          "VirtualLevelIndexPersistence", persistence));
            return;
        }
        const auto& last = LastSuccessfulVirtualLevelIndex();
        if (!last.HasValue()) {
            Engine::Log::Info(fmt::format("{0}: Skipping virtual level index recovery because {1} is {2}, but {3} does not have a value.",
                                          FormattedBaseLogPrefix(), "VirtualLevelIndexPersistence", persistence,
                                          "LastSuccessfulVirtualLevelIndex"));
            return;
        }
        const int32_t value = last.Value();
        // The running count grows by one per level played; a stored value outside -1 to the bound
        // (a damaged or hand-edited store) would overflow the count and the level number shown.
        if (value < -1 || value > kMaxVirtualLevelIndex) {
            const auto& level = LastSuccessfulLevelIndex();
            const int32_t levelCount = LevelDatabase().LevelCount();
            const int32_t levelValue = level.HasValue() ? level.Value() : -1;
            const int32_t fallback = levelValue >= -1 && levelValue < levelCount ? levelValue : -1;
            Engine::Log::Warning(fmt::format("{0}: The stored {1} is {2}, outside -1 to {3}; the virtual level index follows the level index ({4}).",
                                             FormattedBaseLogPrefix(), last.Key(), value, kMaxVirtualLevelIndex, fallback));
            virtualCurrentLevelIndex_ = fallback;
            return;
        }
        Engine::Log::Info(fmt::format("{0}: Recovering virtual level index because {1} is {2} and found {3} of {4}.", FormattedBaseLogPrefix(),
                                      "VirtualLevelIndexPersistence", persistence, "LastSuccessfulVirtualLevelIndex", value));
        virtualCurrentLevelIndex_ = value;
    }

    // (currentLevelIndex + 1) remainder LevelCount: 0 from -1 and from the last index.
    int32_t GetLinearNextLevelIndex(int32_t currentLevelIndex) const {
        const int64_t next = static_cast<int64_t>(currentLevelIndex) + 1;
        return static_cast<int32_t>(next % LevelDatabase().LevelCount());
    }

    int32_t GetRandomLevelIndexExceptCurrent() const {
        return Utility::Utils::GetRandomIntExcept(0, LevelDatabase().LevelCount(), currentLevelIndex_);
    }

    void RefuseEmptyDatabase(int32_t levelIndex) const {
        Engine::Log::Error(fmt::format("{0}: Cannot load level {1}: the level database {2} has no levels. Ignoring load request.",
                                       FormattedBaseLogPrefix(), levelIndex, Utility::Utils::GetFormattedName<TDatabase>()));
    }

    // Logs the refusal and returns true when level `index` cannot be loaded (no levels, or an entry
    // the concrete loader cannot load).
    bool RefuseUnloadable(int32_t index) const {
        const TDatabase& database = LevelDatabase();
        if (database.LevelCount() <= 0) {
            RefuseEmptyDatabase(index);
            return true;
        }
        std::string reason;
        if (CanLoadLevel(database.GetLevelWithIndex(index), reason)) return false;
        Engine::Log::Error(fmt::format("{0}: Cannot load level {1}: {2}. Ignoring load request.", FormattedBaseLogPrefix(), index, reason));
        return true;
    }

    Engine::Routine LoadRoutine(int32_t levelIndexToLoad, bool isReload) {
        // Clears IsLoading however the routine ends: at its last step, by an exception, or when
        // its host goes away and the routine is dropped.
        struct LoadingScope {
            bool& flag;
            explicit LoadingScope(bool& f) : flag(f) { flag = true; }
            ~LoadingScope() { flag = false; }
        };
        LoadingScope loading(isLoading_);

        const TLevelRuntime previousLevelRuntime = CurrentLevelRuntime();
        const int32_t previousLevelIndex = currentLevelIndex_;
        const TLevelInDatabase levelInDatabaseToLoad = LevelDatabase().GetLevelWithIndex(levelIndexToLoad);
        const int32_t virtualLevelIndexBeforeLoad = virtualCurrentLevelIndex_;
        const int32_t virtualLevelIndexAfterLoad =
            isReload || virtualLevelIndexBeforeLoad == std::numeric_limits<int32_t>::max() ? virtualLevelIndexBeforeLoad
                                                                                           : virtualLevelIndexBeforeLoad + 1;
        Engine::Object* sender = this;

        EventBus::EventBus<Events::LevelLoadStartedEvent>::Emit(
            sender, Events::LevelLoadStartedEvent(previousLevelIndex, levelIndexToLoad, isReload, virtualLevelIndexBeforeLoad,
                                                  virtualLevelIndexAfterLoad));

        {
            Engine::Routine prepare = Prepare(levelIndexToLoad, levelInDatabaseToLoad);
            co_await prepare;
        }

        if (!NeedUnloadBeforeLoad()) {
            Engine::Log::Info(FormattedBaseLogPrefix() + ": Skipping unload because the loader specified it doesn't need an unload call.");
        } else if (previousLevelIndex < 0) {
            Engine::Log::Info(
                fmt::format("{0}: Skipping unload because {1} is {2}.", FormattedBaseLogPrefix(), "previousLevelIndex", previousLevelIndex));
        } else if (IsRuntimeLevelValid(previousLevelRuntime)) {
            Engine::Routine unload = Unload(levelIndexToLoad, levelInDatabaseToLoad);
            co_await unload;
        } else {
            Engine::Log::Error(fmt::format("{0}: Skipping unload because {1} is {2}, but {3} is invalid!", FormattedBaseLogPrefix(),
                                           "previousLevelIndex", previousLevelIndex, "previousLevelRuntime"));
        }

        {
            Engine::Routine load = Load(levelIndexToLoad, levelInDatabaseToLoad);
            co_await load;
        }
        {
            Engine::Routine cleanup = Cleanup(levelIndexToLoad, levelInDatabaseToLoad);
            co_await cleanup;
        }

        currentLevelIndex_ = levelIndexToLoad;
        virtualCurrentLevelIndex_ = virtualLevelIndexAfterLoad;

        EventBus::EventBus<Events::LevelLoadCompletedEvent>::Emit(
            sender, Events::LevelLoadCompletedEvent(previousLevelIndex, levelIndexToLoad, isReload, virtualLevelIndexBeforeLoad,
                                                    virtualLevelIndexAfterLoad));
        isLoading_ = false;
    }

    bool isLoading_ = false;
    int32_t virtualCurrentLevelIndex_ = -1;
    // The largest running level count taken from the store (a billion levels: never reached in play).
    static constexpr int32_t kMaxVirtualLevelIndex = 1000000000;
    int32_t currentLevelIndex_ = -1;
    bool hasFirstLevelOfTheSessionLoaded_ = false;
};

}  // namespace Vorland::Tessel::Common::LevelManagement::Loaders
