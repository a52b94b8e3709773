// Terrain decals. Technique 0 draws the grids of DECAL_VERTEX (position,
// normal, texture coordinate) from the decal manager's shared buffers;
// technique 2 draws flat decals through the sprite batch: the template
// vertex is (corner x, corner y, sprite index) with corners at -1 and 1, and
// the sprite's five vectors in cSpriteData are the DECAL_FLAT_INSTANCE
// record: three rows (A / 2, normal, B / 2, centre) per axis, the texture
// row (centre u, centre v, half u, half v) and the colour. Both take the
// decal texture (cTexture0) times their colour (cTerrainDecalColor, or the
// record's colour for flat decals).
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {5, 1, 0, 0};
float4 cTerrainDecalColor = {1, 1, 1, 1};

sampler2D sDecal = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS_Grid {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float2 inUV : TEXCOORD0;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(inPosition, 1.0)));
    vColor = cTerrainDecalColor;
    vUV = inUV;
}
}

vertex_shader VS_Flat {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * 5;
    float4 rowX = cSpriteData[first];
    float4 rowY = cSpriteData[first + 1];
    float4 rowZ = cSpriteData[first + 2];
    float4 rowUV = cSpriteData[first + 3];
    float2 corner = inPosition.xy;
    float3 world = float3(rowX.x * corner.x + rowX.z * corner.y + rowX.w,
                          rowY.x * corner.x + rowY.z * corner.y + rowY.w,
                          rowZ.x * corner.x + rowZ.z * corner.y + rowZ.w);
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(world, 1.0)));
    vColor = cSpriteData[first + 4];
    vUV = float2(rowUV.x + rowUV.z * corner.x, rowUV.y + rowUV.w * corner.y);
}
}

pixel_shader PS {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main() { outColor = vColor * tex2D(sDecal, vUV); }
}

#define DECAL_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Grid < string VertexDecl = "p3n3t2"; > { pass P0 { VertexShader = VS_Grid; PixelShader = PS; DECAL_STATES } }
technique GridSpare < string VertexDecl = "p3n3t2"; > { pass P0 { VertexShader = VS_Grid; PixelShader = PS; DECAL_STATES } }
technique Flat < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Flat; PixelShader = PS; DECAL_STATES } }
