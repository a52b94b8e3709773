// Upkeep and military claim: the island's maintenance totals and the world's
// used claim always equal the sum of what the live properties have booked,
// through state, owner and type changes, release and the savegame load.

#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"

#include "GamePropertyTestDoubles.h"
#include "PlayerTestSupport.h"
#include "StoredFormSupport.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>

namespace
{

constexpr int32 kWarehouse = 101001; // ActiveCost 20, InactiveCost 10 (type "Building")
constexpr int32 kMine = 103101;      // ActiveCost 30, InactiveCost 15
constexpr int32 kSmelter = 103102;   // ActiveCost 30, InactiveCost 15
constexpr int32 kSwordsman = 105001; // MilitaryClaimNeeded 4096
// One whole unit in 20.12 fixed point, the scale of the booked costs and claims.
constexpr int64 kOne = 4096;

// Gives each test an empty world with one island, and a check that recomputes all totals from the
// live objects. Tests call that check after each step, so a booking that drifts is caught at the
// step that caused it.
class MaintenanceTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        GamePropertyTest::Reset();
        // The island covers the whole world, so every position that Make is given in these tests
        // lies on it and books there.
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        ASSERT_NE(m_Island, nullptr);
    }
    CHandle* Make(int32 guid, int32 player, int32 x = 8)
    {
        // The half tile of 2048 puts the object in the middle of its tile: x = 8 gives 34816,
        // which is 8.5. Tests that need several objects pass another x to keep them apart.
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    static CPropertyMaintenanceCost* Maintenance(CHandle* object)
    {
        // Takes null and gives null when the property is missing or of another class, so the
        // callers can pass in the result of a failed cast.
        return object ? dynamic_cast<CPropertyMaintenanceCost*>(object->GetProperty(PROPERTYTYPE_MAINTENANCECOST))
                      : nullptr;
    }
    static CPropertyMilitaryClaimDemand* Claim(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyMilitaryClaimDemand*>(
                            object->GetProperty(PROPERTYTYPE_MILITARYCLAIMDEMAND))
                      : nullptr;
    }
    // Every island total equals the sum of the live bookings; the used claim
    // of every player the sum of the counted demands.
    void ExpectBooked(const char* step)
    {
        std::map<std::tuple<int32, int32, int32>, int64> booked;
        std::map<int32, int64> claimed;
        for (CBaseObject* object : AllObjects(*World())) {
            auto* handle = dynamic_cast<CHandle*>(object);
            // The cost property keeps the player it booked under in a field of its own, with -1
            // for nobody. Such a property is left out of the sums.
            if (const CPropertyMaintenanceCost* cost = Maintenance(handle); cost && cost->m_PlayerID != -1) {
                const int32 type = handle->GetPropertyData()->GetMaintenanceCost()->GetMaintenanceType();
                booked[{handle->GetIslandID(), type, cost->m_PlayerID}] += cost->m_Maintenance;
            }
            // A claim has no payer of its own and goes by the object's present owner. It counts
            // only while it is active and above zero.
            if (const CPropertyMilitaryClaimDemand* claim = Claim(handle);
                claim && claim->m_IsActive && claim->m_MilitaryClaimNeeded > 0)
                claimed[handle->m_PlayerID] += claim->m_MilitaryClaimNeeded;
        }
        for (const auto& [id, island] : World()->GetIslands())
            for (int32 type = 0; type < 3; ++type)
                for (int32 player = 0; player < 8; ++player) {
                    // Combinations without a booking are looked up too and must be 0. That is how
                    // an amount left behind after its object has gone or changed owner is found.
                    const auto found = booked.find({id, type, player});
                    EXPECT_EQ(island->GetMaintenance(player, type), found != booked.end() ? found->second : 0)
                        << step << ": island " << id << " type " << type << " player " << player;
                }
        for (int32 player = 0; player < 8; ++player)
            EXPECT_EQ(World()->GetMilitaryClaimUsed(player), claimed[player]) << step << ": player " << player;
    }

    // A savegame of the world: the object manager's world file and the
    // game-side islands with their totals, read back into a fresh engine.
    void SaveAndLoad(const char* name)
    {
        // The process id in the name keeps test runs going on at the same time from writing to
        // each other's file.
        const std::string path =
            (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()) + ".www"))
                .string();
        ASSERT_TRUE(World()->SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
        CTestMemoryFile islands;
        {
            // The inner block ends the writing archive before the text is read back below.
            CInOut archive;
            ASSERT_TRUE(archive.Open(&islands, false, true, false));
            archive.BeginElement("save");
            ASSERT_TRUE(World()->SerializeIslands(archive));
            archive.EndElement("save");
        }
        // The old engine is destroyed before the new one is built. With the assignment alone both
        // would exist for a moment. Every object pointer taken before this call is invalid from
        // here on.
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        ASSERT_TRUE(World()->LoadWorldFile(CZQStringW(path.c_str()).GetString()));
        std::filesystem::remove(path);
        CTestMemoryFile in(islands.Text());
        CInOut archive;
        ASSERT_TRUE(archive.Open(&in, true, true, false));
        ASSERT_TRUE(archive.BeginElement("save"));
        ASSERT_TRUE(World()->SerializeIslands(archive));
        archive.EndElement("save");
        // The old pointer led into the destroyed engine. It becomes null if no island 0 came back,
        // so a test that uses it has to check it first.
        m_Island = World()->GetIsland(0);
    }

    CIsland* m_Island = nullptr;
};

} // namespace

TEST_F(MaintenanceTest, MaintenanceBooksTheCostUnderTheOwnerAndFollowsItsState)
{
    CHandle* mine = Make(kMine, 0);
    CHandle* neutral = Make(kWarehouse, CHandle::kNeutralPlayer, 12);
    ASSERT_NE(Maintenance(mine), nullptr);
    ASSERT_NE(Maintenance(neutral), nullptr);
    // The cost is booked by the creation itself, with no tick in between: 30 * 4096 = 122880.
    EXPECT_EQ(Maintenance(mine)->m_Maintenance, 30 * kOne);
    EXPECT_EQ(m_Island->GetMaintenance(0, 0), 30 * kOne);
    // Nobody pays for player 15.
    EXPECT_EQ(Maintenance(neutral)->m_PlayerID, -1);
    EXPECT_EQ(Maintenance(neutral)->m_Maintenance, 0);
    ExpectBooked("created");
    // Stop and restart twice: the difference each time, the same total after a cycle.
    for (int32 cycle = 0; cycle < 2; ++cycle) {
        // A stopped mine still costs its inactive 15, so the total is halved and does not drop to
        // 0.
        Maintenance(mine)->SetActive(false);
        EXPECT_EQ(m_Island->GetMaintenance(0, 0), 15 * kOne);
        ExpectBooked("stopped");
        Maintenance(mine)->SetActive(true);
        EXPECT_EQ(m_Island->GetMaintenance(0, 0), 30 * kOne);
        ExpectBooked("resumed");
    }
    // The debug line prints the raw 64-bit amount as a decimal number.
    std::string text;
    Maintenance(mine)->GetDebugText(text);
    EXPECT_EQ(text, "Maintenance: 122880 Maintenance\n");
}

TEST_F(MaintenanceTest, MaintenanceAndMilitaryClaimInvariantOverAScenario)
{
    World()->SetPoolManager(new GamePropertyTest::CTestGamePools({PROPERTYTYPE_BUILDING}));
    CHandle* mine = Make(kMine, 0);
    CHandle* warehouse = Make(kWarehouse, 1, 12);
    CHandle* soldier = Make(kSwordsman, 2, 16);
    ASSERT_NE(Claim(soldier), nullptr);
    EXPECT_EQ(World()->GetMilitaryClaimUsed(2), kOne);
    ExpectBooked("created");

    Maintenance(mine)->SetActive(false);
    ExpectBooked("stopped");
    // The owner change moves the amount between the owners' totals in one step.
    mine->RequestOwnerChange(1, 0, 0);
    // The change of owner is only requested above, so a tick has to run before the totals are
    // read.
    World()->Tick();
    EXPECT_EQ(m_Island->GetMaintenance(0, 0), 0);
    // The warehouse brings its active 20 and the mine the 15 of its stopped state, together 35 *
    // 4096 = 143360. The mine therefore stays stopped across the change of owner.
    EXPECT_EQ(m_Island->GetMaintenance(1, 0), 20 * kOne + 15 * kOne);
    ExpectBooked("owner changed");
    soldier->RequestOwnerChange(3, 0, 0);
    World()->Tick();
    EXPECT_EQ(World()->GetMilitaryClaimUsed(2), 0);
    EXPECT_EQ(World()->GetMilitaryClaimUsed(3), kOne) << "counted once, for the new owner";
    ExpectBooked("soldier changed");

    // The type change books the new type's cost.
    ASSERT_EQ(mine->ChangeGUID(false, kSmelter, false, false), 1);
    // Mine and smelter cost the same, 30 and 15. What can show here is an old booking left
    // standing or a new one left out, not a different amount.
    ExpectBooked("type changed");
    Maintenance(mine)->SetActive(true);
    ExpectBooked("resumed after the type change");

    // A savegame load books nothing on top of the stored totals.
    const int64 before = m_Island->GetMaintenance(1, 0);
    SaveAndLoad("quor_maintenance_");
    ASSERT_NE(m_Island, nullptr);
    EXPECT_EQ(m_Island->GetMaintenance(1, 0), before);
    ExpectBooked("loaded");

    // Release takes every booking off.
    for (CBaseObject* object : AllObjects(*World()))
        if (dynamic_cast<CHandle*>(object))
            World()->RemoveObjectByHID(object->m_ID);
    // With the objects gone the expected sums are empty, so this asks for 0 in every total and
    // every used claim.
    ExpectBooked("released");
    EXPECT_EQ(m_Island->GetMaintenance(1, 0), 0);
    (void)warehouse;
}

TEST_F(MaintenanceTest, MilitaryClaimOfZeroIsNeverCountedAndAnOwnerChangeCountsOnce)
{
    CHandle* soldier = Make(kSwordsman, 2);
    CPropertyMilitaryClaimDemand* claim = Claim(soldier);
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(CPropertyMilitaryClaimDemand::GetMilitaryClaimNeeded(kSwordsman), kOne);
    EXPECT_EQ(CPropertyMilitaryClaimDemand::GetMilitaryClaimNeeded(kWarehouse), 0);
    claim->SetActive(false);
    EXPECT_EQ(World()->GetMilitaryClaimUsed(2), 0);
    // The demand is changed by hand while the claim is inactive, so no counted amount is left that
    // would no longer match the field.
    claim->m_MilitaryClaimNeeded = 0;
    claim->SetActive(true);
    claim->SetActive(false);
    claim->SetActive(true);
    EXPECT_EQ(World()->GetMilitaryClaimUsed(2), 0);
    // The claim was left active with a demand of 0. The flag is cleared directly so that the next
    // SetActive(true) is a real change and counts the new demand.
    claim->m_IsActive = false;
    claim->m_MilitaryClaimNeeded = kOne;
    claim->SetActive(true);
    EXPECT_EQ(World()->GetMilitaryClaimUsed(2), kOne);
    // Destroy(5), the new owner, Create(5): active and counted once.
    claim->Destroy(PROPERTYDESTROY_OWNERCHANGED);
    // The flag stays set although the amount is taken off. Create relies on it to know that the
    // claim has to be counted again for the new owner.
    EXPECT_TRUE(claim->m_IsActive);
    soldier->m_PlayerID = 4;
    claim->Create(PROPERTYCREATE_OWNERCHANGED);
    EXPECT_TRUE(claim->m_IsActive);
    EXPECT_EQ(World()->GetMilitaryClaimUsed(2), 0);
    EXPECT_EQ(World()->GetMilitaryClaimUsed(4), kOne);
    // Owners outside 0 to 7 count nowhere.
    claim->Destroy(PROPERTYDESTROY_OWNERCHANGED);
    soldier->m_PlayerID = 9;
    claim->Create(PROPERTYCREATE_OWNERCHANGED);
    // Destroy took the amount off player 4 before the owner became 9, so all eight totals have to
    // be 0 and not just the one of the last owner.
    for (int32 player = 0; player < 8; ++player)
        EXPECT_EQ(World()->GetMilitaryClaimUsed(player), 0) << player;
}

TEST_F(MaintenanceTest, MaintenanceInvariantOnTheBundledMapThroughASavegameLoad)
{
    // The set-up gave the engine a world size and an island of its own. A fresh engine lets the
    // map load into an untouched world. Until the reload below, m_Island points at nothing valid.
    m_Engine.reset();
    m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
    ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    int32 booking = 0;
    for (CBaseObject* object : AllObjects(*World()))
        if (const CPropertyMaintenanceCost* cost = Maintenance(dynamic_cast<CHandle*>(object)))
            booking += cost->m_Maintenance > 0 ? 1 : 0;
    // Without this the check below could compare zeros with zeros and pass on a map that books
    // nothing.
    EXPECT_GT(booking, 0) << "the map's warehouses and farms book their upkeep";
    ExpectBooked("map loaded");
    SaveAndLoad("quor_maintenance_map_");
    ExpectBooked("savegame loaded");
}
