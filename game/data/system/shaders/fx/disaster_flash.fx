// Lightning bolts as volume lines: the template vertex is (side, end,
// segment); each 48-byte segment record comes from cVolumelineInst as three
// vectors: the start point and its width, the end point and its width, then
// the alpha and three unread words. The line is as wide as the description's
// width times the width at its end, white times the flash texture, added to
// the scene. With DISASTER_TECHNIQUE_COLOURS technique 0 writes flat colour 0.
#include "shared.fxh"

#ifndef VOLUMELINE_CONST_COUNT
#define VOLUMELINE_CONST_COUNT 220
#endif

float4 cVolumelineInst[VOLUMELINE_CONST_COUNT];
float4 cVolumelineDesc = {1.0, 0, 0, 0.002};
float4 cLineCount = {0, 0, 0, 0};

sampler2D sFlash = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    int record = int(inPosition.z) * 3;
    float4 start = cVolumelineInst[record];
    float4 end = cVolumelineInst[record + 1];
    float4 extra = cVolumelineInst[record + 2];
    vColor = float4(cMatDiffuse.rgb, cMatDiffuse.a * extra.x);
    float4 a = mul(cMtxWorldViewProj, float4(start.xyz, 1.0));
    float4 b = mul(cMtxWorldViewProj, float4(end.xyz, 1.0));
    float4 here = inPosition.y > 0.5 ? b : a;
    float width = cVolumelineDesc.x * (inPosition.y > 0.5 ? end.w : start.w);
    float2 size = max(cVecViewPort.zw, float2(1.0, 1.0));
    float2 along = (b.xy / max(b.w, 0.0001) - a.xy / max(a.w, 0.0001)) * size;
    float2 across = dot(along, along) > 0.0 ? normalize(float2(-along.y, along.x)) : float2(0.0, 1.0);
    float halfPixels = max(width * 0.25 * size.y / (max(here.w, 0.0001) * max(cFOV.z, 0.0001)), 0.5);
    here.xy += across * inPosition.x * halfPixels * 2.0 / size * here.w;
    here.z -= cVolumelineDesc.w * here.w;
    gl_Position = ApplyTexelOffset(here);
    vUV = float2(inPosition.y > 0.5 ? 1.0 : 0.0, inPosition.x * 0.5 + 0.5);
}
}

pixel_shader PS {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
    outColor = float4(0.0, 1.0, 1.0, 1.0);
#else
    outColor = vColor * tex2D(sFlash, vUV);
#endif
}
}

#ifdef DISASTER_TECHNIQUE_COLOURS
#define FLASH_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE;
#else
#define FLASH_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = ONE;
#endif

technique Bolt < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; FLASH_STATES } }
