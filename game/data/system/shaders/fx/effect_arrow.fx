// Arrow ribbons: world-space vertices (position, texture u and v, three
// unused floats). The head takes the texture's left half, the shaft its
// right half, repeated along the arrow. The colour is the texture times
// the definition's colour-map row (cColormapIndex: row, row count, fade)
// times cColor; the fade takes the arrow out. Techniques go by the numbers
// the handles answer: 0 to 3 the "Blending" modes, 4 to 10 the other passes.
#include "shared.fxh"

float4 cColormapIndex = {0, 256, 0, 0};
float4 cColor = {1, 1, 1, 1};
texture cDiffuseMap;
texture tColorMap;

sampler2D sArrow = sampler_state { Texture = <cDiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = WRAP; };
sampler2D sColorMap = sampler_state { Texture = <tColorMap>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
in float2 inUV : TEXCOORD0;
in float3 inUnused : TEXCOORD1;
out float2 vMap;
out float2 vUV;
#include "default.fxm"
void main()
{
    gl_Position = ApplyTexelOffset(mul(cMtxProj, mul(cMtxView, float4(inPosition, 1.0))));
    float rows = max(cColormapIndex.y, 1.0);
    vMap = float2(0.5, (cColormapIndex.x + 0.5) / rows);
    vUV = inUV;
}
}

pixel_shader PS {
in float2 vMap;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    float4 colour = tex2D(sColorMap, vMap) * cColor * tex2D(sArrow, vUV);
    outColor = float4(colour.rgb, colour.a * clamp(1.0 - cColormapIndex.z, 0.0, 1.0));
}
}

#define ARROW_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Alpha < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
technique Additive < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES DestBlend = ONE; } }
technique Tested < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
technique Multiplied < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES SrcBlend = DESTCOLOR; DestBlend = ZERO; } }
technique Distortion < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
technique Target100000 < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
technique Target200000 < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
technique Target400 < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
technique Target200 < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
technique Target80000 < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
technique Target40000 < string VertexDecl = "p3t2t3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ARROW_STATES } }
