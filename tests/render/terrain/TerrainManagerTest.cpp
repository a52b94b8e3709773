// The terrain manager: what a settings change refreshes and rebuilds, the
// shaders and default textures made once for the first terrain, and the
// default texels each back end reads back through a lock.

#include "render/core/EngineSettings.h"
#include "render/resources/Texture.h"
#include "render/terrain/TerrainManager.h"
#include "render/environment/TerrainRenderer.h"
#include "render/device/Direct3D10.h"
#include "render/resources/d3d10/Texture10.h"
#include "tests/render/HeadlessDevice10.h"
#include "tests/render/ShaderTestSupport.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using QuorTest::TerrainParams;

// Counts what the terrain manager asks of renderer 7.
class CRecordingTerrainRenderer : public CTerrainRenderer
{
public:
    int32 GetTerrainRenderMode() const override { return 0; }
    int32 GetRendererType() const override { return 0; }
    void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override
    {
        (void)terrain;
        (void)nodes;
    }
    void Refresh() override { ++m_Refreshes; }
    // Each request counts as one build of the splat shaders, which is how the tests below read
    // m_DefineRequests. One define is handed back, so the list is not left empty.
    void AddSplatDefines(ShaderDefineList& defines) override
    {
        ++m_DefineRequests;
        SShaderDefine define;
        define.m_Name = "DIFFUSE_ENABLED";
        defines.push_back(define);
    }

    int32 m_Refreshes = 0;
    int32 m_DefineRequests = 0;
};

// Settings whose values the test writes.
class CScriptedSettings : public CEngineSettings
{
public:
    // Writes the base class's fields directly: the level and type pair, entries 12 and 13 of the
    // record for normal and parallax mapping, and the change bits. Nothing is compared with the
    // previous values, so a test can raise a change bit without changing the setting behind it.
    void Set(int32 level, int32 type, bool normals, bool parallax, uint32 changes)
    {
        m_PairA[0] = level;
        m_PairA[1] = type;
        m_Record.m_Settings[12] = normals ? 1 : 0;
        m_Record.m_Settings[13] = parallax ? 1 : 0;
        m_ChangeFlags = changes;
    }
};

// An engine wired to a recording renderer and scripted settings. Members are destroyed in reverse
// order, the terrain manager first and the device last, so an object holding a pointer to the
// engine or the device goes before it.
struct STerrainWorld
{
    STerrainWorld()
    {
        engine.m_Renderers[RENDERER_TERRAIN] = &renderer;
        engine.m_pSettings = &settings;
        terrains.engine = &engine;
    }
    // Runs before the members are destroyed. The engine is declared ahead of the renderer and the
    // settings and so outlives them; its pointers are cleared here so that they can't be followed
    // once those two are gone.
    ~STerrainWorld()
    {
        engine.m_Renderers[RENDERER_TERRAIN] = nullptr;
        engine.m_pSettings = nullptr;
    }

    CTestDevice device;
    CTestRenderEngine engine {&device};
    CRecordingTerrainRenderer renderer;
    CScriptedSettings settings;
    CTerrainManager terrains;
};

// Takes both counters before and after ApplySettings. A refresh is read from m_Refreshes and a
// shader rebuild from m_DefineRequests, so a row can tell the two reactions apart.
TEST(TerrainManagerTest, SettingsChangesRefreshAndRebuildAsTheyAsk)
{
    struct SCase
    {
        const char* m_Name;
        uint32 m_Changes;
        bool m_LevelChanges;
        bool m_TypeChanges;
        bool m_Normals;
        bool m_Ready;
        int32 m_Refreshes;
        int32 m_Rebuilds;
    };
    // Under bit 0x2 a new level refreshes and a new type rebuilds. Bit 0x4 rebuilds when normal
    // mapping is on and does nothing when it is off; 0x200 and 0x400 refresh. Without a terrain
    // the level change leads to neither.
    const SCase cases[] = {
        {"level change when ready", 0x2, true, false, false, true, 1, 0},
        {"level change before any terrain", 0x2, true, false, false, false, 0, 0},
        {"renderer type change", 0x2, false, true, false, true, 0, 1},
        {"bit 2 with normal mapping off", 0x4, false, false, false, true, 0, 0},
        {"bit 2 with normal mapping on", 0x4, false, false, true, true, 0, 1},
        {"parallax switched", 0x400, false, false, false, true, 1, 0},
        {"normal mapping switched", 0x200, false, false, true, true, 1, 0},
    };
    for (const SCase& c : cases) {
        STerrainWorld world;
        // Normal mapping already has the row's value here and parallax stays off throughout, so in
        // the 0x200 and 0x400 rows the bit alone brings the refresh.
        world.settings.Set(1, 0, c.m_Normals, false, 0);
        ASSERT_EQ(world.terrains.Init(), 1);
        if (c.m_Ready)
            world.terrains.CreateTerrain(TerrainParams(32, 32, 0, 0.0f, 2));
        ASSERT_EQ(world.terrains.IsReady(), c.m_Ready) << c.m_Name;
        // Creating a terrain refreshes and requests defines by itself, so the counts reached so
        // far are subtracted below.
        const int32 refreshes = world.renderer.m_Refreshes;
        const int32 rebuilds = world.renderer.m_DefineRequests;
        world.settings.Set(c.m_LevelChanges ? 2 : 1, c.m_TypeChanges ? 1 : 0, c.m_Normals, false, c.m_Changes);
        int32 flags = 0;
        world.terrains.ApplySettings(&flags);
        EXPECT_EQ(world.renderer.m_Refreshes - refreshes, c.m_Refreshes) << c.m_Name;
        EXPECT_EQ(world.renderer.m_DefineRequests - rebuilds, c.m_Rebuilds) << c.m_Name;
        EXPECT_EQ(flags, 0) << c.m_Name << ": the flag word is not written";
        // The new level is taken over even in the row without a terrain, where nothing is
        // refreshed.
        EXPECT_EQ(world.terrains.GetTerrainLevel(), c.m_LevelChanges ? 2 : 1) << c.m_Name;
    }
}

TEST(TerrainManagerTest, TheFirstTerrainMakesTheSharedPartsOnceAndANewOneReplacesIt)
{
    QuorTest::CWorkingFolder folder("quor-terrain-manager");
    STerrainWorld world;
    ASSERT_EQ(world.terrains.Init(), 1) << "no ground texture file";
    EXPECT_TRUE(world.terrains.GetGroundTextures().GetEntries().empty());
    EXPECT_EQ(world.terrains.GetTextureScale(), 4.0f);
    // Two terrains of different width and height follow each other, so the chunk count and the
    // height read below tell which one is current.
    EXPECT_EQ(world.terrains.CreateTerrain(TerrainParams(32, 32, 0, 1.0f, 2)), 1);
    const CTerrainData* first = world.terrains.GetTerrainData();
    EXPECT_EQ(world.terrains.CreateTerrain(TerrainParams(64, 32, 0, 2.0f, 2)), 1);
    EXPECT_EQ(world.renderer.m_DefineRequests, 1) << "the shaders are made once";
    EXPECT_EQ(world.renderer.m_Refreshes, 1);
    ASSERT_NE(world.terrains.GetTerrainData(), nullptr);
    // 64 tiles at 16 to a chunk make 4 chunks; the first terrain had 2.
    EXPECT_EQ(world.terrains.GetTerrainData()->chunks.width, 4);
    EXPECT_EQ(world.terrains.GetTerrainHeightFixed(128 * 40, 128 * 3), 2.0f);
    (void)first;
    world.terrains.DestroyTerrain();
    EXPECT_FALSE(world.terrains.HasTerrain());
    EXPECT_EQ(world.terrains.GetTerrainHeightFixed(0, 0), CTerrainData::kOutsideHeight);
    // A load of a missing file keeps the empty terrain it made.
    EXPECT_EQ(world.terrains.LoadTerrain("absent.ter"), 0);
    EXPECT_TRUE(world.terrains.HasTerrain());
}

// The default textures on the real back ends.
class TerrainManagerDevice : public QuorTest::ShaderEngineFixture, public ::testing::WithParamInterface<int32>
{
protected:
    // The parameter is stored before the base SetUp runs, because that is where the engine is
    // brought up for the device type.
    void SetUp() override
    {
        m_DeviceType = GetParam();
        ShaderEngineFixture::SetUp();
    }

    // Level 0's first texel as the device holds it: through a lock on the
    // ninth version, through a staging copy on the tenth (whose locks only write).
    uint32 ReadTexel(CTexture* texture)
    {
        // A failed read returns this 0. It equals none of the texels expected below, so the
        // caller's comparison fails as well.
        uint32 texel = 0;
        if (auto* tenth = dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice)) {
            auto* texture10 = dynamic_cast<CTexture10*>(texture);
            EXPECT_NE(texture10, nullptr);
            const std::vector<uint8> bytes =
                texture10 ? QuorTest::ReadTexture10(tenth->GetDevice(), static_cast<ID3D10Texture2D*>(texture10->GetTexture()))
                          : std::vector<uint8>();
            EXPECT_GE(bytes.size(), 4u);
            if (bytes.size() >= 4)
                std::memcpy(&texel, bytes.data(), sizeof(texel));
            return texel;
        }
        TEXTURE_LOCK locked;
        EXPECT_EQ(texture->Lock(0, 0, locked, nullptr), 1);
        if (locked.Data)
            std::memcpy(&texel, locked.Data, sizeof(texel));
        texture->Unlock(0, 0);
        return texel;
    }
};

TEST_P(TerrainManagerDevice, TheDefaultTexelsAreThoseOfTheBackEnd)
{
    auto* terrains = dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN));
    ASSERT_NE(terrains, nullptr);
    EXPECT_EQ(terrains->GetDefaultNormalTexture(), nullptr) << "made with the first terrain";
    ASSERT_EQ(terrains->CreateTerrain(TerrainParams(32, 32, 0, 0.0f, 1)), 1);
    ASSERT_NE(terrains->GetDefaultNormalTexture(), nullptr);
    ASSERT_NE(terrains->GetDefaultParallaxTexture(), nullptr);
    // As bytes in little-endian memory, 0x007F7FFF is FF 7F 7F 00 and 0x7F7FFF00 is 00 FF 7F 7F:
    // the same four values, moved round by one place.
    EXPECT_EQ(ReadTexel(terrains->GetDefaultNormalTexture()), GetParam() == 2 ? 0x007F7FFFu : 0x7F7FFF00u);
    // Four equal bytes read the same in either channel order, so one value serves both back ends.
    EXPECT_EQ(ReadTexel(terrains->GetDefaultParallaxTexture()), 0x7F7F7F7Fu);
    terrains->Release();
    EXPECT_EQ(terrains->GetDefaultNormalTexture(), nullptr);
    EXPECT_FALSE(terrains->HasTerrain());
}

INSTANTIATE_TEST_SUITE_P(BackEnds, TerrainManagerDevice, ::testing::Values(2, 3));

} // namespace
