// What the game tells and pays the player: the last load paid at the win, a level after a
// recorded win starting from 0 coins however it is entered, and the display's shop and bag texts.
#include <unistd.h>
#include <filesystem>
#include "game/flow/LevelStates.hpp"
#include "game/food/Food.hpp"
#include "game/hud/Hud.hpp"
#include "game/hud/PlayFeedback.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
using Vorland::Game::Testing::GameFixture;
namespace fs = std::filesystem;

namespace {
// Checks the coins a player is paid and the texts that tell him about them, partly through
// autoplayed levels and partly by calling the text functions directly. FoodValue adds up the
// prices of a level's food before the autoplayer has eaten any, which gives the sum the win must
// pay out. The runs wait on conditions through Step, with limits in simulated seconds. Where a
// stored balance matters, the game is closed with EndGame and started again on the same data
// folder.
int32_t FoodValue(Transform& parent) {
    int32_t sum = 0;
    for (Transform* c : parent.children()) {
        if (auto* f = c->sceneObject().GetComponent<Food>()) sum += f->price;
        // A child may be a food itself or just hold pieces, so both depths are read; anything
        // nested deeper is not counted.
        for (Transform* piece : c->children())
            if (auto* f = piece->sceneObject().GetComponent<Food>()) sum += f->price;
    }
    return sum;
}
}  // namespace

TEST(FairAndClear, BagMeterShowsHowFarOverTheCapacityALoadIs) {
    // Up to and including a full bag the text is load over capacity; beyond that only the excess
    // is shown, so 10 in a bag of 8 gives +2.
    const struct {
        int32_t carried, capacity;
        const char* text;
    } cases[] = {{0, 2, "0/2"}, {3, 5, "3/5"}, {8, 8, "8/8"}, {10, 8, "+2"}, {2, 1, "+1"}};
    for (const auto& c : cases) EXPECT_EQ(PlayFeedback::MeterText(c.carried, c.capacity), c.text) << c.carried << "/" << c.capacity;
}

TEST(FairAndClear, UpgradePromptShowsAPriceOrWhatIsMissing) {
    // A balance equal to the price is enough. Below it the missing part is shown, 20 less 10
    // giving 10, and a price of -1 stands for nothing left to buy, whatever the balance.
    const struct {
        int32_t cheapest, balance;
        const char* text;
    } cases[] = {{20, 20, "UPGRADE: 20"}, {20, 95, "UPGRADE: 20"}, {20, 10, "UPGRADE: need 10"}, {15, 0, "UPGRADE: need 15"},
                 {-1, 500, "UPGRADE: MAX"}};
    for (const auto& c : cases) EXPECT_EQ(Hud::UpgradePromptText(c.cheapest, c.balance), c.text) << c.cheapest << ", " << c.balance;
}

TEST_F(GameFixture, TheLastLoadIsPaidAtTheWinBeforeTheSummary) {
    GameOptions o;
    o.autoplay = true;
    o.levels = 1;
    StartGame(o);
    // The start screen has not been left yet, so inactive objects are searched too.
    auto* gameplay = Find<GameplayState>(true);
    ASSERT_NE(gameplay, nullptr);
    const int32_t value = FoodValue(gameplay->foodParent->transform());
    ASSERT_GT(value, 0);
    ASSERT_TRUE(Step([&] { return session->levelsWon() >= 1; }, 120.0));
    Hud* hud = Find<Hud>();
    ASSERT_NE(hud, nullptr);
    // The win is recorded at the last bite; the load the character still carried is paid then.
    EXPECT_EQ(player()->totalFoodPrice, 0) << "the bag is emptied into the balance";
    EXPECT_EQ(session->levels().back().coinsEarned, value) << "every food of the level is paid for";
    EXPECT_FALSE(hud->celebration().showing()) << "the bills fly to the counter first";
    ASSERT_TRUE(Step([&] { return hud->celebration().showing(); }, 2.0));
    // Only the beginning of the summary is compared; the text after the coins may vary.
    EXPECT_EQ(hud->celebration().summary().rfind("+" + std::to_string(value) + " coins, ", 0), 0u) << hud->celebration().summary();
}

TEST_F(GameFixture, ALevelEnteredAfterARecordedWinStartsFromZeroCoins) {
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path data = fs::temp_directory_path() / ("vorland-test-fresh-" + std::to_string(::getpid()));
    fs::remove_all(data);
    GameOptions o;
    o.dataDir = data.string();
    o.autoplay = true;
    o.levels = 1;
    StartGame(o);
    ASSERT_TRUE(Step([&] { return session->levelsWon() >= 1; }, 120.0));
    StepSeconds(0.2);
    EXPECT_GT(Coins(), 0) << "the won level's coins are still held at the win screen";
    EndGame();  // closed at the win screen, without the win menu's button

    GameOptions again;
    again.dataDir = data.string();
    StartGame(again);
    EXPECT_EQ(Vorland::Tessel::Common::LevelManagement::LevelServiceLocator::Instance().ActiveLoader().CurrentLevelIndex(), 1);
    EXPECT_EQ(Coins(), 0) << "as the win menu's button would have started it";
    // Coins earned in this level survive a restart in the middle of it.
    PlayerPrefsEntries::Coin().SetValue(35);
    // No win has been recorded since this level was entered, so the next start must keep the 35,
    // where the one before it cleared the balance.
    EndGame();
    StartGame(again);
    EXPECT_EQ(Coins(), 35);
    EndGame();
    fs::remove_all(data);
}

TEST_F(GameFixture, TheShopHintNamesTheRingAndWaitsUntilTheBalanceCoversAPrice) {
    GameOptions o;
    o.autoplay = true;
    o.levels = 1;
    StartGame(o);
    // The Hud is looked up anew in each check because it may not exist in every frame of the wait.
    ASSERT_TRUE(Step([&] { return Find<Hud>() && Find<Hud>()->hint().step() == FirstTimeHint::Step::Upgrade; }, 60.0));
    Hud* hud = Find<Hud>();
    bool shownAffordable = false;
    // The condition doubles as a check on each frame: it runs until the hint moves on or the level
    // is won.
    ASSERT_TRUE(Step([&] {
        const bool affordable = Coins() >= hud->context().CheapestUpgrade();
        const std::string& prompt = hud->hint().prompt();
        if (!affordable) {
            EXPECT_EQ(prompt, "") << "with " << Coins() << " coins nothing in the shop can be bought";
        }
        // Only noted, not demanded on every frame, so the hint may appear some time after the
        // coins suffice.
        if (affordable && prompt == "Spend coins at UPGRADE") shownAffordable = true;
        return hud->hint().step() != FirstTimeHint::Step::Upgrade || session->levelsWon() >= 1;
    }, 120.0));
    EXPECT_TRUE(shownAffordable) << "once the coins cover a price the hint names the UPGRADE ring";
}
