#pragma once
// The news column at the side of the in-game screen: the message queue's
// messages as rows of a button and a text label, newest first, and below the
// anchor bar the quest log's reminders as rows of quest buttons. The handles
// share the column's height and stretch it in whole row pitches. The
// listener changes GUI state, the queue, the reminders' shown flags and the
// camera only; it posts no game command.
//
// The handlers run in the main thread's GUI step while the game job is
// parked, so they never overlap the simulation step that also changes the
// queue and the quest log.

#include "Game/SharedRecords.h"
#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/MenuNumbers.h"
#include "gui/managers/DragAndDropManager.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <set>
#include <vector>

class CGameEngine;
class CGUIWnd;
class CGUIWndButton;
class CGUIWndLabel;
class CQuestLog;

// The generated binding of the column's dialog.
class NewsmenuBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kNewsmenu);
    static constexpr int32 kRowCount = 20;

    // Registers with the GUI core when one exists.
    NewsmenuBase();
    ~NewsmenuBase() override;
    NewsmenuBase(const NewsmenuBase&) = delete;
    NewsmenuBase& operator=(const NewsmenuBase&) = delete;

    // Events 1 to 7 take the row from parameter 0; event 8 three numbers.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnDefault(const CGUIListenerMessage& /*message*/) { return -1; }

    virtual int32 OnDeleteMessage(int32 row, const CGUIEventContext& context) = 0;
    virtual int32 OnHideNewsMessage(int32 row, const CGUIEventContext& context) = 0;
    virtual int32 OnInitiateMinimapSignal(int32 row, const CGUIEventContext& context) = 0;
    virtual int32 OnMoveUpQuestReminder(int32 row, const CGUIEventContext& context) = 0;
    virtual int32 OnSelectQuest(int32 row, const CGUIEventContext& context) = 0;
    virtual int32 OnSetCameraToMessageSource(int32 row, const CGUIEventContext& context) = 0;
    virtual int32 OnShowNewsMessage(int32 row, const CGUIEventContext& context) = 0;
    virtual int32 OnShowQuestHints(int32 row, int32 questId, int32 callCount, const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateMessageView(const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateQuestReminderPings(const CGUIEventContext& context) = 0;

protected:
    GUIPointerArray<CGUIWndLabel> m_GoldMessageBody;
    GUIPointerArray<CGUIWndLabel> m_GoldMessageIcon;
    GUIPointerArray<CGUIWndLabel> m_GoldMessageLabel;
    GUIPointerArray<CGUIWndLabel> m_GoldMessageTitle;
    GUIPointerArray<CGUIWndButton> m_MessageButton;
    GUIPointerArray<CGUIWndLabel> m_MessageLabel;
    GUIPointerArray<CGUIWndLabel> m_MessagePanel;
    CZQString m_NewsAnchor{"NEWS_ANCHOR"};
    CZQString m_NewsAnchorContainer{"NEWS_ANCHOR_CONTAINER"};
    CZQString m_NewsMessageButtonBox{"NEWS_MESSAGE_BUTTON_BOX"};
    CZQString m_NewsMessageLabelBox{"NEWS_MESSAGE_LABEL_BOX"};
    CZQString m_NewsMessageResizer{"NEWS_MESSAGE_RESIZER"};
    CZQString m_NewsMessageResizerContainer{"NEWS_MESSAGE_RESIZER_CONTAINER"};
    CZQString m_NewsMessages{"NEWS_MESSAGES"};
    CZQString m_NewsQuestButtonBox{"NEWS_QUEST_BUTTON_BOX"};
    CZQString m_NewsQuestLabelBox{"NEWS_QUEST_LABEL_BOX"};
    CZQString m_NewsQuestResizer{"NEWS_QUEST_RESIZER"};
    CZQString m_NewsQuestResizerContainer{"NEWS_QUEST_RESIZER_CONTAINER"};
    CZQString m_NewsQuests{"NEWS_QUESTS"};
    // Bound for the definitions.
    CZQString m_Newsmenu{"NEWSMENU"};
    CZQString m_NewsBox{"NEWSMENU_NEWSBOX"};
    GUIPointerArray<CGUIWndButton> m_QuestButton;
    GUIPointerArray<CGUIWndLabel> m_QuestLabel;
    GUIPointerArray<CGUIWndLabel> m_QuestPanel;
    GUIPointerArray<CGUIWndLabel> m_SilverMessageBody;
    GUIPointerArray<CGUIWndLabel> m_SilverMessageIcon;
    GUIPointerArray<CGUIWndLabel> m_SilverMessageLabel;
    GUIPointerArray<CGUIWndLabel> m_SilverMessageTitle;
};

class CNewsMenuListener : public NewsmenuBase, public CDragAndDropManager::IDropListener
{
public:
    enum ERank : int32 { kNormal = 0, kSilver = 1, kGold = 2 };
    static constexpr const char* kTextFadeOutSequence = "data/config/gui/sequences/MessageTextFadeOut.xml";
    static constexpr const char* kMoveUpMessagesSequence = "data/config/gui/sequences/MoveUpMessages.xml";
    static constexpr const char* kMoveUpQuestsSequence = "data/config/gui/sequences/MoveUpQuests.xml";
    static constexpr const char* kBarBoth = "data/config/gui/backgrounds/final/general_frames/MessageBarCenter.bg2";
    static constexpr const char* kBarMessagesOnly =
        "data/config/gui/backgrounds/final/general_frames/MessageBarCenterTopOnly.bg2";
    static constexpr const char* kBarQuestsOnly =
        "data/config/gui/backgrounds/final/general_frames/MessageBarCenterBottomOnly.bg2";

    explicit CNewsMenuListener(CGameEngine* engine);
    ~CNewsMenuListener() override;

    int32 OnDeleteMessage(int32 row, const CGUIEventContext& context) override;
    int32 OnHideNewsMessage(int32 row, const CGUIEventContext& context) override;
    int32 OnInitiateMinimapSignal(int32 row, const CGUIEventContext& context) override;
    int32 OnMoveUpQuestReminder(int32 row, const CGUIEventContext& context) override;
    int32 OnSelectQuest(int32 row, const CGUIEventContext& context) override;
    int32 OnSetCameraToMessageSource(int32 row, const CGUIEventContext& context) override;
    int32 OnShowNewsMessage(int32 row, const CGUIEventContext& context) override;
    int32 OnShowQuestHints(int32 row, int32 questId, int32 callCount, const CGUIEventContext& context) override;
    int32 OnUpdateMessageView(const CGUIEventContext& context) override;
    int32 OnUpdateQuestReminderPings(const CGUIEventContext& context) override;

    // 0 for the column's own handles, which only resize it.
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    void OnDragOver(CGUIWndButton* button, const POINT& point) override;

    // The quest rows again from the log's reminder list.
    void UpdateQuestReminders(CQuestLog* log);
    // Silver before Gold: an id in both lists is Silver.
    int32 GetMessageRank(int32 messageId) const;
    void SetupMessageButton(int32 row, const CGameMessage& message);
    static void FitMessageLabel(CGUIWndLabel* label);
    void RestackNewsPanels();
    void StopMessageTextFades(int32 row);

    int32 GetRowHeight() const { return m_RowHeight; }
    int32 GetRowPitch() const { return m_RowPitch; }
    const std::vector<int32>& GetRowRanks() const { return m_RowRanks; }
    const std::map<int32, CGameMessage>& GetMessageSnapshots() const { return m_MessageSnapshots; }

private:
    void LookAt(const CFixedVector3& position);
    void DragAnchor(int32 d);
    void DragMessageResizer(int32 d, const RECT& upperLimit);
    void DragQuestResizer(int32 d, const RECT& lowerLimit);

    CGameEngine* m_Engine;
    // By name: a window of the column that is made again is found again.
    std::vector<CZQString> m_StackedWindows;
    int32 m_RowHeight = 0;
    int32 m_RowPitch = 0;
    std::map<int32, CGameMessage> m_MessageSnapshots;
    std::set<int32> m_GoldMessageIDs;
    std::set<int32> m_SilverMessageIDs;
    CZQString m_NormalBackground;
    CZQString m_GoldBackground;
    CZQString m_SilverBackground;
    std::vector<int32> m_RowRanks;
};
