// Registers the animation and camera components and their designer fields with the type registry.
#include "engine/animation/Animator.hpp"
#include "engine/animation/BlendShapeMesh.hpp"
#include "engine/animation/Camera.hpp"
#include "engine/animation/FollowCameraRig.hpp"
#include "engine/animation/ParticleEffect.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"

namespace Vorland::Engine {

// Each registration ties a type name to a class, and each Field ties a data key to a member
// pointer, with an optional range as third argument. The strings belong to the data format: a C++
// member can be renamed by changing its pointer alone, but a changed string no longer matches data
// written with the old one.
VORLAND_REGISTER_TYPE(RegisterType<Animator>("Vorland.Engine.Animator").Field("parameters", &Animator::parameters));

// Weights may be negative or go past 100; the range only bounds them to 1000 either way.
VORLAND_REGISTER_TYPE(RegisterType<BlendShapeMesh>("Vorland.Engine.BlendShapeMesh")
                          .Field("mesh", &BlendShapeMesh::mesh)
                          .Field("color", &BlendShapeMesh::color)
                          .Field("blendShapeCount", &BlendShapeMesh::blendShapeCount, Between(0, 64))
                          .Field("blendShapeWeights", &BlendShapeMesh::blendShapeWeights, Between(-1000, 1000)));

// The angle and both plane distances use Above, not Between, with 0 as the bound: a perspective
// projection has no meaning at zero. The angle stops at 179 because the tangent of half of it
// grows without limit towards 180.
VORLAND_REGISTER_TYPE(RegisterType<Camera>("Vorland.Engine.Camera")
                          .Field("fieldOfView", &Camera::fieldOfView, Above(0, 179))
                          .Field("nearClipPlane", &Camera::nearClipPlane, Above(0, 1e6))
                          .Field("farClipPlane", &Camera::farClipPlane, Above(0, 1e7))
                          .Field("clearColor", &Camera::clearColor)
                          .Field("depthTextureMode", &Camera::depthTextureMode)
                          .Field("depth", &Camera::depth, Between(-1e4, 1e4)));

// Offsets may point either way along an axis, while screenHeight is held to a fraction from 0 to 1
// and damping has no negative values.
VORLAND_REGISTER_TYPE(RegisterType<FollowCameraRig>("Vorland.Engine.FollowCameraRig")
                          .Field("follow", &FollowCameraRig::follow)
                          .Field("lookAt", &FollowCameraRig::lookAt)
                          .Field("lookAtOffset", &FollowCameraRig::lookAtOffset, Between(-1e5, 1e5))
                          .Field("screenHeight", &FollowCameraRig::screenHeight, Between(0, 1))
                          .Field("followOffset", &FollowCameraRig::followOffset, Between(-1e5, 1e5))
                          .Field("damping", &FollowCameraRig::damping, Between(0, 1000)));

// Ranges apply to one field at a time: emissionRate 10000 and lifetime 3600 each fit, though
// together they describe 36 million live particles. maxParticles has its own ceiling of 10000.
VORLAND_REGISTER_TYPE(RegisterType<ParticleEffect>("Vorland.Engine.ParticleEffect")
                          .Field("emissionRate", &ParticleEffect::emissionRate, Between(0, 10000))
                          .Field("burst", &ParticleEffect::burst, Between(0, 10000))
                          .Field("lifetime", &ParticleEffect::lifetime, Above(0, 3600))
                          .Field("startSpeed", &ParticleEffect::startSpeed, Between(-1e4, 1e4))
                          .Field("spreadAngle", &ParticleEffect::spreadAngle, Between(0, 180))
                          .Field("gravity", &ParticleEffect::gravity, Between(-1e4, 1e4))
                          .Field("startSize", &ParticleEffect::startSize, Between(0, 1e4))
                          .Field("endSize", &ParticleEffect::endSize, Between(0, 1e4))
                          .Field("startColor", &ParticleEffect::startColor)
                          .Field("endColor", &ParticleEffect::endColor)
                          .Field("maxParticles", &ParticleEffect::maxParticles, Between(0, 10000))
                          .Field("duration", &ParticleEffect::duration, Between(0, 3600))
                          .Field("loop", &ParticleEffect::loop)
                          .Field("playOnAwake", &ParticleEffect::playOnAwake)
                          .Field("seed", &ParticleEffect::seed));

}  // namespace Vorland::Engine
