/*
 * Turns the point records of a line command into segment records and hands them to the volume-line
 * renderer when the line is rendered. Set comes before Render: it converts colour, width and
 * texture repeat and fixes the scroll offset at the engine time of that call. Render reads only
 * what Set stored, and after Clear it returns without drawing.
 */
#include "render/output/GUILine.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/Texture.h"

#include <cmath>
#include <cstring>

float CGUILine::TextureOffset(float speed, int32 timeMs)
{
    // Both branches drop the whole part toward zero, so the sign of the speed survives: speed 0.5
    // at 3500 ms gives 1.75 and returns -0.75, speed -0.5 returns 0.75.
    const double g = static_cast<double>(speed) * static_cast<double>(timeMs) * 0.001;
    return static_cast<float>(g >= 0.0 ? -(g - std::floor(g)) : -(g - std::ceil(g)));
}

void CGUILine::Set(CRenderEngine* engine, CShader* style, int32 count, const SGUILinePoint* points,
                   CTexture* texture, bool additive, bool textureMode2)
{
    m_Engine = engine;
    m_Style = style;
    m_Texture = texture;
    m_Additive = additive;
    m_TextureMode2 = textureMode2;
    if (count <= 0 || points == nullptr)
        return;
    m_Segments.assign(static_cast<size_t>(count), SGUILineSegment {});
    const int32 time = engine != nullptr ? engine->m_TotalTime : 0;
    for (int32 i = 0; i < count; ++i) {
        const SGUILinePoint& point = points[i];
        SGUILineSegment& segment = m_Segments[static_cast<size_t>(i)];
        segment.X0 = point.X0;
        segment.Y0 = point.Y0;
        segment.X1 = point.X1;
        segment.Y1 = point.Y1;
        // The colour word is read byte by byte in memory order, blue first, and stored as red,
        // green, blue, alpha. On a little-endian machine 0x80FF4000 becomes 1.0, 0.251, 0.0,
        // 0.502.
        uint8 bytes[4];
        std::memcpy(bytes, &point.Colour, sizeof(bytes));
        segment.Colour[0] = static_cast<float>(bytes[2]) / 255.0f;
        segment.Colour[1] = static_cast<float>(bytes[1]) / 255.0f;
        segment.Colour[2] = static_cast<float>(bytes[0]) / 255.0f;
        segment.Colour[3] = static_cast<float>(bytes[3]) / 255.0f;
        segment.HalfWidth = static_cast<float>(point.Width) * 0.5f;
        // The recorded texture length is in pixels: the texture repeats along
        // the segment once per its own width (once in all when unknown).
        float length = 0.0f;
        // The word carries the bits of a float, so it is copied and not converted. A length of 64
        // over a texture 32 wide gives 2 repeats.
        std::memcpy(&length, &point.Value, sizeof(length));
        const int32 texels = texture != nullptr ? texture->Current.Width : 0;
        segment.Value = texels > 0 && length > 0.0f ? length / static_cast<float>(texels) : 1.0f;
        segment.TextureOffset = TextureOffset(point.Speed, time);
    }
}

int32 CGUILine::GetMode() const
{
    int32 mode = 0;
    if (m_Texture != nullptr)
        mode = m_TextureMode2 ? 2 : 1;
    return m_Additive ? mode + 3 : mode;
}

void CGUILine::Render()
{
    if (m_Engine == nullptr || m_Style == nullptr || m_Segments.empty())
        return;
    CDirect3D* device = m_Engine->m_pDevice;
    auto* renderer = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    if (device == nullptr || renderer == nullptr)
        return;
    VOLUMELINE_DESC description;
    // Screen pixels of the current viewport to clip space: the GUI's 2D projection.
    Viewport viewport;
    if (device->GetViewport(viewport) != 0 && viewport.Width > 0 && viewport.Height > 0) {
        const float w = static_cast<float>(viewport.Width);
        const float h = static_cast<float>(viewport.Height);
        const float x = static_cast<float>(viewport.X);
        const float y = static_cast<float>(viewport.Y);
        // The translation sits in the last four values and takes out the viewport's origin. With X
        // 100 and width 800, pixel 100 maps to -1 and pixel 900 to 1; the y scale is negative
        // because pixels count downwards.
        const float projection[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0,
                                      -1.0f - 2.0f * x / w, 1.0f + 2.0f * y / h, 0, 1};
        std::memcpy(description.World, projection, sizeof(projection));
    }
    if (m_Texture != nullptr)
        if (CConstantsCache* constants = device->GetConstantsCache())
            constants->SetTexture(kConstantTexture0, m_Texture);
    renderer->AddPrimitives(description, m_Segments.data(), static_cast<int32>(m_Segments.size()), 1, m_Style,
                            GetMode(), kSegmentStride, 0);
}

void CGUILine::Clear()
{
    m_Segments.clear();
    m_Engine = nullptr;
    m_Style = nullptr;
    m_Texture = nullptr;
    m_Additive = false;
    m_TextureMode2 = false;
}
