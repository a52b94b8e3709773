/*
 * Supplies what the graphics tests share: one headless context per process, offscreen targets,
 * readback and small shader programs. The context is created on first use and reused, so render
 * state set by one test is still there for the next. A target owns its texture, while its
 * framebuffer pointer belongs to the context's cache and is valid only as long as that texture
 * lives.
 */
#include "GfxTestContext.h"

#include <array>

namespace QuorTest
{

using namespace Platform::Gfx;

namespace
{
// A second copy of the pointer, so that a release can tell whether a context exists without
// creating one.
CContext* s_GfxContext = nullptr;
}

CContext* GetGfxContext()
{
    // Static because creation runs only once: after a failure each later call gets null again and
    // reports the same message.
    static std::string error;
    // Kept to the end of the process: destroyed by the static destructors,
    // the driver's threads would still be winding down while the leak
    // checker of the sanitizer builds looks at every thread.
    static CContext* const context = s_GfxContext = CContext::CreateHeadless(&error).release();
    if (!context)
        ADD_FAILURE() << "no headless GL context: " << error << "; tools/deps.sh installs " << GetGfxPackageNames();
    return context;
}

// Does nothing if no test has asked for the context yet.
void ReleaseGfxContextOnThisThread()
{
    if (s_GfxContext)
        s_GfxContext->ReleaseContextOnThisThread();
}

// On failure the returned target has a null framebuffer, so callers can check that one member.
SGfxTarget MakeTarget(int32 width, int32 height, uint32 formatIndex, EFront front)
{
    SGfxTarget target;
    CContext* context = GetGfxContext();
    if (!context)
        return target;
    target.m_Texture = CTexture::Create(*context, ETextureKind::Tex2D, formatIndex, front, width, height, 1, 1);
    if (!target.m_Texture)
        return target;
    SAttachmentSet set;
    set.m_Colour[0].m_Texture = target.m_Texture.get();
    target.m_Framebuffer = context->Framebuffers().Get(set);
    return target;
}

// Reads through the shared context, so the framebuffer must belong to it; pixels of another
// context need ReadPixels.
std::vector<uint8> ReadAll(const CFramebuffer& framebuffer, EFront front)
{
    std::vector<uint8> bytes;
    ReadPixels(*GetGfxContext(), framebuffer, {0, 0, framebuffer.GetWidth(), framebuffer.GetHeight()}, front, bytes);
    return bytes;
}

// Positions come from a uniform array by gl_VertexID, so the draws need no
// vertex buffer; a flat colour or a texture lookup colours them.
const char* const kVertex = R"(#version 450 core
uniform vec4 uPositions[6];
out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(uPositions[gl_VertexID].xy, 0.0, 1.0);
    vTexCoord = uPositions[gl_VertexID].zw;
}
)";

const char* const kFlat = R"(#version 450 core
uniform vec4 uColour;
out vec4 fColour;
void main() { fColour = uColour; }
)";

const char* const kTextured = R"(#version 450 core
uniform sampler2D uTexture;
in vec2 vTexCoord;
out vec4 fColour;
void main() { fColour = texture(uTexture, vTexCoord); }
)";

std::unique_ptr<CProgram> MakeProgram(CContext& context, const char* fragment)
{
    SProgramSource source;
    source.m_Vertex = kVertex;
    source.m_Fragment = fragment;
    std::string log;
    std::unique_ptr<CProgram> program = CProgram::Create(context, source, &log);
    // A non-fatal check, since fatal ones cannot be used in a function that returns a value.
    // Callers get null and must test for it.
    EXPECT_NE(program, nullptr) << log;
    return program;
}

void DrawQuad(CContext& context, CProgram& program, const CFramebuffer& target, float x0, float y0, float x1,
              float y1, EPixelCentres centres)
{
    auto corner = [](float x, float y) {
        // Maps clip corners to texture corners with v pointing down: (-1, 1) gives (0, 0) and (1,
        // -1) gives (1, 1). A partial quad thus samples the matching part of the texture.
        return std::array<float, 4>{x, y, (x + 1) * 0.5f, (1 - y) * 0.5f};
    };
    // Two triangles that share the diagonal from (x1, y0) to (x0, y1).
    std::array<float, 4> corners[6] = {corner(x0, y0), corner(x1, y0), corner(x0, y1),
                                       corner(x1, y0), corner(x1, y1), corner(x0, y1)};
    ASSERT_TRUE(program.SetVectors(program.FindUniform("uPositions"), corners[0].data(), 6));
    BindForDrawing(context, target);
    SetViewport(context, 0, 0, float(target.GetWidth()), float(target.GetHeight()), 0, 1, centres);
    // Callers may pass the corners in either vertical order, which flips the winding, so culling
    // has to be off.
    SetCullMode(context, ECullMode::None);
    ASSERT_TRUE(program.Use());
    ASSERT_TRUE(DrawArrays(context, EPrimitive::TriangleList, 0, 6));
}

} // namespace QuorTest
