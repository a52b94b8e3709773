#pragma once
// The portrait messages of the third parties, computer players and quest
// givers to the local player: one message is current, the others wait their
// turn or their delay. Answers go back into the game as game commands on the
// lock-step path, so every machine carries them out at the same tick; what
// a message shows and says is the local player's alone, so the GUI-only draws
// (the spoken line) come from the run-time generator, never from the table.
//
// The list changes on the game side and is read by the window's rebuild while
// the game step is not running, so it takes no lock.

#include "engine/base/Access.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CGameEngine;
class CProfileDataContainer;
class CQuestDataContainer;

// The kind of event a message is about; its names are the element names of
// an AI profile's message tables (the TriggerEvent names, one table).
namespace ThirdPartyMessageType
{
enum : int32 {
    NONE = 0,
    ACTIVATE_KONTOR = 1,
    ACTIVE_TRADE_CANCELLED = 4,
    QUEST_FAILED = 47,
    QUEST_FINISHED = 48,
    QUEST_NO_SPACE = 50,
    QUEST_STARTED = 52,
    QUEST_INVITATION_STARTED = 53,
    SCENARIO = 55,
    TRADING_MENU_ACTIVATED = 61,
    BUYSHIP_INVITATION = 139,
    HOSPICE_DEMOLISHED = 179,
    BEGGARS_EXPEL_CANCELLED = 180,
    BEGGARS_EXPEL = 181,
    BEGGARS_EXPEL_ACCEPTED = 182,
    BANDITS_KILLED = 184,
    ORIENTSTATUS_REACHED = 199,
    QUEST_DENIED = 201,
    COUNT = 221,
};
// The element name of a type; empty outside 0..220.
const char* Name(int32 type);
// The type of an element name; -1 when none.
int32 FromName(const char* name);
} // namespace ThirdPartyMessageType

// A game command stored by value: the command id, the count n, n arguments.
using CCommandBlock = std::vector<int32>;

class CThirdMessage : public CAccess
{
public:
    static constexpr int32 kDefaultTime = 15000;
    static constexpr int32 kAnswerTime = 120000;
    static constexpr int32 kNoTextTime = 3000;
    static constexpr int32 kSubtitleSpeakMs = 4000;

    CThirdMessage() = default;
    ~CThirdMessage() override = default;
    CThirdMessage(const CThirdMessage&) = default;
    CThirdMessage& operator=(const CThirdMessage&) = default;

    bool Serialize(CInOut& ar) override;

    // Speech and minimap ping when the message becomes current (again: the
    // speech alone); whether speech started.
    bool Start(CGameEngine* engine, bool again = false);
    bool IsSpeaking(CGameEngine* engine) const;
    void StopSpeech(CGameEngine* engine);
    // Stores a copy (an empty block: none); a block set while the time is the
    // default gives the answer time.
    void SetYesAction(const CCommandBlock& block);
    void SetNoAction(const CCommandBlock& block);
    bool HasYes() const { return !m_YesAction.empty(); }
    bool HasNo() const { return !m_NoAction.empty(); }
    const CProfileDataContainer* GetProfile(const CGameEngine* engine) const;
    bool CanAffordYes(const CGameEngine* engine) const;
    // The name the diplomacy menu knows it by.
    bool CanAccept(const CGameEngine* engine) const { return CanAffordYes(engine); }
    // The text the window shows.
    void ComposeText(const CGameEngine* engine, CZQStringW& text) const;

    int32 m_Text = 0;
    int32 m_Symbol = 0;
    int32 m_Picture = 0;
    int32 m_ID = 0;
    int32 m_PlayerID = -1;
    int32 m_SpeachGUID = 0;
    int32 m_SpeachPriority = 0;
    bool m_CanClose = true;
    int32 m_Time = kDefaultTime;
    int32 m_CaptionGUID = 0;
    int32 m_LifeTime = 60000;
    // 0 replaceable, 2 or more at the front, 10 or more never times out.
    int32 m_Prio = 1;
    int32 m_DelayTime = 0;
    int32 m_ActivePlayerID = -1;
    int32 m_PassivePlayerID = -1;
    int32 m_LastResidentLevel = 1;
    int32 m_LastTribute = 0;
    // 0 Default, 1 Bad, 2 Neutral, 3 Good.
    int32 m_Mood = 0;
    int32 m_ThirdPlayerID = -1;
    int32 m_IslandID = -1;
    int32 m_HID = 0;
    int32 m_StartTime = 0;
    int32 m_SoundHandleID = 0;
    CCommandBlock m_YesAction;
    CCommandBlock m_NoAction;
    CCommandBlock m_InfoAction;
    int32 m_IdleTime = 0;
    int32 m_InfoActionTooltip = 0;
    bool m_WaitForAnswer = false;
    int32 m_HonourBonus = 0;
    int32 m_QuestID = 0;
    int32 m_ThirdPartyTrigger = -1;
    int32 m_ProfileGUID = 0;
    CZQString m_portraitForeground;
    CZQString m_portraitBackground;
    CZQStringW m_staticMsgText;
    int32 m_ReputationBonus = 0;
    int32 m_Data = 0;
    int32 m_CityStatus = 0;
    BYTE m_RemoveOnDeselect = 0;
};

class CThirdMessageList : public CAccess
{
public:
    // The window's own flags of the list (refresh pending, menu blocked).
    friend class CThirdPartyWindow;

    static constexpr int32 kMaxShown = 10;
    static constexpr int32 kPlayerCount = 30;
    static constexpr int32 kTickMs = 100;

    explicit CThirdMessageList(CGameEngine* engine = nullptr) : m_GameEngine(engine) {}
    ~CThirdMessageList() override;
    CThirdMessageList(const CThirdMessageList&) = delete;
    CThirdMessageList& operator=(const CThirdMessageList&) = delete;

    bool Serialize(CInOut& ar) override;

    // A copy of the template enters the list; its id, or -1 when refused.
    int32 AddMessage(const CThirdMessage& message, bool atFront);
    // Posts every SCENARIO entry of the profile with that scenario id.
    void PostScenarioMessages(int32 profileGUID, int32 scenarioID);
    // Once per game tick.
    void Update();
    void AnswerYes();
    void AnswerNo();
    void ExecuteInfoAction();
    void RemoveMessageAt(int32 index, bool update);
    void RemoveMessageByID(int32 id);
    void ClearMessages();
    CThirdMessage* FindMessage(int32 id);
    void CloseMessagesOf(int32 type);
    void CloseQuestMessages(int32 questID, bool all);
    void RemoveAnswerableMessagesOf(int32 player);
    void RemoveMessagesOnDeselect();
    void SelectThirdParty(int32 player);
    void MakeCurrent(int32 index);
    void ChooseCurrent();
    // Makes the message of that id current.
    void ShowMessageByID(int32 id);
    void SetPlayerBlocked(int32 player, bool blocked);
    bool IsPlayerBlocked(int32 player) const;
    void SetMessageActions(int32 id, const CCommandBlock& yes, const CCommandBlock& no);
    void SetMarketYesAllowed(bool allowed, int32 id);
    bool IsMarketYesAllowed() const { return m_MarketYesAllowed; }
    // The object menus' names: the two command blocks (an empty one removes),
    // the accept-enabled flag and whether the current message has commands.
    void SetMessageCommands(int32 id, const CCommandBlock& yes, const CCommandBlock& no) { SetMessageActions(id, yes, no); }
    void SetAcceptEnabled(bool enabled, int32 id) { SetMarketYesAllowed(enabled, id); }
    bool HasCurrentMessageCommands() const
    {
        const CThirdMessage* current = GetCurrentMessage();
        return current && (current->HasYes() || current->HasNo());
    }
    void SetMessageQuest(int32 id, int32 questID);
    void SetInfoActionTooltip(int32 id, int32 tooltip);
    void SetPicture(int32 id, int32 picture);
    void SetCaption(int32 id, int32 caption);
    void AddReputationBonus(int32 id, int32 bonus);
    void SetReputationBonus(int32 id, int32 bonus);
    void SetHonourBonus(int32 id, int32 bonus);
    void SetData(int32 id, int32 data);
    void SetCityStatus(int32 id, int32 status);
    void SetMenuBlocked(bool blocked);
    void StopCurrentSpeech();
    void SuppressNextSpeech() { m_SuppressNextSpeech = true; }
    void DumpState(std::vector<CZQString>& lines) const;
    // The quest data of an existing quest instance, or null.
    const CQuestDataContainer* FindQuestData(int32 questID) const;

    // Queries.
    int32 GetMessageCount() const { return static_cast<int32>(m_Messages.size()); }
    int32 GetDelayedCount() const { return static_cast<int32>(m_DelayedMessages.size()); }
    int32 GetTextMessageCount() const;
    bool HasText(int32 index) const;
    bool CurrentHasYes() const;
    int32 FindAnswerableMessageOf(int32 player) const;
    int32 FindMessageOfSender(int32 player) const;
    const CThirdMessage* GetMessageAt(int32 index) const;
    // The text the message shows (its composed text); empty without one.
    CZQStringW GetMessageText(const CThirdMessage& message) const
    {
        CZQStringW text;
        message.ComposeText(m_GameEngine, text);
        return text;
    }
    const CThirdMessage* GetDelayedAt(int32 index) const;
    // The first of the shown messages, or null.
    const CThirdMessage* GetCurrentMessage() const { return GetMessageAt(0); }
    int32 GetCurrentActivePlayer() const;
    int32 GetCurrentPassivePlayer() const;
    int32 GetCurrentResidentLevel() const;
    int32 GetCurrentTribute() const;
    int32 GetCurrentPlayer() const;
    int32 GetCurrentThirdPlayer() const;
    int32 GetCurrentIsland() const;
    // -1 when there is no current message.
    int32 GetCurrentHID() const;
    int32 GetIDGenerator() const { return m_IDGenerator; }
    int32 GetIdleTime() const { return m_IdleTime; }
    int32 GetSpokenMessage() const { return m_SpokenMessage; }
    bool IsRefreshPending() const { return m_RefreshPending; }
    bool IsWindowWanted() const { return m_WindowWanted; }
    // The window's rebuild takes the pending refresh.
    void ClearRefreshPending() { m_RefreshPending = false; }

    // The window's state that the other menus and the text tags read.
    const CProfileDataContainer* GetCurrentProfile() const;
    // The caption text GUID of the current message; 0 without one.
    int32 GetCurrentCaption() const;
    int32 GetCurrentThirdParty() const;
    // The player the shown strategy map's selection names; -1 when none.
    int32 GetStrategyMapSelectedPlayer() const;
    bool IsCinemascopeShown() const { return IsWindowShown("CINEMASCOPE"); }
    bool IsOverlayActive() const;
    bool IsBlockingMenuOpen() const;
    // The Yes button's enabled state.
    void UpdateYesButton() const;
    // Argument 2 of a Yes command 0x7000001d; the Yes button is shown.
    void SetYesArgument(int32 value);
    void SetMessageTextGUID(int32 guid) const;
    void SetMessageText(const CZQStringW& text) const;
    int32 GetCityObject() const { return m_CityObject; }
    bool IsCityNameRefresh() const { return m_CityNameRefresh; }
    bool IsMenuBlocked() const { return m_IsMenuBlocked != 0; }
    bool WasDiplomacyActive() const { return m_DiplomacyWasActive; }
    // The city name field's editing began on that object.
    void StartCityNameEdit(int32 hid);

    // The window must be rebuilt.
    void SetChanged() { m_UpdateGUI = true; }
    bool m_UpdateGUI = true;
    // The selected third party (not saved).
    int32 m_SelectedPlayerID = -1;
    // The message kept on show whatever else comes, -1 none (not saved).
    // TODO: nothing sets it yet (searched m_ForcedMessageID, "forced
    // message": no rule sets it); a neutral building's purchase clears it.
    int32 m_ForcedMessageID = -1;
    // Set by the active trade while it reopens itself, so that the window
    // stays open over the reopening (not saved).
    BYTE m_KeepOpen = 0;
    // No forced message from now on; the window is rebuilt when one was set.
    void ClearForcedMessage()
    {
        if (m_ForcedMessageID == -1)
            return;
        m_ForcedMessageID = -1;
        m_UpdateGUI = true;
    }

private:
    int32 Now() const;
    bool IsHeld() const;
    bool IsWindowShown(const char* name) const;
    bool IsDiplomacyShown() const { return IsWindowShown("DIPLOMACYMENU"); }
    bool IsOwnHouseSelected() const;
    void PostCommand(const CCommandBlock& block) const;
    // AddMessage; keepID for a message that leaves the delay list.
    int32 Add(const CThirdMessage& t, bool atFront, bool keepID);
    // Starts the message; when speech starts it becomes the spoken message.
    void StartMessage(CThirdMessage& message);
    // The current message's answer: its block is posted, the other freed.
    void Answer(bool yes);
    // Moves the message at index to the front, nothing else.
    void MakeCurrentQuietly(int32 index);
    static bool SerializeMessages(CInOut& ar, const char* name, std::vector<CThirdMessage*>& messages);

    CGameEngine* m_GameEngine;
    std::vector<CThirdMessage*> m_Messages;
    std::vector<CThirdMessage*> m_DelayedMessages;
    int32 m_IDGenerator = 0;
    BYTE m_IsPlayerBlocked[kPlayerCount] = {};
    bool m_DiplomacyWasActive = false;
    // Local state below, except where saved is said.
    bool m_Started = false;
    // Saved.
    int32 m_EnableClosButtonTime = 0;
    int32 m_CurrentSender = -1;
    // Saved.
    BYTE m_IsMenuBlocked = 0;
    // Saved.
    int32 m_IdleTime = 0;
    bool m_RefreshPending = false;
    // Set by reading: the first tick rebuilds the window.
    bool m_RebuildAfterLoad = false;
    bool m_WindowWanted = false;
    bool m_MarketYesAllowed = true;
    bool m_CityNameRefresh = true;
    int32 m_CityObject = -1;
    int32 m_SpokenMessage = -1;
    // m_ID of the message whose ping and start time are done.
    int32 m_StartedMessage = -1;
    bool m_SuppressNextSpeech = false;
};

// One entry of the profile's message table for the type becomes a message;
// its id or -1.
int32 PostThirdPartyMessage(int32 profileGUID, CThirdMessageList* list, int32 type, const CCommandBlock& yes = {},
                            const CCommandBlock& no = {}, int32 islandID = -1, int32 hid = 0, int32 questID = 0);

// The application shell's subtitles switch: spoken third party lines are
// shown as text as well. The language sets its start value and the game
// node's console command toggles it.
extern bool g_SubtitlesSwitch;
