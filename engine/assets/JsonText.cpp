// JsonText: a DOM parse that keeps the place of the first error and bounds the nesting depth.
#include "engine/assets/JsonText.hpp"
#include "engine/core/Exceptions.hpp"
#include <unordered_set>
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

// Besides the DOM, it keeps the path to the value being read (for the pointer of an error) and the
// keys seen in each open object: a repeated key is refused, since only one of the two would count
// and a wrong value in the other would never be reported.
class Sax : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit Sax(Json& out) : json_sax_dom_parser(out, false) {}
    bool null() { return Value() && json_sax_dom_parser::null(); }
    bool boolean(bool v) { return Value() && json_sax_dom_parser::boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && json_sax_dom_parser::number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && json_sax_dom_parser::number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& t) { return Value() && json_sax_dom_parser::number_float(v, t); }
    bool string(Json::string_t& v) { return Value() && json_sax_dom_parser::string(v); }
    bool binary(Json::binary_t& v) { return Value() && json_sax_dom_parser::binary(v); }
    bool start_object(std::size_t n) {
        if (!Value() || !Deeper()) return false;
        frames_.push_back({true, {}, {}, 0});
        return json_sax_dom_parser::start_object(n);
    }
    bool start_array(std::size_t n) {
        if (!Value() || !Deeper()) return false;
        frames_.push_back({false, {}, {}, 0});
        return json_sax_dom_parser::start_array(n);
    }
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        if (!f.keys.insert(k).second) {
            repeated = Pointer() + "/" + PointerToken(k);
            repeatedKey = k;
            return false;
        }
        f.key = k;
        return json_sax_dom_parser::key(k);
    }
    bool end_object() {
        --depth_;
        frames_.pop_back();
        return json_sax_dom_parser::end_object();
    }
    bool end_array() {
        --depth_;
        frames_.pop_back();
        return json_sax_dom_parser::end_array();
    }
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
    struct Frame {
        bool object;
        std::unordered_set<std::string> keys;
        std::string key;     // the member being read
        std::size_t next;    // the index of the array's next element
    };
    // A value starts: in an array it takes the next index.
    bool Value() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().next;
        return true;
    }
    // The pointer of the innermost open array or object.
    std::string Pointer() const {
        std::string out;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i)
            out += "/" + (frames_[i].object ? PointerToken(frames_[i].key) : std::to_string(frames_[i].next - 1));
        return out;
    }
    std::vector<Frame> frames_;
    bool Deeper() {
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    }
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
