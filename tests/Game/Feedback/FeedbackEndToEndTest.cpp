// End to end on the bundled map, with the real grid: a resident walks out
// of a house, walks into the cells of a "Talk" event that a script's
// services created and enabled, is handed to it, and the emitter's module
// (the recording AI engine) is woken with the unit's HID.

#include "tests/Game/Feedback/FeedbackTestSupport.h"

using namespace FeedbackTest;

using FeedbackGridEndToEndTest = CFeedbackWorld;

TEST_F(FeedbackGridEndToEndTest, AResidentFromAHouseWalksIntoATalkAndItsModuleIsWoken)
{
    CHandle* house = Houses().front();
    auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    ASSERT_NE(residence, nullptr);
    ASSERT_NE(house->GetPropertyData()->GetFeedbackUnitSpawner(), nullptr);
    ASSERT_EQ(house->GetPropertyData()->GetFeedbackUnitSpawner()->GetUnitGUIDList(), (std::vector<int32> {kCitizen, kWoman}));
    const int32 hid = residence->SpawnResidentUnit();
    ASSERT_GT(hid, 0);
    CHandle* unit = GetHandleByHID(hid, m_World);
    ASSERT_NE(unit, nullptr);
    // The resident has its home and is in the island's grid.
    EXPECT_EQ(FeedbackUnit(unit)->GetHomeHID(), house->m_ID);
    EXPECT_TRUE(FeedbackUnit(unit)->IsInGrid());
    ASSERT_NE(Record(unit), nullptr);
    EXPECT_EQ(Record(unit)->m_Level, house->GetBuildingLevel());
    // The house's spawn stands inside its footprint; the walk starts from a
    // resident of the same house on open land, joined through the
    // property's script functions as a spawning script does.
    const CFixedVector2 from = LandCell(0);
    unit = Make(kCitizen, from);
    ASSERT_EQ(Call(unit, 0x0139D1D9, {house->m_ID}), -1);
    ASSERT_EQ(Call(unit, 0x013D276A, {}), 1);
    ASSERT_NE(Record(unit), nullptr);
    EXPECT_EQ(Record(unit)->m_Moral, residence->GetTaxMorale());
    const CFixedVector2 target = ConnectedCell(from, 20 * kTile);
    ASSERT_GT(std::abs(Grid().GetCellX(target) - Grid().GetCellX(from)) +
                  std::abs(Grid().GetCellY(target) - Grid().GetCellY(from)),
              2);
    CHandle* emitter = Emitter(target);
    const int32 id = FeedbackServices::CreateEvent(m_World, emitter->m_ID, kTalk, false, 0, false);
    ASSERT_NE(id, 0);
    constexpr int32 kModule = 4711;
    EXPECT_EQ(FeedbackServices::EnableEvent(m_World, emitter->m_ID, id, 60000, false, kModule), 0);
    ASSERT_TRUE(Grid().HasEvent(id));
    ASSERT_TRUE(Walking(unit)->MoveTo(target.m_x, target.m_z));
    for (int32 i = 0; i < 600 && Grid().HasEvent(id); ++i)
        Tick();
    EXPECT_FALSE(Grid().HasEvent(id));
    EXPECT_EQ(LastAIMessage(), (std::vector<int32> {1, 2, kModule, unit->m_ID}));
    EXPECT_EQ(Record(unit)->m_AssignedEvent, kTalk);
    EXPECT_EQ(FeedbackUnit(unit)->GetUnitFlag(), CPropertyFeedbackUnit::FLAG_UNASSIGNED);
}

TEST_F(FeedbackGridEndToEndTest, TwoRunsOfTheBundledMapGiveTheSameDrawsAndTheSameGrids)
{
    // Each run: every house spawns a resident, a static talk waits, 600 ticks
    // pass; then the random index and the world's check-state dump.
    std::vector<std::pair<int32, std::string>> runs;
    for (int32 run = 0; run < 2; ++run) {
        if (run > 0)
            StartMap();
        for (CHandle* house : Houses())
            dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                ->SpawnResidentUnit();
        CHandle* emitter = Emitter(LandCell(0));
        const int32 id = FeedbackServices::CreateEvent(m_World, emitter->m_ID, kTalk, true, 0, false);
        FeedbackServices::EnableEvent(m_World, emitter->m_ID, id, 0, false, 1);
        Tick(600);
        EXPECT_GE(Grid().m_Units.size(), 1u) << run;
        CTestMemoryFile file;
        {
            CInOut archive;
            EXPECT_TRUE(archive.Open(&file, false, true, false));
            archive.BeginElement("CheckState");
            m_World->WriteCheckState(archive);
            archive.EndElement("CheckState");
        }
        runs.emplace_back(m_Engine->GetRandomIndex(), file.Text());
    }
    EXPECT_EQ(runs[0].first, runs[1].first);
    EXPECT_EQ(runs[0].second, runs[1].second);
    EXPECT_NE(runs[0].second.find("<HID>"), std::string::npos);
}
