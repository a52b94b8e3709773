// The game-information page without a running game: a debug client's
// channel and mode messages switch it; without a source only the channel's
// name heads the page, with the console's layer it is drawn there; mode 0
// shows nothing.

#include "al/ALImplementation.h"
#include "al/ALScreenText.h"
#include "app/GameInfoDebugOutput.h"
#include "sound/SoundManager.h"
#include "DebugChannelMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<int32> SelectMessage(const std::string& channel)
{
    return QuorTest::DebugTextMessage(CGameInfoDebugOutput::kMsgSelectChannel, channel);
}

} // namespace

TEST(GameInfoDebugOutputTest, TheClientsMessagesPickTheChannelAndTheModeAndAPageWithoutSourceShowsItsName)
{
    CGameInfoDebugOutput page;
    EXPECT_EQ(page.GetMode(), 0);
    EXPECT_EQ(page.GetChannel(), CZQString(""));
    struct SCase {
        const char* m_Channel;
        int32 m_Mode;
        size_t m_Shown;
    };
    // No game: every channel shows its name alone; an unknown name (case
    // matters) likewise; mode 0 or a send-only mode shows nothing.
    const SCase cases[] = {{"economy", 1, 1}, {"diplomacy", 3, 1}, {"playerinfos", 1, 1}, {"Trigger", 1, 1},
                           {"kiengine", 1, 1}, {"trigger", 0, 0},   {"shipai", 2, 0}};
    for (const SCase& c : cases) {
        const std::vector<int32> select = SelectMessage(c.m_Channel);
        page.OnMessage(-1, select.data());
        const int32 mode[] = {CGameInfoDebugOutput::kMsgSetMode, 1, c.m_Mode};
        page.OnMessage(-1, mode);
        EXPECT_EQ(page.GetChannel(), CZQString(c.m_Channel));
        EXPECT_EQ(page.GetMode(), c.m_Mode);
        page.Update(CGameInfoDebugOutput::SSources {});
        EXPECT_TRUE(page.GetLines().empty()) << c.m_Channel;
        ASSERT_EQ(page.GetText().GetLines().size(), c.m_Shown) << c.m_Channel;
        if (c.m_Shown != 0) {
            EXPECT_EQ(page.GetText().GetLines()[0].m_Text, CZQString(c.m_Channel));
            EXPECT_EQ(page.GetText().GetLines()[0].m_X, CGameInfoDebugOutput::kPageLeft);
            EXPECT_EQ(page.GetText().GetLines()[0].m_Y, CGameInfoDebugOutput::kPageTop);
        }
    }
    // The list of channels, in the order a client gets them.
    const std::vector<const char*>& names = CGameInfoDebugOutput::GetChannelNames();
    ASSERT_EQ(names.size(), 19u);
    EXPECT_STREQ(names.front(), "common");
    EXPECT_STREQ(names[11], "shipai");
    EXPECT_STREQ(names.back(), "trigger");
}

TEST(GameInfoDebugOutputTest, ShownThePageIsDrawnThroughTheLayersScreenText)
{
    CALImplementation layer;
    CGameInfoDebugOutput page;
    page.SetChannel(CZQString("quest"), CGameInfoDebugOutput::kModeShow);
    CGameInfoDebugOutput::SSources sources;
    sources.m_Layer = &layer;
    page.Update(sources);
    ASSERT_EQ(layer.GetScreenText().GetTexts().size(), 1u);
    EXPECT_EQ(layer.GetScreenText().GetTexts()[0].m_Text, CZQStringW(u"quest"));
    EXPECT_EQ(layer.GetScreenText().GetTexts()[0].m_X, CGameInfoDebugOutput::kPageLeft);
    EXPECT_EQ(layer.GetScreenText().GetTexts()[0].m_Colour, CALTextRenderer::kTextColour);
    // The font is made once for the binding, not each frame.
    const size_t fonts = layer.GetScreenText().GetFonts().size();
    layer.GetScreenText().BeginFrame();
    page.Update(sources);
    EXPECT_EQ(layer.GetScreenText().GetFonts().size(), fonts);
    EXPECT_EQ(layer.GetScreenText().GetTexts().size(), 1u);
}

TEST(GameInfoDebugOutputTest, TheSoundChannelsSwitchTheSoundStatisticsAndShowTheirLines)
{
    CSoundManager* sound = CSoundManager::GetInstance();
    ASSERT_NE(sound, nullptr);
    // The manager is the process's one: a test before this one in the same
    // process may have left its back end running.
    sound->Shutdown();
    CGameInfoDebugOutput page;
    struct SCase {
        const char* m_Channel;
        int32 m_Mode;
        int32 m_Statistics;
    };
    const SCase cases[] = {{"sound1", 1, 1}, {"sound2", 1, 2}, {"economy", 1, 0}, {"sound2", 0, 0}, {"sound1", 3, 1}};
    for (const SCase& c : cases) {
        page.SetChannel(CZQString(c.m_Channel), c.m_Mode);
        EXPECT_EQ(sound->GetStatisticsMode(), c.m_Statistics) << c.m_Channel << " " << c.m_Mode;
    }
    // Without a running sound thread its lines say so.
    page.SetChannel(CZQString("sound1"), 1);
    page.Update(CGameInfoDebugOutput::SSources {});
    EXPECT_EQ(page.GetLines(), (std::vector<std::string> {"SoundThread not running..."}));
    page.SetChannel(CZQString("common"), 0);
}
