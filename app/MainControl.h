#pragma once
// The main control: the one object that starts and ends games, routes the
// game commands, queues the user interface's requests and owns the console.
//
// TODO: least form: the build-counter text of the version services, the
// system message list, and the start and end calls the application object
// makes. The object itself (construction, Init, the frame steps, the message
// lists, ShutDown) comes with the main-control issue.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CALImplementation;
class CCameraControl;
class CTimingSection;
struct CALStartParameters;
class CConsole;
class CMainFrame;

class CMainControl;
// The main control of the process; set by its constructor, cleared by its destructor.
inline CMainControl* g_MainControl = nullptr;

class CMainControl
{
public:
    // TODO: least form for the main window: the global pointer, the
    // initialised flag, the quit request and the system message list. The
    // handling of the system messages comes with the main-control issue.
    CMainControl() { g_MainControl = this; }
    virtual ~CMainControl()
    {
        if (g_MainControl == this)
            g_MainControl = nullptr;
    }
    CMainControl(const CMainControl&) = delete;
    CMainControl& operator=(const CMainControl&) = delete;

    // Under the lock, appends a copy of the record (type, count, count words).
    // When the last queued system message has the same type, the new record
    // takes its place instead: one message stays, and it tells the latest
    // state (a quick deactivate and activate must not leave "inactive").
    void QueueSystemMessage(const int32* record)
    {
        m_MessageLock.Lock();
        if (!m_SystemMessages.empty() && m_SystemMessages.back()[0] == record[0])
            m_SystemMessages.back().assign(record, record + 2 + record[1]);
        else
            m_SystemMessages.emplace_back(record, record + 2 + record[1]);
        m_MessageLock.Unlock();
    }
    void ClearSystemMessages()
    {
        m_MessageLock.Lock();
        m_SystemMessages.clear();
        m_MessageLock.Unlock();
    }

    // TODO: least forms for the program start and end: the text engine's
    // start without the definition families, the tag processor and
    // "localisation.xml"; Init without the GUI screen, dispatchers, user
    // interface, profiles, session and start step; ShutDown and
    // EndGameForProgramExit with only what exists yet.
    // Before the main window: the GUI core and the text engine's language folder.
    void InitTextEngine();
    // After the abstraction layer exists; sets m_Initialised at its end.
    void Init();
    // Frees what the main control owns at program end.
    void ShutDown();
    // Marks the GUI core as shutting down, ends a running game, deletes the console.
    void EndGameForProgramExit();
    // Fills the layer's start record from the settings; a null layer means
    // m_AL, a null record the layer's own one. Always true.
    bool FillRenderStartParameters(CALImplementation* layer, CALStartParameters* record);

    CCameraControl* m_CameraControl = nullptr;
    BYTE m_EndWithoutMenu = 0;
    // The main thread's "root" timing section while "EnableUtilization" is on.
    CTimingSection* m_TimeKeeperOutput = nullptr;
    // Shows the frame-rate overlay; copied from "EnableFPS" at start.
    BYTE m_ShowFrameRate = 0;
    CALImplementation* m_AL = nullptr;
    CMainFrame* m_MainFrame = nullptr;
    // Set at the end of Init; window-activity messages are queued only after it.
    BYTE m_Initialised = 0;
    CConsole* m_Console = nullptr;
    // 0 none, 1 quit at the end of the next render-queue swap, 2 show the quit dialog.
    int32 m_QuitRequest = 0;
    std::vector<std::vector<int32>> m_SystemMessages;
    CCriticalSection m_MessageLock{"MainControlMsgLock"};

    // The program's build number.
    static int32 GetBuildCounter();
    // The version text of the packed version word 1.3.3650: "v1.03.3650".
    static void GetBuildCounterString(CZQStringW& out);
};
