// Post effects: the picture of sampler 0 tone-mapped with the HDR support's
// cToneMappingData (x: exposure, y: white level).
#include "shared.fxh"

float4 cToneMappingData = {1, 1, 0, 0};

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
void main()
{
    float4 colour = tex2D(sPost0, vUV);
    float3 exposed = colour.rgb * cToneMappingData.x;
    float white = max(cToneMappingData.y, 0.0001);
    float3 mapped = exposed * (1.0 + exposed / (white * white)) / (1.0 + exposed);
    outColor = float4(mapped, colour.a);
}
}

technique ToneMap < string VertexDecl = "p3t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; }
}
