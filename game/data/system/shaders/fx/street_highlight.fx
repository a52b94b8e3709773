// Street highlight lines: the volume lines of a planned street over the
// terrain. A record is STREET_HIGHLIGHT: start (xyz, unused), end (xyz,
// width in world units), colour (rgba); the line's colour is the record's.
#include "shared.fxh"

#ifndef VOLUMELINE_CONST_COUNT
#define VOLUMELINE_CONST_COUNT 220
#endif

float4 cVolumelineInst[VOLUMELINE_CONST_COUNT];
float4 cVolumelineDesc = {0.1, 0, 0, 0.002};
float4 cLineCount = {0, 0, 0, 0};

vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vColor;
#include "default.fxm"
void main()
{
    int record = int(inPosition.z) * 3;
    float4 start = cVolumelineInst[record];
    float4 end = cVolumelineInst[record + 1];
    vColor = cVolumelineInst[record + 2];
    float4 a = mul(cMtxWorldViewProj, float4(start.xyz, 1.0));
    float4 b = mul(cMtxWorldViewProj, float4(end.xyz, 1.0));
    float4 here = inPosition.y > 0.5 ? b : a;
    float2 size = max(cVecViewPort.zw, float2(1.0, 1.0));
    float2 along = (b.xy / max(b.w, 0.0001) - a.xy / max(a.w, 0.0001)) * size;
    float2 across = dot(along, along) > 0.0 ? normalize(float2(-along.y, along.x)) : float2(0.0, 1.0);
    float halfPixels = end.w * 0.25 * size.y / (max(here.w, 0.0001) * max(cFOV.z, 0.0001));
    here.xy += across * inPosition.x * halfPixels * 2.0 / size * here.w;
    here.z -= cVolumelineDesc.w * here.w;
    gl_Position = ApplyTexelOffset(here);
}
}

pixel_shader PS {
in float4 vColor;
out float4 outColor : COLOR0;
void main() { outColor = vColor; }
}

technique Line < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZWriteEnable = FALSE; ZEnable = TRUE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
