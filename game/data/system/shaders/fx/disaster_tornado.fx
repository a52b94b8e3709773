// The tornado. Techniques 0 (far) and 1 (near) draw the funnel from the unit
// cylinder (p3n3t2: angle point (cos, v, sin), normal, u and v); technique 3
// draws the ribbons (p3n3t3t3: grid point, normal, direction, then width,
// coordinate and edge) that fringe it; techniques 5 and 6 are the dust and
// the ground puffs through the sprite batch (eight floats a sprite:
// position and size, alpha, rotation and two spare words). The funnel rises
// K = cTornadoSettings0.x units from the foot (cTornadoPosition) leaning
// towards the trailing top (cTornadoPositionTop), widening from the base
// radius (.z) by the top factor (.y) times the cloud scale
// (cTornadoSettings1.x), twisted by cTornadoSettings1.y. The two noise
// rotations scroll the noise volume (cTexture4) up the funnel; the fade-out
// gradient (cTexture5) thins it at foot and top; the colours blend from
// cTornadoColor1 to cTornadoColor0 with the noise. Techniques 2 and 4 are
// unused. With DISASTER_TECHNIQUE_COLOURS technique 0 writes (0, 1, 1),
// 1 (1, 1, 0), 3 (0, 0, 1), 5 (1, 0, 1) and 6 (1, 1, 1).
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {2, 1, 0, 0};
shared float4 cTornadoPosition = {0, 0, 0, 0};
shared float4 cTornadoPositionTop = {0, 40, 0, 0};
shared float4 cTornadoSettings0 = {40, 3.5, 4, 1.2};
shared float4 cTornadoSettings1 = {1, 6.283, 0, 0};
shared float4x4 cTornadoRotation0;
shared float4x4 cTornadoRotation1;
shared float4 cTornadoColor0 = {1.6, 1.6, 1.6, 1.0};
shared float4 cTornadoColor1 = {0.6, 0.57, 0.48, 1.0};

texture cTexSprite;
sampler3D sNoise = sampler_state { Texture = <cTexture4>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; AddressW = WRAP; };
sampler2D sFade = sampler_state { Texture = <cTexture5>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sSprite = sampler_state { Texture = <cTexSprite>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VSFunnel {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float2 inUV : TEXCOORD0;
out float3 vNoise0;
out float3 vNoise1;
out float2 vUV;
#include "default.fxm"
#include "disaster_tornado.fxh"
void main()
{
    float3 world = FunnelPoint(inPosition.xz, inPosition.y, 0.0);
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(world, 1.0)));
    float4 p = float4(inPosition.x, inPosition.y * 4.0, inPosition.z, 1.0);
    vNoise0 = mul(cTornadoRotation0, p).xyz * 0.5;
    vNoise1 = mul(cTornadoRotation1, p).xyz * 0.8;
    vUV = inUV;
}
}

pixel_shader PSFunnel {
in float3 vNoise0;
in float3 vNoise1;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
#if TECHNIQUE == 1
    outColor = float4(1.0, 1.0, 0.0, 1.0);
#else
    outColor = float4(0.0, 1.0, 1.0, 1.0);
#endif
#else
    float n = tex3D(sNoise, vNoise0).r * 0.6 + tex3D(sNoise, vNoise1).r * 0.4;
    float4 colour = lerp(cTornadoColor1, cTornadoColor0, n);
    colour.a = saturate(n * 1.4 - 0.2) * tex2D(sFade, float2(0.5, vUV.y)).a * 0.8;
    outColor = colour;
#endif
}
}

vertex_shader VSRibbon {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float3 inDirection : TEXCOORD0;
in float3 inWidth : TEXCOORD1;
out float3 vNoise;
out float2 vUV;
#include "default.fxm"
#include "disaster_tornado.fxh"
void main()
{
    // The ribbon stands out from the funnel along its direction.
    float reach = inWidth.x * 0.35;
    float3 world = FunnelPoint(inPosition.xz, inPosition.y, reach * (1.0 - abs(inDirection.y)));
    world.y += reach * inDirection.y;
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(world, 1.0)));
    vNoise = mul(cTornadoRotation1, float4(inPosition.x, inPosition.y * 4.0 + inWidth.y, inPosition.z, 1.0)).xyz;
    vUV = float2(inWidth.z, inPosition.y);
}
}

pixel_shader PSRibbon {
in float3 vNoise;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
    outColor = float4(0.0, 0.0, 1.0, 1.0);
#else
    float n = tex3D(sNoise, vNoise).r;
    float4 colour = lerp(cTornadoColor1, cTornadoColor0, n);
    colour.a = (1.0 - vUV.x) * n * 0.5 * tex2D(sFade, float2(0.5, vUV.y)).a;
    outColor = colour;
#endif
}
}

vertex_shader VSSprite {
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
    vColor = cTornadoColor1;
    vColor.a = look.x;
    vUV = float2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
}
}

pixel_shader PSSprite {
in float4 vColor;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
#if TECHNIQUE == 6
    outColor = float4(1.0, 1.0, 1.0, 1.0);
#else
    outColor = float4(1.0, 0.0, 1.0, 1.0);
#endif
#else
    outColor = vColor * tex2D(sSprite, vUV);
#endif
}
}

#ifdef DISASTER_TECHNIQUE_COLOURS
#define FUNNEL_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE;
#define NEAR_STATES FUNNEL_STATES
#else
#define FUNNEL_STATES CullMode = CCW; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#define NEAR_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#endif
#define SPRITE_STATES NEAR_STATES

technique Far < string VertexDecl = "p3n3t2"; > { pass P0 { VertexShader = VSFunnel; PixelShader = PSFunnel(TECHNIQUE=0); FUNNEL_STATES } }
technique Near < string VertexDecl = "p3n3t2"; > { pass P0 { VertexShader = VSFunnel; PixelShader = PSFunnel(TECHNIQUE=1); NEAR_STATES } }
technique Unused2 < string VertexDecl = "p3n3t2"; > { pass P0 { VertexShader = VSFunnel; PixelShader = PSFunnel(TECHNIQUE=0); FUNNEL_STATES } }
technique Ribbons < string VertexDecl = "p3n3t3t3"; > { pass P0 { VertexShader = VSRibbon; PixelShader = PSRibbon; NEAR_STATES } }
technique Unused4 < string VertexDecl = "p3n3t2"; > { pass P0 { VertexShader = VSFunnel; PixelShader = PSFunnel(TECHNIQUE=0); FUNNEL_STATES } }
technique Dust < string VertexDecl = "p3"; > { pass P0 { VertexShader = VSSprite; PixelShader = PSSprite(TECHNIQUE=5); SPRITE_STATES } }
technique Puffs < string VertexDecl = "p3"; > { pass P0 { VertexShader = VSSprite; PixelShader = PSSprite(TECHNIQUE=6); SPRITE_STATES } }
