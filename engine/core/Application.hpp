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

// The application settings of a run. The runtime holds one and binds Application to it for its
// lifetime; the host fills it in, the window paces its frames by targetFrameRate.
struct ApplicationSettings {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool isEditor = false;
    // -1 means the platform default (the window paces at 60 frames per second then).
    int targetFrameRate = -1;
};

class Application {
public:
    // Each throws InvalidOperationException when no runtime is running.
    static RuntimePlatform platform();
    static bool isEditor();
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);
    // Whether a runtime has bound its settings (false before the run and after it).
    static bool running();
    // The settings read and written from now on (nullptr: none; the runtime binds its own at start).
    static void Bind(ApplicationSettings* settings);
};

}  // namespace Vorland::Engine
