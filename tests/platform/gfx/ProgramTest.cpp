/*
 * Builds small GLSL programs through CProgram::Create and checks them by drawn pixels, by error
 * log and by reflection. The first test sends one point through a geometry stage under both
 * pixel-centre conventions, compares the target read back with the expected square, and then feeds
 * in broken sources. The second reads the uniforms, samplers and block of a linked program and
 * compares them with what its GLSL declares. Both tests first take the shared headless context on
 * their thread.
 */
#include "GfxTestContext.h"

#include <algorithm>

using namespace Platform::Gfx;
using QuorTest::MakeTarget;
using QuorTest::ReadAll;

namespace
{

// GL's type enumerants as reflection reports them.
constexpr uint32 kFloatVec4 = 0x8B52;
constexpr uint32 kFloatMat4 = 0x8B5C;
constexpr uint32 kSampler2D = 0x8B5E;
constexpr uint32 kSamplerCube = 0x8B60;

// Returns a pointer into the list itself, so the list must outlive the result. A name that is not
// listed gives null, which the tests also use to prove absence.
const SUniformInfo* Find(const std::vector<SUniformInfo>& list, const std::string& name)
{
    auto found = std::find_if(list.begin(), list.end(), [&](const SUniformInfo& info) { return info.m_Name == name; });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

// A geometry stage turns one point into a quad over the upper left quarter,
// moved a quarter pixel right and down; Direct3D 9 centres move what the
// geometry stage emits, so the quad covers 1 to 32 instead of 0 to 31.
TEST(GfxProgram, GeometryStageExpandsAPoint)
{
    QUOR_GFX_CONTEXT(context);
    SProgramSource source;
    // On 64 pixels one pixel is 2/64 of clip space, so 1/128 is a quarter pixel. The quad's left
    // edge is then at 0.25 and its right edge at 32.25, which covers the centres 0.5 to 31.5. A
    // half-pixel shift moves the edges to 0.75 and 32.75, and the covered centres to 1.5 to 32.5.
    source.m_Vertex = R"(#version 450 core
void main() { gl_Position = vec4(1.0 / 128.0, -1.0 / 128.0, 0.0, 1.0); }
)";
    source.m_Geometry = R"(#version 450 core
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
void main()
{
    vec4 centre = gl_in[0].gl_Position;
    gl_Position = centre + vec4(-1.0, 0.0, 0.0, 0.0); EmitVertex();
    gl_Position = centre + vec4(0.0, 0.0, 0.0, 0.0); EmitVertex();
    gl_Position = centre + vec4(-1.0, 1.0, 0.0, 0.0); EmitVertex();
    gl_Position = centre + vec4(0.0, 1.0, 0.0, 0.0); EmitVertex();
    EndPrimitive();
}
)";
    source.m_Fragment = R"(#version 450 core
out vec4 fColour;
void main() { fColour = vec4(0.0, 1.0, 0.0, 1.0); }
)";
    std::string log;
    std::unique_ptr<CProgram> program = CProgram::Create(*context, source, &log);
    ASSERT_NE(program, nullptr) << log;
    QuorTest::SGfxTarget target = MakeTarget(64, 64);
    ASSERT_NE(target.m_Framebuffer, nullptr);
    const float black[4] = {0, 0, 0, 1};
    for (EPixelCentres centres : {EPixelCentres::D3D10, EPixelCentres::D3D9}) {
        // Each pass clears again, since the D3D9 pass must find column 0 and row 0 black although
        // the D3D10 pass painted them green.
        ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, black, 1, 0, kClearColour));
        BindForDrawing(*context, *target.m_Framebuffer);
        SetViewport(*context, 0, 0, 64, 64, 0, 1, centres);
        // Without culling the result depends on the quad's position alone, not on the winding of
        // the emitted strip.
        SetCullMode(*context, ECullMode::None);
        ASSERT_TRUE(program->Use());
        ASSERT_TRUE(DrawArrays(*context, EPrimitive::PointList, 0, 1));
        std::vector<uint8> bytes = ReadAll(*target.m_Framebuffer, EFront::D3D10);
        const int first = centres == EPixelCentres::D3D9 ? 1 : 0;
        // Compares the green byte, which is 255 inside the square and 0 on the black ground.
        // Counting the misses gives one failure per mode instead of up to 4096.
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                wrong += bytes[size_t(y * 64 + x) * 4 + 1] !=
                         (x >= first && x < first + 32 && y >= first && y < first + 32 ? 255 : 0);
        EXPECT_EQ(wrong, 0) << "mode " << int(centres);
    }

    // A geometry stage that does not compile names its stage.
    source.m_Geometry = "#version 450 core\nnot glsl\n";
    EXPECT_EQ(CProgram::Create(*context, source, &log), nullptr);
    EXPECT_NE(log.find("geometry"), std::string::npos) << log;
    // A vertex stage's errors keep its own line numbers.
    source.m_Geometry.clear();
    source.m_Vertex = "#version 450 core\n\nnot glsl\n";
    EXPECT_EQ(CProgram::Create(*context, source, &log), nullptr);
    EXPECT_NE(log.find("0:3("), std::string::npos) << log;
}

TEST(GfxProgram, ReflectionOfUniformsSamplersAndBlocks)
{
    QUOR_GFX_CONTEXT(context);
    SProgramSource source;
    // Indexing by gl_VertexID keeps all five elements active, so the linker cannot shorten the
    // array that reflection reports.
    source.m_Vertex = R"(#version 450 core
uniform mat4 uWorld;
uniform vec4 uPositions[5];
void main() { gl_Position = uWorld * uPositions[gl_VertexID]; }
)";
    source.m_Fragment = R"(#version 450 core
layout(std140) uniform Material
{
    vec4 uTint;
    mat4 uMatrix;
    float uScale[3];
};
uniform sampler2D uDiffuse;
uniform samplerCube uReflections[2];
out vec4 fColour;
void main()
{
    fColour = uTint * uMatrix * texture(uDiffuse, vec2(0.5)) * uScale[2] + texture(uReflections[1], vec3(1.0));
}
)";
    std::string log;
    std::unique_ptr<CProgram> program = CProgram::Create(*context, source, &log);
    ASSERT_NE(program, nullptr) << log;

    const SUniformInfo* world = Find(program->GetUniforms(), "uWorld");
    const SUniformInfo* positions = Find(program->GetUniforms(), "uPositions");
    ASSERT_TRUE(world && positions);
    EXPECT_EQ(world->m_Type, kFloatMat4);
    EXPECT_EQ(positions->m_Type, kFloatVec4);
    EXPECT_EQ(positions->m_ArraySize, 5);
    // The name of element 0 and the bare array name must lead to the same location.
    EXPECT_EQ(program->FindUniform("uPositions[0]"), positions->m_Location);
    // Block members are the block's, not loose uniforms.
    EXPECT_EQ(Find(program->GetUniforms(), "uTint"), nullptr);
    EXPECT_EQ(program->FindUniform("uTint"), -1);
    // The core's pixel shift is its own.
    EXPECT_EQ(program->FindUniform("fx_PixelShift"), -1);
    // The four are uWorld, uPositions, uDiffuse and uReflections: samplers are listed here as well
    // as in GetSamplers().
    EXPECT_EQ(program->GetUniforms().size(), 4u);

    ASSERT_EQ(program->GetSamplers().size(), 2u);
    const SUniformInfo* diffuse = Find(program->GetSamplers(), "uDiffuse");
    const SUniformInfo* reflections = Find(program->GetSamplers(), "uReflections");
    ASSERT_TRUE(diffuse && reflections);
    EXPECT_EQ(diffuse->m_Type, kSampler2D);
    EXPECT_EQ(reflections->m_Type, kSamplerCube);
    EXPECT_EQ(reflections->m_ArraySize, 2);
    EXPECT_GE(reflections->m_Location, 0);

    // std140: a vec4, a mat4 and three floats of 16 bytes each.
    ASSERT_EQ(program->GetBlocks().size(), 1u);
    const SUniformBlockInfo& block = program->GetBlocks()[0];
    EXPECT_EQ(block.m_Name, "Material");
    // std140 rounds the stride of a float array up to 16 bytes, so uScale takes 48 bytes rather
    // than 12 and the block 128 in all.
    EXPECT_EQ(block.m_Size, 16 + 64 + 48);
    EXPECT_TRUE(program->SetBlockBinding(block.m_Index, 3));
}
