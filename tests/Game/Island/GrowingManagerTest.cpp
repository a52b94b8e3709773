// The growing manager: growth by scale, by height and shrinking, its draws
// from the game engine's table, and the form of its map in savegames.

#include "Game/Island/GrowingManager.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{

// Drives growths on one bundled building in a 64 by 64 tile world and checks scale, height, draws
// from the random table and the stored form of the growth map. The fixture overwrites the growing
// time in the shared balancing data, and the tests set it before StartGrowing. Time moves in steps
// of 100 ms, with an update of the manager after each. Expected durations and sizes are worked out
// from peeked draws beforehand, because StartGrowing moves the table index. The map form tests
// need no world and read literal texts.
constexpr int32 kHouse = 102001;

class GrowingManagerTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_NE(g_pBalancing, nullptr);
        // Time() refers to the shared balancing data, so the value found here is kept and put back
        // in TearDown; otherwise a changed growing time would leak into later tests.
        m_GrowingTime = Time();
        World()->SetWorldSize(64, 64);
        World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        m_Growing = World()->GetGrowingManager();
        ASSERT_NE(m_Growing, nullptr);
    }
    void TearDown() override
    {
        Time() = m_GrowingTime;
        CBundledGameTest::TearDown();
    }
    // Returns a reference into the balancing with its const cast away, so that an assignment to
    // Time() changes the value itself.
    static int32& Time() { return const_cast<SBalancingFertilityinfo*>(g_pBalancing->GetFertilityinfo())->m_GrowingTime; }
    CBaseObject* Make(int32 guid, int32 x)
    {
        // A tile is 4096 units wide and 2048 is its middle: x = 4 gives 18432, and the row is
        // fixed at 8, which gives 34816.
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return World()->FindObject(World()->CreateObjectHID("", 0, "", 0, &at, 0, guid, 0, 0));
    }
    // The next draws of the table without taking them.
    int64 Peek(int32 ahead) const
    {
        // The engine's index names the last draw taken, so an offset of 1 is the next draw and 2
        // the one after it.
        return RandomTableAt(static_cast<uint32>(m_Engine->GetRandomIndex() + ahead));
    }
    void Tick(int32 ms)
    {
        // Time moves before the update, so the manager sees the new time. A length that is no
        // multiple of 100 is rounded up: 250 runs three steps, 300 ms.
        for (int32 t = 0; t < ms; t += 100) {
            AdvanceTime(100);
            m_Growing->Update();
        }
    }

    CGrowingManager* m_Growing = nullptr;
    int32 m_GrowingTime = 0;
};

} // namespace

TEST_F(GrowingManagerTest, AScaledObjectDrawsItsDurationBeforeItsExtra)
{
    Time() = 10000;
    CBaseObject* house = Make(kHouse, 4);
    ASSERT_NE(house, nullptr);
    // Both peeks have to come before StartGrowing. The duration is the growing time plus a draw
    // below it, here 10000 to 19999; the target adds a draw below the extra of 819, here 3276 to
    // 4094.
    const int64 duration = 10000 + Peek(1) % 10000;
    const int64 target = 3276 + Peek(2) % 819;
    const int32 index = m_Engine->GetRandomIndex();
    const CGrowingManager::SGrowingEntry* entry =
        m_Growing->StartGrowing(house->m_ID, 2048, 3276, 819, CGrowingManager::GROW_BY_SCALE, 0);
    ASSERT_NE(entry, nullptr);
    // Two draws were taken, and the index wraps at 1000: from 999 it goes to 1.
    EXPECT_EQ(m_Engine->GetRandomIndex(), (index + 2) % 1000);
    EXPECT_EQ(entry->m_GrowingDuration, duration);
    EXPECT_EQ(entry->m_GrowingSize, target);
    // The start size applies at once, before an update: 2048 / 4096 = 0.5.
    EXPECT_FLOAT_EQ(house->GetScale(), 0.5f);
    // Half the duration cut down to whole steps: 14730 gives 7365 and then 7300, which is still
    // inside the growth.
    Tick(static_cast<int32>(duration) / 2 / 100 * 100);
    EXPECT_GT(house->GetScale(), 0.5f);
    // A full duration on top of the half passes the end, so the scale must rest exactly on the
    // target and not overshoot it.
    Tick(static_cast<int32>(duration));
    EXPECT_FLOAT_EQ(house->GetScale(), static_cast<float>(target) / 4096.0f);
    EXPECT_TRUE(m_Growing->GetGrowingMap().empty());
}

TEST_F(GrowingManagerTest, ADelayKeepsTheStartAndATimeOfZeroEndsOnTheFirstUpdate)
{
    Time() = 0;
    CBaseObject* house = Make(kHouse, 4);
    const int32 index = m_Engine->GetRandomIndex();
    m_Growing->StartGrowing(house->m_ID, 1024, 4096, 0, CGrowingManager::GROW_BY_SCALE, 500);
    // With a growing time of 0 and an extra of 0 there is no range to draw from, and the table
    // index stays where it was.
    EXPECT_EQ(m_Engine->GetRandomIndex(), index);
    // 400 ms is inside the delay of 500, so the scale still shows the start size, 1024 / 4096 =
    // 0.25.
    Tick(400);
    EXPECT_FLOAT_EQ(house->GetScale(), 0.25f);
    // The delay ends at 500 ms. The duration is 0, so this same update jumps to 4096 / 4096 and
    // drops the entry.
    Tick(100);
    EXPECT_FLOAT_EQ(house->GetScale(), 1.0f);
    EXPECT_TRUE(m_Growing->GetGrowingMap().empty());
}

TEST_F(GrowingManagerTest, AHeightObjectSinksAndRisesToTheTerrain)
{
    Time() = 1000;
    CBaseObject* house = Make(kHouse, 4);
    // Read before StartGrowing, which sinks the object at once.
    const int64 ground = house->m_Position.m_y;
    const CGrowingManager::SGrowingEntry* entry =
        m_Growing->StartGrowing(house->m_ID, 0, 0, 0, CGrowingManager::GROW_BY_HEIGHT, 0);
    ASSERT_NE(entry, nullptr);
    // The sizes passed in are 0; the manager works out the depth itself and leaves it in the
    // entry.
    const int64 depth = entry->m_GrowingSize;
    EXPECT_GT(depth, 0);
    EXPECT_EQ(house->m_Position.m_y, ground - depth);
    Tick(2000);
    EXPECT_EQ(house->m_Position.m_y, World()->GetTerrainHeight(house->m_Position, false, true));
}

TEST_F(GrowingManagerTest, AShrinkingObjectIsDestroyedOnlyAfterItsTime)
{
    Time() = 2000;
    CBaseObject* house = Make(kHouse, 4);
    const int32 hid = house->m_ID;
    const CGrowingManager::SGrowingEntry* entry =
        m_Growing->StartGrowing(hid, 0, 0, 0, CGrowingManager::SHRINK_BY_SCALE_AND_DIE, 0);
    ASSERT_NE(entry, nullptr);
    // Taken out of the entry now, because the entry goes away when the shrinking ends.
    const int32 end = entry->m_GrowingStart + entry->m_GrowingDuration;
    // The growing time is an upper bound for shrinking, whereas the scaled growth above starts
    // from it and adds a draw.
    EXPECT_LE(entry->m_GrowingDuration, 2000);
    // Stops on the last step before the end. For an end of 1730 the loop leaves the clock at 1700,
    // where the object must still exist.
    while (World()->GetGameTime() + 100 < end)
        Tick(100);
    EXPECT_NE(World()->FindObject(hid), nullptr);
    Tick(100);
    Tick(100);
    CHandle* handle = GetHandleByHID(hid, World());
    // Removal is queued, so a handle that is still found but marked for removal counts as
    // destroyed too.
    EXPECT_TRUE(!handle || handle->GetStatus() == CHandle::STATUS_REMOVAL_PENDING);
}

TEST_F(GrowingManagerTest, AMissingObjectStartsNothingAndAVanishedOneIsDropped)
{
    EXPECT_EQ(m_Growing->StartGrowing(123456, 0, 4096, 0, CGrowingManager::GROW_BY_SCALE, 0), nullptr);
    CBaseObject* house = Make(kHouse, 4);
    // The long delay keeps the entry from ending by itself, so an empty map after one update can
    // come only from the missing object.
    m_Growing->StartGrowing(house->m_ID, 0, 4096, 0, CGrowingManager::GROW_BY_SCALE, 100000);
    World()->RemoveObject(house);
    m_Growing->Update();
    EXPECT_TRUE(m_Growing->GetGrowingMap().empty());
}

TEST(GrowingMapForm, ReadsLowerCaseNamesTheLastValueOfAKeyAndRefusesAnEmptyMap)
{
    // One key is followed by two values and the second one wins. Its kind GrowBy reads as growth
    // by scale.
    const std::string text = "<m_GrowingMap><k>7</k>"
                             "<v><GrowingStartSize>1</GrowingStartSize><GrowingSize>2</GrowingSize>"
                             "<GrowingStart>3</GrowingStart><GrowingDuration>4</GrowingDuration>"
                             "<GrowingType><GrowType>growbyheight</GrowType></GrowingType></v>"
                             "<v><GrowingStartSize>5</GrowingStartSize><GrowingSize>6</GrowingSize>"
                             "<GrowingStart>7</GrowingStart><GrowingDuration>8</GrowingDuration>"
                             "<GrowingType><GrowType>GrowBy</GrowType></GrowingType></v></m_GrowingMap>";
    CTestMemoryFile file(text);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("m_GrowingMap"));
    std::map<int32, CGrowingManager::SGrowingEntry> map;
    EXPECT_TRUE(SerializeGrowingMap(archive, map));
    archive.EndElement("m_GrowingMap");
    // Checked before map[7], since operator[] would insert a default entry for a missing key.
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[7], (CGrowingManager::SGrowingEntry {5, 6, 7, 8, CGrowingManager::GROW_BY_SCALE}));

    CTestMemoryFile lower("<m_GrowingMap><k>1</k><v><GrowingStartSize>0</GrowingStartSize><GrowingSize>0</GrowingSize>"
                          "<GrowingStart>0</GrowingStart><GrowingDuration>0</GrowingDuration><GrowingType>"
                          "<GrowType>growbyheight</GrowType></GrowingType></v></m_GrowingMap>");
    CInOut second;
    ASSERT_TRUE(second.Open(&lower, true, true, false));
    ASSERT_TRUE(second.BeginElement("m_GrowingMap"));
    std::map<int32, CGrowingManager::SGrowingEntry> heights;
    EXPECT_TRUE(SerializeGrowingMap(second, heights));
    EXPECT_EQ(heights[1].m_GrowingType, CGrowingManager::GROW_BY_HEIGHT);

    // The element opens, but without a key in it the reader reports false and leaves the map
    // empty.
    CTestMemoryFile empty("<m_GrowingMap></m_GrowingMap>");
    CInOut third;
    ASSERT_TRUE(third.Open(&empty, true, true, false));
    ASSERT_TRUE(third.BeginElement("m_GrowingMap"));
    std::map<int32, CGrowingManager::SGrowingEntry> none;
    EXPECT_FALSE(SerializeGrowingMap(third, none));
    EXPECT_TRUE(none.empty());
}

TEST(GrowingMapForm, OneValueElementReadsAsReadWhenPresentEvenWithMembersMissingAndFailsOnlyWhenAbsent)
{
    struct SCase {
        const char* m_Text;
        bool m_Read;
        int64 m_Size;
    };
    const SCase cases[] = {
        {"<e><v><GrowingStartSize>1</GrowingStartSize><GrowingSize>9</GrowingSize><GrowingStart>3</GrowingStart>"
         "<GrowingDuration>4</GrowingDuration><GrowingType><GrowType>GrowByHeight</GrowType></GrowingType></v></e>",
         true, 9},
        // No growth kind: the record is incomplete, the element is there.
        {"<e><v><GrowingSize>9</GrowingSize></v></e>", true, 9},
        {"<e><w><GrowingSize>9</GrowingSize></w></e>", false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Text);
        CTestMemoryFile file(c.m_Text);
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, false));
        ASSERT_TRUE(archive.BeginElement("e"));
        // A fresh entry for each row, so that the size of 0 expected for the missing element is
        // not left over from the row before.
        CGrowingManager::SGrowingEntry entry;
        // The result says whether the v element was found, not whether its members were complete.
        EXPECT_EQ(SerializeGrowingValue(entry, archive), c.m_Read);
        EXPECT_EQ(entry.m_GrowingSize, c.m_Size);
    }
}

TEST_F(GrowingManagerTest, TheWorldsSavegameHoldsTheRunningGrowthsAndAnEmptyMapLoads)
{
    Time() = 50000;
    CBaseObject* house = Make(kHouse, 4);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        m_Growing->Clear();
        m_Growing->StartGrowing(house->m_ID, 2048, 4096, 0, CGrowingManager::GROW_BY_SCALE, 0);
        // A copy, as the map itself is cleared before loading.
        const auto saved = m_Growing->GetGrowingMap();
        CTestMemoryFile file;
        {
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, binary));
            World()->SerializeObjects(archive, true);
        }
        if (!binary) {
            EXPECT_NE(file.Text().find("<GrowingManager>"), std::string::npos);
        }
        // Growths and objects are both thrown away, so what is found after loading comes from the
        // archive.
        m_Growing->Clear();
        CTestMemoryFile back(file.Text());
        CInOut reader;
        ASSERT_TRUE(reader.Open(&back, true, true, binary));
        World()->ReleaseAllObjects();
        World()->SerializeObjects(reader, true);
        EXPECT_EQ(m_Growing->GetGrowingMap().size(), saved.size());
        // Guards the two begin() calls: a size mismatch is reported above and must not lead to
        // reading an empty map.
        if (!saved.empty() && !m_Growing->GetGrowingMap().empty()) {
            EXPECT_EQ(m_Growing->GetGrowingMap().begin()->second, saved.begin()->second);
        }
        // The old pointer went stale with ReleaseAllObjects, and the next pass needs a live
        // object.
        house = Make(kHouse, 4);
    }
    // Nothing growing: the element is empty and loading it fails nothing.
    m_Growing->Clear();
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        World()->SerializeObjects(archive, true);
    }
    CTestMemoryFile back(file.Text());
    CInOut reader;
    ASSERT_TRUE(reader.Open(&back, true, true, false));
    World()->SerializeObjects(reader, true);
    EXPECT_TRUE(m_Growing->GetGrowingMap().empty());
}
