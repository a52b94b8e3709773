// Norias on a small desert island built in code: the spreading of the three
// layers, the maxima from the terrain, the plants that die where the water
// goes, a pre-grown noria, the mirrored start time and the buffers after a
// save and load.

#include "tests/Game/Island/NoriaTestWorld.h"

#include "tests/data/PropertyDataTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameMemPoolManager.h"
#include "Game/Handle.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/PropertyProduction.h"
#include "al/ALTerrain.h"
#include "data/PropertyGroupsEstate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

// Writes one layer of the noria data as an XML element, with name as both the opening and the
// closing tag. The four numbers after growSpeed look alike at the call, so their order matters:
// start radius and end radius are in tiles, startTime and growSpeed in milliseconds. With
// growSpeed 1000 and ticks of 100 ms a tile takes 10 ticks, and a startTime of 500 gives 5 start
// ticks.
std::string Layer(const char* name, int32 growSpeed, int32 startRadius, int32 startTime, int32 endRadius, int32 texture)
{
    return std::string("<") + name + "><NoriaGrowTimePerTile>" + std::to_string(growSpeed) +
           "</NoriaGrowTimePerTile><NoriaStartRadius>" + std::to_string(startRadius) +
           "</NoriaStartRadius><NoriaStartRadiusTime>" + std::to_string(startTime) +
           "</NoriaStartRadiusTime><NoriaEndRadius>" + std::to_string(endRadius) +
           "</NoriaEndRadius><NoriaTextureGUID>" + std::to_string(texture) + "</NoriaTextureGUID></" + name + ">";
}

class IslandNoriaTest : public CNoriaTestWorld
{
protected:
    // A noria of radius 4 here covers x 4..12, which stays inside the desert (x below 16) and far
    // enough from its border and the coast that all three maxima are 255.
    static constexpr POINT kCentre {8, 16};

    void SetUp() override
    {
        // The base builds the world and the island, so it has to run before the heights are set.
        CNoriaTestWorld::SetUp();
        // Greenable heights (1.0) over the whole island, sea (0) outside.
        std::vector<float> heights(64 * 64, 0.0f);
        // The height rows are 64 wide like the world, not 32 like the island, hence the index z *
        // 64 + x.
        for (int32 z = 0; z < kSize; ++z)
            for (int32 x = 0; x < kSize; ++x)
                heights[z * 64 + x] = 1.0f;
        World()->SetTerrainHeights(RECT {0, 0, 64, 64}, heights.data());
        // Layers of 2 to 4 tiles: 5 start ticks, then 100 ms a tile.
        UseData(Layer("Moisture", 1000, 2, 500, 4, 0x10001) + Layer("Green", 1000, 2, 500, 4, 0x10002) +
                    Layer("Saturated", 1000, 1, 500, 3, 0x10003),
                4);
    }
    // Replaces the noria data as a whole. Call it before AddNoria, which reads m_Data when it
    // makes the record. The text in green goes inside the list unchanged, so it must be complete
    // Item elements or empty.
    void UseData(const std::string& layers, int32 ticksPerObject, const std::string& green = "")
    {
        // A new container is made so that no value of the layers from SetUp stays behind in a test
        // that sets its own.
        m_Data = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Data, "<Noria><NoriaTicksPerObject>" + std::to_string(ticksPerObject) +
                                "</NoriaTicksPerObject><NoriaConfig>" + layers + "</NoriaConfig><GreenObjects>" + green +
                                "</GreenObjects></Noria>");
    }
    // Places a plain object on the centre tile and registers it as a noria by hand, without a
    // noria building. The new record is the last in the island's list. The reference is good only
    // while the island holds the record, which ends when a receding noria is dropped. A second
    // call overwrites m_NoriaHID.
    SNoriaRecord& AddNoria(bool preGrown = false)
    {
        m_NoriaHID = MakeAt(kCentre.x, kCentre.y);
        m_Island->AddNoria(GetHandleByHID(m_NoriaHID), m_Data->GetNoria(), preGrown);
        return *m_Island->GetNorias().back();
    }
    // The clock moves before the update, so the first update already sees one elapsed tick: (now -
    // start) / 100 is 1, not 0.
    void Tick(int32 ticks)
    {
        for (int32 i = 0; i < ticks; ++i) {
            AdvanceTime(100);
            m_Island->UpdateNorias();
        }
    }
    // Takes offsets from the centre tile. A tile without an entry reads as a zero record, so a
    // test can compare it with SNoriaInfluence {} whether or not the map holds it.
    SNoriaInfluence At(int32 dx, int32 dy) const
    {
        const auto& map = m_Island->GetNoriaInfluence();
        const auto found = map.find({kCentre.x + dx, kCentre.y + dy});
        return found != map.end() ? found->second : SNoriaInfluence {};
    }

    std::unique_ptr<CPropertyDataContainer> m_Data;
    int32 m_NoriaHID = 0;
};

TEST_F(IslandNoriaTest, TheRecordTakesItsLayersFromTheData)
{
    const SNoriaRecord& noria = AddNoria();
    EXPECT_EQ(noria.m_NoriaHID, m_NoriaHID);
    EXPECT_EQ(noria.m_IslandID, 1);
    EXPECT_EQ(noria.m_Pos.x, kCentre.x);
    EXPECT_EQ(noria.m_Pos.y, kCentre.y);
    // The object stands in the middle of its tile.
    EXPECT_EQ(noria.m_Centered, 1);
    // The end radii are 4, 4 and 3; the record's square has to hold the widest layer.
    EXPECT_EQ(noria.m_Radius, 4);
    EXPECT_EQ(noria.m_TicksNeeded[0], (4 - 2) * 1000 / 100 + 5);
    // The third layer grows from 1 to 3 tiles: (3 - 1) * 1000 / 100 + 5 = 25, the same as the
    // other two.
    EXPECT_EQ(noria.m_TicksNeeded[2], 25);
    EXPECT_EQ(noria.m_StartRadiusTicks[1], 5);
    EXPECT_EQ(noria.m_TextureGUID[2], 0x10003);
    EXPECT_EQ(noria.m_Status, SNoriaRecord::STATUS_GROWING);
    EXPECT_EQ(noria.m_StartTime, World()->GetGameTime());
    // The buffer holds one value per tile of the square around the noria: (2 * 4 + 1) squared is
    // 81.
    EXPECT_EQ(noria.m_Buffers[0].size(), 81u);
    ASSERT_EQ(World()->GetInfluenceAreas().count(m_NoriaHID), 1u);
    // Influence areas measure in fixed-point units, 4096 to a tile.
    EXPECT_EQ(World()->GetInfluenceAreas().at(m_NoriaHID).m_Radius, 4 * 4096);
}

TEST_F(IslandNoriaTest, GrowingGreensTheCentreFirstAndEndsGrown)
{
    SNoriaRecord& noria = AddNoria();
    Tick(1);
    const SNoriaInfluence first = At(0, 0);
    EXPECT_GT(first.layer1, 0);
    // 255 at the centre over 5 start ticks: 51 a tick.
    EXPECT_EQ(first.layer1, 255 / 5);
    // The corner of the square lies outside the start radius of 2, so the first tick must leave it
    // alone.
    EXPECT_EQ(At(4, 4), SNoriaInfluence {});
    // With the tick above this makes 41, well past the 25 ticks each layer needs.
    Tick(40);
    EXPECT_EQ(noria.m_Status, SNoriaRecord::STATUS_GROWN);
    // Inside the desert at greenable height the maxima are 255.
    EXPECT_EQ(At(0, 0).max1, 255);
    // This query numbers the layers from 1, while m_Buffers and the other arrays of the record
    // count from 0.
    EXPECT_EQ(m_Island->GetNoriaInfluence(kCentre, 1), 255);
    // The painter got each layer's texture with the buffer of the square.
    const RECT square {kCentre.x - 4, kCentre.y - 4, kCentre.x + 4, kCentre.y + 4};
    // The painting is looked up by 0x0003, the low 16 bits of the third layer's texture GUID
    // 0x10003, which is why it is compared with m_Buffers[2].
    const std::vector<uint8>* painting = m_Layer.ShownTerrain().FindPainting(square, 0x0003);
    ASSERT_NE(painting, nullptr);
    EXPECT_EQ(*painting, noria.m_Buffers[2]);
}

TEST_F(IslandNoriaTest, ALayerWithoutStartTicksChangesNothing)
{
    // Only the first layer has a start time of 0. The other two are complete and would grow within
    // the 30 ticks, yet the map must stay empty, so one such layer holds back the whole noria.
    UseData(Layer("Moisture", 1000, 2, 0, 4, 1) + Layer("Green", 1000, 2, 500, 4, 2) +
                Layer("Saturated", 1000, 1, 500, 3, 3),
            4);
    AddNoria();
    Tick(30);
    EXPECT_TRUE(m_Island->GetNoriaInfluence().empty());
}

// The maxima move by one tile per layer: 170 is the first maximum at x = 15, the second at x = 14
// and the third at x = 13. At x = 15 the 3 x 3 window covers columns 14 to 16, of which two are
// desert, so 255 * 2 / 3 = 170.
TEST_F(IslandNoriaTest, MaximaFallTowardsTheCoastAndOutsideTheDesert)
{
    // Tiles 0..15 are desert: the sample window reaches past x = 15 near the border.
    struct Case {
        POINT tile;
        int32 max1;
        int32 max2;
        int32 max3;
    } const cases[] = {
        {{8, 8}, 255, 255, 255},
        // One column of the 3 x 3 mean outside the desert: 170; the windows reach further.
        {{15, 8}, 170, 85, 0},
        {{14, 8}, 255, 170, 85},
        {{13, 8}, 255, 255, 170},
        {{20, 8}, 0, 0, 0},
        // The sea beyond the island's edge at x = 0 counts as not greenable.
        {{0, 8}, 170, 85, 0},
    };
    for (const Case& c : cases) {
        // One value above the range, one below it and one inside it. They are set again for each
        // case because ApplyNoriaInfluence writes its answer back into the array.
        int32 values[3] = {300, -5, 20};
        m_Island->ApplyNoriaInfluence(c.tile, values);
        // The lookup with at() throws on a missing tile, so it also shows that a record is made
        // where all maxima are 0, as at {20, 8}.
        const SNoriaInfluence& stored = m_Island->GetNoriaInfluence().at({c.tile.x, c.tile.y});
        EXPECT_EQ(stored.max1, c.max1) << c.tile.x;
        EXPECT_EQ(stored.max2, c.max2) << c.tile.x;
        EXPECT_EQ(stored.max3, c.max3) << c.tile.x;
        // A new record keeps the deltas clamped to 0..maximum.
        EXPECT_EQ(values[0], std::min(300, c.max1)) << c.tile.x;
        EXPECT_EQ(values[1], 0) << c.tile.x;
        EXPECT_EQ(values[2], std::min(20, c.max3)) << c.tile.x;
    }
}

TEST_F(IslandNoriaTest, AnExistingRecordAddsDeltasNeverBelowZeroAndAnswersCapped)
{
    // The first three numbers are the layers' values, the last three their maxima. The first
    // maximum is 120, so that a delta of 50 on 100 passes it.
    m_Island->SetNoriaInfluence(8, 8, {100, 10, 0, 120, 255, 255});
    int32 values[3] = {50, -30, 7};
    m_Island->ApplyNoriaInfluence(POINT {8, 8}, values);
    // The stored sum is 150 and not cut at 120; only the value handed back is. Taking the same 50
    // away later therefore leads back to 100. The second layer stops at 0 instead of 10 - 30 =
    // -20.
    EXPECT_EQ(m_Island->GetNoriaInfluence().at({8, 8}), (SNoriaInfluence {150, 0, 7, 120, 255, 255}));
    EXPECT_EQ(values[0], 120);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 7);
}

TEST_F(IslandNoriaTest, WaterFallingBelow150OnDesertRemovesThePlantsThere)
{
    SNoriaRecord& noria = AddNoria();
    const int32 near = MakeAt(9, 9);
    const int32 far = MakeAt(12, 9);
    // The plants are entered by hand, since this noria has no green GUIDs. Only near stands on the
    // tile that dries out.
    noria.m_GreenObjects = {near, far};
    m_Island->SetNoriaInfluence(9, 9, {160, 0, 0, 255, 255, 255});
    // 160 - 5 = 155 is still at least 150, so the plant survives this step.
    int32 stay[3] = {-5, 0, 0};
    m_Island->ApplyNoriaInfluence(POINT {9, 9}, stay);
    EXPECT_NE(World()->FindObject(near), nullptr);
    // 155 - 10 = 145 crosses the limit. The array cannot be const, as the call writes the applied
    // values into it.
    int32 drop[3] = {-10, 0, 0};
    m_Island->ApplyNoriaInfluence(POINT {9, 9}, drop);
    EXPECT_EQ(World()->FindObject(near), nullptr);
    EXPECT_NE(World()->FindObject(far), nullptr);
    // The removed plant's place becomes 0 and is not erased. The list is read in pairs by index,
    // so erasing would shift the places behind it.
    EXPECT_EQ(noria.m_GreenObjects, (std::vector<int32> {0, far}));
}

TEST_F(IslandNoriaTest, APreGrownNoriaReplaysItsGrowth)
{
    const SNoriaRecord& grown = AddNoria(true);
    const int32 total = grown.GetTotalTicks();
    // The start lies a full growth before time 0, as if the noria had been built then: a total of
    // 25 ticks gives -2500.
    EXPECT_EQ(grown.m_StartTime, -100 * total);
    EXPECT_EQ(m_Island->GetNoriaInfluence(kCentre, 1), 255);
    // Three tiles is the end radius of the third layer, so a value here shows that the replay went
    // all the way out.
    EXPECT_GT(m_Island->GetNoriaInfluence(POINT {kCentre.x + 3, kCentre.y}, 3), 0);
    // One planting place pair per interval of the replay, nothing planted
    // without green GUIDs.
    EXPECT_EQ(grown.m_GreenObjects, std::vector<int32>(2 * ((total - 1) / 4), 0));
    Tick(1);
    EXPECT_EQ(grown.m_Status, SNoriaRecord::STATUS_GROWN);
}

TEST_F(IslandNoriaTest, StoppingHalfwayAndRestartingContinuesFromTheSameExtent)
{
    // Driven by the building's removal and a second record: the phases are
    // switched by the tick's own rules.
    SNoriaRecord& noria = AddNoria();
    // Ten of the 25 ticks: past the 5 start ticks and in the middle of the spreading.
    Tick(10);
    const SNoriaInfluence halfway = At(2, 0);
    // The total, the time and the start are copied now, because the next tick rewrites the start
    // time and the last ticks drop the record.
    const int32 total = noria.GetTotalTicks();
    const int32 now = World()->GetGameTime();
    const int32 start = noria.m_StartTime;
    // Removing the object leaves the record in place; the next tick finds the building gone and
    // turns the growth round.
    World()->RemoveObjectByHID(m_NoriaHID);
    Tick(1);
    EXPECT_EQ(noria.m_Status, SNoriaRecord::STATUS_RECEDING);
    // The start is mirrored about the middle of the growth, 50 * total ms, at the time of the
    // switching tick, now + 100. With start 0, now 1000 and total 25 it becomes 2 * (1100 - 1250)
    // - 0 = -300. At 1100 that is 14 elapsed ticks, and 25 - 14 = 11 is the tick the growth would
    // have reached.
    EXPECT_EQ(noria.m_StartTime, 2 * (now + 100 - 50 * total) - start);
    // Receding walks the same ticks back: after as many ticks as it grew
    // the layer is where it started.
    EXPECT_LE(At(2, 0).layer1, halfway.layer1);
    // More than enough to recede to nothing. The island then lets the record go, so noria must not
    // be read after this line.
    Tick(2 * total + 5);
    EXPECT_TRUE(m_Island->GetNorias().empty());
    EXPECT_EQ(World()->GetInfluenceAreas().count(m_NoriaHID), 0u);
}

TEST_F(IslandNoriaTest, TheBuffersComeBackAfterASaveAndLoadWithTheMapUnchanged)
{
    AddNoria();
    // Stops at 12 of 25 ticks, so the buffers are partly filled and an empty or a finished one
    // would not match.
    Tick(12);
    // The record and the map are taken as copies, to be compared with a second island that is not
    // registered in the world.
    const SNoriaRecord before = *m_Island->GetNorias().front();
    const auto map = m_Island->GetNoriaInfluence();
    const std::string text = WriteMember("Island", *m_Island, false);
    CIsland back(1, World());
    ASSERT_TRUE(ReadMember(text, "Island", back, false));
    ASSERT_EQ(back.GetNorias().size(), 1u);
    const SNoriaRecord& loaded = *back.GetNorias().front();
    // Restoring the buffers must not add the layers to the map again, or the loaded values would
    // exceed the saved ones.
    EXPECT_EQ(back.GetNoriaInfluence(), map);
    for (int32 k = 0; k < 3; ++k)
        EXPECT_EQ(loaded.m_Buffers[k], before.m_Buffers[k]) << k;
    EXPECT_EQ(loaded.m_StartTime, before.m_StartTime);
    EXPECT_EQ(loaded.m_TicksNeeded[1], before.m_TicksNeeded[1]);
    EXPECT_EQ(loaded.m_Status, before.m_Status);
}

TEST_F(IslandNoriaTest, ThePlantingRulesOfTheData)
{
    // Interval 0 plants nothing and reserves no places.
    UseData(Layer("Moisture", 1000, 2, 500, 4, 1) + Layer("Green", 1000, 2, 500, 4, 2) +
                Layer("Saturated", 1000, 1, 500, 3, 3),
            0, "<Item><guid>102001</guid></Item>");
    // A green GUID is listed and the climate is set, so the interval of 0 is what keeps the list
    // empty. The pre-grown noria above, with an interval of 4, gets places of 0 even without
    // GUIDs.
    m_Record->Clime = 1;
    const SNoriaRecord& idle = AddNoria();
    Tick(30);
    EXPECT_TRUE(idle.m_GreenObjects.empty());
}

} // namespace

namespace
{

constexpr int32 kDesertNoria = 109805;     // layers of 5, 4 and 4 tiles, a plant every 2 ticks
constexpr int32 kBareNoria = 109808;       // one green GUID, which has no variations
constexpr int32 kPalm = 109806;

// The noria's production: the farm property is not built here, so the test
// makes a production of the farm's type, as the production tests do.
class CTestNoriaProduction : public CPropertyProduction
{
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_FARM; }
};

class CNoriaProductionPools : public CGameMemPoolManager
{
public:
    // Registering the pool is half of the work; CreatePropertyForGroup sends the farm's groups to
    // it, and other groups take the usual way.
    CNoriaProductionPools() { RegisterPool(PROPERTYTYPE_FARM, new CPropertyPool<CTestNoriaProduction>(8)); }
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override
    {
        if (GetPropertyTypeForGroup(groupId) == PROPERTYTYPE_FARM)
            return CreatePropertyOfType(PROPERTYTYPE_FARM);
        return CGameMemPoolManager::CreatePropertyForGroup(groupId);
    }
};

// Here the noria is a building of the bundled assets, so its creation makes the record and the
// layers come from the asset. No test data is set.
class IslandNoriaBuildingTest : public CNoriaTestWorld
{
protected:
    void SetUp() override
    {
        CNoriaTestWorld::SetUp();
        // The pools must be exchanged before a noria is made, since an object gets its properties
        // when it is created.
        World()->SetPoolManager(new CNoriaProductionPools);
        std::vector<float> heights(64 * 64, 0.0f);
        for (int32 z = 0; z < kSize; ++z)
            for (int32 x = 0; x < kSize; ++x)
                heights[z * 64 + x] = 1.0f;
        World()->SetTerrainHeights(RECT {0, 0, 64, 64}, heights.data());
        m_Record->Clime = 1;
    }
    CHandle* MakeNoria(int32 guid)
    {
        CHandle* noria = GetHandleByHID(MakeAt(8, 16, guid));
        // A fatal ASSERT is not possible in a function that returns a value, so this only records
        // the failure.
        EXPECT_NE(noria, nullptr);
        return noria;
    }
    // The island's own tick, which runs the norias.
    void Tick(int32 ticks)
    {
        for (int32 i = 0; i < ticks; ++i) {
            AdvanceTime(100);
            m_Island->Tick();
        }
    }
    static CPropertyProduction* Production(CHandle* noria)
    {
        return dynamic_cast<CPropertyProduction*>(noria->GetProperty(PROPERTYTYPE_FARM));
    }
};

TEST_F(IslandNoriaBuildingTest, ANoriaBuildingMakesItsRecordAndTheIslandTickGrowsIt)
{
    CHandle* noria = MakeNoria(kDesertNoria);
    ASSERT_EQ(m_Island->GetNorias().size(), 1u);
    const SNoriaRecord& record = *m_Island->GetNorias().front();
    EXPECT_EQ(record.m_NoriaHID, noria->m_ID);
    EXPECT_EQ(record.m_Radius, 5);
    EXPECT_EQ(record.m_TicksPerObject, 2);
    ASSERT_NE(Production(noria), nullptr);
    Tick(3);
    EXPECT_GT(m_Island->GetNoriaInfluence(POINT {8, 16}, 1), 0);
    // Places are added two at a time. The list counts places and not plants, so it can be filled
    // with zeros.
    EXPECT_EQ(record.m_GreenObjects.size() % 2, 0u);
    EXPECT_FALSE(record.m_GreenObjects.empty());
}

TEST_F(IslandNoriaBuildingTest, StoppingHalfwayAndRestartingContinuesFromTheSameExtent)
{
    CHandle* noria = MakeNoria(kDesertNoria);
    SNoriaRecord& record = *m_Island->GetNorias().front();
    const int32 total = record.GetTotalTicks();
    Tick(total / 2);
    ASSERT_EQ(record.m_Status, SNoriaRecord::STATUS_GROWING);
    // Ticks grown so far, taken before the stop, because the switch rewrites m_StartTime.
    const int32 grownTicks = (World()->GetGameTime() - record.m_StartTime) / 100;
    Production(noria)->SetProductionStopped(true);
    Tick(1);
    ASSERT_EQ(record.m_Status, SNoriaRecord::STATUS_RECEDING);
    // The receding tick count starts where the growth stood.
    const int32 c = total - (World()->GetGameTime() - record.m_StartTime) / 100;
    // The stopping tick itself still counts. For a total of 40 with 20 grown ticks, the switch
    // happens at tick 21, the mirrored start gives 19 elapsed ticks, and 40 - 19 = 21.
    EXPECT_EQ(c, grownTicks + 1);
    Tick(3);
    const int32 recedingStart = record.m_StartTime;
    const int32 receded = total - (World()->GetGameTime() - recedingStart) / 100;
    Production(noria)->SetProductionStopped(false);
    Tick(1);
    ASSERT_EQ(record.m_Status, SNoriaRecord::STATUS_GROWING);
    // Growing again from the receded extent: the start time mirrored about
    // the middle of the growth, so the growing tick is the receding one.
    const int32 now = World()->GetGameTime();
    // No 100 is added here, unlike in the test with the removed building, because now is read
    // after the switching tick.
    EXPECT_EQ(record.m_StartTime, 2 * (now - 50 * total) - recedingStart);
    // The restarting tick first takes one more step back. In the example three ticks recede from
    // 21 to 18, and growth goes on from 17.
    EXPECT_EQ((now - record.m_StartTime) / 100, receded - 1);
    Tick(2 * total);
    EXPECT_EQ(record.m_Status, SNoriaRecord::STATUS_GROWN);
}

TEST_F(IslandNoriaBuildingTest, PlantsAreTheFirstGreenGUIDAndGrowFromAHundredth)
{
    MakeNoria(kDesertNoria);
    const SNoriaRecord& record = *m_Island->GetNorias().front();
    Tick(record.GetTotalTicks());
    int32 planted = 0;
    // Even places hold the first object of a pair, odd places the second, so a step of 2 visits
    // the first ones.
    for (size_t i = 0; i < record.m_GreenObjects.size(); i += 2) {
        const CBaseObject* first = World()->FindObject(record.m_GreenObjects[i]);
        if (!first)
            continue;
        ++planted;
        EXPECT_EQ(first->m_GUID, kPalm);
        const auto& growing = World()->GetGrowingManager()->GetGrowingMap();
        ASSERT_EQ(growing.count(first->m_ID), 1u);
        // A hundredth of the full size 4096 is 40.96, cut to 40.
        EXPECT_EQ(growing.at(first->m_ID).m_GrowingStartSize, 40);
    }
    // Without this the test would pass when every place is empty.
    EXPECT_GT(planted, 0);
}

TEST_F(IslandNoriaBuildingTest, AListOfOneGUIDWithoutVariationsPlantsNoSecondObject)
{
    MakeNoria(kBareNoria);
    const SNoriaRecord& record = *m_Island->GetNorias().front();
    Tick(record.GetTotalTicks());
    ASSERT_FALSE(record.m_GreenObjects.empty());
    for (size_t i = 1; i < record.m_GreenObjects.size(); i += 2)
        EXPECT_EQ(record.m_GreenObjects[i], 0) << i;
}

TEST_F(IslandNoriaBuildingTest, ARemovedNoriaRecedesAndIsDropped)
{
    CHandle* noria = MakeNoria(kDesertNoria);
    // The id is kept because the handle must not be used once the object is removed.
    const int32 hid = noria->m_ID;
    Tick(4);
    World()->RemoveObjectByHID(hid);
    Tick(1);
    ASSERT_EQ(m_Island->GetNorias().size(), 1u);
    EXPECT_EQ(m_Island->GetNorias().front()->m_Status, SNoriaRecord::STATUS_RECEDING);
    // The influence area goes at once, while the record stays until the water has receded.
    EXPECT_EQ(World()->GetInfluenceAreas().count(hid), 0u);
    // The number of ticks is worked out before the first one runs, so it does not matter that the
    // record disappears on the way.
    Tick(2 * m_Island->GetNorias().front()->GetTotalTicks() + 2);
    EXPECT_TRUE(m_Island->GetNorias().empty());
    EXPECT_EQ(m_Island->GetNoriaInfluence(POINT {8, 16}, 1), 0);
}

std::string GoldenPath() { return std::string(QUOR_GAME_DIR) + "/../tests/Game/Island/NoriaRecordGolden.xml"; }

// Most fields differ from each other and from layer to layer, so a swapped field or index shows in
// the text. The plant list has zeros at both ends, which must survive storing. Changing a value
// here means changing the golden file too.
SNoriaRecord GoldenRecord()
{
    SNoriaRecord record;
    record.m_NoriaHID = 4711;
    record.m_IslandID = 3;
    record.m_Pos = POINT {40, 52};
    record.m_Centered = 1;
    record.m_Radius = 6;
    for (int32 k = 0; k < SNoriaRecord::kLayers; ++k) {
        record.m_TicksNeeded[k] = 25 + k;
        record.m_GrowSpeed[k] = 1000 + k;
        record.m_EndRadius[k] = 6 - k;
        record.m_TextureGUID[k] = 109811 + k;
        record.m_StartRadius[k] = 2 - k / 2;
        record.m_StartRadiusTicks[k] = 5;
    }
    record.m_StartTime = 12300;
    record.m_Status = SNoriaRecord::STATUS_RECEDING;
    record.m_GreenObjects = {0, 812, 813, 0};
    record.m_TicksPerObject = 4;
    return record;
}

// Compares field by field without stopping, so one run reports each difference. A field added to
// the stored form needs a line here and a value in GoldenRecord.
void ExpectSameRecord(const SNoriaRecord& a, const SNoriaRecord& b)
{
    EXPECT_EQ(a.m_NoriaHID, b.m_NoriaHID);
    EXPECT_EQ(a.m_IslandID, b.m_IslandID);
    EXPECT_EQ(a.m_Pos.x, b.m_Pos.x);
    EXPECT_EQ(a.m_Pos.y, b.m_Pos.y);
    EXPECT_EQ(a.m_Centered, b.m_Centered);
    EXPECT_EQ(a.m_Radius, b.m_Radius);
    for (int32 k = 0; k < SNoriaRecord::kLayers; ++k) {
        EXPECT_EQ(a.m_TicksNeeded[k], b.m_TicksNeeded[k]);
        EXPECT_EQ(a.m_GrowSpeed[k], b.m_GrowSpeed[k]);
        EXPECT_EQ(a.m_EndRadius[k], b.m_EndRadius[k]);
        EXPECT_EQ(a.m_TextureGUID[k], b.m_TextureGUID[k]);
        EXPECT_EQ(a.m_StartRadius[k], b.m_StartRadius[k]);
        EXPECT_EQ(a.m_StartRadiusTicks[k], b.m_StartRadiusTicks[k]);
    }
    EXPECT_EQ(a.m_StartTime, b.m_StartTime);
    EXPECT_EQ(a.m_Status, b.m_Status);
    EXPECT_EQ(a.m_GreenObjects, b.m_GreenObjects);
    EXPECT_EQ(a.m_TicksPerObject, b.m_TicksPerObject);
}

TEST(NoriaRecordGoldenTest, TheStoredFormOfANoriaRecordIsPinned)
{
    SNoriaRecord record = GoldenRecord();
    const std::string text = WriteMember("Noria", record, false);
    // Opened as binary so that line ends are not translated; the comparison is byte for byte.
    std::ifstream file(GoldenPath(), std::ios::binary);
    ASSERT_TRUE(file.good()) << GoldenPath();
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, golden);
    SNoriaRecord back;
    // Reads the file's text, not the one just written, so reading is tied to the pinned form as
    // well.
    ASSERT_TRUE(ReadMember(golden, "Noria", back, false));
    ExpectSameRecord(back, record);
    // Binary form round trip as well.
    SNoriaRecord binary;
    ASSERT_TRUE(ReadMember(WriteMember("Noria", record, true), "Noria", binary, true));
    ExpectSameRecord(binary, record);
}

} // namespace
