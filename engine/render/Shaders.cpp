// The renderer's GLSL ES 3.00 sources: soft-lit meshes, blob shadows, particles, interface quads.
#include "engine/render/Shaders.hpp"

namespace Vorland::Engine::Shaders {

// World position comes from the four instance columns, and the light is worked out here so the
// fragment stage only interpolates. Dividing each axis by its squared length holds only while the
// axes are perpendicular, so a sheared model matrix would tilt the normals; the 1e-12 floor keeps
// an axis scaled to zero from dividing by zero. uToLight is used as given and must have unit
// length. A surface side-on to the light gets wrap 0.5 and diffuse 0.25, one facing away gets 0. A
// tint alpha of 1 replaces the instance colour entirely, while the output alpha comes from iColor
// alone.
const char* const MeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTint;  // rgb, and how much it replaces the material colour
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
out vec4 vColor;
// Lit per vertex: the software rasterizer of headless runs pays for every pixel, and the soft
// light varies slowly over the surface anyway.
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse transpose of a rotation-and-scale matrix: each axis divided by its squared length.
    vec3 c0 = iModel0.xyz, c1 = iModel1.xyz, c2 = iModel2.xyz;
    mat3 normalMatrix = mat3(c0 / max(dot(c0, c0), 1e-12), c1 / max(dot(c1, c1), 1e-12), c2 / max(dot(c2, c2), 1e-12));
    vec3 n = normalize(normalMatrix * aNormal);
    vec3 albedo = mix(iColor.rgb, aTint.rgb, aTint.a);
    // Wrapped diffuse: the shadow side falls off gently instead of going black.
    float wrap = clamp(dot(n, uToLight) * 0.5 + 0.5, 0.0, 1.0);
    float diffuse = wrap * wrap;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float facing = 1.0 - clamp(dot(n, normalize(uEye - world.xyz)), 0.0, 1.0);
    float rim = facing * facing * facing * 0.15;
    vec3 lit = albedo * (ambient * 0.55 + uLightColor * diffuse * 0.75) + vec3(rim);
    vColor = vec4(min(lit, vec3(1.0)), iColor.a);
    gl_Position = uViewProjection * world;
}
)";

// The light is already in vColor, so nothing is added here. GLSL ES gives fragment floats no
// default precision, which is why each fragment source declares one, and medium is enough for a
// colour.
const char* const MeshFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The quad lies flat in the xz plane at the centre's height, whatever the camera does. With radius
// 2, corner (1, -1) lands 2 along x and -2 along z from the centre, while vLocal stays (1, -1).
// Passing the corner unscaled lets the fragment stage measure distance in radii, so one fade fits
// every blob size.
const char* const BlobVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreRadius;
layout(location = 2) in float iDarkness;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vDarkness;
void main() {
    vLocal = aCorner;
    vDarkness = iDarkness;
    vec3 world = iCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCentreRadius.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Darkness is full out to 0.2 of the radius, half at 0.6 and zero from 1.0 outwards, so the quad's
// corners vanish without a discard. The colour is plain black and the strength is all in alpha, so
// the shadow needs alpha blending to darken the ground.
const char* const BlobFragment = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in float vDarkness;
out vec4 fragColor;
void main() {
    float d = length(vLocal);
    float a = vDarkness * (1.0 - smoothstep(0.2, 1.0, d));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// The quad is spread along the camera's right and up vectors, so it faces the view. Unlike a
// blob's radius, w is a full width and is halved here: size 4 moves corner (1, 1) by 2 along each
// vector. Both vectors need unit length, or they would scale the particle as well.
const char* const ParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = iColor;
    vec3 world = iCentreSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (iCentreSize.w * 0.5);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Fragments past distance 1 are dropped, cutting the quad to a disc. Inside, alpha is untouched up
// to 0.6, halved at 0.8 and zero at the rim. The rgb is not multiplied by alpha, so the blend
// function has to do that.
const char* const ParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    if (d > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.6, 1.0, d)));
}
)";

// Only the position is transformed; the rest passes through for the fragment stage to interpret by
// mode. Size, radius, colour and mode must be the same at all the corners of a quad, because
// interpolation would otherwise blend them across it.
const char* const UiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec3 aHalfSizeRadius;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aUvMode;
uniform mat4 uMatrix;
out vec2 vLocal;
out vec3 vHalfSizeRadius;
out vec4 vColor;
out vec3 vUvMode;
void main() {
    vLocal = aLocal;
    vHalfSizeRadius = aHalfSizeRadius;
    vColor = aColor;
    vUvMode = aUvMode;
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
}
)";

// The mode arrives as an interpolated float, so it is compared halfway between the whole numbers:
// 3 icon, 2 outlined glyph, 1 plain glyph, 0 rectangle. Icon distances are scaled back by the half
// size before the edge is computed. Dividing by fwidth makes the edge about one screen pixel wide
// at any scale: alpha is 0.5 on the outline and 1 half a pixel inside. For an outlined glyph with
// coverage 0.5 and full rim, outA is 0.5 + 0.9 * 0.5 = 0.95, and the colour is divided by it to
// stay unpremultiplied. An unknown icon id draws a disc.
const char* const UiFragment = R"(#version 300 es
// High precision: the shape distances are in pixels, up to the screen's size.
precision highp float;
in vec2 vLocal;
in vec3 vHalfSizeRadius;
in vec4 vColor;
in vec3 vUvMode;
uniform sampler2D uFont;
out vec4 fragColor;
// Distance from q to the segment a-b.
float segment(vec2 q, vec2 a, vec2 b) {
    vec2 pa = q - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}
float box(vec2 q, vec2 centre, vec2 halfSize, float r) {
    vec2 d = abs(q - centre) - halfSize + vec2(r);
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r;
}
// Signed distance (negative inside) of icon `id` at q, in units of the icon's half size.
float icon(int id, vec2 q) {
    if (id == 1) {  // coin: a disc with a groove inside its rim
        float l = length(q);
        return max(l - 0.98, -(abs(l - 0.74) - 0.06));
    }
    if (id == 2) {  // up arrow: a triangular head on a shaft
        float head = max(0.05 - q.y, max(dot(q - vec2(0.0, 0.95), normalize(vec2(1.0, 0.95))), dot(q - vec2(0.0, 0.95), normalize(vec2(-1.0, 0.95)))));
        return min(head, box(q, vec2(0.0, -0.42), vec2(0.3, 0.52), 0.06));
    }
    if (id == 3) {  // double chevron pointing right
        float w = 0.15;
        float a = min(segment(q, vec2(-0.75, 0.65), vec2(-0.1, 0.0)), segment(q, vec2(-0.1, 0.0), vec2(-0.75, -0.65)));
        float b = min(segment(q, vec2(0.05, 0.65), vec2(0.7, 0.0)), segment(q, vec2(0.7, 0.0), vec2(0.05, -0.65)));
        return min(a, b) - w;
    }
    if (id == 4) {  // bag: a rounded body with a handle
        float body = box(q, vec2(0.0, -0.25), vec2(0.82, 0.62), 0.22);
        float handle = max(abs(length(q - vec2(0.0, 0.37)) - 0.42) - 0.1, 0.37 - q.y);
        return min(body, handle);
    }
    if (id == 5) {  // size: a round body between four corner brackets
        vec2 a = abs(q);
        float brackets = min(segment(a, vec2(0.92, 0.92), vec2(0.45, 0.92)), segment(a, vec2(0.92, 0.92), vec2(0.92, 0.45))) - 0.1;
        return min(brackets, length(q) - 0.42);
    }
    return length(q) - 1.0;
}
void main() {
    float alpha;
    if (vUvMode.z > 2.5) {
        float half_ = max(vHalfSizeRadius.x, 1e-4);
        float d = icon(int(vUvMode.x + 0.5), vLocal / half_) * half_;
        float w = max(fwidth(d), 1e-4);
        alpha = clamp(0.5 - d / w, 0.0, 1.0);
    } else if (vUvMode.z > 1.5) {
        // Outlined glyph: the atlas's green channel is the coverage widened by the outline's
        // width; the rim is drawn under the glyph itself.
        vec2 cover = texture(uFont, vUvMode.xy).rg;
        float a = cover.r;
        float rim = max(cover.g, a);
        float rimAlpha = rim * 0.9;
        float outA = a + rimAlpha * (1.0 - a);
        vec3 rgb = outA > 0.0 ? (vColor.rgb * a + vHalfSizeRadius * rimAlpha * (1.0 - a)) / outA : vColor.rgb;
        fragColor = vec4(rgb, vColor.a * outA);
        return;
    } else if (vUvMode.z > 0.5) {
        alpha = texture(uFont, vUvMode.xy).r;
    } else {
        // Signed distance to a rounded rectangle, antialiased over one pixel.
        vec2 half_ = vHalfSizeRadius.xy;
        float r = min(vHalfSizeRadius.z, min(half_.x, half_.y));
        vec2 q = abs(vLocal) - half_ + vec2(r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        float w = max(fwidth(d), 1e-4);
        alpha = clamp(0.5 - d / w, 0.0, 1.0);
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

}  // namespace Vorland::Engine::Shaders
