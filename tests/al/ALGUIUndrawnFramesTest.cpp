// Frames the main control swaps without drawing (a device not ready, a run
// that draws one frame in N): the GUI recorder's next drawn frame draws only
// its own recording, and every texture, font and render-target command of
// the undrawn frames is still played once, in the order recorded.

#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "render/core/RenderCommands.h"
#include "tests/al/ClearedLayerTest.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using QuorTest::SDecodedCommand;

const char* const kTexture = "data/graphics/effects/particles/spume_01.dds";

class ALGUIUndrawnFramesTest : public CClearedLayerTest
{
protected:
    CALGUI& GUI() { return *m_Layer->GetGUI(); }

    // The main control's frame: the swap, then RenderGame's order; what the
    // frame wrote is decoded before the engine runs it.
    std::vector<SDecodedCommand> Frame()
    {
        GUI().SwapBuffers();
        GUI().RenderChannels();
        m_Layer->BeginFrame(true, -1, false, false);
        GUI().FlushScreen();
        GUI().FlushInfluenceTextures();
        m_Layer->Update(false, 0xFFFFFFFFu, false);
        std::string failure;
        std::vector<SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue(), &failure);
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(m_Layer->ProcessFrame(true));
        return written;
    }
    // A quad whose top-left corner's colour names it.
    void Quad(int32 channel, uint32 colour)
    {
        GUI().SetChannel(channel);
        const float positions[4][2] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
        const uint32 colours[4] = {colour, colour, colour, colour};
        GUI().DrawQuad(positions, colours, 0, 0, 256);
        GUI().SetChannel(CALGUI::kScreenChannel);
    }
    // The quads' colours, each with the frame target it was drawn in.
    static std::vector<std::pair<int32, uint32>> Quads(const std::vector<SDecodedCommand>& written)
    {
        std::vector<std::pair<int32, uint32>> quads;
        int32 target = -3;
        for (const SDecodedCommand& command : written) {
            if (command.m_Opcode == RC_BEGIN_FRAME)
                target = command.Int(0);
            if (command.m_Opcode == RC_ADD_GUI_QUAD && !command.m_Arguments.empty() &&
                command.m_Arguments[0].size() >= 16) {
                uint32 colour = 0;
                std::memcpy(&colour, command.m_Arguments[0].data() + 12, 4);
                quads.emplace_back(target, colour);
            }
        }
        return quads;
    }
    static std::vector<std::pair<int32, int32>> TextureCommands(const std::vector<SDecodedCommand>& written)
    {
        std::vector<std::pair<int32, int32>> kept;
        for (const SDecodedCommand& command : written)
            if (command.m_Opcode == RC_LOAD_TEXTURE || command.m_Opcode == RC_RELEASE_TEXTURE ||
                command.m_Opcode == RC_CREATE_FONT || command.m_Opcode == RC_RELEASE_FONT)
                kept.emplace_back(command.m_Opcode, command.Int(0));
        return kept;
    }
};

TEST_F(ALGUIUndrawnFramesTest, ADrawnFrameDrawsOnlyItsOwnItemsAndEveryResourceCommandOnceInOrder)
{
    // Channel 700 is drawn in the first undrawn frame only: its texture's
    // last update. Channel 701 is drawn in every frame: the drawn frame's
    // drawing supersedes the earlier ones.
    constexpr int32 kOnce = 700;
    constexpr int32 kEvery = 701;
    for (const int32 undrawn : {1, 2, 5, 6}) {
        SCOPED_TRACE(undrawn);
        std::vector<std::pair<int32, int32>> expected;
        int32 texture = -1;
        const auto record = [&](int32 frame) {
            // A font made and released inside a render texture's drawing
            // (the render textures' channels play before the screen's).
            GUI().SetChannel(kEvery);
            const int32 parameters[9] = {};
            const int32 font = GUI().CreateText(u"x", parameters, 0, 0, 0);
            expected.emplace_back(RC_CREATE_FONT, font);
            GUI().RemoveText(font);
            expected.emplace_back(RC_RELEASE_FONT, font);
            GUI().SetChannel(CALGUI::kScreenChannel);
            if (texture != -1) {
                GUI().ReleaseTexture(texture);
                expected.emplace_back(RC_RELEASE_TEXTURE, texture);
            }
            texture = GUI().CreateTextureFromFile(kTexture);
            expected.emplace_back(RC_LOAD_TEXTURE, texture);
            Quad(CALGUI::kScreenChannel, 0xFF000000u + static_cast<uint32>(frame));
            Quad(kEvery, 0xFF010000u + static_cast<uint32>(frame));
            if (frame == 0)
                Quad(kOnce, 0xFF020000u);
        };
        for (int32 frame = 0; frame < undrawn; ++frame) {
            record(frame);
            GUI().SwapBuffers();
        }
        record(99);
        const std::vector<SDecodedCommand> written = Frame();
        const std::vector<std::pair<int32, uint32>> drawn {
            {kOnce, 0xFF020000u}, {kEvery, 0xFF010063u}, {-1, 0xFF000063u}};
        EXPECT_EQ(Quads(written), drawn);
        EXPECT_EQ(TextureCommands(written), expected);
        EXPECT_EQ(GUI().GetCarriedSegmentCount(), 0u);
        // Nothing is left for the frame after.
        GUI().ReleaseTexture(texture);
        const std::vector<SDecodedCommand> after = Frame();
        EXPECT_TRUE(Quads(after).empty());
        EXPECT_EQ(TextureCommands(after), (std::vector<std::pair<int32, int32>> {{RC_RELEASE_TEXTURE, texture}}));
    }
}

TEST_F(ALGUIUndrawnFramesTest, AFrameDrawnAfterEachSwapIsUnchanged)
{
    // Every frame drawn: each frame plays exactly what was recorded for it.
    for (int32 frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Quad(CALGUI::kScreenChannel, 0xFF000000u + static_cast<uint32>(frame));
        Quad(700, 0xFF010000u + static_cast<uint32>(frame));
        const int32 texture = GUI().CreateTextureFromFile(kTexture);
        const std::vector<SDecodedCommand> written = Frame();
        const std::vector<std::pair<int32, uint32>> drawn {{700, 0xFF010000u + static_cast<uint32>(frame)},
                                                           {-1, 0xFF000000u + static_cast<uint32>(frame)}};
        EXPECT_EQ(Quads(written), drawn);
        EXPECT_EQ(TextureCommands(written), (std::vector<std::pair<int32, int32>> {{RC_LOAD_TEXTURE, texture}}));
        GUI().ReleaseTexture(texture);
        Frame();
    }
}
} // namespace
