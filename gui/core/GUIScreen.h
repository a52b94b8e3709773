#pragma once
// Maps GUI coordinates (designed for 1280 x 1024) to the real screen and back.
// Every conversion between screen pixels and GUI coordinates goes through it.

#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

class CGUIScreen : public CSingletonTemplate<CGUIScreen>, public CSingletonBase
{
public:
    static constexpr int32 kDesignWidth = 1280;
    static constexpr int32 kDesignHeight = 1024;

    CGUIScreen();

    // Keeps the GUI size: callers follow it with SetAspectRatio.
    void SetScreenSize(int32 width, int32 height);
    void SetAspectRatio(float aspectRatio);
    // 0 never scale, 1 always, 2 only below the design height.
    void SetScaleMode(int32 mode);
    int32 GetScaleMode() const { return m_ScaleMode; }
    bool IsScalingActive() const { return m_ScalingActive; }
    float GetAspectRatio() const { return m_AspectRatio; }
    int32 GetScreenWidth() const { return m_ScreenWidth; }
    int32 GetScreenHeight() const { return m_ScreenHeight; }
    int32 GetGUIWidth() const { return m_GUIWidth; }
    int32 GetGUIHeight() const { return m_GUIHeight; }
    int32 GetHorizontalMarginHalf() const { return m_HorizontalMarginHalf; }
    int32 GetHorizontalMargin() const { return m_HorizontalMargin; }
    int32 GetVerticalMarginHalf() const { return m_VerticalMarginHalf; }
    int32 GetVerticalMargin() const { return m_VerticalMargin; }

    void ScreenToGUI(int32& x, int32& y) const;
    void GUIToScreen(int32& x, int32& y) const;
    void ScreenToGUI(float& x, float& y) const;
    void GUIToScreen(float& x, float& y) const;
    int32 GUIToScreenX(int32 length) const;

private:
    void UpdateScalingActive();

    int32 m_DesignWidth = kDesignWidth;
    int32 m_DesignHeight = kDesignHeight;
    int32 m_ScreenWidth = 0;
    int32 m_ScreenHeight = 0;
    int32 m_GUIWidth = 0;
    int32 m_GUIHeight = 0;
    float m_AspectRatio = 1.25f;
    int32 m_ScaleMode = 1;
    bool m_ScalingActive = true;
    int32 m_HorizontalMarginHalf = 0;
    int32 m_HorizontalMargin = 0;
    int32 m_VerticalMarginHalf = 0;
    int32 m_VerticalMargin = 0;
};
