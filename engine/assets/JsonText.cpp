// JsonText: a DOM parse that keeps the place of the first error and bounds the nesting depth.
#include "engine/assets/JsonText.hpp"
#include "engine/core/Exceptions.hpp"
#include <utility>
#include <vector>

namespace Vorland::Engine {

namespace {

std::string Place(std::size_t line, std::size_t column) { return "line " + std::to_string(line) + ", column " + std::to_string(column); }

// The line and column (both from 1) of the byte at `offset`.
std::string PlaceOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return Place(line, column);
}

// The offset of the bracket that opens level kMaxJsonDepth + 1, outside strings; npos if none.
std::size_t TooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The library's text without its "[json.exception.x.n] " and "parse error at line L, column C: ".
std::string Reason(std::string m) {
    if (m.rfind("[json.exception.", 0) == 0)
        if (auto e = m.find("] "); e != std::string::npos) m = m.substr(e + 2);
    if (m.rfind("parse error", 0) == 0)
        if (auto e = m.find(": "); e != std::string::npos) m = m.substr(e + 2);
    if (m.rfind("number overflow parsing '", 0) == 0 && m.size() > 26)
        m = "the number " + m.substr(25, m.size() - 26) + " is too large (it has no finite value)";
    return m;
}

using Json = nlohmann::json;

// The DOM builder, keeping the byte offset and reason of the first error and bounding the depth.
// A JSON pointer token: "~" and "/" escaped.
std::string PointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The DOM builder. It keeps the byte offset and reason of the first error, bounds the depth and
// refuses a key repeated in one object, since only one of the two would count and a wrong value in
// the other would never be reported. The repeat is found by the insertion of the member itself (no
// set of keys per object), and the pointer of the place is rebuilt from the open values only when
// an error needs it.
class Sax {
public:
    explicit Sax(Json& out) : root_(out) {}
    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
    // The lexer clears its buffer before the next token: the text is taken, not copied.
    bool string(Json::string_t& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t& v) { return Put(std::move(v)); }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool key(Json::string_t& k) {
        Frame& f = open_.back();
        auto& members = f.value->get_ref<Json::object_t&>();
        // Moved in only when new: a repeated key stays in `k` for the message.
        auto [it, inserted] = members.try_emplace(std::move(k));
        if (!inserted) {
            repeated = Pointer() + "/" + PointerToken(k);
            repeatedKey = k;
            return false;
        }
        f.key = &it->first;
        f.member = &it->second;
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    template <class Exception>
    bool parse_error(std::size_t offset, const std::string& token, const Exception& ex) {
        // A number too large is reported where it ends; its place is where it starts.
        errorOffset = offset;
        if (ex.id == 406 && token.size() <= offset) errorOffset = offset - token.size() + 1;
        error = Reason(ex.what());
        failed = true;
        return false;
    }
    bool tooDeep = false;
    bool failed = false;
    std::size_t errorOffset = 0;  // one past the offending token's first byte
    std::string error;

    std::string repeated;  // the pointer of a repeated key (empty: none)
    std::string repeatedKey;

private:
    // An open array or object; for an object, the member being read (map nodes stay put, and an
    // array grows only while no value inside it is open, so the pointers stay valid while used).
    struct Frame {
        Json* value;
        const std::string* key = nullptr;
        Json* member = nullptr;
    };
    // Places a value where the parse is: the document itself, the next element of the open array,
    // or the member of the open object whose key was just read.
    template <class V>
    Json* Place(V&& v) {
        if (open_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Frame& f = open_.back();
        if (f.value->is_array()) {
            auto& elements = f.value->get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<V>(v));
            return &elements.back();
        }
        *f.member = Json(std::forward<V>(v));
        return f.member;
    }
    template <class V>
    bool Put(V&& v) {
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(Json::value_t kind) {
        if (++depth_ > kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        open_.push_back({Place(kind)});
        return true;
    }
    bool Close() {
        --depth_;
        open_.pop_back();
        return true;
    }
    // The pointer of the innermost open array or object.
    std::string Pointer() const {
        std::string out;
        for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
            const Frame& f = open_[i];
            out += "/" + (f.value->is_object() ? PointerToken(*f.key) : std::to_string(f.value->size() - 1));
        }
        return out;
    }
    Json& root_;
    std::vector<Frame> open_;
    std::size_t depth_ = 0;
};

}  // namespace

Json ParseJsonText(std::string_view text, const std::string& shownAs) {
    Json out;
    Sax sax(out);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true, false);
    if (sax.tooDeep) {
        // Found again by a scan, for its place: the parse stops there without knowing it.
        const std::size_t at = TooDeepAt(text);
        throw DataException(shownAs + ": malformed JSON at " + PlaceOf(text, at == std::string_view::npos ? 0 : at) + ": arrays and objects nest deeper than " +
                            std::to_string(kMaxJsonDepth) + " levels");
    }
    if (!sax.repeated.empty())
        throw DataException(shownAs + ": " + sax.repeated + ": the key \"" + sax.repeatedKey +
                            "\" appears twice in one object; keep one of them");
    if (!ok || sax.failed) {
        if (!sax.failed) throw DataException(shownAs + ": malformed JSON");
        throw DataException(shownAs + ": malformed JSON at " + PlaceOf(text, sax.errorOffset > 0 ? sax.errorOffset - 1 : 0) + ": " + sax.error);
    }
    return out;
}

}  // namespace Vorland::Engine
