// Rivers: the strip along a river's points in the river's colour
// (cRiverColor). The river renderer adds the banks, the bed and the ripples
// of the five river textures.
#include "shared.fxh"

float4 cRiverColor = {1, 1, 1, 1};

vertex_shader VS {
in float3 inPosition : POSITION;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(inPosition, 1.0)));
}
}

pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cRiverColor; }
}

technique River < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = TRUE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
