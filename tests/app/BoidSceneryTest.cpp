// The bundled map's gull flock through the program's own paths: made at the
// level start, left out of the savegame and made anew when the savegame is
// loaded; and scenery is not state: a run with the boids flying and one with
// the boid switch off and another platform seed give the same tick checksums
// and the same savegames.

#include "LevelStartTestSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/PropertyBoid.h"
#include "Components2/GOP/PropertyBoidSpawner.h"
#include "al/ALCameraHandle.h"
#include "platform/CrtRandom.h"

namespace
{

// The fixture finds the gulls and their spawner by scanning the world's simple registry, so its
// helpers work only between Start and End. One test checks the flock at the level start, writes a
// text and a binary savegame, and checks it again after loading each. The other plays the same
// level twice through Run, which records checksums, savegame texts and whether a gull moved, and
// then compares the two records. Each level is ended before the next one starts.
constexpr int32 kGull = 110500;
constexpr int32 kGullFlock = 110501;
constexpr size_t kFlockSize = 5;
// North's second flock, the songbirds over the forester's wood.
constexpr size_t kNorthFlocks = 2;

class BoidSceneryTest : public CLevelStartFixture
{
protected:
    // Both conditions are needed: the boid property alone would let in the map's second flock,
    // which has another GUID. The order is the registry's, and Run relies on it when it pairs
    // positions by index.
    std::vector<CPropertyBoid*> Boids() const
    {
        std::vector<CPropertyBoid*> boids;
        for (CBaseObject* object : World()->GetRegistry(CGOPManager::REGISTRY_SIMPLE)->GetObjectList())
            if (auto* boid = static_cast<CPropertyBoid*>(object->GetProperty(PROPERTYTYPE_BOID));
                boid && object->m_GUID == kGull)
                boids.push_back(boid);
        return boids;
    }
    CBaseObject* SpawnerObject() const
    {
        for (CBaseObject* object : World()->GetRegistry(CGOPManager::REGISTRY_SIMPLE)->GetObjectList())
            if (object->m_GUID == kGullFlock)
                return object;
        return nullptr;
    }
    // Null when the spawner object is missing or lacks the property, which ExpectFlock turns into
    // a failure before using it.
    const CPropertyBoidSpawner* Spawner() const
    {
        const CBaseObject* object = SpawnerObject();
        return object ? static_cast<const CPropertyBoidSpawner*>(object->GetProperty(PROPERTYTYPE_BOIDSPAWNER))
                      : nullptr;
    }
    // The flock as the spawner lists it: every gull of the world, homed there.
    void ExpectFlock(const char* when)
    {
        const CPropertyBoidSpawner* spawner = Spawner();
        ASSERT_NE(spawner, nullptr) << when;
        EXPECT_EQ(spawner->GetFlock().size(), kFlockSize) << when;
        const std::vector<CPropertyBoid*> boids = Boids();
        // The world is counted apart from the spawner's own list. Gulls restored from a savegame
        // beside newly made ones would give ten here, even if the spawner listed just five.
        EXPECT_EQ(boids.size(), kFlockSize) << when;
        for (const CPropertyBoid* boid : boids) {
            EXPECT_EQ(boid->GetHome(), SpawnerObject()->m_ID) << when;
            EXPECT_NE(boid->GetMind(), nullptr) << when;
            EXPECT_TRUE(CGOPManager::IsSceneryHID(boid->GetOwnerHID())) << when;
        }
    }

    // A full run holds 300 checksums, one per tick, and three savegame texts, from ticks 100, 200
    // and 300.
    struct SRun {
        std::vector<int32> m_Checksums;
        std::vector<std::string> m_Savegames;
        bool m_BoidsMoved = false;
    };
    SRun Run(bool boids, uint32 seed)
    {
        SRun run;
        // Each run starts as the first game of the process does.
        g_GameCreateParameters = CGameCreateParameters();
        EXPECT_TRUE(Start(u"data/maps/FirstIsles.www"));
        // Without an engine the record stays empty, and the calling test then fails on its sizes.
        if (!m_Control->m_GameEngine)
            return run;
        World()->SetBoidsEnabled(boids);
        // A camera right above the flock, so the flying run really flies.
        m_Layer.SetCameraFile("");
        m_Layer.CreateCameraAndLighting();
        CALCameraHandle& camera = *m_Layer.GetCameraHandle();
        const D3DXVECTOR3 at = SpawnerObject()->GetRenderPosition();
        // The eye has the target's x and z and stands 30 higher, so the view is straight down on
        // the spawner.
        const float eye[3] = {at.x, at.y + 30.0f, at.z};
        const float target[3] = {at.x, at.y, at.z};
        camera.SetEyeAndTarget(eye, target);
        std::vector<CFixedVector3> start;
        for (const CPropertyBoid* boid : Boids())
            start.push_back(boid->GetPosition());
        // Seeded after the level start and the camera set-up, so the ticks begin from exactly this
        // seed. A simulation step drawing from this generator would make the two runs' checksums
        // part.
        Platform::CrtSrand(seed);
        for (int32 tick = 1; tick <= 300; ++tick) {
            EXPECT_TRUE(Tick()) << tick;
            run.m_Checksums.push_back(m_Control->m_GameEngine->GetCheckSumCounter().GetValue());
            if (tick % 100 == 0) {
                Digest();
                run.m_Savegames.push_back(m_LastDigestText);
            }
        }
        // Only the first and last positions are compared, and one displaced gull is enough to
        // count as movement.
        const std::vector<CPropertyBoid*> now = Boids();
        for (size_t i = 0; i < now.size() && i < start.size(); ++i)
            run.m_BoidsMoved = run.m_BoidsMoved || !CFixedVector3::Equals(now[i]->GetPosition(), start[i]);
        End();
        return run;
    }
};

} // namespace

TEST_F(BoidSceneryTest, TheSpawnerMakesItsFlockAtLoadTheSavegameHoldsNoneAndLoadingMakesItAnew)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ExpectFlock("at the level start");
    // Two flocks of five give ten; the number is kept to compare with the island's count after
    // each load.
    const int32 islandBoids = SpawnerObject()->GetIsland()->m_BoidCount;
    EXPECT_EQ(islandBoids, static_cast<int32>(kNorthFlocks * kFlockSize));
    for (int32 i = 0; i < 5; ++i)
        ASSERT_TRUE(Tick());
    Digest();
    EXPECT_EQ(m_LastDigestText.find("<Boid>"), std::string::npos);
    EXPECT_EQ(m_LastDigestText.find("<m_GUID>110500</m_GUID>"), std::string::npos);
    // The spawner itself must be in the savegame, since loading makes the flock from it. This also
    // shows that the GUID pattern searched for above is written the way the savegame writes it.
    EXPECT_NE(m_LastDigestText.find("<m_GUID>110501</m_GUID>"), std::string::npos);
    std::filesystem::create_directories("savegames");
    for (const bool binary : {false, true}) {
        const std::string file = binary ? "savegames/flock_bin.sww" : "savegames/flock_text.sww";
        ASSERT_TRUE(WriteSavegame(file, binary)) << binary;
    }
    End();
    for (const bool binary : {false, true}) {
        const std::string file = binary ? "savegames/flock_bin.sww" : "savegames/flock_text.sww";
        ASSERT_TRUE(Start(Platform::Utf8ToUtf16(file.c_str()))) << binary;
        // Guards against a false pass: a level started fresh would also have a complete flock.
        ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
        ExpectFlock(binary ? "loaded from binary" : "loaded from text");
        // The island counts the new flock once.
        EXPECT_EQ(SpawnerObject()->GetIsland()->m_BoidCount, islandBoids) << binary;
        End();
    }
}

TEST_F(BoidSceneryTest, SceneryIsNotStateFlyingOrFrozenWithAnotherSeed)
{
    const SRun flying = Run(true, 1);
    const SRun frozen = Run(false, 4242);
    ASSERT_EQ(flying.m_Checksums.size(), 300u);
    // These two checks keep the comparison from being empty: had both runs flown or both stood
    // still, equal checksums would prove nothing about the boids.
    EXPECT_TRUE(flying.m_BoidsMoved) << "the flying run must fly";
    EXPECT_FALSE(frozen.m_BoidsMoved);
    EXPECT_EQ(flying.m_Checksums, frozen.m_Checksums);
    ASSERT_EQ(flying.m_Savegames.size(), frozen.m_Savegames.size());
    for (size_t i = 0; i < flying.m_Savegames.size(); ++i) {
        const std::string& a = flying.m_Savegames[i];
        const std::string& b = frozen.m_Savegames[i];
        size_t at = 0;
        // Finds the first differing byte, or the shorter text's length if one is the beginning of
        // the other.
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        // The excerpt starts up to 200 bytes before the difference: at byte 1000 it covers 800 to
        // 1199, at byte 50 it starts at 0.
        const size_t from = at > 200 ? at - 200 : 0;
        EXPECT_TRUE(a == b) << "savegame after " << (i + 1) * 100 << " ticks, at byte " << at
                            << "\nflying: " << a.substr(from, 400) << "\nfrozen: " << b.substr(from, 400);
    }
}
