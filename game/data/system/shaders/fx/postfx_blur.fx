// Post effects: a four-tap blur of sampler 0 one texel around each pixel;
// cPostDefault is the effect's default register (1/width, 1/height, clock,
// timer fraction).
#include "shared.fxh"

float4 cPostDefault = {0, 0, 0, 0};

sampler2D sPost0 = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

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

pixel_shader PS {
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    float2 texel = cPostDefault.xy;
    float4 sum = tex2D(sPost0, vUV + float2(-texel.x, -texel.y));
    sum += tex2D(sPost0, vUV + float2(texel.x, -texel.y));
    sum += tex2D(sPost0, vUV + float2(-texel.x, texel.y));
    sum += tex2D(sPost0, vUV + float2(texel.x, texel.y));
    outColor = sum * 0.25;
}
}

technique Blur < string VertexDecl = "p3t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; }
}
