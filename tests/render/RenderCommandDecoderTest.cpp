/*
 * Checks that the render command table matches the opcodes and that the decoder consumes each
 * command completely, whatever its content. Most tests write commands into the test interface's
 * writer queue, run them with ProcessFrame() and look at the engine or interface state they leave.
 * Where the byte count matters, a start-up word is written behind the command as a marker and read
 * back with Word1(): one byte too many or too few and the marker is lost. Replies show up in
 * m_Received one frame later than the command that caused them.
 */
#include "tests/render/TestGameInterface.h"

#include "render/core/RenderCommands.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RenderCommandDecoderTest, TheTableHasOneRowPerOpcode)
{
    for (int32 opcode = 0; opcode < kRenderCommandCount; ++opcode) {
        const SRenderCommandRow* row = GetRenderCommandRow(opcode);
        ASSERT_NE(row, nullptr);
        // The opcode is the index into the table, so a row inserted or left out shifts all rows
        // behind it and fails here.
        EXPECT_EQ(row->m_Opcode, opcode);
        EXPECT_LE(row->m_ArgumentCount, kMaxRenderCommandArguments);
    }
    EXPECT_EQ(kRenderCommandCount, 234);
    EXPECT_EQ(GetRenderCommandRow(234), nullptr);
    EXPECT_EQ(GetRenderCommandRow(-1), nullptr);
    EXPECT_EQ(GetRenderCommandRow(RC_DESTROY_TERRAIN)->m_ArgumentCount, 0);
    EXPECT_EQ(GetRenderCommandRow(RC_DRAW_MINIMAP)->m_ArgumentCount, 9);
}

TEST(RenderCommandDecoderTest, EveryOpcodeConsumesExactlyItsArguments)
{
    CTestGameInterface gi;
    for (int32 opcode = 0; opcode < kRenderCommandCount; ++opcode) {
        // A different marker for each opcode, so one left from the round before can not pass for
        // this one.
        const int32 marker = 1000 + opcode;
        WriteRowThenMarker(gi.Writer(), opcode, marker);
        ASSERT_TRUE(gi.ProcessFrame(false));
        EXPECT_EQ(gi.Word1(), marker) << GetRenderCommandRow(opcode)->m_Name;
    }
    // Opcodes outside the table read nothing.
    for (int32 opcode : {234, 500, -1, -233}) {
        WriteRowThenMarker(gi.Writer(), opcode, opcode);
        ASSERT_TRUE(gi.ProcessFrame(false));
        EXPECT_EQ(gi.Word1(), opcode);
    }
}

TEST(RenderCommandDecoderTest, TheWordHandlersSetTheEngineAndInterface)
{
    CTestGameInterface gi;
    const int32 word = 2;
    const int32 bits = 0x5;
    const int32 three = 3;
    WriteRenderCommand(gi.Writer(), RC_SET_RENDER_SWITCH, word);
    WriteRenderData(gi.Writer(), 4, &bits);
    WriteRenderCommand(gi.Writer(), RC_TOGGLE_RENDER_SWITCH, word);
    WriteRenderData(gi.Writer(), 4, &three);
    WriteRenderOpcode(gi.Writer(), RC_REQUEST_GRID_UPDATE);
    const int32 fullReport = 1;
    WriteRenderCommand(gi.Writer(), RC_REQUEST_STATISTICS, 4);
    WriteRenderData(gi.Writer(), 4, &fullReport);
    ASSERT_TRUE(gi.ProcessFrame(false));
    // 0x5 and 3 share bit 0, so the toggle clears both of its bits: 0x5 without 0x3 is 0x4. A
    // plain exclusive or would give 0x6.
    EXPECT_EQ(gi.m_TestEngine.m_RenderSwitches[word], 0x4u) << "toggle clears all its bits when any is set";
    EXPECT_TRUE(gi.GridUpdateRequested());
    // The request of id 4 and mode 1 was reported at the frame's end and cleared.
    EXPECT_EQ(gi.StatisticsRequest()[0], -1);
    EXPECT_EQ(gi.StatisticsRequest()[1], -1);
    ASSERT_TRUE(gi.ProcessFrame(false));
    ASSERT_FALSE(gi.m_Received.empty());
    EXPECT_EQ(gi.m_Received.front(), "21:4:T");

    WriteRenderCommand(gi.Writer(), RC_CLEAR_RENDER_SWITCH, word);
    WriteRenderData(gi.Writer(), 4, &bits);
    // Only words 1 and 3 are taken over; the two nines must not show up in the start-up
    // parameters.
    const int32 record[4] = {9, 21, 9, 23};
    WriteRenderCommandData(gi.Writer(), RC_SET_STARTUP_WORDS, sizeof(record), record);
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_TestEngine.m_RenderSwitches[word], 0u);
    EXPECT_EQ(gi.m_TestEngine.m_StartupParameters[0], 0);
    EXPECT_EQ(gi.m_TestEngine.m_StartupParameters[1], 21);
    EXPECT_EQ(gi.m_TestEngine.m_StartupParameters[2], 0);
    EXPECT_EQ(gi.m_TestEngine.m_StartupParameters[3], 23);
}

TEST(RenderCommandDecoderTest, ShortBlobsAndBadSwitchWordsChangeNothing)
{
    CTestGameInterface gi;
    // A known value first, so that the 2-byte blob for the same word below can be seen to change
    // nothing.
    WriteRenderCommand(gi.Writer(), RC_SET_STARTUP_WORD1, 5);
    // All bits set: a write through the switch words 7 or -1, which lie outside the array, would
    // leave a visible trace.
    const int32 all = -1;
    for (int32 opcode : {RC_SET_RENDER_SWITCH, RC_CLEAR_RENDER_SWITCH, RC_TOGGLE_RENDER_SWITCH})
        for (int32 word : {7, -1}) {
            WriteRenderCommand(gi.Writer(), opcode, word);
            WriteRenderData(gi.Writer(), 4, &all);
        }
    // A 2-byte int32, a 10-byte start-up record, a 2-byte statistics word.
    WriteRenderCommandData(gi.Writer(), RC_SET_STARTUP_WORD1, 2, "xx");
    WriteRenderCommandData(gi.Writer(), RC_SET_STARTUP_WORDS, 10, "0123456789");
    WriteRenderCommand(gi.Writer(), RC_REQUEST_STATISTICS, 1);
    WriteRenderData(gi.Writer(), 2, "yy");
    WriteRenderCommand(gi.Writer(), RC_NOP_201, 77);
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.Word1(), 5);
    for (uint32 switchWord : gi.m_TestEngine.m_RenderSwitches)
        EXPECT_EQ(switchWord, 0u);
    EXPECT_EQ(gi.StatisticsRequest()[0], -1);
}

TEST(RenderCommandDecoderTest, WithoutAnEngineTheDecoderStillConsumes)
{
    CTestGameInterface gi(true, false);
    CMessageQueue queue;
    WriteRenderCommand(&queue, RC_SET_STARTUP_WORD1, 5);
    WriteRenderCommand(&queue, RC_REQUEST_STATISTICS, 6);
    // Any four bytes will do as the mode; only the id is checked.
    WriteRenderData(&queue, 4, &queue);
    CMessageQueue* own = gi.Execute();
    gi.SetExecuteQueue(&queue);
    // Reading has to start at the first command, while writing left the position at the end.
    queue.Rewind();
    gi.ExecuteQueue();
    // The local queue is destroyed before the interface, so the interface gets its own one back
    // first.
    gi.SetExecuteQueue(own);
    // The id arrives only if the start-up word before it was consumed, although there was no
    // engine to take it.
    EXPECT_EQ(gi.StatisticsRequest()[0], 6);
}
