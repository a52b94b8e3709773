// Rivers: the river mesh in the river's colour (cRiverColor), its ground
// texture running along the river and its banks faded by the vertex
// colour's alpha (0 at both ends). Stream 0 carries position, normal, the
// u/v along the river, the side coordinate and the colour (red the flow);
// stream 1 the tangent frame.
#include "shared.fxh"

float4 cRiverColor = {1, 1, 1, 1};

sampler2D sGround = sampler_state { Texture = <cTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

vertex_shader VS {
in float3 inPosition : POSITION;
in float3 inNormal : NORMAL;
in float2 inUV : TEXCOORD0;
in float inSide : TEXCOORD1;
in float4 inColor : COLOR0;
in float3 inTangent : TANGENT;
in float3 inBinormal : BINORMAL;
out float2 vUV;
out float4 vColor;
#include "default.fxm"
void main()
{
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    // A little above its bed, so that the ground at the same height never
    // shows through.
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(inPosition + float3(0.0, 0.05, 0.0), 1.0)));
    vUV = inUV;
    vColor = inColor;
}
}

pixel_shader PS {
in float2 vUV;
in float4 vColor;
out float4 outColor : COLOR0;
void main()
{
    float3 ground = tex2D(sGround, vUV).rgb;
    outColor = float4(cRiverColor.rgb * lerp(float3(1.0, 1.0, 1.0), ground, 0.25), cRiverColor.a * vColor.a);
}
}

technique River < string VertexDecl = "p3n3t2t1c4,g3b3"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = TRUE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
