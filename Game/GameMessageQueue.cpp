/*
 * Collects news for the local player, drops what is blocked, too early or repeated, and keeps the
 * rest newest first in a bounded deque. AddMessage is the way in, also for the play-time messages
 * that Tick brings: it stamps a copy, filters it, starts its speech and then queues it. The panel
 * methods read that deque by index, or by slot, which depends on the scroll position m_ListFirst.
 * The lock is recursive because methods holding it call others that take it again. The speech
 * table is built in the constructor and stays empty if the text definitions or the speech manager
 * do not exist by then.
 */
#include "Game/GameMessageQueue.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/SpeachManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/TextDataContainer.h"
#include "data/TextDefinitions.h"
#include "engine/services/Timer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "menus/MiniMapWrapper.h"
#include "platform/CrtRandom.h"
#include "sound/SoundManager.h"

namespace {

// Null covers three cases: no text definitions, an unknown text, and a text without in-game
// message settings. AddMessage still queues such a message, just without minimum time, cooldown or
// default menu.
const CTextDataIngameMessage* IngameMessageOf(int32 textGUID)
{
    CTextDefinitions* texts = CTextDefinitions::GetInstance();
    const CTextDataContainer* container = texts != nullptr ? texts->FindByGUID(textGUID) : nullptr;
    return container != nullptr ? container->GetIngameMessage() : nullptr;
}

bool SamePosition(const CFixedVector3& a, const CFixedVector3& b)
{
    // The match is exact, so a difference of one raw unit already makes two places.
    return a.m_x == b.m_x && a.m_z == b.m_z && a.m_y == b.m_y;
}

} // namespace

CGameMessageQueue::CGameMessageQueue(CGameEngine* gameEngine) : m_GameEngine(gameEngine)
{
    BuildSpeechTable();
}

int32 CGameMessageQueue::WorldTime() const
{
    // Without an engine the time stays 0, which in a campaign makes AddMessage refuse everything.
    return m_GameEngine != nullptr ? m_GameEngine->GetGameTime() : 0;
}

void CGameMessageQueue::Tick(int64 playTime)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Idle time only grows here; SetIdleTime is what resets it. After 300 ticks it stands at
    // 30000, the last value at which AddMessage still keeps the scroll position.
    m_idleTime += 100;
    PostPlaytimeMessages(playTime);
}

void CGameMessageQueue::PostPlaytimeMessages(int64 playTime)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (g_pGUIBalancing != nullptr) {
        const int64 unitsPerMs = CTimer::Instance().GetUnitsPerMillisecond();
        for (const PlaytimeMessage& item : g_pGUIBalancing->GetPlaytimeMessages()) {
            // Widened before the multiplication, since milliseconds times timer units can exceed
            // 32 bits.
            const int64 due = static_cast<int64>(item.m_TimeSinceGameStart) * unitsPerMs;
            // The window excludes its start and includes its end, so a message is posted once
            // however far apart the calls are. With a due time of 600, a step from 500 to 600
            // posts it and the next step from 600 does not. A due time of 0 is not posted while
            // the mark is still 0.
            if (m_PlaytimeMark < due && due <= playTime) {
                CGameMessage message;
                message.m_MsgId = item.m_MsgID;
                message.m_type = 2;
                message.m_playerID = m_GameEngine != nullptr ? m_GameEngine->m_CurPlayerID : -1;
                AddMessage(message);
            }
        }
    }
    // The mark moves on even when AddMessage refused the message, so a refused play-time message
    // is not tried again.
    m_PlaytimeMark = playTime;
}

void CGameMessageQueue::BuildSpeechTable()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    CTextDefinitions* texts = CTextDefinitions::GetInstance();
    if (texts == nullptr || CSpeachManager::GetInstance() == nullptr)
        return;
    for (const auto& [guid, container] : texts->GetTexts()) {
        const CTextDataIngameMessage* group = container != nullptr ? container->GetIngameMessage() : nullptr;
        if (group == nullptr)
            continue;
        CMessageSpeechEntry entry;
        for (int32 line : group->GetAudios()) {
            if (!CSpeachManager::HasSpeechText(line))
                continue;
            // m_Lines and m_NextUse run in parallel: the same position in both belongs to one
            // line, so they must grow together.
            entry.m_Lines.push_back(line);
            entry.m_NextUse.push_back(0);
        }
        // Texts without a spoken line get no entry. PlayMessageSpeech relies on this when it takes
        // a remainder by the number of lines.
        if (!entry.m_Lines.empty())
            m_SpeechTable[guid] = std::move(entry);
    }
}

const CMessageSpeechEntry* CGameMessageQueue::FindSpeechEntry(int32 textGUID) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    auto found = m_SpeechTable.find(textGUID);
    // The pointer is used after the lock is released. Adding other entries does not move it, but
    // another BuildSpeechTable overwrites what it points to.
    return found != m_SpeechTable.end() ? &found->second : nullptr;
}

// The spoken line and the notification sound are independent: a busy speaker suppresses only the
// line. The result speaks for the sound alone, so 0 can be returned while a line has started.
int32 CGameMessageQueue::PlayMessageSpeech(int32 textGUID, bool speechBusy)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    auto found = m_SpeechTable.find(textGUID);
    if (!speechBusy && found != m_SpeechTable.end()) {
        // A GUI-only choice: the run-time generator, never the game's table.
        const std::vector<int32>& lines = found->second.m_Lines;
        const int32 line = lines[static_cast<size_t>(Platform::CrtRand()) % lines.size()];
        CSpeachManager* speech = CSpeachManager::GetInstance();
        if (speech != nullptr && !speech->HasCurrentSpeech())
            speech->PlaySpeech(line, 1, false, 4);
    }
    const CTextDataIngameMessage* group = IngameMessageOf(textGUID);
    if (group == nullptr || group->GetMsgSound() <= 0)
        return 0;
    return CSoundManager::GetInstance()->PlaySound3D(30, group->GetMsgSound(), -1, nullptr);
}

int32 CGameMessageQueue::PlayMessageSoundAt(int32 textGUID, int32 percent, const float position[3], int32 soundValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    auto found = m_SpeechTable.find(textGUID);
    if (found == m_SpeechTable.end())
        return -1;
    CMessageSpeechEntry& entry = found->second;
    // The draw lies between 0 and 99, so 30 per cent passes on 0 to 29, 0 never passes and 100
    // always does.
    if (Platform::CrtRand() % 100 >= percent || entry.m_Lines.empty())
        return -1;
    const size_t line = static_cast<size_t>(Platform::CrtRand()) % entry.m_Lines.size();
    const int32 now = CTimer::Instance().GetTime();
    // Only the drawn line is considered; if it is still resting, no other one is tried. A line
    // played at 10000 rests up to and including 25000 and is free from 25001.
    if (entry.m_NextUse[line] >= now)
        return -1;
    CSpeachManager* speech = CSpeachManager::GetInstance();
    if (speech != nullptr && speech->HasCurrentSpeech())
        return -1;
    CGUICore* gui = CGUICore::GetInstance();
    CTextEngine* texts = gui != nullptr ? gui->GetTextEngine() : nullptr;
    CZQStringW variant;
    if (texts == nullptr || !texts->GetTextVariant(static_cast<uint32>(entry.m_Lines[line]), variant, entry.m_Variant))
        return -1;
    // The variant counter is shared by all lines of the text. It and the rest time change only
    // once a variant was found, so a failed lookup does not use up the line.
    ++entry.m_Variant;
    entry.m_NextUse[line] = now + kLineReuseMs;
    return CSoundManager::GetInstance()->PlaySoundByName3D(CZQString(variant), 4, soundValue, position, true);
}

// The message must already carry its time stamp, as AddMessage sets it, because the repeat check
// measures age from it.
bool CGameMessageQueue::IsBlockedOrDuplicate(const CGameMessage& message) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_BlockedMessageGUIDs.count(message.m_MsgId) != 0)
        return true;
    auto next = m_NextMessageShowTime.find(message.m_MsgId);
    if (next != m_NextMessageShowTime.end() && WorldTime() < next->second)
        return true;
    const uint32 delay = g_pGUIBalancing != nullptr ? static_cast<uint32>(g_pGUIBalancing->GetMessageDelay()) : 0;
    for (const CGameMessage& p : m_deqMsg) {
        // The subtraction is unsigned: stamps 5000 and 4000 differ by 1000, a repeat under a delay
        // of 3000, while a queued stamp later than the new one wraps to a huge age and does not
        // match. A delay of 0 turns the check off. m_Flag2 and m_Flag3 of the new message drop the
        // object and the position from the comparison.
        if (message.m_timeStamp - p.m_timeStamp < delay && p.m_MsgId == message.m_MsgId &&
            p.m_Text == message.m_Text && p.m_islandID == message.m_islandID && p.m_playerID == message.m_playerID &&
            p.m_playerID2 == message.m_playerID2 && p.m_GUID == message.m_GUID && p.m_GUID2 == message.m_GUID2 &&
            (p.m_HID == message.m_HID || message.m_Flag2 != 0) && p.m_customString == message.m_customString &&
            p.m_customValue == message.m_customValue &&
            (SamePosition(p.m_EventPosition, message.m_EventPosition) || message.m_Flag3 != 0))
            return true;
    }
    return false;
}

// The tests that can refuse a message come first and the effects last, so a refused message starts
// no cooldown, plays nothing and leaves the list alone.
void CGameMessageQueue::AddMessage(const CGameMessage& message)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_MessagesEnabled)
        return;
    const int32 now = WorldTime();
    if (g_GameCreateParameters.m_GameType == CGameCreateParameters::kGameTypeCampaign && now < 2500)
        return;
    IMainControlLink* control = m_GameEngine != nullptr ? m_GameEngine->GetMainControlLink() : nullptr;
    if (control != nullptr && control->IsWindowShown("CINEMASCOPE"))
        return;
    if (m_BlockedPlayers.count(message.m_playerID) != 0)
        return;
    CGameMessage copy = message;
    // Stamped on the copy before the repeat check, which compares this value with the stamps in
    // the queue.
    copy.m_timeStamp = static_cast<uint32>(now);
    if (IsBlockedOrDuplicate(copy))
        return;
    if (const CTextDataIngameMessage* group = IngameMessageOf(copy.m_MsgId)) {
        if (now < group->GetMinPlayTime())
            return;
        // Accepted at 60000 with a cooldown of 5000, the text is refused until 65000 and passes
        // again from then on. Refused attempts do not extend the wait.
        m_NextMessageShowTime[copy.m_MsgId] = now + group->GetCooldown();
        // A menu set by the sender wins over the one in the text's settings.
        if (copy.m_menuID.IsEmpty())
            copy.m_menuID = group->GetMenuID();
    }
    // Up to a game time of 5000 messages are queued silently, without line or notification sound.
    if (CSpeachManager* speech = CSpeachManager::GetInstance(); speech != nullptr && now > 5000)
        PlayMessageSpeech(copy.m_MsgId, speech->HasCurrentSpeech());
    // A player who has scrolled and was active lately keeps the same entries in view: the new
    // front entry shifts all others by one, so first 3 becomes 4. Otherwise the list returns to
    // the top.
    const bool keep = m_ListFirst != 0 && m_idleTime <= 30000;
    // Only the newest arrival is marked as new, so the older marks are cleared before the push.
    for (CGameMessage& queued : m_deqMsg)
        queued.m_isNew = 0;
    copy.m_isNew = 1;
    m_deqMsg.push_front(copy);
    m_ListFirst = keep ? m_ListFirst + 1 : 0;
    // Without balancing data the limit is 0, and the message just pushed is popped again.
    const int32 most = g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetMaxMessages() : 0;
    if (static_cast<int32>(m_deqMsg.size()) > most) {
        m_deqMsg.pop_back();
        const int32 count = static_cast<int32>(m_deqMsg.size());
        // The oldest entry has gone, so the scroll position may point too far down. With 50
        // messages left it is held at 45, where slot 4 shows index 49, the last one.
        if (m_ListFirst > count - 5)
            m_ListFirst = count - 5;
    }
}

int32 CGameMessageQueue::GetMessageCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return static_cast<int32>(m_deqMsg.size());
}

bool CGameMessageQueue::GetMessage(int32 index, CGameMessage& message) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (index < 0 || index >= static_cast<int32>(m_deqMsg.size()))
        return false;
    message = m_deqMsg[static_cast<size_t>(index)];
    return true;
}

std::vector<CGameMessage> CGameMessageQueue::GetMessages() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The deque is newest first, so reading it backwards gives arrival order.
    return std::vector<CGameMessage>(m_deqMsg.rbegin(), m_deqMsg.rend());
}

void CGameMessageQueue::MarkMessageRead(int32 index)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (index >= 0 && index < static_cast<int32>(m_deqMsg.size()))
        m_deqMsg[static_cast<size_t>(index)].m_isNew = 0;
}

void CGameMessageQueue::PingMessageSource(int32 position)
{
    CGameMessage message;
    // The position is a panel slot, not a list index. A slot without a message becomes -1, which
    // GetMessage refuses.
    if (!GetMessage(SlotIndex(position), message) || m_GameEngine == nullptr)
        return;
    CMiniMapWrapper* minimap = m_GameEngine->GetMiniMap();
    if (minimap == nullptr)
        return;
    const bool menuWindow =
        !message.m_menuID.IsEmpty() && GetGUIElementMap().FindWnd(message.m_menuID.GetString()) != nullptr;
    // An object that no longer exists gives no ping at all; the event position is used only when
    // there is no object id or when the menu window exists.
    if (!menuWindow && message.m_HID != 0) {
        CWorldManager* world = m_GameEngine->GetWorldManager();
        if (const CBaseObject* object = world != nullptr ? world->FindObject(message.m_HID) : nullptr)
            minimap->AddPing(object->m_Position, 0);
    } else if (message.HasPosition()) {
        minimap->AddPing(message.m_EventPosition, 0);
    }
}

int32 CGameMessageQueue::SlotIndex(int32 slot) const
{
    // Slot 0 shows the newest message however far the list is scrolled; the other slots count from
    // m_ListFirst. With first 3, slot 2 is index 5.
    const int32 index = slot == 0 ? 0 : m_ListFirst + slot;
    return slot >= 0 && index < static_cast<int32>(m_deqMsg.size()) ? index : -1;
}

void CGameMessageQueue::RemoveMessageAtSlot(int32 slot)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Resolved under the same lock as the erase, so no new message can shift the indices in
    // between.
    const int32 index = SlotIndex(slot);
    if (index >= 0)
        m_deqMsg.erase(m_deqMsg.begin() + index);
}

void CGameMessageQueue::RemovePlayerMessages(int32 player)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::erase_if(m_deqMsg, [player](const CGameMessage& message) { return message.m_playerID == player; });
    const int32 count = static_cast<int32>(m_deqMsg.size());
    // Pulls the scroll position back into the shortened list: at first 8 with four messages left
    // it becomes 3, and with none left 0.
    if (m_ListFirst > 0 && m_ListFirst >= count)
        m_ListFirst = std::max(count - 1, 0);
}

void CGameMessageQueue::JumpToLatestMessage()
{
    CGameMessage message;
    // Works on a copy, so the queue is not locked while windows and camera are changed.
    if (!GetMessage(0, message) || m_GameEngine == nullptr)
        return;
    CGUIElementMap& elements = GetGUIElementMap();
    if (!message.m_menuID.IsEmpty()) {
        // A menu name without an existing window falls through to the camera. When the window is
        // found, the return below also skips the mission part.
        if (CGUIWnd* window = elements.FindWnd(message.m_menuID.GetString())) {
            if (message.m_menuID == "BUILDMENU")
                m_GameEngine->ToggleBuildMenu(false);
            else
                window->SetVisible(true);
            return;
        }
    }
    if (message.m_HID != 0) {
        m_GameEngine->SetCameraTargetToObject(message.m_HID);
    } else if (message.HasPosition()) {
        // World positions are fixed point with 4096 units to one, so 8192 becomes 2.0. The target
        // is written directly here, and the current island is updated afterwards to match it.
        m_GameEngine->m_CameraTarget.m_X = static_cast<float>(message.m_EventPosition.m_x) / 4096.0f;
        m_GameEngine->m_CameraTarget.m_Z = static_cast<float>(message.m_EventPosition.m_z) / 4096.0f;
        m_GameEngine->UpdateCurrentIsland();
    }
    // The x coordinate doubles as a marker for mission messages, tested apart from the camera move
    // above.
    if (message.m_EventPosition.m_x == CGameMessage::kMissionPosition) {
        elements.GetElementOrDummy<CGUIWnd>(CZQString("MISSIONS_MENU"))->SetVisible(true);
        // Pauses only a running game, so that a pause of another kind is not replaced.
        if (m_GameEngine->GetPauseState() == CGameEngine::PAUSE_RUNNING)
            m_GameEngine->SetPauseState(CGameEngine::PAUSE_OTHER);
        CGUIWndCardLayout* cards = elements.GetElementOrDummy<CGUIWndCardLayout>(CZQString("MISSIONMENU_CARDLAYOUT"));
        cards->SetCurrentCard("MISSIONGOALS_LABEL");
        cards->CancelTimedCard();
        elements.GetElementOrDummy<CGUIWndButton>(CZQString("MISSIONGOALS_BUTTON"))->SetToggled(true, false);
    }
}

void CGameMessageQueue::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Cooldowns and blocks stay, so a text that is still waiting is refused even though the list
    // is empty.
    m_deqMsg.clear();
}

// Affects only messages added later; those already queued remain until RemovePlayerMessages takes
// them out. These blocks are not part of what Serialize stores, unlike the blocked texts.
void CGameMessageQueue::SetPlayerMessagesBlocked(int32 player, bool blocked)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (blocked)
        m_BlockedPlayers.insert(player);
    else
        m_BlockedPlayers.erase(player);
}

void CGameMessageQueue::SetMessageBlocked(int32 textGUID, bool blocked)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (blocked)
        m_BlockedMessageGUIDs.insert(textGUID);
    else
        m_BlockedMessageGUIDs.erase(textGUID);
}

bool CGameMessageQueue::Serialize(CInOut& ar)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A missing list reads as false and leaves the list as it is.
    if (!ar.IsReading() || ar.HasElement("m_deqMsg")) {
        if (ar.BeginElement("m_deqMsg")) {
            ar.SerializeOwnedVector(m_deqMsg);
            ar.EndElement("m_deqMsg");
        }
    }
    // The strings are the names under which the values are stored, so renaming one loses the value
    // from existing savegames. As optional members, they may be absent when reading.
    ar.SerializeInt("m_ListFirst", m_ListFirst, CInOut::OPTIONAL);
    ar.SerializeInt("m_idleTime", m_idleTime, CInOut::OPTIONAL);
    ar.SerializeBool("m_MessagesEnabled", m_MessagesEnabled, CInOut::OPTIONAL);
    ar.SerializeKeyValueMap("m_NextMessageShowTime", m_NextMessageShowTime, CInOut::OPTIONAL);
    ar.SerializeIntSetMember("m_BlockedMessageGUIDs", m_BlockedMessageGUIDs, CInOut::OPTIONAL);
    return true;
}
