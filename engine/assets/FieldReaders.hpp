// FieldReaders: how one JSON value of designer data becomes a C++ field value.
//
// Kinds: bool; integers (range-checked; a whole-valued number like 5.0 counts); float and double;
// std::string; Vector2 [x, y]; Vector3 [x, y, z]; Quaternion as euler degrees [x, y, z] or
// {"x", "y", "z", "w"}; Color [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA"; enumerations by
// declared name (EnumNames.hpp) or by number; std::vector<M> (array); std::map<std::string, M> and
// maps keyed by an enumeration (object, keys are names); std::optional<M> (null is nullopt); records
// registered with RegisterRecord (object of fields); Ref<T> to an object of the same file
// ({"ref": "id"}, {"ref": "id", "component": "TypeName"}) or to an asset ({"asset": "Resources/Foo"}),
// null for none; SceneReference ({"scene": "Scenes/Level1"}, or null).
//
// FieldRange<M> checks a value already read against a declared Range (TypeBuilder::Field).
//
// The header names the JSON type only (json_fwd.hpp); the templates look into a value through the
// accessors below, so a file that registers its types does not compile the whole JSON library.
//
// Every reader writes in place (never through a temporary), because a deferred reference fixup keeps
// the address of the field it fills until the whole file is built.
#pragma once
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>
#include <string_view>
#include <nlohmann/json_fwd.hpp>
#include "engine/assets/Asset.hpp"
#include "engine/assets/EnumNames.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/SceneReference.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

namespace FieldReading {
// Accessors for the templates here (and custom readers that see the JSON type only by name).
bool IsNull(const nlohmann::json& j);
bool IsBool(const nlohmann::json& j);
bool IsString(const nlohmann::json& j);
bool IsNumber(const nlohmann::json& j);
bool IsArray(const nlohmann::json& j);
bool IsObject(const nlohmann::json& j);
size_t Size(const nlohmann::json& j);
// The element `i` of an array (i < Size).
const nlohmann::json& At(const nlohmann::json& j, size_t i);
bool Has(const nlohmann::json& j, std::string_view key);
// The member `key` of an object; null when there is none.
const nlohmann::json& Member(const nlohmann::json& j, std::string_view key);
bool GetBool(const nlohmann::json& j);
std::string GetString(const nlohmann::json& j);
std::string Dump(const nlohmann::json& j);
void ForEachMember(const nlohmann::json& j, void (*fn)(void* state, const std::string& key, const nlohmann::json& value), void* state);
// Calls `f(key, value)` for every member of an object, in the document's order.
template <class F>
void ForEachMember(const nlohmann::json& j, F&& f) {
    ForEachMember(j, [](void* state, const std::string& key, const nlohmann::json& value) { (*static_cast<std::remove_reference_t<F>*>(state))(key, value); },
                  static_cast<void*>(&f));
}
// "a string \"fast\"", "an array", "null"...: what a value is, for messages.
std::string Describe(const nlohmann::json& j);
// A finite number; fails with "expected <what>, got ..." otherwise.
double Number(const nlohmann::json& j, LoadContext& ctx, const char* what);
// A whole number in [lo, hi].
long double Integer(const nlohmann::json& j, LoadContext& ctx, long double lo, long double hi, const std::string& what);
// The `count` numbers of an array of exactly that length, with per-element pointers in errors.
void Numbers(const nlohmann::json& j, LoadContext& ctx, float* out, size_t count, const char* what);
// Reads every member of the object `j` into the registered fields of `info`, skipping `reserved`
// keys; fails on a member that is no field of the type.
void Fields(const TypeInfo& info, void* object, const nlohmann::json& j, LoadContext& ctx, std::initializer_list<std::string_view> reserved = {});
// A registered record of type `t` from an object.
void Record(const std::type_info& t, void* object, const nlohmann::json& j, LoadContext& ctx);
// Fails with "the value V is out of range (expected ...)" unless the range holds `v`.
void CheckRange(double v, const Range& range, LoadContext& ctx);
// The key and only allowed keys of a reference object; fails on any other key.
void CheckKeys(const nlohmann::json& j, LoadContext& ctx, std::initializer_list<std::string_view> allowed, const char* what);
}  // namespace FieldReading

// Registered records (the fallback for class types without a reader of their own).
template <class M>
struct FieldReader {
    static_assert(std::is_class_v<M>, "no designer-data reader for this field type");
    static void Read(M& out, const nlohmann::json& j, LoadContext& ctx) { FieldReading::Record(typeid(M), &out, j, ctx); }
};

template <>
struct FieldReader<bool> {
    static void Read(bool& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!FieldReading::IsBool(j)) ctx.Fail("expected true or false, got " + FieldReading::Describe(j));
        out = FieldReading::GetBool(j);
    }
};

template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct FieldReader<I> {
    static void Read(I& out, const nlohmann::json& j, LoadContext& ctx) {
        // Made once per integer type: every read of such a field passes it.
        static const std::string what = std::string(std::is_signed_v<I> ? "a " : "an unsigned ") + std::to_string(sizeof(I) * 8) + "-bit integer";
        out = static_cast<I>(FieldReading::Integer(j, ctx, static_cast<long double>(std::numeric_limits<I>::min()),
                                                   static_cast<long double>(std::numeric_limits<I>::max()), what));
    }
};

template <class F>
    requires std::is_floating_point_v<F>
struct FieldReader<F> {
    static void Read(F& out, const nlohmann::json& j, LoadContext& ctx) {
        double v = FieldReading::Number(j, ctx, "a number");
        if (std::fabs(v) > static_cast<double>(std::numeric_limits<F>::max()))
            ctx.Fail("the number " + FieldReading::Dump(j) + " is too large for a " + std::to_string(sizeof(F) * 8) + "-bit float");
        out = static_cast<F>(v);
    }
};

template <>
struct FieldReader<std::string> {
    static void Read(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!FieldReading::IsString(j)) ctx.Fail("expected a string, got " + FieldReading::Describe(j));
        out = FieldReading::GetString(j);
    }
};

template <>
struct FieldReader<Vector2> {
    static void Read(Vector2& out, const nlohmann::json& j, LoadContext& ctx) {
        float v[2];
        FieldReading::Numbers(j, ctx, v, 2, "a 2-vector [x, y]");
        out = Vector2{v[0], v[1]};
    }
};

template <>
struct FieldReader<Vector3> {
    static void Read(Vector3& out, const nlohmann::json& j, LoadContext& ctx) {
        float v[3];
        FieldReading::Numbers(j, ctx, v, 3, "a 3-vector [x, y, z]");
        out = Vector3{v[0], v[1], v[2]};
    }
};

template <>
struct FieldReader<Quaternion> {
    static void Read(Quaternion& out, const nlohmann::json& j, LoadContext& ctx);
};

template <>
struct FieldReader<Color> {
    static void Read(Color& out, const nlohmann::json& j, LoadContext& ctx);
};

template <class E>
    requires std::is_enum_v<E>
struct FieldReader<E> {
    static void Read(E& out, const nlohmann::json& j, LoadContext& ctx) {
        using U = std::underlying_type_t<E>;
        if constexpr (HasEnumNames<E>) {
            if (FieldReading::IsString(j)) {
                auto v = EnumFromName<E>(FieldReading::GetString(j));
                if (!v) ctx.Fail("unknown " + ReadableTypeName(typeid(E)) + " value " + FieldReading::Dump(j) + " (expected one of " + NameList() + ")");
                out = *v;
                return;
            }
            if (!FieldReading::IsNumber(j)) ctx.Fail("expected a " + ReadableTypeName(typeid(E)) + " name (one of " + NameList() + "), got " + FieldReading::Describe(j));
        }
        static const std::string what = "a " + ReadableTypeName(typeid(E)) + " value";
        const E v = static_cast<E>(static_cast<U>(FieldReading::Integer(j, ctx, static_cast<long double>(std::numeric_limits<U>::min()),
                                                                        static_cast<long double>(std::numeric_limits<U>::max()), what)));
        if constexpr (HasEnumNames<E>) {
            // A number stands for a declared value only; any other would act as some arbitrary one.
            if (!EnumToName(v)) {
                std::string type = ReadableTypeName(typeid(E));
                if (auto colons = type.rfind("::"); colons != std::string::npos) type = type.substr(colons + 2);
                ctx.Fail("the number " + FieldReading::Dump(j) + " is no " + type + " value (expected one of " + NameList() + " or its number)");
            }
        }
        out = v;
    }
    static std::string NameList() {
        std::string s;
        if constexpr (HasEnumNames<E>)
            for (const auto& n : EnumNames<E>()) s += (s.empty() ? "\"" : ", \"") + std::string(n.name) + "\"";
        return s;
    }
};

template <class M>
struct FieldReader<std::vector<M>> {
    static void Read(std::vector<M>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!FieldReading::IsArray(j)) ctx.Fail("expected an array, got " + FieldReading::Describe(j));
        const size_t n = FieldReading::Size(j);
        out.clear();
        out.resize(n);  // sized first: elements must not move once read
        for (size_t i = 0; i < n; ++i) {
            auto s = ctx.Enter(i);
            FieldReader<M>::Read(out[i], FieldReading::At(j, i), ctx);
        }
    }
};

// std::vector<bool> packs its elements, so they are read by value (no reference can point into it).
template <>
struct FieldReader<std::vector<bool>> {
    static void Read(std::vector<bool>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!FieldReading::IsArray(j)) ctx.Fail("expected an array, got " + FieldReading::Describe(j));
        const size_t n = FieldReading::Size(j);
        out.assign(n, false);
        for (size_t i = 0; i < n; ++i) {
            auto s = ctx.Enter(i);
            bool b = false;
            FieldReader<bool>::Read(b, FieldReading::At(j, i), ctx);
            out[i] = b;
        }
    }
};

template <class M>
struct FieldReader<std::map<std::string, M>> {
    static void Read(std::map<std::string, M>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!FieldReading::IsObject(j)) ctx.Fail("expected an object (a map by name), got " + FieldReading::Describe(j));
        out.clear();
        FieldReading::ForEachMember(j, [&](const std::string& key, const nlohmann::json& value) {
            auto s = ctx.Enter(key);
            FieldReader<M>::Read(out[key], value, ctx);
        });
    }
};

template <class E, class M>
    requires HasEnumNames<E>
struct FieldReader<std::map<E, M>> {
    static void Read(std::map<E, M>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!FieldReading::IsObject(j)) ctx.Fail("expected an object keyed by " + ReadableTypeName(typeid(E)) + " names, got " + FieldReading::Describe(j));
        out.clear();
        FieldReading::ForEachMember(j, [&](const std::string& name, const nlohmann::json& value) {
            auto s = ctx.Enter(name);
            auto key = EnumFromName<E>(name);
            if (!key) ctx.Fail("unknown " + ReadableTypeName(typeid(E)) + " key \"" + name + "\" (expected one of " + FieldReader<E>::NameList() + ")");
            if (out.count(*key)) ctx.Fail("the key \"" + name + "\" names a value that is already given");
            FieldReader<M>::Read(out[*key], value, ctx);
        });
    }
};

template <class M>
struct FieldReader<std::optional<M>> {
    static void Read(std::optional<M>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (FieldReading::IsNull(j)) {
            out.reset();
            return;
        }
        out.emplace();
        FieldReader<M>::Read(*out, j, ctx);
    }
};

template <class T>
struct FieldReader<Ref<T>> {
    static_assert(std::is_base_of_v<Object, T>, "Ref fields refer to engine objects");
    static void Read(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        out.reset();
        if (FieldReading::IsNull(j)) return;
        const std::string wanted = ReadableTypeName(typeid(T));
        if (!FieldReading::IsObject(j) || (!FieldReading::Has(j, "ref") && !FieldReading::Has(j, "asset")))
            ctx.Fail("expected a reference to a " + wanted + " ({\"ref\": \"id\"} or {\"asset\": \"path\"}) or null, got " + FieldReading::Describe(j));
        if (FieldReading::Has(j, "asset")) {
            FieldReading::CheckKeys(j, ctx, {"asset"}, "an asset reference");
            auto s = ctx.Enter("asset");
            const nlohmann::json& asset = FieldReading::Member(j, "asset");
            if (!FieldReading::IsString(asset)) ctx.Fail("expected an asset path, got " + FieldReading::Describe(asset));
            const std::string path = FieldReading::GetString(asset);
            Asset& a = ctx.LoadAssetRef(path);
            T* t = dynamic_cast<T*>(static_cast<Object*>(&a));
            if (!t) ctx.Fail("the asset '" + path + "' is a " + ReadableTypeName(typeid(a)) + ", not a " + wanted);
            out = Ref<T>(t);
            return;
        }
        FieldReading::CheckKeys(j, ctx, {"ref", "component"}, "an object reference");
        const nlohmann::json& ref = FieldReading::Member(j, "ref");
        if (!FieldReading::IsString(ref)) {
            auto s = ctx.Enter("ref");
            ctx.Fail("expected an object id, got " + FieldReading::Describe(ref));
        }
        std::optional<std::string> component;
        if (FieldReading::Has(j, "component")) {
            auto s = ctx.Enter("component");
            const nlohmann::json& type = FieldReading::Member(j, "component");
            if (!FieldReading::IsString(type)) ctx.Fail("expected a component type name, got " + FieldReading::Describe(type));
            component = FieldReading::GetString(type);
        }
        std::string id = FieldReading::GetString(ref);
        Ref<T>* target = &out;
        ctx.Defer([target, id, component, wanted](LoadContext& c) {
            Object* o = c.ResolveRef(id, component ? &*component : nullptr, [](Object* x) { return dynamic_cast<T*>(x) != nullptr; }, wanted);
            *target = Ref<T>(dynamic_cast<T*>(o));
        });
    }
};

template <>
struct FieldReader<SceneReference> {
    static void Read(SceneReference& out, const nlohmann::json& j, LoadContext& ctx);
};

template <class M>
    requires(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>)
struct FieldRange<M> {
    static void Check(const M& v, const Range& r, LoadContext& ctx) { FieldReading::CheckRange(static_cast<double>(v), r, ctx); }
};

template <>
struct FieldRange<Vector2> {
    static void Check(const Vector2& v, const Range& r, LoadContext& ctx) {
        const float c[2] = {v.x, v.y};
        for (size_t i = 0; i < 2; ++i) {
            auto s = ctx.Enter(i);
            FieldReading::CheckRange(c[i], r, ctx);
        }
    }
};

template <>
struct FieldRange<Vector3> {
    static void Check(const Vector3& v, const Range& r, LoadContext& ctx) {
        const float c[3] = {v.x, v.y, v.z};
        for (size_t i = 0; i < 3; ++i) {
            auto s = ctx.Enter(i);
            FieldReading::CheckRange(c[i], r, ctx);
        }
    }
};

template <class M>
struct FieldRange<std::vector<M>> {
    static void Check(const std::vector<M>& v, const Range& r, LoadContext& ctx) {
        for (size_t i = 0; i < v.size(); ++i) {
            auto s = ctx.Enter(i);
            FieldRange<M>::Check(v[i], r, ctx);
        }
    }
};

template <class M>
struct FieldRange<std::optional<M>> {
    static void Check(const std::optional<M>& v, const Range& r, LoadContext& ctx) {
        if (v) FieldRange<M>::Check(*v, r, ctx);
    }
};

// Reads a value and checks it against a range, for custom field readers.
template <class M>
M ReadInRange(const nlohmann::json& j, LoadContext& ctx, const Range& r) {
    M v{};
    FieldReader<M>::Read(v, j, ctx);
    FieldRange<M>::Check(v, r, ctx);
    return v;
}

}  // namespace Vorland::Engine
