// The residence property on the bundled map: residents and the island's
// tallies, the hospice and the street beggars, the morale over the table of
// supply, pressure, caps and floors, the queues, the demand quotes, the
// stored form, the plague through the event manager and the group's script
// functions by id.

#include "tests/Game/Island/BuildingTestSupport.h"

#include "Game/Cataclysm.h"
#include "Game/EventManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyHitpoints.h"

using namespace BuildingTest;

namespace
{

constexpr int32 kPeasant = POPULATION_PEASANT;
constexpr int32 kStreet = POPULATION_BEGGAR_ON_STREET;
constexpr int32 kHospiceLevel = POPULATION_BEGGAR_IN_HOSPICE;

// A null object gives null, so the result of a failed lookup can be passed straight in and one
// assertion catches both cases. The cast itself is unchecked and relies on the property type to
// name the class.
inline CPropertyResidenceBuilding* Residence(CBaseObject* object)
{
    return object ? static_cast<CPropertyResidenceBuilding*>(object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                  : nullptr;
}

// Shared by all three suites below through aliases, which give the suites their own names but the
// same helpers. Most tests change a house through its property, then compare the house with what
// the island or the player's counter has booked for it. Nothing is cached: island, houses and
// counters are looked up on each call.
class ResidenceWorld : public BuildingWorld
{
protected:
    CIsland* Island() { return m_World->GetIsland(1); }
    // Takes the level before the player so that player 0 can be the default; the island's own
    // accessor wants the player first.
    int32 Level(CIsland::ELevelTable table, int32 level, int32 player = 0)
    {
        return Island()->GetLevelValue(table, player, level);
    }
    // The island's sums of a level equal the houses' residents and morale.
    void ExpectTallies(int32 level, int32 player = 0)
    {
        // The sums are rebuilt from the houses in the island's list instead of from known numbers,
        // so this holds after any change. Morale is weighted by residents: a house with 5
        // residents at morale 4 adds 20. An empty list demands sums of 0. The assertion in the
        // loop leaves only this helper, not the calling test.
        int32 residents = 0;
        int32 morale = 0;
        for (int32 hid : Island()->GetResidenceBuildingList(level, player)) {
            const CPropertyResidenceBuilding* residence = Residence(GetHandleByHID(hid, m_World));
            ASSERT_NE(residence, nullptr);
            residents += residence->GetResidentCount();
            morale += residence->GetResidentCount() * residence->GetTaxMorale();
        }
        EXPECT_EQ(Level(CIsland::LEVEL_RESIDENT_COUNT, level, player), residents) << level;
        EXPECT_EQ(Level(CIsland::LEVEL_MORALE, level, player), morale) << level;
    }
    // Needs at least one house on the map, since front() of an empty vector is undefined.
    CHandle* House() { return Houses().front(); }
    // Places the building dx away along x from the first house, on the same z. The guid may be any
    // building, which the hospice test uses. Callers check the returned handle, because the
    // placement can fail.
    CHandle* NewHouse(int32 guid, int64 dx)
    {
        const CFixedVector3& at = House()->m_Position;
        return Make(guid, CFixedVector2(at.m_x + dx, at.m_z));
    }
    int32 Counter(int32 player) { return m_Engine->GetPlayer(player)->GetPlayerCounter(PLAYERCOUNTER_INFECTEDHOUSES); }
    // Drives the event manager directly with a time of the caller's choice. No world tick runs
    // here, so a test that also needs the game clock at that time has to set it.
    void RunEventsAt(int32 time) { m_Engine->GetEventManager()->RunTimeEvents(time); }
};

using ResidenceTest = ResidenceWorld;
using MoraleTest = ResidenceWorld;
using PlagueTest = ResidenceWorld;

TEST_F(ResidenceTest, TheBundledBuildingsCarryTheirClassesAndTheHousesCountOnTheIsland)
{
    CHandle* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    CObjectProperty* building = warehouse->GetProperty(PROPERTYTYPE_BUILDING);
    ASSERT_NE(building, nullptr);
    // typeid of the dereferenced pointer gives the dynamic class, so a warehouse carrying a
    // derived building class would fail here, where a dynamic_cast would let it pass.
    EXPECT_EQ(typeid(*building), typeid(CPropertyBuilding));
    ASSERT_EQ(Houses().size(), 4u);
    for (CHandle* house : Houses()) {
        CPropertyResidenceBuilding* residence = Residence(house);
        ASSERT_NE(residence, nullptr);
        EXPECT_EQ(typeid(*residence), typeid(CPropertyResidenceBuilding));
        EXPECT_EQ(residence->GetLevel(), kPeasant);
        // A house from the map starts with its minimum.
        EXPECT_EQ(residence->GetResidentCount(), 1);
        // Exactly one entry: a house that was never registered would give 0, one registered twice
        // would give 2.
        EXPECT_EQ(std::count(Island()->GetResidenceBuildingList(kPeasant, 0).begin(),
                             Island()->GetResidenceBuildingList(kPeasant, 0).end(), house->m_ID),
                  1);
    }
    ExpectTallies(kPeasant);
}

TEST_F(ResidenceTest, TheResidentCountIsClampedAndBookedOnTheIsland)
{
    CPropertyResidenceBuilding& residence = *Residence(House());
    // The limits of this house are 1 and 8, and the flag lifts both: 0 and 12 then stand as given.
    // All cases run on the same house, so each books the step from the previous count. The last
    // one brings an overfull 12 back to 8, which has to take 4 off the island.
    struct SCase {
        int32 count;
        bool unclamped;
        int32 expected;
    };
    const SCase cases[] = {{5, false, 5}, {20, false, 8}, {0, false, 1}, {-3, false, 1}, {0, true, 0}, {12, true, 12},
                           {8, false, 8}};
    for (const SCase& c : cases) {
        // The result is 1 even when the count does not move, as when -3 follows 0 and both end at
        // 1.
        EXPECT_EQ(residence.SetResidentCount(c.count, c.unclamped), 1);
        EXPECT_EQ(residence.GetResidentCount(), c.expected) << c.count;
        ExpectTallies(kPeasant);
    }
    // The percentage lies between the limits.
    residence.SetResidentPercent(50);
    // The percentage spans the 7 places between 1 and 8, in integer arithmetic: 50 * 7 / 100 is 3,
    // so the house holds 4.
    EXPECT_EQ(residence.GetResidentCount(), 1 + 50 * 7 / 100);
    ExpectTallies(kPeasant);
    // A destroyed house takes its residents with it.
    const int32 before = Level(CIsland::LEVEL_RESIDENT_COUNT, kPeasant);
    // Read before the removal, since the property is not to be used once the tick has taken the
    // house away. With 4 residents left from the step above, the island's count has to fall by 4.
    const int32 residents = residence.GetResidentCount();
    House()->RequestRemoval();
    Tick();
    EXPECT_EQ(Level(CIsland::LEVEL_RESIDENT_COUNT, kPeasant), before - residents);
    ExpectTallies(kPeasant);
}

TEST_F(ResidenceTest, AHospiceTakesItsResidentsFromTheStreetBeggarsAndGivesThemBack)
{
    // Six beggars are the whole supply for this test. Every case has to keep residents and street
    // together at six, or beggars were created or lost.
    Island()->ChangeResidents(0, kStreet, 6, 1);
    CHandle* hospice = NewHouse(kHospice, 6 * kTile);
    ASSERT_NE(hospice, nullptr);
    CPropertyResidenceBuilding& residence = *Residence(hospice);
    EXPECT_EQ(residence.GetLevel(), kHospiceLevel);
    // The cases build on each other. With 4 inside and 2 on the street, asking for 15 takes the
    // last 2 and stops at 6; going down to 2 then sends 4 back. Unlike a peasant house, a hospice
    // accepts 0 without the unclamped flag.
    struct SCase {
        int32 count;
        int32 residents;
        int32 street;
    };
    // More than there are beggars takes only the beggars.
    const SCase cases[] = {{4, 4, 2}, {15, 6, 0}, {2, 2, 4}, {0, 0, 6}};
    for (const SCase& c : cases) {
        residence.SetResidentCount(c.count, false);
        EXPECT_EQ(residence.GetResidentCount(), c.residents) << c.count;
        EXPECT_EQ(Level(CIsland::LEVEL_RESIDENT_COUNT, kHospiceLevel), c.residents) << c.count;
        EXPECT_EQ(Level(CIsland::LEVEL_RESIDENT_COUNT, kStreet), c.street) << c.count;
        EXPECT_EQ(Island()->GetHospiceBeggars(0), c.residents);
    }
    // Removing a full hospice returns its residents to the street.
    residence.SetResidentCount(5, false);
    // Five are inside and one is on the street at this point, so the street has to end at 6 again.
    hospice->RequestRemoval();
    Tick();
    EXPECT_EQ(Level(CIsland::LEVEL_RESIDENT_COUNT, kHospiceLevel), 0);
    EXPECT_EQ(Level(CIsland::LEVEL_RESIDENT_COUNT, kStreet), 6);
}

TEST_F(MoraleTest, TheMoraleOverSupplyPressureCapsAndFloors)
{
    CHandle* house = House();
    CPropertyResidenceBuilding& residence = *Residence(house);
    // More than one resident, so that the island's morale sum shows the weighting: a morale of 4
    // counts as 20 for this house.
    residence.SetResidentCount(5, false);
    CPlayer* player = m_Engine->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    // Full taxes make the supply morale equal the supply quote.
    Island()->SetLevelValue(CIsland::LEVEL_TAX, 0, kPeasant, 100);
    // The expected values follow c = (4 * supply + bonus - malus) / 100, truncated. The upper
    // bound is 5 less one for each full 100 of malus, lowered further by the caps, and the floor
    // comes last. Supply 200 with malus 250 gives 5.5, cut to 5, while the bound is 5 - 2 = 3, so
    // the result is 3. In the last case the critical cap of 2 loses to the floor of 3.
    struct SCase {
        const char* name;
        int32 supply;
        int32 malus;
        int32 bonus;
        int32 demandsMissing;
        int32 critical;
        int32 buildingCap;
        int32 minMorale;
        int32 maxMorale;
        int32 expected;
    };
    // The peasants' caps: critical 2, burning 1, infected 1, sandstorm 3, military 2, demands 3.
    const SCase cases[] = {
        {"full supply", 100, 0, 0, 0, 0, 5, 1, 5, 4},
        {"more than full", 125, 0, 0, 0, 0, 5, 1, 5, 5},
        {"upper bound", 200, 0, 0, 0, 0, 5, 1, 5, 5},
        {"half", 50, 0, 0, 0, 0, 5, 1, 5, 2},
        {"truncated", 74, 0, 0, 0, 0, 5, 1, 5, 2},
        // P 250: c falls by 2.5 before truncation and the bound by 2.
        {"pressure 250", 125, 250, 0, 0, 0, 5, 1, 5, 2},
        {"pressure 250 bound", 200, 250, 0, 0, 0, 5, 1, 5, 3},
        {"pressure below 100 keeps the bound", 150, 99, 0, 0, 0, 5, 1, 5, 5},
        {"bonus", 100, 0, 100, 0, 0, 5, 1, 5, 5},
        // -1.5 truncates toward zero to -1, then the floor.
        {"negative", 0, 150, 0, 0, 0, 5, 1, 5, 1},
        {"floor", 0, 0, 0, 0, 0, 5, 3, 5, 3},
        {"player's maximum", 200, 0, 0, 0, 0, 5, 1, 4, 4},
        {"building demand cap", 200, 0, 0, 0, 0, 2, 1, 5, 2},
        {"demands missing", 200, 0, 0, 1, 0, 5, 1, 5, 3},
        {"critical missing", 200, 0, 0, 0, 1, 5, 1, 5, 2},
        {"caps under the floor", 200, 0, 0, 0, 1, 5, 3, 5, 3},
    };
    // Every input is written for every case, so no case inherits a value from the one before and
    // the rows can be reordered.
    for (const SCase& c : cases) {
        Island()->SetLevelValue(CIsland::LEVEL_GOODS_SUPPLY_QUOTE, 0, kPeasant, c.supply);
        Island()->SetLevelValue(CIsland::LEVEL_MORALE_MALUS, 0, kPeasant, c.malus);
        Island()->SetLevelValue(CIsland::LEVEL_MORALE_BONUS, 0, kPeasant, c.bonus);
        Island()->SetLevelValue(CIsland::LEVEL_MORALE_DEMANDS_MISSING, 0, kPeasant, c.demandsMissing);
        // Has to come before the next two steps: the reset clears the critical mark and also puts
        // the building cap back to 5, so running it later would wipe the case's own values.
        residence.ResetBuildingDemands();
        if (c.critical)
            residence.SetDemandQuote(DEMAND_FAITH, 0, 1, 1, 0, 0, 0);
        residence.SetMoraleBuildingDemandCap(c.buildingCap);
        player->m_minMorale = c.minMorale;
        player->m_maxMorale = c.maxMorale;
        // Checks the premise of the table. If taxes changed the quote, the expected values would
        // no longer follow from the supply column.
        ASSERT_EQ(Island()->GetQuoteAfterTaxes(kPeasant, 0), c.supply) << c.name;
        residence.UpdateMorale();
        EXPECT_EQ(residence.GetTaxMorale(), c.expected) << c.name;
        ExpectTallies(kPeasant);
    }
}

TEST_F(MoraleTest, AnUnchangedMoraleKeepsItsChangeTimeAndTheIslandScrewPinRefreshesTheHouses)
{
    // Supply 100 at full tax gives 4 * 100 / 100 = 4, the value the later steps have to move away
    // from.
    CPropertyResidenceBuilding& residence = *Residence(House());
    Island()->SetLevelValue(CIsland::LEVEL_TAX, 0, kPeasant, 100);
    Island()->SetLevelValue(CIsland::LEVEL_GOODS_SUPPLY_QUOTE, 0, kPeasant, 100);
    Tick(3);
    residence.UpdateMorale();
    ASSERT_EQ(residence.GetTaxMorale(), 4);
    const int32 changed = residence.GetLastMoraleChange();
    // Time has to pass between the two updates; otherwise a change time that was wrongly rewritten
    // would carry the same value and go unnoticed.
    Tick(3);
    residence.UpdateMorale();
    EXPECT_EQ(residence.GetLastMoraleChange(), changed);
    // The island's screw pin sets the taxes and so the supply morale of every house.
    Island()->SetLevelValue(CIsland::LEVEL_GOODS_SUPPLY_QUOTE, 0, kPeasant, 50);
    // No UpdateMorale follows here on purpose: setting the pin alone has to refresh every house on
    // the island.
    Island()->SetTaxScrewPin(0, kPeasant, 3);
    const int32 expected = std::clamp(4 * Island()->GetQuoteAfterTaxes(kPeasant, 0) / 100, 1, 5);
    // The expectation is computed from the quote after the new taxes, so it could happen to be 4
    // again. This makes sure that the loop below can tell a refreshed house from a stale one.
    ASSERT_NE(expected, 4);
    for (CHandle* house : Houses())
        EXPECT_EQ(Residence(house)->GetTaxMorale(), expected);
    EXPECT_GT(residence.GetLastMoraleChange(), changed);
    ExpectTallies(kPeasant);
    // The house's command toggles the pin: off when set, else its morale.
    const int32 command[] = {OBJECTCMD_TAX_SCREW_PIN, 2, House()->m_ID, 0};
    // The pin stands at 3 from above, so the first command clears it to 0 and the same command
    // sent again sets it to the house's current morale.
    House()->HandleMessage(command, CHandle::kSenderDirect);
    EXPECT_EQ(Island()->GetTaxScrewPin(0, kPeasant), 0);
    House()->HandleMessage(command, CHandle::kSenderDirect);
    EXPECT_EQ(Island()->GetTaxScrewPin(0, kPeasant), residence.GetTaxMorale());
    // The last word is now 1, which applies the command to all levels. The peasants' pin has just
    // been set again, so a command that did nothing would fail on that level.
    const int32 all[] = {OBJECTCMD_TAX_SCREW_PIN, 2, House()->m_ID, 1};
    House()->HandleMessage(all, CHandle::kSenderDirect);
    for (int32 level = POPULATION_NOMAD; level <= POPULATION_NOBLEMAN; ++level)
        EXPECT_EQ(Island()->GetTaxScrewPin(0, level), 0) << level;
}

TEST_F(ResidenceTest, TheQueuesKeepArrivalOrderForEqualEstateValues)
{
    // The map's houses at an equal value, a new one below them.
    std::vector<CHandle*> houses = Houses();
    // One house alone could not show the order among equal values.
    ASSERT_GE(houses.size(), 2u);
    CHandle* last = NewHouse(kPeasantHouse, 5 * kTile);
    ASSERT_NE(last, nullptr);
    houses.push_back(last);
    // The new house asks last but has to come out first, because its value of 10 lies below the 40
    // of the others. Those follow in the order of their requests, which is the loop's order.
    std::vector<int32> expected {last->m_ID};
    for (size_t i = 0; i < houses.size(); ++i) {
        Residence(houses[i])->SetEstateValue(houses[i] == last ? 10 : 40);
        Residence(houses[i])->RequestLevelChange(false, true);
        EXPECT_EQ(Residence(houses[i])->GetUpgradeStatus(), -1);
        if (houses[i] != last)
            expected.push_back(houses[i]->m_ID);
    }
    std::vector<int32> order;
    for (const SUpgradeQueueEntry& entry : *Island()->GetDowngradeListForChange(0))
        order.push_back(entry.hid);
    EXPECT_EQ(order, expected);
    // Into the upgrade queue, and out of any queue.
    Residence(houses[0])->RequestLevelChange(true, true);
    EXPECT_EQ(Residence(houses[0])->GetUpgradeStatus(), 1);
    // A house stands in one queue at a time: the request for an upgrade has taken it out of the
    // downgrade list. Status 1 means waiting for an upgrade, -1 for a downgrade, 0 for neither.
    EXPECT_EQ(Island()->GetDowngradeListForChange(0)->size(), houses.size() - 1);
    ASSERT_EQ(Island()->GetUpgradeList(0, kPeasant).size(), 1u);
    EXPECT_EQ(Island()->GetUpgradeList(0, kPeasant).front().hid, houses[0]->m_ID);
    Residence(houses[0])->RequestLevelChange(true, false);
    EXPECT_EQ(Residence(houses[0])->GetUpgradeStatus(), 0);
    EXPECT_TRUE(Island()->GetUpgradeList(0, kPeasant).empty());
}

TEST_F(ResidenceTest, DemandQuotesOnlyForPublicCategories)
{
    CPropertyResidenceBuilding& residence = *Residence(House());
    residence.ResetBuildingDemands();
    // Clothes are not a public category, so the call below has to be ignored as a whole, including
    // its critical mark.
    const DemandQuote untouched = residence.GetDemandQuote(DEMAND_CLOTHES);
    residence.SetDemandQuote(DEMAND_CLOTHES, 50, 1, 1, 2, 3, 4);
    EXPECT_EQ(residence.GetDemandQuote(DEMAND_CLOTHES), untouched);
    EXPECT_EQ(residence.GetCriticalMissing(), 0);
    // The quote is capped at 100 but has no lower bound: 150 is stored as 100, while the -20
    // further down stays -20.
    residence.SetDemandQuote(DEMAND_FAITH, 150, 1, 1, 2, 3, 4);
    EXPECT_EQ(residence.GetDemandQuote(DEMAND_FAITH), (DemandQuote {DEMAND_FAITH, 1, 2, 3, 4, 100, 1}));
    EXPECT_EQ(residence.GetCriticalMissing(), 1);
    residence.SetDemandQuote(DEMAND_SECURITY, -20, 0, 0, 0, 0, 0);
    EXPECT_EQ(residence.GetDemandQuote(DEMAND_SECURITY).quote, -20);
    EXPECT_EQ(residence.GetDemandFulfillment(DEMAND_FAITH), 1);
    // -1 is the answer for a category without an entry, and for faith again once the reset has
    // removed its entry.
    EXPECT_EQ(residence.GetDemandFulfillment(13), -1);
    // Moved off its default of 5 first, so that the reset has something to restore.
    residence.SetMoraleBuildingDemandCap(2);
    residence.ResetBuildingDemands();
    EXPECT_EQ(residence.GetDemandQuote(DEMAND_FAITH).quote, 0);
    EXPECT_EQ(residence.GetDemandFulfillment(DEMAND_FAITH), -1);
    EXPECT_EQ(residence.GetCriticalMissing(), 0);
    EXPECT_EQ(residence.GetMoraleBuildingDemandCap(), 5);
}

TEST_F(ResidenceTest, TheFeedbackUnitsSetGrowsByItsOwnRuleAndWalksInAFixedOrder)
{
    CHIDHashSet set;
    EXPECT_EQ(set.BucketCount(), 101u);
    // Fills the set to one member per bucket with 101 different values, 7 to 707. That is still
    // not enough to grow; the 102nd member is, and the count then goes to 103 rather than
    // doubling.
    for (int32 hid = 1; hid <= 101; ++hid)
        EXPECT_TRUE(set.Insert(hid * 7));
    EXPECT_EQ(set.BucketCount(), 101u);
    // A duplicate is refused and not counted, which is why the size below is 102 and not 103.
    EXPECT_FALSE(set.Insert(7));
    set.Insert(5000);
    EXPECT_EQ(set.BucketCount(), 103u);
    EXPECT_EQ(set.Size(), 102u);
    EXPECT_TRUE(set.Erase(7));
    EXPECT_FALSE(set.Contains(7));
    // 205, 3 and 104 all leave 3 modulo 101 and so share a bucket in arrival order. 150 leaves 49
    // and comes last although it was inserted first. The order matters because it is also the
    // order in which the units are saved.
    CHIDHashSet small;
    for (int32 hid : {150, 205, 3, 104})
        small.Insert(hid);
    // By bucket (HID modulo 101), arrival order inside one.
    EXPECT_EQ(small.Members(), (std::vector<int32> {205, 3, 104, 150}));
}

TEST_F(ResidenceTest, TheStoredFormInOrderWithDefaultsAndItsRoundTrip)
{
    // Every value set here differs from its default, because members at their defaults are left
    // out of the stored form and could not be looked for.
    CPropertyResidenceBuilding& residence = *Residence(House());
    residence.SetResidentCount(6, false);
    residence.SetEstateValue(33);
    residence.SetDemandQuote(DEMAND_COMPANY, 80, 0, 1, 10, 20, 90);
    residence.RegisterFeedbackUnit(150);
    residence.RegisterFeedbackUnit(3);
    const std::string saved = Save(residence);
    const char* order[] = {"m_ResidentCount", "m_TaxMorale", "m_EstateValue", "m_DemandQuote", "NoCategory",
                           "OrientAmusement", "m_LastMoraleChange", "m_RegisteredFeedbackUnits", "m_Level"};
    // Each search starts at the previous hit, so a name that is present but stands too early is
    // not found and fails as well.
    size_t at = 0;
    for (const char* name : order) {
        const size_t found = saved.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << "\n" << saved;
        at = found;
    }
    // Members at their defaults are not written.
    for (const char* name : {"m_CriticalMissing", "m_UpgradeStatus", "m_ResidentSpawnCount", "m_InfectionTime",
                             "m_SpawnBlockCounter", "m_MoraleBuildingDemandCap"})
        EXPECT_EQ(saved.find(name), std::string::npos) << name;
    // The units were registered as 150, then 3, but are written in bucket order, 3 before 49.
    EXPECT_LT(saved.find("<k>3</k>"), saved.find("<k>150</k>"));
    CPropertyResidenceBuilding copy;
    ASSERT_TRUE(Load(saved, copy));
    EXPECT_EQ(copy.GetResidentCount(), 6);
    EXPECT_EQ(copy.GetEstateValue(), 33);
    EXPECT_EQ(copy.GetLevel(), kPeasant);
    EXPECT_EQ(copy.GetDemandQuote(DEMAND_COMPANY), residence.GetDemandQuote(DEMAND_COMPANY));
    // A category that was never set comes back as a default entry rather than as leftovers.
    EXPECT_EQ(copy.GetDemandQuote(DEMAND_FOOD), DemandQuote());
    EXPECT_EQ(copy.GetRegisteredFeedbackUnits().Members(), (std::vector<int32> {3, 150}));
    // Saving the copy again catches what the getters above do not ask for, such as a lost member
    // or a set rebuilt in another order.
    EXPECT_EQ(Save(copy), saved);
}

TEST_F(ResidenceTest, TheSavegameKeepsTheHousesAndTheirListsOnTheIsland)
{
    Residence(House())->SetResidentCount(7, false);
    // Only the HID is carried across the load. Handles and properties fetched before it belong to
    // the old state and have to be looked up again.
    const int32 hid = House()->m_ID;
    SaveAndLoad();
    CPropertyResidenceBuilding* residence = Residence(GetHandleByHID(hid, m_World));
    ASSERT_NE(residence, nullptr);
    EXPECT_EQ(residence->GetResidentCount(), 7);
    // Still four: a load that registered the houses on top of the stored lists would give more.
    EXPECT_EQ(Island()->GetResidenceBuildingList(kPeasant, 0).size(), 4u);
}

TEST_F(ResidenceTest, TheScriptFunctionsOfTheGroupByTheirIds)
{
    CHandle* house = House();
    CPropertyResidenceBuilding& residence = *Residence(house);
    // The house starts with 1 resident, so adding 3 gives 4. Adding 20 is cut at 8 but still
    // reports 1, because some moved in; one more into the full house reports 0.
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_ADD_RESIDENTS, {3}), 1);
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_GET_RESIDENTS, {}), 4);
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_ADD_RESIDENTS, {20}), 1);
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_ADD_RESIDENTS, {1}), 0);
    Call(house, CPropertyResidenceBuilding::FN_ADD_SPAWN_COUNT, {4});
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_GET_SPAWN_COUNT, {}), 4);
    Call(house, CPropertyResidenceBuilding::FN_ADD_SPAWN_BLOCK, {-2});
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_GET_SPAWN_BLOCK, {}), -2);
    Call(house, CPropertyResidenceBuilding::FN_SET_ESTATE_VALUE, {77});
    EXPECT_EQ(residence.GetEstateValue(), 77);
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_GET_TAX_MORALE, {}), residence.GetTaxMorale());
    const int32 morale = Call(house, CPropertyResidenceBuilding::FN_UPDATE_MORALE, {});
    EXPECT_EQ(morale, residence.GetTaxMorale());
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_IS_INFECTED, {}), 0);
    // Only with exactly seven arguments.
    Call(house, CPropertyResidenceBuilding::FN_SET_DEMAND_QUOTE, {DEMAND_FAITH, 60, 0, 0, 0, 0});
    EXPECT_EQ(residence.GetDemandQuote(DEMAND_FAITH).quote, 0);
    // The same values with the seventh argument take effect, while the call with six left the
    // quote at 0.
    Call(house, CPropertyResidenceBuilding::FN_SET_DEMAND_QUOTE, {DEMAND_FAITH, 60, 0, 0, 0, 0, 0});
    EXPECT_EQ(residence.GetDemandQuote(DEMAND_FAITH).quote, 60);
    Call(house, CPropertyResidenceBuilding::FN_RESET_BUILDING_DEMANDS, {});
    EXPECT_EQ(residence.GetDemandQuote(DEMAND_FAITH).quote, 0);
    Call(house, CPropertyResidenceBuilding::FN_REQUEST_LEVEL_CHANGE, {1, 1});
    EXPECT_EQ(residence.GetUpgradeStatus(), 1);
    EXPECT_EQ(Call(house, CPropertyResidenceBuilding::FN_GET_MISSING_GOODS, {}),
              Level(CIsland::LEVEL_MISSING_GOODS, kPeasant));
    // Pairs of function id and argument count. The calls pass zeros and check only that the id is
    // known, not what it does, and they leave the house in a changed state, so nothing after them
    // reads it.
    const std::pair<int32, int32> ids[] = {
        {0x916C8C, 0}, {0x9364C9, 0}, {0x9425B5, 0}, {0x9436B4, 0}, {0x948373, 1}, {0x94E65A, 0},
        {0x96427B, 1}, {0x976FA1, 0}, {0x98DAA6, 0}, {0x9912F1, 2}, {0x9980D8, 1}, {0x9A4D21, 7},
        {0x9D60DB, 0}, {0x9E5750, 1}, {0x9E7714, 0}, {0x9EDDF7, 0},
    };
    for (const auto& [id, count] : ids) {
        bool handled = false;
        Call(house, id, std::vector<int32>(static_cast<size_t>(count), 0), &handled);
        EXPECT_TRUE(handled) << id;
    }
    // Starts as true, against false in the loop above, so a dispatcher that never writes the flag
    // fails in both places. The id is one past the last known one.
    bool handled = true;
    Call(house, 0x9EDDF8, {}, &handled);
    EXPECT_FALSE(handled);
}

TEST_F(ResidenceTest, AHouseWithResidentsIsNotDemolishedAndTheFilterFindsEmptyHouses)
{
    CHandle* house = House();
    // The house still has the one resident it starts with on the map, and that is enough to block
    // it.
    EXPECT_FALSE(house->CanDemolish(false));
    CHandleMatchInfo filter;
    filter.m_GameFlags = CHandleMatchInfo::GAMEMATCH_NO_RESIDENTS;
    EXPECT_FALSE(house->Matches(filter));
    // Needs the unclamped form; clamped, the 0 would become 1 and the house would never be empty.
    Residence(house)->SetResidentCount(0, true);
    EXPECT_TRUE(house->Matches(filter));
    EXPECT_TRUE(house->CanDemolish(false));
    // The warehouse houses nobody either, but the filter means residences without residents, not
    // every building without them.
    EXPECT_FALSE(Warehouse()->Matches(filter));
}

TEST_F(PlagueTest, TheTwoEventsActAtTheirExactTimesAndTheCureEndsThePlague)
{
    CHandle* house = House();
    CPropertyResidenceBuilding& residence = *Residence(house);
    const SBalancingPlague* plague = g_pBalancing->GetPlague();
    // With equal limits any draw would give the same duration, and the calculation below would
    // prove nothing.
    ASSERT_LT(plague->m_CataclysmInfectionMinTime, plague->m_CataclysmInfectionMaxTime);
    const int32 now = m_Engine->GetGameTime();
    const int32 infected = Counter(0);
    // Reads the draw that Infect is about to make without consuming it. It has to stand before the
    // call, and no other draw may come between them.
    const uint32 r = RandomTableAt(static_cast<uint32>(m_Engine->GetRandomIndex() + 1)) & 0x7FFF;
    m_AI->m_Starts.clear();
    // A duration of -1 lets the house draw its own; the 1000 is the incubation time and is used as
    // given.
    residence.Infect(-1, 1000);
    // Turns the draw into a 12-bit fraction: 32767 gives 4096, which is 1.0 and the longest
    // duration, while 16384 gives 2048 and lands halfway between the limits. The order of
    // multiplying and dividing has to match the game's, or the truncation can differ by one.
    const int64 f = static_cast<int64>(r) * 4096 / 32767;
    const int64 low = plague->m_CataclysmInfectionMinTime;
    const int32 duration = static_cast<int32>(low + (((plague->m_CataclysmInfectionMaxTime - low) * f) >> 12));
    EXPECT_EQ(residence.GetInfectionTime(), now + duration);
    EXPECT_EQ(residence.GetInfectionIncubationTime(), now + 1000);
    EXPECT_EQ(Counter(0), infected + 1);
    EXPECT_TRUE(residence.IsInfected());
    EXPECT_FALSE(house->CanUpgrade(kSecondPeasantHouse));
    ASSERT_EQ(m_AI->m_Starts.size(), 1u);
    EXPECT_EQ(m_AI->m_Starts[0].m_Text, "Event_Plague(" + std::to_string(house->m_ID) + ")");
    // The building property's infection test answers from the house.
    CPropertyBuilding& building = *Building(house);
    EXPECT_FALSE(building.IsInfectionTarget(house, false));
    // Before its time nothing ends; at its time the plague ends.
    RunEventsAt(now + 1000);
    // The first of the two events has run by now. The end of the incubation must not end the
    // plague.
    EXPECT_TRUE(residence.IsInfected());
    RunEventsAt(now + duration - 1);
    EXPECT_TRUE(residence.IsInfected());
    // The clock is moved along with the events, so that game time and event time agree when the
    // plague ends.
    m_World->SetGameTickCounter(now + duration);
    RunEventsAt(now + duration);
    EXPECT_FALSE(residence.IsInfected());
    EXPECT_EQ(Counter(0), infected);
}

TEST_F(PlagueTest, AnInfectedHouseThatChangesOwnerAndIsCuredLeavesBothCountersWhereTheyStarted)
{
    CHandle* house = House();
    const int32 before0 = Counter(0);
    const int32 before1 = Counter(1);
    Residence(house)->Infect(60000, 0);
    EXPECT_EQ(Counter(0), before0 + 1);
    house->ChangeOwner(1, -1);
    // The infection moves with the house: one less for the old owner, one more for the new one. If
    // only one side were booked, the cure below would leave a counter off by one.
    EXPECT_EQ(Counter(0), before0);
    EXPECT_EQ(Counter(1), before1 + 1);
    CPropertyResidenceBuilding& residence = *Residence(house);
    EXPECT_TRUE(residence.IsInfected());
    // The new owner's house counts on its island again.
    EXPECT_EQ(Island()->GetResidenceBuildingList(kPeasant, 1), std::vector<int32> {house->m_ID});
    // Both owners are checked, since a house still counted for player 0 or missing for player 1
    // would upset only one of the two sums.
    ExpectTallies(kPeasant, 0);
    ExpectTallies(kPeasant, 1);
    Call(house, CPropertyResidenceBuilding::FN_CURE, {});
    EXPECT_FALSE(residence.IsInfected());
    EXPECT_EQ(Counter(0), before0);
    EXPECT_EQ(Counter(1), before1);
    // A cure of a healthy house changes no counter.
    residence.Cure(true);
    // Guards against counting down twice: the house is already cured, and a second decrement would
    // take the counter below where it started.
    EXPECT_EQ(Counter(1), before1);
}

TEST_F(PlagueTest, ANaturalCureOfACataclysmsHouseFollowsTheDowngradeChain)
{
    // Starts one stage up, so that there is a lower house to fall back to.
    CHandle* house = NewHouse(kSecondPeasantHouse, 5 * kTile);
    ASSERT_NE(house, nullptr);
    CPlayer* player = m_Engine->GetPlayer(0);
    auto* cataclysm = new CPlagueCataclysm();
    cataclysm->SetOwner(player);
    // Ties the house to the cataclysm, which has to be in place before the cure for the downgrade
    // to be considered.
    cataclysm->m_VisitedBuildings.insert(house->m_ID);
    player->m_CurrentCataclysms.push_back(cataclysm);
    CPropertyResidenceBuilding& residence = *Residence(house);
    residence.Infect(5000, 0);
    const int32 chance = g_pBalancing->GetPlague()->m_PlagueCataclysmDowngradeChance;
    // A chance of 0 would keep the loop below running for ever, since no remainder is below 0.
    // With a chance of 30, a draw ending in 45 is skipped and one ending in 12 stops the loop,
    // leaving it as the next draw for the cure.
    ASSERT_GT(chance, 0);
    // The next draw passes the chance.
    while (static_cast<int32>(RandomTableAt(static_cast<uint32>(m_Engine->GetRandomIndex() + 1)) % 100) >= chance)
        m_Engine->NextRandom();
    residence.Cure(false);
    // The handle stays the same and only its asset changes. The property is fetched from it again
    // afterwards instead of being reused from before the change.
    EXPECT_EQ(house->m_GUID, kPeasantHouse);
    EXPECT_FALSE(Residence(house)->IsInfected());
    // Forced, the house stays what it is.
    Residence(house)->Infect(5000, 0);
    Residence(house)->Cure(true);
    EXPECT_EQ(house->m_GUID, kPeasantHouse);
}

} // namespace
