// Influence masks: shapes drawn into one colour channel of an influence
// texture (techniques 4 x kind + channel), a channel cleared (16 + channel)
// and a blur along (dx, dy) of one channel into another (20 + channel).
// A shape writes cMatDiffuse: white adds coverage, black removes it. Its
// depth is 1 - cInfluenceData.x, so that in a depth-ordered set the later
// keys, drawn first at the larger position, keep their pixels.
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {1, 1, 0, 0};

sampler2D sSource = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS_Shape {
in float2 inPosition : POSITION;
#include "default.fxm"
void main()
{
    float4 position = mul(cMtxWorldViewProj, float4(inPosition.xy, 0.0, 1.0));
    position.z = (1.0 - cInfluenceData.x) * 0.99 * position.w;
    gl_Position = ApplyTexelOffset(position);
}
}

pixel_shader PS_Shape {
out float4 outColor : COLOR0;
void main() { outColor = cMatDiffuse; }
}

// Sprites over the whole target: the template's corners are the target's.
vertex_shader VS_Screen {
in float3 inPosition : POSITION;
out float2 vUV;
out float4 vData0;
out float4 vData1;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    vData0 = cSpriteData[first];
    vData1 = cSpriteData[first + 1];
    gl_Position = ApplyTexelOffset(float4(inPosition.xy, 0.5, 1.0));
    vUV = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
}
}

pixel_shader PS_Clear {
in float2 vUV;
in float4 vData0;
in float4 vData1;
out float4 outColor : COLOR0;
void main() { outColor = float4(0.0, 0.0, 0.0, 0.0); }
}

// Five taps along (dx, dy) texels of the source channel vData0.
pixel_shader PS_Filter {
in float2 vUV;
in float4 vData0;
in float4 vData1;
out float4 outColor : COLOR0;
void main()
{
    float2 step = vData1.yz * vData1.x;
    float sum = dot(tex2D(sSource, vUV - 2.0 * step), vData0) * 0.1;
    sum += dot(tex2D(sSource, vUV - step), vData0) * 0.2;
    sum += dot(tex2D(sSource, vUV), vData0) * 0.4;
    sum += dot(tex2D(sSource, vUV + step), vData0) * 0.2;
    sum += dot(tex2D(sSource, vUV + 2.0 * step), vData0) * 0.1;
    outColor = float4(sum, sum, sum, sum);
}
}

#define SHAPE_STATES CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZFunc = LESSEQUAL; StencilEnable = FALSE;
#define SCREEN_STATES CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; StencilEnable = FALSE;

// Techniques 4 x kind + channel. Kind 0: a shape; kind 1: a shape that
// first marks its reference depth; kind 2: a second shape before its
// primary, which keeps the primary out; kind 3: a second shape after its
// primary, drawn over it. The channel is the colour-write mask.
technique ShapeRed < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 1; } }
technique ShapeGreen < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 2; } }
technique ShapeBlue < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 4; } }
technique ShapeAlpha < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 8; } }
technique ReferencedRed < string VertexDecl = "p2"; > {
  pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 0; }
  pass P1 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 1; }
}
technique ReferencedGreen < string VertexDecl = "p2"; > {
  pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 0; }
  pass P1 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 2; }
}
technique ReferencedBlue < string VertexDecl = "p2"; > {
  pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 0; }
  pass P1 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 4; }
}
technique ReferencedAlpha < string VertexDecl = "p2"; > {
  pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 0; }
  pass P1 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 8; }
}
technique SecondBeforeRed < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 0; } }
technique SecondBeforeGreen < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 0; } }
technique SecondBeforeBlue < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 0; } }
technique SecondBeforeAlpha < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = TRUE; ColorWriteEnable = 0; } }
technique SecondAfterRed < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = FALSE; ColorWriteEnable = 1; } }
technique SecondAfterGreen < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = FALSE; ColorWriteEnable = 2; } }
technique SecondAfterBlue < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = FALSE; ColorWriteEnable = 4; } }
technique SecondAfterAlpha < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS_Shape; PixelShader = PS_Shape; SHAPE_STATES ZWriteEnable = FALSE; ColorWriteEnable = 8; } }

// 16 + channel: the channel cleared.
technique ClearRed < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Screen; PixelShader = PS_Clear; SCREEN_STATES ColorWriteEnable = 1; } }
technique ClearGreen < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Screen; PixelShader = PS_Clear; SCREEN_STATES ColorWriteEnable = 2; } }
technique ClearBlue < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Screen; PixelShader = PS_Clear; SCREEN_STATES ColorWriteEnable = 4; } }
technique ClearAlpha < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Screen; PixelShader = PS_Clear; SCREEN_STATES ColorWriteEnable = 8; } }

// 20 + channel: one filter pass into the channel.
technique FilterRed < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Screen; PixelShader = PS_Filter; SCREEN_STATES ColorWriteEnable = 1; } }
technique FilterGreen < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Screen; PixelShader = PS_Filter; SCREEN_STATES ColorWriteEnable = 2; } }
technique FilterBlue < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Screen; PixelShader = PS_Filter; SCREEN_STATES ColorWriteEnable = 4; } }
technique FilterAlpha < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Screen; PixelShader = PS_Filter; SCREEN_STATES ColorWriteEnable = 8; } }
