// The glyph-page fonts' quads: screen pixels in, as the GUI's quads. The
// glyph page's alpha is the coverage; technique 1 puts the outline page,
// in the batch colour cHighlightColor, under the glyphs.
#include "shared.fxh"

float4 cHighlightColor = {1, 1, 1, 1};
float4 cGUITextureSize = {1, 1, 1, 1};

sampler2D sGlyphs = sampler_state { Texture = <cTexture0>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sOutline = sampler_state { Texture = <cTexture1>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float4 inPosition : POSITION;
in float4 inColor : COLOR0;
in float2 inUV0 : TEXCOORD0;
in float2 inUV1 : TEXCOORD1;
out float4 vColor;
out float2 vUV0;
out float2 vUV1;
#include "default.fxm"
void main()
{
    float2 pixel = inPosition.xy - cVecViewPort.xy;
    float4 clip = float4(pixel.x / cVecViewPort.z * 2.0 - 1.0, 1.0 - pixel.y / cVecViewPort.w * 2.0, inPosition.z, 1.0);
    gl_Position = ApplyTexelOffset(clip * inPosition.w);
    vColor = DeviceColour(inColor);
    vUV0 = inUV0;
    vUV1 = inUV1;
}
}

// 0: the text colour through the glyph coverage.
pixel_shader PSGlyphs {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main() { outColor = float4(vColor.rgb, vColor.a * tex2D(sGlyphs, vUV0).a); }
}
// 1: the glyphs over their outline.
pixel_shader PSOutlined {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main()
{
    float glyph = tex2D(sGlyphs, vUV0).a;
    float ring = tex2D(sOutline, vUV1).a * cHighlightColor.a;
    float3 colour = mix(cHighlightColor.rgb, vColor.rgb, glyph);
    outColor = float4(colour, vColor.a * max(glyph, ring));
}
}

#define FONT_STATES ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Glyphs < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSGlyphs; FONT_STATES } }
technique Outlined < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSOutlined; FONT_STATES } }
