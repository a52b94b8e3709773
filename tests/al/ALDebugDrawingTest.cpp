// The layer's debug drawing (its debug render interface) goes through the
// GUI recorder: what each of its operations becomes in the writer queue once
// the screen's recording is flushed.

#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/al/GUIScreenFlush.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// Runs each test on a started layer and reads back what the debug calls left behind. Translated()
// flushes the recording and decodes it, so each call returns the commands recorded since the
// previous one, and a test must call it between steps to keep them apart.
class ALDebugDrawingTest : public CHeadlessLayerTest
{
protected:
    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        StartLayer();
        // A fatal assertion in StartLayer() only returns from that function, so SetUp has to check
        // for it before m_Layer is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_Layer->Update(true, 0xFFFFFFFFu, false));
    }
    CDebugRenderInterface& Debug() { return *m_Layer; }
    std::vector<QuorTest::SDecodedCommand> Translated() { return QuorTest::TranslateScreen(*m_Layer); }
    static std::vector<int32> Opcodes(const std::vector<QuorTest::SDecodedCommand>& commands)
    {
        return QuorTest::Opcodes(commands);
    }
};
} // namespace

TEST_F(ALDebugDrawingTest, TextsAreCreatedRememberedDrawnInTheirColourAndRemovedTogether)
{
    const RECT place {10, 20, 200, 36};
    const int32 first = Debug().CreateDebugText(CZQStringW(u"Arial"), place, 0xFF00FF00u);
    const int32 second = Debug().CreateDebugText(CZQStringW(u"Arial"), place, 0xFFFF0000u);
    // -1 is the id of a text that could not be created. Both ids are needed by every later step,
    // hence the fatal checks.
    ASSERT_NE(first, -1);
    ASSERT_NE(second, first);
    EXPECT_EQ(Debug().GetDebugTextIds(), (std::set<int32> {first, second}));
    std::vector<QuorTest::SDecodedCommand> created = Translated();
    ASSERT_EQ(Opcodes(created), (std::vector<int32> {RC_CREATE_FONT, RC_CREATE_FONT}));
    EXPECT_EQ(created[0].Int(0), first);
    // The element's font takes the rectangle's height.
    const SFontDescription font = created[0].Record<SFontDescription>(1);
    // The height is copied out of the raw font block as an int32. The rectangle runs from 20 to
    // 36, so 16 is expected.
    int32 height = 0;
    std::memcpy(&height, font.m_Font0 + 68, 4);
    EXPECT_EQ(height, 16);

    // Drawn inside the interface's screen rectangle: no clip around it.
    Debug().DrawDebugText(second, CZQStringW(u"fps 60"), RECT {5, 6, 100, 30});
    const std::vector<QuorTest::SDecodedCommand> drawn = Translated();
    // One command also shows that no clip was pushed before the text or popped after it.
    ASSERT_EQ(Opcodes(drawn), (std::vector<int32> {RC_DRAW_TEXT_SCALED}));
    EXPECT_EQ(drawn[0].Int(0), second);
    EXPECT_EQ(static_cast<uint32>(drawn[0].Int(3)), 0xFFFF0000u) << "the colour it was created with";
    EXPECT_FLOAT_EQ(drawn[0].Float(4), 1.0f);
    EXPECT_FLOAT_EQ(drawn[0].Float(5), 1.0f);

    Debug().RemoveAllDebugTexts();
    EXPECT_TRUE(Debug().GetDebugTextIds().empty());
    const std::vector<QuorTest::SDecodedCommand> removed = Translated();
    // Both releases come out of one call, in the order the texts were created.
    ASSERT_EQ(Opcodes(removed), (std::vector<int32> {RC_RELEASE_FONT, RC_RELEASE_FONT}));
    EXPECT_EQ(removed[0].Int(0), first);
    EXPECT_EQ(removed[1].Int(0), second);
    // Nothing is left to remove.
    Debug().RemoveAllDebugTexts();
    EXPECT_TRUE(Translated().empty());
}

TEST_F(ALDebugDrawingTest, QuadsAndLinesAreRecordedUnclipped)
{
    Debug().DrawDebugQuad(RECT {8, 8, 24, 24}, 0xFFFF0000u);
    const std::vector<QuorTest::SDecodedCommand> quad = Translated();
    const std::vector<int32> quadOpcodes = Opcodes(quad);
    // Only the quad opcode is counted, so other commands in the same flush do not fail the test.
    ASSERT_EQ(std::count(quadOpcodes.begin(), quadOpcodes.end(), RC_ADD_GUI_QUAD), 1);
    for (const QuorTest::SDecodedCommand& command : quad)
        if (command.m_Opcode == RC_ADD_GUI_QUAD) {
            // Four vertices {x, y, z, colour, u, v, u, v}: the area's
            // corners, each in the colour.
            ASSERT_EQ(command.m_Arguments.size(), 1u);
            // Four vertices of eight 4-byte floats make 128 bytes, and the copy below reads
            // exactly that many.
            ASSERT_EQ(command.m_Arguments[0].size(), 128u);
            float vertices[4][8];
            std::memcpy(vertices, command.m_Arguments[0].data(), sizeof(vertices));
            // The corners come row by row: top left, top right, bottom left, bottom right.
            const float corners[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
            for (int32 v = 0; v < 4; ++v) {
                EXPECT_FLOAT_EQ(vertices[v][0], corners[v][0]) << v;
                EXPECT_FLOAT_EQ(vertices[v][1], corners[v][1]) << v;
                // The colour sits as raw bits in a float slot. Read as a float, 0xFFFF0000 is a
                // NaN and would never compare equal, so the bits are copied to an integer.
                uint32 colour = 0;
                std::memcpy(&colour, &vertices[v][3], 4);
                EXPECT_EQ(colour, 0xFFFF0000u) << v;
            }
        }

    // Line i runs from starts[i] to ends[i], here (0,0) to (10,0) and (5,5) to (5,50), and each
    // pair becomes a command of its own.
    const POINT starts[2] = {{0, 0}, {5, 5}};
    const POINT ends[2] = {{10, 0}, {5, 50}};
    const DWORD colours[2] = {0xFF0000FFu, 0xFF00FF00u};
    Debug().DrawDebugLines(starts, ends, 2, colours);
    const std::vector<int32> lines = Opcodes(Translated());
    EXPECT_EQ(lines, (std::vector<int32> {RC_DRAW_GUI_LINES, RC_DRAW_GUI_LINES})) << "no clip rectangle around them";
    // Without start points nothing is recorded, even though the count still says 2.
    Debug().DrawDebugLines(nullptr, ends, 2, colours);
    EXPECT_TRUE(Translated().empty());
}
