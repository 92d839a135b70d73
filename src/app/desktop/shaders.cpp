/*
 * Holds the renderer's GLSL and turns it into linked GL programs, reusing the driver's own
 * binaries from disk where it can. A vertex and fragment pair is looked up by name, the target's
 * header and the build's defines are put in front, and the finished texts serve both as compiler
 * input and as the key of the cached binary. The shaders also share a convention: solid meshes and
 * the sky leave a blur amount in alpha, which the depth of field later mixes by, so a change to
 * that alpha concerns all of them. Compiling and caching need a current GL context.
 */
#include "app/desktop/shaders.hpp"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace app::desktop {

namespace {

// ---- meshes: sun, ambient, gloss, metal, patterns, shadows, fog ----

const char* kMeshVs = R"(
// Shadow maps (SHADOWS 1) or none (0: blobs are drawn under the cars instead).
#ifndef SHADOWS
#define SHADOWS 1
#endif
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
uniform vec3 uEye;
uniform vec3 uViewDir;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out float vDepth;  // distance in front of the camera: affine, so exact when interpolated
#if SHADOWS
out vec4 vLight;
#endif
// Every build puts a vertex at exactly the same depth, so that a pattern layer passes the
// depth test (LEQUAL) on the body it shares a mesh with.
invariant gl_Position;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  vDepth = dot(w.xyz - uEye, uViewDir);
#if SHADOWS
  vLight = uLightViewProj * w;
#endif
  gl_Position = uViewProj * w;
}
)";

// Colour runs through pattern, light, fog and tone map in that order. The alpha written has two
// meanings: opacity for overlays and see-through draws, blur amount for solid ones, so solid draws
// must not be blended by it. With uFocus (10, 4, 0.1) a point 17 deep is 7 off, 5 beyond the sharp
// zone, and gets 0.5. The tone map takes 1.75 to 0.75 + 1 / 5 = 0.95. The #ifndef values are only
// defaults; a build's defines come earlier in the text and win. SHADOWS must agree with the vertex
// stage, since vLight exists in both or in neither.
const char* kMeshFs = R"(
#ifndef SHADOWS
#define SHADOWS 1
#endif
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vDepth;
#if SHADOWS
in vec4 vLight;
uniform sampler2DShadow uShadow;
#endif
uniform vec4 uColor;
uniform float uGloss;
uniform vec2 uShininess;  // the highlight's exponent and its scale
uniform float uMetal;
uniform float uCoat;  // clear coat 0..1
uniform float uAlpha;
uniform int uMode;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uEye;
// The point lights that reach the draw, nearest first: position and 1 / range, and colour.
// A software renderer runs every branch of a shader for every pixel, so the loop costs all
// POINT_LIGHTS of them whatever the count: the builds keep it short.
#ifndef POINT_LIGHTS
#define POINT_LIGHTS 3
#endif
uniform vec4 uPointPos[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
uniform float uShadowTexel;
uniform vec3 uFocus;  // focal distance, focal size, and blur per metre out of focus
// How a draw is lit, one build each: 0 not at all (unlit and glowing materials), 1 lit and
// dull (ground, asphalt: no highlights or reflections), 2 lit and glossy or metallic. A
// software renderer runs every branch of a shader for every pixel, so what a draw doesn't
// need has to be left out of its build. Within a build, uniforms: each linked program costs
// such a renderer over a megabyte.
#ifndef LIGHTING
#define LIGHTING 2
#endif
// The finish: 0 dull, 1 glossy or metallic, 2 glossy under a clear coat (paint).
uniform int uFinish;
uniform int uPointCount;
// A pattern layer over a body's paint (1): the pattern in the material's colour, blended by
// its coverage.
uniform int uOverlay;
out vec4 fragColor;

// How much the depth of field blurs a point (0 sharp); kept in the alpha of the solid pass.
float blurAmount() {
  float off = max(abs(vDepth - uFocus.x) - uFocus.y * 0.5, 0.0);
  return clamp(off * uFocus.z, 0.0, 1.0);
}

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float segment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a;
  vec2 ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float star(vec2 p, float r) {
  float a = atan(p.y, p.x) + 1.5708;
  float k = 6.2832 / 5.0;
  float m = mod(a + k * 0.5, k) - k * 0.5;
  float rr = r * (0.5 + 0.5 * cos(m * 5.0)) * 0.6 + r * 0.4;
  return step(length(p), rr * 0.8);
}

// The pattern's colour (rgb) and coverage (a) at a point of the surface. Each pattern is its
// own build of the program (PATTERN 1..16), so plain paint pays nothing for the others.
#ifndef PATTERN
#define PATTERN 0
#endif
vec4 patternAt(vec2 uv, vec3 base) {
  float lum = dot(base, vec3(0.3, 0.59, 0.11));
  vec3 ink = lum > 0.45 ? base * 0.2 : mix(base, vec3(1.0), 0.75);
  float m = 0.0;
#if PATTERN == 1
  m = step(0.5, fract(uv.y * 6.0));
#elif PATTERN == 2
  m = mod(floor(uv.x * 8.0) + floor(uv.y * 8.0), 2.0);
#elif PATTERN == 3
  {
    float edge = 0.42 + sin(uv.x * 19.0) * 0.1 + sin(uv.x * 47.0 + 1.7) * 0.05;
    m = step(uv.y, edge);
    ink = mix(vec3(1.0, 0.85, 0.1), vec3(0.9, 0.15, 0.02), clamp(uv.y / max(edge, 0.01), 0.0, 1.0));
  }
#elif PATTERN == 4
  {
    vec2 c = fract(uv * 8.0) - 0.5;
    m = step(dot(c, c), 0.08);
  }
#elif PATTERN == 5
  {
    float d = abs(uv.x - 0.5);
    m = step(d, 0.14) * step(0.04, d);
  }
#elif PATTERN == 6
  {
    float n = noise(uv * 5.0) * 0.65 + noise(uv * 11.0) * 0.35;
    m = step(0.55, n);
    ink = mix(base, vec3(0.2, 0.25, 0.12), 0.7);
  }
#elif PATTERN == 7
  {
    m = step(0.5, fract(uv.y * 5.0 + abs(fract(uv.x * 6.0) - 0.5) * 0.8));
  }
#elif PATTERN == 8
  {
    m = star(fract(uv * 5.0) - 0.5, 0.45);
    ink = vec3(1.0, 0.9, 0.2);
  }
#elif PATTERN == 9
  {
    vec2 q = uv * vec2(8.0, 9.2);
    vec2 a = mod(q, vec2(1.0, 1.732)) - vec2(0.5, 0.866);
    vec2 b = mod(q + vec2(0.5, 0.866), vec2(1.0, 1.732)) - vec2(0.5, 0.866);
    vec2 g = dot(a, a) < dot(b, b) ? a : b;
    vec2 h = abs(g);
    float d = max(dot(h, vec2(0.866, 0.5)), h.x);
    m = step(0.42, d);
  }
#elif PATTERN == 10
  {
    m = step(0.5, fract(uv.y * 6.0 + sin(uv.x * 12.566) * 0.2));
  }
#elif PATTERN == 11
  {
    m = step(0.72, fract(uv.x * 5.0 + noise(uv * vec2(3.0, 9.0)) * 0.9));
    ink = vec3(0.05);
  }
#elif PATTERN == 12
  {
    vec2 c = floor(uv * 48.0);
    float w = mod(c.x + c.y, 2.0);
    m = 0.55 + 0.25 * w;
    ink = vec3(0.08, 0.08, 0.09) + vec3(0.12) * w * fract(uv.x * 48.0);
  }
#elif PATTERN == 13
  {
    float x = uv.x * 4.0;
    float zig = (abs(fract(x) - 0.5) - 0.25) * 0.5;
    m = step(abs(uv.y - 0.5 - zig), 0.05);
    ink = vec3(1.0, 0.95, 0.3);
  }
#elif PATTERN == 14
  {
    vec2 g = abs(fract(uv * 8.0) - 0.5);
    m = step(0.44, max(g.x, g.y));
  }
#elif PATTERN == 15
  {
    vec2 c = uv - 0.5;
    m = step(0.5, fract(atan(c.y, c.x) / 6.2832 * 16.0));
  }
#elif PATTERN == 16
  {
    m = step(0.62, hash(floor(uv * 14.0)));
    ink = mix(base, vec3(0.1, 0.9, 0.4), 0.6);
  }
#endif
  if (uOverlay != 0) {
    // On a layer of its own the pattern wears the layer's colour; flames still burn hotter
    // towards their roots.
#if PATTERN == 3
    ink = mix(base, min(base * 1.5 + 0.25, vec3(1.0)), clamp(1.0 - uv.y * 2.0, 0.0, 1.0));
#else
    ink = base;
#endif
  }
  return vec4(ink, m);
}

float shadowAt(vec3 n) {
#if !SHADOWS
  return 1.0;
#else
  if (uShadowTexel <= 0.0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0012 + 0.004 * (1.0 - clamp(dot(n, uSunDir), 0.0, 1.0));
  // Four filtered taps on a turned square, each already the mean of a 2x2 block of the map: a
  // soft edge without stair steps.
  float r = uShadowTexel * 1.25;
  float z = p.z - bias;
  float s = texture(uShadow, vec3(p.xy + vec2(-r, -r * 0.4), z));
  s += texture(uShadow, vec3(p.xy + vec2(r, r * 0.4), z));
  s += texture(uShadow, vec3(p.xy + vec2(-r * 0.4, r), z));
  s += texture(uShadow, vec3(p.xy + vec2(r * 0.4, -r), z));
  return s * 0.25;
#endif
}

// Highlights roll off instead of clipping: unchanged up to 0.75, then a soft shoulder that
// reaches white only in the limit.
vec3 toneMap(vec3 c) {
  vec3 x = max(c - 0.75, 0.0);
  return min(c, 0.75) + x / (1.0 + x * 4.0);
}

// The venue's sky as a gradient, looked up by a direction (what a shiny surface mirrors).
vec3 skyAt(vec3 r) {
  return r.y > 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(r.y))
                   : mix(uSkyHorizon, uGround, min(-r.y * 3.0, 1.0));
}

void main() {
  vec3 base = uColor.rgb;
  float alpha = uAlpha;
  vec4 p = patternAt(vUv, base);
  if (uOverlay != 0) {
    base = p.rgb;
    // Blended to nothing rather than discarded: a discard anywhere in the program would cost
    // the solid meshes that share it their early depth test.
    alpha *= p.a;
    if (alpha < 0.004) alpha = 0.0;
  } else {
#if PATTERN > 0
    base = mix(base, p.rgb, p.a);
#endif
  }
  vec3 col;
#if LIGHTING == 0
  // Lamps (mode 2): brighter than anything lit, kept in their colour by the tone map.
  col = uMode == 2 ? base * 2.2 : base;
#else
  {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    float shadow = shadowAt(n);
    // Sky-coloured light from above, the ground's colour bounced up from below.
    float up = n.y * 0.5 + 0.5;
    vec3 hemi = uAmbient * (0.6 + 0.4 * up) + mix(uGround * 0.35, uSkyTop * 0.3, up);
    // Metal flake paint keeps some of its colour as diffuse; a bare metal mostly reflects.
    vec3 diffuse = base * (1.0 - uMetal * 0.6);
    float ndl = max(dot(n, uSunDir), 0.0);
    col = diffuse * (hemi + uSunColor * ndl * shadow);
#if LIGHTING == 2
    {
    // Cheap stand-ins for pow(): software renderers pay dearly for transcendentals.
    vec3 h = normalize(uSunDir + v);
    float nh = max(dot(n, h), 0.0);
    float t = max(1.0 - (1.0 - nh) * uShininess.x * 0.25, 0.0);
    t *= t;
    float spec = t * t * uShininess.y;
    // Metals tint what they reflect with their own colour; others reflect it white.
    vec3 specCol = mix(vec3(0.04), base, uMetal);
    vec3 env = skyAt(reflect(-v, n));
    float f = 1.0 - max(dot(n, v), 0.0);
    float f2 = f * f;
    float fres = f2 * f2 * f;
    col += uSunColor * specCol * spec * shadow;
    col += env * mix(specCol, vec3(1.0), fres) * uGloss * (0.5 + 0.4 * uMetal);
    if (uFinish == 2) {
    // The clear coat: a clear varnish over the paint with a sharp highlight of its own over
    // the broad one, mirroring the sky most at grazing angles.
    float c = max(1.0 - (1.0 - nh) * 160.0, 0.0);
    c *= c;
    c *= c;
    float coatF = (0.05 + 0.95 * fres) * uCoat;
    col = col * (1.0 - coatF) + env * coatF + uSunColor * (c * 3.0 * uCoat) * shadow;
    }
    // Glass and other see-through surfaces turn into mirrors at grazing angles.
    // (A mirroring floor, mode 3, keeps its strength at every angle.)
    if (uAlpha < 0.999 && uMode != 3) alpha = mix(alpha, 1.0, fres * uGloss);
    }
#endif
    for (int i = 0; i < POINT_LIGHTS; ++i) {
      if (i >= uPointCount) break;
      vec3 l = uPointPos[i].xyz - vWorld;
      float d2 = max(dot(l, l), 1e-8);
      float inv = inversesqrt(d2);
      float att = clamp(1.0 - d2 * inv * uPointPos[i].w, 0.0, 1.0);
      col += diffuse * uPointColor[i] * (max(dot(n, l), 0.0) * inv * att * att);
    }
  }
#endif
  float fog = exp(-uFogDensity * length(uEye - vWorld));
  col = toneMap(mix(uFogColor, col, fog));
  fragColor = vec4(col, uOverlay != 0 ? alpha : uAlpha < 0.999 ? alpha : blurAmount());
}
)";

// ---- soft blob shadows: a dark ellipse on the ground under each vehicle ----

const char* kBlobVs = R"(
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
  vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vUv = c;
  gl_Position = uViewProj * uModel * vec4(c.x, 0.0, c.y, 1.0);
}
)";

// The quad's coordinates run from -1 to 1, so d is 1 at the middle of each side and about 1.41 in
// the corners. The blob is at full strength up to 0.35 and gone at 1, which leaves the corners
// clear and makes the shape an ellipse once the model matrix stretches it. At d = 0.675, halfway
// through the fade, a strength of 0.55 gives an alpha of 0.275.
const char* kBlobFs = R"(
in vec2 vUv;
uniform float uStrength;
out vec4 fragColor;
void main() {
  float d = length(vUv);
  fragColor = vec4(0.0, 0.0, 0.0, (1.0 - smoothstep(0.35, 1.0, d)) * uStrength);
}
)";

// ---- shadow map ----

const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// The shadow map takes its depth from rasterisation, so the colour written here carries no
// information.
const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// ---- full-screen triangle, shared by the sky and the post pass ----

const char* kFullscreenVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The view ray is affine across the screen (far-plane point minus near-plane point), so the
// vertices work it out and the pixels only normalise it.
const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The order of the layers matters: gradient, stars, sun, then clouds, so clouds cover both the
// stars and the sun. With uClouds at 0.5 a noise value of 0.6 gives a cover of 0.1 * 3.5 = 0.35. A
// uSunSize of 0 drops the disc, and avoids dividing by a zero rim, but keeps the glow. Below the
// horizon the fog colour turns into the ground's, fully so at d.y = -1/6. The tone map is the same
// curve as the mesh shader's, so fog comes out in one colour on meshes and sky. Alpha is one blur
// amount for the whole sky.
const char* kSkyFs = R"(
// The venue's extras, clouds and stars, by uniform branches: one program serves every venue.
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uFarBlur;
uniform float uSunSize;
uniform float uClouds;
uniform vec3 uCloudColor;
uniform float uStars;
out vec4 fragColor;

// Arithmetic hash and value noise (no sin(): cheap on software renderers).
float hash(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
vec3 toneMap(vec3 c) {
  vec3 x = max(c - 0.75, 0.0);
  return min(c, 0.75) + x / (1.0 + x * 4.0);
}

void main() {
  vec3 d = normalize(vRay);
  vec3 col;
  if (d.y >= 0.0) {
    col = mix(uSkyHorizon, uSkyTop, pow(d.y, 0.6));
    if (uStars > 0.001) {
    // A sparse field of points on the dome, showing where the sky is dark.
    vec2 sp = d.xz / (d.y + 0.3) * 70.0;
    vec2 cell = floor(sp);
    float h = hash(cell);
    vec2 at = vec2(hash(cell + 17.0), hash(cell + 31.0)) * 0.6 + 0.2;
    float r = length(fract(sp) - at);
    float star = step(0.93, h) * max(1.0 - r * 7.0, 0.0);
    float dark = 1.0 - clamp(dot(col, vec3(0.4)) * 2.5, 0.0, 1.0);
    col += vec3(0.9, 0.95, 1.0) * star * (h - 0.9) * 14.0 * uStars * dark * min(d.y * 6.0, 1.0);
    }
    // The sun: a disc with a soft rim, and its glow (s^12, by squaring).
    float s = max(dot(d, uSunDir), 0.0);
    float s2 = s * s;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float rim = 0.00045 * uSunSize * uSunSize;
    float disc = uSunSize > 0.0 ? clamp((s - (1.0 - rim)) / (rim * 0.4), 0.0, 1.0) : 0.0;
    col += uSunColor * (disc * 2.5 + s8 * s4 * 0.14);
    if (uClouds > 0.001) {
    // Clouds on a plane high above, thinning towards the horizon, lit on the sun's side.
    vec2 cp = d.xz / (d.y + 0.1) * 1.3;
    float n = noise(cp) * 0.55 + noise(cp * 2.3 + 3.7) * 0.3 + noise(cp * 5.1 + 1.3) * 0.15;
    float cover = clamp((n - (1.0 - uClouds)) * 3.5, 0.0, 1.0) * min(d.y * 8.0, 1.0);
    vec3 lit = uCloudColor * (0.8 + 0.35 * s4 + 0.15 * (n - 0.5));
    col = mix(col, lit, cover * 0.92);
    }
  } else {
    col = mix(uFogColor, uGround, clamp(-d.y * 6.0, 0.0, 1.0));
  }
  fragColor = vec4(toneMap(col), uFarBlur);
}
)";

// ---- particles as round point sprites ----

const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aShape;  // size in metres, kind (0 smoke, 1 fire, 2 spark, 3 halo), spin
uniform mat4 uViewProj;
uniform float uPixelScale;
uniform vec2 uFade;  // sprite sizes in pixels: fading from the first, gone at the second
out vec4 vColor;
flat out float vKind;
flat out vec2 vTurn;
void main() {
  vec4 c = uViewProj * vec4(aPos, 1.0);
  float px = aShape.x * uPixelScale / max(c.w, 0.05);
  // A puff passing close to the camera fades out as it grows over much of the view: it would
  // hide the race and blend a screenful of pixels. One that has gone is not drawn. (A lamp's
  // halo keeps its glow.)
  float keep = aShape.y > 2.5 ? 1.0 : 1.0 - smoothstep(uFade.x, uFade.y, px);
  gl_Position = keep > 0.02 ? c : vec4(0.0, 0.0, 2.0, 1.0);
  gl_PointSize = clamp(px, 1.0, aShape.y > 2.5 ? 255.0 : uFade.y);
  vColor = vec4(aColor.rgb, aColor.a * keep);
  vKind = aShape.y;
  vTurn = vec2(cos(aShape.z), sin(aShape.z));
}
)";

// Kinds are tested from the highest down at half steps, so 3 is caught first and 0 falls through
// to smoke. Halos and sparks return before the texture is read. Halfway out r is 0.25: a halo has
// fallen to 0.25 of its alpha, a spark only to about 0.56. Puffs are turned by the vertex's spin,
// which takes the sprite's corners outside 0..1 (to about 1.2 at 45 degrees), where the texture's
// wrap mode decides what is read. gl_PointCoord runs downwards, so a negative d.y is the top, the
// side that smoke has lighter.
const char* kParticleFs = R"(
in vec4 vColor;
flat in float vKind;
flat in vec2 vTurn;
uniform sampler2D uPuff;
out vec4 fragColor;
void main() {
  vec2 d = gl_PointCoord * 2.0 - 1.0;
  float r = dot(d, d);
  if (vKind > 2.5) {
    // A lamp's halo: a smooth falloff, brightest at the lamp.
    float a = max(1.0 - sqrt(r), 0.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a);
    return;
  }
  if (vKind > 1.5) {
    // A spark: a small hard point of light.
    float a = max(1.0 - r, 0.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a);
    return;
  }
  vec2 q = vec2(d.x * vTurn.x - d.y * vTurn.y, d.x * vTurn.y + d.y * vTurn.x);
  float puff = texture(uPuff, q * 0.5 + 0.5).r;
  vec3 rgb = vColor.rgb;
  if (vKind > 0.5) {
    // Fire burns white-hot at the heart of each puff.
    float core = max(1.0 - r * 2.2, 0.0);
    rgb = mix(rgb, vec3(1.0, 0.96, 0.85), core * core * vColor.a);
  } else {
    // Smoke is lit from above and a little darker in its thick middle.
    rgb *= 0.85 + 0.25 * (d.y * -0.5 + 0.5) - 0.12 * puff;
  }
  fragColor = vec4(rgb, vColor.a * puff);
}
)";

// ---- depth of field: a blurred copy at quarter size, mixed in by distance from the focus ----

const char* kBlurFs = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
  // Eight bilinear taps on a ring, each the mean of four texels.
  vec3 s = texture(uColor, vUv).rgb * 2.0;
  s += texture(uColor, vUv + uTexel * vec2(1.5, 0.5)).rgb;
  s += texture(uColor, vUv + uTexel * vec2(-1.5, -0.5)).rgb;
  s += texture(uColor, vUv + uTexel * vec2(-0.5, 1.5)).rgb;
  s += texture(uColor, vUv + uTexel * vec2(0.5, -1.5)).rgb;
  s += texture(uColor, vUv + uTexel * vec2(1.1, 1.1)).rgb;
  s += texture(uColor, vUv + uTexel * vec2(-1.1, -1.1)).rgb;
  s += texture(uColor, vUv + uTexel * vec2(-1.1, 1.1)).rgb;
  s += texture(uColor, vUv + uTexel * vec2(1.1, -1.1)).rgb;
  fragColor = vec4(s / 10.0, 1.0);
}
)";

// ---- the smaller 3D view stretched over the window ----

const char* kStretchVs = R"(
NOPERSPECTIVE out vec2 vUv;
void main() {
  // Two triangles of a rectangle: corners 0 1 2, 2 1 3.
  int k = gl_VertexID == 3 ? 2 : gl_VertexID == 4 ? 1 : gl_VertexID == 5 ? 3 : gl_VertexID;
  vec2 c = vec2(float(k & 1), float((k >> 1) & 1));
  vUv = c;
  gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The qualifier on vUv has to match the one in kStretchVs. Alpha is forced to 1 because the view's
// own alpha can hold a blur amount, which would be wrong as opacity in the window.
const char* kStretchFs = R"(
NOPERSPECTIVE in vec2 vUv;
uniform sampler2D uColor;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uColor, vUv).rgb, 1.0); }
)";

// Edge smoothing on the finished view: where the brightness changes, blend along the edge.
const char* kFxaaFs = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(uColor, vUv).rgb;
  float lNW = luma(texture(uColor, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
  float lNE = luma(texture(uColor, vUv + vec2(1.0, -1.0) * uTexel).rgb);
  float lSW = luma(texture(uColor, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
  float lSE = luma(texture(uColor, vUv + vec2(1.0, 1.0) * uTexel).rgb);
  float lM = luma(m);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.05, lMax * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcp, -8.0, 8.0) * uTexel;
  vec3 a = 0.5 * (texture(uColor, vUv - dir * (1.0 / 6.0)).rgb +
                  texture(uColor, vUv + dir * (1.0 / 6.0)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uColor, vUv - dir * 0.5).rgb +
                             texture(uColor, vUv + dir * 0.5).rgb);
  float lB = luma(b);
  fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

// The weight is the alpha left by the solid and sky shaders: 0 keeps the sharp texel, 0.25 takes a
// quarter from the blurred copy, 1 takes all of it. texelFetch goes by the pixel's position, so
// the target must be as large as the view; a scaled view therefore has to pass through a texture
// of its own size first. The blurred copy is smaller and is read by vUv with filtering. The
// result's alpha is 1, so the blur amount ends here.
const char* kDofFs = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uBlur;
out vec4 fragColor;
void main() {
  // The sharp view is drawn at this pass's size: its own texel, no filtering.
  vec4 sharp = texelFetch(uColor, ivec2(gl_FragCoord.xy), 0);
  vec3 soft = texture(uBlur, vUv).rgb;
  fragColor = vec4(mix(sharp.rgb, soft, sharp.a), 1.0);
}
)";

// ---- user interface: rounded rects, textures (text), icons ----

const char* kUiVs = R"(
#ifndef MODE
#define MODE 0
#endif
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
#if MODE == 0
// Rects come in batches, each vertex with its rect's corner, place, colour and corner radius:
// a software renderer pays for every draw, and a chart is hundreds of rects.
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aRect;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRadius;
flat out vec4 vRect;
flat out vec4 vColor;
flat out float vRadius;
#else
uniform vec4 uRect;
#endif
void main() {
#if MODE == 0
  vec2 c = aCorner;
  vec4 rect = aRect;
  vRect = aRect;
  vColor = aColor;
  vRadius = aRadius;
#else
  vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec4 rect = uRect;
#endif
  vLocal = c * rect.zw;
  vUv = vec2(c.x, 1.0 - c.y);
  vec2 p = rect.xy + vLocal;
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are signed distances, negative inside, and clamp(0.5 - d) turns them into coverage: 1
// from half a unit inside, 0.5 on the edge, 0 from half a unit outside. That gives an edge one
// unit wide, so the distance must be in the rect's units. Icons are worked out in a -1..1 square
// and scaled back by s for that reason: in a rect of 40 by 24, s is 12 and the icon fills the
// middle 24 by 24. A corner radius is capped at half the shorter side. Text takes its coverage
// from the texture's red channel.
const char* kUiFs = R"(
#ifndef MODE
#define MODE 0
#endif
in vec2 vLocal;
in vec2 vUv;
#if MODE == 0
flat in vec4 vRect;
flat in vec4 vColor;
flat in float vRadius;
#else
uniform vec4 uRect;
uniform vec4 uColor;
#endif
uniform int uIcon;
uniform sampler2D uTex;
out vec4 fragColor;

float box(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float seg(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a;
  vec2 ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float tri(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a;
  vec2 e1 = c - b;
  vec2 e2 = a - c;
  float s0 = e0.x * (p.y - a.y) - e0.y * (p.x - a.x);
  float s1 = e1.x * (p.y - b.y) - e1.y * (p.x - b.x);
  float s2 = e2.x * (p.y - c.y) - e2.y * (p.x - c.x);
  bool inside = (s0 >= 0.0 && s1 >= 0.0 && s2 >= 0.0) || (s0 <= 0.0 && s1 <= 0.0 && s2 <= 0.0);
  float d = min(min(seg(p, a, b), seg(p, b, c)), seg(p, c, a));
  return inside ? -d : d;
}
// Signed distance of an icon in a -1..1 square.
float icon(vec2 p, int id) {
  float t = 0.13;
  if (id == 1) {  // lock
    float body = box(p - vec2(0.0, -0.3), vec2(0.62, 0.48), 0.1);
    float ring = abs(length(p - vec2(0.0, 0.22)) - 0.36) - t;
    ring = p.y < 0.22 ? max(ring, -(p.y - 0.0)) : ring;
    return min(body, p.y > -0.1 ? ring : 1.0);
  }
  if (id == 2) {  // coin
    return min(abs(length(p) - 0.78) - 0.1, box(p, vec2(0.12, 0.42), 0.06));
  }
  if (id == 3) return min(seg(p, vec2(-0.6, 0.0), vec2(-0.2, -0.45)),
                          seg(p, vec2(-0.2, -0.45), vec2(0.65, 0.5))) - t;  // check
  if (id == 4) return min(seg(p, vec2(0.6, 0.0), vec2(-0.6, 0.0)),
                          min(seg(p, vec2(-0.6, 0.0), vec2(-0.1, 0.5)),
                              seg(p, vec2(-0.6, 0.0), vec2(-0.1, -0.5)))) - t;  // arrow left
  if (id == 5) return min(seg(p, vec2(-0.6, 0.0), vec2(0.6, 0.0)),
                          min(seg(p, vec2(0.6, 0.0), vec2(0.1, 0.5)),
                              seg(p, vec2(0.6, 0.0), vec2(0.1, -0.5)))) - t;  // arrow right
  if (id == 6) return min(seg(p, vec2(-0.55, -0.55), vec2(0.55, 0.55)),
                          seg(p, vec2(-0.55, 0.55), vec2(0.55, -0.55))) - t;  // close
  if (id == 7) {  // star
    float a = atan(p.x, p.y);
    float k = 6.2832 / 5.0;
    float m = abs(mod(a + k * 0.5, k) - k * 0.5);
    float r = mix(0.85, 0.38, clamp(m / (k * 0.5), 0.0, 1.0));
    return length(p) - r;
  }
  if (id == 8) return tri(p, vec2(-0.45, -0.6), vec2(-0.45, 0.6), vec2(0.65, 0.0));  // play
  if (id == 9) return min(seg(p, vec2(-0.6, 0.0), vec2(0.6, 0.0)),
                          seg(p, vec2(0.0, -0.6), vec2(0.0, 0.6))) - t;  // plus
  if (id == 10) return seg(p, vec2(-0.6, 0.0), vec2(0.6, 0.0)) - t;  // minus
  if (id == 11) return min(seg(p, vec2(0.0, -0.6), vec2(0.0, 0.6)),
                           min(seg(p, vec2(0.0, 0.6), vec2(-0.5, 0.1)),
                               seg(p, vec2(0.0, 0.6), vec2(0.5, 0.1)))) - t;  // arrow up
  if (id == 12) return min(seg(p, vec2(0.0, 0.6), vec2(0.0, -0.6)),
                           min(seg(p, vec2(0.0, -0.6), vec2(-0.5, -0.1)),
                               seg(p, vec2(0.0, -0.6), vec2(0.5, -0.1)))) - t;  // arrow down
  if (id == 13) {  // wheel: tyre, hub and spokes
    float r = length(p);
    float spokes = min(min(seg(p, vec2(-0.6, 0.0), vec2(0.6, 0.0)),
                           seg(p, vec2(-0.3, -0.52), vec2(0.3, 0.52))),
                       seg(p, vec2(-0.3, 0.52), vec2(0.3, -0.52))) - 0.07;
    return min(min(abs(r - 0.75) - 0.15, r - 0.18), max(spokes, r - 0.7));
  }
  if (id == 14) {  // gauge: a dial and its needle
    float r = length(p - vec2(0.0, -0.2));
    float arc = max(abs(r - 0.7) - 0.1, -(p.y + 0.2));
    return min(min(arc, seg(p, vec2(0.0, -0.2), vec2(0.4, 0.3)) - 0.09), r - 0.14);
  }
  return length(p) - 0.7;  // anything else: a dot
}
// One build per kind of element (MODE 0 rounded rect, 1 text, 2 icon).
void main() {
#if MODE == 0
  vec2 half_ = vRect.zw * 0.5;
  // Square corners (radius 0) come out whole: the rectangle's own edges are the shape.
  float d = box(vLocal - half_, half_, min(vRadius, min(half_.x, half_.y)));
  fragColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
#elif MODE == 1
  fragColor = vec4(uColor.rgb, uColor.a * texture(uTex, vUv).r);
#else
  vec2 half_ = uRect.zw * 0.5;
  float s = min(half_.x, half_.y);
  vec2 p = (vLocal - half_) / s;
  float d = icon(p, uIcon) * s;
  fragColor = vec4(uColor.rgb, uColor.a * clamp(0.5 - d, 0.0, 1.0));
#endif
}
)";

// Each entry is a name, a vertex text and a fragment text. The name is both the key for shaderBody
// and the label in compile errors, so renaming one means changing its callers too. The entries
// that share kFullscreenVs draw three vertices without any buffer, and their fragment stages have
// to take vUv as that stage declares it.
const std::vector<ShaderBody> kBodies = {
    {"mesh", kMeshVs, kMeshFs},
    {"depth", kDepthVs, kDepthFs},
    {"sky", kSkyVs, kSkyFs},
    {"particles", kParticleVs, kParticleFs},
    {"blur", kFullscreenVs, kBlurFs},
    {"dof", kFullscreenVs, kDofFs},
    {"stretch", kStretchVs, kStretchFs},
    {"ui", kUiVs, kUiFs},
    {"blob", kBlobVs, kBlobFs},
    {"fxaa", kFullscreenVs, kFxaaFs},
};

// Gives back a compiled shader that the caller must delete, or 0 with the driver's log in error.
// On success error is left as it was.
GLuint compileStage(GLenum stage, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(stage);
  // glShaderSource takes an array of strings, hence the address of a local pointer. The null
  // length array makes GL read up to the terminating zero, which c_str() supplies.
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // A longer log is cut to fit. The zeroed buffer is a valid string even if the driver writes
    // nothing into it.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    // The log has to be fetched before this, as it goes with the shader.
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// The reference is to the one static table, so callers can keep it, and pointers to its entries,
// as long as the program runs.
const std::vector<ShaderBody>& shaderBodies() {
  return kBodies;
}

// Finds a pair by its exact name with a plain scan, which is enough for a table this short. The
// reference stays valid, since the table is const and never changes size.
const ShaderBody& shaderBody(std::string_view name) {
  for (const auto& b : kBodies)
    if (name == b.name) return b;
  // An unknown name is a mistake in the calling code rather than a driver's failure, so it throws
  // instead of coming back as an error text.
  throw std::out_of_range("no shader " + std::string(name));
}

// Builds the full text of one stage: header, defines, body. The #version line has to come first,
// as GLSL allows only blanks and comments before it, which is why the bodies carry none. The
// result depends on nothing but the arguments, and ProgramCache relies on that: the same build
// gives the same text, and so the same file, at every start.
std::string shaderSource(GlslTarget target, bool fragment, std::string_view body,
                         std::string_view defines) {
  std::string s;
  if (target == GlslTarget::Desktop330) {
    // NOPERSPECTIVE becomes a real qualifier here and nothing at all on ES, so the stretch shaders
    // can use one text for both.
    s = "#version 330 core\n#define NOPERSPECTIVE noperspective\n";
  } else {
    // GLSL ES 3.00 has no noperspective; with w = 1 smooth is the same.
    s = "#version 300 es\n#define NOPERSPECTIVE\n";
    // ES fragment shaders have no default precision for float or for sampler2DShadow, so the mesh
    // shader wouldn't compile without these. Vertex shaders are highp already. Saying it in both
    // also keeps uniforms declared in both stages, such as the mesh's uEye, at one precision,
    // which ES requires for linking.
    s += fragment ? "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                    "precision highp sampler2DShadow;\n"
                  : "precision highp float;\nprecision highp int;\n";
  }
  // The defines go before the body so that its #ifndef defaults step aside. With "#define SHADOWS
  // 0" here the mesh shader skips its own "#define SHADOWS 1".
  s += defines;
  s += body;
  return s;
}

namespace {

// Folds a string into a running 64-bit hash. Taking h as an argument lets calls be chained, so
// several strings end up in one value. The multiplication is meant to wrap, which unsigned
// arithmetic defines.
uint64_t fnv1a(uint64_t h, const std::string& s) {
  // Read as unsigned char: a signed char above 127 would be widened to a negative number and
  // change the upper bits, giving other names on platforms with another char.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// glGetString returns null on an error, and a std::string can't be made from null, so that case
// becomes an empty string.
std::string glString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

}  // namespace

// Names the cache file after the driver and both complete sources. A changed define, an edited
// shader or another driver version leads to another name, so a binary that no longer fits is
// simply not found and needs no version check. load and store must both get the sources exactly as
// they are compiled.
std::filesystem::path ProgramCache::fileFor(const std::string& vertex,
                                            const std::string& fragment) {
  // The driver is asked once and the answer kept for the life of the cache. The separators make
  // the text non-empty even if all three strings are, so the question isn't repeated.
  if (driver_.empty())
    driver_ = glString(GL_VENDOR) + "|" + glString(GL_RENDERER) + "|" + glString(GL_VERSION);
  // The hash of the driver is the start value for the vertex text, and that result the start value
  // for the fragment text, so all three affect the name and their order counts.
  uint64_t h = fnv1a(fnv1a(fnv1a(1469598103934665603ull, driver_), vertex), fragment);
  char name[32];
  // Sixteen hex digits, the four characters of the extension and the final zero make 21, well
  // within the buffer. Leading zeros keep all names the same length.
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
  return dir_ / name;
}

// Tries to make a linked program from the file stored for these sources. Each failure, from a
// missing file to a binary the driver refuses, gives 0 and no message, as the caller can still
// compile from source. A program that is returned belongs to the caller.
unsigned ProgramCache::load(const std::string& vertex, const std::string& fragment) {
  GLint formats = 0;
  // A driver may support no binary format at all; then there is nothing to hand it, and the file
  // isn't even looked for.
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) return 0;
  std::ifstream in(fileFor(vertex, fragment), std::ios::binary);
  if (!in) return 0;
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file starts with four bytes for the binary's format. One that holds no more than those has
  // no program in it, and the size passed below would be zero or wrap around.
  if (data.size() <= sizeof(uint32_t)) return 0;
  uint32_t format = 0;
  // Copied out rather than read through a cast pointer, since a char buffer promises no alignment
  // or type for a uint32_t.
  std::memcpy(&format, data.data(), sizeof format);
  GLuint p = glCreateProgram();
  // The driver gets everything after the format bytes. It may turn down a binary it wrote itself
  // earlier, so the link status has to be read just as after a normal link.
  glProgramBinary(p, format, data.data() + sizeof format,
                  static_cast<GLsizei>(data.size() - sizeof format));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A refused program object is useless and is deleted, so that falling back to compiling leaves
    // nothing behind.
    glDeleteProgram(p);
    return 0;
  }
  // Counted only once the driver has accepted the binary, so failed attempts don't show in the
  // number.
  ++loaded_;
  return p;
}

// Saves a linked program's binary for later starts. Nothing is reported when it fails: the program
// in hand works either way, and the next start compiles again. The layout must stay the one load
// reads, the format in the first four bytes and the binary after it.
void ProgramCache::store(unsigned program, const std::string& vertex, const std::string& fragment) {
  GLint size = 0;
  // The length is 0 when the driver has no binary to give, and then no file is made.
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &size);
  if (size <= 0) return;
  std::vector<char> data(sizeof(uint32_t) + static_cast<size_t>(size));
  GLenum format = 0;
  GLsizei got = 0;
  // The binary is written straight behind the space left for the format. The driver reports the
  // real length in got, and only that many bytes are saved below.
  glGetProgramBinary(program, size, &got, &format, data.data() + sizeof(uint32_t));
  if (got <= 0) return;
  // Put into a uint32_t so that the file's header has the width load expects, whatever type GLenum
  // is.
  const uint32_t f = format;
  std::memcpy(data.data(), &f, sizeof f);
  // Written beside and renamed, so that a start never reads half a file.
  std::error_code ec;
  // With ec given, a failure here doesn't throw. If the folder can't be made, opening the file
  // below fails and store gives up there.
  std::filesystem::create_directories(dir_, ec);
  const std::filesystem::path file = fileFor(vertex, fragment);
  // The extension is added to the full name, as in "0123456789abcdef.bin.part". Being in the same
  // folder, the file can be renamed without being copied to another disk.
  std::filesystem::path part = file;
  part += ".part";
  {
    // The stream lives in a block of its own so that it is flushed and closed before the rename;
    // some systems won't rename an open file.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(data.data(),
              static_cast<std::streamsize>(sizeof(uint32_t) + static_cast<size_t>(got)));
    // Returning here skips the rename, so a write that failed never gets the name load looks for.
    // The next store of the same program truncates what is left.
    if (!out) return;
  }
  // Takes the place of an older file of that name. An error ends up in ec and is dropped, which
  // costs no more than a compile at the next start.
  std::filesystem::rename(part, file, ec);
}

// Gives back a linked program that the caller owns, or 0 with error naming the body and the step
// that failed. On success error isn't touched, so a message from an earlier program stays in it;
// judge by the return value. Without a cache each call compiles. Both failed and finished builds
// leave no shader objects behind.
unsigned compileProgram(GlslTarget target, const ShaderBody& body, std::string& error,
                        std::string_view defines, ProgramCache* cache) {
  // Both stages get the same defines. Inputs and outputs inside an #if, such as the mesh's vLight,
  // would otherwise exist in one stage only and the link would fail.
  const std::string vsSource = shaderSource(target, false, body.vertex, defines);
  const std::string fsSource = shaderSource(target, true, body.fragment, defines);
  // A hit skips compiling and linking altogether, and isn't stored again.
  if (cache)
    if (GLuint p = cache->load(vsSource, fsSource)) return p;
  // Collects the bare log, so that the caller's error is written only on failure and with the
  // shader's name in front.
  std::string err;
  GLuint vs = compileStage(GL_VERTEX_SHADER, vsSource, err);
  if (!vs) {
    error = std::string(body.name) + " vertex shader: " + err;
    return 0;
  }
  GLuint fs = compileStage(GL_FRAGMENT_SHADER, fsSource, err);
  if (!fs) {
    // The vertex stage did compile and no program holds it yet, so it has to be deleted here.
    glDeleteShader(vs);
    error = std::string(body.name) + " fragment shader: " + err;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // The hint counts only for links that come after it. It asks the driver to keep a binary that
  // store can fetch.
  if (cache) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion and go when the program does, so nothing else
  // has to remember them, whether the link works or not.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  // Two stages that compile can still fail to link, for instance when an input of the fragment
  // stage has no matching output. The log belongs to the program and is read before that is
  // deleted.
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string(body.name) + " link: " + log;
    glDeleteProgram(p);
    return 0;
  }
  // Stored only after a good link, and under the same two texts that load was given above, so the
  // next start finds it.
  if (cache) cache->store(p, vsSource, fsSource);
  return p;
}

}  // namespace app::desktop
