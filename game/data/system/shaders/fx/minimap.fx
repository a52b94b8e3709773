// The minimap, drawn into the GUI pass. Positions of the map layers are in
// centred map space (x from -0.5 in the west to 0.5 in the east, y from
// -0.5 at z = 0 to 0.5 at the far edge); cMiniMapRotation (cos, sin, -sin,
// cos) turns them and cMiniMapSettings (centre x, centre y, width, height in
// clip space) puts them into the minimap's rectangle. The rectangle's
// centred square of 0.707 its size, which the turned map always covers, is
// what shows: cMiniMapDistance gives a clip position's distances to its
// four edges. cMiniMapTexCoord moves the sea's ripples with the view.
// Techniques: 0 the sea (cTexture0 the ripples), 1 the view outline (clip
// positions), 2 the pings (sprites of x, y, z, size, colour), 3 an island
// picture (cTexture0), 4 the fog (cTexture2 the reveal texture, one texel a
// tile; cTexture3 the fog picture).
#include "shared.fxh"

#ifndef MAX_SHADER_CONSTANTS
#define MAX_SHADER_CONSTANTS 220
#endif

float4 cSpriteData[MAX_SHADER_CONSTANTS];
float4 cSpriteConfig = {2, 1, 0, 0};
float4 cMiniMapSettings = {0, 0, 2, 2};
float4 cMiniMapRotation = {1, 0, 0, 1};
float4 cMiniMapTexCoord = {0, 0, 0, 0};
float4x4 cMiniMapDistance;

sampler2D sPicture = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D sReveal = sampler_state { Texture = <cTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sFog = sampler_state { Texture = <cTexture3>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };


vertex_shader VS_Map {
in float2 inPosition : POSITION;
in float4 inColor : COLOR0;
out float4 vColor;
out float2 vMap;
out float2 vClip;
#include "default.fxm"
void main()
{
    float2 clip = cMiniMapSettings.xy + float2(dot(cMiniMapRotation.xy, inPosition), dot(cMiniMapRotation.zw, inPosition)) * cMiniMapSettings.zw;
    gl_Position = ApplyTexelOffset(float4(clip, 0.0, 1.0));
    vColor = DeviceColour(inColor);
    vMap = inPosition;
    vClip = clip;
}
}

vertex_shader VS_Picture {
in float2 inPosition : POSITION;
in float2 inUV : TEXCOORD0;
out float2 vUV;
out float2 vClip;
#include "default.fxm"
void main()
{
    float2 clip = cMiniMapSettings.xy + float2(dot(cMiniMapRotation.xy, inPosition), dot(cMiniMapRotation.zw, inPosition)) * cMiniMapSettings.zw;
    gl_Position = ApplyTexelOffset(float4(clip, 0.0, 1.0));
    vUV = inUV;
    vClip = clip;
}
}

vertex_shader VS_Outline {
in float2 inPosition : POSITION;
in float4 inColor : COLOR0;
out float4 vColor;
out float2 vClip;
#include "default.fxm"
void main()
{
    gl_Position = ApplyTexelOffset(float4(inPosition, 0.0, 1.0));
    vColor = DeviceColour(inColor);
    vClip = inPosition;
}
}

vertex_shader VS_Ping {
in float3 inPosition : POSITION;
out float4 vColor;
out float2 vClip;
#include "default.fxm"
void main()
{
    int first = int(inPosition.z) * int(max(cSpriteConfig.x, 1.0));
    float4 ping = cSpriteData[first];
    float2 p = ping.xy + inPosition.xy * (ping.w * 0.5);
    float2 clip = cMiniMapSettings.xy + float2(dot(cMiniMapRotation.xy, p), dot(cMiniMapRotation.zw, p)) * cMiniMapSettings.zw;
    gl_Position = ApplyTexelOffset(float4(clip, 0.0, 1.0));
    vColor = cSpriteData[first + 1];
    vClip = clip;
}
}

pixel_shader PS_Sea {
in float4 vColor;
in float2 vMap;
in float2 vClip;
out float4 outColor : COLOR0;
// 1 inside the shown square, 0 outside.
float Inside(float2 clip)
{
    float4 d = mul(cMiniMapDistance, float4(clip, 0.0, 1.0));
    return min(min(d.x, d.y), min(d.z, d.w)) < 0.0 ? 0.0 : 1.0;
}
void main()
{
    float ripple = tex2D(sPicture, vMap * 4.0 + cMiniMapTexCoord.zw).r;
    // The vertex alpha shades the sea from the north-west to the south-east.
    float3 sea = float3(0.08, 0.25, 0.45) * (0.8 + 0.4 * ripple) * (0.85 + 0.3 * vColor.a);
    outColor = float4(sea, Inside(vClip));
}
}

pixel_shader PS_Outline {
in float4 vColor;
in float2 vClip;
out float4 outColor : COLOR0;
// 1 inside the shown square, 0 outside.
float Inside(float2 clip)
{
    float4 d = mul(cMiniMapDistance, float4(clip, 0.0, 1.0));
    return min(min(d.x, d.y), min(d.z, d.w)) < 0.0 ? 0.0 : 1.0;
}
void main() { outColor = float4(vColor.rgb, vColor.a * Inside(vClip)); }
}

pixel_shader PS_Ping {
in float4 vColor;
in float2 vClip;
out float4 outColor : COLOR0;
// 1 inside the shown square, 0 outside.
float Inside(float2 clip)
{
    float4 d = mul(cMiniMapDistance, float4(clip, 0.0, 1.0));
    return min(min(d.x, d.y), min(d.z, d.w)) < 0.0 ? 0.0 : 1.0;
}
void main() { outColor = float4(vColor.rgb, vColor.a * Inside(vClip)); }
}

pixel_shader PS_Picture {
in float2 vUV;
in float2 vClip;
out float4 outColor : COLOR0;
// 1 inside the shown square, 0 outside.
float Inside(float2 clip)
{
    float4 d = mul(cMiniMapDistance, float4(clip, 0.0, 1.0));
    return min(min(d.x, d.y), min(d.z, d.w)) < 0.0 ? 0.0 : 1.0;
}
void main()
{
    float4 picture = tex2D(sPicture, vUV);
    outColor = float4(picture.rgb, picture.a * Inside(vClip));
}
}

pixel_shader PS_Fog {
in float4 vColor;
in float2 vMap;
in float2 vClip;
out float4 outColor : COLOR0;
// 1 inside the shown square, 0 outside.
float Inside(float2 clip)
{
    float4 d = mul(cMiniMapDistance, float4(clip, 0.0, 1.0));
    return min(min(d.x, d.y), min(d.z, d.w)) < 0.0 ? 0.0 : 1.0;
}
void main()
{
    float revealed = tex2D(sReveal, vMap + float2(0.5, 0.5)).r;
    float4 fog = tex2D(sFog, vMap * 8.0);
    outColor = float4(fog.rgb, saturate(1.0 - revealed) * Inside(vClip));
}
}

#define MAP_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;

technique Sea < string VertexDecl = "p2c1"; > { pass P0 { VertexShader = VS_Map; PixelShader = PS_Sea; MAP_STATES } }
technique Outline < string VertexDecl = "p2c1"; > { pass P0 { VertexShader = VS_Outline; PixelShader = PS_Outline; MAP_STATES } }
technique Pings < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS_Ping; PixelShader = PS_Ping; MAP_STATES } }
technique Picture < string VertexDecl = "p2t2"; > { pass P0 { VertexShader = VS_Picture; PixelShader = PS_Picture; MAP_STATES } }
technique Fog < string VertexDecl = "p2c1"; > { pass P0 { VertexShader = VS_Map; PixelShader = PS_Fog; MAP_STATES } }
