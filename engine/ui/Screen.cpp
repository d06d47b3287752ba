// Screen: reads the current run's screen settings.
#include "engine/ui/Screen.hpp"
#include "engine/app/Runtime.hpp"

namespace Vorland::Engine {

int Screen::width() { return Runtime::Current().screenWidth; }
int Screen::height() { return Runtime::Current().screenHeight; }
float Screen::dpi() { return Runtime::Current().screenDpi; }

}  // namespace Vorland::Engine
