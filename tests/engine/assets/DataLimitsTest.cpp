// Limits of designer data: JSON errors with their place in our own words, nesting bounds that hold
// before the stack runs out (also under the sanitizers), and messages that stay valid UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/assets/JsonText.hpp"
#include "engine/core/Exceptions.hpp"

using namespace Vorland::Engine;
namespace fs = std::filesystem;

namespace {
// Holds the JSON reader to its promises on text from designers: where an error is said to be, how
// deep data may nest, which repeated keys are refused, and that messages stay valid UTF-8. Small
// helpers turn an exception into a string and build deep input, so that most tests are tables of a
// text and its expected message. The nesting test writes real files to a temporary folder and
// checks them through a new database per call. The last test parses the same texts with our reader
// and with the library and compares the two documents, number kinds included.
std::string ParseError(const std::string& text) {
    try {
        ParseJsonText(text, "f.json");
    } catch (const DataException& e) {
        return e.what();
    }
    return "(no error)";
}
// Puts depth copies of the opening text before the inner text and as many closing ones after it:
// Nested(2, "[", "", "]") gives "[[]]". Depth 0 gives the inner text alone.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}
}  // namespace

// Columns count from 1 and point at the offending token. In the first row the number starts at
// column 7, after {"a": and a space. The 1001st bracket stands at column 1001, and as {"a": is 5
// characters long, the 1001st brace stands at 1000 * 5 + 1 = 5001.
TEST(JsonText, ErrorsNameTheFileLineAndColumnWithoutLibraryPrefixes) {
    struct Case {
        std::string text;
        std::string starts;
        std::string says;
    } cases[] = {
        {"{\"a\": 1e999}", "f.json: malformed JSON at line 1, column 7: ", "the number 1e999 is too large"},
        {"{\n  \"a\": [1, 2,]\n}", "f.json: malformed JSON at line 2, column 14: ", "unexpected ']'"},
        {"", "f.json: malformed JSON at line 1, column 1: ", "unexpected end of input"},
        {"{\"a\": \"\xff\"}", "f.json: malformed JSON at line 1, column ", "\\xFF"},
        {Nested(20000, "[", "", "]"), "f.json: malformed JSON at line 1, column 1001: ", "nest deeper than 1000 levels"},
        {Nested(1001, "{\"a\":", "1", "}"), "f.json: malformed JSON at line 1, column 5001: ", "nest deeper than 1000 levels"},
    };
    for (const Case& c : cases) {
        // The label is cut to 40 characters because the deepest text here is 40000 characters
        // long.
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::string m = ParseError(c.text);
        EXPECT_EQ(m.rfind(c.starts, 0), 0u) << m;
        EXPECT_NE(m.find(c.says), std::string::npos) << m;
        // The library's own tag must not leak into a message meant for designers.
        EXPECT_EQ(m.find("[json.exception"), std::string::npos) << m;
        // Escaping changes invalid bytes alone, so a message equal to its escaped form was valid
        // already. This matters for the row with the byte 0xFF, which the message has to quote.
        EXPECT_EQ(EscapeInvalidUtf8(m), m) << "the message is valid UTF-8";
    }
    EXPECT_EQ(ParseJsonText(Nested(1000, "[", "", "]"), "f.json").size(), 1u) << "the bound itself is allowed";
    // The quote after the backslash belongs to the string. A depth count that took it for the end
    // would see the three brackets as nesting.
    EXPECT_EQ(ParseJsonText("\"\\\"[[[\"", "f.json"), "\"[[[") << "brackets in strings do not count";
}

// Invalid input is escaped byte by byte, so the three bytes of a surrogate become twelve
// characters, while valid sequences of two, three and four bytes pass through unchanged. The third
// literal is split in two because b is a hex digit and would otherwise be read as part of the \xff
// escape.
TEST(JsonText, InvalidUtf8IsEscapedAndValidTextKept) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xb0", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xb0"},
        {"a\xff" "b", "a\\xFFb"},
        {"\xc3", "\\xC3"},                           // cut short
        {"\xc0\xaf", "\\xC0\\xAF"},                  // overlong
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},         // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeInvalidUtf8(c.in), c.out);
    // The exception escapes the text it is given, so what() is valid UTF-8 even when a file name
    // is not.
    EXPECT_STREQ(DataException("Scenes/\xfe.json: bad").what(), "Scenes/\\xFE.json: bad");
}

TEST(DataLimits, DeepObjectsAndLongTemplateChainsAreRefusedWithAClearError) {
    // The process id keeps test runs going on at the same time out of each other's folder. Ids are
    // reused, hence the removal of leftovers before the folder is made.
    const fs::path root = fs::temp_directory_path() / ("vorland-test-deep-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Templates");
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // flushed and closed before anything reads it.
    auto write = [&](const std::string& file, const std::string& text) { std::ofstream(root / file, std::ios::trunc) << text; };
    // The return type is spelled out because it would otherwise be deduced as const char*, and the
    // pointer from what() dangles once the handler has ended. A new database per call keeps
    // earlier results out.
    auto error = [&](const std::string& path) -> std::string {
        AssetDatabase db;
        db.SetRoot(root);
        try {
            CheckDesignerFile(db, path);
        } catch (const DataException& e) {
            return e.what();
        }
        return "(no error)";
    };
    // Children inside children: 65 objects deep is refused, 64 builds.
    auto scene = [](int depth) { return R"({"type": "Scene", "objects": [)" + Nested(depth - 1, R"({"children": [)", "{}", "]}") + "]}"; };
    // scene(65) wraps 64 objects around an innermost one. A nested object costs two JSON levels,
    // its brace and its children array, so this text is 131 levels deep, far below the JSON bound,
    // and it is the object bound that must refuse it.
    write("Deep.json", scene(65));
    write("Fine.json", scene(64));
    // Here the JSON text itself is about 40000 levels deep, so the bound of 1000 levels on the
    // text has to stop it first.
    write("Huge.json", scene(20000));
    EXPECT_NE(error("Deep").find("objects nest deeper than 64 levels"), std::string::npos) << error("Deep");
    EXPECT_EQ(error("Fine"), "(no error)");
    EXPECT_NE(error("Huge").find("nest deeper than 1000 levels"), std::string::npos) << error("Huge");
    // Templates copying the next one, 40 files long.
    for (int i = 0; i < 40; ++i)
        write("Templates/T" + std::to_string(i) + ".json",
              R"({"type": "ObjectTemplate", "root": {"children": [)" + (i + 1 < 40 ? R"({"template": "Templates/T)" + std::to_string(i + 1) + "\"}" : "") + "]}}");
    // T0 copies T1 and so on up to T39, whose children are empty. A single file is shallow, so the
    // depth must be counted across the files.
    write("Chain.json", R"({"type": "Scene", "objects": [{"template": "Templates/T0"}]})");
    EXPECT_NE(error("Chain").find("deep"), std::string::npos) << error("Chain");
    // The checks above are EXPECTs, which do not leave the test, so a failed one still gets to
    // this removal.
    fs::remove_all(root);
}

// A key repeated in one object is refused at the key's pointer; equal keys in different objects,
// and texts that only look like keys, are not.
TEST(DataLimits, RepeatedKeysAreRefusedByPointer) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Inside a JSON pointer "/" is written ~1 and "~" is written ~0, so the key a/b~c becomes
    // a~1b~0c. An empty key adds nothing after its slash, which gives /0/. In /list/1/y/1/z both
    // indexes name second elements.
    const Case refused[] = {
        {R"({"a": 1, "a": 2})", "f.json: /a: the key \"a\" appears twice in one object"},
        {R"({"list": [{"x": 1}, {"y": [0, {"z": 1, "z": "wrong"}]}]})", "f.json: /list/1/y/1/z: the key \"z\""},
        {R"({"a/b~c": 1, "a/b~c": 2})", "f.json: /a~1b~0c: the key \"a/b~c\""},
        {R"([{"": 1, "": 2}])", "f.json: /0/: the key \"\""},
    };
    for (const Case& c : refused) EXPECT_NE(ParseError(c.json).find(c.says), std::string::npos) << c.json << " -> " << ParseError(c.json);
    for (const char* fine : {R"({"a": {"a": {"a": 1}}, "b": [{"a": 1}, {"a": 2}]})", R"({"a": "\"a\": 1", "b": 2})"})
        EXPECT_EQ(ParseError(fine), "(no error)") << fine;
}

namespace {
// Equal documents with equal kinds of number: the library's == takes 1, 1u and 1.0 as equal.
bool SameDocument(const nlohmann::json& a, const nlohmann::json& b) {
    // Comparing type and size first tells signed, unsigned and floating numbers apart. It also
    // lets the loops below walk both sides in step without running past the end of the shorter
    // one.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        // The library keeps object keys sorted, so walking in step pairs equal keys whatever order
        // they had in the text.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !SameDocument(ia.value(), ib.value())) return false;
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameDocument(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}
}  // namespace

// Designer text is read by a direct parse for the common case and by the library's parse for the
// rest: either way the document is the library's, number kinds included, and so is every error.
TEST(DataLimits, EveryTextReadsAsTheLibraryReadsIt) {
    // The first row sits on the edges of the 64-bit integers: 18446744073709551615 is the largest
    // unsigned value and -9223372036854775808 the smallest signed one, and their neighbours beyond
    // no longer fit an integer. The last two rows are mostly faults, from empty input to a number
    // too large for a double.
    const std::string texts[] = {
        R"({"b": [1, -1, 0, -0, 18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]})",
        R"([1.5, -0.25, 1e3, 1E-3, 2.5e+2, 1e-400, 0.1, 123456789012345678901234567890.5])",
        R"({"s": "tab\t \"q\" \\ \/ \b\f\n\r", "u": "\u00e9\u20ac", "utf8": "é", "del": "")" "\x7f" R"("})",
        "\xEF\xBB\xBF{\"bom\": true}",
        " \r\n\t[ true , false , null , { } , [ ] , \"\" ] \n",
        R"({"z": 1, "a": {"y": [{}, [[]]], "b": null}})",
        "", "[", "[1,]", "{\"a\" 1}", "[01]", "[1.]", "[-]", "[.5]", "[1e]", "tru", "[1] 2", "\"a\tb\"", "[\"\\x\"]",
        "{\"a\": 1, \"a\": 2}", "[1e400]", "{\"a\": [1, 2", "nul", "[\"\\u12\"]"};
    for (const std::string& text : texts) {
        std::string library;
        nlohmann::json expected;
        try {
            expected = nlohmann::json::parse(text);
        } catch (const std::exception& e) {
            library = e.what();
        }
        std::string ours;
        nlohmann::json got;
        try {
            got = ParseJsonText(text, "f.json");
        } catch (const DataException& e) {
            ours = e.what();
        }
        // (A repeated key is the one text the library takes and we refuse.)
        if (text == "{\"a\": 1, \"a\": 2}") {
            EXPECT_NE(ours.find("appears twice"), std::string::npos) << ours;
            continue;
        }
        // An empty string stands for success. What must agree is whether the text is accepted; the
        // wording is not compared, since ours differs on purpose.
        EXPECT_EQ(library.empty(), ours.empty()) << text << "\n library: " << library << "\n ours: " << ours;
        if (library.empty() && ours.empty()) {
            EXPECT_TRUE(SameDocument(got, expected)) << text << "\n " << got.dump() << "\n " << expected.dump();
        }
    }
    // Decimals of every length and scale, as designers and tools write them.
    {
        std::string many = "[";
        // The fixed seed gives the same 4000 numbers in every run, so a mismatch can be repeated.
        // It must not be 0, because the xorshift steps below would then stay at 0.
        std::uint64_t x = 88172645463325252ull;
        for (int i = 0; i < 4000; ++i) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            // Up to eleven digits are divided by a power of ten from 0 to 22, and bit 40 picks the
            // sign.
            const double v = static_cast<double>(x % 100000000000ull) / std::pow(10.0, static_cast<double>(x % 23)) * ((x >> 40) % 2 ? 1 : -1);
            char text[64];
            // Every third number is written with an exponent. The precision runs from 0 to 16; at
            // 0 the plain form has no decimal point and reads as an integer. The longest plain
            // text is a sign, 11 digits, a point and 16 decimals, 29 characters, so the buffer has
            // room.
            std::snprintf(text, sizeof text, i % 3 == 0 ? "%.*e" : "%.*f", static_cast<int>(x % 17), v);
            many += (i ? "," : "") + std::string(text);
        }
        many += "]";
        EXPECT_TRUE(SameDocument(ParseJsonText(many, "f.json"), nlohmann::json::parse(many)));
    }
    // Every shipped file as well.
    for (const auto& e : fs::recursive_directory_iterator(VORLAND_ASSETS_DIR)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being read as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(SameDocument(ParseJsonText(text, e.path().string()), nlohmann::json::parse(text))) << e.path();
    }
}
