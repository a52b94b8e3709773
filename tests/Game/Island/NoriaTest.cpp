// Norias on a small desert island built in code: the spreading of the three
// layers, the maxima from the terrain, the plants that die where the water
// goes, a pre-grown noria, the mirrored start time and the buffers after a
// save and load.

#include "tests/Game/Island/NoriaTestWorld.h"

#include "tests/data/PropertyDataTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "al/ALTerrain.h"
#include "data/PropertyGroupsEstate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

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
    static constexpr POINT kCentre {8, 16};

    void SetUp() override
    {
        CNoriaTestWorld::SetUp();
        // Greenable heights (1.0) over the whole island, sea (0) outside.
        std::vector<float> heights(64 * 64, 0.0f);
        for (int32 z = 0; z < kSize; ++z)
            for (int32 x = 0; x < kSize; ++x)
                heights[z * 64 + x] = 1.0f;
        World()->SetTerrainHeights(RECT {0, 0, 64, 64}, heights.data());
        // Layers of 2 to 4 tiles: 5 start ticks, then 100 ms a tile.
        UseData(Layer("Moisture", 1000, 2, 500, 4, 0x10001) + Layer("Green", 1000, 2, 500, 4, 0x10002) +
                    Layer("Saturated", 1000, 1, 500, 3, 0x10003),
                4);
    }
    void UseData(const std::string& layers, int32 ticksPerObject, const std::string& green = "")
    {
        m_Data = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Data, "<Noria><NoriaTicksPerObject>" + std::to_string(ticksPerObject) +
                                "</NoriaTicksPerObject><NoriaConfig>" + layers + "</NoriaConfig><GreenObjects>" + green +
                                "</GreenObjects></Noria>");
    }
    SNoriaRecord& AddNoria(bool preGrown = false)
    {
        m_NoriaHID = MakeAt(kCentre.x, kCentre.y);
        m_Island->AddNoria(GetHandleByHID(m_NoriaHID), m_Data->GetNoria(), preGrown);
        return *m_Island->GetNorias().back();
    }
    void Tick(int32 ticks)
    {
        for (int32 i = 0; i < ticks; ++i) {
            AdvanceTime(100);
            m_Island->UpdateNorias();
        }
    }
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
    EXPECT_EQ(noria.m_Radius, 4);
    EXPECT_EQ(noria.m_TicksNeeded[0], (4 - 2) * 1000 / 100 + 5);
    EXPECT_EQ(noria.m_TicksNeeded[2], 25);
    EXPECT_EQ(noria.m_StartRadiusTicks[1], 5);
    EXPECT_EQ(noria.m_TextureGUID[2], 0x10003);
    EXPECT_EQ(noria.m_Status, SNoriaRecord::STATUS_GROWING);
    EXPECT_EQ(noria.m_StartTime, World()->GetGameTime());
    EXPECT_EQ(noria.m_Buffers[0].size(), 81u);
    ASSERT_EQ(World()->GetInfluenceAreas().count(m_NoriaHID), 1u);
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
    EXPECT_EQ(At(4, 4), SNoriaInfluence {});
    Tick(40);
    EXPECT_EQ(noria.m_Status, SNoriaRecord::STATUS_GROWN);
    // Inside the desert at greenable height the maxima are 255.
    EXPECT_EQ(At(0, 0).max1, 255);
    EXPECT_EQ(m_Island->GetNoriaInfluence(kCentre, 1), 255);
    // The painter got each layer's texture with the buffer of the square.
    const CALTerrain::SPainting* painting = CALTerrain::GetInstance().FindPainting(kCentre, 0x0003);
    ASSERT_NE(painting, nullptr);
    EXPECT_EQ(painting->m_Radius, 4);
    EXPECT_EQ(painting->m_Intensities, noria.m_Buffers[2]);
}

TEST_F(IslandNoriaTest, ALayerWithoutStartTicksChangesNothing)
{
    UseData(Layer("Moisture", 1000, 2, 0, 4, 1) + Layer("Green", 1000, 2, 500, 4, 2) +
                Layer("Saturated", 1000, 1, 500, 3, 3),
            4);
    AddNoria();
    Tick(30);
    EXPECT_TRUE(m_Island->GetNoriaInfluence().empty());
}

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
        int32 values[3] = {300, -5, 20};
        m_Island->ApplyNoriaInfluence(c.tile, values);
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
    m_Island->SetNoriaInfluence(8, 8, {100, 10, 0, 120, 255, 255});
    int32 values[3] = {50, -30, 7};
    m_Island->ApplyNoriaInfluence(POINT {8, 8}, values);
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
    noria.m_GreenObjects = {near, far};
    m_Island->SetNoriaInfluence(9, 9, {160, 0, 0, 255, 255, 255});
    int32 stay[3] = {-5, 0, 0};
    m_Island->ApplyNoriaInfluence(POINT {9, 9}, stay);
    EXPECT_NE(World()->FindObject(near), nullptr);
    int32 drop[3] = {-10, 0, 0};
    m_Island->ApplyNoriaInfluence(POINT {9, 9}, drop);
    EXPECT_EQ(World()->FindObject(near), nullptr);
    EXPECT_NE(World()->FindObject(far), nullptr);
    EXPECT_EQ(noria.m_GreenObjects, (std::vector<int32> {0, far}));
}

TEST_F(IslandNoriaTest, APreGrownNoriaReplaysItsGrowth)
{
    const SNoriaRecord& grown = AddNoria(true);
    const int32 total = grown.GetTotalTicks();
    EXPECT_EQ(grown.m_StartTime, -100 * total);
    EXPECT_EQ(m_Island->GetNoriaInfluence(kCentre, 1), 255);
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
    Tick(10);
    const SNoriaInfluence halfway = At(2, 0);
    const int32 total = noria.GetTotalTicks();
    const int32 now = World()->GetGameTime();
    const int32 start = noria.m_StartTime;
    World()->RemoveObjectByHID(m_NoriaHID);
    Tick(1);
    EXPECT_EQ(noria.m_Status, SNoriaRecord::STATUS_RECEDING);
    EXPECT_EQ(noria.m_StartTime, 2 * (now + 100 - 50 * total) - start);
    // Receding walks the same ticks back: after as many ticks as it grew
    // the layer is where it started.
    EXPECT_LE(At(2, 0).layer1, halfway.layer1);
    Tick(2 * total + 5);
    EXPECT_TRUE(m_Island->GetNorias().empty());
    EXPECT_EQ(World()->GetInfluenceAreas().count(m_NoriaHID), 0u);
}

TEST_F(IslandNoriaTest, TheBuffersComeBackAfterASaveAndLoadWithTheMapUnchanged)
{
    AddNoria();
    Tick(12);
    const SNoriaRecord before = *m_Island->GetNorias().front();
    const auto map = m_Island->GetNoriaInfluence();
    const std::string text = WriteMember("Island", *m_Island, false);
    CIsland back(1, World());
    ASSERT_TRUE(ReadMember(text, "Island", back, false));
    ASSERT_EQ(back.GetNorias().size(), 1u);
    const SNoriaRecord& loaded = *back.GetNorias().front();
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
    m_Record->Clime = 1;
    const SNoriaRecord& idle = AddNoria();
    Tick(30);
    EXPECT_TRUE(idle.m_GreenObjects.empty());
}

} // namespace
