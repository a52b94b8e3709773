#pragma once
// The system messages panel: the game clock's state (pause, slow, normal,
// fast forward) as a card of its icon, and the pause, screenshot and
// postcard-view notices. While the panel-hidden flag is set its operations
// leave the panel's frame hidden.

#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

class CSystemMessagesListener : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kSystemmessages);
    static constexpr int32 kEventClick = kMenuID + 1;

    static constexpr const char* kFastForward = "SYSTEMMESSAGE_GAMESPEED_FASTFORWARD";
    static constexpr const char* kPause = "SYSTEMMESSAGE_GAMESPEED_PAUSE";
    static constexpr const char* kPlay = "SYSTEMMESSAGE_GAMESPEED_PLAY";
    static constexpr const char* kSlow = "SYSTEMMESSAGE_GAMESPEED_SLOW";
    static constexpr const char* kIcon = "SYSTEMMESSAGE_ICON";
    static constexpr const char* kPauseInfo = "SYSTEMMESSAGE_PAUSE_INFO_TEXT";
    static constexpr const char* kScreenshot = "SYSTEMMESSAGE_SCREENSHOT";
    static constexpr const char* kFrame = "SYSTEMMESSAGES";
    static constexpr const char* kPostcardInfo = "SYSTEMMESSAGES_POSTCARDVIEW_INFO_TEXT";
    // Milliseconds the screenshot notice shows before the speed display comes back.
    static constexpr int32 kScreenshotNoticeTime = 3000;

    // Registers with the GUI core when one exists.
    CSystemMessagesListener();
    ~CSystemMessagesListener() override;
    CSystemMessagesListener(const CSystemMessagesListener&) = delete;
    CSystemMessagesListener& operator=(const CSystemMessagesListener&) = delete;

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    void ShowPause(bool withInfo);
    void ShowPlay();
    void ShowFastForward();
    void ShowSlow();
    void ShowScreenshot();
    void Reset() override;
    // Back in the main menu: the frame and both notices hidden.
    void HideMessages();
    void ShowPostcardInfo();
    void HidePostcardInfo();
    void ShowPanel();
    void SetPanelHidden(bool hidden);
    bool IsPanelHidden() const { return m_PanelHidden; }

    // The value as a floating message at the first selected object; 1.
    int32 OnClick(int32 value);

private:
    // The frame shown unless the panel is hidden.
    void ShowFrame();
    // The icon shows the card named by the element's access id.
    void SelectCard(const char* element);
    void SetLabelVisible(const char* element, bool visible);

    bool m_PanelHidden = false;
};
