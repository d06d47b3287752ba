// RenderException: a failure of the window, the GL context or a GPU resource, with what and why.
#pragma once
#include <stdexcept>
#include <string>

namespace Vorland::Engine {

class RenderException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Vorland::Engine
