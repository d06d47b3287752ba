// RuntimeTypeName: the readable name of an object's run-time type, for the locator's registration lines.
#pragma once
#include <cxxabi.h>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Vorland::Tessel::Common::LevelManagement {

namespace detail {
// Drops every namespace or class qualifier ("a::b::C<d::E>" gives "C<E>").
inline std::string WithoutQualifiers(const std::string& name) {
    std::string out;
    size_t start = 0;  // start of the current identifier in `out`
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out.erase(start);
            ++i;
            continue;
        }
        const char c = name[i];
        out += c;
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) start = out.size();
    }
    return out;
}
}  // namespace detail

// The simple name of the dynamic type of `object` ("SceneLevelLoader"), or "null" for nullptr.
template <class T>
std::string RuntimeTypeName(const T* object) {
    if (!object) return "null";
    const char* mangled = typeid(*object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return detail::WithoutQualifiers(status == 0 && readable ? readable.get() : mangled);
}

}  // namespace Vorland::Tessel::Common::LevelManagement
