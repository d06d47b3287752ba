// JsonText: a DOM parse that keeps the place of the first error and bounds the nesting depth.
#include "engine/assets/JsonText.hpp"
#include "engine/core/Exceptions.hpp"
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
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

#ifndef __EMSCRIPTEN__
// The common case read directly: well-formed text of plain ASCII (no code point escapes, no byte
// order mark, no repeated key, no overlong number), which every shipped file is. It builds the
// document the library's parse would, number for number (the same C conversions, or an exact
// short-cut to their result, with the library's choice of signed, unsigned and floating), and gives
// up at the first thing it does not take; the library's parse then reads the text and reports what
// is wrong with its place.
class QuickParse {
public:
    explicit QuickParse(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<Json> Run() {
        Json root;
        std::vector<Json*> open;
        Json* target = &root;
        Space();
        for (;;) {
            // A value into `target`.
            if (p_ == end_) return std::nullopt;
            if (*p_ == '{' || *p_ == '[') {
                const bool object = *p_ == '{';
                if (open.size() >= kMaxJsonDepth) return std::nullopt;
                *target = Json(object ? Json::value_t::object : Json::value_t::array);
                open.push_back(target);
                ++p_;
                Space();
                if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    open.pop_back();
                } else {
                    if (!(target = object ? Member(*open.back()) : &open.back()->get_ref<Json::array_t&>().emplace_back())) return std::nullopt;
                    continue;
                }
            } else if (!Scalar(*target)) {
                return std::nullopt;
            }
            // After a value: the next element or member, or the end of open arrays and objects.
            for (;;) {
                Space();
                if (open.empty()) {
                    if (p_ != end_) return std::nullopt;
                    return root;
                }
                if (p_ == end_) return std::nullopt;
                Json& container = *open.back();
                const bool object = container.is_object();
                if (*p_ == ',') {
                    ++p_;
                    Space();
                    target = object ? Member(container) : &container.get_ref<Json::array_t&>().emplace_back();
                    if (!target) return std::nullopt;
                    break;
                }
                if (*p_ != (object ? '}' : ']')) return std::nullopt;
                ++p_;
                open.pop_back();
            }
        }
    }

private:
    void Space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // "key": — the new member's value, or nullptr (a repeated key included).
    Json* Member(Json& object) {
        std::string key;
        if (!String(key)) return nullptr;
        Space();
        if (p_ == end_ || *p_ != ':') return nullptr;
        ++p_;
        Space();
        auto [it, inserted] = object.get_ref<Json::object_t&>().try_emplace(std::move(key));
        return inserted ? &it->second : nullptr;
    }
    bool String(std::string& out) {
        if (p_ == end_ || *p_ != '"') return false;
        ++p_;
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 && static_cast<unsigned char>(*p_) < 0x80) ++p_;
            out.append(run, p_);
            if (p_ == end_) return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (*p_ != '\\' || ++p_ == end_) return false;
            switch (*p_++) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;  // a code point escape and anything else: the library's
            }
        }
    }
    bool Word(const char* word, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }
    bool Scalar(Json& out) {
        switch (*p_) {
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't': out = true; return Word("true", 4);
            case 'f': out = false; return Word("false", 5);
            case 'n': out = nullptr; return Word("null", 4);
            default: return Number(out);
        }
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, converted as the library converts it.
    bool Number(Json& out) {
        const char* start = p_;
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !Digit(*p_)) return false;
        // The digits as one integer and the power of ten they are scaled by, while they fit.
        std::uint64_t digits = 0;
        int count = 0, scale = 0;
        auto take = [&](char c) {
            if (++count <= 19) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        };
        if (*p_ == '0') take(*p_++);
        else
            while (p_ != end_ && Digit(*p_)) take(*p_++);
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            if (++p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) {
                take(*p_++);
                --scale;
            }
        }
        int exponent = 0, exponentDigits = 0;
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            bool down = false;
            if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) down = *p_++ == '-';
            if (p_ == end_ || !Digit(*p_)) return false;
            for (; p_ != end_ && Digit(*p_); ++p_)
                if (++exponentDigits <= 4) exponent = exponent * 10 + (*p_ - '0');
            if (down) exponent = -exponent;
        }
        const std::size_t n = static_cast<std::size_t>(p_ - start);
        // A fraction of at most 15 digits scaled by at most 10^22: both are exact doubles, so one
        // multiplication or division rounds once, to the value the C conversion gives.
        if (!whole && count <= 15 && exponentDigits <= 4 && scale + exponent >= -22 && scale + exponent <= 22) {
            static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const int k = scale + exponent;
            double v = static_cast<double>(digits);
            v = k >= 0 ? v * kTens[k] : v / kTens[-k];
            out = negative ? -v : v;
            return true;
        }
        char token[64];
        if (n >= sizeof token) return false;
        std::memcpy(token, start, n);
        token[n] = '\0';
        char* stop = nullptr;
        if (whole) {
            errno = 0;
            if (negative) {
                const long long v = std::strtoll(token, &stop, 10);
                if (errno == 0 && stop == token + n) {
                    out = static_cast<Json::number_integer_t>(v);
                    return true;
                }
            } else {
                const unsigned long long v = std::strtoull(token, &stop, 10);
                if (errno == 0 && stop == token + n) {
                    out = static_cast<Json::number_unsigned_t>(v);
                    return true;
                }
            }
        }
        // The decimal point of the C conversion is the locale's; anything but "." is the library's.
        if (const char* point = std::localeconv()->decimal_point; !point || point[0] != '.' || point[1] != '\0') return false;
        const double v = std::strtod(token, &stop);
        if (stop != token + n || !std::isfinite(v)) return false;
        out = v;
        return true;
    }

    const char* p_;
    const char* end_;
};
#endif

}  // namespace

Json ParseJsonText(std::string_view text, const std::string& shownAs) {
#ifndef __EMSCRIPTEN__
    // (The page reads only the files of the level it starts, too few to repay this code in its download.)
    if (std::optional<Json> quick = QuickParse(text).Run()) return std::move(*quick);
#endif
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
