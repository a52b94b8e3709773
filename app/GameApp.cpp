#include "app/GameApp.h"
#include "app/FrameStatistics.h"

#include "online/OnlineServices.h"

#include "Game/ZQUFileList.h"

#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"
#include "app/CrashHandler.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/MyCmd.h"
#include "app/Registry.h"
#include "app/ServiceSettings.h"
#include "app/SingleInstance.h"
#include "app/UserFolders.h"
#include "render/core/GameInterface.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/FilePath.h"
#include "engine/files/CryptUtils.h"
#include "engine/files/FileDatabase.h"
#include "engine/files/FolderListing.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/Profiler.h"
#include "engine/services/SocketManager.h"
#include "engine/services/ThreadObject.h"
#include "engine/services/Timer.h"
#include "engine/services/TimingRecorder.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/input/MousePointer.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/TerminationSignals.h"
#include "platform/WideString.h"
#include "sound/SoundManager.h"

#include <memory>
#include <string>

namespace
{

constexpr uint32 kWindowTitleText = 122046;
constexpr uint32 kDocumentsFolderText = 1500007;
constexpr int32 kMasterFadeOutMs = 2000;
// A run without a display ends after this much game time once a game runs,
// or this much time of the frame loop while none runs.
constexpr int32 kHeadlessRunMs = 2000;
// A headless game that stands still (paused, or a machine too busy to
// simulate) ends after this much time of the frame loop all the same.
constexpr int32 kHeadlessLongestRunMs = 60000;
constexpr int32 kStartFailedStatus = 2;

// Measures each iteration of the frame loop; made on first use, lives until process exit.
std::unique_ptr<CProfiler> s_FrameProfiler;

CZQString s_CommandLine;

void Footprint(const char* text)
{
    CMemoryLog::Instance().LogFootprint(text, false);
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool MountArchive(CResFile& archives, const CZQString& name, bool& result)
{
    if (archives.Mount(name.GetString()))
        return true;
    g_bLooseDataFlag = true;
    result = false;
    return false;
}

bool EqualsNoCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The file name without folder and extension, cut at its first decimal digit.
std::u16string ArchiveStem(const CZQStringW& path)
{
    std::u16string name(path.GetString());
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
        name.erase(dot);
    const size_t digit = name.find_first_of(u"0123456789");
    if (digit != std::u16string::npos)
        name.erase(digit);
    return name;
}

// The survey page's address: the localised text of the web-link entry.
CZQStringW SurveyPageAddress()
{
    const int32 entry = GUIBalancingNames::WebLinks().FromName("TES_SURVEY", -1);
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    if (g_GUIBalancing == nullptr || entry < 0 || texts == nullptr)
        return CZQStringW();
    return texts->GetText(static_cast<uint32>(g_GUIBalancing->GetLinks2Web20(entry).m_URL));
}

// The program's renderer no longer records into a layer that goes.
void UnbindGUIRenderer(const CALImplementation* layer)
{
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    if (renderer != nullptr && layer != nullptr && renderer->GetAL() == layer)
        renderer->SetAL(nullptr);
}
} // namespace

void SetProgramCommandLine(const CZQString& line)
{
    s_CommandLine = line;
}

const char* GetProgramCommandLine()
{
    return s_CommandLine.GetString();
}

bool IsWebPageAddress(const CZQStringW& address)
{
    const std::u16string text(address.GetString());
    for (const char16_t* prefix : {u"http://", u"https://"}) {
        const std::u16string scheme(prefix);
        if (text.size() > scheme.size() && EqualsNoCase(text.substr(0, scheme.size()), scheme))
            return true;
    }
    return false;
}

bool OpenWebPage(const CZQStringW& address)
{
    // The address can come from user content: only web pages, and never
    // through a shell, so it can not run anything.
    if (!IsWebPageAddress(address))
        return false;
    return Platform::StartProcess({"xdg-open", Platform::Utf16ToUtf8(address.GetString())}, false);
}

CGameApp::CGameApp()
{
    InstallCrashFilters();
    new CMainControl;
    m_AL = nullptr;
    m_GameJob = nullptr;
    m_GUIJob = nullptr;
    m_InstanceMutex = nullptr;
}

CGameApp::~CGameApp()
{
    // Without the shut-down sequence (a failed start-up, a test) the jobs may
    // still be running over the main control: they end before it goes.
    if (m_GameJob != nullptr)
        m_GameJob->Stop();
    if (m_GUIJob != nullptr)
        m_GUIJob->Stop();
    delete g_MainControl;
    if (m_GameJob != nullptr)
        delete m_GameJob;
    if (m_GUIJob != nullptr)
        delete m_GUIJob;
    m_GameJob = nullptr;
    m_GUIJob = nullptr;
    // After a start-up that failed the layer is still here (the shut-down
    // deletes it otherwise); it goes with the application, as the process
    // end would take it.
    UnbindGUIRenderer(m_AL);
    delete m_AL;
    m_AL = nullptr;
    // The shut-down only released the guard; its handle closes with the
    // application, as the system would close it at process end.
    Platform::CloseInstanceLock(m_InstanceMutex);
    m_InstanceMutex = nullptr;
}

CALImplementation* CGameApp::CreateAL()
{
    return new CALImplementation;
}

bool CGameApp::InitInstance(void* instance, int32 showCommand)
{
    (void)instance;
    // WinMain may hold the guard already (it checks before its first log line).
    if (m_InstanceMutex == nullptr && !CreateInstanceMutex(m_InstanceMutex))
        return false;
    Footprint("InitInstance");

    if (!Platform::DirectoryExists("data")) {
        Platform::MessageBoxA("Wrong working directory! Could not load DLLs!", "ERROR", Platform::MB_ICONERROR);
        return false;
    }

    new CInitFile;
    CMyCmd commandLine(this, GetProgramCommandLine());

    CZQStringW settingsFolder;
    CZQString benchmarkPath;
    // The render engine keeps its files (the compiled shaders) where the
    // settings come from, so a benchmark run leaves the user's folder alone.
    CZQStringW engineFolder = GetConfigFolder();
    if (commandLine.QueryValue(CMD_KIND_BENCHMARKINITPATH, benchmarkPath)) {
        engineFolder = CZQStringW(benchmarkPath);
        if (benchmarkPath.IsEmpty() || !IsSeparator(benchmarkPath.GetAt(benchmarkPath.GetLength() - 1)))
            benchmarkPath += '\\';
        settingsFolder = CZQStringW(benchmarkPath);
    } else {
        settingsFolder = GetConfigFolder();
        settingsFolder += u'\\';
        CreateFolder(GetConfigFolder());
    }

    Footprint("Load Engine.ini");
    g_InitFile->Load(settingsFolder + CZQStringW(u"Engine.ini"), CZQStringW(u"engine.ini"));
    // Before the archives' signatures are checked and any channel or watch opens.
    ApplyServiceSettings(*g_InitFile, *GetMachineRegistryKey());

    Footprint("Load resource files");
    InitFileSystem();

    uint32 logFlags = 0;
    if (g_InitFile->m_IsLogFileOn == 1)
        logFlags |= CLogger::OUTPUT_FILE;
    else if (g_InitFile->m_IsLogFileOn == 2)
        logFlags |= CLogger::OUTPUT_FILE | CLogger::OUTPUT_NO_FLUSH;
    logFlags |= CLogger::OUTPUT_LISTENERS;
    CLogger::GetInstance()->AddOutputFlags(logFlags);

    // The registry values are read where they are used.
    Footprint("Read registry entries");
    Footprint("Logger");
    CTimer::Instance().Calibrate();

    g_MainControl->InitTextEngine();
    CTextEngine* textEngine = CGUICore::GetInstance()->GetTextEngine();
    const CZQStringW title = textEngine->GetText(kWindowTitleText);

    CMainFrame* frame = new CMainFrame;
    frame->CreateMainWindow(showCommand, title);
    Footprint("Created Mainframe");

    EnableCrashCallStack();
    Footprint("Enabled Callstack");

    // The whole folder, also when it is longer than the 260 characters the
    // engine's paths once allowed.
    CFilePath::SetDefaultBase(Platform::GetCurrentDirectoryString());
    m_Accelerators = LoadProgramAccelerators(CMainFrame::kAcceleratorTableId);
    Footprint("Parse command line");

    if (g_InitFile->m_DisableHPTimer)
        CTimer::Instance().DisableHPTimer();
    CMousePointer::Instance().SetBusyDetection(true);
    // "/zqa" archives mount here, after the regular ones were declared final;
    // the archive set takes them as late mounts.
    commandLine.ApplyAll();

    // Commands the remote render tool injects write only into these folders.
    CGameInterface::SetRemoteToolFolders(
        std::u16string(GetScreenshotsFolder(textEngine->GetText(kDocumentsFolderText)).GetString()),
        std::u16string(GetConfigFolder().GetString()));

    Footprint("Start Init AL");
    m_AL = CreateAL();
    ALInitStruct parameters;
    parameters.m_Window = frame->m_Window;
    parameters.m_TextureFormat = g_InitFile->m_UseDDSTextures;
    if (g_InitFile->m_DirectXVersion == 9)
        parameters.m_DeviceKind = 2;
    else if (g_InitFile->m_DirectXVersion == 10)
        parameters.m_DeviceKind = 3;
    else
        parameters.m_DeviceKind = 1;
    g_MainControl->FillRenderStartParameters(m_AL, &parameters);

    CZQStringW error;
    if (!m_AL->InitAL(parameters, error, engineFolder)) {
        Platform::MessageBoxW(error.GetString(), u"Error", Platform::MB_ICONERROR);
        return false;
    }
    Footprint("End Init AL");
    Footprint("Start InitMainControl");

    g_MainControl->m_AL = m_AL;
    if (g_MainControl->m_CameraControl != nullptr) {
        g_MainControl->m_CameraControl->SetLayer(m_AL);
        // The settings are read by now: the editor channel opens when they ask for it.
        g_MainControl->m_CameraControl->SetUserMapFolder(
            Platform::Utf16ToUtf8(CZQUFileList::GetMapFolder().GetString()));
        g_MainControl->m_CameraControl->OpenEditorChannel();
    }

    // Made once per process and kept until its exit, as GUI objects may give
    // their resources back late; each start binds it to its layer.
    static const std::unique_ptr<CGUIRenderer3DEngine> s_GUIRenderer = CreateGUIRenderer(m_AL);
    s_GUIRenderer->SetAL(m_AL);
    SetGUIRenderer(s_GUIRenderer.get());

    g_MainControl->Init();
    Footprint("End InitMainControl");

    RegisterUninstallPaths(GetUserSettingsFolder(), GetScreenshotsFolder(textEngine->GetText(kDocumentsFolderText)));
    g_MainControl->ClearSystemMessages();
    if (g_InitFile->m_EnableUtilization)
        g_MainControl->m_TimeKeeperOutput = CTimingRecorder::GetInstance()->RegisterThread("MainThread");
    g_MainControl->m_ShowFrameRate = g_InitFile->m_EnableFPS;
    // The switch shows the frame statistics' frame-rate line in every game.
    if (g_MainControl->m_FrameStatistics != nullptr)
        g_MainControl->m_FrameStatistics->ShowOverlay(g_MainControl->m_ShowFrameRate != 0);
    Footprint("End InitInstance");

    frame->ResizeToSettings();
    return true;
}

bool CGameApp::SelectLanguageTag(const std::vector<CZQStringW>& archiveNames, CZQString& tag)
{
    const std::u16string current(CZQStringW(tag).GetString());
    std::u16string candidate;
    for (const CZQStringW& name : archiveNames) {
        const std::u16string stem = ArchiveStem(name);
        // A name that starts with a digit has no stem and names no language.
        if (stem.empty() || EqualsNoCase(stem, u"data") || EqualsNoCase(stem, u"patch"))
            continue;
        if (EqualsNoCase(stem, current))
            return false;
        candidate = stem;
    }
    if (candidate.empty())
        return false;
    tag = CZQString(candidate.c_str());
    return true;
}

bool CGameApp::InitFileSystem()
{
    bool result = true;
    const bool preferLoose = g_InitFile->m_PreferLocalFiles == 1;
    if (preferLoose)
        g_bLooseDataFlag = true;
    CResFile& archives = *CResFile::GetInstance();
    archives.SetPreferLooseFiles(preferLoose);

    for (int32 n = 0; n <= 5; ++n) {
        CZQString name;
        name.Format("maindata/data%d.zqa", n);
        MountArchive(archives, name, result);
    }

    std::vector<CZQStringW> listed;
    FindFilesInFolder(CZQStringW(u"maindata"), CZQStringW(u"*.zqa"), listed);
    SelectLanguageTag(listed, g_InitFile->m_LanguageTAG);
    CZQString language;
    language.Format("maindata/%s%d.zqa", g_InitFile->m_LanguageTAG.GetString(), 0);
    MountArchive(archives, language, result);

    for (int32 n = 0; n <= 2; ++n) {
        CZQString name;
        name.Format("maindata/patch%d.zqa", n);
        MountArchive(archives, name, result);
    }

    if (archives.GetArchiveCount() > 0) {
        CFileDatabase::GetInstance()->Rebuild();
        archives.SetIndexed(true);
    }
    archives.FinishMounting();
    return result;
}

int32 CGameApp::MainLoop()
{
    CMainFrame* frame = g_MainFrame;
    // The window layer's focus call also raises the window.
    if (frame != nullptr && frame->m_Window != nullptr)
        frame->m_Window->SetFocus();
    BeginFrameLoop();

    // Without a display nobody can close the window: the run ends by itself
    // after a bounded time, through the same quit message as a closed window.
    // A running game is bounded by its own clock, so that a busy machine
    // simulates as many ticks as an idle one.
    const bool headless = frame == nullptr || frame->m_Window == nullptr || frame->m_Window->IsHeadless();
    CTimer& timer = CTimer::Instance();
    const int32 loopStart = timer.GetTime();
    auto headlessRunOver = [&]() {
        const int32 loopTime = timer.GetTime() - loopStart;
        if (loopTime >= kHeadlessLongestRunMs)
            return true;
        if (g_MainControl->m_GameRunning != 0)
            // The first tick runs at the game's start, at game time 0.
            return (g_MainControl->m_TriggerTicksCounted - 1) * CGameEngine::kTickLength >= kHeadlessRunMs;
        // A named level is given its start however long the frames before
        // it take: a busy machine ends the run before the game otherwise.
        if (g_MainControl->IsLevelNamedOrPending())
            return false;
        return loopTime >= kHeadlessRunMs;
    };

    bool quit = false;
    while (!g_MainControl->m_EndWithoutMenu && !quit) {
        quit = RunFrame();
        Platform::Sleep(1);
        if (headless && !quit && headlessRunOver())
            Platform::PostQuitMessage(0);
    }
    // Headless nobody sees the main menu that a failed start returns to: the
    // run tells the failure by its status.
    const bool startFailed = headless && g_MainControl->m_StartFailed != 0;
    const int32 status = ShutDownSequence();
    return startFailed ? kStartFailedStatus : status;
}

void CGameApp::BeginFrameLoop()
{
    CMainControl* control = g_MainControl;
    if (s_FrameProfiler == nullptr)
        s_FrameProfiler = std::make_unique<CProfiler>();

    // The game job's construction runs one game step on this thread.
    m_GameJob = new CProcessGameJob(control);
    control->m_GameJob = m_GameJob;
    m_GUIJob = new CRenderGUIJob(control);
    control->m_GUIJob = m_GUIJob;
}

bool CGameApp::RunFrame()
{
    CMainControl* control = g_MainControl;
    CMainFrame* frame = g_MainFrame;
    bool quit = false;
    CSocketManager::Instance()->PollClients();
    s_FrameProfiler->Start();
    // The watchdog shows the busy pointer when these reports stop.
    CMousePointer::Instance().Heartbeat();
    if (frame != nullptr && frame->m_Active) {
        control->SwapRenderQueues();
        m_GameJob->SignalStart();
        m_GUIJob->SignalStart();
        m_GameJob->RunStep();
        m_GUIJob->RunStep();
        control->RenderGame();
        // The GUI's render commands of this frame are complete before the
        // next swap; the game job is waited for inside the swap.
        m_GUIJob->WaitDone();
        control->UpdateMusic();
        frame->RefreshCursor(false);
        control->ApplyDisplayChange();
    } else {
        // The device's lost-device test and restore, with reply 17 after a
        // reset; without a render engine the layer answers false.
        if (m_AL)
            m_AL->IsDeviceReady();
        control->ProcessNextSystemMessage();
    }
    if (frame != nullptr)
        quit = frame->PumpMessages(m_Accelerators);
    else
        quit = true;
    s_FrameProfiler->Stop();
    return quit;
}

int32 CGameApp::ShutDownSequence()
{
    if (m_GameJob != nullptr)
        m_GameJob->Stop();
    if (m_GUIJob != nullptr)
        m_GUIJob->Stop();

    g_MainControl->m_EndWithoutMenu = 1;
    g_MainControl->EndGameForProgramExit();
    CSoundManager::GetInstance()->FadeOutMaster(kMasterFadeOutMs);

    if (g_MainFrame != nullptr && g_MainFrame->m_Window != nullptr)
        g_MainFrame->m_Window->Show(Platform::SW_HIDE);

    if (g_InitFile->m_TesSurveyTime == -2) {
        g_InitFile->m_TesSurveyTime = -1;
        OpenWebPage(SurveyPageAddress());
    }
    g_InitFile->Save();
    if (g_MainControl->m_PlayerProfiles != nullptr)
        g_MainControl->m_PlayerProfiles->SaveChangedProfiles();
    ReleaseInstanceMutex(m_InstanceMutex);

    g_MainControl->ShutDown();
    UnbindGUIRenderer(m_AL);
    delete m_AL;
    m_AL = nullptr;
    // The main control must not keep the deleted layer.
    g_MainControl->m_AL = nullptr;
    CSoundManager::GetInstance(true);
    delete g_InitFile;
    delete g_MainFrame;
    CFileChangeManager::ReleaseUnused();
    // A normal end is status 0, so that a script can tell it from the
    // failures of the start, which keep -1.
    return 0;
}

int32 WinMain(void* instance, void* previousInstance, const char* commandLine, int32 showCommand)
{
    // The start-up reads the whole command line (GetProgramCommandLine).
    (void)previousInstance;
    (void)commandLine;
    CMemoryLog::SetLargeAddressAware(sizeof(void*) >= 8);
    SetThreadName("MainThread");
    CSocketManager::Instance()->DisableDebugChannels();
    // Encrypted files (open flag 0x400000) need the cipher before the first open.
    CCryptUtils::InstallFileCipher();
    Platform::InstallTerminationSignals();
    // The guard comes before the first footprint: the footprint log starts a
    // new file, and a refused second start must not wipe the running one's.
    Platform::InstanceLockHandle guard = nullptr;
    if (!CreateInstanceMutex(guard))
        return -1;
    Footprint("Start(Game constructor)");

    CGameApp app;
    app.m_InstanceMutex = guard;
    if (!app.InitInstance(instance, showCommand))
        return -1;
    return app.MainLoop();
}
