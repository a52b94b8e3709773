// A profile's coat of arms becomes the player's glyph, which the layer hands
// to the cloth of that player's objects.

#include "tests/Game/PlayerTestSupport.h"

#include "al/ALImplementation.h"
#include "render/core/RenderCommands.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32 kCorsair = 30004;

class PlayerCoatOfArmsTest : public CBundledGameTest
{
protected:
    CALImplementation* EngineLayer() override { return &m_Layer; }
    // The glyph command the layer writes for the player's index.
    std::string Glyph(int32 player)
    {
        m_Layer.GetWriterQueue()->Reset();
        m_Layer.WriteGlyphCommand(7, player);
        const auto commands = QuorTest::DecodeQueue(*m_Layer.GetWriterQueue());
        if (commands.size() != 1 || commands[0].m_Opcode != RC_SET_CLOTH_TEXTURE)
            return "<no glyph command>";
        return reinterpret_cast<const char*>(commands[0].m_Arguments[1].data());
    }
    CALImplementation m_Layer;
};

TEST_F(PlayerCoatOfArmsTest, TheProfilesSymbolTextureBecomesThePlayersGlyph)
{
    m_Layer.CreateQueues();
    ASSERT_TRUE(m_Engine->HasRenderLink());
    EXPECT_EQ(Glyph(9), "");
    Player(9)->SetProfile(kCorsair);
    EXPECT_EQ(Glyph(9), "symbol_corsair.dds");
    EXPECT_EQ(Glyph(8), "") << "another player keeps none";
}
} // namespace
