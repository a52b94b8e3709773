/*
 * Writes replies into the reply queue and checks how ProcessFrame hands them out: to the receiver
 * of their type, or to a callback if one is set. The test interface logs each received reply as
 * text, with the type, the ints and the data parted by colons, so "3:1,2:D" is type 3 with the
 * ints 1 and 2 and the blob D. Several tests put a plain reply behind the one under test, which
 * shows whether reading goes on at the right place.
 */
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A reply of type with int arguments, then optionally one data blob "D".
void Reply(CGameInterface& gi, int32 type, std::vector<int32> ints, bool data = false)
{
    // WriteReply takes the type together with the first int, so a reply without ints needs the
    // bare opcode. For {1, 2, 3} the 1 goes with the type, and 2 and 3 follow as four-byte pieces.
    if (ints.empty()) {
        WriteRenderOpcode(gi.GetReplyWriteQueue(), type);
    } else {
        WriteReply(&gi, type, ints[0]);
        for (size_t i = 1; i < ints.size(); ++i)
            WriteReplyData(&gi, &ints[i], 4);
    }
    if (data)
        WriteReplyData(&gi, "D", 1);
}
} // namespace

TEST(GameInterfaceRepliesTest, EveryTypeReachesItsReceiverWithItsArguments)
{
    struct SCase
    {
        int32 m_Type;
        std::vector<int32> m_Ints;
        bool m_Data;
        std::string m_Received;
    };
    // Types 2 and 14 are left out here and have tests of their own below.
    const SCase cases[] = {
        {0, {1, 2, 3}, false, "0:1,2,3"},
        {1, {1, 2}, false, "1:1,2"},
        {3, {1, 2}, true, "3:1,2:D"},
        {4, {1, 2, 3}, true, "4:1,2,3:D"},
        {5, {1, 2, 3, 4, 5}, true, "5:1,2,3,4,5:D"},
        {6, {1, 2}, false, "6:1,2"},
        {7, {1}, true, "7:1:D"},
        {8, {1}, true, "8:1:D"},
        {9, {1, 2}, false, "9:1,2"},
        {10, {1, 2}, false, "10:1,2"},
        {11, {1}, true, "11:1:D"},
        {12, {1}, true, "12:1:D"},
        {13, {1}, true, "13:1:D"},
        {15, {1}, true, "15:1:D"},
        {16, {1, 2, 3, 4}, false, "16:1,2,3,4"},
        {17, {}, false, "17:"},
        {18, {1}, false, "18:1"},
        {19, {1}, true, "19:1:D"},
        {20, {1, 2}, false, "20:1,2"},
        {21, {1}, true, "21:1:D"},
        {22, {1, 2}, true, "22:1,2:D"},
        {23, {1}, false, "23:1"},
    };
    for (bool doubleBuffered : {true, false}) {
        CTestGameInterface gi(doubleBuffered);
        std::vector<std::string> expected;
        // All the replies go into one frame, so the comparison fixes their order as well as their
        // content.
        for (const SCase& c : cases) {
            Reply(gi, c.m_Type, c.m_Ints, c.m_Data);
            expected.push_back(c.m_Received);
        }
        ASSERT_TRUE(gi.ProcessFrame(false));
        EXPECT_EQ(gi.m_Received, expected) << doubleBuffered;
    }
}

TEST(GameInterfaceRepliesTest, Type14HandsOverItsElementList)
{
    CTestGameInterface gi;
    WriteReply(&gi, 14, 5);
    const int32 none = 0;
    WriteReplyData(&gi, &none, 4);
    WriteReply(&gi, 14, 6);
    // The count of 2 announces two elements, which follow as separate pieces. Their 12 and 4 bytes
    // appear in the log as 3 and 1, their sizes in four-byte units.
    const int32 two = 2;
    WriteReplyData(&gi, &two, 4);
    const uint8 element[12] = {};
    WriteReplyData(&gi, element, 12);
    WriteReplyData(&gi, element, 4);
    Reply(gi, 9, {7, 8});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_Received, std::vector<std::string>({"14:5,0", "14:6,2,3,1", "9:7,8"}));
}

TEST(GameInterfaceRepliesTest, Type2IsConsumedWithoutAReceiver)
{
    CTestGameInterface gi;
    Reply(gi, 2, {99});
    // Arrives only if the argument 99 of the reply before it has been passed over.
    Reply(gi, 9, {3, 4});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_Received, std::vector<std::string>({"9:3,4"}));
}

TEST(GameInterfaceRepliesTest, AnUnknownTypeEndsTheFramesReplies)
{
    CTestGameInterface gi;
    Reply(gi, 1, {1, 2});
    // One above the highest type in the table. The 9 behind it is not delivered in this frame.
    Reply(gi, 24, {5});
    Reply(gi, 9, {3, 4});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_Received, std::vector<std::string>({"1:1,2"}));
    Reply(gi, 9, {3, 4});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_Received.back(), "9:3,4") << "the next frame starts afresh";
}

namespace
{
// Handed to the callback as its user pointer, so it must outlive the frame. It carries the
// interface because the callback itself gets only the type and this pointer.
struct SCallbackLog
{
    CGameInterface* m_Interface;
    std::vector<int32> m_Types;
    int32 m_FirstValue = 0;
};

void Callback(int32 type, void* userValue)
{
    auto* log = static_cast<SCallbackLog*>(userValue);
    log->m_Types.push_back(type);
    const uint8* data = nullptr;
    // ReadReplyArgument returns the argument's size in bytes and points data at it. Only type 9
    // reads anything; the other types leave their arguments untouched, and the replies behind them
    // must still arrive.
    if (type == 9 && ReadReplyArgument(log->m_Interface, data) == 4) {
        // The arguments may be read again after a rewind.
        log->m_Interface->RewindReplyArguments();
        ReadReplyArgument(log->m_Interface, data);
        std::memcpy(&log->m_FirstValue, data, 4);
    }
}
} // namespace

TEST(GameInterfaceRepliesTest, ACallbackSeesEveryReplyAndTheReceiversNone)
{
    CTestGameInterface gi;
    SCallbackLog log{&gi, {}};
    gi.SetReplyCallback(&Callback, &log);
    Reply(gi, 14, {1, 1});
    WriteReplyData(&gi, "abcd", 4);
    Reply(gi, 2, {9});
    Reply(gi, 9, {3, 4});
    Reply(gi, 17, {});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(log.m_Types, std::vector<int32>({14, 2, 9, 17}));
    // The first int of {3, 4}, although it was read twice.
    EXPECT_EQ(log.m_FirstValue, 3);
    EXPECT_TRUE(gi.m_Received.empty());
}

TEST(GameInterfaceRepliesTest, AnInterceptedTypeSkipsOnlyItsReceiver)
{
    CTestGameInterface gi;
    gi.m_InterceptedType = 5;
    Reply(gi, 5, {1, 2, 3, 4, 5}, true);
    // Shows that the five ints and the blob of the intercepted reply do not spill into the next
    // one.
    Reply(gi, 6, {1, 2});
    ASSERT_TRUE(gi.ProcessFrame(false));
    EXPECT_EQ(gi.m_Received, std::vector<std::string>({"intercepted 5", "6:1,2"}));
}
