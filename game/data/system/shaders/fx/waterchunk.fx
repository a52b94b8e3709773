// Chunk water: the sea over one terrain chunk of the shared chunk patch
// mesh, at sea level. A vertex is the patch's (x, z) in tiles and its (u, v);
// cTrnChunkData0 holds the chunk's origin in world units, cTrnChunkData1 its
// place in the coast-map space and, for the chunks drawn from their depth
// alone, that depth. Techniques 0 to 3 read the chunk's own depth stream
// (half the depth below sea level per patch vertex); techniques 4 to 7 take
// the depth of cTrnChunkData1.w. The waves follow cWaterTime as the chunk
// water's CPU height query does; cTexture0 is the sky's cube map, cTexture1
// the wave normals. The sea leaves the frame's second (depth) target
// alone. The four techniques of each kind follow the shadow
// quality bits and shade alike.
#include "shared.fxh"

float4 cWaterColor = {0.2, 0.4, 0.5, 1};
float4 cWaterTime;

samplerCUBE sSky = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D sNormal = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

vertex_shader VS_Depth {
in float2 inPosition : POSITION;
in float2 inTexCoord : TEXCOORD0;
in float inDepth : TEXCOORD1;
out float3 vWorld;
out float vDepth;
#include "default.fxm"
float3 WaterWorld(float2 position, float depth)
{
    float2 world = cTrnChunkData0.xy + position;
    float height = (0.5 * sin(0.5 * world.x + cWaterTime.x) - 0.5) * depth * 0.074;
    return float3(world.x, height, world.y);
}

void main()
{
    vWorld = WaterWorld(inPosition, inDepth);
    vDepth = inDepth;
    // The engine hands its row-vector matrices over transposed: the matrix
    // comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(vWorld, 1.0)));
}
}

vertex_shader VS_Flat {
in float2 inPosition : POSITION;
in float2 inTexCoord : TEXCOORD0;
out float3 vWorld;
out float vDepth;
#include "default.fxm"
float3 WaterWorld(float2 position, float depth)
{
    float2 world = cTrnChunkData0.xy + position;
    float height = (0.5 * sin(0.5 * world.x + cWaterTime.x) - 0.5) * depth * 0.074;
    return float3(world.x, height, world.y);
}

void main()
{
    vWorld = WaterWorld(inPosition, cTrnChunkData1.w);
    vDepth = cTrnChunkData1.w;
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, float4(vWorld, 1.0)));
}
}

pixel_shader PS {
in float3 vWorld;
in float vDepth;
out float4 outColor : COLOR0;
void main()
{
    float2 st = vWorld.xz * 0.11 + float2(cWaterTime.y, cWaterTime.z);
    float3 n = tex2D(sNormal, st).rgb * 2.0 - 1.0;
    float3 normal = normalize(float3(n.x, 2.0, n.y));
    float3 eye = normalize(vWorld - cCamPosition.xyz);
    float fresnel = saturate(pow(1.0 - saturate(dot(-eye, normal)), 4.0));
    float3 sky = texCUBE(sSky, reflect(eye, normal)).rgb;
    float light = saturate(dot(normal, -normalize(cLgtDirection.xyz))) * 0.5 + 0.5;
    float3 colour = lerp(cWaterColor.rgb * light, sky, fresnel * 0.6);
    outColor = float4(colour, lerp(0.5, 0.95, saturate(vDepth)));
}
}

#define CHUNK_PASS(VERTEX) pass P0 { VertexShader = VERTEX; PixelShader = PS; ZEnable = TRUE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; ColorWriteEnable1 = 0; }

technique Water0 < string VertexDecl = "p2t2,t1"; > { CHUNK_PASS(VS_Depth) }
technique Water1 < string VertexDecl = "p2t2,t1"; > { CHUNK_PASS(VS_Depth) }
technique Water2 < string VertexDecl = "p2t2,t1"; > { CHUNK_PASS(VS_Depth) }
technique Water3 < string VertexDecl = "p2t2,t1"; > { CHUNK_PASS(VS_Depth) }
technique Flat0 < string VertexDecl = "p2t2"; > { CHUNK_PASS(VS_Flat) }
technique Flat1 < string VertexDecl = "p2t2"; > { CHUNK_PASS(VS_Flat) }
technique Flat2 < string VertexDecl = "p2t2"; > { CHUNK_PASS(VS_Flat) }
technique Flat3 < string VertexDecl = "p2t2"; > { CHUNK_PASS(VS_Flat) }
