// Line sub-effects: a trail as volume lines of format 0. A point's record
// holds its position and its emission time in seconds; with cLineParams
// (age and LifeTime in seconds) a point's normalised age is
// 1 - (time - age) / LifeTime, which picks the colour in the definition's
// colour-map row (cColormapIndex: row, row count); the texture at the atlas
// tile and cColor multiply it. Techniques go by the numbers the handles
// answer, as for billboards.
#include "shared.fxh"

#ifndef VOLUMELINE_CONST_COUNT
#define VOLUMELINE_CONST_COUNT 220
#endif
#ifndef VOLUMELINE_FORMAT
#define VOLUMELINE_FORMAT 0
#endif
#if VOLUMELINE_FORMAT >= 2
#define RECORD_VECTORS 3
#else
#define RECORD_VECTORS 2
#endif

float4 cVolumelineInst[VOLUMELINE_CONST_COUNT];
// Width, a free value, the pixel factor (0: the width is in world units),
// the depth offset.
float4 cVolumelineDesc = {0.1, 0, 0, 0.002};
// Segments of the draw, 2 for a partial strip.
float4 cLineCount = {0, 0, 0, 0};
float4 cLineParams = {0, 1, 0, 0};
float4 cColormapIndex = {0, 256, 0, 0};
float4 cTextureAtlasCoordinates = {1, 1, 0, 0};
float4 cColor = {1, 1, 1, 1};
texture cDiffuseMap;
texture tColorMap;
sampler2D sDiffuse = sampler_state { Texture = <cDiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sColorMap = sampler_state { Texture = <tColorMap>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };


vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vUV;
out float2 vMap;
#include "default.fxm"
void main()
{
    int record = int(inPosition.z) * RECORD_VECTORS;
    float4 start = cVolumelineInst[record];
    float4 end = cVolumelineInst[record + 1];
    vColor = cColor;
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    float4 a = mul(cMtxWorldViewProj, float4(start.xyz, 1.0));
    float4 b = mul(cMtxWorldViewProj, float4(end.xyz, 1.0));
    float4 here = inPosition.y > 0.5 ? b : a;
    // Across the line as it lies on screen, in pixels.
    float2 size = max(cVecViewPort.zw, float2(1.0, 1.0));
    float2 along = (b.xy / max(b.w, 0.0001) - a.xy / max(a.w, 0.0001)) * size;
    float2 across = dot(along, along) > 0.0 ? normalize(float2(-along.y, along.x)) : float2(0.0, 1.0);
    // Half the width in pixels: a pixel width as it is, a world width as
    // the projection shows it at the point's depth.
    float halfPixels = cVolumelineDesc.z > 0.0
        ? cVolumelineDesc.x * 0.5
        : cVolumelineDesc.x * 0.25 * size.y / (max(here.w, 0.0001) * max(cFOV.z, 0.0001));
    here.xy += across * inPosition.x * halfPixels * 2.0 / size * here.w;
    here.z -= cVolumelineDesc.w * here.w;
#ifdef VOLUMELINE_DECAL
    here.z -= cVolumelineDesc.w * here.w;
#endif
    gl_Position = ApplyTexelOffset(here);
    float time = inPosition.y > 0.5 ? end.w : start.w;
    float life = max(cLineParams.y, 0.0001);
    float rows = max(cColormapIndex.y, 1.0);
    vMap = float2(clamp(1.0 - (time - cLineParams.x) / life, 0.0, 1.0), (cColormapIndex.x + 0.5) / rows);
    vUV = cTextureAtlasCoordinates.zw + float2(inPosition.y > 0.5 ? 1.0 : 0.0, inPosition.x * 0.5 + 0.5) * cTextureAtlasCoordinates.xy;
}
}

pixel_shader PS {
in float4 vColor;
in float2 vUV;
in float2 vMap;
out float4 outColor : COLOR0;
void main() { outColor = vColor * tex2D(sColorMap, vMap) * tex2D(sDiffuse, vUV); }
}

#define BASE_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE;
#define ALPHA_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#define ADD_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = ONE;
#define TESTED_STATES BASE_STATES AlphaBlendEnable = FALSE;
#define MULTIPLY_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = DESTCOLOR; DestBlend = ZERO;

technique Alpha < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Additive < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ADD_STATES } }
technique Tested < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; TESTED_STATES } }
technique Multiplied < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; MULTIPLY_STATES } }
technique Distortion < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target100000 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target200000 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target400 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target200 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target80000 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target40000 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
