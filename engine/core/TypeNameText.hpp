// DemangledName: a C++ type's name as people read it ("Vorland::Engine::SceneObject"), for error texts
// and log lines. The page build gives the compiler's own name instead: the demangler would be some
// 50 KB of the code every visitor downloads, for texts the page's player never reads.
#pragma once
#include <string>
#if !defined(__EMSCRIPTEN__) && __has_include(<cxxabi.h>)
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#define VORLAND_HAS_DEMANGLER 1
#endif

namespace Vorland::Engine {

inline std::string DemangledName(const char* mangled) {
#ifdef VORLAND_HAS_DEMANGLER
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status == 0 && readable) return readable.get();
#endif
    return mangled;
}

}  // namespace Vorland::Engine
