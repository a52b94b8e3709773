/*
 * Writes a manager's objects and side tables through SerializeObjects, reads the bytes into a
 * fresh manager and compares the two. One helper builds the filled world and also returns the
 * object images and the next free HID as the expected result. The tests then vary the reading
 * side: editor or game manager, a duplicated HID, messages already queued, an empty world and a
 * binary archive. The world size is set before a section is read.
 */
#include "WorldFileTestDoubles.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace WorldFileTest;

namespace {

class SaveGameSectionTest : public CGameFolderTest {};

// A world with objects in three registries and every HID table filled.
std::string WriteSavegameSection(std::vector<SObjectImage>& images, int32& nextID)
{
    CEditorDouble manager;
    manager.SetWorldSize(64, 64);
    // Two HIDs are used up without an object, so the saved counter cannot be rebuilt by merely
    // counting the three objects.
    manager.NewObjectID();
    manager.NewObjectID();
    // Positions are fixed point with 4096 units to a tile. The odd 3 and 9 put objects slightly
    // off the tile grid (5 * 4096 + 3 = 20483), so a loss of the low bits would show.
    const CFixedVector3 a(5 * 4096 + 3, 0, 7 * 4096);
    const CFixedVector3 b(20 * 4096, 0, 22 * 4096 + 9);
    const CFixedVector3 c(30 * 4096, 0, 31 * 4096);
    const int32 rock = manager.CreateObjectHID("f", 1, "g", 0, &a, 45 * 4096, kRock, 1, 0);
    const int32 warehouse = manager.CreateObjectHID("f", 1, "g", 3, &b, 90 * 4096, kWarehouse, 0, 0);
    const int32 house = manager.CreateObjectHID("f", 1, "g", 3, &c, 0, kPeasantHouse, 0, 0);
    EXPECT_GT(rock, 0);
    EXPECT_GT(warehouse, 0);
    EXPECT_GT(house, 0);
    manager.SetSnapPartners(warehouse, house);
    manager.SetObjectName(warehouse, CZQString("Kontor"));
    manager.AddObjectGroup({rock, house});
    // The table belongs to the rock's HID, as do the group and the message below, so they are only
    // right after loading if the rock comes back under the same HID.
    manager.GetOrCreateIntValues(rock) = {{0, 4}, {1, 250}, {2, 900}};
    manager.AddNextGametickMessage({CGOPManager::kRemoveObjectMessage, 1, rock});
    manager.SetInfluenceTimer(17);
    manager.GetHarbourPositions().SetBit(3, 4, true);
    CTerritoryRecord live;
    live.m_PlayerID = 3;
    live.m_ObjectID = warehouse;
    live.m_Radius = 8 * 4096;
    // A copy of the live record that names HID 999, which no object here has. It shows what
    // loading does with a territory whose object is absent.
    CTerritoryRecord gone = live;
    gone.m_ObjectID = 999;
    manager.GetOwnerData()[0] = {live, gone};
    manager.SetWorldFileName(CZQStringW(u"data/maps/test.www"));
    // The images and the counter are taken before writing, so they describe the state that goes
    // into the archive.
    images = ImagesOf(manager);
    nextID = manager.PeekNextObjectID();
    return Write(false, [&](CInOut& ar) { manager.SerializeObjects(ar, true); });
}

} // namespace

TEST_F(SaveGameSectionTest, AllObjectsAndTheirTablesComeBackWithTheirHIDs)
{
    std::vector<SObjectImage> images;
    int32 nextID = 0;
    const std::string bytes = WriteSavegameSection(images, nextID);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_NE(bytes.find("<m_WorldFileName>"), std::string::npos);

    // The same bytes go through both kinds of manager, and both have to keep the HIDs of the file.
    for (bool game : {false, true}) {
        // The cast gives both branches of the conditional one pointer type; two different derived
        // pointers would not compile.
        std::unique_ptr<CRecordingManager> loaded(game ? static_cast<CRecordingManager*>(new CGameDouble()) : new CEditorDouble());
        loaded->SetWorldSize(64, 64);
        Read(bytes, false, [&](CInOut& ar) { loaded->SerializeObjects(ar, true); });
        const std::vector<SObjectImage> back = ImagesOf(*loaded);
        // The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(back.size(), images.size()) << game;
        for (size_t i = 0; i < images.size(); ++i) {
            EXPECT_EQ(back[i].m_ID, images[i].m_ID);
            EXPECT_EQ(back[i].m_GUID, images[i].m_GUID);
            EXPECT_EQ(back[i].m_Variation, images[i].m_Variation);
            EXPECT_EQ(back[i].m_PlayerID, images[i].m_PlayerID);
            EXPECT_EQ(back[i].m_Direction, images[i].m_Direction);
            EXPECT_EQ(back[i].m_X, images[i].m_X);
            EXPECT_EQ(back[i].m_Y, images[i].m_Y);
            EXPECT_EQ(back[i].m_Z, images[i].m_Z);
            EXPECT_EQ(back[i].m_Registry, images[i].m_Registry);
        }
        // These indices rely on the images being listed as rock, warehouse, house, the order in
        // which the objects were created.
        const int32 rock = images[0].m_ID;
        const int32 warehouse = images[1].m_ID;
        const int32 house = images[2].m_ID;
        // The counter is restored too, so objects made after loading do not get a HID that is
        // already in use.
        EXPECT_EQ(loaded->PeekNextObjectID(), nextID);
        // The link is checked from both ends, since either partner may be asked for the other.
        EXPECT_EQ(loaded->GetSnapPartner(warehouse), house);
        EXPECT_EQ(loaded->GetSnapPartner(house), warehouse);
        ASSERT_NE(loaded->GetObjectName(warehouse), nullptr);
        EXPECT_EQ(*loaded->GetObjectName(warehouse), CZQString("Kontor"));
        EXPECT_EQ(loaded->FindObjectByName(CZQString("Kontor")), warehouse);
        const int32 group = loaded->GetObjectGroup(rock);
        ASSERT_GE(group, 0);
        EXPECT_EQ(*loaded->GetObjectGroupMembers(group), (std::vector<int32> {rock, house}));
        ASSERT_NE(loaded->GetIntValues(rock), nullptr);
        EXPECT_EQ(*loaded->GetIntValues(rock), (CGOPManager::IntValueTable {{0, 4}, {1, 250}, {2, 900}}));
        // The message comes back whole: its kind, then 1 for the number of values that follow,
        // then the rock's HID.
        ASSERT_EQ(loaded->GetNextGametickMessages().size(), 1u);
        EXPECT_EQ(loaded->GetNextGametickMessages()[0],
                  (std::vector<int32> {CGOPManager::kRemoveObjectMessage, 1, rock}));
        EXPECT_EQ(loaded->GetInfluenceTimer(), 17);
        EXPECT_TRUE(loaded->GetHarbourPositions().GetBit(3, 4));
        // The record whose object came back stays live; the other lingers.
        const auto& records = loaded->GetOwnerData()[0];
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].m_ObjectID, warehouse);
        // The record for HID 999 is kept with its object set to 0, and its radius of 8 * 4096 =
        // 32768 is unchanged.
        EXPECT_EQ(records[1].m_ObjectID, 0);
        EXPECT_EQ(records[1].m_Radius, 8 * 4096);
    }
}

// A damaged savegame with two objects under one HID keeps the first: the
// second would take its place in the registry and leave it orphaned.
TEST_F(SaveGameSectionTest, ASecondObjectUnderTheSameHIDIsSkipped)
{
    std::vector<SObjectImage> images;
    int32 nextID = 0;
    std::string bytes = WriteSavegameSection(images, nextID);
    ASSERT_EQ(images.size(), 3u);
    const std::string rock = "<m_ID>" + std::to_string(images[0].m_ID) + "</m_ID>";
    const std::string warehouse = "<m_ID>" + std::to_string(images[1].m_ID) + "</m_ID>";
    // The search takes the first match in the text, so only one occurrence of the warehouse's HID
    // is changed.
    const size_t at = bytes.find(warehouse);
    ASSERT_NE(at, std::string::npos);
    // The length replaced is that of the old element, so the two HIDs may differ in their number
    // of digits.
    bytes.replace(at, warehouse.size(), rock);

    CGameDouble loaded;
    loaded.SetWorldSize(64, 64);
    Read(bytes, false, [&](CInOut& ar) { loaded.SerializeObjects(ar, true); });
    const std::vector<SObjectImage> back = ImagesOf(loaded);
    // Which of the two comes first depends on the registry order of the file.
    ASSERT_EQ(back.size(), 2u);
    // Only the HID is compared here, because either the rock or the warehouse may be the survivor.
    // The house was not touched and has to match in full.
    EXPECT_EQ(back[0].m_ID, images[0].m_ID);
    EXPECT_EQ(back[1], images[2]);
}

TEST_F(SaveGameSectionTest, MessagesQueuedBeforeTheLoadStayInFront)
{
    std::vector<SObjectImage> images;
    int32 nextID = 0;
    const std::string bytes = WriteSavegameSection(images, nextID);
    CEditorDouble loaded;
    loaded.SetWorldSize(64, 64);
    loaded.AddNextGametickMessage({7, 2, 11, 12});
    Read(bytes, false, [&](CInOut& ar) { loaded.SerializeObjects(ar, true); });
    // One message was queued by hand and one comes from the file. Loading appends to the queue
    // instead of replacing it.
    ASSERT_EQ(loaded.GetNextGametickMessages().size(), 2u);
    EXPECT_EQ(loaded.GetNextGametickMessages()[0], (std::vector<int32> {7, 2, 11, 12}));
    EXPECT_EQ(loaded.GetNextGametickMessages()[1][0], CGOPManager::kRemoveObjectMessage);
}

TEST_F(SaveGameSectionTest, AnEmptyWorldWritesFourEmptyRegistriesAndReadsBackEmpty)
{
    std::string bytes;
    {
        // The inner block ends the writing manager's life before the reading one is created; only
        // the bytes pass between them.
        CEditorDouble manager;
        manager.SetWorldSize(16, 16);
        bytes = Write(false, [&](CInOut& ar) { manager.SerializeObjects(ar, true); });
        // With no objects the progress total is still 1, not 0, both after writing and after
        // loading.
        EXPECT_EQ(manager.GetLoadProgressTotal(), 1);
    }
    // The registry elements are written even when they hold nothing.
    for (const char* name : {"<Simple>", "<Handle>", "<Nature>", "<Grass>"})
        EXPECT_NE(bytes.find(name), std::string::npos) << name;
    CEditorDouble loaded;
    loaded.SetWorldSize(16, 16);
    Read(bytes, false, [&](CInOut& ar) { loaded.SerializeObjects(ar, true); });
    EXPECT_EQ(loaded.GetLoadProgressTotal(), 1);
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        EXPECT_EQ(loaded.GetRegistryObjectCount(index), 0);
    // No HID was ever handed out, so the first one after loading is still 1.
    EXPECT_EQ(loaded.PeekNextObjectID(), 1);
}

TEST_F(SaveGameSectionTest, ABinaryArchiveCarriesTheSameSection)
{
    std::vector<SObjectImage> images;
    {
        CBinaryManager manager;
        manager.SetWorldSize(32, 32);
        const CFixedVector3 at(4 * 4096, 0, 4 * 4096);
        CBaseObject* rock = manager.CreateObject(2, kRock, 0, &at, 0, 0);
        NatureOf(rock)->m_Growth = 77;
        manager.SetObjectName(rock->m_ID, CZQString("Fels"));
        images = ImagesOf(manager);
        // The flag has to be the same for Write and Read. The tests above pass false and can
        // search the bytes for element names; here it is true.
        const std::string bytes = Write(true, [&](CInOut& ar) { manager.SerializeObjects(ar, true); });
        CBinaryManager loaded;
        loaded.SetWorldSize(32, 32);
        Read(bytes, true, [&](CInOut& ar) { loaded.SerializeObjects(ar, true); });
        // The rock still belongs to the writing manager, which therefore stays alive until the end
        // of this block.
        CBaseObject* back = loaded.FindObject(rock->m_ID);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(NatureOf(back)->m_Growth, 77);
        EXPECT_EQ(loaded.FindObjectByName(CZQString("Fels")), rock->m_ID);
    }
}
