/*
 * Follows a base object through its life under a manager with its own pools: registration under a
 * HID, moves through the grid, output as map data or savegame, reading back and release. Objects
 * come from the CMovingPools that the fixture installs. They are registered by Initialise or by a
 * reading Serialize, and are then found through FindObject or a tile query on registry 0. The
 * reading tests write one object to text, open that text in a new archive and load it into a
 * freshly allocated object that was never initialised.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Smallest property that can be serialized: one integer, a type ID that picks its slot and a name
// that the tests look for as an element tag. The name is kept as a bare pointer, so it has to
// outlive the property; string literals do.
class CValueProperty : public CObjectProperty {
public:
    CValueProperty(int32 type, const char* name) : m_Type(type), m_Name(name) {}
    void GetName(std::string& name) const override { name = m_Name; }
    int32 GetTypeID() const override { return m_Type; }
    bool NeedsUpdate() const override { return false; }
    bool Serialize(CInOut& ar, bool) override
    {
        ar.SerializeInt("m_Value", m_Value);
        return true;
    }
    int32 m_Type;
    const char* m_Name;
    int32 m_Value = 17;
};

// Counts its position hooks; properties can be handed in.
class CMovingObject : public CBaseObject {
public:
    // Records the position of each call, so a test can tell a move that ran the hook from one
    // dropped as unchanged.
    bool OnPositionChanged(const CFixedVector3& position, bool, bool) override
    {
        m_Hooks.push_back(position);
        return true;
    }
    // Stores the property in the slot of its own type ID, then binds it to this object. A type has
    // one slot, so a second property of the same type would replace the first.
    void Attach(CObjectProperty* property)
    {
        m_Properties[property->GetTypeID()] = property;
        property->Init(this, 0);
    }
    std::vector<CFixedVector3> m_Hooks;
};

// The walking property's type lies past the engine types, so only savegames keep it.
constexpr int32 kWalkingType = 12;

// A value property the pools can make: Release gives every attached property
// back to the pool of its type, so attached properties must come from there.
template <int32 Type>
class CPooledValueProperty : public CValueProperty {
public:
    CPooledValueProperty() : CValueProperty(Type, Type == PROPERTYTYPE_BLOCKING ? "Blocking" : "Walking") {}
};

// The pools behind the fixture's manager. AllocateObject ignores its argument and hands out
// CMovingObject in every case, which is what makes the static casts in FreeObject and in the tests
// valid.
class CMovingPools : public CGOPMemPoolManager {
public:
    CMovingPools()
    {
        RegisterPool(PROPERTYTYPE_BLOCKING, new CPropertyPool<CPooledValueProperty<PROPERTYTYPE_BLOCKING>>(4));
        RegisterPool(kWalkingType, new CPropertyPool<CPooledValueProperty<kWalkingType>>(4));
    }
    CBaseObject* AllocateObject(int32) override { return m_Objects.Allocate(); }
    void FreeObject(CBaseObject* object) override { m_Objects.Free(static_cast<CMovingObject*>(object)); }
    CFreeingRawObjectPool<CMovingObject> m_Objects;
};

class BaseObjectTest : public ::testing::Test {
protected:
    BaseObjectTest()
    {
        m_Manager.SetWorldSize(64, 64);
        m_Manager.SetPoolManager(new CMovingPools());
    }

    // Allocates an object and registers it through Initialise with neutral values apart from the
    // position. The memory belongs to the pool, so a test must not delete the result.
    CMovingObject* Make(const CFixedVector3& at)
    {
        auto* object = static_cast<CMovingObject*>(m_Manager.GetPoolManager()->AllocateObject(0));
        object->Initialise(0, 0, 0, at, 0, 0, false, false);
        return object;
    }
    // Queries one tile; right and bottom lie one past it. The registry answers by grid cell, so an
    // object on another tile of the same cell is found as well: tile (1, 1) also reports an object
    // on tile (6, 1).
    std::vector<CBaseObject*> InCell(LONG tileX, LONG tileY)
    {
        std::vector<CBaseObject*> found;
        const RECT tile {tileX, tileY, tileX + 1, tileY + 1};
        m_Manager.GetRegistry(0)->QueryRect(tile, found);
        return found;
    }
    std::string Write(CBaseObject& object, bool savegame)
    {
        CTestMemoryFile file;
        {
            // The inner scope ends the archive before the text is taken, so anything written on
            // closing is included.
            CInOut archive;
            // The first flag selects reading and the last the binary form. Text is written here
            // because the tests search and edit it.
            EXPECT_TRUE(archive.Open(&file, false, true, false));
            archive.BeginElement("Object");
            object.Serialize(archive, savegame, nullptr);
            archive.EndElement("Object");
        }
        return file.Text();
    }

    CRecordingManager m_Manager;
};

} // namespace

// One tile is 4096 position units, so x = 12288 lies on tile 3 and z = 16384 on tile 4. The tile's
// Y comes from z, because y is the height.
TEST_F(BaseObjectTest, InitialiseGivesAHIDAndRegistersWithoutAssetData)
{
    CMovingObject* object = Make(CFixedVector3(3 * 4096, 0, 4 * 4096));
    EXPECT_EQ(object->m_ID, 1);
    EXPECT_EQ(m_Manager.FindObject(1), object);
    EXPECT_EQ(object->GetTileX(), 3);
    EXPECT_EQ(object->GetTileY(), 4);
    EXPECT_FALSE(object->NeedsUpdate());
    EXPECT_FALSE(m_Manager.GetRegistry(0)->IsTicked(1));
}

TEST_F(BaseObjectTest, TheSamePositionTwiceRunsTheHookOnce)
{
    CMovingObject* object = Make(CFixedVector3(3 * 4096, 0, 4 * 4096));
    const CFixedVector3 target(5 * 4096, 7, 4 * 4096);
    EXPECT_TRUE(object->SetPosition(target, false, true, false));
    // An unchanged position returns false and skips the hook. The single recorded call also shows
    // that Initialise did not run the hook for the starting position.
    EXPECT_FALSE(object->SetPosition(target, false, true, false));
    ASSERT_EQ(object->m_Hooks.size(), 1u);
    EXPECT_EQ(object->m_Position.m_y, 7); // kept height; no asset, no height rule anyway
}

TEST_F(BaseObjectTest, CrossingACellBorderMovesTheObjectInTheGrid)
{
    // Grid cells are 8 x 8 tiles: tile 1 and tile 6 share a cell, tile 20 does not.
    CMovingObject* object = Make(CFixedVector3(1 * 4096, 0, 1 * 4096));
    // The last unit of tile 6: 28671 / 4096 drops the fraction and gives 6, not 7.
    object->SetPosition(CFixedVector3(6 * 4096 + 4095, 0, 1 * 4096));
    EXPECT_EQ(object->GetTileX(), 6);
    EXPECT_EQ(InCell(1, 1).size(), 1u);
    object->SetPosition(CFixedVector3(20 * 4096, 0, 1 * 4096));
    EXPECT_EQ(object->GetTileX(), 20);
    // Tile 20 lies in cell 20 / 8 = 2 and tile 1 in cell 0, so the move has to take the object out
    // of the old cell as well as enter it in the new one.
    EXPECT_TRUE(InCell(1, 1).empty());
    ASSERT_EQ(InCell(20, 1).size(), 1u);
    EXPECT_EQ(InCell(20, 1)[0], object);
    // Negative coordinates round down to the tile below.
    object->SetPosition(CFixedVector3(-1, 0, 4096));
    // Plain integer division would truncate -1 / 4096 to 0 and put the object on the first tile
    // inside the map.
    EXPECT_EQ(object->GetTileX(), -1);
}

TEST_F(BaseObjectTest, MapDataWritesOnlyEnginePropertiesSavegamesAllOfThem)
{
    CMovingObject* object = Make(CFixedVector3(2 * 4096, 0, 2 * 4096));
    CGOPMemPoolManager* pools = m_Manager.GetPoolManager();
    CObjectProperty* blocking = pools->CreatePropertyOfType(PROPERTYTYPE_BLOCKING);
    CObjectProperty* game = pools->CreatePropertyOfType(kWalkingType);
    ASSERT_NE(blocking, nullptr);
    ASSERT_NE(game, nullptr);
    object->Attach(blocking);
    object->Attach(game);
    const std::string map = Write(*object, false);
    EXPECT_NE(map.find("<Blocking>"), std::string::npos) << map;
    EXPECT_EQ(map.find("<Walking>"), std::string::npos) << map;
    const std::string save = Write(*object, true);
    EXPECT_NE(save.find("<Blocking>"), std::string::npos) << save;
    EXPECT_NE(save.find("<Walking>"), std::string::npos) << save;
    // The object's own values stand ahead of its properties in the element.
    EXPECT_LT(save.find("m_Orientation"), save.find("<Blocking>"));
    object->Release();
    // The pool took the property back: the next one reuses its memory.
    CObjectProperty* again = pools->CreatePropertyOfType(PROPERTYTYPE_BLOCKING);
    EXPECT_EQ(again, blocking);
    // Freed by hand, since no object holds this property and would return it to the pool on
    // release.
    pools->FreeProperty(again);
}

// Constructing a manager makes it the current instance, so m_Manager is no longer current when it
// releases its objects. The property must still go back to the pools of m_Manager; getting the
// same pointer from them again shows that it did.
TEST_F(BaseObjectTest, ReleasingAllReachesTheOwnPoolsWhenALaterManagerIsCurrent)
{
    CMovingObject* object = Make(CFixedVector3(2 * 4096, 0, 2 * 4096));
    CGOPMemPoolManager* pools = m_Manager.GetPoolManager();
    CObjectProperty* blocking = pools->CreatePropertyOfType(PROPERTYTYPE_BLOCKING);
    ASSERT_NE(blocking, nullptr);
    object->Attach(blocking);
    {
        CRecordingManager later;
        ASSERT_EQ(CGOPManager::GetInstance(), &later);
        m_Manager.ReleaseAllObjects();
        // Any switch of the current instance during the release has to be undone by its end.
        EXPECT_EQ(CGOPManager::GetInstance(), &later);
    }
    EXPECT_TRUE(InCell(2, 2).empty());
    CObjectProperty* again = pools->CreatePropertyOfType(PROPERTYTYPE_BLOCKING);
    EXPECT_EQ(again, blocking);
    pools->FreeProperty(again);
}

// Directions are degrees times 4096. A value stored under m_Direction gains 90 degrees on reading:
// 0 becomes 90 * 4096 = 368640, and 45 degrees become 135.
TEST_F(BaseObjectTest, AnOldDirectionElementReadsAQuarterTurnOn)
{
    struct SCase {
        int64 m_Stored;
        int64 m_Expected;
    };
    const SCase cases[] = {{0, 368640}, {45 * 4096, 135 * 4096}};
    for (const SCase& c : cases) {
        CMovingObject* source = Make(CFixedVector3(2 * 4096, 0, 2 * 4096));
        source->m_Direction = c.m_Stored;
        std::string text = Write(*source, true);
        const std::string current = "m_Orientation";
        // Renames opening and closing tags alike. Searching from the start each time still ends,
        // because the new name does not contain the old one.
        for (size_t at = text.find(current); at != std::string::npos; at = text.find(current))
            text.replace(at, current.size(), "m_Direction");
        ASSERT_EQ(text.find(current), std::string::npos);

        CTestMemoryFile file(text);
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, false));
        ASSERT_TRUE(archive.BeginElement("Object"));
        auto* loaded = static_cast<CMovingObject*>(m_Manager.GetPoolManager()->AllocateObject(0));
        // The HID has to be free before the record is read, or the loaded object would be given a
        // different one.
        m_Manager.RemoveObjectByHID(source->m_ID);
        loaded->Serialize(archive, true, nullptr);
        archive.EndElement("Object");
        EXPECT_EQ(loaded->m_Direction, c.m_Expected) << c.m_Stored;
        // Writing again always produces the current element.
        const std::string again = Write(*loaded, true);
        EXPECT_NE(again.find("m_Orientation"), std::string::npos);
        EXPECT_EQ(again.find("m_Direction"), std::string::npos);
    }
}

// The first object is still registered when its own record is read, so the second must take a new
// HID instead of displacing it, in savegames and map data alike.
TEST_F(BaseObjectTest, AHIDReadTwiceKeepsBothObjects)
{
    for (const bool savegame : {true, false}) {
        CMovingObject* first = Make(CFixedVector3(2 * 4096, 0, 2 * 4096));
        const std::string text = Write(*first, savegame);
        CTestMemoryFile file(text);
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, false));
        ASSERT_TRUE(archive.BeginElement("Object"));
        auto* second = static_cast<CMovingObject*>(m_Manager.GetPoolManager()->AllocateObject(0));
        second->Serialize(archive, savegame, nullptr);
        archive.EndElement("Object");
        // Both stay registered (the manager releases both at its end).
        EXPECT_NE(second->m_ID, first->m_ID) << savegame;
        EXPECT_EQ(m_Manager.FindObject(first->m_ID), first) << savegame;
        EXPECT_EQ(m_Manager.FindObject(second->m_ID), second) << savegame;
    }
}

TEST_F(BaseObjectTest, IslandDataIsTurnedIntoTheWorldSavegamesAreNot)
{
    // Local island 16 x 8 tiles, turned a quarter and placed at tile (10, 20):
    // the local corner (3, 5) lies on world tile (10 + 8 - 5, 20 + 3).
    CIslandRecord island(5);
    // Bounds of the island after turning: 18 - 10 = 8 tiles wide and 36 - 20 = 16 high, the local
    // 16 x 8 with its sides swapped.
    island.m_IslandBounds = RECT {10, 20, 18, 36};
    island.m_IslandDirection = 1;
    struct SCase {
        bool m_Savegame;
        CIslandRecord* m_Island;
        CFixedVector3 m_Position;
        int64 m_Direction;
    };
    const CFixedVector3 local(3 * 4096, 700, 5 * 4096);
    // The turn applies just to map data read with an island, where it also adds 90 degrees to the
    // direction, 45 to 135. A savegame ignores the island it is given, and map data without one
    // keeps its values.
    const SCase cases[] = {
        {false, &island, CFixedVector3(13 * 4096, 700, 23 * 4096), 135 * 4096},
        {true, &island, local, 45 * 4096},
        {false, nullptr, local, 45 * 4096},
    };
    for (const SCase& c : cases) {
        CMovingObject* source = Make(local);
        source->m_Direction = 45 * 4096;
        CTestMemoryFile file(Write(*source, c.m_Savegame));
        m_Manager.RemoveObjectByHID(source->m_ID);
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, false));
        ASSERT_TRUE(archive.BeginElement("Object"));
        auto* loaded = static_cast<CMovingObject*>(m_Manager.GetPoolManager()->AllocateObject(0));
        loaded->Serialize(archive, c.m_Savegame, c.m_Island);
        archive.EndElement("Object");
        EXPECT_EQ(loaded->m_Position.m_x, c.m_Position.m_x) << c.m_Savegame << " " << (c.m_Island != nullptr);
        EXPECT_EQ(loaded->m_Position.m_z, c.m_Position.m_z) << c.m_Savegame << " " << (c.m_Island != nullptr);
        EXPECT_EQ(loaded->m_Position.m_y, 700);
        EXPECT_EQ(loaded->m_Direction, c.m_Direction) << c.m_Savegame << " " << (c.m_Island != nullptr);
        m_Manager.RemoveObjectByHID(loaded->m_ID);
    }
}
