#pragma once
// A full-screen frame that shows pictures one after the other, each for a
// fixed time or until a click or key, with an optional web link on one of
// them. When the last picture has run out it reports that it has finished
// (the main control then ends the program).

#include "engine/base/ZQString.h"
#include "gui/widgets/GUIWndFrame.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <functional>
#include <list>

class CGUIWndButton;
class CGUIWndLabel;

class CGUIWndSlideShow : public CGUIWndFrame
{
public:
    explicit CGUIWndSlideShow(const CGUIWndCreateParams& settings);
    ~CGUIWndSlideShow() override = default;

    // Called each frame once the last picture has run out.
    void SetOnFinished(std::function<void()> finished) { m_OnFinished = std::move(finished); }

    // Reads the slide-show file; false (and hidden) when it cannot be read.
    bool Load(const char* fileName);

    bool OnLeftClick(const POINT& point) override;
    bool OnRightClick(const POINT& point) override;
    bool OnKey(const CKeyDef& key) override;
    // Each drawn frame: the per-frame update, then the frame's own content.
    void DrawContent(const RECT& pixelClip) override;
    // The picture's time: the next picture, or the end after the last one.
    void Update();

    // The design resolution the link rectangle and pictures are given in.
    static constexpr int32 kDesignWidth = 1920;
    static constexpr int32 kDesignHeight = 1200;
    // Width over height below which the width decides the scale.
    static float ScaleFor(int32 screenWidth, int32 screenHeight);
    // Only web addresses become a link: anything else could start programs.
    static bool IsWebLink(const CZQString& link);

    const std::list<CZQString>& GetPictures() const { return m_Pictures; }
    int32 GetIndex() const { return m_Index; }
    int32 GetDuration() const { return m_Duration; }
    CGUIWndLabel* GetBackgroundLabel() const { return m_Background; }
    CGUIWndLabel* GetPictureLabel() const { return m_Picture; }
    CGUIWndButton* GetLinkButton() const { return m_LinkButton; }
    // The file the picture label shows.
    const CZQStringW& GetShownPicture() const { return m_ShownPicture; }

private:
    void NextPicture();
    void ShowPicture();

    std::list<CZQString> m_Pictures;
    int32 m_Duration = 0;
    int32 m_LinkPageIndex = -1;
    CZQString m_Link;
    RECT m_LinkRect{0, 0, 0, 0};
    int32 m_Index = 0;
    DWORD m_ShownTick = 0;
    CGUIWndLabel* m_Background = nullptr;
    CGUIWndLabel* m_Picture = nullptr;
    CGUIWndButton* m_LinkButton = nullptr;
    CZQStringW m_ShownPicture;
    std::function<void()> m_OnFinished;
};
