// Streets: the cells' meshes of street types. Stream 0 is STREET_VERTEX
// (position, normal, texture coordinates 0 and 1, colour); technique 1 adds
// STREET_TANGENT (tangent, binormal) as stream 1. The type's diffuse map
// (cTexture0) gives the colour; across the street u runs 0.5 on the solid
// part to 0 and 1 at the outer edges of the soft border, which fades out;
// the blend map (cTexture1) through texture coordinate 1 fades overlays and
// bend fans into the street below; the vertex alpha fades dead-end caps.
// cTexture2 to cTexture4 are the type's normal, trail blend and trail normal
// maps. The streets lie on the ground's own heights: a small depth bias
// keeps the terrain's differently split triangles from hiding them.
#include "shared.fxh"

sampler2D sDiffuse = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D sBlend = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float2 inUV : TEXCOORD0;
in float2 inBlend : TEXCOORD1;
in float4 inColor : COLOR0;
out float4 vColor;
out float2 vUV;
out float2 vBlend;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(inPosition, 1.0)));
    vColor = inColor;
    vUV = inUV;
    vBlend = inBlend;
}
}

pixel_shader PS {
in float4 vColor;
in float2 vUV;
in float2 vBlend;
out float4 outColor : COLOR0;
void main()
{
    float4 colour = tex2D(sDiffuse, vUV) * vColor;
    float edge = saturate(1.0 - abs(vUV.x - 0.5) * 2.0);
    colour.a *= edge * tex2D(sBlend, vBlend).a;
    outColor = colour;
}
}

technique Street < string VertexDecl = "p3n3t2t2c1"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = TRUE; ZWriteEnable = FALSE; DepthBias = -0.00002; SlopeScaleDepthBias = -1.0; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}

technique StreetTangent < string VertexDecl = "p3n3t2t2c1,g3b3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = TRUE; ZWriteEnable = FALSE; DepthBias = -0.00002; SlopeScaleDepthBias = -1.0; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
