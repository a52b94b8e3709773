// The GUI's lines: screen pixels in, as the GUI's quads take them; one
// technique per line mode.
#include "shared.fxh"

float4 cHighlightColor = {1, 1, 1, 1};

sampler2D sLine = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = CLAMP; };

vertex_shader VS {
in float4 inPosition : POSITION;
in float4 inColor : COLOR0;
in float2 inUV0 : TEXCOORD0;
in float2 inUV1 : TEXCOORD1;
out float4 vColor;
out float2 vUV0;
#include "default.fxm"
void main()
{
    float2 pixel = inPosition.xy - cVecViewPort.xy;
    float4 clip = float4(pixel.x / cVecViewPort.z * 2.0 - 1.0, 1.0 - pixel.y / cVecViewPort.w * 2.0, inPosition.z, 1.0);
    gl_Position = ApplyTexelOffset(clip * inPosition.w);
    vColor = inColor * cHighlightColor;
    vUV0 = inUV0;
}
}

// 0 and 3: the vertex colour.
pixel_shader PSPlain {
in float4 vColor;
in float2 vUV0;
out float4 outColor : COLOR0;
void main() { outColor = vColor; }
}
// 1 and 4: the line texture along the line.
pixel_shader PSTextured {
in float4 vColor;
in float2 vUV0;
out float4 outColor : COLOR0;
void main() { outColor = tex2D(sLine, vUV0) * vColor; }
}
// 2: dashes of eight pixels along the line's first coordinate.
pixel_shader PSDashed {
in float4 vColor;
in float2 vUV0;
out float4 outColor : COLOR0;
void main() { outColor = float4(vColor.rgb, vColor.a * step(0.5, fract(vUV0.x / 16.0))); }
}
// 5: the texture's alpha only.
pixel_shader PSAlphaMask {
in float4 vColor;
in float2 vUV0;
out float4 outColor : COLOR0;
void main() { outColor = float4(vColor.rgb, vColor.a * tex2D(sLine, vUV0).a); }
}

#define LINE_STATES ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Plain < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSPlain; LINE_STATES } }
technique Textured < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSTextured; LINE_STATES } }
technique Dashed < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSDashed; LINE_STATES } }
// 3: added onto the picture.
technique PlainAdditive < string VertexDecl = "p4c1t2t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PSPlain; LINE_STATES DestBlend = ONE; }
}
technique TexturedAdditive < string VertexDecl = "p4c1t2t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PSTextured; LINE_STATES DestBlend = ONE; }
}
technique AlphaMask < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSAlphaMask; LINE_STATES } }
