// Farms, farm fields, field placement and the forester raster on the bundled
// map: the kinds and counts of the farm, the field list and the farmer's turn,
// the deposit of a mine, the group-16 script functions, the harvest objects of
// a field and its owner change, the forester's raster with its planting, its
// shared trees and its cultivation pause, and the placement of new fields.

#include "tests/Game/Island/BuildingTestSupport.h"
#include "tests/Game/Island/ForesterRasterSupport.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/EventManager.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/Warehouse.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

using namespace BuildingTest;

namespace
{

// The asset GUIDs that the tests pass to Make, FindObject and CreateObjectHID. They have to match
// the bundled assets and map, since FindObject looks up objects by GUID and player.
constexpr int32 kWheatField = 103002;
constexpr int32 kForester = 109701;
constexpr int32 kIronVein = 109702;
constexpr int32 kVeinMine = 109703;
constexpr int32 kSownField = 109705;
constexpr int32 kChickenRun = 109706;
constexpr int32 kApiary = 109707;
// Deposit writes this kind into the deposit's record, and the icon table of
// ResourceKindsPastTheTableShowNoIcon maps kind 5 to icon 44. The two constants therefore belong
// together: changing one alone makes the variation test look for an icon that the deposit does not
// show.
constexpr int32 kIronKind = 5;
constexpr int32 kIronIcon = 44;
constexpr int32 kNativeTradingPost = 118404;
constexpr int32 kNativeGate = 118403;
constexpr int32 kNativeOwner = 15;

// Reads a stored fixture in binary mode, so its line endings reach the comparison with Save
// unchanged. A missing file is reported by EXPECT, because ASSERT cannot be used in a function
// that returns a value; the caller then gets an empty string and its comparison fails too.
std::string Golden(const char* name)
{
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/../tests/Game/Island/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Gives null for a null handle, for an object without the property and for a property of another
// class. One ASSERT_NE on the result thus covers both the creation of the object and its kind.
CPropertyFarm* FarmOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
}

// Deposits carry this property as well as sown fields and herds, which is how a mine can treat its
// deposit as a field. Null follows the same rules as in FarmOf.
CPropertyFarmfield* FieldOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyFarmfield*>(object->GetProperty(PROPERTYTYPE_FARMFIELD)) : nullptr;
}

CPropertyInfoLayer* LayerOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr;
}

// The fixture behind all suites here: the aliases after it give the same class several suite
// names. Each test runs SetUp on a new instance, so changes to the map do not carry over. An
// ASSERT in one of its void helpers leaves just that helper, and the test goes on.
class FarmWorld : public BuildingWorld
{
protected:
    // A place on island 1 in player 0's land, in tiles from the warehouse.
    CFixedVector2 Near(double dx, double dz) const
    {
        // Positions are fixed-point with 12 fraction bits, so one tile is 4096 units and a shift
        // by 12 gives the tile. Near(-8, -6) lies 32768 units below the warehouse in x and 24576
        // below it in z. The result is meaningful once FindOwnLand has filled m_Warehouse.
        const CFixedVector3& at = m_Warehouse;
        return CFixedVector2(at.m_x + static_cast<int64>(dx * kTile), at.m_z + static_cast<int64>(dz * kTile));
    }
    void SetUp() override
    {
        // The base class has to bring up the world first, because FindOwnLand reads the warehouse
        // from it. A test that calls StartMap again must call FindOwnLand again as well.
        BuildingWorld::SetUp();
        FindOwnLand();
    }
    // The map's native trading post (the neutral owner's) and its gate (on
    // player 0's ground) stand beside the village street, in the reach of the
    // map's farm: the cases that need every free tile of that reach take
    // them off the map first.
    void RemoveNativeSlot()
    {
        // Each GUID is paired with its owner because FindObject needs both: the post belongs to
        // player 15, the gate to player 0.
        for (const auto& [guid, player] : {std::pair {kNativeTradingPost, kNativeOwner}, std::pair {kNativeGate, 0}}) {
            CHandle* object = FindObject(guid, player);
            ASSERT_NE(object, nullptr) << guid;
            m_World->RemoveObjectByHID(object->m_ID);
            // The second lookup also fails if the map holds another object of this GUID and
            // player, which would still stand in the farm's reach.
            ASSERT_EQ(FindObject(guid, player), nullptr) << guid;
        }
    }
    // The map's farm stands near the shore, so part of its reach is sea where
    // no field may stand: the cases that need the whole reach raise that
    // part to the island's ground (1.5 units).
    void RaiseFarmReach()
    {
        CHandle* farm = Farm();
        ASSERT_NE(farm, nullptr);
        CGOPManager* manager = CGOPManager::GetInstance();
        // Beyond the farm's reach of 10 tiles.
        const int32 reach = 12;
        const int32 fx = static_cast<int32>(farm->m_Position.m_x >> 12);
        const int32 fz = static_cast<int32>(farm->m_Position.m_z >> 12);
        const float ground = 1.5f;
        // Visits 25 x 25 tiles around the farm and raises those at or below kLowTileHeight; higher
        // land keeps its own height. Each call covers a rectangle of one tile, so the pointer to a
        // single float is enough.
        for (int32 z = fz - reach; z <= fz + reach; ++z)
            for (int32 x = fx - reach; x <= fx + reach; ++x)
                if (manager->GetTerrainHeightAtTile(POINT {x, z}) <= kLowTileHeight)
                    manager->SetTerrainHeights(RECT {x, z, x + 1, z + 1}, &ground);
    }
    // The map's warehouse claimed its land while the map was read.
    void FindOwnLand()
    {
        ASSERT_NE(Warehouse(), nullptr);
        m_Warehouse = Warehouse()->m_Position;
        // The offsets given to Near assume that the land around the warehouse belongs to player 0.
        // Checking it here makes a changed map fail at the start instead of in some later
        // placement.
        ASSERT_EQ(m_World->GetTerritoryOwnerAt(m_Warehouse, 0), 0);
    }
    // A deposit with its record and a mine snapped onto it.
    CHandle* Deposit(const CFixedVector2& at, int32 amount, int32 maximum, int32 variation = 0)
    {
        // Creates the vein for player 0 and returns null if there is no object behind the HID. The
        // height is passed as 0.
        const CFixedVector3 position(at.m_x, 0, at.m_z);
        const int32 hid = m_World->CreateObjectHID("", 0, "", 0, &position, 0, kIronVein, variation, 0);
        CHandle* deposit = GetHandleByHID(hid, m_World);
        if (!deposit)
            return nullptr;
        // The record is keyed by HID, so it can be written only after the object exists. Kind,
        // amount and maximum are what the resource tests build on, for example 700 of 10000 for a
        // nearly empty deposit.
        CGOPManager::IntValueTable& record = m_World->GetOrCreateIntValues(hid);
        record[CPropertyResource::KEY_KIND] = kIronKind;
        record[CPropertyResource::KEY_AMOUNT] = amount;
        record[CPropertyResource::KEY_MAXIMUM] = maximum;
        return deposit;
    }
    CHandle* MineOn(CHandle* deposit)
    {
        // Needs a non-null deposit. The last creation argument is the deposit's HID, which makes
        // it the mine's snap partner and thereby its first field; the position alone is not what
        // the tests check.
        const CFixedVector3 position = deposit->m_Position;
        const int32 hid = m_World->CreateObjectHID("", 0, "", 0, &position, 0, kVeinMine, 0, deposit->m_ID);
        return GetHandleByHID(hid, m_World);
    }
    // The next-tick messages of one id.
    std::vector<std::vector<int32>> Messages(int32 id) const
    {
        // Looks into the queue without emptying it, unlike TakeNextGametickMessages, so a later
        // Tick still handles what was counted here. The first value of a message is its id; the
        // copies stay valid after the queue is drained.
        std::vector<std::vector<int32>> found;
        for (const std::vector<int32>& message : m_World->GetNextGametickMessages())
            if (message[0] == id)
                found.push_back(message);
        return found;
    }
    // The pending cultivation ends of an object.
    int32 CultivationEvents(int32 hid) const
    {
        // Counts all matching events instead of stopping at the first, so a pause that was started
        // twice shows as 2. The size test must come first, because the condition reads up to index
        // 3: the event type at 0, the object's HID at 2 and the timed event at 3.
        int32 count = 0;
        for (const CTimeEvent& event : m_Engine->GetEventManager()->GetTimeEvents())
            if (event.m_Msg.size() >= 4 && event.m_Msg[0] == CWorldManager::kObjectEventType && event.m_Msg[2] == hid &&
                event.m_Msg[3] == CHandle::TIMEDEVENT_CULTIVATION_END)
                ++count;
        return count;
    }
    // Tells a sapling from a grown tree: an object counts as growing while its HID is in the
    // growing map.
    bool IsGrowing(int32 hid) const { return m_World->GetGrowingManager()->GetGrowingMap().count(hid) != 0; }
    // The trees of the nature registry by tile.
    std::map<std::pair<int32, int32>, CBaseObject*> Trees() const
    {
        // The map is keyed by tile (x, z), so two trees on one tile would become a single entry
        // and size() counts tiles with a tree. The pointers belong to the world and are good only
        // while the objects exist; the keys can be used longer.
        std::map<std::pair<int32, int32>, CBaseObject*> trees;
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_NATURE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        // The nature registry may hold more than trees, so the GUIDs 40, 41 and 42 are picked out
        // of it.
        for (CBaseObject* object : objects)
            if (object->m_GUID >= 40 && object->m_GUID <= 42)
                trees[{static_cast<int32>(object->m_Position.m_x >> 12), static_cast<int32>(object->m_Position.m_z >> 12)}] =
                    object;
        return trees;
    }
    // The map's wheat farm has its fields: the cases that start from a farm
    // without any build one of their own.
    CHandle* FieldlessFarm()
    {
        CHandle* object = Make(kWheatFarm, Near(4, 2));
        // The function returns a value, so it can use only non-fatal checks. The test for null
        // that follows keeps a failed creation from being dereferenced, and callers check FarmOf
        // of the result themselves.
        EXPECT_NE(FarmOf(object), nullptr);
        if (FarmOf(object)) {
            EXPECT_TRUE(FarmOf(object)->GetFarmfieldHIDs().empty());
        }
        return object;
    }
    // The y of a POINT holds the tile's z here, as it does in all raster coordinates of these
    // tests.
    static bool Contains(const std::vector<POINT>& cells, const POINT& tile)
    {
        return std::any_of(cells.begin(), cells.end(), [&](const POINT& c) { return c.x == tile.x && c.y == tile.y; });
    }

    // A copy of the position, not a link to the object: it stays readable when the map is started
    // again, but then has to be refreshed by FindOwnLand.
    CFixedVector3 m_Warehouse;
};

using PropertyFarmTest = FarmWorld;
using PropertyFarmfieldTest = FarmWorld;
using ForesterRasterTest = FarmWorld;
using PropertyFarmPlacementTest = FarmWorld;
using IslandNoriaBundledTest = FarmWorld;

} // namespace

// --- The farm ------------------------------------------------------------------------

TEST_F(PropertyFarmTest, KindsAndCountsFollowTheAsset)
{
    CHandle* wheat = Farm();
    CHandle* forester = FindObject(kForester, 0);
    CHandle* deposit = Deposit(Near(-8, -6), 5000, 10000);
    ASSERT_NE(deposit, nullptr);
    CHandle* mine = MineOn(deposit);
    CHandle* apiary = Make(kApiary, Near(-6, 4));
    CHandle* noria = Make(109805, Near(-2, -10));
    ASSERT_NE(FarmOf(wheat), nullptr);
    ASSERT_NE(FarmOf(forester), nullptr);
    ASSERT_NE(FarmOf(mine), nullptr);
    ASSERT_NE(FarmOf(apiary), nullptr);
    ASSERT_NE(FarmOf(noria), nullptr);
    // The forester builds its raster at the first tick. The table below reads the forester's used
    // cells and usable count while it is being initialised, so without this tick both would be
    // taken from a raster that does not exist yet.
    Tick();
    // One row per kind of farm. The forester's expected counts come from its own raster, since
    // they depend on the trees of the map; the other rows hold fixed numbers.
    struct SCase {
        const char* name;
        CHandle* object;
        bool forester;
        bool resource;
        int32 fields;
        int32 needed;
        bool lacksFertility;
    };
    // Island 1 offers wheat but no bees; the map gave its farm two fields.
    const SCase cases[] = {
        {"field farm", wheat, false, false, 2, 6, false},
        {"forester", forester, true, false, static_cast<int32>(FarmOf(forester)->m_UsedFarmFields.size()),
         FarmOf(forester)->m_MaxUsableFarmFieldCount, false},
        {"resource farm", mine, false, true, 1, 1, false},
        {"self field", apiary, false, false, 1, 1, true},
        // The noria's farm data names no field: it counts as its own field.
        {"noria", noria, false, false, 1, 1, false},
    };
    for (const SCase& c : cases) {
        CPropertyFarm* farm = FarmOf(c.object);
        EXPECT_EQ(c.object->GetPropertyData()->GetNoria() != nullptr, c.object == noria) << c.name;
        EXPECT_EQ(farm->IsForester(), c.forester) << c.name;
        EXPECT_EQ(farm->IsResourceFarm(), c.resource) << c.name;
        EXPECT_EQ(farm->GetFieldCount(false), c.fields) << c.name;
        // In these cases the ready count equals the full count. The next test shows where the two
        // part: a farm with cultivating productivity leaves out its cultivating fields.
        EXPECT_EQ(farm->GetFieldCount(true), c.fields) << c.name;
        EXPECT_EQ(farm->GetNeededFieldCount(), c.needed) << c.name;
        EXPECT_EQ(farm->LacksFertility(), c.lacksFertility) << c.name;
    }
    // The forester's needed count is compared with this same member, so that comparison would also
    // pass for 0. This check rules the empty case out.
    EXPECT_GT(FarmOf(forester)->m_MaxUsableFarmFieldCount, 0);
    // A resource farm wants a field only while it has none.
    EXPECT_FALSE(FarmOf(mine)->WantsFarmfield());
    // Two of the six needed fields are there, so the farm wants more.
    EXPECT_TRUE(FarmOf(wheat)->WantsFarmfield());
    EXPECT_EQ(FarmOf(wheat)->GetFarmFieldGUID(), kWheatField);
    // An asset without a field GUID answers 0 but still has a field count of 1, because the
    // building stands for its own field.
    EXPECT_EQ(FarmOf(apiary)->GetFarmFieldGUID(), 0);
    // A farm being removed wants nothing.
    wheat->m_Status = CHandle::STATUS_REMOVAL_PENDING;
    EXPECT_FALSE(FarmOf(wheat)->WantsFarmfield());
    wheat->m_Status = CHandle::STATUS_NORMAL;
}

TEST_F(PropertyFarmTest, ReadyFieldsLeaveOutTheCultivatingOnesOnlyDuringCultivation)
{
    CPropertyFarm* farm = FarmOf(FieldlessFarm());
    ASSERT_NE(farm, nullptr);
    std::vector<CPropertyFarmfield*> fields;
    // The fields stand at x offsets -12, -8, -4 and 0, four tiles apart, so that they do not
    // overlap. AddFarmfield is called by hand, which makes the test independent of any adoption at
    // a tick.
    for (int32 i = 0; i < 4; ++i) {
        CHandle* object = Make(kWheatField, Near(-12 + 4 * i, 8));
        ASSERT_NE(FieldOf(object), nullptr);
        fields.push_back(FieldOf(object));
        farm->AddFarmfield(object->m_ID);
    }
    // A newly made field may already be cultivating, so the flag is cleared on all of them before
    // exactly one is set again.
    for (CPropertyFarmfield* field : fields)
        field->m_isCultivating = false;
    fields[2]->m_isCultivating = true;
    farm->m_CultivatingProductivity = 0;
    EXPECT_EQ(farm->GetFieldCount(false), 4);
    EXPECT_EQ(farm->GetFieldCount(true), 4) << "without cultivating productivity every field counts";
    // Any value other than 0 would do: it switches the distinction on. One of the four fields is
    // cultivating, which leaves 4 - 1 = 3 ready ones.
    farm->m_CultivatingProductivity = 25;
    EXPECT_EQ(farm->GetFieldCount(false), 4);
    EXPECT_EQ(farm->GetFieldCount(true), 3);
}

TEST_F(PropertyFarmTest, FieldsAreKeptNewestFirstAndTheFarmerTakesThemInTurn)
{
    CPropertyFarm* farm = FarmOf(FieldlessFarm());
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->GetNextFarmfield(), -1) << "no field";
    std::vector<int32> hids;
    for (int32 i = 0; i < 3; ++i) {
        CHandle* object = Make(kWheatField, Near(-12 + 4 * i, 8));
        ASSERT_NE(object, nullptr);
        // A cultivating field would stop the turn, so each one is made ready before the order is
        // tested.
        FieldOf(object)->m_isCultivating = false;
        hids.push_back(object->m_ID);
        farm->AddFarmfield(object->m_ID);
    }
    // Adding the middle field again must neither duplicate it nor move it to the front, although
    // new fields go there.
    farm->AddFarmfield(hids[1]);
    EXPECT_EQ(farm->GetFarmfieldHIDs(), (std::vector<int32> {hids[2], hids[1], hids[0]})) << "a known HID changes nothing";
    // The turn runs from the front of the list, newest field first, and wraps: with three fields
    // the fourth call gives the first HID again. The next place is then hids[1], on which the
    // following steps rely.
    EXPECT_EQ(farm->GetNextFarmfield(), hids[2]);
    EXPECT_EQ(farm->GetNextFarmfield(), hids[1]);
    EXPECT_EQ(farm->GetNextFarmfield(), hids[0]);
    EXPECT_EQ(farm->GetNextFarmfield(), hids[2]);
    // A cultivating field holds the turn at its place until it is ready.
    FieldOf(GetHandleByHID(hids[1], m_World))->m_isCultivating = true;
    // The farm does not skip on to hids[0], which is ready. Asking twice shows that a refused call
    // leaves the turn where it is; otherwise the second call would return hids[0].
    EXPECT_EQ(farm->GetNextFarmfield(), -1);
    EXPECT_EQ(farm->GetNextFarmfield(), -1);
    FieldOf(GetHandleByHID(hids[1], m_World))->m_isCultivating = false;
    EXPECT_EQ(farm->GetNextFarmfield(), hids[1]);
    // Every occurrence goes.
    farm->m_FarmfieldHIDs.push_back(hids[0]);
    // AddFarmfield refuses known HIDs, so the duplicate was pushed straight into the list. From
    // {2, 1, 0, 0}, written by index, the removal has to leave {2, 1}; erasing only the first
    // match would leave one behind.
    farm->RemoveFarmfield(hids[0]);
    EXPECT_EQ(farm->GetFarmfieldHIDs(), (std::vector<int32> {hids[2], hids[1]}));
}

TEST_F(PropertyFarmTest, TheLastFieldLeavingRaisesFieldsMissingAndAnyFieldClearsIt)
{
    CPropertyFarm* farm = FarmOf(FieldlessFarm());
    ASSERT_NE(farm, nullptr);
    CPropertyInfoLayer* layer = LayerOf(farm->GetOwner());
    ASSERT_NE(layer, nullptr);
    CHandle* field = Make(kWheatField, Near(-12, 8));
    ASSERT_NE(field, nullptr);
    // No Tick runs between these steps, so the icon has to follow from AddFarmfield and
    // RemoveFarmfield themselves. The field is added, removed and added again to see the icon both
    // raised and cleared.
    farm->AddFarmfield(field->m_ID);
    EXPECT_FALSE(layer->HasInfo(CPropertyFarm::kFarmfieldsMissingIcon));
    farm->RemoveFarmfield(field->m_ID);
    EXPECT_TRUE(layer->HasInfo(CPropertyFarm::kFarmfieldsMissingIcon));
    farm->AddFarmfield(field->m_ID);
    EXPECT_FALSE(layer->HasInfo(CPropertyFarm::kFarmfieldsMissingIcon));
}

TEST_F(PropertyFarmTest, AMineDrawsNoMoreThanItsDepositHolds)
{
    // The 700 left are less than the 1000 of one production, so a single Produce call meets the
    // lower limit.
    CHandle* deposit = Deposit(Near(-8, -6), 700, 10000);
    ASSERT_NE(deposit, nullptr);
    CHandle* mine = MineOn(deposit);
    CPropertyFarm* farm = FarmOf(mine);
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(farm->GetFarmfieldHIDs(), std::vector<int32> {deposit->m_ID}) << "the snap partner is the mine's field";
    EXPECT_EQ(FieldOf(deposit)->GetFarmHID(), mine->m_ID);
    // The available input is the deposit's remaining amount. While something is left the
    // productivity is 100; after the deposit has run dry it has to be 0.
    EXPECT_EQ(farm->GetAvailableInput(), 700);
    EXPECT_EQ(farm->m_Productivity, 100);
    farm->Produce();
    EXPECT_EQ(farm->m_Goods, 700) << "a production count of 1000 takes only what is left";
    EXPECT_EQ(static_cast<CPropertyResource*>(deposit->GetProperty(PROPERTYTYPE_RESOURCE))->GetAmount(), 0);
    EXPECT_EQ(farm->m_Productivity, 0);
    // The deposit serves as a field but has no harvest objects of its own.
    EXPECT_TRUE(FieldOf(deposit)->m_TreeHIDs.empty());
}

TEST_F(PropertyFarmTest, AResourceFarmRefillsItsFirstDepositForMoneyOnlyWhenPaid)
{
    CHandle* deposit = Deposit(Near(-8, -6), 0, 10000);
    CHandle* mine = MineOn(deposit);
    CPropertyFarm* farm = FarmOf(mine);
    ASSERT_NE(farm, nullptr);
    auto* resource = static_cast<CPropertyResource*>(deposit->GetProperty(PROPERTYTYPE_RESOURCE));
    // The farm passes on the price of its deposit. The check that it is above 0 matters because
    // with a price of 0 the refusal below could not be tested.
    const int32 cost = farm->GetRefillCost();
    EXPECT_EQ(cost, resource->GetRefillCost());
    ASSERT_GT(cost, 0);
    CPlayer* player = m_Engine->GetPlayer(0);
    // One short of the price is the nearest amount that must be refused, and the deposit stays at
    // 0.
    player->SetResource(0, cost - 1);
    farm->BuyRefill();
    EXPECT_EQ(resource->GetAmount(), 0) << "the player cannot pay";
    EXPECT_EQ(farm->m_Productivity, 0);
    // The 10 on top show that exactly the price is taken: they have to be left after the refill.
    // The productivity returns to 100 in the same call, without a tick.
    player->SetResource(0, cost + 10);
    farm->BuyRefill();
    EXPECT_EQ(resource->GetAmount(), 10000);
    EXPECT_EQ(player->GetResource(0), 10);
    EXPECT_EQ(farm->m_Productivity, 100);
}

TEST_F(PropertyFarmTest, ANoriaRefillsItsWaterForItsCostOnlyWhenPaid)
{
    // The bundled noria holds 12000 and costs 300 for a full refill.
    CHandle* object = Make(109805, Near(-6, 4));
    CPropertyFarm* noria = FarmOf(object);
    ASSERT_NE(noria, nullptr);
    ASSERT_EQ(noria->GetProductionValue(), 12000);
    // With 3000 of 12000 in store 9000 are missing, so the refill costs 300 x 9000 / 12000 = 225.
    // The multiplication has to come first: in integers 9000 / 12000 would be 0.
    noria->m_Goods = 3000;
    EXPECT_EQ(noria->GetRefillCost(), 300 * 9000 / 12000);
    noria->m_Goods = 0;
    noria->m_Productivity = 0;
    ASSERT_EQ(noria->GetRefillCost(), 300);
    CPlayer* player = m_Engine->GetPlayer(0);
    // One below the full price of 300: neither the water nor the money may change.
    player->SetResource(0, 299);
    noria->BuyRefill();
    EXPECT_EQ(noria->m_Goods, 0) << "the player cannot pay";
    EXPECT_EQ(player->GetResource(0), 299);
    // 1000 - 300 leaves 700. Now nothing is missing and the next refill costs 300 x 0 / 12000 = 0.
    player->SetResource(0, 1000);
    noria->BuyRefill();
    EXPECT_EQ(noria->m_Goods, 12000);
    EXPECT_EQ(noria->m_Productivity, 100);
    EXPECT_EQ(player->GetResource(0), 700);
    EXPECT_EQ(noria->GetRefillCost(), 0) << "full";
}

TEST_F(PropertyFarmTest, GroupSixteenAnswersThroughTheScriptCallEntry)
{
    CHandle* wheat = Farm();
    CHandle* forester = FindObject(kForester, 0);
    CHandle* apiary = Make(kApiary, Near(-6, 4));
    ASSERT_NE(FarmOf(wheat), nullptr);
    ASSERT_NE(FarmOf(forester), nullptr);
    ASSERT_NE(FarmOf(apiary), nullptr);
    // The forester's raster is needed for the questions about its field count and its tree further
    // down, and it is built at a tick.
    Tick();
    // The waiting-farmer slot takes one farmer until it is freed with -1.
    EXPECT_EQ(Call(wheat, CPropertyFarm::FN_WAITING_FARMER, {501}), 1);
    // The refusal must leave the slot as it was, so the next line checks that 501 still waits.
    EXPECT_EQ(Call(wheat, CPropertyFarm::FN_WAITING_FARMER, {502}), 0);
    EXPECT_EQ(FarmOf(wheat)->m_WaitingFarmer, 501);
    EXPECT_EQ(Call(wheat, CPropertyFarm::FN_WAITING_FARMER, {-1}), 1);
    EXPECT_EQ(Call(wheat, CPropertyFarm::FN_WAITING_FARMER, {502}), 1);
    EXPECT_EQ(FarmOf(wheat)->m_WaitingFarmer, 502);
    // Fertility: bees are missing on island 1, wheat is not, wood never is.
    EXPECT_EQ(Call(apiary, CPropertyFarm::FN_HAS_FERTILITY, {}), 0);
    EXPECT_EQ(Call(wheat, CPropertyFarm::FN_HAS_FERTILITY, {}), 1);
    EXPECT_EQ(Call(forester, CPropertyFarm::FN_HAS_FERTILITY, {}), 1);
    // Both carry their goods with the farmer their asset names.
    EXPECT_EQ(Call(forester, CPropertyFarm::FN_FARMER_GUID, {}), 105002);
    EXPECT_EQ(Call(wheat, CPropertyFarm::FN_FARMER_GUID, {}), 105002);
    // The map's farm hands out its newest field first; a farm without fields none.
    ASSERT_EQ(FarmOf(wheat)->GetFarmfieldHIDs().size(), 2u);
    // The script call goes through the same turn as GetNextFarmfield, so it must be the first
    // request to this farm for its newest field to be the answer.
    EXPECT_EQ(Call(wheat, CPropertyFarm::FN_NEXT_FARMFIELD, {}), FarmOf(wheat)->GetFarmfieldHIDs().front());
    CHandle* fieldless = FieldlessFarm();
    ASSERT_NE(FarmOf(fieldless), nullptr);
    EXPECT_EQ(Call(fieldless, CPropertyFarm::FN_NEXT_FARMFIELD, {}), -1);
    EXPECT_EQ(Call(forester, CPropertyFarm::FN_READY_FIELD_COUNT, {}),
              static_cast<int32>(FarmOf(forester)->m_UsedFarmFields.size()));
    FarmOf(forester)->m_CultivatingProductivity = 17;
    EXPECT_EQ(Call(forester, CPropertyFarm::FN_CULTIVATING_PRODUCTIVITY, {}), 17);
    // Which tree comes back, if any, depends on the map. The test therefore accepts -1, and
    // otherwise demands an existing object that has finished growing.
    const int32 tree = Call(forester, CPropertyFarm::FN_GET_TREE, {});
    EXPECT_TRUE(tree == -1 || (m_World->FindObject(tree) && !IsGrowing(tree))) << tree;
    EXPECT_EQ(Call(wheat, CPropertyFarm::FN_GROUP_MAIN_OBJECT, {}), -1) << "unchanged without a group";
    // The production base's group 13 answers too; other ids are not served.
    EXPECT_EQ(Call(wheat, CPropertyProduction::FN_GOODS, {}), FarmOf(wheat)->m_Goods);
    // Starts as true, so the false expected below must have been written by the call and cannot be
    // a left-over initial value.
    bool handled = true;
    // The group number sits above the low 20 bits and the function number in them: (16 << 20) + 1
    // is 16777217, a number of group 16 that the farm does not answer.
    Call(wheat, (16 << 20) + 1, {}, &handled);
    EXPECT_FALSE(handled);
}

TEST_F(PropertyFarmTest, ToleranceOfAHundredKeepsTheUsableCount)
{
    CPropertyFarm* forester = FarmOf(FindObject(kForester, 0));
    CPropertyFarm* apiary = FarmOf(Make(kApiary, Near(-6, 4)));
    ASSERT_NE(forester, nullptr);
    ASSERT_NE(apiary, nullptr);
    // The forester's tolerance is 20. This is the reverse of the raster's deduction: 100 usable
    // cells less 20 percent give 80, and 80 x 100 / 80 leads back to 100.
    forester->m_MaxUsableFarmFieldCount = 80;
    EXPECT_EQ(forester->GetUntoleratedFieldCount(), 100) << "80 x 100 / (100 - 20)";
    // Here the divisor would be 100 - 100 = 0, so the count is returned as it is.
    apiary->m_MaxUsableFarmFieldCount = 7;
    EXPECT_EQ(apiary->GetUntoleratedFieldCount(), 7) << "a tolerance of 100 would divide by zero";
}

TEST_F(PropertyFarmTest, TheFarmAndItsFieldHaveGoldenStoredForms)
{
    CPropertyFarm* forester = FarmOf(FindObject(kForester, 0));
    ASSERT_NE(forester, nullptr);
    Tick();
    // A small hand-made raster keeps the fixture short.
    CPropertyFarm farm;
    farm.m_Goods = 300;
    farm.m_Productivity = 80;
    farm.m_FarmfieldHIDs = {12, 7};
    // The raster is a square, so the cell list must hold size x size values, 3 x 3 = 9 here. Among
    // them are -2 for blocked, -1 for free and positive values for tree cells.
    farm.m_FarmFieldSize = 3;
    farm.m_FarmFields = {-2, -1, 1, 2, 5, -2, 0, -1, 3};
    farm.m_MaxUsableFarmFieldCount = 4;
    farm.m_UsedFarmFields = {POINT {10, 11}, POINT {12, 11}};
    // List 0 holds the free cells, with farm HID 0. List 1 holds cells whose tree another forester
    // uses, each with the HID of that forester.
    farm.m_FarmFieldUser[0].entries = {{POINT {9, 10}, 0}};
    farm.m_FarmFieldUser[1].entries = {{POINT {11, 12}, 4711}, {POINT {11, 10}, 4712}};
    farm.m_CultivatingProductivity = 40;
    farm.m_WaitingFarmer = -1;
    farm.m_NextFarmfield = 1;
    const std::string text = Save(farm);
    // The text is compared as a whole, so a renamed, reordered or additional stored member shows
    // here. Existing savegames use this form, which is why the fixture should change only together
    // with a way to read the old one.
    EXPECT_EQ(text, Golden("ForesterGolden.xml"));
    CPropertyFarm back;
    ASSERT_TRUE(Load(text, back));
    EXPECT_EQ(back.m_FarmfieldHIDs, farm.m_FarmfieldHIDs);
    EXPECT_EQ(back.m_FarmFieldSize, 3);
    EXPECT_EQ(back.m_FarmFields, farm.m_FarmFields);
    EXPECT_EQ(back.m_MaxUsableFarmFieldCount, 4);
    ASSERT_EQ(back.m_UsedFarmFields.size(), 2u);
    EXPECT_EQ(back.m_UsedFarmFields[1].x, 12);
    EXPECT_EQ(back.m_FarmFieldUser[0], farm.m_FarmFieldUser[0]);
    EXPECT_EQ(back.m_FarmFieldUser[1], farm.m_FarmFieldUser[1]);
    EXPECT_EQ(back.m_CultivatingProductivity, 40);
    EXPECT_EQ(back.m_WaitingFarmer, -1);
    EXPECT_EQ(back.m_NextFarmfield, 1);
    EXPECT_EQ(back.m_Goods, 300);
    // Saving the loaded farm again covers the members that are not compared one by one, such as
    // m_Productivity and the first used cell.
    EXPECT_EQ(Save(back), text);

    CPropertyFarmfield field;
    field.m_FarmHID = 33;
    field.m_TreeHIDs = {40, 41, 42};
    field.m_isCultivating = true;
    const std::string fieldText = Save(field);
    EXPECT_EQ(fieldText, Golden("FarmfieldGolden.xml"));
    CPropertyFarmfield fieldBack;
    // Set to the opposite of the stored value, so that the true found after loading must come from
    // the text and not from the constructor.
    fieldBack.m_isCultivating = false;
    ASSERT_TRUE(Load(fieldText, fieldBack));
    EXPECT_EQ(fieldBack.m_FarmHID, 33);
    EXPECT_EQ(fieldBack.m_TreeHIDs, field.m_TreeHIDs);
    EXPECT_TRUE(fieldBack.m_isCultivating);
    // A missing cultivation flag reads as false; a size beyond any raster as none.
    CPropertyFarmfield fresh;
    ASSERT_TRUE(Load("<Farmfield><m_FarmHID>5</m_FarmHID></Farmfield>", fresh));
    EXPECT_FALSE(fresh.m_isCultivating);
    CPropertyFarm huge;
    // A size of 100000 would mean 10,000,000,000 cells, more than an int32 can count. Loading
    // still succeeds, but size and cell list end up as those of a farm without a raster.
    ASSERT_TRUE(Load("<Farm><m_FarmFieldSize>100000</m_FarmFieldSize></Farm>", huge));
    EXPECT_EQ(huge.m_FarmFieldSize, 0);
    EXPECT_TRUE(huge.m_FarmFields.empty());
}

// --- Farm fields ---------------------------------------------------------------------

TEST_F(PropertyFarmfieldTest, ASownFieldGrowsOneHarvestObjectPerDummyOnceAndCultivates)
{
    CHandle* object = Make(kSownField, Near(-12, 8));
    CPropertyFarmfield* field = FieldOf(object);
    ASSERT_NE(field, nullptr);
    // One plant per dummy of the field's model. The fatal check keeps the loop below from passing
    // on an empty list.
    ASSERT_EQ(field->m_TreeHIDs.size(), 4u) << "harvest01 to harvest04";
    for (const int32 hid : field->m_TreeHIDs) {
        CBaseObject* plant = m_World->FindObject(hid);
        ASSERT_NE(plant, nullptr);
        EXPECT_EQ(plant->m_GUID, 109704);
        EXPECT_TRUE(IsGrowing(hid));
    }
    EXPECT_TRUE(field->IsCultivating());
    // The pending event is what ends the cultivation later. Exactly one is expected; with none the
    // field would stay unready.
    EXPECT_EQ(CultivationEvents(object->m_ID), 1);
    // A copy is needed: the field and its list are gone once the object is removed, while the HIDs
    // are still looked up after that.
    const std::vector<int32> first = field->m_TreeHIDs;
    field->CreateHarvestObjects(true);
    EXPECT_EQ(field->m_TreeHIDs, first) << "creating again while they exist does nothing";
    // "GrowingTime" later the field is ready.
    Tick(101);
    EXPECT_FALSE(field->IsCultivating());
    // A removed field takes its harvest along.
    m_World->RemoveObjectByHID(object->m_ID);
    for (const int32 hid : first)
        EXPECT_EQ(m_World->FindObject(hid), nullptr);
}

TEST_F(PropertyFarmfieldTest, ADepositSwitchesItsVariationPairAndIconWithItsMine)
{
    CHandle* deposit = Deposit(Near(-8, -6), 5000, 10000, 4);
    ASSERT_NE(deposit, nullptr);
    CPropertyInfoLayer* layer = LayerOf(deposit);
    ASSERT_NE(layer, nullptr);
    // The deposit is refreshed by hand, so variation and icon can be checked before any tick.
    FieldOf(deposit)->RefreshFieldState(false);
    EXPECT_EQ(deposit->m_Variation, 4);
    EXPECT_TRUE(layer->HasInfo(kIronIcon));
    CHandle* mine = MineOn(deposit);
    ASSERT_NE(mine, nullptr);
    // The look follows the mine at a tick. The variations form a pair, 4 for the free deposit and
    // 5 for the one in use, and the icon shows only on the free one.
    Tick();
    EXPECT_EQ(deposit->m_Variation, 5);
    EXPECT_FALSE(layer->HasInfo(kIronIcon));
    m_World->RemoveObjectByHID(mine->m_ID);
    // The link to the mine is cleared by the removal itself, before the tick that brings back the
    // variation and the icon.
    EXPECT_EQ(FieldOf(deposit)->GetFarmHID(), 0);
    Tick();
    EXPECT_EQ(deposit->m_Variation, 4);
    EXPECT_TRUE(layer->HasInfo(kIronIcon));
}

TEST_F(PropertyFarmfieldTest, ResourceKindsPastTheTableShowNoIcon)
{
    // The kinds 0 to 8 have an icon each. The first value past the table and a negative one check
    // both ends of the range.
    const std::pair<int32, int32> table[] = {{0, 40}, {1, 41}, {2, 48}, {3, 45}, {4, 46}, {5, 44}, {6, 47}, {7, 43},
                                             {8, 42}, {9, CPropertyFarmfield::kNoResourceIcon},
                                             {-1, CPropertyFarmfield::kNoResourceIcon}};
    for (const auto& [kind, icon] : table)
        EXPECT_EQ(CPropertyFarmfield::GetResourceIcon(kind), icon) << kind;
}

TEST_F(PropertyFarmfieldTest, AHerdShowsAsManyAnimalsAsItsProductivityAllows)
{
    // Thresholds 99 x k / (n - 1) + 1; a herd of one shows its animal from 1 on.
    struct SCase {
        int32 index, count, percent;
        bool shown;
    };
    // For three animals the thresholds are 1, 50 and 100. The middle one relies on integer
    // division: 99 x 1 / 2 is 49, plus 1 gives 50, so the second animal shows at exactly 50. A
    // herd of one would divide by 0 and needs its own rule. Values above 100 or below 0 act like a
    // full and an empty herd.
    const SCase table[] = {{0, 3, 50, true}, {1, 3, 50, true}, {2, 3, 50, false}, {2, 3, 99, false},
                           {2, 3, 100, true}, {0, 3, 0, false}, {0, 1, 0, false}, {0, 1, 1, true},
                           {0, 1, 150, true}, {1, 3, -5, false}};
    for (const SCase& c : table)
        EXPECT_EQ(CPropertyFarmfield::ShowsAnimal(c.index, c.count, c.percent), c.shown)
            << c.index << " of " << c.count << " at " << c.percent;
    CHandle* object = Make(kChickenRun, Near(-12, 8));
    CPropertyFarmfield* field = FieldOf(object);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->m_TreeHIDs.size(), 3u);
    // At 50 percent the first two of three animals are shown and the third is hidden, not removed:
    // its HID stays in the list.
    field->SetHarvestLook(50);
    std::vector<int32> statuses;
    for (const int32 hid : field->m_TreeHIDs)
        statuses.push_back(GetHandleByHID(hid, m_World)->GetStatus());
    EXPECT_EQ(statuses, (std::vector<int32> {CHandle::STATUS_NORMAL, CHandle::STATUS_NORMAL, CHandle::STATUS_HIDDEN}));
    // A caller that asks for a hidden animal still gets a visible one to work with. An index past
    // the end, 3 of 3, gives 0 instead.
    EXPECT_EQ(field->GetHarvestObject(2), field->m_TreeHIDs[0]) << "a hidden animal gives way to the first";
    EXPECT_EQ(field->GetHarvestObject(1), field->m_TreeHIDs[1]);
    EXPECT_EQ(field->GetHarvestObject(3), 0);
}

TEST_F(PropertyFarmfieldTest, AnOwnerChangeKeepsAWantedFieldAndFreesAnUnwantedOne)
{
    CHandle* farmObject = Farm();
    CPropertyFarm* farm = FarmOf(farmObject);
    ASSERT_NE(farm, nullptr);
    CHandle* kept = Make(kSownField, Near(-12, 8));
    CHandle* freed = Make(kSownField, Near(-4, 8));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(freed, nullptr);
    // Farm and field each keep their own side of the link, so both have to be set: the field's
    // farm HID and the farm's field list.
    for (CHandle* object : {kept, freed}) {
        FieldOf(object)->SetFarm(farmObject->m_ID, true);
        farm->AddFarmfield(object->m_ID);
    }
    Tick();
    farm->m_CultivatingProductivity = 0;
    // Drops whatever is queued, so that the single release message counted below can come only
    // from the change of owner.
    m_World->TakeNextGametickMessages();
    // The field passes from player 0 to player 1. It keeps its farm for now because the farm still
    // wants fields; the farm lets go of it when the release message is handled.
    kept->ChangeOwner(1, 0);
    EXPECT_EQ(FieldOf(kept)->GetFarmHID(), farmObject->m_ID);
    EXPECT_EQ(Messages(CPropertyFarm::kReleaseForeignFieldsMessage).size(), 1u)
        << "the farm drops the other player's field at the next tick";
    // A farm that wants no field (it is being removed) lets the changed
    // field go; its cultivation starts again for the new owner.
    farmObject->m_Status = CHandle::STATUS_REMOVAL_PENDING;
    // The field must still be cultivating here, so that the single event found afterwards stands
    // for a restart and not for a cultivation that had already ended.
    ASSERT_TRUE(FieldOf(freed)->IsCultivating());
    // A change of owner gives the object a new HID while the handle stays usable. The old one is
    // kept for the failure text only.
    const int32 oldHID = freed->m_ID;
    freed->ChangeOwner(1, 0);
    farmObject->m_Status = CHandle::STATUS_NORMAL;
    EXPECT_EQ(FieldOf(freed)->GetFarmHID(), 0);
    // Begin and end come from two separate calls, which works because GetFarmfieldHIDs returns a
    // reference to the farm's own list. With a returned copy the two iterators would belong to
    // different vectors.
    EXPECT_EQ(std::count(farm->GetFarmfieldHIDs().begin(), farm->GetFarmfieldHIDs().end(), freed->m_ID), 0);
    EXPECT_EQ(CultivationEvents(freed->m_ID), 1) << "under the new HID " << freed->m_ID << " (was " << oldHID << ")";
    EXPECT_TRUE(FieldOf(freed)->IsCultivating());
    Tick();
    EXPECT_EQ(std::count(farm->GetFarmfieldHIDs().begin(), farm->GetFarmfieldHIDs().end(), kept->m_ID), 0)
        << "released at the next tick";
}

// --- The forester raster ---------------------------------------------------------------

TEST_F(ForesterRasterTest, TheBundledForesterBuildsItsRasterAtTheFirstTick)
{
    CHandle* object = FindObject(kForester, 0);
    CPropertyFarm* forester = FarmOf(object);
    ASSERT_NE(forester, nullptr);
    // The request is waiting in the queue when the map has been read; the raster itself does not
    // exist before the tick handles it.
    EXPECT_EQ(Messages(CPropertyFarm::kRebuildRasterMessage).size(), 1u);
    Tick();
    // A radius of R tiles gives a square of 2R + 1 cells per side: 2 x 6 + 1 = 13, and 13 x 13 =
    // 169.
    ASSERT_EQ(forester->m_FarmFieldSize, 13) << "R = 6";
    ASSERT_EQ(forester->m_FarmFields.size(), 169u);
    const int32 fx = static_cast<int32>(object->m_Position.m_x >> 12);
    const int32 fz = static_cast<int32>(object->m_Position.m_z >> 12);
    // The support code counts the usable cells on its own, independently of the raster. A fifth is
    // then taken off, with integer division: 113 cells, for example, would give 113 - 22 = 91.
    const int32 usable = UsableForesterCells(*object, 6);
    EXPECT_EQ(forester->m_MaxUsableFarmFieldCount, usable - usable * 20 / 100);
    // The map's grown trees in reach are the forester's.
    int32 reached = 0;
    // The loop shows that each tree cell of the raster is in the used list. The equal counts after
    // it show the reverse, that the list holds nothing else, and at least one tree is demanded so
    // that the loop cannot pass without checking anything.
    for (const auto& [tile, tree] : Trees()) {
        const POINT cell {tile.first, tile.second};
        if (forester->GetCell(cell) > 0) {
            EXPECT_TRUE(Contains(forester->m_UsedFarmFields, cell));
            ++reached;
        }
    }
    EXPECT_GE(reached, 1);
    EXPECT_EQ(static_cast<int32>(forester->m_UsedFarmFields.size()), reached);
    // Free cells are -1 and listed; the footprint is -2.
    for (const CPropertyFarm::SFieldUser& entry : forester->m_FarmFieldUser[0].entries)
        EXPECT_EQ(forester->GetCell(entry.raster), CPropertyFarm::CELL_FREE);
    EXPECT_EQ(forester->GetCell(POINT {fx, fz}), CPropertyFarm::CELL_BLOCKED);
    EXPECT_GT(forester->m_Productivity, 0) << "grown trees: no cultivation pause";
    EXPECT_EQ(forester->m_CultivatingProductivity, 0);
}

TEST_F(ForesterRasterTest, SeveralRequestsInOneGameTimeCostOneRebuild)
{
    CPropertyFarm* forester = FarmOf(FindObject(kForester, 0));
    ASSERT_NE(forester, nullptr);
    // Handles the request left by the map, so that the counts below start from an empty queue.
    Tick();
    ASSERT_TRUE(Messages(CPropertyFarm::kRebuildRasterMessage).empty());
    forester->ScheduleRasterRebuild();
    forester->ScheduleRasterRebuild();
    // Even a request that comes through the world, here for an area of one tile, must not add a
    // second message in the same game time.
    m_World->RefreshFarmsInRect(0, 0, 1, 1);
    EXPECT_EQ(Messages(CPropertyFarm::kRebuildRasterMessage).size(), 1u);
    Tick();
    // After the tick a request has to be accepted again. A marker that stayed set would leave the
    // raster out of date for good.
    forester->ScheduleRasterRebuild();
    EXPECT_EQ(Messages(CPropertyFarm::kRebuildRasterMessage).size(), 1u) << "a new game time takes a new request";
}

TEST_F(ForesterRasterTest, ANewForesterPlantsItsFreeCellsAndPausesOnceForItsSaplings)
{
    // Far from the map's trees (no grown tree in reach).
    CHandle* object = Make(kForester, Near(-10, -6));
    CPropertyFarm* forester = FarmOf(object);
    ASSERT_NE(forester, nullptr);
    // The message is compared value by value, so a change in its layout or its arguments shows
    // here.
    ASSERT_EQ(Messages(CPropertyFarm::kAfforestMessage).size(), 1u);
    EXPECT_EQ(Messages(CPropertyFarm::kAfforestMessage)[0], (std::vector<int32> {CPropertyFarm::kAfforestMessage, 3,
                                                                                  object->m_ID, 1, 1}));
    CPlayer* player = m_Engine->GetPlayer(0);
    const int64 money = player->GetResource(0);
    Tick();
    // The rebuild ran first, then the free planting on every free cell.
    ASSERT_EQ(forester->m_FarmFieldSize, 13);
    // A reference into the forester's own list. It is used only before the next Tick, since the
    // rebuild there fills the list anew.
    const auto& free = forester->m_FarmFieldUser[0].entries;
    ASSERT_FALSE(free.empty());
    int32 planted = 0;
    const auto trees = Trees();
    for (const CPropertyFarm::SFieldUser& entry : free) {
        // Planting changes the cell's value but leaves its entry in the free list until the next
        // rebuild. That is why the planted cells can be found by walking this list.
        if (forester->GetCell(entry.raster) != CPropertyFarm::CELL_PLANTED)
            continue;
        ++planted;
        const auto tree = trees.find({entry.raster.x, entry.raster.y});
        // The check is fatal because the iterator is dereferenced next. A planted cell must have a
        // real tree on the same tile, and that tree must still be growing.
        ASSERT_NE(tree, trees.end());
        EXPECT_TRUE(IsGrowing(tree->second->m_ID));
    }
    EXPECT_GT(planted, 0);
    EXPECT_EQ(player->GetResource(0), money) << "free";
    EXPECT_EQ(forester->m_Productivity, 0);
    // The next rebuild finds only saplings: the pause starts once.
    Tick();
    EXPECT_EQ(forester->m_Productivity, 0);
    EXPECT_GT(forester->m_CultivatingProductivity, 0);
    // The pause is a timed event on the forester. The further rebuild below finds it running and
    // must leave the count at 1.
    EXPECT_EQ(CultivationEvents(object->m_ID), 1);
    // The saplings now count as the forester's own. The snapshot of the trees is older than this
    // tick, but only its keys are used.
    ASSERT_FALSE(forester->m_UsedFarmFields.empty());
    for (const POINT& used : forester->m_UsedFarmFields)
        EXPECT_NE(trees.find({used.x, used.y}), trees.end()) << "its own saplings";
    forester->ScheduleRasterRebuild();
    Tick();
    EXPECT_EQ(CultivationEvents(object->m_ID), 1) << "no second pause";
    EXPECT_EQ(forester->m_Productivity, 0);
    // "GrowingTime" after the pause started the forester produces.
    Tick(101);
    EXPECT_EQ(forester->m_CultivatingProductivity, 0);
    EXPECT_GT(forester->m_Productivity, 0);
}

TEST_F(ForesterRasterTest, TheSameTileAlwaysGetsTheSameTree)
{
    // Plants around a new forester and returns plain values instead of pointers, because the first
    // world is gone when the two runs are compared. The map's own trees are included, which does
    // no harm as they are the same in both runs.
    auto plant = [this]() {
        CHandle* object = Make(kForester, Near(-10, -6));
        EXPECT_NE(object, nullptr);
        Tick();
        // The values per tile are GUID, variation, direction, x and z in this order; the check at
        // the end reads the positions at index 3 and 4.
        std::map<std::pair<int32, int32>, std::vector<int64>> found;
        for (const auto& [tile, tree] : Trees())
            found[tile] = {tree->m_GUID, tree->m_Variation, tree->m_Direction, tree->m_Position.m_x, tree->m_Position.m_z};
        return found;
    };
    const auto first = plant();
    StartMap();
    FindOwnLand();
    const auto second = plant();
    // Makes sure that the comparison covers a number of trees and not two nearly empty maps.
    EXPECT_GT(first.size(), 3u);
    EXPECT_EQ(first, second);
    // The offset within the tile is the same on both axes.
    for (const auto& [tile, values] : first)
        EXPECT_EQ(values[3] - (int64 {tile.first} << 12), values[4] - (int64 {tile.second} << 12));
}

TEST_F(ForesterRasterTest, PaidPlantingStopsAtTheFirstTreeThePlayerCannotPay)
{
    CHandle* object = Make(kForester, Near(-10, -6));
    CPropertyFarm* forester = FarmOf(object);
    ASSERT_NE(forester, nullptr);
    // Drops the pending rebuild and the free planting of the new forester. The raster is then
    // built by hand, so that only paid planting changes the number of trees.
    m_World->TakeNextGametickMessages();
    forester->RebuildRaster();
    const size_t before = Trees().size();
    CPlayer* player = m_Engine->GetPlayer(0);
    // A tree costs the 5 of "TreeBuildCost" (the dirt road).
    player->SetResource(0, 12);
    // The first argument is the free flag, so false means that the player pays. 12 is enough for
    // two trees at 5 each, and the 2 left do not pay for a third.
    forester->DoAfforest(false, true);
    EXPECT_EQ(Trees().size(), before + 2);
    EXPECT_EQ(player->GetResource(0), 2);
    // One below the price of a tree: nothing is planted and nothing is charged.
    player->SetResource(0, 4);
    forester->DoAfforest(false, true);
    EXPECT_EQ(Trees().size(), before + 2) << "nothing when the first tree cannot be paid";
    EXPECT_EQ(player->GetResource(0), 4);
}

TEST_F(ForesterRasterTest, ATreeAnotherForesterUsesIsSharedNotOwned)
{
    CHandle* first = FindObject(kForester, 0);
    ASSERT_NE(FarmOf(first), nullptr);
    Tick();
    ASSERT_FALSE(FarmOf(first)->m_UsedFarmFields.empty());
    // A second forester beside the first reaches the same trees.
    CHandle* second = Make(kForester, CFixedVector2(first->m_Position.m_x - 4 * kTile, first->m_Position.m_z));
    ASSERT_NE(FarmOf(second), nullptr);
    // Keeps the second forester from planting trees of its own, so the tree cells in its raster
    // are those that stood there before.
    m_World->TakeNextGametickMessages();
    FarmOf(second)->RebuildRaster();
    int32 shared = 0;
    // The tree cells that belong to somebody else: each entry names the first forester, is in its
    // used list and is missing from the second one's.
    for (const CPropertyFarm::SFieldUser& entry : FarmOf(second)->m_FarmFieldUser[1].entries) {
        EXPECT_EQ(entry.farmHID, first->m_ID);
        EXPECT_TRUE(Contains(FarmOf(first)->m_UsedFarmFields, entry.raster));
        EXPECT_FALSE(Contains(FarmOf(second)->m_UsedFarmFields, entry.raster));
        ++shared;
    }
    // The same rule from the other side: where the second raster reaches a tree that the first
    // forester uses, that tree must not count for both.
    for (const POINT& used : FarmOf(first)->m_UsedFarmFields) {
        if (FarmOf(second)->GetCell(used) > 0) {
            EXPECT_FALSE(Contains(FarmOf(second)->m_UsedFarmFields, used));
        }
    }
    // Without a shared tree neither loop would have checked anything.
    EXPECT_GT(shared, 0);
    // Taking shared trees: the first forester has none to spare, so the
    // second pass takes them anyway until the budget is spent.
    CPlayer* player = m_Engine->GetPlayer(0);
    // Without money no tree can be bought, so the shorter list of the first forester must come
    // from trees it has handed over.
    player->SetResource(0, 0);
    const size_t firstUsed = FarmOf(first)->m_UsedFarmFields.size();
    FarmOf(second)->DoAfforest(false, true);
    EXPECT_LT(FarmOf(first)->m_UsedFarmFields.size(), firstUsed);
}

TEST_F(ForesterRasterTest, WaterCellsStayBlockedAndLandBeyondIsNotReached)
{
    // A forester on the coast: its circle reaches over the sea.
    CHandle* object = Make(kForester, Near(-14, 0));
    CPropertyFarm* forester = FarmOf(object);
    ASSERT_NE(forester, nullptr);
    Tick();
    // Land cells must remain free, since a raster that blocked everything would pass the checks on
    // the water as well.
    EXPECT_FALSE(forester->m_FarmFieldUser[0].entries.empty());
    const int32 fx = static_cast<int32>(object->m_Position.m_x >> 12);
    const int32 fz = static_cast<int32>(object->m_Position.m_z >> 12);
    int32 water = 0;
    for (int32 z = fz - 6; z <= fz + 6; ++z)
        for (int32 x = fx - 6; x <= fx + 6; ++x) {
            // The height is taken at the centre of the tile, 2048 units in from its corner, and
            // anything below 0 counts as sea.
            const CFixedVector3 centre(x * kTile + 2048, 0, z * kTile + 2048);
            if (m_World->GetTerrainHeight(centre, false, false) >= 0)
                continue;
            ++water;
            // Together the two checks say that a water cell is neither a tree nor free for one.
            // The exact value is left open, because the loop covers the whole square and so also
            // the corners outside the circle.
            EXPECT_LE(forester->GetCell(POINT {x, z}), 0) << x << " " << z;
            EXPECT_NE(forester->GetCell(POINT {x, z}), CPropertyFarm::CELL_FREE) << x << " " << z;
        }
    EXPECT_GT(water, 0) << "the fixture needs sea inside the circle";
}

// --- Field placement ---------------------------------------------------------------------

TEST_F(PropertyFarmPlacementTest, FieldsGoNearestFirstAndStopWhenTheNextCannotBePaid)
{
    RaiseFarmReach();
    CHandle* object = Farm();
    CPropertyFarm* farm = FarmOf(object);
    ASSERT_NE(farm, nullptr);
    Tick();
    CPlayer* player = m_Engine->GetPlayer(0);
    // A field costs 50: three fields and a rest.
    player->SetResource(0, 170);
    // The map gave the farm two fields; the new ones come before them.
    const std::vector<int32> mapFields = farm->GetFarmfieldHIDs();
    ASSERT_EQ(mapFields.size(), 2u);
    // The free flag must not lead to free fields: no field is under this farm, so the list has to
    // stay the same.
    farm->DoAfforest(true, false);
    EXPECT_EQ(farm->GetFarmfieldHIDs(), mapFields) << "the free flag only adopts a field under the farm";
    farm->DoAfforest(false, false);
    // 170 pays for three fields at 50 and leaves 20, so 3 new and 2 old fields make 5. The farm
    // needs 6, which means that the money is what ends the placing.
    ASSERT_EQ(farm->GetFarmfieldHIDs().size(), 5u);
    EXPECT_EQ(std::vector<int32>(farm->GetFarmfieldHIDs().begin() + 3, farm->GetFarmfieldHIDs().end()), mapFields);
    EXPECT_EQ(player->GetResource(0), 20);
    // Newest first: the distances of the new fields grow from the back of
    // their part of the list to its front.
    const std::vector<int32> placed(farm->GetFarmfieldHIDs().begin(), farm->GetFarmfieldHIDs().begin() + 3);
    std::vector<int64> distances;
    // Walks the new fields from back to front, that is in the order in which they were placed.
    // Equal distances are allowed by the sorting check.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        CHandle* field = GetHandleByHID(*it, m_World);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(FieldOf(field)->GetFarmHID(), object->m_ID);
        distances.push_back(field->GetDistanceTo(object->m_Position));
    }
    EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
    EXPECT_LT(distances.back(), 10 * kTile);
    // Nothing more without money.
    farm->DoAfforest(false, false);
    EXPECT_EQ(farm->GetFarmfieldHIDs().size(), 5u);
}

TEST_F(PropertyFarmPlacementTest, FieldsInTheReachOfAnotherFarmOfThePlayerComeAfterThoseBeyond)
{
    // The first field a lone farm places, and the direction it lies in.
    RemoveNativeSlot();
    RaiseFarmReach();
    CHandle* object = Farm();
    ASSERT_NE(FarmOf(object), nullptr);
    Tick();
    CPlayer* player = m_Engine->GetPlayer(0);
    // Pays for exactly one field, so the front of the list is the place that a farm without
    // neighbours likes best.
    player->SetResource(0, 50);
    // The map gave the farm two fields: the new one comes first.
    const size_t mapFields = FarmOf(object)->GetFarmfieldHIDs().size();
    ASSERT_EQ(mapFields, 2u);
    FarmOf(object)->DoAfforest(false, false);
    ASSERT_EQ(FarmOf(object)->GetFarmfieldHIDs().size(), mapFields + 1);
    // Both positions are copied, because StartMap below replaces the world and its objects. They
    // remain usable for the new map, which is the same one.
    const CFixedVector3 lone = GetHandleByHID(FarmOf(object)->GetFarmfieldHIDs().front(), m_World)->m_Position;
    const CFixedVector3 farmAt = object->m_Position;
    // The distance is a divisor further down, hence the check that it is above 0.
    const int64 length = FixedDistance2D(CFixedVector2(lone.m_x, lone.m_z), CFixedVector2(farmAt.m_x, farmAt.m_z));
    ASSERT_GT(length, 0);
    struct SCase {
        const char* name;
        int32 guid;
        int32 radiusTiles;
        // How far towards the lone farm's first field the neighbour stands.
        int64 offset;
    };
    // A forester on the farm itself reaches the fields up to 7.5 tiles away;
    // another farm half a tile inside its own reach, beyond the first field,
    // leaves the fields on the other side of the farm out of its reach. The
    // neighbour's penalty (twice the farm's reach of 10 tiles for a forester,
    // half of it otherwise) puts the fields in its reach after those beyond.
    const SCase cases[] = {{"forester", kForester, 6, 0}, {"field farm", 103001, 10, 10 * kTile + kTile / 2}};
    for (const SCase& c : cases) {
        StartMap();
        FindOwnLand();
        RemoveNativeSlot();
        RaiseFarmReach();
        // The handles of the earlier map are no longer valid after StartMap, so the farm is looked
        // up again before it is used.
        object = Farm();
        Tick();
        // Goes from the farm towards its first field by the given offset. With that field 3 tiles
        // away in x and 4 in z the length is 5, and an offset of 10 tiles would lead to 6 and 8.
        // Multiplying before dividing keeps the fraction, and an offset of 0 is the farm's own
        // place.
        const CFixedVector2 at(farmAt.m_x + (lone.m_x - farmAt.m_x) * c.offset / length,
                               farmAt.m_z + (lone.m_z - farmAt.m_z) * c.offset / length);
        CHandle* neighbour = Make(c.guid, at);
        ASSERT_NE(FarmOf(neighbour), nullptr) << c.name;
        // The neighbour neither plants nor adopts anything.
        m_World->TakeNextGametickMessages();
        // The neighbour's reach plus 6144 units, which is one and a half tiles: 7.5 tiles for the
        // forester and 11.5 for the other farm.
        const int64 near = c.radiusTiles * kTile + 6144;
        // The place chosen without a neighbour must now lie in the neighbour's reach. Otherwise
        // the farm could choose it again and the test would say nothing.
        ASSERT_LT(neighbour->GetDistanceTo(lone), near) << c.name;
        player = m_Engine->GetPlayer(0);
        player->SetResource(0, 100);
        FarmOf(object)->DoAfforest(false, false);
        ASSERT_EQ(FarmOf(object)->GetFarmfieldHIDs().size(), mapFields + 2) << c.name;
        // Both times the nearest fields away from the neighbour come first.
        const std::vector<int32> placed(FarmOf(object)->GetFarmfieldHIDs().begin(),
                                        FarmOf(object)->GetFarmfieldHIDs().begin() + 2);
        for (const int32 hid : placed) {
            // Both fields have to lie outside the neighbour's reach and still inside the farm's
            // own 10 tiles: the penalty changes the order of the places but does not widen the
            // farm's reach.
            const CFixedVector3 field = GetHandleByHID(hid, m_World)->m_Position;
            EXPECT_GE(neighbour->GetDistanceTo(field), near) << c.name;
            EXPECT_LT(object->GetDistanceTo(field), 10 * kTile) << c.name;
        }
    }
}

TEST_F(PropertyFarmPlacementTest, AFarmWithoutStreetToTheWarehouseKeepsALaneTowardsIt)
{
    // The connected run is the control: it shows that fields do cover these tiles when no lane is
    // kept. Without it, an empty lane in the second run could be mere chance.
    for (const bool connected : {true, false}) {
        StartMap();
        FindOwnLand();
        RemoveNativeSlot();
        RaiseFarmReach();
        CHandle* object = Farm();
        CPropertyFarm* farm = FarmOf(object);
        ASSERT_NE(farm, nullptr);
        Tick();
        CIslandRecord* island = m_World->GetIsland(1, false);
        ASSERT_NE(island, nullptr);
        if (!connected) {
            // Row 22 of island 1 is the street between the farm and the warehouse.
            ASSERT_EQ(CutStreet(1, 24, 22), 1u);
            Tick();
        }
        // With true the search follows the streets and gives 0 when no warehouse can be reached;
        // with false it finds the warehouse regardless. The lane is needed when the two answers
        // differ.
        ASSERT_EQ(m_World->FindNearestKindObject(0, object->m_ID, true) != 0, connected);
        CHandle* target = GetHandleByHID(m_World->FindNearestKindObject(0, object->m_ID, false), m_World);
        ASSERT_EQ(target, Warehouse());
        // The lane: R - 1 = 9 tiles one step out from the footprint corner
        // nearest the warehouse, along the axis on which it lies farther.
        auto* blocking = dynamic_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
        ASSERT_NE(blocking, nullptr);
        CAreaShape& shape = blocking->GetShape();
        // Each row is a corner of the footprint, x and z, followed by the step of one tile that
        // leads outwards from it on either axis.
        const int64 corners[4][4] = {{shape.GetMinX(), shape.GetMinZ(), -kTile, -kTile},
                                     {shape.GetMaxX(), shape.GetMaxZ(), kTile, kTile},
                                     {shape.GetMaxX(), shape.GetMinZ(), kTile, -kTile},
                                     {shape.GetMinX(), shape.GetMaxZ(), -kTile, kTile}};
        int32 chosen = 0;
        // Squared distances are enough for a comparison. With equal distances the earlier corner
        // stays chosen, so the order of the rows decides.
        for (int32 c = 1; c < 4; ++c) {
            auto squared = [&](int32 k) {
                const int64 dx = corners[k][0] - target->m_Position.m_x;
                const int64 dz = corners[k][1] - target->m_Position.m_z;
                return dx * dx + dz * dz;
            };
            if (squared(c) < squared(chosen))
                chosen = c;
        }
        // Moves the corner to the centre of its tile: 9000 >> 12 is 2, so the result is 8192 +
        // 2048 = 10240.
        const int64 cx = ((corners[chosen][0] >> 12) << 12) + 2048;
        const int64 cz = ((corners[chosen][1] >> 12) << 12) + 2048;
        // The axis with the larger distance to the warehouse wins, and equal distances go along z.
        const bool alongX = std::abs(object->m_Position.m_x - target->m_Position.m_x) >
                            std::abs(object->m_Position.m_z - target->m_Position.m_z);
        std::vector<CFixedVector2> lane;
        // The first point lies beside the corner and each further one a tile farther out, while
        // the other coordinate stays one tile outside the footprint.
        for (int64 i = 0; i < 9; ++i)
            lane.push_back(alongX ? CFixedVector2(cx + i * corners[chosen][2], cz + corners[chosen][3])
                                  : CFixedVector2(cx + corners[chosen][2], cz + i * corners[chosen][3]));
        const size_t blockers = island->DynamicBuildBlockerShapes.size();
        // Four more fields cost 200, so money does not limit this run. Both runs must reach the
        // needed 6, which shows that keeping the lane free costs the farm no field here.
        m_Engine->GetPlayer(0)->SetResource(0, 1000);
        farm->DoAfforest(false, false);
        ASSERT_EQ(farm->GetFarmfieldHIDs().size(), 6u) << connected;
        int32 onLane = 0;
        for (const int32 hid : farm->GetFarmfieldHIDs()) {
            auto* field = dynamic_cast<CPropertyBlocking*>(GetHandleByHID(hid, m_World)->GetProperty(PROPERTYTYPE_BLOCKING));
            ASSERT_NE(field, nullptr);
            // Counts lane points under the fields, the two fields from the map included; a field
            // that covers several points counts for each of them.
            for (const CFixedVector2& point : lane)
                onLane += field->GetShape().ContainsPoint(point) ? 1 : 0;
        }
        if (connected)
            EXPECT_GT(onLane, 0) << "a connected farm keeps no lane";
        else
            EXPECT_EQ(onLane, 0) << "the lane stays free";
        // The lane is held open by temporary blockers on the island. Any left behind would block
        // later building there, so their number must be back to what it was.
        EXPECT_EQ(island->DynamicBuildBlockerShapes.size(), blockers) << "the lane's circles are gone again";
    }
}

TEST_F(PropertyFarmPlacementTest, AFarmBuiltByThePlayerAdoptsTheFreeFieldItReaches)
{
    CHandle* field = Make(kWheatField, Near(-12, 8));
    ASSERT_NE(FieldOf(field), nullptr);
    Tick();
    // The tick before this check gives existing farms the chance to take the field. It must still
    // be free, or the later adoption would prove nothing.
    ASSERT_EQ(FieldOf(field)->GetFarmHID(), 0) << "no farm reaches it yet";
    // Stands five tiles from the field along z, at the same x, well inside its reach.
    CHandle* farmObject = Make(103001, Near(-12, 3));
    ASSERT_NE(FarmOf(farmObject), nullptr);
    Tick();
    EXPECT_EQ(FieldOf(field)->GetFarmHID(), farmObject->m_ID);
    // The farm has exactly this field: it has adopted the one that was there and placed none of
    // its own.
    EXPECT_EQ(FarmOf(farmObject)->GetFarmfieldHIDs(), std::vector<int32> {field->m_ID});
}

TEST_F(ForesterRasterTest, ASavegameBringsTheRasterBackUnchanged)
{
    CPropertyFarm* forester = FarmOf(FindObject(kForester, 0));
    ASSERT_NE(forester, nullptr);
    Tick();
    ASSERT_EQ(forester->m_FarmFieldSize, 13);
    // Everything is copied by value, because loading replaces the world and the old forester
    // pointer must not be used after it.
    const std::vector<int16> cells = forester->m_FarmFields;
    const std::vector<POINT> used = forester->m_UsedFarmFields;
    const CPropertyFarm::SFieldUserList users[2] = {forester->m_FarmFieldUser[0], forester->m_FarmFieldUser[1]};
    const int32 usable = forester->m_MaxUsableFarmFieldCount;
    const int32 productivity = forester->m_Productivity;
    SaveAndLoad();
    CPropertyFarm* loaded = FarmOf(FindObject(kForester, 0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_FarmFields, cells);
    ASSERT_EQ(loaded->m_UsedFarmFields.size(), used.size());
    // The order is compared too, not just the set of cells.
    for (size_t i = 0; i < used.size(); ++i)
        EXPECT_TRUE(loaded->m_UsedFarmFields[i].x == used[i].x && loaded->m_UsedFarmFields[i].y == used[i].y);
    EXPECT_EQ(loaded->m_FarmFieldUser[0], users[0]);
    EXPECT_EQ(loaded->m_FarmFieldUser[1], users[1]);
    EXPECT_EQ(loaded->m_MaxUsableFarmFieldCount, usable);
    // The productivity has to survive as well; a forester that came back with 0 would have lost
    // its production by being saved.
    EXPECT_EQ(loaded->m_Productivity, productivity);
    EXPECT_TRUE(Messages(CPropertyFarm::kRebuildRasterMessage).empty()) << "a loaded raster is not rebuilt";
}

// --- The bundled desert ------------------------------------------------------------------

TEST_F(IslandNoriaBundledTest, ANoriaOnTheSouthIslandsDesertGreensItUpToItsMaxima)
{
    // The South island (turned, player 1's) has desert over its local tiles
    // [19, 26) x [30, 37).
    CIslandRecord* south = m_World->GetIsland(2, false);
    ASSERT_NE(south, nullptr);
    // Turns a local tile of the island into a world tile. The centre of the tile is converted, not
    // its corner, because on a turned island a corner could end up on the edge of a neighbouring
    // tile. Local tile (22, 33) goes in as 22.5 and 33.5 tiles.
    auto tile = [&](int32 x, int32 z) {
        const CFixedVector2 at = south->LocalToWorld(CFixedVector2(x * kTile + 2048, z * kTile + 2048));
        return POINT {static_cast<int32>(at.m_x >> 12), static_cast<int32>(at.m_z >> 12)};
    };
    struct SCase {
        int32 x, z;
        bool desert;
    };
    // The rows test the half-open range at its edges: 19 and 25 are inside in x and 18 is not, 30
    // and 36 are inside in z and 37 is not.
    const SCase cases[] = {{22, 33, true}, {19, 30, true}, {25, 36, true}, {18, 33, false}, {22, 37, false}, {16, 32, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(south->IsDesertTile(tile(c.x, c.z)), c.desert) << c.x << " " << c.z;
    const POINT centre = tile(22, 33);
    // The last argument makes player 1 the owner, who holds this island.
    CHandle* object = Make(109805, CFixedVector2(int64 {centre.x} * kTile + 2048, int64 {centre.y} * kTile + 2048), 1);
    CPropertyFarm* noria = FarmOf(object);
    ASSERT_NE(noria, nullptr);
    // Fills the store by hand, so that the noria has water from the start and the test does not
    // depend on its production.
    noria->m_Goods = noria->GetProductionValue();
    CIsland* island = m_World->GetIsland(2);
    ASSERT_NE(island, nullptr);
    ASSERT_EQ(island->GetNorias().size(), 1u);
    Tick(10);
    EXPECT_EQ(island->GetNorias().front()->m_Status, SNoriaRecord::STATUS_GROWING);
    // After ten ticks the greening is still under way, so the influence only has to be above 0.
    // The final values are read from the stored maxima below.
    EXPECT_GT(island->GetNoriaInfluence(centre, 1), 0);
    // The maxima: 255 amid the desert, less on the land beside it.
    const auto& influence = island->GetNoriaInfluence();
    const auto inner = influence.find({centre.x, centre.y});
    // One tile outside the desert's edge at local x 19, on the same row as the centre. It has to
    // be in the influence map as well, but with a maximum below the full 255.
    const POINT beside = tile(18, 33);
    const auto outer = influence.find({beside.x, beside.y});
    ASSERT_NE(inner, influence.end());
    ASSERT_NE(outer, influence.end());
    EXPECT_EQ(inner->second.max1, 255);
    EXPECT_LT(outer->second.max1, 255);
}
