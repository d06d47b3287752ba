// TypeRegistry: the types that designer data can name, with their fields by name.
//
// Names: a type is named in data by its C++ namespace path and class name, with "::" written ".",
// so a name tells where the type is declared and a type's name follows from its declaration:
// Vorland::Engine::BoxCollider is "Vorland.Engine.BoxCollider", Vorland::Game::Player is
// "Vorland.Game.Player", Vorland::Tessel::Common::MenuManagement::MenuManager is
// "Vorland.Tessel.Common.MenuManagement.MenuManager". A game of its own uses its own namespace
// (CoinDash::Coin is "CoinDash.Coin"). Names that data written earlier used stay accepted as
// aliases of the registered name: the engine's types were once named by their bare class names
// ("BoxCollider"), and each engine type ("Vorland.Engine.X") is still found as "X". A renamed type
// keeps its old name working with AddAlias. Listings, suggestions and error texts give the
// registered names.
//
// A type registers itself once, next to its definition, from a static initialiser (the layers are
// linked whole, so these are kept):
//
//   VORLAND_REGISTER_TYPE(Vorland::Engine::RegisterType<Player>("Vorland.Game.Player")
//                             .Field("movementSpeed", &Player::movementSpeed)
//                             .Field("joystick", &Player::joystick));
//
// A numeric field can carry its valid values, checked as it is read (a value outside is refused with
// the file, the JSON pointer and the range):
//
//   .Field("price", &Food::price, Between(1, 1'000'000))
//   .Field("movementSpeed", &Player::movementSpeed, Above(0, 1000))
//
// For vectors and lists the range holds for every element. Custom readers use ReadInRange.
//
// Components and assets are created by name; records (plain structs used as field values) are
// registered with RegisterRecord<T> and read field by field. How one field value is read from JSON
// is FieldReader<M> (engine/assets/FieldReaders.hpp).
#pragma once
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

class LoadContext;

enum class TypeKind { Component, Asset, Record };

// The valid values of a numeric designer field: lo to hi inclusive, or above lo (exclusive) when
// `aboveLo` (for sizes, speeds and the like, where 0 itself breaks the game).
struct Range {
    double lo;
    double hi;
    bool aboveLo = false;
    bool Contains(double v) const { return (aboveLo ? v > lo : v >= lo) && v <= hi; }
    // "a value from 1 to 1000000" / "greater than 0 and at most 1000".
    std::string Text() const;
};
constexpr Range Between(double lo, double hi) { return Range{lo, hi, false}; }
constexpr Range Above(double lo, double hi) { return Range{lo, hi, true}; }

template <class M>
struct FieldRange;  // specialised in FieldReaders.hpp: applies a Range to a field value

// One registered field: a plain descriptor. The member pointer is kept as bytes and `read` is one
// function per (type, field type) pair, shared by every field of that pair, so registering a field
// builds no callable of its own.
struct FieldInfo {
    std::string name;
    // Reads the JSON value into the field of `object` (a pointer to the registered type), checking
    // `range` when declared.
    void (*read)(const FieldInfo& field, void* object, const nlohmann::json& value, LoadContext& ctx) = nullptr;
    // The JSON Schema of the accepted values; null for a field read by a custom function.
    void (*schema)(nlohmann::json& out) = nullptr;
    // The valid values of a numeric field (or of each number of a vector or list), when declared.
    std::optional<Range> range = std::nullopt;
    // What `read` needs to find the field: the member pointer (as `M T::*`), or for a custom field
    // its function (as `void (*)(T&, const nlohmann::json&, LoadContext&)`).
    alignas(std::max_align_t) unsigned char member[2 * sizeof(void*)] = {};
    void (*custom)() = nullptr;
    // For a field of a plain value (a number, a flag, an enumeration, a vector, a rotation, a
    // colour: trivially copyable, at most kDecodedSize bytes): `decode` reads the JSON value into
    // `out` as `read` would (the range checked too), and `assign` sets the field of `object` to a
    // value so decoded. A template copied many times reads such fields once. nullptr otherwise.
    static constexpr size_t kDecodedSize = 16;
    void (*decode)(const FieldInfo& field, const nlohmann::json& value, LoadContext& ctx, void* out) = nullptr;
    void (*assign)(const FieldInfo& field, void* object, const void* value) = nullptr;

    void Read(void* object, const nlohmann::json& value, LoadContext& ctx) const { read(*this, object, value, ctx); }
};

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    std::unique_ptr<Object> (*create)() = nullptr;  // components and assets
    // For components and assets: the object as the registered type (for `fields`), or nullptr when
    // it is not one. Also the run-time type test behind {"ref": id, "component": "Name"}.
    void* (*cast)(Object*) = nullptr;
    // For an object just made by `create` (so exactly of the registered type, no cast to test):
    // the object as the registered type, and, for a component type, as a Component (else nullptr).
    void* (*made)(Object*) = nullptr;
    Component* (*madeComponent)(Object*) = nullptr;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();
    // Throws DataException on a second registration of the same name.
    void Add(TypeInfo info);
    // The type registered as `name`, or the one `name` is an alias of; nullptr for neither.
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index t) const;
    // Makes `alias` (an older name, for data written before a rename) find the type registered as
    // `name`. Throws DataException when `name` is not registered or `alias` is taken (as a name or
    // as an alias of another type); the same alias given again for the same type is accepted.
    // (The engine's former names need no call: Find gives "X" the type "Vorland.Engine.X".)
    void AddAlias(const std::string& alias, const std::string& name);
    // The registered names, sorted (aliases not included).
    std::vector<std::string> Names() const;
    // The aliases of the type registered as `name`, sorted.
    std::vector<std::string> AliasesOf(const std::string& name) const;
    // Every registered type with its fields, as one JSON Schema document: each type under
    // "$defs" by its data name, with "x-kind" (component, asset or record); a type with aliases
    // lists them in "x-aliases", and its "type" accepts them as data does.
    nlohmann::json JsonSchema() const;
    // Up to `count` registered names closest to `name` (edit distance over the whole name or its
    // last dotted part, letter case ignored), nearest first; only types of `kind` when given, and
    // only names near enough to be a likely slip. Aliases are never suggested.
    std::vector<std::string> NearestNames(const std::string& name, std::optional<TypeKind> kind = std::nullopt, size_t count = 3) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::string, TypeInfo*> byAlias_;
    std::unordered_map<std::string, TypeInfo*> byFormerName_;  // "X" of each "Vorland.Engine.X"
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class M>
struct FieldReader;  // specialised in FieldReaders.hpp
template <class M>
struct FieldSchema;  // specialised in FieldSchema.hpp

namespace FieldAccess {
// The field of `object` that `f` describes, as registered for the type T with a member of type M.
template <class T, class M>
M& Member(const FieldInfo& f, void* object) {
    M T::*member;
    std::memcpy(&member, f.member, sizeof member);
    return static_cast<T*>(object)->*member;
}
template <class T, class M>
void Read(const FieldInfo& f, void* object, const nlohmann::json& j, LoadContext& ctx) {
    FieldReader<M>::Read(Member<T, M>(f, object), j, ctx);
}
template <class T, class M>
void ReadInRange(const FieldInfo& f, void* object, const nlohmann::json& j, LoadContext& ctx) {
    M& field = Member<T, M>(f, object);
    FieldReader<M>::Read(field, j, ctx);
    FieldRange<M>::Check(field, *f.range, ctx);
}
// Field types whose decoded value may be kept apart and copied into each new object.
template <class M>
concept DecodableField = std::is_trivially_copyable_v<M> && sizeof(M) <= FieldInfo::kDecodedSize && alignof(M) <= alignof(std::max_align_t) &&
                         (std::is_arithmetic_v<M> || std::is_enum_v<M> || std::is_same_v<M, Vector2> || std::is_same_v<M, Vector3> ||
                          std::is_same_v<M, Quaternion> || std::is_same_v<M, Color>);
template <class M, bool InRange>
void Decode(const FieldInfo& f, const nlohmann::json& j, LoadContext& ctx, void* out) {
    M v{};
    FieldReader<M>::Read(v, j, ctx);
    if constexpr (InRange) FieldRange<M>::Check(v, *f.range, ctx);
    std::memcpy(out, &v, sizeof v);
}
template <class T, class M>
void Assign(const FieldInfo& f, void* object, const void* value) {
    M v;
    std::memcpy(&v, value, sizeof v);
    Member<T, M>(f, object) = v;
}
template <class T>
void ReadCustom(const FieldInfo& f, void* object, const nlohmann::json& j, LoadContext& ctx) {
    reinterpret_cast<void (*)(T&, const nlohmann::json&, LoadContext&)>(f.custom)(*static_cast<T*>(object), j, ctx);
}
template <class T>
std::unique_ptr<Object> Create() {
    auto o = std::make_unique<T>();
    if constexpr (std::is_base_of_v<Behaviour, T>) BehaviourMoments::Record(*o);
    return std::unique_ptr<Object>(std::move(o));
}
template <class T>
void* Cast(Object* o) {
    return o ? dynamic_cast<T*>(o) : nullptr;
}
template <class T>
void* Made(Object* o) {
    return static_cast<T*>(o);
}
template <class T>
Component* MadeComponent(Object* o) {
    return static_cast<Component*>(static_cast<T*>(o));
}
}  // namespace FieldAccess

template <class T>
class TypeBuilder {
public:
    TypeBuilder(std::string name, TypeKind kind) {
        info_.name = std::move(name);
        info_.kind = kind;
        info_.type = typeid(T);
        if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info_.create = &FieldAccess::Create<T>;
        if constexpr (std::is_base_of_v<Object, T>) {
            info_.cast = &FieldAccess::Cast<T>;
            info_.made = &FieldAccess::Made<T>;
        }
        if constexpr (std::is_base_of_v<Component, T>) info_.madeComponent = &FieldAccess::MadeComponent<T>;
    }
    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member) {
        AddMember<M, C>(name, member, &FieldAccess::Read<T, M>);
        if constexpr (FieldAccess::DecodableField<M>) {
            info_.fields.back().decode = &FieldAccess::Decode<M, false>;
            info_.fields.back().assign = &FieldAccess::Assign<T, M>;
        }
        return *this;
    }
    // A numeric field (or a vector or list of numbers) with its valid values.
    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member, Range range) {
        AddMember<M, C>(name, member, &FieldAccess::ReadInRange<T, M>);
        info_.fields.back().range = range;
        if constexpr (FieldAccess::DecodableField<M>) {
            info_.fields.back().decode = &FieldAccess::Decode<M, true>;
            info_.fields.back().assign = &FieldAccess::Assign<T, M>;
        }
        return *this;
    }
    // Adds a field read by a custom function (for setters or derived values).
    TypeBuilder& Custom(const char* name, void (*fn)(T&, const nlohmann::json&, LoadContext&)) {
        FieldInfo f;
        f.name = name;
        f.read = &FieldAccess::ReadCustom<T>;
        f.custom = reinterpret_cast<void (*)()>(fn);
        info_.fields.push_back(std::move(f));
        return *this;
    }
    bool Register() {
        TypeRegistry::Instance().Add(std::move(info_));
        return true;
    }
    operator bool() { return Register(); }

private:
    template <class M, class C>
    void AddMember(const char* name, M C::*member, decltype(FieldInfo::read) read) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the type or one of its bases");
        M T::*typed = member;
        static_assert(sizeof typed <= sizeof(FieldInfo::member) && std::is_trivially_copyable_v<M T::*>);
        FieldInfo f;
        f.name = name;
        f.read = read;
        f.schema = &FieldSchema<M>::Get;
        std::memcpy(f.member, &typed, sizeof typed);
        info_.fields.push_back(std::move(f));
    }

    TypeInfo info_;
};

// A component or asset type (by its base).
template <class T>
TypeBuilder<T> RegisterType(std::string name) {
    return TypeBuilder<T>(std::move(name), std::is_base_of_v<Component, T> ? TypeKind::Component : TypeKind::Asset);
}
template <class T>
TypeBuilder<T> RegisterRecord(std::string name) {
    return TypeBuilder<T>(std::move(name), TypeKind::Record);
}

#define VORLAND_CONCAT_INNER(a, b) a##b
#define VORLAND_CONCAT(a, b) VORLAND_CONCAT_INNER(a, b)
// The name is unique per translation unit, and stays unique when several sources are compiled as
// one (a unity build), where the line alone would repeat.
#define VORLAND_REGISTER_TYPE(...) \
    [[maybe_unused]] static const bool VORLAND_CONCAT(VORLAND_CONCAT(vorlandTypeRegistered_, __COUNTER__), VORLAND_CONCAT(_, __LINE__)) = \
        static_cast<bool>(__VA_ARGS__)

}  // namespace Vorland::Engine

// The readers are needed wherever a type registers its fields.
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/FieldSchema.hpp"
