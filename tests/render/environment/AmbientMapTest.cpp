// The ambient map: the global inverse-distance blend, the local areas with
// their falloff and hard edge, the grid, the frame's modifiers, and through
// the command interface on the headless engine the deferred local area and
// the sun that takes the blended colours.

#include "render/environment/AmbientMap.h"

#include "render/disaster/DisasterRenderer.h"
#include "render/effects/LightManager.h"
#include "render/environment/CameraManager.h"
#include "render/terrain/TerrainData.h"
#include "tests/render/GUITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using namespace QuorTest;

// A settings record whose every float is value.
AMBIENT_SETTINGS Uniform(float value)
{
    // Filling through FromFloats reaches the nested water values too, without naming a single
    // field.
    float floats[AMBIENT_SETTINGS::kFloatCount];
    for (float& f : floats)
        f = value;
    AMBIENT_SETTINGS settings;
    settings.FromFloats(floats);
    return settings;
}

// Packs an area into the raw bytes that both AddArea and the add-area command take. Kind 0 is a
// global area, which needs no radii; kind 1 is a local one.
std::vector<uint8> AreaBytes(uint32 kind, const AMBIENT_SETTINGS& settings, float x, float z, float inner = 0.0f,
                             float outer = 0.0f, float exponent = 1.0f)
{
    AMBIENTAREA area;
    area.kind = kind;
    area.settings = settings;
    area.x = x;
    area.z = z;
    area.innerRadius = inner;
    area.outerRadius = outer;
    area.exponent = exponent;
    std::vector<uint8> bytes(sizeof(area));
    std::memcpy(bytes.data(), &area, sizeof(area));
    return bytes;
}

// The byte buffer is a temporary that lives only until AddArea has returned. The returned pointer
// is what RemoveArea later takes to name the area.
AMBIENTAREA* Add(CAmbientMap& map, uint32 kind, const AMBIENT_SETTINGS& settings, float x, float z, float inner = 0.0f,
                 float outer = 0.0f, float exponent = 1.0f)
{
    return map.AddArea(AreaBytes(kind, settings, x, z, inner, outer, exponent).data());
}

// A float away from the wind and light direction, which are normalised.
float Red(const CAmbientMap& map) { return map.GetCurrent().AmbientColor[0]; }

TEST(AmbientMap, TheRecordsHaveTheCommandsLayoutAndDefaults)
{
    const AMBIENT_SETTINGS settings;
    // The default light direction is stored already normalised: the squares add up to 5.7, the
    // length is about 2.387, and x and y become about -0.042 and -0.838.
    EXPECT_FLOAT_EQ(settings.LightDirection[0], -0.1f / std::sqrt(0.01f + 4.0f + 1.69f));
    EXPECT_FLOAT_EQ(settings.LightDirection[1], -2.0f / std::sqrt(0.01f + 4.0f + 1.69f));
    EXPECT_FLOAT_EQ(settings.Water.WaveHeight[0], 2.0f);
    EXPECT_FLOAT_EQ(settings.Water.MaxWaterDepth, -3.5f);
    EXPECT_FLOAT_EQ(settings.WindFactor2, 0.2f);
    EXPECT_FLOAT_EQ(settings.Turbidity, 0.9948044f);
    const AMBIENTAREA area;
    EXPECT_EQ(area.kind, 0u);
    EXPECT_EQ(area.exponent, 1.0f);
    EXPECT_EQ(area.strength, 1.0f);
}

TEST(AmbientMap, TheArithmeticRunsOverAllFiftyFiveFloats)
{
    AMBIENT_SETTINGS settings = Uniform(2.0f);
    settings.Scale(0.5f);
    settings.Add(Uniform(3.0f));
    // The factor is the share the record keeps of its own value, not the share of the other
    // record. Each float goes 2 x 0.5 = 1, then 1 + 3 = 4, then 4 x 0.25 + 10 x 0.75 = 8.5.
    settings.Lerp(Uniform(10.0f), 0.25f);
    float floats[AMBIENT_SETTINGS::kFloatCount];
    settings.ToFloats(floats);
    for (int32 i = 0; i < AMBIENT_SETTINGS::kFloatCount; ++i)
        EXPECT_FLOAT_EQ(floats[i], 4.0f * 0.25f + 10.0f * 0.75f) << i;
}

TEST(AmbientMap, GlobalAreasBlendByInverseDistance)
{
    struct Case
    {
        std::vector<float> distances;
        std::vector<float> weights;
    };
    // Each weight is 1 / distance divided by the sum of all of them. For 1, 2 and 4 the inverses
    // 1, 0.5 and 0.25 add up to 1.75, which gives 0.571, 0.286 and 0.143. A distance of 0 has no
    // inverse and needs its own path.
    const Case cases[] = {
        {{5.0f}, {1.0f}},
        {{1.0f, 3.0f}, {0.75f, 0.25f}},
        {{1.0f, 2.0f, 4.0f}, {0.5714286f, 0.2857143f, 0.1428571f}},
        // On the centre of one area among others: that area alone.
        {{2.0f, 0.0f, 4.0f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        CAmbientMap map;
        // Each area's red is 1 in its own decimal place, so the blend shows every weight.
        float expected = 0.0f;
        for (size_t i = 0; i < c.distances.size(); ++i) {
            // The reds are 1, 10 and 100, so two swapped weights cannot give the same sum.
            // Distances 1, 2 and 4 blend to 0.571 + 2.857 + 14.286 = 17.714.
            const float red = std::pow(10.0f, static_cast<float>(i));
            AMBIENT_SETTINGS settings;
            settings.AmbientColor[0] = red;
            Add(map, 0, settings, 100.0f + c.distances[i], 50.0f);
            expected += red * c.weights[i];
        }
        map.Blend(100.0f, 50.0f);
        EXPECT_NEAR(Red(map), expected, 1e-4f * expected) << c.distances.size() << " areas";
    }
}

TEST(AmbientMap, WithoutGlobalAreasTheBlendIsTheDefaultRecord)
{
    CAmbientMap map;
    // The 7s stand for an earlier blend; if Blend left any of the checked values alone, they would
    // show through.
    map.GetCurrent() = Uniform(7.0f);
    map.Blend(0.0f, 0.0f);
    EXPECT_EQ(Red(map), 0.0f);
    EXPECT_FLOAT_EQ(map.GetCurrent().SunColor[0], 5.0f);
    EXPECT_TRUE(map.IsInactive());
}

TEST(AmbientMap, ALocalAreaFallsOffBetweenItsRadii)
{
    struct Case
    {
        float inner, outer, exponent, distance;
        // The area's share of the blend.
        float share;
    };
    // Within the band the share is 1 - ((distance - inner) / (outer - inner)) ^ exponent. The
    // first case is halfway through its band, so 1 - 0.5 ^ 2 = 0.75, and the red becomes 2 x 0.25
    // + 6 x 0.75 = 5.
    const Case cases[] = {
        {10.0f, 30.0f, 2.0f, 20.0f, 0.75f},
        {10.0f, 20.0f, 1.0f, 15.0f, 0.5f},
        {10.0f, 20.0f, 1.0f, 5.0f, 1.0f},
        {10.0f, 20.0f, 1.0f, 25.0f, 0.0f},
        // No band: a hard edge, full at and inside the inner radius, none outside.
        {10.0f, 10.0f, 1.0f, 10.0f, 1.0f},
        {10.0f, 10.0f, 1.0f, 10.5f, 0.0f},
        {10.0f, 4.0f, 2.0f, 3.0f, 1.0f},
        {10.0f, 4.0f, 2.0f, 11.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CAmbientMap map;
        // The grid has to exist before the local area is added, because adding is what files an
        // area in its cells.
        map.BuildGrid(1024.0f, 1024.0f);
        AMBIENT_SETTINGS global;
        global.AmbientColor[0] = 2.0f;
        Add(map, 0, global, 0.0f, 0.0f);
        AMBIENT_SETTINGS local;
        local.AmbientColor[0] = 6.0f;
        Add(map, 1, local, 300.0f, 300.0f, c.inner, c.outer, c.exponent);
        map.Blend(300.0f + c.distance, 300.0f);
        EXPECT_NEAR(Red(map), 2.0f * (1.0f - c.share) + 6.0f * c.share, 1e-5f)
            << c.inner << " " << c.outer << " at " << c.distance;
        // Equal radii make the band zero wide, and dividing by it would give an infinity or a NaN
        // that spreads into the other blended values too.
        EXPECT_TRUE(std::isfinite(map.GetCurrent().Density));
    }
}

TEST(AmbientMap, LocalAreasAreFiledInTheCellsTheirOuterRadiusCovers)
{
    CAmbientMap map;
    AMBIENT_SETTINGS local;
    AMBIENTAREA* early = Add(map, 1, local, 10.0f, 10.0f, 1.0f, 5.0f);
    map.BuildGrid(500.0f, 300.0f);
    EXPECT_EQ(map.GetGridWidth(), 4);
    EXPECT_EQ(map.GetGridHeight(), 3);
    EXPECT_TRUE(map.GetCell(0, 0).empty()) << "an area added before the grid is not filed";
    // The outer radius makes the area span x 110 to 150 and z 180 to 220. The expected cells fit a
    // cell size of 128: columns 0 and 1 meet at x = 128, and row 1 runs from z = 128 to 256.
    AMBIENTAREA* area = Add(map, 1, local, 130.0f, 200.0f, 10.0f, 20.0f);
    for (int32 row = 0; row < 3; ++row)
        for (int32 column = 0; column < 4; ++column)
            EXPECT_EQ(map.GetCell(column, row).size(), (column <= 1 && row == 1) ? 1u : 0u) << column << "," << row;
    // Cells outside the grid are skipped.
    AMBIENTAREA* edge = Add(map, 1, local, 500.0f, 10.0f, 1.0f, 100.0f);
    // This area spans x 400 to 600 and z -90 to 110, so it reaches past the grid on two sides and
    // column 3, row 0 is the cell that remains.
    EXPECT_EQ(map.GetCell(3, 0).size(), 1u);
    // Removal has to take an area out of each cell it was filed in, or the grid would keep a
    // pointer to it. The early area is in no cell at all, and removing it must work as well.
    map.RemoveArea(area);
    map.RemoveArea(edge);
    map.RemoveArea(early);
    for (int32 row = 0; row < 3; ++row)
        for (int32 column = 0; column < 4; ++column)
            EXPECT_TRUE(map.GetCell(column, row).empty());
    EXPECT_EQ(map.GetAreaCount(), 0u);
}

TEST(AmbientMap, TheWindAndTheLightDirectionAreNormalised)
{
    CAmbientMap map;
    AMBIENT_SETTINGS settings;
    settings.Wind[0] = 3.0f;
    settings.Wind[1] = 4.0f;
    settings.LightDirection[0] = 0.0f;
    settings.LightDirection[1] = -2.0f;
    settings.LightDirection[2] = 0.0f;
    Add(map, 0, settings, 0.0f, 0.0f);
    // With a single global area the weight is 1, so the change in length comes from normalising
    // alone: (3, 4) has length 5 and becomes (0.6, 0.8), and -2 becomes -1.
    map.Blend(10.0f, 0.0f);
    EXPECT_FLOAT_EQ(map.GetCurrent().Wind[0], 0.6f);
    EXPECT_FLOAT_EQ(map.GetCurrent().Wind[1], 0.8f);
    EXPECT_FLOAT_EQ(map.GetCurrent().LightDirection[1], -1.0f);
}

// Mode 1 makes a modifier whose values are factors, mode 0 one whose values are offsets. Tests
// overwrite just the entries they need and rely on the initialiser for neutral values in the
// others.
AmbientModifier Modifier(int32 mode)
{
    AmbientModifier modifier;
    InitAmbientModifier(modifier, mode);
    return modifier;
}

TEST(AmbientMap, ModifiersScaleByTheLeastFactorAndAddTheirOffsets)
{
    CAmbientMap map;
    map.GetCurrent().DiffuseColor[0] = 0.6f;
    map.GetCurrent().DiffuseColor[3] = 0.5f;
    map.GetCurrent().Water.WaveHeight[0] = 2.0f;
    map.GetCurrent().Density = 1.0f;
    map.GetCurrent().ScatterStart = 0.5f;
    // Of several factors the least one counts, not their product. Entry 4 acts on the first
    // diffuse component and entry 7 on its alpha; a factor of 0 there would wipe out the 0.5 if
    // alpha were scaled.
    for (float factor : {0.5f, 0.8f}) {
        AmbientModifier modifier = Modifier(1);
        modifier.Values[4] = factor;
        modifier.Values[7] = 0.0f;
        map.PushModifier(modifier);
    }
    // For colours the largest offset counts, while other values take the sum. Density gets 1 - 2 -
    // 2 = -3 and is raised to 0; ScatterStart gets 0.5 + 0.4 + 0.4 = 1.3 and is cut to 1.
    for (float offset : {0.1f, 0.3f}) {
        AmbientModifier modifier = Modifier(0);
        modifier.Values[4] = offset;
        modifier.Values[28] = offset;
        modifier.Values[12] = -2.0f;
        modifier.Values[15] = 0.4f;
        map.AddModifier(modifier);
    }
    // Works on the modifiers already in the list, both the pushed and the added ones. Multiplying
    // the factors and adding the colour offsets would give 0.6 x 0.4 + 0.4 = 0.64 instead of 0.6.
    map.ApplyPushedModifiers();
    const AMBIENT_SETTINGS& current = map.GetCurrent();
    EXPECT_FLOAT_EQ(current.DiffuseColor[0], 0.6f) << "0.6 x 0.5 + the larger offset 0.3";
    EXPECT_FLOAT_EQ(current.DiffuseColor[3], 0.5f) << "alpha is carried, not applied";
    EXPECT_FLOAT_EQ(current.Water.WaveHeight[0], 2.4f) << "offsets of other values add up";
    EXPECT_EQ(current.Density, 0.0f) << "raised to 0";
    EXPECT_EQ(current.ScatterStart, 1.0f) << "limited to 1";
}

TEST(AmbientMap, ApplyingEmptiesTheListBeforeTheDisastersPush)
{
    CAmbientMap map;
    map.GetCurrent().DiffuseColor[0] = 0.6f;
    AmbientModifier modifier = Modifier(1);
    modifier.Values[4] = 0.5f;
    map.PushModifier(modifier);
    // Unlike ApplyPushedModifiers, this call empties the list first, so a modifier pushed before
    // it has no effect. To count, a modifier must be pushed while the call runs, as the disaster
    // renderer does further down.
    map.ApplyModifiers();
    EXPECT_EQ(map.GetModifierCount(), 0u);
    EXPECT_FLOAT_EQ(map.GetCurrent().DiffuseColor[0], 0.6f) << "last frame's modifiers are gone";
}

// The engine's path: the light manager's map, a local area sent before any
// terrain, the camera's look-at point and the sun.
class AmbientMapEngine : public GUIEngineFixture
{
protected:
    CLightManager* Lights() const { return dynamic_cast<CLightManager*>(Engine()->GetManager(MANAGER_LIGHT)); }
    CAmbientMap* Map() const { return Lights() ? Lights()->GetAmbientMap() : nullptr; }
    // Plays one engine frame with the commands written so far. A failed ASSERT in here leaves only
    // this helper, and the calling test carries on.
    void Frame()
    {
        BeginFrame();
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    // Creates a camera and makes it current. Its eye is 30 units back along x and 40 up, so the
    // eye and the look-at point lie at different distances from an area and a test can tell which
    // one the blend uses.
    void Camera(int32 id, float x, float z)
    {
        SCameraPlacement placement {};
        const float eye[3] = {x - 30.0f, 40.0f, z};
        const float target[3] = {x, 0.0f, z};
        std::memcpy(placement.m_Eye, eye, sizeof(eye));
        std::memcpy(placement.m_LookAt, target, sizeof(target));
        SCameraProjection projection {};
        CCommand(Writer(), RC_CREATE_CAMERA).Int(id).Bytes(&placement, sizeof(placement)).Bytes(&projection, sizeof(projection));
        CCommand(Writer(), RC_SET_CURRENT_CAMERA).Int(id);
    }
    // Type 1 is the directional light the map writes its colours to. Creating it is not enough;
    // the second command switches it on.
    void Sun(int32 id)
    {
        SLightDescription sun {};
        sun.m_Type = 1;
        sun.m_Direction[1] = -1.0f;
        CCommand(Writer(), RC_CREATE_LIGHT).Int(id).Bytes(&sun, sizeof(sun));
        CCommand(Writer(), RC_SWITCH_LIGHT_ON).Int(id);
    }
};

TEST_F(AmbientMapEngine, ALocalAreaBeforeTheTerrainIsBlendedInTheFirstSceneAfterTheGrid)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Map(), nullptr) << "the light manager's Init makes the map";
    Camera(71, 200.0f, 200.0f);
    Sun(72);
    AMBIENT_SETTINGS north;
    north.AmbientColor[0] = 0.2f;
    north.DiffuseColor[1] = 0.4f;
    north.LightDirection[0] = 0.0f;
    north.LightDirection[1] = -3.0f;
    north.LightDirection[2] = 0.0f;
    AMBIENT_SETTINGS island = north;
    island.AmbientColor[0] = 0.8f;
    // The local area has the same centre as the camera's look-at point, with full strength up to
    // 10 units and none from 40 on.
    const std::vector<uint8> local = AreaBytes(1, island, 200.0f, 200.0f, 10.0f, 40.0f);
    const std::vector<uint8> global = AreaBytes(0, north, 0.0f, 0.0f);
    CCommand(Writer(), RC_ADD_AMBIENT_AREA).Int(73).Bytes(local.data(), static_cast<uint32>(local.size()));
    CCommand(Writer(), RC_ADD_AMBIENT_AREA).Int(74).Bytes(global.data(), static_cast<uint32>(global.size()));
    Frame();
    ASSERT_EQ(Map()->GetGlobals().size(), 1u);
    EXPECT_FALSE(Map()->HasGrid());
    // The count holds the global area alone; a local one is not counted until it can be filed in a
    // grid.
    EXPECT_EQ(Map()->GetAreaCount(), 1u) << "the local area waits";
    const CLight* sun = Lights()->GetDirectionalLight();
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->m_Description.m_Ambient[0], 0.2f) << "the global blend reaches the sun";
    EXPECT_FLOAT_EQ(sun->m_Description.m_Diffuse[1], 0.4f);
    EXPECT_FLOAT_EQ(sun->m_Description.m_Direction[1], -1.0f);

    TerrainCreateParams terrain;
    terrain.sizeXTiles = 512;
    terrain.sizeZTiles = 384;
    CCommand(Writer(), RC_CREATE_TERRAIN).Bytes(&terrain, sizeof(terrain));
    Frame();
    EXPECT_TRUE(Map()->HasGrid()) << "the scene's begin builds the grid";
    EXPECT_EQ(Map()->GetGridWidth(), 5);
    // The frame before this one built the grid; the filing and the blend of the waiting area are
    // checked once another frame has run.
    Frame();
    EXPECT_EQ(Map()->GetAreaCount(), 2u);
    // The area spans 160 to 240 on both axes, which lies wholly within the second column and the
    // second row.
    EXPECT_EQ(Map()->GetCell(1, 1).size(), 1u);
    // Measured from the eye at x = 170, the distance of 30 would leave the area a share of one
    // third and a red of 0.4, so 0.8 shows that the look-at point is used.
    EXPECT_FLOAT_EQ(Red(*Map()), 0.8f) << "the look-at point lies inside the inner radius";
    EXPECT_FLOAT_EQ(sun->m_Description.m_Ambient[0], 0.8f);

    // Switched off, the sun keeps its last colours.
    CCommand(Writer(), RC_UPDATE_AMBIENT_AREA).Int(73).Bytes(&north, sizeof(north));
    CCommand(Writer(), RC_SET_AMBIENT_MAP_ENABLED).Byte(0);
    // Two frames run with the map off, so a late write to the sun would show as 0.2 here.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(sun->m_Description.m_Ambient[0], 0.8f);
    CCommand(Writer(), RC_SET_AMBIENT_MAP_ENABLED).Byte(1);
    Frame();
    EXPECT_FLOAT_EQ(sun->m_Description.m_Ambient[0], 0.2f) << "the update changed the settings";
    EXPECT_EQ(Map()->GetCell(1, 1).size(), 1u) << "but not the cells";
    // Once the area is removed, the global one is the only one counted and the cell is empty
    // again.
    CCommand(Writer(), RC_REMOVE_AMBIENT_AREA).Int(73);
    Frame();
    EXPECT_EQ(Map()->GetAreaCount(), 1u);
    EXPECT_TRUE(Map()->GetCell(1, 1).empty());
}

TEST_F(AmbientMapEngine, ASunBoundToTheCameraTurnsWithIt)
{
    ASSERT_TRUE(Start());
    // The camera looks along +x: a turn of -(0 + offset + pi).
    Camera(71, 50.0f, 50.0f);
    SLightDescription sun {};
    sun.m_Type = 1;
    sun.m_Direction[1] = -1.0f;
    sun.m_BoundToCamera = 1;
    CCommand(Writer(), RC_CREATE_LIGHT).Int(72).Bytes(&sun, sizeof(sun));
    CCommand(Writer(), RC_SWITCH_LIGHT_ON).Int(72);
    const float pi = 3.14159265f;
    struct Case
    {
        float offset;
        float direction[3];
    };
    // The direction (2, 0, 0) is normalised to +x and then turned about the y axis. An offset of
    // -pi cancels the pi and leaves +x, -pi / 2 leaves a turn of -pi / 2 that ends at +z, and 0
    // leaves half a turn to -x.
    const Case cases[] = {{-pi, {1.0f, 0.0f, 0.0f}}, {-pi / 2.0f, {0.0f, 0.0f, 1.0f}}, {0.0f, {-1.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        AMBIENT_SETTINGS settings;
        settings.CamYRotOffset = c.offset;
        settings.LightDirection[0] = 2.0f;
        settings.LightDirection[1] = 0.0f;
        settings.LightDirection[2] = 0.0f;
        const std::vector<uint8> global = AreaBytes(0, settings, 0.0f, 0.0f);
        // Removing first keeps a single global area in the map, as two would blend their settings.
        // In the first round no area 74 exists yet, and the command must then change nothing.
        CCommand(Writer(), RC_REMOVE_AMBIENT_AREA).Int(74);
        CCommand(Writer(), RC_ADD_AMBIENT_AREA).Int(74).Bytes(global.data(), static_cast<uint32>(global.size()));
        Frame();
        const float* direction = Lights()->GetDirectionalLight()->m_Description.m_Direction;
        for (int32 i = 0; i < 3; ++i)
            EXPECT_NEAR(direction[i], c.direction[i], 1e-5f) << c.offset << " [" << i << "]";
    }
}

// A disaster renderer that pushes one modifier a frame, as disasters do.
class CPushingDisasters : public CDisasterRenderer
{
public:
    // Called by the engine's frame, not by the test. The factor of 0.5 halves the first diffuse
    // component, and the counter shows how often the engine asked.
    void PushAmbientModifiers(CAmbientMap& ambientMap) override
    {
        AmbientModifier darker;
        InitAmbientModifier(darker, 1);
        darker.Values[4] = 0.5f;
        ambientMap.PushModifier(darker);
        ++m_Pushes;
    }
    int32 m_Pushes = 0;
};

TEST_F(AmbientMapEngine, TheFramesModifiersReachTheSunAfterTheBlend)
{
    ASSERT_TRUE(Start());
    Camera(71, 50.0f, 50.0f);
    Sun(72);
    AMBIENT_SETTINGS settings;
    settings.DiffuseColor[0] = 0.8f;
    const std::vector<uint8> global = AreaBytes(0, settings, 0.0f, 0.0f);
    CCommand(Writer(), RC_ADD_AMBIENT_AREA).Int(74).Bytes(global.data(), static_cast<uint32>(global.size()));
    // A reference to the engine's own slot, so assigning to it swaps the renderer the engine
    // calls.
    CRenderer*& slot = Engine()->m_Renderers[RENDERER_DISASTER];
    CRenderer* original = slot;
    CPushingDisasters pushing;
    pushing.SetEngine(Engine());
    slot = &pushing;
    Frame();
    Frame();
    slot = original;
    EXPECT_EQ(pushing.m_Pushes, 2);
    // The second frame is what makes this check count: 0.8 x 0.5 is 0.4 in each frame, but if the
    // halved result were carried over, the second frame would give 0.2.
    EXPECT_FLOAT_EQ(Map()->GetCurrent().DiffuseColor[0], 0.4f) << "blended again at each scene, then halved once";
    EXPECT_FLOAT_EQ(Lights()->GetDirectionalLight()->m_Description.m_Diffuse[0], 0.4f);
}

} // namespace
