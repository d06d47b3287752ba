// Registers the physics components and their designer fields with the type registry.
#include "engine/assets/EnumNames.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include <nlohmann/json.hpp>

namespace Vorland::Engine {

// Describes the physics components to the asset loader: the names of the constraint flags, and for
// RigidBody and the three colliders which data keys set which members and within what limits. Most
// keys bind straight to a member through Field. The keys constraints and lockRotation go through
// custom readers that both write RigidBody::constraints: the first replaces the whole value, the
// second changes the rotation flags only. When an object gives both keys, the reader that runs
// last settles the rotation flags.
VORLAND_ENUM_NAMES(RigidBodyConstraints, {"None", RigidBodyConstraints::None}, {"FreezePositionX", RigidBodyConstraints::FreezePositionX},
                   {"FreezePositionY", RigidBodyConstraints::FreezePositionY}, {"FreezePositionZ", RigidBodyConstraints::FreezePositionZ},
                   {"FreezeRotationX", RigidBodyConstraints::FreezeRotationX}, {"FreezeRotationY", RigidBodyConstraints::FreezeRotationY},
                   {"FreezeRotationZ", RigidBodyConstraints::FreezeRotationZ}, {"FreezePosition", RigidBodyConstraints::FreezePosition},
                   {"FreezeRotation", RigidBodyConstraints::FreezeRotation}, {"FreezeAll", RigidBodyConstraints::FreezeAll});

namespace {
// "constraints": one flag name, or a list of them combined.
void ReadConstraints(RigidBody& rb, const nlohmann::json& j, LoadContext& ctx) {
    // Three forms are told apart by JSON type: a number, an array of flags, and anything else,
    // which the enum's own reader takes as a single value.
    if (j.is_number()) {  // the flags' combined bits
        const auto all = static_cast<uint32_t>(RigidBodyConstraints::FreezeAll);
        uint32_t bits = 0;
        FieldReader<uint32_t>::Read(bits, j, ctx);
        // The cast below would accept any integer, so bits outside FreezeAll are reported here
        // with the offending number and the permitted mask.
        if ((bits & ~all) != 0) ctx.Fail("the number " + j.dump() + " sets bits that are no RigidBodyConstraints flag (the flags together are " + std::to_string(all) + ")");
        rb.constraints = static_cast<RigidBodyConstraints>(bits);
        return;
    }
    if (!j.is_array()) {
        FieldReader<RigidBodyConstraints>::Read(rb.constraints, j, ctx);
        return;
    }
    std::vector<RigidBodyConstraints> flags;
    FieldReader<std::vector<RigidBodyConstraints>>::Read(flags, j, ctx);
    // The list replaces the earlier value, so it starts from None: an empty list clears all
    // constraints, and a flag listed twice changes nothing because the flags are ORed.
    rb.constraints = RigidBodyConstraints::None;
    for (auto f : flags) rb.constraints = rb.constraints | f;
}
// "lockRotation": true freezes rotation about every axis (false leaves the rotation flags clear).
void ReadLockRotation(RigidBody& rb, const nlohmann::json& j, LoadContext& ctx) {
    bool lock = false;
    FieldReader<bool>::Read(lock, j, ctx);
    // Only the rotation bits are masked out, so position flags survive. From FreezePositionX |
    // FreezeRotationY, true gives FreezePositionX plus all of FreezeRotation, and false gives
    // FreezePositionX alone.
    auto keep = static_cast<RigidBodyConstraints>(static_cast<uint32_t>(rb.constraints) & ~static_cast<uint32_t>(RigidBodyConstraints::FreezeRotation));
    rb.constraints = lock ? keep | RigidBodyConstraints::FreezeRotation : keep;
}
}  // namespace

// The strings are the keys that data uses, so renaming one breaks data written with it; the
// members behind them can be renamed freely.
VORLAND_REGISTER_TYPE(RegisterType<RigidBody>("Vorland.Engine.RigidBody")
                          .Field("velocity", &RigidBody::velocity, Between(-1e4, 1e4))
                          .Field("angularVelocity", &RigidBody::angularVelocity, Between(-1e4, 1e4))
                          .Field("mass", &RigidBody::mass, Above(0, 1e6))
                          .Field("drag", &RigidBody::drag, Between(0, 1e4))
                          .Field("angularDrag", &RigidBody::angularDrag, Between(0, 1e4))
                          .Field("useGravity", &RigidBody::useGravity)
                          .Field("isKinematic", &RigidBody::isKinematic)
                          .Custom("constraints", ReadConstraints)
                          .Custom("lockRotation", ReadLockRotation));

// These limits belong to loaded data. Code can set the members to other values, so FindContacts
// still floors friction at 0 and clamps restitution to 0..1.
VORLAND_REGISTER_TYPE(RegisterType<BoxCollider>("Vorland.Engine.BoxCollider")
                          .Field("isTrigger", &BoxCollider::isTrigger)
                          .Field("friction", &BoxCollider::friction, Between(0, 100))
                          .Field("bounciness", &BoxCollider::bounciness, Between(0, 1))
                          .Field("center", &BoxCollider::center, Between(-1e5, 1e5))
                          .Field("size", &BoxCollider::size, Between(0, 1e5)));

VORLAND_REGISTER_TYPE(RegisterType<SphereCollider>("Vorland.Engine.SphereCollider")
                          .Field("isTrigger", &SphereCollider::isTrigger)
                          .Field("friction", &SphereCollider::friction, Between(0, 100))
                          .Field("bounciness", &SphereCollider::bounciness, Between(0, 1))
                          .Field("center", &SphereCollider::center, Between(-1e5, 1e5))
                          .Field("radius", &SphereCollider::radius, Between(0, 1e5)));

// The isTrigger, friction, bounciness and center entries are repeated per collider type, so a new
// limit has to go into all three registrations to stay uniform.
VORLAND_REGISTER_TYPE(RegisterType<CapsuleCollider>("Vorland.Engine.CapsuleCollider")
                          .Field("isTrigger", &CapsuleCollider::isTrigger)
                          .Field("friction", &CapsuleCollider::friction, Between(0, 100))
                          .Field("bounciness", &CapsuleCollider::bounciness, Between(0, 1))
                          .Field("center", &CapsuleCollider::center, Between(-1e5, 1e5))
                          .Field("radius", &CapsuleCollider::radius, Between(0, 1e5))
                          .Field("height", &CapsuleCollider::height, Between(0, 1e5))
                          .Field("direction", &CapsuleCollider::direction, Between(0, 2)));

}  // namespace Vorland::Engine
