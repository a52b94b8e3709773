#pragma once
// A small desert island built in code for the fertility and noria tests:
// island 1 over tiles 0..31 of a 64 x 64 world, its left half (x < 16) desert,
// Wheat listed as its fertility, the "Fertilityinfo" values set by the test.

#include "tests/Game/PlayerTestSupport.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/Island/Island.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "tests/al/LayerWithParts.h"

#include <vector>

class CNoriaTestWorld : public CBundledGameTest
{
protected:
    static constexpr int32 kSize = 32;
    static constexpr int32 kDesertWidth = 16;
    static constexpr int32 kWheat = 7;
    static constexpr int32 kAnyObject = 102001;

    // The norias paint the layer's terrain.
    CALImplementation* EngineLayer() override { return &m_Layer; }
    QuorTest::CLayerWithParts m_Layer;

    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_NE(g_pBalancing, nullptr);
        m_SavedInfo = Info();
        SetUpWorld();
    }
    // The world and the island on the current engine.
    void SetUpWorld()
    {
        World()->SetWorldSize(64, 64);
        World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        m_Island = World()->RegisterIsland(1, RECT {0, 0, kSize, kSize});
        m_Record = World()->CGOPManager::GetIsland(1, true);
        ASSERT_NE(m_Record, nullptr);
        m_Record->m_IslandBounds = RECT {0, 0, kSize, kSize};
        // Every chunk used, so the island lies under its tiles.
        m_Record->UsedChunks.Resize(kSize / 16, kSize / 16);
        for (int32 j = 0; j < kSize / 16; ++j)
            for (int32 i = 0; i < kSize / 16; ++i)
                m_Record->UsedChunks.SetBit(i, j, true);
        m_Record->DesertShapes.emplace_back(std::vector<CFixedVector2> {
            {0, 0}, {0, kSize * 4096}, {kDesertWidth * 4096, kSize * 4096}, {kDesertWidth * 4096, 0}});
        m_Record->m_FertilityV2.push_back(CIslandFertility {kWheat, 0});
    }
    void TearDown() override
    {
        Info() = m_SavedInfo;
        CBundledGameTest::TearDown();
    }
    static SBalancingFertilityinfo& Info()
    {
        return *const_cast<SBalancingFertilityinfo*>(g_pBalancing->GetFertilityinfo());
    }
    // Rows of "FertilityProductivity" and "NoriaProductivityBonus" by zone
    // (Farmland, Desert, WrongZone).
    static void SetInfo(const int32 (&base)[3], const int32 (&bonus)[3], int32 maximum)
    {
        for (int32 zone = 0; zone < 3; ++zone) {
            Info().m_FertilityProductivity[zone] = base[zone];
            Info().m_NoriaProductivityBonus[zone] = bonus[zone];
        }
        Info().m_MaxNoriaProductivity = maximum;
    }
    // An object standing in the middle of a tile.
    int32 MakeAt(int32 x, int32 z, int32 guid = kAnyObject, int32 player = 0)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * z + 2048);
        return World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0);
    }
    void SetLayer2(int32 x, int32 z, int32 value) { m_Island->SetNoriaInfluence(x, z, {0, value, 0, 255, 255, 255}); }

    SBalancingFertilityinfo m_SavedInfo;
    CIsland* m_Island = nullptr;
    CIslandRecord* m_Record = nullptr;
};
