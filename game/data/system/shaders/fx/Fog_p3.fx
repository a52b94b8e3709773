// Fogbank sprites through the sprite batch: the template vertex is (corner
// x, corner y, sprite index); a sprite is two vectors of cSpriteData: its
// place and size, then its colour and alpha. Each sprite faces the camera;
// cFogProjDesc.x scales it against a view of 45 degrees so that a zoomed
// view keeps the fog's look.
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
// Vectors per sprite.
float4 cSpriteConfig = {2, 1, 0, 0};
float4 cFogProjDesc = {1, 0, 0, 0};
texture cTexSprite;

sampler2D sFog = sampler_state { Texture = <cTexSprite>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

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
    seen.xy += inPosition.xy * (centre.w * 0.5 * cFogProjDesc.x);
    gl_Position = ApplyTexelOffset(mul(cMtxProj, seen));
    vColor = cSpriteData[first + 1];
    vUV = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
}
}

pixel_shader PS {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    float4 fog = tex2D(sFog, vUV);
    outColor = float4(vColor.rgb * fog.rgb, vColor.a * fog.a);
}
}

technique Fog < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
