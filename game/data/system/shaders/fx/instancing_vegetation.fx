// Instanced vegetation: mesh 0 of a model in "p3n3g3b3c4t2", many
// instances a draw, swaying in the wind rotation by height. One vertex and
// one pixel block serve the 15 techniques: t % 3 is the path (0 general
// opaque, 1 batched, 2 general blended), t / 3 the pass or shadow offset;
// 3 to 5 draw the casters into a shadow cascade.
// The renderer's defines choose where the instance comes from:
// INSTANCING_CONST the constant array (the slot from the copy index or the
// index stream, or the instance id with INSTANCING_INDEX), INSTANCING_HW
// the instance stream, INSTANCING_NONE only the general path. With
// MODEL_TECHNIQUE_COLOURS every technique t writes (16 t + 8, 128, 64).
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

// The first material's textures, which the instancing base sets.
shared texture tDiffuseMap;
shared texture tNormalMap;
sampler2D sDiffuse = sampler_state { Texture = <tDiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

// The instance inputs follow the renderer's vertex format of the mode.
#ifdef INSTANCING_CONST
#ifdef INSTANCING_INDEX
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
out float3 vWorld;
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
    // Higher vertices sway further.
    float3 local = inPosition;
    float sway = max(local.y, 0.0) * 0.02;
    local.x += cWindRotation.x * sway;
    local.z += cWindRotation.y * sway * 0.5 - sway * 0.5;
    float4 world;
#if TECHNIQUE == 1 || TECHNIQUE == 4 || TECHNIQUE == 7 || TECHNIQUE == 10 || TECHNIQUE == 13
    float3 scaled = local * record0.w;
    world = float4(scaled.x * record1.y + scaled.z * record1.x + record0.x, scaled.y + record0.y,
                   scaled.z * record1.y - scaled.x * record1.x + record0.z, 1.0);
    float4 tint = record2;
    vNormal = float3(inNormal.x * record1.y + inNormal.z * record1.x, inNormal.y,
                     inNormal.z * record1.y - inNormal.x * record1.x);
#else
    world = mul(cMtxWorld, float4(local, 1.0));
    float4 tint = cColorModifier * cSelectionColor;
    vNormal = mul(cMtxWorld, float4(inNormal, 0.0)).xyz;
#endif
    vColor = tint * cMatDiffuse;
    vUV = inUV;
    vWorld = world.xyz;
#if TECHNIQUE >= 3 && TECHNIQUE <= 5
    // A shadow cascade: its view-projection, the depth from the depth vector.
    float4 clip = mul(cMtxShadowVP0, world);
    clip.z = dot(world, cVecShadowVPD) * clip.w;
    gl_Position = ApplyTexelOffset(clip);
#else
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
#endif
}
}
#else
vertex_shader VS {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float3 inTangent : TANGENT;
in float3 inBinormal : BINORMAL;
in float4 inColor : COLOR0;
in float2 inUV : TEXCOORD0;
// The copy index of replicated geometry, or the slot of the index stream.
in float inSlot : TEXCOORD1;
out float3 vNormal;
out float4 vColor;
out float2 vUV;
out float3 vWorld;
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
    // Higher vertices sway further.
    float3 local = inPosition;
    float sway = max(local.y, 0.0) * 0.02;
    local.x += cWindRotation.x * sway;
    local.z += cWindRotation.y * sway * 0.5 - sway * 0.5;
    float4 world;
#if TECHNIQUE == 1 || TECHNIQUE == 4 || TECHNIQUE == 7 || TECHNIQUE == 10 || TECHNIQUE == 13
    float3 scaled = local * record0.w;
    world = float4(scaled.x * record1.y + scaled.z * record1.x + record0.x, scaled.y + record0.y,
                   scaled.z * record1.y - scaled.x * record1.x + record0.z, 1.0);
    float4 tint = record2;
    vNormal = float3(inNormal.x * record1.y + inNormal.z * record1.x, inNormal.y,
                     inNormal.z * record1.y - inNormal.x * record1.x);
#else
    world = mul(cMtxWorld, float4(local, 1.0));
    float4 tint = cColorModifier * cSelectionColor;
    vNormal = mul(cMtxWorld, float4(inNormal, 0.0)).xyz;
#endif
    vColor = tint * cMatDiffuse;
    vUV = inUV;
    vWorld = world.xyz;
#if TECHNIQUE >= 3 && TECHNIQUE <= 5
    // A shadow cascade: its view-projection, the depth from the depth vector.
    float4 clip = mul(cMtxShadowVP0, world);
    clip.z = dot(world, cVecShadowVPD) * clip.w;
    gl_Position = ApplyTexelOffset(clip);
#else
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
#endif
}
}
#endif
#else
vertex_shader VS {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float3 inTangent : TANGENT;
in float3 inBinormal : BINORMAL;
in float4 inColor : COLOR0;
in float2 inUV : TEXCOORD0;
in float inCopy : TEXCOORD1;
in float4 inInstance0 : TEXCOORD2;
in float4 inInstance1 : TEXCOORD3;
in float4 inInstance2 : TEXCOORD4;
out float3 vNormal;
out float4 vColor;
out float2 vUV;
out float3 vWorld;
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
    // Higher vertices sway further.
    float3 local = inPosition;
    float sway = max(local.y, 0.0) * 0.02;
    local.x += cWindRotation.x * sway;
    local.z += cWindRotation.y * sway * 0.5 - sway * 0.5;
    float4 world;
#if TECHNIQUE == 1 || TECHNIQUE == 4 || TECHNIQUE == 7 || TECHNIQUE == 10 || TECHNIQUE == 13
    float3 scaled = local * record0.w;
    world = float4(scaled.x * record1.y + scaled.z * record1.x + record0.x, scaled.y + record0.y,
                   scaled.z * record1.y - scaled.x * record1.x + record0.z, 1.0);
    float4 tint = record2;
    vNormal = float3(inNormal.x * record1.y + inNormal.z * record1.x, inNormal.y,
                     inNormal.z * record1.y - inNormal.x * record1.x);
#else
    world = mul(cMtxWorld, float4(local, 1.0));
    float4 tint = cColorModifier * cSelectionColor;
    vNormal = mul(cMtxWorld, float4(inNormal, 0.0)).xyz;
#endif
    vColor = tint * cMatDiffuse;
    vUV = inUV;
    vWorld = world.xyz;
#if TECHNIQUE >= 3 && TECHNIQUE <= 5
    // A shadow cascade: its view-projection, the depth from the depth vector.
    float4 clip = mul(cMtxShadowVP0, world);
    clip.z = dot(world, cVecShadowVPD) * clip.w;
    gl_Position = ApplyTexelOffset(clip);
#else
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
#endif
}
}
#endif

pixel_shader PS {
in float3 vNormal;
in float4 vColor;
in float2 vUV;
in float3 vWorld;
out float4 outColor : COLOR0;
#include "pointlights.fxm"
void main()
{
#ifdef MODEL_TECHNIQUE_COLOURS
    outColor = float4((16.0 * float(TECHNIQUE) + 8.0) / 255.0, 128.0 / 255.0, 64.0 / 255.0, 1.0);
#else
    // Lit by pixel as the models are, the normal turned with the instance.
    float3 n = normalize(vNormal + float3(0.0, 0.000001, 0.0));
    float lit = max(dot(n, -cLgtDirection.xyz), 0.0);
    float4 colour = vColor;
    colour.rgb *= cLgtAmbient.rgb + cLgtDiffuse.rgb * lit + PointLighting(vWorld, n);
#ifdef DIFFUSE_ENABLED
    colour *= tex2D(sDiffuse, vUV);
#endif
    outColor = colour;
#if TECHNIQUE >= 3 && TECHNIQUE <= 5
    // The shadow map holds the caster's depth.
    outColor = float4(gl_FragCoord.z, gl_FragCoord.z, gl_FragCoord.z, colour.a);
#endif
#endif
}
}

#define OPAQUE_STATES CullMode = NONE; ZEnable = TRUE; ZWriteEnable = TRUE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;
#define BLENDED_STATES CullMode = NONE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; AlphaTestEnable = FALSE;

technique General0 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=0); PixelShader = PS(TECHNIQUE=0); OPAQUE_STATES }
}
technique Batched0 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=1); PixelShader = PS(TECHNIQUE=1); OPAQUE_STATES }
}
technique GeneralBlended0 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=2); PixelShader = PS(TECHNIQUE=2); BLENDED_STATES }
}
technique General1 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=3); PixelShader = PS(TECHNIQUE=3); OPAQUE_STATES }
}
technique Batched1 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=4); PixelShader = PS(TECHNIQUE=4); OPAQUE_STATES }
}
technique GeneralBlended1 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=5); PixelShader = PS(TECHNIQUE=5); BLENDED_STATES }
}
technique General2 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=6); PixelShader = PS(TECHNIQUE=6); OPAQUE_STATES }
}
technique Batched2 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=7); PixelShader = PS(TECHNIQUE=7); OPAQUE_STATES }
}
technique GeneralBlended2 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=8); PixelShader = PS(TECHNIQUE=8); BLENDED_STATES }
}
technique General3 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=9); PixelShader = PS(TECHNIQUE=9); OPAQUE_STATES }
}
technique Batched3 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=10); PixelShader = PS(TECHNIQUE=10); OPAQUE_STATES }
}
technique GeneralBlended3 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=11); PixelShader = PS(TECHNIQUE=11); BLENDED_STATES }
}
technique General4 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=12); PixelShader = PS(TECHNIQUE=12); OPAQUE_STATES }
}
technique Batched4 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=13); PixelShader = PS(TECHNIQUE=13); OPAQUE_STATES }
}
technique GeneralBlended4 < string VertexDecl = INST_FORMAT_MODEL_INST; > {
  pass P0 { VertexShader = VS(TECHNIQUE=14); PixelShader = PS(TECHNIQUE=14); BLENDED_STATES }
}
