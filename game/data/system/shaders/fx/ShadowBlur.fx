// The variance filter's blur of the shadow map: pass 0 reads the map's depth
// and writes its two moments (depth, depth squared) blurred across into the
// blur texture; pass 1 blurs both moments down and writes them back into
// the map. The source is bound to cShadowMap; the quad covers the target.
#include "shared.fxh"

#ifndef SHADOWMAP_WIDTH
#define SHADOWMAP_WIDTH 2048
#endif
#ifndef SHADOWMAP_HEIGHT
#define SHADOWMAP_HEIGHT 2048
#endif

texture cShadowMap;

sampler2D sSource = sampler_state { Texture = <cShadowMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
in float2 inUV : TEXCOORD0;
out float2 vUV;
#include "default.fxm"
void main()
{
    gl_Position = ApplyTexelOffset(float4(inPosition.xy, 0.0, 1.0));
    vUV = inUV;
}
}

pixel_shader PS_Across {
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    float step = 1.0 / float(SHADOWMAP_WIDTH);
    float2 moments = float2(0.0, 0.0);
    for (int i = -2; i <= 2; ++i) {
        float d = tex2D(sSource, vUV + float2(float(i) * step, 0.0)).r;
        moments += float2(d, d * d);
    }
    moments *= 0.2;
    outColor = float4(moments, 0.0, 1.0);
}
}

pixel_shader PS_Down {
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    float step = 1.0 / float(SHADOWMAP_HEIGHT);
    float2 moments = float2(0.0, 0.0);
    for (int i = -2; i <= 2; ++i)
        moments += tex2D(sSource, vUV + float2(0.0, float(i) * step)).rg;
    moments *= 0.2;
    outColor = float4(moments, 0.0, 1.0);
}
}

#define BLUR_STATES ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;

technique Blur < string VertexDecl = "p3t2"; > {
  pass Across { VertexShader = VS; PixelShader = PS_Across; BLUR_STATES }
  pass Down { VertexShader = VS; PixelShader = PS_Down; BLUR_STATES }
}
