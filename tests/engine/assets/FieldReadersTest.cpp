// Field readers on single values: the accepted forms of each kind and the refusals with their place.
#include <gtest/gtest.h>
#include "TestTypes.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/core/Exceptions.hpp"

using namespace TestData;

namespace {
// Runs one FieldReader at a time on a short JSON text and checks either the value or the wording
// of the refusal. Read parses the text and hands it to the reader under the file name F.json and
// the path /f, which is why the expected messages begin with that place. Error calls Read and
// turns the DataException into text for the table of refusals.
template <class M>
M Read(const char* text) {
    LoadContext ctx(nullptr, "F.json");
    auto s = ctx.Enter("f");
    // Value-initialised, so plain numbers start at zero and not at a random value.
    M out{};
    FieldReader<M>::Read(out, nlohmann::json::parse(text), ctx);
    return out;
}

// A value that is read without complaint gives "(accepted)", which matches no expected message and
// so fails the row with a readable text.
template <class M>
std::string Error(const char* text) {
    try {
        Read<M>(text);
    } catch (const DataException& e) {
        return e.what();
    }
    return "(accepted)";
}
}  // namespace

TEST(FieldReadersTest, AcceptsEachKindsForms) {
    EXPECT_EQ(Read<int>("5.0"), 5) << "a whole number written with a point";
    // This is -(2^53 + 1), which a double cannot hold; the test fails if the reader goes through
    // floating point.
    EXPECT_EQ(Read<int64_t>("-9007199254740993"), -9007199254740993LL);
    EXPECT_EQ(Read<uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(Read<Mode>("1"), Mode::Fast) << "an enumeration by number";
    EXPECT_EQ(Read<std::optional<int>>("null"), std::nullopt);
    // std::vector<bool> hands out proxies instead of bool references, so its elements cannot be
    // filled in place like those of other vectors.
    EXPECT_EQ(Read<std::vector<bool>>("[true, false, true]"), (std::vector<bool>{true, false, true}));
    Color c = Read<Color>("[0.5, 0.25, 0]");
    EXPECT_FLOAT_EQ(c.a, 1) << "alpha defaults to opaque";
    // The last two digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_FLOAT_EQ(Read<Color>("\"#00000080\"").a, 128 / 255.0f);
    Quaternion q = Read<Quaternion>(R"({"x": 0, "y": 0, "z": 0, "w": 2})");
    EXPECT_FLOAT_EQ(q.w, 1) << "normalised";
    EXPECT_TRUE(Read<Ref<Probe>>("null").IsEmpty());
}

TEST(FieldReadersTest, RefusesWrongValuesNamingThePlace) {
    struct Case {
        std::string message;
        const char* expected;
    };
    // The numbers sit just past a limit: 2147483648 is 2^31, one above the largest int, and 1e39
    // fits a double but not a float. Array places count from 0, so the "2" in [1, "2", 3] is at
    // /f/1. Keys are escaped as in a JSON pointer, ~ as ~0 and / as ~1, so a~b/c becomes a~0b~1c.
    const std::vector<Case> cases = {
        {Error<int>("5.5"), "F.json: /f: expected a 32-bit integer, got the number 5.5, which is not whole"},
        {Error<int>("2147483648"), "F.json: /f: the number 2147483648 is out of range for a 32-bit integer"},
        {Error<uint16_t>("-1"), "out of range for an unsigned 16-bit integer"},
        {Error<float>("1e39"), "too large for a 32-bit float"},
        {Error<bool>("1"), "F.json: /f: expected true or false, got the number 1"},
        {Error<std::string>("null"), "expected a string, got null"},
        {Error<Vector3>("[1, 2]"), "expected a 3-vector [x, y, z], got an array of 2 values"},
        {Error<Vector3>("[1, \"2\", 3]"), "F.json: /f/1: expected a number"},
        {Error<Color>("\"#12345\""), "expected a colour \"#RRGGBB\""},
        {Error<Quaternion>(R"({"x": 0, "y": 0, "z": 0, "w": 0})"), "zero length"},
        {Error<Quaternion>(R"({"x": 0, "y": 0, "z": 0})"), "has no \"w\""},
        {Error<Mode>("true"), "expected a TestData::Mode name (one of \"Slow\", \"Fast\")"},
        {Error<std::vector<int>>("[1, 2, \"3\"]"), "F.json: /f/2: expected a 32-bit integer"},
        {Error<std::map<std::string, int>>(R"({"a~b/c": true})"), "F.json: /f/a~0b~1c: "},
        {Error<std::map<Mode, int>>(R"({"Medium": 1})"), "F.json: /f/Medium: unknown TestData::Mode key \"Medium\""},
        {Error<Inner>(R"({"weight": 1, "height": 2})"), "F.json: /f/height: unknown field \"height\" of AssetsTest.Inner"},
        {Error<Ref<Probe>>("\"probe\""), "expected a reference to a AssetsTest.Probe"},
        {Error<Ref<Probe>>(R"({"ref": "a", "extra": 1})"), "F.json: /f/extra: unknown member \"extra\" in an object reference"},
        {Error<Ref<Probe>>(R"({"ref": 3})"), "F.json: /f/ref: expected an object id"},
        {Error<Ref<Settings>>(R"({"asset": "Resources/Settings"})"), "an asset reference cannot be read here"},
    };
    // A substring is enough, so a row may leave out the place and check the reason alone.
    for (const auto& c : cases) EXPECT_NE(c.message.find(c.expected), std::string::npos) << c.message;
}
