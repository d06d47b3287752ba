// Application: reads and writes the application settings the running runtime bound.
#include "engine/core/Application.hpp"
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

namespace {
// Borrowed, never freed here: the bound settings must stay alive until another Bind replaces them,
// since S() can only test for null.
ApplicationSettings* g_settings = nullptr;

// Hands out a reference, so the setters below write straight into the bound struct and its holder
// sees the change.
ApplicationSettings& S() {
    if (!g_settings) throw InvalidOperationException(NoCurrentRunMessage);
    return *g_settings;
}
}  // namespace

void Application::Bind(ApplicationSettings* settings) { g_settings = settings; }
bool Application::running() { return g_settings != nullptr; }
RuntimePlatform Application::platform() { return S().platform; }
bool Application::isEditor() { return S().isEditor; }
int Application::targetFrameRate() { return S().targetFrameRate; }
// Stored without a range check; passing -1 goes back to the platform default.
void Application::setTargetFrameRate(int framesPerSecond) { S().targetFrameRate = framesPerSecond; }
FrameNeed Application::frameNeed() { return S().frameNeed; }
void Application::setFrameNeed(FrameNeed need) { S().frameNeed = need; }

}  // namespace Vorland::Engine
