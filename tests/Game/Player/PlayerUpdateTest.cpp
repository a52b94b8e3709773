// The player's update on the bundled map: the per-second gate, the map
// players' disaster checks and their draws in order, the switches and goals
// that hold them back, the cataclysm checks of a house with the chance
// arithmetic, the protection of a used party building, the houses' timed
// events that reach the checks, and the end of a cataclysm with its messages.

#include "tests/Game/Player/PlayerDisasterSupport.h"

#include "Game/EventManager.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/ProfileDefinitions.h"

using namespace PlayerDisasterTest;

namespace
{

// A goal that no player of the bundled map has reached.
constexpr int32 kMissingGoal = 50;

class PlayerUpdateTest : public CDisasterWorld
{
protected:
    void SetUp() override
    {
        CDisasterWorld::SetUp();
        // Certain damage and infection on every island with the player's
        // houses, over fixed intervals.
        SBalancingFire& fire = Fire();
        std::fill(std::begin(fire.m_ResidentDamageFactors), std::end(fire.m_ResidentDamageFactors), 0);
        fire.m_ResidentDamageFactors[POPULATION_PEASANT] = 5000;
        fire.m_DamageChanceMin = 0;
        fire.m_DamageChanceMax = 5000;
        fire.m_DamageIntermediateLevel = 0;
        fire.m_CheckDamageIntervalMinTime = 60000;
        fire.m_CheckDamageIntervalMaxTime = 60000;
        fire.m_DamageHitpointsMin = 10;
        fire.m_DamageHitpointsMax = 10;
        fire.m_SmokingDamagePerMinute = 30;
        SBalancingPlague& plague = Plague();
        std::fill(std::begin(plague.m_ResidentInfectionFactors), std::end(plague.m_ResidentInfectionFactors), 0);
        plague.m_ResidentInfectionFactors[POPULATION_PEASANT] = 5000;
        plague.m_InfectionMinChance = 0;
        plague.m_InfectionMaxChance = 5000;
        plague.m_InfectionMaxChancePer100StreetBeggars = 0;
        plague.m_IslandResidentMinCount = 0;
        plague.m_InfectionIntermediateLevel = 0;
        plague.m_CheckInfectionIntervalMinTime = 80000;
        plague.m_CheckInfectionIntervalMaxTime = 80000;
        plague.m_InfectionMinTime = 50000;
        plague.m_InfectionMaxTime = 50000;
        plague.m_InfectionIncubationMinTime = 20000;
        plague.m_InfectionIncubationMaxTime = 20000;
    }
    // The player's houses that pass the test.
    int32 CountHouses(int32 player, const std::function<bool(CHandle*)>& test)
    {
        int32 count = 0;
        for (const auto& [id, island] : m_World->GetIslands())
            for (int32 hid : island->GetBuildingList(CIsland::CATEGORY_RESIDENCE, player))
                count += test(GetHandleByHID(hid, m_World)) ? 1 : 0;
        return count;
    }
    int32 SmokingHouses(int32 player = 0)
    {
        return CountHouses(player, [](CHandle* house) { return Hitpoints(house)->IsSmoking(); });
    }
    int32 InfectedHouses(int32 player = 0)
    {
        return CountHouses(player, [](CHandle* house) { return Residence(house)->IsInfected(); });
    }
    // The fire and plague cataclysm chances rise from 0 to one half over the first second.
    void CataclysmChances()
    {
        SBalancingFire& fire = Fire();
        fire.m_FireIntermediateLevel = 0;
        fire.m_FireCataclysmMinTime = 0;
        fire.m_FireCataclysmMaxTime = 1000;
        fire.m_FireCataclysmChanceMin = 0;
        fire.m_FireCataclysmChanceMax = 2048;
        fire.m_FireCataclysmCoolDown = 7000;
        fire.m_FireCataclysmInfectionChance = {0, 0};
        SBalancingPlague& plague = Plague();
        plague.m_PlagueCataclysmMinTime = 0;
        plague.m_PlagueCataclysmMaxTime = 1000;
        plague.m_PlagueCataclysmMinChance = 0;
        plague.m_PlagueCataclysmMaxChance = 2048;
        plague.m_PlagueCataclysmCoolDown = 9000;
        plague.m_PlagueCataclysmInfectionChance = {0, 0};
    }
};

TEST_F(PlayerUpdateTest, ThePerSecondPartRunsOnWholeSecondsOnly)
{
    g_GameCreateParameters.SetDisasters(1);
    CPlayer& player = *Player(0);
    At(1500);
    MarkDraws();
    player.Update();
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(player.m_CheckDamageIntervalTime, 0);
    EXPECT_EQ(SmokingHouses(), 0);
    At(2000);
    player.Update();
    // r, the house, the damage and the interval.
    EXPECT_EQ(Draws(), 4);
    EXPECT_EQ(SmokingHouses(), 1);
    EXPECT_EQ(player.m_CheckDamageIntervalTime, 60000);
    EXPECT_EQ(player.m_CheckFireCataclysmLastTime, 2000);
    // Before the next check time the check draws nothing.
    At(3000);
    MarkDraws();
    player.Update();
    EXPECT_EQ(Draws(), 0);
}

TEST_F(PlayerUpdateTest, ThePickedHouseSmokesForItsDamageAtTheSmokingRate)
{
    g_GameCreateParameters.SetDisasters(1);
    Fire().m_DamageHitpointsMin = 10;
    Fire().m_DamageHitpointsMax = 50;
    const std::vector<int32>& houses = m_World->GetIsland(1)->GetBuildingList(CIsland::CATEGORY_RESIDENCE, 0);
    ASSERT_EQ(houses.size(), 4u);
    // r certain, the third house, a damage fraction of at least one half.
    NextDraws({Any(), [](uint32 v) { return v % 4 == 2; }, FractionAtLeast(2048), Any()});
    const int64 f = FractionOf(RandomTableAt(static_cast<uint32>(m_Engine->GetRandomIndex() + 3)));
    At(2000);
    Player(0)->CheckHouseDamage();
    EXPECT_EQ(Draws(), 4);
    const int64 damage = 10 + ((40 * f) >> 12);
    CPropertyHitpoints* hitpoints = Hitpoints(GetHandleByHID(houses[2], m_World));
    EXPECT_EQ(hitpoints->m_SmokingTime, damage * 60000 / 30);
    EXPECT_EQ(SmokingHouses(), 1);
}

// The map's own third parties hold ids 8 and 9 with a warehouse each, which
// lets their diplomacy draw; id 10 is the first slot above the map players
// that has none.
TEST_F(PlayerUpdateTest, APlayerOfIdEightOrAboveRunsItsPartyLogicButNoDisasters)
{
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    CPlayer& party = *Player(10);
    party.SetProfile(30004);
    party.SetActive(true);
    ASSERT_NE(party.m_KIProfile, nullptr);
    CThirdPartyData* data = party.m_KIProfile->m_ThirdPartyData;
    ASSERT_NE(data, nullptr);
    Fire().m_DamageIntermediateLevel = kMissingGoal;
    Plague().m_InfectionIntermediateLevel = kMissingGoal;
    // The selected warehouse is the party logic's last local action.
    m_World->ClearSelection();
    m_World->SelectByHID(Warehouse()->m_ID);
    data->m_LastLocalAction = ThirdPartyMessageType::NONE;
    At(1500);
    party.Update();
    EXPECT_EQ(data->m_LastLocalAction, ThirdPartyMessageType::NONE);
    At(2000);
    MarkDraws();
    party.Update();
    EXPECT_EQ(data->m_LastLocalAction, ThirdPartyMessageType::ACTIVATE_KONTOR);
    // An open active trade comes before the selected warehouse.
    m_Engine->m_TradeFlag = 1;
    At(4000);
    party.Update();
    m_Engine->m_TradeFlag = 0;
    EXPECT_EQ(data->m_LastLocalAction, ThirdPartyMessageType::TRADING_MENU_ACTIVATED);
    // A map player's missing goals would have moved its check times to now.
    EXPECT_EQ(party.m_CheckDamageIntervalTime, 0);
    EXPECT_EQ(party.m_CheckInfectionIntervallTime, 0);
    EXPECT_EQ(Draws(), 0);
    // Nor does a house of such a player start a cataclysm.
    CataclysmChances();
    party.m_CheckFireCataclysmLastTime = 0;
    party.CheckFireCataclysm(Houses().front());
    party.CheckPlagueCataclysm(Houses().front());
    EXPECT_TRUE(party.m_CurrentCataclysms.empty());
    EXPECT_EQ(Draws(), 0);
}

TEST_F(PlayerUpdateTest, TheDisasterSwitchesAndTheMissingGoalsHoldTheChecksBack)
{
    // With the goals missing, a check that runs moves its time to now.
    Fire().m_DamageIntermediateLevel = kMissingGoal;
    Plague().m_InfectionIntermediateLevel = kMissingGoal;
    struct Case {
        uint32 disasters;
        bool fireEnabled;
        bool plagueEnabled;
        bool damageRuns;
        bool infectionRuns;
    };
    const Case cases[] = {
        {0, true, true, false, false}, {1, true, true, true, false},  {2, true, true, false, true},
        {3, true, true, true, true},   {3, false, true, false, true}, {3, true, false, true, false},
    };
    int32 now = 1000;
    for (const Case& c : cases) {
        CPlayer& player = *Player(0);
        g_GameCreateParameters.SetDisasters(c.disasters);
        player.m_FireEnabled = c.fireEnabled;
        player.m_PlagueEnabled = c.plagueEnabled;
        player.m_CheckDamageIntervalTime = 0;
        player.m_CheckInfectionIntervallTime = 0;
        for (int32 second = 0; second < 2; ++second) {
            now += 1000;
            At(now);
            MarkDraws();
            player.Update();
            EXPECT_EQ(Draws(), 0) << c.disasters;
            EXPECT_EQ(player.m_CheckDamageIntervalTime, c.damageRuns ? now : 0) << c.disasters << c.fireEnabled;
            EXPECT_EQ(player.m_CheckInfectionIntervallTime, c.infectionRuns ? now : 0)
                << c.disasters << c.plagueEnabled;
        }
    }
    EXPECT_EQ(SmokingHouses(), 0);
    EXPECT_EQ(InfectedHouses(), 0);
}

TEST_F(PlayerUpdateTest, TheFirstIslandWhoseChanceHoldsEndsTheCheck)
{
    // Player 1 has a house on island 2 and gets one on island 1.
    CHandle* first = nullptr;
    for (int64 dx = 3; dx < 30 && !first; dx += 3)
        first = HouseNear(kPeasantHouse, dx * kTile, 4 * kTile, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetIslandID(), 1);
    ASSERT_EQ(m_World->GetIsland(2)->GetBuildingList(CIsland::CATEGORY_RESIDENCE, 1).size(), 1u);
    CPlayer& player = *Player(1);
    At(2000);
    MarkDraws();
    player.CheckHouseDamage();
    EXPECT_EQ(Draws(), 4);
    EXPECT_TRUE(Hitpoints(first)->IsSmoking());
    EXPECT_EQ(SmokingHouses(1), 1);
    // The same for the infection: island 1 wins, island 2 is never looked at.
    MarkDraws();
    player.CheckHouseInfection();
    // r, the house, the two times and the interval.
    EXPECT_EQ(Draws(), 5);
    EXPECT_TRUE(Residence(first)->IsInfected());
    EXPECT_EQ(Residence(first)->GetInfectionTime(), 2000 + 50000);
    EXPECT_EQ(Residence(first)->GetInfectionIncubationTime(), 2000 + 20000);
    EXPECT_EQ(InfectedHouses(1), 1);
    EXPECT_EQ(player.m_CheckInfectionIntervallTime, 80000);
}

TEST_F(PlayerUpdateTest, StreetBeggarsRaiseTheInfectionCap)
{
    // Four peasant houses at 300 each would reach 1200; the cap is 1000
    // plus 400 for every 100 street beggars.
    Plague().m_ResidentInfectionFactors[POPULATION_PEASANT] = 300;
    Plague().m_InfectionMaxChance = 1000;
    Plague().m_InfectionMaxChancePer100StreetBeggars = 400;
    CIsland& island = *m_World->GetIsland(1);
    struct Case {
        int32 beggars;
        bool infects;
    };
    const Case cases[] = {{0, false}, {50, true}, {100, true}};
    for (const Case& c : cases) {
        island.SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, 0, POPULATION_BEGGAR_ON_STREET, c.beggars);
        for (CHandle* house : Houses())
            Residence(house)->Cure(true);
        CPlayer& player = *Player(0);
        player.m_CheckInfectionIntervallTime = 0;
        // A draw between the cap without beggars and the houses' sum.
        NextDraws({[](uint32 v) { return FractionOf(v) >= 1000 && FractionOf(v) < 1150; }, Any(), Any(), Any(),
                   Any()});
        At(2000);
        player.CheckHouseInfection();
        EXPECT_EQ(InfectedHouses(), c.infects ? 1 : 0) << c.beggars;
        EXPECT_EQ(Draws(), c.infects ? 5 : 2) << c.beggars;
    }
}

TEST_F(PlayerUpdateTest, HousesBelowLevelSevenRaiseTheChanceButAreNeverPicked)
{
    // Player 2's only residence on the map is a hospice.
    CHandle* hospice = nullptr;
    for (int64 dx = 3; dx < 30 && !hospice; dx += 3)
        hospice = HouseNear(kHospice, dx * kTile, -4 * kTile, 2);
    ASSERT_NE(hospice, nullptr);
    ASSERT_LT(Residence(hospice)->GetLevel(), POPULATION_PEASANT);
    Plague().m_ResidentInfectionFactors[Residence(hospice)->GetLevel()] = 5000;
    CPlayer& player = *Player(2);
    At(2000);
    MarkDraws();
    player.CheckHouseInfection();
    // r and the interval only.
    EXPECT_EQ(Draws(), 2);
    EXPECT_FALSE(Residence(hospice)->IsInfected());
    EXPECT_EQ(player.m_CheckInfectionIntervallTime, 80000);
    EXPECT_EQ(player.m_CheckPlagueCataclysmLastTime, 2000);
}

TEST_F(PlayerUpdateTest, TheCataclysmChancesOfTheExample)
{
    CataclysmChances();
    CPlayer& player = *Player(0);
    CHandle* house = Houses().front();
    struct Case {
        int32 kind;
        bool drawBelowHalf;
        bool starts;
    };
    // 2000 ms after the interval start: fire 4096 (e not capped), plague 2048.
    const Case cases[] = {
        {CCataclysmObjects::CLASS_FIRE, false, true},
        {CCataclysmObjects::CLASS_FIRE, true, true},
        {CCataclysmObjects::CLASS_PLAGUE, false, false},
        {CCataclysmObjects::CLASS_PLAGUE, true, true},
    };
    for (const Case& c : cases) {
        player.m_CheckFireCataclysmLastTime = 1000;
        player.m_CheckPlagueCataclysmLastTime = 1000;
        At(3000);
        NextDraws({c.drawBelowHalf ? FractionBelow(2048) : [](uint32 v) {
            return FractionOf(v) >= 2048 && FractionOf(v) < 4096;
        }});
        if (c.kind == CCataclysmObjects::CLASS_FIRE)
            player.CheckFireCataclysm(house);
        else
            player.CheckPlagueCataclysm(house);
        ASSERT_EQ(player.m_CurrentCataclysms.size(), c.starts ? 1u : 0u) << c.kind << c.drawBelowHalf;
        // The check's draw, then the start's delay.
        EXPECT_EQ(Draws(), c.starts ? 2 : 1);
        if (!c.starts)
            continue;
        EXPECT_EQ(player.m_CurrentCataclysms[0]->GetType(), c.kind);
        EXPECT_EQ(player.m_CurrentCataclysms[0]->GetIslandID(), 1);
        EXPECT_TRUE(player.HasCataclysmOnIsland(c.kind, 1));
        EXPECT_FALSE(player.HasCataclysmOnIsland(c.kind, 2));
        EXPECT_TRUE(player.IsHouseInCataclysm(house->m_ID));
        const int32 last = c.kind == CCataclysmObjects::CLASS_FIRE ? player.m_CheckFireCataclysmLastTime
                                                                  : player.m_CheckPlagueCataclysmLastTime;
        EXPECT_EQ(last, 3000 + (c.kind == CCataclysmObjects::CLASS_FIRE ? 7000 : 9000));
        delete player.m_CurrentCataclysms[0];
        player.m_CurrentCataclysms.clear();
    }
    // Within the minimum time nothing is drawn.
    Fire().m_FireCataclysmMinTime = 5000;
    player.m_CheckFireCataclysmLastTime = 1000;
    MarkDraws();
    player.CheckFireCataclysm(house);
    EXPECT_EQ(Draws(), 0);
    // A missing goal moves the fire interval's start to now.
    Fire().m_FireIntermediateLevel = kMissingGoal;
    player.CheckFireCataclysm(house);
    EXPECT_EQ(player.m_CheckFireCataclysmLastTime, 3000);
    EXPECT_EQ(Draws(), 0);
}

TEST_F(PlayerUpdateTest, AFullyProtectingPartyBuildingPreventsPlagueCataclysms)
{
    CataclysmChances();
    CPlayer& player = *Player(0);
    CPlayer& party = *Player(20);
    party.m_NationID = 8;
    party.SetActive(true);
    party.m_UsingPlayer = 0;
    CHandle* farm = nullptr;
    for (int64 dx = 4; dx < 40 && !farm; dx += 4)
        farm = HouseNear(kWheatFarm, dx * kTile, 8 * kTile, 20);
    ASSERT_NE(farm, nullptr);
    auto* production = dynamic_cast<CPropertyProduction*>(farm->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(production, nullptr);
    production->m_Productivity = 100;
    m_World->AddThirdPartyObject(farm->m_ID);
    EXPECT_EQ(player.GetPlagueProtection(), 100);
    EXPECT_EQ(player.GetNationProductivity(8), 100);
    EXPECT_EQ(player.GetNationProductivity(10), 0);
    // Another player is not protected.
    EXPECT_EQ(Player(1)->GetPlagueProtection(), 0);
    EXPECT_EQ(Player(1)->GetNationProductivity(8), 0);
    CHandle* house = Houses().front();
    At(3000);
    for (int32 attempt = 0; attempt < 5; ++attempt) {
        player.m_CheckPlagueCataclysmLastTime = 1000;
        NextDraws({FractionBelow(400 + attempt * 400)});
        player.CheckPlagueCataclysm(house);
        EXPECT_EQ(Draws(), 1);
    }
    EXPECT_TRUE(player.m_CurrentCataclysms.empty());
    // Half the productivity halves the chance: 1024 of 4096 at the full time.
    production->m_Productivity = 50;
    NextDraws({[](uint32 v) { return FractionOf(v) >= 1024 && FractionOf(v) < 2048; }});
    player.CheckPlagueCataclysm(house);
    EXPECT_TRUE(player.m_CurrentCataclysms.empty());
    NextDraws({FractionBelow(1024)});
    player.CheckPlagueCataclysm(house);
    EXPECT_EQ(player.m_CurrentCataclysms.size(), 1u);
    m_World->RemoveThirdPartyObject(farm->m_ID);
    EXPECT_EQ(player.GetPlagueProtection(), 0);
}

TEST_F(PlayerUpdateTest, TheHousesTimedEventsReachTheCataclysmChecks)
{
    CataclysmChances();
    Fire().m_FireCataclysmChanceMax = 1 << 20;
    Plague().m_PlagueCataclysmMinChance = 5000;
    Plague().m_PlagueCataclysmMaxChance = 5000;
    CPlayer& player = *Player(0);
    player.m_CheckFireCataclysmLastTime = 0;
    player.m_CheckPlagueCataclysmLastTime = 0;
    CHandle* house = Houses().front();
    At(5000);
    // A burning house reports its fire after the damage duration.
    Hitpoints(house)->Ignite(0, false);
    ASSERT_TRUE(Hitpoints(house)->IsBurning());
    const int32 report = Hitpoints(house)->m_FireIncubationTime;
    ASSERT_GT(report, 5000);
    At(report);
    m_Engine->GetEventManager()->RunTimeEvents(report);
    ASSERT_EQ(player.m_CurrentCataclysms.size(), 1u);
    EXPECT_EQ(player.m_CurrentCataclysms[0]->GetType(), CCataclysmObjects::CLASS_FIRE);
    // The end of an incubation.
    CHandle* other = Houses().back();
    ASSERT_NE(other, house);
    Residence(other)->Infect(60000, 1000);
    At(report + 1000);
    m_Engine->GetEventManager()->RunTimeEvents(report + 1000);
    ASSERT_EQ(player.m_CurrentCataclysms.size(), 2u);
    EXPECT_EQ(player.m_CurrentCataclysms[1]->GetType(), CCataclysmObjects::CLASS_PLAGUE);
    EXPECT_TRUE(player.HasCataclysmOnIsland(CCataclysmObjects::CLASS_PLAGUE, other->GetIslandID()));
}

TEST_F(PlayerUpdateTest, AnEndedPlagueIsReportedAndAnEndedFireIsNot)
{
    // With the disasters off, running cataclysms still update and end.
    g_GameCreateParameters.SetDisasters(0);
    // Player 1's party logic draws of its own; here it plays without it.
    if (CKIProfile* ki = Player(1)->m_KIProfile) {
        delete ki->m_ThirdPartyData;
        ki->m_ThirdPartyData = new CThirdPartyData();
    }
    struct Case {
        int32 player;
        int32 kind;
        std::vector<int32> messages;
    };
    const Case cases[] = {
        {0, CCataclysmObjects::CLASS_PLAGUE, {301005}},
        {1, CCataclysmObjects::CLASS_PLAGUE, {301006}},
        {0, CCataclysmObjects::CLASS_FIRE, {}},
    };
    int32 now = 10000;
    for (const Case& c : cases) {
        m_Engine->GetMessageQueue()->Clear();
        CPlayer& player = *Player(c.player);
        // A cataclysm with nothing waiting and nothing burning or infected has ended.
        CCataclysmObjects* cataclysm = CCataclysmObjects::Create(c.kind);
        cataclysm->SetOwner(&player);
        cataclysm->m_IslandID = 1;
        player.m_CurrentCataclysms.push_back(cataclysm);
        now += 1000;
        At(now);
        MarkDraws();
        player.Update();
        EXPECT_TRUE(player.m_CurrentCataclysms.empty()) << c.player << c.kind;
        EXPECT_EQ(QueuedMessages(), c.messages) << c.player << c.kind;
        EXPECT_EQ(Draws(), 0);
    }
}

TEST_F(PlayerUpdateTest, DisablingThePlagueHealsEveryHouseAndEndsThePlagues)
{
    CPlayer& player = *Player(0);
    for (CHandle* house : Houses())
        Residence(house)->Infect(60000, 0);
    EXPECT_EQ(InfectedHouses(), 4);
    auto* plague = new CPlagueCataclysm();
    plague->SetOwner(&player);
    plague->m_IslandID = 1;
    plague->m_VisitedBuildings.insert(Houses().front()->m_ID);
    player.m_CurrentCataclysms.push_back(plague);
    player.DisablePlague();
    EXPECT_FALSE(player.m_PlagueEnabled);
    EXPECT_EQ(InfectedHouses(), 0);
    At(20000);
    player.Update();
    EXPECT_TRUE(player.m_CurrentCataclysms.empty());
}

} // namespace
