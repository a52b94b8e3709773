/*
 * Derives the GUI's size and margins from the screen size, the scale mode and the aspect ratio,
 * and converts coordinates both ways. Setting the screen size or mode only renews the scaling
 * switch; SetAspectRatio computes the GUI size, so it has to come last.
 */
#include "gui/core/GUIScreen.h"

#include <algorithm>

CGUIScreen::CGUIScreen()
{
    SetScreenSize(kDesignWidth, kDesignHeight);
    SetAspectRatio(1.25f);
}

void CGUIScreen::UpdateScalingActive()
{
    if (m_ScaleMode == 1)
        m_ScalingActive = true;
    else if (m_ScaleMode == 0)
        m_ScalingActive = false;
    else
        m_ScalingActive = m_ScreenHeight < m_DesignHeight;
}

void CGUIScreen::SetScreenSize(int32 width, int32 height)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    UpdateScalingActive();
}

void CGUIScreen::SetScaleMode(int32 mode)
{
    m_ScaleMode = mode;
    UpdateScalingActive();
}

void CGUIScreen::SetAspectRatio(float aspectRatio)
{
    // The ratio never falls below 1280 / 1024 = 1.25, so the scaled modes keep at least the design
    // width. In mode 1 a ratio of 16:9 gives 1820 x 1024, a horizontal margin of 540 and a half
    // margin of 270.
    m_AspectRatio = std::max(aspectRatio, static_cast<float>(m_DesignWidth) / static_cast<float>(m_DesignHeight));
    if (m_ScaleMode == 1) {
        m_GUIHeight = m_DesignHeight;
        m_GUIWidth = static_cast<int32>(static_cast<float>(m_DesignHeight) * m_AspectRatio);
    } else if (m_ScaleMode == 2) {
        // A screen 768 high gets a GUI height of 1024 and is scaled; one 1440 high keeps 1440, and
        // UpdateScalingActive leaves scaling off.
        m_GUIHeight = std::max(m_DesignHeight, m_ScreenHeight);
        m_GUIWidth = static_cast<int32>(static_cast<float>(m_GUIHeight) * m_AspectRatio);
    } else {
        m_GUIWidth = m_ScreenWidth;
        m_GUIHeight = m_ScreenHeight;
    }
    m_HorizontalMargin = m_GUIWidth - m_DesignWidth;
    m_HorizontalMarginHalf = m_HorizontalMargin / 2;
    m_VerticalMargin = m_GUIHeight - m_DesignHeight;
    m_VerticalMarginHalf = m_VerticalMargin / 2;
}

void CGUIScreen::ScreenToGUI(int32& x, int32& y) const
{
    if (!m_ScalingActive || m_ScreenWidth == 0 || m_ScreenHeight == 0)
        return;
    // Half the divisor is added to round, and the product is 64 bits wide against overflow. With a
    // GUI width of 1820, pixel 960 of 1920 gives 1748160 / 1920, cut to 910.
    x = static_cast<int32>((static_cast<int64>(x) * m_GUIWidth + m_ScreenWidth / 2) / m_ScreenWidth);
    y = static_cast<int32>((static_cast<int64>(y) * m_GUIHeight + m_ScreenHeight / 2) / m_ScreenHeight);
}

void CGUIScreen::GUIToScreen(int32& x, int32& y) const
{
    if (!m_ScalingActive || m_GUIWidth == 0 || m_GUIHeight == 0)
        return;
    x = static_cast<int32>((static_cast<int64>(x) * m_ScreenWidth + m_GUIWidth / 2) / m_GUIWidth);
    y = static_cast<int32>((static_cast<int64>(y) * m_ScreenHeight + m_GUIHeight / 2) / m_GUIHeight);
}

void CGUIScreen::ScreenToGUI(float& x, float& y) const
{
    if (!m_ScalingActive || m_ScreenWidth == 0 || m_ScreenHeight == 0)
        return;
    x = (x * static_cast<float>(m_GUIWidth) + static_cast<float>(m_ScreenWidth) * 0.5f) / static_cast<float>(m_ScreenWidth);
    y = (y * static_cast<float>(m_GUIHeight) + static_cast<float>(m_ScreenHeight) * 0.5f) /
        static_cast<float>(m_ScreenHeight);
}

void CGUIScreen::GUIToScreen(float& x, float& y) const
{
    if (!m_ScalingActive || m_GUIWidth == 0 || m_GUIHeight == 0)
        return;
    x = (x * static_cast<float>(m_ScreenWidth) + static_cast<float>(m_GUIWidth) * 0.5f) / static_cast<float>(m_GUIWidth);
    y = (y * static_cast<float>(m_ScreenHeight) + static_cast<float>(m_GUIHeight) * 0.5f) /
        static_cast<float>(m_GUIHeight);
}

int32 CGUIScreen::GUIToScreenX(int32 length) const
{
    if (!m_ScalingActive || m_GUIWidth == 0)
        return length;
    return static_cast<int32>((static_cast<int64>(length) * m_ScreenWidth + m_GUIWidth / 2) / m_GUIWidth);
}
