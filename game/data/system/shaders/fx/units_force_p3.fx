// The units' force sprites in the force map: the template vertex is (corner
// x, corner y, sprite index); a sprite is one vector of cSpriteData: its
// place x and z on the ground, its radius and its strength. The square is
// laid flat on the ground and seen through the force map's projection;
// the falloff texture weighs the strength, and sprites add up.
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
// Vectors per sprite.
float4 cSpriteConfig = {1, 1, 0, 0};
float4x4 cMtxForceVP;
texture cTexSprite;

sampler2D sForce = sampler_state { Texture = <cTexSprite>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float2 vUV;
out float vStrength;
#include "default.fxm"
void main()
{
    float4 sprite = cSpriteData[int(inPosition.z) * int(max(cSpriteConfig.x, 1.0))];
    float4 world = float4(sprite.x + inPosition.x * sprite.z, 0.0, sprite.y + inPosition.y * sprite.z, 1.0);
    // The matrices are handed over transposed: the matrix comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxForceVP, world));
    vUV = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
    vStrength = sprite.w;
}
}

pixel_shader PS {
in float2 vUV;
in float vStrength;
out float4 outColor : COLOR0;
void main()
{
    float falloff = tex2D(sForce, vUV).a;
    outColor = float4(falloff * vStrength, falloff * vStrength, 0.0, falloff * vStrength);
}
}

technique UnitForce < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE; }
}
