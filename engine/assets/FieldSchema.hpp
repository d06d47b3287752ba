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
#include <nlohmann/json.hpp>
#include "engine/assets/EnumNames.hpp"
#include "engine/assets/SceneReference.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

namespace FieldSchemas {
inline nlohmann::json Numbers(size_t n) {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}
// A registered record: a reference into the document's definitions (filled in when the document is made).
nlohmann::json RecordRef(std::type_index t);
}  // namespace FieldSchemas

// Registered records and every class type without a form of its own.
template <class M>
struct FieldSchema {
    static nlohmann::json Get() { return FieldSchemas::RecordRef(typeid(M)); }
};
template <>
struct FieldSchema<bool> {
    static nlohmann::json Get() { return {{"type", "boolean"}}; }
};
template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct FieldSchema<I> {
    static nlohmann::json Get() {
        return {{"type", "integer"}, {"minimum", std::numeric_limits<I>::min()}, {"maximum", std::numeric_limits<I>::max()}};
    }
};
template <class F>
    requires std::is_floating_point_v<F>
struct FieldSchema<F> {
    static nlohmann::json Get() { return {{"type", "number"}}; }
};
template <>
struct FieldSchema<std::string> {
    static nlohmann::json Get() { return {{"type", "string"}}; }
};
template <>
struct FieldSchema<Vector2> {
    static nlohmann::json Get() { return FieldSchemas::Numbers(2); }
};
template <>
struct FieldSchema<Vector3> {
    static nlohmann::json Get() { return FieldSchemas::Numbers(3); }
};
template <>
struct FieldSchema<Quaternion> {
    static nlohmann::json Get() {
        nlohmann::json xyzw = {{"type", "object"},
                               {"properties", {{"x", {{"type", "number"}}}, {"y", {{"type", "number"}}}, {"z", {{"type", "number"}}}, {"w", {{"type", "number"}}}}},
                               {"additionalProperties", false}};
        return {{"description", "euler degrees [x, y, z] or a quaternion {x, y, z, w}"}, {"anyOf", {FieldSchemas::Numbers(3), xyzw}}};
    }
};
template <>
struct FieldSchema<Color> {
    static nlohmann::json Get() {
        nlohmann::json hex = {{"type", "string"}, {"pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}};
        nlohmann::json channels = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}};
        return {{"anyOf", {hex, channels}}};
    }
};
template <class E>
    requires std::is_enum_v<E>
struct FieldSchema<E> {
    static nlohmann::json Get() {
        if constexpr (HasEnumNames<E>) {
            nlohmann::json names = nlohmann::json::array();
            for (const auto& n : EnumNames<E>()) names.push_back(n.name);
            return {{"anyOf", {{{"enum", names}}, {{"type", "integer"}}}}};
        } else {
            return {{"type", "integer"}};
        }
    }
};
template <class M>
struct FieldSchema<std::vector<M>> {
    static nlohmann::json Get() { return {{"type", "array"}, {"items", FieldSchema<M>::Get()}}; }
};
template <class M>
struct FieldSchema<std::map<std::string, M>> {
    static nlohmann::json Get() { return {{"type", "object"}, {"additionalProperties", FieldSchema<M>::Get()}}; }
};
template <class E, class M>
    requires std::is_enum_v<E>
struct FieldSchema<std::map<E, M>> {
    static nlohmann::json Get() {
        nlohmann::json s = {{"type", "object"}, {"additionalProperties", FieldSchema<M>::Get()}};
        if constexpr (HasEnumNames<E>) {
            nlohmann::json names = nlohmann::json::array();
            for (const auto& n : EnumNames<E>()) names.push_back(n.name);
            s["propertyNames"] = {{"enum", names}};
        }
        return s;
    }
};
template <class M>
struct FieldSchema<std::optional<M>> {
    static nlohmann::json Get() { return {{"anyOf", {FieldSchema<M>::Get(), {{"type", "null"}}}}}; }
};
template <class T>
struct FieldSchema<Ref<T>> {
    static nlohmann::json Get() {
        nlohmann::json ref = {{"type", "object"},
                              {"properties", {{"ref", {{"type", "string"}}}, {"component", {{"type", "string"}}}}},
                              {"required", {"ref"}}, {"additionalProperties", false}};
        nlohmann::json asset = {{"type", "object"}, {"properties", {{"asset", {{"type", "string"}}}}}, {"required", {"asset"}},
                                {"additionalProperties", false}};
        return {{"anyOf", {ref, asset, {{"type", "null"}}}}};
    }
};
template <>
struct FieldSchema<SceneReference> {
    static nlohmann::json Get() {
        nlohmann::json scene = {{"type", "object"}, {"properties", {{"scene", {{"type", "string"}}}}}, {"required", {"scene"}},
                                {"additionalProperties", false}};
        return {{"anyOf", {scene, {{"type", "null"}}}}};
    }
};

}  // namespace Vorland::Engine
