// The bundled shipyard on island 1 of player 0: the queue with its charges
// and refunds, the progress, the ware order's room, the script interface by
// id, the assembly point command and the stored form. The test plays the
// yard's script.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/engine/base/InOutTestStream.h"

#include "Components2/GOP/GRIDManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyShipProduction.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"

#include <algorithm>
#include <filesystem>
#include <list>

#include <unistd.h>

namespace
{
constexpr int32 kYard = 109004;
constexpr int32 kMarker = 109003;
constexpr int32 kCrate = 109005;   // a ware order: 10000 kg of tools for 100 gold
constexpr int32 kGalleon = 109006; // a ship of 50000 gold, 10 honour and 2500 kg of wood
const int32 kTools = ProductFromName("Tools", -1);

// Each test starts with a fresh yard at player 0's first Kontor, so orders are charged to that
// player and wares land in the stock of that Kontor's city. The three pointers belong to the world
// of the current engine and are valid only as long as that engine lives.
class ShipProductionTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        m_Kontor = Kontor(0);
        ASSERT_NE(m_Kontor, nullptr);
        m_Object = MakeObject(kYard, 0, m_Kontor->m_Position);
        // A missing object and a missing property both end as null here, so the one assertion
        // below covers both. A fatal failure in SetUp keeps the test body from running on a null
        // yard.
        m_Yard = m_Object ? dynamic_cast<CPropertyShipProduction*>(m_Object->GetProperty(PROPERTYTYPE_SHIPPRODUCTION))
                          : nullptr;
        ASSERT_NE(m_Yard, nullptr);
        // 1000 gold pays for a crate at 100 but not for a galleon at 50000. The queue tests rely
        // on this gap to have one affordable and one waiting order.
        Player(0)->SetResource(0, 1000);
        Player(0)->SetResource(1, 1000);
        SetStock(*m_Kontor->GetCity(), kTools, 0);
    }
    // Runs one script function as the yard's script would. The result starts at -1, which is also
    // a genuine answer of some functions, so a caller that must tell "not served" from "answered
    // -1" has to pass the served pointer.
    int32 Call(int32 id, std::vector<int32> arguments = {}, bool* served = nullptr)
    {
        CScriptStack stack(arguments.begin(), arguments.end());
        int32 result = -1;
        const bool answered = m_Yard->CallFunction(nullptr, id, stack, static_cast<int32>(arguments.size()), &result);
        if (served)
            *served = answered;
        return result;
    }

    CHandle* m_Kontor = nullptr;
    CHandle* m_Object = nullptr;
    CPropertyShipProduction* m_Yard = nullptr;
};

} // namespace

TEST_F(ShipProductionTest, TheMarkerWaitsHiddenAtTheYard)
{
    const CBaseObject* marker = World()->FindObject(m_Yard->GetAssemblyPointID());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_GUID, kMarker);
    EXPECT_FALSE(marker->IsVisible());
    // A start of -1 means that no order is running.
    EXPECT_EQ(m_Yard->GetProductionStart(), -1);
    std::string text;
    m_Yard->GetDebugText(text);
    EXPECT_EQ(text, "ShipProduction: 0 Tasks, current guid: -1");
}

TEST_F(ShipProductionTest, TheFirstAffordableOrderStartsAndTheOthersWait)
{
    // The galleon goes in first although it can't be paid. StartNext passes over it, takes the
    // crate and moves it to the front, because the front of the queue is the running order. The
    // charge leaves 1000 - 100 = 900 gold.
    m_Yard->AddTask(kGalleon);
    m_Yard->AddTask(kCrate);
    EXPECT_FALSE(m_Yard->CanAfford(kGalleon));
    EXPECT_TRUE(m_Yard->CanAffordAny());
    m_Yard->StartNext();
    EXPECT_EQ(m_Yard->GetTasks(), (std::list<int32> {kCrate, kGalleon}));
    EXPECT_EQ(m_Yard->GetProductionTime(), 30000);
    EXPECT_EQ(Player(0)->GetResource(0), 900);
    // A waiting copy goes from the back; the running one is refunded.
    m_Yard->AddTask(kCrate);
    m_Yard->RemoveTask(kCrate);
    EXPECT_EQ(m_Yard->GetTasks(), (std::list<int32> {kCrate, kGalleon}));
    EXPECT_NE(m_Yard->GetProductionStart(), -1);
    // Only the running crate is left now, so this removal resets the start to -1 and brings the
    // gold from 900 back to 1000. The galleon moves to the front but doesn't start by itself.
    m_Yard->RemoveTask(kCrate);
    EXPECT_EQ(m_Yard->GetTasks(), (std::list<int32> {kGalleon}));
    EXPECT_EQ(m_Yard->GetProductionStart(), -1);
    EXPECT_EQ(Player(0)->GetResource(0), 1000);
    // Nothing affordable: nothing starts.
    m_Yard->StartNext();
    EXPECT_EQ(m_Yard->GetProductionStart(), -1);
}

TEST_F(ShipProductionTest, AShipOrderReservesItsClaimAndTheRefundReleasesIt)
{
    // The claim is charged whether or not the order is affordable.
    // The map's trade ship and warship hold two claims already.
    EXPECT_TRUE(!m_Yard->ChargeCosts(kGalleon, false, 1));
    EXPECT_EQ(World()->GetShipClaimUsed(0), 3 * 4096);
    // The last argument is the sign of the booking: 1 takes and -1 gives back. One ship counts
    // 4096, so the used claim goes from 3 * 4096 back to 2 * 4096.
    m_Yard->ChargeCosts(kGalleon, false, -1);
    EXPECT_EQ(World()->GetShipClaimUsed(0), 2 * 4096);
    // Within the residents' claims a ship is paid; with every claim used it
    // waits, unless the claim checks are off.
    Player(0)->SetResource(0, 60000);
    // With gold and wood above the price of 50000 and 2500 kg, the claim alone decides the checks
    // that follow.
    SetStock(*m_Kontor->GetCity(), ProductFromName("Wood", -1), 3000);
    const int64 total = World()->GetShipClaimTotal(0);
    ASSERT_GE(total, 4096);
    EXPECT_TRUE(m_Yard->CanAfford(kGalleon));
    // Adding the whole total to what is already used puts the used claim above the total, whatever
    // number of residents the map has.
    World()->AddShipClaimUsed(0, total);
    EXPECT_FALSE(m_Yard->CanAfford(kGalleon));
    World()->SetClaimChecksOff(true);
    EXPECT_TRUE(m_Yard->CanAfford(kGalleon));
}

TEST_F(ShipProductionTest, ProgressRunsFromTheStartToOneHundred)
{
    // With the checks off, the ship claim can't keep this order waiting.
    World()->SetClaimChecksOff(true);
    m_Yard->AddTask(kShip);
    int32 guid = -1;
    int32 percent = -1;
    // Before the start there is no progress to report, but the guid of the order at the front is
    // filled in all the same.
    EXPECT_FALSE(m_Yard->GetProgress(guid, percent));
    EXPECT_EQ(guid, kShip);
    // AdvanceTime takes a difference, so subtracting the current time puts the clock at exactly
    // 10000, the start that the table below counts from.
    AdvanceTime(10000 - m_Engine->GetGameTime());
    m_Yard->StartNext();
    EXPECT_EQ(m_Yard->GetProductionTime(), 60000);
    // The percentage is the elapsed share of 60000 ms, rounded down and capped: at 69900 it is
    // 59900 / 60000, or 99.8, which gives 99, and at 90000 it stays at 100.
    const struct {
        int32 time, percent;
    } cases[] = {{10000, 0}, {40000, 50}, {69900, 99}, {70000, 100}, {90000, 100}};
    for (const auto& c : cases) {
        AdvanceTime(c.time - m_Engine->GetGameTime());
        EXPECT_TRUE(m_Yard->GetProgress(guid, percent));
        EXPECT_EQ(percent, c.percent) << c.time;
    }
    // Reaching 100 percent doesn't remove the order. FinishCurrent does, and it returns the guid,
    // or -1 once the queue is empty.
    EXPECT_EQ(m_Yard->FinishCurrent(), kShip);
    EXPECT_FALSE(m_Yard->HasTasks());
    EXPECT_EQ(m_Yard->FinishCurrent(), -1);
}

TEST_F(ShipProductionTest, AWareOrderNeedsRoomForWhatItDelivers)
{
    CWarehouse& city = *m_Kontor->GetCity();
    // Free room of 9999 is one short of the crate's 10000; the next case leaves exactly 10000,
    // which is enough.
    SetStock(city, kTools, city.GetCapacity() - 9999);
    EXPECT_FALSE(m_Yard->CanAfford(kCrate));
    SetStock(city, kTools, city.GetCapacity() - 10000);
    EXPECT_TRUE(m_Yard->CanAfford(kCrate));
    SetStock(city, kTools, 0);
    // The delivery needs neither a queued nor a paid order; it books the wares of the given guid
    // straight into the city.
    m_Yard->DeliverWares(kCrate);
    EXPECT_EQ(city.GetStock(kTools), 10000);
}

TEST_F(ShipProductionTest, TheScriptDrivesTheQueueByItsSevenIds)
{
    m_Yard->AddTask(kCrate);
    EXPECT_EQ(Call(0x1DFF023), 1);
    EXPECT_EQ(Call(0x1D9A0A7), 0);
    Call(0x1D324A3);
    EXPECT_EQ(Call(0x1D58862), 30000);
    EXPECT_EQ(Call(0x1D9A0A7), 1);
    // Delivering leaves the order in the queue, so the finishing call after it still returns the
    // crate, and only its repetition returns -1.
    Call(0x1D5E428, {kCrate});
    EXPECT_EQ(m_Kontor->GetCity()->GetStock(kTools), 10000);
    EXPECT_EQ(Call(0x1DA3BCF), kCrate);
    EXPECT_EQ(Call(0x1DA3BCF), -1);
    EXPECT_EQ(Call(0x1DFF023), 0);
    bool served = false;
    Call(0x1DE1FFC, {1, 2}, &served);
    EXPECT_TRUE(served);
    // A known id with the wrong number of arguments is refused in the same way as an unknown id.
    Call(0x1DE1FFC, {1}, &served);
    EXPECT_FALSE(served);
    Call(0x1234567, {}, &served);
    EXPECT_FALSE(served);
}

// The assembly point reaches the script through its two variables: the
// argument popped first (the last one) gets z, the other x.
TEST_F(ShipProductionTest, TheAssemblyPointIsWrittenIntoTheScriptsTwoVariables)
{
    // The two coordinates differ in tile and in remainder, so swapped variables can't go
    // unnoticed.
    m_Yard->SetAssemblyPoint(7 * 4096 + 5, 9 * 4096 + 3);
    CScriptVariables script(m_Engine->GetKIControlEngine(), 0, {{"x", -1}, {"z", -1}});
    script.Call(m_Yard, 0x1DE1FFC, {script.Reference("x"), script.Reference("z")});
    EXPECT_EQ(script.Value("x"), static_cast<int32>(m_Yard->GetAssemblyPointX()));
    EXPECT_EQ(script.Value("z"), static_cast<int32>(m_Yard->GetAssemblyPointZ()));
    EXPECT_NE(m_Yard->GetAssemblyPointX(), m_Yard->GetAssemblyPointZ());
}

TEST_F(ShipProductionTest, TheAssemblyPointCommandKeepsWaterAndGivesUpOnLandWithoutWater)
{
    auto command = [&](int64 x, int64 z) {
        // The record holds the command, the number of values that follow, the object's ID and then
        // the position.
        const int32 record[] = {OBJECTCMD_ASSEMBLY_POINT, 3, m_Object->m_ID, static_cast<int32>(x), static_cast<int32>(z)};
        m_Object->HandleMessage(record, CHandle::kSenderDirect);
    };
    const CGRIDManager* grid = World()->GetGRIDManager();
    // Outside the world no position can pass: the search ends, the point stays.
    command(-100 * 4096, -100 * 4096);
    EXPECT_EQ(m_Yard->GetAssemblyPointX(), -100 * 4096);
    EXPECT_EQ(m_Yard->GetAssemblyPointZ(), -100 * 4096);
    // The yard stands on land: the point moves to free water nearby.
    const CFixedVector3 land = m_Kontor->m_Position;
    // Heights of 0 and above are land, and heights below 0 are water.
    ASSERT_GE(grid->GetHeightAt(land, false, false), 0);
    command(land.m_x, land.m_z);
    const CFixedVector3 moved(m_Yard->GetAssemblyPointX(), 0, m_Yard->GetAssemblyPointZ());
    // The point may also stay where it was put if the search finds no free water, so the height is
    // checked only after a move.
    if (!CFixedVector3::Equals(moved, CFixedVector3(land.m_x, 0, land.m_z))) {
        EXPECT_LT(grid->GetHeightAt(moved, false, true), 0);
    }
    const CBaseObject* marker = World()->FindObject(m_Yard->GetAssemblyPointID());
    ASSERT_NE(marker, nullptr);
    // The marker object has to follow the point, wherever the search left it.
    EXPECT_EQ(marker->m_Position.m_x, moved.m_x);
    // And the tick ends.
    m_Engine->SimulateTick();
}

TEST_F(ShipProductionTest, AnAssemblyPointInlandWithoutWaterInItsRadiusKeepsItsPlace)
{
    // The middle of island 1: land with no water within the search radius of 5 tiles.
    const CGRIDManager* grid = World()->GetGRIDManager();
    // The added 2048 is half a tile and puts the point in the middle of its tile.
    const CFixedVector3 inland(40 * 4096 + 2048, 0, 32 * 4096 + 2048);
    for (int32 dx = -5; dx <= 5; ++dx)
        for (int32 dz = -5; dz <= 5; ++dz)
            if (dx * dx + dz * dz <= 25) {
                const CFixedVector3 at(inland.m_x + dx * 4096, 0, inland.m_z + dz * 4096);
                // This checks the precondition on the map itself: if water ever appears within the
                // circle, the test stops here instead of failing on the point's position.
                ASSERT_GE(grid->GetHeightAt(at, false, true), 0) << dx << " " << dz;
            }
    const int32 record[] = {OBJECTCMD_ASSEMBLY_POINT, 3, m_Object->m_ID, static_cast<int32>(inland.m_x),
                            static_cast<int32>(inland.m_z)};
    m_Object->HandleMessage(record, CHandle::kSenderDirect);
    EXPECT_EQ(m_Yard->GetAssemblyPointX(), inland.m_x);
    EXPECT_EQ(m_Yard->GetAssemblyPointZ(), inland.m_z);
    m_Engine->SimulateTick();
}

TEST_F(ShipProductionTest, TheQueueIsStoredAndReadBack)
{
    m_Yard->AddTask(kCrate);
    m_Yard->AddTask(kGalleon);
    m_Yard->StartNext();
    m_Yard->SetAssemblyPoint(8192, 12288);
    const std::string text = StoredForm(m_Object);
    // The start and the marker's ID depend on the clock and the map, so they are taken from the
    // yard. Searching for one unbroken text also pins the order of the members.
    const std::string expected = "<m_ProductionTime>30000</m_ProductionTime>\r\n<m_ProductionStart>" +
                                 std::to_string(m_Yard->GetProductionStart()) +
                                 "</m_ProductionStart>\r\n<m_Tasks><i>109005</i>\r\n<i>109006</i>\r\n</m_Tasks>\r\n"
                                 "<m_AssemblyPoint><m_x>8192</m_x>\r\n<m_z>12288</m_z>\r\n</m_AssemblyPoint>\r\n"
                                 "<m_AssemblyPointID>" +
                                 std::to_string(m_Yard->GetAssemblyPointID()) + "</m_AssemblyPointID>";
    EXPECT_NE(text.find(expected), std::string::npos) << text;

    CTestMemoryFile file("<ShipProduction>" + expected + "</ShipProduction>");
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("ShipProduction"));
    // This copy belongs to no object, so what it holds after reading comes from the text alone.
    CPropertyShipProduction copy;
    EXPECT_TRUE(copy.Serialize(archive, true));
    EXPECT_EQ(copy.GetTasks(), m_Yard->GetTasks());
    EXPECT_EQ(copy.GetProductionStart(), m_Yard->GetProductionStart());
    EXPECT_EQ(copy.GetAssemblyPointZ(), 12288);
    EXPECT_EQ(copy.GetAssemblyPointID(), m_Yard->GetAssemblyPointID());
}

// A savegame brings the yard back with its own marker, and no second one.
TEST_F(ShipProductionTest, ASavegameLoadMakesNoSecondMarker)
{
    // Only the IDs are kept, because replacing the engine below leaves the fixture's object
    // pointers dangling.
    const int32 yardHID = m_Object->m_ID;
    const int32 markerHID = m_Yard->GetAssemblyPointID();
    // The lambda asks for World() on each call, so it also works on the world of the new engine.
    auto markers = [this] {
        std::vector<int32> hids;
        for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index) {
            std::vector<CBaseObject*> objects;
            World()->GetObjectsInRect(index, RECT {0, 0, World()->GetWidth(), World()->GetHeight()}, objects);
            for (const CBaseObject* object : objects)
                if (object->m_GUID == kMarker)
                    hids.push_back(object->m_ID);
        }
        // Sorting makes the lists comparable even if loading registers the objects in another
        // order.
        std::sort(hids.begin(), hids.end());
        return hids;
    };
    const std::vector<int32> before = markers();
    ASSERT_EQ(std::count(before.begin(), before.end(), markerHID), 1);
    // An unchanged counter after loading shows that no new ID was handed out, which the list of
    // markers alone wouldn't reveal if an extra one had been made and removed again.
    const int32 counter = World()->PeekNextObjectID();
    // The process ID in the name keeps test runs in parallel processes from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quor_shipyard_" + std::to_string(::getpid()) + ".www")).string();
    ASSERT_TRUE(World()->SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
    // The old engine is destroyed first; a plain assignment would build the new one while the old
    // one was still alive.
    m_Engine.reset();
    m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
    ASSERT_TRUE(World()->LoadWorldFile(CZQStringW(path.c_str()).GetString()));
    std::filesystem::remove(path);
    EXPECT_EQ(markers(), before);
    EXPECT_EQ(World()->PeekNextObjectID(), counter);
    CBaseObject* yard = World()->FindObject(yardHID);
    ASSERT_NE(yard, nullptr);
    auto* loaded = dynamic_cast<CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetAssemblyPointID(), markerHID);
}
