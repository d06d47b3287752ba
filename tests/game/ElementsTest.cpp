// The level elements' rules on a running level: golden worth, speed bursts, the roller's patrol and
// shove, gates opened by their key food, the feast bell's raised prices, the magnet's pull, the
// one-time hints, and the autoplayer's way round a roller.
#include <cmath>
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/autoplay/ElementTactics.hpp"
#include "game/elements/ElementHints.hpp"
#include "game/elements/Elements.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/flow/WinCanvas.hpp"
#include "game/food/Food.hpp"
#include "game/hud/Hud.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;

namespace {

// Sets up single level elements inside a running headless game and checks what they do to the
// player, the food, the guide's arrow or the autoplayer's direction. SetUp boots a game, leaves
// the start screen and clears the level's own food out of the way. Tests then build their pieces
// with Make, Trigger and MakeFood, fill in the component fields, and run a frame before reading
// any result. Contact is made by Teleport, which itself steps two frames, so its effects can be
// checked straight after it. The hint test at the end uses the plain fixture instead, since it
// needs its own start level.
struct Elements : Vorland::Game::Testing::GameFixture {
    void SetUp() override {
        StartGame();
        TapToPlay();
        // The level's own food is moved far off so that only the test's pieces are met.
        Transform& parent = FoodParent();
        // The position list raises z before using it, so the children stand in a row at z 2, 4, 6
        // and so on, not all on one spot.
        float z = 0;
        for (Transform* child : parent.children()) child->setPosition({-60, 0.3f, z += 2});
        Teleport({0, 0, 0});
    }
    // Find skips inactive objects by default and its result is used unchecked, so this needs an
    // active GameplayState; SetUp calls it only after TapToPlay.
    Transform& FoodParent() { return Find<GameplayState>()->foodParent->transform(); }
    // The parent is set before the position, so the position is written last and no later change
    // of parent can disturb it.
    static SceneObject& Make(const char* name, Vector3 at, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        if (parent) o->transform().SetParent(parent, false);
        o->transform().setPosition(at);
        return *o;
    }
    // Hands the collider back by reference so that the caller can set its radius or size in the
    // same statement.
    template <class C>
    static C& Trigger(SceneObject& o) {
        auto* c = o.AddComponent<C>();
        c->isTrigger = true;
        c->ShapeChanged();
        return *c;
    }
    // Without a parent the piece goes straight under the level's food parent; the gate test passes
    // its own holders instead, so that pieces belong to the key or to the locked group.
    Food& MakeFood(Vector3 at, int32_t price, Transform* parent = nullptr) {
        SceneObject& o = Make("Food", at, parent ? parent : &FoodParent());
        Trigger<SphereCollider>(o).radius = 0.5f;
        auto* f = o.AddComponent<Food>();
        f->price = price;
        f->size = 0.5f;
        f->capacity = 0;
        return *f;
    }
    // Drops the height, so a piece floating at 0.3 can be used as a Teleport target on the floor
    // below it.
    static Vector3 Ground(Vector3 p) { return {p.x, 0, p.z}; }
};

TEST_F(Elements, GoldenFoodIsWorthItsMultipleCappedAtThePriceBound) {
    // 600'000 times 3 would be 1'800'000 and must stop at 1'000'000; the last price already stands
    // at the bound and must not move.
    struct Case { int32_t price, multiplier, worth; } cases[] = {{5, 3, 15}, {7, 10, 70}, {600'000, 3, 1'000'000}, {1'000'000, 100, 1'000'000}};
    float x = -4;
    for (const Case& c : cases) {
        // Starting from -4, the pieces land at x -2, 0, 2 and 4, each on its own spot.
        Food& food = MakeFood({x += 2, 0.3f, 6}, c.price);
        food.sceneObject().AddComponent<GoldenFood>()->multiplier = c.multiplier;
        // The multiplier is written after AddComponent, so the price is read only once a frame has
        // run with it.
        host->StepFrame();
        EXPECT_EQ(food.price, c.worth) << c.price << " x" << c.multiplier;
        const int32_t before = player()->totalFoodPrice;
        Teleport(Ground(food.transform().position()));
        EXPECT_EQ(player()->totalFoodPrice - before, c.worth) << "eaten at its golden worth";
        player()->totalFoodPrice = 0;
    }
}

TEST_F(Elements, SpeedPadBurstsTheWalkForItsDurationEveryTimeItIsCrossed) {
    SceneObject& pad = Make("SpeedPad", {3, 0.02f, 6});
    // Centred on x 3, the pad reaches from 2.1 to 3.9, so the later jump to x -3 is well clear of
    // it.
    Trigger<BoxCollider>(pad).size = {1.8f, 1, 1.8f};
    auto* speed = pad.AddComponent<SpeedPad>();
    speed->boost = 2.0f;
    speed->duration = 1.0f;
    host->StepFrame();
    EXPECT_EQ(player()->speedFactor(), 1.0f);
    for (int crossing = 0; crossing < 2; ++crossing) {
        Teleport({3, 0, 6});
        EXPECT_EQ(player()->speedFactor(), 2.0f) << "crossing " << crossing;
        // Leaving the pad shows that the burst lasts by its own duration and not by contact, and
        // makes the next pass a new entry.
        Teleport({-3, 0, 6});
        StepSeconds(0.5);
        EXPECT_EQ(player()->speedFactor(), 2.0f) << "still running half-way";
        // Together with the half second before it this makes 1.2 s, past the duration of 1 s.
        StepSeconds(0.7);
        EXPECT_EQ(player()->speedFactor(), 1.0f) << "over after its duration";
    }
}

TEST_F(Elements, BlockerPatrolsBackAndForthAndShovesTheCharacterAway) {
    SceneObject& roller = Make("Roller", {-3, 0.65f, 9});
    Trigger<SphereCollider>(roller).radius = 0.65f;
    auto* blocker = roller.AddComponent<Blocker>();
    blocker->travel = {6, 0, 0};
    blocker->speed = 3;
    blocker->push = 8;
    host->StepFrame();
    // One second is half the travel; two the far end; three half-way back.
    for (float expected : {0.0f, 3.0f, 0.0f, -3.0f}) {
        StepSeconds(1.0);
        // At speed 3 the tolerance of 0.15 is 0.05 s of movement, room for the frame run before
        // the loop and for waits that end on whole frames.
        EXPECT_NEAR(roller.transform().position().x, expected, 0.15f);
    }
    const Vector3 at = roller.transform().position();
    // The character is set on the -z side of the roller, so a push away from it must lower z.
    Teleport({at.x, 0, at.z - 0.8f});
    EXPECT_TRUE(player()->shoved());
    StepSeconds(0.3);
    // It starts 0.8 away, so passing 1.5 means it was moved by more than 0.7.
    EXPECT_LT(player()->transform().position().z, at.z - 1.5f) << "pushed back, away from the roller";
}

TEST_F(Elements, GateOpensOnceItsKeyFoodIsEatenAndNotBefore) {
    SceneObject& key = Make("GateKeyFood", {0, 0, 0}, &FoodParent());
    key.AddComponent<Cake>();
    SceneObject& locked = Make("GateLockedFood", {0, 0, 0}, &FoodParent());
    locked.AddComponent<Cake>();
    // Two pieces hang under the key holder, so the test can tell a gate that waits for all of them
    // from one that opens at the first.
    Food& first = MakeFood({-3, 0.3f, 5}, 5, &key.transform());
    Food& second = MakeFood({3, 0.3f, 5}, 5, &key.transform());
    Food& behind = MakeFood({0, 0.3f, 14}, 5, &locked.transform());
    SceneObject& door = Make("GateDoor", {0, 0.6f, 12});
    door.transform().setLocalScale({3.2f, 1.2f, 0.8f});
    auto* solid = door.AddComponent<BoxCollider>();
    SceneObject& gateObject = Make("Gate", {0, 0, 12});
    auto* gate = gateObject.AddComponent<Gate>();
    gate->key = Ref<SceneObject>(&key);
    gate->locked = Ref<SceneObject>(&locked);
    gate->door = Ref<SceneObject>(&door);
    host->StepFrames(2);
    EXPECT_FALSE(gate->isOpen());
    EXPECT_TRUE(gate->Holds(behind));
    EXPECT_FALSE(gate->Holds(first)) << "only the food behind the gate is held";
    // The guide's arrow leads to the key food, not to the nearer food behind the closed door.
    Teleport({0, 0, 10});
    // From z 10 the food behind the door is 4 away and each key piece about 5.8, so plain nearness
    // would pick the wrong one. The reference is kept and read again after the gate has opened.
    const FoodGuide& guide = Find<Hud>()->guide();
    ASSERT_NE(guide.arrowTarget(), nullptr);
    EXPECT_NE(guide.arrowTarget(), &behind.transform());
    Teleport({0, 0, 0});

    Teleport(Ground(first.transform().position()));
    host->StepFrames(2);
    EXPECT_FALSE(gate->isOpen()) << "one key food is left";
    player()->totalFoodPrice = 0;
    Teleport(Ground(second.transform().position()));
    host->StepFrames(3);
    EXPECT_TRUE(gate->isOpen());
    EXPECT_FALSE(solid->enabled()) << "the door no longer blocks";
    EXPECT_FALSE(gate->Holds(behind));
    Teleport({0, 0, 10});
    EXPECT_EQ(guide.arrowTarget(), &behind.transform()) << "once open, the food behind is the nearest to go for";
}

TEST_F(Elements, FeastBellRaisesPricesOnceForItsDurationThenGivesThemBack) {
    Food& during = MakeFood({-3, 0.3f, 5}, 5);
    Food& after = MakeFood({3, 0.3f, 5}, 7);
    SceneObject& bellObject = Make("FeastBell", {0, 0, 8});
    Trigger<SphereCollider>(bellObject).radius = 0.9f;
    auto* bell = bellObject.AddComponent<FeastBell>();
    bell->multiplier = 3;
    bell->duration = 2;
    host->StepFrame();
    Teleport({0, 0, 8});
    ASSERT_TRUE(bell->rung());
    EXPECT_TRUE(bell->active());
    EXPECT_EQ(during.price, 15);
    EXPECT_EQ(after.price, 21);
    Teleport(Ground(during.transform().position()));
    EXPECT_EQ(player()->totalFoodPrice, 15) << "eaten while the feast runs";
    // Walking into the spent bell again changes nothing.
    Teleport({0, 0, 12});
    Teleport({0, 0, 8});
    // The first ring took 7 to 21; a second one would have made it 63.
    EXPECT_EQ(after.price, 21);
    StepSeconds(2.2);
    EXPECT_FALSE(bell->active());
    EXPECT_EQ(after.price, 7) << "what is left goes back to its price";
}

TEST_F(Elements, MagnetDrawsEdibleFoodInClearSightWithinItsRadius) {
    // The magnet stands at z 4 with radius 4. This piece is 3 away, the far one 6, the big one 2.5
    // and the hidden one 3.5, so distance alone rules out only the far one.
    Food& near = MakeFood({3, 0.3f, 4}, 5);
    Food& far = MakeFood({-6, 0.3f, 4}, 5);
    Food& big = MakeFood({-2.5f, 0.3f, 4}, 5);
    big.size = 3;  // too big to eat yet
    Food& hidden = MakeFood({0, 0.3f, 7.5f}, 5);
    SceneObject& wall = Make("Wall", {0, 0.5f, 6});
    // The wall covers x -1.5 to 1.5 and z 5.8 to 6.2, right across the line from the magnet to the
    // hidden piece.
    wall.transform().setLocalScale({3, 1, 0.4f});
    wall.AddComponent<BoxCollider>();
    SceneObject& magnetObject = Make("Magnet", {0, 0, 4});
    Trigger<SphereCollider>(magnetObject).radius = 0.9f;
    auto* magnet = magnetObject.AddComponent<Magnet>();
    magnet->radius = 4;
    magnet->pull = 6;
    magnet->duration = 2;
    host->StepFrame();
    // Taken after the first frame and compared exactly later, so even a slight pull on these three
    // would fail the test.
    const Vector3 farAt = far.transform().position(), bigAt = big.transform().position(), hiddenAt = hidden.transform().position();
    Teleport({0, 0, 4});
    ASSERT_TRUE(magnet->active());
    StepSeconds(1.0);
    EXPECT_FALSE(near.isTrigger()) << "drawn in and eaten";
    EXPECT_EQ(player()->totalFoodPrice, 5);
    EXPECT_EQ(far.transform().position(), farAt) << "beyond the radius";
    EXPECT_EQ(big.transform().position(), bigAt) << "not edible yet";
    EXPECT_EQ(hidden.transform().position(), hiddenAt) << "behind a wall";
    StepSeconds(1.2);
    EXPECT_FALSE(magnet->active()) << "over after its duration";
}

TEST_F(Elements, AutoplayerStepsAsideFromARollerAheadOnly) {
    SceneObject& roller = Make("Roller", {0, 0.65f, 2});
    Trigger<SphereCollider>(roller).radius = 0.65f;
    // At this speed the roller practically stands still, so all three questions meet it at z 2.
    roller.AddComponent<Blocker>()->speed = 0.001f;
    host->StepFrame();
    const Vector3 me{0, 0, 0};
    // The direction is a flat vector whose y is the world's z, so {0, 1} heads straight for the
    // roller.
    const Vector2 ahead = ElementTactics::Dodge(me, {0, 1});
    // For a vector of length 1, a y below 0.5 means a turn of more than 60 degrees.
    EXPECT_LT(ahead.y, 0.5f) << "bent away from the roller in front";
    EXPECT_NEAR(ahead.magnitude(), 1.0f, 1e-3f);
    const Vector2 away = ElementTactics::Dodge(me, {0, -1});
    EXPECT_EQ(away.x, 0.0f);
    EXPECT_EQ(away.y, -1.0f) << "a roller behind changes nothing";
    const Vector2 far = ElementTactics::Dodge({0, 0, -5}, {0, 1});
    EXPECT_EQ(far.y, 1.0f) << "a roller far ahead changes nothing";
}

// A level's elements are introduced by a banner the first time they appear, and not again.
using FreshGame = Vorland::Game::Testing::GameFixture;
TEST_F(FreshGame, TheGoldenFoodHintShowsOnItsFirstLevelOnly) {
    GameOptions o;
    o.startLevel = 5;  // golden food comes in here
    StartGame(o);
    TapToPlay();
    host->StepFrames(2);
    auto* hints = Find<ElementHints>();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->showing(), "Golden food sells for much more!");
    StepSeconds(5);
    EXPECT_EQ(hints->showing(), "") << "a short banner";
    // The next level holds golden food too: its hint is not shown again.
    host->PressKey(KeyCode::W);
    // The W press needs a frame to take effect before NextLevelButton can be tapped.
    host->StepFrame();
    Click("NextLevelButton");
    auto& loader = Vorland::Tessel::Common::LevelManagement::LevelServiceLocator::Instance().ActiveLoader();
    // startLevel counts from 1 and the loader's index from 0: level 5 has index 4, so the next
    // level has index 5.
    ASSERT_TRUE(Step([&] { return LevelLoaded() && loader.CurrentLevelIndex() == 5 && player() != nullptr; }, 10.0));
    host->StepFrame();
    TapToPlay();
    host->StepFrames(2);
    // Without golden food in this level the missing hint would prove nothing.
    ASSERT_NE(Find<GoldenFood>(), nullptr);
    ASSERT_NE(Find<ElementHints>(), nullptr);
    EXPECT_EQ(Find<ElementHints>()->showing(), "");
}

}  // namespace
