/*
 * Runs one engine as the sole participant of its own session, with no second engine to talk to.
 * CreateSession makes it the host in slot 0, the next Poll moves it to the lobby, and from then on
 * GetNextTickEvents packs the pending events into a bundle and hands it back at once. PutEvent may
 * come earlier and from other threads; events wait until a bundle takes them or LeaveSession drops
 * them.
 */
#include "netcom/NetComEngine2.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ZQ::NetComEngine2;

namespace {

std::vector<int32> Ids(const std::vector<CEventMessage>& events)
{
    std::vector<int32> ids;
    for (const CEventMessage& e : events)
        ids.push_back(e.GetId());
    return ids;
}

} // namespace

TEST(NetComEngine2, SessionStatusAndSlots)
{
    CNetComEngine2 engine;
    EXPECT_EQ(engine.GetStatus(), CNetComEngine2::STATUS_UNCONNECTED);
    EXPECT_FALSE(engine.HasSession());
    EXPECT_FALSE(engine.IsHost());
    // Without a session neither Poll nor StartGame may change the status.
    engine.Poll();
    EXPECT_EQ(engine.GetStatus(), CNetComEngine2::STATUS_UNCONNECTED);
    engine.StartGame();
    EXPECT_EQ(engine.GetStatus(), CNetComEngine2::STATUS_UNCONNECTED);

    EXPECT_FALSE(engine.CreateSession(0));
    ASSERT_TRUE(engine.CreateSession(4));
    EXPECT_TRUE(engine.IsHost());
    EXPECT_EQ(engine.GetOwnSlot(), 0);
    // Creating does not change the status; the Poll below does.
    EXPECT_EQ(engine.GetStatus(), CNetComEngine2::STATUS_UNCONNECTED);
    const CSessionProtocolImpl& session = engine.GetSessionProtocol();
    EXPECT_EQ(session.GetSlotCount(), 4);
    EXPECT_EQ(session.GetSlot(0)->GetType(), CSlot::SLOT_HUMAN);
    EXPECT_TRUE(session.GetSlot(3)->IsOpen());
    EXPECT_EQ(session.GetSlot(4), nullptr);
    EXPECT_EQ(session.GetSlot(-1), nullptr);
    EXPECT_TRUE(session.HasOpenSlot());
    // The three open slots do not count as human.
    EXPECT_EQ(session.CountSlots(CSlot::SLOT_HUMAN), 1);

    engine.Poll();
    EXPECT_EQ(engine.GetStatus(), CNetComEngine2::STATUS_LOBBY);
    engine.StartGame();
    EXPECT_EQ(engine.GetStatus(), CNetComEngine2::STATUS_IN_GAME);
    // A later Poll must not put a running game back into the lobby.
    engine.Poll();
    EXPECT_EQ(engine.GetStatus(), CNetComEngine2::STATUS_IN_GAME);

    engine.LeaveSession();
    EXPECT_FALSE(engine.HasSession());
    EXPECT_EQ(engine.GetStatus(), CNetComEngine2::STATUS_UNCONNECTED);
    EXPECT_EQ(engine.GetOwnSlot(), CEventMessage::kNoSlot);
}

TEST(NetComEngine2, NoBundleBeforeTheSessionIsFound)
{
    CNetComEngine2 engine;
    std::vector<CEventMessage> events;
    EXPECT_FALSE(engine.GetNextTickEvents(events));
    ASSERT_TRUE(engine.CreateSession(1));
    EXPECT_FALSE(engine.GetNextTickEvents(events));
    engine.Poll();
    // True means that a tick may run, with or without events; the call fails until Poll has
    // brought the session to the lobby.
    EXPECT_TRUE(engine.GetNextTickEvents(events));
    EXPECT_TRUE(events.empty());
}

TEST(NetComEngine2, EventsComeBackOnceAtTheNextTickInOrderWithTheSenderSlot)
{
    CNetComEngine2 engine;
    ASSERT_TRUE(engine.CreateSession(1));
    engine.Poll();
    std::vector<CEventMessage> events;
    ASSERT_TRUE(engine.GetNextTickEvents(events));
    EXPECT_TRUE(events.empty());

    // Frame N: three commands, one of them claiming another slot.
    CEventMessage forged(0x40000001, {1});
    // The engine stamps its own slot 0 over the claimed 3.
    forged.SetSenderSlot(3);
    engine.GetSyncProtocol().PutEvent(CEventMessage(0x50000002, {10, 20}));
    engine.GetSyncProtocol().PutEvent(forged);
    engine.GetSyncProtocol().PutEvent(CEventMessage(0x10000016, {}));
    EXPECT_EQ(engine.GetSyncProtocol().GetPendingEventCount(), 3);

    ASSERT_TRUE(engine.GetNextTickEvents(events));
    EXPECT_EQ(Ids(events), (std::vector<int32>{0x50000002, 0x40000001, 0x10000016}));
    for (const CEventMessage& e : events)
        EXPECT_EQ(e.GetSenderSlot(), 0);
    EXPECT_EQ(events[0].GetData(), (std::vector<int32>{10, 20}));

    // Not again at the tick after.
    ASSERT_TRUE(engine.GetNextTickEvents(events));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(engine.GetHostSyncQueueLength(), 0);
}

TEST(NetComEngine2, EventsPutWithoutASessionWaitForTheFirstBundle)
{
    CNetComEngine2 engine;
    // Events are kept without a session and come out with the slot held after creation, here 0.
    engine.GetSyncProtocol().PutEvent(CEventMessage(0x10000019, {1}));
    engine.GetSyncProtocol().PutEvent(CEventMessage(0x1000001A, {2}));
    ASSERT_TRUE(engine.CreateSession(1));
    engine.Poll();
    std::vector<CEventMessage> events;
    ASSERT_TRUE(engine.GetNextTickEvents(events));
    EXPECT_EQ(Ids(events), (std::vector<int32>{0x10000019, 0x1000001A}));
    EXPECT_EQ(events[1].GetSenderSlot(), 0);

    // Leaving a session drops what was not yet run.
    engine.GetSyncProtocol().PutEvent(CEventMessage(0x10000016, {}));
    engine.LeaveSession();
    ASSERT_TRUE(engine.CreateSession(1));
    engine.Poll();
    ASSERT_TRUE(engine.GetNextTickEvents(events));
    EXPECT_TRUE(events.empty());
}

TEST(NetComEngine2, PutEventFromSeveralThreadsLosesNothing)
{
    CNetComEngine2 engine;
    ASSERT_TRUE(engine.CreateSession(1));
    engine.Poll();
    constexpr int32 kThreads = 4;
    constexpr int32 kEach = 500;
    std::vector<std::thread> threads;
    for (int32 t = 0; t < kThreads; ++t) {
        // The thread index is copied because the loop changes t while threads run; the engine is
        // shared by reference. The index goes out as the id and i as the data, so order can be
        // checked per thread.
        threads.emplace_back([&engine, t] {
            for (int32 i = 0; i < kEach; ++i)
                engine.GetSyncProtocol().PutEvent(CEventMessage(t, {i}));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The threads are joined first, so this one bundle must hold 4 * 500 = 2000 events.
    std::vector<CEventMessage> events;
    ASSERT_TRUE(engine.GetNextTickEvents(events));
    ASSERT_EQ(events.size(), static_cast<size_t>(kThreads * kEach));
    // Each thread's events keep their order.
    std::vector<int32> next(kThreads, 0);
    // next[t] is the payload expected next from thread t. Threads may interleave, but a lost,
    // repeated or reordered event breaks its thread's count from 0 to 499.
    for (const CEventMessage& e : events) {
        ASSERT_EQ(e.GetData()[0], next[static_cast<size_t>(e.GetId())]);
        ++next[static_cast<size_t>(e.GetId())];
    }
}
