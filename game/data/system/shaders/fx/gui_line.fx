// The GUI's lines through the volume-line renderer: the template vertex is
// (side, end, segment) and the segment's three vectors come from
// cVolumelineInst: (x0, y0, x1, y1) in screen pixels, the colour, and
// (half width, the texture's repeats along the segment, texture offset, 0).
// One technique per line mode.
#include "shared.fxh"

#ifndef VOLUMELINE_CONST_COUNT
#define VOLUMELINE_CONST_COUNT 220
#endif

float4 cVolumelineInst[VOLUMELINE_CONST_COUNT];

sampler2D sLine = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    int record = int(inPosition.z) * 3;
    float4 ends = cVolumelineInst[record];
    float4 colour = cVolumelineInst[record + 1];
    float4 extra = cVolumelineInst[record + 2];
    float2 along = ends.zw - ends.xy;
    float2 across = length(along) > 0.0 ? normalize(float2(-along.y, along.x)) : float2(0.0, 1.0);
    float2 pixel = (inPosition.y > 0.5 ? ends.zw : ends.xy) + across * inPosition.x * extra.x;
    // Pixels relative to the viewport, as the GUI's quads.
    pixel -= cVecViewPort.xy;
    gl_Position = ApplyTexelOffset(float4(pixel.x / cVecViewPort.z * 2.0 - 1.0, 1.0 - pixel.y / cVecViewPort.w * 2.0, 0.0, 1.0));
    vColor = colour;
    vUV = float2((inPosition.y > 0.5 ? extra.y : 0.0) + extra.z, inPosition.x * 0.5 + 0.5);
}
}

// 0 and 3: the colour.
pixel_shader PSPlain {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main() { outColor = vColor; }
}
// 1 and 4: the line texture along the line.
pixel_shader PSTextured {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main() { outColor = tex2D(sLine, vUV) * vColor; }
}
// 2 and 5: the texture's alpha only.
pixel_shader PSAlphaMask {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main() { outColor = float4(vColor.rgb, vColor.a * tex2D(sLine, vUV).a); }
}

#define LINE_STATES ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Plain < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PSPlain; LINE_STATES } }
technique Textured < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PSTextured; LINE_STATES } }
technique AlphaMask < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PSAlphaMask; LINE_STATES } }
technique PlainAdditive < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PSPlain; LINE_STATES DestBlend = ONE; }
}
technique TexturedAdditive < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PSTextured; LINE_STATES DestBlend = ONE; }
}
technique AlphaMaskAdditive < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PSAlphaMask; LINE_STATES DestBlend = ONE; }
}
