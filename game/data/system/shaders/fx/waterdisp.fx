// The projected-grid ocean's mesh. A vertex is its grid (u, v); the vertex
// shader reads its world position and wave height from the displacement
// target (cTexture4) and the shallow-water ratio from the second target
// (cTexture5). The pixel shader lights the water from the wave normals
// (cTexture2, two layers moved by cWaveSpeed1), mirrors the sky's cube map
// (cTexture0) and the reflection map (cTexture7), and sees the refraction map
// (cTexture6) through the water when the water defines ask for them. The
// surf drawn into the dynamic-waves map (cTexture3, seen through the camera
// like the screen) turns the water white where it lies.
// The sea writes no depth, so it leaves the frame's second (depth) target
// alone. Techniques 0 to 3 follow the shadow quality bits: 1 to 3 darken the
// sun's light on the water in the shadow of one, two or four cascades.
#include "shared.fxh"
#include "shadow.fxh"

float4 cWaveLength;
float4 cWaveSpeed1;
float4 cReciprocalGridSize;
float4 cWaterColor = {0.2, 0.4, 0.5, 1};

#define GRID_SIZE float2(230.0, 280.0)

samplerCUBE sSky = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sNormal = sampler_state { Texture = <cTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D sDisplacement = sampler_state { Texture = <cTexture4>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sSecondary = sampler_state { Texture = <cTexture5>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sRefraction = sampler_state { Texture = <cTexture6>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sReflection = sampler_state { Texture = <cTexture7>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sSurf = sampler_state { Texture = <cTexture3>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float2 inPosition : POSITION;
out float3 vWorld;
out float4 vClip;
out float vShallow;
#include "default.fxm"
void main()
{
    float2 texel = (inPosition * (GRID_SIZE - 1.0) + 0.5) / GRID_SIZE;
    float4 displaced = tex2Dlod(sDisplacement, float4(texel, 0.0, 0.0));
    vShallow = tex2Dlod(sSecondary, float4(texel, 0.0, 0.0)).a;
    float4 world = float4(displaced.x, displaced.y, displaced.z, 1.0);
    vWorld = world.xyz;
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    vClip = mul(cMtxViewProj, world);
    gl_Position = ApplyTexelOffset(vClip);
}
}

pixel_shader PS {
in float3 vWorld;
in float4 vClip;
in float vShallow;
out float4 outColor : COLOR0;
#include "shadow.fxm"
void main()
{
    float2 st = vWorld.xz * cWaveLength.y;
    float3 n0 = tex2D(sNormal, st + float2(cWaveSpeed1.x, 0.0)).rgb * 2.0 - 1.0;
    float3 n1 = tex2D(sNormal, st * 0.8 - float2(cWaveSpeed1.z, 0.0)).rgb * 2.0 - 1.0;
    float3 normal = normalize(float3(n0.x + n1.x, 2.0, n0.y + n1.y));
    float3 eye = normalize(vWorld - cCamPosition.xyz);
    float3 mirrored = reflect(eye, normal);
    float fresnel = saturate(pow(1.0 - saturate(dot(-eye, normal)), 4.0));
    float3 sky = texCUBE(sSky, mirrored).rgb;
    float light = saturate(dot(normal, -normalize(cLgtDirection.xyz))) * 0.5 + 0.5;
#ifdef CASCADES
    light *= lerp(0.5, 1.0, ShadowFactor(float4(vWorld, 1.0), CASCADES));
#endif
    float3 colour = cWaterColor.rgb * light;
    float2 screen = vClip.xy / max(vClip.w, 0.0001) * float2(0.5, -0.5) + 0.5;
    // Shallow water near the coast shows more of the ground.
    float alpha = lerp(0.6, 0.95, saturate(1.0 - vShallow));
#ifdef WATER_REFRACTION_ENABLED
    // The ground below comes through the refraction map. With a refraction
    // pass of its own the flat sea floor is drawn only there, not behind
    // the water, so the water covers the frame and the map alone shows
    // through; the frame copy of the other mode holds the same ground.
    colour = lerp(tex2D(sRefraction, screen + normal.xz * 0.02).rgb, colour, alpha);
    alpha = 1.0;
#endif
#ifdef WATER_REFLECTION_ENABLED
    sky = lerp(sky, tex2D(sReflection, screen + normal.xz * 0.02).rgb, 0.5);
#endif
    colour = lerp(colour, sky, fresnel * 0.6);
#ifdef FORCE_DYNAMICWAVES_ENABLED
    float surf = saturate(tex2D(sSurf, screen).a * 2.0);
    colour = lerp(colour, float3(0.92, 0.95, 0.97) * (light * 0.4 + 0.6), surf);
    alpha = max(alpha, surf);
#endif
    outColor = float4(colour, alpha);
}
}

#define WATER_STATES ZEnable = TRUE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ColorWriteEnable1 = 0;

technique Water0 < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS; PixelShader = PS; WATER_STATES } }
technique Water1 < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS; PixelShader = PS(CASCADES=1); WATER_STATES } }
technique Water2 < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS; PixelShader = PS(CASCADES=2); WATER_STATES } }
technique Water3 < string VertexDecl = "p2"; > { pass P0 { VertexShader = VS; PixelShader = PS(CASCADES=4); WATER_STATES } }
