// The storm cloud deck and haze over the screen. The quad's corners are
// clip positions; each pixel's view ray comes from the inverse
// view-projection. Technique 0 (the deck) lays three scrolling layers of the
// cloud texture on the plane at the cloud height, denser towards the storm
// position; technique 1 (the haze) darkens the whole screen by the storm
// darkness, drifting by the noise volume (cTexture2). cCloudSettings0 =
// (3, density, cloud height, storm darkness), cStormSettings = (inner radius, outer radius, ramp, strength). With
// DISASTER_TECHNIQUE_COLOURS technique 0 writes flat colour 0 where the deck
// lies and technique 1 flat colour 1 in a band along the screen's top edge.
#include "shared.fxh"

float4 cCloudSettings0 = {3.0, 7.0, 41.0, 0.0};
float4 cCloudSettings1 = {1.0, 17.0, 0.0, 0.0};
float4 cStormSettings = {0.0, 0.0, 0.0, 0.0};
float4 cStormPosition = {0.0, 0.0, 0.0, 0.0};
float4 cCloudTexCoord0 = {0.014, 0.014, 0.0, 0.0};
float4 cCloudTexCoord1 = {0.018, 0.018, 0.0, 0.0};
float4 cCloudTexCoord2 = {0.032, 0.032, 0.0, 0.0};

sampler2D sCloud = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler3D sHazeNoise = sampler_state { Texture = <cTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; AddressW = WRAP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float2 vClip;
#include "default.fxm"
void main()
{
    vClip = inPosition.xy;
    gl_Position = float4(inPosition.xy, 0.5, 1.0);
}
}

pixel_shader PSDeck {
in float2 vClip;
out float4 outColor : COLOR0;
void main()
{
    float4 nearPoint = mul(cMtxViewProjInv, float4(vClip, 0.0, 1.0));
    float4 farPoint = mul(cMtxViewProjInv, float4(vClip, 1.0, 1.0));
    float3 a = nearPoint.xyz / nearPoint.w;
    float3 b = farPoint.xyz / farPoint.w;
    float height = cCloudSettings0.z;
    float dy = b.y - a.y;
    float t = abs(dy) > 0.0001 ? (height - a.y) / dy : -1.0;
    if (t < 0.0 || t > 1.0)
        discard;
    float3 p = lerp(a, b, t);
    float c0 = tex2D(sCloud, p.xz * cCloudTexCoord0.xy + cCloudTexCoord0.zw).r;
    float c1 = tex2D(sCloud, p.xz * cCloudTexCoord1.xy + cCloudTexCoord1.zw).r;
    float c2 = tex2D(sCloud, p.xz * cCloudTexCoord2.xy + cCloudTexCoord2.zw).r;
    float cloud = (c0 * 0.5 + c1 * 0.3 + c2 * 0.2);
    float d = length(p.xz - cStormPosition.xy);
    float storm = cStormSettings.w * (1.0 - saturate((d - cStormSettings.x) / max(cStormSettings.z, 0.0001)));
    float amount = saturate(cloud * cCloudSettings0.y / 7.0 * (0.4 + 0.6 * storm));
    float shade = lerp(0.75, 0.25, saturate(storm + cCloudSettings0.w));
#ifdef DISASTER_TECHNIQUE_COLOURS
    outColor = float4(0.0, 1.0, 0.0, 1.0);
#else
    outColor = float4(shade, shade, shade * 1.05, amount);
#endif
}
}

pixel_shader PSHaze {
in float2 vClip;
out float4 outColor : COLOR0;
void main()
{
#ifdef DISASTER_TECHNIQUE_COLOURS
    if (vClip.y < 0.9)
        discard;
    outColor = float4(1.0, 0.0, 0.0, 1.0);
#else
    // The haze drifts: the noise volume's slice moves with the timer.
    float n = tex3D(sHazeNoise, float3(vClip * 0.5 + 0.5, cTimer.x * 0.02)).r;
    outColor = float4(0.1, 0.1, 0.12, saturate(cCloudSettings0.w) * (0.3 + 0.3 * n));
#endif
}
}

#ifdef DISASTER_TECHNIQUE_COLOURS
#define CLOUD_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = FALSE;
#else
#define CLOUD_STATES CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#endif

technique Deck < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PSDeck; CLOUD_STATES } }
technique Haze < string VertexDecl = "p3"; > { pass P0 { VertexShader = VS; PixelShader = PSHaze; CLOUD_STATES } }
