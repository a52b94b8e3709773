// Debug meshes: lines and triangles of 28-byte vertices (position, then the
// colour as four floats), coloured by the object's colour in cMatEmissive.
// The technique is the object's flags' low three bits: bit 0 draws without
// the depth test, bit 1 blends by alpha, bit 2 leaves the depth unwritten.
#include "shared.fxh"

vertex_shader VS {
in float3 inPosition : POSITION;
in float4 inColour : TEXCOORD0;
out float4 vColor;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxWorldViewProj, float4(inPosition, 1.0)));
    vColor = inColour * cMatEmissive;
}
}

pixel_shader PS {
in float4 vColor;
out float4 outColor : COLOR0;
void main() { outColor = vColor; }
}

// The vertex declaration is read by size: three floats, then four.
technique Depth < string VertexDecl = "p3t4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; AlphaBlendEnable = FALSE; ZWriteEnable = TRUE; }
}
technique NoDepthTest < string VertexDecl = "p3t4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; AlphaBlendEnable = FALSE; ZWriteEnable = TRUE; }
}
technique Blend < string VertexDecl = "p3t4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = TRUE; }
}
technique BlendNoDepthTest < string VertexDecl = "p3t4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = TRUE; }
}
technique NoDepthWrite < string VertexDecl = "p3t4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; AlphaBlendEnable = FALSE; ZWriteEnable = FALSE; }
}
technique NoDepth < string VertexDecl = "p3t4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; AlphaBlendEnable = FALSE; ZWriteEnable = FALSE; }
}
technique BlendNoDepthWrite < string VertexDecl = "p3t4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = FALSE; }
}
technique BlendNoDepth < string VertexDecl = "p3t4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ZWriteEnable = FALSE; }
}
