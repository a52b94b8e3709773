// Does not compile: the pixel shader reads a name nothing declares.
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cNothingDeclaresThis; }
}
technique T < string VertexDecl = "p4"; > { pass P0 { VertexShader = VS; PixelShader = PS; } }
