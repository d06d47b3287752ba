// Lifecycle moments of behaviours through creation, activation, frames and destruction.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"

using namespace Vorland::Engine;

namespace {
// Compares the exact order of lifecycle calls while a parent and child are activated, stepped,
// deactivated and destroyed. Each Probe appends "id:moment" to one shared log, which the fixture
// clears before a test and the test clears between steps, since whole sequences are compared. The
// remaining tests check refs to destroyed components, re-parenting, and component searches by
// type.
std::vector<std::string> g_lifecycleLog;

class Probe : public Behaviour {
public:
    std::string id;
    explicit Probe(std::string i = "") : id(std::move(i)) {}

protected:
    void OnCreate() override { g_lifecycleLog.push_back(id + ":create"); }
    void OnActivate() override { g_lifecycleLog.push_back(id + ":activate"); }
    void OnFirstFrame() override { g_lifecycleLog.push_back(id + ":first"); }
    void OnFrame() override { g_lifecycleLog.push_back(id + ":frame"); }
    void OnDeactivate() override { g_lifecycleLog.push_back(id + ":deactivate"); }
    void OnDestroyed() override { g_lifecycleLog.push_back(id + ":destroy"); }
};

struct LifecycleTest : ::testing::Test {
    HeadlessHost host;
    void SetUp() override { g_lifecycleLog.clear(); }
};

TEST_F(LifecycleTest, HierarchyThroughActivateDeactivateDestroy) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    parent->AddComponent<Probe>("p");
    SceneObject* child = SceneObject::Create("child");
    // The child is itself active, but under an inactive parent it no longer counts as active, so
    // the probe added next gets no creation moment yet.
    child->transform().SetParent(&parent->transform());
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(g_lifecycleLog.empty()) << "an inactive object reaches creation only at its first activation";

    parent->SetActive(true);
    // Each component is created and activated before the next one is touched; creation is not a
    // separate pass over the tree.
    EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"p:create", "p:activate", "c:create", "c:activate"}));
    g_lifecycleLog.clear();
    host.StepFrame();
    // Here it is two passes: every first-frame moment comes before the first frame moment.
    EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"p:first", "c:first", "p:frame", "c:frame"}));
    g_lifecycleLog.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    // Creation belongs to the first activation and is not repeated.
    EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"p:deactivate", "c:deactivate", "p:activate", "c:activate"}));
    g_lifecycleLog.clear();
    Object::Destroy(parent);
    EXPECT_TRUE(parent->IsAlive()) << "Destroy waits for the end of the frame";
    // Taken while the parent is still alive; after the step only the ref may be asked, not the
    // pointer.
    Ref<SceneObject> ref(parent);
    host.StepFrame();
    EXPECT_FALSE(ref);
    // Doomed objects still get their last frame. No "first" entry appears, so switching off and on
    // again does not bring that moment back.
    EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"p:frame", "c:frame", "p:deactivate", "c:deactivate", "p:destroy", "c:destroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateKillsAtOnceAndRefsNeverDereference) {
    SceneObject* o = SceneObject::Create("o");
    auto* p = o->AddComponent<Probe>("x");
    Ref<Probe> ref(p);
    EXPECT_TRUE(ref);
    Object::DestroyImmediate(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    // The ref throws on access, before id would be read.
    EXPECT_THROW((void)ref->id, NullReferenceException);
    host.StepFrame();
}

TEST_F(LifecycleTest, ReparentKeepsWorldPose) {
    SceneObject* a = SceneObject::Create("a");
    a->transform().setPosition({1, 2, 3});
    a->transform().setRotation(Quaternion::Euler(0, 90, 0));
    a->transform().setLocalScale({2, 2, 2});
    SceneObject* b = SceneObject::Create("b");
    b->transform().setPosition({5, 0, 0});
    // Called without the second argument, this keeps the world pose, so the local one is
    // recomputed. The offset from a is (4, -2, -3); undoing the scale of 2 makes its y part -1.
    b->transform().SetParent(&a->transform());
    EXPECT_TRUE(Vector3::Approx(b->transform().position(), {5, 0, 0}));
    EXPECT_EQ(a->transform().childCount(), 1);
    // b is already below a, so this would close a cycle in the hierarchy.
    EXPECT_THROW(a->transform().SetParent(&b->transform()), ArgumentException);
}

}  // namespace

namespace {
// A base, two kinds of it, an interface one of them also implements.
class TagBase : public Behaviour {};
class TagLeft final : public TagBase {};
// Unrelated to Behaviour, so inside TagRight it lies at another address than the component. The
// value in mark shows whether a search returned a correctly adjusted pointer.
struct ITagged {
    virtual ~ITagged() = default;
    int mark = 7;
};
class TagRight final : public TagBase, public ITagged {};

// Searches compare type tags; what they find must be what a cast would find, for base types,
// interfaces, unrelated types and destroyed components, asked before and after the tag is known.
TEST_F(LifecycleTest, TypeTagSearchesAgreeWithCasts) {
    SceneObject* o = SceneObject::Create("tags");
    auto* left = o->AddComponent<TagLeft>();
    auto* right = o->AddComponent<TagRight>();
    for (int round = 0; round < 2; ++round) {  // the first round fills the tables, the second reads them
        // Both components match the base type; the one added first is returned.
        EXPECT_EQ(o->GetComponent<TagBase>(), left);
        EXPECT_EQ(o->GetComponent<TagRight>(), right);
        EXPECT_EQ(o->GetComponents<TagBase>(), (std::vector<TagBase*>{left, right}));
        ITagged* i = o->GetComponent<ITagged>();
        // The static_cast gives the adjusted address to compare with. ASSERT stops the test before
        // a null result is dereferenced.
        ASSERT_EQ(i, static_cast<ITagged*>(right));
        EXPECT_EQ(i->mark, 7);
        // A type that exists but is not on this object must give null, in both rounds.
        EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
        EXPECT_TRUE(IsA<Behaviour>(*left));
        EXPECT_FALSE(IsA<TagRight>(*left));
        EXPECT_EQ(TagCast<ITagged>(left), nullptr);
    }
    // With the first match gone, the search must move on to the next one and not return a
    // remembered result.
    Object::DestroyImmediate(left);
    EXPECT_EQ(o->GetComponent<TagBase>(), right);
    Object::Destroy(right);  // live until the end of the frame
    EXPECT_EQ(o->GetComponent<ITagged>(), static_cast<ITagged*>(right));
    host.StepFrame();
    EXPECT_EQ(o->GetComponent<ITagged>(), nullptr);
    // Added after the old one died, so the list must hold just the new component.
    auto* again = o->AddComponent<TagRight>();
    EXPECT_EQ(o->GetComponents<TagBase>(), (std::vector<TagBase*>{again}));
}

}  // namespace
