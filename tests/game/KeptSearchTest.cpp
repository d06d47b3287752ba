// The kept scene searches the autoplayer and the hints read every frame, on a running level: a food
// that appears, goes, is turned off or moves in the hierarchy is seen at once, while dollars and
// other objects coming and going leave the kept answer standing.
#include <functional>
#include <string>
#include <vector>
#include "engine/physics/SphereCollider.hpp"
#include "game/core/KeptSearch.hpp"
#include "game/economy/CoinText.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/food/Food.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;

namespace {

struct KeptFoodSearch : Vorland::Game::Testing::GameFixture {
    void SetUp() override {
        StartGame();
        TapToPlay();
    }
    SceneManager& scenes() { return host->runtime().Service<SceneManager>(); }
    Transform& FoodParent() { return Find<GameplayState>()->foodParent->transform(); }
    Food& MakeFood(const char* name, Transform& parent) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetParent(&parent, false);
        o->AddComponent<SphereCollider>()->isTrigger = true;
        return *o->AddComponent<Food>();
    }
    // What a fresh search answers now, to hold the kept answer against.
    std::vector<Food*> Fresh() { return scenes().FindObjectsOfType<Food>(); }
};

TEST_F(KeptFoodSearch, SeesEveryChangeToTheFoodAtOnce) {
    KeptSearch<Food> kept;
    ASSERT_FALSE(kept.Active(scenes()).empty()) << "the level has food";
    ASSERT_EQ(kept.Active(scenes()), Fresh());
    Food& late = MakeFood("LateFood", FoodParent());
    SceneObject* elsewhere = SceneObject::Create("Elsewhere");
    struct Case {
        std::string change;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a dollar and a plain object appear", [&] {
             SceneObject::Create("Dollar")->AddComponent<Dollar>();
             SceneObject::Create("Spark");
         }},
        {"a food turned off", [&] { late.sceneObject().SetActive(false); }},
        {"a food turned on again", [&] { late.sceneObject().SetActive(true); }},
        {"a food moved under an object made later", [&] { late.transform().SetParent(&elsewhere->transform(), false); }},
        {"a food moved back under the food parent", [&] { late.transform().SetParent(&FoodParent(), false); }},
        {"the first food moved last among its siblings", [&] { FoodParent().GetChild(0).SetAsLastSibling(); }},
        {"a food appears", [&] { MakeFood("NewFood", FoodParent()); }},
        {"a food goes", [&] { Object::DestroyImmediate(&late.sceneObject()); }},
        {"the level's food parent turned off", [&] { FoodParent().sceneObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        EXPECT_EQ(kept.Active(scenes()), Fresh());
        EXPECT_EQ(kept.FirstActive(scenes()), scenes().FindObjectOfType<Food>());
    }
}

}  // namespace
