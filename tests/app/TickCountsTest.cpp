// The synchronisation trace files every count of a tick under that tick:
// the world step's draws, the later steps' and those of the tick's commands
// all stand under the tick number that the checksum exchange sends after
// the tick, so an out-of-sync report carries the lines of the tick that
// differed.

#include "LevelStartTestSupport.h"
#include "ForwardingReceivers.h"

#include <string>

namespace
{

// Draws once in the given step of the tick whose world step starts at the
// tick counter "at", and notes the counter value the draw raised to.
class CDrawInStep : public ITickObserver
{
public:
    CDrawInStep(int32 step, int32 at) : m_Step(step), m_At(at) {}
    void OnTickStep(int32 step) override
    {
        if (step == CGameEngine::TICKSTEP_WORLD)
            m_TickAtStart = g_GameEngine->GetWorldManager()->GetTickCounter();
        if (step != m_Step || m_TickAtStart != m_At || m_Value != 0)
            return;
        g_GameEngine->NextRandom();
        m_Value = g_GameEngine->GetCheckSumCounter().GetValue();
    }
    int32 m_Step;
    int32 m_At;
    int32 m_TickAtStart = -1;
    int32 m_Value = 0;
};

// Draws once while the main control's command of a tick is carried out.
class CDrawInCommand : public CForwardingReceivers
{
public:
    void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override
    {
        if (record[0] == kMarker && g_GameEngine != nullptr) {
            g_GameEngine->NextRandom();
            m_Value = g_GameEngine->GetCheckSumCounter().GetValue();
        }
        CForwardingReceivers::ToMainControl(mainControl, record, senderSlot);
    }
    // A main-control command that does nothing.
    static constexpr int32 kMarker = 0x10000017;
    int32 m_Value = 0;
};

bool HasLine(int32 tick, const std::string& line)
{
    for (const CZQStringW& text : CSyncTrace::GetInstance()->GetTickLines(tick))
        if (Platform::Utf16ToUtf8(text.GetString()) == line)
            return true;
    return false;
}

class TickCountsTest : public CLevelStartFixture
{
};

} // namespace

TEST_F(TickCountsTest, EveryCountOfATickIsFiledUnderTheTickTheChecksumNames)
{
    ASSERT_TRUE(CSyncTrace::GetInstance()->IsActive());
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 i = 0; i < 3; ++i)
        ASSERT_TRUE(Tick());
    for (const int32 step : {static_cast<int32>(CGameEngine::TICKSTEP_WORLD),
                             static_cast<int32>(CGameEngine::TICKSTEP_GAME_END)}) {
        const int32 before = World()->GetTickCounter();
        CDrawInStep draw(step, before);
        m_Control->m_GameEngine->SetTickObserver(&draw);
        ASSERT_TRUE(Tick());
        m_Control->m_GameEngine->SetTickObserver(nullptr);
        const int32 tick = World()->GetTickCounter();
        ASSERT_EQ(tick, before + 1);
        ASSERT_GT(draw.m_Value, 0) << step;
        const std::string line = "NextRandom " + std::to_string(draw.m_Value);
        EXPECT_TRUE(HasLine(tick, line)) << "step " << step;
        EXPECT_FALSE(HasLine(before, line)) << "step " << step;
    }

    CDrawInCommand receivers;
    m_Control->SetCommandReceivers(&receivers);
    const int32 before = World()->GetTickCounter();
    m_Control->PostGameCommand({CDrawInCommand::kMarker, 0});
    for (int32 i = 0; i < 5 && receivers.m_Value == 0; ++i)
        ASSERT_TRUE(Tick());
    m_Control->SetCommandReceivers(nullptr);
    ASSERT_GT(receivers.m_Value, 0);
    const int32 tick = World()->GetTickCounter();
    ASSERT_GT(tick, before);
    EXPECT_TRUE(HasLine(tick, "NextRandom " + std::to_string(receivers.m_Value))) << "the command's tick";
    EXPECT_FALSE(HasLine(tick - 1, "NextRandom " + std::to_string(receivers.m_Value)));
}
