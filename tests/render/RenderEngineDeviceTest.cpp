/*
 * Drives a test engine whose device, managers and renderers write each notable call as a line into
 * one shared log, so that the order of calls can be compared as well as the results. Most tests
 * start the engine, which empties the log, then set what the device is to answer, make one engine
 * call and compare the log. They cover lost and reset devices, window changes, the values passed
 * on to the device, the render switches and the resource counts.
 */
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RenderEngineDeviceTest : public ::testing::Test
{
protected:
    void Start(CTestBackEnd& engine)
    {
        const std::vector<int32> words = TestStartupWords();
        DeviceSettings device;
        // SetWindow is later tested against this number: 5 is the window already in use.
        device.Window = 5;
        ASSERT_EQ(engine.Initialize(words.data(), device, RenderSettingsRecord()), 1);
        // Drops the lines of the start, so a test sees only what its own calls cause.
        m_Log.clear();
    }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    // The engines write into this log; as a fixture member it outlives those made inside a test.
    RenderLog m_Log;
};

// Renderers are told of the loss before managers, and of the reset after them; within each group
// the numbers rise both times.
const RenderLog kLostAndBack = {"renderer 7 lost",  "renderer 17 lost", "manager 2 lost",  "manager 30 lost",
                                "device reset",     "manager 2 reset",  "manager 30 reset", "renderer 7 reset",
                                "renderer 17 reset"};
} // namespace

TEST_F(RenderEngineDeviceTest, CheckDeviceTakesTheDevicesStateAndResetsWhenItCan)
{
    struct SCase
    {
        int32 deviceState;
        int32 resetResult;
        bool usable;
        int32 engineState;
        RenderLog log;
    };
    // State 1 is usable at once, 2 is not and causes no reset, 3 leads to a reset. If that fails,
    // the engine's state becomes 0 and nobody is told of a reset.
    const SCase cases[] = {
        {1, 1, true, 1, {}},
        {2, 1, false, 2, {}},
        {3, 1, true, 1, kLostAndBack},
        {3, 0, false, 0,
         {"renderer 7 lost", "renderer 17 lost", "manager 2 lost", "manager 30 lost", "device reset"}},
    };
    for (const SCase& c : cases) {
        CTestBackEnd engine(m_Log);
        Start(engine);
        // The state after a start is 2, so a 1 further down can only come from the check.
        EXPECT_EQ(engine.m_DeviceState, 2);
        engine.m_Device->m_State = c.deviceState;
        engine.m_Device->m_ResetResult = c.resetResult;
        EXPECT_EQ(engine.CheckDevice(), c.usable) << c.deviceState << c.resetResult;
        EXPECT_EQ(engine.m_DeviceState, c.engineState) << c.deviceState << c.resetResult;
        EXPECT_EQ(m_Log, c.log) << c.deviceState << c.resetResult;
        // A later check asks the device again.
        engine.m_Device->m_State = 1;
        EXPECT_TRUE(engine.CheckDevice());
        EXPECT_EQ(engine.m_DeviceState, 1);
        m_Log.clear();
    }
}

TEST_F(RenderEngineDeviceTest, ResetDeviceTellsOnlyWhenAsked)
{
    CTestBackEnd engine(m_Log);
    Start(engine);
    EXPECT_EQ(engine.ResetDevice(0), 1);
    EXPECT_EQ(m_Log, (RenderLog {"device reset"}));
    m_Log.clear();
    EXPECT_EQ(engine.ResetDevice(1), 1);
    EXPECT_EQ(m_Log, kLostAndBack);
    // The engine's state stays.
    EXPECT_EQ(engine.m_DeviceState, 2);
    engine.m_Device->m_ResetResult = 0;
    EXPECT_EQ(engine.ResetDevice(0), 0);
}

TEST_F(RenderEngineDeviceTest, SetWindowMovesTheDeviceOnlyToAnotherWindow)
{
    CTestBackEnd engine(m_Log);
    Start(engine);
    // The 0 means that the device was not moved: the window is the same here, and further down the
    // reset fails.
    EXPECT_EQ(engine.SetWindow(5), 0);
    EXPECT_TRUE(m_Log.empty());
    EXPECT_EQ(engine.SetWindow(9), 1);
    EXPECT_EQ(m_Log, kLostAndBack);
    EXPECT_EQ(engine.m_pDevice->GetSettings().Window, 9u);
    engine.m_Device->m_ResetResult = 0;
    EXPECT_EQ(engine.SetWindow(4), 0);

    // With no device both calls must still return.
    CRenderEngine bare;
    EXPECT_EQ(bare.SetWindow(3), 0);
    EXPECT_FALSE(bare.CheckDevice());
}

TEST_F(RenderEngineDeviceTest, MultisampleAnisotropyAndTheListsGoToTheDevice)
{
    CTestBackEnd engine(m_Log);
    Start(engine);
    engine.SetMultisampleMode(2, 0);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(m_Log, (RenderLog {"multisample 2", "device reset"}));
    m_Log.clear();
    // When the device refuses the mode, the reset is left out, even with notification asked for.
    engine.m_Device->m_SelectResult = 0;
    engine.SetMultisampleMode(1, 1);
    EXPECT_EQ(m_Log, (RenderLog {"multisample 1"}));
    m_Log.clear();
    engine.SetMaxAnisotropy(16);
    EXPECT_EQ(m_Log, (RenderLog {"anisotropy 16"}));

    engine.m_Device->AddMultisampleMode("2x");
    engine.m_Device->AddMultisampleMode("4x");
    // The old entry must vanish: the list is replaced, not extended.
    std::vector<std::string> names {"old"};
    EXPECT_EQ(engine.GetMultisampleModeNames(names), 2);
    EXPECT_EQ(names, (std::vector<std::string> {"2x", "4x"}));
}

TEST_F(RenderEngineDeviceTest, RenderSwitchesToggleAsAGroup)
{
    CTestBackEnd engine(m_Log);
    engine.SetRenderSwitch(2, 0x1);
    // One set bit of the mask is enough to clear them all: 0x1 with mask 0x3 gives 0, where a
    // bitwise flip would give 0x2. The next call finds none set and sets both. The mask comes
    // first here, the word second.
    engine.ToggleRenderSwitch(0x3, 2);
    EXPECT_EQ(engine.m_RenderSwitches[2], 0u);
    engine.ToggleRenderSwitch(0x3, 2);
    EXPECT_EQ(engine.m_RenderSwitches[2], 0x3u);
    EXPECT_TRUE(engine.IsRenderSwitchSet(2, 0x2));
    engine.ClearRenderSwitch(2, 0x1);
    EXPECT_EQ(engine.m_RenderSwitches[2], 0x2u);
    engine.SetRenderSwitch(4, 0x1);
    // The pass flags come from word 4; word 2 still holds 0x2 and does not show.
    EXPECT_EQ(engine.GetPassFlags(), 0x1u);
    // Words outside 0 to 6 are left alone.
    engine.ToggleRenderSwitch(0x1, 7);
    engine.SetRenderSwitch(-1, 0x1);
    EXPECT_FALSE(engine.IsRenderSwitchSet(7, 0xFFFFFFFFu));
}

TEST_F(RenderEngineDeviceTest, ResourceCountsSumTheManagers)
{
    CTestBackEnd engine(m_Log);
    Start(engine);
    EXPECT_EQ(engine.GetResourceCount(), 0);
    CTestBackEnd counting(m_Log);
    counting.m_ShaderResources = 5;
    counting.m_PostEffectResources = 3;
    Start(counting);
    // The sum of the two managers' counts, 5 and 3.
    EXPECT_EQ(counting.GetResourceCount(), 8);
    counting.TrimResources();
    EXPECT_EQ(counting.GetGrannyMemory(), 0);
}
