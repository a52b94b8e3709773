// The layer's GUI recorder: where recordings go (written side, immediate
// buffer, channels), the swap, and what the engine reports back.

#include "al/ALGUI.h"
#include "al/ALImplementation.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Runs the GUI recorder on a layer that has its parts but is not started: engine replies are
// imitated by calling the layer's OnReply methods, and recordings are compared as raw bytes.
// Writes go to the selected channel's written side, the swap turns that into the read side, and
// the render calls empty it.
class ALGUITest : public ::testing::Test
{
protected:
    ALGUITest() { m_Layer.CreateParts(); }
    CALGUI& GUI() { return *m_Layer.GetGUI(); }
    CALImplementation m_Layer;
};

TEST_F(ALGUITest, RecordingsChangeSidesWithTheSwapAndTheFlushEmptiesTheScreen)
{
    const int32 value = 7;
    GUI().WriteCommand(2, 4, &value);
    // The opcode takes one byte and the int32 follows in little-endian order, so command 2 with
    // the value 7 makes five bytes.
    EXPECT_EQ(GUI().GetWriteChannel(CALGUI::kScreenChannel), (std::vector<BYTE>{2, 7, 0, 0, 0}));
    EXPECT_TRUE(GUI().GetReadChannel(CALGUI::kScreenChannel).empty());
    GUI().SetChannel(42);
    // A size of 0 goes with null data: the opcode byte alone is recorded, in channel 42 until the
    // next SetChannel.
    GUI().WriteCommand(29, 0, nullptr);
    GUI().SetChannel(CALGUI::kScreenChannel);
    GUI().SwapBuffers();
    EXPECT_TRUE(GUI().GetWriteChannel(CALGUI::kScreenChannel).empty());
    EXPECT_EQ(GUI().GetReadChannel(CALGUI::kScreenChannel).size(), 5u);
    EXPECT_EQ(GUI().GetReadChannel(42), (std::vector<BYTE>{29}));
    GUI().RenderChannels();
    EXPECT_TRUE(GUI().GetReadChannel(42).empty());
    EXPECT_EQ(GUI().GetReadChannel(CALGUI::kScreenChannel).size(), 5u);
    GUI().FlushScreen();
    EXPECT_TRUE(GUI().GetReadChannel(CALGUI::kScreenChannel).empty());
}

TEST_F(ALGUITest, TheImmediateThreadRecordsApartUntilMovedToTheScreen)
{
    GUI().SetImmediateThread(std::this_thread::get_id());
    GUI().WriteCommand(29, 0, nullptr);
    std::thread other([this] { GUI().WriteCommand(28, 0, nullptr); });
    other.join();
    // A default-made id belongs to no running thread, so this ends the immediate recording.
    GUI().SetImmediateThread(std::thread::id());
    EXPECT_EQ(GUI().GetImmediateChannel(CALGUI::kScreenChannel), (std::vector<BYTE>{29}));
    EXPECT_EQ(GUI().GetWriteChannel(CALGUI::kScreenChannel), (std::vector<BYTE>{28}));
    // The move lands on the read side, so command 29 is found there without a swap.
    GUI().MoveImmediateToScreen();
    EXPECT_TRUE(GUI().GetImmediateChannel(CALGUI::kScreenChannel).empty());
    EXPECT_EQ(GUI().GetReadChannel(CALGUI::kScreenChannel), (std::vector<BYTE>{29}));
}

TEST_F(ALGUITest, RepliesFillTextureSizesAndVideoStates)
{
    int32 width = -1;
    int32 height = -1;
    // An unknown texture gives 0 by 0 and overwrites the -1 placed in both variables.
    GUI().GetTextureSize(5, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    m_Layer.OnReply16(0, 5, 64, 32);
    GUI().GetTextureSize(5, width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);

    const int32 looping = GUI().CreateVideo("a.vid", true, 3);
    const int32 once = GUI().CreateVideo("b.vid", false, 3);
    // Not ready: the default state.
    EXPECT_FALSE(GUI().GetVideoState(looping).m_Ready);
    const int32 info[3] = {16, 8, 9};
    m_Layer.OnReply19(looping, reinterpret_cast<const uint8*>(info));
    m_Layer.OnReply19(once, reinterpret_cast<const uint8*>(info));
    // Two replies bring the looping video's counter to 2; the single reply for the other one
    // leaves it at -1.
    m_Layer.OnReply18(looping);
    m_Layer.OnReply18(looping);
    m_Layer.OnReply18(once);
    EXPECT_EQ(GUI().GetVideoState(looping).m_FrameCounter, 2);
    EXPECT_EQ(GUI().GetVideoState(once).m_FrameCounter, -1);
    EXPECT_EQ(GUI().GetVideoValue(looping), 9);
    // A reply for a video nobody made changes nothing.
    m_Layer.OnReply18(999);
    EXPECT_FALSE(GUI().IsVideoKnown(999));
    GUI().DestroyVideo(once);
    EXPECT_FALSE(GUI().IsVideoKnown(once));
    // The size is kept to show that destroying an unknown id records no command.
    const size_t recorded = GUI().GetWriteChannel(CALGUI::kScreenChannel).size();
    GUI().DestroyVideo(once);
    EXPECT_EQ(GUI().GetWriteChannel(CALGUI::kScreenChannel).size(), recorded);
}
} // namespace
