// The bundled warehouses' sandy yards through the program's own start: the
// warehouse configuration carries a terrain decal, so once the level runs
// the decal manager holds one decal per warehouse of the map, each with the
// yard's sand texture; every one placed so far is centred on a warehouse and
// lies on the ground there, the player's Kontor's among them, and the decal
// renderer files the ones in view each frame.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "render/core/RenderEngine.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/environment/TerrainDecalRenderObject.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/Game/StoredFormSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The warehouse, storehouse and trading-post kinds that stand on the
// warehouse configuration.
bool IsWarehouse(int32 guid) { return guid >= 101001 && guid <= 101008 && guid != 101005 && guid != 101006; }

// The middle of a decal and whether it lies on the ground: a flat one's
// matrix holds its middle, which lies on the ground; a draped one's grid
// vertices surround it and each lies on the ground.
bool DecalOnGround(const CTerrainDecalManager& decals, const CTerrainDecalRenderObject& decal,
                   const CTerrainData& ground, float centre[2])
{
    const auto onGround = [&](const float* p) { return std::fabs(p[1] - ground.GetTerrainHeight(p[0], p[2])) < 0.1f; };
    if (decal.m_Flat) {
        const float middle[3] = {decal.m_World[3], decal.m_World[7], decal.m_World[11]};
        centre[0] = middle[0];
        centre[1] = middle[2];
        return onGround(middle);
    }
    const std::vector<uint32>& indices = decals.GetIndices();
    const std::vector<DECAL_VERTEX>& vertices = decals.GetVertices();
    float sum[2] = {0.0f, 0.0f};
    int32 count = 0;
    for (int32 i = decal.m_FirstIndex; i < decal.m_FirstIndex + decal.m_IndexCount; ++i) {
        if (size_t(i) >= indices.size() || indices[size_t(i)] >= vertices.size())
            return false;
        const float* p = vertices[indices[size_t(i)]].Position;
        if (!onGround(p))
            return false;
        sum[0] += p[0];
        sum[1] += p[2];
        ++count;
    }
    centre[0] = count > 0 ? sum[0] / float(count) : 0.0f;
    centre[1] = count > 0 ? sum[1] / float(count) : 0.0f;
    return count > 0;
}

int32 CheckTheYards(const std::string& commandLine)
{
    const auto fail = [](int32 code, const char* what) { return QuorTest::FailStep("yards", code, what); };
    QuorTest::CProgramRun run;
    if (const int32 failed = run.StartPlaying(commandLine, "yards"))
        return failed;
    CWorldManager* world = g_MainControl->m_GameEngine->GetWorldManager();
    CRenderEngine* engine = g_MainControl->m_AL ? g_MainControl->m_AL->GetEngine() : nullptr;
    auto* decals = engine ? dynamic_cast<CTerrainDecalManager*>(engine->GetManager(MANAGER_TERRAINDECAL)) : nullptr;
    auto* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* ground = terrain && terrain->HasTerrain() ? terrain->GetTerrainData() : nullptr;
    if (!world || !decals || !ground)
        return fail(5, "no world, decal manager or terrain");
    std::vector<CBaseObject*> warehouses;
    for (CBaseObject* object : AllObjects(*world))
        if (IsWarehouse(object->m_GUID))
            warehouses.push_back(object);
    std::fprintf(stderr, "%zu warehouses, %zu decals\n", warehouses.size(), decals->GetDecals().size());
    if (warehouses.size() < 2 || decals->GetDecals().size() != warehouses.size())
        return fail(6, "not one decal per warehouse");
    std::vector<bool> covered(warehouses.size(), false);
    for (const CTerrainDecalRenderObject* decal : decals->GetDecals()) {
        if (!decal->m_pTexture || !decal->m_pTexture->m_pDiffuse)
            return fail(7, "a decal without its texture");
        // A warehouse not seen yet has its decal at the origin until its first placement.
        if (decal->m_Flat && decal->m_World[3] == 0.0f && decal->m_World[7] == 0.0f && decal->m_World[11] == 0.0f)
            continue;
        bool placedAtWarehouse = false;
        float centre[2];
        if (!DecalOnGround(*decals, *decal, *ground, centre))
            return fail(8, "a decal off the ground");
        for (size_t i = 0; i < warehouses.size(); ++i) {
            float at[3];
            warehouses[i]->m_Position.ToFloat(at);
            const bool here = std::fabs(at[0] - centre[0]) < 0.5f && std::fabs(at[2] - centre[1]) < 0.5f;
            covered[i] = covered[i] || here;
            placedAtWarehouse = placedAtWarehouse || here;
        }
        if (!placedAtWarehouse)
            return fail(9, "a yard away from every warehouse");
    }
    // The player's Kontor, in view at the start, lies in its yard.
    bool own = false;
    for (size_t i = 0; i < warehouses.size(); ++i)
        own = own || (covered[i] && warehouses[i]->m_PlayerID == g_MainControl->m_GameEngine->m_CurPlayerID &&
                      warehouses[i]->m_GUID == 101001);
    if (!own)
        return fail(10, "the player's Kontor without its yard");
    // Its yard is filed for the frame.
    bool filed = false;
    run.FramesUntil(5, [&] {
        for (const DECAL_TEXTURE_SET* set : decals->GetTextureSets())
            filed = filed || !set->m_FlatList.empty() || !set->m_GridList.empty();
        return filed;
    });
    if (!filed)
        return fail(11, "no yard drawn");
    return 0;
}

using TerrainDecalInPlayPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(TerrainDecalInPlayPathTest, EveryWarehouseOfTheBundledMapLiesInItsSandyYard)
{
    ExpectBundledMapRunEndsWell(CheckTheYards, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, TerrainDecalInPlayPathTest, kStartDevices, StartDeviceName);
