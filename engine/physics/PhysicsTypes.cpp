// Registers the physics components and their designer fields with the type registry.
#include "engine/assets/EnumNames.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace Vorland::Engine {

VORLAND_ENUM_NAMES(RigidBodyConstraints, {"None", RigidBodyConstraints::None}, {"FreezePositionX", RigidBodyConstraints::FreezePositionX},
                   {"FreezePositionY", RigidBodyConstraints::FreezePositionY}, {"FreezePositionZ", RigidBodyConstraints::FreezePositionZ},
                   {"FreezeRotationX", RigidBodyConstraints::FreezeRotationX}, {"FreezeRotationY", RigidBodyConstraints::FreezeRotationY},
                   {"FreezeRotationZ", RigidBodyConstraints::FreezeRotationZ}, {"FreezePosition", RigidBodyConstraints::FreezePosition},
                   {"FreezeRotation", RigidBodyConstraints::FreezeRotation}, {"FreezeAll", RigidBodyConstraints::FreezeAll});

namespace {
// "constraints": one flag name, or a list of them combined.
void ReadConstraints(RigidBody& rb, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        FieldReader<RigidBodyConstraints>::Read(rb.constraints, j, ctx);
        return;
    }
    std::vector<RigidBodyConstraints> flags;
    FieldReader<std::vector<RigidBodyConstraints>>::Read(flags, j, ctx);
    rb.constraints = RigidBodyConstraints::None;
    for (auto f : flags) rb.constraints = rb.constraints | f;
}
// "lockRotation": true freezes rotation about every axis (false leaves the rotation flags clear).
void ReadLockRotation(RigidBody& rb, const nlohmann::json& j, LoadContext& ctx) {
    bool lock = false;
    FieldReader<bool>::Read(lock, j, ctx);
    auto keep = static_cast<RigidBodyConstraints>(static_cast<uint32_t>(rb.constraints) & ~static_cast<uint32_t>(RigidBodyConstraints::FreezeRotation));
    rb.constraints = lock ? keep | RigidBodyConstraints::FreezeRotation : keep;
}
}  // namespace

VORLAND_REGISTER_TYPE(RegisterType<RigidBody>("RigidBody")
                          .Field("velocity", &RigidBody::velocity)
                          .Field("angularVelocity", &RigidBody::angularVelocity)
                          .Field("mass", &RigidBody::mass)
                          .Field("drag", &RigidBody::drag)
                          .Field("angularDrag", &RigidBody::angularDrag)
                          .Field("useGravity", &RigidBody::useGravity)
                          .Field("isKinematic", &RigidBody::isKinematic)
                          .Custom("constraints", ReadConstraints)
                          .Custom("lockRotation", ReadLockRotation));

VORLAND_REGISTER_TYPE(RegisterType<BoxCollider>("BoxCollider")
                          .Field("isTrigger", &BoxCollider::isTrigger)
                          .Field("friction", &BoxCollider::friction)
                          .Field("bounciness", &BoxCollider::bounciness)
                          .Field("center", &BoxCollider::center)
                          .Field("size", &BoxCollider::size));

VORLAND_REGISTER_TYPE(RegisterType<SphereCollider>("SphereCollider")
                          .Field("isTrigger", &SphereCollider::isTrigger)
                          .Field("friction", &SphereCollider::friction)
                          .Field("bounciness", &SphereCollider::bounciness)
                          .Field("center", &SphereCollider::center)
                          .Field("radius", &SphereCollider::radius));

VORLAND_REGISTER_TYPE(RegisterType<CapsuleCollider>("CapsuleCollider")
                          .Field("isTrigger", &CapsuleCollider::isTrigger)
                          .Field("friction", &CapsuleCollider::friction)
                          .Field("bounciness", &CapsuleCollider::bounciness)
                          .Field("center", &CapsuleCollider::center)
                          .Field("radius", &CapsuleCollider::radius)
                          .Field("height", &CapsuleCollider::height)
                          .Field("direction", &CapsuleCollider::direction));

}  // namespace Vorland::Engine
