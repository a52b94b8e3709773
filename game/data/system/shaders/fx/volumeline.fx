// Volume lines: thick lines as screen-aligned quads. The template vertex is
// (side, end, segment); the segment's record comes from cVolumelineInst.
// Every format's record starts with its two points (xyz and a fourth word);
// formats 2 and 3 add the record's colour as a third vector. Formats 1 and 3
// take the fourth words as the texture coordinate along the line; formats 0
// and 2 leave them unread (0 and 1 at the two ends). The width is the
// description's alone.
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
#if VOLUMELINE_FORMAT == 1 || VOLUMELINE_FORMAT == 3
    vUV = float2(inPosition.y > 0.5 ? end.w : start.w, inPosition.x * 0.5 + 0.5);
#else
    vUV = float2(inPosition.y > 0.5 ? 1.0 : 0.0, inPosition.x * 0.5 + 0.5);
#endif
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
