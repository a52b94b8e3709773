// The GUI's quads: screen pixels in, one technique per GUI mode. The colour
// is the vertex colour times the batch colour cHighlightColor, where a batch
// colour of 0 counts as white: the GUI sets a batch colour for its flat
// quads (white vertices) and leaves it at 0 for quads that carry their
// colour in the vertices, textured or not.
#include "shared.fxh"

float4 cHighlightColor = {1, 1, 1, 1};
// 1/width, 1/height of the first texture, then of the second.
float4 cGUITextureSize = {1, 1, 1, 1};

sampler2D sTexture0 = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sTexture1 = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sTexture2 = sampler_state { Texture = <cTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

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
    // Pixels relative to the viewport, so a clip viewport cuts without moving.
    float2 pixel = inPosition.xy - cVecViewPort.xy;
    float4 clip = float4(pixel.x / cVecViewPort.z * 2.0 - 1.0, 1.0 - pixel.y / cVecViewPort.w * 2.0, inPosition.z, 1.0);
    gl_Position = ApplyTexelOffset(clip * inPosition.w);
    float4 batch = cHighlightColor;
    if (dot(batch, batch) == 0.0)
        batch = float4(1.0, 1.0, 1.0, 1.0);
    vColor = DeviceColour(inColor) * batch;
    vUV0 = inUV0;
    vUV1 = inUV1;
}
}

// Videos are drawn with batch colour 0: their colour is the vertices' alone.
vertex_shader VSVideo {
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

// 0: the texture.
pixel_shader PSTextured {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main() { outColor = tex2D(sTexture0, vUV0) * vColor; }
}
// 1: the texture's alpha only (glyphs).
pixel_shader PSAlphaMask {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main() { outColor = float4(vColor.rgb, vColor.a * tex2D(sTexture0, vUV0).a); }
}
// 2: no texture.
pixel_shader PSUntextured {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main() { outColor = vColor; }
}
// 3: the first texture times the second over the second coordinates; with
// no second texture bound (its size reads 1 x 1) the first alone, so a
// disabled icon without a layer keeps its picture instead of turning black.
pixel_shader PSModulate2 {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main()
{
    float4 texel = tex2D(sTexture0, vUV0);
    if (cGUITextureSize.z != 1.0 || cGUITextureSize.w != 1.0)
        texel = texel * tex2D(sTexture1, vUV1);
    outColor = texel * vColor;
}
}
// 4: the texture in grey (disabled elements).
pixel_shader PSGrey {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main()
{
    float4 texel = tex2D(sTexture0, vUV0);
    float grey = dot(texel.rgb, float3(0.299, 0.587, 0.114));
    outColor = float4(grey, grey, grey, texel.a) * vColor;
}
}
// 6: the first texture's colour with the second's alpha as mask.
pixel_shader PSMasked {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main()
{
    float4 texel = tex2D(sTexture0, vUV0);
    outColor = float4(texel.rgb, texel.a * tex2D(sTexture1, vUV1).a) * vColor;
}
}
// 7: a video frame: opaque colour, the alpha of the vertices.
pixel_shader PSVideo {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main() { outColor = float4(tex2D(sTexture0, vUV0).rgb * vColor.rgb, vColor.a); }
}
// 8: a render target's picture, whose colour is already multiplied by its
// alpha: the vertices' alpha scales both.
pixel_shader PSTarget {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main()
{
    float4 texel = tex2D(sTexture0, vUV0);
    outColor = float4(texel.rgb * vColor.rgb * vColor.a, texel.a * vColor.a);
}
}
// 10: the blurred frame behind the element, tinted by the texture's alpha.
pixel_shader PSFrameBlur {
in float4 vColor;
in float2 vUV0;
in float2 vUV1;
out float4 outColor : COLOR0;
void main()
{
    float4 blurred = tex2D(sTexture2, vUV1);
    float4 texel = tex2D(sTexture0, vUV0);
    outColor = float4(blurred.rgb, texel.a) * vColor;
}
}

#define GUI_STATES ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Textured < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSTextured; GUI_STATES } }
technique AlphaMask < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSAlphaMask; GUI_STATES } }
technique Untextured < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSUntextured; GUI_STATES } }
technique Modulate2 < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSModulate2; GUI_STATES } }
technique Grey < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSGrey; GUI_STATES } }
// 5: the texture added onto the picture (glows).
technique Additive < string VertexDecl = "p4c1t2t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PSTextured; GUI_STATES DestBlend = ONE; }
}
technique Masked < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSMasked; GUI_STATES } }
technique Video < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VSVideo; PixelShader = PSVideo; GUI_STATES } }
technique Target < string VertexDecl = "p4c1t2t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PSTarget; GUI_STATES SrcBlend = ONE; }
}
// 9: the texture cut at half alpha instead of blended (hit shapes).
technique AlphaTested < string VertexDecl = "p4c1t2t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PSTextured; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE;
            AlphaBlendEnable = FALSE; AlphaTestEnable = TRUE; AlphaFunc = GREATER; AlphaRef = 127; }
}
technique FrameBlur < string VertexDecl = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PSFrameBlur; GUI_STATES } }
