// The heads-up display in play: food left, the arrow and markers, the capacity meter, flying
// bills, the shop's answers, the win summary, and the first-time hint across two runs.
#include <filesystem>
#include <fstream>
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/food/Food.hpp"
#include "game/hud/Hud.hpp"
#include "game/shop/GameCanvas.hpp"
#include "game/zones/SellArea.hpp"
#include "game/economy/CoinText.hpp"
#include "game/hud/BillStack.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
using Vorland::Game::Testing::GameFixture;
namespace EB = Vorland::Tessel::Common::EventBus;
namespace fs = std::filesystem;

namespace {
// Collects the display's own events for the length of a test.
struct HudEventLog {
    // The amounts only, in order of arrival; their number also tells how often each event was
    // sent.
    std::vector<int32_t> refusedMissing, sales;
    // Both subscriptions hold this object's address, and the destructor removes the same two
    // pairs, so the log must stay where it was created.
    HudEventLog() {
        EB::EventBus<PurchaseRefusedEvent>::AddListener({this, &HudEventLog::OnRefused});
        EB::EventBus<SaleStartedEvent>::AddListener({this, &HudEventLog::OnSale});
    }
    ~HudEventLog() {
        EB::EventBus<PurchaseRefusedEvent>::RemoveListener({this, &HudEventLog::OnRefused});
        EB::EventBus<SaleStartedEvent>::RemoveListener({this, &HudEventLog::OnSale});
    }
    void OnRefused(Object*, const PurchaseRefusedEvent& e) { refusedMissing.push_back(e.Missing); }
    void OnSale(Object*, const SaleStartedEvent& e) { sales.push_back(e.TotalFoodPrice); }
};

// Looks at the direct children and one level below them, where an item can be made of pieces;
// anything deeper is not found. It does not ask whether an item was eaten, so take the list before
// the first bite.
std::vector<Food*> WaitingFood(Transform& parent) {
    std::vector<Food*> out;
    for (Transform* c : parent.children()) {
        if (auto* f = c->sceneObject().GetComponent<Food>()) out.push_back(f);
        for (Transform* piece : c->children())
            if (auto* f = piece->sceneObject().GetComponent<Food>()) out.push_back(f);
    }
    return out;
}
}  // namespace

// Lets autoplay win a single level and watches the count at every step on the way, not just at
// both ends.
TEST_F(GameFixture, HudFoodLeftFallsToZeroAtTheWinAndTheWinShowsTheSummary) {
    GameOptions o;
    o.autoplay = true;
    o.levels = 1;
    StartGame(o);
    // The first half guards the second: the display may not exist yet during the first frames.
    ASSERT_TRUE(Step([&] { return Find<Hud>() && Find<Hud>()->context().playing; }, 20.0));
    Hud* hud = Find<Hud>();
    host->StepFrame();
    const int start = hud->guide().foodLeft();
    ASSERT_GT(start, 0);
    EXPECT_EQ(start, hud->guide().foodTotal());
    int last = start;
    bool rising = false;
    ASSERT_TRUE(Step([&] {
        // Once set, the flag stays set. Counts of 12, 11, 11, 9 leave it false, while 12, 11, 12
        // mark it for good even if the count falls again afterwards.
        rising |= hud->guide().foodLeft() > last;
        last = hud->guide().foodLeft();
        return session->levelsWon() >= 1;
    }, 120.0));
    EXPECT_FALSE(rising) << "the count only falls";
    host->StepFrames(2);
    EXPECT_EQ(hud->guide().foodLeft(), 0);
    // The summary comes once the last load's bills have reached the counter.
    ASSERT_TRUE(Step([&] { return hud->celebration().showing(); }, 2.0));
    EXPECT_GT(hud->celebration().confettiFalling(), 0);
    const std::string want = "+" + std::to_string(session->levels().back().coinsEarned) + " coins, ";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. With 40 coins earned the summary has to begin with "+40 coins, ", and what follows is
    // left open.
    EXPECT_EQ(hud->celebration().summary().rfind(want, 0), 0u) << hud->celebration().summary();
}

// Takes the display through one full round: empty, full, selling, collecting, and quiet again.
TEST_F(GameFixture, HudArrowMeterAndBillsFollowEatingFullAndSelling) {
    StartGame();
    HudEventLog events;
    TapToPlay();
    host->StepFrames(2);
    Hud* hud = Find<Hud>();
    ASSERT_NE(hud, nullptr);
    auto* gameplay = Find<GameplayState>();
    std::vector<Food*> food = WaitingFood(gameplay->foodParent->transform());
    ASSERT_GE(food.size(), 2u);
    const int capacity = static_cast<int>(player()->playerCapacityMaxAmount);
    EXPECT_EQ(hud->feedback().meterText(), "0/" + std::to_string(capacity));

    // Not full: the arrow shows the nearest waiting food, lying flat and pointing at it.
    const Vector3 me = player()->transform().position();
    Food* nearest = nullptr;
    // Squared distances order the same as real ones. The strict comparison keeps the first of two
    // equally near items, as the arrow does.
    for (Food* f : food)
        if (!nearest || (f->transform().position() - me).sqrMagnitude() < (nearest->transform().position() - me).sqrMagnitude()) nearest = f;
    ASSERT_TRUE(hud->guide().arrowShowing());
    EXPECT_EQ(hud->guide().arrowTarget(), &nearest->transform());
    const Transform* head = hud->transform().Find("ArrowPivot");
    ASSERT_NE(head, nullptr);
    // Depends on the arrow's structure: the pivot's first child holds an object named ArrowHead,
    // whose position stands for the tip.
    Vector3 tip = head->GetChild(0).Find("ArrowHead")->position() - me;
    Vector3 toFood = nearest->transform().position() - me;
    // The arrow lies flat and the food has its own height, so only the directions on the ground
    // are compared.
    tip.y = toFood.y = 0;
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.99 allows
    // about 8 degrees.
    EXPECT_GT(Vector3::Dot(tip.normalized(), toFood.normalized()), 0.99f);

    // Eat until full: each bite shows "+N"; the meter counts and turns to its full state.
    int eaten = 0;
    for (Food* f : food) {
        if (eaten >= capacity) break;
        // Only items that take one unit of capacity are eaten, so the number of bites equals the
        // load and the meter can be compared exactly.
        if (f->capacity != 1) continue;
        Teleport(f->transform().position());
        ++eaten;
    }
    ASSERT_EQ(eaten, capacity);
    host->StepFrame();
    EXPECT_GT(hud->feedback().popupsShowing(), 0);
    EXPECT_EQ(hud->feedback().meterText(), std::to_string(capacity) + "/" + std::to_string(capacity));
    EXPECT_TRUE(hud->feedback().fullShowing());
    Teleport({0, 0, 0});
    auto* sell = Find<SellArea>();
    // With a full load the target changes from food to the sell zone.
    EXPECT_EQ(hud->guide().arrowTarget(), &sell->transform());

    // Selling: one sale event with the carried total; picked-up bills fly to the counter.
    const int32_t carried = player()->totalFoodPrice;
    Teleport(sell->transform().position());
    ASSERT_EQ(events.sales.size(), 1u);
    EXPECT_EQ(events.sales[0], carried);
    StepSeconds(0.5);
    // Subtracting the point's own height puts the character on the floor right below it, among the
    // pickups.
    Teleport(sell->dolarSpawnTransform->position() - Vector3{0, sell->dolarSpawnTransform->position().y, 0});
    ASSERT_TRUE(Step([&] { return hud->feedback().billsFlying() > 0; }, 3.0)) << "no bill took off";
    EXPECT_GT(hud->context().coinsEarned, 0);
    EXPECT_FALSE(hud->feedback().fullShowing());
    // Away from the pickups every bill lands, and the bills' objects are all switched off again.
    Teleport({0, 0, 0});
    // One whole flight plus a margin, counted from the moment no new pickup can be touched.
    StepSeconds(PlayFeedback::kBillSeconds + 0.2);
    EXPECT_EQ(hud->feedback().billsFlying(), 0);
    int billsShown = 0;
    // The bill objects stay under the canvas after landing, so the check counts active ones
    // instead of expecting none to exist.
    for (Transform* t : hud->context().canvas->transform().children())
        if (t->sceneObject().name() == "Bill") billsShown += t->sceneObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(billsShown, 0);
}

TEST_F(GameFixture, HudRefusedPurchaseSaysWhatIsMissingAndABoughtOneIsNotRefused) {
    StartGame();
    HudEventLog events;
    TapToPlay();
    Teleport(Find<UpgradeArea>()->transform().position());
    Hud* hud = Find<Hud>();
    auto* shop = Find<GameCanvas>();
    // Kept in a variable because the purchase below changes the price stored in the shop.
    const int32_t price = shop->capacityButtonPrice;
    // Three coins short: at a price of 20 the balance would be 17, and both the message and the
    // event must say 3.
    PlayerPrefsEntries::Coin().SetValue(price - 3);
    Click("CapacityButton");
    host->StepFrame();
    EXPECT_EQ(hud->feedback().lastRefusal(), "Need 3 more");
    ASSERT_EQ(events.refusedMissing, std::vector<int32_t>{3});
    // Exactly the price, the smallest balance that has to be accepted.
    PlayerPrefsEntries::Coin().SetValue(price);
    Click("CapacityButton");
    host->StepFrame();
    EXPECT_EQ(events.refusedMissing.size(), 1u) << "a purchase is not a refusal";
    EXPECT_EQ(shop->capacityClickCount, 1);
}

TEST_F(GameFixture, HudMarksFoodOutOfViewAtTheScreenEdge) {
    StartGame();
    TapToPlay();
    Hud* hud = Find<Hud>();
    host->StepFrames(2);
    // Markers go to the nearest items that are out of view: with the level's own food moved far off
    // to one side and one more item far off to the other, every marker is in use.
    Transform& parent = Find<GameplayState>()->foodParent->transform();
    // Two items moved to one side and one added on the other make the three that the markers need.
    ASSERT_GE(parent.childCount(), 2);
    float z = 0;
    // The increment inside the initializer spreads the items along the edge at z = 2, 4, 6 and so
    // on, instead of piling them on one spot.
    for (Transform* child : parent.children()) child->setPosition({-60, 0.3f, z += 2});
    SceneObject* far = SceneObject::Create("Food");
    far->transform().SetParent(&parent, false);
    far->transform().setPosition({60, 0.3f, 0});
    far->AddComponent<Food>()->size = 0.5f;
    host->StepFrames(2);
    EXPECT_EQ(hud->guide().markersShowing(), 3);
}

TEST_F(GameFixture, HudFirstTimeHintIsShownOnceAcrossTwoRunsWithTheSameData) {
    // The process id keeps test processes running at the same time out of each other's folder;
    // clearing it first removes what an earlier run with the same id left behind.
    fs::path data = fs::temp_directory_path() / ("vorland-test-hint-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path script = data / "steer.json";
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the game opens it.
    std::ofstream(script) << R"([{"at": 3, "tap": [540, 1500]}, {"at": 4, "joystick": [0.6, 0.6]}, {"at": 4.5, "joystick": [0, 0]}])";
    GameOptions o;
    // A folder on disk is what lets the second run see what the first one stored.
    o.dataDir = data.string();
    o.inputScript = script.string();
    for (int run = 0; run < 2; ++run) {
        StartGame(o);
        // Between the tap at 3 s and the first push at 4 s: play has begun, but nothing has moved
        // yet, so the drag hint must still be up.
        ASSERT_TRUE(Step([&] { return host->runtime().time().realtime >= 3.6; }, 10.0));
        Hud* hud = Find<Hud>();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->context().playing) << "run " << run;
        if (run == 0) {
            EXPECT_EQ(hud->hint().step(), FirstTimeHint::Step::Drag);
            EXPECT_EQ(hud->hint().prompt(), "Drag to move");
            const Transform* hand = hud->transform().Find("HudCanvas")->Find("HintHand");
            ASSERT_NE(hand, nullptr);
            EXPECT_TRUE(hand->sceneObject().activeInHierarchy());
        }
        // Brings the clock to about 5.1 s, past the push at 4 s and the release at 4.5 s.
        StepSeconds(1.5);
        if (run == 0) {
            EXPECT_EQ(hud->hint().step(), FirstTimeHint::Step::Eat) << "the first move ends the hand";
        } else {
            EXPECT_EQ(hud->hint().step(), FirstTimeHint::Step::Off) << "the store remembers the hint";
            EXPECT_FALSE(hud->hint().dragShown());
        }
        // The first run has to be closed before the next start, so that the second one begins anew
        // with nothing but the stored data.
        EndGame();
    }
    fs::remove_all(data);
}
TEST_F(GameFixture, SoldPickupsStackInColumnsAtTheSpawnPointAndAreStillCollected) {
    StartGame();
    TapToPlay();
    auto* sell = Find<SellArea>();
    // Twelve units give twelve bills, which fill four layers of three.
    player()->totalFoodPrice = 12;
    Teleport(sell->transform().position());
    // Away from the spawn point, so that no bill is collected while the stack is still growing.
    Teleport({4, 0, 6});
    StepSeconds(1.5);
    auto& scenes = host->runtime().Service<SceneManager>();
    std::vector<Dollar*> bills = scenes.FindObjectsOfType<Dollar>();
    ASSERT_EQ(bills.size(), 12u);
    const Vector3 spawn = sell->dolarSpawnTransform->position();
    std::vector<Vector3> before;
    for (Dollar* d : bills) {
        const Vector3 p = d->transform().position();
        before.push_back(p);
        // The place comes from the bill's own slot, as the order of the search result need not be
        // the order of spawning.
        const int slot = d->GetComponent<BillStack>()->slot();
        // Three bills to a layer, each layer 0.13 high, with the centre half a layer up. Slot 7 is
        // in layer 2 and column 1: height 0.13 * 2.5 = 0.325, and x is exactly that of the spawn
        // point.
        EXPECT_NEAR(p.y, 0.13f * (0.5f + static_cast<float>(slot / 3)), 1e-3f) << "slot " << slot;
        EXPECT_NEAR(p.x, spawn.x + 0.62f * static_cast<float>(slot % 3 - 1), 1e-3f) << "slot " << slot;
        EXPECT_NEAR(p.z, spawn.z, 1e-3f);
    }
    StepSeconds(1.0);
    // Compared exactly, without tolerance: even a slight drift or settling of the stack would
    // fail.
    for (size_t i = 0; i < bills.size(); ++i) EXPECT_EQ(bills[i]->transform().position(), before[i]) << "the stack holds still";
    const int32_t coins = Coins();
    Teleport({spawn.x, 0, spawn.z - 0.6f});
    StepSeconds(0.5);
    EXPECT_GT(Coins(), coins) << "touching the stack collects it";
}

TEST_F(GameFixture, HudArrowFindsTheNearestAmongManyAndTheFirstOfTwoAsNear) {
    StartGame();
    TapToPlay();
    Hud* hud = Find<Hud>();
    host->StepFrames(2);
    // The level's own food far off; then fifty more, nearer as they go except for one in the
    // middle of the list, and a second item on the very same spot after it.
    Transform& parent = Find<GameplayState>()->foodParent->transform();
    for (Transform* child : parent.children()) child->setPosition({-80, 0.3f, 0});
    const Vector3 me = player()->transform().position();
    auto add = [&](float distance) {
        SceneObject* o = SceneObject::Create("Food");
        o->transform().SetParent(&parent, false);
        o->transform().setPosition({me.x + distance, 0.3f, me.z});
        o->AddComponent<Food>()->size = 0.5f;
        return &o->transform();
    };
    Transform* nearest = nullptr;
    for (int i = 0; i < 50; ++i) {
        // The other items run from 40 down to 30.5 away and repeat every twenty, so the list holds
        // many ties, but none of them comes near the one at 5.
        Transform* t = add(i == 37 ? 5.0f : 40.0f - 0.5f * static_cast<float>(i % 20));
        if (i == 37) nearest = t;
    }
    // Same spot as the item at index 37 but later in the list, so a search that lets equals
    // replace the best so far would choose this one and fail.
    add(5.0f);
    host->StepFrames(1);
    ASSERT_TRUE(hud->guide().arrowShowing());
    EXPECT_EQ(hud->guide().arrowTarget(), nearest);
}

// The arrow lies at the character's feet whatever moved last: the character, or the display's
// own root while the character stood still.
TEST_F(GameFixture, HudArrowStaysAtTheFeetWhenTheCharacterOrTheDisplayMoves) {
    StartGame();
    TapToPlay();
    Hud* hud = Find<Hud>();
    host->StepFrames(2);
    Transform* pivot = hud->transform().Find("ArrowPivot");
    ASSERT_NE(pivot, nullptr);
    Transform& parent = Find<GameplayState>()->foodParent->transform();
    // Moves the food far off to one side, so the arrow has a target and the character is not
    // standing next to any item.
    for (Transform* child : parent.children()) child->setPosition({-60, 0.3f, 0});
    // The ASSERT returns only from this lambda, so a failure in one situation does not stop the
    // later ones from being checked.
    auto expectAtFeet = [&](const char* what) {
        ASSERT_TRUE(hud->guide().arrowShowing()) << what;
        const Vector3 me = player()->transform().position(), p = pivot->position();
        EXPECT_NEAR(p.x, me.x, 1e-4f) << what;
        EXPECT_NEAR(p.y, 0.04f, 1e-4f) << what;
        EXPECT_NEAR(p.z, me.z, 1e-4f) << what;
    };
    host->StepFrames(1);
    expectAtFeet("first");
    host->StepFrames(1);
    expectAtFeet("standing still");
    // The pivot is a descendant of the display's root and is carried along by this shift. The
    // character has not moved, so an update that looked only at the character would leave the
    // arrow 3 to the side.
    hud->transform().setPosition(hud->transform().position() + Vector3{3, 0, -2});
    host->StepFrames(1);
    expectAtFeet("the display's root moved");
    Teleport(player()->transform().position() + Vector3{2, 0, 1});
    // No frame is stepped in between: the check counts on Teleport itself giving the display time
    // to follow.
    expectAtFeet("the character moved");
}
