// The script's interface switch (action 670) on a game with the program's
// tool bar: the HUD, the engine's flag and the tool tips follow together, and
// "2" turns to the other state of the tool bar's HUD.

#include "Game/Ablauf/TriggerEngine.h"
#include "tests/Game/Ablauf/TriggerLines.h"
#include "tests/Game/PlayerTestSupport.h"
#include "tests/menus/InGameCreatorsGuard.h"

#include "gui/widgets/ToolTipManager.h"
#include "menus/hud/QuorToolBar.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class InterfaceSwitchToolBarTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        m_Triggers = std::make_unique<CTriggerEngine>();
        m_Triggers->SetGameEngine(m_Engine.get());
        ASSERT_NE(m_Engine->GetToolBar(), nullptr);
    }
    void TearDown() override
    {
        m_Triggers.reset();
        CBundledGameTest::TearDown();
    }
    bool Do(const char* code) { return TriggerLines::Do(*m_Triggers, 670, code); }

    // Made before the engine, so that it gets its tool bar.
    QuorTest::CScopedInGameCreators m_Creators;
    std::unique_ptr<CTriggerEngine> m_Triggers;
};

TEST_F(InterfaceSwitchToolBarTest, TheHUDTheFlagAndTheToolTipsSwitchTogether)
{
    CQuorToolBar& toolBar = *m_Engine->GetToolBar();
    CToolTipManager* tips = CToolTipManager::GetInstance();
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(toolBar.IsHUDEnabled());
    struct SCase
    {
        const char* code;
        bool on;
    };
    const SCase cases[] = {{"0", false}, {"0", false}, {"2", true}, {"2", false}, {"1", true},
                           {"3", true},  {"-1", true}, {"2", false}, {"1", true}};
    for (const SCase& row : cases) {
        EXPECT_TRUE(Do(row.code));
        EXPECT_EQ(toolBar.IsHUDEnabled(), row.on) << row.code;
        EXPECT_EQ(m_Engine->m_InterfaceEnabled, row.on) << row.code;
        EXPECT_EQ(tips->IsEnabled(), row.on) << row.code;
    }
}

// "2" reads the tool bar's HUD: a HUD switched off elsewhere comes back on,
// whatever the engine's flag says.
TEST_F(InterfaceSwitchToolBarTest, TheToggleFollowsTheToolBarsState)
{
    CQuorToolBar& toolBar = *m_Engine->GetToolBar();
    toolBar.SetHUDEnabled(false);
    m_Engine->m_InterfaceEnabled = true;
    EXPECT_TRUE(Do("2"));
    EXPECT_TRUE(toolBar.IsHUDEnabled());
    EXPECT_TRUE(m_Engine->m_InterfaceEnabled);
    // Off forces the HUD's mode 1 first; on resets it.
    EXPECT_TRUE(Do("0"));
    EXPECT_FALSE(toolBar.IsHUDEnabled());
    EXPECT_TRUE(Do("1"));
    EXPECT_TRUE(toolBar.IsHUDEnabled());
    EXPECT_EQ(toolBar.GetHUDMode(), 0);
}

} // namespace
