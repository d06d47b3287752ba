// FieldSchema<M>: the JSON Schema of the designer-data form that FieldReader<M> accepts, for the
// type list that editors check level files against (TypeRegistry::JsonSchema).
#pragma once
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>
#include <string_view>
#include <nlohmann/json_fwd.hpp>
#include "engine/assets/EnumNames.hpp"
#include "engine/assets/SceneReference.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

// Each form is written into `out` by a function of FieldSchema.cpp, so that this header names the
// JSON type only; FieldSchema<M>::Get is what a registered field keeps.
using SchemaFn = void (*)(nlohmann::json& out);
namespace FieldSchemas {
void Boolean(nlohmann::json& out);
void SignedInteger(nlohmann::json& out, long long lo, long long hi);
void UnsignedInteger(nlohmann::json& out, unsigned long long lo, unsigned long long hi);
void Number(nlohmann::json& out);
void String(nlohmann::json& out);
void Numbers(nlohmann::json& out, size_t n);
void Rotation(nlohmann::json& out);
void Colour(nlohmann::json& out);
// An enumeration by any of `names` or by number; plain integer when `names` is empty.
void Enumeration(nlohmann::json& out, const std::vector<std::string_view>& names);
void Array(nlohmann::json& out, SchemaFn item);
void MapByName(nlohmann::json& out, SchemaFn item);
void MapByEnumeration(nlohmann::json& out, SchemaFn item, const std::vector<std::string_view>& names);
void Optional(nlohmann::json& out, SchemaFn item);
void Reference(nlohmann::json& out);
void Scene(nlohmann::json& out);
// A registered record: a reference into the document's definitions (filled in when the document is made).
void RecordRef(nlohmann::json& out, std::type_index t);
template <class E>
std::vector<std::string_view> NamesOf() {
    std::vector<std::string_view> names;
    if constexpr (HasEnumNames<E>)
        for (const auto& n : EnumNames<E>()) names.push_back(n.name);
    return names;
}
}  // namespace FieldSchemas

// Registered records and every class type without a form of its own.
template <class M>
struct FieldSchema {
    static void Get(nlohmann::json& out) { FieldSchemas::RecordRef(out, typeid(M)); }
};
template <>
struct FieldSchema<bool> {
    static void Get(nlohmann::json& out) { FieldSchemas::Boolean(out); }
};
template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct FieldSchema<I> {
    static void Get(nlohmann::json& out) {
        if constexpr (std::is_signed_v<I>)
            FieldSchemas::SignedInteger(out, std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
        else
            FieldSchemas::UnsignedInteger(out, std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
    }
};
template <class F>
    requires std::is_floating_point_v<F>
struct FieldSchema<F> {
    static void Get(nlohmann::json& out) { FieldSchemas::Number(out); }
};
template <>
struct FieldSchema<std::string> {
    static void Get(nlohmann::json& out) { FieldSchemas::String(out); }
};
template <>
struct FieldSchema<Vector2> {
    static void Get(nlohmann::json& out) { FieldSchemas::Numbers(out, 2); }
};
template <>
struct FieldSchema<Vector3> {
    static void Get(nlohmann::json& out) { FieldSchemas::Numbers(out, 3); }
};
template <>
struct FieldSchema<Quaternion> {
    static void Get(nlohmann::json& out) { FieldSchemas::Rotation(out); }
};
template <>
struct FieldSchema<Color> {
    static void Get(nlohmann::json& out) { FieldSchemas::Colour(out); }
};
template <class E>
    requires std::is_enum_v<E>
struct FieldSchema<E> {
    static void Get(nlohmann::json& out) { FieldSchemas::Enumeration(out, FieldSchemas::NamesOf<E>()); }
};
template <class M>
struct FieldSchema<std::vector<M>> {
    static void Get(nlohmann::json& out) { FieldSchemas::Array(out, &FieldSchema<M>::Get); }
};
template <class M>
struct FieldSchema<std::map<std::string, M>> {
    static void Get(nlohmann::json& out) { FieldSchemas::MapByName(out, &FieldSchema<M>::Get); }
};
template <class E, class M>
    requires std::is_enum_v<E>
struct FieldSchema<std::map<E, M>> {
    static void Get(nlohmann::json& out) { FieldSchemas::MapByEnumeration(out, &FieldSchema<M>::Get, FieldSchemas::NamesOf<E>()); }
};
template <class M>
struct FieldSchema<std::optional<M>> {
    static void Get(nlohmann::json& out) { FieldSchemas::Optional(out, &FieldSchema<M>::Get); }
};
template <class T>
struct FieldSchema<Ref<T>> {
    static void Get(nlohmann::json& out) { FieldSchemas::Reference(out); }
};
template <>
struct FieldSchema<SceneReference> {
    static void Get(nlohmann::json& out) { FieldSchemas::Scene(out); }
};

}  // namespace Vorland::Engine
