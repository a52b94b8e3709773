// Influence areas composed onto the ground. Techniques 0 and 1 draw a local
// area over the terrain chunks (the chunk's two streams, "p2t2,t1n3": the
// level's chunk-local (x, z), the chunk's heights; cTrnChunkData0 holds the
// chunk's corner): its masks are
// pictures of the screen, sampled at the pixel's screen position, and the
// covered square cInfluenceData (min x, min z, side) limits them.
// Techniques 2 and 3 draw a whole-map area as one sprite for the minimap,
// its masks covering the map: the minimap's constants place and turn it in
// the minimap's rectangle and cut it to the square the minimap shows (their
// defaults cover the whole target). Techniques 1 and 3 cut list 1's
// mask out of list 0's. Inside the coverage the ground takes cMatDiffuse,
// outside cMatAmbient. With INFLUENCE_MODULATE the ground is multiplied by
// the colour, without it the colour is alpha-blended over the ground.
// INFLUENCE_INVERT_SAMPLE uses 1 - the mask.
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {1, 1, 0, 0};
float4 cMiniMapSettings = {0, 0, 2, 2};
float4 cMiniMapRotation = {1, 0, 0, 1};
float4x4 cMiniMapDistance;

sampler2D sMask0 = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sMask1 = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS_Terrain {
in float2 inPosition : POSITION;
in float2 inUV : TEXCOORD0;
in float inHeight : TEXCOORD1;
in float3 inNormal : NORMAL;
out float4 vScreen;
out float2 vWorld;
#include "default.fxm"
void main()
{
    float4 world = float4(cTrnChunkData0.x + inPosition.x, inHeight, cTrnChunkData0.y + inPosition.y, 1.0);
    float4 position = mul(cMtxWorldViewProj, world);
    gl_Position = ApplyTexelOffset(position);
    vScreen = position;
    vWorld = world.xz;
}
}

vertex_shader VS_Sprite {
in float3 inPosition : POSITION;
out float4 vScreen;
out float2 vWorld;
#include "default.fxm"
void main()
{
    float2 p = inPosition.xy * 0.5;
    float2 clip = cMiniMapSettings.xy + float2(dot(cMiniMapRotation.xy, p), dot(cMiniMapRotation.zw, p)) * cMiniMapSettings.zw;
    gl_Position = ApplyTexelOffset(float4(clip, 0.5, 1.0));
    // The masks are sampled by the sprite's own corners.
    vScreen = float4(inPosition.xy, 0.5, 1.0);
    vWorld = clip;
}
}

// LOCAL: the masks are screen pictures limited to the covered square;
// CUT: list 1's mask is cut out of list 0's.
pixel_shader PS {
in float4 vScreen;
in float2 vWorld;
out float4 outColor : COLOR0;
void main()
{
    float2 ndc = vScreen.xy / vScreen.w;
    float2 uv = float2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
    float c = dot(tex2D(sMask0, uv), InfluenceChannel);
#if CUT == 1
    c *= 1.0 - dot(tex2D(sMask1, uv), InfluenceMaskChannel);
#endif
#ifdef INFLUENCE_INVERT_SAMPLE
    c = 1.0 - c;
#endif
    c = saturate(c);
#if LOCAL == 1
    // Outside the covered square only the outside colour shows.
    float2 local = (vWorld - cInfluenceData.xy) / max(cInfluenceData.z, 0.0001);
    if (local.x < 0.0 || local.y < 0.0 || local.x > 1.0 || local.y > 1.0)
        c = 0.0;
#endif
    outColor = lerp(cMatAmbient, cMatDiffuse, c);
#if LOCAL == 0
    float4 d = mul(cMiniMapDistance, float4(vWorld, 0.0, 1.0));
    if (min(min(d.x, d.y), min(d.z, d.w)) < 0.0) {
#ifdef INFLUENCE_MODULATE
        outColor = float4(1.0, 1.0, 1.0, 1.0);
#else
        outColor = float4(0.0, 0.0, 0.0, 0.0);
#endif
    }
#endif
}
}

#ifdef INFLUENCE_MODULATE
#define AREA_BLEND AlphaBlendEnable = TRUE; SrcBlend = DESTCOLOR; DestBlend = ZERO;
#else
#define AREA_BLEND AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#endif
#define TERRAIN_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZFunc = LESSEQUAL; ZWriteEnable = FALSE; AREA_BLEND
#define SPRITE_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AREA_BLEND

technique Local < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Terrain; PixelShader = PS(LOCAL=1, CUT=0); TERRAIN_STATES } }
technique LocalCut < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Terrain; PixelShader = PS(LOCAL=1, CUT=1); TERRAIN_STATES } }
technique Whole < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Sprite; PixelShader = PS(LOCAL=0, CUT=0); SPRITE_STATES } }
technique WholeCut < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Sprite; PixelShader = PS(LOCAL=0, CUT=1); SPRITE_STATES } }
