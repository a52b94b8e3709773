// Surf along the coasts: the waves of one surf kind as one strip, two
// vertices per wave point. The template vertex is (record, side); the
// record's two vectors come from cCoastInst: the point's place and side
// vector (x, z, side x, side z), then four shading values whose meaning
// depends on the kind. The strip lies on the sea level.
#include "shared.fxh"

#ifndef COAST_ARRAY_SIZE
#define COAST_ARRAY_SIZE 88
#endif

float4 cCoastInst[COAST_ARRAY_SIZE];
// Seconds, their sine and cosine, seconds.
float4 cCoastTime = {0, 0, 1, 0};
// The vectors of one record.
float4 cCoastNCPI = {2, 2, 2, 2};

sampler2D sCoast = sampler_state { Texture = <cTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = CLAMP; };
sampler2D sFoam = sampler_state { Texture = <cTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

vertex_shader VS {
in float2 inPosition : POSITION;
out float4 vShade;
out float2 vUV;
#include "default.fxm"
void main()
{
    int record = int(inPosition.x) * int(cCoastNCPI.x);
    float4 place = cCoastInst[record];
    float4 shade = cCoastInst[record + 1];
    float side = inPosition.y;
    float4 world = float4(place.x + place.z * side, 0.0, place.y + place.w * side, 1.0);
    // The matrices are handed over transposed: the matrix comes first.
    gl_Position = ApplyTexelOffset(mul(cMtxViewProj, world));
    vShade = shade;
    vUV = float2(shade.y, side);
}
}

pixel_shader PS {
in float4 vShade;
in float2 vUV;
out float4 outColor : COLOR0;
void main()
{
    float4 band = tex2D(sCoast, vUV);
    float4 foam = tex2D(sFoam, vUV + cCoastTime.xx * 0.02);
    float4 colour = band * foam * (cLgtAmbient + cLgtDiffuse);
    colour.a = band.a * clamp(vShade.w, 0.0, 1.0);
    outColor = colour;
}
}

// Technique 0 the first surf list and 3 the second in the main pass; 2 and
// 4 the same lists drawn into the force map.
#define SURF_PASS pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = TRUE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
#define FORCE_PASS pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaTestEnable = FALSE; ZEnable = FALSE; ZWriteEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = ONE; }

technique Surf0 < string VertexDecl = "p2"; > { SURF_PASS }
technique Surf1 < string VertexDecl = "p2"; > { SURF_PASS }
technique Force0 < string VertexDecl = "p2"; > { FORCE_PASS }
technique Surf2 < string VertexDecl = "p2"; > { SURF_PASS }
technique Force2 < string VertexDecl = "p2"; > { FORCE_PASS }
