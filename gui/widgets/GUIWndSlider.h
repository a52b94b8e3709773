#pragma once
// A slider: a thumb over a number of steps, drawn from its background
// layout's track, arrow and thumb pictures; windows use it as their scroll
// bars, so it reports changes to its parent with window notifications.

#include "gui/core/GUIWnd.h"

#include <string>

class CConfigDocTemplate;
class CFontContainer;

// The slider's own settings; copied as a whole.
struct CGUISliderSetting
{
    int32 m_Position = 0;
    int32 m_Steps = 10;
    uint32 m_PercentageTextColor = 0xFFFFFFFFu;
    uint32 m_PercentageDisabledTextColor = 0xFFB0B0B0u;
    uint32 m_ThumbColor = 0xFFFFFFFFu;
    uint32 m_ScaleColor = 0x80808080u;
    // Only the low byte counts: on, the slider's own listeners hear of changes.
    int32 m_ListenerSwitch = 0;
    int32 m_StepSize = 5;
    int32 m_PageSize = 25;
    int32 m_ThumbJumpMode = 0;
    int32 m_SoundPress = -1;
    int32 m_SoundRelease = -1;
    int32 m_SoundMove = -1;
};

class CGUIWndSlider : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 3;
    using Params = CGUISliderSetting;

    static constexpr uint32 kFlagPercentageText = 0x2;
    static constexpr uint32 kFlagAutoSizeThumb = 0x4;
    static constexpr uint32 kFlagVertical = 0x8;
    static constexpr uint32 kFlagPercentageCentreText = 0x10;
    static constexpr uint32 kFlagHideWithOneStep = 0x20;
    static constexpr uint32 kFlagEnableWheel = 0x40;

    static constexpr int32 kNotifyValue = 320;
    static constexpr int32 kNotifySetSteps = 321;
    static constexpr int32 kNotifySetPosition = 322;
    static constexpr int32 kNotifyListenerValue = 323;

    CGUIWndSlider(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndSlider(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndSlider(CConfigDocTemplate& doc);

    // The position clamped into 0 .. steps - 1; a change is reported, and
    // with fire "OnChangeValue" fires.
    void SetValue(int32 value, bool fire);
    int32 GetValue() const { return m_Setting.m_Position; }
    // At least 1; the position is clamped into the new range, nothing reported.
    void SetStepCount(int32 steps);
    int32 GetStepCount() const { return m_Setting.m_Steps; }
    void SetStepSize(int32 step) { m_Setting.m_StepSize = step; }
    int32 GetStepSize() const { return m_Setting.m_StepSize; }
    void SetPageSize(int32 page) { m_Setting.m_PageSize = page; }
    int32 GetPageSize() const { return m_Setting.m_PageSize; }
    void SetListenerSwitch(bool on) { m_Setting.m_ListenerSwitch = on ? 1 : 0; }
    void SetRange(int32 a, int32 b);
    void SetRangeValue(int32 value);
    int32 GetRangeValue() const;
    // Set by a range whose start lies above its end.
    bool IsReversed() const { return m_Reversed; }
    const CGUISliderSetting& GetSliderSetting() const { return m_Setting; }
    bool IsVertical() const { return HasFlag(kFlagVertical); }
    bool IsDragging() const { return m_Dragging != 0; }

    RECT GetThumbRect();
    int32 PositionFromPoint(const RECT& client, const POINT& point);
    // Whether the press was handled here (false: a press on the thumb).
    bool ClickOnTrack(const POINT& point);
    // Called once per render by the window that owns the slider as its scroll bar.
    bool CheckAutoRepeat();
    const std::string& GetTrackBackground() const { return m_TrackBackground; }
    const std::string& GetThumbBackground() const { return m_ThumbBackground; }
    const std::u16string& GetPercentageText() const { return m_PercentageText; }

    bool OnLeftDoubleClick(const POINT& point) override;
    bool OnLeftButtonDown(const POINT& point) override;
    bool OnLeftButtonUp(const POINT& point) override;
    bool OnMouseExit() override;
    bool OnMouseMove(const POINT& point) override;
    bool OnMouseWheelUp() override;
    bool OnMouseWheelDown() override;
    bool OnCreate() override;
    bool OnNotification(const int32* block) override;
    void DrawContent(const RECT& pixelClip) override;
    void DrawBackgrounds(const RECT& pixelClip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;
    bool HitTest(const POINT& point) override;
    void SetBackgroundLayout(CBackgroundLayout* layout) override;

private:
    void Notify();
    int32 Clamp(int32 value) const;
    void UpdateVisualState(const POINT* point);
    bool IsOnThumb(const POINT& point);
    void TakeThumbSize();
    // Draws the named background of the layout over the rectangle (GUI units), and its overlay.
    void DrawNamed(const std::string& name, const RECT& rect, const RECT& pixelClip);
    int32 Along(const RECT& rect) const;
    int32 StartOf(const RECT& rect) const;

    CFontContainer* m_PercentageFont = nullptr;
    int32 m_Dragging = 0;
    CGUISliderSetting m_Setting;
    std::string m_TrackBackground = "normal";
    std::string m_ThumbBackground = "thumb_normal";
    int32 m_ThumbSize[2] = {2, 2};
    uint32 m_PressTime = 0;
    POINT m_PressPoint{0, 0};
    bool m_Repeating = false;
    std::u16string m_PercentageText;
    int32 m_RangeOrigin = 0;
    bool m_Reversed = false;
};
