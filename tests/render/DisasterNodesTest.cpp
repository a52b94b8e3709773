// The disaster, terrain decal and collision nodes as a configuration file
// makes them: each owns its manager's object and feeds it.

#include "render/collision/CollisionManager.h"
#include "render/config/DisasterConfig.h"
#include "render/config/TerrainDecalConfig.h"
#include "render/core/RenderObjects.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/disaster/Sandstorm.h"
#include "render/disaster/Storm.h"
#include "render/disaster/Tornado.h"
#include "render/environment/TerrainDecalManager.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace QuorTest;

namespace
{

// Puts a disaster manager and a disaster renderer into the engine's slots before any file is
// loaded, so a node made from a configuration can reach both. The pointers below are kept to look
// into the two objects from a test; the struct itself deletes neither.
struct SDisasterWorld : SConfigWorld
{
    SDisasterWorld()
    {
        disasters = new CDisasterManager;
        disasters->engine = &engine;
        engine.m_Managers[MANAGER_DISASTER] = disasters;
        // The renderer is given its engine before Init runs and goes into the engine's slot only
        // after that.
        renderer = new CDisasterRenderer;
        renderer->SetEngine(&engine);
        renderer->Init();
        engine.m_Renderers[RENDERER_DISASTER] = renderer;
    }
    // Writes a root file with a single DISASTER child and waits until it is loaded. The counter
    // gives each call a new name, d1.cfg, then d2.cfg, because roots created from the same file
    // name share their data. Null comes back when the root can't be made, loading doesn't settle,
    // or the first child is no CDisasterConfig. The root stays in the member, and the test has to
    // release it.
    CDisasterConfig* Load(const std::string& type)
    {
        const std::string file = "d" + std::to_string(++files) + ".cfg";
        folder.Write(file, RootFile(List("m_Disasters", ConfigChild("DISASTER", "<m_DisasterType>" + type +
                                                                                    "</m_DisasterType>"))));
        root = manager->CreateConfig(file.c_str());
        if (!root || !Settle())
            return nullptr;
        return dynamic_cast<CDisasterConfig*>(root->GetChild(0, CONFIG_DISASTER));
    }
    CDisasterManager* disasters = nullptr;
    CDisasterRenderer* renderer = nullptr;
    CRootConfig* root = nullptr;
    int32 files = 0;
};

// Runs six type names through the same steps in a new world each. Names are matched by exact case:
// "tornado" leaves the type at 0 and makes no object, as "Unknown" does. In both cases the node
// itself still exists and answers 0 to pushed data.
TEST(DisasterNodes, EachTypeMakesItsObjectAndOnlyThePartsSizesAct)
{
    // One row per name: the type number the loaded data must hold, 0 meaning no object, and the
    // answer to each of the four pushes. Storm and Sandstorm take exactly 20 bytes, while Tornado
    // takes all four sizes. Flash has an object but takes none of them.
    struct
    {
        const char* type;
        int32 made;
        // PushData(1, ...) with 16, 20, 19 and 40 bytes.
        int32 results[4];
    } cases[] = {
        {"Tornado", DISASTER_TORNADO, {1, 1, 1, 1}},
        {"Flash", DISASTER_FLASH_TYPE, {0, 0, 0, 0}},
        {"Sandstorm", DISASTER_SANDSTORM, {0, 1, 0, 0}},
        {"Storm", DISASTER_STORM, {0, 1, 0, 0}},
        {"Unknown", 0, {0, 0, 0, 0}},
        {"tornado", 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SDisasterWorld world;
        CDisasterConfig* node = world.Load(c.type);
        ASSERT_NE(node, nullptr) << c.type;
        EXPECT_EQ(static_cast<CDisasterConfigData*>(node->m_pData)->m_DisasterType, c.made) << c.type;
        ASSERT_EQ(node->m_pObject != nullptr, c.made != 0) << c.type;
        EXPECT_EQ(world.disasters->GetObjects().size(), c.made ? 1u : 0u);
        // Read as 20 bytes, the floats end with a radius of 25 at index 3 and an intensity of 0.5
        // at index 4. Read as 16-byte spots, 0.5 is instead the x of the second spot, since index
        // 4 starts at byte 16.
        float bytes[10] = {1.0f, 2.0f, 3.0f, 25.0f, 0.5f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
        // The 40 bytes come last so that the tornado's last spot is taken from them. They hold two
        // whole spots, and the 8 bytes left over add none; likewise 19 and 20 bytes give one spot
        // each.
        const uint32 sizes[4] = {16, 20, 19, 40};
        for (int32 i = 0; i < 4; ++i)
            EXPECT_EQ(node->PushData(CONFIG_DISASTER, reinterpret_cast<const uint8*>(bytes), sizes[i]), c.results[i])
                << c.type << " " << sizes[i];
        // Another kind never acts.
        EXPECT_EQ(node->PushData(CONFIG_FILE, reinterpret_cast<const uint8*>(bytes), 20), 0);
        if (c.made == DISASTER_TORNADO) {
            // 16 + 20 + 19 + 40 bytes: 1 + 1 + 1 + 2 spots.
            const CTornadoEffect* tornado = static_cast<CDisasterTornadoRenderObject*>(node->m_pObject)->m_pEffect;
            ASSERT_EQ(tornado->m_SpotsReceived, 5);
            EXPECT_EQ(tornado->m_LastSpot.x, 0.5f) << "the second spot of the 40 bytes";
        }
        if (c.made == DISASTER_STORM) {
            // The push of 20 bytes was the one accepted, so these values also show that the
            // refused 40 bytes after it changed nothing.
            const CStormEffect* storm = static_cast<CDisasterStormRenderObject*>(node->m_pObject)->m_pEffect;
            EXPECT_EQ(storm->m_Radius, 25.0f);
            EXPECT_EQ(storm->m_Intensity, 0.5f);
        }
        if (c.made == DISASTER_SANDSTORM) {
            EXPECT_EQ(static_cast<CDisasterSandstormRenderObject*>(node->m_pObject)->m_pEffect->m_Radius, 25.0f);
        }
        // Releasing the root must take the object out of the manager too, because the node owns
        // it. The node pointer is not usable after this.
        world.manager->ReleaseConfig(world.root);
        EXPECT_TRUE(world.disasters->GetObjects().empty()) << c.type << ": released with the node";
    }
}

// Follows one storm through a frame: Update copies the position of the state into the object, then
// Render hands the object to the renderer. Two Render calls in the same frame must leave one entry
// in the list, so that a node reached twice isn't drawn twice.
TEST(DisasterNodes, UpdatePlacesTheObjectAndRenderHandsItOverOnce)
{
    SDisasterWorld world;
    CDisasterConfig* node = world.Load("Storm");
    ASSERT_TRUE(node && node->m_pObject);
    RENDERENGINE::SStateRecord state;
    const float at[3] = {12.0f, 3.0f, -4.0f};
    std::memcpy(state.m_Position, at, sizeof(at));
    // The frame is opened before Update and Render, so the list counted below holds what this
    // frame handed over.
    world.renderer->NewFrame();
    ASSERT_EQ(node->Update(state), 1);
    EXPECT_EQ(node->m_pObject->m_Position[0], 12.0f);
    EXPECT_EQ(node->m_pObject->m_Position[2], -4.0f);
    node->Render(state);
    node->Render(state);
    ASSERT_EQ(world.renderer->GetObjects().size(), 1u);
    EXPECT_EQ(world.renderer->GetObjects()[0], node->m_pObject);
    world.renderer->NewFrame();
    // The fixed box of every disaster.
    uint32 length = 0;
    const uint8* value = nullptr;
    // GetProperty points value at the bytes and sets their length; 12 bytes are three floats. The
    // node was placed at y 3, yet property 6 answers 100 for y, so this box does not come from the
    // placement.
    ASSERT_TRUE(node->GetProperty(6, length, value));
    ASSERT_EQ(length, 12u);
    EXPECT_EQ(reinterpret_cast<const float*>(value)[1], 100.0f);
    ASSERT_TRUE(node->GetProperty(7, length, value));
    EXPECT_EQ(reinterpret_cast<const float*>(value)[0], 4096.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(value)[2], 4096.0f);
    world.manager->ReleaseConfig(world.root);
}

// Setting property 165 changes the type of a living node. The manager must still hold one object
// afterwards, which shows that the storm was taken out when the tornado was made. Type 0 is
// accepted as well and leaves the node without an object.
TEST(DisasterNodes, Property165ReplacesTheObject)
{
    SDisasterWorld world;
    CDisasterConfig* node = world.Load("Storm");
    ASSERT_TRUE(node && node->m_pObject);
    const int32 tornado = DISASTER_TORNADO;
    // The value travels as raw bytes with its length, here the four bytes of an int32.
    ASSERT_TRUE(node->SetProperty(165, reinterpret_cast<const uint8*>(&tornado), 4));
    ASSERT_NE(node->m_pObject, nullptr);
    EXPECT_EQ(node->m_pObject->m_Type, DISASTER_TORNADO);
    EXPECT_EQ(world.disasters->GetObjects().size(), 1u);
    uint32 length = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(node->GetProperty(165, length, value));
    EXPECT_EQ(*reinterpret_cast<const int32*>(value), DISASTER_TORNADO);
    const int32 none = 0;
    ASSERT_TRUE(node->SetProperty(165, reinterpret_cast<const uint8*>(&none), 4));
    EXPECT_EQ(node->m_pObject, nullptr);
    EXPECT_TRUE(world.disasters->GetObjects().empty());
    EXPECT_EQ(node->Update(RENDERENGINE::SStateRecord()), 0) << "no object, nothing shown";
    // A property the node doesn't take is answered with false, unlike type 0 above, which is a
    // valid value.
    EXPECT_FALSE(node->SetProperty(140, reinterpret_cast<const uint8*>(&none), 4));
    world.manager->ReleaseConfig(world.root);
}

// Checks a round trip: the type is a number in memory but a name in the file. Were the number
// written, the text search would fail, and so would reading it back by name.
TEST(DisasterNodes, TheTypeIsWrittenByItsName)
{
    SDisasterWorld world;
    ASSERT_NE(world.Load("Sandstorm"), nullptr);
    CRootConfigData* data = world.root->GetRootData();
    ASSERT_TRUE(WriteRootData(data, "back.cfg", false));
    std::ifstream in("back.cfg", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<m_DisasterType>Sandstorm</m_DisasterType>"), std::string::npos) << text;
    // The same written text is read back in text form and in binary form, and both must end at the
    // same type number. Each copy is released within its round, while the first root lives until
    // the end.
    for (bool binary : {false, true}) {
        CRootConfig* again = ReadInForm(world, binary ? "bin" : "txt", text, binary);
        ASSERT_NE(again, nullptr);
        auto* node = dynamic_cast<CDisasterConfig*>(again->GetChild(0, CONFIG_DISASTER));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(static_cast<CDisasterConfigData*>(node->m_pData)->m_DisasterType, DISASTER_SANDSTORM) << binary;
        world.manager->ReleaseConfig(again);
    }
    world.manager->ReleaseConfig(world.root);
}

// A decal node placed through its transforms: the geometry is made again
// only after the placement changed.
TEST(DisasterNodes, ATerrainDecalIsPlacedAgainOnlyAfterItsTransformChanged)
{
    SConfigWorld world;
    auto* decals = new CTerrainDecalManager;
    decals->engine = &world.engine;
    world.engine.m_Managers[MANAGER_TERRAINDECAL] = decals;
    world.folder.Write("decal.cfg",
                       RootFile(List("m_TerrainDecals",
                                     ConfigChild("TERRAINDECAL", "<m_Extend.x>2</m_Extend.x><m_Extend.y>1</m_Extend.y>"))));
    CRootConfig* root = world.manager->CreateConfig("decal.cfg");
    ASSERT_TRUE(root && world.Settle());
    auto* node = dynamic_cast<CTerrainDecalConfig*>(root->GetChild(0, CONFIG_TERRAINDECAL));
    ASSERT_TRUE(node && node->m_pDecal);
    auto* data = static_cast<CTerrainDecalConfigData*>(node->m_pData);
    EXPECT_EQ(data->m_Extend[0], 2.0f);
    EXPECT_EQ(data->m_Materials.size(), 1u) << "a decal without materials gets the default one";
    RENDERENGINE::SStateRecord state;
    state.m_Position[0] = 10.0f;
    state.m_Position[2] = 20.0f;
    // The build counts add up over the frames. The first frame builds once and the second, being
    // equal, not at all. Moving x by 0.001 builds again, so even a small step counts as a change;
    // doubling the scale gives the third build, and the repeated frame keeps it at 3.
    struct
    {
        float x;
        float scale;
        int32 builds;
    } frames[] = {{10.0f, 1.0f, 1}, {10.0f, 1.0f, 1}, {10.001f, 1.0f, 2}, {10.001f, 2.0f, 3}, {10.001f, 2.0f, 3}};
    for (const auto& frame : frames) {
        state.m_Position[0] = frame.x;
        state.m_Scale = frame.scale;
        ASSERT_EQ(node->Update(state), 1);
        node->Render(state);
        // The count is read after both Update and Render, so the check holds whichever of the two
        // builds the geometry.
        EXPECT_EQ(node->m_GeometryBuilds, frame.builds) << frame.x << " " << frame.scale;
    }
    // The box around the four corners: 2 x 2 by 1 x 2 around (10.001, 0, 20).
    uint32 length = 0;
    const uint8* value = nullptr;
    // Property 7 is the full size of the box, extend times scale: 2 x 2 = 4 along x and 1 x 2 = 2
    // along z. Property 6 is its centre, which keeps the z of 20 from the state.
    ASSERT_TRUE(node->GetProperty(7, length, value));
    EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(value)[0], 4.0f);
    EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(value)[2], 2.0f);
    ASSERT_TRUE(node->GetProperty(6, length, value));
    EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(value)[2], 20.0f);
    // A new size makes the decal again and places it at once.
    const float extend[2] = {1.0f, 1.0f};
    EXPECT_TRUE(node->SetProperty(147, reinterpret_cast<const uint8*>(extend), sizeof(extend)));
    // The fourth build happens inside SetProperty, with no Update in between. The manager still
    // has one decal, so the new one took the place of the old.
    EXPECT_EQ(node->m_GeometryBuilds, 4);
    EXPECT_EQ(decals->GetDecals().size(), 1u);
    world.manager->ReleaseConfig(root);
    EXPECT_TRUE(decals->GetDecals().empty());
}

} // namespace
