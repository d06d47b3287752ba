// StartLevelChoice: the program's choice of the session's first level, in place of stored progress.
#pragma once
#include <cstdint>
#include <optional>

namespace Vorland::Tessel::Common::LevelManagement {

// Set by the program before the run (a command-line option that starts on one level); the first
// LoadFirstLevel takes it and loads that database index instead of the level after the stored
// progress, so the level is played, and its win recorded, as any other. Process-wide, main thread only.
class StartLevelChoice {
public:
    static void Set(std::optional<int32_t> levelIndex) { Slot() = levelIndex; }
    // The choice, once: it is cleared by taking it.
    static std::optional<int32_t> Take() {
        std::optional<int32_t> choice = Slot();
        Slot().reset();
        return choice;
    }

private:
    static std::optional<int32_t>& Slot() {
        static std::optional<int32_t> choice;
        return choice;
    }
};

}  // namespace Vorland::Tessel::Common::LevelManagement
