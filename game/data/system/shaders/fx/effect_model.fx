// Model sub-effects: one instance of the definition's first mesh, lit by
// the sun, placed by cMtxWorld. The colour is the diffuse texture times the
// definition's colour-map row at the instance's age (cColormapIndex: row,
// row count; cEffectConfig.x: the age) times cColor; with NORMAL_ENABLED
// the normal map bends the normal. Techniques go by the numbers the
// handles answer: 0 to 3 the "Blending" modes, 4 to 10 the other passes'
// forms.
#include "shared.fxh"

float4 cColormapIndex = {0, 256, 0, 0};
float4 cEffectConfig = {0, 0, 0, 0};
float4 cColor = {1, 1, 1, 1};
texture cDiffuseMap;
texture cNormalMap;
texture tColorMap;

sampler2D sDiffuse = sampler_state { Texture = <cDiffuseMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D sNormal = sampler_state { Texture = <cNormalMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D sColorMap = sampler_state { Texture = <tColorMap>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float3 inTangent : TANGENT;
in float3 inBinormal : BINORMAL;
in float4 inColor : COLOR0;
in float2 inUV : TEXCOORD0;
out float3 vNormal;
out float3 vTangent;
out float3 vBinormal;
out float2 vUV;
out float2 vMap;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    float4 world = mul(cMtxWorld, float4(inPosition, 1.0));
    vNormal = mul(cMtxWorld, float4(inNormal, 0.0)).xyz;
    vTangent = mul(cMtxWorld, float4(inTangent, 0.0)).xyz;
    vBinormal = mul(cMtxWorld, float4(inBinormal, 0.0)).xyz;
    vUV = inUV;
    float rows = max(cColormapIndex.y, 1.0);
    vMap = float2(clamp(cEffectConfig.x, 0.0, 1.0), (cColormapIndex.x + 0.5) / rows);
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
}
}

pixel_shader PS {
in float3 vNormal;
in float3 vTangent;
in float3 vBinormal;
in float2 vUV;
in float2 vMap;
out float4 outColor : COLOR0;
void main()
{
    float3 normal = normalize(vNormal);
#ifdef NORMAL_ENABLED
    float3 bent = tex2D(sNormal, vUV).xyz * 2.0 - 1.0;
    normal = normalize(bent.x * normalize(vTangent) + bent.y * normalize(vBinormal) + bent.z * normal);
#endif
    float light = max(dot(normal, -normalize(cLgtDirection.xyz)), 0.0);
    float4 colour = tex2D(sDiffuse, vUV) * tex2D(sColorMap, vMap) * cColor;
    colour.rgb *= cLgtAmbient.rgb + cLgtDiffuse.rgb * light;
    outColor = colour;
}
}

#define BASE_STATES CullMode = CCW; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = TRUE;
#define ALPHA_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
#define ADD_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = ONE;
#define TESTED_STATES BASE_STATES AlphaBlendEnable = FALSE;
#define MULTIPLY_STATES BASE_STATES AlphaBlendEnable = TRUE; SrcBlend = DESTCOLOR; DestBlend = ZERO;

technique Alpha < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Additive < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ADD_STATES } }
technique Tested < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; TESTED_STATES } }
technique Multiplied < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; MULTIPLY_STATES } }
technique Distortion < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target100000 < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target200000 < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target400 < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target200 < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target80000 < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
technique Target40000 < string VertexDecl = "p3n3g3b3c4t2"; > { pass P0 { VertexShader = VS; PixelShader = PS; ALPHA_STATES } }
