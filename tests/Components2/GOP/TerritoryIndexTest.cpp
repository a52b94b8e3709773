#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/TerritoryRecord.h"
#include "al/ALTerritory.h"
#include "data/AssetDefinitions.h"

#include "TestManagers.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

// The owner index against the walk over every record of the island: the
// walk below is the owner query and the give-back as they read the whole
// list, and each step of a long run of claims, give-backs, destroyed
// buildings and owner changes must leave the same list and the same
// answers at every position.

namespace {

constexpr int32 kWarehouse = 101001; // influence radius 16 tiles
constexpr int64 kTile = 4096;
constexpr int32 kWorldTiles = 128;

int64 SquaredGroundDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    const int64 dx = a.m_x - b.m_x;
    const int64 dz = a.m_z - b.m_z;
    return dx * dx + dz * dz;
}

bool IsCloserThan(const CFixedVector3& a, const CFixedVector3& b, int64 distance)
{
    return distance > 0 && SquaredGroundDistance(a, b) < distance * distance;
}

// The owner query walking every record.
int32 WalkOwner(CGOPManager& manager, CGOPManager::TerritoryList& records, const CFixedVector3& position,
                int32 kindMask, int32 ignoredHID)
{
    std::vector<CTerritoryRecord*> candidates;
    for (CTerritoryRecord& record : records) {
        if (!IsCloserThan(record.m_Position, position, record.m_Radius))
            continue;
        if (record.IsLive() && !manager.FindObject(record.m_ObjectID))
            record.m_ObjectID = 0;
        candidates.push_back(&record);
    }
    const CTerritoryRecord* winner = nullptr;
    for (size_t i = 0; i < candidates.size() && !winner; ++i) {
        const CTerritoryRecord* candidate = candidates[i];
        if (candidate->IsLive()) {
            if (candidate->m_ObjectID != ignoredHID)
                winner = candidate;
            continue;
        }
        for (size_t j = i + 1; j < candidates.size(); ++j)
            if (candidates[j]->IsLive() && candidates[j]->m_PlayerID == candidate->m_PlayerID &&
                candidates[j]->m_Time < candidate->m_Time) {
                winner = candidate;
                break;
            }
    }
    if (!winner)
        return -1;
    if (kindMask == 0)
        return winner->m_PlayerID;
    for (const CTerritoryRecord* candidate : candidates)
        if (candidate->IsLive() && candidate->m_PlayerID == winner->m_PlayerID &&
            (candidate->m_InfluenceType & kindMask & 0x1F) != 0)
            return winner->m_PlayerID;
    return -1;
}

// The give-back walking every record; the gone record takes the time given.
void WalkGiveBack(CGOPManager::TerritoryList& records, int32 hid, int32 time)
{
    std::set<int32> ownersWithLiveRecord;
    for (size_t i = records.size(); i-- > 0;) {
        if (records[i].IsLive())
            ownersWithLiveRecord.insert(records[i].m_PlayerID);
        else if (ownersWithLiveRecord.count(records[i].m_PlayerID) == 0)
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }
    size_t index = 0;
    while (index < records.size() && records[index].m_ObjectID != hid)
        ++index;
    if (index == records.size())
        return;
    CTerritoryRecord& gone = records[index];
    gone.m_ObjectID = 0;
    gone.m_Time = time;
    bool metOtherOwner = false;
    for (const CTerritoryRecord& other : records) {
        if (!IsCloserThan(other.m_Position, gone.m_Position, other.m_Radius + gone.m_Radius))
            continue;
        if (other.m_PlayerID != gone.m_PlayerID)
            metOtherOwner = true;
        else if (metOtherOwner && other.IsLive())
            return;
    }
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
}

void ExpectSameRecords(const CGOPManager::TerritoryList& ours, const CGOPManager::TerritoryList& walked, int32 step)
{
    ASSERT_EQ(ours.size(), walked.size()) << "step " << step;
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].m_PlayerID, walked[i].m_PlayerID) << "step " << step << " record " << i;
        EXPECT_EQ(ours[i].m_ObjectID, walked[i].m_ObjectID) << "step " << step << " record " << i;
        EXPECT_EQ(ours[i].m_Time, walked[i].m_Time) << "step " << step << " record " << i;
        EXPECT_EQ(ours[i].m_Position.m_x, walked[i].m_Position.m_x) << "step " << step << " record " << i;
        EXPECT_EQ(ours[i].m_Position.m_z, walked[i].m_Position.m_z) << "step " << step << " record " << i;
    }
}

class TerritoryIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        m_Manager.SetWorldSize(kWorldTiles, kWorldTiles);
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        std::filesystem::current_path(m_OldFolder);
    }

    CGOPManager::TerritoryList Records() const
    {
        return m_Manager.GetTerritoryRecords(0);
    }

    CRecordingManager m_Manager;
    std::filesystem::path m_OldFolder;
};

} // namespace

// Claims of four players packed so that most ground is contested, given back
// (the object stays), destroyed (the record stays live until a query finds
// the object gone), and handed to another player; every few steps the
// answers at a grid of positions, with kind masks and an ignored HID.
TEST_F(TerritoryIndexTest, AnswersAndRecordsMatchTheWalkThroughClaimsGiveBacksAndOwnerChanges)
{
    std::vector<CBaseObject*> standing;
    CGOPManager::TerritoryList walked;
    uint32 x = 4242;
    auto next = [&x](uint32 range) {
        x = x * 1664525u + 1013904223u;
        return (x >> 8) % range;
    };
    for (int32 step = 0; step < 400; ++step) {
        const uint32 action = standing.empty() ? 0 : next(10);
        if (action < 4) {
            const CFixedVector3 at((8 + next(112)) * kTile + next(kTile), 0, (8 + next(112)) * kTile + next(kTile));
            CBaseObject* object = m_Manager.CreateObject(1 + static_cast<int32>(next(4)), kWarehouse, 0, &at, 0, 0);
            ASSERT_NE(object, nullptr);
            standing.push_back(object);
            // The claim's record is the manager's last one.
            walked.push_back(Records().back());
        } else {
            const size_t pick = next(static_cast<uint32>(standing.size()));
            CBaseObject* object = standing[pick];
            const int32 time = m_Manager.GetInfluenceTimer();
            if (action < 6) {
                // Given back, the building stays.
                m_Manager.RemoveTerritoryRecord(object);
                WalkGiveBack(walked, object->m_ID, time);
            } else if (action < 8) {
                // Taken over: the old owner gives back, the new one claims.
                m_Manager.RemoveTerritoryRecord(object);
                WalkGiveBack(walked, object->m_ID, time);
                object->m_PlayerID = 1 + (object->m_PlayerID % 4);
                m_Manager.AddTerritoryRecord(object);
                walked.push_back(Records().back());
            } else {
                // Destroyed without its own give-back: the record lives on until a query finds the object gone.
                ASSERT_TRUE(object->GetRegistry() && object->GetRegistry()->ParkObject(object->m_ID));
                standing.erase(standing.begin() + static_cast<std::ptrdiff_t>(pick));
            }
        }
        ExpectSameRecords(Records(), walked, step);
        if (step % 7 != 0)
            continue;
        const int32 ignored = standing.empty() ? 0 : standing[next(static_cast<uint32>(standing.size()))]->m_ID;
        for (int32 tz = 0; tz < kWorldTiles; tz += 3)
            for (int32 tx = 0; tx < kWorldTiles; tx += 3) {
                const CFixedVector3 at(tx * kTile + 2048, 0, tz * kTile + 1024);
                for (const int32 mask : {0, 0x1, 0x2, 0x4}) {
                    for (const int32 ignore : {0, ignored}) {
                        const int32 expected = WalkOwner(m_Manager, walked, at, mask, ignore);
                        ASSERT_EQ(m_Manager.GetTerritoryOwner(at, mask, 0, ignore), expected)
                            << "step " << step << " at " << tx << ", " << tz << " mask " << mask;
                    }
                }
            }
        ExpectSameRecords(Records(), walked, step);
    }
}

// Warehouses of two players on contested ground removed oldest first, as a
// world's teardown takes them: each removal leaves the records the walk
// leaves, each record keeps its circle on the render side (lingering ones
// marked), and the answers stay the walk's while half the list and more is
// given back.
TEST_F(TerritoryIndexTest, RemovalsFromTheFrontLeaveTheWalksRecordsCirclesAndAnswers)
{
    const CALTerritoryLayer& layer = CALTerritoryLayer::GetInstance();
    const int32 circlesBefore = layer.GetCircleCount();
    std::vector<CBaseObject*> standing;
    CGOPManager::TerritoryList walked;
    for (int32 i = 0; i < 64; ++i) {
        const CFixedVector3 at((12 + (i % 8) * 13) * kTile + 2048, 0, (12 + (i / 8) * 13) * kTile + 2048);
        CBaseObject* object = m_Manager.CreateObject(1 + (i * 5 / 7) % 2, kWarehouse, 0, &at, 0, 0);
        ASSERT_NE(object, nullptr);
        standing.push_back(object);
        walked.push_back(Records().back());
    }
    for (size_t step = 0; step < standing.size(); ++step) {
        const int32 time = m_Manager.GetInfluenceTimer();
        const int32 hid = standing[step]->m_ID;
        m_Manager.RemoveObject(standing[step]);
        WalkGiveBack(walked, hid, time);
        const CGOPManager::TerritoryList records = Records();
        ExpectSameRecords(records, walked, static_cast<int32>(step));
        ASSERT_EQ(layer.GetCircleCount() - circlesBefore, static_cast<int32>(records.size())) << step;
        for (const CTerritoryRecord& record : records) {
            const CALTerritoryLayer::SCircle* circle = layer.FindCircle(record.m_Display);
            ASSERT_NE(circle, nullptr) << step;
            EXPECT_EQ(circle->m_Lingering, !record.IsLive()) << step;
        }
        if (step % 8 != 0)
            continue;
        for (int32 tz = 0; tz < kWorldTiles; tz += 5)
            for (int32 tx = 0; tx < kWorldTiles; tx += 5) {
                const CFixedVector3 at(tx * kTile + 2048, 0, tz * kTile + 1024);
                for (const int32 mask : {0, 0x1}) {
                    ASSERT_EQ(m_Manager.GetTerritoryOwner(at, mask, 0, 0), WalkOwner(m_Manager, walked, at, mask, 0))
                        << "step " << step << " at " << tx << ", " << tz;
                }
            }
    }
    EXPECT_TRUE(std::none_of(walked.begin(), walked.end(), [](const CTerritoryRecord& r) { return r.IsLive(); }));
}

// A record left lingering by an owner query (its building went without a
// give-back) is purged by the next give-back on the island when its owner
// has no live record behind it, as the walk purges it.
TEST_F(TerritoryIndexTest, ARecordLeftLingeringByAQueryIsPurgedByTheNextGiveBack)
{
    CGOPManager::TerritoryList walked;
    const auto build = [&](int32 player, int32 tileX) {
        const CFixedVector3 at(tileX * kTile + 2048, 0, 40 * kTile + 2048);
        CBaseObject* object = m_Manager.CreateObject(player, kWarehouse, 0, &at, 0, 0);
        if (object)
            walked.push_back(Records().back());
        return object;
    };
    CBaseObject* first = build(1, 20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(build(2, 60), nullptr);
    const CFixedVector3 firstAt = first->m_Position;
    ASSERT_NE(first->GetRegistry(), nullptr);
    ASSERT_TRUE(first->GetRegistry()->ParkObject(first->m_ID));
    ASSERT_EQ(m_Manager.GetTerritoryOwner(firstAt, 0, 0, 0), WalkOwner(m_Manager, walked, firstAt, 0, 0));
    ASSERT_FALSE(Records().front().IsLive());
    CBaseObject* last = build(2, 100);
    ASSERT_NE(last, nullptr);
    const int32 time = m_Manager.GetInfluenceTimer();
    m_Manager.RemoveTerritoryRecord(last);
    WalkGiveBack(walked, last->m_ID, time);
    ExpectSameRecords(Records(), walked, 0);
    EXPECT_EQ(Records().size(), 1u);
}
