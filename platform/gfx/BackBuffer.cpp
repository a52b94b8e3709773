/*
 * Holds the picture a device draws in offscreen storage and copies it to the window when asked.
 * Create and Resize store the wanted properties and let Build make the textures, renderbuffers and
 * framebuffers from them. Present first resolves multisampled colour into the texture, then draws
 * that texture over the window and swaps. Resize replaces the storage, so pointers and references
 * taken from the getters must be fetched again after it.
 */
#include "platform/gfx/BackBuffer.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/GLFunctions.h"
#include "platform/gfx/TestHooks.h"

namespace Platform::Gfx
{

namespace
{

// The format index that Caps.cpp pairs with GL_RGBA8.
constexpr uint32 kColourFormat = 5;

// One triangle over the window. The window's default framebuffer keeps GL's
// bottom-up rows, so texture row 0 goes to clip y = -1 there.
const char* const kPresentVertex = R"(#version 450 core
out vec2 vTexCoord;
void main()
{
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vTexCoord = (corner + 1.0) * 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// uRamp holds 256 red, 256 green and 256 blue entries in a row. A channel is turned back into its
// byte to find its entry: full blue reads 512 + 255 = 767. Alpha is always written as 1.
const char* const kPresentFragment = R"(#version 450 core
in vec2 vTexCoord;
out vec4 fColour;
uniform sampler2D uBackBuffer;
uniform int uUseRamp;
uniform float uRamp[768];
void main()
{
    vec4 colour = texture(uBackBuffer, vTexCoord);
    if (uUseRamp != 0) {
        ivec3 entry = ivec3(round(clamp(colour.rgb, 0.0, 1.0) * 255.0));
        colour.rgb = vec3(uRamp[entry.r], uRamp[256 + entry.g], uRamp[512 + entry.b]);
    }
    fColour = vec4(colour.rgb, 1.0);
}
)";

} // namespace

std::unique_ptr<CBackBuffer> CBackBuffer::Create(CContext& context, int32 width, int32 height, uint32 depthFormat,
                                                 int32 samples)
{
    if (depthFormat > 3)
        return nullptr;
    std::unique_ptr<CBackBuffer> buffer(new CBackBuffer(context));
    buffer->m_Width = width;
    buffer->m_Height = height;
    buffer->m_DepthFormat = depthFormat;
    buffer->m_RequestedSamples = samples;
    if (!buffer->Build())
        return nullptr;
    return buffer;
}

CBackBuffer::~CBackBuffer() = default;

// Clears both targets first, so that a failure to create storage leaves m_DrawTarget null, which
// Resolve and Present answer with false.
bool CBackBuffer::Build()
{
    m_DrawTarget = m_Resolved = nullptr;
    m_Depth.reset();
    m_MultisampledColour.reset();
    m_Colour = CTexture::Create(m_Context, ETextureKind::Tex2D, kColourFormat, EFront::D3D10, m_Width, m_Height, 1, 1);
    if (!m_Colour)
        return false;
    m_Samples = 0;
    if (m_RequestedSamples > 1) {
        m_MultisampledColour =
            CRenderbuffer::Create(m_Context, kColourFormat, EFront::D3D10, m_Width, m_Height, m_RequestedSamples);
        if (!m_MultisampledColour)
            return false;
        // The driver may grant another count than requested. The depth buffer is made with the
        // granted one and must get exactly that, since the attachments of a framebuffer have to
        // agree in their samples. m_RequestedSamples keeps the wish for the next Build.
        m_Samples = m_MultisampledColour->GetSamples();
    }
    if (m_DepthFormat) {
        m_Depth = CRenderbuffer::Create(m_Context, m_DepthFormat, EFront::D3D10, m_Width, m_Height, m_Samples);
        if (!m_Depth || m_Depth->GetSamples() != m_Samples)
            return false;
    }
    SAttachmentSet resolved;
    resolved.m_Colour[0].m_Texture = m_Colour.get();
    // With multisampling the depth goes to the drawn framebuffer below instead, as its samples
    // would not match this texture's.
    if (!m_MultisampledColour)
        resolved.m_Depth.m_Renderbuffer = m_Depth.get();
    m_Resolved = m_Context.Framebuffers().Get(resolved);
    m_DrawTarget = m_Resolved;
    if (m_MultisampledColour) {
        SAttachmentSet drawn;
        drawn.m_Colour[0].m_Renderbuffer = m_MultisampledColour.get();
        drawn.m_Depth.m_Renderbuffer = m_Depth.get();
        m_DrawTarget = m_Context.Framebuffers().Get(drawn);
    }
    return m_Resolved && m_DrawTarget;
}

SAttachment CBackBuffer::GetColourAttachment() const
{
    SAttachment attachment;
    if (m_MultisampledColour)
        attachment.m_Renderbuffer = m_MultisampledColour.get();
    else
        attachment.m_Texture = m_Colour.get();
    return attachment;
}

// A size below 1 is refused before anything changes. Otherwise the old picture is lost, even when
// the size stays the same.
bool CBackBuffer::Resize(int32 width, int32 height)
{
    if (width < 1 || height < 1)
        return false;
    m_Width = width;
    m_Height = height;
    return Build();
}

bool CBackBuffer::Resolve()
{
    if (!m_DrawTarget || !m_Context.CheckOwner())
        return false;
    // Without multisampling both pointers name one framebuffer, and the texture already holds the
    // picture.
    if (m_DrawTarget == m_Resolved)
        return true;
    SRect whole{0, 0, m_Width, m_Height};
    return Blit(m_Context, *m_DrawTarget, whole, *m_Resolved, whole, false);
}

bool CBackBuffer::Present(const SGammaRamp* ramp, bool vsync)
{
    if (!Resolve())
        return false;
    // Counted once the resolve has succeeded, so headless frames count, and so does a frame whose
    // swap fails later.
    GetCounters().m_Presents++;
    ++m_Presented;
    if (m_Context.IsHeadless())
        return true;
    if (!m_PresentProgram) {
        SProgramSource source;
        source.m_Vertex = kPresentVertex;
        source.m_Fragment = kPresentFragment;
        std::string log;
        m_PresentProgram = CProgram::Create(m_Context, source, &log);
        if (!m_PresentProgram)
            return false;
    }
    const SGLFunctions& gl = m_Context.GL();
    CPlatformWindow* window = GetWindowFromHandle(m_Context.GetWindow());
    int32 width = m_Width;
    int32 height = m_Height;
    // The window's client area may differ from the back buffer in size; the viewport takes the
    // client size, so the picture is stretched to fill it.
    if (window)
        window->GetClientSize(width, height);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m_Context.InvalidateRenderState();
    // State that a front left behind, such as a scissor or blending, would cut or tint the copy,
    // so each is set here directly.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_STENCIL_TEST);
    gl.Disable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The copy moves no pixel, whatever the front's centres.
    SetViewport(m_Context, 0, 0, float(width), float(height), 0, 1, EPixelCentres::D3D10);
    int32 useRamp = ramp ? 1 : 0;
    m_PresentProgram->SetInts(m_PresentProgram->FindUniform("uUseRamp"), &useRamp, 1);
    if (ramp) {
        float values[768];
        for (int i = 0; i < 256; ++i) {
            // Brings 0 to 65535 into 0 to 1, in the order the shader indexes: green entry 10 lands
            // in values[266].
            values[i] = ramp->m_Red[i] / 65535.0f;
            values[256 + i] = ramp->m_Green[i] / 65535.0f;
            values[512 + i] = ramp->m_Blue[i] / 65535.0f;
        }
        m_PresentProgram->SetFloats(m_PresentProgram->FindUniform("uRamp"), values, 768);
    }
    int32 unit = 0;
    m_PresentProgram->SetInts(m_PresentProgram->FindUniform("uBackBuffer"), &unit, 1);
    m_PresentProgram->Use();
    BindTexture(m_Context, 0, m_Colour.get());
    // The texture's own point sampling, whatever sampler a front left there.
    gl.BindSampler(0, 0);
    // The vertex shader needs no buffer: IDs 0, 1 and 2 give the corners (-1, -1), (3, -1) and
    // (-1, 3), with texture coordinates from 0 to 2, of which the window shows 0 to 1.
    DrawArrays(m_Context, EPrimitive::TriangleList, 0, 3);
    return m_Context.SwapWindow(vsync ? 1 : 0);
}

} // namespace Platform::Gfx
