// Terrain rings: the volume-line renderer's strip of 16-byte vertices
// (x, height, z, arc length), each segment raised into a vertical band of
// the description's width. The noise texture scrolls along the arc;
// technique 1 also takes the given texture.
#include "shared.fxh"

#ifndef VOLUMELINE_CONST_COUNT
#define VOLUMELINE_CONST_COUNT 220
#endif

float4 cVolumelineInst[VOLUMELINE_CONST_COUNT];
// Band height, a free value, the pixel factor, the depth offset.
float4 cVolumelineDesc = {1.0, 0, 0, 0};
float4 cLineCount = {0, 0, 0, 0};

sampler2D sBand = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = CLAMP; };
sampler2D sNoise = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float2 vUV;
out float2 vNoiseUV;
#include "default.fxm"
void main()
{
    int segment = int(inPosition.z);
    float4 point = inPosition.y > 0.5 ? cVolumelineInst[segment + 1] : cVolumelineInst[segment];
    // The template's side: -1 the foot on the terrain, 1 the top of the band.
    float top = inPosition.x * 0.5 + 0.5;
    float4 world = float4(point.x, point.y + top * cVolumelineDesc.x, point.z, 1.0);
    gl_Position = ApplyTexelOffset(mul(cMtxWorldViewProj, world));
    vUV = float2(point.w, 1.0 - top);
    vNoiseUV = float2(point.w * 0.25 + cTimer.x * 0.1, 1.0 - top);
}
}

pixel_shader PS_Plain {
in float2 vUV;
in float2 vNoiseUV;
out float4 outColor : COLOR0;
void main()
{
    float4 colour = cMatDiffuse;
    // Fades towards the top of the band.
    colour.a *= (0.5 + 0.5 * tex2D(sNoise, vNoiseUV).r) * vUV.y;
    outColor = colour;
}
}

pixel_shader PS_Textured {
in float2 vUV;
in float2 vNoiseUV;
out float4 outColor : COLOR0;
void main()
{
    float4 colour = cMatDiffuse * tex2D(sBand, vUV);
    colour.a *= (0.5 + 0.5 * tex2D(sNoise, vNoiseUV).r) * vUV.y;
    outColor = colour;
}
}

technique Plain < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS_Plain; CullMode = NONE; AlphaTestEnable = FALSE; ZWriteEnable = FALSE; ZEnable = TRUE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
technique Textured < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS_Textured; CullMode = NONE; AlphaTestEnable = FALSE; ZWriteEnable = FALSE; ZEnable = TRUE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
