// Random helpers: letters with exclusions, integers with exclusions, and draws that cannot pass.
#include <map>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <algorithm>
#include "engine/math/Random.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/utility/RandomUtils.hpp"

namespace {

using namespace Vorland::Tessel::Common::Utility;
using Vorland::Engine::Random;
using Vorland::Tessel::Common::Core::TesselCommonException;

// Reseeding with the same value must restart the generator at the same point, so the twenty draws
// after the second InitState have to match the recorded ones in order. The tests further down that
// compare two ways of drawing rest on this.
TEST(RandomSource, SeededSequencesRepeatAndRangesHoldTheirBounds) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);

    for (int i = 0; i < 1000; ++i) {
        // The span of this range is 4294967295, more than an int32_t can hold. The integer maximum
        // is exclusive, hence LT here, while the float overload may return its maximum, hence LE
        // below.
        const int wide = Random::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX);
        const float f = Random::Range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);  // empty range gives its minimum
}

TEST(RandomLetters, AvoidExclusionsAndFailWhenNoneRemain) {
    Random::InitState(1);
    // The string is 26 characters long but lacks Y, because Z is in it twice. A helper that
    // counted characters instead of distinct letters would find nothing left to draw.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Utils::GetRandomUppercaseEnglishLetter("ABCDEFGHIJKLMNOPQRSTUVWXZZ"), 'Y');
    const std::string s = Utils::GetRandomUppercaseString(50, "AEIOU");
    EXPECT_EQ(s.size(), 50u);
    EXPECT_EQ(s.find_first_of("AEIOU"), std::string::npos);
    // Only the 21 consonants are accepted, so a lowercase letter, a digit or a symbol fails here
    // too.
    EXPECT_EQ(s.find_first_not_of("BCDFGHJKLMNPQRSTVWXYZ"), std::string::npos);
    EXPECT_EQ(Utils::GetRandomUppercaseString(0), "");
    EXPECT_EQ(Utils::GetRandomUppercaseString(-3), "");
    // Running out of letters is reported as std::out_of_range, while the integer helper reports
    // the same situation as TesselCommonException.
    EXPECT_THROW(Utils::GetRandomUppercaseEnglishLetter("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::out_of_range);
}

TEST(GetRandomIntExcept, ReturnsEveryPassingValueUniformly) {
    Random::InitState(3);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Utils::GetRandomIntExcept(0, 2, 0), 1);

    // [0, 6) without {1, 4, 4, 9}: 0, 2, 3, 5 each about a quarter of the draws.
    std::map<int, int> counts;
    // Four values share 40000 draws, so each is expected 10000 times, with a tolerance of 1000.
    // The standard deviation is about 87, so an even generator stays well inside.
    const int draws = 40000;
    // The second 4 and the 9, which lies outside the range, must not change how many values remain
    // or how often each one comes up.
    for (int i = 0; i < draws; ++i) ++counts[Utils::GetRandomIntExcept(0, 6, std::vector<int>{1, 4, 4, 9})];
    EXPECT_EQ(counts.size(), 4u);
    for (int v : {0, 2, 3, 5}) EXPECT_NEAR(counts[v], draws / 4, draws / 40) << v;

    const int array[] = {-1, 0};
    EXPECT_EQ(Utils::GetRandomIntExcept(-1, 2, array), 1);
}

// An even spread is not enough here: the sequence must match too, which also fixes how many draws
// each result consumes. Mapping a single draw onto the remaining values would be just as uniform
// but would give another sequence.
TEST(GetRandomIntExcept, GivesTheSequenceOfDrawingUntilAValuePasses) {
    struct Case {
        int32_t min, max;
        std::vector<int32_t> except;
    };
    // The cases exclude a value in the middle, a duplicate with one out of range, both ends of a
    // range that crosses zero (4 is the last value, as 5 is exclusive), and all but one value.
    const Case cases[] = {{0, 8, {3}}, {0, 6, {1, 4, 4, 9}}, {-5, 5, {-5, 0, 4}}, {0, 2, {0}}};
    for (const Case& c : cases) {
        // The reference: ConditionalGenerate over a plain draw in the range, from the same seed.
        Random::InitState(11);
        std::vector<int32_t> expected;
        for (int i = 0; i < 200; ++i)
            expected.push_back(Utils::ConditionalGenerate(
                [&](int32_t v) { return std::find(c.except.begin(), c.except.end(), v) == c.except.end(); },
                [&] { return Random::Range(c.min, c.max); }));
        // Both ways draw from the same generator state, so the whole expected list is collected
        // before the seed is set again; alternating the two would mix their draws.
        Random::InitState(11);
        std::vector<int32_t> got;
        for (int i = 0; i < 200; ++i) got.push_back(Utils::GetRandomIntExcept(c.min, c.max, c.except));
        EXPECT_EQ(got, expected) << "[" << c.min << ", " << c.max << ")";
    }
    // The single-value overload draws the same way.
    Random::InitState(5);
    // The declarators are initialised from left to right, so a is the first draw after the seed
    // and b the second.
    const int32_t a = Utils::GetRandomIntExcept(0, 8, 3), b = Utils::GetRandomIntExcept(0, 8, 3);
    Random::InitState(5);
    EXPECT_EQ(a, Utils::GetRandomIntExcept(0, 8, std::vector<int32_t>{3}));
    EXPECT_EQ(b, Utils::GetRandomIntExcept(0, 8, std::vector<int32_t>{3}));
}

TEST(GetRandomIntExcept, RaisesWhenNoValueCanPass) {
    EXPECT_THROW(Utils::GetRandomIntExcept(3, 4, 3), TesselCommonException);
    // [5, 5) holds no integer, so this fails whatever is excluded. The line above excludes the
    // only value, and the one below covers [0, 3) in shuffled order.
    EXPECT_THROW(Utils::GetRandomIntExcept(5, 5, 0), TesselCommonException);
    EXPECT_THROW(Utils::GetRandomIntExcept(0, 3, std::vector<int>{2, 0, 1}), TesselCommonException);
    try {
        // The same call is already required to throw above, so this block only has to check the
        // text, which carries the bounds 3 and 4.
        Utils::GetRandomIntExcept(3, 4, 3);
    } catch (const TesselCommonException& e) {
        EXPECT_STREQ(e.what(), "GetRandomIntExcept: no integer in [3, 4) passes the exclusions. Make sure at least one value can be returned.");
    }
}

TEST(ConditionalGenerate, ReturnsTheFirstPassingValueAndGivesUpOnImpossibleConditions) {
    int calls = 0;
    // The generator yields 1, 2, 3 and so on, so the returned value also tells how many draws were
    // made. Three calls for the result 3 show that drawing stops at the first pass.
    auto counting = [&] { return ++calls; };
    EXPECT_EQ(Utils::ConditionalGenerate([](int v) { return v % 3 == 0; }, counting), 3);
    EXPECT_EQ(calls, 3);
    calls = 0;
    // The third argument limits the attempts: 50 refused values must lead to exactly 50 calls and
    // then the exception.
    EXPECT_THROW(Utils::ConditionalGenerate([](int) { return false; }, counting, 50), TesselCommonException);
    EXPECT_EQ(calls, 50);
}

TEST(RandomPicks, IndexAndItemStayInTheList) {
    const std::vector<std::string> items = {"a", "b", "c"};
    std::set<std::string> seen;
    // No seed is set here. With even draws the chance of missing one of three items in 200 tries
    // is about 3 * (2/3)^200, which is negligible.
    for (int i = 0; i < 200; ++i) seen.insert(Extensions::GetRandomItem(items));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_THROW(Extensions::GetRandomItem(std::vector<int>{}), std::out_of_range);
}

}  // namespace
