// The projected grid's displacement pass: one texel per grid vertex. Each
// texel's grid (u, v) is mapped onto the trapezoid of the water plane
// (cProjGridTrapeze0/1, rows packed towards the near edge) and the wave
// height there is computed exactly as the ocean's CPU query does: two layers
// of the wave-height map (cTexture0) moved by the phases of cWaveSpeed0,
// times the coast map's depth (cTexture1, red). COLOR0 holds the world
// position (x, height, z) and the coast depth, COLOR1 the coast map's blue
// channel (the shallow-water ratio, in red and alpha) for the drawing shader.
#include "shared.fxh"

float4 cWaveLength;
float4 cWaveHeight;
float4 cWaveSpeed0;
float4 cWaveSpeed1;
float4 cWaveChoppiness;
float4 cProjGridTrapeze0;
float4 cProjGridTrapeze1;
float4 cOversampling;
float4 cWaveTextureSize = {64, 64, 0, 0};
float4 cReciprocalTerrainSize = {1, 1, 1, 1};

// The grid's vertices across and down; texel (j, i) is vertex (j, i).
#define GRID_SIZE float2(230.0, 280.0)

sampler2D sWaveHeight = sampler_state { Texture = <cTexture0>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = WRAP; AddressV = WRAP; };
sampler2D sCoast = sampler_state { Texture = <cTexture1>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

vertex_shader VS {
in float3 inPosition : POSITION;
in float2 inTexCoord : TEXCOORD0;
out float2 vTexCoord;
#include "default.fxm"
void main()
{
    // Stretched so that each texel centre interpolates to its vertex's (u, v).
    vTexCoord = (inTexCoord * GRID_SIZE - 0.5) / (GRID_SIZE - 1.0);
    gl_Position = ApplyTexelOffset(float4(inPosition.xy, 0.0, 1.0));
}
}

pixel_shader PS {
in float2 vTexCoord;
out float4 outDisplacement : COLOR0;
out float4 outSecondary : COLOR1;

float WaveSample(float2 st)
{
    float2 size = cWaveTextureSize.xy;
    float2 f = st - floor(st);
    float2 scaled = size * f;
    float2 cell = min(floor(scaled), size - 1.0);
    float2 a = scaled - cell;
#ifdef HIGH_PRECISION_SOFTWARE_BILINEAR_FILTERING
    // One fetch holds the texel and its right, lower and lower-right neighbours.
    float4 t = tex2Dlod(sWaveHeight, float4((cell + 0.5) / size, 0.0, 0.0));
    float v00 = t.a;
    float v10 = t.b;
    float v01 = t.g;
    float v11 = t.r;
#else
    float2 next = cell + 1.0 - size * step(size - 1.0, cell);
    float v00 = tex2Dlod(sWaveHeight, float4((cell + 0.5) / size, 0.0, 0.0)).a;
    float v10 = tex2Dlod(sWaveHeight, float4((float2(next.x, cell.y) + 0.5) / size, 0.0, 0.0)).a;
    float v01 = tex2Dlod(sWaveHeight, float4((float2(cell.x, next.y) + 0.5) / size, 0.0, 0.0)).a;
    float v11 = tex2Dlod(sWaveHeight, float4((next + 0.5) / size, 0.0, 0.0)).a;
#endif
    return a.y * (a.x * v11 + (1.0 - a.x) * v01) + (1.0 - a.y) * (a.x * v10 + (1.0 - a.x) * v00);
}

float4 CoastTexel(float2 texel)
{
    float2 size = 1.0 / cReciprocalTerrainSize.xy;
    float2 clamped = clamp(texel, float2(0.0, 0.0), size - 1.0);
    return tex2Dlod(sCoast, float4((clamped + 0.5) * cReciprocalTerrainSize.xy, 0.0, 0.0));
}

void main()
{
    float2 uv = vTexCoord;
    float w = exp(4.0 * (uv.y - 1.0)) - exp(-4.0);
    float2 bl = cProjGridTrapeze0.xy;
    float2 br = bl + cProjGridTrapeze0.zw;
    float2 p = bl + uv.x * (br - bl) + w * ((1.0 - uv.x) * cProjGridTrapeze1.xy + uv.x * cProjGridTrapeze1.zw);

    float a = WaveSample(float2(cWaveLength.x * p.x + cWaveSpeed0.x, cWaveLength.x * p.y));
    float b = WaveSample(float2(cWaveLength.z * p.x - cWaveSpeed0.z, cWaveLength.z * p.y));
    float2 cell = trunc(p);
    float2 f = p - floor(p);
    float4 c00 = CoastTexel(cell);
    float4 c10 = CoastTexel(cell + float2(1.0, 0.0));
    float4 c01 = CoastTexel(cell + float2(0.0, 1.0));
    float4 c11 = CoastTexel(cell + float2(1.0, 1.0));
    float4 coast = (1.0 - f.y) * ((1.0 - f.x) * c00 + f.x * c10) + f.y * ((1.0 - f.x) * c01 + f.x * c11);
    float height = (a * b * cWaveHeight.x - 0.5 * cWaveHeight.x + 0.2 * cWaveHeight.y) * coast.r;
    outDisplacement = float4(p.x, height, p.y, coast.r);
    // The shallow ratio in alpha too: the tenth version's target holds alpha only.
    outSecondary = float4(coast.b, coast.g, coast.a, coast.b);
}
}

technique Displacement < string VertexDecl = "p3t2"; > {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE; }
}
