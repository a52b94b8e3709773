// Lakes: the water mesh at the lake's level in the lake's colour, with the
// mirrored scene of the lake's reflection texture. A vertex is (x, relative
// depth, z) in map tiles; cLakeDesc holds the reference x, the level, the
// reference z and the depth scale, cLakeColor the colour. cMtxLakeMVPP
// takes a mesh vertex into the reflection texture, cMtxLakeVPP a surface
// point into the refraction texture. The four techniques follow the shadow
// quality and shade alike.
#include "shared.fxh"

float4 cLakeDesc = {0, 0, 0, 1};
float4 cLakeColor = {0.6, 0.8, 0.85, 1};
float4x4 cMtxLakeVPP;
float4x4 cMtxLakeMVPP;

sampler2D sReflection = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
out float4 vReflection;
out float vDepth;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    float4 world = float4(inPosition.x, cLakeDesc.y, inPosition.z, 1.0);
    vReflection = mul(cMtxLakeMVPP, float4(inPosition, 1.0));
    vDepth = inPosition.y;
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
}
}

pixel_shader PS {
in float4 vReflection;
in float vDepth;
out float4 outColor : COLOR0;
void main()
{
    float2 uv = vReflection.xy / max(vReflection.w, 0.0001);
    float3 mirrored = tex2D(sReflection, uv).rgb;
    // Shallow water shows more of its colour and less of the mirror.
    float mirror = 0.35 * saturate(vDepth * cLakeDesc.w);
    outColor = float4(lerp(cLakeColor.rgb, mirrored, mirror), cLakeColor.a);
}
}

#define LAKE_PASS pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = TRUE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }

technique Lake0 < string VertexDecl = "p3"; > { LAKE_PASS }
technique Lake1 < string VertexDecl = "p3"; > { LAKE_PASS }
technique Lake2 < string VertexDecl = "p3"; > { LAKE_PASS }
technique Lake3 < string VertexDecl = "p3"; > { LAKE_PASS }
