#pragma once
// The quest log: the local player's quests as expandable entries (active or
// inactive ones), the helper quests one page at a time and the victory
// conditions. Entries are trees of windows made from templates at run time,
// one per quest key (quest id, call count). The listener reads the quests
// and changes only GUI state and the quest log's reminders; it posts no
// game command.
//
// The handlers run in the main thread's GUI step while the game job is
// parked, so they never overlap the simulation step.

#include "Game/QuestLog.h"
#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CGameEngine;
class CGUIWnd;
class CGUIWndBoxLayout;
class CGUIWndLabel;
class CQuestInstance;

// The generated binding of the quest log's dialog.
class QuestmenuBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kQuestmenu);

    // Registers with the GUI core when one exists.
    QuestmenuBase();
    ~QuestmenuBase() override;
    QuestmenuBase(const QuestmenuBase&) = delete;
    QuestmenuBase& operator=(const QuestmenuBase&) = delete;

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnDefault(const CGUIListenerMessage& /*message*/) { return -1; }

    virtual int32 ExpandQuest(int32 questId, int32 callCount, const std::string& box, bool force,
                              bool fromReminder) = 0;
    virtual int32 ShowQuest(int32 position) = 0;
    virtual int32 SortQuests(const std::string& key) = 0;
    virtual int32 ToggleHelperQuest(int32 step) = 0;
    virtual int32 ToggleQuestReminder(int32 position) = 0;
    virtual int32 ToggleQuestFilter() = 0;
    virtual int32 UpdateHelperQuest() = 0;
    virtual int32 UpdateQuestMenu() = 0;
    virtual int32 UpdateVictoryConditions() = 0;

protected:
    CZQString m_HelperquestBodybox{"HELPERQUEST_BODYBOX"};
    CZQString m_QuestmenuQuestBox{"QUESTMENU_QUEST_BOX"};
    CZQString m_VictoryConditionsBodybox{"VICTORY_CONDITIONS_BODYBOX"};
    CZQString m_HelperquestNext{"HELPERQUEST_NEXT"};
    CZQString m_HelperquestPrev{"HELPERQUEST_PREV"};
    CZQString m_ToggleQuesttypeBtn{"TOGGLE_QUESTTYPE_BTN"};
    CZQString m_QuestcategoryCards{"QUESTCATEGORY_CARDS"};
    CZQString m_QuestmenuVictoryHeadertext{"QUESTMENU_VICTORY_HEADERTEXT"};
    CZQString m_Questmenu{"QUESTMENU"};
    CZQString m_HelperquestInfoText{"HELPERQUEST_INFO_TEXT"};
    CZQString m_HelperquestQuestgiver{"HELPERQUEST_QUESTGIVER"};
    CZQString m_HelperquestStatusicon{"HELPERQUEST_STATUSICON"};
    CZQString m_HelperquestStoryText{"HELPERQUEST_STORY_TEXT"};
    CZQString m_HelperquestTitle{"HELPERQUEST_TITLE"};
    CZQString m_QuestcategoryName{"QUESTCATEGORY_NAME"};
    CZQString m_QuestmenuCategoryActiveQuests{"QUESTMENU_CATEGORY_ACTIVE_QUESTS"};
    CZQString m_QuestmenuCategoryInactiveQuests{"QUESTMENU_CATEGORY_INACTIVE_QUESTS"};
    CZQString m_QuestmenuHelperquest{"QUESTMENU_HELPERQUEST"};
    CZQString m_QuestmenuQuestScrollbox{"QUESTMENU_QUEST_SCROLLBOX"};
    CZQString m_QuestmenuVictoryHeadertextDefault{"QUESTMENU_VICTORY_HEADERTEXT_DEFAULT"};
    CZQString m_QuestmenuVictoryconditions{"QUESTMENU_VICTORYCONDITIONS"};
    GUIPointerArray<CGUIWndLabel> m_VictoryHeaderScenario;
};

class CQuestLogListener : public QuestmenuBase
{
public:
    // The two name prefixes of the windows made at run time.
    static constexpr const char* kListPrefix = "QUESTMENU_DYNELEMENT_";
    static constexpr const char* kHeaderPrefix = "QUESTMENU_HEADER_DYNELEMENT_";
    static constexpr const char* kNewSubquestSequence = "data/config/gui/sequences/QuestMenuNewSubquest.xml";
    static constexpr int32 kMaxListHeight = 380;
    enum ESortKey : int32 { kSortType = 0, kSortTime = 1, kSortQuestGiver = 2, kSortStatus = 3, kSortChronologic = 4 };

    using Key = std::pair<int32, int32>;
    struct SVictoryRow {
        int32 m_QuestID = -1;
        int32 m_CallCount = 0;
        int32 m_Index = 0;
        int32 m_Kind = 0;
        bool operator==(const SVictoryRow&) const = default;
    };
    struct SSortRecord {
        const CQuestInstance* m_Quest = nullptr;
        int32 m_QuestID = -1;
        int32 m_CallCount = 0;
    };

    explicit CQuestLogListener(CGameEngine* engine);

    int32 ExpandQuest(int32 questId, int32 callCount, const std::string& box, bool force, bool fromReminder) override;
    int32 ShowQuest(int32 position) override;
    int32 SortQuests(const std::string& key) override;
    int32 ToggleHelperQuest(int32 step) override;
    int32 ToggleQuestReminder(int32 position) override;
    int32 ToggleQuestFilter() override;
    int32 UpdateHelperQuest() override;
    int32 UpdateQuestMenu() override;
    int32 UpdateVictoryConditions() override;

    void ShowHelperQuestPage();
    void ToggleReminder(const Key& key);
    void ApplyFilter();
    void SortEntries();
    // True when p comes before q under the key and direction.
    static bool CompareQuestEntries(const SSortRecord& p, const SSortRecord& q, int32 sortKey, bool ascending);

    // The window tree of an entry, its lines and the victory panel.
    void BuildQuestEntry(const Key& key, const char* parentName, int32 headerForm);
    void BuildTopicLine(const Key& key, CGUIWndBoxLayout* topicBox, int32 k, int32& lineCounter, bool subQuest);
    void BuildItemLine(const char* base, const Key& key, CGUIWnd* box, int32 lineNumber, int32 iconGUID,
                       int32 amount);
    void BuildVictoryPanel(const Key& key);
    void GatherVictoryRows(const Key& key, std::vector<SVictoryRow>& list);
    void BuildVictoryRow(CGUIWnd* panel, int32 questId, int32 index, int32 kind);
    void UpdateVictoryRow(int32 questId, int32 index, int32 kind);
    void UpdateEntryProgress();
    void RemoveQuestEntry(const Key& key);

    const std::map<Key, std::string>& GetEntryMap() const { return m_EntryMap; }
    int32 GetFilter() const { return m_Filter; }
    int32 GetSortKey() const { return m_SortKey; }
    bool IsSortAscending() const { return m_SortAscending != 0; }
    uint32 GetHelperIndex() const { return m_HelperIndex; }
    const std::vector<Key>& GetHelperQuests() const { return m_HelperQuests; }
    const std::vector<Key>& GetVictoryQuests() const { return m_VictoryQuests; }
    const std::vector<SVictoryRow>& GetVictoryRows() const { return m_VictoryRows; }
    const std::string& GetExpandedBox() const { return m_ExpandedBox; }
    int32 GetQuestListHeight() const { return m_QuestListHeight; }

private:
    CQuestInstance* FindQuest(int32 questId) const;
    CQuestLog* Log() const;
    bool ShiftHeld() const;
    bool IsCampaign() const;
    void RebuildReminders();
    // The local player's call count of an instance (0 outside players 0 to 7).
    int32 LocalCallCount(const CQuestInstance* quest) const;

    CGameEngine* m_Engine;
    std::map<Key, std::string> m_EntryMap;
    int32 m_Filter = 1;
    int32 m_SortKey = kSortChronologic;
    uint8 m_SortAscending = 1;
    uint32 m_HelperIndex = 0;
    int32 m_VictoryZOrder = 0;
    std::vector<Key> m_HelperQuests;
    std::vector<Key> m_VictoryQuests;
    std::vector<SVictoryRow> m_VictoryRows;
    std::string m_ExpandedBox;
    int32 m_QuestListHeight = 0;
};
