// The main control's small services: screenshot names and the countdown,
// the fade, the information popup, the version texts and their parser, the
// Easter weekend, the survey time, the trigger-engine installation, the key
// bindings and the default savegame name.

#include "app/MainControl.h"

#include "AppTestSupport.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameCreateParameters.h"
#include "Game/ThirdMessageList.h"
#include "al/ALImplementation.h"
#include "app/Console.h"
#include "app/InitFile.h"
#include "app/KeyFunctionTable.h"
#include "app/LanguageSubtitles.h"
#include "app/UserFolders.h"
#include "engine/files/LooseData.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/Timer.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GUIWindowStates.h"
#include "menus/SystemMessages.h"
#include "platform/File.h"
#include "platform/WideString.h"
#include "platform/LocalTime.h"
#include "tests/al/RenderQueueDecoder.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// Shared ground for the tests that need a control: a manual clock, a temporary home and a log
// folder of its own. The control is declared last and held by pointer, so SetUp can create it
// after the log folder is set and TearDown can destroy it before that setting is cleared.
class CServicesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMemoryLog::Instance().SetLogFolder(m_Logs.Path());
        // The window states are a singleton, so a window shown by an earlier test would still
        // count as visible without this reset.
        CGUIWindowStates::GetInstance().Reset();
        m_Control = std::make_unique<CMainControl>();
    }
    void TearDown() override
    {
        m_Control->ShutDown();
        m_Control.reset();
        CMemoryLog::Instance().SetLogFolder(std::string());
    }
    // The temporary stream closes at the end of the statement, so the file exists once the call
    // returns.
    void Touch(const std::string& name) const { std::ofstream(m_Logs.Path(name)) << "x"; }
    // The log folder doubles as the picture folder in the naming test, converted to the UTF-16
    // text the control works with.
    CZQStringW Folder() const { return CZQStringW(Platform::Utf8ToUtf16(m_Logs.Path().c_str()).c_str()); }

    CManualClock m_Clock {100000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    CTempHome m_Home;
    CAppTempFolder m_Logs;
    std::unique_ptr<CMainControl> m_Control;
};

// The empty subclasses exist for their names: googletest takes the suite name from the fixture
// class, and they share everything else.
class ScreenshotTest : public CServicesFixture
{
};
class FadeTest : public CServicesFixture
{
};
class PopupInfoTest : public CServicesFixture
{
};
// Needs no control, since its tests call only static members and free functions; it therefore
// derives from the plain test class.
class VersionTextTest : public ::testing::Test
{
};
class MainControlServicesTest : public CServicesFixture
{
};

// Answers that the query worked and found 0x100000 bytes, which is 1048576. That is not zero, but
// still too little for a screenshot request to be accepted.
bool NoSpace(const char*, uint64& freeBytes)
{
    freeBytes = 0x100000;
    return true;
}

std::string Narrow(const CZQStringW& text)
{
    return Platform::Utf16ToUtf8(text.GetString());
}

} // namespace

TEST_F(ScreenshotTest, TheNextFreeNumberAndOnlyFilesOfTheFormatCount)
{
    EXPECT_EQ(Narrow(CMainControl::NextScreenshotName(Folder(), CZQStringW(u"jpg"))), "screenshot0000.jpg");
    Touch("screenshot0000.jpg");
    Touch("screenshot0002.jpg");
    // The lowest free number wins, not the highest plus one: with 0000 and 0002 taken, the gap at
    // 0001 is filled.
    EXPECT_EQ(Narrow(CMainControl::NextScreenshotName(Folder(), CZQStringW(u"jpg"))), "screenshot0001.jpg");
    // Other formats and other names do not count.
    Touch("screenshot0001.bmp");
    Touch("screenshot12.tga");
    Touch("other0000.tga");
    // Numbering is separate for each extension, so the jpg files do not matter here, and
    // screenshot12.tga lacks the four digits.
    EXPECT_EQ(Narrow(CMainControl::NextScreenshotName(Folder(), CZQStringW(u"tga"))), "screenshot0000.tga");
    Touch("screenshot0000.tga");
    EXPECT_EQ(Narrow(CMainControl::NextScreenshotName(Folder(), CZQStringW(u"tga"))), "screenshot0001.tga");
}

TEST_F(ScreenshotTest, TheCountdownTakesThePictureOnTheThirdFrameInTheChosenFormat)
{
    CInitFile settings;
    CInitFile* old = g_InitFile;
    g_InitFile = &settings;
    settings.m_ScreenshotFormat = 2;
    // The main control frees the panel at shut-down.
    auto* panel = new CSystemMessagesListener;
    m_Control->m_SystemMessagesListener = panel;
    // Asking and stepping happen in one call: a request alone sets the countdown to 4, and this
    // frame's step brings it to 3.
    m_Control->TakeScreenshotStep(true);
    EXPECT_EQ(m_Control->m_ScreenshotCountdown, 3);
    EXPECT_TRUE(panel->IsPanelHidden());
    m_Control->TakeScreenshotStep(false);
    EXPECT_EQ(m_Control->m_ScreenshotCountdown, 2);
    // Reaching 1 is the moment of the picture. The panel stays hidden until then so that it is not
    // in the image, and is shown again in the same step.
    m_Control->TakeScreenshotStep(false);
    EXPECT_EQ(m_Control->m_ScreenshotCountdown, 1);
    EXPECT_FALSE(panel->IsPanelHidden());
    // The folder is made; headless no picture is written.
    const std::string folder = Platform::ToNativePath(GetScreenshotsFolder(CZQStringW()).GetString());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Two more steps show that the countdown runs from 1 to 0 and then stays there instead of
    // going negative.
    m_Control->TakeScreenshotStep(false);
    m_Control->TakeScreenshotStep(false);
    EXPECT_EQ(m_Control->m_ScreenshotCountdown, 0);
    g_InitFile = old;
}

TEST_F(ScreenshotTest, TheOffscreenPictureRendersIntoItsOwnTargetWithTheWiderView)
{
    CALImplementation layer;
    layer.CreateQueues();
    layer.SetCameraFile("");
    layer.CreateCameraAndLighting();
    CALCameraHandle& camera = *layer.GetCameraHandle();
    // A value other than the picture's 0.8, so that the check at the end can tell whether the
    // camera's own view was restored.
    camera.SetFieldOfView(0.5f, 0);
    m_Control->m_AL = &layer;
    // Drops what creating the camera queued, so the decoded commands come from
    // RenderOffscreenImage alone.
    layer.GetWriterQueue()->Reset();
    m_Control->RenderOffscreenImage();
    // The layer is a local, so the control must let go of it before the fixture's TearDown shuts
    // the control down.
    m_Control->m_AL = nullptr;
    const auto commands = QuorTest::DecodeQueue(*layer.GetWriterQueue());
    std::vector<int32> opcodes;
    for (const auto& command : commands)
        opcodes.push_back(command.m_Opcode);
    // The target, the frame into it (camera first), the picture, the target's end.
    const auto at = [&](int32 opcode) { return std::find(opcodes.begin(), opcodes.end(), opcode) - opcodes.begin(); };
    const auto end = static_cast<std::ptrdiff_t>(opcodes.size());
    // An opcode that does not occur gets the index end. Since the release is proved present here
    // and each LT below puts another opcode before it, the whole chain proves that those are
    // present too.
    ASSERT_LT(at(RC_RELEASE_RENDER_TARGET), end);
    EXPECT_LT(at(RC_CREATE_RENDER_TARGET), at(RC_BEGIN_FRAME));
    EXPECT_LT(at(RC_BEGIN_FRAME), at(RC_END_FRAME));
    EXPECT_LT(at(RC_END_FRAME), at(RC_SAVE_SCREENSHOT));
    EXPECT_LT(at(RC_SAVE_SCREENSHOT), at(RC_RELEASE_RENDER_TARGET));
    const auto& create = commands[static_cast<size_t>(at(RC_CREATE_RENDER_TARGET))];
    // The create command's first word is the target's id. Beginning the frame, saving and
    // releasing must all name the same id, or the picture would come from another target.
    const int32 target = create.Int(0);
    EXPECT_EQ(create.Int(1), 1280);
    EXPECT_EQ(create.Int(2), 1024);
    EXPECT_EQ(create.Int(3), 5);
    EXPECT_EQ(commands[static_cast<size_t>(at(RC_BEGIN_FRAME))].Int(0), target);
    EXPECT_EQ(commands[static_cast<size_t>(at(RC_SAVE_SCREENSHOT))].Int(0), target);
    EXPECT_EQ(commands[static_cast<size_t>(at(RC_RELEASE_RENDER_TARGET))].Int(0), target);
    // The camera went with 0.8 and has its own field of view back.
    const auto& sent = commands[static_cast<size_t>(at(RC_UPDATE_CAMERA))];
    EXPECT_FLOAT_EQ(sent.Record<SCameraProjection>(2).m_Words[1], 0.8f);
    // Both the working value and the committed one must be back at 0.5; a restore of just one
    // would leave the two out of step.
    EXPECT_FLOAT_EQ(camera.GetSlot(0).m_FieldOfView, 0.5f);
    EXPECT_FLOAT_EQ(camera.GetSlot(0).m_Committed.m_FieldOfView, 0.5f);
    // The id went back to the layer: free after the hot lists' rotations.
    for (int32 i = 0; i < CUniqueIDManager::kHotListCount; ++i)
        layer.GetIDManager().RotateHotList();
    const std::vector<int32> free = layer.GetIDManager().GetFreeIDs();
    EXPECT_NE(std::find(free.begin(), free.end(), target), free.end());
}

TEST_F(ScreenshotTest, WithoutFreeSpaceTheRequestShowsItsPopup)
{
    m_Control->m_FreeSpaceQuery = &NoSpace;
    EXPECT_FALSE(m_Control->RequestScreenshot());
    EXPECT_EQ(m_Control->m_ScreenshotCountdown, 0);
    EXPECT_EQ(m_Control->m_LastPopupTextId, 124313);
    // Asking through the frame step is refused in the same way, so the countdown does not start.
    m_Control->TakeScreenshotStep(true);
    EXPECT_EQ(m_Control->m_ScreenshotCountdown, 0);
    // With the replacement query cleared, the control falls back to its normal one and the request
    // is accepted.
    m_Control->m_FreeSpaceQuery = nullptr;
    EXPECT_TRUE(m_Control->RequestScreenshot());
    EXPECT_EQ(m_Control->m_ScreenshotCountdown, 4);
}

TEST_F(FadeTest, AFadeFromBlackQueuesItsMessageInTheTenthFrameAndEndsClear)
{
    m_Control->StartFade(1000, true);
    EXPECT_TRUE(m_Control->IsFading());
    EXPECT_FLOAT_EQ(m_Control->m_FadeAlpha, 255.0f);
    for (int32 frame = 1; frame <= 10; ++frame) {
        // Each call advances the fade by 100 of 1000, which takes 25.5 off the alpha: after frame
        // 4 it is 255 - 102 = 153.
        m_Control->UpdateFade(100);
        // The empty check must come first, because back() on an empty list is undefined.
        const bool queued = !m_Control->m_Messages.empty() && m_Control->m_Messages.back()[0] == 0x1000003B;
        EXPECT_EQ(queued, frame == 10) << frame;
        if (frame < 10) {
            EXPECT_NEAR(m_Control->m_FadeAlpha, 255.0f - 25.5f * static_cast<float>(frame), 0.01f) << frame;
        }
    }
    EXPECT_FLOAT_EQ(m_Control->m_FadeAlpha, 0.0f);
    // A fade from black keeps state 1 after its last frame, having queued 0x1000003B. The fade to
    // black below returns to state 0 by itself.
    EXPECT_EQ(m_Control->m_FadeState, 1);
    // To black ends opaque and stops.
    m_Control->StartFade(300, false);
    // Three frames of 100 use up the 300 exactly, so the alpha must land on 255 without
    // overshooting.
    for (int32 frame = 0; frame < 3; ++frame)
        m_Control->UpdateFade(100);
    EXPECT_FLOAT_EQ(m_Control->m_FadeAlpha, 255.0f);
    EXPECT_EQ(m_Control->m_FadeState, 0);
    m_Control->StartFade(300, false);
    // Resetting in the middle of a fade ends it at once and leaves the alpha at 255.
    m_Control->ResetFade();
    EXPECT_FALSE(m_Control->IsFading());
    EXPECT_FLOAT_EQ(m_Control->m_FadeAlpha, 255.0f);
    // The message 0x1000003A starts one: word 2 of 1 fades to black.
    const std::vector<int32> fade {0x1000003A, 2, 500, 1};
    // Calls the handler directly, so no frame step and no queue are involved.
    m_Control->HandleMessage(fade.data());
    EXPECT_EQ(m_Control->m_FadeState, 2);
}

TEST_F(PopupInfoTest, TheTextIdReachesTheWindowsLabel)
{
    m_Control->ShowPopupInfo(124306);
    EXPECT_TRUE(CGUIWindowStates::GetInstance().IsVisible("POPUP_INFO"));
    // The id is read back from the shared window states, under the label's own name and not the
    // window's.
    EXPECT_EQ(CGUIWindowStates::GetInstance().GetLabelTextId("POPUP_INFO_TEXT_LABEL"), 124306);
    EXPECT_EQ(m_Control->m_LastPopupTextId, 124306);
}

TEST_F(VersionTextTest, TheBuildCounterTextAndTheParserOverTheEdgeCases)
{
    EXPECT_EQ(CMainControl::GetBuildCounter(), 3650);
    CZQStringW text;
    CMainControl::GetBuildCounterString(text);
    EXPECT_EQ(Narrow(text), "v1.03.3650");
    EXPECT_EQ(std::string(CMainControl::GetVersionText().GetString()), "v1.03.3650");
    // One byte each for major and minor, then two bytes for the build: 0x01, 0x03 and 0x0E42,
    // which is 3650. The minor is padded to two digits and the build to four.
    EXPECT_EQ(Narrow(FormatVersionString(0x01030E42)), "v1.03.3650");
    EXPECT_EQ(ParseVersionString(FormatVersionString(0x01030E42)), 0x01030E42u);
    // Major 16 goes through the mask 0x8F.
    EXPECT_EQ(Narrow(FormatVersionString(0x10000001)), "v0.00.0001");
    // The parser answers 0 for text it refuses. Limits are 143 for the major (0x8F), 255 for the
    // minor and 65535 for the build, each accepted at the limit and refused one above it. Padding
    // is optional and blanks before a number are accepted, but anything after the build, even one
    // blank, makes the text invalid.
    const struct {
        const char16_t* m_Text;
        uint32 m_Word;
    } cases[] = {
        {u"v1.3.3650", 0x01030E42u},  {u"v1.03.3650x", 0},      {u"1.03.3650", 0},  {u"v1.03", 0},
        {u"v1.03.", 0},               {u"v144.0.0", 0},         {u"v143.255.65535", 0x8FFFFFFFu},
        {u"v1.256.0", 0},             {u"v1.0.65536", 0},       {u"v-1.0.0", 0},    {u"v 1. 2. 3", 0x01020003u},
        {u"", 0},                     {u"v1.03.3650 ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseVersionString(CZQStringW(c.m_Text)), c.m_Word) << Platform::Utf16ToUtf8(c.m_Text);
}

TEST_F(VersionTextTest, EasterWeekendsOf2010And2018)
{
    // Months count from 0, so 3 is April and 2 is March. Easter Sunday was 4 April in 2010, and
    // Saturday to Monday count. In 2018 it was 1 April, and there the Saturday, 31 March, is
    // expected not to count.
    const struct {
        int32 m_Year;
        int32 m_Month;
        int32 m_Day;
        bool m_Easter;
    } cases[] = {
        {2010, 3, 2, false}, {2010, 3, 3, true}, {2010, 3, 4, true}, {2010, 3, 5, true}, {2010, 3, 6, false},
        {2018, 2, 31, false}, {2018, 3, 1, true}, {2018, 3, 2, true}, {2018, 3, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEasterWeekend(c.m_Year - 1900, c.m_Month, c.m_Day), c.m_Easter)
            << c.m_Year << "-" << c.m_Month + 1 << "-" << c.m_Day;
}

TEST_F(VersionTextTest, StrcryptTwiceGivesTheTextBackAndDecorationFollowsTheLooseDataFlag)
{
    WCHAR text[] = u"hidden text";
    const WCHAR key[] = u"k3y0f14lett3rs";
    // Works in place and is its own inverse: the same key applied a second time must give the text
    // back.
    CMainControl::strcrypt2(text, key);
    EXPECT_NE(std::u16string(text), u"hidden text");
    CMainControl::strcrypt2(text, key);
    EXPECT_EQ(std::u16string(text), u"hidden text");
    // The flag is global, so its old value is kept and restored for the tests that follow.
    const bool old = g_bLooseDataFlag;
    g_bLooseDataFlag = false;
    EXPECT_EQ(Narrow(CMainControl::DecorateVersionText(CZQStringW(u"v1"))), "v1");
    g_bLooseDataFlag = true;
    EXPECT_EQ(Narrow(CMainControl::DecorateVersionText(CZQStringW(u"v1"))),
              "[game modding detected achievements deactivated] v1");
    g_bLooseDataFlag = old;
}

TEST_F(MainControlServicesTest, SurveyTimeCountsDownToZeroAndLeavesItsMarks)
{
    CInitFile settings;
    CInitFile* old = g_InitFile;
    g_InitFile = &settings;
    const int64 perSecond = CTimer::Instance().GetUnitsPerSecond();
    // With 250 s played, 400 becomes 150, while 100 stops at 0 instead of reaching -150. The
    // negative values are marks and not times, so they must pass through unchanged.
    for (const auto& [before, after] : std::vector<std::pair<int32, int32>> {{100, 0}, {400, 150}, {-1, -1}, {-2, -2}}) {
        settings.m_TesSurveyTime = before;
        // The total is kept in timer units, so 250 seconds have to be multiplied by the units per
        // second.
        m_Control->m_TickTiming[CMainControl::TICKTIMING_TOTAL] = 250 * perSecond;
        m_Control->CountDownSurveyTime();
        EXPECT_EQ(settings.m_TesSurveyTime, after) << before;
    }
    g_InitFile = old;
}

TEST_F(MainControlServicesTest, SettingTheSameTriggerEngineAgainKeepsIt)
{
    CTriggerEngine* first = m_Control->NewTriggerEngine();
    ASSERT_EQ(m_Control->m_TriggerEngine, first);
    // Installing an engine replaces the one before it. Without a check for the same pointer, the
    // control would free the engine it is about to keep.
    m_Control->SetTriggerEngine(first);
    EXPECT_EQ(m_Control->m_TriggerEngine, first);
    EXPECT_EQ(CTriggerEngine::GetInstance(), first) << "still alive";
    CTriggerEngine* second = m_Control->NewTriggerEngine();
    // Compared with null and not with first: if the old engine was freed, the new one may get the
    // same address, so a difference would prove nothing.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(m_Control->m_TriggerEngine, second);
}

TEST_F(MainControlServicesTest, KeyBindingsLoadTheKeyMapAndRunTheBindingsScript)
{
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::create_directories(m_Logs.Path("data/config/game"));
    // The control finds the two files through relative paths, so the working folder moves to the
    // temporary one before they are written and read.
    std::filesystem::current_path(m_Logs.Path());
    std::ofstream("data/config/game/keymapgold.ini") << "KD_ENTER=RETURN\n";
    std::ofstream("data/config/game/bindings.ini") << "bind(\"F5\",\"/quicksave\",0)\n";
    m_Control->InitUserInterface();
    ASSERT_NE(m_Control->m_KeyFunctions, nullptr);
    ASSERT_NE(m_Control->m_Console, nullptr);
    EXPECT_EQ(m_Control->GetKeyFunctions(), m_Control->m_KeyFunctions);
    // Every layout is emptied before the files are read again.
    m_Control->m_KeyFunctions->AddFromText("KD_OLD", 3, "F3");
    // Reads both files a second time. Layout 0 must still hold 2 entries afterwards; without the
    // emptying, old entries such as KD_OLD would survive a reload.
    m_Control->LoadKeyBindings();
    EXPECT_EQ(m_Control->m_KeyFunctions->GetLayout(3)->GetCount(), 0u);
    CKeyDef key;
    EXPECT_TRUE(m_Control->m_KeyFunctions->GetActionKeyDef("KD_ENTER", key));
    EXPECT_TRUE(m_Control->m_Console->GetKeyForCommand("/quicksave", key));
    EXPECT_EQ(m_Control->m_KeyFunctions->GetLayout(0)->GetCount(), 2u);
    // Must happen before the fixture is destroyed, because the temporary folder is then removed
    // and should not be the working folder.
    std::filesystem::current_path(old);
}

namespace
{

// Here the month counts from 1, so 3 gives the 03 in the save name, unlike the months passed to
// IsEasterWeekend.
bool PinnedTime(Platform::SLocalTime& out)
{
    out.m_Year = 2026;
    out.m_Month = 3;
    out.m_Day = 7;
    out.m_Hour = 9;
    out.m_Minute = 5;
    return true;
}

} // namespace

TEST_F(MainControlServicesTest, TheDefaultSaveNameAndTheMemoryInformation)
{
    Platform::SetLocalTimeSource(&PinnedTime);
    WCHAR buffer[64];
    CMainControl::DefaultSaveName(buffer, 64);
    EXPECT_EQ(Platform::Utf16ToUtf8(buffer), "savegame_2026_03_07_0905");
    // Nine units hold the eight letters of savegame and the terminator. A short buffer cuts the
    // name but must still leave it terminated.
    WCHAR small[9];
    CMainControl::DefaultSaveName(small, 9);
    EXPECT_EQ(Platform::Utf16ToUtf8(small), "savegame");
    // Puts the real clock back; the source is process-wide and would otherwise pin the time for
    // later tests.
    Platform::SetLocalTimeSource(nullptr);
    // A name from outside is cut to its file name inside the log folder.
    ASSERT_TRUE(m_Control->WriteMemoryInfo(CZQStringW(u"../../elsewhere/info.txt")));
    const std::string logs = Platform::ToNativePath(GetLogsFolder().GetString());
    std::ifstream in(logs + "/info.txt");
    std::string first;
    std::string second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, std::string(74, '-'));
    // No game was started in this test, so the report has only this line in place of a game's
    // figures.
    EXPECT_EQ(second, "No game running");
    EXPECT_TRUE(m_Control->WriteMemoryInfo(CZQStringW()));
    EXPECT_TRUE(std::filesystem::exists(logs + "/Quordane_MemoryInfo.txt"));
}

namespace
{

// A suite of its own, so a test filter can pick the threaded test alone, for instance under a
// sanitizer.
class TriggerKeyLockTest : public CServicesFixture
{
};

} // namespace

// Keys pressed in the game window reach the mission script from the window
// thread while the main thread steps the script: the last key is written and
// destroyed only under the engine's key lock (the thread-sanitizer run
// checks the order), and a key the script claims goes no further.
TEST_F(TriggerKeyLockTest, KeysFromTheWindowThreadMeetTheTriggerStepsUnderTheLock)
{
    CTriggerEngine* triggers = m_Control->m_TriggerEngine;
    ASSERT_NE(triggers, nullptr);
    triggers->SetPaused(false);
    // The letter keys, which all have scan codes; the script claims Q.
    constexpr uint32 kClaimed = 'Q';
    // Written before the window thread starts, and starting a thread orders earlier writes before
    // it, so this needs no lock. The same holds for m_GameRunning, which is changed again only
    // after the join.
    triggers->m_ClaimedKeys.insert(static_cast<int32>(kClaimed));
    m_Control->m_GameRunning = 1;
    std::atomic<bool> stop {false};
    std::atomic<int32> claimed {0};
    // Counts any letter other than Q that the script took; the main thread reads it after the
    // join.
    std::atomic<int32> wronglyClaimed {0};
    std::thread window([&] {
        // Cycles through A to Z until told to stop. Q has index 16, so it is the 17th key pressed
        // and then comes up once in every 26.
        for (uint32 letter = 0; !stop.load(); letter = (letter + 1) % 26) {
            const uint32 code = 'A' + letter;
            const CKeyDef key(std::vector<uint32> {code});
            if (m_Control->HandleKeyFunction(&key))
                (code == kClaimed ? claimed : wronglyClaimed).fetch_add(1);
        }
    });
    for (int32 step = 0; step < 2000; ++step) {
        CKeyDef last;
        // Hands out a copy while the other thread may be replacing the key. A torn read would show
        // up as a wrong key count or a code outside A to Z.
        if (triggers->GetLastKey(last)) {
            ASSERT_EQ(last.GetKeyCount(), 1);
            ASSERT_GE(last.GetVirtualKey(0), uint32('A'));
            ASSERT_LE(last.GetVirtualKey(0), uint32('Z'));
        }
        // One pending step per round, so the 2000 rounds must add up to exactly 2000 in
        // m_TriggerStepsRun.
        m_Control->m_PendingTriggerSteps = 1;
        m_Control->RunPendingTriggerSteps();
    }
    // Bounded: the window thread presses the claimed key at least once.
    for (int32 wait = 0; wait < 10000 && claimed.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Must come before the join, since the thread's loop ends only when it sees this flag.
    stop = true;
    window.join();
    EXPECT_EQ(m_Control->m_TriggerStepsRun, 2000);
    EXPECT_GT(claimed.load(), 0);
    EXPECT_EQ(wronglyClaimed.load(), 0) << "only the claimed key is taken";
    // Outside a game the script sees no key.
    m_Control->m_GameRunning = 0;
    const CKeyDef key(std::vector<uint32> {kClaimed});
    // The same key that was claimed before is now refused, so the running flag is checked as well
    // as the claimed set.
    EXPECT_FALSE(m_Control->HandleKeyFunction(&key));
}

// The settings file's gamma is clamped to the device's range before the
// render start record takes it.
TEST_F(MainControlServicesTest, StartRecordTakesTheGammaClampedToItsRange)
{
    CInitFile settings;
    settings.SetDefaults();
    CInitFile* old = g_InitFile;
    g_InitFile = &settings;
    // The range is 0.5 to 2.0 with both ends allowed: 0.1 is raised to 0.5 and 7.0 lowered to 2.0.
    // NaN compares false with every number, so an ordinary clamp would let it through; it has to
    // end up at 0.5.
    for (const auto& [file, taken] : std::vector<std::pair<float, float>> {
             {1.0f, 1.0f}, {0.1f, 0.5f}, {7.0f, 2.0f}, {2.0f, 2.0f}, {0.5f, 0.5f}, {std::nanf(""), 0.5f}}) {
        settings.m_Gamma = file;
        ALInitStruct record;
        ASSERT_TRUE(m_Control->FillRenderStartParameters(nullptr, &record));
        EXPECT_FLOAT_EQ(record.m_Gamma, taken) << file;
    }
    g_InitFile = old;
}

TEST_F(MainControlServicesTest, TheMainMenusSurveyAnswerAndQuitReachTheSettingsAndTheFrameStep)
{
    CInitFile settings;
    CInitFile* old = g_InitFile;
    g_InitFile = &settings;
    settings.m_TesSurveyTime = 400;
    // The host belongs to the control and writes to the same settings through g_InitFile, so the
    // answer can be read back from the local object.
    CMainMenuHost& host = m_Control->m_MainMenuHost;
    // One of the negative marks that the survey countdown leaves alone, so the answer is not
    // counted down later.
    host.SetTesSurveyTime(-2);
    EXPECT_EQ(settings.m_TesSurveyTime, -2);
    ASSERT_EQ(m_Control->m_QuitRequest, 0);
    host.RequestProgramQuit();
    // The menu only leaves a request here; the call itself must not end the program.
    EXPECT_EQ(m_Control->m_QuitRequest, 1);
    // Only web pages open, and never through a shell.
    EXPECT_FALSE(host.OpenWebPage(CZQStringW(u"file:///etc/passwd"), false));
    EXPECT_FALSE(host.OpenWebPage(CZQStringW(u"; rm -rf /"), false));
    g_InitFile = old;
}

TEST(LanguageSubtitlesTest, PolishAndCzechSwitchTheSubtitlesOnAndOtherLanguagesLeaveThem)
{
    const bool old = g_SubtitlesSwitch;
    // The tag has to match as a whole: polx and po are refused, so neither a prefix nor a
    // shortened tag is enough.
    for (const auto& [tag, on] : std::vector<std::pair<const char*, bool>> {
             {"pol", true}, {"cze", true}, {"eng", false}, {"ger", false}, {"", false}, {"polx", false}, {"po", false}}) {
        EXPECT_EQ(LanguageWantsSubtitles(CZQString(tag)), on) << tag;
        g_SubtitlesSwitch = false;
        ApplyLanguageSubtitles(CZQString(tag));
        EXPECT_EQ(g_SubtitlesSwitch, on) << tag;
        // A switch turned on by the console stays on.
        g_SubtitlesSwitch = true;
        // Applying a language may only turn the switch on. Even for eng, which does not ask for
        // subtitles, a switch that is already on must remain so.
        ApplyLanguageSubtitles(CZQString(tag));
        EXPECT_TRUE(g_SubtitlesSwitch) << tag;
    }
    g_SubtitlesSwitch = old;
}
