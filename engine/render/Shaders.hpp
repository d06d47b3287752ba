// The renderer's shader sources in GLSL ES 3.00, shared with the browser build.
#pragma once

namespace Vorland::Engine::Shaders {

// Lit meshes, instanced: per vertex position (0), normal (1), tint and paint (2); per instance the model
// matrix's columns (3-6) and the colour (7).
extern const char* const MeshVertex;
extern const char* const MeshFragment;
// Blob shadows, instanced discs on the ground: per vertex corner (0); per instance centre and
// radius (1), darkness (2).
extern const char* const BlobVertex;
extern const char* const BlobFragment;
// Particles, instanced camera-facing discs: per vertex corner (0); per instance centre and size
// (1), colour (2).
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
// Interface quads: position (0), offset from the shape's centre in pixels (1), half size and
// corner radius (2), colour (3), glyph texture coordinate and mode (4).
extern const char* const UiVertex;
extern const char* const UiFragment;

}  // namespace Vorland::Engine::Shaders
