// Falling rain drops as volume lines: the template vertex is (side, end,
// segment); each 32-byte drop comes from cVolumelineInst as two vectors:
// the top (cell-local x and z) and the width, the bottom and the fade.
// cRainDesc moves the cell to its centre (x, z) and fades the drops out
// between z and z + w units from the eye.
// Technique 1 draws a screen trickle's trail as one strip over the coast
// manager's strip buffer (p2: point index, side): the points (x, y, 1, 0)
// of the trail come from cRainlineInst (RAINLINE_ARRAY_SIZE of them),
// cRainlineDesc is (width, alpha, 0, 0). Technique 2 draws the trickles'
// heads, sprites in screen space of (x, y, size, alpha) each. Technique 3 paints the rain
// ripple map: each sprite (p, q, radius, f) is a ring at (p, q) of the map's
// -1..1 square whose strength f fades as it grows, written as a normal
// offset around the map's neutral grey.
// With DISASTER_TECHNIQUE_COLOURS technique t writes flat colour t.
#include "shared.fxh"

#ifndef VOLUMELINE_CONST_COUNT
#define VOLUMELINE_CONST_COUNT 220
#endif

float4 cVolumelineInst[VOLUMELINE_CONST_COUNT];
float4 cVolumelineDesc = {1.0, 0, 0, 0.002};
float4 cLineCount = {0, 0, 0, 0};
shared float4 cRainDesc = {0, 0, 120, 30};

sampler2D sDrop = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VSDrops {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vUV;
#include "default.fxm"
void main()
{
    int record = int(inPosition.z) * 2;
    float4 top = cVolumelineInst[record];
    float4 bottom = cVolumelineInst[record + 1];
    float3 offset = float3(cRainDesc.x, 0.0, cRainDesc.y);
    float4 a = mul(cMtxWorldViewProj, float4(top.xyz + offset, 1.0));
    float4 b = mul(cMtxWorldViewProj, float4(bottom.xyz + offset, 1.0));
    float4 here = inPosition.y > 0.5 ? b : a;
    float2 size = max(cVecViewPort.zw, float2(1.0, 1.0));
    float2 along = (b.xy / max(b.w, 0.0001) - a.xy / max(a.w, 0.0001)) * size;
    float2 across = dot(along, along) > 0.0 ? normalize(float2(-along.y, along.x)) : float2(0.0, 1.0);
    float width = cVolumelineDesc.x * top.w * 0.05;
    float halfPixels = max(width * 0.25 * size.y / (max(here.w, 0.0001) * max(cFOV.z, 0.0001)), 0.5);
    here.xy += across * inPosition.x * halfPixels * 2.0 / size * here.w;
    gl_Position = ApplyTexelOffset(here);
    float distance = here.w;
    float far = saturate((cRainDesc.z + cRainDesc.w - distance) / max(cRainDesc.w, 0.0001));
    vColor = float4(0.7, 0.75, 0.8, 0.35 * saturate(bottom.w) * far);
    vUV = float2(inPosition.y > 0.5 ? 1.0 : 0.0, inPosition.x * 0.5 + 0.5);
}
}

pixel_shader PSDrops {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
    outColor = float4(1.0, 1.0, 0.0, 1.0);
#else
    outColor = vColor * tex2D(sDrop, vUV);
#endif
}
}

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {1, 1, 0, 0};

sampler2D sHead = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sRipple = sampler_state { Texture = <cTexture3>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

// One vector per sprite, placed in screen or map space.
vertex_shader VSSprite {
in float3 inPosition : POSITION;
out float4 vSprite;
out float2 vUV;
#include "default.fxm"
void main()
{
    int index = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    vSprite = cSpriteData[index];
    gl_Position = float4(vSprite.xy + inPosition.xy * vSprite.z, 0.5, 1.0);
    vUV = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
}
}

#ifndef RAINLINE_ARRAY_SIZE
#define RAINLINE_ARRAY_SIZE 44
#endif

float4 cRainlineInst[RAINLINE_ARRAY_SIZE];
float4 cRainlineDesc = {0.01, 1.0, 0.0, 0.0};

sampler2D sTrail = sampler_state { Texture = <cTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = WRAP; };

vertex_shader VSTrail {
in float2 inPosition : POSITION;
out float2 vUV;
#include "default.fxm"
void main()
{
    int i = int(inPosition.x);
    float2 here = cRainlineInst[i].xy;
    // The strip's direction from the previous point, the first from the next.
    float2 along = i > 0 ? here - cRainlineInst[i - 1].xy : cRainlineInst[1].xy - here;
    float2 across = dot(along, along) > 0.0 ? normalize(float2(-along.y, along.x)) : float2(1.0, 0.0);
    float2 p = here + across * (inPosition.y - 0.5) * cRainlineDesc.x;
    gl_Position = float4(p, 0.5, 1.0);
    vUV = float2(inPosition.y, float(i) * 0.1);
}
}

pixel_shader PSTrail {
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
    outColor = float4(1.0, 0.0, 0.0, 1.0);
#else
    float across = 1.0 - abs(vUV.x * 2.0 - 1.0);
    outColor = float4(0.8, 0.85, 0.9, cRainlineDesc.y * across * 0.3) * tex2D(sTrail, vUV);
#endif
}
}

pixel_shader PSHead {
in float4 vSprite;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
    outColor = float4(0.0, 0.0, 1.0, 1.0);
#else
    float2 d = vUV * 2.0 - 1.0;
    outColor = float4(0.85, 0.9, 0.95, vSprite.w * saturate(1.0 - dot(d, d)) * 0.5) * tex2D(sHead, vUV);
#endif
}
}

pixel_shader PSRipple {
in float4 vSprite;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
    outColor = float4(1.0, 1.0, 1.0, 1.0);
#else
    float2 d = vUV * 2.0 - 1.0;
    float ring = tex2D(sRipple, vUV).a * vSprite.w;
    float2 n = dot(d, d) > 0.0 ? normalize(d) * ring * 0.5 : float2(0.0, 0.0);
    outColor = float4(0.5 + n.x, 0.5 + n.y, 0.5, ring);
#endif
}
}

#ifdef DISASTER_TECHNIQUE_COLOURS
#define DROP_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE;
#else
#define DROP_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#endif

#ifdef DISASTER_TECHNIQUE_COLOURS
#define SCREEN_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE;
#else
#define SCREEN_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#endif

technique Drops < string VertexDecl = "p3"; > { pass P0 { VertexShader = VSDrops; PixelShader = PSDrops; DROP_STATES } }
technique Trails < string VertexDecl = "p2"; > { pass P0 { VertexShader = VSTrail; PixelShader = PSTrail; SCREEN_STATES } }
technique Heads < string VertexDecl = "p3"; > { pass P0 { VertexShader = VSSprite; PixelShader = PSHead; SCREEN_STATES } }
technique Ripples < string VertexDecl = "p3"; > { pass P0 { VertexShader = VSSprite; PixelShader = PSRipple; SCREEN_STATES } }
