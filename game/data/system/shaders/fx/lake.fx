// Lakes: the water mesh at the lake's level in the lake's colour. A vertex
// is (x, relative depth, z) in map tiles; cLakeDesc holds the reference x,
// the level, the reference z and the depth scale, cLakeColor the colour.
// The lake renderer adds the mirrored and refracted scene of the shared
// textures (LAKE_REFLECTION_ENABLED, LAKE_REFRACTION_ENABLED).
#include "shared.fxh"

float4 cLakeDesc = {0, 0, 0, 1};
float4 cLakeColor = {0.6, 0.8, 0.85, 1};

vertex_shader VS {
in float3 inPosition : POSITION;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    float4 world = float4(inPosition.x, cLakeDesc.y, inPosition.z, 1.0);
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
}
}

pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cLakeColor; }
}

technique Lake < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = TRUE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
