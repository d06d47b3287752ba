// AssetWatch: --watch, the designers' live reload. While a run plays, the assets folder is looked
// at a few times a second (wall time, in a window and headless alike); when a file changed, the
// new data is checked as a whole (every scene the build and the level database name, in a
// database of its own, so the running level is untouched), and then:
//  - good data: the run forgets what it had read, the level being played is rebuilt from the new
//    files (the level loader's reload, so progress is untouched) and the character (the object
//    tagged "Player") is put back where it stood;
//  - bad data: the errors go to the log as warnings and onto the screen (a banner kept across
//    scenes), and the last good level keeps running; the next good change removes the banner.
// Modules keep the values they were booted with; a change to a module's file applies at the next run.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {
class Runtime;
class SceneObject;
}  // namespace Vorland::Engine

namespace Vorland::Tessel::Common::Host {

class AssetWatch {
public:
    // How often the folder is looked at.
    static constexpr std::chrono::milliseconds kInterval{100};

    explicit AssetWatch(Vorland::Engine::Runtime& runtime);
    // Called once per frame: looks at the folder when kInterval has passed since the last look.
    void Poll();
    // Called when a level finished loading: puts the character back after a rebuild.
    void OnLevelLoaded();
    // What the last change led to: empty after good data, else the first error.
    const std::string& lastError() const { return lastError_; }
    // How many changes were applied (levels rebuilt or data forgotten) and refused.
    int reloads() const { return reloads_; }
    int refusals() const { return refusals_; }

private:
    std::string Stamp() const;
    void Apply();
    void ShowError(const std::string& text);
    void HideError();

    Vorland::Engine::Runtime& runtime_;
    std::string stamp_;
    std::chrono::steady_clock::time_point next_;
    std::optional<Vorland::Engine::Vector3> placeBack_;
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> banner_;
    std::string lastError_;
    int reloads_ = 0, refusals_ = 0;
};

}  // namespace Vorland::Tessel::Common::Host
