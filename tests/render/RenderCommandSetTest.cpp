/*
 * Drives render commands through the message queue and checks what they leave behind in the
 * engine, the device and the replies. A test writes opcodes with their arguments through Writer(),
 * runs ProcessFrame to execute them, and calls ProcessReplies before it looks at m_Received.
 * CCommandInterface ties the test engine to a CCommandDevice, whose overrides record the calls
 * instead of drawing. Render targets report their end into a log that the test owns, so the log
 * has to outlive the interface.
 */
#include "render/core/ConstantsCache.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderTarget.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/TextureManager.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Keeps a reference to the test's vector and still writes to it from the destructor, so the vector
// must be declared before whatever ends up deleting the target.
class CLoggingTarget : public CRenderTarget
{
public:
    explicit CLoggingTarget(std::vector<std::string>& log) : m_Log(log) {}
    ~CLoggingTarget() override { m_Log.push_back("target deleted"); }
    int32 Finish() override
    {
        m_Log.push_back("target finished");
        return 1;
    }
    std::vector<std::string>& m_Log;
};

class CCommandDevice : public CTestDevice
{
public:
    // Returns a cache on which Init has already run; the timer test then looks up kConstantTimer
    // in it directly.
    CConstantsCache* NewConstantsCache() override
    {
        struct CCache : CConstantsCache
        {
            CConstant* CreateConstant() override { return new CConstant; }
        };
        CConstantsCache* cache = new CCache;
        cache->Init();
        return cache;
    }
    CShaderInclude* NewShaderInclude() override { return new CShaderInclude; }
    void SetGamma(const float* gamma) override { m_Gamma = *gamma; }
    // With a clock attached each flush costs five units, so a time measured across a flush is not
    // zero. Without a clock only the count moves.
    void Flush() override
    {
        ++m_Flushes;
        if (m_Clock)
            m_Clock->Advance(5);
    }
    int32 GetShaderModel() override { return 3; }
    // Six bytes are the two UTF-16 letters and the terminator: 3 * 2.
    void GetAdapterDescription(WCHAR* buffer) override { std::memcpy(buffer, u"GL", 6); }
    // Turns the call into one comparable line. A null target stands for the back buffer, and the
    // file name is reduced to its length: u"shot.png" with sign 1 and flags 0x20 gives "target 8 1
    // 32".
    void SaveRenderTargetToFile(CRenderTarget* target, const WCHAR* file, int32 sign, uint32 flags) override
    {
        m_Saved.push_back((target ? "target " : "back buffer ") + std::to_string(std::u16string(file).size()) + " " +
                          std::to_string(sign) + " " + std::to_string(flags));
    }
    void Add(const char* name) { AddMultisampleMode(MultisampleMode {name, 0, 0, 0}); }
    CRenderTarget* NewRenderTarget(const void*) override
    {
        if (!m_TargetLog)
            return nullptr;
        CLoggingTarget* target = new CLoggingTarget(*m_TargetLog);
        target->device = this;
        return target;
    }

    float m_Gamma = 0.0f;
    int32 m_Flushes = 0;
    // Borrowed from the test; null leaves time standing still.
    CManualClock* m_Clock = nullptr;
    std::vector<std::string> m_Saved;
    // Render targets are made only while there is a log for them.
    std::vector<std::string>* m_TargetLog = nullptr;
};

class CCommandInterface : public CTestGameInterface
{
public:
    // The engine gets the address of a member, so it must not outlive or delete the device. The
    // qualified call runs CDirect3D's own Create, whatever a derived class overrides.
    CCommandInterface()
    {
        m_TestEngine.m_pDevice = &m_CommandDevice;
        m_Engine = &m_TestEngine;
        m_CommandDevice.CDirect3D::Create(DeviceSettings(), &m_TestEngine);
        m_TestEngine.m_DeviceState = 1;
    }
    // m_CommandDevice is destroyed before the inherited m_TestEngine, so the pointer is cleared
    // here; otherwise the engine would hold a dead device during its own teardown.
    ~CCommandInterface() override { m_TestEngine.m_pDevice = nullptr; }
    // Keeps the last record and counts the calls, so a test can tell one delivery from several.
    void OnDeviceInfo(DeviceInfoRecord info) override
    {
        m_Info = info;
        ++m_InfoCalls;
    }
    bool FrameOpen() const { return m_FrameOpen; }
    size_t ReleaseListSize() const { return m_ReleaseList.size(); }
    // The texture manager that keeps the pooled render targets.
    void AddTextureManager(std::vector<std::string>& targetLog)
    {
        m_CommandDevice.m_TargetLog = &targetLog;
        CTextureManager* textures = new CTextureManager;
        textures->engine = &m_TestEngine;
        m_TestEngine.m_Managers[MANAGER_TEXTURE] = textures;
    }

    CCommandDevice m_CommandDevice;
    DeviceInfoRecord m_Info {};
    int32 m_InfoCalls = 0;
};

// No word count goes into the stream here, so the list must match what the opcode reads; a word
// too few or too many would shift the commands behind it.
void Write(CMessageQueue* queue, int32 opcode, std::initializer_list<int32> words)
{
    WriteRenderOpcode(queue, opcode);
    for (int32 word : words)
        WriteRenderData(queue, 4, &word);
}

} // namespace

TEST(RenderCommandSetTest, DeviceAndEngineCommands)
{
    CCommandInterface gi;
    CCommandDevice& device = gi.m_CommandDevice;
    // The first query answers 77 and resets the counter, so the second, in the same frame, answers
    // 0.
    device.m_PrimitiveCounters[PT_TRIANGLELIST] = 77;
    const float gamma = 1.5f;
    WriteRenderCommandData(gi.Writer(), RC_SET_GAMMA, 4, &gamma);
    Write(gi.Writer(), RC_QUERY_PRIMITIVE_COUNT, {9, PT_TRIANGLELIST});
    Write(gi.Writer(), RC_QUERY_PRIMITIVE_COUNT, {10, PT_TRIANGLELIST});
    // A type outside the five counters reads none and answers nothing.
    Write(gi.Writer(), RC_QUERY_PRIMITIVE_COUNT, {11, 5});
    Write(gi.Writer(), RC_QUERY_PRIMITIVE_COUNT, {12, -1});
    // Two modes are added so that the count reply reads "20:13,2".
    device.Add("0x");
    device.Add("4x");
    Write(gi.Writer(), RC_QUERY_MULTISAMPLE_COUNT, {13});
    // Steps 13, 40 and 20 are disabled and 20 is enabled again, which leaves only bit 13. Step 40
    // would fit a 64-bit mask, so its missing bit shows a limit on the step number and not on the
    // mask's width.
    Write(gi.Writer(), RC_DISABLE_DRAW_STEP, {13});
    Write(gi.Writer(), RC_DISABLE_DRAW_STEP, {40});
    Write(gi.Writer(), RC_DISABLE_DRAW_STEP, {20});
    Write(gi.Writer(), RC_ENABLE_DRAW_STEP, {20});
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    WriteRenderCommandData(gi.Writer(), RC_SET_CLEAR_COLOUR, 16, colour);
    WriteRenderOpcode(gi.Writer(), RC_QUERY_DEVICE_INFO);
    WriteRenderOpcode(gi.Writer(), RC_QUERY_RESOURCE_COUNT);
    ASSERT_TRUE(gi.ProcessFrame(false));
    gi.ProcessReplies();

    EXPECT_EQ(device.m_Gamma, 1.5f);
    EXPECT_EQ(device.m_PrimitiveCounters[PT_TRIANGLELIST], 0u);
    // Each string is the reply type, a colon and the arguments. Ids 11 and 12 are missing because
    // their primitive types were refused.
    EXPECT_EQ(gi.m_Received, (std::vector<std::string> {"0:9,3,77", "0:10,3,0", "20:13,2", "23:0"}));
    EXPECT_EQ(gi.m_TestEngine.m_DisabledDrawSteps, uint64(1) << 13);
    EXPECT_EQ(device.GetSettings().ClearColour[1], 0.5f);
    // Opcode 15 calls the receiver at once, with the version of the device type.
    ASSERT_EQ(gi.m_InfoCalls, 1);
    EXPECT_EQ(gi.m_Info.m_Direct3DVersion, 9.0f);
    EXPECT_EQ(gi.m_Info.m_ShaderModel, 3.0f);
    EXPECT_EQ(gi.m_Info.m_VideoMemoryMB, 512u);
    EXPECT_EQ(std::u16string(gi.m_Info.m_AdapterDescription), u"GL");

    // The clear colour from a device settings record.
    DeviceSettings settings;
    settings.ClearColour[0] = 0.125f;
    WriteRenderCommandData(gi.Writer(), RC_SET_CLEAR_COLOUR_FROM_SETTINGS, sizeof(settings), &settings);
    // A 55-byte list follows the full record; the frame still has to succeed with the colour in
    // place.
    WriteRenderCommandData(gi.Writer(), RC_SET_CLEAR_COLOUR_FROM_SETTINGS, 55, &settings);
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(device.GetSettings().ClearColour[0], 0.125f);
}

TEST(RenderCommandSetTest, TheTimeStepWrapsAtAnHourAndSetsTheTimer)
{
    CCommandInterface gi;
    CConstant* timer = gi.m_CommandDevice.GetConstantsCache()->GetConstant(kConstantTimer);
    ASSERT_NE(timer, nullptr);
    // 3599.5 s plus a step of 1000 ms is 3600.5 s, which wraps to 0.5 s. Floats near 3600 lie
    // about 0.00024 apart, hence the tolerance of 1e-3.
    gi.m_TestEngine.m_Time[0] = 3599.5f;
    Write(gi.Writer(), RC_ADVANCE_TIME, {1000});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_TestEngine.m_FrameTime, 1000);
    EXPECT_EQ(gi.m_TestEngine.m_TotalTime, 1000);
    EXPECT_NEAR(gi.m_TestEngine.m_Time[0], 0.5f, 1e-3f);
    EXPECT_NEAR(timer->GetFloats()[0], 0.5f, 1e-3f);
    // Taken after the first step, so that any write made by the zero step would show as a
    // difference.
    const int32 changes = timer->m_ChangeCount;
    Write(gi.Writer(), RC_ADVANCE_TIME, {0});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(timer->m_ChangeCount, changes) << "an unchanged time is not written";
    // The frame time holds the latest step and is not a sum: it falls from 1000 back to 0.
    EXPECT_EQ(gi.m_TestEngine.m_FrameTime, 0);
}

TEST(RenderCommandSetTest, TheFrameBracketMeasuresAndReportsTheGpuTime)
{
    CCommandInterface gi;
    gi.m_CommandDevice.m_Clock = &gi.m_Clock;
    // Replies of this type show up in m_Received as "intercepted 2".
    gi.m_InterceptedType = 2;
    // This bracket runs without a measurement request, so the time stays zero and nothing is
    // reported.
    Write(gi.Writer(), RC_BEGIN_FRAME, {-1, 0});
    WriteRenderOpcode(gi.Writer(), RC_END_FRAME);
    ASSERT_TRUE(gi.ProcessFrame(false));
    gi.ProcessReplies();
    EXPECT_TRUE(gi.m_Received.empty()) << "no reply for a zero time";
    EXPECT_EQ(gi.m_TestEngine.GetFrameCounter(), 1);
    EXPECT_FALSE(gi.FrameOpen());

    // The request comes before the bracket it is meant to measure. Begin and end then go through
    // separate ProcessFrame calls, which shows that a frame stays open between them.
    WriteRenderOpcode(gi.Writer(), RC_MEASURE_GPU_TIME);
    Write(gi.Writer(), RC_BEGIN_FRAME, {-1, 0});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_TRUE(gi.FrameOpen());
    WriteRenderOpcode(gi.Writer(), RC_END_FRAME);
    ASSERT_TRUE(gi.ProcessFrame(false));
    gi.ProcessReplies();
    EXPECT_EQ(gi.m_CommandDevice.m_Flushes, 2);
    EXPECT_EQ(gi.m_Received, (std::vector<std::string> {"intercepted 2"}));
    // The time reads zero again once the reply is out.
    EXPECT_EQ(gi.m_TestEngine.m_GpuTime, 0);
}

TEST(RenderCommandSetTest, AReleasedRenderTargetLivesUntilTheEndOfTheFrame)
{
    // Declared before the interface and so destroyed after it; a target deleted during teardown
    // can still write here.
    std::vector<std::string> log;
    CCommandInterface gi;
    gi.AddTextureManager(log);
    Write(gi.Writer(), RC_CREATE_RENDER_TARGET, {30, 64, 32, 1});
    // A taken id makes no second target.
    Write(gi.Writer(), RC_CREATE_RENDER_TARGET, {30, 64, 32, 1});
    Write(gi.Writer(), RC_BEGIN_FRAME, {30, 0});
    // Released inside an open frame that draws into it: the id becomes free at once, while the
    // object moves to the release list.
    Write(gi.Writer(), RC_RELEASE_RENDER_TARGET, {30});
    // A second release finds no entry.
    Write(gi.Writer(), RC_RELEASE_RENDER_TARGET, {30});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(gi.m_TestEngine.m_pFrameTarget != nullptr, true) << "the frame draws into the released target";
    EXPECT_EQ(gi.ReleaseListSize(), 1u);
    EXPECT_TRUE(gi.IsObjectSlotFree(30));
    // Ending the frame empties the release list, and the target is finished before it is deleted.
    WriteRenderOpcode(gi.Writer(), RC_END_FRAME);
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(log, (std::vector<std::string> {"target finished", "target deleted"}));
    EXPECT_EQ(gi.ReleaseListSize(), 0u);
}

TEST(RenderCommandSetTest, ScreenshotsOfTheBackBufferAndOfATarget)
{
    std::vector<std::string> log;
    CCommandInterface gi;
    gi.AddTextureManager(log);
    Write(gi.Writer(), RC_CREATE_RENDER_TARGET, {31, 64, 32, 1});
    int32 texture = 0;
    // Slot 32 holds an object of another kind, so asking for it as a render target must fail.
    gi.SetObjectSlot(32, &texture, 6);
    const std::u16string file = u"shot.png";
    // Id -1 means the back buffer and is postponed, 31 is saved at once, 32 has the wrong kind and
    // 7 is an empty slot. One file is therefore written in this frame.
    for (int32 id : {-1, 31, 32, 7}) {
        WriteRenderCommand(gi.Writer(), RC_SAVE_SCREENSHOT, id);
        // The length counts bytes with the terminator: (8 + 1) * 2 = 18.
        WriteRenderData(gi.Writer(), static_cast<uint32>((file.size() + 1) * 2), file.c_str());
        const int32 sign = 1;
        const int32 flags = 0x20;
        WriteRenderData(gi.Writer(), 4, &sign);
        WriteRenderData(gi.Writer(), 4, &flags);
    }
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_CommandDevice.m_Saved, (std::vector<std::string> {"target 8 1 32"}));
    EXPECT_EQ(gi.m_TestEngine.m_ScreenshotPending, 1);
    // Command 2 renders without presenting: the back buffer waits for 12.
    WriteRenderOpcode(gi.Writer(), RC_RENDER_FRAME);
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_CommandDevice.m_Saved.size(), 1u);
    // A begin and end pair presents the frame, and that lets the waiting back buffer shot go out.
    // It lands after the target's shot although it was requested first.
    Write(gi.Writer(), RC_BEGIN_FRAME, {-1, 0});
    WriteRenderOpcode(gi.Writer(), RC_END_FRAME);
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_CommandDevice.m_Saved,
              (std::vector<std::string> {"target 8 1 32", "back buffer 8 1 32"}));
    // The slot points at a local variable, so it is emptied before that variable goes out of
    // scope.
    gi.SetObjectSlot(32, nullptr, 0);
}

TEST(RenderCommandSetTest, EveryOpcodeWithItsArgumentsKeepsTheStreamInStep)
{
    CCommandInterface gi;
    for (int32 opcode = 0; opcode < kRenderCommandCount; ++opcode) {
        // The marker differs for each opcode: 1006 after opcode 6, 1007 after opcode 7. A command
        // that reads too much or too little spoils its own marker, and a value left from the round
        // before cannot pass.
        WriteRowThenMarker(gi.Writer(), opcode, 1000 + opcode);
        ASSERT_TRUE(gi.ProcessFrame(false));
        ASSERT_EQ(gi.Word1(), 1000 + opcode) << GetRenderCommandRow(opcode)->m_Name;
    }
}

TEST(RenderCommandSetTest, SettingsAndTrimmingReachTheEngine)
{
    struct CTrimmed : CManager
    {
        void TrimResources() override { ++m_Trims; }
        int32 m_Trims = 0;
    };
    CCommandInterface gi;
    CTrimmed* manager = new CTrimmed;
    gi.m_TestEngine.m_Managers[MANAGER_LIGHT] = manager;
    CTestEngineSettings* settings = new CTestEngineSettings;
    settings->SetEngine(&gi.m_TestEngine);
    gi.m_TestEngine.m_pSettings = settings;
    RenderSettingsRecord record;
    // Picks a value that differs from the current one, 1 for 0 and 0 for anything else, so the
    // check cannot pass without the command.
    const int32 other = settings->GetRecord().m_Settings[5] == 0 ? 1 : 0;
    record.m_Settings[5] = other;
    WriteRenderCommandData(gi.Writer(), RC_APPLY_SETTINGS, sizeof(record), &record);
    WriteRenderOpcode(gi.Writer(), RC_TRIM_RESOURCES);
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(settings->GetRecord().m_Settings[5], other);
    EXPECT_EQ(manager->m_Trims, 1);
}
