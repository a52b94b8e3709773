// The fog over undiscovered land. Technique 2 stamps revealed rectangles
// into the reveal texture (one texel a map tile): a stamp is a 4 x 4 patch
// whose vertex gives (a, b) the corner of the rectangle, (ox, oz) the
// outward step of its soft border and (u, v) the place in the stamp
// picture; with STREAM_INSTANCING the rectangle (x0, z0, width, depth)
// comes with every vertex from the second stream. cUndiscoveredStamp holds
// (1 / map tiles x, 1 / map tiles z, border tiles). Techniques 0 and 1 draw
// the cover over one terrain chunk a sprite (chunk min x, 0, min z, 1),
// faded where tUndiscovered is revealed; cUndiscovered holds (map tiles x,
// map tiles z, chunk tiles).
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {1, 1, 0, 0};
float4 cUndiscoveredStamp = {1, 1, 32, 0};
// Tiles beyond a revealed rectangle over which its reveal fades out.
#define SOFT_TILES 3.0
float4 cUndiscovered = {1, 1, 16, 0};
texture tUndiscovered;
texture cTexSprite;

sampler2D sReveal = sampler_state { Texture = <tUndiscovered>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sCover = sampler_state { Texture = <cTexSprite>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

vertex_shader VS_Stamp {
in float2 inCorner : TEXCOORD0;
in float2 inOutward : TEXCOORD1;
in float2 inUV : TEXCOORD2;
in float4 inRect : TEXCOORD3;
out float2 vUV;
#include "default.fxm"
void main()
{
    float x = inRect.x + inCorner.x * inRect.z + inOutward.x * cUndiscoveredStamp.z;
    float z = inRect.y + inCorner.y * inRect.w + inOutward.y * cUndiscoveredStamp.z;
    gl_Position = ApplyTexelOffset(float4(x * cUndiscoveredStamp.x * 2.0 - 1.0, 1.0 - z * cUndiscoveredStamp.y * 2.0, 0.5, 1.0));
    vUV = inUV;
}
}

pixel_shader PS_Stamp {
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    // Full inside the rectangle, falling to nothing SOFT_TILES tiles out:
    // the ring is the border's whole width, but land that far from any seen
    // tile is unseen and stays covered. The stamp picture (cTexture0) is
    // plain white, so the ring alone makes the softness and a picture still
    // loading changes nothing.
    float2 beyond = (1.0 - saturate(min(vUV, 1.0 - vUV) * 2.0)) * cUndiscoveredStamp.z;
    float2 soft = saturate(1.0 - beyond / SOFT_TILES);
    float reveal = soft.x * soft.y;
    outColor = float4(reveal, reveal, reveal, reveal);
}
}

vertex_shader VS_Cover {
in float3 inPosition : POSITION;
out float2 vMap;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    float4 chunk = cSpriteData[first];
    float size = cUndiscovered.z;
    float x = chunk.x + (inPosition.x * 0.5 + 0.5) * size;
    float z = chunk.z + (inPosition.y * 0.5 + 0.5) * size;
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(x, chunk.y, z, 1.0)));
    vMap = float2(x, z);
}
}

pixel_shader PS_Cover {
in float2 vMap;
out float4 outColor : COLOR0;
void main()
{
    float revealed = tex2D(sReveal, vMap / max(cUndiscovered.xy, float2(1.0, 1.0))).r;
    float4 cover = tex2D(sCover, vMap / 64.0);
    outColor = float4(cover.rgb, saturate(1.0 - revealed));
}
}

#define COVER_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Cover < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Cover; PixelShader = PS_Cover; COVER_STATES } }
technique CoverPlain < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Cover; PixelShader = PS_Cover; COVER_STATES } }
technique Stamp < string VertexDecl = "t2t2t2,t4"; > {
  // The brightest stamp wins: the many one-tile stamps of a seen area do
  // not add up their soft borders into a reveal of the unseen land beyond.
  pass P0 { VertexShader = VS_Stamp; PixelShader = PS_Stamp; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE; BlendOp = MAX; }
}
