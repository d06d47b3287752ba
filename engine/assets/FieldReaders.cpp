// FieldReaders: the non-template halves of the readers (numbers, records, colours, rotations, scenes).
#include "engine/assets/FieldReaders.hpp"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace Vorland::Engine {

namespace FieldReading {

bool IsNull(const nlohmann::json& j) { return j.is_null(); }
bool IsBool(const nlohmann::json& j) { return j.is_boolean(); }
bool IsString(const nlohmann::json& j) { return j.is_string(); }
bool IsNumber(const nlohmann::json& j) { return j.is_number(); }
bool IsArray(const nlohmann::json& j) { return j.is_array(); }
bool IsObject(const nlohmann::json& j) { return j.is_object(); }
size_t Size(const nlohmann::json& j) { return j.size(); }
const nlohmann::json& At(const nlohmann::json& j, size_t i) { return j.at(i); }
bool Has(const nlohmann::json& j, std::string_view key) { return j.is_object() && j.contains(key); }
const nlohmann::json& Member(const nlohmann::json& j, std::string_view key) {
    // Static because the function returns a reference, which must outlive the call. A
    // default-constructed value is null, so callers see a missing member as null.
    static const nlohmann::json none;
    if (!j.is_object()) return none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}
bool GetBool(const nlohmann::json& j) { return j.get<bool>(); }
std::string GetString(const nlohmann::json& j) { return j.get<std::string>(); }
std::string Dump(const nlohmann::json& j) { return j.dump(); }
void ForEachMember(const nlohmann::json& j, void (*fn)(void* state, const std::string& key, const nlohmann::json& value), void* state) {
    // The value must be an object: key() throws on the iterator of an array.
    for (auto it = j.begin(); it != j.end(); ++it) fn(state, it.key(), it.value());
}

std::string Describe(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return std::string("the boolean ") + (j.get<bool>() ? "true" : "false");
        case nlohmann::json::value_t::string: {
            std::string s = j.dump();
            // The length counts the quotes that dump adds. A dump of 50 characters becomes its
            // first 37 plus three dots, 40 in all, and loses its closing quote.
            if (s.size() > 40) s = s.substr(0, 37) + "...";
            return "the string " + s;
        }
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "the number " + j.dump();
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "a value of an unsupported kind";
    }
}

double Number(const nlohmann::json& j, LoadContext& ctx, const char* what) {
    if (!j.is_number()) ctx.Fail(std::string("expected ") + what + ", got " + Describe(j));
    double v = j.get<double>();
    // Callers compare the result with a largest value, and NaN would slip through such a
    // comparison, so it has to be stopped here.
    if (!std::isfinite(v)) ctx.Fail(std::string("expected ") + what + ", got a number that is not finite");
    return v;
}

long double Integer(const nlohmann::json& j, LoadContext& ctx, long double lo, long double hi, const std::string& what) {
    if (!j.is_number()) ctx.Fail("expected " + what + ", got " + Describe(j));
    long double v;
    // Unsigned is tested first because is_number_integer is also true for unsigned values, and one
    // above the int64_t maximum would not survive that conversion. Reading whole numbers as
    // integers also avoids rounding them through double.
    if (j.is_number_unsigned()) v = static_cast<long double>(j.get<uint64_t>());
    else if (j.is_number_integer()) v = static_cast<long double>(j.get<int64_t>());
    else {
        double d = j.get<double>();
        // 5.0 equals its floor and counts as whole; 5.5 does not and is refused.
        if (!std::isfinite(d) || std::floor(d) != d) ctx.Fail("expected " + what + ", got the number " + j.dump() + ", which is not whole");
        v = static_cast<long double>(d);
    }
    // Both bounds are inclusive. Callers cast the result to the field's own type, so this test
    // keeps that cast in range: for an unsigned 8-bit field, 255 passes while 300 and -1 fail.
    if (v < lo || v > hi) ctx.Fail("the number " + j.dump() + " is out of range for " + what);
    return v;
}

void Numbers(const nlohmann::json& j, LoadContext& ctx, float* out, size_t count, const char* what) {
    // A wrong length gets its own wording: [1, 2] for a Vector3 reports "an array of 2 values"
    // rather than just "an array".
    if (!j.is_array() || j.size() != count) ctx.Fail(std::string("expected ") + what + ", got " + (j.is_array() ? "an array of " + std::to_string(j.size()) + " values" : Describe(j)));
    for (size_t i = 0; i < count; ++i) {
        auto s = ctx.Enter(i);
        double v = Number(j[i], ctx, "a number");
        // Must come before the cast, because converting a double beyond the float range is
        // undefined. 1e39 is refused, as the largest float is about 3.4e38.
        if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) ctx.Fail("the number " + j[i].dump() + " is too large for a 32-bit float");
        out[i] = static_cast<float>(v);
    }
}

void Fields(const TypeInfo& info, void* object, const nlohmann::json& j, LoadContext& ctx, std::initializer_list<std::string_view> reserved) {
    if (!j.is_object()) ctx.Fail("expected an object with the fields of " + info.name + ", got " + Describe(j));
    // The loop follows the document and not the type, so a field the data leaves out keeps the
    // value the object already had.
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Reserved keys belong to the caller and are skipped before the lookup, which would
        // otherwise refuse them as unknown fields.
        if (std::find(reserved.begin(), reserved.end(), it.key()) != reserved.end()) continue;
        auto s = ctx.Enter(it.key());
        const FieldInfo* f = info.FindField(it.key());
        if (!f) {
            std::string known;
            for (auto& k : info.fields) known += (known.empty() ? "" : ", ") + k.name;
            ctx.Fail("unknown field \"" + it.key() + "\" of " + info.name + (known.empty() ? " (it has no fields)" : " (its fields: " + known + ")"));
        }
        f->Read(object, it.value(), ctx);
    }
}

void Record(const std::type_info& t, void* object, const nlohmann::json& j, LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(t));
    // The lines after a Fail count on it not returning; here info would be dereferenced as null.
    if (!info) ctx.Fail("the field type " + ReadableTypeName(t) + " is not registered (RegisterRecord) and cannot be read from data");
    Fields(*info, object, j, ctx);
}

namespace {
// Gives the shortest decimal text that reads back as the same double, for use in range messages.
std::string Shortest(double v) {
    char buf[40];
    // Whole numbers are printed in full, because the loop below would accept "1e+02" for 100 at
    // its first precision.
    if (std::fabs(v) < 1e15 && std::floor(v) == v) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    // 0.25 gives "0.2" at one digit, which reads back differently, and "0.25" at two, which ends
    // the loop. Seventeen digits are enough for any finite double.
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*g", p, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}
}  // namespace

// Float fields arrive widened to double, so a stored 0.1 appears in the message as
// 0.10000000149011612.
void CheckRange(double v, const Range& range, LoadContext& ctx) {
    if (!range.Contains(v)) ctx.Fail("the value " + Shortest(v) + " is out of range (expected " + range.Text() + ")");
}

// Finds surplus keys only; a missing key is for the caller to test. The value must already be
// known to be an object.
void CheckKeys(const nlohmann::json& j, LoadContext& ctx, std::initializer_list<std::string_view> allowed, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
            auto s = ctx.Enter(it.key());
            ctx.Fail(std::string("unknown member \"") + it.key() + "\" in " + what);
        }
}

}  // namespace FieldReading

std::string Range::Text() const {
    using FieldReading::Shortest;
    // With aboveLo the lower bound itself is excluded: for 0 and 1 the text is "greater than 0 and
    // at most 1", otherwise "a value from 0 to 1".
    return aboveLo ? "greater than " + Shortest(lo) + " and at most " + Shortest(hi) : "a value from " + Shortest(lo) + " to " + Shortest(hi);
}

void FieldReader<Quaternion>::Read(Quaternion& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_array()) {
        float e[3];
        FieldReading::Numbers(j, ctx, e, 3, "euler angles [x, y, z] in degrees");
        out = Quaternion::Euler(e[0], e[1], e[2]);
        return;
    }
    if (!j.is_object())
        ctx.Fail("expected a rotation (euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}), got " + FieldReading::Describe(j));
    // Runs before the search for missing keys, so a misspelt "W" is reported as an unknown member
    // and not as a missing "w".
    FieldReading::CheckKeys(j, ctx, {"x", "y", "z", "w"}, "a quaternion");
    float q[4];
    const char* keys[4] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i) {
        if (!j.contains(keys[i])) ctx.Fail(std::string("the quaternion has no \"") + keys[i] + "\"");
        auto s = ctx.Enter(keys[i]);
        q[i] = static_cast<float>(FieldReading::Number(j[keys[i]], ctx, "a number"));
    }
    Quaternion r{q[0], q[1], q[2], q[3]};
    // The dot product is the squared length, so this refuses lengths below about 0.000001, where
    // normalizing would divide by almost nothing. Other lengths are accepted: (0, 0, 0, 2) is
    // scaled to (0, 0, 0, 1).
    if (Quaternion::Dot(r, r) < 1e-12f) ctx.Fail("the quaternion has zero length and gives no rotation");
    out = r.normalized();
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which non-ASCII bytes can have.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

void FieldReader<Color>::Read(Color& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        float ch[4] = {1, 1, 1, 1};
        // Each pair of digits fills one channel. "#FF8000" gives 255/255 = 1, 128/255 = about 0.5
        // and 0, and alpha keeps its initial 1. The odd total length guarantees that s[i + 1]
        // exists.
        for (size_t i = 1; ok && i < s.size(); i += 2) {
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) ok = false;
            else ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (!ok) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + FieldReading::Describe(j));
        out = Color{ch[0], ch[1], ch[2], ch[3]};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        ctx.Fail("expected a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\"), got " + (j.is_array() ? "an array of " + std::to_string(j.size()) + " values" : FieldReading::Describe(j)));
    float ch[4] = {1, 1, 1, 1};
    // Three values leave the fourth channel at 1, so the colour is opaque. Unlike the hex form, an
    // array may hold channels outside 0 to 1, since only finiteness and float size are checked.
    FieldReading::Numbers(j, ctx, ch, j.size(), "a colour channel");
    out = Color{ch[0], ch[1], ch[2], ch[3]};
}

void FieldReader<SceneReference>::Read(SceneReference& out, const nlohmann::json& j, LoadContext& ctx) {
    // Cleared first, so null in the data empties a reference that held a scene before.
    out = SceneReference{};
    if (j.is_null()) return;
    if (!j.is_object() || !j.contains("scene")) ctx.Fail("expected a scene reference {\"scene\": \"Scenes/Name\"} or null, got " + FieldReading::Describe(j));
    FieldReading::CheckKeys(j, ctx, {"scene"}, "a scene reference");
    auto s = ctx.Enter("scene");
    if (!j["scene"].is_string()) ctx.Fail("expected a scene path, got " + FieldReading::Describe(j["scene"]));
    std::string path = j["scene"].get<std::string>();
    // The path is stored only after this check, so a refused one leaves the reference empty.
    ctx.CheckSceneRef(path);
    out.scenePath = std::move(path);
}

}  // namespace Vorland::Engine
