// The sky. Technique 0 shades the dome with the sky texture along each
// direction, hazed towards the fog colours and the scattering constants
// near the horizon; technique 1 fills the faces of the sky cube map with
// the sky texture, looked up along each face's directions (pass 1 is the
// face below the horizon).
#include "shared.fxh"

float4 cBetaRay;
float4 cBetaMie;
float4 cBetaDashRay;
float4 cBetaDashMie;
float4 cReciBetaRayMie;
float4 cHGParameters;
float4 cDepthSca;
float4 cSunColor;
float4 cFogColorHorizon;
float4 cFogColorZenith;
float4x4 cMtxCloudRotate0;
float4x4 cMtxCloudRotate1;
float4x4 cMtxSkyCubeFace;

samplerCUBE sSky = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VSDome {
in float3 inPosition : POSITION;
out float3 vDirection;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first. A direction only, drawn on the far plane.
    float4 clip = mul(cMtxViewProj, float4(inPosition, 0.0));
    clip.z = clip.w * 0.9999;
    vDirection = inPosition;
    gl_Position = ApplyTexelOffset(clip);
}
}

pixel_shader PSDome {
in float3 vDirection;
out float4 outColor : COLOR0;
void main()
{
    float3 direction = normalize(vDirection);
    float up = saturate(direction.y);
    float3 fog = lerp(cFogColorHorizon.rgb, cFogColorZenith.rgb, up);
    // Henyey-Greenstein phase towards the sun, weighted by the in-scattering.
    float cosine = dot(direction, -normalize(cLgtDirection.xyz));
    float phase = cHGParameters.x / pow(max(cHGParameters.y - cHGParameters.z * cosine, 0.0001), 1.5);
    float3 scatter = (cBetaDashRay.rgb + cBetaDashMie.rgb * phase) * cReciBetaRayMie.rgb;
    float3 haze = saturate(fog + scatter * cSunColor.rgb * 0.05);
    float3 sky = texCUBE(sSky, direction).rgb;
    // The haze lies on the horizon only, lower than the clouds reach.
    outColor = float4(lerp(haze, sky, saturate(up * 20.0)), 1.0);
}
}

vertex_shader VSFace {
in float3 inPosition : POSITION;
out float3 vDirection;
#include "default.fxm"
void main()
{
    vDirection = mul(cMtxSkyCubeFace, float4(inPosition.x, inPosition.y, 1.0, 0.0)).xyz;
    gl_Position = ApplyTexelOffset(float4(inPosition.xy, 0.0, 1.0));
}
}

pixel_shader PSFace {
in float3 vDirection;
out float4 outColor : COLOR0;
void main() { outColor = float4(texCUBE(sSky, vDirection).rgb, 1.0); }
}

technique Dome < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VSDome; PixelShader = PSDome; ZEnable = TRUE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; }
}

technique Faces < string VertexDecl = "p3"; > {
  pass P0 { VertexShader = VSFace; PixelShader = PSFace; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; }
  pass P1 { VertexShader = VSFace; PixelShader = PSFace; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; }
}
