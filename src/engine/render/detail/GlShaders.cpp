/*
 * Assembles GLSL ES source text as plain strings; nothing here compiles or links it.
 * GlShaderSource puts the version line first, then the defines for instancing, untextured drawing
 * and the chosen program, then a vertex or fragment body whose #ifdef blocks react to them. Both
 * stages of a program have to be requested with the same ShaderProgram, because the defines decide
 * which varyings each stage declares. The shadow caster and the sky have short sources of their
 * own. Attribute locations are written into the text, so vertex layouts set up elsewhere must
 * agree with them.
 */
#include "engine/render/detail/GlShaders.h"

namespace Engine::detail {
namespace {

// Each define ends in a newline because the next piece of source is appended directly after it.
// LIT has to reach both stages: it swaps v_ViewDepth for v_Light and adds v_ShadowPos on either
// side. TILING matters only to the vertex body, where it applies _MainTex_ST to the texture
// coordinates. An empty string leaves the bare body: _Color times texture times vertex colour,
// without light or fog.
const char* Defines(ShaderProgram p) {
    switch (p) {
        case ShaderProgram::Lit: return "#define LIT 1\n#define FOG 1\n#define TILING 1\n";
        case ShaderProgram::Unlit: return "#define FOG 1\n#define TILING 1\n";
        // Without TILING the coordinates pass through unscaled, yet _MainTex is still sampled
        // unless the source is built untextured. Fog keeps a share f of the pixel's own colour: in
        // linear mode with start 10 and end 50, a depth of 20 gives f = (50 - 20) / 40 = 0.75.
        case ShaderProgram::VertexColor: return "#define FOG 1\n";
        // The fill line is in window pixels counted from the bottom: _FillStart 100, _FillEnd 300
        // and _FillState 0.25 put it at 150. A _FillState of 1 or more skips the test, so the
        // whole model keeps its colours.
        case ShaderProgram::Fill: return "#define LIT 1\n#define FOG 1\n#define TILING 1\n#define FILL 1\n";
        // A _Saturation of 0 gives full grey and 1 leaves the colour alone. Greying runs before
        // fog, so the fog colour itself is not desaturated.
        case ShaderProgram::Grey: return "#define LIT 1\n#define FOG 1\n#define TILING 1\n#define GREY 1\n";
        // The glow step overwrites the whole colour, alpha included, so _Color, the texture and
        // the vertex colour have no effect on the result.
        case ShaderProgram::Glow: return "#define GLOW 1\n";
        case ShaderProgram::Text: return "#define TEXT 1\n";
        // Lit by its own _CustomLightDir instead of the sun, so it needs no shadow map; the lock
        // tint works here as it does in LIT programs.
        case ShaderProgram::UI3D: return "#define UI3D 1\n#define FILL 1\n";
        case ShaderProgram::UIDefault: return "";
        case ShaderProgram::UIShadow: return "#define UI_SHADOW 1\n";
        case ShaderProgram::Particles: return "";
    }
    // Reached only by a value outside the cases above, which then gets the bare body.
    return "";
}

// In view space farther points have smaller z, so `behind` is positive for parts beyond the
// model's origin. With _PerspectiveNearPlane 5, _CustomScale 100 and _Perspective 1, the eye
// distance is 500 and a vertex 100 units behind is scaled by 1 / 1.2, about 0.83. The 0.05 floor
// keeps the divisor positive and limits enlargement to 20 times. Only x and y are scaled, so depth
// order is kept. u_LightDir points the way the light travels, hence its negation in the diffuse
// term. Lock shade runs from 0.55 facing down to 1.0 facing up.
const char* VertexBody = R"GLSL(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;

uniform mat4 u_View;
uniform mat4 u_Proj;
#ifdef INSTANCED
// Renderers sharing a mesh and material drawn in one call: each instance brings its matrices.
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;
layout(location = 8) in vec3 a_Normal0;
layout(location = 9) in vec3 a_Normal1;
layout(location = 10) in vec3 a_Normal2;
#define MODEL mat4(a_Model0, a_Model1, a_Model2, a_Model3)
#define NORMAL_MATRIX mat3(a_Normal0, a_Normal1, a_Normal2)
#else
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
#define MODEL u_Model
#define NORMAL_MATRIX u_NormalMatrix
#endif
#ifdef TILING
uniform vec4 _MainTex_ST;
#endif
#ifdef UI3D
uniform float _CustomScale;
uniform float _Perspective;
uniform float _PerspectiveNearPlane;
#endif

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
#ifndef LIT
out float v_ViewDepth;
#endif
#ifdef LIT
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;  // strength (0: no shadows), texel size, normal push (world units), fade start
uniform vec3 u_LightDir;
uniform vec3 u_CameraPos;
// A soft glow around the outline, for things the player should spot: colour, strength in alpha
// (0: none); _RimPower narrows it. Worked out per vertex, so it costs other pixels nothing but
// one interpolated value.
uniform vec4 _RimColor;
uniform float _RimPower;
out vec3 v_ShadowPos;  // the sun's projection is orthographic: no w to carry
// Sun diffuse term, lock shade, rim glow and view depth in one vector (fewer values for the
// rasteriser to set up per triangle). Lighting is worked out per vertex: our shapes are low-poly
// with flat or gently curved faces, where per-pixel lighting shows no difference but costs a
// normalised normal per pixel.
out vec4 v_Light;
#endif

void main() {
    vec3 local = a_Position;
#ifdef UI3D
    // Models inside screens are authored in metres and drawn by a camera of one unit per pixel.
    local *= _CustomScale;
#endif
    mat4 model = MODEL;
    vec4 world = model * vec4(local, 1.0);
    vec4 view = u_View * world;
#ifdef UI3D
    // A fake perspective around the model's own origin: parts farther from the viewer shrink
    // towards it, as if seen from _PerspectiveNearPlane model heights away.
    vec4 originView = u_View * (model * vec4(0.0, 0.0, 0.0, 1.0));
    float eyeDistance = max(_PerspectiveNearPlane * max(_CustomScale, 1e-4), 1e-4);
    float behind = originView.z - view.z;
    float s = 1.0 / max(1.0 + _Perspective * behind / eyeDistance, 0.05);
    view.xy = originView.xy + (view.xy - originView.xy) * s;
#endif
    v_WorldPos = world.xyz;
    v_Normal = normalize(NORMAL_MATRIX * a_Normal);
#ifdef LIT
    // Looked up a little off the surface, more so where the light grazes it, so a lit face never
    // shades itself.
    float grazing = 1.0 - abs(dot(v_Normal, normalize(u_LightDir)));
    v_ShadowPos = (u_ShadowMatrix * vec4(world.xyz + v_Normal * (u_ShadowParams.z * (0.25 + grazing)), 1.0)).xyz;
    float rim = 0.0;
    if (_RimColor.a > 0.0) {
        float facing = max(dot(v_Normal, normalize(u_CameraPos - world.xyz)), 0.0);
        rim = pow(1.0 - facing, max(_RimPower, 0.1)) * _RimColor.a;
    }
    v_Light = vec4(max(dot(v_Normal, -normalize(u_LightDir)), 0.0), 0.55 + 0.45 * (v_Normal.y * 0.5 + 0.5), rim, -view.z);
#endif
#ifdef TILING
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
#else
    v_Uv = a_Uv;
#endif
    v_Color = a_Color;
#ifndef LIT
    v_ViewDepth = -view.z;
#endif
    gl_Position = u_Proj * view;
}
)GLSL";

// The order of steps in main matters: lighting, lock tint, grey and fill each work on the colour
// left by the one before, and fog comes last so that it covers them all. In SunVisibility the five
// lookups are averaged by the factor 0.2, so three lit out of five give 0.6. Shadows fade over a
// quarter of the fade start: with a start of 40 they are at full strength up to 40, at half at 45
// and gone at 50. u_ShadowParams and _RimColor are declared in both stages and must keep matching
// types for the program to link.
const char* FragmentBody = R"GLSL(
precision highp float;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
#ifdef LIT
in vec4 v_Light;  // diffuse, lock shade, rim, view depth
#define VIEW_DEPTH v_Light.w
#else
in float v_ViewDepth;
#define VIEW_DEPTH v_ViewDepth
#endif
out vec4 o_Color;

uniform vec3 u_CameraPos;
uniform vec4 _Color;
uniform sampler2D _MainTex;

#ifdef LIT
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec4 _EmissionColor;
uniform highp sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;
uniform vec4 _RimColor;
in vec3 v_ShadowPos;

// How much sun reaches the point: 1 lit .. 0 in full shadow. One unfiltered comparison; only
// where neighbouring pixels disagree (an edge runs through this 2x2 block of pixels) do four more
// lookups around it soften the edge (most of the screen is wholly lit or wholly shaded and skips
// them). Called outside any branch, so the neighbours' values are there to compare.
float SunVisibility() {
    vec3 p = v_ShadowPos;
    float lit = texture(u_ShadowMap, p);
    if (fwidth(lit) > 0.0) {
        float t = u_ShadowParams.y * 0.75;
        lit += texture(u_ShadowMap, vec3(p.xy + vec2(-t, -t), p.z));
        lit += texture(u_ShadowMap, vec3(p.xy + vec2(t, -t), p.z));
        lit += texture(u_ShadowMap, vec3(p.xy + vec2(-t, t), p.z));
        lit += texture(u_ShadowMap, vec3(p.xy + vec2(t, t), p.z));
        lit *= 0.2;
    }
    // Outside the map, or past the shadow distance (where the fade below has ended): lit.
    if (u_ShadowParams.x <= 0.0 || VIEW_DEPTH >= u_ShadowParams.w * 1.25 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 ||
        p.z >= 1.0)
        return 1.0;
    // Fade out towards the end of the shadow distance instead of stopping at a line.
    float fade = clamp((VIEW_DEPTH - u_ShadowParams.w) / max(u_ShadowParams.w * 0.25, 1e-3), 0.0, 1.0);
    return mix(1.0, lit, u_ShadowParams.x * (1.0 - fade));
}
#endif
#if defined(LIT) || defined(UI3D)
uniform float _LerpValue;
uniform vec4 _LockColor;
#endif
#ifdef FOG
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;  // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
#endif
#ifdef FILL
uniform float _FillState;
uniform float _FillStart;
uniform float _FillEnd;
uniform vec4 _FillColor;
#endif
#ifdef GREY
uniform float _Saturation;
#endif
#ifdef GLOW
uniform vec4 _GlowColor;
uniform float _GlowPower;
#endif
#ifdef TEXT
uniform float _AlphaColor;
#endif
#ifdef UI3D
uniform vec4 _CustomLightDir;
#endif
#ifdef UI_SHADOW
uniform float _Fade;
#endif

void main() {
#ifdef NO_MAIN_TEX
    vec4 albedo = _Color * v_Color;
#else
    vec4 albedo = _Color * texture(_MainTex, v_Uv) * v_Color;
#endif
    vec4 color = albedo;
#ifdef LIT
    float diffuse = v_Light.x;
    diffuse *= SunVisibility();
    color.rgb = albedo.rgb * (u_Ambient + u_LightColor * diffuse) + _EmissionColor.rgb + _RimColor.rgb * v_Light.z;
#endif
#if defined(UI3D) || defined(GLOW)
    vec3 n = normalize(v_Normal);
#endif
#ifdef UI3D
    vec3 uiLight = normalize(_CustomLightDir.xyz + vec3(0.0, 0.0, 1e-6));
    float uiDiffuse = max(dot(n, -uiLight), 0.0);
    color.rgb = albedo.rgb * (0.45 + 0.7 * uiDiffuse);
#endif
#if defined(LIT) || defined(UI3D)
    // Lock shading: a locked item shows as a dark silhouette that keeps a hint of its form.
#ifdef LIT
    float shade = v_Light.y;
#else
    float shade = 0.55 + 0.45 * max(dot(n, vec3(0.0, 1.0, 0.0)) * 0.5 + 0.5, 0.0);
#endif
    color.rgb = mix(color.rgb, _LockColor.rgb * shade, clamp(_LerpValue, 0.0, 1.0));
#endif
#ifdef GREY
    float luma = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = mix(vec3(luma), color.rgb, clamp(_Saturation, 0.0, 1.0));
#endif
#ifdef FILL
    // Filled from the bottom: up to the line between _FillStart and _FillEnd (screen heights)
    // the model keeps its colours, above it it is flat _FillColor.
    if (_FillState < 1.0) {
        float line = mix(_FillStart, _FillEnd, max(_FillState, 0.0));
        if (gl_FragCoord.y > line) color.rgb = _FillColor.rgb;
    }
#endif
#ifdef GLOW
    vec3 toEye = normalize(u_CameraPos - v_WorldPos);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), max(_GlowPower, 0.01));
    color = vec4(_GlowColor.rgb * (0.35 + 0.65 * rim), _GlowColor.a);
#endif
#ifdef TEXT
    color.a *= _AlphaColor;
#endif
#ifdef UI_SHADOW
    color.a *= clamp(_Fade, 0.0, 1.0);
#endif
#ifdef FOG
    if (u_FogParams.x > 0.5) {
        float d = VIEW_DEPTH, f = 1.0;
        if (u_FogParams.x < 1.5) f = clamp((u_FogParams.w - d) / max(u_FogParams.w - u_FogParams.z, 1e-4), 0.0, 1.0);
        else if (u_FogParams.x < 2.5) f = exp(-u_FogParams.y * d);
        else f = exp(-(u_FogParams.y * d) * (u_FogParams.y * d));
        color.rgb = mix(u_FogColor.rgb, color.rgb, f);
    }
#endif
    o_Color = color;
}
)GLSL";

// Has no version line, because GlShadowCasterSource must put one, and perhaps the INSTANCED
// define, ahead of it. Position and model matrix use the same locations as in VertexBody, 0 and 4
// to 7; normals are not needed for depth.
const char* ShadowCasterVertex = R"GLSL(
layout(location = 0) in vec3 a_Position;
#ifdef INSTANCED
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;
#define MODEL mat4(a_Model0, a_Model1, a_Model2, a_Model3)
#else
uniform mat4 u_Model;
#define MODEL u_Model
#endif
uniform mat4 u_LightViewProj;
void main() { gl_Position = u_LightViewProj * (MODEL * vec4(a_Position, 1.0)); }
)GLSL";

// The empty main is enough: depth is written by the fixed part of the pipeline, and no colour
// output is declared.
const char* ShadowCasterFragment = R"GLSL(#version 300 es
precision mediump float;
void main() {}
)GLSL";

// Takes no vertex attributes: positions come from gl_VertexID, so the draw needs 12 * 48 * 6 =
// 3456 vertices as plain triangles, starting at 0. Vertex 79 is cell 13, corner 1: column 1, row
// 1, offset (1, 0), so grid point (2, 1). The view direction runs from the unprojected near point
// to the far one. With z and w both 1 the depth is exactly 1, so against a buffer cleared to 1 the
// depth test must accept equal values. Below the horizon the ground colour is complete at h =
// -0.25.
const char* SkyVertex = R"GLSL(#version 300 es
// A grid covering the screen at the far plane (depth testing keeps it behind everything), its
// colours worked out per vertex: the gradient changes slowly across the screen, and a software
// rasteriser then only blends colours per pixel.
const int Columns = 12;
const int Rows = 48;
uniform mat4 u_InvViewProj;
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;
uniform vec3 u_SunDir;    // towards the sun
uniform vec3 u_SunColor;
out vec3 v_Color;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
    ivec2 c = ivec2(cell - (cell / Columns) * Columns, cell / Columns);
    // Two triangles per cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    ivec2 d = corner == 0 || corner == 3 ? ivec2(0, 0) : corner == 1 ? ivec2(1, 0) : corner == 5 ? ivec2(0, 1) : ivec2(1, 1);
    vec2 p = vec2(c + d) / vec2(Columns, Rows) * 2.0 - 1.0;
    vec4 far = u_InvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = u_InvViewProj * vec4(p, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float h = dir.y;
    vec3 col = h >= 0.0 ? mix(u_SkyHorizon, u_SkyTop, sqrt(h)) : mix(u_SkyHorizon, u_SkyGround, min(-h * 4.0, 1.0));
    // A glow around the sun.
    float sun = max(dot(dir, u_SunDir), 0.0);
    col += u_SunColor * (pow(sun, 32.0) * 0.45 + pow(sun, 6.0) * 0.08) * step(-0.02, h);
    v_Color = col;
    gl_Position = vec4(p, 1.0, 1.0);
}
)GLSL";

// v_Color must keep the name and type that SkyVertex gives it, or the two stages will not link.
const char* SkyFragment = R"GLSL(#version 300 es
precision mediump float;
in vec3 v_Color;
out vec4 o_Color;
void main() { o_Color = vec4(v_Color, 1.0); }
)GLSL";

}  // namespace

// Instancing changes only the vertex stage, so the flag is ignored when the fragment source is
// asked for.
std::string GlShadowCasterSource(bool fragment, bool instanced) {
    // Returned as it stands, since it already starts with its version line and GLSL rejects a
    // second one.
    if (fragment) return ShadowCasterFragment;
    // The first literal is made a std::string so that + joins text; two bare character pointers
    // cannot be added.
    return std::string("#version 300 es\n") + (instanced ? "#define INSTANCED 1\n" : "") + ShadowCasterVertex;
}
// Both sky sources are complete, version line included, so nothing is put in front of them.
std::string GlSkySource(bool fragment) { return fragment ? SkyFragment : SkyVertex; }

// Lit with `instanced` gives, in order, the version line, INSTANCED, LIT, FOG, TILING and the
// body. Both flags are written into either stage: the fragment body does not test INSTANCED and
// the vertex body does not test NO_MAIN_TEX, so the extra define changes nothing there.
std::string GlShaderSource(ShaderProgram program, bool fragment, bool instanced, bool untextured) {
    // GLSL allows only comments and white space before #version, so this has to stay the first
    // piece.
    std::string s = "#version 300 es\n";
    if (instanced) s += "#define INSTANCED 1\n";
    // _MainTex stays declared but is no longer read, so the linker may drop it and its uniform
    // location can come back as -1.
    if (untextured) s += "#define NO_MAIN_TEX 1\n";
    // Must come before the body, whose #ifdef tests see only what was defined above them.
    s += Defines(program);
    s += fragment ? FragmentBody : VertexBody;
    return s;
}

}  // namespace Engine::detail
