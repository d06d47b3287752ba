// Change notification of transforms: what moves a version and what an observer hears.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"

using namespace Vorland::Engine;

namespace {
// Builds a five-object tree, writes to one transform at a time and checks two signals: the version
// numbers and the calls to an observer. One Heard instance listens to all five transforms and
// records the object names in the order they are told. The versions are read before and after each
// write, so both signals must agree on whether something changed.
struct Heard : Transform::Observer {
    std::vector<std::string> log;
    void OnTransformChanged(Transform& t) override { log.push_back(t.sceneObject().name()); }
};
}  // namespace

// root -> mid -> (leafA, deep -> leafB): a change anywhere reaches every transform below it, parents
// before children, leaves included; a write of the value already held reaches nobody.
TEST(TransformChange, ReachesEveryDescendantOnceAndSameValueWritesAreQuiet) {
    HeadlessHost host;
    auto make = [](const char* name, SceneObject* parent) {
        SceneObject* o = SceneObject::Create(name);
        // With false the local values are kept instead of the world pose.
        if (parent) o->transform().SetParent(&parent->transform(), false);
        return o;
    };
    SceneObject* root = make("root", nullptr);
    SceneObject* mid = make("mid", root);
    SceneObject* leafA = make("leafA", mid);
    SceneObject* deep = make("deep", mid);
    SceneObject* leafB = make("leafB", deep);
    const std::vector<SceneObject*> all{root, mid, leafA, deep, leafB};
    Heard heard;
    // Attached once the tree stands, so that building it leaves nothing in the log.
    for (SceneObject* o : all) o->transform().setObserver(&heard);
    auto versions = [&] {
        std::vector<uint64_t> v;
        for (SceneObject* o : all) v.push_back(o->transform().version());
        return v;
    };

    std::vector<uint64_t> before = versions();
    mid->transform().setLocalPosition({1, 2, 3});
    EXPECT_EQ(heard.log, (std::vector<std::string>{"mid", "leafA", "deep", "leafB"}));
    std::vector<uint64_t> after = versions();
    // Changes travel downwards only, so the root above mid keeps its version.
    EXPECT_EQ(after[0], before[0]);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_GT(after[i], before[i]) << all[i]->name();
    // The other transforms all sit at their origin, so the world position of leafB is the one
    // written to mid.
    EXPECT_EQ(leafB->transform().position(), (Vector3{1, 2, 3}));

    struct Write {
        const char* what;
        void (*apply)(Transform&);
        bool heard;
    };
    // The order matters, as each write acts on what the earlier ones left: the scale of 1 is "the
    // same" only because the scale of 2 comes later.
    const Write writes[] = {
        {"the same position", [](Transform& t) { t.setLocalPosition({0, 2, 3}); }, false},
        {"the same rotation", [](Transform& t) { t.setLocalRotation(t.localRotation()); }, false},
        {"the same scale", [](Transform& t) { t.setLocalScale({1, 1, 1}); }, false},
        {"the same world position", [](Transform& t) { t.setPosition(t.position()); }, false},
        {"another rotation", [](Transform& t) { t.setLocalRotation(Quaternion::Euler(0, 30, 0)); }, true},
        {"another scale", [](Transform& t) { t.setLocalScale({2, 2, 2}); }, true},
        {"negative zero for zero (other bits)", [](Transform& t) { t.setLocalPosition({-0.0f, 2, 3}); }, true},
    };
    // Puts x at 0 for the table. Its last row writes -0.0f, which compares equal to 0.0f but has
    // other bits, and that counts as a change.
    mid->transform().setLocalPosition({0, 2, 3});
    for (const Write& w : writes) {
        heard.log.clear();
        before = versions();
        w.apply(mid->transform());
        EXPECT_EQ(!heard.log.empty(), w.heard) << w.what;
        EXPECT_EQ(versions() != before, w.heard) << w.what;
    }

    // Re-parenting is announced even where the world pose stays.
    heard.log.clear();
    // This counter is static, shared by all transforms, so only its growth across the call is
    // checked.
    const uint64_t hierarchy = Transform::hierarchyVersion();
    deep->transform().SetParent(&root->transform(), true);
    EXPECT_GT(Transform::hierarchyVersion(), hierarchy);
    ASSERT_FALSE(heard.log.empty());
    // A transform may be told more than once here; what matters is that nothing outside the moved
    // branch is told.
    for (const std::string& name : heard.log) EXPECT_TRUE(name == "deep" || name == "leafB") << name;
    EXPECT_EQ(heard.log.back(), "leafB");
    // heard is declared after the host and so destroyed before it; detaching keeps the transforms
    // from holding a pointer to a dead observer.
    for (SceneObject* o : all) o->transform().setObserver(nullptr);
}
