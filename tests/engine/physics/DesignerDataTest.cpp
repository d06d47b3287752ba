// Physics components built from designer JSON: field names, constraint flags and bad values.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/ObjectBuilder.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Scene.hpp"
#include "PhysicsFixtures.hpp"

using namespace Vorland::Engine;
using namespace PhysicsFixtures;

namespace {
// Runs the stages of a load in order: build the objects, run the fixups, finish the builder, then
// activate the root, so components become active with their fields already read. It needs a live
// HeadlessHost for the active scene. The path given to the context is the one the error test looks
// for in its messages.
SceneObject* Build(const char* text) {
    LoadContext ctx(nullptr, "Scenes/Test.json");
    ObjectBuilder builder(nullptr, Runtime::Current().activeScene());
    SceneObject* root = builder.Build(nlohmann::json::parse(text), ctx);
    ctx.RunFixups();
    builder.Finish();
    builder.ActivateRoot(root);
    return root;
}
}  // namespace

TEST(PhysicsDesignerDataTest, ComponentsReadTheirFieldsByName) {
    HeadlessHost host;
    // The constraints come as a list of names here, which must be combined into one set of flags.
    SceneObject* o = Build(R"({"name": "player", "components": [
        {"type": "RigidBody", "mass": 2.5, "useGravity": false, "isKinematic": true, "drag": 0.5,
         "constraints": ["FreezePositionY", "FreezeRotation"]},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 2, "center": [0, 0.9, 0], "isTrigger": true},
        {"type": "SphereCollider", "radius": 0.7, "friction": 0.1, "bounciness": 0.4},
        {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0], "enabled": false}]})");
    auto* rb = o->GetComponent<RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 2.5f);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_EQ(rb->constraints, RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    auto* capsule = o->GetComponent<CapsuleCollider>();
    // The JSON number is narrowed to float and must equal the float literal exactly, so no
    // tolerance is used.
    EXPECT_EQ(capsule->radius, 0.3f);
    EXPECT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_EQ(capsule->center, Vector3(0, 0.9f, 0));
    EXPECT_TRUE(capsule->isTrigger);
    auto* sphere = o->GetComponent<SphereCollider>();
    EXPECT_EQ(sphere->radius, 0.7f);
    EXPECT_EQ(sphere->friction, 0.1f);
    EXPECT_EQ(sphere->bounciness, 0.4f);
    auto* box = o->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size, Vector3(1, 2, 3));
    // A disabled component is still found by GetComponent; the flag alone tells it apart.
    EXPECT_FALSE(box->enabled());
    // A collider on the same object as the body attaches to it, with no field in the JSON naming
    // the link.
    EXPECT_EQ(capsule->attachedRigidBody(), rb);

    // Constraints may also be a single string, and lockRotation adds FreezeRotation to the named
    // flags instead of replacing them.
    SceneObject* locked = Build(R"({"name": "c", "components": [{"type": "RigidBody", "lockRotation": true, "constraints": "FreezePositionX"}]})");
    EXPECT_EQ(locked->GetComponent<RigidBody>()->constraints, RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation);
}

TEST(PhysicsDesignerDataTest, BadValuesAreReportedWithTheFile) {
    HeadlessHost host;
    // Three kinds of error: an unknown flag name, a number after a valid name in the list, and
    // text where a number belongs. The second shows that a good first entry doesn't hide a bad
    // later one.
    for (const char* text : {R"({"components": [{"type": "RigidBody", "constraints": "FreezeSideways"}]})",
                             R"({"components": [{"type": "RigidBody", "constraints": ["FreezeRotationX", 3.5]}]})",
                             R"({"components": [{"type": "SphereCollider", "radius": "big"}]})"}) {
        SCOPED_TRACE(text);
        try {
            Build(text);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (const DataException& e) {
            // The message must name the file, so that whoever edits the data can find it. An
            // exception of a type not derived from DataException would escape the handler and fail
            // the test.
            EXPECT_NE(std::string(e.what()).find("Scenes/Test.json"), std::string::npos) << e.what();
        }
    }
}
