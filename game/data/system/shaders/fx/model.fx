// Models: lit, textured geometry in the "p3n3g3b3c4t2" layout. One vertex
// and one pixel block serve all 16 techniques; each pass picks its variant
// through TECHNIQUE: 0 plain, 1 to 3 with the shadow offsets, 4 to 7 alpha
// blended without depth writes, 8 and 9 reflection and refraction, 10 the
// shadow-map depth, 11 and 12 the highlight, 13 and 14 the effect objects,
// 15 the mirrored objects. Techniques 1 to 3 and 5 to 7 darken what lies in
// the sun's shadow of one, two or four cascades; technique 10 writes the
// caster's shadow depth through the cascade's matrix. With MODEL_TECHNIQUE_COLOURS every technique t
// writes the flat colour (16 t + 8, 128, 64) instead, so a wrong choice
// shows in a pixel.
#include "shared.fxh"
#include "shadow.fxh"

sampler2D sDiffuse = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

vertex_shader VS {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float3 inTangent : TANGENT;
in float3 inBinormal : BINORMAL;
in float4 inColor : COLOR0;
in float2 inUV : TEXCOORD0;
out float3 vNormal;
out float4 vColor;
out float2 vUV;
out float vDepth;
out float4 vWorld;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    float4 world = mul(cMtxWorld, float4(inPosition, 1.0));
    vWorld = world;
    vNormal = mul(cMtxWorld, float4(inNormal, 0.0)).xyz;
    vColor = inColor;
    vUV = inUV;
    float4 clip = mul(cMtxViewProj, world);
    vDepth = clip.z / max(clip.w, 0.0001);
    gl_Position = ApplyTexelOffset(clip);
}
}

pixel_shader PS {
in float3 vNormal;
in float4 vColor;
in float2 vUV;
in float vDepth;
in float4 vWorld;
out float4 outColor : COLOR0;
#include "shadow.fxm"
#include "pointlights.fxm"
void main()
{
#ifdef MODEL_TECHNIQUE_COLOURS
    outColor = float4((16.0 * float(TECHNIQUE) + 8.0) / 255.0, 128.0 / 255.0, 64.0 / 255.0, 1.0);
#else
#if TECHNIQUE == 10
    outColor = float4(vDepth, vDepth, vDepth, 1.0);
#elif TECHNIQUE == 11 || TECHNIQUE == 12
    outColor = cObjectColor;
#else
    float3 n = normalize(vNormal + float3(0.0, 0.000001, 0.0));
    float lit = max(dot(n, -cLgtDirection.xyz), 0.0);
#if TECHNIQUE == 1 || TECHNIQUE == 5
    lit *= ShadowFactor(vWorld, 1);
#elif TECHNIQUE == 2 || TECHNIQUE == 6
    lit *= ShadowFactor(vWorld, 2);
#elif TECHNIQUE == 3 || TECHNIQUE == 7
    lit *= ShadowFactor(vWorld, 4);
#endif
    float4 colour = cMatDiffuse * cObjectColor;
#ifdef DIFFUSE_ENABLED
    colour *= tex2D(sDiffuse, vUV);
#endif
    colour.rgb *= cLgtAmbient.rgb + cLgtDiffuse.rgb * lit + PointLighting(vWorld.xyz, n);
#if TECHNIQUE == 13 || TECHNIQUE == 14
    colour.a *= saturate(1.0 - cObjectDamage.x);
#endif
    outColor = colour;
#endif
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
    outColor = float4((16.0 * 10.0 + 8.0) / 255.0, 128.0 / 255.0, 64.0 / 255.0, 1.0);
#else
    outColor = float4(vDepth, vDepth, vDepth, 1.0);
#endif
}
}

#define OPAQUE_STATES CullMode = NONE; ZEnable = TRUE; ZWriteEnable = TRUE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;
#define BLENDED_STATES CullMode = NONE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; AlphaTestEnable = FALSE;

technique Plain < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=0); OPAQUE_STATES }
}
technique ShadowOffset1 < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=1); OPAQUE_STATES }
}
technique ShadowOffset2 < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=2); OPAQUE_STATES }
}
technique ShadowOffset3 < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=3); OPAQUE_STATES }
}
technique Blended < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=4); BLENDED_STATES }
}
technique BlendedShadowOffset1 < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=5); BLENDED_STATES }
}
technique BlendedShadowOffset2 < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=6); BLENDED_STATES }
}
technique BlendedShadowOffset3 < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=7); BLENDED_STATES }
}
technique Reflection < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=8); OPAQUE_STATES }
}
technique Refraction < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=9); OPAQUE_STATES }
}
technique ShadowDepth < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS_Caster; PixelShader = PS_Caster; OPAQUE_STATES }
}
technique HighlightFront < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=11); BLENDED_STATES }
}
technique HighlightBack < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=12); BLENDED_STATES }
}
technique EffectShadow < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=13); BLENDED_STATES }
}
technique Effect < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=14); BLENDED_STATES }
}
technique Mirrored < string VertexDecl = "p3n3g3b3c4t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS(TECHNIQUE=15); OPAQUE_STATES }
}
