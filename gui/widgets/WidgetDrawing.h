#pragma once
// Small drawing helpers that several widgets share.

#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIRenderer.h"
#include "platform/Rect.h"

#include <algorithm>

// Screen pixels per GUI unit in each direction.
inline SGUIPointF GUIToScreenScale()
{
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    if (screen == nullptr)
        return SGUIPointF{1.0f, 1.0f};
    float left = 0.0f;
    float top = 0.0f;
    float right = 1000.0f;
    float bottom = 1000.0f;
    screen->GUIToScreen(left, top);
    screen->GUIToScreen(right, bottom);
    return SGUIPointF{(right - left) / 1000.0f, (bottom - top) / 1000.0f};
}

// Cuts a textured rectangle (pixels) to the clip; each cut side moves its
// texture coordinate inwards by the cut's share, in whichever direction the
// coordinates run. False when nothing is left to draw.
inline bool ClipTexturedRect(RECT& rect, SGUIRectF& uv, const RECT& clip)
{
    const float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    const RECT cut{std::max(rect.left, clip.left), std::max(rect.top, clip.top), std::min(rect.right, clip.right),
                   std::min(rect.bottom, clip.bottom)};
    if (cut.right <= cut.left || cut.bottom <= cut.top || width <= 0.0f || height <= 0.0f)
        return false;
    const float du = uv.m_Right - uv.m_Left;
    const float dv = uv.m_Bottom - uv.m_Top;
    uv = SGUIRectF{uv.m_Left + du * static_cast<float>(cut.left - rect.left) / width,
                   uv.m_Top + dv * static_cast<float>(cut.top - rect.top) / height,
                   uv.m_Right - du * static_cast<float>(rect.right - cut.right) / width,
                   uv.m_Bottom - dv * static_cast<float>(rect.bottom - cut.bottom) / height};
    rect = cut;
    return true;
}
