// One technique per vertex-format text of the table.
float4 cTestColour = {1, 1, 1, 1};
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cTestColour; }
}
technique A < string VertexDecl = "p3n3t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; } }
technique B < string format = "p4c1t2t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; } }
technique C < string VertexDecl = "p3,t2"; string format = "p4"; > { pass P0 { VertexShader = VS; PixelShader = PS; } }
technique D < int VertexDecl = 3; string format = "p3n"; > { pass P0 { VertexShader = VS; PixelShader = PS; } }
