#include "platform/d3dx/FontCore.h"

#include "platform/DebugOutput.h"
#include "platform/gdi/GdiText.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Program.h"
#include "platform/gfx/States.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexInput.h"

#include <algorithm>

namespace Platform::D3DX
{

using namespace Platform::Gfx;

namespace
{

// A8 on both fronts, sampled as (0, 0, 0, coverage).
constexpr uint32 kA8FormatIndex = 8;
// Free texels around each glyph, so that filtering never reaches a neighbour.
constexpr int32 kPadding = 1;

const char* const kVertexText = R"(#version 450 core
in vec2 in_Position;
in vec2 in_TexCoord;
uniform vec4 u_Viewport;
out vec2 v_TexCoord;
void main()
{
    vec2 ndc = (in_Position - u_Viewport.xy) / u_Viewport.zw * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    v_TexCoord = in_TexCoord;
}
)";

const char* const kFragmentText = R"(#version 450 core
in vec2 v_TexCoord;
uniform sampler2D u_Atlas;
uniform vec4 u_Colour;
out vec4 o_Colour;
void main()
{
    o_Colour = vec4(u_Colour.rgb, u_Colour.a * texture(u_Atlas, v_TexCoord).a);
}
)";

struct SVertex
{
    float m_X;
    float m_Y;
    float m_U;
    float m_V;
};

} // namespace

struct CFontCore::SGpu
{
    SGpu(CContext& context, EFront front) : m_Context(context), m_Front(front), m_Arrays(context), m_Samplers(context)
    {
    }

    CContext& m_Context;
    EFront m_Front;
    std::unique_ptr<CProgram> m_Program;
    std::unique_ptr<CBuffer> m_Vertices;
    CVertexArrayCache m_Arrays;
    CSamplerCache m_Samplers;
    std::vector<std::unique_ptr<CTexture>> m_Pages;
};

std::unique_ptr<CFontCore> CFontCore::Create(const LOGFONTW& logFont)
{
    std::unique_ptr<CFontCore> core(new CFontCore());
    core->m_LogFont = logFont;
    core->m_DC = CreateCompatibleDC(0);
    core->m_Font = CreateFontIndirectW(&logFont);
    if (!core->m_DC || !core->m_Font)
        return nullptr;
    SelectObject(core->m_DC, core->m_Font);
    // Underlines and strike-outs sample this block.
    if (!core->Allocate(2, 2, core->m_Solid))
        return nullptr;
    for (int32 y = 0; y < 2; ++y)
        for (int32 x = 0; x < 2; ++x)
            core->m_Pages[0].m_Coverage[size_t(core->m_Solid.m_Y + y) * kPageSize + size_t(core->m_Solid.m_X + x)] =
                255;
    return core;
}

CFontCore::~CFontCore()
{
    m_Gpu.reset();
    DeleteDC(m_DC);
    DeleteObject(m_Font);
}

bool CFontCore::Allocate(int32 width, int32 height, SAtlasGlyph& glyph)
{
    const int32 w = width + kPadding;
    const int32 h = height + kPadding;
    if (w > kPageSize || h > kPageSize)
        return false;
    if (!m_Pages.empty() && m_ShelfX + w > kPageSize) {
        m_ShelfX = 0;
        m_ShelfY += m_ShelfHeight;
        m_ShelfHeight = 0;
    }
    if (m_Pages.empty() || m_ShelfY + h > kPageSize) {
        m_Pages.push_back(SPage{std::vector<uint8>(size_t(kPageSize) * kPageSize, 0), true});
        m_ShelfX = 0;
        m_ShelfY = 0;
        m_ShelfHeight = 0;
    }
    glyph.m_Page = int32(m_Pages.size()) - 1;
    glyph.m_X = m_ShelfX;
    glyph.m_Y = m_ShelfY;
    glyph.m_Width = width;
    glyph.m_Height = height;
    m_ShelfX += w;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    m_Pages.back().m_Dirty = true;
    return true;
}

const CFontCore::SAtlasGlyph* CFontCore::Glyph(uint32 code, bool skipMissing)
{
    auto found = m_Glyphs.find(code);
    if (found != m_Glyphs.end())
        return &found->second;
    Gdi::SGlyphImage image;
    if (!Gdi::GetGlyphImage(m_DC, code, image) || (skipMissing && !image.m_Mapped))
        return nullptr;
    SAtlasGlyph glyph;
    glyph.m_Left = image.m_Left;
    glyph.m_Top = image.m_Top;
    if (image.m_Width > 0 && image.m_Height > 0) {
        if (!Allocate(image.m_Width, image.m_Height, glyph)) {
            OutputDebugString("d3dx font: a glyph larger than an atlas page is not drawn\n");
            glyph.m_Page = -1;
        } else {
            std::vector<uint8>& coverage = m_Pages[size_t(glyph.m_Page)].m_Coverage;
            for (int32 y = 0; y < image.m_Height; ++y)
                std::copy_n(image.m_Coverage.begin() + ptrdiff_t(y) * image.m_Width, image.m_Width,
                            coverage.begin() + ptrdiff_t(glyph.m_Y + y) * kPageSize + glyph.m_X);
        }
    }
    return &m_Glyphs.emplace(code, glyph).first->second;
}

void CFontCore::Preload(uint32 first, uint32 last)
{
    // No face maps a code past Unicode's last.
    last = std::min<uint32>(last, 0x10FFFF);
    for (uint32 code = first; code <= last; ++code)
        Glyph(code, true);
}

void CFontCore::PreloadText(const WCHAR* text, INT count)
{
    Gdi::STextLayout layout;
    if (!Gdi::LayoutText(m_DC, text, count, DT_SINGLELINE | DT_NOPREFIX, layout))
        return;
    for (const Gdi::SGlyphPlace& place : layout.m_Glyphs)
        Glyph(place.m_Code, true);
}

void CFontCore::DropGpu()
{
    m_Gpu.reset();
    for (SPage& page : m_Pages)
        page.m_Dirty = true;
}

bool CFontCore::MakeGpu(CContext& context, EFront front)
{
    if (m_Gpu && &m_Gpu->m_Context == &context && m_Gpu->m_Front == front)
        return true;
    m_Gpu = std::make_unique<SGpu>(context, front);
    SProgramSource source;
    source.m_Vertex = kVertexText;
    source.m_Fragment = kFragmentText;
    source.m_Inputs = {{"POSITION", 0, 2, "in_Position"}, {"TEXCOORD", 0, 2, "in_TexCoord"}};
    std::string log;
    m_Gpu->m_Program = CProgram::Create(context, source, &log);
    if (!m_Gpu->m_Program) {
        OutputDebugString(("d3dx font: the quad program does not link: " + log + "\n").c_str());
        m_Gpu.reset();
        return false;
    }
    const int32 unit = 0;
    m_Gpu->m_Program->SetInts(m_Gpu->m_Program->FindUniform("u_Atlas"), &unit, 1);
    for (SPage& page : m_Pages)
        page.m_Dirty = true;
    return true;
}

bool CFontCore::Upload()
{
    SGpu& gpu = *m_Gpu;
    for (size_t i = 0; i < m_Pages.size(); ++i) {
        if (i >= gpu.m_Pages.size()) {
            gpu.m_Pages.push_back(CTexture::Create(gpu.m_Context, ETextureKind::Tex2D, kA8FormatIndex,
                                                   gpu.m_Front, kPageSize, kPageSize, 1, 1));
            m_Pages[i].m_Dirty = true;
        }
        if (!gpu.m_Pages[i])
            return false;
        if (m_Pages[i].m_Dirty &&
            !gpu.m_Pages[i]->Upload(0, 0, SRect{0, 0, kPageSize, kPageSize}, m_Pages[i].m_Coverage.data()))
            return false;
        m_Pages[i].m_Dirty = false;
    }
    return true;
}

INT CFontCore::Draw(const SFontTarget* target, const WCHAR* text, INT count, RECT& rect, UINT format,
                    const float colour[4])
{
    Gdi::STextLayout layout;
    if (!Gdi::LayoutText(m_DC, text, count, format, layout))
        return 0;
    const int32 lines = int32(layout.m_LineWidths.size());
    const INT height = lines * layout.m_LineHeight;
    if (format & DT_CALCRECT) {
        const int32 width = *std::max_element(layout.m_LineWidths.begin(), layout.m_LineWidths.end());
        rect.right = LONG(std::clamp<int64>(int64(rect.left) + width, INT32_MIN, INT32_MAX));
        rect.bottom = LONG(std::clamp<int64>(int64(rect.top) + height, INT32_MIN, INT32_MAX));
        return height;
    }
    if (!target || !target->m_Context || !target->m_Framebuffer || target->m_ViewportWidth <= 0 ||
        target->m_ViewportHeight <= 0)
        return 0;

    // Quads per page, so that each page is one draw.
    std::vector<std::vector<SVertex>> quads;
    const float centre = target->m_Centres == EPixelCentres::D3D9 ? 0.5f : 0.0f;
    auto addQuad = [&](const SAtlasGlyph& glyph, int64 x, int64 y, int32 width, int32 height, bool solid) {
        if (glyph.m_Page < 0 || width <= 0 || height <= 0)
            return;
        if (quads.size() <= size_t(glyph.m_Page))
            quads.resize(size_t(glyph.m_Page) + 1);
        const float x0 = float(x) - centre;
        const float y0 = float(y) - centre;
        const float x1 = x0 + float(width);
        const float y1 = y0 + float(height);
        const float scale = 1.0f / float(kPageSize);
        // A solid run samples the middle of the full block.
        const float u0 = solid ? (float(glyph.m_X) + 1.0f) * scale : float(glyph.m_X) * scale;
        const float v0 = solid ? (float(glyph.m_Y) + 1.0f) * scale : float(glyph.m_Y) * scale;
        const float u1 = solid ? u0 : float(glyph.m_X + glyph.m_Width) * scale;
        const float v1 = solid ? v0 : float(glyph.m_Y + glyph.m_Height) * scale;
        std::vector<SVertex>& list = quads[size_t(glyph.m_Page)];
        list.insert(list.end(), {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1},
                                 {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}});
    };
    for (const Gdi::SGlyphPlace& place : layout.m_Glyphs) {
        const SAtlasGlyph* glyph = Glyph(place.m_Code, false);
        if (!glyph)
            continue;
        addQuad(*glyph, int64(rect.left) + place.m_X + glyph->m_Left,
                int64(rect.top) + int64(place.m_Line) * layout.m_LineHeight + layout.m_Ascent - glyph->m_Top,
                glyph->m_Width, glyph->m_Height, false);
    }
    for (const Gdi::STextLayout::SLineRun& run : layout.m_Runs)
        addQuad(m_Solid, int64(rect.left) + run.m_X,
                int64(rect.top) + int64(run.m_Line) * layout.m_LineHeight + layout.m_Ascent + run.m_Offset,
                run.m_Width, run.m_Thickness, true);

    CContext& context = *target->m_Context;
    const CFramebuffer& framebuffer = *target->m_Framebuffer;
    SRect scissor{0, 0, framebuffer.GetWidth(), framebuffer.GetHeight()};
    if (!(format & DT_NOCLIP)) {
        const int64 left = std::clamp<int64>(rect.left, 0, framebuffer.GetWidth());
        const int64 top = std::clamp<int64>(rect.top, 0, framebuffer.GetHeight());
        const int64 right = std::clamp<int64>(rect.right, left, framebuffer.GetWidth());
        const int64 bottom = std::clamp<int64>(rect.bottom, top, framebuffer.GetHeight());
        scissor = SRect{int32(left), int32(top), int32(right - left), int32(bottom - top)};
    }
    if (quads.empty() || scissor.m_Width <= 0 || scissor.m_Height <= 0)
        return height;
    if (!MakeGpu(context, target->m_Front) || !Upload())
        return 0;

    size_t vertexCount = 0;
    for (const std::vector<SVertex>& list : quads)
        vertexCount += list.size();
    const uint32 bytes = uint32(vertexCount * sizeof(SVertex));
    SGpu& gpu = *m_Gpu;
    if (!gpu.m_Vertices || gpu.m_Vertices->GetSize() < bytes) {
        gpu.m_Vertices = CBuffer::Create(context, std::max<uint32>(bytes, 256 * 6 * sizeof(SVertex)));
        if (!gpu.m_Vertices)
            return 0;
    }

    SRenderState state;
    state.m_DepthTest = false;
    state.m_DepthWrite = false;
    state.m_Blend = true;
    state.m_SrcBlend = EBlend::SrcAlpha;
    state.m_DestBlend = EBlend::InvSrcAlpha;
    state.m_SrcBlendAlpha = EBlend::SrcAlpha;
    state.m_DestBlendAlpha = EBlend::InvSrcAlpha;
    state.m_Cull = ECullMode::None;
    state.m_ColourWrite = {0xF, 0, 0, 0};
    ApplyRenderState(context, state, 0);
    SetScissor(context, &scissor);

    CProgram& program = *gpu.m_Program;
    const float viewport[4] = {target->m_ViewportX, target->m_ViewportY, target->m_ViewportWidth,
                               target->m_ViewportHeight};
    program.SetVectors(program.FindUniform("u_Viewport"), viewport, 1);
    program.SetVectors(program.FindUniform("u_Colour"), colour, 1);
    SSamplerState sampler;
    sampler.m_Address = {EAddress::Clamp, EAddress::Clamp, EAddress::Clamp};
    BindSampler(context, 0, gpu.m_Samplers.Get(sampler));

    SVertexLayout vertexLayout;
    vertexLayout.m_Attributes = {{0, 0, 0, EAttributeType::Float2}, {1, 0, 8, EAttributeType::Float2}};
    vertexLayout.m_Strides[0] = sizeof(SVertex);
    std::array<SStreamSource, kMaxVertexStreams> streams{};
    streams[0] = SStreamSource{gpu.m_Vertices.get(), 0};
    uint32 first = 0;
    bool drawn = true;
    for (size_t page = 0; page < quads.size(); ++page) {
        const std::vector<SVertex>& list = quads[page];
        if (list.empty())
            continue;
        gpu.m_Vertices->Upload(first * sizeof(SVertex), uint32(list.size() * sizeof(SVertex)), list.data());
        BindTexture(context, 0, gpu.m_Pages[page].get());
        SDrawCall call;
        call.m_Primitive = EPrimitive::TriangleList;
        call.m_First = first;
        call.m_Count = uint32(list.size());
        drawn = DrawVertices(context, gpu.m_Arrays, program, vertexLayout, streams, call) && drawn;
        first += uint32(list.size());
    }
    return drawn ? height : 0;
}

} // namespace Platform::D3DX
