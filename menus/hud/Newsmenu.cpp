/*
 * Runs the HUD column that stacks news messages above quest reminders. The base class turns
 * numbered GUI events into handler calls, and the derived class fills numbered rows of windows
 * from the engine's message queue and quest log and sends clicks back to them. The row number is
 * the shared key: one index picks the button, the labels and the queue slot or reminder behind
 * them. OnUpdateMessageView redraws the message rows and keeps a snapshot of each message, from
 * which OnShowNewsMessage later takes the rank. The drag methods resize the panels in whole rows
 * and finish with RestackNewsPanels, which closes the gaps.
 */
#include "menus/hud/Newsmenu.h"

#include "menus/hud/BuildMenuPage.h"
#include "menus/hud/GUIListenerHelper.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/HUDServices.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/GUIEvent.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/frame/DynamicGUIElementManager.h"
#include "menus/MiniMapWrapper.h"
#include "menus/strategymap/StrategyMapWrapper.h"
#include "menus/mainmenu/AchievementView.h"
#include "platform/Rect.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

constexpr int32 kMainQuest = 1;
// Both ends of the side quest range are inclusive, so types 10, 11 and 12 count and 13 does not.
constexpr int32 kFirstSideQuest = 10;
constexpr int32 kLastSideQuest = 12;
// Highest player id that is looked up. The tests against it are inclusive, so ids 0 to 29 pass,
// and a message with an id outside that range gets no emblem and no warehouse.
constexpr int32 kLastPlayer = 29;
// Labels up to this height keep their place; FitMessageLabel centres taller ones on a band of this
// height.
constexpr int32 kUnfittedLabelHeight = 100;

// OnUpdateMessageView calls straight through some of these results, relying on the dummy that an
// unknown name yields. A lookup that can return null must not be put in its place without adding
// tests there.
template <class T>
T* Element(const CZQString& name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(name);
}

void SetVisible(CGUIWnd* window, bool show, bool force = false)
{
    if (window != nullptr)
        window->SetVisible(show, true, force);
}

// The index follows the prefix with no separator or padding, as in QUEST_BUTTON0 and
// QUEST_BUTTON1. Names are added in ascending order, so the position in the array equals the row
// number, which the handlers depend on.
template <class T>
void AddNames(GUIPointerArray<T>& array, const char* prefix)
{
    for (int32 i = 0; i < NewsmenuBase::kRowCount; ++i)
        array.Add((std::string(prefix) + std::to_string(i)).c_str());
}

int32 Height(const RECT& rect) { return rect.bottom - rect.top; }

void SetRect(CGUIWnd* window, const RECT& rect)
{
    if (window != nullptr)
        window->SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

// These coordinates are the ones handed back to SetRect, so they serve for resizing and stacking.
// A null window gives an empty rectangle with height 0.
RECT RectOf(CGUIWnd* window)
{
    return window != nullptr ? window->GetRect(false) : RECT{0, 0, 0, 0};
}

// Screen coordinates, used for comparing windows of different parents with each other and with the
// pointer. They must not be mixed with the results of RectOf. The empty rectangle of a null window
// fails both the overlap and the pointer test.
RECT ScreenRectOf(CGUIWnd* window)
{
    return window != nullptr ? window->GetScreenRect(false) : RECT{0, 0, 0, 0};
}

// Rectangles that merely share an edge do not count as overlapping, so a row lying exactly against
// the border of the visible area is still outside it.
bool Intersect(const RECT& a, const RECT& b)
{
    RECT both;
    return IntersectRect(&both, &a, &b) != 0;
}

// Points into the core's own manager, so callers fetch it when needed instead of storing it. Null
// without a core, in which case the animations are skipped and the rest of a handler still runs.
CGUISequenceManager* Sequences()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? &core->GetSequenceManager() : nullptr;
}

void StartSequence(const char* file, const std::string& window)
{
    if (CGUISequenceManager* sequences = Sequences())
        sequences->StartSequence(file, "complete", window, false);
}

// Walks engine, world and quest manager, any of which may be null, so a null result means either
// no such quest or no running world. A non-null result also proves that the engine exists.
CQuestInstance* FindQuestInstance(CGameEngine* engine, int32 questId)
{
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    CQuestManager* quests = world != nullptr ? world->GetQuestManager() : nullptr;
    return quests != nullptr ? quests->GetQuestPoolList().FindQuestInstance(questId) : nullptr;
}

// The quest's definition group, null when the quest is not defined.
const CQuestDataQuest* QuestGroupOf(const CQuestInstance* quest)
{
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    return definition != nullptr ? definition->GetQuest() : nullptr;
}

} // namespace

NewsmenuBase::NewsmenuBase() : CGUIListener(kMenuID)
{
    AddNames(m_GoldMessageBody, "GOLD_MESSAGE_BODY");
    AddNames(m_GoldMessageIcon, "GOLD_MESSAGE_ICON");
    AddNames(m_GoldMessageLabel, "GOLD_MESSAGE_LABEL");
    AddNames(m_GoldMessageTitle, "GOLD_MESSAGE_TITLE");
    AddNames(m_MessageButton, "MESSAGE_BUTTON");
    AddNames(m_MessageLabel, "MESSAGE_LABEL");
    AddNames(m_MessagePanel, "MESSAGE_PANEL");
    AddNames(m_QuestButton, "QUEST_BUTTON");
    AddNames(m_QuestLabel, "QUEST_LABEL");
    AddNames(m_QuestPanel, "QUEST_PANEL");
    AddNames(m_SilverMessageBody, "SILVER_MESSAGE_BODY");
    AddNames(m_SilverMessageIcon, "SILVER_MESSAGE_ICON");
    AddNames(m_SilverMessageLabel, "SILVER_MESSAGE_LABEL");
    AddNames(m_SilverMessageTitle, "SILVER_MESSAGE_TITLE");
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

// The core is looked up again instead of being remembered, so a listener that outlives the core
// skips the call. The pairing with the constructor keeps the core from holding a pointer to a
// destroyed listener.
NewsmenuBase::~NewsmenuBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 NewsmenuBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    // The 10 equals the highest case below. Numbers without a case fall through to OnDefault.
    const int32 handler = DispatchHandlerNumber(message, 10);
    // Parameters are converted only when a case asks for them, so events without parameters, such
    // as 9 and 10, never read one.
    const auto number = [&](int32 index) { return ParameterToInt(message.GetParameter(index)); };
    switch (handler) {
    case 1: return OnDeleteMessage(number(0), context);
    case 2: return OnHideNewsMessage(number(0), context);
    case 3: return OnInitiateMinimapSignal(number(0), context);
    case 4: return OnMoveUpQuestReminder(number(0), context);
    case 5: return OnSelectQuest(number(0), context);
    case 6: return OnSetCameraToMessageSource(number(0), context);
    case 7: return OnShowNewsMessage(number(0), context);
    case 8: return OnShowQuestHints(number(0), number(1), number(2), context);
    case 9: return OnUpdateMessageView(context);
    case 10: return OnUpdateQuestReminderPings(context);
    default: return OnDefault(message);
    }
}

CNewsMenuListener::CNewsMenuListener(CGameEngine* engine) : m_Engine(engine)
{
    // The destructor undoes this registration. The drag and drop manager is given the raw pointer,
    // so the two calls have to stay paired.
    CDragAndDropManager::GetInstance()->RegisterDropListener(this);
    // Row sizes are measured from throwaway widgets built from the same templates, so the drag
    // steps follow the GUI definitions. Each dummy is owned here and deleted once measured.
    CDynamicGUIElementManager* factory = CDynamicGUIElementManager::GetInstance();
    // A template the definitions lack makes no row metric.
    if (CGUIWndLabel* dummy = factory->CreateLabel("MESSAGE_BUTTON_TEMPLATE", "dummy", nullptr)) {
        if (dummy->GetTemplateIndex() != -1)
            m_RowHeight = m_RowPitch = Height(dummy->GetRect(true));
        delete dummy;
    }
    if (CGUIWndBoxLayout* dummy = factory->CreateBoxLayout("NEWS_BUTTONBOX_TEMPLATE", "dummy", nullptr)) {
        // The pitch is the button height plus the gap of the box layout. With a button 18 high and
        // a gap of 2, the row height stays 18 and the pitch becomes 20.
        if (dummy->GetTemplateIndex() != -1)
            m_RowPitch += dummy->GetBoxSetting().m_YSpace;
        delete dummy;
    }
    // The drag methods divide by the pitch, so it must not stay 0 when the templates are not
    // found. The same floor on the height keeps the minimum panel size positive.
    m_RowHeight = std::max(m_RowHeight, 1);
    m_RowPitch = std::max(m_RowPitch, 1);
    // Without the balancing data no silver or gold ids are added here, so messages are then
    // treated as normal ones.
    if (g_pGUIBalancing != nullptr) {
        m_NormalBackground = g_pGUIBalancing->GetNewsMessageRankSettings(kNormal).m_Background;
        const NewsRankSetting& silver = g_pGUIBalancing->GetNewsMessageRankSettings(kSilver);
        m_SilverBackground = silver.m_Background;
        m_SilverMessageIDs.insert(silver.m_MessageIDs.begin(), silver.m_MessageIDs.end());
        const NewsRankSetting& gold = g_pGUIBalancing->GetNewsMessageRankSettings(kGold);
        m_GoldBackground = gold.m_Background;
        m_GoldMessageIDs.insert(gold.m_MessageIDs.begin(), gold.m_MessageIDs.end());
    }
    // The order is the layout from top to bottom: message resizer, messages, anchor bar, quests,
    // quest resizer. RestackNewsPanels places the windows in this order.
    m_StackedWindows = {m_NewsMessageResizerContainer, m_NewsMessages, m_NewsAnchorContainer, m_NewsQuests,
                        m_NewsQuestResizerContainer};
    RestackNewsPanels();
}

CNewsMenuListener::~CNewsMenuListener() { CDragAndDropManager::GetInstance()->UnregisterDropListener(this); }

// Silver is tested first, so an id listed in both sets counts as silver. An id in neither set is
// normal.
int32 CNewsMenuListener::GetMessageRank(int32 messageId) const
{
    if (m_SilverMessageIDs.count(messageId) != 0)
        return kSilver;
    return m_GoldMessageIDs.count(messageId) != 0 ? kGold : kNormal;
}

// Moves each window to the bottom edge of the one before it, keeping its height and its left and
// right edges. With the box top at 10 and heights of 20, 100 and 16, the tops become 10, 30 and
// 130. Whatever changes a panel's height has to call this afterwards, or the panels overlap or
// leave gaps.
void CNewsMenuListener::RestackNewsPanels()
{
    int32 y = RectOf(Element<CGUIWndLabel>(m_NewsBox)).top;
    for (const CZQString& name : m_StackedWindows) {
        CGUIWndLabel* window = Element<CGUIWndLabel>(name);
        if (window == nullptr)
            continue;
        const RECT last = window->GetRect(true);
        const int32 bottom = y + Height(last);
        window->SetRect(last.left, y, last.right, bottom);
        // A bottom edge above zero is where the next window starts; a negative one is replaced by
        // 0, so the following window does not begin outside the parent's top.
        y = bottom > 0 ? bottom : 0;
    }
}

// Centres a tall label on the band from 0 to 100 by moving its top above zero. A height of 160
// gives a top of -30 and a bottom of 130, whose middle is again 50. The new top depends on the
// height alone, so repeated calls do not shift the label further.
void CNewsMenuListener::FitMessageLabel(CGUIWndLabel* label)
{
    if (label == nullptr)
        return;
    const RECT rect = label->GetRect(false);
    const int32 height = Height(rect);
    if (height <= kUnfittedLabelHeight)
        return;
    const int32 top = -((height - kUnfittedLabelHeight) / 2);
    label->SetRect(rect.left, top, rect.right, top + height);
}

void CNewsMenuListener::SetupMessageButton(int32 row, const CGameMessage& message)
{
    CGUIWndButton* button = m_MessageButton[static_cast<size_t>(row)];
    if (button == nullptr)
        return;
    // An icon GUID of 0 means the message brings none, and its message id then serves as the icon.
    int32 icon = message.m_IconGUID != 0 ? message.m_IconGUID : message.m_MsgId;
    // The button of a row is reused for message after message, so the colour override is switched
    // off first. Otherwise a player colour set for an earlier message would tint the icon of the
    // next one.
    button->SetUseOwnIconColor(false);
    CPlayer* player = m_Engine != nullptr && message.m_playerID >= 0 && message.m_playerID <= kLastPlayer
                          ? m_Engine->GetPlayer(message.m_playerID)
                          : nullptr;
    if (player != nullptr && g_pGUIBalancing != nullptr) {
        // Messages on this list show the emblem of the player concerned in that player's colour,
        // replacing the icon chosen above. The icon is therefore applied only after the loop.
        for (const int32 id : g_pGUIBalancing->GetPlayerEmblemMessages()) {
            if (id != message.m_MsgId)
                continue;
            icon = player->m_symbolGUID;
            button->SetOwnIconColor(static_cast<int32>(player->m_Color));
            button->SetUseOwnIconColor(true);
        }
    }
    button->SetIconGUID(icon, false);
    button->SetIconVariation(message.m_iconVariation);
}

// Redraws the rows from the queue: contents first, then the unused rows, then the surrounding
// panels. Handlers that change the queue call it afterwards, as OnDeleteMessage does.
int32 CNewsMenuListener::OnUpdateMessageView(const CGUIEventContext& /*context*/)
{
    CGameMessageQueue* queue = m_Engine != nullptr ? m_Engine->GetMessageQueue() : nullptr;
    if (queue == nullptr)
        return 1;
    const int32 count = queue->GetMessageCount();
    if (static_cast<int32>(m_RowRanks.size()) < count)
        m_RowRanks.resize(static_cast<size_t>(count), -1);
    // Visible part of the message list on the screen. Rows scrolled out of it are filled but not
    // announced.
    const RECT area = ScreenRectOf(Element<CGUIWndLabel>(m_NewsMessages));
    for (int32 i = 0; i < count; ++i) {
        CGameMessage message;
        if (!queue->GetMessage(i, message))
            break;
        const size_t row = static_cast<size_t>(i);
        // Kept for OnShowNewsMessage, which gets only a row number and needs the message id to
        // find the rank.
        m_MessageSnapshots[i] = message;
        const int32 rank = GetMessageRank(message.m_MsgId);
        // Silver and gold rows write their text into a body inside a larger label, while a normal
        // row has a single label for both. For normal rows text and rowLabel are therefore the
        // same window.
        CGUIWndLabel* text = rank == kSilver ? m_SilverMessageBody[row]
                             : rank == kGold ? m_GoldMessageBody[row]
                                             : m_MessageLabel[row];
        CGUIWndLabel* rowLabel = rank == kSilver ? m_SilverMessageLabel[row]
                                 : rank == kGold ? m_GoldMessageLabel[row]
                                                 : m_MessageLabel[row];
        const std::string& rowLabelName = rank == kSilver ? m_SilverMessageLabel.GetName(row)
                                          : rank == kGold ? m_GoldMessageLabel.GetName(row)
                                                          : m_MessageLabel.GetName(row);
        CGUIWndButton* button = m_MessageButton[row];
        // The background is released and loaded again only when the rank of the row changes, not
        // on each refresh.
        if (m_RowRanks[row] != rank) {
            m_RowRanks[row] = rank;
            if (button != nullptr) {
                button->ReleaseBackground();
                const CZQString& background = rank == kSilver ? m_SilverBackground
                                              : rank == kGold ? m_GoldBackground
                                                              : m_NormalBackground;
                button->SetBackground(background.GetString());
            }
        }
        if (rank != kNormal) {
            CGUIWndLabel* icon = rank == kSilver ? m_SilverMessageIcon[row] : m_GoldMessageIcon[row];
            if (icon != nullptr)
                icon->SetIconGUID(message.m_IconGUID != 0 ? message.m_IconGUID : message.m_MsgId);
            if (CGUIWndLabel* title = rank == kSilver ? m_SilverMessageTitle[row] : m_GoldMessageTitle[row])
                title->SetTextGUID(message.m_titleID, true);
            FitMessageLabel(rowLabel);
        }
        if (text != nullptr) {
            // A message id of -1 marks free text carried by the message itself; other ids are
            // looked up as text GUIDs.
            if (message.m_MsgId == -1)
                text->SetText(message.m_Text, true);
            else
                text->SetTextGUID(message.m_MsgId, true);
            // The message's tags see its own values.
            CTextFormat& format = text->GetTextElement().GetFormat();
            // Changes are made on a copy and assigned back as a whole, so the settings not named
            // below keep their values. This is repeated on each refresh because the row may now
            // hold another message.
            CTextFormat copy = format.Copy();
            copy.m_Unset1[0] = message.m_GUID;
            copy.m_Unset1[1] = message.m_GUID2;
            copy.m_Unset1[2] = message.m_playerID;
            copy.m_Unset1[3] = message.m_playerID2;
            copy.m_Unset1[4] = message.m_islandID;
            copy.m_Values3[0] = message.m_waresAmount;
            copy.m_Values3[1] = message.m_moneyAmount;
            copy.m_Unset2[0] = message.m_traderouteID;
            copy.m_Unset2[3] = message.m_treatypartnerID;
            copy.m_Value1 = message.m_customValue;
            copy.m_Text = message.m_customString;
            copy.m_QuestID = message.m_HID;
            format.Assign(copy);
        }
        SetVisible(m_MessagePanel[row], true);
        SetVisible(button, true);
        SetupMessageButton(i, message);
        // A new message is announced once its button overlaps the visible area. One that is
        // scrolled out stays marked as new, so a later refresh that finds it in view still plays
        // its sequence.
        if (message.m_isNew != 0 && button != nullptr && Intersect(button->GetScreenRect(false), area)) {
            StartFirstTimeVisibleSequence(m_MessageButton.GetName(row).c_str());
            SetVisible(rowLabel, true);
            StartSequence(kTextFadeOutSequence, rowLabelName);
            SetVisible(rowLabel, false);
            queue->MarkMessageRead(i);
        }
    }
    // A row may last have shown any of the three ranks, so all three labels are hidden along with
    // the button. With the queue at or above kRowCount this loop does nothing.
    for (int32 i = count; i < kRowCount; ++i) {
        const size_t row = static_cast<size_t>(i);
        SetVisible(m_MessageButton[row], false);
        SetVisible(m_MessageLabel[row], false);
        SetVisible(m_SilverMessageLabel[row], false);
        SetVisible(m_GoldMessageLabel[row], false);
    }
    // The engine needs no test here, because a non-null queue above could only come from an
    // existing engine.
    const CQuestLog* log = m_Engine->GetQuestLog();
    const bool messages = count > 0;
    const bool reminders = log != nullptr && !log->GetReminders().empty();
    Element<CGUIWndLabel>(m_NewsMessages)->SetVisible(messages, true, true);
    Element<CGUIWndLabel>(m_NewsMessageResizerContainer)->SetVisible(messages, true, false);
    Element<CGUIWndLabel>(m_NewsQuests)->SetVisible(reminders, true, false);
    Element<CGUIWndLabel>(m_NewsQuestResizerContainer)->SetVisible(reminders, true, false);
    CGUIWndLabel* bar = Element<CGUIWndLabel>(m_NewsAnchorContainer);
    // The anchor bar lies between the two panels, so it goes only when both are empty. Otherwise
    // its background tells which sides have content: messages without reminders select
    // kBarMessagesOnly.
    if (!messages && !reminders) {
        SetVisible(bar, false);
    } else {
        SetVisible(bar, true);
        bar->SetBackground(!messages ? kBarQuestsOnly : !reminders ? kBarMessagesOnly : kBarBoth);
    }
    return 1;
}

int32 CNewsMenuListener::OnShowNewsMessage(int32 row, const CGUIEventContext& /*context*/)
{
    const auto snapshot = m_MessageSnapshots.find(row);
    // A row without a snapshot is looked up as id -1, the id that free text messages also carry.
    const int32 rank = GetMessageRank(snapshot != m_MessageSnapshots.end() ? snapshot->second.m_MsgId : -1);
    const size_t i = static_cast<size_t>(row);
    // A negative row names no window: the arrays give their dummies.
    const size_t at = row < 0 ? kRowCount : i;
    // Each label is set from its own comparison, so showing one rank also hides the labels of the
    // other two in the same row.
    SetVisible(m_MessageLabel[at], rank == kNormal);
    SetVisible(m_SilverMessageLabel[at], rank == kSilver);
    SetVisible(m_GoldMessageLabel[at], rank == kGold);
    if (rank == kSilver)
        FitMessageLabel(m_SilverMessageLabel[at]);
    else if (rank == kGold)
        FitMessageLabel(m_GoldMessageLabel[at]);
    return 1;
}

// Hides the labels of all ranks without looking up which one is shown, so it also works after the
// row's message has changed.
int32 CNewsMenuListener::OnHideNewsMessage(int32 row, const CGUIEventContext& /*context*/)
{
    const size_t at = row < 0 ? kRowCount : static_cast<size_t>(row);
    SetVisible(m_MessageLabel[at], false);
    SetVisible(m_SilverMessageLabel[at], false);
    SetVisible(m_GoldMessageLabel[at], false);
    return 1;
}

void CNewsMenuListener::StopMessageTextFades(int32 row)
{
    const size_t at = row < 0 ? kRowCount : static_cast<size_t>(row);
    CGUISequenceManager* sequences = Sequences();
    for (const GUIPointerArray<CGUIWndLabel>* labels : {&m_GoldMessageLabel, &m_SilverMessageLabel, &m_MessageLabel}) {
        // The bounds test guards the name lookup, so a row outside the array stops no sequence,
        // though its element is still asked for below.
        if (sequences != nullptr && at < labels->GetCount())
            sequences->FinishSequences(labels->GetName(at), kTextFadeOutSequence);
        // Hiding comes after the sequence has been finished, so the hidden state is the last one
        // set. It passes the force flag, unlike the ordinary hide in OnHideNewsMessage.
        SetVisible((*labels)[at], false, true);
    }
}

int32 CNewsMenuListener::OnDeleteMessage(int32 row, const CGUIEventContext& context)
{
    CGameMessageQueue* queue = m_Engine != nullptr ? m_Engine->GetMessageQueue() : nullptr;
    if (queue == nullptr)
        return 1;
    // With Shift held the whole queue is emptied and the row is ignored. No move-up is played
    // then, as no rows remain to slide.
    if (Platform::IsKeyDown(Platform::VK_SHIFT)) {
        queue->Clear();
    } else {
        queue->RemoveMessageAtSlot(row);
        StopMessageTextFades(row);
        if (CGUISequenceManager* sequences = Sequences()) {
            const int32 last = static_cast<int32>(m_MessageButton.GetCount()) - 1;
            // Pairs each row with the one below it, from the deleted row on. With five buttons and
            // row 2 deleted, the pairs are 3 with 2 and 4 with 3. Stopping one short of the end
            // keeps at + 1 inside the array.
            for (int32 r = std::max(row, 0); r < last; ++r) {
                const size_t at = static_cast<size_t>(r);
                sequences->SyncSequences(m_MessageButton.GetName(at + 1), m_MessageButton.GetName(at), "");
                sequences->SyncSequences(m_MessageLabel.GetName(at + 1), m_MessageLabel.GetName(at), "");
            }
            // A second pass, so that the running sequences of all rows are matched up before any
            // new move-up starts.
            for (int32 r = std::max(row, 0); r < last; ++r)
                StartSequence(kMoveUpMessagesSequence, m_MessageButton.GetName(static_cast<size_t>(r)));
        }
    }
    // The redraw has to follow the removal, since it reads the shortened queue. The label shown
    // next then belongs to the message that moved into this row.
    OnUpdateMessageView(context);
    OnShowNewsMessage(row, context);
    return 1;
}

// Old pings are cleared first, so that only the source of the clicked message is marked.
int32 CNewsMenuListener::OnInitiateMinimapSignal(int32 row, const CGUIEventContext& /*context*/)
{
    if (CMiniMapWrapper* minimap = m_Engine != nullptr ? m_Engine->GetMiniMap() : nullptr)
        minimap->ClearPings();
    if (CGameMessageQueue* queue = m_Engine != nullptr ? m_Engine->GetMessageQueue() : nullptr)
        queue->PingMessageSource(row);
    return 1;
}

// Callers must already know that the engine exists. Fixed-point values are divided by 4096, so a
// stored 6144 becomes 1.5. The height in m_y is not used, and the current island is updated only
// after both target coordinates are set.
void CNewsMenuListener::LookAt(const CFixedVector3& position)
{
    // Event positions are world positions: x and z lie on the ground.
    m_Engine->m_CameraTarget.m_X = static_cast<float>(position.m_x) / 4096.0f;
    m_Engine->m_CameraTarget.m_Z = static_cast<float>(position.m_z) / 4096.0f;
    m_Engine->UpdateCurrentIsland();
}

int32 CNewsMenuListener::OnSetCameraToMessageSource(int32 row, const CGUIEventContext& /*context*/)
{
    CGameMessageQueue* queue = m_Engine != nullptr ? m_Engine->GetMessageQueue() : nullptr;
    CGameMessage message;
    if (queue == nullptr || row < 0 || !queue->GetMessage(row, message))
        return 1;
    // The flag overrides the other targets: the menu, the object and the island are skipped, and
    // the camera goes straight to the event position if there is one.
    const bool toPosition = message.m_Flag != 0;
    if (message.m_menuID.IsEmpty() || toPosition) {
        // Without a menu the most exact target wins: first the object itself, then the player's
        // warehouse on the island, then the event position, and last the island's own position.
        if (message.m_HID > 0 && !toPosition) {
            m_Engine->SetCameraTargetToObject(message.m_HID);
            return 1;
        }
        if (message.m_islandID >= 0 && message.m_playerID >= 0 && !toPosition) {
            CWorldManager* world = m_Engine->GetWorldManager();
            CIsland* island = world != nullptr ? world->GetIsland(message.m_islandID) : nullptr;
            if (island == nullptr)
                return 1;
            // The player id is checked against the upper bound before the lookup. A larger id is
            // handled like a player without a warehouse on this island and falls through to the
            // positions below.
            const int32 warehouse = message.m_playerID <= kLastPlayer ? island->GetWarehouseHID(message.m_playerID) : -1;
            if (warehouse != -1) {
                m_Engine->SetCameraTargetToObject(warehouse);
                return 1;
            }
            if (message.HasPosition()) {
                LookAt(message.m_EventPosition);
            } else {
                // The qualified call picks the base class function, which yields the island's
                // record, whereas world->GetIsland above yields a CIsland. The world is known to
                // exist here, because the island was found through it.
                const CIslandRecord* record = world->CGOPManager::GetIsland(message.m_islandID, false);
                LookAt(record != nullptr ? CFixedVector3(record->m_WorldPosition.m_x, 0, record->m_WorldPosition.m_z)
                                         : CFixedVector3());
            }
            return 1;
        }
        if (message.HasPosition())
            LookAt(message.m_EventPosition);
        return 1;
    }
    // The menu name is compared without regard to case. A negative parameter means no particular
    // page, so only the build menu frame is shown; 0 and above open that page.
    if (message.m_menuID.CompareNoCase("buildmenu") == 0) {
        if (message.m_menuParam < 0)
            SetVisible(Element<CGUIWndFrame>(CZQString("BUILDMENU")), true);
        else
            OpenBuildMenuPage(m_Engine, message.m_menuParam);
    } else if (message.m_menuID.CompareNoCase("STRATEGYMAP") == 0) {
        ShowTradeRouteOnStrategyMap(*m_Engine, message.m_traderouteID);
    } else if (message.m_menuID.CompareNoCase("MAIN_MENU/ACHIEVEMENTS") == 0) {
        ShowAchievementInMainMenu(message.m_menuParam);
    } else {
        // Any other name is taken as the name of a frame in the element map.
        SetVisible(Element<CGUIWndFrame>(message.m_menuID), true);
    }
    return 1;
}

void CNewsMenuListener::UpdateQuestReminders(CQuestLog* log)
{
    const int32 rows = static_cast<int32>(m_QuestLabel.GetCount());
    // Rows past the end of the reminders, and all rows when there is no log, get an empty key. The
    // same loop can thus hide surplus rows as well as fill used ones.
    const auto entryAt = [&](int32 i) { return log != nullptr && i < static_cast<int32>(log->GetReminders().size())
                                                   ? log->GetEntryAt(i)
                                                   : SQuestLogKey{}; };
    const bool campaign = g_GameCreateParameters.m_GameType == CGameCreateParameters::kGameTypeCampaign;
    for (int32 i = 0; i < rows; ++i) {
        const size_t row = static_cast<size_t>(i);
        const SQuestLogKey key = entryAt(i);
        SetVisible(m_QuestLabel[row], false);
        CGUIWndButton* button = m_QuestButton[row];
        if (key == SQuestLogKey{}) {
            SetVisible(button, false);
            continue;
        }
        const CQuestDataQuest* group = QuestGroupOf(FindQuestInstance(m_Engine, key.id));
        // Only campaign quests get their own button look. The template is applied before text and
        // icon, so both are set on the button in its final form.
        if (group != nullptr && campaign && button != nullptr) {
            const int32 type = group->GetQuestType();
            button->ApplyTemplateByName(type == kMainQuest ? "MESSAGE_BUTTON_MAINQUEST_TEMPLATE"
                                        : type >= kFirstSideQuest && type <= kLastSideQuest
                                            ? "MESSAGE_BUTTON_SIDEQUEST_TEMPLATE"
                                            : "MESSAGE_BUTTON_TEMPLATE");
        }
        if (button != nullptr) {
            CZQStringW text;
            // The text is a tag, not the name itself: quest 42 gives [QUEST_NAME 42], which the
            // text element resolves.
            text.Format(u"[QUEST_NAME %d]", key.id);
            button->GetTextElement().SetText(text, true);
        }
        SetVisible(button, true);
        SetVisible(m_QuestPanel[row], true);
        if (CGUIWndLabel* label = m_QuestLabel[row]) {
            CZQStringW text;
            text.Format(u"[QUEST_TOOLTIP %d %d]", key.id, key.callCount);
            label->SetText(text, true);
            // The tool-tip tag falls back to the format's quest.
            CTextFormat& format = label->GetTextElement().GetFormat();
            CTextFormat copy = format.Copy();
            copy.m_QuestID = key.id;
            format.Assign(copy);
        }
        // A defined quest shows its speaker; an unknown one keeps the icon.
        if (group != nullptr && button != nullptr)
            if (const int32 icon = CGUIListenerHelper::GetQuestSpeakerGUID(FindQuestInstance(m_Engine, key.id));
                icon != -1)
                button->SetIconGUID(icon, false);
    }
    // The rows have to be arranged before the second pass, which decides by their screen positions
    // whether an effect is visible.
    if (CGUIWndBoxLayout* box = Element<CGUIWndBoxLayout>(m_NewsQuestButtonBox))
        box->Arrange();
    if (log == nullptr)
        return;
    const RECT resizer = ScreenRectOf(Element<CGUIWndLabel>(m_NewsQuestResizerContainer));
    for (int32 i = 0; i < rows; ++i) {
        const size_t row = static_cast<size_t>(i);
        const SQuestLogKey key = entryAt(i);
        if (key == SQuestLogKey{})
            continue;
        // The button must end at or above the top of the quest resizer, so a bottom of 300 with a
        // resizer top of 300 still plays. The effect is marked as shown either way: unlike a new
        // message, a quest out of view does not play it later.
        if (!log->IsEffectShown(key)) {
            CGUIWndButton* button = m_QuestButton[row];
            if (button != nullptr && button->GetScreenRect(false).bottom <= resizer.top)
                StartFirstTimeVisibleSequence(m_QuestButton.GetName(row).c_str());
            log->SetEffectShown(key);
        }
        // Tracked separately from the button effect, so the text fade runs once per key even if
        // the button was out of view.
        if (log->IsTextShown(key))
            continue;
        CGUIWndLabel* label = m_QuestLabel[row];
        SetVisible(label, true);
        StartSequence(kTextFadeOutSequence, m_QuestLabel.GetName(row));
        SetVisible(label, false);
        log->SetTextShown(key);
    }
}

int32 CNewsMenuListener::OnSelectQuest(int32 row, const CGUIEventContext& /*context*/)
{
    CQuestLog* log = m_Engine != nullptr ? m_Engine->GetQuestLog() : nullptr;
    if (log != nullptr && row >= 0 && row < static_cast<int32>(log->GetReminders().size()))
        log->ShowReminderQuest(row);
    return 1;
}

// Clears the old pings, then pings one quest. A row other than -1 takes precedence, and the quest
// id is ignored even if that row is out of range. Row -1 with quest 7 pings quest 7, while -1, -1
// and 0 only clear the pings.
int32 CNewsMenuListener::OnShowQuestHints(int32 row, int32 questId, int32 callCount,
                                          const CGUIEventContext& /*context*/)
{
    if (CMiniMapWrapper* minimap = m_Engine != nullptr ? m_Engine->GetMiniMap() : nullptr)
        minimap->ClearPings();
    CQuestLog* log = m_Engine != nullptr ? m_Engine->GetQuestLog() : nullptr;
    if (row != -1) {
        if (log != nullptr && row >= 0 && row < static_cast<int32>(log->GetReminders().size()))
            log->ShowReminderPings(row, false);
    } else if (questId != -1 || callCount != 0) {
        if (CQuestInstance* quest = FindQuestInstance(m_Engine, questId))
            quest->ShowPings(m_Engine->m_CurPlayerID, false);
    }
    return 1;
}

// Finds the reminder under the pointer from the last mouse move, as the event itself brings no
// row. The loop stops at the shorter of the row count and the reminder list, so each index handed
// to the log is valid.
int32 CNewsMenuListener::OnUpdateQuestReminderPings(const CGUIEventContext& /*context*/)
{
    CGUICore* core = CGUICore::GetInstance();
    CQuestLog* log = m_Engine != nullptr ? m_Engine->GetQuestLog() : nullptr;
    const CGUIEvent* mouse = core != nullptr ? core->GetLastMouseMoveEvent() : nullptr;
    if (log == nullptr || mouse == nullptr)
        return 1;
    // The core keeps the pointer in GUI units already.
    const POINT point{mouse->GetX(), mouse->GetY()};
    const int32 reminders = static_cast<int32>(log->GetReminders().size());
    for (int32 i = 0; i < kRowCount && i < reminders; ++i) {
        CGUIWndButton* button = m_QuestButton[static_cast<size_t>(i)];
        const RECT rect = ScreenRectOf(button);
        // The right and bottom edges are outside the rectangle, so where two rows touch, the
        // shared edge belongs to the lower one alone.
        if (PtInRect(&rect, point))
            log->ShowReminderPings(i, true);
    }
    return 1;
}

int32 CNewsMenuListener::OnMoveUpQuestReminder(int32 row, const CGUIEventContext& /*context*/)
{
    const int32 last = static_cast<int32>(m_QuestButton.GetCount()) - 1;
    // A negative row starts at the first button. The last button gets no sequence, since no row
    // below it could move up.
    for (int32 r = std::max(row, 0); r < last; ++r)
        StartSequence(kMoveUpQuestsSequence, m_QuestButton.GetName(static_cast<size_t>(r)));
    return 1;
}

// Moves nothing, as the resizing was already done while dragging. It returns 0 for the three drag
// handles and 1 for other buttons or null.
int32 CNewsMenuListener::OnDrop(CGUIWndButton* button, const POINT& /*point*/)
{
    if (button == nullptr)
        return 1;
    const std::string name = button->GetAccessID();
    return name == m_NewsAnchor.GetString() || name == m_NewsMessageResizer.GetString() ||
                   name == m_NewsQuestResizer.GetString()
               ? 0
               : 1;
}

void CNewsMenuListener::OnDragOver(CGUIWndButton* button, const POINT& point)
{
    if (button == nullptr)
        return;
    // Positive when the pointer is above the handle, so a positive distance means dragging
    // upwards. It is measured from the handle's present position, not from the previous event, so
    // slow movements add up until they reach a full row.
    const int32 d = button->GetScreenOrigin().y - point.y;
    if (std::abs(d) < m_RowPitch)
        return;
    const RECT minimap = ScreenRectOf(Element<CGUIWndFrame>(CZQString("MINIMAP")));
    const RECT infobar = ScreenRectOf(Element<CGUIWndLabel>(CZQString("INFOBAR_INFO_BACKGROUND")));
    const std::string name = button->GetAccessID();
    if (name == m_NewsAnchor.GetString())
        DragAnchor(d);
    else if (name == m_NewsMessageResizer.GetString())
        DragMessageResizer(d, infobar);
    else if (name == m_NewsQuestResizer.GetString())
        DragQuestResizer(d, minimap);
}

// Moves the border between the two panels: what the messages lose, the quests gain. With heights
// of 100 and 60 and a step of 20 both become 80, so the total stays the same and the surrounding
// box needs no change.
void CNewsMenuListener::DragAnchor(int32 d)
{
    CGUIWnd* windows[6] = {Element<CGUIWndLabel>(m_NewsMessages),      Element<CGUIWndBoxLayout>(m_NewsMessageButtonBox),
                           Element<CGUIWndBoxLayout>(m_NewsMessageLabelBox), Element<CGUIWndLabel>(m_NewsQuests),
                           Element<CGUIWndBoxLayout>(m_NewsQuestButtonBox),  Element<CGUIWndBoxLayout>(m_NewsQuestLabelBox)};
    RECT rects[6];
    for (int32 i = 0; i < 6; ++i)
        rects[i] = RectOf(windows[i]);
    // The limit leaves the shrinking panel at least one row. With messages 60 high and a row
    // height of 18, a drag of 50 is cut to 42.
    if (d > 0)
        d = std::min(d, Height(rects[0]) - m_RowHeight);
    else
        d = std::max(d, m_RowHeight - Height(rects[3]));
    // Integer division cuts towards zero, so the step is a whole number of rows in both
    // directions: with a pitch of 20, 42 gives 40 and -42 gives -40.
    const int32 s = (d / m_RowPitch) * m_RowPitch;
    for (int32 i = 0; i < 6; ++i) {
        // The first three windows belong to the messages and the last three to the quests, so the
        // order of the array decides which sign applies.
        rects[i].bottom += i < 3 ? -s : s;
        SetRect(windows[i], rects[i]);
    }
    RestackNewsPanels();
}

void CNewsMenuListener::DragMessageResizer(int32 d, const RECT& upperLimit)
{
    CGUIWnd* box = Element<CGUIWndLabel>(m_NewsBox);
    CGUIWnd* windows[3] = {Element<CGUIWndLabel>(m_NewsMessages), Element<CGUIWndBoxLayout>(m_NewsMessageButtonBox),
                           Element<CGUIWndBoxLayout>(m_NewsMessageLabelBox)};
    RECT boxRect = RectOf(box);
    const RECT boxScreen = ScreenRectOf(box);
    RECT rects[3] = {RectOf(windows[0]), RectOf(windows[1]), RectOf(windows[2])};
    // Upwards the box may grow only as far as the bottom of the info bar. The limit is taken
    // before rounding, so the last step never passes it.
    if (d > 0)
        d = std::min(d, boxScreen.top - upperLimit.bottom);
    const int32 s = (d / m_RowPitch) * m_RowPitch;
    // A step that would leave less than one row is refused whole, not shortened. With a button box
    // 60 high and a row height of 18, a step of -40 leaves 20 and passes, while -60 is dropped.
    if (Height(rects[1]) + s < m_RowHeight)
        return;
    // The box grows at its top edge while the panels grow at their bottoms; the restack then
    // starts from the new top. The quest panel thus keeps its place on the screen.
    boxRect.top -= s;
    SetRect(box, boxRect);
    for (int32 i = 0; i < 3; ++i) {
        rects[i].bottom += s;
        SetRect(windows[i], rects[i]);
    }
    RestackNewsPanels();
}

void CNewsMenuListener::DragQuestResizer(int32 d, const RECT& lowerLimit)
{
    CGUIWnd* windows[3] = {Element<CGUIWndLabel>(m_NewsBox), Element<CGUIWndLabel>(m_NewsQuests),
                           Element<CGUIWndBoxLayout>(m_NewsQuestButtonBox)};
    RECT rects[3] = {RectOf(windows[0]), RectOf(windows[1]), RectOf(windows[2])};
    const RECT boxScreen = ScreenRectOf(windows[0]);
    // Downwards is negative here, and so is the free space between the box and the minimap. With
    // the box ending at 500 and the minimap starting at 530, a drag of -47 is cut to -30.
    if (d < 0)
        d = std::max(d, boxScreen.bottom - lowerLimit.top);
    const int32 s = (d / m_RowPitch) * m_RowPitch;
    if (Height(rects[2]) - s < m_RowHeight)
        return;
    for (int32 i = 0; i < 3; ++i) {
        // Subtracting a negative step moves the bottom edges down, so a step of -20 makes the box
        // and the quest windows 20 taller. The top of the box stays where it is, and the restack
        // moves the resizer below the quests.
        rects[i].bottom -= s;
        SetRect(windows[i], rects[i]);
    }
    RestackNewsPanels();
}
