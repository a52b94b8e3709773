// Chunk water: the sea over one terrain chunk of the shared chunk patch
// mesh, at sea level, in the lit water colour (cWaterColor). A vertex is the
// patch's (x, z) in tiles and its (u, v); cTrnChunkData0 holds the chunk's
// origin in world units (x, z) and the tile size. The chunk water's drawer
// adds the waves, the sky's reflection and the refraction of the water
// defines (WATER_REFLECTION_ENABLED, WATER_REFRACTION_ENABLED,
// WATER_BACKBUFFER_REFRACTION, WATER_CAUSTICS_ENABLED).
#include "shared.fxh"

float4 cWaterColor = {0.2, 0.4, 0.5, 1};

vertex_shader VS {
in float2 inPosition : POSITION;
in float2 inTexCoord : TEXCOORD0;
#include "default.fxm"
void main()
{
    float scale = cTrnChunkData0.z > 0.0 ? cTrnChunkData0.z : 1.0;
    float4 world = float4(cTrnChunkData0.x + inPosition.x * scale, 0.0, cTrnChunkData0.y + inPosition.y * scale, 1.0);
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
}
}

pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cWaterColor; }
}

technique Water < string VertexDecl = "p2t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = TRUE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
