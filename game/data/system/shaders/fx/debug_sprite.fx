// Debug sprites through the sprite batch: the template vertex is (corner x,
// corner y, sprite index), the sprite's eight floats come from cSpriteData
// as two vectors (position and size, then the colour). Each sprite is a
// square of its size in world units facing the camera. Technique 0 is the
// colour times cTexture0, technique 1 the colour alone.
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
// Vectors per sprite.
float4 cSpriteConfig = {2, 1, 0, 0};

sampler2D sSprite = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    float4 centre = cSpriteData[first];
    // In view space the corner moves across the screen only; the matrices
    // are handed over transposed, so the matrix comes first.
    float4 seen = mul(cMtxView, float4(centre.xyz, 1.0));
    seen.xy += inPosition.xy * (centre.w * 0.5);
    gl_Position = ApplyTexelOffset(mul(cMtxProj, seen));
    vColor = cSpriteData[first + 1];
    vUV = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
}
}

pixel_shader PSTextured {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main() { outColor = vColor * tex2D(sSprite, vUV); }
}

pixel_shader PSColour {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main() { outColor = vColor; }
}

#define SPRITE_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Textured < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PSTextured; SPRITE_STATES } }
technique Colour < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PSColour; SPRITE_STATES } }
