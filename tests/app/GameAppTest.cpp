// The device stand-in's own record of its context comes first: its names
// would meet the render engine's.
#include "platform/d3d10/D3D10Internal.h"

#include "AppTestSupport.h"

#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/FrameStatistics.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "app/SingleInstance.h"
#include "app/UserFolders.h"
#include "engine/files/FileDatabase.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/Timer.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/input/MousePointer.h"
#include "platform/Window.h"
#include "render/device/Direct3D10.h"
#include "render/core/RenderEngine.h"
#include "platform/WideString.h"
#include "sound/SoundManager.h"

#include "tests/GLTestEnvironment.h"
#include "tests/app/HangReport.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// What the layer double saw when the start-up called its Init.
struct SLayerRecord
{
    bool m_Called = false;
    size_t m_FootprintsBefore = 0;
    ALInitStruct m_Parameters;
    std::u16string m_ConfigFolder;
};

SLayerRecord s_LayerRecord;
bool s_LayerFails = false;

// A folder text of the per-user folder functions as a native path.
std::string NativePath(const CZQStringW& folder)
{
    std::string path = Platform::Utf16ToUtf8(folder.GetString());
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

std::vector<std::string> ReadFootprintNames()
{
    std::vector<std::string> names;
    std::ifstream in(CMemoryLog::Instance().GetLogFilePath());
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        names.push_back(line.substr(0, line.find('\t')));
    }
    return names;
}

// A layer that records its start and succeeds or fails on request.
class CRecordingLayer : public CALImplementation
{
public:
    bool InitAL(const ALInitStruct& parameters, CZQStringW& error, const CZQStringW& configFolder) override
    {
        s_LayerRecord.m_Called = true;
        s_LayerRecord.m_FootprintsBefore = ReadFootprintNames().size();
        s_LayerRecord.m_Parameters = parameters;
        s_LayerRecord.m_ConfigFolder = configFolder.GetString();
        if (s_LayerFails) {
            error = CZQStringW(u"No render device");
            return false;
        }
        return CALImplementation::InitAL(parameters, error, configFolder);
    }
};

// A closed window asks first (the exit menu's question); the answer yes,
// as the dialog's button binds it, lets the run end. True when it ended
// within the frames.
bool CloseWindowAndAnswerYes(CGameApp& app)
{
    Platform::SInputEvent close;
    close.m_Kind = Platform::EInputEvent::Close;
    g_MainFrame->m_Window->InjectInputEvent(close);
    for (int32 frame = 0; frame < 100 && !CDelayedActionKeeper::GetInstance()->IsPending(); ++frame)
        if (app.RunFrame())
            return true;
    if (CGUICore* core = CGUICore::GetInstance())
        core->PostListenerMessage(CGUIListenerMessage("DO_DELAYED_ACTION", ""));
    for (int32 frame = 0; frame < 100; ++frame)
        if (app.RunFrame())
            return true;
    return false;
}

class CTestGameApp : public CGameApp
{
public:
    using CGameApp::InitFileSystem;
    using CGameApp::ShutDownSequence;

protected:
    CALImplementation* CreateAL() override { return new CRecordingLayer; }
};

// A game folder with "data/" as the working folder of the test.
class GameAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = fs::current_path();
        fs::create_directories(GameFolder() + "/data");
        fs::create_directories(GameFolder() + "/maindata");
        fs::current_path(GameFolder());
        m_WasHeadless = Platform::IsHeadlessForced();
        Platform::SetHeadlessForced(true);
        CMemoryLog::Instance().SetLogFolder(m_Home.Path("logs"));
        fs::create_directories(m_Home.Path("logs"));
        ResetArchives();
        SetProgramCommandLine(CZQString("Quor4"));
        s_LayerRecord = SLayerRecord();
        s_LayerFails = false;
        // A sound thread a former test left running is not in a forked
        // child, which would wait for it forever.
        if (CSoundManager::HasInstance())
            CSoundManager::GetInstance(true);
    }

    void TearDown() override
    {
        delete g_MainFrame;
        delete g_InitFile;
        CloseRegistryKeys();
        ResetArchives();
        SetProgramCommandLine(CZQString());
        CMemoryLog::Instance().SetLogFolder(std::string());
        Platform::SetHeadlessForced(m_WasHeadless);
        fs::current_path(m_OldFolder);
    }

    static void ResetArchives()
    {
        CResFile::GetInstance()->UnmountAll();
        CResFile::GetInstance()->SetPreferLooseFiles(false);
        g_bLooseDataFlag = false;
    }

    std::string GameFolder() const { return m_Home.Path("game"); }

    // An archive in maindata with one member named after the archive.
    void WriteArchive(const std::string& fileName)
    {
        CResourceArchiveWriter writer;
        const std::string body = "member of " + fileName;
        const std::u16string member = u"data/test/" + Platform::Utf8ToUtf16(fileName.c_str()) + u".txt";
        ASSERT_TRUE(writer.AddMember(member, reinterpret_cast<const BYTE*>(body.data()), static_cast<uint32>(body.size()),
                                     0, false));
        ASSERT_TRUE(writer.Save(GameFolder() + "/maindata/" + fileName, false));
    }

    void WriteArchives(const std::vector<std::string>& fileNames)
    {
        for (const std::string& name : fileNames)
            WriteArchive(name);
    }

    // The file names of the mounted archives in mount order.
    static std::vector<std::string> MountedArchives()
    {
        std::vector<std::string> names;
        CZQString name;
        for (bool more = CResFile::GetInstance()->GetFirstArchive(name); more;
             more = CResFile::GetInstance()->GetNextArchive(name))
            names.push_back(fs::path(name.GetString()).filename().string());
        return names;
    }

    // Engine.ini in folder, from the defaults changed by edit.
    static void WriteSettings(const std::string& folder, const std::function<void(CInitFile&)>& edit)
    {
        fs::create_directories(folder);
        CInitFile settings;
        settings.SetDefaults();
        edit(settings);
        settings.m_FilePath = CZQStringW(CZQString((folder + "/Engine.ini").c_str()));
        ASSERT_TRUE(settings.Save());
    }

    // Settings with defaults for the file-system tests, which run without the start-up.
    static CInitFile* MakeSettings()
    {
        CInitFile* settings = new CInitFile;
        settings->SetDefaults();
        return settings;
    }

    CTempHome m_Home;
    fs::path m_OldFolder;
    bool m_WasHeadless = false;
};

// The application object's constructor makes the main control first.
const std::vector<std::string> kMainControlFootprints = {"Entered Maincontrol constructor",
                                                         "End of Maincontrol constructor"};

const std::vector<std::string> kStartUpFootprints = {
    "InitInstance",          "Load Engine.ini",       "Load resource files", "Read registry entries", "Logger",
    "Created Mainframe",     "Enabled Callstack",     "Parse command line",  "Start Init AL",
    // The layer's start of the render engine.
    "Render Engine created", "AL subsystem created", "RenderEngine initialized", "End Init AL",
    "Start InitMainControl",
    "Console loaded bindings",
    // The user interface's console font: this folder defines no font, so the
    // fallback is made, and the renderer on the render engine makes it.
    "Before create FontContainer", "created Font MS Sanserif",
    "Init SoundManager",     "Set Volumes",         "Set Undiscovered",    "End InitMainControl",   "End InitInstance",
};

TEST_F(GameAppTest, StartUpWritesItsFootprintsInOrderAndStartsTheLayerBetweenItsLines)
{
    CTestGameApp app;
    ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));

    std::vector<std::string> expected = kMainControlFootprints;
    expected.insert(expected.end(), kStartUpFootprints.begin(), kStartUpFootprints.end());
    EXPECT_EQ(ReadFootprintNames(), expected);
    ASSERT_TRUE(s_LayerRecord.m_Called);
    // After "Start Init AL", before "End Init AL".
    EXPECT_EQ(s_LayerRecord.m_FootprintsBefore, 11u);
    EXPECT_EQ(s_LayerRecord.m_ConfigFolder, std::u16string(GetConfigFolder().GetString()));

    ASSERT_NE(g_MainControl, nullptr);
    EXPECT_EQ(g_MainControl->m_AL, app.m_AL);
    EXPECT_EQ(g_MainControl->m_Initialised, 1);
    ASSERT_NE(g_MainFrame, nullptr);
    ASSERT_NE(g_MainFrame->m_Window, nullptr);
    EXPECT_TRUE(g_MainFrame->m_Window->IsHeadless());
    EXPECT_EQ(s_LayerRecord.m_Parameters.m_Window, g_MainFrame->m_Window);
    EXPECT_NE(GetGUIRenderer(), nullptr);
    EXPECT_TRUE(CMousePointer::Instance().IsBusyDetection());
    // The main window's creation started the pointer's watchdog; without a
    // data set every pointer shows the system arrow.
    CMousePointer& pointer = CMousePointer::Instance();
    EXPECT_TRUE(pointer.IsInitialised());
    EXPECT_STREQ(pointer.GetThreadName().GetString(), "MousePointer");
    EXPECT_EQ(pointer.GetWindow(), g_MainFrame->m_Window);
    EXPECT_EQ(pointer.GetCursor(CMousePointer::kNormal), 0u);
    EXPECT_GT(app.m_Accelerators.m_Count, 0);

    // The settings file of a first start, in the per-user Config folder.
    EXPECT_TRUE(fs::exists(NativePath(GetConfigFolder()) + "/Engine.ini"));

    EXPECT_EQ(app.MainLoop(), 0);
}

TEST_F(GameAppTest, WholeRunLogsTheConstructorLineFirstAndEndsWithZero)
{
    // The run is a fresh process of its own (a fork would inherit a former
    // test's GL driver without its worker threads and wait for them for
    // ever); it writes its footprint log into this test's folder, which it
    // learns from the environment, and the log is read here.
    constexpr const char* kFolderVariable = "QUOR_TEST_FOOTPRINT_FOLDER";
    if (const char* folder = std::getenv(kFolderVariable))
        CMemoryLog::Instance().SetLogFolder(folder);
    else
        ::setenv(kFolderVariable, m_Home.Path("logs").c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(WinMain(nullptr, nullptr, "", Platform::SW_SHOWNORMAL)), ::testing::ExitedWithCode(0), "");
    ::unsetenv(kFolderVariable);
    std::vector<std::string> expected = {"Start(Game constructor)"};
    expected.insert(expected.end(), kMainControlFootprints.begin(), kMainControlFootprints.end());
    expected.insert(expected.end(), kStartUpFootprints.begin(), kStartUpFootprints.end());
    // Without a level the start-up screen runs: its preloads in its stage 10.
    // The headless run ends before its ten seconds are over, so before the main menu.
    expected.insert(expected.end(), {"Before create FontContainer", "created Font MS Sanserif", "Force call to Render",
                                     "Before preload Icons", "After preload Icons", "Before preload UI",
                                     "After preload UI", "Finished PreInitGame",
                                     "Start preloading objects (portraits, ...)", "Finished preloading objects"});
    // The end runs the game's shut-down, which logs even without a game.
    expected.push_back("Shutting Down Game...");
    expected.push_back("Game was shut down!");
    EXPECT_EQ(ReadFootprintNames(), expected);
}

TEST_F(GameAppTest, ShutDownReleasesEverythingAndWritesTheSettingsBack)
{
    WriteSettings(m_Home.Path("bench"), [](CInitFile& settings) { settings.m_TesSurveyTime = -2; });
    SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + m_Home.Path("bench")).c_str()));
    {
        CTestGameApp app;
        ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
        ASSERT_EQ(g_InitFile->m_TesSurveyTime, -2);
        EXPECT_EQ(app.MainLoop(), 0);
        EXPECT_EQ(app.m_AL, nullptr);
        EXPECT_EQ(g_InitFile, nullptr);
        EXPECT_EQ(g_MainFrame, nullptr);
        EXPECT_EQ(g_MainControl->m_EndWithoutMenu, 1);
        EXPECT_EQ(g_MainControl->m_AL, nullptr);
    }
    // The application object deleted the main control.
    EXPECT_EQ(g_MainControl, nullptr);

    // The guard was given up: a new start may take it.
    Platform::InstanceLockHandle handle = nullptr;
    EXPECT_TRUE(CreateInstanceMutex(handle));
    ReleaseInstanceMutex(handle);
    Platform::CloseInstanceLock(handle);

    // The survey is offered once: the value written back is -1.
    CInitFile settings;
    settings.Load(CZQStringW(CZQString((m_Home.Path("bench") + "/Engine.ini").c_str())), CZQStringW(u"none.ini"));
    EXPECT_EQ(settings.m_TesSurveyTime, -1);
}

// A display change asked for during the run is applied by the frame loop and
// written back with the settings.
TEST_F(GameAppTest, FrameLoopAppliesADisplayChange)
{
    SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + m_Home.Path("bench")).c_str()));
    WriteSettings(m_Home.Path("bench"), [](CInitFile& settings) { settings.m_ScreenFormat = 0; });
    {
        CTestGameApp app;
        ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
        g_MainControl->RequestDisplayChange(true, 800, 600);
        // One frame, then the quit that the pump sees at its end.
        Platform::PostQuitMessage(0);
        EXPECT_EQ(app.MainLoop(), 0);
    }
    CInitFile settings;
    settings.Load(CZQStringW(CZQString((m_Home.Path("bench") + "/Engine.ini").c_str())), CZQStringW(u"none.ini"));
    EXPECT_EQ(settings.m_ScreenFormat, 1);
    EXPECT_EQ(settings.m_ScreenXSize, 800);
    EXPECT_EQ(settings.m_ScreenYSize, 600);
}

// The settings of the user survive a damaged root element: the start keeps
// the file beside the defaults it writes, and says so in its footprints.
TEST_F(GameAppTest, UnreadableSettingsAreKeptBesideTheNewFile)
{
    const std::string folder = NativePath(GetConfigFolder());
    WriteSettings(folder, [](CInitFile& settings) { settings.m_GameSpeed = 3; });
    std::string text;
    {
        std::ifstream in(folder + "/Engine.ini", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t root = text.find("InitFile");
    ASSERT_NE(root, std::string::npos);
    text[root + 2] = static_cast<char>(text[root + 2] ^ 0x01);
    std::ofstream(folder + "/Engine.ini", std::ios::binary) << text;

    CTestGameApp app;
    ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
    EXPECT_EQ(g_InitFile->m_GameSpeed, 14) << "the defaults are in use";
    app.MainLoop();

    std::ifstream kept(folder + "/Engine.ini.bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), text);
    CInitFile written;
    written.Load(CZQStringW(CZQString((folder + "/Engine.ini").c_str())), CZQStringW(u"none.ini"));
    EXPECT_EQ(written.m_GameSpeed, 14);
    const std::vector<std::string> footprints = ReadFootprintNames();
    EXPECT_EQ(std::count_if(footprints.begin(), footprints.end(),
                            [](const std::string& line) { return line.find("Engine.ini.bad") != std::string::npos; }),
              1);
}

// No message box and no window: only the line on standard error that names
// the lock the running copy holds.
TEST_F(GameAppTest, SecondInstanceEndsAtOnceWithoutWindowSayingWhy)
{
    Platform::InstanceLockHandle first = nullptr;
    ASSERT_TRUE(CreateInstanceMutex(first));

    CTestGameApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Quor4 is already running (lock " + Platform::GetInstanceLockPath(kInstanceMutexName) + ")\n");
    EXPECT_EQ(ReadFootprintNames(), kMainControlFootprints);
    EXPECT_EQ(g_InitFile, nullptr);
    EXPECT_EQ(g_MainFrame, nullptr);
    EXPECT_EQ(app.m_AL, nullptr);
    ReleaseInstanceMutex(first);
    Platform::CloseInstanceLock(first);
}

TEST_F(GameAppTest, WrongWorkingFolderShowsTheLibraryMessageAndNothingElse)
{
    fs::remove_all(GameFolder() + "/data");
    CTestGameApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: Wrong working directory! Could not load DLLs!\n");
    std::vector<std::string> expected = kMainControlFootprints;
    expected.push_back("InitInstance");
    EXPECT_EQ(ReadFootprintNames(), expected);
    EXPECT_EQ(g_InitFile, nullptr);
    EXPECT_EQ(g_MainFrame, nullptr);
    ReleaseInstanceMutex(app.m_InstanceMutex);
}

TEST_F(GameAppTest, LayerThatFailsToStartShowsItsOwnErrorText)
{
    s_LayerFails = true;
    CTestGameApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: No render device\n");
    const std::vector<std::string> names = ReadFootprintNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Start Init AL");
    EXPECT_EQ(g_MainControl->m_Initialised, 0);
    // The application frees the layer that was left when it goes.
    EXPECT_NE(app.m_AL, nullptr);
    ReleaseInstanceMutex(app.m_InstanceMutex);
}

TEST_F(GameAppTest, BenchmarkInitPathReadsTheSettingsThereAndCreatesNoConfigFolder)
{
    struct SCase
    {
        const char* m_Suffix;
        const char16_t* m_Separator;
    };
    const SCase cases[] = {{"", u"\\"}, {"/", u""}, {"\\", u""}};
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.m_Suffix);
        const std::string folder = m_Home.Path("bench");
        WriteSettings(folder, [](CInitFile& settings) { settings.m_ScreenXSize = 1234; });
        SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + folder + item.m_Suffix).c_str()));

        CTestGameApp app;
        ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
        EXPECT_EQ(g_InitFile->m_ScreenXSize, 1234);
        const std::u16string expectedPath =
            Platform::Utf8ToUtf16((folder + item.m_Suffix).c_str()) + item.m_Separator + u"Engine.ini";
        EXPECT_EQ(std::u16string(g_InitFile->m_FilePath.GetString()), expectedPath);
        EXPECT_FALSE(fs::exists(NativePath(GetConfigFolder())));
        EXPECT_EQ(app.MainLoop(), 0);
    }
}

TEST_F(GameAppTest, StartRecordTakesDeviceKindAndTextureFormatFromTheSettings)
{
    struct SCase
    {
        int32 m_DirectXVersion;
        BYTE m_UseDDSTextures;
        int32 m_DeviceKind;
        bool m_Starts;
    };
    const SCase cases[] = {{9, 1, 2, true}, {10, 0, 3, true}, {8, 1, 1, true}, {11, 0, 1, true}, {0, 0, 1, true}};
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.m_DirectXVersion);
        const std::string folder = m_Home.Path("bench");
        WriteSettings(folder, [&](CInitFile& settings) {
            settings.m_DirectXVersion = item.m_DirectXVersion;
            settings.m_UseDDSTextures = item.m_UseDDSTextures;
            settings.m_ScreenXSize = 800;
            settings.m_ScreenYSize = 600;
        });
        SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + folder).c_str()));
        s_LayerRecord = SLayerRecord();

        CTestGameApp app;
        ASSERT_EQ(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL), item.m_Starts);
        ASSERT_TRUE(s_LayerRecord.m_Called);
        const ALInitStruct& record = s_LayerRecord.m_Parameters;
        EXPECT_EQ(record.m_DeviceKind, item.m_DeviceKind);
        EXPECT_EQ(record.m_TextureFormat, item.m_UseDDSTextures);
        EXPECT_EQ(record.m_Width, 800);
        EXPECT_EQ(record.m_Height, 600);
        EXPECT_FLOAT_EQ(record.m_InverseAspect, 0.75f);
        EXPECT_EQ(record.m_CameraInterpolationPeriod, 100);
        if (item.m_Starts) {
            EXPECT_EQ(app.MainLoop(), 0);
        } else {
            // A failed start leaves the program's exit to free these; the
            // next case makes its own.
            delete g_MainFrame;
            delete g_InitFile;
            ReleaseInstanceMutex(app.m_InstanceMutex);
        }
    }
}

TEST_F(GameAppTest, StartRecordCarriesTheTwentyTwoRenderOptionsOfTheSettings)
{
    const std::string folder = m_Home.Path("bench");
    WriteSettings(folder, [&](CInitFile& settings) {
        for (int32 index = 0; index < CInitFile::kQualityValueCount; ++index)
            settings.SetQualityValue(index, 100 + index);
        settings.m_RE_Cloud = 200;
        settings.m_RE_Framebuffer_Refraction = 201;
        settings.m_RE_TerrainRenderMode = 202;
    });
    SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + folder).c_str()));
    s_LayerRecord = SLayerRecord();
    CTestGameApp app;
    ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
    ASSERT_TRUE(s_LayerRecord.m_Called);
    const ALInitStruct& record = s_LayerRecord.m_Parameters;
    RenderQualitySettings quality;
    g_InitFile->FillRenderQuality(quality);
    const int32 ordered[22] = {quality.m_Antialiasing,  quality.m_Water,           quality.m_Reflection,
                               quality.m_Refraction,    quality.m_Shadows,         quality.m_Force,
                               quality.m_Terrain,       quality.m_TextureManager,  quality.m_Lighting,
                               quality.m_Borderline,    quality.m_Scattering,      quality.m_PostEffects,
                               quality.m_NormalMapping, quality.m_ParallaxMapping, quality.m_Anisotropic,
                               quality.m_AlphaToCoverage, quality.m_Influence,     quality.m_Cloth,
                               quality.m_Effects,       200,                       201,
                               202};
    std::set<int32> distinct;
    for (int32 i = 0; i < 22; ++i) {
        EXPECT_EQ(record.m_RenderOptions[i], ordered[i]) << "option " << i;
        distinct.insert(record.m_RenderOptions[i]);
    }
    EXPECT_EQ(distinct.size(), 22u) << "every option comes from its own setting";
    EXPECT_EQ(app.MainLoop(), 0);
}

TEST_F(GameAppTest, LoggerOutputFollowsIsLogFileOn)
{
    struct SCase
    {
        int32 m_IsLogFileOn;
        uint32 m_Flags;
    };
    const SCase cases[] = {
        {0, CLogger::OUTPUT_LISTENERS},
        {1, CLogger::OUTPUT_LISTENERS | CLogger::OUTPUT_FILE},
        {2, CLogger::OUTPUT_LISTENERS | CLogger::OUTPUT_FILE | CLogger::OUTPUT_NO_FLUSH},
        {3, CLogger::OUTPUT_LISTENERS},
        {-1, CLogger::OUTPUT_LISTENERS},
    };
    const uint32 previous = CLogger::GetInstance()->GetOutputFlags();
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.m_IsLogFileOn);
        WriteSettings(m_Home.Path("bench"), [&](CInitFile& settings) { settings.m_IsLogFileOn = item.m_IsLogFileOn; });
        SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + m_Home.Path("bench")).c_str()));
        CLogger::GetInstance()->SetOutputFlags(0);
        CTestGameApp app;
        ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
        EXPECT_EQ(CLogger::GetInstance()->GetOutputFlags(), item.m_Flags);
        EXPECT_EQ(app.MainLoop(), 0);
    }
    CLogger::GetInstance()->SetOutputFlags(previous);
}

TEST_F(GameAppTest, MainControlSwitchesFollowTheSettings)
{
    struct SCase
    {
        BYTE m_EnableUtilization;
        BYTE m_EnableFPS;
        BYTE m_EnableWatchThreads;
    };
    const SCase cases[] = {{0, 0, 1}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}};
    for (const SCase& item : cases) {
        SCOPED_TRACE(::testing::Message() << int(item.m_EnableUtilization) << int(item.m_EnableFPS)
                                          << int(item.m_EnableWatchThreads));
        WriteSettings(m_Home.Path("bench"), [&](CInitFile& settings) {
            settings.m_EnableUtilization = item.m_EnableUtilization;
            settings.m_EnableFPS = item.m_EnableFPS;
            settings.m_EnableWatchThreads = item.m_EnableWatchThreads;
        });
        SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + m_Home.Path("bench")).c_str()));
        CTestGameApp app;
        ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
        EXPECT_EQ(g_MainControl->m_ShowFrameRate, item.m_EnableFPS);
        ASSERT_NE(g_MainControl->m_FrameStatistics, nullptr);
        EXPECT_EQ(g_MainControl->m_FrameStatistics->IsOverlayShown(), item.m_EnableFPS != 0);
        EXPECT_EQ(g_MainControl->m_TimeKeeperOutput != nullptr, item.m_EnableUtilization != 0);
        EXPECT_EQ(CFileChangeManager::IsWatchThreadsEnabled(), item.m_EnableWatchThreads != 0);
        EXPECT_EQ(app.MainLoop(), 0);
    }
    CFileChangeManager::SetWatchThreadsEnabled(true);
}

TEST_F(GameAppTest, DisableHPTimerSwitchesTheTimerToTheTickCount)
{
    // The switch lasts for the process: checked in a child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WriteSettings(m_Home.Path("bench"), [](CInitFile& settings) { settings.m_DisableHPTimer = 1; });
            SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + m_Home.Path("bench")).c_str()));
            CTestGameApp app;
            if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
                std::exit(3);
            std::exit(CTimer::Instance().UsesPerformanceCounter() ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GameAppTest, StartRecordDefaultsField)
{
    const ALInitStruct record;
    EXPECT_EQ(record.m_Width, 0);
    EXPECT_EQ(record.m_Height, 0);
    EXPECT_FLOAT_EQ(record.m_InverseAspect, 1.0f);
    EXPECT_EQ(record.m_ColourDepth, 0);
    EXPECT_EQ(record.m_Windowed, 1);
    EXPECT_FLOAT_EQ(record.m_Gamma, 1.0f);
    EXPECT_EQ(record.m_Reserved, 0);
    EXPECT_EQ(record.m_CameraInterpolationPeriod, 100);
    EXPECT_EQ(record.m_ObjectLOD, 2);
    EXPECT_EQ(record.m_TextureFormat, 0);
    EXPECT_EQ(record.m_DeviceKind, 1);
    EXPECT_EQ(record.m_TextureMemoryManagement, 1);
    EXPECT_EQ(record.m_ModelMemoryManagement, 1);
    EXPECT_EQ(record.m_DeviceNumber, 0);
    EXPECT_EQ(record.m_VSync, 1);
    EXPECT_EQ(record.m_PreloadShaders, 0);
    EXPECT_EQ(record.m_RenderScheduler, 0);
    for (int32 option : record.m_RenderOptions)
        EXPECT_EQ(option, 0);
}

// With a window, the program runs until the window is closed. SDL's
// offscreen video driver gives a real (invisible) window with a GL context
// for the render engine; the child ends itself after 20 s so a loop that
// never ends fails instead of hanging.
TEST_F(GameAppTest, WindowedRunEndsWhenTheWindowIsClosed)
{
    // A windowed start: the offscreen driver lists no display mode to go full screen in.
    const std::string folder = m_Home.Path("bench");
    WriteSettings(folder, [](CInitFile& settings) {
        settings.m_ScreenFormat = 1;
        settings.m_ScreenXSize = 640;
        settings.m_ScreenYSize = 480;
    });
    SetProgramCommandLine(CZQString(("Quor4 /benchmarkinitpath " + folder).c_str()));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuorTest::ArmHangBound(20, 9);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("DISPLAY", ":0", 1);
            ::unsetenv("QUOR_HEADLESS");
            Platform::SetHeadlessForced(false);
            int32 code = 3;
            {
                // The application object goes before the exit: its end joins the job threads.
                CTestGameApp app;
                if (app.InitInstance(nullptr, Platform::SW_SHOWNORMAL) && !g_MainFrame->m_Window->IsHeadless()) {
                    app.BeginFrameLoop();
                    code = CloseWindowAndAnswerYes(app) ? app.ShutDownSequence() : 7;
                }
            }
            std::exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

// The tenth version, asked for by the command line or by the settings,
// starts on a real (offscreen) window: its device draws into a context of
// that window, frames run, and the run ends when the window is closed.
TEST_F(GameAppTest, TenthVersionStartsOnARealWindow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool byCommandLine : {true, false}) {
        SCOPED_TRACE(byCommandLine ? "command line" : "settings");
        const std::string folder = m_Home.Path(byCommandLine ? "bench" : "bench10");
        WriteSettings(folder, [byCommandLine](CInitFile& settings) {
            settings.m_ScreenFormat = 1;
            settings.m_ScreenXSize = 640;
            settings.m_ScreenYSize = 480;
            if (!byCommandLine)
                settings.m_DirectXVersion = 10;
        });
        SetProgramCommandLine(
            CZQString(("Quor4 /benchmarkinitpath " + folder + (byCommandLine ? " /benchmarkdxversion 10" : "")).c_str()));
        EXPECT_EXIT(
            {
                QuorTest::ArmHangBound(20, 9);
                ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
                ::setenv("DISPLAY", ":0", 1);
                ::unsetenv("QUOR_HEADLESS");
                Platform::SetHeadlessForced(false);
                int32 code = 3;
                {
                    CTestGameApp app;
                    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL) || g_MainFrame->m_Window->IsHeadless())
                        std::_Exit(3);
                    CRenderEngine* engine = app.m_AL->GetEngine();
                    auto* device = engine ? dynamic_cast<CDirect3D10*>(engine->m_pDevice) : nullptr;
                    auto* own = device ? dynamic_cast<D3D10Front::CDevice10*>(device->GetDevice()) : nullptr;
                    if (!own || app.m_AL->GetDeviceType() != 3)
                        std::_Exit(4);
                    if (own->Context().IsHeadless() ||
                        own->Context().GetWindow() != Platform::GetWindowHandle(*g_MainFrame->m_Window))
                        std::_Exit(5);
                    // Frames drawn through the window's context before the close.
                    app.BeginFrameLoop();
                    for (int32 frame = 0; frame < 5; ++frame)
                        if (app.RunFrame())
                            std::_Exit(6);
                    if (!CloseWindowAndAnswerYes(app))
                        std::_Exit(7);
                    if (own->GetRefusedCalls() != 0)
                        std::_Exit(8);
                    code = app.ShutDownSequence();
                }
                std::exit(code);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The video library loads EGL with Mesa's software driver for a window and
// unloads them when the window is refused; a block the driver keeps would
// reach the leak checker without a module name to suppress. The program's
// start tests pin them loaded before main (below); this child pins them
// again, as its own start is what needs them.
static void PinVideoLibraries() { QuorTest::PinMesaLibraries(); }

// The start-path children end a GL context and exit at once: pinned before
// main, no driver unloaded at the context's end leaves a thread-local block
// that the leak checker's tracer reads at exit.
[[maybe_unused]] static const bool s_MesaPinned = (QuorTest::PinMesaLibraries(), true);

// With a display, a window the video library refuses (wider than it allows)
// ends the start with the layer's message and -1; it never falls back to a
// headless run. SDL's dummy video driver stands for the display.
TEST_F(GameAppTest, WindowThatCannotBeOpenedShowsTheErrorAndEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteSettings(m_Home.Path("bench"), [](CInitFile& settings) {
        settings.m_ScreenXSize = 20000;
        settings.m_ScreenYSize = 768;
    });
    const std::string line = "Quor4 /benchmarkinitpath " + m_Home.Path("bench");
    EXPECT_EXIT(
        {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("DISPLAY", ":0", 1);
            ::unsetenv("QUOR_HEADLESS");
            Platform::SetHeadlessForced(false);
            PinVideoLibraries();
            SetProgramCommandLine(CZQString(line.c_str()));
            std::exit(WinMain(nullptr, nullptr, "", Platform::SW_SHOWNORMAL));
        },
        ::testing::ExitedWithCode(255), "Error: The main window could not be created \\(the window was refused: .+\\)\\.");
    // A display whose video can not be started is no reason to run headless either.
    EXPECT_EXIT(
        {
            ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            ::setenv("DISPLAY", ":0", 1);
            ::unsetenv("QUOR_HEADLESS");
            Platform::SetHeadlessForced(false);
            std::exit(WinMain(nullptr, nullptr, "", Platform::SW_SHOWNORMAL));
        },
        ::testing::ExitedWithCode(255), "Error: The main window could not be created \\(no video: .+\\)\\.");
}

// Exit codes: 0 after a normal run, the GUI compile and the build
// information; -1 (255) after every start-up failure.
TEST_F(GameAppTest, ExitCodes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(WinMain(nullptr, nullptr, "", Platform::SW_SHOWNORMAL)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            SetProgramCommandLine(CZQString("Quor4 /getbuildinfo"));
            std::exit(WinMain(nullptr, nullptr, "/getbuildinfo", Platform::SW_SHOWNORMAL));
        },
        ::testing::ExitedWithCode(0), "BuildInfo: v1\\.03\\.3650");
    EXPECT_EXIT(
        {
            // A folder where the cache can be written: the status says it was.
            // The child's exit removes it.
            CAppTempFolder folder;
            std::filesystem::create_directories(folder.Path("data/config/gui"));
            std::filesystem::current_path(folder.Path());
            SetProgramCommandLine(CZQString("Quor4 /compilegui"));
            std::exit(WinMain(nullptr, nullptr, "/compilegui", Platform::SW_SHOWNORMAL));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            Platform::InstanceLockHandle first = nullptr;
            if (!CreateInstanceMutex(first))
                std::exit(3);
            std::exit(WinMain(nullptr, nullptr, "", Platform::SW_SHOWNORMAL));
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            fs::current_path(m_Home.Path("logs"));
            std::exit(WinMain(nullptr, nullptr, "", Platform::SW_SHOWNORMAL));
        },
        ::testing::ExitedWithCode(255), "Wrong working directory! Could not load DLLs!");
    EXPECT_EXIT(
        {
            s_LayerFails = true;
            int32 code = -1;
            {
                CTestGameApp app;
                if (app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
                    code = app.MainLoop();
            }
            std::exit(code);
        },
        ::testing::ExitedWithCode(255), "Error: No render device");
}

// File system -------------------------------------------------------------

const std::vector<std::string> kAllArchives = {"data0.zqa",   "data1.zqa",   "data2.zqa",  "data3.zqa",
                                               "data4.zqa",   "data5.zqa",   "eng0.zqa",   "patch0.zqa",
                                               "patch1.zqa",  "patch2.zqa"};

TEST_F(GameAppTest, FileSystemMountsDataLanguageAndPatchArchivesInOrder)
{
    // Written in another order than mounted, with a stray archive beside them.
    WriteArchives({"patch2.zqa", "patch0.zqa", "eng0.zqa", "data5.zqa", "data0.zqa", "data3.zqa", "data1.zqa",
                   "data4.zqa", "data2.zqa", "patch1.zqa", "data6.zqa", "patch3.zqa"});
    CInitFile* settings = MakeSettings();
    CTestGameApp app;
    EXPECT_TRUE(app.InitFileSystem());
    EXPECT_EQ(MountedArchives(), kAllArchives);
    EXPECT_FALSE(g_bLooseDataFlag);
    EXPECT_FALSE(CResFile::GetInstance()->GetPreferLooseFiles());
    EXPECT_TRUE(CResFile::GetInstance()->IsIndexed());
    EXPECT_TRUE(CResFile::GetInstance()->IsMountingFinished());
    EXPECT_TRUE(CFileDatabase::GetInstance()->Contains("data/test/patch2.zqa.txt"));
    EXPECT_EQ(settings->m_LanguageTAG.CompareNoCase("eng"), 0);
}

TEST_F(GameAppTest, FileSystemMissingArchiveSetsTheLooseDataFlagAndMountsTheRest)
{
    struct SCase
    {
        const char* m_Missing;
    };
    const SCase cases[] = {{"data0.zqa"}, {"data3.zqa"}, {"data5.zqa"}, {"eng0.zqa"}, {"patch0.zqa"}, {"patch2.zqa"}};
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.m_Missing);
        ResetArchives();
        fs::remove_all(GameFolder() + "/maindata");
        fs::create_directories(GameFolder() + "/maindata");
        std::vector<std::string> expected;
        for (const std::string& name : kAllArchives) {
            if (name != item.m_Missing) {
                WriteArchive(name);
                expected.push_back(name);
            }
        }
        CInitFile* settings = MakeSettings();
        CTestGameApp app;
        EXPECT_FALSE(app.InitFileSystem());
        EXPECT_EQ(MountedArchives(), expected);
        EXPECT_TRUE(g_bLooseDataFlag);
        EXPECT_TRUE(CResFile::GetInstance()->IsMountingFinished());
        delete settings;
    }
}

TEST_F(GameAppTest, FileSystemWithoutArchivesIsLooseAndNotIndexed)
{
    CInitFile* settings = MakeSettings();
    CTestGameApp app;
    EXPECT_FALSE(app.InitFileSystem());
    EXPECT_TRUE(MountedArchives().empty());
    EXPECT_TRUE(g_bLooseDataFlag);
    EXPECT_FALSE(CResFile::GetInstance()->IsIndexed());
    EXPECT_TRUE(CResFile::GetInstance()->IsMountingFinished());
    EXPECT_EQ(settings->m_LanguageTAG.CompareNoCase("eng"), 0);
}

TEST_F(GameAppTest, FileSystemPreferLocalFilesSetsTheLooseDataFlagWithEveryArchivePresent)
{
    struct SCase
    {
        int32 m_PreferLocalFiles;
        bool m_Loose;
    };
    const SCase cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    WriteArchives(kAllArchives);
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.m_PreferLocalFiles);
        ResetArchives();
        CInitFile* settings = MakeSettings();
        settings->m_PreferLocalFiles = item.m_PreferLocalFiles;
        CTestGameApp app;
        EXPECT_TRUE(app.InitFileSystem());
        EXPECT_EQ(g_bLooseDataFlag, item.m_Loose);
        EXPECT_EQ(CResFile::GetInstance()->GetPreferLooseFiles(), item.m_Loose);
        EXPECT_EQ(MountedArchives(), kAllArchives);
        delete settings;
    }
}

TEST_F(GameAppTest, FileSystemTakesTheLanguageOfTheArchiveThatIsThere)
{
    WriteArchives({"data0.zqa", "data1.zqa", "data2.zqa", "data3.zqa", "data4.zqa", "data5.zqa", "fra0.zqa",
                   "patch0.zqa", "patch1.zqa", "patch2.zqa"});
    CInitFile* settings = MakeSettings();
    settings->m_LanguageTAG = "ger";
    CTestGameApp app;
    EXPECT_TRUE(app.InitFileSystem());
    EXPECT_STREQ(settings->m_LanguageTAG.GetString(), "fra");
    const std::vector<std::string> mounted = MountedArchives();
    ASSERT_EQ(mounted.size(), 10u);
    EXPECT_EQ(mounted[6], "fra0.zqa");
    EXPECT_FALSE(g_bLooseDataFlag);
}

TEST_F(GameAppTest, CommandLineArchivesMountAfterTheRegularOnesAndAreFound)
{
    WriteArchives(kAllArchives);
    WriteArchive("extra.zqa");
    SetProgramCommandLine(CZQString("Quor4 /zqa maindata/extra.zqa"));
    CTestGameApp app;
    ASSERT_TRUE(app.InitInstance(nullptr, Platform::SW_SHOWNORMAL));
    std::vector<std::string> expected = kAllArchives;
    expected.push_back("extra.zqa");
    EXPECT_EQ(MountedArchives(), expected);
    EXPECT_FALSE(g_bLooseDataFlag);
    EXPECT_TRUE(CResFile::GetInstance()->HasEntry("data/test/extra.zqa.txt"));
    EXPECT_TRUE(CFileDatabase::GetInstance()->Contains("data/test/extra.zqa.txt"));
    EXPECT_EQ(app.MainLoop(), 0);
}

TEST(GameAppLanguageTag, StemRule)
{
    struct SCase
    {
        std::vector<const char16_t*> m_Names;
        const char* m_Tag;
        const char* m_Expected;
    };
    const SCase cases[] = {
        // Only data and patch archives: the tag stays.
        {{u"maindata\\data0.zqa", u"maindata\\patch1.zqa"}, "eng", "eng"},
        {{u"maindata\\DATA0.zqa", u"maindata\\Patch2.zqa"}, "eng", "eng"},
        {{}, "eng", "eng"},
        // The configured language is there (any case): it stays.
        {{u"maindata\\eng0.zqa"}, "eng", "eng"},
        {{u"maindata\\ENG0.zqa"}, "eng", "eng"},
        {{u"maindata\\eng0.zqa"}, "ENG", "ENG"},
        // Another language: it becomes the tag.
        {{u"maindata\\data0.zqa", u"maindata\\fra0.zqa", u"maindata\\patch0.zqa"}, "ger", "fra"},
        // The last other stem in listing order wins...
        {{u"maindata\\fra0.zqa", u"maindata\\ita0.zqa"}, "ger", "ita"},
        // ...unless the configured one is found, which ends the search.
        {{u"maindata\\eng0.zqa", u"maindata\\fra0.zqa"}, "eng", "eng"},
        {{u"maindata\\fra0.zqa", u"maindata\\eng0.zqa", u"maindata\\ita0.zqa"}, "eng", "eng"},
        // The stem ends at the first digit, not at the last.
        {{u"maindata\\pol1x2.zqa"}, "eng", "pol"},
        {{u"maindata\\cze.zqa"}, "eng", "cze"},
        // A name that starts with a digit names no language.
        {{u"maindata\\0abc.zqa"}, "eng", "eng"},
        // Slashes of either kind.
        {{u"maindata/rus0.zqa"}, "eng", "rus"},
    };
    for (const SCase& item : cases) {
        std::vector<CZQStringW> names;
        for (const char16_t* name : item.m_Names)
            names.emplace_back(name);
        CZQString tag(item.m_Tag);
        const bool changed = CGameApp::SelectLanguageTag(names, tag);
        SCOPED_TRACE(item.m_Tag);
        EXPECT_STREQ(tag.GetString(), item.m_Expected);
        EXPECT_EQ(changed, std::string(item.m_Tag) != item.m_Expected);
    }
}

TEST(GameAppWebPage, OnlyWebAddressesAreOpened)
{
    struct SCase
    {
        const char16_t* m_Address;
        bool m_Web;
    };
    const SCase cases[] = {
        {u"http://example.com/survey", true},
        {u"https://example.com/survey?a=1&b=2", true},
        {u"HTTPS://EXAMPLE.COM", true},
        {u"https://", false},
        {u"http:/example.com", false},
        {u"ftp://example.com", false},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u" https://example.com", false},
        {u"--help", false},
        {u"", false},
    };
    for (const SCase& item : cases) {
        SCOPED_TRACE(Platform::Utf16ToUtf8(item.m_Address));
        EXPECT_EQ(IsWebPageAddress(CZQStringW(item.m_Address)), item.m_Web);
        if (!item.m_Web) {
            EXPECT_FALSE(OpenWebPage(CZQStringW(item.m_Address)));
        }
    }
}

} // namespace
