/*
 * GLSL sources for the mesh, sky, shadow and particle programs. None has a version line, so one
 * must be put in front when a program is built. Meshes and particles are coloured in linear light
 * and converted to sRGB as the last step, while the sky's colours are already sRGB and are written
 * as they are. Attribute locations and uniform names must agree with the C++ code that sets them.
 */
#include "render/scene_shaders.h"

namespace hex::shaders {

// The three rows are the top of a world matrix with the translation in w: row (1, 0, 0, 5) moves a
// corner at x 0.5 to 0.5 + 5 = 5.5. vLocal passes on the untransformed position, from which the
// fragment shader measures the hexagon's rim.
const char* const kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aRow0;
layout(location = 2) in vec4 aRow1;
layout(location = 3) in vec4 aRow2;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aOutline;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vLocal;
flat out vec4 vColor;
flat out vec4 vOutline;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    vWorld = world;
    vLocal = aPosition;
    vColor = aColor;
    vOutline = aOutline;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The face normal comes from screen derivatives of the world position, so meshes need no normals;
// it is flipped towards the eye. Sunlit shifts the point along the normal so that a surface does
// not shadow itself, and treats points outside the map as lit. ring is the largest distance along
// the hexagon's three edge directions, so edge falls from 0.433 at the centre to 0 at the border.
// The outline's alpha is the rim width in pixels: with 3, the rim is solid up to 2 pixels from the
// border and gone at 3.
const char* const kMeshFragment = R"(in vec3 vWorld;
in vec3 vLocal;
flat in vec4 vColor;
flat in vec4 vOutline;
uniform vec3 uCameraPosition;
uniform vec3 uTowardLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uMaterial;  // 0 matte, 1 glossy, 2 unlit
uniform int uHexRim;    // 1 while drawing hexagon prisms
uniform int uShadows;   // 1 when the shadow map holds this frame's casters
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProjection;
uniform vec2 uShadowTexel;
uniform float uShadowNormalOffset;
uniform float uTime;  // seconds of game time, for the water's ripples
out vec4 fragColor;

vec3 ToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

// 1 in full light, down to 0 in full shadow; four taps of the hardware's
// filtered comparison make a soft edge about three texels wide.
float Sunlit(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec4 at = uLightViewProjection * vec4(vWorld + n * uShadowNormalOffset, 1.0);
    vec3 s = at.xyz / at.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    vec2 d = uShadowTexel * 0.9;
    float sum = textureLod(uShadowMap, vec3(s.xy + vec2(-d.x, -d.y), s.z), 0.0) +
                textureLod(uShadowMap, vec3(s.xy + vec2(d.x, -d.y), s.z), 0.0) +
                textureLod(uShadowMap, vec3(s.xy + vec2(-d.x, d.y), s.z), 0.0) +
                textureLod(uShadowMap, vec3(s.xy + vec2(d.x, d.y), s.z), 0.0);
    return sum * 0.25;
}

void main() {
    // Derivatives only in uniform control flow: taken before any branch.
    vec3 faceNormal = cross(dFdx(vWorld), dFdy(vWorld));
    vec2 q = vLocal.xz;
    float ring = max(abs(q.x), max(abs(dot(q, vec2(0.5, 0.8660254))),
                                   abs(dot(q, vec2(-0.5, 0.8660254)))));
    float edge = 0.4330127 - ring;
    float edgeStep = max(fwidth(edge), 1e-6);

    vec3 color = vColor.rgb;
    if (uMaterial != 2) {
        vec3 n = normalize(faceNormal);
        vec3 toEye = uCameraPosition - vWorld;
        if (dot(n, toEye) < 0.0) n = -n;
        float ripple = 0.0;
        if (uMaterial == 1 && n.y > 0.7) {
            // Water: two slow wave trains tilt the surface a little, so the
            // sun's glint and the shade drift across it.
            vec2 w = vWorld.xz;
            float a = w.x * 2.1 + w.y * 0.8 + uTime * 1.3;
            float b = w.y * 2.7 - w.x * 0.6 - uTime * 1.1;
            n = normalize(n + vec3(cos(a) * 0.07, 0.0, cos(b) * 0.07));
            ripple = sin(a) * sin(b);
        }
        float diffuse = max(dot(n, uTowardLight), 0.0);
        float sun = diffuse > 0.0 ? Sunlit(n) : 1.0;
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        color = vColor.rgb * (ambient + uLightColor * diffuse * sun);
        if (uMaterial == 1) {
            vec3 h = normalize(uTowardLight + normalize(toEye));
            color += uLightColor * 0.4 * pow(max(dot(n, h), 0.0), 48.0) * sun;
            // Light crests of the ripples.
            color += vec3(0.05, 0.06, 0.07) * smoothstep(0.55, 0.95, ripple);
        }
    }
    if (uHexRim == 1 && vOutline.a > 0.0 && vLocal.y > 0.999) {
        // Distance to the top face's edge in pixels, so the rim keeps its width
        // at any distance and scale.
        float pixels = edge / edgeStep;
        float rim = 1.0 - smoothstep(vOutline.a - 1.0, vOutline.a, pixels);
        color = mix(color, vOutline.rgb, rim);
    }
    fragColor = vec4(ToSrgb(color), vColor.a);
}
)";

// The corners come from the vertex number alone, so no buffer is needed. Depth 1.0 puts the sky on
// the far plane. vHeight runs from 0 at the bottom of the frame to 1 at the top.
const char* const kSkyVertex = R"(out float vHeight;
void main() {
    // One triangle that covers the frame: corners (-1,-1), (3,-1), (-1,3).
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vHeight = corner.y * 0.5 + 0.5;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The curve is flat at both ends, so the blend has no visible start: a quarter of the way up, the
// zenith's share is 0.0625 * 2.5, about 0.16.
const char* const kSkyFragment = R"(in float vHeight;
uniform vec3 uZenith;   // sRGB at the top of the frame
uniform vec3 uHorizon;  // sRGB at the bottom
out vec4 fragColor;
void main() {
    float t = clamp(vHeight, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uZenith, t * t * (3.0 - 2.0 * t)), 1.0);
}
)";

// Must place vertices exactly as kMeshVertex does, or shadows would come away from their meshes.
const char* const kShadowVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aRow0;
layout(location = 2) in vec4 aRow1;
layout(location = 3) in vec4 aRow2;
uniform mat4 uLightViewProjection;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    gl_Position = uLightViewProjection * vec4(world, 1.0);
}
)";

// Empty because only depth is needed, and that is written without any fragment output.
const char* const kShadowFragment = R"(void main() {}
)";

// The corner is turned within the quad's plane and then laid along the camera's axes, so the quad
// faces the camera at any rotation. vUv keeps the unturned corner, which makes the shape turn with
// the quad. Adding 0.5 before int() rounds to the nearest shape number.
const char* const kParticleVertex = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aRotationShape;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
flat out vec4 vColor;
flat out int vShape;
void main() {
    float c = cos(aRotationShape.x);
    float s = sin(aRotationShape.x);
    vec2 corner = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 world = aCenterSize.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * aCenterSize.w;
    vUv = aCorner;
    vColor = aColor;
    vShape = int(aRotationShape.y + 0.5);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Each branch computes how much of the pixel its shape covers, and numbers above 3 give confetti.
// Fragments below 0.004, about one step of an 8-bit channel, are dropped. The colour is not
// multiplied by alpha, since the blend function does that.
const char* const kParticleFragment = R"(in vec2 vUv;
flat in vec4 vColor;
flat in int vShape;
out vec4 fragColor;

vec3 ToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

void main() {
    vec2 p = vUv;  // -0.5 .. 0.5
    float r = length(p);
    float a = 0.0;
    if (vShape == 0) {
        // Sparkle: a four-pointed star with a small glow.
        float arms = max((1.0 - abs(p.x) * 2.0) * smoothstep(0.09, 0.0, abs(p.y)),
                         (1.0 - abs(p.y) * 2.0) * smoothstep(0.09, 0.0, abs(p.x)));
        a = max(arms, smoothstep(0.22, 0.0, r));
    } else if (vShape == 1 || vShape == 2) {
        // Dust and smoke: a soft round puff.
        a = smoothstep(0.5, 0.05, r);
        a *= a;
    } else if (vShape == 3) {
        // Bird: a flat "v" of two wings.
        float d = min(Segment(p, vec2(-0.42, 0.12), vec2(0.0, -0.08)),
                      Segment(p, vec2(0.0, -0.08), vec2(0.42, 0.12)));
        a = smoothstep(0.07, 0.04, d);
    } else {
        // Confetti: a small paper strip.
        a = step(abs(p.x), 0.3) * step(abs(p.y), 0.17);
    }
    a *= vColor.a;
    if (a < 0.004) discard;
    fragColor = vec4(ToSrgb(vColor.rgb), a);
}
)";

}  // namespace hex::shaders
