// The colour quad: cTestColour over the pass; cUnused is referenced by no
// pass, the structure's members by technique Lit only.
#include "testshared.fxh"
float4 cTestColour = {0, 0, 0, 1};
float4 cUnused;
struct TestLight { float4 colour; float4 direction; };
TestLight cTestLight;
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cTestColour * TEST_SCALE; }
}
pixel_shader LitPS {
out float4 outColor : COLOR0;
void main() { outColor = cTestColour * cTestLight.colour + cTestLight.direction * 0.0; }
}
technique Plain < string VertexDecl = "p4"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; }
}
technique Lit < string format = "p4"; > {
  pass P0 { VertexShader = VS; PixelShader = LitPS; ZEnable = FALSE; CullMode = NONE; }
}
