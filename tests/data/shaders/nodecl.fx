// The second technique names no vertex format.
float4 cTestColour = {1, 1, 1, 1};
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cTestColour; }
}
technique Good < string VertexDecl = "p4"; > { pass P0 { VertexShader = VS; PixelShader = PS; } }
technique Bare { pass P0 { VertexShader = VS; PixelShader = PS; } }
