// The matrix convention of compiled effects, on Mesa: a matrix parameter's
// row-major bytes go up unchanged (CProgram::SetMatrices), and the stage
// texts then compute what the declaration means.

#include "platform/D3DXMath.h"
#include "platform/fx/EffectCompiler.h"
#include "tests/platform/gfx/GfxTestContext.h"

#include <gtest/gtest.h>

#include <array>

using namespace Platform::Gfx;

namespace {

// Every pixel block writes its result / 255 to an RGBA8 target, so integer
// results up to 255 read back exactly.
const char* const kSource = R"(float4x4 P;
float4 V;
float4x4 W;
vertex_shader VS {
out float4 vT;
void main()
{
    gl_Position = float4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
    vT = mul(W, float4(1.0, 2.0, 3.0, 1.0));
}
}
pixel_shader RowVector {
out float4 c : COLOR0;
void main() { c = mul(V, P) / 255.0; }
}
pixel_shader ColumnVector {
out float4 c : COLOR0;
void main() { c = mul(P, V) / 255.0; }
}
pixel_shader Row {
out float4 c : COLOR0;
void main() { c = P[1] / 255.0; }
}
pixel_shader Elements {
out float4 c : COLOR0;
void main() { c = float4(P[1][2], P[2][1], P[0][3], P[3][0]) / 255.0; }
}
pixel_shader Transformed {
in float4 vT;
out float4 c : COLOR0;
void main() { c = vT / 255.0; }
}
technique RowVector { pass P0 { VertexShader = VS; PixelShader = RowVector; } }
technique ColumnVector { pass P0 { VertexShader = VS; PixelShader = ColumnVector; } }
technique Row { pass P0 { VertexShader = VS; PixelShader = Row; } }
technique Elements { pass P0 { VertexShader = VS; PixelShader = Elements; } }
technique Transformed { pass P0 { VertexShader = VS; PixelShader = Transformed; } }
)";

using Vec4 = std::array<float, 4>;

// Builds a program from the first pass of the given technique, draws one pixel with it and returns
// the four bytes read back, as floats. Any failure returns zeros, which match none of the expected
// vectors. The checks are EXPECT followed by a return because the fatal gtest macros cannot be
// used in a function that returns a value.
Vec4 Draw(CContext& context, const fx::Effect& effect, size_t technique, const float* p, const float* v,
          const float* w)
{
    // A pass stores indices into effect.shaders, one for each stage. The technique index is not
    // checked here, so the caller must have found it first.
    const fx::Pass& pass = effect.techniques[technique].passes[0];
    SProgramSource source;
    source.m_Vertex = effect.shaders[pass.shaders[uint32_t(fx::Stage::Vertex)]].text;
    source.m_Fragment = effect.shaders[pass.shaders[uint32_t(fx::Stage::Pixel)]].text;
    std::string log;
    std::unique_ptr<CProgram> program = CProgram::Create(context, source, &log);
    EXPECT_NE(program, nullptr) << log;
    if (!program) return {};
    // Only what the stage references is declared, so absent names are skipped.
    if (int32 at = program->FindUniform("P"); at >= 0) {
        EXPECT_TRUE(program->SetMatrices(at, p, 1));
    }
    if (int32 at = program->FindUniform("V"); at >= 0) {
        EXPECT_TRUE(program->SetVectors(at, v, 1));
    }
    if (int32 at = program->FindUniform("W"); at >= 0) {
        EXPECT_TRUE(program->SetMatrices(at, w, 1));
    }
    // One pixel is enough, as every pixel shader here gives the same colour all over the target.
    QuorTest::SGfxTarget target = QuorTest::MakeTarget(1, 1);
    EXPECT_NE(target.m_Framebuffer, nullptr);
    if (!target.m_Framebuffer) return {};
    BindForDrawing(context, *target.m_Framebuffer);
    SetViewport(context, 0, 0, 1, 1, 0, 1, EPixelCentres::D3D10);
    // With culling off, the winding of the triangle cannot make it disappear.
    SetCullMode(context, ECullMode::None);
    EXPECT_TRUE(program->Use());
    // No vertex data is bound: the shader derives (-1,-1), (3,-1) and (-1,3) from gl_VertexID, and
    // that one triangle covers the whole viewport.
    EXPECT_TRUE(DrawArrays(context, EPrimitive::TriangleList, 0, 3));
    std::vector<uint8> bytes = QuorTest::ReadAll(*target.m_Framebuffer, EFront::D3D10);
    if (bytes.size() != 4) return {};
    return {float(bytes[0]), float(bytes[1]), float(bytes[2]), float(bytes[3])};
}

TEST(FxGlMatrix, DeclaredMeaningOnTheGpu)
{
    QUOR_GFX_CONTEXT(context);
    fx::Effect effect;
    std::vector<std::string> errors;
    ASSERT_TRUE(fx::CompileEffectSource(kSource, {}, effect, errors)) << errors[0];

    // P(r, c) = 4r + c + 1, row-major; no two elements alike, so a transpose shows.
    float p[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) p[r * 4 + c] = float(4 * r + c + 1);
    const float v[4] = {1, 2, 3, 4};
    Vec4 rowVector{}, columnVector{};
    // Both products are worked out on the CPU from the same numbers: v times P sums down a column
    // and gives 90, 100, 110, 120, while P times v sums along a row and gives 30, 70, 110, 150.
    // Mixing up the two orders therefore shows, and all values stay within a byte.
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            rowVector[i] += v[k] * p[k * 4 + i];
            columnVector[i] += p[i * 4 + k] * v[k];
        }
    }
    // The engine's row-vector transform p x M, with W = M transposed as
    // SetMatrixTranspose(M) stores it.
    D3DXMATRIX m;
    // Small integers keep the result exact in eight bits: the point (1, 2, 3, 1) becomes (30, 23,
    // 30, 16). The matrix is not symmetric, so a missing transpose would change the result.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = float((r * 3 + c * 5) % 7 + (r == 3 ? 4 : 0));
    D3DXMATRIX w;
    // Multiplying the transposed matrix by a column vector equals multiplying the row vector by M.
    // This lets the shader's mul(W, ...) be compared with D3DXVec4Transform.
    D3DXMatrixTranspose(&w, &m);
    D3DXVECTOR4 point(1, 2, 3, 1), transformed;
    D3DXVec4Transform(&transformed, &point, &m);

    // The fixed rows follow from P(r, c) = 4r + c + 1: P[1] is the second row, 5 to 8, and
    // P[1][2], P[2][1], P[0][3], P[3][0] are 7, 10, 4 and 13.
    const struct
    {
        const char* technique;
        Vec4 expected;
    } cases[] = {
        {"RowVector", rowVector},
        {"ColumnVector", columnVector},
        {"Row", {5, 6, 7, 8}},
        {"Elements", {7, 10, 4, 13}},
        {"Transformed", {transformed.x, transformed.y, transformed.z, transformed.w}},
    };
    for (const auto& c : cases) {
        // If no technique has the name, the index ends up equal to the size, and the assertion
        // below stops the test before Draw would use it.
        size_t index = 0;
        while (index < effect.techniques.size() && effect.techniques[index].name != c.technique) ++index;
        ASSERT_LT(index, effect.techniques.size()) << c.technique;
        // Comparing floats for equality works because each one was converted from a whole byte.
        EXPECT_EQ(Draw(*context, effect, index, p, v, w), c.expected) << c.technique;
    }
}

} // namespace
