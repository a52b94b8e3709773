#pragma once
// The scrolling credits: a label that loads "txt/Credits.txt" of the
// language folder into a text object of the text engine and moves it up
// through its rectangle at an even speed. The steps are smoothed against
// the recent ones, so one long frame does not make the text jump.

#include "gui/widgets/GUIWndLabel.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <string>

class CGUIWndCreditsLabel : public CGUIWndLabel
{
public:
    static constexpr const char* kFileName = "/txt/Credits.txt";
    static constexpr const char* kFontName = "Credits";
    static constexpr uint32 kTextColor = 0xC8FFFFFFu;
    static constexpr uint32 kFormatFlags = 198;
    static constexpr uint32 kDrawColor = 0xFF000000u;
    static constexpr uint32 kLoadDelay = 400;
    // Without a speed the text passes in 120 seconds.
    static constexpr float kSpeedPerHeight = 0.000008333333f;
    static constexpr size_t kWindow = 20;
    static constexpr size_t kSettledCount = 15;

    CGUIWndCreditsLabel();
    // The speed in pixels per second.
    CGUIWndCreditsLabel(const CGUIWndCreateParams& settings, const Params& params, float pixelsPerSecond);
    ~CGUIWndCreditsLabel() override;

    void Restart();
    void Pause() { m_Paused = true; }
    void Resume() { m_Paused = false; }
    bool IsPaused() const { return m_Paused; }
    bool IsFinished() const { return m_ScrollPosition > static_cast<float>(m_TextHeight); }

    bool OnCreate() override;
    // The per-frame update: the pending load, the step and the text's draw.
    void DrawContent(const RECT& pixelClip) override;

    // Loads the file under the language folder into the text object.
    void LoadText();
    // Loads the file's bytes: UTF-16LE from a byte-order mark, else nothing.
    void LoadTextBytes(const std::string& bytes);
    float SmoothStep(float step);

    float GetScrollPosition() const { return m_ScrollPosition; }
    float GetSpeed() const { return m_Speed; }
    int32 GetTextHeight() const { return m_TextHeight; }
    int32 GetTextObjectId() const { return m_TextObject; }
    bool IsLoadPending() const { return m_LoadPending; }
    uint32 GetFrameTime() const { return m_FrameTime; }
    size_t GetWindowSize() const { return m_Window.size(); }

private:
    void ResetState();

    float m_ScrollPosition = 0.0f;
    float m_Speed = 0.0f;
    int32 m_TextHeight = 0;
    int32 m_TextObject = -1;
    uint32 m_LastTick = 0;
    uint32 m_FrameTime = 0;
    bool m_Paused = false;
    bool m_LoadPending = true;
    uint32 m_LoadTime = 0;
    std::deque<float> m_Window;
};
