/*
 * Places texts for the device font: it shifts a rectangle for the shadow, projects and scales one,
 * and measures a string so that it can go to DrawText with a rectangle of its own.
 */
#include "render/output/Font.h"

#include "platform/WideString.h"
#include "render/device/Direct3D.h"


RECT C2DFont::ShadowRect(const RECT& rect) const
{
    RECT shadow = rect;
    const LONG dx = m_Description.ShadowOffsetX;
    const LONG dy = m_Description.ShadowOffsetY;
    shadow.left += dx;
    shadow.right += dx;
    shadow.top += dy;
    shadow.bottom += dy;
    return shadow;
}

RECT C2DFont::TransformRect(const RECT& rect, int32 screenSpace, float scaleX, float scaleY) const
{
    RECT out = rect;
    if (screenSpace == 0 && device != nullptr) {
        const float world[3] = {static_cast<float>(rect.left), static_cast<float>(rect.top), 0.0f};
        float screen[3] = {world[0], world[1], 0.0f};
        device->Project(world, screen);
        const LONG width = rect.right - rect.left;
        const LONG height = rect.bottom - rect.top;
        out.left = static_cast<LONG>(screen[0]);
        out.top = static_cast<LONG>(screen[1]);
        out.right = out.left + width;
        out.bottom = out.top + height;
    }
    // Left and top keep their values: {100, 50, 200, 70} with scaleX 2 gets right 400, so the
    // width grows from 100 to 300.
    out.right = static_cast<LONG>(static_cast<float>(out.right) * scaleX);
    out.bottom = static_cast<LONG>(static_cast<float>(out.bottom) * scaleY);
    return out;
}

int32 C2DFont::DrawTextAt(const WCHAR* text, int32 x, int32 y, uint32 colour, int32 screenSpace, float scaleX,
                          float scaleY)
{
    SIZE size {0, 0};
    // The null test comes first, so the length is only taken of real text; a failed measurement
    // also returns 0 without drawing.
    if (text == nullptr || GetTextExtentPoint32W(m_MeasureDC, text, static_cast<INT>(Platform::WideLength(text)), &size) == FALSE)
        return 0;
    const RECT rect {x, y, x + size.cx, y + size.cy};
    return DrawText(text, rect, colour, screenSpace, scaleX, scaleY);
}
