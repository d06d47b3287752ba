// Registers the animation and camera components and their designer fields with the type registry.
#include "engine/animation/Animator.hpp"
#include "engine/animation/BlendShapeMesh.hpp"
#include "engine/animation/Camera.hpp"
#include "engine/animation/FollowCameraRig.hpp"
#include "engine/animation/ParticleEffect.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"

namespace Vorland::Engine {

VORLAND_REGISTER_TYPE(RegisterType<Animator>("Animator").Field("parameters", &Animator::parameters));

VORLAND_REGISTER_TYPE(RegisterType<BlendShapeMesh>("BlendShapeMesh")
                          .Field("mesh", &BlendShapeMesh::mesh)
                          .Field("color", &BlendShapeMesh::color)
                          .Field("blendShapeCount", &BlendShapeMesh::blendShapeCount)
                          .Field("blendShapeWeights", &BlendShapeMesh::blendShapeWeights));

VORLAND_REGISTER_TYPE(RegisterType<Camera>("Camera")
                          .Field("fieldOfView", &Camera::fieldOfView)
                          .Field("nearClipPlane", &Camera::nearClipPlane)
                          .Field("farClipPlane", &Camera::farClipPlane)
                          .Field("clearColor", &Camera::clearColor)
                          .Field("depthTextureMode", &Camera::depthTextureMode)
                          .Field("depth", &Camera::depth));

VORLAND_REGISTER_TYPE(RegisterType<FollowCameraRig>("FollowCameraRig")
                          .Field("follow", &FollowCameraRig::follow)
                          .Field("lookAt", &FollowCameraRig::lookAt)
                          .Field("lookAtOffset", &FollowCameraRig::lookAtOffset)
                          .Field("screenHeight", &FollowCameraRig::screenHeight)
                          .Field("followOffset", &FollowCameraRig::followOffset)
                          .Field("damping", &FollowCameraRig::damping));

VORLAND_REGISTER_TYPE(RegisterType<ParticleEffect>("ParticleEffect")
                          .Field("emissionRate", &ParticleEffect::emissionRate)
                          .Field("burst", &ParticleEffect::burst)
                          .Field("lifetime", &ParticleEffect::lifetime)
                          .Field("startSpeed", &ParticleEffect::startSpeed)
                          .Field("spreadAngle", &ParticleEffect::spreadAngle)
                          .Field("gravity", &ParticleEffect::gravity)
                          .Field("startSize", &ParticleEffect::startSize)
                          .Field("endSize", &ParticleEffect::endSize)
                          .Field("startColor", &ParticleEffect::startColor)
                          .Field("endColor", &ParticleEffect::endColor)
                          .Field("maxParticles", &ParticleEffect::maxParticles)
                          .Field("duration", &ParticleEffect::duration)
                          .Field("loop", &ParticleEffect::loop)
                          .Field("playOnAwake", &ParticleEffect::playOnAwake)
                          .Field("seed", &ParticleEffect::seed));

}  // namespace Vorland::Engine
