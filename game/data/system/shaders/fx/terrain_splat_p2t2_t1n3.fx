// The terrain's splat effect. A chunk comes in two streams: stream 0 the
// level's (x, z) within the chunk in tiles and (u, v) across it, shared by
// every chunk of that level; stream 1 the chunk's own height and normal.
// cTrnChunkData0 holds (chunk min x, chunk min z, map tiles x, map tiles z),
// cTrnChunkData1 (min x / S, min z / S, 16 / S) with S the ground texture
// scale, cTrnChunkData2 the 2 x 2 turn of the texture coordinates.
//
// Techniques 0 to 7 are the splat drawing's: 0 the base layer, 1 a further
// layer weighted by its coverage (cTexture2), 5 the reflection's base layer,
// 7 the water caustics (cTexture6) added; 2, 3, 4 (shadow receiving, one,
// two or four cascades) darken the drawn ground where the sun's shadow map
// has a caster above it; 6 draws the base layer. The ground texture is
// cTexture3.
//
// With TEXTURE_ARRAY_SPLATTING (the tenth version) techniques 0 and 5 draw
// every layer of a chunk at once: cTexture3 is the diffuse texture array
// with a slice per ground texture, cTexture2 the chunk's weight array with
// a slice per layer; cSplatCount.x layers, cSplatIndex[j].x the diffuse
// slice and cSplatInfo[j].x the weight slice of layer j.
//
// Technique 8 draws the level chunks under the water as flat quads through
// the sprite batch: one 16 x 16-tile quad per sprite (min x, height, min z,
// unused) in the sea floor's colour.
#include "shared.fxh"
#include "shadow.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

#ifndef COVERAGE_TEX_WIDTH
#define COVERAGE_TEX_WIDTH 17
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {1, 1, 0, 0};
float4 cSplat = {0, 0, 0, 0};
float4 cSeaFloor = {0.30, 0.27, 0.19, 1.0};

sampler2D sCoverage = sampler_state { Texture = <cTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sDiffuse = sampler_state { Texture = <cTexture3>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
#ifdef TEXTURE_ARRAY_SPLATTING
#ifndef MAX_SPLATS_PER_CHUNK
#define MAX_SPLATS_PER_CHUNK 24
#endif
float4 cSplatCount = {0, 0, 0, 0};
float4 cSplatIndex[MAX_SPLATS_PER_CHUNK];
float4 cSplatInfo[MAX_SPLATS_PER_CHUNK];
sampler2DArray sWeightArray = sampler_state { Texture = <cTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2DArray sDiffuseArray = sampler_state { Texture = <cTexture3>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
#endif
sampler2D sCaustics = sampler_state { Texture = <cTexture6>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

vertex_shader VS_Chunk {
in float2 inPosition : POSITION;
in float2 inUV : TEXCOORD0;
in float inHeight : TEXCOORD1;
in float3 inNormal : NORMAL;
out float2 vGround;
out float2 vCoverage;
out float vLight;
out float4 vWorld;
#include "default.fxm"
void main()
{
    float4 world = float4(cTrnChunkData0.x + inPosition.x, inHeight, cTrnChunkData0.y + inPosition.y, 1.0);
    vWorld = world;
    gl_Position = ApplyTexelOffset(mul(cMtxWorldViewProj, world));
    // The ground texture repeats every S tiles, turned with the chunk.
    float2 turned = float2(dot(inUV - 0.5, cTrnChunkData2.xy), dot(inUV - 0.5, cTrnChunkData2.zw)) + 0.5;
    vGround = cTrnChunkData1.xy + turned * cTrnChunkData1.z;
    // Texel centres of the coverage grid.
    float scale = (COVERAGE_TEX_WIDTH - 1.0) / COVERAGE_TEX_WIDTH;
    vCoverage = inUV * scale + 0.5 / COVERAGE_TEX_WIDTH;
    vLight = saturate(0.4 + 0.6 * normalize(inNormal).y);
}
}

pixel_shader PS_Base {
in float2 vGround;
in float2 vCoverage;
in float vLight;
out float4 outColor : COLOR0;
void main()
{
#ifdef TEXTURE_ARRAY_SPLATTING
    // The first layer covers; each further one blends in by its weight.
    float3 colour = float3(0.0, 0.0, 0.0);
    int count = int(cSplatCount.x);
    for (int j = 0; j < MAX_SPLATS_PER_CHUNK; ++j) {
        if (j >= count)
            break;
        float3 ground = tex2DArray(sDiffuseArray, float3(vGround, cSplatIndex[j].x)).rgb;
        float weight = j == 0 ? 1.0 : tex2DArray(sWeightArray, float3(vCoverage, cSplatInfo[j].x)).a;
        colour = lerp(colour, ground, weight);
    }
    outColor = float4(colour * vLight, 1.0);
#else
    float4 ground = tex2D(sDiffuse, vGround);
    outColor = float4(ground.rgb * vLight, 1.0);
#endif
}
}

pixel_shader PS_Layer {
in float2 vGround;
in float2 vCoverage;
in float vLight;
out float4 outColor : COLOR0;
void main()
{
    float4 ground = tex2D(sDiffuse, vGround);
    // The weight is the coverage texel's alpha in each of its formats.
    outColor = float4(ground.rgb * vLight, tex2D(sCoverage, vCoverage).a);
}
}

pixel_shader PS_Caustics {
in float2 vGround;
in float2 vCoverage;
in float vLight;
out float4 outColor : COLOR0;
void main()
{
    outColor = float4(tex2D(sCaustics, vGround).rgb * vLight, 1.0);
}
}

// The shadow overlay: multiplies the ground drawn before by the light left
// in the sun's shadow.
pixel_shader PS_Shadow {
in float2 vGround;
in float2 vCoverage;
in float vLight;
in float4 vWorld;
out float4 outColor : COLOR0;
#include "shadow.fxm"
void main()
{
    float lit = ShadowFactor(vWorld, CASCADES);
    float shade = lerp(0.5, 1.0, lit);
    outColor = float4(shade, shade, shade, 1.0);
}
}

vertex_shader VS_Flat {
in float3 inPosition : POSITION;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    float4 chunk = cSpriteData[first];
    float x = chunk.x + (inPosition.x * 0.5 + 0.5) * 16.0;
    float z = chunk.z + (inPosition.y * 0.5 + 0.5) * 16.0;
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(x, chunk.y, z, 1.0)));
}
}

pixel_shader PS_Flat {
out float4 outColor : COLOR0;
void main() { outColor = cSeaFloor; }
}

#define BASE_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZFunc = LESSEQUAL; ZWriteEnable = TRUE; AlphaBlendEnable = FALSE;
#define LAYER_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZFunc = LESSEQUAL; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#define SHADOW_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZFunc = LESSEQUAL; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = ZERO; DestBlend = SRCCOLOR;
#define ADD_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZFunc = LESSEQUAL; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE;

technique Base < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Chunk; PixelShader = PS_Base; BASE_STATES } }
technique Layer < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Chunk; PixelShader = PS_Layer; LAYER_STATES } }
technique Shadow1 < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Chunk; PixelShader = PS_Shadow(CASCADES=1); SHADOW_STATES } }
technique Shadow2 < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Chunk; PixelShader = PS_Shadow(CASCADES=2); SHADOW_STATES } }
technique Shadow4 < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Chunk; PixelShader = PS_Shadow(CASCADES=4); SHADOW_STATES } }
technique Reflection < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Chunk; PixelShader = PS_Base; BASE_STATES } }
technique Unused < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Chunk; PixelShader = PS_Base; BASE_STATES } }
technique Caustics < string VertexDecl = "p2t2,t1n3"; > { pass P0 { VertexShader = VS_Chunk; PixelShader = PS_Caustics; ADD_STATES } }
technique FlatQuads < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Flat; PixelShader = PS_Flat; BASE_STATES } }
