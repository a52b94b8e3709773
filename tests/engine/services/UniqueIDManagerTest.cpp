/*
 * Checks a manager that hands out integer ids, reusing released ones before counting further.
 * Without hot lists a released id joins the free queue at once. With them it first waits in the
 * current one of five lists, and RotateHotList moves on to the next list and frees what was
 * waiting there. Reset discards all of this state and refills the queue.
 */
#include "engine/services/UniqueIDManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

TEST(UniqueIDManager, NewManagerCountsUpFromOne)
{
    for (bool hot : {false, true}) {
        CUniqueIDManager ids(hot);
        EXPECT_EQ(ids.UsesHotLists(), hot);
        EXPECT_EQ(ids.GetNewID(), 1);
        EXPECT_EQ(ids.GetNewID(), 2);
        EXPECT_EQ(ids.GetNewID(), 3);
        EXPECT_TRUE(ids.GetFreeIDs().empty());
    }
}

TEST(UniqueIDManager, WithoutHotListsReleasedIdsQueueAtTheEnd)
{
    CUniqueIDManager ids(false);
    for (int32 i = 0; i < 6; ++i)
        ids.GetNewID();
    ids.ReleaseID(5);
    ids.ReleaseID(2);
    ids.ReleaseID(4);
    // The queue is first in, first out: ids return in release order, not sorted, and only when it
    // is empty does the count go on, with 7 after the six issued.
    EXPECT_EQ(ids.GetFreeIDs(), (std::vector<int32>{5, 2, 4}));
    EXPECT_EQ(ids.GetNewID(), 5);
    EXPECT_EQ(ids.GetNewID(), 2);
    EXPECT_EQ(ids.GetNewID(), 4);
    EXPECT_EQ(ids.GetNewID(), 7);
}

TEST(UniqueIDManager, HotListIdComesBackAfterFiveRotations)
{
    for (int32 rotations = 0; rotations <= 6; ++rotations) {
        CUniqueIDManager ids(true);
        ids.GetNewID();
        ids.GetNewID();
        ids.ReleaseID(1);
        for (int32 r = 0; r < rotations; ++r)
            ids.RotateHotList();
        // Id 1 waits in list 0, which becomes current again on the fifth rotation. Before that the
        // free queue is empty, so the manager issues 3, the next unused number after 1 and 2.
        int32 expected = rotations >= 5 ? 1 : 3;
        EXPECT_EQ(ids.GetNewID(), expected) << rotations << " rotations";
    }
}

TEST(UniqueIDManager, RotationWrapsAfterFour)
{
    CUniqueIDManager ids(true);
    EXPECT_EQ(ids.GetCurrentHotList(), 0);
    const int32 expected[] = {1, 2, 3, 4, 0, 1};
    for (int32 list : expected) {
        ids.RotateHotList();
        EXPECT_EQ(ids.GetCurrentHotList(), list);
    }
}

TEST(UniqueIDManager, EachHotListFreesItsOwnIdsInReleaseOrder)
{
    CUniqueIDManager ids(true);
    for (int32 i = 0; i < 6; ++i)
        ids.GetNewID();
    ids.ReleaseID(4); // list 0
    ids.ReleaseID(2); // list 0
    ids.RotateHotList();
    ids.ReleaseID(6); // list 1
    // Together with the rotation above this makes four, ending on list 4, one step before list 0
    // comes round.
    for (int32 r = 0; r < 3; ++r)
        ids.RotateHotList();
    EXPECT_TRUE(ids.GetFreeIDs().empty());
    ids.RotateHotList(); // back at list 0
    EXPECT_EQ(ids.GetFreeIDs(), (std::vector<int32>{4, 2}));
    ids.RotateHotList(); // list 1
    // Ids freed by a later rotation go behind those still queued, so 6 follows 4 and 2.
    EXPECT_EQ(ids.GetFreeIDs(), (std::vector<int32>{4, 2, 6}));
}

TEST(UniqueIDManager, ResetHandsOutNDownToOneThenContinues)
{
    struct SCase {
        int32 m_Count;
        std::vector<int32> m_Expected;
    };
    // Reset(3) queues 3, 2, 1 and continues at 4; Reset(0) leaves the queue empty and starts at 1.
    // The ten ids issued before and the released 7 have no effect.
    const SCase cases[] = {
        {3, {3, 2, 1, 4, 5}},
        {1, {1, 2, 3}},
        {0, {1, 2}},
    };
    for (const SCase& c : cases) {
        CUniqueIDManager ids(false);
        for (int32 i = 0; i < 10; ++i)
            ids.GetNewID();
        ids.ReleaseID(7);
        ids.Reset(c.m_Count);
        std::vector<int32> got;
        for (size_t i = 0; i < c.m_Expected.size(); ++i)
            got.push_back(ids.GetNewID());
        EXPECT_EQ(got, c.m_Expected) << "Reset(" << c.m_Count << ")";
    }
}

TEST(UniqueIDManager, ResetDropsIdsWaitingInHotLists)
{
    CUniqueIDManager ids(true);
    for (int32 i = 0; i < 4; ++i)
        ids.GetNewID();
    // Id 4 now waits in list 0. Had Reset left it there, the five rotations below would free it
    // behind 2 and 1, and it could later be issued twice.
    ids.ReleaseID(4);
    ids.Reset(2);
    for (int32 r = 0; r < 5; ++r)
        ids.RotateHotList();
    EXPECT_EQ(ids.GetFreeIDs(), (std::vector<int32>{2, 1}));
    EXPECT_EQ(ids.GetNewID(), 2);
    EXPECT_EQ(ids.GetNewID(), 1);
    EXPECT_EQ(ids.GetNewID(), 3);
}

TEST(UniqueIDManager, ConcurrentRequestsGetDistinctIds)
{
    CUniqueIDManager ids(false);
    // Each worker appends only to its own vector, so the manager is the only object the threads
    // share.
    std::vector<int32> got[4];
    std::thread workers[4];
    for (int32 w = 0; w < 4; ++w)
        workers[w] = std::thread([&, w] {
            for (int32 i = 0; i < 2000; ++i) {
                int32 id = ids.GetNewID();
                got[w].push_back(id);
                // Every third id is given back and forgotten, since another worker may then
                // rightly receive it. Each worker releases 667 of its 2000 and keeps 1333, and the
                // kept ones must never repeat.
                if (i % 3 == 0) {
                    ids.ReleaseID(id);
                    got[w].pop_back();
                }
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    std::vector<int32> all;
    for (const std::vector<int32>& part : got)
        all.insert(all.end(), part.begin(), part.end());
    // Sorting puts equal ids side by side, so adjacent_find reaches the end only if there is no
    // duplicate.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}
