// Fire and plague cataclysms over the houses of the bundled map's first
// island: the spreading by generation with each house tried once, the draws
// it takes, the waiting list's order, the plague's script at the fifth
// house, the switch that heals everything, a chance list too short to
// spread, the saved form with its golden texts and the debug lines.

#include "tests/Game/Player/PlayerDisasterSupport.h"

#include <fstream>
#include <iterator>

using namespace PlayerDisasterTest;

namespace
{

// Passed as both the shortest and the longest delay, which makes every due time exact: a start at
// 10000 is due at 15000 and the generation after it at 20000.
constexpr int32 kDelay = 5000;

std::string Golden(const char* name)
{
    // Binary mode keeps the line ends as they are in the file, because the text is compared byte
    // for byte. A missing file is reported here and gives an empty string.
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/../tests/Game/Player/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The element the player writes for a cataclysm.
std::string SaveCataclysm(CCataclysmObjects& cataclysm)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("CataclysmObject");
        // The class type is written ahead of the cataclysm's own fields, since a reader has to
        // know which class to create before it can read the rest.
        int32 classType = cataclysm.GetType();
        archive.SerializeInt("ClassType", classType);
        cataclysm.Serialize(archive);
        archive.EndElement("CataclysmObject");
    }
    return file.Text();
}

// The counterpart to SaveCataclysm. It gives null when the archive does not open, the element is
// missing or no class belongs to the type. Otherwise the caller owns the result.
CCataclysmObjects* LoadCataclysm(const std::string& text)
{
    CTestMemoryFile file(text);
    CInOut archive;
    if (!archive.Open(&file, true, true, false) || !archive.BeginElement("CataclysmObject"))
        return nullptr;
    int32 classType = 0;
    archive.SerializeInt("ClassType", classType);
    CCataclysmObjects* cataclysm = CCataclysmObjects::Create(classType);
    if (cataclysm)
        cataclysm->Serialize(archive);
    archive.EndElement("CataclysmObject");
    return cataclysm;
}

// Prepares four houses, a radius that reaches all of them from the first, and a set time.
// Cataclysms started through StartAt belong to the player's list, and a test that deletes one
// itself has to take it off that list first.
class CataclysmTest : public CDisasterWorld
{
protected:
    void SetUp() override
    {
        CDisasterWorld::SetUp();
        m_Houses.clear();
        for (CHandle* house : Houses())
            m_Houses.push_back(house->m_ID);
        // In rising HID order, index 0 is the start house and the others follow in the order in
        // which their records are expected to wait.
        std::sort(m_Houses.begin(), m_Houses.end());
        // The expected hits and draws below are worked out for one start house and three others.
        ASSERT_EQ(m_Houses.size(), 4u);
        FitRadius();
        At(10000);
    }
    void TearDown() override
    {
        CPlayer* player = Player(0);
        // The cataclysms are deleted and the list is emptied while the player still exists, so the
        // base class's tear-down meets no dangling pointers.
        for (CCataclysmObjects* cataclysm : player->m_CurrentCataclysms)
            delete cataclysm;
        player->m_CurrentCataclysms.clear();
        CDisasterWorld::TearDown();
    }
    // Looked up anew by HID at each call, so no handle is kept from one step to the next.
    CHandle* House(size_t i) { return GetHandleByHID(m_Houses[i], m_World); }
    // Just far enough from the first house for all the others.
    void FitRadius()
    {
        const CFixedVector3& start = House(0)->m_Position;
        for (size_t i = 1; i < m_Houses.size(); ++i) {
            const CFixedVector3& at = House(i)->m_Position;
            const int64 distance = CFixedVector2::Distance(CFixedVector2(start.m_x, start.m_z), CFixedVector2(at.m_x, at.m_z));
            // The distance is measured on the ground plane, with one tile added so that no house
            // lies right on the edge. The radius can only grow, which allows a second call after
            // more houses were added.
            m_Radius = std::max(m_Radius, distance + kTile);
        }
    }
    // A cataclysm of the kind started at the first house with a fixed delay.
    CCataclysmObjects* StartAt(int32 kind, const std::vector<int64>& chances)
    {
        CCataclysmObjects* cataclysm = CCataclysmObjects::Create(kind);
        cataclysm->Start(Player(0), House(0), kDelay, kDelay, m_Radius, chances);
        Player(0)->m_CurrentCataclysms.push_back(cataclysm);
        return cataclysm;
    }
    bool IsHit(int32 kind, CHandle* house)
    {
        // The two kinds leave their mark in different properties: a fire in the hitpoints, a
        // plague in the residence.
        return kind == CCataclysmObjects::CLASS_FIRE ? Hitpoints(house)->IsBurning() : Residence(house)->IsInfected();
    }
    int32 HitCount(int32 kind)
    {
        int32 count = 0;
        for (size_t i = 0; i < m_Houses.size(); ++i)
            count += IsHit(kind, House(i)) ? 1 : 0;
        return count;
    }
    // The draws one infected house takes: the spreading roll, the plague's
    // duration, and the delay of its record when a generation follows.
    static int32 DrawsPerHit(int32 kind, bool followed)
    {
        // A plague hit with a generation to follow takes 1 + 1 + 1 = 3 draws, and a fire hit in
        // the last generation takes just the roll.
        return 1 + (kind == CCataclysmObjects::CLASS_PLAGUE ? 1 : 0) + (followed ? 1 : 0);
    }

    std::vector<int32> m_Houses;
    int64 m_Radius = 0;
};

TEST_F(CataclysmTest, OneGenerationTriesEveryHouseAroundTheStartOnce)
{
    // A chance of 4096 is the full fraction and hits all three other houses, while 0 hits none.
    // Both kinds have to behave alike.
    struct Case {
        int32 kind;
        int64 chance;
        int32 hits;
    };
    const Case cases[] = {
        {CCataclysmObjects::CLASS_FIRE, 4096, 3},
        {CCataclysmObjects::CLASS_FIRE, 0, 0},
        {CCataclysmObjects::CLASS_PLAGUE, 4096, 3},
        {CCataclysmObjects::CLASS_PLAGUE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.chance);
        // The case before this one ended at 15000, so the time is set back to keep the due times
        // the same for each case.
        At(10000);
        // No draw of the table is the full fraction, which no chance passes.
        NextDraws(BelowFull(7));
        // The record made by the start is of generation 1 and rolls against entry 1 of the list.
        // Entry 0 is not used for a roll, so the 4096 there does not hit anything even when the
        // chance under test is 0.
        CCataclysmObjects* cataclysm = StartAt(c.kind, {4096, c.chance});
        // The delay takes a draw even though its shortest and longest value are the same.
        EXPECT_EQ(Draws(), 1);
        ASSERT_EQ(cataclysm->m_WaitingForInfection.size(), 1u);
        // The first record names the start house, is due at 10000 + 5000 and carries generation 1.
        EXPECT_EQ(cataclysm->m_WaitingForInfection[0], (CCataclysmObjects::SWaitingRecord {m_Houses[0], 15000, 1}));
        // Not before the record's time.
        At(14000);
        EXPECT_EQ(cataclysm->Update(), 0);
        EXPECT_EQ(Draws(), 1);
        // A record is due at exactly its own time, not only after it.
        At(15000);
        EXPECT_EQ(cataclysm->Update(), 0);
        // A roll per house tried; a list of two entries has no second generation.
        EXPECT_EQ(Draws(), 1 + 3 + (c.kind == CCataclysmObjects::CLASS_PLAGUE ? c.hits : 0));
        // All four houses are marked, also with a chance of 0. A house counts as tried whether or
        // not its roll hit, and so it gets no second roll.
        EXPECT_EQ(cataclysm->m_VisitedBuildings, std::set<int32>(m_Houses.begin(), m_Houses.end()));
        EXPECT_TRUE(cataclysm->m_WaitingForInfection.empty());
        EXPECT_EQ(HitCount(c.kind), c.hits);
        EXPECT_FALSE(IsHit(c.kind, House(0))) << "the start house is never tried";
        // Going on while a house burns (is infected); over once none does.
        EXPECT_EQ(cataclysm->Update(), c.hits > 0 ? 0 : 1);
        // The houses are healed by hand, since the cataclysm runs on as long as one of them is
        // hit. This also leaves them clean for the next case.
        for (size_t i = 0; i < m_Houses.size(); ++i) {
            if (c.kind == CCataclysmObjects::CLASS_FIRE && Hitpoints(House(i))->IsBurning())
                Hitpoints(House(i))->Extinguish();
            if (c.kind == CCataclysmObjects::CLASS_PLAGUE)
                Residence(House(i))->Cure(true);
        }
        EXPECT_EQ(cataclysm->Update(), 1);
        // Taken off the list before the delete, otherwise TearDown would delete it a second time.
        Player(0)->m_CurrentCataclysms.pop_back();
        delete cataclysm;
    }
}

TEST_F(CataclysmTest, HousesInEachOthersRadiusAreInfectedOnce)
{
    for (const int32 kind : {CCataclysmObjects::CLASS_FIRE, CCataclysmObjects::CLASS_PLAGUE}) {
        SCOPED_TRACE(kind);
        At(10000);
        NextDraws(BelowFull(10));
        // Four entries leave room for generations after the first, so each hit house also gets a
        // record of its own.
        CCataclysmObjects* cataclysm = StartAt(kind, {0, 4096, 4096, 4096});
        At(15000);
        cataclysm->Update();
        // For the plague this is 1 + 3 * 3 = 10, just the number of draws prepared above, and for
        // the fire 1 + 3 * 2 = 7.
        EXPECT_EQ(Draws(), 1 + 3 * DrawsPerHit(kind, true));
        EXPECT_EQ(HitCount(kind), 3);
        // The three next records wait for the same time, in HID order.
        ASSERT_EQ(cataclysm->m_WaitingForInfection.size(), 3u);
        // Record i belongs to house i + 1, because the start house has index 0 and is not hit. The
        // time is 15000 + 5000.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(cataclysm->m_WaitingForInfection[i],
                      (CCataclysmObjects::SWaitingRecord {m_Houses[i + 1], 20000, 2}));
        // Their neighbours are all tried: no roll, no record.
        MarkDraws();
        At(20000);
        // No record is left to wait for, but the three houses are still hit, so the cataclysm is
        // not over.
        EXPECT_EQ(cataclysm->Update(), 0);
        EXPECT_EQ(Draws(), 0);
        EXPECT_TRUE(cataclysm->m_WaitingForInfection.empty());
        if (kind == CCataclysmObjects::CLASS_PLAGUE) {
            // Three and not four: the house the plague starts from is not itself infected and does
            // not count.
            EXPECT_EQ(static_cast<CPlagueCataclysm*>(cataclysm)->m_InfectedBuildingCount, 3);
        }
        // Switching the kind off heals every visited house and ends it.
        if (kind == CCataclysmObjects::CLASS_FIRE)
            Player(0)->m_FireEnabled = false;
        else
            Player(0)->m_PlagueEnabled = false;
        At(21000);
        // This time the player's own update ends the cataclysm and takes it off the list. The test
        // therefore neither pops nor deletes it, and the local pointer must not be used after this
        // call.
        Player(0)->Update();
        EXPECT_TRUE(Player(0)->m_CurrentCataclysms.empty());
        EXPECT_EQ(HitCount(kind), 0);
    }
}

TEST_F(CataclysmTest, EqualTimestampsWaitInTheOrderTheyCame)
{
    CFireCataclysm cataclysm;
    // Pairs of HID and due time. The equal times are entered with others in between, so neither
    // adding at the end nor sorting by HID would give the expected order.
    const int32 stamps[][2] = {{1, 100}, {2, 50}, {3, 100}, {4, 50}, {5, 200}, {6, 100}, {7, 0}};
    for (const auto& stamp : stamps)
        cataclysm.EnterWaiting({stamp[0], stamp[1], 1});
    std::vector<int32> order;
    for (const CCataclysmObjects::SWaitingRecord& record : cataclysm.m_WaitingForInfection)
        order.push_back(record.hid);
    // A newcomer goes behind all records of its own time: 6 comes in with 100 and lands behind 1
    // and 3 but ahead of 5 with its 200.
    EXPECT_EQ(order, (std::vector<int32> {7, 2, 4, 1, 3, 6, 5}));
}

TEST_F(CataclysmTest, ThePlagueScriptStartsOnceAtTheFifthInfectedHouse)
{
    // Four more houses bring the number to eight, so that more than five can be infected. Places
    // where no house can be made are passed over.
    for (int64 dx = 3; dx < 60 && m_Houses.size() < 8; dx += 3)
        if (CHandle* house = HouseNear(kPeasantHouse, dx * kTile, 6 * kTile))
            m_Houses.push_back(house->m_ID);
    ASSERT_EQ(m_Houses.size(), 8u);
    // The new houses may stand further out than the first four, so the radius has to be fitted
    // again or the start might not reach them.
    FitRadius();
    // Drops script starts recorded earlier, so that the count below covers this plague alone.
    m_AI->m_Starts.clear();
    At(10000);
    NextDraws(BelowFull(23));
    // The start takes one draw and each of the seven hits three, 22 in all, which the 23 prepared
    // draws cover.
    CCataclysmObjects* cataclysm = StartAt(CCataclysmObjects::CLASS_PLAGUE, {0, 4096, 4096});
    At(15000);
    cataclysm->Update();
    At(20000);
    cataclysm->Update();
    auto& plague = *static_cast<CPlagueCataclysm*>(cataclysm);
    // Seven infections go past the fifth, so a script that started again with each further house
    // would show up in the count below.
    EXPECT_EQ(plague.m_InfectedBuildingCount, 7);
    EXPECT_EQ(plague.m_PlagueStartBuilding, m_Houses[0]);
    int32 scripts = 0;
    for (const auto& start : m_AI->m_Starts)
        if (start.m_Text == "Plague()") {
            ++scripts;
            EXPECT_EQ(start.m_Player, 0);
            // The script is given the house the plague started from, not the fifth infected one.
            EXPECT_EQ(start.m_HID, m_Houses[0]);
        }
    EXPECT_EQ(scripts, 1);
}

TEST_F(CataclysmTest, AListOfOneEntrySpreadsToNobody)
{
    for (const int32 kind : {CCataclysmObjects::CLASS_FIRE, CCataclysmObjects::CLASS_PLAGUE}) {
        SCOPED_TRACE(kind);
        At(10000);
        // No draw values are prepared, as no roll is expected. Only the counting starts anew here.
        MarkDraws();
        // Generation 1 would need entry 1, which a list of one entry does not have.
        CCataclysmObjects* cataclysm = StartAt(kind, {4096});
        At(15000);
        EXPECT_EQ(cataclysm->Update(), 0);
        // Only the start's delay was drawn; the record went without a roll.
        EXPECT_EQ(Draws(), 1);
        // The start house is marked as visited even though nothing spreads from it.
        EXPECT_EQ(cataclysm->m_VisitedBuildings, std::set<int32> {m_Houses[0]});
        EXPECT_TRUE(cataclysm->m_WaitingForInfection.empty());
        EXPECT_EQ(HitCount(kind), 0);
        EXPECT_EQ(cataclysm->Update(), 1);
        // An empty list alike.
        CCataclysmObjects* empty = StartAt(kind, {});
        // The second cataclysm was started at 15000, so its record is due at 20000. Both stay in
        // the player's list and are deleted by TearDown.
        At(20000);
        EXPECT_EQ(empty->Update(), 0);
        EXPECT_EQ(empty->Update(), 1);
    }
}

TEST_F(CataclysmTest, ALoadedCataclysmGoesOnWhereItStood)
{
    At(10000);
    NextDraws(BelowFull(10));
    // One update is run before saving, so the saved state holds three infected houses and three
    // waiting records and not just the fresh start.
    CCataclysmObjects* cataclysm = StartAt(CCataclysmObjects::CLASS_PLAGUE, {0, 4096, 4096});
    At(15000);
    cataclysm->Update();
    // Through the player's savegame form.
    CPlayer& player = *Player(0);
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.SerializeNamedMember("Player", player);
    }
    CPlayer back(m_Engine.get(), 0);
    {
        CTestMemoryFile in(file.Text());
        CInOut archive;
        ASSERT_TRUE(archive.Open(&in, true, true, false));
        ASSERT_TRUE(archive.SerializeNamedMember("Player", back));
    }
    ASSERT_EQ(back.m_CurrentCataclysms.size(), 1u);
    auto& loaded = *static_cast<CPlagueCataclysm*>(back.m_CurrentCataclysms[0]);
    const auto& original = *static_cast<CPlagueCataclysm*>(cataclysm);
    EXPECT_EQ(loaded.GetType(), CCataclysmObjects::CLASS_PLAGUE);
    // The owner has to be the player that was read into, not the one that was saved.
    EXPECT_EQ(loaded.GetOwner(), &back);
    EXPECT_EQ(loaded.m_WaitingForInfection, original.m_WaitingForInfection);
    EXPECT_EQ(loaded.m_VisitedBuildings, original.m_VisitedBuildings);
    EXPECT_EQ(loaded.m_RateChance, original.m_RateChance);
    EXPECT_EQ(loaded.m_InfectedBuildingCount, 3);
    EXPECT_EQ(loaded.m_PlagueStartBuilding, m_Houses[0]);
    EXPECT_EQ(loaded.m_IslandID, 1);
    EXPECT_EQ(loaded.m_InfectionRadius, m_Radius);
    EXPECT_EQ(loaded.m_InfectionMinTime, kDelay);
    EXPECT_EQ(loaded.m_InfectionMaxTime, kDelay);
    // Comparing the two written forms also covers saved fields that have no check of their own
    // above.
    EXPECT_EQ(SaveCataclysm(loaded), SaveCataclysm(*cataclysm));
}

TEST_F(CataclysmTest, TheGoldenTextsOfAFireAndAPlague)
{
    // Both cataclysms are filled by hand and never started, so the texts do not depend on the map,
    // the clock or the draws.
    CFireCataclysm fire;
    fire.m_InfectionRadius = 20480;
    fire.m_InfectionMinTime = 20000;
    fire.m_InfectionMaxTime = 40000;
    fire.m_RateChance = {0, 2048, 1024};
    fire.m_VisitedBuildings = {3, 8, 9};
    fire.m_WaitingForInfection = {{8, 31000, 2}, {9, 31000, 2}};
    fire.m_IslandID = 1;
    CPlagueCataclysm plague;
    plague.m_InfectionRadius = 16384;
    plague.m_InfectionMinTime = 30000;
    plague.m_InfectionMaxTime = 60000;
    plague.m_RateChance = {0, 4096};
    plague.m_VisitedBuildings = {4, 9};
    plague.m_WaitingForInfection = {{4, 52000, 1}};
    plague.m_IslandID = 1;
    plague.m_InfectedBuildingCount = 1;
    plague.m_PlagueStartBuilding = 4;
    for (CCataclysmObjects* cataclysm : {static_cast<CCataclysmObjects*>(&fire), static_cast<CCataclysmObjects*>(&plague)}) {
        const char* name = cataclysm == &fire ? "FireCataclysmGolden.xml" : "PlagueCataclysmGolden.xml";
        const std::string text = SaveCataclysm(*cataclysm);
        EXPECT_EQ(text, Golden(name)) << name;
        // Reads the stored text and not the one just written. A change made alike to writing and
        // reading would otherwise go unnoticed.
        std::unique_ptr<CCataclysmObjects> back(LoadCataclysm(Golden(name)));
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(back->GetType(), cataclysm->GetType());
        EXPECT_EQ(SaveCataclysm(*back), text);
    }
    // The debug lines.
    std::vector<CZQString> lines;
    // The radius is shown in tiles, 20480 / 4096 = 5.00, and its line ends in a blank that belongs
    // to the expected text. Of the two lists only the sizes are printed.
    fire.Dump(lines);
    std::vector<std::string> texts;
    for (const CZQString& line : lines)
        texts.push_back(line.GetString());
    EXPECT_EQ(texts, (std::vector<std::string> {"InfectionRadius: 5.00 ", "InfectionMinTime: 20000",
                                                 "InfectionMaxTime: 40000", "Numbers visited Buildings: 3",
                                                 "Waiting for Infection Buildings: 2"}));
}

} // namespace
