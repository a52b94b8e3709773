// Instanced billboard clusters: four corners a billboard in "p3t3t1t2"
// (corner offset and random value, position, size, texture coordinate),
// turned to the camera. The 15 techniques, the instance sources and the
// test colours are those of instancing_vegetation.fx.
#include "shared.fxh"
#include "shadow.fxh"

#ifndef SPT_SW_INSTANCING_COUNT
#define SPT_SW_INSTANCING_COUNT 2
#endif
#ifndef INST_FORMAT_MODEL_INST
#define INST_FORMAT_MODEL_INST "p3n3g3b3c4t2t1"
#endif
#ifndef INST_FORMAT_BBCLUSTER_INST
#define INST_FORMAT_BBCLUSTER_INST "p3t3t1t2t1"
#endif

// Three registers per instance: position and scale; heading sine, cosine,
// sine and a constant; the colour modifier.
float4 cInstanceData[SPT_SW_INSTANCING_COUNT];
// The general path: scale in xyz, with cMtxWorld and cMtxWorldInv.
float4 cSingleData = {1, 1, 1, 1};
float4 cWindRotation = {0, 0, 0, 0};
float4 cGrass = {1, 1, 1, 1};
float4 cColorModifier = {0.8333333, 0.8333333, 0.8333333, 1};
float4 cSelectionColor = {1, 1, 1, 1};
float4 cCenter = {0, 0, 0, 0};

// The first material's textures, which the instancing base sets.
shared texture tDiffuseMap;
shared texture tNormalMap;
sampler2D sDiffuse = sampler_state { Texture = <tDiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

// The instance inputs follow the renderer's vertex format of the mode.
#ifdef INSTANCING_CONST
#ifdef INSTANCING_INDEX
vertex_shader VS {
in float3 inCorner : POSITION;
in float3 inPosition : TEXCOORD0;
in float inSize : TEXCOORD1;
in float2 inUV : TEXCOORD2;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    float4 record0 = float4(0.0, 0.0, 0.0, 1.0);
    float4 record1 = float4(0.0, 1.0, 0.0, 0.0);
    float4 record2 = float4(1.0, 1.0, 1.0, 1.0);
#ifdef INSTANCING_CONST
#ifdef INSTANCING_INDEX
    int slot = gl_InstanceID * 3;
#else
    int slot = int(inSlot + 0.5) * 3;
#endif
    record0 = cInstanceData[slot];
    record1 = cInstanceData[slot + 1];
    record2 = cInstanceData[slot + 2];
#endif
#ifdef INSTANCING_HW
    record0 = inInstance0;
    record1 = inInstance1;
    record2 = inInstance2;
#endif
    float4 centre;
#if TECHNIQUE == 1 || TECHNIQUE == 4 || TECHNIQUE == 7 || TECHNIQUE == 10 || TECHNIQUE == 13
    float3 scaled = inPosition * record0.w;
    centre = float4(scaled.x * record1.y + scaled.z * record1.x + record0.x, scaled.y + record0.y,
                    scaled.z * record1.y - scaled.x * record1.x + record0.z, 1.0);
    float size = inSize * record0.w;
    float4 tint = record2;
#else
    centre = mul(cMtxWorld, float4(inPosition, 1.0));
    float size = inSize * cSingleData.x;
    float4 tint = cColorModifier * cSelectionColor;
#endif
    // The corner along the camera's right and up axes: the quad faces the camera.
    float3 right = mul(cMtxViewInv, float4(1.0, 0.0, 0.0, 0.0)).xyz;
    float3 up = mul(cMtxViewInv, float4(0.0, 1.0, 0.0, 0.0)).xyz;
    float4 corner = float4(centre.xyz + (right * inCorner.x + up * inCorner.y) * size, 1.0);
#if TECHNIQUE >= 3 && TECHNIQUE <= 5
    // A shadow cascade: its view-projection, the depth from the depth vector.
    float4 clip = mul(cMtxShadowVP0, corner);
    clip.z = dot(corner, cVecShadowVPD) * clip.w;
#else
    float4 clip = mul(cMtxViewProj, corner);
#endif
    vColor = float4(tint.rgb * (cLgtAmbient.rgb + cLgtDiffuse.rgb), tint.a) * cMatDiffuse;
    vUV = inUV;
    gl_Position = ApplyTexelOffset(clip);
}
}
#else
vertex_shader VS {
in float3 inCorner : POSITION;
in float3 inPosition : TEXCOORD0;
in float inSize : TEXCOORD1;
in float2 inUV : TEXCOORD2;
// The copy index of replicated geometry, or the slot of the index stream.
in float inSlot : TEXCOORD3;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    float4 record0 = float4(0.0, 0.0, 0.0, 1.0);
    float4 record1 = float4(0.0, 1.0, 0.0, 0.0);
    float4 record2 = float4(1.0, 1.0, 1.0, 1.0);
#ifdef INSTANCING_CONST
#ifdef INSTANCING_INDEX
    int slot = gl_InstanceID * 3;
#else
    int slot = int(inSlot + 0.5) * 3;
#endif
    record0 = cInstanceData[slot];
    record1 = cInstanceData[slot + 1];
    record2 = cInstanceData[slot + 2];
#endif
#ifdef INSTANCING_HW
    record0 = inInstance0;
    record1 = inInstance1;
    record2 = inInstance2;
#endif
    float4 centre;
#if TECHNIQUE == 1 || TECHNIQUE == 4 || TECHNIQUE == 7 || TECHNIQUE == 10 || TECHNIQUE == 13
    float3 scaled = inPosition * record0.w;
    centre = float4(scaled.x * record1.y + scaled.z * record1.x + record0.x, scaled.y + record0.y,
                    scaled.z * record1.y - scaled.x * record1.x + record0.z, 1.0);
    float size = inSize * record0.w;
    float4 tint = record2;
#else
    centre = mul(cMtxWorld, float4(inPosition, 1.0));
    float size = inSize * cSingleData.x;
    float4 tint = cColorModifier * cSelectionColor;
#endif
    // The corner along the camera's right and up axes: the quad faces the camera.
    float3 right = mul(cMtxViewInv, float4(1.0, 0.0, 0.0, 0.0)).xyz;
    float3 up = mul(cMtxViewInv, float4(0.0, 1.0, 0.0, 0.0)).xyz;
    float4 corner = float4(centre.xyz + (right * inCorner.x + up * inCorner.y) * size, 1.0);
#if TECHNIQUE >= 3 && TECHNIQUE <= 5
    // A shadow cascade: its view-projection, the depth from the depth vector.
    float4 clip = mul(cMtxShadowVP0, corner);
    clip.z = dot(corner, cVecShadowVPD) * clip.w;
#else
    float4 clip = mul(cMtxViewProj, corner);
#endif
    vColor = float4(tint.rgb * (cLgtAmbient.rgb + cLgtDiffuse.rgb), tint.a) * cMatDiffuse;
    vUV = inUV;
    gl_Position = ApplyTexelOffset(clip);
}
}
#endif
#else
vertex_shader VS {
in float3 inCorner : POSITION;
in float3 inPosition : TEXCOORD0;
in float inSize : TEXCOORD1;
in float2 inUV : TEXCOORD2;
in float inCopy : TEXCOORD3;
in float4 inInstance0 : TEXCOORD4;
in float4 inInstance1 : TEXCOORD5;
in float4 inInstance2 : TEXCOORD6;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    float4 record0 = float4(0.0, 0.0, 0.0, 1.0);
    float4 record1 = float4(0.0, 1.0, 0.0, 0.0);
    float4 record2 = float4(1.0, 1.0, 1.0, 1.0);
#ifdef INSTANCING_CONST
#ifdef INSTANCING_INDEX
    int slot = gl_InstanceID * 3;
#else
    int slot = int(inSlot + 0.5) * 3;
#endif
    record0 = cInstanceData[slot];
    record1 = cInstanceData[slot + 1];
    record2 = cInstanceData[slot + 2];
#endif
#ifdef INSTANCING_HW
    record0 = inInstance0;
    record1 = inInstance1;
    record2 = inInstance2;
#endif
    float4 centre;
#if TECHNIQUE == 1 || TECHNIQUE == 4 || TECHNIQUE == 7 || TECHNIQUE == 10 || TECHNIQUE == 13
    float3 scaled = inPosition * record0.w;
    centre = float4(scaled.x * record1.y + scaled.z * record1.x + record0.x, scaled.y + record0.y,
                    scaled.z * record1.y - scaled.x * record1.x + record0.z, 1.0);
    float size = inSize * record0.w;
    float4 tint = record2;
#else
    centre = mul(cMtxWorld, float4(inPosition, 1.0));
    float size = inSize * cSingleData.x;
    float4 tint = cColorModifier * cSelectionColor;
#endif
    // The corner along the camera's right and up axes: the quad faces the camera.
    float3 right = mul(cMtxViewInv, float4(1.0, 0.0, 0.0, 0.0)).xyz;
    float3 up = mul(cMtxViewInv, float4(0.0, 1.0, 0.0, 0.0)).xyz;
    float4 corner = float4(centre.xyz + (right * inCorner.x + up * inCorner.y) * size, 1.0);
#if TECHNIQUE >= 3 && TECHNIQUE <= 5
    // A shadow cascade: its view-projection, the depth from the depth vector.
    float4 clip = mul(cMtxShadowVP0, corner);
    clip.z = dot(corner, cVecShadowVPD) * clip.w;
#else
    float4 clip = mul(cMtxViewProj, corner);
#endif
    vColor = float4(tint.rgb * (cLgtAmbient.rgb + cLgtDiffuse.rgb), tint.a) * cMatDiffuse;
    vUV = inUV;
    gl_Position = ApplyTexelOffset(clip);
}
}
#endif

pixel_shader PS {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef MODEL_TECHNIQUE_COLOURS
    outColor = float4((16.0 * float(TECHNIQUE) + 8.0) / 255.0, 128.0 / 255.0, 64.0 / 255.0, 1.0);
#else
    float4 colour = vColor;
#ifdef DIFFUSE_ENABLED
    colour *= tex2D(sDiffuse, vUV);
#endif
    if (colour.a < 0.5)
        discard;
    outColor = colour;
#if TECHNIQUE >= 3 && TECHNIQUE <= 5
    // The shadow map holds the caster's depth.
    outColor = float4(gl_FragCoord.z, gl_FragCoord.z, gl_FragCoord.z, 1.0);
#endif
#endif
}
}

#define OPAQUE_STATES CullMode = NONE; ZEnable = TRUE; ZWriteEnable = TRUE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;
#define BLENDED_STATES CullMode = NONE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; AlphaTestEnable = FALSE;

technique General0 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=0); PixelShader = PS(TECHNIQUE=0); OPAQUE_STATES }
}
technique Batched0 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=1); PixelShader = PS(TECHNIQUE=1); OPAQUE_STATES }
}
technique GeneralBlended0 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=2); PixelShader = PS(TECHNIQUE=2); BLENDED_STATES }
}
technique General1 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=3); PixelShader = PS(TECHNIQUE=3); OPAQUE_STATES }
}
technique Batched1 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=4); PixelShader = PS(TECHNIQUE=4); OPAQUE_STATES }
}
technique GeneralBlended1 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=5); PixelShader = PS(TECHNIQUE=5); BLENDED_STATES }
}
technique General2 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=6); PixelShader = PS(TECHNIQUE=6); OPAQUE_STATES }
}
technique Batched2 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=7); PixelShader = PS(TECHNIQUE=7); OPAQUE_STATES }
}
technique GeneralBlended2 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=8); PixelShader = PS(TECHNIQUE=8); BLENDED_STATES }
}
technique General3 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=9); PixelShader = PS(TECHNIQUE=9); OPAQUE_STATES }
}
technique Batched3 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=10); PixelShader = PS(TECHNIQUE=10); OPAQUE_STATES }
}
technique GeneralBlended3 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=11); PixelShader = PS(TECHNIQUE=11); BLENDED_STATES }
}
technique General4 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=12); PixelShader = PS(TECHNIQUE=12); OPAQUE_STATES }
}
technique Batched4 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=13); PixelShader = PS(TECHNIQUE=13); OPAQUE_STATES }
}
technique GeneralBlended4 < string VertexDecl = INST_FORMAT_BBCLUSTER_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=14); PixelShader = PS(TECHNIQUE=14); BLENDED_STATES }
}
