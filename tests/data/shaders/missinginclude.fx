// Includes a file the store does not hold.
#include "notthere.fxh"
float4 cTestColour;
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cTestColour; }
}
technique T < string VertexDecl = "p4"; > { pass P0 { VertexShader = VS; PixelShader = PS; } }
