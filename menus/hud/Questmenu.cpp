/*
 * Drives the quest log window from numbered dialog messages. The base class registers with the GUI
 * core, and OnListenerMessage turns a handler number and its parameters into one virtual call.
 * UpdateQuestMenu is the hub: it walks the logged quests, places new ones as helper pages, victory
 * panels or plain entries, removes entries whose quest is gone, then filters and sorts. Quests are
 * looked up by id through FindQuest on each use, and null means gone. The keys in m_EntryMap,
 * m_HelperQuests and m_VictoryQuests tell what is listed already; expanding, paging and sorting
 * work on that state.
 */
#include "menus/hud/Questmenu.h"
#include "menus/hud/QuestmenuWindows.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Components2/GOP/GOPManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataStandard.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/InGameListeners.h"
#include "menus/hud/Newsmenu.h"

#include <algorithm>
#include <string>

using namespace QuestmenuWindows;

namespace
{

constexpr int32 kHelperQuest = 2;
constexpr int32 kStoryQuest = 9;
// Tested as a mask, so other special flags may be set beside it: 0x6 still matches, 0x4 does not.
constexpr uint32 kCollectVictoryConditions = 0x2;
constexpr int32 kCampaignMode = 4;
constexpr int32 kLastPlayer = 29;

// 0 also stands for a missing quest or group, so such a quest matches neither kHelperQuest nor
// kStoryQuest.
int32 QuestTypeOf(const CQuestInstance* quest)
{
    const CQuestDataQuest* group = quest != nullptr ? quest->GetQuestGroup() : nullptr;
    return group != nullptr ? group->GetQuestType() : 0;
}

bool CollectsVictoryConditions(const CQuestInstance* quest)
{
    const CQuestDataQuest* group = quest != nullptr ? quest->GetQuestGroup() : nullptr;
    return group != nullptr && (group->GetSpecialFlags() & kCollectVictoryConditions) != 0;
}

const CPropertyDataTextGUIDs* TextGUIDs()
{
    const CPropertyDefinitions* table = GetAssetTable();
    return table != nullptr ? table->GetTextGUIDs() : nullptr;
}

// The sort needs a number for each quest. A remaining time of -1 becomes 0, so it ranks level with
// quests that have 0 left and not below them.
int32 TimeLeftForSort(const CQuestInstance* quest)
{
    if (quest == nullptr || quest->GetDefinition() == nullptr)
        return 0;
    const int32 left = quest->GetRemainingTime();
    return left == -1 ? 0 : left;
}

} // namespace

QuestmenuBase::QuestmenuBase() : CGUIListener(kMenuID)
{
    for (int32 i = 1; i <= 6; ++i)
        m_VictoryHeaderScenario.Add(("QUESTMENU_VICTORY_HEADERTEXT_SCENARIO" + std::to_string(i)).c_str());
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

QuestmenuBase::~QuestmenuBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 QuestmenuBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // The 9 equals the highest case number below and has to be kept in step when a handler is
    // added.
    const int32 handler = DispatchHandlerNumber(message, 9);
    // The flags of ExpandQuest are read as numbers too, and any value but 0 means true.
    const auto number = [&](int32 index) { return ParameterToInt(message.GetParameter(index)); };
    switch (handler) {
    case 1: return ExpandQuest(number(0), number(1), message.GetParameter(2), number(3) != 0, number(4) != 0);
    case 2: return ShowQuest(number(0));
    case 3: return SortQuests(message.GetParameter(0));
    case 4: return ToggleHelperQuest(number(0));
    case 5: return ToggleQuestReminder(number(0));
    case 6: return ToggleQuestFilter();
    case 7: return UpdateHelperQuest();
    case 8: return UpdateQuestMenu();
    case 9: return UpdateVictoryConditions();
    default: return OnDefault(message);
    }
}

CQuestLogListener::CQuestLogListener(CGameEngine* engine) : m_Engine(engine)
{
    const CPropertyDataTextGUIDs* texts = TextGUIDs();
    Element<CGUIWndLabel>(m_QuestcategoryName)->SetTextGUID(texts != nullptr ? texts->GetQuestMenu_ActiveQuests() : -1,
                                                           true);
}

// Returns null when the engine, world, quest manager or instance is missing. The callers use null
// as their test for a quest that no longer exists, so they must keep checking it.
CQuestInstance* CQuestLogListener::FindQuest(int32 questId) const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    CQuestManager* quests = world != nullptr ? world->GetQuestManager() : nullptr;
    return quests != nullptr ? quests->GetQuestPoolList().FindQuestInstance(questId) : nullptr;
}

CQuestLog* CQuestLogListener::Log() const { return m_Engine != nullptr ? m_Engine->GetQuestLog() : nullptr; }

bool CQuestLogListener::ShiftHeld() const
{
    IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr;
    return link != nullptr && link->IsActionKeyActive("KD_SHIFT_BUTTON", 0);
}

bool CQuestLogListener::IsCampaign() const { return m_Engine != nullptr && m_Engine->GetGameMode() == kCampaignMode; }

void CQuestLogListener::RebuildReminders()
{
    if (CNewsMenuListener* news = GetNewsMenuListener(m_Engine))
        news->UpdateQuestReminders(Log());
}

// Only ids 0 to 7 may index m_CallCountByPlayer. Without an engine the id is -1, which the same
// range test turns into 0.
int32 CQuestLogListener::LocalCallCount(const CQuestInstance* quest) const
{
    const int32 local = m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1;
    return quest != nullptr && local >= 0 && local < 8 ? quest->m_CallCountByPlayer[local] : 0;
}

// Rebuilds entries only when TakeChanged reports a change, but refreshes progress and list height
// on each call. The order inside a rebuild matters: new entries are made and dead ones removed
// first, because ApplyFilter looks for neighbouring keys in m_EntryMap and SortEntries numbers the
// entries that are left.
int32 CQuestLogListener::UpdateQuestMenu()
{
    CQuestLog* log = Log();
    if (log != nullptr && log->TakeChanged()) {
        const int32 count = static_cast<int32>(log->GetQuests().size());
        for (int32 i = 0; i < count; ++i) {
            const SQuestLogKey logged = log->GetLoggedQuestAt(i);
            const Key key{logged.id, logged.callCount};
            CQuestInstance* quest = FindQuest(key.first);
            if (quest == nullptr)
                continue;
            // A quest gets one place: the helper test comes first, then the victory flag, and what
            // is left becomes a plain entry. A helper quest that also carries the flag therefore
            // appears only in the helper pages.
            if (QuestTypeOf(quest) == kHelperQuest) {
                if (std::find(m_HelperQuests.begin(), m_HelperQuests.end(), key) == m_HelperQuests.end()) {
                    // With the body hidden and the last page current, the index moves on to the
                    // quest about to be appended: with one page, index 0 becomes 1. Otherwise the
                    // page stays and the next button blinks. On an empty list size() - 1 wraps to
                    // 0xFFFFFFFF, which index 0 does not equal, so the first quest stays at index
                    // 0 and nothing blinks.
                    if (!Element<CGUIWndBoxLayout>(m_HelperquestBodybox)->IsVisible() &&
                        m_HelperIndex == static_cast<uint32>(m_HelperQuests.size()) - 1u) {
                        ++m_HelperIndex;
                    } else if (!m_HelperQuests.empty()) {
                        CGUIWndButton* next = Element<CGUIWndButton>(m_HelperquestNext);
                        next->AddButtonFlags(CGUIWndCreateParams::kFlagBlinkFirst);
                        CBlinkManager::GetInstance()->ResetWindowBlink(next);
                    }
                    m_HelperQuests.push_back(key);
                    SetVisible(Element<CGUIWndLabel>(m_QuestmenuHelperquest), true);
                }
                ShowHelperQuestPage();
            } else if (CollectsVictoryConditions(quest)) {
                if (std::find(m_VictoryQuests.begin(), m_VictoryQuests.end(), key) == m_VictoryQuests.end()) {
                    BuildVictoryPanel(key);
                    m_VictoryQuests.push_back(key);
                    SetVisible(Element<CGUIWndLabel>(m_QuestmenuVictoryconditions), true);
                }
            } else if (m_EntryMap.count(key) == 0) {
                BuildQuestEntry(key, m_QuestmenuQuestBox.GetString(), 0);
            }
        }
        // The key is copied and the iterator advanced before the removal, since erasing a map
        // element invalidates the iterators to that element but no others.
        for (auto it = m_EntryMap.begin(); it != m_EntryMap.end();) {
            const Key key = it->first;
            ++it;
            if (FindQuest(key.first) == nullptr)
                RemoveQuestEntry(key);
        }
        ApplyFilter();
        RebuildReminders();
        SortEntries();
    }
    UpdateEntryProgress();
    CGUIWndLabel* scrollBox = Element<CGUIWndLabel>(m_QuestmenuQuestScrollbox);
    scrollBox->FitToChildren(1, 0, -1, kMaxListHeight, -1, m_QuestListHeight, false);
    const RECT rect = scrollBox->GetRect(false);
    // Keeps the largest height so far and feeds it into the next fit. If the box measures 200 and
    // later 150, the value stays 200.
    m_QuestListHeight = std::max(m_QuestListHeight, static_cast<int32>(rect.bottom - rect.top));
    return 1;
}

// Decides for each entry whether the current list shows it. An entry is the latest when no key has
// the same quest id and a call count one higher. With (5, 0) and (5, 1) in the map, the active
// list can show only (5, 1), and only while the quest runs. The inactive list shows (5, 0)
// whatever the state is, because the state belongs to the instance that both keys share.
void CQuestLogListener::ApplyFilter()
{
    for (const auto& [key, name] : m_EntryMap) {
        const CQuestInstance* quest = FindQuest(key.first);
        if (quest == nullptr)
            continue;
        const bool latest = m_EntryMap.count(Key{key.first, key.second + 1}) == 0;
        const int32 state = quest->m_QuestState;
        const bool show = m_Filter != 0 ? latest && quest->IsRunning()
                                        : !(latest && state != QuestState::Solved && state != QuestState::Failed);
        CGUIWndLabel* entity = Element<CGUIWndLabel>(EntryName(kListPrefix, "QUEST_ENTITY_", key));
        if (entity->IsVisible() != show)
            SetVisible(entity, show);
    }
    // These two sections belong to the active list and stay hidden while they hold no quest.
    SetVisible(Element<CGUIWndLabel>(m_QuestmenuHelperquest), m_Filter == 1 && !m_HelperQuests.empty());
    SetVisible(Element<CGUIWndLabel>(m_QuestmenuVictoryconditions), m_Filter == 1 && !m_VictoryQuests.empty());
}

// Story quests come first whatever the key and direction are, because that test returns before the
// direction is used. Two entries of one quest are ordered by call count, since each field compared
// in the switch is the same for both.
bool CQuestLogListener::CompareQuestEntries(const SSortRecord& p, const SSortRecord& q, int32 sortKey, bool ascending)
{
    const bool pStory = QuestTypeOf(p.m_Quest) == kStoryQuest;
    const bool qStory = QuestTypeOf(q.m_Quest) == kStoryQuest;
    if (pStory != qStory)
        return pStory;
    const auto before = [ascending](int32 a, int32 b) { return ascending ? a < b : a > b; };
    if (p.m_Quest == q.m_Quest)
        return before(p.m_CallCount, q.m_CallCount);
    switch (sortKey) {
    case kSortType: return before(QuestTypeOf(p.m_Quest), QuestTypeOf(q.m_Quest));
    case kSortTime: return before(TimeLeftForSort(p.m_Quest), TimeLeftForSort(q.m_Quest));
    case kSortQuestGiver: return before(p.m_Quest->m_PlayerID, q.m_Quest->m_PlayerID);
    case kSortStatus: return before(p.m_Quest->m_QuestState, q.m_Quest->m_QuestState);
    case kSortChronologic: return before(p.m_Quest->m_StartTime, q.m_Quest->m_StartTime);
    default: return false;
    }
}

// Collects the entries whose quest still exists, sorts them and writes the result back as z order,
// counted from 0. The last window alone gets true as second argument.
void CQuestLogListener::SortEntries()
{
    std::vector<SSortRecord> records;
    for (const auto& [key, name] : m_EntryMap)
        if (const CQuestInstance* quest = FindQuest(key.first))
            records.push_back(SSortRecord{quest, key.first, key.second});
    const int32 sortKey = m_SortKey;
    const bool ascending = m_SortAscending != 0;
    std::sort(records.begin(), records.end(), [&](const SSortRecord& p, const SSortRecord& q) {
        return CompareQuestEntries(p, q, sortKey, ascending);
    });
    for (size_t i = 0; i < records.size(); ++i) {
        const Key key{records[i].m_QuestID, records[i].m_CallCount};
        Element<CGUIWndLabel>(EntryName(kListPrefix, "QUEST_ENTITY_", key))
            ->SetZOrder(static_cast<int32>(i), i + 1 == records.size());
    }
}

// Matches the text without regard to case. Unknown text leaves key, direction and order as they
// are.
int32 CQuestLogListener::SortQuests(const std::string& text)
{
    static const char* const kKeys[] = {"TYPE", "TIME", "QUESTGIVER", "STATUS", "CHRONOLOGIC"};
    int32 key = -1;
    for (int32 i = 0; i < 5; ++i)
        if (CZQString(text.c_str()).CompareNoCase(kKeys[i]) == 0)
            key = i;
    if (key == -1)
        return 1;
    // Choosing the current key again flips the direction, while a new key keeps it. From the
    // initial values, CHRONOLOGIC switches to descending, and TIME after that sorts by time, still
    // descending.
    if (key == m_SortKey)
        m_SortAscending = m_SortAscending != 0 ? 0 : 1;
    m_SortKey = key;
    SortEntries();
    return 1;
}

// Opens or closes the body of a quest or, with shift held, switches its reminder instead.
// m_ExpandedBox names the body handled last, which is hidden as soon as another one takes its
// place.
int32 CQuestLogListener::ExpandQuest(int32 questId, int32 callCount, const std::string& box, bool force,
                                     bool fromReminder)
{
    const CQuestInstance* quest = FindQuest(questId);
    // When the id finds no quest, the box name decides the kind, so a call can address the helper
    // or victory section by its box alone.
    const bool isHelperQuest = quest != nullptr ? QuestTypeOf(quest) == kHelperQuest : box == "HELPERQUEST_BODYBOX";
    const bool isVictoryQuest =
        quest != nullptr ? CollectsVictoryConditions(quest) : box == "VICTORY_CONDITIONS_BODYBOX";
    const bool shift = ShiftHeld();
    std::string name = box;
    if (isHelperQuest)
        name = "HELPERQUEST_BODYBOX";
    else if (isVictoryQuest)
        name = "VICTORY_CONDITIONS_BODYBOX";
    Key target{questId, callCount};
    if (isHelperQuest && m_HelperIndex < m_HelperQuests.size()) {
        // -1 means the page now shown. Another id turns the page to that quest, so the body opened
        // below already holds its text.
        if (questId == -1) {
            target = m_HelperQuests[m_HelperIndex];
        } else {
            target = Key{-1, 0};
            for (size_t i = 0; i < m_HelperQuests.size(); ++i) {
                if (m_HelperQuests[i].first != questId)
                    continue;
                m_HelperIndex = static_cast<uint32>(i);
                ShowHelperQuestPage();
                break;
            }
        }
    } else if (isVictoryQuest && !m_VictoryQuests.empty()) {
        target = m_VictoryQuests.front();
    }
    if (shift) {
        // In the campaign, a call that comes from a reminder must not switch it off;
        // ToggleQuestReminder keeps to the same rule.
        if (!(fromReminder && IsCampaign()))
            ToggleReminder(target);
        return 1;
    }
    if (!isHelperQuest && !isVictoryQuest)
        name = EntryName(kListPrefix, "QUEST_BODYBOX_", target);
    if (!name.empty()) {
        CGUIWndBoxLayout* body = Element<CGUIWndBoxLayout>(CZQString(name.c_str()));
        // Without force the body toggles. With force it ends up visible even if it was open
        // before.
        SetVisible(body, !(body->IsVisible() && !force));
    }
    if (name != m_ExpandedBox && !m_ExpandedBox.empty())
        SetVisible(Element<CGUIWndBoxLayout>(CZQString(m_ExpandedBox.c_str())), false);
    m_ExpandedBox = name;
    return 1;
}

// Brings the quest behind a reminder into view. The steps build on each other: open the window,
// change to the active list, expand the entry, scroll to it. A position outside the reminders
// yields the default key, and nothing happens.
int32 CQuestLogListener::ShowQuest(int32 position)
{
    CQuestLog* log = Log();
    const SQuestLogKey reminder =
        log != nullptr && position >= 0 && position < static_cast<int32>(log->GetReminders().size())
            ? log->GetEntryAt(position)
            : SQuestLogKey{};
    if (reminder == SQuestLogKey{})
        return 1;
    if (!Element<CGUIWndFrame>(m_Questmenu)->IsVisible())
        Element<CGUIWndButton>(CZQString("QUESTLOG_BUTTON"))->OnLeftClick(POINT{0, 0});
    if (m_Filter != 1)
        Element<CGUIWndButton>(m_ToggleQuesttypeBtn)->OnLeftClick(POINT{0, 0});
    ExpandQuest(reminder.id, reminder.callCount, "", true, true);
    Element<CGUIWndLabel>(EntryName(kListPrefix, "QUEST_ENTITY_", Key{reminder.id, reminder.callCount}))
        ->ScrollIntoView();
    return 1;
}

int32 CQuestLogListener::ToggleQuestReminder(int32 position)
{
    if (!ShiftHeld())
        return 1;
    CQuestLog* log = Log();
    const SQuestLogKey reminder =
        log != nullptr && position >= 0 && position < static_cast<int32>(log->GetReminders().size())
            ? log->GetEntryAt(position)
            : SQuestLogKey{};
    if (IsCampaign() && log != nullptr && log->IsReminder(reminder))
        return 1;
    ToggleReminder(Key{reminder.id, reminder.callCount});
    if (CGUICore* core = CGUICore::GetInstance())
        core->PostListenerMessage(CGUIListenerMessage("MOVE_UP_QUEST_REMINDER", std::to_string(position).c_str()));
    return 1;
}

// Flips the reminder state, but only for a running quest. The rebuild comes after the change,
// because the news menu is handed the log itself.
void CQuestLogListener::ToggleReminder(const Key& key)
{
    CQuestLog* log = Log();
    const CQuestInstance* quest = FindQuest(key.first);
    if (log == nullptr || quest == nullptr || !quest->IsRunning())
        return;
    const SQuestLogKey logKey{key.first, key.second};
    log->SetReminder(logKey, !log->IsReminder(logKey), false);
    RebuildReminders();
}

// m_Filter is 1 for active and 0 for inactive quests. Entries, card and caption are derived from
// the same value, so they have to be updated together.
int32 CQuestLogListener::ToggleQuestFilter()
{
    m_Filter = m_Filter != 1 ? 1 : 0;
    ApplyFilter();
    const CZQString& card = m_Filter == 1 ? m_QuestmenuCategoryActiveQuests : m_QuestmenuCategoryInactiveQuests;
    Element<CGUIWndCardLayout>(m_QuestcategoryCards)->SetCurrentCard(Element<CGUIWndLabel>(card)->GetAccessID());
    const CPropertyDataTextGUIDs* texts = TextGUIDs();
    const int32 guid = texts == nullptr ? -1
                       : m_Filter == 1  ? texts->GetQuestMenu_ActiveQuests()
                                        : texts->GetQuestMenu_InactiveQuests();
    Element<CGUIWndLabel>(m_QuestcategoryName)->SetTextGUID(guid, true);
    return 1;
}

// Fills the one helper page from the quest at m_HelperIndex, so callers set the index first. An
// index outside the list, or a quest that is gone, leaves the page as it was.
void CQuestLogListener::ShowHelperQuestPage()
{
    const uint32 count = static_cast<uint32>(m_HelperQuests.size());
    if (m_HelperIndex >= count)
        return;
    const Key key = m_HelperQuests[m_HelperIndex];
    const CQuestInstance* quest = FindQuest(key.first);
    if (quest == nullptr)
        return;
    // With three quests, index 0 enables only the next button, index 1 both and index 2 only the
    // previous one.
    Element<CGUIWndButton>(m_HelperquestPrev)->SetEnabled(m_HelperIndex != 0);
    Element<CGUIWndButton>(m_HelperquestNext)->SetEnabled(m_HelperIndex + 1 < count);
    const CPlayer* giver = quest->m_PlayerID >= 0 && quest->m_PlayerID <= kLastPlayer && m_Engine != nullptr
                               ? m_Engine->GetPlayer(quest->m_PlayerID)
                               : nullptr;
    if (giver != nullptr) {
        CGUIWndLabel* label = Element<CGUIWndLabel>(m_HelperquestQuestgiver);
        label->SetIconGUID(giver->m_symbolGUID);
        label->SetColor(giver->m_Color);
    }
    Element<CGUIWndLabel>(m_HelperquestTitle)->SetText(QuestTitleText(quest), true);
    CGUIWndLabel* info = Element<CGUIWndLabel>(m_HelperquestInfoText);
    info->SetText(TagText(u"[QUEST_INFOTEXT %d]", key.first), true);
    SetQuestFormat(info, key.first, 3);
    CGUIWndLabel* story = Element<CGUIWndLabel>(m_HelperquestStoryText);
    story->SetText(TagText(u"[QUEST_STORYTEXT %d]", key.first), true);
    SetQuestFormat(story, key.first, -1);
}

int32 CQuestLogListener::ToggleHelperQuest(int32 step)
{
    // A step back from index 0 wraps to 0xFFFFFFFF, which fails the size test below, so one
    // comparison covers both ends of the list.
    const uint32 index = m_HelperIndex + static_cast<uint32>(step);
    if (index < m_HelperQuests.size()) {
        m_HelperIndex = index;
        ShowHelperQuestPage();
    }
    return 1;
}

int32 CQuestLogListener::UpdateHelperQuest()
{
    if (m_HelperIndex >= m_HelperQuests.size())
        return 1;
    if (const CQuestInstance* quest = FindQuest(m_HelperQuests[m_HelperIndex].first))
        SetVisible(Element<CGUIWndLabel>(m_HelperquestStatusicon), quest->m_QuestState == QuestState::Solved);
    return 1;
}

// The rows hold quest ids and not pointers, so a row whose quest is gone can be recognised and
// passed over.
int32 CQuestLogListener::UpdateVictoryConditions()
{
    for (const SVictoryRow& row : m_VictoryRows)
        if (FindQuest(row.m_QuestID) != nullptr)
            UpdateVictoryRow(row.m_QuestID, row.m_Index, row.m_Kind);
    return 1;
}
