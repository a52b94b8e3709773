// Cloth: sails, flags and banners from three streams. Stream 0 is the
// simulation's position and packed normal (16 bytes), stream 1 the mesh's
// static vertices (its texture coordinates), stream 2 the simulation's
// packed tangent and binormal (8 bytes), read only by the bump variants;
// they take the tangent and cross it with the normal for the binormal.
// One vertex and one pixel block serve the eleven techniques of the cloth
// renderer's table: 0 and 1 single- and double-sided, 2 and 3 the
// shadow-map depth through the cascade's matrix, 4 to 9 the shadow offsets
// 1 to 3 (single, double: one, two or four cascades darken what lies in the
// sun's shadow), 10 the reflection single-sided. With MODEL_TECHNIQUE_COLOURS every technique
// t writes the flat colour (16 t + 8, 128, 64) instead, so a wrong choice
// shows in a pixel.
#include "shared.fxh"
#include "shadow.fxh"

// Ripple size, normal intensity, parallax intensity; the fourth is unused.
float4 cClothRipple;

sampler2D sDiffuse = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

#if defined(NORMAL_ENABLED) || defined(PARALLAX_ENABLED)
#define CLOTH_BUMP 1
#define CLOTH_DECL "p3c1,t2,c1"
#else
#define CLOTH_BUMP 0
#define CLOTH_DECL "p3c1,t2"
#endif

// The effect compiler takes a block's inputs from its declarations before any
// condition inside the block is decided, and the tenth front refuses a layout
// that leaves an input unfed: the tangent input is chosen outside the block.
#if CLOTH_BUMP
vertex_shader VS {
in float3 inPosition : POSITION;
in float4 inNormal : COLOR0;
in float2 inUV : TEXCOORD0;
in float4 inTangent : COLOR1;
out float3 vNormal;
out float2 vUV;
out float vDepth;
out float4 vWorld;
#include "default.fxm"
void main()
{
    // Packed components: a byte of 0..255 for -1..1.
    float3 normal = DeviceColour(inNormal).rgb * 2.0 - 1.0;
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    vNormal = mul(cMtxWorld, float4(normal, 0.0)).xyz;
    vUV = inUV;
    vWorld = mul(cMtxWorld, float4(inPosition, 1.0));
    float3 tangent = DeviceColour(inTangent).rgb * 2.0 - 1.0;
    float3 binormal = cross(normal, tangent);
    // The ripples bend the normal along the tangent frame.
    float ripple = sin(dot(inUV, float2(6.2831853, 6.2831853)) / max(cClothRipple.x, 0.0001));
    vNormal += mul(cMtxWorld, float4((tangent + binormal) * ripple * cClothRipple.y * 0.1, 0.0)).xyz;
    float4 clip = mul(cMtxWorldViewProj, float4(inPosition, 1.0));
    vDepth = clip.z / max(clip.w, 0.0001);
    gl_Position = ApplyTexelOffset(clip);
}
}
#else
vertex_shader VS {
in float3 inPosition : POSITION;
in float4 inNormal : COLOR0;
in float2 inUV : TEXCOORD0;
out float3 vNormal;
out float2 vUV;
out float vDepth;
out float4 vWorld;
#include "default.fxm"
void main()
{
    // Packed components: a byte of 0..255 for -1..1.
    float3 normal = DeviceColour(inNormal).rgb * 2.0 - 1.0;
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    vNormal = mul(cMtxWorld, float4(normal, 0.0)).xyz;
    vUV = inUV;
    vWorld = mul(cMtxWorld, float4(inPosition, 1.0));
    float4 clip = mul(cMtxWorldViewProj, float4(inPosition, 1.0));
    vDepth = clip.z / max(clip.w, 0.0001);
    gl_Position = ApplyTexelOffset(clip);
}
}
#endif

pixel_shader PS {
in float3 vNormal;
in float2 vUV;
in float vDepth;
in float4 vWorld;
out float4 outColor : COLOR0;
#include "shadow.fxm"
void main()
{
#ifdef MODEL_TECHNIQUE_COLOURS
    outColor = float4((16.0 * float(TECHNIQUE) + 8.0) / 255.0, 128.0 / 255.0, 64.0 / 255.0, 1.0);
#else
    float3 n = normalize(vNormal + float3(0.0, 0.000001, 0.0));
    // Both faces of a cloth are lit alike.
    float lit = abs(dot(n, -cLgtDirection.xyz));
#if TECHNIQUE == 4 || TECHNIQUE == 5
    lit *= ShadowFactor(vWorld, 1);
#elif TECHNIQUE == 6 || TECHNIQUE == 7
    lit *= ShadowFactor(vWorld, 2);
#elif TECHNIQUE == 8 || TECHNIQUE == 9
    lit *= ShadowFactor(vWorld, 4);
#endif
    float4 colour = cMatDiffuse * cObjectColor;
#ifdef DIFFUSE_ENABLED
    colour *= tex2D(sDiffuse, vUV);
#endif
    colour.rgb *= cLgtAmbient.rgb + cLgtDiffuse.rgb * lit;
    // Damage darkens the cloth.
    colour.rgb *= cObjectDamage.y;
    outColor = colour;
#endif
}
}

// The caster: the cascade's view-projection, the depth from the depth
// vector (also as the hardware depth, so both kinds of map hold the same).
vertex_shader VS_Caster {
in float3 inPosition : POSITION;
out float vDepth;
#include "default.fxm"
#include "shadow.fxm"
void main()
{
    float4 world = mul(cMtxWorld, float4(inPosition, 1.0));
    vDepth = ShadowDepth(world);
#ifdef MODEL_TECHNIQUE_COLOURS
    // The technique's colour where the camera sees the caster.
    float4 clip = mul(cMtxViewProj, world);
#else
    float4 clip = mul(cMtxShadowVP0, world);
    clip.z = vDepth * clip.w;
#endif
    gl_Position = ApplyTexelOffset(clip);
}
}

pixel_shader PS_Caster {
in float vDepth;
out float4 outColor : COLOR0;
void main()
{
#ifdef MODEL_TECHNIQUE_COLOURS
    outColor = float4((16.0 * float(TECHNIQUE) + 8.0) / 255.0, 128.0 / 255.0, 64.0 / 255.0, 1.0);
#else
    outColor = float4(vDepth, vDepth, vDepth, 1.0);
#endif
}
}

#define SINGLE_STATES CullMode = CCW; ZEnable = TRUE; ZWriteEnable = TRUE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;
#define DOUBLE_STATES CullMode = NONE; ZEnable = TRUE; ZWriteEnable = TRUE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;

technique Single < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=0); SINGLE_STATES }
}
technique Double < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=1); DOUBLE_STATES }
}
technique ShadowDepthSingle < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS_Caster; PixelShader = PS_Caster(TECHNIQUE=2); SINGLE_STATES }
}
technique ShadowDepthDouble < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS_Caster; PixelShader = PS_Caster(TECHNIQUE=3); DOUBLE_STATES }
}
technique ShadowOffset1Single < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=4); SINGLE_STATES }
}
technique ShadowOffset1Double < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=5); DOUBLE_STATES }
}
technique ShadowOffset2Single < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=6); SINGLE_STATES }
}
technique ShadowOffset2Double < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=7); DOUBLE_STATES }
}
technique ShadowOffset3Single < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=8); SINGLE_STATES }
}
technique ShadowOffset3Double < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=9); DOUBLE_STATES }
}
technique ReflectionSingle < string VertexDecl = CLOTH_DECL; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=10); SINGLE_STATES }
}
