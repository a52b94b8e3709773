#pragma once
// The fixture of the tests that start the whole program headless in a child
// process: a home in a temporary folder with its log folder, no mounted
// archives, and settings for the ninth version (or the device of a case run on
// both devices) in a 64 x 64 window at the preset's qualities; the end puts the
// process back as it was.

#include "AppTestSupport.h"
#include "ProgramFrames.h"

#include "Game/GameEngine/GameEngine.h"
#include "app/GameApp.h"
#include "app/InitFile.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"
#include "tests/app/HangReport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

class CProgramStartFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        m_WasHeadless = Platform::IsHeadlessForced();
        Platform::SetHeadlessForced(true);
        std::filesystem::create_directories(m_Home.Path("logs"));
        CMemoryLog::Instance().SetLogFolder(m_Home.Path("logs"));
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        m_SettingsFolder = m_Home.Path("settings");
        std::filesystem::create_directories(m_SettingsFolder);
        SaveSettings();
    }
    // The settings file of the start: the headless defaults, then the test's change.
    void SaveSettings(void (*change)(CInitFile&) = nullptr)
    {
        CInitFile settings;
        settings.SetDefaults();
        settings.m_DirectXVersion = m_DeviceVersion;
        settings.m_ScreenFormat = 1;
        settings.m_ScreenXSize = 64;
        settings.m_ScreenYSize = 64;
        if (!m_DrawShadows)
            settings.SetQualityValue(kShadowQualityIndex, 0);
        if (change)
            change(settings);
        settings.m_FilePath = CZQStringW(CZQString((m_SettingsFolder + "/Engine.ini").c_str()));
        ASSERT_TRUE(settings.Save());
    }
    // Runs the bundled map (or another bundled level) with the fixture's
    // settings in a child process, which must end with status 0 (the run's
    // code); a watchdog ends it with 9 after the given seconds.
    void ExpectBundledMapRunEndsWell(int32 (*run)(const std::string&), int32 seconds,
                                     const std::string& level = "data/maps/FirstIsles.www")
    {
        ExpectLevelRunEndsWell(run, seconds, level);
    }
    // The same with another bundled level (its path in the game folder).
    void ExpectLevelRunEndsWell(int32 (*run)(const std::string&), int32 seconds, const std::string& level)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level " + level;
        EXPECT_EXIT(
            {
                QuorTest::ArmHangBound(seconds, 9);
                std::exit(run(commandLine));
            },
            ::testing::ExitedWithCode(0), "");
    }
    void TearDown() override
    {
        delete g_MainFrame;
        delete g_InitFile;
        CloseRegistryKeys();
        CResFile::GetInstance()->UnmountAll();
        CResFile::GetInstance()->SetPreferLooseFiles(false);
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString());
        CMemoryLog::Instance().SetLogFolder(std::string());
        Platform::ClearWindowMessages();
        Platform::SetHeadlessForced(m_WasHeadless);
        std::filesystem::current_path(m_OldFolder);
    }

    CTempHome m_Home;
    // The device version the settings ask for.
    int32 m_DeviceVersion = 9;
    // The shadow maps (2048 x 2048, cleared and drawn every frame) are a
    // third of a start's drawing in the software rasteriser, whatever the
    // view's size: the settings turn them off, as the options let a player,
    // unless a case looks at them or at the default view's pixels.
    static constexpr int32 kShadowQualityIndex = 16;
    bool m_DrawShadows = false;
    std::filesystem::path m_OldFolder;
    std::string m_SettingsFolder;
    bool m_WasHeadless = false;
};

// The start with a game view of the given size in pixels.
template <int32 Width, int32 Height>
class CProgramStartOnScreen : public CProgramStartFixture
{
protected:
    void SetUp() override
    {
        CProgramStartFixture::SetUp();
        SaveSettings([](CInitFile& settings) {
            settings.m_ScreenXSize = Width;
            settings.m_ScreenYSize = Height;
        });
    }
};

// A start-path case run once per device: the tenth, which a default start
// picks, and the ninth. Instantiate with
// INSTANTIATE_TEST_SUITE_P(Devices, Suite, kStartDevices, StartDeviceName).
template <class Base = CProgramStartFixture>
class CProgramStartOnDevice : public Base, public ::testing::WithParamInterface<int32>
{
protected:
    void SetUp() override
    {
        this->m_DeviceVersion = GetParam();
        Base::SetUp();
    }
};

inline const auto kStartDevices = ::testing::Values(10, 9);

inline std::string StartDeviceName(const ::testing::TestParamInfo<int32>& info)
{
    return "Direct3D" + std::to_string(info.param);
}
