// The main control's two message lists: requests about the program and its
// user interface, handled on the main thread at a fixed point of the frame.

#include "app/MainControl.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameMessageQueue.h"
#include "app/Dispatcher.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/MainFrame.h"
#include "engine/services/Timer.h"
#include "gui/core/GUICore.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/managers/MenuManager.h"
#include "menus/hud/ExitGameMenu.h"
#include "menus/InGameListeners.h"
#include "menus/hud/SaveDialog.h"
#include "sound/SoundManager.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <cstdlib>

namespace
{

// UpdateMusic tests the same bit to keep the start-up screen silent, so the value must stay equal
// in both places.
constexpr int32 kFlagIntro = 0x40;

constexpr int32 kMsgAssert = 0x10000001;
constexpr int32 kMsgClearFlag = 0x10000007;
constexpr int32 kMsgSave = 0x1000000B;
constexpr int32 kMsgSaveAfterChecksumError = 0x1000001E;
constexpr int32 kMsgApplyWindowMode = 0x10000022;
constexpr int32 kMsgControlOptions = 0x10000032;
constexpr int32 kMsgActivity = 0x10000033;
constexpr int32 kMsgStartFade = 0x1000003A;
constexpr int32 kMsgAutosave = 0x1000003D;
constexpr int32 kMsgShowSavingBox = 0x10000041;
constexpr int32 kMsgNextLevel = 0x10000043;
constexpr int32 kMsgTextA = 0x10000003;
constexpr int32 kMsgTextB = 0x10000005;
constexpr int32 kTextSaved = 304500;
constexpr int32 kTextAutosaved = 304521;
constexpr int32 kPointerNormal = 1;
constexpr int32 kMsgEndGame = 0x1000000E;
constexpr int32 kMsgWaitForModals = 0x10000015;
constexpr int32 kMsgSkipFrame = 0x1000001A;
constexpr int32 kMsgIntroEnded = 0x10000024;
constexpr int32 kMsgExitNow = 0x10000025;
constexpr int32 kMsgQuickSave = 0x10000026;
constexpr int32 kMsgResumeAndPost = 0x10000027;
constexpr int32 kMsgWaitSeconds = 0x10000030;
constexpr int32 kMsgLogo = 0x10000038;
constexpr int32 kMsgAllowExitMenu = 0x10000039;
constexpr int32 kMsgDemoSplash = 0x10000020;
constexpr int32 kMsgReleaseConsole = 0x1000003B;
constexpr int32 kResumeCommand = 0x40000004;

// Any mode but WAIT_READY holds back m_Messages only: new records can still be queued, and
// ProcessNextSystemMessage does not look at the mode.
enum EWaitMode : int32 { WAIT_READY = 0, WAIT_MODALS = 1, WAIT_SKIP_FRAME = 2, WAIT_UNTIL = 3, WAIT_LOGO = 4 };

// The in-game message of a save: the text id with the quoted name.
void SendSavedMessage(CGameEngine* engine, int32 textId, const CZQStringW& name)
{
    if (engine == nullptr)
        return;
    CGameMessageQueue* queue = engine->GetMessageQueue();
    if (queue == nullptr)
        return;
    CGameMessage message;
    message.m_MsgId = textId;
    message.m_type = 2;
    message.m_Text.Format(u"\"%s\"", name.GetString());
    queue->AddMessage(message);
}

// A record is its type, the number of words that follow, then those words. {kMsgSave, 2, 0, 0} has
// count 2 and so copies four values; the caller's array must really hold that many. A negative
// count copies just the two header values.
std::vector<int32> CopyRecord(const int32* record)
{
    const int32 count = record[1] < 0 ? 0 : record[1];
    return std::vector<int32>(record, record + 2 + count);
}

} // namespace

// Copies the record under the lock, so the caller's array may go out of scope at once. A null
// control means g_MainControl; if that is null too, or the count is negative, the record is
// dropped without notice.
void CMainControl::QueueMessage(const int32* record, CMainControl* mainControl)
{
    if (mainControl == nullptr)
        mainControl = g_MainControl;
    if (mainControl == nullptr || record == nullptr || record[1] < 0)
        return;
    CScopedLock lock(&mainControl->m_MessageLock);
    mainControl->m_Messages.push_back(CopyRecord(record));
}

bool CMainControl::SMainMenuHost::RequestSaveGame(const CZQStringW& name)
{
    // Saved when the message is handled, under the name of that moment.
    m_Control.m_SaveName = name;
    // The record carries no name, only two zero words. Two requests made before the first is
    // handled therefore both save under the later name, and the true returned means queued, not
    // saved.
    const int32 record[] = {kMsgSave, 2, 0, 0};
    QueueMessage(record, &m_Control);
    return true;
}

// Puts the record ahead of everything waiting, so that a message put back by DeferUntilJobsInline
// keeps its place in the order.
void CMainControl::QueueMessageFront(const int32* record, CMainControl* mainControl)
{
    if (mainControl == nullptr)
        mainControl = g_MainControl;
    if (mainControl == nullptr || record == nullptr || record[1] < 0)
        return;
    CScopedLock lock(&mainControl->m_MessageLock);
    mainControl->m_Messages.push_front(CopyRecord(record));
}

void CMainControl::QueueSystemMessage(const int32* record)
{
    if (record == nullptr || record[1] < 0)
        return;
    CScopedLock lock(&m_MessageLock);
    // Only a direct repeat of the last type is merged, and the newer words win: A1, A2 leaves A2,
    // while A1, B, A2 stays three records.
    if (!m_SystemMessages.empty() && m_SystemMessages.back()[0] == record[0])
        m_SystemMessages.back() = CopyRecord(record);
    else
        m_SystemMessages.push_back(CopyRecord(record));
}

void CMainControl::ProcessNextSystemMessage()
{
    if (m_SystemMessages.empty())
        return;
    // The record is moved out and popped before it is handled, so a handler that changes the list
    // cannot pull the data from under itself.
    const std::vector<int32> record = std::move(m_SystemMessages.front());
    m_SystemMessages.pop_front();
    HandleMessage(record.data());
}

void CMainControl::ClearList(std::deque<std::vector<int32>>& list)
{
    CScopedLock lock(&m_MessageLock);
    list.clear();
}

void CMainControl::ClearSystemMessages()
{
    ClearList(m_SystemMessages);
}

void CMainControl::ClearQueuedMessages()
{
    ClearList(m_Messages);
}

// Handles at most one message per call. A call that ends a wait only resets the mode, so after
// kMsgSkipFrame in call 1, call 2 clears the wait and call 3 handles the next message.
void CMainControl::ServeMessageList()
{
    switch (m_MessageWaitMode) {
    case WAIT_READY: {
        // The lock stays held while the message is handled, and handlers such as
        // kMsgControlOptions queue further messages on this same thread. m_MessageLock must
        // therefore allow its owner to take it again.
        CScopedLock lock(&m_MessageLock);
        if (m_Messages.empty())
            break;
        const std::vector<int32> record = std::move(m_Messages.front());
        m_Messages.pop_front();
        HandleMessage(record.data());
        break;
    }
    case WAIT_MODALS: {
        CGUICore* core = CGUICore::GetInstance();
        CMenuManager* menus = core != nullptr ? core->GetMenuManager() : nullptr;
        // With no GUI core or menu manager there is nothing to wait for, so the list is released
        // instead of being held for good.
        if (menus == nullptr || menus->CountOpenModalWindows() == 0)
            m_MessageWaitMode = WAIT_READY;
        break;
    }
    case WAIT_SKIP_FRAME:
        m_MessageWaitMode = WAIT_READY;
        break;
    case WAIT_UNTIL:
        if (static_cast<int32>(Platform::GetTickCount()) - m_MessageWaitUntil > 0)
            m_MessageWaitMode = WAIT_READY;
        break;
    case WAIT_LOGO:
    // An unknown mode is treated like the logo wait, so it too ends by time.
    default:
        // The list is held for the logo's duration; the logo itself is drawn
        // by the start-up screen.
        if (static_cast<int32>(Platform::GetTickCount()) - m_LogoStart >= m_LogoDuration)
            m_MessageWaitMode = WAIT_READY;
        break;
    }
}

// True means the jobs are not inline yet and the record is back at the front of m_Messages, to be
// handled again from the top. Callers must ask before they change anything and leave at once on
// true. A record from the system list moves to the ordinary list this way.
bool CMainControl::DeferUntilJobsInline(const int32* record)
{
    if (!RequestJobsInline(m_GameJob, m_GUIJob))
        return false;
    QueueMessageFront(record, this);
    return true;
}

void CMainControl::HandleMessage(const int32* record)
{
    if (record == nullptr || record[1] < 0)
        return;
    const int32 count = record[1];
    const int32* words = record + 2;
    switch (record[0]) {
    case kMsgAssert: {
        // One word, then the text one narrow character per word up to a NUL.
        std::string text;
        // Starts at 1 because the first word is not part of the text; the count bounds the loop if
        // no NUL comes.
        for (int32 i = 1; i < count && words[i] != 0; ++i)
            text.push_back(static_cast<char>(words[i]));
        Platform::MessageBoxA(text.c_str(), "Ein Assert wurde geworfen!", Platform::MB_OK);
        break;
    }
    case kMsgSave:
    case kMsgAutosave:
    case kMsgSaveAfterChecksumError: {
        if (DeferUntilJobsInline(record))
            break;
        const int32 type = record[0];
        CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
        CSaveMessageListener* dialog = GetSaveMessageListener(m_GameEngine);
        // The checksum case shows no card here; it opens its own dialog once the save is done.
        if (type != kMsgSaveAfterChecksumError && dialog)
            dialog->ShowSaveMessage(type == kMsgSave ? CSaveMessageListener::kStandardCard
                                                     : CSaveMessageListener::kAutoCard);
        const CZQStringW name = m_SaveName;
        const int32 result = SaveGame(name);
        m_SavedTickTime[0] = m_TickTiming[TICKTIMING_TOTAL];
        m_SavedTickTime[1] = m_TickTiming[TICKTIMING_TOTAL];
        // SaveGame returns 0 on success, and a plain save is announced only then.
        if (type == kMsgSave && result == 0)
            SendSavedMessage(m_GameEngine, kTextSaved, name);
        else if (type == kMsgSaveAfterChecksumError)
            SendSavedMessage(m_GameEngine, kTextSaved, name);
        else if (type == kMsgAutosave)
            SendSavedMessage(m_GameEngine, kTextAutosaved, name);
        // The listener is looked up afresh, so nothing depends on the earlier pointer having
        // outlived SaveGame.
        if (type == kMsgSaveAfterChecksumError)
            windows.SetVisible("CHECKSUMERRORDIALOG", true);
        else if (CSaveMessageListener* shown = GetSaveMessageListener(m_GameEngine))
            shown->HideSaveMessage();
        // Ends the inline running that DeferUntilJobsInline asked for; without it the jobs would
        // stay inline after the save.
        RequestThreadedJobs();
        break;
    }
    case kMsgApplyWindowMode:
        if (m_MainFrame != nullptr)
            m_MainFrame->ResizeToSettings();
        break;
    case kMsgControlOptions: {
        static const char kPage[] = "controloptions";
        for (const int32 type : {kMsgTextA, kMsgTextB}) {
            // The first number is the word count, the second the text length: "controloptions" has
            // 14 characters, and the length word makes 15. Both must change with kPage, because
            // QueueMessage copies as many words as the count says.
            std::vector<int32> text {type, 15, 14};
            for (const char c : std::string(kPage))
                text.push_back(c);
            QueueMessage(text.data(), this);
        }
        break;
    }
    case kMsgActivity:
        if (count < 1)
            break;
        // TogglePause flips the state, so the check for a running game keeps a second message from
        // resuming a paused one. A word other than 1 changes the sounds below but does not resume
        // the game.
        if (m_GameEngine != nullptr && words[0] == 1 && m_GameEngine->GetPauseState() == CGameEngine::PAUSE_RUNNING &&
            !m_GameEngine->IsPauseForbiddenByScenario())
            m_GameEngine->TogglePause();
        if (CSoundManager::HasInstance())
            CSoundManager::GetInstance()->ControlAllSounds(words[0] == 1 ? 1 : 2, -1);
        break;
    case kMsgStartFade:
        if (count >= 2)
            StartFade(words[0], words[1] != 1);
        break;
    case kMsgShowSavingBox:
        ShowSavingBox(true);
        break;
    case kMsgNextLevel: {
        if (DeferUntilJobsInline(record))
            break;
        if (count < 1)
            break;
        std::u16string level;
        // Each word is one UTF-16 unit and the count is the length, with no terminator: count 3
        // with 'a', 'b', 'c' gives "abc". A count of 0 has already left above, before the running
        // game is ended.
        for (int32 i = 0; i < count; ++i)
            level.push_back(static_cast<char16_t>(words[i]));
        RequestGameEnd();
        g_GameCreateParameters.m_RandomMap = false;
        SetStartMap(CZQStringW(level.c_str(), static_cast<int32>(level.size())));
        break;
    }
    case kMsgClearFlag:
        m_Message7Flag = 0;
        break;
    case kMsgEndGame:
        if (DeferUntilJobsInline(record))
            break;
        ResetGameCreateParameters();
        RequestGameEnd();
        break;
    case kMsgWaitForModals:
        m_MessageWaitMode = WAIT_MODALS;
        break;
    case kMsgSkipFrame:
        m_MessageWaitMode = WAIT_SKIP_FRAME;
        break;
    case kMsgIntroEnded:
        CGUIWindowStates::GetInstance().SetMousePointer(kPointerNormal);
        // Until this bit is cleared, UpdateMusic keeps the music off and never gets to the menu
        // music.
        m_Flags &= ~kFlagIntro;
        break;
    case kMsgExitNow:
        // Ends the process on the spot, without destructors or atexit handlers, and does not
        // return, so no break follows.
        std::_Exit(0);
    case kMsgQuickSave:
        PostSaveCommand(this);
        break;
    case kMsgResumeAndPost: {
        if (m_GameEngine != nullptr && m_GameEngine->GetPauseState() != CGameEngine::PAUSE_RUNNING)
            m_GameEngine->TogglePause();
        // The words pass through unchanged and only the type is replaced. The copy is needed
        // because the handled record is const.
        std::vector<int32> command = CopyRecord(record);
        command[0] = kResumeCommand;
        PostGameCommand(command.data(), this);
        break;
    }
    case kMsgWaitSeconds:
        if (count >= 1) {
            m_MessageWaitMode = WAIT_UNTIL;
            // The word is in seconds and the clock in milliseconds: 2 at tick 5000 gives 7000, and
            // the list is released by the first call that sees a later tick.
            m_MessageWaitUntil = static_cast<int32>(Platform::GetTickCount()) + words[0] * 1000;
        }
        break;
    case kMsgLogo:
        // Words are a selector that must be 0, the flag, and the duration in milliseconds. {type,
        // 3, 0, 1, 5000} sets m_LogoFlag and holds the list for five seconds.
        if (count >= 3 && words[0] == 0) {
            m_LogoStart = static_cast<int32>(Platform::GetTickCount());
            m_LogoDuration = words[2];
            m_LogoFlag = words[1] == 1 ? 1 : 0;
            m_MessageWaitMode = WAIT_LOGO;
        }
        break;
    case kMsgDemoSplash:
        if (m_GameEngine != nullptr && m_GameEngine->GetPauseState() == CGameEngine::PAUSE_RUNNING)
            m_GameEngine->TogglePause();
        // The pause above happens with or without demo mode. Quitting is left to the callback
        // handed to the splash screen.
        if (m_DemoMode)
            ShowDemoSplashScreen([this] { RequestQuit(); });
        break;
    case kMsgAllowExitMenu:
        m_ExitMenuAllowed = 1;
        break;
    case kMsgReleaseConsole:
        ClearConsoleHold();
        break;
    default:
        break;
    }
}
