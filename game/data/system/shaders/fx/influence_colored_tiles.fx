// Coloured terrain tiles through the sprite batch: the template vertex is
// (corner x, corner y, sprite index), each tile's twelve floats come from
// cSpriteData as three vectors: the heights at its four corners, its
// colour, and (tile x, tile z, extra value). The quad lies on the corner
// heights, a little above the ground; cInfluenceData.y (five times the tile
// value) fades the colour in.
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {3, 1, 0, 0};

vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vColor;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    float4 heights = cSpriteData[first];
    float4 colour = cSpriteData[first + 1];
    float4 tile = cSpriteData[first + 2];
    float u = inPosition.x * 0.5 + 0.5;
    float v = inPosition.y * 0.5 + 0.5;
    float height = lerp(lerp(heights.x, heights.y, u), lerp(heights.z, heights.w, u), v);
    float4 world = float4(tile.x + u, height + 0.05, tile.y + v, 1.0);
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
    vColor = float4(colour.rgb, colour.a * saturate(cInfluenceData.y / 5.0));
}
}

pixel_shader PS {
in float4 vColor;
out float4 outColor : COLOR0;
void main() { outColor = vColor; }
}

technique Tiles < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZFunc = LESSEQUAL; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
