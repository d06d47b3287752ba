// Registers the 3D scene's data components with the type registry, so designer data can name them.
#include "engine/assets/TypeRegistry.hpp"
#include "engine/scene3d/DirectionalLight.hpp"
#include "engine/scene3d/MeshRenderer.hpp"

#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/LoadContext.hpp"

namespace Vorland::Engine {

// The mesh goes through a custom reader, since a plain field would take whatever string the data
// holds; color and castShadow need no such check and bind straight to their members.
VORLAND_REGISTER_TYPE(RegisterType<MeshRenderer>("Vorland.Engine.MeshRenderer")
                          .Custom("mesh",
                                  [](MeshRenderer& r, const nlohmann::json& j, LoadContext& ctx) {
                                      std::string name;
                                      // Read into a local first, so r.mesh keeps its old kind
                                      // until the new name has been looked up. A name such as
                                      // "cube" is not among the known kinds and ends in the error
                                      // text that lists them.
                                      FieldReader<std::string>::Read(name, j, ctx);
                                      if (!MeshKinds::IsKnown(name))
                                          ctx.Fail("unknown mesh kind '" + name + "' (known: " + MeshKinds::KnownList() + ")");
                                      r.mesh = std::move(name);
                                  })
                          .Field("color", &MeshRenderer::color)
                          .Field("castShadow", &MeshRenderer::castShadow));

// Only intensity carries a range, 0 to 100; the three colours are bound without one.
VORLAND_REGISTER_TYPE(RegisterType<DirectionalLight>("Vorland.Engine.DirectionalLight")
                          .Field("color", &DirectionalLight::color)
                          .Field("intensity", &DirectionalLight::intensity, Between(0, 100))
                          .Field("ambientSky", &DirectionalLight::ambientSky)
                          .Field("ambientGround", &DirectionalLight::ambientGround));

}  // namespace Vorland::Engine
