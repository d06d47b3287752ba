// RuntimeTypeName: the readable name of an object's run-time type, for the locator's registration lines.
#pragma once
#include <cctype>
#include <string>
#include <typeindex>
#include <typeinfo>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/TypeNameText.hpp"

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
#ifdef __EMSCRIPTEN__
    // The page has no demangler: a registered type's data name ends in the same simple name.
    if (const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find(std::type_index(typeid(*object))))
        return info->name.substr(info->name.rfind('.') + 1);
#endif
    return detail::WithoutQualifiers(Engine::DemangledName(typeid(*object).name()));
}

}  // namespace Vorland::Tessel::Common::LevelManagement
