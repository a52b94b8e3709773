// Mass sub-effects through the sprite batch: a sprite's eight floats come
// from cSpriteData as two vectors: position and size, then the sine and
// cosine of its angle, its normalised age t and its random value. The five
// vectors of cMassEffectConfig are the definition's velocity (x and y bound
// the rise over a life), scale, atlas tile, colour-map record (row, row
// count) and wind dependency; cWind (direction x, z and strength) pushes
// the sprites by that dependency as they age. Sprites face the screen
// (cMtxViewInv). Techniques go by the numbers the handles answer, as for
// billboards.
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {2, 1, 0, 0};
float4 cMassEffectConfig[5];
float4 cWind = {0, 0, 0, 0};
float4 cColor = {1, 1, 1, 1};
texture cTexSprite;
texture tColorMap;

sampler2D sSprite = sampler_state { Texture = <cTexSprite>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sColorMap = sampler_state { Texture = <tColorMap>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float2 vMap;
out float2 vUV;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    float4 centre = cSpriteData[first];
    float4 turn = cSpriteData[first + 1];
    float t = clamp(turn.z, 0.0, 1.0);
    float2 corner = float2(inPosition.x * turn.y - inPosition.y * turn.x, inPosition.x * turn.x + inPosition.y * turn.y);
    float3 offset = mul(cMtxViewInv, float4(corner * (centre.w * 0.5), 0.0, 0.0)).xyz;
    float3 place = centre.xyz;
    place.y += lerp(cMassEffectConfig[0].x, cMassEffectConfig[0].y, t);
    place.xz += cWind.xy * cWind.z * cMassEffectConfig[4].x * t;
    float4 seen = mul(cMtxView, float4(place + offset, 1.0));
    gl_Position = ApplyTexelOffset(mul(cMtxProj, seen));
    float rows = max(cMassEffectConfig[3].y, 1.0);
    vMap = float2(t, (cMassEffectConfig[3].x + 0.5) / rows);
    float2 uv = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
    vUV = cMassEffectConfig[2].zw + uv * cMassEffectConfig[2].xy;
}
}

pixel_shader PS {
in float2 vMap;
in float2 vUV;
out float4 outColor : COLOR0;
void main() { outColor = tex2D(sColorMap, vMap) * cColor * tex2D(sSprite, vUV); }
}

pixel_shader PSTested {
in float2 vMap;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    float4 colour = tex2D(sColorMap, vMap) * cColor * tex2D(sSprite, vUV);
    if (colour.a < 0.5)
        discard;
    outColor = colour;
}
}

#define BASE_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE;
#define ALPHA_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#define ADD_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = ONE;
#define TESTED_STATES BASE_STATES AlphaBlendEnable = FALSE;
#define MULTIPLY_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = DESTCOLOR; DestBlend = ZERO;

technique Alpha < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Additive < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ADD_STATES } }
technique Tested < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PSTested; TESTED_STATES } }
technique Multiplied < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; MULTIPLY_STATES } }
technique Distortion < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target100000 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target200000 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target400 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target200 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target80000 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target40000 < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
