// The trade arrow on a manual layer clock: its states and the render
// messages each posts once per entry, the draw command every frame, a
// vanished end that cancels it, the release, and Show and Render from two
// threads.

#include "TradeRouteSupport.h"

#include "Game/TradeIndicator.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "tests/al/LayerWithParts.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using QuorTest::SDecodedCommand;

// The tests call m_Arrow directly and read its effect from two places: GetState, and the commands
// decoded from the writer queue of m_Layer. No real clock is involved, as the time handed to Frame
// is the layer time the arrow sees.
class TradeIndicatorTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        // The base must come first: Warehouse and MakeNear below look into the world that it
        // loads.
        CTradeRouteGameTest::SetUp();
        // The frame times in the tests are built on this value. A phase that begins at 20000 is
        // still running at 20400 and over at 20501.
        m_Config.m_TransitionDurationMilliSec = 500;
        m_Arrow.m_Settings = &m_Config;
        // The ship stands 8 tiles off the warehouse in both x and z, so the two ends of the arrow
        // differ in the coordinates compared later.
        m_Ship = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
        ASSERT_NE(m_Ship, nullptr);
    }
    // One rendered frame at the layer time; what it wrote.
    std::vector<SDecodedCommand> Frame(int32 now)
    {
        m_Layer.SetGameTime(now);
        // Emptied before the render, so that what is decoded comes from this frame alone and an
        // empty result means that the arrow wrote nothing.
        m_Layer.GetWriterQueue()->Reset();
        m_Arrow.Render(&m_Layer);
        std::string failure;
        std::vector<SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer.GetWriterQueue(), &failure);
        // A queue that cannot be decoded fails the test here, instead of passing as a frame with
        // few commands.
        EXPECT_EQ(failure, "");
        return written;
    }
    // The arrow messages (the first word of each 58's block) and whether 40 came.
    static std::vector<int32> Messages(const std::vector<SDecodedCommand>& written, bool* drawn = nullptr)
    {
        std::vector<int32> messages;
        if (drawn)
            *drawn = false;
        for (const SDecodedCommand& command : written) {
            // The argument count is tested before the third argument is touched, and its size
            // before four bytes are copied from it. A 58 of another shape is passed over.
            if (command.m_Opcode == 58 && command.m_Arguments.size() == 3 && command.m_Arguments[2].size() >= 4) {
                EXPECT_EQ(command.Int(1), 5);
                int32 code = 0;
                // Copied rather than cast, because the block is plain bytes with no promise of
                // alignment for an int32.
                std::memcpy(&code, command.m_Arguments[2].data(), 4);
                messages.push_back(code);
            }
            if (command.m_Opcode == 40 && drawn)
                *drawn = true;
        }
        return messages;
    }

    QuorTest::CLayerWithParts m_Layer;
    // Declared before m_Arrow, which holds a pointer to it. Members are destroyed in reverse
    // order, so the settings outlive the arrow.
    TradeIndicatorConfig m_Config;
    CTradeIndicator m_Arrow;
    CHandle* m_Ship = nullptr;
};

TEST_F(TradeIndicatorTest, WithoutAutoCloseTheArrowAppearsAndStaysWithOneMessageEachEntry)
{
    const int32 warehouse = Warehouse(1, 0);
    // The appearing phase is timed from the first rendered frame at 20000, not from the call of
    // Show. The arrow is still appearing at 20400 and shown at 20501, 501 ms after that frame.
    AdvanceTime(10000);
    m_Arrow.Show(m_Ship->m_ID, warehouse, true, false);
    ASSERT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_APPEARING);
    bool drawn = false;
    std::vector<SDecodedCommand> first = Frame(20000);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].m_Opcode, 34) << "the render object first";
    ASSERT_EQ(first[0].m_Arguments.size(), 2u);
    EXPECT_EQ(first[0].m_Arguments[1].size(), 43u);
    // The comparison as a string also needs the terminating zero to be inside the block.
    EXPECT_STREQ(reinterpret_cast<const char*>(first[0].m_Arguments[1].data()), CTradeIndicator::kConfiguration);
    // 250 goes with true as the third argument of Show. The tests that pass false get 251 in its
    // place.
    EXPECT_EQ(Messages(first, &drawn), (std::vector<int32>{249, 250, 167}));
    EXPECT_TRUE(drawn);
    // The positions block: 249 and six floats, the ends at their objects.
    for (const SDecodedCommand& command : first)
        if (command.m_Opcode == 58 && command.m_Arguments[2].size() == 28) {
            float values[6];
            std::memcpy(values, command.m_Arguments[2].data() + 4, sizeof(values));
            float ship[3];
            m_Ship->m_Position.ToFloat(ship);
            // Floats 0 and 2 are x and z of the source. The height in float 1 is not compared.
            EXPECT_EQ(values[0], ship[0]);
            EXPECT_EQ(values[2], ship[2]);
        }
    // The render object made in the first frame took none of them: the next
    // frame sends them once more, with the ends where the objects stand.
    const std::vector<SDecodedCommand> second = Frame(20300);
    EXPECT_EQ(Messages(second, &drawn), (std::vector<int32>{249, 250, 167}));
    EXPECT_TRUE(drawn);
    // Starts false so that a frame without a positions block fails the test. The checks inside the
    // loop alone would pass when the loop finds nothing.
    bool aimed = false;
    for (const SDecodedCommand& command : second)
        if (command.m_Opcode == 58 && command.m_Arguments[2].size() == 28) {
            float values[6];
            std::memcpy(values, command.m_Arguments[2].data() + 4, sizeof(values));
            float ship[3];
            float kontor[3];
            m_Ship->m_Position.ToFloat(ship);
            Object(warehouse)->m_Position.ToFloat(kontor);
            // The source fills floats 0 to 2 and the destination floats 3 to 5. With the ship as
            // source, the warehouse has to appear in 3 and 5.
            aimed = values[0] == ship[0] && values[2] == ship[2] && values[3] == kontor[0] && values[5] == kontor[2];
        }
    EXPECT_TRUE(aimed) << "the second frame aims the arrow between the two";
    // Nothing moves: only the draw, every frame.
    EXPECT_EQ(Messages(Frame(20400), &drawn), std::vector<int32>{});
    EXPECT_TRUE(drawn);
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_APPEARING);
    Frame(20501);
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_SHOWN);
    // Almost ten seconds after the appearing phase ended there is still no change, since Show was
    // given false for the automatic close.
    EXPECT_EQ(Messages(Frame(30000), &drawn), std::vector<int32>{}) << "the shown arrow stays";
    EXPECT_TRUE(drawn);
    m_Arrow.Close();
    // Close changes the state, and the message follows with the next frame. The closing phase is
    // counted from that frame: 30100 plus 500 is past at 30601.
    EXPECT_EQ(Messages(Frame(30100)), (std::vector<int32>{252}));
    EXPECT_EQ(Messages(Frame(30200)), std::vector<int32>{});
    Frame(30601);
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_HIDDEN);
    // A hidden arrow writes nothing at all, not even the draw command, while its id stays valid
    // for the next Show.
    EXPECT_TRUE(Frame(31000).empty()) << "hidden: not drawn, the render object kept";
    EXPECT_NE(m_Arrow.GetRenderObjectID(), -1);
}

TEST_F(TradeIndicatorTest, WithAutoCloseTheArrowPassesThroughClosingAfterEachTransition)
{
    // The ends are swapped against the test before: the warehouse is the source and the ship the
    // destination.
    m_Arrow.Show(Warehouse(1, 0), m_Ship->m_ID, false, true);
    EXPECT_EQ(Messages(Frame(1000)), (std::vector<int32>{249, 251, 167}));
    EXPECT_EQ(Messages(Frame(1100)), (std::vector<int32>{249, 251, 167})) << "again for the new render object";
    EXPECT_EQ(Messages(Frame(1400)), std::vector<int32>{});
    // The frame that finds the transition over changes the state, 501 ms after the start at 1000.
    // The 252 that belongs to the new state comes with the following frame.
    Frame(1501);
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_CLOSING);
    bool drawn = false;
    EXPECT_EQ(Messages(Frame(1600), &drawn), (std::vector<int32>{252})) << "the closing phase starts here";
    EXPECT_TRUE(drawn);
    // 400 ms after the closing phase began at 1600, so it is still running. At 2101 it is 501 ms
    // old and the arrow hides.
    Frame(2000);
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_CLOSING) << "a whole transition later only";
    Frame(2101);
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_HIDDEN);
}

TEST_F(TradeIndicatorTest, AVanishedEndCancelsAndAMissingOneLeavesTheStateAlone)
{
    // Show looks up its ends before it changes anything, so a source that does not exist leaves
    // the arrow hidden and the next frame empty.
    m_Arrow.Show(999999, m_Ship->m_ID, false, false);
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_HIDDEN) << "no object behind the source";
    EXPECT_TRUE(Frame(100).empty());
    m_Arrow.Show(m_Ship->m_ID, Warehouse(1, 0), false, false);
    Frame(200);
    World()->RemoveObjectByHID(m_Ship->m_ID);
    // This call is where the arrow notices that the ship is gone. It then cancels by itself,
    // without a Close.
    m_Arrow.UpdatePositions();
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_CANCELLED);
    // The ends go once more to the render object made at 200; the appearing
    // state's messages do not, as it has been left.
    EXPECT_EQ(Messages(Frame(300)), (std::vector<int32>{249, 253}));
    // The cancelled phase lasts one transition as well, counted from the frame at 300 that sent
    // 253.
    Frame(801);
    EXPECT_EQ(m_Arrow.GetState(), CTradeIndicator::STATE_HIDDEN);
}

TEST_F(TradeIndicatorTest, ReleaseDestroysTheRenderObjectOnlyWhenThereIsOne)
{
    m_Layer.GetWriterQueue()->Reset();
    // No frame has been rendered yet, so there is no render object and nothing may be written.
    m_Arrow.Release(&m_Layer);
    EXPECT_TRUE(QuorTest::DecodeQueue(*m_Layer.GetWriterQueue()).empty());
    m_Arrow.Show(m_Ship->m_ID, Warehouse(1, 0), false, false);
    Frame(100);
    // Kept before the release, which sets the arrow's own id back to -1. The destroy command has
    // to carry the old one.
    const int32 id = m_Arrow.GetRenderObjectID();
    ASSERT_NE(id, -1);
    // Drops the commands of the frame at 100, so that the size of 1 below counts what Release
    // writes and nothing else.
    m_Layer.GetWriterQueue()->Reset();
    m_Arrow.Release(&m_Layer);
    const std::vector<SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer.GetWriterQueue());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].m_Opcode, 38);
    EXPECT_EQ(written[0].Int(0), id);
    EXPECT_EQ(m_Arrow.GetRenderObjectID(), -1);
}

TEST_F(TradeIndicatorTest, ShowAndRenderFromTwoThreadsKeepOneState)
{
    // Looked up before the thread starts, so the lambda uses a plain number for this end.
    const int32 warehouse = Warehouse(1, 0);
    std::thread game([&] {
        for (int32 i = 0; i < 300; ++i) {
            // The flag alternates with i, so both directions are started while the other thread
            // renders.
            m_Arrow.Show(m_Ship->m_ID, warehouse, (i & 1) != 0, false);
            m_Arrow.UpdatePositions();
            m_Arrow.Close();
        }
    });
    for (int32 i = 0; i < 300; ++i) {
        // The layer time runs from 0 to 2990, long enough for a closing phase of 500 ms to end
        // while the loop is still rendering.
        m_Layer.SetGameTime(i * 10);
        m_Layer.GetWriterQueue()->Reset();
        m_Arrow.Render(&m_Layer);
    }
    // The state is read after the join, when nobody changes it any more. The last call of the game
    // thread is Close, so it is closing, or hidden if a later render finished that phase.
    game.join();
    const int32 state = m_Arrow.GetState();
    EXPECT_TRUE(state == CTradeIndicator::STATE_CLOSING || state == CTradeIndicator::STATE_HIDDEN) << state;
}

TEST_F(TradeIndicatorTest, OnlyTheFrameAfterTheRenderObjectIsMadeRepeatsItsMessages)
{
    m_Arrow.Show(m_Ship->m_ID, Warehouse(1, 0), true, false);
    // This frame makes the render object and the one at 150 repeats the messages. Both are used up
    // here so that the later frames show the plain case.
    Frame(100);
    Frame(150);
    // A later restart of the same render object is sent once.
    m_Arrow.Close();
    EXPECT_EQ(Messages(Frame(200)), (std::vector<int32>{252}));
    // Shown again while still closing: the arrow starts over with its three messages, and the
    // frame at 350 has none.
    m_Arrow.Show(m_Ship->m_ID, Warehouse(1, 0), false, false);
    EXPECT_EQ(Messages(Frame(300)), (std::vector<int32>{249, 251, 167}));
    EXPECT_EQ(Messages(Frame(350)), std::vector<int32>{});
    // Released and made again: the new object gets the ends in the frame after.
    m_Arrow.Release(&m_Layer);
    EXPECT_EQ(Messages(Frame(400)), (std::vector<int32>{}));
    // The state was not entered anew by the release, so 251 and 167 are not sent again. The
    // positions alone are repeated for the new object.
    EXPECT_EQ(Messages(Frame(450)), (std::vector<int32>{249}));
}

TEST_F(TradeIndicatorTest, TheEnginesTradeLinkShowsClosesAndCancelsTheArrowOnceEachChange)
{
    // This is the engine's own arrow, not m_Arrow. It is not rendered here, so no phase runs out
    // and the states change through the calls below.
    CTradeIndicator* arrow = m_Engine->GetTradeIndicator();
    ASSERT_NE(arrow, nullptr);
    // A reference to the link inside the engine: writing to it is how the test changes what the
    // next update sees.
    STradeLink& link = m_Engine->GetTradeLink();
    const int32 warehouse = Warehouse(1, 0);
    m_Engine->UpdateTradeIndicatorFromLink();
    EXPECT_EQ(arrow->GetState(), CTradeIndicator::STATE_HIDDEN) << "the link starts in state 4";
    link = STradeLink{m_Ship->m_ID, warehouse, 0, 1, 5000, 0};
    m_Engine->UpdateTradeIndicatorFromLink();
    EXPECT_EQ(arrow->GetState(), CTradeIndicator::STATE_APPEARING);
    // Closed by hand so that a second Show would be noticed. It would bring the arrow back to
    // appearing.
    arrow->Close();
    m_Engine->UpdateTradeIndicatorFromLink();
    EXPECT_EQ(arrow->GetState(), CTradeIndicator::STATE_CLOSING) << "an unchanged link shows nothing again";
    // The same ends started again (a new start time) show the arrow again.
    link.m_StartTime = 6000;
    m_Engine->UpdateTradeIndicatorFromLink();
    EXPECT_EQ(arrow->GetState(), CTradeIndicator::STATE_APPEARING);
    // State 2 of the link closes the arrow, and state 3 further down cancels it. Both are set on a
    // link that has just shown the arrow.
    link.m_State = 2;
    m_Engine->UpdateTradeIndicatorFromLink();
    EXPECT_EQ(arrow->GetState(), CTradeIndicator::STATE_CLOSING);
    link = STradeLink{warehouse, m_Ship->m_ID, 1, 0, 6000, 0};
    m_Engine->UpdateTradeIndicatorFromLink();
    EXPECT_EQ(arrow->GetState(), CTradeIndicator::STATE_APPEARING);
    link.m_State = 3;
    m_Engine->UpdateTradeIndicatorFromLink();
    EXPECT_EQ(arrow->GetState(), CTradeIndicator::STATE_CANCELLED);
    // A link to an object that is not there leaves the arrow as it was.
    link = STradeLink{999999, warehouse, 0, 0, 7000, 0};
    m_Engine->UpdateTradeIndicatorFromLink();
    EXPECT_EQ(arrow->GetState(), CTradeIndicator::STATE_CANCELLED);
}

} // namespace
