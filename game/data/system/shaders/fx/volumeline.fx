// Volume lines: thick lines as screen-aligned quads. The template vertex is
// (side, end, segment); the segment's record comes from cVolumelineInst.
// Formats 0 and 1 have two vectors per record: the start (xyz, width
// factor) and the end (xyz, texture coordinate along the line); formats 2
// and 3 add the record's colour as a third vector.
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

sampler2D sLine0 = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = CLAMP; };
sampler2D sLine1 = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    int record = int(inPosition.z) * RECORD_VECTORS;
    float4 start = cVolumelineInst[record];
    float4 end = cVolumelineInst[record + 1];
#if VOLUMELINE_FORMAT >= 2
    vColor = cVolumelineInst[record + 2] * cMatDiffuse;
#else
    vColor = cMatDiffuse;
#endif
    float4 a = mul(float4(start.xyz, 1.0), cMtxWorldViewProj);
    float4 b = mul(float4(end.xyz, 1.0), cMtxWorldViewProj);
    float4 here = inPosition.y > 0.5 ? b : a;
    float2 along = b.xy / max(b.w, 0.0001) - a.xy / max(a.w, 0.0001);
    float2 across = normalize(float2(-along.y, along.x) * cVecViewPort.zw + float2(0.00001, 0.0));
    float width = cVolumelineDesc.x * max(start.w, 0.0001);
    // In pixels the half width is scaled back to clip units at the point's depth.
    float halfWidth = cVolumelineDesc.z > 0.0 ? width * cVolumelineDesc.z * here.w : width * 0.5;
    here.xy += across / cVecViewPort.zw * cVecViewPort.zw * inPosition.x * halfWidth;
    here.z -= cVolumelineDesc.w * here.w;
#ifdef VOLUMELINE_DECAL
    here.z -= cVolumelineDesc.w * here.w;
#endif
    gl_Position = ApplyTexelOffset(here);
    vUV = float2(inPosition.y > 0.5 ? end.w : 0.0, inPosition.x * 0.5 + 0.5);
}
}

pixel_shader PS {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    float4 colour = vColor;
#ifdef VOLUMELINE_TEXTURED
    colour *= tex2D(sLine0, vUV);
#endif
#ifdef VOLUMELINE_LIT
    colour.rgb *= cLgtAmbient.rgb + cLgtDiffuse.rgb;
#endif
#ifdef VOLUMELINE_CUTOUT
    if (colour.a < 0.5)
        discard;
    colour.a = 1.0;
#endif
    outColor = colour;
}
}

#ifdef VOLUMELINE_ZWRITE
#define LINE_ZWRITE ZWriteEnable = TRUE;
#else
#define LINE_ZWRITE ZWriteEnable = FALSE;
#endif
#ifdef VOLUMELINE_NO_ZTEST
#define LINE_ZTEST ZEnable = FALSE;
#else
#define LINE_ZTEST ZEnable = TRUE;
#endif
#ifdef VOLUMELINE_CUTOUT
#define LINE_BLEND AlphaBlendEnable = FALSE;
#else
#define LINE_BLEND AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#endif

technique Line < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; LINE_ZWRITE LINE_ZTEST LINE_BLEND }
}
