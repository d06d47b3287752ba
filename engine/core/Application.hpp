// Application: the platform the run reports, the editor flag and the target frame rate, as the host
// sets them.
#pragma once
#include "engine/core/EnumNames.hpp"

namespace Vorland::Engine {

enum class RuntimePlatform { LinuxPlayer = 0, LinuxEditor = 1, WindowsPlayer = 2, OSXPlayer = 3, Android = 4, IPhonePlayer = 5, WebGLPlayer = 6 };
VORLAND_ENUM_NAMES(RuntimePlatform, {"LinuxPlayer", RuntimePlatform::LinuxPlayer}, {"LinuxEditor", RuntimePlatform::LinuxEditor},
                   {"WindowsPlayer", RuntimePlatform::WindowsPlayer}, {"OSXPlayer", RuntimePlatform::OSXPlayer},
                   {"Android", RuntimePlatform::Android}, {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
                   {"WebGLPlayer", RuntimePlatform::WebGLPlayer})

// How much the game needs its frames now, as the game says it. A host whose every frame costs the
// player something (a phone's browser, on a battery) may leave out what is not needed; the
// desktop window and the headless host run and draw every frame whatever it says.
enum class FrameNeed {
    Every = 0,      // play: every frame run and drawn
    Animation = 1,  // a slow or small animation: every frame run, drawn at a low rate
    OnChange = 2,   // nothing on screen moves by itself (sound may play): every frame run, drawn after input
    Still = 3,      // nothing runs by itself (paused): frames only after input
};
VORLAND_ENUM_NAMES(FrameNeed, {"Every", FrameNeed::Every}, {"Animation", FrameNeed::Animation}, {"OnChange", FrameNeed::OnChange},
                   {"Still", FrameNeed::Still})

// The application settings of a run. The runtime holds one and binds Application to it for its
// lifetime; the host fills it in, the window paces its frames by targetFrameRate.
struct ApplicationSettings {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool isEditor = false;
    // -1 means the platform default (the window paces at 60 frames per second then).
    int targetFrameRate = -1;
    FrameNeed frameNeed = FrameNeed::Every;
};

class Application {
public:
    // Each throws InvalidOperationException when no runtime is running.
    static RuntimePlatform platform();
    static bool isEditor();
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);
    static FrameNeed frameNeed();
    static void setFrameNeed(FrameNeed need);
    // Whether a runtime has bound its settings (false before the run and after it).
    static bool running();
    // The settings read and written from now on (nullptr: none; the runtime binds its own at start).
    static void Bind(ApplicationSettings* settings);
};

}  // namespace Vorland::Engine
