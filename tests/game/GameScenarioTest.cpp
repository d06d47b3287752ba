// Whole-game scenarios on the headless host: the road of one level and the shop, zone and flow edge cases.
#include <filesystem>
#include <fstream>
#include "engine/input/Input.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/UiElementLocator.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelCompletedEvent.hpp"
#include "framework/levels/LevelLoadCompletedEvent.hpp"
#include "framework/levels/LevelStartEvent.hpp"
#include "game/economy/CoinManager.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/economy/CoinText.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/flow/WinCanvas.hpp"
#include "game/food/Food.hpp"
#include "game/shop/GameCanvas.hpp"
#include "game/shop/ShopTile.hpp"
#include "game/zones/SellArea.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
using Vorland::Game::Testing::GameFixture;
namespace EB = Vorland::Tessel::Common::EventBus;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace {

// Listens for E from construction to destruction and keeps a copy of each event that arrives. The
// subscription is made with this object's address, so a Counter has to stay where it was built; a
// copied one would not be subscribed itself. Create it before the action whose events are to be
// counted.
template <class E>
struct Counter {
    int count = 0;
    // Copies, so a test can read a payload long after the emit that carried it has returned.
    std::vector<E> seen;
    void On(Object*, const E& e) {
        ++count;
        seen.push_back(e);
    }
    Counter() { EB::EventBus<E>::AddListener({this, &Counter::On}); }
    // Destructors are noexcept by default, so an exception escaping from RemoveListener would end
    // the whole test process; it is swallowed here instead.
    ~Counter() {
        try {
            EB::EventBus<E>::RemoveListener({this, &Counter::On});
        } catch (...) {
        }
    }
};

// An item counts as waiting while its trigger flag is set, which is also how the tests tell that a
// full character left an item alone. The result is a snapshot: items eaten later stay in the
// vector.
std::vector<Food*> WaitingFood(GameFixture& f) {
    std::vector<Food*> out;
    for (Food* food : f.host->runtime().Service<SceneManager>().FindObjectsOfType<Food>(false))
        if (food->isTrigger()) out.push_back(food);
    return out;
}

size_t DollarCount(GameFixture& f) { return f.host->runtime().Service<SceneManager>().FindObjectsOfType<Dollar>(false).size(); }

// Drops the height, so the character is placed on the floor whatever height the target's own
// origin has.
Vector3 Ground(Vector3 p) { return {p.x, 0, p.z}; }

// A spot to step off to after a sale. The tests rely on it lying outside the zones and away from
// the pickups, so that pickup counts only grow and the next teleport to a zone is a new entry.
const Vector3 kFarAway{4, 0, 12};

}  // namespace

// One continuous story in which each part builds on the state left by the one before: start menu,
// eating, selling, collecting, winning, next level. The parts cannot be reordered or run alone.
TEST_F(GameFixture, RoadOfOneLevel) {
    StartGame();
    // Subscribed before the tap, so the count of 1 further down covers both a missing start and a
    // doubled one.
    Counter<Vorland::Tessel::Common::LevelStartEvent> starts;
    auto* main = Find<MainCanvas>();
    ASSERT_NE(main, nullptr) << "the start menu is open";
    // The in-level menu is still closed at this point, so the lookup passes true; the tests that
    // look it up after the tap do without it.
    auto* gameCanvas = Find<GameCanvas>(true);
    EXPECT_FALSE(gameCanvas->sceneObject().activeInHierarchy());
    ASSERT_TRUE(main->moveCanvas);
    SceneObject* controls = main->moveCanvas.get();
    host->StepFrame();
    EXPECT_FALSE(controls->activeSelf()) << "the movement controls are hidden until the first tap";

    TapToPlay();
    EXPECT_TRUE(gameCanvas->sceneObject().activeInHierarchy());
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(starts.seen.at(0).LevelIndex, 0);

    // Eat until full (capacity 2), then a third touch asks for the sell prompt and eats nothing.
    auto* sellCanvas = Find<SellCanvas>();
    auto food = WaitingFood(*this);
    // Two items fill the character and the third has to be refused, so fewer than three could not
    // show both cases.
    ASSERT_GE(food.size(), 3u);
    Teleport(Ground(food[0]->transform().position()));
    Teleport(Ground(food[1]->transform().position()));
    EXPECT_EQ(player()->collectedFood(), 2.0f);
    // Two items at 5 each. Ten pickups and a balance of 10 later on follow from this total.
    EXPECT_EQ(player()->totalFoodPrice, 10);
    EXPECT_FALSE(sellCanvas->sellPanel->activeSelf());
    Teleport(Ground(food[2]->transform().position()));
    EXPECT_TRUE(food[2]->isTrigger()) << "a full character eats nothing";
    EXPECT_TRUE(sellCanvas->sellPanel->activeSelf()) << "touching food while full shows the sell prompt";

    // Sell: the prompt hides, the load resets, ten pickups come out and are collected.
    auto* sell = Find<SellArea>();
    Teleport(Ground(sell->transform().position()));
    EXPECT_FALSE(sellCanvas->sellPanel->activeSelf());
    EXPECT_EQ(player()->collectedFood(), 0.0f);
    EXPECT_EQ(player()->totalFoodPrice, 0);
    // Pickups come about 0.1 s apart with the first one at once, so ten need roughly 0.9 s and 1.2
    // s leaves a margin.
    StepSeconds(1.2);
    EXPECT_EQ(DollarCount(*this), 10u);
    // Walk over every pickup: each one touched adds its value.
    ASSERT_TRUE(Step([&] {
        auto dollars = host->runtime().Service<SceneManager>().FindObjectsOfType<Dollar>(false);
        if (!dollars.empty()) player()->transform().setPosition(Ground(dollars.front()->transform().position()));
        return Coins() == 10;
    }, 6.0)) << "the ten pickups reach the coin balance, coins=" << Coins();
    // The label is compared after two more frames, so it has time to follow the balance.
    host->StepFrames(2);
    EXPECT_EQ(Find<CoinText>()->coinText->text, "10");
    // Eat the rest, selling whenever full: the level is won, recorded, and the win menu opens.
    for (Food* f : WaitingFood(*this)) {
        // A full character eats nothing, so the load has to be sold before moving on to the next
        // item; otherwise that item would be left over and the level never won.
        if (player()->collectedFood() >= player()->playerCapacityMaxAmount) Teleport(Ground(sell->transform().position()));
        Teleport(Ground(f->transform().position()));
    }
    ASSERT_TRUE(Step([&] { return Find<WinCanvas>() != nullptr; }, 3.0));
    auto& store = PlayerPrefsStore::Get();
    // The default of -1 tells a missing record apart from a recorded level 0.
    EXPECT_EQ(store.GetInt("Vorland.Tessel.Common__LastSuccessfulLevelIndex", -1), 0);
    EXPECT_EQ(store.GetInt("Vorland.Tessel.Common__LastSuccessfulVirtualLevelIndex", -1), 0);
    EXPECT_FALSE(store.HasKey("Vorland.Tessel.Common__DidCompleteAtLeastOnce")) << "only the last level of the list sets it";
    EXPECT_FALSE(gameCanvas->sceneObject().activeInHierarchy()) << "opening the win menu closes the in-level menu";

    // Next level: the balance is 0 at once, and level 2 starts from the start menu.
    Counter<LM::Events::LevelLoadCompletedEvent> loads;
    Click("NextLevelButton");
    // Read straight after the click, without waiting for the load to complete.
    EXPECT_EQ(Coins(), 0);
    ASSERT_TRUE(Step([&] { return loads.count == 1; }, 5.0));
    EXPECT_EQ(loads.seen.at(0).CurrentLevelIndexAfterLoad(), 1);
    // The completed load alone is not enough for the label check: the start menu and the coin
    // label of the new level must both be found first.
    ASSERT_TRUE(Step([&] { return Find<MainCanvas>() != nullptr && Find<CoinText>() != nullptr; }, 2.0));
    host->StepFrames(2);
    EXPECT_EQ(Find<CoinText>()->coinText->text, "0");
}

// Checks the pace of the pickups as well as their number, and that the spawning leaves the carried
// total alone.
TEST_F(GameFixture, ThirtySoldGivesThirtyPickupsAndTheCarriedTotalIsNotRewritten) {
    StartGame();
    TapToPlay();
    // Set directly instead of eating, which allows a load far beyond the capacity of 2. At one
    // pickup per unit this gives thirty.
    player()->totalFoodPrice = 30;
    auto* sell = Find<SellArea>();
    // Taken before the character enters the zone, so the measured span includes the entry itself.
    double start = host->runtime().time().realtime;
    Teleport(Ground(sell->transform().position()));
    EXPECT_GE(DollarCount(*this), 1u) << "the first pickup is created at once";
    // Steps away at once, so that no pickup is collected and the count can only rise.
    Teleport(kFarAway);
    double lastSpawn = start;
    size_t seen = DollarCount(*this);
    // The condition never holds on purpose: the step runs its full 4 seconds while noting the
    // moment the count last changed. That also shows that no thirty-first pickup follows.
    Step([&] {
        size_t n = DollarCount(*this);
        if (n != seen) { seen = n; lastSpawn = host->runtime().time().realtime; }
        return false;
    }, 4.0);
    EXPECT_EQ(seen, 30u);
    // The first pickup comes at once and the other 29 follow at 0.1 s, which makes 2.9 s. The
    // tolerance takes up frame length and the time spent in the teleports.
    EXPECT_NEAR(lastSpawn - start, 2.9, 0.15);
    // Sold means sold: the carried total stays at the reset value instead of being overwritten.
    EXPECT_EQ(player()->totalFoodPrice, 0);
}

// Sells, eats during the payout, then enters the zone twice more, to show that each sale pays for
// its own load only.
TEST_F(GameFixture, FoodEatenWhileSpawningKeepsItsValueAndReenteringPaysNothing) {
    StartGame();
    TapToPlay();
    player()->totalFoodPrice = 30;
    auto* sell = Find<SellArea>();
    Teleport(Ground(sell->transform().position()));
    Teleport(kFarAway);
    auto food = WaitingFood(*this);
    Teleport(Ground(food[3]->transform().position()));
    // The sale has already reset the total to 0, so one item worth 5 leaves exactly 5, although
    // most of the first sale's thirty pickups are still to come.
    EXPECT_EQ(player()->totalFoodPrice, 5);
    // Longer than the 2.9 s thirty pickups take, so the spawning has ended before the total is
    // read again and before the next baseline is counted.
    StepSeconds(3.5);
    EXPECT_EQ(player()->totalFoodPrice, 5) << "the spawn routine never writes the carried total";
    // Re-entering with only that food: five pickups, not a second payout of the first sale.
    size_t before = DollarCount(*this);
    Teleport(Ground(sell->transform().position()));
    Teleport(kFarAway);
    StepSeconds(1.0);
    EXPECT_EQ(DollarCount(*this), before + 5);
    // The second sale emptied the load, so this entry starts from a total of 0.
    Teleport(Ground(sell->transform().position()));
    Teleport(kFarAway);
    StepSeconds(1.0);
    EXPECT_EQ(DollarCount(*this), before + 5) << "entering again without eating pays nothing";
}

TEST_F(GameFixture, SmallSalesPayOnePickupPerUnit) {
    StartGame();
    TapToPlay();
    auto* sell = Find<SellArea>();
    // Zero is the edge case: entering with nothing must create no pickup at all, not even the one
    // that normally comes at once. Pickups of earlier rounds stay on the ground, hence the
    // baseline in each round.
    for (int32_t total : {0, 1, 2}) {
        const size_t before = DollarCount(*this);
        player()->totalFoodPrice = total;
        Teleport(Ground(sell->transform().position()));
        Teleport(kFarAway);
        StepSeconds(0.5);
        EXPECT_EQ(DollarCount(*this), before + static_cast<size_t>(total)) << "a load worth " << total;
        EXPECT_EQ(player()->totalFoodPrice, 0) << "the load is reset";
    }
}

// Follows one upgrade to its limit and another through its cooldown, reading events, balance,
// labels and colours together.
TEST_F(GameFixture, ShopPricesCountsCooldownAndDimming) {
    StartGame();
    TapToPlay();
    PlayerPrefsEntries::Coin().SetValue(10000);
    auto* shop = Find<GameCanvas>();
    auto* upgrade = Find<UpgradeArea>();
    Teleport(Ground(upgrade->transform().position()));
    ASSERT_TRUE(shop->upgradePanel->activeSelf()) << "the shop panel shows in the upgrade zone";
    Counter<ChangedCapacityEvent> capacity;
    const int32_t first = shop->capacityButtonPrice;  // the level's starting price; each purchase doubles it
    // One click more than the four purchases on offer, so the limit itself is exercised.
    for (int i = 0; i < 5; ++i) Click("CapacityButton");
    EXPECT_EQ(capacity.count, 4) << "the fifth purchase is refused";
    // Four purchases cost 15 times the starting price. With a starting price of 10 that is 10 + 20
    // + 40 + 80 = 150, and the label then shows 160.
    EXPECT_EQ(Coins(), 10000 - first * (1 + 2 + 4 + 8));
    EXPECT_EQ(shop->capacityText->text, std::to_string(first * 16));
    // The starting capacity of 2 doubled four times: 4, 8, 16, 32.
    EXPECT_EQ(player()->playerCapacityMaxAmount, 32.0f);
    // The dimming is read after a further frame; the sold-out button turns grey while the speed
    // button keeps its full colour.
    host->StepFrame();
    EXPECT_EQ(shop->capacityImage->color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(shop->speedImage->color, Color(1, 1, 1, 1));

    Counter<ChangedSizeEvent> size;
    Click("SizeButton");
    Click("SizeButton");  // within 0.21 s: ignored
    EXPECT_EQ(size.count, 1);
    // Just past the 0.21 s cooldown, so the next click counts again.
    StepSeconds(0.25);
    Click("SizeButton");
    EXPECT_EQ(size.count, 2);
    EXPECT_FLOAT_EQ(player()->playerFoodMaxAmount, 1.9599999f);

    // Leaving the zone hides the shop panel.
    Teleport(kFarAway);
    EXPECT_FALSE(shop->upgradePanel->activeSelf());
}

// Checks the texts and badges of the tiles in two stages: a balance one coin too small, then one
// large enough to buy everything.
TEST_F(GameFixture, ShopTilesShowLevelEffectAffordabilityAndMaxAfterTheLastPurchase) {
    StartGame();
    TapToPlay();
    auto* shop = Find<GameCanvas>();
    Teleport(Ground(Find<UpgradeArea>()->transform().position()));
    // The tile sits on the same object as the button's image, so the image leads to it.
    auto* capacity = shop->capacityImage->sceneObject().GetComponent<ShopTile>();
    auto* speed = shop->speedImage->sceneObject().GetComponent<ShopTile>();
    ASSERT_TRUE(capacity && speed) << "every shop button carries its tile";
    // One coin below the price, the nearest balance that still does not cover it.
    PlayerPrefsEntries::Coin().SetValue(shop->speedButtonPrice - 1);
    host->StepFrame();
    EXPECT_EQ(speed->priceText->color, speed->tooExpensiveColor) << "a price the balance does not cover is marked";
    EXPECT_EQ(speed->levelText->text, "Lv 1");
    EXPECT_EQ(speed->effectText->text, "+40% speed");
    EXPECT_EQ(capacity->effectText->text, "x2 capacity");

    PlayerPrefsEntries::Coin().SetValue(100000);
    for (int bought = 1; bought <= 4; ++bought) {
        Click("CapacityButton");
        // The level shown is one ahead of the purchases, as an upgrade starts at level 1. After
        // the third purchase the tile reads Lv 4 with its price row; after the fourth it reads Lv
        // 5, with the badge in place of the price.
        EXPECT_EQ(capacity->levelText->text, "Lv " + std::to_string(bought + 1));
        EXPECT_EQ(capacity->maxBadge->activeSelf(), bought == 4) << "after purchase " << bought;
        EXPECT_EQ(capacity->priceRow->activeSelf(), bought < 4) << "after purchase " << bought;
    }
    EXPECT_EQ(speed->priceText->color, speed->priceColor);
    EXPECT_FALSE(speed->maxBadge->activeSelf()) << "the other upgrades are not bought out";
    EXPECT_EQ(shop->capacityText->text, std::to_string(shop->capacityButtonPrice)) << "the price label still holds the next price";
}

// Grows the character step by step and measures the gap between the head and each prompt in world
// units.
TEST_F(GameFixture, WorldPromptsStayJustAboveTheHeadAtEverySize) {
    StartGame();
    TapToPlay();
    PlayerPrefsEntries::Coin().SetValue(100000);
    Teleport(Ground(Find<UpgradeArea>()->transform().position()));
    SceneObject* panels[] = {Find<SellCanvas>()->sellPanel.get(), Find<UpgradeCanvas>()->upgradePanel.get()};
    // Size 0 is the character before any purchase, so five sizes are measured with four clicks.
    for (int size = 0; size <= 4; ++size) {
        if (size > 0) Click("SizeButton");
        StepSeconds(0.5);  // the size button's cooldown and the growth tween
        // The character mesh is 1.8 tall on its origin.
        const Transform& body = *player()->playerTransform;
        // Origin height plus the scaled body. Standing on the floor at scale 1.5, the head ends at
        // 2.7 and the prompt's lower edge must lie between 2.8 and 3.7.
        const float headTop = body.position().y + 1.8f * body.lossyScale().y;
        for (SceneObject* panel : panels) {
            // Switched on by hand, as neither prompt needs its own trigger here; the frame after
            // it lets the panel take its place before it is measured.
            panel->SetActive(true);
            host->StepFrame();
            Vector3 corners[4];
            panel->GetComponent<RectTransform>()->GetWorldCorners(corners);
            // Corners 0 and 3 are the two lower ones. Taking the smaller keeps the check right for
            // a panel that is tilted.
            const float bottom = std::min(corners[0].y, corners[3].y);
            EXPECT_GT(bottom, headTop + 0.1f) << panel->name() << " at size " << size;
            EXPECT_LT(bottom, headTop + 1.0f) << panel->name() << " floats off at size " << size;
        }
    }
    // Proves that every click was accepted; a refused one would have measured the same size twice
    // without notice.
    EXPECT_EQ(Find<GameCanvas>()->sizeClickCount, 4);
}

// Runs the same leftward drag from five starting points; only the one that begins on a button must
// leave the stick alone.
TEST_F(GameFixture, DragsAnywhereButOnButtonsSteerTheJoystick) {
    StartGame();
    TapToPlay();
    // With an empty balance, a press that lands on a shop button cannot buy anything and change
    // the scene for the case under test.
    PlayerPrefsEntries::Coin().SetValue(0);
    Teleport(Ground(Find<UpgradeArea>()->transform().position()));  // the shop's buttons are up
    const auto onButton = UiElementLocator::ScreenCenter("SpeedButton");
    ASSERT_TRUE(onButton.has_value());
    // The case between two buttons uses the speed button's own height, so only the horizontal
    // position separates it from the case on the button.
    struct Case { const char* where; Vector2 at; bool steers; } cases[] = {
        {"near the top", {300, 1850}, true}, {"in the middle", {540, 1000}, true}, {"near the bottom", {540, 200}, true},
        {"on the shop panel between two buttons", {375, onButton->y}, true}, {"on a shop button", *onButton, false}};
    auto* stick = player()->joystick.get();
    for (const Case& c : cases) {
        host->PointerDown(1, c.at);
        host->StepFrame();
        // Five moves of 60 to the left, one per frame, end 300 from the press point, far enough to
        // push a steering stick past -0.5.
        for (int i = 1; i <= 5; ++i) {
            host->PointerMove(1, c.at + Vector2{-60.0f * static_cast<float>(i), 0});
            host->StepFrame();
        }
        EXPECT_EQ(stick->Horizontal() < -0.5f, c.steers) << c.where;
        // Released and stepped before the next case, so that no press or deflection carries over.
        host->PointerUp(1, c.at);
        host->StepFrame();
    }
}

// Relies on a new game's balance being below the size price, as no coins are set here.
TEST_F(GameFixture, SizeClickWithTooFewCoinsStillStartsTheCooldown) {
    StartGame();
    TapToPlay();
    auto* shop = Find<GameCanvas>();
    Teleport(Ground(Find<UpgradeArea>()->transform().position()));
    Counter<ChangedSizeEvent> size;
    Click("SizeButton");
    EXPECT_EQ(size.count, 0);
    EXPECT_FALSE(shop->sizeButton->interactable);
    StepSeconds(0.25);
    EXPECT_TRUE(shop->sizeButton->interactable);
}

// The key is a shortcut to the win menu alone: no completion event, no stored level, and the
// gameplay state stays enabled.
TEST_F(GameFixture, KeyWOpensTheWinMenuWithoutRecordingACompletion) {
    StartGame();
    TapToPlay();
    Counter<LM::Events::LevelCompletedEvent> completed;
    host->PressKey(KeyCode::W);
    host->StepFrame();
    EXPECT_NE(Find<WinCanvas>(), nullptr);
    EXPECT_EQ(completed.count, 0);
    EXPECT_FALSE(PlayerPrefsStore::Get().HasKey("Vorland.Tessel.Common__LastSuccessfulLevelIndex"));
    auto* gameplay = Find<GameplayState>(true);
    EXPECT_TRUE(gameplay->enabled()) << "the state machine stays in play";
}

TEST_F(GameFixture, CoinBalanceSaturatesInsteadOfWrapping) {
    // The true sum is 2147483700, which is 53 above the largest 32-bit value, so the result stops
    // at that limit.
    EXPECT_EQ(CoinManager::SaturatingAdd(2147483600, 100), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(CoinManager::SaturatingAdd(-2147483600, -100), -2147483647 - 1);
    EXPECT_EQ(CoinManager::SaturatingAdd(10, -3), 7);
    StartGame();
    PlayerPrefsEntries::Coin().SetValue(2147483647);
    // The same limit reached through play: a pickup event on a full balance leaves it full.
    EB::EventBus<DollarCollectedEvent>::Emit(nullptr, DollarCollectedEvent(5));
    EXPECT_EQ(Coins(), 2147483647);
}

// Each pickup's line is information every capturing sink gets; a plain console leaves it out, a
// verbose one shows it, and the log's counts include it either way.
TEST_F(GameFixture, PickupLineReachesCapturingSinksAndOnlyAVerboseConsole) {
    StartGame();
    auto plain = std::make_shared<ConsoleLogSink>();
    auto verbose = std::make_shared<ConsoleLogSink>(true);
    const size_t infoBefore = Log::Count(LogLevel::Info);
    // Each console is attached for its own round only, so the captured text comes from that
    // console and not from the other.
    for (auto& [console, shown] : {std::pair{plain, false}, std::pair{verbose, true}}) {
        Log::AddSink(console);
        // Emptied in each round; otherwise the second round would find the line left by the first.
        log->Clear();
        testing::internal::CaptureStderr();
        EB::EventBus<DollarCollectedEvent>::Emit(nullptr, DollarCollectedEvent(5));
        const std::string err = testing::internal::GetCapturedStderr();
        Log::RemoveSink(console);
        EXPECT_TRUE(log->Contains(LogLevel::Info, "Comes from dollar added"));
        EXPECT_EQ(err.find("[info] Comes from dollar added\n") != std::string::npos, shown) << err;
    }
    // Two emits raise the count by two: a line is counted once, however many sinks receive it.
    EXPECT_EQ(Log::Count(LogLevel::Info), infoBefore + 2);
}

// Whole amounts must print all their digits, with no exponent and no trailing zeros. 12345678 is
// below 2 to the 24th, so a float holds it exactly and the text can be compared digit for digit.
TEST(CoinTextFormat, GeneralFloatFormat) {
    struct Case { float in; const char* out; } cases[] = {{0, "0"}, {15, "15"}, {-40, "-40"}, {9999999, "9999999"}, {12345678, "12345678"}, {0.5f, "0.5"}};
    for (auto& c : cases) EXPECT_EQ(CoinText::FormatAmount(c.in), c.out) << c.in;
}

TEST_F(GameFixture, LeavingALevelWhileStandingInAZoneUnloadsCleanly) {
    StartGame();
    TapToPlay();
    Counter<LM::Events::LevelLoadCompletedEvent> loads;
    Teleport(Ground(Find<SellArea>()->transform().position()));
    // The win menu opens while the character is still standing in the sell zone, so the level is
    // unloaded with that contact in progress.
    host->PressKey(KeyCode::W);
    host->StepFrame();
    Click("NextLevelButton");
    ASSERT_TRUE(Step([&] { return loads.count == 1; }, 5.0));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    // The same from the upgrade zone of the new level.
    ASSERT_TRUE(Step([&] { return LevelLoaded() && player() != nullptr; }, 2.0));
    TapToPlay();
    Teleport(Ground(Find<UpgradeArea>()->transform().position()));
    host->PressKey(KeyCode::W);
    host->StepFrame();
    Click("NextLevelButton");
    // The same counter lives through both level changes, so the second load brings it to two.
    ASSERT_TRUE(Step([&] { return loads.count == 2; }, 5.0));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

// A start tap that arrives while the level is still loading (on its first frame, as autoplay and a
// quick player do) does not start play; the tap after the load starts it, and LevelStartEvent
// carries the loaded level's indices, on the first level and on the next.
TEST_F(GameFixture, StartTapOnTheFirstFrameOfALevelCarriesTheLoadedIndices) {
    // The session is put together by hand, as the scenario has to listen and tap from the very
    // first frame. The order matters: host, session, Prepare, Boot, the counter, and only then
    // Start.
    GameOptions o;
    o.headless = true;
    o.quiet = true;
    o.memoryStore = true;
    Log::AddSink(log);
    host = std::make_unique<HeadlessHost>();
    session = std::make_unique<GameSession>(o);
    session->Prepare(host->runtime());
    host->Boot();
    Counter<Vorland::Tessel::Common::LevelStartEvent> starts;
    session->Start();
    bool tappedWhileLoading = false;
    // Taps on every step until the total number of starts reaches the expected one. The number is
    // cumulative, so the first level passes 1 and the second passes 2.
    auto tapUntilStarted = [&](int expected) {
        return Step(
            [&] {
                // Asked before tapping, so no further tap is sent once play has started.
                if (starts.count >= expected) return true;
                // There may be no active loader at this moment, hence the null check before asking
                // it.
                auto* loader = LM::LevelServiceLocator::Instance().TryActiveLoader();
                if (loader && loader->IsLoading() && Find<MainCanvas>()) tappedWhileLoading = true;
                host->Tap({540, 1500});
                return false;
            },
            20.0);
    };
    ASSERT_TRUE(tapUntilStarted(1));
    EXPECT_TRUE(tappedWhileLoading) << "the scenario taps on the level's first frames, during its load";
    // The loop accepts any count from the expected one up, so this exact size is what catches a
    // start sent twice.
    ASSERT_EQ(starts.seen.size(), 1u);
    EXPECT_EQ(starts.seen[0].LevelIndex, 0);
    EXPECT_EQ(starts.seen[0].VirtualIndex, 0);

    // The next level (through the win menu's button), tapped from its first frame on.
    host->PressKey(KeyCode::W);
    host->StepFrame();
    Click("NextLevelButton");
    // Cleared so that the second level has to show a tap during its own load.
    tappedWhileLoading = false;
    ASSERT_TRUE(tapUntilStarted(2));
    EXPECT_TRUE(tappedWhileLoading);
    ASSERT_EQ(starts.seen.size(), 2u);
    EXPECT_EQ(starts.seen[1].LevelIndex, 1);
    EXPECT_EQ(starts.seen[1].VirtualIndex, 1);
}
