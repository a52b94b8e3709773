// The tenth version's copy between render targets of different sizes: the
// source in sampler 0 stretched over the destination with linear filtering.
#include "shared.fxh"

sampler2D sSource = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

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
void main() { outColor = tex2D(sSource, vUV); }
}

technique StretchRect < string VertexDecl = "p3t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; }
}
