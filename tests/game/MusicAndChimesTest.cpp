// The music pieces and their order, the choice of a piece by a level's colours, and the rising
// phrase of coin pickups.
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <vector>
#include "game/settings/ChimePhrase.hpp"
#include "game/settings/GameSounds.hpp"

using namespace Vorland::Game;

namespace {
double Correlation(const std::vector<float>& a, const std::vector<float>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}
}  // namespace

TEST(Music, PiecesHaveTheirOwnTempoAndSectionsThatDifferAndJoin) {
    constexpr int rate = 8000;  // enough to tell the pieces apart, and quick
    std::set<float> tempos;
    for (int p = 0; p < GameSounds::PieceCount(); ++p) {
        const MusicPiece piece = GameSounds::MakePiece(rate, p);
        tempos.insert(piece.bpm);
        ASSERT_EQ(piece.sections.size(), static_cast<size_t>(GameSounds::kSections)) << piece.name;
        for (const auto& s : piece.sections) {
            EXPECT_NEAR(s.seconds(), 16 * 60.0 / piece.bpm, 1.0 / rate) << "four bars of four beats: " << s.name;
            float peak = 0;
            for (float v : s.samples) peak = std::max(peak, std::fabs(v));
            EXPECT_LE(peak, 0.8001f);
            EXPECT_GT(peak, 0.1f) << s.name << " is not silent";
            // Every note ends inside the section: the join to the next has no click.
            EXPECT_LT(std::fabs(s.samples.back()), 0.02f) << s.name;
        }
        for (int a = 0; a < GameSounds::kSections; ++a)
            for (int b = a + 1; b < GameSounds::kSections; ++b)
                EXPECT_LT(Correlation(piece.sections[a].samples, piece.sections[b].samples), 0.95)
                    << piece.name << ": sections " << a << " and " << b << " are variations, not copies";
    }
    EXPECT_EQ(tempos.size(), static_cast<size_t>(GameSounds::PieceCount())) << "no two pieces share a tempo";
    EXPECT_GE(GameSounds::PieceCount(), 4);
}

// The effects made one kind at a time (over the first frames) are those made at once, and a kind
// once made stays where it is while the rest are made (a voice may be playing it).
TEST(Effects, MadeInStepsTheyAreTheSameAndStayInPlace) {
    constexpr int rate = 8000;
    const GameSounds whole = GameSounds::Make(rate);
    GameSounds steps;
    ASSERT_FALSE(steps.complete());
    ASSERT_TRUE(steps.MakeNext(rate));
    ASSERT_EQ(steps.eat.size(), whole.eat.size());
    EXPECT_TRUE(steps.coin.empty()) << "one kind per step";
    const float* eatSamples = steps.eat[0].samples.data();
    while (steps.MakeNext(rate)) {
    }
    EXPECT_TRUE(steps.complete());
    EXPECT_FALSE(steps.MakeNext(rate)) << "nothing left to make";
    EXPECT_EQ(steps.eat[0].samples.data(), eatSamples);
    auto same = [](const Vorland::Engine::AudioClip& a, const Vorland::Engine::AudioClip& b) { return a.name == b.name && a.samples == b.samples; };
    ASSERT_EQ(steps.coin.size(), whole.coin.size());
    for (size_t i = 0; i < whole.coin.size(); ++i) EXPECT_TRUE(same(steps.coin[i], whole.coin[i])) << i;
    for (size_t i = 0; i < whole.eat.size(); ++i) EXPECT_TRUE(same(steps.eat[i], whole.eat[i])) << i;
    for (auto [a, b] : {std::pair{&steps.flourish, &whole.flourish}, {&steps.sell, &whole.sell}, {&steps.buy, &whole.buy},
                        {&steps.refused, &whole.refused}, {&steps.win, &whole.win}})
        EXPECT_TRUE(same(*a, *b) && !a->samples.empty()) << b->name;
}

TEST(Music, TheSectionOrderVisitsEverySectionAndNeverRepeatsOneBackToBack) {
    std::set<int> seen;
    for (uint64_t turn = 0; turn < 60; ++turn) {
        seen.insert(GameSounds::SectionAt(turn));
        EXPECT_NE(GameSounds::SectionAt(turn), GameSounds::SectionAt(turn + 1)) << "turn " << turn;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(GameSounds::kSections));
}

TEST(Music, APieceIsChosenByTheGroundsColour) {
    const struct {
        unsigned rgb;
        const char* piece;
    } cases[] = {
        {0xA7D676, "Meadow"}, {0xB5C99A, "Meadow"},   // orchard, vegetable patch
        {0xFFD6E8, "Candy"},  {0xFFCCD5, "Candy"},    // candy shop, sugar rush
        {0xF6D7A7, "Kitchen"}, {0xFFF3B0, "Kitchen"}, // burger joint, fruit market
        {0xC8B6FF, "Night"},  {0xE0D7F5, "Night"},    // midnight candy, donut factory
        {0xF3E9DC, "Breeze"}, {0xD8E2DC, "Breeze"},   // bakery, sushi bar: pale greys
        {0x000000, "Breeze"},
    };
    for (const auto& c : cases) {
        const float r = ((c.rgb >> 16) & 255) / 255.0f, g = ((c.rgb >> 8) & 255) / 255.0f, b = (c.rgb & 255) / 255.0f;
        EXPECT_STREQ(GameSounds::PieceName(GameSounds::PieceForColour(r, g, b)), c.piece) << std::hex << c.rgb;
    }
    EXPECT_STREQ(GameSounds::PieceName(GameSounds::PieceForColour(NAN, 0, 0)), "Breeze") << "a broken colour still gives a piece";
}

TEST(Chimes, QuickPickupsRiseInOnePhraseAtMostEightASecondAndCloseWithAFlourish) {
    ChimePhrase phrase(GameSounds::kChimeSteps);
    std::vector<std::pair<double, ChimePhrase::Note>> notes;
    // A sale: a pickup every 0.1 s for 3 s, the frame loop at 60 Hz.
    double nextPickup = 0;
    for (int frame = 0; frame <= 240; ++frame) {
        const double t = frame / 60.0;
        if (t + 1e-9 >= nextPickup && nextPickup < 3.0) {
            if (auto n = phrase.OnPickup(t)) notes.push_back({t, *n});
            nextPickup += 0.1;
        }
        if (auto n = phrase.Update(t)) notes.push_back({t, *n});
    }
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front().first, 0.0) << "the first pickup sounds at once";
    EXPECT_EQ(notes.front().second.step, 0);
    ASSERT_TRUE(notes.back().second.flourish) << "the phrase ends with its flourish";
    EXPECT_GT(notes.back().first, 2.9);
    const int top = GameSounds::kChimeSteps - 1;
    int chimes = 0;
    bool reachedTop = false;
    for (size_t i = 0; i + 1 < notes.size(); ++i) {
        EXPECT_FALSE(notes[i].second.flourish);
        ++chimes;
        if (i > 0) {
            EXPECT_GE(notes[i].first - notes[i - 1].first, ChimePhrase::kMinGap - 1e-9) << "at most 8 a second";
            if (!reachedTop) EXPECT_EQ(notes[i].second.step, notes[i - 1].second.step + 1) << "each note a step higher";
            else EXPECT_GE(notes[i].second.step, top - 1) << "at the top it shimmers between the two highest steps";
        }
        reachedTop |= notes[i].second.step == top;
    }
    EXPECT_TRUE(reachedTop) << "a long sale reaches the top";
    // Ten rising notes at 8 a second, then 4 a second for the rest of the 3 s sale.
    EXPECT_LE(chimes, 10 + 8);
    EXPECT_GE(chimes, 10 + 5) << "pickups are folded, not dropped: the phrase keeps going to the end";

    // Pickups far apart are each the first of their own phrase, with no flourish.
    ChimePhrase lone(GameSounds::kChimeSteps);
    for (double t : {10.0, 11.0, 12.0}) {
        auto n = lone.OnPickup(t);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->step, 0);
        EXPECT_FALSE(lone.Update(t + 0.9).has_value()) << "too short a phrase for a flourish";
        EXPECT_FALSE(lone.active());
    }
}
