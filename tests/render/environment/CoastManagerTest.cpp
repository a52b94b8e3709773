// The coast manager: the groups by key and their boxes, the instance records
// of both surf kinds with their joints and the waves that add none, the
// spray pool while the effect manager makes no effect, the strip buffer,
// and on the headless engine the coast commands, the culling against the
// active camera and the resources requested at the first scene with surf.

#include "render/environment/CoastManager.h"

#include "render/effects/EffectRenderObject.h"
#include "render/resources/Buffer.h"
#include "render/resources/Shader.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/TestRenderBackEnd.h"
#include "tests/render/environment/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <filesystem>
#include <vector>

namespace
{

using namespace QuorTest;

// Sets the kind and the intensity; the other fields keep whatever COAST_PARAMETERS starts with.
COAST_PARAMETERS Setting(int32 kind, float intensity = 1.0f)
{
    COAST_PARAMETERS setting;
    setting.Type = kind;
    setting.Intensity = intensity;
    return setting;
}

std::vector<COAST_INPUT_POINT> Points(std::initializer_list<std::array<float, 4>> points)
{
    std::vector<COAST_INPUT_POINT> list;
    for (const auto& p : points)
        list.push_back({p[0], p[1], p[2], p[3]});
    return list;
}

// Makes the line through the typed form of AddCoast. The manager owns the result, and the test
// keeps the pointer just to look at it.
CCoastLine* Add(CCoastManager& coasts, int32 key, const std::vector<COAST_INPUT_POINT>& points, int32 kind = 0)
{
    return coasts.AddCoast(key, Setting(kind), static_cast<int32>(points.size()), points.data());
}

// Names the seven floats in the order COASTWAVEPOINT is filled: position, direction across the
// coast, crest advance, width and alpha.
COASTWAVEPOINT WavePoint(float x, float z, float dirX, float dirZ, float advance, float width, float alpha)
{
    return {x, z, dirX, dirZ, advance, width, alpha};
}

// A wave as the test hands it to a line.
struct SWave
{
    // Seconds since the wave began; a negative age means it is still waiting.
    float Age = 0.0f;
    float LifeTime = 0.0f;
    std::vector<COASTWAVEPOINT> Points;
};

SWave Wave(float age, float lifeTime, std::vector<COASTWAVEPOINT> points)
{
    return {age, lifeTime, std::move(points)};
}

// Goes round the spawning in Update, so a test decides the exact age, lifetime and points and
// needs no random draws.
void Insert(CCoastLine* line, const SWave& wave)
{
    line->InsertWave(wave.Age, wave.LifeTime, static_cast<int32>(wave.Points.size()), wave.Points.data());
}

// The six numbers are the minimum x, y, z and then the maximum x, y, z. They are compared exactly,
// so callers use offsets that move the points by whole units.
void ExpectBox(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum, std::array<float, 6> box)
{
    EXPECT_EQ(minimum, D3DXVECTOR3(box[0], box[1], box[2]));
    EXPECT_EQ(maximum, D3DXVECTOR3(box[3], box[4], box[5]));
}

TEST(CoastManager, LinesAreGroupedByKeyInCreationOrderAndTheBoxOnlyGrows)
{
    CCoastManager coasts;
    // A line running up z has the side (-1, 0): the offset moves its
    // records towards +x, and the box holds the sent and the moved points.
    CCoastLine* west = Add(coasts, 3, Points({{2, -4, 4, 8}, {2, -4, 16, 8}}));
    // Key 5 comes between the two lines of key 3, so the order of the groups shows that a group is
    // placed where its key first appears.
    CCoastLine* far = Add(coasts, 5, Points({{50, 0, 50, 1}, {60, 0, 50, 1}}));
    CCoastLine* east = Add(coasts, 3, Points({{14, 1, 4, 2}, {14, 1, 28, 2}}));
    // The offset of 8 moves x from 2 to 10, and the box spans both.
    ExpectBox(west->m_BoundsMin, west->m_BoundsMax, {2, -4, 4, 10, -4, 16});
    ASSERT_EQ(coasts.GetGroups().size(), 2u);
    COASTGROUP* group = coasts.GetGroups()[0];
    EXPECT_EQ(group->Key, 3);
    EXPECT_EQ(coasts.GetGroups()[1]->Key, 5);
    EXPECT_EQ(group->Lines, (std::vector<CCoastLine*> {west, east}));
    EXPECT_EQ(group->Visible, 0);
    // The east line reaches from x 14 to 16 and up to z 28, so the group's box joins x 2 to 10
    // with 14 to 16.
    ExpectBox(group->BoundsMin, group->BoundsMax, {2, -4, 4, 16, 1, 28});
    EXPECT_EQ(coasts.GetCoastCount(), 3);
    EXPECT_EQ(west->GetKey(), 3);
    EXPECT_EQ(west->GetOwner(), &coasts);

    // An update replaces the line's box and widens the group's.
    const std::vector<COAST_INPUT_POINT> moved = Points({{30, 2, 40, 0}, {31, 2, 41, 0}});
    coasts.UpdateCoast(east, Setting(1), 2, moved.data());
    ExpectBox(east->m_BoundsMin, east->m_BoundsMax, {30, 2, 40, 31, 2, 41});
    EXPECT_EQ(east->GetKind(), 1);
    // The minimum still comes from the west line. The maximum x rises from 16 to 31 and z from 28
    // to 41, while nothing shrinks although the east line has left its former place.
    ExpectBox(group->BoundsMin, group->BoundsMax, {2, -4, 4, 31, 2, 41});

    // A removed line leaves its place in the box.
    coasts.RemoveCoast(west);
    EXPECT_EQ(group->Lines, (std::vector<CCoastLine*> {east}));
    // The remaining line starts at x 30, yet the box still starts at 2: removal takes a line out
    // of the list and does not work the box out again.
    ExpectBox(group->BoundsMin, group->BoundsMax, {2, -4, 4, 31, 2, 41});
    EXPECT_EQ(coasts.GetCoastCount(), 2);
    coasts.RemoveCoast(far);
    EXPECT_EQ(coasts.GetGroups().size(), 2u) << "a group stays when its last line goes";
    EXPECT_TRUE(coasts.GetGroups()[1]->Lines.empty());
}

TEST(CoastManager, ALineOfFewerThanTwoPointsKeepsNoneAndAnEmptyBox)
{
    CCoastManager coasts;
    // A single point has no segment and so no side to be moved along. The line itself is still
    // made and joins its group.
    CCoastLine* single = Add(coasts, 9, Points({{1, 2, 3, 4}}));
    EXPECT_EQ(single->GetPointCount(), 0);
    EXPECT_FALSE(single->HasBounds());
    COASTGROUP* group = coasts.FindGroup(9);
    ASSERT_NE(group, nullptr);
    // The box starts inside out, with the largest float as minimum and its negative as maximum, so
    // the first point taken in replaces both.
    EXPECT_EQ(group->BoundsMin.x, 3.4028235e38f) << "the group's box stays empty";
    EXPECT_EQ(group->BoundsMax.x, -3.4028235e38f);
    // The command form takes the setting's bytes as the world writes them.
    COAST_PARAMETERS setting = Setting(1, 0.5f);
    // Different values in separate fields show that the bytes land in the right places.
    setting.MinWaveWidth = 2.0f;
    setting.Seed = 7.0f;
    const std::vector<COAST_INPUT_POINT> points = Points({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}});
    // This overload takes raw bytes, which must be laid out exactly as COAST_PARAMETERS and an
    // array of COAST_INPUT_POINT.
    CCoastLine* line = coasts.AddCoast(9, reinterpret_cast<const uint8*>(&setting), 3,
                                       reinterpret_cast<const uint8*>(points.data()));
    EXPECT_EQ(line->GetPointCount(), 3);
    EXPECT_EQ(line->GetSetting().MinWaveWidth, 2.0f);
    EXPECT_EQ(line->GetSetting().Seed, 7.0f);
    EXPECT_EQ(line->GetIntensity(), 0.5f);
    EXPECT_EQ(line->GetKind(), 1);
    // Both lines carry key 9, so the second joined the group the first one made.
    EXPECT_EQ(coasts.GetGroups().size(), 1u);
}

// A breaking wave of two points 4 apart along x, each moving across the
// coast in (0.6, 0.8), with crest run 2, width 3 and alpha 0.5; intensity 0.8.
TEST(CoastManager, ABreakingWavesRecordsFollowItsPlaceInItsLife)
{
    struct Case
    {
        float age, lifeTime;
        // The shape values a, b, d, e and the factor the width shrinks by.
        float a, b, d, e, widthFactor;
    };
    // Up to 70 % of the lifetime the shape follows u = age / (0.7 * lifeTime): 3.5 of 10 gives u =
    // 0.5, and 5.95 gives 0.85. There a is sqrt(2) * sin(pi * u / 4), which is 0.5412 at u = 0.5.
    // In the last 30 % a falls back to 0.75, and b and d fade to zero.
    const Case cases[] = {
        {0.0f, 10.0f, 0.0f, 0.0f, -1.8333333f, 0.0f, 0.4f},
        {3.5f, 10.0f, 0.5411961f, 0.0f, -0.1666667f, 0.7818315f, 0.4f},
        // u = 0.7: the falling branch begins.
        {4.9f, 10.0f, 0.7389246f, 0.0f, 0.5f, 1.0f, 0.4f},
        {5.95f, 10.0f, 0.8755311f, 0.5f, 0.75f, 0.5f, 0.7f},
        // The last 30 %: the width stays.
        {8.5f, 10.0f, 0.9267767f, 0.7071068f, 0.7071068f, 0.1f, 1.0f},
        {10.0f, 10.0f, 0.75f, 0.0f, 0.0f, 0.1f, 1.0f},
    };
    const float H = 2.0f;
    const float W = 3.0f;
    const float alpha = 0.5f;
    // The direction has length 1, so a shift along it is a true distance.
    const D3DXVECTOR2 dir(0.6f, 0.8f);
    for (const Case& c : cases) {
        CCoastManager coasts;
        // No points and a null pointer are allowed here; the line holds just the waves inserted
        // into it.
        CCoastLine* line = coasts.AddCoast(1, Setting(0, 0.8f), 0, nullptr);
        Insert(line, 
            Wave(c.age, c.lifeTime, {WavePoint(10, 20, dir.x, dir.y, H, W, alpha), WavePoint(14, 20, dir.x, dir.y, H, W, alpha)}));
        coasts.AppendWaveInstances(*line);
        ASSERT_EQ(coasts.GetInstanceCount(0), 2) << c.age;
        const COASTINSTANCE* records = coasts.GetInstances(0);
        for (int32 j = 0; j < 2; ++j) {
            const COASTINSTANCE& r = records[j];
            // In the first row this is 0 - 2.25 + 0.9 = -1.35, so the first record's x is 10 - 0.6
            // * 1.35 = 9.19. The two width terms keep the place 0.75 of the side vector behind the
            // record fixed while the width changes.
            const float shift = c.a * H - 0.75f * W + 0.75f * W * c.widthFactor;
            const float x = 10.0f + 4.0f * static_cast<float>(j);
            EXPECT_NEAR(r.X, x + dir.x * shift, 1e-4f) << c.age;
            EXPECT_NEAR(r.Z, 20.0f + dir.y * shift, 1e-4f) << c.age;
            // The side vector has the width as its length: 3 * 0.4 = 1.2 in the first rows.
            EXPECT_NEAR(r.SideX, dir.x * W * c.widthFactor, 1e-5f) << c.age;
            EXPECT_NEAR(r.SideZ, dir.y * W * c.widthFactor, 1e-5f) << c.age;
            EXPECT_NEAR(r.Shade[0], alpha * c.b, 1e-5f) << c.age;
            EXPECT_FLOAT_EQ(r.Shade[1], static_cast<float>(j)) << "the fraction along the wave";
            // The value is not clamped: the first row expects 0.5 * -1.8333 = -0.9167.
            EXPECT_NEAR(r.Shade[2], alpha * c.d, 1e-5f) << c.age;
            EXPECT_NEAR(r.Shade[3], 0.8f * c.e, 1e-5f) << c.age;
        }
    }
}

TEST(CoastManager, TwoWavesOfAnArrayAreOneStripJoinedByTwoZeroWidthRecords)
{
    CCoastManager coasts;
    CCoastLine* line = coasts.AddCoast(1, Setting(1), 0, nullptr);
    // The legs are 3 and 4 long, so the distances are 0, 3 and 7 and the middle fraction is 3/7.
    // The width of 9 shows up in no record: a still wave is moved by its advance, and that is also
    // the length of its side vector.
    Insert(line, Wave(0.0f, 0.0f, {WavePoint(0, 0, 0, 1, 2, 9, 1), WavePoint(3, 0, 0, 1, 2, 9, 1),
                                              WavePoint(3, 4, 0, 1, 2, 9, 1)}));
    Insert(line, Wave(1.0f, 0.0f, {WavePoint(10, 0, 1, 0, 1, 9, 1), WavePoint(10, 6, 1, 0, 1, 9, 1)}));
    coasts.AppendWaveInstances(*line);
    // Three records, two for the joint and two for the second wave.
    ASSERT_EQ(coasts.GetInstanceCount(1), 3 + 2 + 2);
    EXPECT_EQ(coasts.GetInstanceCount(0), 0);
    struct Expected
    {
        float x, z, sideX, sideZ, distance, fraction;
    };
    // Rows 3 and 4 are the joint: the last record of the first wave and the first of the second,
    // both with side zero. The triangles between the waves then have no area and nothing is drawn
    // there. Distance and fraction start again at 0 with the second wave.
    const Expected expected[] = {
        {0, 2, 0, 2, 0, 0},      {3, 2, 0, 2, 3, 3.0f / 7.0f}, {3, 6, 0, 2, 7, 1},
        {3, 6, 0, 0, 7, 1},      {11, 0, 0, 0, 0, 0},          {11, 0, 1, 0, 0, 0},
        {11, 6, 1, 0, 6, 1},
    };
    const COASTINSTANCE* records = coasts.GetInstances(1);
    for (int32 k = 0; k < 7; ++k) {
        const Expected& e = expected[k];
        EXPECT_FLOAT_EQ(records[k].X, e.x) << k;
        EXPECT_FLOAT_EQ(records[k].Z, e.z) << k;
        EXPECT_FLOAT_EQ(records[k].SideX, e.sideX) << k;
        EXPECT_FLOAT_EQ(records[k].SideZ, e.sideZ) << k;
        EXPECT_FLOAT_EQ(records[k].Shade[0], 0.0f) << k;
        EXPECT_FLOAT_EQ(records[k].Shade[1], e.distance) << k;
        EXPECT_FLOAT_EQ(records[k].Shade[2], e.fraction) << k;
        EXPECT_FLOAT_EQ(records[k].Shade[3], 1.0f) << k;
    }
    // A second line of the same kind goes on in the same strip.
    CCoastLine* second = coasts.AddCoast(1, Setting(1), 0, nullptr);
    // The joint is also made across lines, because the array of a kind is drawn as one strip
    // whichever line a wave came from.
    Insert(second, Wave(0.0f, 0.0f, {WavePoint(20, 0, 0, 1, 0, 9, 1), WavePoint(21, 0, 0, 1, 0, 9, 1)}));
    coasts.AppendWaveInstances(*second);
    EXPECT_EQ(coasts.GetInstanceCount(1), 7 + 2 + 2);
    // A new frame starts the arrays again.
    coasts.UpdateWaves();
    EXPECT_EQ(coasts.GetInstanceCount(1), 0);
}

TEST(CoastManager, WavesThatHaveNotBegunOrHaveNoLengthOrLifeAddNoRecords)
{
    const std::vector<COASTWAVEPOINT> two = {WavePoint(0, 0, 0, 1, 1, 2, 1), WavePoint(4, 0, 0, 1, 1, 2, 1)};
    // The total length is zero here, so a fraction along the wave would divide by zero.
    const std::vector<COASTWAVEPOINT> same = {WavePoint(5, 5, 0, 1, 1, 2, 1), WavePoint(5, 5, 0, 1, 1, 2, 1)};
    struct Case
    {
        const char* what;
        int32 kind;
        SWave wave;
        int32 records;
    };
    // A breaking wave divides its age by its lifetime and cannot do without one. A still wave does
    // not use it, so a lifetime of 0 still gives two records.
    const Case cases[] = {
        {"a wave still waiting", 0, Wave(-0.5f, 10.0f, two), 0},
        {"a single point", 0, Wave(1.0f, 10.0f, {two[0]}), 0},
        {"a breaking wave without a lifetime", 0, Wave(0.0f, 0.0f, two), 0},
        {"coinciding points", 0, Wave(1.0f, 10.0f, same), 0},
        {"coinciding points of a still wave", 1, Wave(0.0f, 0.0f, same), 0},
        {"a still wave without a lifetime", 1, Wave(0.0f, 0.0f, two), 2},
        {"a kind that is not drawn", 2, Wave(1.0f, 10.0f, two), 0},
    };
    for (const Case& c : cases) {
        CCoastManager coasts;
        CCoastLine* line = coasts.AddCoast(1, Setting(c.kind), 0, nullptr);
        Insert(line, c.wave);
        coasts.AppendWaveInstances(*line);
        // The sum over both arrays also catches records that went into the wrong one.
        EXPECT_EQ(coasts.GetInstanceCount(0) + coasts.GetInstanceCount(1), c.records) << c.what;
        EXPECT_EQ(coasts.GetInstanceCount(c.kind), c.kind < 2 ? c.records : 0) << c.what;
    }
    // A wave that adds nothing between two others makes no joint of its own.
    CCoastManager coasts;
    CCoastLine* line = coasts.AddCoast(1, Setting(0), 0, nullptr);
    // The middle wave has not begun. The 6 records expected below are two waves and one joint; a
    // joint made before the wave was found empty would give 8.
    for (const SWave& wave : {Wave(1.0f, 10.0f, two), Wave(-1.0f, 10.0f, two), Wave(2.0f, 10.0f, two)})
        Insert(line, wave);
    coasts.AppendWaveInstances(*line);
    EXPECT_EQ(coasts.GetInstanceCount(0), 2 + 2 + 2);
    EXPECT_EQ(coasts.GetInstanceCount(2), 0);
    // A kind that is not drawn has no array, so callers get null and a count of 0.
    EXPECT_EQ(coasts.GetInstances(2), nullptr);
    EXPECT_EQ(coasts.GetCoastTexture(2), coasts.GetCoastTexture(0));
}

TEST(CoastManager, SprayIdsStartAtOneAndEmptyEffectEntriesAreSkipped)
{
    CTestGameInterface gi;
    // The spray calls reach the effect manager through the engine, so the manager is installed
    // there first.
    auto* coasts = gi.Install(MANAGER_COAST, new CCoastManager);
    EXPECT_EQ(coasts->AcquireSpray(), 1);
    // Entry 0 is made too; the effect manager has no effect to give.
    ASSERT_EQ(coasts->GetSprayEffects().size(), 2u);
    EXPECT_EQ(coasts->GetSprayEffects()[1], nullptr);
    EXPECT_EQ(coasts->AcquireSpray(), 2);
    EXPECT_EQ(coasts->GetSprayEffects().size(), 3u);
    // Entry 2 holds no effect, so starting it must do nothing and not follow the null pointer.
    coasts->StartSpray(2, 1.0f, 0.1f, 2.0f, 500);
    coasts->ReleaseSpray(1);
    EXPECT_EQ(coasts->AcquireSpray(), 1) << "a released id is handed out again";
    EXPECT_EQ(coasts->GetSprayEffects().size(), 3u) << "the list grows only for new ids";
    // Ids outside the list are not given back.
    for (int32 id : {-1, 3, 40}) {
        // The list has entries 0 to 2, which makes 3 the first id past its end. If one of these
        // ids were taken back, the next AcquireSpray would hand it out without the list growing.
        coasts->ReleaseSpray(id);
        coasts->StartSpray(id, 0.0f, 0.0f, 0.0f, 0);
    }
    EXPECT_EQ(coasts->AcquireSpray(), 3);
    EXPECT_EQ(coasts->GetSprayEffects().size(), 4u);
    // The test deletes the manager itself, so its slot is emptied first; otherwise the engine
    // would be left with a pointer to freed memory.
    gi.m_TestEngine.m_Managers[MANAGER_COAST] = nullptr;
    delete coasts;
}

TEST(CoastManager, TheStartFailsWithoutTheStripBuffer)
{
    RenderLog log;
    for (bool withBuffers : {false, true}) {
        CTestBackEnd engine(log);
        // Decides whether the back end can make buffers, and must be set before the engine starts.
        engine.m_WithBuffers = withBuffers;
        const std::vector<int32> words = TestStartupWords();
        ASSERT_EQ(engine.Initialize(words.data(), DeviceSettings(), RenderSettingsRecord()), 1);
        CCoastManager coasts;
        // The manager is not installed in the engine, so it gets its pointer by hand before Init
        // asks for the buffer.
        coasts.engine = &engine;
        EXPECT_EQ(coasts.Init(), withBuffers ? 1 : 0);
        EXPECT_EQ(coasts.GetIndexVertexBuffer() != nullptr, withBuffers);
        // A COASTINSTANCE is eight floats, which fill two constants of four. With 44 instances a
        // draw takes 88 constants.
        EXPECT_EQ(coasts.GetConstantsPerInstance(), 2);
        EXPECT_EQ(coasts.GetInstancesPerDraw(), 44);
        // Release also runs after the failed Init, so it must cope with a strip buffer that was
        // never made.
        coasts.Release();
    }
}

// A running headless engine with the game's coast graphics in its data folder. Tests write
// commands, call Frame to have them run, and then look at the manager.
class CoastManagerEngine : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        const std::filesystem::path coast = "data/graphics/effects/coast";
        // The source starts at QUOR_GAME_DIR, while the target is relative to the current
        // directory. The files must be in place before a scene with surf asks for them.
        std::filesystem::create_directories(coast);
        std::filesystem::copy(std::filesystem::path(QUOR_GAME_DIR) / coast, coast,
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(Start());
    }
    CCoastManager* Coasts() const { return dynamic_cast<CCoastManager*>(Engine()->GetManager(MANAGER_COAST)); }
    // Closes the commands written so far into a frame and runs it. Nothing written by the helpers
    // below has an effect before this.
    void Frame()
    {
        BeginFrame();
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    // The fields must be written in the order the command is read: id, key, the setting's bytes,
    // the point count and then the points. The count has to match the bytes that follow.
    void AddCommand(int32 id, int32 key, const std::vector<COAST_INPUT_POINT>& points, int32 kind = 0)
    {
        const COAST_PARAMETERS setting = Setting(kind);
        CCommand(Writer(), RC_ADD_COAST)
            .Int(id)
            .Int(key)
            .Bytes(&setting, sizeof(setting))
            .Int(static_cast<int32>(points.size()))
            .Bytes(points.data(), static_cast<uint32>(points.size() * sizeof(COAST_INPUT_POINT)));
    }
    // Carries no key, so an update cannot move a line to another group.
    void UpdateCommand(int32 id, const std::vector<COAST_INPUT_POINT>& points, int32 kind = 0)
    {
        const COAST_PARAMETERS setting = Setting(kind);
        CCommand(Writer(), RC_UPDATE_COAST)
            .Int(id)
            .Bytes(&setting, sizeof(setting))
            .Int(static_cast<int32>(points.size()))
            .Bytes(points.data(), static_cast<uint32>(points.size() * sizeof(COAST_INPUT_POINT)));
    }
};

TEST_F(CoastManagerEngine, TheStripBufferHoldsTwoVerticesPerInstanceRecord)
{
    CVertexBuffer* buffer = Coasts()->GetIndexVertexBuffer();
    ASSERT_NE(buffer, nullptr);
    // 44 instances with two vertices of 8 bytes each make 704 bytes.
    EXPECT_EQ(buffer->GetSize(), 704);
    EXPECT_EQ(buffer->GetStride(), 8);
    const auto* pairs = static_cast<const float*>(buffer->Lock(0, 0));
    ASSERT_NE(pairs, nullptr);
    // Each instance has the vertices (i, 1) and (i, 0): the first float picks the instance record,
    // the second tells the two edges of the strip apart.
    for (int32 i = 0; i < 44; ++i) {
        EXPECT_EQ(pairs[i * 4], static_cast<float>(i));
        EXPECT_EQ(pairs[i * 4 + 1], 1.0f) << i;
        EXPECT_EQ(pairs[i * 4 + 2], static_cast<float>(i));
        EXPECT_EQ(pairs[i * 4 + 3], 0.0f) << i;
    }
    buffer->Unlock();
}

TEST_F(CoastManagerEngine, TheCoastCommandsAddUpdateAndRemoveLinesOfTheirGroup)
{
    AddCommand(60, 3, Points({{10, 0, 10, 1}, {20, 0, 10, 1}}));
    AddCommand(61, 3, Points({{10, 0, 20, 1}, {20, 0, 20, 1}}));
    AddCommand(62, 7, Points({{0, 0, -400, 1}, {10, 0, -400, 1}}));
    // An id in use makes nothing.
    AddCommand(60, 3, Points({{90, 0, 90, 1}, {95, 0, 90, 1}}));
    Frame();
    // Three and not four: the second command with id 60 was ignored, and its points near x 90 are
    // not in the box either.
    ASSERT_EQ(Coasts()->GetCoastCount(), 3);
    ASSERT_EQ(Coasts()->GetGroups().size(), 2u);
    COASTGROUP* group = Coasts()->FindGroup(3);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Lines.size(), 2u);
    // Lines along +x have the side (0, 1): the offset 1 moves them to z - 1.
    ExpectBox(group->BoundsMin, group->BoundsMax, {10, 0, 9, 20, 0, 20});
    CCoastLine* second = group->Lines[1];
    // The line is changed in place, so the pointer taken above stays good and is compared again
    // after the frame.
    UpdateCommand(61, Points({{10, 0, 20, 1}, {20, 0, 30, 1}}), 1);
    // An id that names no coast line changes nothing.
    UpdateCommand(99, Points({{500, 0, 500, 1}, {510, 0, 500, 1}}));
    CCommand(Writer(), RC_REMOVE_COAST).Int(60);
    CCommand(Writer(), RC_REMOVE_COAST).Int(98);
    Frame();
    EXPECT_EQ(group->Lines, (std::vector<CCoastLine*> {second}));
    EXPECT_EQ(second->GetKind(), 1);
    // The diagonal line moves by (1, -1) / sqrt(2) and widens the box.
    const float shift = 0.70710678f;
    EXPECT_FLOAT_EQ(group->BoundsMin.x, 10.0f);
    EXPECT_FLOAT_EQ(group->BoundsMin.z, 9.0f);
    EXPECT_NEAR(group->BoundsMax.x, 20.0f + shift, 1e-5f);
    // The end was sent at z 30 and its record moved down to about 29.29; the box keeps the sent
    // point.
    EXPECT_FLOAT_EQ(group->BoundsMax.z, 30.0f);
    EXPECT_NEAR(second->GetRecords()[0].X, 10.0f + shift, 1e-5f);
    EXPECT_NEAR(second->GetRecords()[0].Z, 20.0f - shift, 1e-5f);
    EXPECT_EQ(Coasts()->GetCoastCount(), 2);
}

TEST_F(CoastManagerEngine, OnlyTheVisibleLinesOfVisibleGroupsFillTheArrays)
{
    // The camera stands at z -20, 40 up, and looks down towards z 15, so the lines at z -200 and
    // -400 lie behind it.
    const float eye[3] = {15.0f, 40.0f, -20.0f};
    const float target[3] = {15.0f, 0.0f, 15.0f};
    CurrentCamera(Writer(), 70, eye, target);
    Frame();
    AddCommand(60, 3, Points({{10, 0, 10, 1}, {20, 0, 10, 1}}));
    // In the group's box, but behind the camera.
    AddCommand(61, 3, Points({{10, 0, -200, 1}, {20, 0, -200, 1}}));
    AddCommand(62, 7, Points({{0, 0, -400, 1}, {10, 0, -400, 1}}));
    Frame();
    COASTGROUP* near = Coasts()->FindGroup(3);
    COASTGROUP* behind = Coasts()->FindGroup(7);
    ASSERT_TRUE(near && behind);
    EXPECT_EQ(near->Visible, 1);
    EXPECT_EQ(near->Lines[0]->m_Visible, 1);
    // Lines are tested on their own within a visible group, so one of them can be left out.
    EXPECT_EQ(near->Lines[1]->m_Visible, 0);
    EXPECT_EQ(behind->Visible, 0);
    EXPECT_EQ(behind->Lines[0]->m_Visible, 0);

    const SWave wave = Wave(3.5f, 10.0f, {WavePoint(12, 10, 0, 1, 1, 2, 1), WavePoint(16, 10, 0, 1, 1, 2, 1),
                                              WavePoint(19, 10, 0, 1, 1, 2, 1)});
    // The same wave goes into all three lines. A second line drawn by mistake would add its three
    // records and a joint of two, giving 8 instead of 3.
    for (COASTGROUP* group : {near, behind})
        for (CCoastLine* line : group->Lines)
            Insert(line, wave);
    Frame();
    EXPECT_EQ(Coasts()->GetInstanceCount(0), 3) << "the waves of the one line in view";
    // Turned away, the camera sees neither group.
    const float away[3] = {15.0f, 40.0f, 800.0f};
    CameraCommand(Writer(), RC_UPDATE_CAMERA, 70, eye, away);
    Frame();
    EXPECT_EQ(near->Visible, 0);
    EXPECT_EQ(near->Lines[0]->m_Visible, 0);
    EXPECT_EQ(Coasts()->GetInstanceCount(0), 0);
}

TEST_F(CoastManagerEngine, TheFirstSceneWithSurfRequestsTheShaderTexturesAndSprayLifetimeOnce)
{
    const float eye[3] = {15.0f, 40.0f, -20.0f};
    const float target[3] = {15.0f, 0.0f, 15.0f};
    CurrentCamera(Writer(), 70, eye, target);
    Frame();
    // Loading waits for surf to draw, so a world without a coast line asks for no shader or
    // texture.
    EXPECT_FALSE(Coasts()->AreResourcesLoaded()) << "no surf, nothing to load";
    AddCommand(60, 3, Points({{10, 0, 10, 1}, {20, 0, 10, 1}}));
    Frame();
    ASSERT_TRUE(Coasts()->AreResourcesLoaded());
    CShader* shader = Coasts()->GetShader();
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetDefines().size(), 1u);
    EXPECT_STREQ(shader->GetDefines()[0].m_Name.GetString(), "COAST_ARRAY_SIZE");
    // 44 instances of two constants each: the shader's array must match what one draw fills.
    EXPECT_STREQ(shader->GetDefines()[0].m_Value.GetString(), "88");
    // Beginning the technique shows that the shader compiles with this define, which the pointer
    // alone would not.
    EXPECT_EQ(shader->BeginTechnique(0), 1) << "the surf shader compiles";
    shader->EndTechnique();
    EXPECT_NE(Coasts()->GetCoastTexture(0), nullptr);
    EXPECT_NE(Coasts()->GetCoastTexture(1), nullptr);
    EXPECT_NE(Coasts()->GetCoastTexture(0), Coasts()->GetCoastTexture(1));
    EXPECT_NE(Coasts()->GetFoamTexture(), nullptr);
    // The test folder holds no spume effect: its length is unknown.
    EXPECT_EQ(Coasts()->GetSprayLifetime(), 0u);
    // Counted before the second line is added, so that another request for the shader would show
    // as a higher number.
    const size_t shaders = Shaders()->GetShaderCount();
    // A new key makes a new group, and even that must not load the resources again.
    AddCommand(61, 4, Points({{10, 0, 12, 1}, {20, 0, 12, 1}}));
    Frame();
    EXPECT_EQ(Coasts()->GetShader(), shader);
    EXPECT_EQ(Shaders()->GetShaderCount(), shaders);
}

} // namespace
