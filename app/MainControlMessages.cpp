// The main control's two message lists: requests about the program and its
// user interface, handled on the main thread at a fixed point of the frame.

#include "app/MainControl.h"

#include "Game/GameEngine/GameEngine.h"
#include "app/Dispatcher.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "platform/Clock.h"

#include <cstdlib>

namespace
{

constexpr int32 kFlagIntro = 0x40;

constexpr int32 kMsgClearFlag = 0x10000007;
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
constexpr int32 kMsgReleaseConsole = 0x1000003B;
constexpr int32 kResumeCommand = 0x40000004;

enum EWaitMode : int32 { WAIT_READY = 0, WAIT_MODALS = 1, WAIT_SKIP_FRAME = 2, WAIT_UNTIL = 3, WAIT_LOGO = 4 };

std::vector<int32> CopyRecord(const int32* record)
{
    const int32 count = record[1] < 0 ? 0 : record[1];
    return std::vector<int32>(record, record + 2 + count);
}

} // namespace

void CMainControl::QueueMessage(const int32* record, CMainControl* mainControl)
{
    if (mainControl == nullptr)
        mainControl = g_MainControl;
    if (mainControl == nullptr || record == nullptr || record[1] < 0)
        return;
    CScopedLock lock(&mainControl->m_MessageLock);
    mainControl->m_Messages.push_back(CopyRecord(record));
}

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
    if (!m_SystemMessages.empty() && m_SystemMessages.back()[0] == record[0])
        m_SystemMessages.back() = CopyRecord(record);
    else
        m_SystemMessages.push_back(CopyRecord(record));
}

void CMainControl::ProcessNextSystemMessage()
{
    if (m_SystemMessages.empty())
        return;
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

void CMainControl::ServeMessageList()
{
    switch (m_MessageWaitMode) {
    case WAIT_READY: {
        CScopedLock lock(&m_MessageLock);
        if (m_Messages.empty())
            break;
        const std::vector<int32> record = std::move(m_Messages.front());
        m_Messages.pop_front();
        HandleMessage(record.data());
        break;
    }
    case WAIT_MODALS:
        // TODO: wait while the menu manager reports open modal windows.
        m_MessageWaitMode = WAIT_READY;
        break;
    case WAIT_SKIP_FRAME:
        m_MessageWaitMode = WAIT_READY;
        break;
    case WAIT_UNTIL:
        if (static_cast<int32>(Platform::GetTickCount()) - m_MessageWaitUntil > 0)
            m_MessageWaitMode = WAIT_READY;
        break;
    case WAIT_LOGO:
    default:
        // TODO: the logo display and its return to mode 0.
        break;
    }
}

bool CMainControl::DeferUntilJobsInline(const int32* record)
{
    if (!RequestJobsInline(m_GameJob, m_GUIJob))
        return false;
    QueueMessageFront(record, this);
    return true;
}

void CMainControl::HandleMessage(const int32* record)
{
    // TODO: least form: the saves (0x1000000B, 0x1000001E, 0x1000003D), the
    // assertion box, the window mode, the activity pause, the fades, the
    // saving box and the next level wait for the save, window and GUI parts.
    if (record == nullptr || record[1] < 0)
        return;
    const int32 count = record[1];
    const int32* words = record + 2;
    switch (record[0]) {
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
        // TODO: the mouse pointer is set to 1.
        m_Flags &= ~kFlagIntro;
        break;
    case kMsgExitNow:
        std::_Exit(0);
    case kMsgQuickSave:
        PostSaveCommand(this);
        break;
    case kMsgResumeAndPost: {
        if (m_GameEngine != nullptr && m_GameEngine->GetPauseState() != CGameEngine::PAUSE_RUNNING)
            m_GameEngine->TogglePause();
        std::vector<int32> command = CopyRecord(record);
        command[0] = kResumeCommand;
        PostGameCommand(command.data(), this);
        break;
    }
    case kMsgWaitSeconds:
        if (count >= 1) {
            m_MessageWaitMode = WAIT_UNTIL;
            m_MessageWaitUntil = static_cast<int32>(Platform::GetTickCount()) + words[0] * 1000;
        }
        break;
    case kMsgLogo:
        if (count >= 3 && words[0] == 0) {
            m_LogoStart = static_cast<int32>(Platform::GetTickCount());
            m_LogoDuration = words[2];
            m_LogoFlag = words[1] == 1 ? 1 : 0;
            m_MessageWaitMode = WAIT_LOGO;
        }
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
