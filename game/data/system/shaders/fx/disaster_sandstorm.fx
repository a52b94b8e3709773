// Sandstorm dust through the sprite batch: the template vertex is (corner
// x, corner y, sprite index), the sprite's eight floats come from
// cSpriteData as two vectors (position and size, then alpha, rotation, age
// fraction and a spare word). Each sprite is a turned square of its size
// facing the camera, tinted from the start to the end sand colour over its
// age. With DISASTER_TECHNIQUE_COLOURS technique 0 writes flat colour 0.
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {2, 1, 0, 0};
shared float4 cSandstormStartColor = {0.96, 0.84, 0.48, 1.0};
shared float4 cSandstormEndColor = {0.76, 0.66, 0.38, 1.0};

texture cTexSprite;
sampler2D sSprite = sampler_state { Texture = <cTexSprite>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    float4 centre = cSpriteData[first];
    float4 look = cSpriteData[first + 1];
    float s = sin(look.y);
    float c = cos(look.y);
    float2 corner = float2(inPosition.x * c - inPosition.y * s, inPosition.x * s + inPosition.y * c);
    float4 seen = mul(cMtxView, float4(centre.xyz, 1.0));
    seen.xy += corner * (centre.w * 0.5);
    gl_Position = ApplyTexelOffset(mul(cMtxProj, seen));
    vColor = lerp(cSandstormStartColor, cSandstormEndColor, look.z);
    vColor.a = look.x;
    vUV = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
}
}

pixel_shader PS {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
    outColor = float4(1.0, 0.0, 1.0, 1.0);
#else
    outColor = vColor * tex2D(sSprite, vUV);
#endif
}
}

#ifdef DISASTER_TECHNIQUE_COLOURS
#define DUST_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE;
#else
#define DUST_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#endif

technique Dust < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PS; DUST_STATES } }
