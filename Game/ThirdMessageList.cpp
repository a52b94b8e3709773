/*
 * Keeps the queue of messages from other parties, whose front element is the current one, and a
 * second list of messages that wait out a delay. PostThirdPartyMessage and PostScenarioMessages
 * build messages from a profile's tables and pass them to Add, which refuses, delays or queues
 * them. Update takes kTickMs off the running times per call, starts speech, answers a message that
 * has run out and moves due delayed ones into the queue. Answers leave as command blocks through
 * PostCommand. Changes to the window are requested with m_UpdateGUI, which Update turns into
 * m_RefreshPending. Both lists own their messages, so a pointer or index is stale once its message
 * is removed.
 */
#include "Game/ThirdMessageList.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Island/WarePrices.h"
#include "Game/Player.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/SpeachManager.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataIdentity.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "engine/base/EnumNames.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/text/TextEngine.h"
#include "menus/InGameListeners.h"
#include "menus/MiniMapWrapper.h"
#include "menus/objectmenus/WarehouseMenu.h"
#include "menus/strategymap/StrategyMapWrapper.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/CrtRandom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// When on, ComposeText appends the spoken line to the message text, and a message without a sound
// handle counts as speaking for kSubtitleSpeakMs.
bool g_SubtitlesSwitch = false;

namespace ThirdPartyMessageType
{
const char* Name(int32 type)
{
    return TriggerEventTable().ToName(type);
}

int32 FromName(const char* name)
{
    return TriggerEventTable().FromName(name, -1);
}
} // namespace ThirdPartyMessageType

namespace
{

namespace Type = ThirdPartyMessageType;

// The Yes commands that cost the answering player gold: a tribute, the
// answer to a treaty offer and a ship sale (the world manager's commands).
constexpr int32 kCmdTributeYes = 0x70000008;
constexpr int32 kCmdTreatyAnswerYes = 0x70000005;
constexpr int32 kCmdShipSaleYes = 0x7000002B;
// A No command that means yes when the message runs out.
constexpr int32 kCmdYesOnTimeOut = 0x7000002C;
// The delivery quest's produce answer; its argument 2 is the chosen size.
constexpr int32 kCmdProduceYes = 0x7000001d;

// A block of the saved form: absent blocks are not written; a block whose
// size does not match its count is dropped and the message kept, since a
// saved block becomes a command later.
void SerializeBlock(CInOut& ar, const char* name, CCommandBlock& block)
{
    // A block is a command id, an argument count and then the arguments, as in {id, 2, a, b}. With
    // fewer than two words there is no count to write it by.
    if (!ar.IsReading()) {
        if (block.size() < 2)
            return;
        int32* raw = block.data();
        ar.SerializeCountedBlockMember(name, raw);
        return;
    }
    // Cleared first, so a failed or absent read leaves an empty block, which the list treats as no
    // action.
    block.clear();
    int32* raw = nullptr;
    // The count leaves out the two header words: with raw[1] == 3, five words are copied.
    if (ar.SerializeCountedBlockMember(name, raw) && raw != nullptr)
        block.assign(raw, raw + 2 + raw[1]);
    // Runs on the failed path too; freeing null does nothing.
    std::free(raw);
}

// An empty block reads as command 0, which equals none of the command constants above, so callers
// can compare without testing for emptiness.
int32 BlockWord(const CCommandBlock& block, size_t index)
{
    return index < block.size() ? block[index] : 0;
}

// The argument i of a block, 0 when it has none.
int32 BlockArg(const CCommandBlock& block, int32 i)
{
    // Tested against the declared count here and against the real size in BlockWord, so a count
    // larger than the block still gives 0. Argument 2 is word 4.
    return i < BlockWord(block, 1) ? BlockWord(block, 2 + static_cast<size_t>(i)) : 0;
}

// Null without balancing data; Update then works with times of 0.
const SBalancingDiplomacy* Diplomacy()
{
    return g_pBalancing != nullptr ? g_pBalancing->GetDiplomacy() : nullptr;
}

// The spoken line of a profile entry: one of its "AudioGUIDs" drawn with the
// run-time generator (only the local player hears it).
int32 DrawSpokenLine(const ProfileMessage& entry)
{
    // Also keeps the modulo below from dividing by zero. The 0 returned means a message without
    // speech.
    if (entry.m_AudioGUIDs.empty())
        return 0;
    const size_t pick = static_cast<size_t>(Platform::CrtRand()) % entry.m_AudioGUIDs.size();
    return entry.m_AudioGUIDs[pick].m_Sound;
}

const CProfileDataMessages* MessageGroupOf(const CProfileDataContainer* profile)
{
    // A profile without a standard group is treated as having no messages, even if it has some.
    if (profile == nullptr || profile->GetStandard() == nullptr)
        return nullptr;
    return profile->GetMessages();
}

} // namespace

// --- CThirdMessage --------------------------------------------------------------------------------

bool CThirdMessage::Serialize(CInOut& ar)
{
    // The same calls serve reading and writing, so a field has one name for both directions. The
    // results of the single calls are not passed on: the method returns true.
    ar.SerializeInt("m_Text", m_Text);
    ar.SerializeInt("m_Symbol", m_Symbol);
    ar.SerializeInt("m_Picture", m_Picture);
    ar.SerializeInt("m_ID", m_ID);
    ar.SerializeInt("m_PlayerID", m_PlayerID);
    ar.SerializeInt("m_SpeachGUID", m_SpeachGUID);
    ar.SerializeInt("m_SpeachPriority", m_SpeachPriority);
    ar.SerializeBool("m_CanClose", m_CanClose);
    ar.SerializeInt("m_Time", m_Time);
    ar.SerializeInt("m_CaptionGUID", m_CaptionGUID);
    ar.SerializeInt("m_LifeTime", m_LifeTime);
    ar.SerializeInt("m_Prio", m_Prio);
    ar.SerializeInt("m_DelayTime", m_DelayTime);
    ar.SerializeInt("m_ActivePlayerID", m_ActivePlayerID);
    ar.SerializeInt("m_PassivePlayerID", m_PassivePlayerID);
    ar.SerializeInt("m_LastResidentLevel", m_LastResidentLevel);
    ar.SerializeInt("m_LastTribute", m_LastTribute);
    ar.SerializeInt("m_Mood", m_Mood);
    ar.SerializeInt("m_ThirdPlayerID", m_ThirdPlayerID);
    ar.SerializeInt("m_IslandID", m_IslandID);
    ar.SerializeInt("m_HID", m_HID);
    ar.SerializeInt("m_StartTime", m_StartTime);
    ar.SerializeInt("m_SoundHandleID", m_SoundHandleID);
    SerializeBlock(ar, "m_YesAction", m_YesAction);
    SerializeBlock(ar, "m_NoAction", m_NoAction);
    SerializeBlock(ar, "m_InfoAction", m_InfoAction);
    ar.SerializeInt("m_IdleTime", m_IdleTime);
    ar.SerializeInt("m_InfoActionTooltip", m_InfoActionTooltip);
    ar.SerializeBool("m_WaitForAnswer", m_WaitForAnswer);
    ar.SerializeIntDefault("m_HonourBonus", m_HonourBonus, 0);
    ar.SerializeIntDefault("m_QuestID", m_QuestID, 0);
    ar.SerializeInt("m_ThirdPartyTrigger", m_ThirdPartyTrigger);
    ar.SerializeInt("m_ProfileGUID", m_ProfileGUID);
    ar.SerializeString("m_portraitForeground", m_portraitForeground);
    ar.SerializeString("m_portraitBackground", m_portraitBackground);
    ar.SerializeStringW("m_staticMsgText", m_staticMsgText);
    ar.SerializeIntDefault("m_ReputationBonus", m_ReputationBonus, 0);
    ar.SerializeIntDefault("m_Data", m_Data, 0);
    ar.SerializeCityStatusMember("m_CityStatus", m_CityStatus);
    ar.SerializeByteDefault("m_RemoveOnDeselect", m_RemoveOnDeselect, 0);
    return true;
}

// Starts the speech unless it is already playing, and tells whether this call started it. With
// again set it is a retry: the ping is left out and the start time moves only if the speech begins
// now.
bool CThirdMessage::Start(CGameEngine* engine, bool again)
{
    bool started = false;
    CSpeachManager* speech = CSpeachManager::GetInstance();
    // A handle from an earlier start is asked first, so a line that is still playing is not
    // started over; started stays false in that case.
    if (m_SpeachGUID != 0 && speech != nullptr &&
        (m_SoundHandleID == 0 || !CSpeachManager::IsHandlePlaying(m_SoundHandleID))) {
        m_SoundHandleID = speech->PlaySpeech(m_SpeachGUID, m_SpeachPriority, true, 2);
        started = m_SoundHandleID != 0;
    }
    if (again) {
        if (started && engine != nullptr)
            m_StartTime = engine->GetGameTime();
        return started;
    }
    // Both 0 and -1 mean that the message points at no object.
    if (m_HID != 0 && m_HID != -1 && engine != nullptr) {
        CHandle* object = GetHandleByHID(m_HID, engine->GetWorldManager());
        if (object != nullptr && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING && engine->GetMiniMap())
            engine->GetMiniMap()->AddPing(object->m_Position, 0);
    }
    // With subtitles on, the start time is needed even when no sound began, because IsSpeaking
    // measures the subtitle time from it.
    if ((started || g_SubtitlesSwitch) && engine != nullptr)
        m_StartTime = engine->GetGameTime();
    return started;
}

// The cases are tried in order. Without a speech GUID the answer is no; with a sound handle the
// sound decides. Without a handle and with subtitles off, a line that has speech text counts as
// speaking, which keeps Update from answering the message before its speech has begun.
bool CThirdMessage::IsSpeaking(CGameEngine* engine) const
{
    if (m_SpeachGUID == 0)
        return false;
    if (m_SoundHandleID != 0)
        return CSpeachManager::GetInstance() != nullptr && CSpeachManager::IsHandlePlaying(m_SoundHandleID);
    if (!g_SubtitlesSwitch)
        return CSpeachManager::HasSpeechText(m_SpeachGUID);
    const int32 now = engine != nullptr ? engine->GetGameTime() : 0;
    // Subtitles without sound end by the clock alone, kSubtitleSpeakMs after Start.
    return now - m_StartTime < kSubtitleSpeakMs;
}

void CThirdMessage::StopSpeech(CGameEngine* engine)
{
    // StopCurrent names no message, so this test keeps a message that is not speaking from cutting
    // off another line.
    if (IsSpeaking(engine))
        if (CSpeachManager* speech = CSpeachManager::GetInstance())
            speech->StopCurrent();
}

void CThirdMessage::SetYesAction(const CCommandBlock& block)
{
    m_YesAction = block;
    // Only the default time is raised, so a time the poster chose survives. An empty block removes
    // the action but leaves the time as it is.
    if (!block.empty() && m_Time == kDefaultTime)
        m_Time = kAnswerTime;
}

void CThirdMessage::SetNoAction(const CCommandBlock& block)
{
    m_NoAction = block;
    // If a Yes action was set before, the time is already kAnswerTime and stays; the order of the
    // two setters does not matter.
    if (!block.empty() && m_Time == kDefaultTime)
        m_Time = kAnswerTime;
}

// A profile GUID on the message wins over the sender's own profile. Null comes back when neither
// leads to one, so callers have to test it.
const CProfileDataContainer* CThirdMessage::GetProfile(const CGameEngine* engine) const
{
    if (m_ProfileGUID != 0)
        return CProfileDefinitions::GetInstance()->FindByGUID(m_ProfileGUID);
    const CPlayer* player = engine != nullptr ? engine->GetPlayer(m_PlayerID) : nullptr;
    return player != nullptr ? player->GetProfileData() : nullptr;
}

// UpdateYesButton enables the button by this. Whatever cannot be priced counts as affordable: a
// message without a Yes action, no current player, or a command other than the three below.
bool CThirdMessage::CanAffordYes(const CGameEngine* engine) const
{
    const CPlayer* player = engine != nullptr ? engine->GetCurrentPlayer() : nullptr;
    if (m_YesAction.empty() || player == nullptr)
        return true;
    int32 cost = 0;
    switch (BlockWord(m_YesAction, 0)) {
    case kCmdTributeYes:
        // For a block {id, 3, a, b, 500} this is 500, the word at index 4.
        cost = BlockArg(m_YesAction, 2);
        break;
    case kCmdShipSaleYes:
        // A sale whose argument 0 is not the current player costs that player nothing, and without
        // a price list there is nothing to compare with.
        if (BlockArg(m_YesAction, 0) != engine->m_CurPlayerID || engine->GetIntermediatePrices() == nullptr)
            return true;
        cost = GetObjectTradePrice(BlockArg(m_YesAction, 2), *engine->GetIntermediatePrices(),
                                   BlockArg(m_YesAction, 0), BlockArg(m_YesAction, 1), true);
        break;
    case kCmdTreatyAnswerYes:
        cost = BlockArg(m_YesAction, 3);
        // Returns before the account is read: comparing with a cost of 0 would fail if the account
        // were negative.
        if (cost <= 0)
            return true;
        break;
    default:
        return true;
    }
    // Whole gold: the account shifted right by its 10 fraction bits.
    return player->GetResource(0) >= cost;
}

void CThirdMessage::ComposeText(const CGameEngine* engine, CZQStringW& text) const
{
    (void)engine;
    // Emptied before the text engine is looked up, so the caller gets an empty string and not its
    // old content when there is none. The parts then follow in a fixed order: message text, bonus
    // lines, spoken line.
    text = CZQStringW();
    CGUICore* gui = CGUICore::GetInstance();
    CTextEngine* texts = gui != nullptr ? gui->GetTextEngine() : nullptr;
    if (texts == nullptr)
        return;
    // The message's tags see its quest and its two players; the tags the
    // tag processor does not know stay for the window's own layout.
    if (m_Text != 0) {
        CTextFormat context;
        if (m_QuestID != 0)
            context.m_QuestID = m_QuestID;
        context.m_Unset1[2] = m_ActivePlayerID;
        context.m_Unset1[3] = m_PassivePlayerID;
        texts->ExpandTextGUID(static_cast<uint32>(m_Text), context, text);
    }
    const bool diplomacy = engine != nullptr && engine->GetMainControlLink() != nullptr &&
                           engine->GetMainControlLink()->IsWindowShown("DIPLOMACYMENU");
    // The diplomacy menu uses a second set of the three bonus texts, 41 GUIDs further on: 5400158
    // becomes 5400199 and 5400160 becomes 5400201.
    const uint32 k = diplomacy ? 41 : 0;
    if (m_HonourBonus != 0)
        text += texts->GetText(5400158 + k);
    // Gain and loss have separate texts and 0 adds none, whereas the honour line above appears for
    // any value but 0.
    if (m_ReputationBonus > 0)
        text += texts->GetText(5400159 + k);
    else if (m_ReputationBonus < 0)
        text += texts->GetText(5400160 + k);
    CZQStringW line;
    // The line is looked up before any markup is added, so a speech without text leaves no stray
    // line break or colour tag.
    if (g_SubtitlesSwitch && m_SpeachGUID != 0 && texts->FindText(static_cast<uint32>(m_SpeachGUID), line)) {
        text += CZQStringW(u"[CR]");
        text += CZQStringW(diplomacy ? u"[COLOR FF87D21C]" : u"[COLOR FF357313]");
        text += line;
        text += CZQStringW(u"[DEFAULTCOLOR]");
    }
}

// --- CThirdMessageList ----------------------------------------------------------------------------

CThirdMessageList::~CThirdMessageList()
{
    // A message stands in one of the two lists at a time, so nothing is deleted twice.
    // RemoveMessageAt is not used, so no quest is entered in the log and no speech is stopped
    // here.
    for (CThirdMessage* message : m_Messages)
        delete message;
    for (CThirdMessage* message : m_DelayedMessages)
        delete message;
}

int32 CThirdMessageList::Now() const
{
    return m_GameEngine != nullptr ? m_GameEngine->GetGameTime() : 0;
}

bool CThirdMessageList::IsHeld() const
{
    // While held, messages are still queued and counted down, but no speech is started for them.
    return m_GameEngine != nullptr && m_GameEngine->AreThirdPartyMessagesHeld();
}

bool CThirdMessageList::IsWindowShown(const char* name) const
{
    IMainControlLink* link = m_GameEngine != nullptr ? m_GameEngine->GetMainControlLink() : nullptr;
    return link != nullptr && link->IsWindowShown(name);
}

bool CThirdMessageList::IsBlockingMenuOpen() const
{
    for (const char* name : {"OBJECTMENU_HOUSE", "SHIP_TRADE_PANEL", "AWARD_SCREEN", "STRATEGYMAP",
                             "OBJECTMENU_MARKETPLACE"})
        if (IsWindowShown(name))
            return true;
    // The warehouse menu blocks while it loads from a ship or a warehouse.
    const CWarehousemenuListener* warehouse = GetWarehouseMenuListener(m_GameEngine);
    // The listener's mode counts only while its window is shown, since the mode can outlast the
    // window.
    return warehouse != nullptr && IsWindowShown("OBJECTMENU_WAREHOUSE") &&
           (warehouse->m_DisplayMode == CWarehousemenuListener::kModeLoadFromShip ||
            warehouse->m_DisplayMode == CWarehousemenuListener::kModeLoadFromWarehouse);
}

bool CThirdMessageList::IsOwnHouseSelected() const
{
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    CBaseObject* first = world != nullptr ? world->GetFirstSelected() : nullptr;
    // A first object can come only from a world, and a world only from the engine, so m_GameEngine
    // is not null once the left test has passed.
    if (first == nullptr || first->m_PlayerID != m_GameEngine->m_CurPlayerID)
        return false;
    // A dynamic_cast of null gives null, so an object without the selection property ends as false
    // below.
    const auto* selection = dynamic_cast<const CPropertySelection*>(first->GetProperty(PROPERTYTYPE_SELECTION));
    const CPropertyDataSelection* data = selection != nullptr ? selection->GetData() : nullptr;
    return data != nullptr && data->GetGUIType() == 3;
}

void CThirdMessageList::PostCommand(const CCommandBlock& block) const
{
    IMainControlLink* link = m_GameEngine != nullptr ? m_GameEngine->GetMainControlLink() : nullptr;
    // A block needs at least its id and count. Callers may therefore pass a message's No action
    // without checking that it has one.
    if (link != nullptr && block.size() >= 2)
        link->PostGameCommand(block);
}

// Walks from the world to the quest manager and its pool list, and gives null if any step is
// absent. The id 0 stands for no quest and is not looked up.
const CQuestDataContainer* CThirdMessageList::FindQuestData(int32 questID) const
{
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    CQuestManager* quests = world != nullptr ? world->GetQuestManager() : nullptr;
    const CQuestInstance* instance =
        quests != nullptr && questID != 0 ? quests->GetQuestPoolList().FindQuestInstance(questID) : nullptr;
    return instance != nullptr ? instance->GetDefinition() : nullptr;
}

void CThirdMessageList::StartMessage(CThirdMessage& message)
{
    // A message whose speech did not start is asked again at the next
    // ticks; its ping and start time are done once, or it would ping every
    // tick and, with subtitles, count as speaking for ever.
    const bool again = message.m_ID == m_StartedMessage;
    // Recorded before Start, so the next call for this message is a retry even if its speech fails
    // to begin. m_SpokenMessage changes only on success; until then ChooseCurrent keeps coming
    // back here.
    m_StartedMessage = message.m_ID;
    if (message.Start(m_GameEngine, again))
        m_SpokenMessage = message.m_ID;
}

int32 CThirdMessageList::AddMessage(const CThirdMessage& t, bool atFront) { return Add(t, atFront, false); }

// Returns the message's id, or -1 if it is refused. It works on a copy, so the caller keeps t.
// Adding can also remove messages already shown, so indices and pointers taken before the call may
// no longer hold.
int32 CThirdMessageList::Add(const CThirdMessage& t, bool atFront, bool keepID)
{
    // 1.
    if (IsPlayerBlocked(t.m_PlayerID))
        return -1;
    // 2. A cancelled trade ends the open trade panel's arrangement (its
    // third event, without parameters).
    if (t.m_ThirdPartyTrigger == Type::ACTIVE_TRADE_CANCELLED && m_GameEngine != nullptr &&
        m_GameEngine->m_TradeFlag != 0)
        if (CGUICore* gui = CGUICore::GetInstance())
            gui->PostListenerMessage(CGUIListenerMessage("END_TRADE", ""));
    // 3.
    if (t.m_ThirdPartyTrigger == Type::QUEST_FINISHED) {
        // While a message about ORIENTSTATUS_REACHED is in the queue, the end of a quest with a
        // prestige items group is not announced.
        const CQuestDataContainer* quest = FindQuestData(t.m_QuestID);
        if (quest != nullptr && quest->GetGetPrestigeItemsQuest() != nullptr)
            for (const CThirdMessage* shown : m_Messages)
                if (shown->m_ThirdPartyTrigger == Type::ORIENTSTATUS_REACHED)
                    return -1;
    }
    // 4. A message out of the delay list keeps the id its poster was given:
    // the poster (the active trade, a quest) names the message by it.
    auto* message = new CThirdMessage(t);
    // With neither text nor a speech text the message has nothing to read, so it gets its own
    // display time.
    if (message->m_Text == 0 && !CSpeachManager::HasSpeechText(message->m_SpeachGUID))
        message->m_Time = CThirdMessage::kNoTextTime;
    if (!keepID)
        message->m_ID = ++m_IDGenerator;
    // 5.
    if (message->m_DelayTime > 0) {
        // The steps below are put off as well: Update sends the message through Add again when the
        // delay is used up, and then it passes this test.
        m_DelayedMessages.push_back(message);
        return message->m_ID;
    }
    // 6.
    if (message->m_ThirdPartyTrigger == Type::BUYSHIP_INVITATION)
        CloseMessagesOf(Type::BUYSHIP_INVITATION);
    // 7.
    m_IdleTime = 0;
    // 8.
    for (size_t i = 0; i < m_Messages.size();) {
        // Two kinds make way for the new message: those without answers at priority 0, and those
        // of the same player that wait for an answer. The index moves on only when nothing was
        // erased, because erasing puts the next message at i.
        const CThirdMessage* shown = m_Messages[i];
        const bool replaceable = (!shown->HasYes() && !shown->HasNo() && shown->m_Prio == 0) ||
                                 (shown->m_WaitForAnswer && shown->m_PlayerID == message->m_PlayerID);
        if (replaceable)
            RemoveMessageAt(static_cast<int32>(i), false);
        else
            ++i;
    }
    // 9. The eleventh is declined.
    while (static_cast<int32>(m_Messages.size()) >= kMaxShown) {
        // Taken from the back, so the current message stays. Its No action is posted so that the
        // sender still gets a reply.
        CThirdMessage* last = m_Messages.back();
        m_Messages.pop_back();
        PostCommand(last->m_NoAction);
        delete last;
    }
    // 10.
    if (m_SuppressNextSpeech) {
        // The switch serves once. A delayed message returns further up and does not use it up.
        m_SuppressNextSpeech = false;
        message->m_SpeachGUID = 0;
    }
    // With subtitles off, a line the speech manager has no text for is dropped here, so the
    // message is handled as silent from the start.
    if (!g_SubtitlesSwitch && CSpeachManager::GetInstance() != nullptr &&
        !CSpeachManager::HasSpeechText(message->m_SpeachGUID))
        message->m_SpeachGUID = 0;
    // 11.
    if (const CQuestDataContainer* quest = FindQuestData(message->m_QuestID))
        if (const CQuestDataQuest* group = quest->GetQuest(); group != nullptr && group->GetQuestSender() != 0)
            message->m_CaptionGUID = group->GetQuestSender();
    // 12.
    if (atFront) {
        m_Messages.insert(m_Messages.begin(), message);
        m_UpdateGUI = true;
    } else {
        // Behind other messages the new one does not change what is current, so a rebuild is
        // requested only when it becomes the first.
        if (m_Messages.empty())
            m_UpdateGUI = true;
        m_Messages.push_back(message);
    }
    return message->m_ID;
}

// Turns an event of a profile into a message: it picks the matching entry of the profile's table,
// fills in a message and adds it. Returns the id, or -1 when the list is null, the type is out of
// range, the profile has no fitting entry or Add refuses.
int32 PostThirdPartyMessage(int32 profileGUID, CThirdMessageList* list, int32 type, const CCommandBlock& yes,
                            const CCommandBlock& no, int32 islandID, int32 hid, int32 questID)
{
    if (list == nullptr || type < 0 || type >= Type::COUNT)
        return -1;
    // 1.
    const CProfileDataContainer* profile = CProfileDefinitions::GetInstance()->FindByGUID(profileGUID);
    // 2. The quest match value.
    int32 match = 0;
    const CQuestDataContainer* quest = nullptr;
    if (questID != 0) {
        quest = list->FindQuestData(questID);
        if (quest != nullptr) {
            bool hasStandard = false;
            const int32 guid = quest->GetStandardGUID(hasStandard);
            // The value selects the entry by its m_Quest. A post without a quest looks for 0, a
            // quest with standard GUID 500 looks for 500, and a quest without one looks for -1.
            match = hasStandard ? guid : -1;
        }
    }
    // 3.
    const CProfileDataMessages* messages = MessageGroupOf(profile);
    if (messages == nullptr)
        return -1;
    // 4.
    const std::vector<ProfileMessage>& table = messages->GetMessages(type);
    const ProfileMessage* entry = nullptr;
    const CQuestDataQuest* questGroup = quest != nullptr ? quest->GetQuest() : nullptr;
    // A quest set to default messages takes the first entry, whatever its m_Quest says. The empty
    // test guards front().
    if (questGroup != nullptr && questGroup->GetUseDefaultMessages() && !table.empty()) {
        entry = &table.front();
    } else {
        // The first match in table order wins.
        for (const ProfileMessage& candidate : table)
            if (candidate.m_Quest == match) {
                entry = &candidate;
                break;
            }
    }
    if (entry == nullptr)
        return -1;
    // 5.
    CThirdMessage message;
    message.m_Text = entry->m_Text;
    message.m_CaptionGUID = profileGUID;
    message.m_ProfileGUID = profileGUID;
    // Set through the setter and not assigned, so that a message with an answer gets kAnswerTime.
    message.SetYesAction(yes);
    message.SetNoAction(no);
    message.m_IslandID = islandID;
    message.m_HID = hid;
    message.m_QuestID = questID;
    // The priority also steers later steps: from 2 on the message goes to the front of the queue,
    // and from 10 on Update does not let it run out.
    message.m_Prio = entry->m_Priority;
    message.m_ThirdPartyTrigger = type;
    if (!entry->m_AudioGUIDs.empty())
        message.m_SpeachGUID = DrawSpokenLine(*entry);
    // A mood of 0 means the entry names none, and the message keeps its default.
    if (entry->m_Mood != 0)
        message.m_Mood = entry->m_Mood;
    // 6.
    return list->AddMessage(message, message.m_Prio >= 2);
}

// Unlike PostThirdPartyMessage, this hands over all entries of the scenario and not just the first
// match, in table order and without answers.
void CThirdMessageList::PostScenarioMessages(int32 profileGUID, int32 scenarioID)
{
    const CProfileDataContainer* profile = CProfileDefinitions::GetInstance()->FindByGUID(profileGUID);
    const CProfileDataMessages* messages = MessageGroupOf(profile);
    if (messages == nullptr)
        return;
    int32 speaker = -1;
    // The condition on speaker ends the search at the first player with this profile. If nobody
    // uses it, the messages are sent with player -1.
    for (int32 id = 0; id < kPlayerCount && m_GameEngine != nullptr && speaker < 0; ++id) {
        const CPlayer* player = m_GameEngine->GetPlayer(id);
        if (player != nullptr && player->GetProfileData() == profile)
            speaker = id;
    }
    for (const ProfileMessage& entry : messages->GetMessages(Type::SCENARIO)) {
        if (entry.m_ScenarioID != scenarioID)
            continue;
        CThirdMessage message;
        message.m_Text = entry.m_Text;
        message.m_CaptionGUID = profileGUID;
        message.m_ProfileGUID = profileGUID;
        message.m_PlayerID = speaker;
        message.m_SpeachGUID = DrawSpokenLine(entry);
        if (entry.m_Mood != 0)
            message.m_Mood = entry.m_Mood;
        AddMessage(message, false);
    }
}

// Runs one tick of kTickMs. The window flags are settled at the end, so changes made earlier in
// the tick are passed on in the same tick.
void CThirdMessageList::Update()
{
    const int32 now = Now();
    // ChooseCurrent below may put another message in front, but it only reorders the list, so this
    // pointer stays valid.
    CThirdMessage* cur = m_Messages.empty() ? nullptr : m_Messages.front();
    // 1.
    if (!m_Started) {
        // Happens at the first tick and again after a load, because Serialize clears m_Started.
        if (cur != nullptr && !IsHeld())
            StartMessage(*cur);
        m_Started = true;
    }
    // 2.
    if (m_Messages.empty())
        m_IdleTime += kTickMs;
    // 3. and 4.
    const bool marketException = cur != nullptr && IsWindowShown("OBJECTMENU_MARKETPLACE") &&
                                 (cur->m_ThirdPartyTrigger == Type::BEGGARS_EXPEL_CANCELLED ||
                                  cur->m_ThirdPartyTrigger == Type::BEGGARS_EXPEL ||
                                  cur->m_ThirdPartyTrigger == Type::BEGGARS_EXPEL_ACCEPTED);
    // The marketplace is among the blocking menus, so without the exception the three beggar
    // messages would stand still while it is open.
    bool blocked = IsBlockingMenuOpen() && !marketException;
    // 5. The window's periodic update enables the close button again.
    if (m_EnableClosButtonTime != 0 && m_EnableClosButtonTime <= now)
        m_EnableClosButtonTime = 0;
    // 6. Panels the tool bar hid for the pause block as well.
    if (const CQuorToolBar* toolBar = m_GameEngine != nullptr ? m_GameEngine->GetToolBar() : nullptr)
        if (toolBar->HasPauseHidden())
            blocked = true;
    // 7.
    const bool houseSelected = IsOwnHouseSelected();
    // Forgetting the spoken message makes ChooseCurrent start its speech again once the house is
    // deselected. The ping is not repeated, as m_StartedMessage still holds the id.
    if (houseSelected)
        m_SpokenMessage = -1;
    // 8.
    if (!blocked && !houseSelected) {
        // While a menu blocks or an own house is selected, this whole part is skipped and shown
        // messages lose no time. The delays further down go on.
        ChooseCurrent();
        if (cur != nullptr && cur->m_Prio < 10) {
            // A spoken message passes two stages: when its speech is over it gets an idle time
            // here, and the branch below counts that down in later ticks.
            if (!cur->HasYes() && !cur->HasNo() && cur->m_SpeachGUID != 0 && !cur->IsSpeaking(m_GameEngine) &&
                !cur->m_WaitForAnswer) {
                const int32 elapsed = std::max(0, now - cur->m_StartTime);
                const SBalancingDiplomacy* diplomacy = Diplomacy();
                cur->m_Time = cur->m_IdleTime != 0 ? cur->m_IdleTime
                                                   : (diplomacy ? diplomacy->m_ThirdpartyMessageIdleTime : 0);
                const int32 least = diplomacy ? diplomacy->m_ThirdpartyMinMessageShowTime : 0;
                // Stretches the idle time so that the message is up for the minimum in total. With
                // 2000 ms elapsed, 1000 ms idle time and a minimum of 5000 ms, 3000 is below 5000
                // and the time becomes 3000.
                if (elapsed + cur->m_Time < least)
                    cur->m_Time = least - elapsed;
                // Marks the speech as done. Otherwise this branch would renew the idle time at
                // every tick and the message would not run out.
                cur->m_SpeachGUID = 0;
            } else if (!cur->m_WaitForAnswer) {
                cur->m_Time -= kTickMs;
                // The time may fall below zero while speech still plays; the answer waits for the
                // end of the line.
                if (cur->m_Time <= 0 && !cur->IsSpeaking(m_GameEngine)) {
                    // cur may stand elsewhere after the choice: answer it as the current one.
                    auto at = std::find(m_Messages.begin(), m_Messages.end(), cur);
                    if (at != m_Messages.end())
                        MakeCurrentQuietly(static_cast<int32>(at - m_Messages.begin()));
                    // Running out counts as No, except for a message whose No command is the one
                    // meaning yes on time-out.
                    if (BlockWord(cur->m_NoAction, 0) == kCmdYesOnTimeOut)
                        AnswerYes();
                    else
                        AnswerNo();
                    // The answer may have deleted cur, so nothing after it may touch the message.
                    // Delays and window flags are handled at the next tick.
                    return;
                }
            }
        }
        // c. The window's rebuild shows the mood's portrait content.
        // d.
        if (cur != nullptr && cur->m_QuestID == 0) {
            // Waiting messages age only while the current one belongs to no quest, and those with
            // a Yes action do not age at all.
            for (size_t i = 1; i < m_Messages.size();) {
                CThirdMessage* other = m_Messages[i];
                // Compared by pointer because ChooseCurrent may have moved cur away from the
                // front.
                if (other == cur || other->HasYes()) {
                    ++i;
                    continue;
                }
                other->m_LifeTime -= kTickMs;
                if (other->m_LifeTime <= 0)
                    RemoveMessageAt(static_cast<int32>(i), true);
                else
                    ++i;
            }
        }
    }
    // 9.
    for (size_t i = 0; i < m_DelayedMessages.size();) {
        CThirdMessage* waiting = m_DelayedMessages[i];
        waiting->m_DelayTime -= kTickMs;
        if (waiting->m_DelayTime > 0) {
            ++i;
            continue;
        }
        // Taken out before Add, which queues a copy under the same id; the original is deleted
        // afterwards. If the sender has been blocked in the meantime, Add refuses and the message
        // is lost.
        m_DelayedMessages.erase(m_DelayedMessages.begin() + static_cast<std::ptrdiff_t>(i));
        Add(*waiting, waiting->m_Prio >= 2, true);
        delete waiting;
    }
    // 10. The Yes button's enabled state is set by the window's rebuild, on
    // the main thread.
    // 11.
    const bool suppressed = blocked || IsDiplomacyShown();
    // Besides a direct request, a change in either direction counts: opening a menu that
    // suppresses the window triggers one rebuild and closing it another, with none in between.
    if (m_UpdateGUI || m_RebuildAfterLoad || suppressed != m_DiplomacyWasActive) {
        // Without messages the window is still wanted while a party is selected.
        m_WindowWanted = !suppressed && (!m_Messages.empty() || m_SelectedPlayerID != -1);
        m_UpdateGUI = false;
        m_RebuildAfterLoad = false;
        m_RefreshPending = true;
    }
    m_DiplomacyWasActive = suppressed;
}

// Moves one message to the front and keeps the order of the others: index 2 of A, B, C gives C, A,
// B. It starts no speech and requests no rebuild. Index 0 and indices out of range change nothing.
void CThirdMessageList::MakeCurrentQuietly(int32 index)
{
    if (index <= 0 || index >= static_cast<int32>(m_Messages.size()))
        return;
    CThirdMessage* message = m_Messages[static_cast<size_t>(index)];
    m_Messages.erase(m_Messages.begin() + index);
    m_Messages.insert(m_Messages.begin(), message);
}

void CThirdMessageList::ChooseCurrent()
{
    CThirdMessage* cur = m_Messages.empty() ? nullptr : m_Messages.front();
    if (cur == nullptr) {
        m_CurrentSender = -1;
        return;
    }
    // The front message stays when the diplomacy menu is closed, when it already comes from the
    // selected party, or when there is no other to choose. Then only its speech may still have to
    // start.
    if (!IsDiplomacyShown() || cur->m_PlayerID == m_SelectedPlayerID || m_Messages.size() < 2) {
        if (cur->m_ID != m_SpokenMessage && !IsHeld() && !IsOwnHouseSelected())
            StartMessage(*cur);
        return;
    }
    // With the diplomacy menu open, a message the selected party wants answered goes first, then
    // any message of that party.
    int32 index = FindAnswerableMessageOf(m_SelectedPlayerID);
    if (index < 0)
        index = FindMessageOfSender(m_SelectedPlayerID);
    // If the party has no message, index is -1 and becomes 0, which keeps the front message.
    MakeCurrent(std::max(index, 0));
}

void CThirdMessageList::MakeCurrent(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(m_Messages.size()))
        return;
    MakeCurrentQuietly(index);
    CThirdMessage* message = m_Messages.front();
    // A message without text does not lock the close button.
    if (message->m_Text != 0) {
        // The window's close button stays disabled until then.
        m_EnableClosButtonTime =
            Now() + (g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetDisableThirdPartyCloseButtonTime() : 0);
    }
    m_CurrentSender = message->m_PlayerID;
    if (message->m_ID != m_SpokenMessage && !IsHeld()) {
        // No speech while an own house is selected; the message still becomes the current one and
        // the window is rebuilt.
        if (IsOwnHouseSelected()) {
            m_UpdateGUI = true;
            return;
        }
        StartMessage(*message);
    }
    m_UpdateGUI = true;
}

void CThirdMessageList::ShowMessageByID(int32 id)
{
    // Looks at shown messages only; the id of a delayed one has no effect.
    for (size_t i = 0; i < m_Messages.size(); ++i)
        if (m_Messages[i]->m_ID == id) {
            MakeCurrent(static_cast<int32>(i));
            return;
        }
}

void CThirdMessageList::SelectThirdParty(int32 player)
{
    if (player == m_SelectedPlayerID)
        return;
    const int32 previous = m_SelectedPlayerID;
    m_SelectedPlayerID = player;
    m_UpdateGUI = true;
    if (player == -1 || !IsDiplomacyShown())
        return;
    if (!m_Messages.empty()) {
        CThirdMessage* cur = m_Messages.front();
        // Changing the party drops the old party's message if it is in front, has no Yes action
        // and is of priority 0. Others stay in the queue.
        if (cur->m_PlayerID == previous && !cur->HasYes() && cur->m_Prio == 0) {
            cur->StopSpeech(m_GameEngine);
            RemoveMessageAt(0, true);
        }
    }
    ChooseCurrent();
}

void CThirdMessageList::AnswerYes()
{
    if (!m_Messages.empty())
        Answer(true);
}

void CThirdMessageList::AnswerNo()
{
    if (m_Messages.empty())
        return;
    CThirdMessage* cur = m_Messages.front();
    if (cur->m_ThirdPartyTrigger == Type::TRADING_MENU_ACTIVATED && m_GameEngine != nullptr) {
        CWorldManager* world = m_GameEngine->GetWorldManager();
        CBaseObject* first = world != nullptr ? world->GetFirstSelected() : nullptr;
        const CPlayer* owner = first != nullptr ? m_GameEngine->GetPlayer(first->m_PlayerID) : nullptr;
        // For a neutral player's object the No becomes a request to the interface. The message
        // stays in the list, since the return comes before Answer.
        if (owner != nullptr && owner->m_Type == PLAYERTYPE_NEUTRAL) {
            if (CGUICore* gui = CGUICore::GetInstance())
                gui->PostListenerMessage(CGUIListenerMessage("REMOVE_FROM_MARKETPLACE", "-1"));
            return;
        }
    }
    cur->StopSpeech(m_GameEngine);
    Answer(false);
}

// Expects a non-empty list, which both callers check. The answer's command is taken out of the
// message, the message is removed or set to run out, and then the command is posted.
void CThirdMessageList::Answer(bool yes)
{
    CThirdMessage* cur = m_Messages.front();
    CCommandBlock& taken = yes ? cur->m_YesAction : cur->m_NoAction;
    if (taken.empty()) {
        RemoveMessageAt(0, true);
        return;
    }
    // Moved to a local because taken refers into the message, which RemoveMessageAt below deletes.
    const CCommandBlock command = std::move(taken);
    // With both actions gone the message cannot be answered twice: a second answer finds an empty
    // block and just removes it.
    cur->m_YesAction.clear();
    cur->m_NoAction.clear();
    cur->m_CanClose = false;
    // Priorities above 9 do not run out in Update, so such a message has to go at once.
    if (cur->m_PlayerID == -1 || cur->m_Prio > 9) {
        RemoveMessageAt(0, true);
    } else {
        // It runs out at the next ticks.
        cur->m_Time = 0;
        // With time and speech at 0, the next countdown in Update falls below zero and calls
        // AnswerNo, which finds no action and removes the message. One with m_WaitForAnswer set is
        // not counted down and stays until Add replaces it.
        cur->m_LifeTime = 0;
        cur->m_SpeachGUID = 0;
    }
    PostCommand(command);
    m_UpdateGUI = true;
}

void CThirdMessageList::ExecuteInfoAction()
{
    if (m_Messages.empty())
        return;
    // Copied first, because removing the message frees its info block. The message goes even if it
    // has no info action.
    const CThirdMessage copy = *m_Messages.front();
    RemoveMessageAt(0, true);
    // Word 0 is the window message and word 1 the count, so {id, 2, 5, 6} is posted with the
    // parameters 5 and 6.
    if (copy.m_InfoAction.size() >= 2)
        if (CGUICore* gui = CGUICore::GetInstance())
            gui->PostWindowMessage(copy.m_InfoAction[0],
                                   std::vector<int32>(copy.m_InfoAction.begin() + 2, copy.m_InfoAction.end()));
}

// Takes a message out of the shown list along with its side effects: speech, quest log and pings.
// Passing false for update spares the rebuild, unless the message had a Yes action.
void CThirdMessageList::RemoveMessageAt(int32 index, bool update)
{
    if (index < 0 || index >= static_cast<int32>(m_Messages.size()))
        return;
    CThirdMessage* message = m_Messages[static_cast<size_t>(index)];
    if (index == 0)
        message->StopSpeech(m_GameEngine);
    // A started quest that needs no confirmation enters the quest log when
    // its start message goes, and its pings go with it.
    if (message->m_ThirdPartyTrigger == Type::QUEST_STARTED && message->m_QuestID != 0 && m_GameEngine) {
        CWorldManager* world = m_GameEngine->GetWorldManager();
        CQuestManager* quests = world != nullptr ? world->GetQuestManager() : nullptr;
        CQuestInstance* quest = quests != nullptr ? quests->FindQuestInstance(message->m_QuestID) : nullptr;
        if (quest && quest->GetQuestGroup() && !quest->NeedsStartConfirmation()) {
            if (quest->IsShownInQuestLog())
                if (CQuestLog* log = m_GameEngine->GetQuestLog())
                    log->AddQuest(quest->m_QuestID);
            // The pings go even when the quest is not shown in the log.
            quest->ShowPings(m_GameEngine->m_CurPlayerID, false);
        }
    }
    // Read now, since the message is deleted before the value is used.
    const bool hadYes = message->HasYes();
    m_Messages.erase(m_Messages.begin() + index);
    delete message;
    if (update || hadYes)
        m_UpdateGUI = true;
}

void CThirdMessageList::RemoveMessageByID(int32 id)
{
    for (size_t i = 0; i < m_Messages.size(); ++i)
        if (m_Messages[i]->m_ID == id) {
            RemoveMessageAt(static_cast<int32>(i), true);
            return;
        }
    // A message still waiting is deleted without the quest steps of RemoveMessageAt, as it was not
    // shown yet.
    for (size_t i = 0; i < m_DelayedMessages.size(); ++i)
        if (m_DelayedMessages[i]->m_ID == id) {
            delete m_DelayedMessages[i];
            m_DelayedMessages.erase(m_DelayedMessages.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void CThirdMessageList::ClearMessages()
{
    StopCurrentSpeech();
    // Removes from the back, so nothing has to move up. Delayed messages are not touched and still
    // appear later.
    while (!m_Messages.empty())
        RemoveMessageAt(static_cast<int32>(m_Messages.size()) - 1, false);
    m_UpdateGUI = true;
}

// Searches the shown messages and then the delayed ones, so the setters built on it also reach a
// message that is still waiting. SetMessageActions, SetMarketYesAllowed and SetMessageQuest search
// only the shown ones.
CThirdMessage* CThirdMessageList::FindMessage(int32 id)
{
    for (CThirdMessage* message : m_Messages)
        if (message->m_ID == id)
            return message;
    for (CThirdMessage* message : m_DelayedMessages)
        if (message->m_ID == id)
            return message;
    return nullptr;
}

void CThirdMessageList::CloseMessagesOf(int32 type)
{
    // Goes from back to front, so a removal does not shift the indices still to be visited. A
    // rebuild is asked for when the front message goes.
    for (int32 i = static_cast<int32>(m_Messages.size()) - 1; i >= 0; --i)
        if (m_Messages[static_cast<size_t>(i)]->m_ThirdPartyTrigger == type)
            RemoveMessageAt(i, i == 0);
}

void CThirdMessageList::CloseQuestMessages(int32 questID, bool all)
{
    for (int32 i = static_cast<int32>(m_Messages.size()) - 1; i >= 0; --i) {
        const CThirdMessage* message = m_Messages[static_cast<size_t>(i)];
        const int32 type = message->m_ThirdPartyTrigger;
        // Messages about a failed or denied quest or one without space stay, even with all set,
        // because they tell the player why the quest is gone.
        if (message->m_QuestID != questID || type == Type::QUEST_FAILED || type == Type::QUEST_NO_SPACE ||
            type == Type::QUEST_DENIED)
            continue;
        if (all || type == Type::QUEST_STARTED)
            RemoveMessageAt(i, i == 0);
    }
}

void CThirdMessageList::RemoveAnswerableMessagesOf(int32 player)
{
    for (int32 i = static_cast<int32>(m_Messages.size()) - 1; i >= 0; --i) {
        const CThirdMessage* message = m_Messages[static_cast<size_t>(i)];
        // Messages of this player without a Yes action stay in the queue.
        if (message->m_PlayerID == player && message->HasYes())
            RemoveMessageAt(i, true);
    }
}

void CThirdMessageList::RemoveMessagesOnDeselect()
{
    for (int32 i = static_cast<int32>(m_Messages.size()) - 1; i >= 0; --i)
        if (m_Messages[static_cast<size_t>(i)]->m_RemoveOnDeselect != 0)
            RemoveMessageAt(i, true);
}

void CThirdMessageList::SetPlayerBlocked(int32 player, bool blocked)
{
    // Works on what is added from now on: shown messages remain, but a delayed one is refused when
    // it falls due.
    if (player >= 0 && player < kPlayerCount)
        m_IsPlayerBlocked[player] = blocked ? 1 : 0;
}

bool CThirdMessageList::IsPlayerBlocked(int32 player) const
{
    // A player outside the range, such as -1 for no sender, is not blocked.
    return player >= 0 && player < kPlayerCount && m_IsPlayerBlocked[player] != 0;
}

void CThirdMessageList::SetMessageActions(int32 id, const CCommandBlock& yes, const CCommandBlock& no)
{
    for (CThirdMessage* message : m_Messages)
        if (message->m_ID == id) {
            // The setters may also raise the time from kDefaultTime to kAnswerTime, so a plain
            // message stays longer once it can be answered.
            message->SetYesAction(yes);
            message->SetNoAction(no);
        }
    m_UpdateGUI = true;
}

void CThirdMessageList::SetMarketYesAllowed(bool allowed, int32 id)
{
    for (const CThirdMessage* message : m_Messages)
        if (message->m_ID == id) {
            // There is one flag for the whole list; the id merely proves that the message is still
            // shown. UpdateYesButton applies the flag to a TRADING_MENU_ACTIVATED message.
            m_MarketYesAllowed = allowed;
            m_UpdateGUI = true;
            return;
        }
}

void CThirdMessageList::SetMessageQuest(int32 id, int32 questID)
{
    const CQuestDataContainer* quest = FindQuestData(questID);
    const CQuestDataQuest* group = quest != nullptr ? quest->GetQuest() : nullptr;
    for (CThirdMessage* message : m_Messages)
        if (message->m_ID == id) {
            message->m_QuestID = questID;
            // As in Add, the quest's sender takes over the caption; 0 means none and keeps the old
            // one.
            if (group != nullptr && group->GetQuestSender() != 0)
                message->m_CaptionGUID = group->GetQuestSender();
        }
}

void CThirdMessageList::SetInfoActionTooltip(int32 id, int32 tooltip)
{
    if (CThirdMessage* message = FindMessage(id))
        message->m_InfoActionTooltip = tooltip;
}

void CThirdMessageList::SetPicture(int32 id, int32 picture)
{
    if (CThirdMessage* message = FindMessage(id)) {
        message->m_Picture = picture;
        // Without a sender the message no longer counts as any party's, and Answer removes it at
        // once instead of letting it run out.
        message->m_PlayerID = -1;
    }
}

void CThirdMessageList::SetCaption(int32 id, int32 caption)
{
    if (CThirdMessage* message = FindMessage(id))
        message->m_CaptionGUID = caption;
}

void CThirdMessageList::AddReputationBonus(int32 id, int32 bonus)
{
    // Adds up over several calls: 3 and then -5 leaves -2, for which ComposeText shows the text
    // for a loss. SetReputationBonus replaces the sum.
    if (CThirdMessage* message = FindMessage(id))
        message->m_ReputationBonus += bonus;
}

void CThirdMessageList::SetReputationBonus(int32 id, int32 bonus)
{
    if (CThirdMessage* message = FindMessage(id))
        message->m_ReputationBonus = bonus;
}

void CThirdMessageList::SetHonourBonus(int32 id, int32 bonus)
{
    if (CThirdMessage* message = FindMessage(id))
        message->m_HonourBonus = bonus;
}

void CThirdMessageList::SetData(int32 id, int32 data)
{
    if (CThirdMessage* message = FindMessage(id))
        message->m_Data = data;
}

void CThirdMessageList::SetCityStatus(int32 id, int32 status)
{
    if (CThirdMessage* message = FindMessage(id))
        message->m_CityStatus = status;
}

void CThirdMessageList::SetMenuBlocked(bool blocked)
{
    const BYTE value = blocked ? 1 : 0;
    // Setting the same state again asks for no rebuild.
    if (value == m_IsMenuBlocked)
        return;
    // The window's rebuild hides its root while the list is blocked.
    m_IsMenuBlocked = value;
    m_UpdateGUI = true;
}

void CThirdMessageList::StopCurrentSpeech()
{
    if (!m_Messages.empty())
        m_Messages.front()->StopSpeech(m_GameEngine);
    m_SpokenMessage = 0;
}

void CThirdMessageList::DumpState(std::vector<CZQString>& lines) const
{
    char line[64];
    lines.push_back(CZQString("************** ThirdPartyMenu ************************"));
    std::snprintf(line, sizeof(line), "m_SelectedPlayerID = %d", m_SelectedPlayerID);
    lines.push_back(CZQString(line));
    std::snprintf(line, sizeof(line), "MessageCount = %d", GetMessageCount());
    lines.push_back(CZQString(line));
    // The value printed is the suppression Update stored at its last full tick, which covers
    // blocking menus as well as the diplomacy menu.
    std::snprintf(line, sizeof(line), "m_BlockingMenuWasActive = %d", m_DiplomacyWasActive ? 1 : 0);
    lines.push_back(CZQString(line));
    std::snprintf(line, sizeof(line), "m_IsMenuBlocked = %d", m_IsMenuBlocked);
    lines.push_back(CZQString(line));
    lines.push_back(CZQString("**********************************************"));
}

// Messages that consist of speech alone have no text GUID and are not counted.
int32 CThirdMessageList::GetTextMessageCount() const
{
    return static_cast<int32>(
        std::count_if(m_Messages.begin(), m_Messages.end(), [](const CThirdMessage* m) { return m->m_Text != 0; }));
}

bool CThirdMessageList::HasText(int32 index) const
{
    const CThirdMessage* message = GetMessageAt(index);
    return message != nullptr && message->m_Text != 0;
}

bool CThirdMessageList::CurrentHasYes() const
{
    return !m_Messages.empty() && m_Messages.front()->HasYes();
}

// Gives the first match in queue order or -1, on which ChooseCurrent falls back to
// FindMessageOfSender.
int32 CThirdMessageList::FindAnswerableMessageOf(int32 player) const
{
    for (size_t i = 0; i < m_Messages.size(); ++i)
        if (m_Messages[i]->m_PlayerID == player && m_Messages[i]->HasYes())
            return static_cast<int32>(i);
    return -1;
}

int32 CThirdMessageList::FindMessageOfSender(int32 player) const
{
    for (size_t i = 0; i < m_Messages.size(); ++i)
        if (m_Messages[i]->m_PlayerID == player)
            return static_cast<int32>(i);
    return -1;
}

// Index 0 is the current message; an index out of range gives null and not an error.
const CThirdMessage* CThirdMessageList::GetMessageAt(int32 index) const
{
    return index >= 0 && index < static_cast<int32>(m_Messages.size()) ? m_Messages[static_cast<size_t>(index)]
                                                                         : nullptr;
}

const CThirdMessage* CThirdMessageList::GetDelayedAt(int32 index) const
{
    return index >= 0 && index < static_cast<int32>(m_DelayedMessages.size())
               ? m_DelayedMessages[static_cast<size_t>(index)]
               : nullptr;
}

// This getter and the ones after it, down to GetCurrentHID, read the front message and give -1 for
// an empty list.
int32 CThirdMessageList::GetCurrentActivePlayer() const
{
    return m_Messages.empty() ? -1 : m_Messages.front()->m_ActivePlayerID;
}

int32 CThirdMessageList::GetCurrentPassivePlayer() const
{
    return m_Messages.empty() ? -1 : m_Messages.front()->m_PassivePlayerID;
}

int32 CThirdMessageList::GetCurrentResidentLevel() const
{
    return m_Messages.empty() ? -1 : m_Messages.front()->m_LastResidentLevel;
}

int32 CThirdMessageList::GetCurrentTribute() const
{
    return m_Messages.empty() ? -1 : m_Messages.front()->m_LastTribute;
}

int32 CThirdMessageList::GetCurrentPlayer() const
{
    return m_Messages.empty() ? -1 : m_Messages.front()->m_PlayerID;
}

int32 CThirdMessageList::GetCurrentThirdPlayer() const
{
    return m_Messages.empty() ? -1 : m_Messages.front()->m_ThirdPlayerID;
}

int32 CThirdMessageList::GetCurrentIsland() const
{
    // The island its poster named; -1 for none.
    return m_Messages.empty() ? -1 : m_Messages.front()->m_IslandID;
}

int32 CThirdMessageList::GetCurrentHID() const
{
    return m_Messages.empty() ? -1 : m_Messages.front()->m_HID;
}

bool CThirdMessageList::SerializeMessages(CInOut& ar, const char* name, std::vector<CThirdMessage*>& messages)
{
    if (!ar.IsReading()) {
        if (!ar.BeginElement(name))
            return false;
        int32 count = static_cast<int32>(messages.size());
        // The reader does not use this count; it goes by the "i" children it finds.
        ar.SerializeInt("arraysize", count);
        for (CThirdMessage*& message : messages) {
            ar.BeginElement("i");
            ar.SerializeOptionalObject(message);
            ar.EndElement("i");
        }
        ar.EndElement(name);
        return true;
    }
    // The old messages go before the element is looked for, so a save without it gives an empty
    // list and still succeeds.
    for (CThirdMessage* message : messages)
        delete message;
    messages.clear();
    if (!ar.HasElement(name))
        return true;
    ar.BeginElement(name);
    bool ok = true;
    // Filled apart from the member and moved over at the end. Messages read before a failing entry
    // are kept.
    std::vector<CThirdMessage*> read;
    ar.ForEachChild([&](const CZQString& child) {
        if (child.GetString()[0] != 'i')
            return true;
        CThirdMessage* message = nullptr;
        if (!ar.SerializeOptionalObject(message)) {
            ok = false;
            return false;
        }
        // An entry without a value holds no message: the list keeps none.
        if (message != nullptr)
            read.push_back(message);
        return true;
    });
    ar.EndElement(name);
    messages = std::move(read);
    return ok;
}

bool CThirdMessageList::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    bool ok = SerializeMessages(ar, "m_Messages", m_Messages);
    ar.SerializeInt("m_IDGenerator", m_IDGenerator);
    ar.SerializeFixedArrayMember("m_IsPlayerBlocked", m_IsPlayerBlocked, kPlayerCount);
    ar.SerializeBool("m_UpdateGUI", m_UpdateGUI);
    ar.SerializeBool("m_DiplomacyWasActive", m_DiplomacyWasActive);
    ok = SerializeMessages(ar, "m_DelayedMessages", m_DelayedMessages) && ok;
    ar.SerializeInt("m_EnableClosButtonTime", m_EnableClosButtonTime);
    ar.SerializeByteDefault("m_IsMenuBlocked", m_IsMenuBlocked, 0);
    ar.SerializeIntDefault("m_IdleTime", m_IdleTime, 0);
    if (reading) {
        // Selection and speech progress are not saved. Setting both message ids to -1 lets the
        // front message speak and ping again after the load.
        m_SelectedPlayerID = -1;
        m_Started = false;
        // The window is rebuilt at the first tick; the saved flag stays as
        // saved, so a loaded game saves again what it was loaded from.
        m_RebuildAfterLoad = true;
        m_SpokenMessage = -1;
        m_StartedMessage = -1;
        // A message about an open trading menu is not carried over into the loaded game.
        CloseMessagesOf(Type::TRADING_MENU_ACTIVATED);
    }
    (void)ok;
    // Messages that could not be read do not make the whole load fail.
    return true;
}

// --- What the window and the other menus read of the list ---------------------------------------

const CProfileDataContainer* CThirdMessageList::GetCurrentProfile() const
{
    // While there is a message, its profile is returned even if it is null; the selected party
    // counts only for an empty list.
    if (const CThirdMessage* cur = GetCurrentMessage())
        return cur->GetProfile(m_GameEngine);
    const CPlayer* party = m_GameEngine != nullptr && m_SelectedPlayerID >= 0 && m_SelectedPlayerID < kPlayerCount
                               ? m_GameEngine->GetPlayer(m_SelectedPlayerID)
                               : nullptr;
    return party != nullptr ? party->GetProfileData() : nullptr;
}

int32 CThirdMessageList::GetCurrentCaption() const
{
    const CThirdMessage* cur = GetCurrentMessage();
    if (cur == nullptr)
        return 0;
    // Falls back step by step: the message's own caption, then the profile's short name, then the
    // GUID of its standard group. 0 means no caption.
    if (cur->m_CaptionGUID != 0)
        return cur->m_CaptionGUID;
    const CProfileDataContainer* profile = GetCurrentProfile();
    const CProfileDataStandard* standard = profile != nullptr ? profile->GetStandard() : nullptr;
    if (standard == nullptr)
        return 0;
    return standard->GetShortName() != 0 ? standard->GetShortName() : standard->GetGUID();
}

int32 CThirdMessageList::GetStrategyMapSelectedPlayer() const
{
    if (!IsWindowShown("STRATEGYMAP") || m_GameEngine == nullptr || m_GameEngine->GetStrategyMap() == nullptr)
        return -1;
    return m_GameEngine->GetStrategyMap()->GetSelectedPlayer();
}

// The strategy map's selection comes before the current message, and the party selected in this
// list comes last.
int32 CThirdMessageList::GetCurrentThirdParty() const
{
    const int32 mapped = GetStrategyMapSelectedPlayer();
    if (mapped != -1)
        return mapped;
    if (const CThirdMessage* cur = GetCurrentMessage())
        return cur->m_PlayerID;
    return m_SelectedPlayerID;
}

bool CThirdMessageList::IsOverlayActive() const
{
    if (m_GameEngine == nullptr)
        return false;
    const CQuorToolBar* toolBar = m_GameEngine->GetToolBar();
    const int32 mode = toolBar != nullptr ? toolBar->GetHUDMode() : 0;
    // The cinemascope view lifts the overlay for the two display modes, but not for a pause made
    // by the player.
    if ((mode == 1 || mode == 3) && !IsCinemascopeShown())
        return true;
    return m_GameEngine->GetPauseState() == CGameEngine::PAUSE_BY_PLAYER;
}

void CThirdMessageList::UpdateYesButton() const
{
    const CThirdMessage* cur = GetCurrentMessage();
    bool enabled = true;
    // Without a message the button stays enabled. The market flag affects the trading message
    // alone; the price test applies to any message.
    if (cur != nullptr)
        enabled = (cur->m_ThirdPartyTrigger != Type::TRADING_MENU_ACTIVATED || m_MarketYesAllowed) &&
                  cur->CanAffordYes(m_GameEngine);
    if (CGUIWndButton* yes = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>("THIRDPARTY_MESSAGE_YES"))
        yes->SetEnabled(enabled);
}

void CThirdMessageList::SetYesArgument(int32 value)
{
    if (m_Messages.empty())
        return;
    CThirdMessage* cur = m_Messages.front();
    // Block: id, count, arguments; argument 2 is word 4.
    if (BlockWord(cur->m_YesAction, 0) != kCmdProduceYes || cur->m_YesAction.size() < 5)
        return;
    cur->m_YesAction[4] = value;
    if (CGUIWndButton* yes = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>("THIRDPARTY_MESSAGE_YES"))
        yes->SetVisible(true);
}

void CThirdMessageList::SetMessageTextGUID(int32 guid) const
{
    // Changes the label alone. The message keeps its m_Text, from which ComposeText builds the
    // text anew.
    if (CGUIWndLabel* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>("THIRDPARTY_MESSAGE_TEXT"))
        label->SetTextGUID(guid, true);
}

void CThirdMessageList::SetMessageText(const CZQStringW& text) const
{
    if (CGUIWndLabel* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>("THIRDPARTY_MESSAGE_TEXT"))
        label->SetText(text, true);
}

void CThirdMessageList::StartCityNameEdit(int32 hid)
{
    m_CityNameRefresh = false;
    // -1 clears the refresh flag but keeps the object chosen before.
    if (hid != -1)
        m_CityObject = hid;
}
