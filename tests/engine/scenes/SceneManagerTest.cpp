// Scene loading (single, additive, unload), references between objects, template copies and searches.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "tests/engine/assets/TestTypes.hpp"

using namespace TestData;

namespace {
// The two references point into the host's runtime, so the host has to be declared before them.
// Tests step frames through the host and then compare the log of component moments with the exact
// order they expect.
struct SceneManagerTest : ::testing::Test {
    HeadlessHost host;
    AssetDatabase& db = host.runtime().Service<AssetDatabase>();
    SceneManager& sm = host.runtime().Service<SceneManager>();
    // The root is set before any test body runs, because scenes and templates are loaded by paths
    // relative to it. The log is shared between tests and has to start empty.
    void SetUp() override {
        db.SetRoot(AssetsDir());
        MomentLog().clear();
    }
    // Checks only life and name, so inactive objects are found too, unlike with the default type
    // search. If several objects share a name, the first one met wins; null means that no live
    // object has it.
    SceneObject* Find(const std::string& name) {
        for (auto& s : host.runtime().scenes())
            for (auto& o : s->objects())
                if (o->IsAlive() && o->name() == name) return o.get();
        return nullptr;
    }
    using Log = std::vector<std::string>;
};

// Compares each axis on its own with a tolerance, since rotated directions do not come out as
// exact floats.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(SceneManagerTest, LoadsASceneWithReferencesAtTheEndOfAFrame) {
    auto op = sm.LoadSceneAsync("Scenes/Main");
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(MomentLog().empty()) << "nothing of the new scene runs inside the call";
    EXPECT_EQ(sm.GetSceneByPath("Scenes/Main"), nullptr);
    bool calledAfterActivation = false;
    // The callback asks for a component of the new scene, which proves that completion is reported
    // only once the objects can be found. It captures locals by reference, so they have to live
    // until the frame below has run.
    op->OnCompleted([&](AsyncOperation&) { calledAfterActivation = sm.FindObjectOfType<Mover>() != nullptr; });
    host.StepFrame();
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(calledAfterActivation);

    // Creation and activation in hierarchy order; a disabled component is created, not activated;
    // an inactive object reaches nothing.
    EXPECT_EQ(MomentLog(), (Log{"player:create", "player:activate", "mover sees Goal", "hand:create", "hand:activate", "goal:create", "coin:create",
                                "coin:activate", "shine:create", "shine:activate"}));

    Scene* scene = sm.GetSceneByPath("Scenes/Main");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(&sm.GetActiveScene(), scene);
    EXPECT_EQ(scene->buildIndex(), 0);

    Mover* mover = sm.FindObjectOfType<Mover>();
    ASSERT_NE(mover, nullptr);
    SceneObject& player = mover->sceneObject();
    EXPECT_EQ(player.name(), "Player");
    EXPECT_EQ(player.tag(), "Player");
    EXPECT_EQ(player.layer(), 3);
    ExpectNear(player.transform().position(), {1, 0, 2});
    ExpectNear(player.transform().forward(), {1, 0, 0});
    EXPECT_FLOAT_EQ(mover->speed, 4.5f);
    SceneObject* goal = Find("Goal");
    ASSERT_NE(goal, nullptr);
    // Compares addresses: the reference must reach the very object in the scene, not an equal one.
    EXPECT_EQ(mover->target.get(), goal);
    EXPECT_EQ(mover->anchor.get(), &Find("Hand")->transform());
    EXPECT_EQ(mover->probe.get(), goal->GetComponent<Probe>());
    EXPECT_EQ(mover->anyBehaviour.get(), goal->GetComponent<Probe>()) << "a base-type reference takes the first matching component";
    EXPECT_EQ(mover->settings->label, "main");
    EXPECT_EQ(mover->spawn->name(), "Coin");
    ExpectNear(Find("Hand")->transform().position(), {1, 1, 2});

    SceneObject* coin = Find("FirstCoin");
    ASSERT_NE(coin, nullptr);
    ExpectNear(coin->transform().position(), {9, 0, 0});
    ExpectNear(coin->transform().localScale(), {2, 2, 2});
    EXPECT_EQ(coin->transform().childCount(), 1);

    // The five match the labels with a create entry above: player, hand, goal, coin and shine.
    // Goal's component is disabled but its object is active, so it still counts.
    EXPECT_EQ(sm.FindObjectsOfType<Probe>().size(), 5u);
    EXPECT_EQ(sm.FindObjectsOfType<Probe>(true).size(), 6u) << "the inactive sleeper counts only when asked";
}

TEST_F(SceneManagerTest, ATemplateCopyRunsItsMomentsInsideTheCall) {
    auto* coin = db.Load<ObjectTemplate>("Templates/Coin");
    ASSERT_NE(coin, nullptr);
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform().setPosition({10, 0, 0});
    // The position is in world space, although a parent is given. With the parent at x = 10, a
    // world x of 1 means a local x of -9.
    SceneObject* copy = sm.Instantiate(*coin, {1, 2, 3}, Quaternion::Euler(0, 90, 0), &parent->transform());
    // Compared before any frame is stepped, so all four moments must have run during the call.
    EXPECT_EQ(MomentLog(), (Log{"coin:create", "coin:activate", "shine:create", "shine:activate"}));
    EXPECT_EQ(copy->name(), "Coin");
    EXPECT_EQ(copy->tag(), "Pickup");
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    ExpectNear(copy->transform().position(), {1, 2, 3});
    // A turn of 90 degrees around y takes the forward direction from +z to +x.
    ExpectNear(copy->transform().forward(), {1, 0, 0});

    // At the template's own pose, and a second copy is a separate tree.
    SceneObject* own = sm.Instantiate(*coin);
    ExpectNear(own->transform().position(), {5, 0, 0});
    // Compares the children, not the roots: two copies with separate roots could still share what
    // hangs below them.
    EXPECT_NE(own->transform().GetChild(0).sceneObject().GetInstanceID(), copy->transform().GetChild(0).sceneObject().GetInstanceID());
}

// Copies after the first are built from what the first read of the template: each one must still
// come out whole (references inside it, flags, poses) and be its own, whatever was done to the last.
TEST_F(SceneManagerTest, EveryCopyOfATemplateIsWholeAndItsOwn) {
    // Each value here differs from what a bare object would have, or refers to "lid", so anything
    // lost in a later copy shows up in the checks below.
    auto root = nlohmann::json::parse(R"({ "name": "Crate", "tag": "Pickup", "layer": 4,
        "transform": { "position": [1, 2, 3], "scale": [2, 2, 2] },
        "components": [ { "type": "AssetsTest.Mover", "speed": 2.5, "target": { "ref": "lid" }, "probe": { "ref": "lid" } },
                        { "type": "AssetsTest.Probe", "label": "crate", "enabled": false } ],
        "children": [ { "id": "lid", "name": "Lid", "active": false, "components": [ { "type": "AssetsTest.Probe", "label": "lid" } ] } ] })");
    // The database takes ownership through the unique_ptr and returns a base pointer, hence the
    // cast. The JSON is passed as a copy and not moved, because the end of the test compares the
    // template with it.
    auto* crate = static_cast<ObjectTemplate*>(db.Register(std::make_unique<ObjectTemplate>(root, "Templates/Crate.json"), "Code/Crate"));
    // The first pass reads the template, the later ones build from what it read. Three passes also
    // show that the second copy spoils nothing for the third.
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE("copy " + std::to_string(copy));
        SceneObject* o = sm.Instantiate(*crate);
        EXPECT_EQ(o->name(), "Crate");
        EXPECT_EQ(o->tag(), "Pickup");
        EXPECT_EQ(o->layer(), 4);
        ExpectNear(o->transform().position(), {1, 2, 3});
        ExpectNear(o->transform().localScale(), {2, 2, 2});
        auto* mover = o->GetComponent<Mover>();
        ASSERT_NE(mover, nullptr);
        EXPECT_FLOAT_EQ(mover->speed, 2.5f);
        ASSERT_EQ(o->transform().childCount(), 1);
        SceneObject& lid = o->transform().GetChild(0).sceneObject();
        // The address of this pass's own lid is compared, so a reference still pointing at the lid
        // of an earlier copy would fail.
        EXPECT_EQ(mover->target.get(), &lid) << "a reference inside the copy reaches the copy's own object";
        EXPECT_EQ(mover->probe.get(), lid.GetComponent<Probe>());
        EXPECT_FALSE(lid.activeSelf());
        EXPECT_EQ(lid.GetComponent<Probe>()->label, "lid");
        EXPECT_FALSE(o->GetComponent<Probe>()->enabled());
        EXPECT_EQ(o->GetComponent<Probe>()->label, "crate");
        // What a player's run does to one copy must not reach the next.
        mover->speed = 99;
        o->GetComponent<Probe>()->label = "changed";
        o->setName("Changed");
        o->transform().setPosition({50, 50, 50});
        lid.SetActive(true);
    }
    // Compares the whole JSON value after three copies were built and changed.
    EXPECT_EQ(crate->root(), root) << "the template's data stays as it was read";
}

// A scene is read once (its first build) and built from that at every load: each load is whole
// and its own, whatever the last one's objects went through.
TEST_F(SceneManagerTest, EveryLoadOfASceneIsWholeAndItsOwn) {
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        // The objects are looked up right after the call with no frame between, so this form of
        // loading must be complete when it returns.
        sm.LoadScene("Scenes/Main");
        Mover* mover = sm.FindObjectOfType<Mover>();
        ASSERT_NE(mover, nullptr);
        EXPECT_FLOAT_EQ(mover->speed, 4.5f);
        SceneObject* goal = Find("Goal");
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(mover->target.get(), goal);
        EXPECT_EQ(mover->probe.get(), goal->GetComponent<Probe>());
        EXPECT_EQ(mover->sceneObject().layer(), 3);
        // These changes would show in the second pass if it reused anything of the first: the
        // speed would read 99, and no object named "Goal" would be found.
        mover->speed = 99;
        mover->sceneObject().setName("Changed");
        goal->setName("Gone");
    }
}

// A template the first copy cannot read is reported at every copy, as it was at the first: a
// dangling reference (found as a copy is built) and a plain value that does not read (found
// when the template's values are read once for all copies) alike.
TEST_F(SceneManagerTest, ABadTemplateFailsAtEveryCopyWithTheSameMessage) {
    const struct {
        const char* component;
        // The expected text names the template's file and then the path to the bad value inside
        // its JSON, so "/components/0/target" is the target of the first component.
        const char* where;
    } cases[] = {
        {R"({ "type": "AssetsTest.Mover", "target": { "ref": "nowhere" } })", "Templates/Bad.json: /components/0/target"},
        {R"({ "type": "AssetsTest.Mover", "speed": "fast" })", "Templates/Bad.json: /components/0/speed"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        auto root = nlohmann::json::parse(std::string(R"({ "name": "Bad", "components": [ )") + c.component + " ] }");
        // Each case registers under its own key, "Code/Bad0" and then "Code/Bad1". The file path
        // given to the template stays the same, as it is the one that appears in the message.
        auto* bad = static_cast<ObjectTemplate*>(db.Register(std::make_unique<ObjectTemplate>(root, "Templates/Bad.json"), "Code/Bad" + std::to_string(n++)));
        std::string first;
        for (int copy = 0; copy < 2; ++copy) {
            try {
                sm.Instantiate(*bad);
                // Reached only if the copy did not throw. Without it, a bad template that was
                // built quietly would pass this loop.
                ADD_FAILURE() << "copy " << copy << " of a bad template was built";
            } catch (const DataException& e) {
                // The first message is kept and the second compared with it, so a failure that is
                // remembered may not be reported in other words than a new one.
                if (copy == 0) first = e.what();
                else EXPECT_EQ(e.what(), first);
            }
        }
        // Checked once after the loop: as both messages were found equal, the place named in the
        // first holds for the second too.
        EXPECT_NE(first.find(c.where), std::string::npos) << first;
        EXPECT_EQ(Find("Bad"), nullptr) << "a failed copy leaves nothing behind";
    }
}

TEST_F(SceneManagerTest, NestedTemplatesKeepTheirIdsAndTakeOverrides) {
    SceneObject* stack = sm.Instantiate(*db.Load<ObjectTemplate>("Templates/Stack"), Vector3{}, Quaternion{});
    EXPECT_EQ(stack->name(), "Stack");
    SceneObject& top = stack->transform().GetChild(0).sceneObject();
    // The nested object has its own name and label here, where a plain copy of Templates/Coin is
    // named "Coin" and logs "coin".
    EXPECT_EQ(top.name(), "TopCoin");
    EXPECT_EQ(top.GetComponent<Probe>()->label, "top");
    SceneObject& shine = top.transform().GetChild(0).sceneObject();
    EXPECT_FALSE(shine.activeSelf());
    EXPECT_EQ(stack->GetComponent<Mover>()->target.get(), &shine) << "\"top/shine\" reaches into the instance";
    // The mover on the root runs first and already sees its target, so references are resolved
    // before any moment runs. Shine has no entries because it is inactive, whereas a plain copy of
    // Templates/Coin logs its create and activate.
    EXPECT_EQ(MomentLog(), (Log{"mover sees Shine", "top:create", "top:activate"}));
}

TEST_F(SceneManagerTest, SingleLoadDestroysTheOldSceneBeforeTheNewOneIsCreated) {
    sm.LoadScene("Scenes/Second");
    SceneObject* keeper = SceneObject::Create("Keeper");
    keeper->AddComponent<Probe>()->label = "keeper";
    // Has to happen before the single load below, which otherwise destroys the keeper together
    // with the scene it was created in.
    keeper->KeepAcrossScenes();
    SceneHandle second(sm.GetSceneByPath("Scenes/Second"));
    ASSERT_TRUE(second.IsValid());
    // Drops the moments of the setup, so that the log below holds nothing but the change of
    // scenes.
    MomentLog().clear();

    auto op = sm.LoadSceneAsync("Scenes/Third", LoadSceneMode::Single);
    host.StepFrame();
    ASSERT_TRUE(op->isDone());
    // The old scene goes in two passes, first every deactivate and then every destroy, parent
    // before child in both. Only then is the new scene created. The keeper has no entry, so it was
    // not switched off and on in between either.
    EXPECT_EQ(MomentLog(), (Log{"second:deactivate", "second-child:deactivate", "second:destroy", "second-child:destroy", "third:create",
                                "third:activate"}));
    EXPECT_FALSE(second.IsValid());
    // The handle stays usable as a name after its scene is gone; only IsValid tells that there is
    // nothing behind it.
    EXPECT_EQ(second.path(), "Scenes/Second");
    EXPECT_EQ(Find("Keeper"), keeper) << "an object kept across scenes stays";
    EXPECT_TRUE(keeper->GetComponent<Probe>()->isActiveAndEnabled());
    EXPECT_EQ(sm.GetActiveScene().path(), "Scenes/Third");
    // Only the new scene is counted, although the keeper lives on outside it.
    EXPECT_EQ(sm.sceneCount(), 1);
}

TEST_F(SceneManagerTest, AdditiveLoadJoinsAndUnloadRemovesAtTheEndOfAFrame) {
    sm.LoadScene("Scenes/Second");
    MomentLog().clear();
    auto load = sm.LoadSceneAsync("Scenes/Third", LoadSceneMode::Additive);
    host.StepFrame();
    ASSERT_TRUE(load->isDone());
    EXPECT_EQ(MomentLog(), (Log{"third:create", "third:activate"}));
    EXPECT_EQ(sm.sceneCount(), 2);
    EXPECT_EQ(sm.GetActiveScene().path(), "Scenes/Second") << "an additive load keeps the active scene";

    Scene* third = sm.GetSceneByPath("Scenes/Third");
    ASSERT_NE(third, nullptr);
    SceneHandle handle(third);
    // Cleared again so that the next comparison sees the moments of the unload alone.
    MomentLog().clear();
    auto unload = sm.UnloadSceneAsync(*third);
    EXPECT_FALSE(unload->isDone());
    EXPECT_TRUE(handle.IsValid()) << "the unload waits for the end of the frame";
    host.StepFrame();
    EXPECT_TRUE(unload->isDone());
    // Scene Second is still loaded but does not appear: unloading one scene must not disturb the
    // objects of another.
    EXPECT_EQ(MomentLog(), (Log{"third:deactivate", "third:destroy"}));
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(sm.GetSceneByPath("Scenes/Third"), nullptr);
    // The two refusals differ in kind: a handle whose scene is gone is a bad argument, while the
    // persistent scene exists but may not be unloaded.
    EXPECT_THROW(sm.UnloadSceneAsync(handle), ArgumentException);
    EXPECT_THROW(sm.UnloadSceneAsync(host.runtime().persistentScene()), InvalidOperationException);
    EXPECT_FALSE(SceneHandle().IsValid());
}

TEST_F(SceneManagerTest, BuildListGivesPathsByPosition) {
    EXPECT_EQ(sm.sceneCountInBuildSettings(), 2);
    EXPECT_EQ(sm.GetScenePathByBuildIndex(1), "Scenes/Second");
    // With two scenes the valid positions are 0 and 1. One past the end and a negative position
    // both give an empty path, not an exception.
    EXPECT_EQ(sm.GetScenePathByBuildIndex(2), "");
    EXPECT_EQ(sm.GetScenePathByBuildIndex(-1), "");
    // The -1 agrees with the lookup above, where position -1 has no path.
    EXPECT_EQ(sm.LoadScene("Scenes/Third").buildIndex(), -1) << "a scene outside the list loads, with no build position";
}

TEST_F(SceneManagerTest, OperationsCompleteInOrderAndLaterOnesWaitForTheNextFrame) {
    std::vector<std::string> done;
    // Declared outside the callback so that the operation started there can still be checked after
    // the frame.
    std::shared_ptr<AsyncOperation> fromCallback;
    auto second = sm.LoadSceneAsync("Scenes/Second", LoadSceneMode::Additive);
    auto third = sm.LoadSceneAsync("Scenes/Third", LoadSceneMode::Additive);
    // Runs while the third scene's operation belongs to the same batch. The new unload must
    // neither join that batch nor upset its order. Its scene can already be found by path, so it
    // is in place when its own callback runs.
    second->OnCompleted([&](AsyncOperation&) {
        done.push_back("second");
        fromCallback = sm.UnloadSceneAsync(*sm.GetSceneByPath("Scenes/Second"));
    });
    third->OnCompleted([&](AsyncOperation&) { done.push_back("third"); });
    host.StepFrame();
    EXPECT_EQ(done, (std::vector<std::string>{"second", "third"}));
    ASSERT_TRUE(fromCallback);
    EXPECT_FALSE(fromCallback->isDone()) << "an operation started while others complete waits for the next end of frame";
    // The second frame end carries out the unload asked for in the callback.
    host.StepFrame();
    EXPECT_TRUE(fromCallback->isDone());
    EXPECT_EQ(sm.GetSceneByPath("Scenes/Second"), nullptr);
}

// Searches keep scene order and hierarchy order (an object's components before its children's),
// whatever the order the components were added in; destroyed and inactive ones drop out.
TEST_F(SceneManagerTest, SearchesFollowTheHierarchyNotTheOrderOfAddition) {
    SceneObject* first = SceneObject::Create("First");
    SceneObject* second = SceneObject::Create("Second");
    SceneObject* child = SceneObject::Create("Child");
    SceneObject* grandchild = SceneObject::Create("Grandchild");
    // Child starts as a root created after Second and moves below First only here, so its place in
    // the results has to come from the hierarchy and not from its creation.
    grandchild->transform().SetParent(&child->transform(), false);
    child->transform().SetParent(&first->transform(), false);
    // The components are added almost in reverse of the expected result. A search that returned
    // them as added would begin with the grandchild's.
    Probe* late = grandchild->AddComponent<Probe>();
    Probe* inSecond = second->AddComponent<Probe>();
    Probe* inChild = child->AddComponent<Probe>();
    Probe* inFirst = first->AddComponent<Probe>();
    Probe* alsoFirst = first->AddComponent<Probe>();
    EXPECT_EQ(sm.FindObjectsOfType<Probe>(), (std::vector<Probe*>{inFirst, alsoFirst, inChild, late, inSecond}));
    EXPECT_EQ(sm.FindObjectOfType<Probe>(), inFirst);
    EXPECT_EQ(sm.FindObjectOfType<Behaviour>(), inFirst) << "a base type finds its derived components";

    // Switching off the child also takes out the grandchild below it, so two components leave the
    // default search while the full one still counts five.
    child->SetActive(false);
    EXPECT_EQ(sm.FindObjectsOfType<Probe>(), (std::vector<Probe*>{inFirst, alsoFirst, inSecond}));
    EXPECT_EQ(sm.FindObjectsOfType<Probe>(true).size(), 5u);
    // First one component is destroyed, then the whole object with its child and grandchild. The
    // search includes inactive objects, so inChild and late are missing because they are gone, not
    // because they are inactive.
    Object::DestroyImmediate(inFirst);
    Object::DestroyImmediate(first);
    EXPECT_EQ(sm.FindObjectOfType<Probe>(true), inSecond);
}

// Roots come in order of creation also while destroyed ones leave their slots in the scene empty,
// for a few roots and for as many as make the search index them.
TEST_F(SceneManagerTest, SearchesKeepTheRootsOrderAcrossDestroyedRoots) {
    for (int count : {5, 40}) {
        SCOPED_TRACE(count);
        std::vector<SceneObject*> roots;
        for (int i = 0; i < count; ++i) roots.push_back(SceneObject::Create("Root" + std::to_string(i)));
        std::vector<Probe*> probes(count);
        // Added from the last root to the first, so that the order of addition is the opposite of
        // the order expected.
        for (int i = count - 1; i >= 0; --i) probes[i] = roots[i]->AddComponent<Probe>();
        std::vector<Probe*> expected;
        for (int i = 0; i < count; ++i) {
            // With 5 roots this destroys 1 and 4 and leaves 0, 2 and 3, so there are gaps both
            // between live roots and at the end.
            if (i % 3 == 1) Object::DestroyImmediate(roots[i]);
            else expected.push_back(probes[i]);
        }
        // Created after roots were destroyed, and still expected behind all the older ones: it may
        // not turn up in the place of a destroyed root.
        SceneObject* late = SceneObject::Create("Late");
        Probe* lateProbe = late->AddComponent<Probe>();
        roots[0]->transform().SetParent(&late->transform(), false);  // the first root now sits under the last one
        // The first entry is the probe of root 0, which moves behind that of its new parent. For 5
        // roots the result is 2, 3, late, 0.
        expected.erase(expected.begin());
        expected.push_back(lateProbe);
        expected.push_back(probes[0]);
        EXPECT_EQ(sm.FindObjectsOfType<Probe>(), expected);
        // Takes root 0 along, as it now sits below it; that is why the cleanup loop starts at 1.
        // The cleanup is needed because both counts run on the same host, and leftover probes
        // would spoil the second search.
        Object::DestroyImmediate(late);
        for (int i = 1; i < count; ++i)
            if (i % 3 != 1) Object::DestroyImmediate(roots[i]);
    }
}


// Types only this test attaches, so that whether they are a Probe is not known before it runs.
class LateProbe : public Probe {};
// Not a Probe, so filling its list must leave a mark for Probe current, in contrast to LateProbe.
class Bystander : public Behaviour {};

// A kept search for Probe stays current while objects of other types come and go, and goes stale
// at every change that could alter what a search for Probe answers or its order.
TEST_F(SceneManagerTest, ATypeSearchMarkMovesOnlyForChangesThatTouchItsType) {
    sm.LoadScene("Scenes/Main");
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* sibling = SceneObject::Create("Sibling");
    SceneObject* plain = SceneObject::Create("Plain");
    SceneObject* elsewhere = SceneObject::Create("Elsewhere");
    SceneObject* root = SceneObject::Create("Root");
    holder->AddComponent<Probe>();
    root->AddComponent<Probe>();
    holder->transform().SetParent(&parent->transform(), false);
    // Attached after the holder, which makes the holder the first child. Moving it to the last
    // place later is then a real change of order.
    sibling->transform().SetParent(&parent->transform(), false);
    // Lists whose type no search for Probe has met yet, empty when the mark is taken.
    Object::DestroyImmediate(SceneObject::Create("Late")->AddComponent<LateProbe>());
    // Attaching and destroying at once leaves the type known but with no live component. The frame
    // below then frees both components.
    Object::DestroyImmediate(SceneObject::Create("Other")->AddComponent<Bystander>());
    host.StepFrame();  // the destroyed are freed

    using Mark = SceneManager::TypeSearchMark<Probe>;
    struct Case {
        const char* change;
        std::function<void()> make;
        bool stale;
    };
    // The cases run in this order on one world and build on each other. The holder stays inactive
    // from the third case on, and the unload at the end needs the scene that the case before it
    // loaded.
    const std::vector<Case> cases = {
        {"another type attached", [&] { plain->AddComponent<Mover>(); }, false},
        {"an object without a Probe re-parented", [&] { plain->transform().SetParent(&parent->transform(), false); }, false},
        {"a Probe's object deactivated (asked at use)", [&] { holder->SetActive(false); }, false},
        {"an empty list of another type filled", [&] { SceneObject::Create("Other2")->AddComponent<Bystander>(); }, false},
        {"a Probe attached", [&] { SceneObject::Create("New")->AddComponent<Probe>(); }, true},
        {"an ancestor of a Probe re-parented", [&] { parent->transform().SetParent(&elsewhere->transform(), false); }, true},
        {"a Probe's object moved among its siblings", [&] { holder->transform().SetAsLastSibling(); }, true},
        {"an empty list of a type that is a Probe filled", [&] { SceneObject::Create("Late2")->AddComponent<LateProbe>(); }, true},
        {"a Probe's object kept across scenes", [&] { root->KeepAcrossScenes(); }, true},
        {"a scene with Probes loaded", [&] { sm.LoadScene("Scenes/Second", LoadSceneMode::Additive); }, true},
        {"a scene unloaded", [&] {
             // The call only queues the unload, so the frame has to be stepped inside the change;
             // otherwise the mark would be checked before anything was removed.
             sm.UnloadSceneAsync(*sm.GetSceneByPath("Scenes/Second"));
             host.StepFrame();
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The full search comes first so that the mark starts from an up-to-date answer, including
        // types and objects the previous case added. Inactive ones are included because the holder
        // gets switched off along the way.
        sm.FindObjectsOfType<Probe>(true);
        Mark mark = Mark::Now();
        // Makes sure the mark starts out current, so that going stale can only come from the
        // change made next.
        ASSERT_TRUE(mark.current());
        c.make();
        // Checks both directions: a mark that misses a relevant change fails, and so does one that
        // goes stale for a change that cannot affect the search.
        EXPECT_EQ(!mark.current(), c.stale);
    }
}

}  // namespace
