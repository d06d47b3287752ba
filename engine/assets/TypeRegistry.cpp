// TypeRegistry: the process-wide table of designer-nameable types, filled by static initialisers.
#include "engine/assets/TypeRegistry.hpp"
#include <nlohmann/json.hpp>
#include <vector>
#include <utility>
#include <string_view>
#include <cctype>
#include <algorithm>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

// Keeps one process-wide table of registered types and answers lookups by data name, alias, former
// engine name or C++ type. Add validates an entry, takes ownership of it and indexes it, and the
// lookup maps hold plain pointers to the entries it owns. AddAlias needs its target registered
// first. JsonSchema walks the sorted names and runs the schema function stored with each field,
// most of which build on the small writers in FieldSchemas, then narrows the result to the field's
// range. NearestNames ranks registered names by edit distance to suggest corrections for a
// misspelt one.
TypeRegistry& TypeRegistry::Instance() {
    // Function-local so that registrations from other translation units' initialisers find it built.
    static TypeRegistry registry;
    return registry;
}

namespace {
// The engine's own types were named by their bare class names before names followed the namespace:
// the former name of "Vorland.Engine.BoxCollider" is "BoxCollider". "" for any other name.
constexpr std::string_view kEnginePrefix = "Vorland.Engine.";
// Only a name directly under the engine prefix has a former name. "Vorland.Engine.UI.Button" still
// holds a dot once the prefix is gone, so it gives "", as does the bare prefix, which leaves
// nothing to name.
std::string FormerEngineName(std::string_view name) {
    if (name.size() <= kEnginePrefix.size() || name.substr(0, kEnginePrefix.size()) != kEnginePrefix) return {};
    name.remove_prefix(kEnginePrefix.size());
    return name.find('.') == std::string_view::npos ? std::string(name) : std::string();
}
}  // namespace

// Every check runs before the first change, so a refused type leaves the table as it was.
// Registration normally happens in static initialisers, where an exception that escapes ends the
// program before main.
void TypeRegistry::Add(TypeInfo info) {
    if (info.name.empty()) throw DataException("TypeRegistry: a type cannot be registered without a name.");
    if (byName_.count(info.name)) throw DataException("TypeRegistry: the type name '" + info.name + "' is registered twice.");
    if (auto a = byAlias_.find(info.name); a != byAlias_.end())
        throw DataException("TypeRegistry: the type name '" + info.name + "' is already an alias of '" + a->second->name + "'.");
    // An engine type and a type under its former name would make older data ambiguous, whichever
    // of the two registers first.
    if (byFormerName_.count(info.name))
        throw DataException("TypeRegistry: the type name '" + info.name + "' is the former name of '" + std::string(kEnginePrefix) + info.name +
                            "', which older data still uses.");
    // The mirror of the check above: with "BoxCollider" already registered, adding
    // "Vorland.Engine.BoxCollider" is refused. Both directions are needed because the order of
    // initialisers across translation units is unspecified.
    if (const std::string former = FormerEngineName(info.name); !former.empty() && byName_.count(former))
        throw DataException("TypeRegistry: the type name '" + info.name + "' would give its former name '" + former +
                            "' to a second type (a type is registered as '" + former + "').");
    if (byType_.count(info.type))
        throw DataException("TypeRegistry: the type registered as '" + byType_.at(info.type)->name + "' is registered again as '" + info.name + "'.");
    // Compares each field with the ones before it. The loop is quadratic, but it runs once per
    // registration over a short list, and FindField would only ever return the first of two equal
    // names.
    for (size_t i = 0; i < info.fields.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (info.fields[i].name == info.fields[k].name)
                throw DataException("TypeRegistry: the type '" + info.name + "' declares the field '" + info.fields[i].name + "' twice.");
    // The entry gets its own heap allocation, so the raw pointers in the maps stay valid when
    // types_ grows and moves its unique_ptrs. Nothing here removes entries, so pointers handed out
    // by Find last as long as the registry.
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    types_.push_back(std::move(owned));
    byName_[raw->name] = raw;
    byType_.emplace(raw->type, raw);
    if (std::string former = FormerEngineName(raw->name); !former.empty()) byFormerName_.emplace(std::move(former), raw);
}

// The target is looked up among registered names only, so an alias cannot point at another alias.
// Call it after the target's registration has run, which across translation units is not
// guaranteed during static initialisation.
void TypeRegistry::AddAlias(const std::string& alias, const std::string& name) {
    auto target = byName_.find(name);
    if (target == byName_.end()) throw DataException("TypeRegistry: the alias '" + alias + "' names '" + name + "', which is not registered.");
    if (alias.empty()) throw DataException("TypeRegistry: an alias of '" + name + "' cannot be empty.");
    // Find also covers former names. Giving "BoxCollider" as an alias of
    // "Vorland.Engine.BoxCollider" therefore returns early without an entry in byAlias_, and
    // AliasesOf lists that name once rather than twice.
    if (const TypeInfo* taken = Find(alias)) {
        if (byName_.count(alias)) throw DataException("TypeRegistry: the alias '" + alias + "' is the name of a registered type.");
        if (taken == target->second) return;  // already an alias of this type
        throw DataException("TypeRegistry: the alias '" + alias + "' already names '" + taken->name + "', not '" + name + "'.");
    }
    byAlias_.emplace(alias, target->second);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    if (auto alias = byAlias_.find(name); alias != byAlias_.end()) return alias->second;
    auto former = byFormerName_.find(name);
    return former == byFormerName_.end() ? nullptr : former->second;
}

// Expects the registered name; passing an alias gives an empty list. The map has no reverse index,
// so all aliases are scanned, then sorted because the map's order is unspecified.
std::vector<std::string> TypeRegistry::AliasesOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [alias, info] : byAlias_)
        if (info->name == name) out.push_back(alias);
    // The former name is derived from the text alone, so the registration test keeps an unknown
    // "Vorland.Engine.X" from reporting an alias.
    if (const std::string former = FormerEngineName(name); !former.empty() && byName_.count(name)) out.push_back(former);
    std::sort(out.begin(), out.end());
    return out;
}

const TypeInfo* TypeRegistry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    out.reserve(types_.size());
    for (auto& t : types_) out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is required: tolower has undefined behaviour for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
// Returns a view into the argument, so the caller's string must outlive it. "CoinDash.Coin" gives
// "Coin", and a name without a dot comes back whole.
std::string_view LastPart(std::string_view s) {
    auto dot = s.rfind('.');
    return dot == std::string_view::npos ? s : s.substr(dot + 1);
}
// Levenshtein distance kept in a single row: before pass i, row[j] is the cost of turning the
// first i-1 letters of a into the first j letters of b. For "ab" and "b" the row goes from [0, 1]
// to [1, 1] to [2, 1], so the result is 1.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal, the cost of a match or substitution.
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}
}  // namespace

namespace FieldSchemas {
// The registry is asked when the schema is produced, not when the field is registered, so a record
// may register after the types that use it. The reference resolves only inside the document
// JsonSchema returns, which holds the "$defs".
void RecordRef(nlohmann::json& out, std::type_index t) {
    if (const TypeInfo* info = TypeRegistry::Instance().Find(t))
        out = {{"$ref", "#/$defs/" + info->name}};
    else
        out = nlohmann::json::object();  // a type the registry does not know: any value
}
void Boolean(nlohmann::json& out) { out = {{"type", "boolean"}}; }
void SignedInteger(nlohmann::json& out, long long lo, long long hi) { out = {{"type", "integer"}, {"minimum", lo}, {"maximum", hi}}; }
void UnsignedInteger(nlohmann::json& out, unsigned long long lo, unsigned long long hi) {
    out = {{"type", "integer"}, {"minimum", lo}, {"maximum", hi}};
}
void Number(nlohmann::json& out) { out = {{"type", "number"}}; }
void String(nlohmann::json& out) { out = {{"type", "string"}}; }
// Equal minItems and maxItems fix the length, so a value with more or fewer than n numbers does
// not match.
void Numbers(nlohmann::json& out, size_t n) { out = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}}; }
void Rotation(nlohmann::json& out) {
    nlohmann::json xyzw = {{"type", "object"},
                           {"properties", {{"x", {{"type", "number"}}}, {"y", {{"type", "number"}}}, {"z", {{"type", "number"}}}, {"w", {{"type", "number"}}}}},
                           {"additionalProperties", false}};
    nlohmann::json euler;
    Numbers(euler, 3);
    out = {{"description", "euler degrees [x, y, z] or a quaternion {x, y, z, w}"}, {"anyOf", {euler, xyzw}}};
}
void Colour(nlohmann::json& out) {
    // JSON Schema patterns match anywhere in a string, so the anchors are what refuse extra
    // characters. Six or eight hex digits pass after the "#", while "#FFF" does not.
    nlohmann::json hex = {{"type", "string"}, {"pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}};
    nlohmann::json channels = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}};
    out = {{"anyOf", {hex, channels}}};
}
namespace {
nlohmann::json NameArray(const std::vector<std::string_view>& names) {
    nlohmann::json a = nlohmann::json::array();
    for (std::string_view n : names) a.push_back(std::string(n));
    return a;
}
// Runs a schema writer on a fresh value and returns it, so that one schema can be nested in
// another's braces. The writer is called without a null test.
nlohmann::json Of(SchemaFn item) {
    nlohmann::json s;
    item(s);
    return s;
}
}  // namespace
// An integer is accepted beside the listed names, without limits. With no names known, the integer
// is the only accepted form.
void Enumeration(nlohmann::json& out, const std::vector<std::string_view>& names) {
    if (names.empty())
        out = {{"type", "integer"}};
    else
        out = {{"anyOf", {{{"enum", NameArray(names)}}, {{"type", "integer"}}}}};
}
void Array(nlohmann::json& out, SchemaFn item) { out = {{"type", "array"}, {"items", Of(item)}}; }
void MapByName(nlohmann::json& out, SchemaFn item) { out = {{"type", "object"}, {"additionalProperties", Of(item)}}; }
void MapByEnumeration(nlohmann::json& out, SchemaFn item, const std::vector<std::string_view>& names) {
    out = {{"type", "object"}, {"additionalProperties", Of(item)}};
    // Restricts the keys, which additionalProperties alone does not do: it describes the values
    // only. Without names any key is accepted.
    if (!names.empty()) out["propertyNames"] = {{"enum", NameArray(names)}};
}
void Optional(nlohmann::json& out, SchemaFn item) { out = {{"anyOf", {Of(item), {{"type", "null"}}}}}; }
void Reference(nlohmann::json& out) {
    // "component" is left out of the required list, so {"ref": id} alone is valid. Refusing other
    // properties in both forms means an object with both "ref" and "asset" matches neither.
    nlohmann::json ref = {{"type", "object"},
                          {"properties", {{"ref", {{"type", "string"}}}, {"component", {{"type", "string"}}}}},
                          {"required", {"ref"}}, {"additionalProperties", false}};
    nlohmann::json asset = {{"type", "object"}, {"properties", {{"asset", {{"type", "string"}}}}}, {"required", {"asset"}},
                            {"additionalProperties", false}};
    out = {{"anyOf", {ref, asset, {{"type", "null"}}}}};
}
void Scene(nlohmann::json& out) {
    nlohmann::json scene = {{"type", "object"}, {"properties", {{"scene", {{"type", "string"}}}}}, {"required", {"scene"}},
                            {"additionalProperties", false}};
    out = {{"anyOf", {scene, {{"type", "null"}}}}};
}
}  // namespace FieldSchemas

namespace {
// Narrows the numbers a field schema accepts to a declared range: the number itself, or each number
// of an array (a vector's components, a list's items) or of each alternative.
void ApplyRange(nlohmann::json& s, const Range& r) {
    if (!s.is_object()) return;
    // In JSON Schema "type" may also be a list, hence the string test. A schema without a plain
    // type, such as an "anyOf", gets "" and falls through to the recursion below.
    const std::string type = s.contains("type") && s["type"].is_string() ? s["type"].get<std::string>() : "";
    if (type == "number" || type == "integer") {
        // An integer with limits -128 to 127 and Between(1, 100) ends with 1 to 100. With Above(0,
        // 100) the inclusive minimum is replaced by exclusiveMinimum 0, so 0 itself is refused.
        if (r.aboveLo) {
            s.erase("minimum");
            s["exclusiveMinimum"] = r.lo;
        } else if (!s.contains("minimum") || s["minimum"].get<double>() < r.lo) {
            s["minimum"] = r.lo;
        }
        // Only ever lowers the maximum: a range reaching past what the C++ type can hold leaves
        // the type's own limit in place.
        if (!s.contains("maximum") || s["maximum"].get<double>() > r.hi) s["maximum"] = r.hi;
        return;
    }
    for (const char* key : {"items"})
        if (s.contains(key)) ApplyRange(s[key], r);
    for (const char* key : {"prefixItems", "anyOf", "oneOf"})
        if (s.contains(key) && s[key].is_array())
            for (auto& each : s[key]) ApplyRange(each, r);
}
}  // namespace

nlohmann::json TypeRegistry::JsonSchema() const {
    nlohmann::json defs = nlohmann::json::object();
    for (const std::string& name : Names()) {
        const TypeInfo& t = *byName_.at(name);
        nlohmann::json props = nlohmann::json::object();
        const char* kind = t.kind == TypeKind::Component ? "component" : t.kind == TypeKind::Asset ? "asset" : "record";
        const std::vector<std::string> aliases = AliasesOf(t.name);
        if (t.kind != TypeKind::Record) {
            if (aliases.empty()) {
                props["type"] = {{"const", t.name}};
            } else {
                // Built with array() so that the result is a list, with the registered name first
                // and the accepted older names after it.
                nlohmann::json names = nlohmann::json::array({t.name});
                for (const auto& a : aliases) names.push_back(a);
                props["type"] = {{"enum", std::move(names)}};
            }
        }
        // A component's own "enabled" is read by the object builder unless it declares the field itself.
        if (t.kind == TypeKind::Component) props["enabled"] = {{"type", "boolean"}};
        // Runs after "enabled" is set, so a component's own field of that name replaces the
        // default entry. A custom field has no schema function and keeps the empty object, which
        // accepts any value and which ApplyRange leaves unchanged.
        for (const FieldInfo& f : t.fields) {
            nlohmann::json s = nlohmann::json::object();
            if (f.schema) f.schema(s);
            if (f.range) ApplyRange(s, *f.range);
            props[f.name] = std::move(s);
        }
        nlohmann::json def = {{"type", "object"}, {"x-kind", kind}, {"properties", props}, {"additionalProperties", false}};
        // Records carry no "type" property at all, so only components and assets can be required
        // to name theirs.
        if (t.kind != TypeKind::Record) def["required"] = {"type"};
        if (!aliases.empty()) def["x-aliases"] = aliases;
        defs[t.name] = std::move(def);
    }
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Designer data types"},
            {"description", "Every type registered with the type registry, by the name data gives in \"type\"."},
            {"$defs", std::move(defs)}};
}

std::vector<std::string> TypeRegistry::NearestNames(const std::string& name, std::optional<TypeKind> kind, size_t count) const {
    const std::string whole = Lower(name), last = Lower(LastPart(name));
    std::vector<std::pair<size_t, std::string>> ranked;
    for (auto& t : types_) {
        if (kind && t->kind != *kind) continue;
        // Taking the smaller distance forgives a missing or wrong namespace: "Coin" is far from
        // "CoinDash.Coin" as a whole, but 0 from its last part.
        size_t d = std::min(EditDistance(whole, Lower(t->name)), EditDistance(last, Lower(LastPart(t->name))));
        // A slip changes a few letters; further off, a suggestion would only mislead.
        if (d <= std::max<size_t>(2, last.size() / 3)) ranked.emplace_back(d, t->name);
    }
    // Pairs sort by distance, then by name, so ties come out alphabetically whatever the
    // registration order.
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> out;
    for (size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(ranked[i].second);
    return out;
}

}  // namespace Vorland::Engine
