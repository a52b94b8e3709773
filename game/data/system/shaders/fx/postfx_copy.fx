// Post effects: the picture of sampler 0 copied over the screen grid, each
// colour scaled by cPostColorScale (a description file's CONSTANT).
#include "shared.fxh"

float4 cPostColorScale = {1, 1, 1, 1};

sampler2D sPost0 = sampler_state { Texture = <cTexture0>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };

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
void main() { outColor = tex2D(sPost0, vUV) * cPostColorScale; }
}

technique Copy < string VertexDecl = "p3t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; }
}
