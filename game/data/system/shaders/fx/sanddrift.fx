// Sand drifts: strips along the drifts' polylines. The template vertex is
// (x, y): x picks the strip vertex of cSandInst within the batch, y the
// side of the strip. A strip vertex is two vectors: its place and density,
// then its side direction (x, z), its width w and a reserved word. A
// vertex of width 0 (the joints between drifts) folds the strip to a line,
// and density 0 makes it clear.
#include "shared.fxh"

#ifndef SAND_ARRAY_SIZE
#define SAND_ARRAY_SIZE 208
#endif

float4 cSandInst[SAND_ARRAY_SIZE];
// Registers per strip vertex, seconds, 0, 0.
float4 cSandSettings = {2, 0, 0, 0};

sampler2D sSand = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = CLAMP; };

vertex_shader VS {
in float2 inPosition : POSITION;
out float2 vUV;
out float vDensity;
#include "default.fxm"
void main()
{
    int first = int(inPosition.x) * int(max(cSandSettings.x, 1.0));
    float4 place = cSandInst[first];
    float4 side = cSandInst[first + 1];
    float across = inPosition.y - 0.5;
    float4 world = float4(place.x + side.x * side.z * across, place.y + 0.02, place.z + side.y * side.z * across, 1.0);
    // The matrices are handed over transposed: the matrix comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
    vUV = float2((place.x + place.z) * 0.1 + cSandSettings.y * 0.01, inPosition.y);
    vDensity = place.w;
}
}

pixel_shader PS {
in float2 vUV;
in float vDensity;
out float4 outColor : COLOR0;
void main()
{
    float4 sand = tex2D(sSand, vUV);
    float3 colour = float3(0.86, 0.76, 0.55) * (0.75 + 0.25 * sand.rgb);
    outColor = float4(colour * (cLgtAmbient.rgb + cLgtDiffuse.rgb), saturate(vDensity));
}
}

technique Sand < string VertexDecl = "p2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
