// Boids and their spawner on the bundled gull flock in a small world: the
// flock made with its begin times and scenery HIDs, the island's budget of
// shown boids, the step with its speed band and climb limit, the bank angle,
// the freezing far from the camera or with the switch off, and the boids of a
// vanished spawner leaving by themselves. The platform's generator is seeded.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/PropertyBoid.h"
#include "Components2/GOP/PropertyBoidSpawner.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/Steering.h"
#include "al/ALCameraHandle.h"
#include "al/ALOverlays.h"
#include "tests/al/LayerWithParts.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "platform/CrtRandom.h"
#include "platform/WideString.h"

#include "GameFolderTest.h"
#include "TestManagers.h"
#include "WorldFileTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32 kGull = 110500;
constexpr int32 kGullFlock = 110501;
// SetUp defines this flock itself, with ten boids over an area size of 4, so that percentages of
// the flock come out as whole boids.
constexpr int32 kTenFlock = 110590;
constexpr int32 kIsland = 1;

// Positions are 20.12 fixed point: 4096 units to a tile, and 2048 more to reach its middle.
// TileCentre(30, 30) gives x = z = 30 * 4096 + 2048 = 124928. The height is the last argument but
// the middle component of the vector.
CFixedVector3 TileCentre(int32 x, int32 z, int64 height = 0)
{
    return CFixedVector3(x * 4096 + 2048, height, z * 4096 + 2048);
}

// The game's world as far as boids care: not the engine's own editor world.
class CBoidWorld : public CRecordingManager {
public:
    explicit CBoidWorld(CALImplementation* layer) : CRecordingManager(layer) {}
    bool IsEditMode() override { return false; }
};

class BoidTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        const std::string assets = "<Groups><Group><Name>Test</Name><Assets>"
                                   "<Asset><Template>BoidSpawner</Template><Values><Standard><Name>ten</Name><GUID>" +
                                   std::to_string(kTenFlock) +
                                   "</GUID></Standard><BoidSpawner><BoidGUID>110500</BoidGUID><BoidCount>10</BoidCount>"
                                   "<BoidAreaSize>4</BoidAreaSize></BoidSpawner></Values></Asset>"
                                   "</Assets></Group></Groups>";
        ASSERT_TRUE(LoadBundledAndTestAssets(assets));
        m_World.SetWorldSize(64, 64);
        m_Island = MakeIsland(m_World, kIsland, 8, 8, 48, 48);
        // The begin ticks of a flock count from this clock, so it has to be set before a test
        // calls Spawn.
        m_World.SetGameTickCounter(1000);
        // Seeded last, right before the test body, so that the draws made while spawning are the
        // same in each run.
        Platform::CrtSrand(7);
    }
    void TearDown() override
    {
        // The objects go first, while the definitions they were made from are still loaded. The
        // definitions are a singleton shared with other tests, so they are loaded again afterwards
        // without the extra flock.
        m_World.ReleaseAllObjects();
        CAssetDefinitions::GetInstance()->Load();
        CGameFolderTest::TearDown();
    }

    // Returns null when the object can't be created, which the tests assert on before using the
    // flock. A later call overwrites m_SpawnerObject, so LookAtSpawner follows the latest spawner.
    CPropertyBoidSpawner* Spawn(int32 guid, int32 x, int32 z)
    {
        const CFixedVector3 at = TileCentre(x, z);
        m_SpawnerObject = m_World.CreateObject(15, guid, 0, &at, 0, 0);
        return m_SpawnerObject ? static_cast<CPropertyBoidSpawner*>(
                                     m_SpawnerObject->GetProperty(PROPERTYTYPE_BOIDSPAWNER))
                               : nullptr;
    }
    // The camera just above the spawner.
    void LookAtSpawner(CALCameraHandle& camera, float distance)
    {
        // Needs a successful Spawn before it, since m_SpawnerObject is dereferenced unchecked. The
        // eye stands straight above the target, so the distance passed in is exactly the one
        // between eye and spawner.
        const D3DXVECTOR3 at = m_SpawnerObject->GetRenderPosition();
        const float eye[3] = {at.x, at.y + distance, at.z};
        const float target[3] = {at.x, at.y, at.z};
        camera.SetEyeAndTarget(eye, target);
    }
    // Sets a boid's state directly, without a step, so neither the speed band nor the climb limit
    // touches the velocity given here until the next Step.
    static void Place(CPropertyBoid* boid, const CFixedVector3& position, const CFixedVector3& velocity)
    {
        boid->GetOwner()->SetPosition(position, false, true);
        boid->SetVelocity(velocity);
    }
    // HIDs asked to be removed since the last call.
    std::vector<int32> NewRemovals()
    {
        std::vector<int32> hids;
        // m_SeenMessages marks how far the queue has been read, so the same queue must keep
        // growing between two calls. A removal has three fields, with the kind first and the HID
        // last. A call whose result is dropped just moves the mark forward.
        const auto& messages = m_World.GetNextGametickMessages();
        for (size_t i = m_SeenMessages; i < messages.size(); ++i)
            if (messages[i].size() == 3 && messages[i][0] == CGOPManager::kRemoveObjectMessage)
                hids.push_back(messages[i][2]);
        m_SeenMessages = messages.size();
        return hids;
    }

    // The layer's camera, made when a test looks at the flock.
    CALCameraHandle& MakeCamera()
    {
        m_Layer.SetCameraFile("");
        m_Layer.CreateCameraAndLighting();
        return *m_Layer.GetCameraHandle();
    }

    // Declared before the world because the world's constructor takes its address: members are
    // built in this order and destroyed in reverse, so the layer outlives the world.
    QuorTest::CLayerWithParts m_Layer;
    CBoidWorld m_World {&m_Layer};
    CIslandRecord* m_Island = nullptr;
    CBaseObject* m_SpawnerObject = nullptr;
    size_t m_SeenMessages = 0;
};

} // namespace

TEST_F(BoidTest, ASpawnerOfFiveMakesItsFlockTwoSecondsApartWithoutTakingGameHIDs)
{
    // Read before spawning. If the five boids drew from this counter too, it would move by six
    // instead of one.
    const int32 nextHID = m_World.PeekNextObjectID();
    CPropertyBoidSpawner* spawner = Spawn(kGullFlock, 30, 30);
    ASSERT_NE(spawner, nullptr);
    // Only the spawner took a HID of the game's counter.
    EXPECT_EQ(m_World.PeekNextObjectID(), nextHID + 1);
    const std::vector<CPropertyBoid*>& flock = spawner->GetFlock();
    ASSERT_EQ(flock.size(), 5u);
    for (size_t i = 0; i < flock.size(); ++i) {
        const CPropertyBoid* boid = flock[i];
        SCOPED_TRACE(i);
        // With the clock at 1000 the five begin ticks are 1000, 3000, 5000, 7000 and 9000.
        EXPECT_EQ(boid->GetBeginTick(), 1000 + 2000 * static_cast<int32>(i));
        EXPECT_TRUE(CGOPManager::IsSceneryHID(boid->GetOwnerHID()));
        EXPECT_EQ(boid->GetHome(), m_SpawnerObject->m_ID);
        EXPECT_NE(boid->GetMind(), nullptr);
        EXPECT_EQ(boid->GetAnim(), CPropertyBoid::kAnimA);
        EXPECT_TRUE(CFixedVector3::Equals(boid->GetVelocity(), CFixedVector3(4096, 0, 0)));
        // On whole tiles of the area (area size 6) and 1.0 to 5.0 over the flat ground.
        const CFixedVector3 at = boid->GetPosition();
        // The low twelve bits are the fraction of a tile, and 2048 is its middle. Shifting right
        // by 12 leaves the tile number, which must lie within 30 - 6 = 24 and 30 + 6 = 36.
        EXPECT_EQ(at.m_x & 4095, 2048);
        EXPECT_GE(at.m_x >> 12, 24);
        EXPECT_LE(at.m_x >> 12, 36);
        EXPECT_GE(at.m_z >> 12, 24);
        EXPECT_LE(at.m_z >> 12, 36);
        EXPECT_GE(at.m_y, 4096);
        EXPECT_LE(at.m_y, 5 * 4096);
        EXPECT_EQ(boid->GetOwner()->GetGridRadius(), CPropertyBoid::kGridRadius);
    }
    // The boids count as visible from the moment they are made, even with no camera; it is their
    // own updates that lower the count.
    EXPECT_EQ(spawner->GetVisibleCount(), 5);
    EXPECT_EQ(m_Island->m_BoidCount, 5);
    // Nothing of the game finds a gull: no blocking, no influence.
    const CPropertyDataContainer* gull = GetAssetByGUID(kGull);
    ASSERT_NE(gull, nullptr);
    EXPECT_EQ(gull->GetBlocking(), nullptr);
    EXPECT_EQ(gull->GetInfluence(), nullptr);
    // The island's budget is given back at once when the spawner goes, though its boids live on
    // for a while.
    m_World.RemoveObject(m_SpawnerObject);
    EXPECT_EQ(m_Island->m_BoidCount, 0);
}

TEST_F(BoidTest, FortyPercentOfTenLetsFourShowAndHidesTheFirstSixToUpdate)
{
    CPropertyBoidSpawner* spawner = Spawn(kTenFlock, 30, 30);
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->GetFlock().size(), 10u);
    // 40 percent of ten allows four. Each boid decides in its own Update from the count at that
    // moment: the first six find 10, 9, 8, 7, 6 and 5 shown and hide, the seventh finds 4 and
    // stays. The update order therefore decides who is hidden.
    m_Island->m_BoidPercentage = 40;
    CALCameraHandle& camera = MakeCamera();
    // Close enough that the distance limit plays no part and the budget alone decides.
    LookAtSpawner(camera, 20.0f);
    std::vector<bool> shown;
    for (CPropertyBoid* boid : spawner->GetFlock()) {
        boid->Update();
        shown.push_back(boid->IsShown());
        const CPropertyMesh* mesh = static_cast<CPropertyMesh*>(boid->GetOwner()->GetProperty(PROPERTYTYPE_MESH));
        ASSERT_NE(mesh, nullptr);
        if (!boid->IsShown()) {
            // A hidden boid keeps its mesh, which is made fully transparent through the alpha
            // component.
            EXPECT_EQ(mesh->GetColour()[3], 0.0f);
        }
    }
    EXPECT_EQ(shown, std::vector<bool>({false, false, false, false, false, false, true, true, true, true}));
    EXPECT_EQ(spawner->GetVisibleCount(), 4);
    // Settled: another round changes nothing; a larger budget shows one more.
    for (CPropertyBoid* boid : spawner->GetFlock())
        boid->Update();
    EXPECT_EQ(spawner->GetVisibleCount(), 4);
    m_Island->m_BoidPercentage = 50;
    // Half of ten allows five while four are shown, so the first boid to update takes the free
    // place.
    spawner->GetFlock()[0]->Update();
    EXPECT_TRUE(spawner->GetFlock()[0]->IsShown());
    EXPECT_EQ(spawner->GetVisibleCount(), 5);
}

TEST_F(BoidTest, TheStepMovesWithTheUnlimitedClimbAndKeepsHalfTheLargerGroundSpeed)
{
    CPropertyBoidSpawner* spawner = Spawn(kGullFlock, 30, 30);
    ASSERT_NE(spawner, nullptr);
    CPropertyBoid* boid = spawner->GetFlock()[0];
    // A mind without behaviours steers by nothing.
    CMindOfBoids* mind = boid->GetMind();
    // A copy, not a reference: RemoveBehavior changes the mind's own list, which would invalidate
    // the iterators of a loop running over it.
    const std::vector<CSteeringBehavior*> behaviours = mind->GetBehaviors();
    for (CSteeringBehavior* behaviour : behaviours)
        mind->RemoveBehavior(behaviour);
    struct SCase {
        CFixedVector3 m_Velocity;  // x, height, z
        CFixedVector3 m_Moved;     // the velocity the move used
        CFixedVector3 m_Kept;      // m_Dir afterwards
    };
    // The climb limit is half the larger of the two ground components, not half the ground length:
    // in the first case max(4096, 819) / 2 = 2048.
    const SCase cases[] = {
        // (1.0, 0.2, 0.7) in x, z, height: the climb is cut to half of 1.0.
        {CFixedVector3(4096, 2867, 819), CFixedVector3(4096, 2867, 819), CFixedVector3(4096, 2048, 819)},
        // Sinking is limited alike.
        {CFixedVector3(0, -2867, 4096), CFixedVector3(0, -2867, 4096), CFixedVector3(0, -2048, 4096)},
        // Within the limit nothing changes.
        {CFixedVector3(4096, 1024, 0), CFixedVector3(4096, 1024, 0), CFixedVector3(4096, 1024, 0)},
        // Too slow: raised to length 1.0 first.
        {CFixedVector3(2048, 0, 0), CFixedVector3(4096, 0, 0), CFixedVector3(4096, 0, 0)},
    };
    for (const SCase& c : cases) {
        // Each case starts again from the same point, so no case depends on where the last one
        // ended.
        const CFixedVector3 start = TileCentre(30, 30, 3 * 4096);
        Place(boid, start, c.m_Velocity);
        // Step is called directly rather than through Update, so the test needs no camera.
        ASSERT_TRUE(boid->Step(100));
        // 409 is 100 milliseconds as a fraction of a second in 20.12: 100 * 4096 / 1000, cut to a
        // whole number. In the first case the height grows by 2867 * 409 / 4096 = 286. Had the
        // climb been limited before the move it would be 204, so this check and the next one
        // together fix the order.
        const CFixedVector3 moved = CFixedVector3::Add(start, CFixedVector3::Scale(c.m_Moved, 409));
        EXPECT_TRUE(CFixedVector3::Equals(boid->GetPosition(), moved)) << boid->GetPosition().m_y;
        EXPECT_TRUE(CFixedVector3::Equals(boid->GetVelocity(), c.m_Kept)) << boid->GetVelocity().m_y;
    }
    // Without a mind there is no step.
    boid->SetMind(nullptr);
    CFixedVector3 position;
    CFixedVector3 velocity;
    EXPECT_FALSE(boid->ComputeStep(100, position, velocity));
}

TEST_F(BoidTest, TheBankTurnsTheShortWayAcrossTheSeamAndStopsAtSixtyDegrees)
{
    // The angle runs from +x towards +z, and the sine and cosine take degrees in 20.12, hence the
    // factor 4096.
    const auto heading = [](int64 degrees) {
        return CFixedVector3(FixedCos(degrees * 4096), 0, FixedSin(degrees * 4096));
    };
    constexpr float kDegree = 0.017453292f;
    struct SCase {
        int64 m_From, m_To;
        float m_Bank;  // degrees
    };
    // The bank is the turn times -2.5, cut at 60 degrees either way. From 170 to -170 the plain
    // difference is -340, but the short way is +20, giving -50. A turn of 90 would give 225 and
    // stops at 60.
    const SCase cases[] = {
        {170, -170, -50.0f}, {-170, 170, 50.0f}, {10, 0, 25.0f}, {0, 10, -25.0f}, {0, 90, -60.0f}, {90, 0, 60.0f},
        {45, 45, 0.0f},
    };
    // BankAngle answers in radians, so the table's degrees are converted before comparing.
    for (const SCase& c : cases)
        EXPECT_NEAR(CPropertyBoid::BankAngle(heading(c.m_From), heading(c.m_To)), c.m_Bank * kDegree, 0.01f)
            << c.m_From << " to " << c.m_To;
}

TEST_F(BoidTest, TheOrientationLooksAlongTheFlightAndRollsByTheBank)
{
    // Turns a direction by the quaternion. TransformNormal leaves out translation, which is right
    // for a direction.
    const auto rotate = [](const D3DXQUATERNION& q, const D3DXVECTOR3& v) {
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &q);
        D3DXVECTOR3 out;
        D3DXVec3TransformNormal(&out, &v, &m);
        return out;
    };
    // Level flight along +x, rising along +z and a straight -z heading.
    for (const CFixedVector3& v : {CFixedVector3(4096, 0, 0), CFixedVector3(0, 2048, 4096), CFixedVector3(0, 0, -4096)}) {
        // Rolling about the flight axis leaves the forward vector where it is, so the bank of 0.3
        // has no effect on the direction expected below.
        const D3DXQUATERNION q = CPropertyBoid::Orientation(v, 0.3f);
        EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, 1e-3f);
        float xyz[3];
        v.ToFloat(xyz);
        D3DXVECTOR3 d(xyz[0], xyz[1], xyz[2]);
        // The climbing velocity is about 1.118 long, so it has to be normalised before the dot
        // product can stand for the cosine of an angle.
        D3DXVec3Normalize(&d, &d);
        // The model faces -z before it is turned. A cosine above 0.999 allows a deviation of about
        // 2.5 degrees.
        const D3DXVECTOR3 forward = rotate(q, D3DXVECTOR3(0.0f, 0.0f, -1.0f));
        EXPECT_GT(D3DXVec3Dot(&forward, &d), 0.999f) << v.m_x << " " << v.m_y << " " << v.m_z;
    }
}

TEST_F(BoidTest, AFlockFarFromTheCameraOrWithTheSwitchOffStandsStill)
{
    CPropertyBoidSpawner* spawner = Spawn(kGullFlock, 30, 30);
    ASSERT_NE(spawner, nullptr);
    CPropertyBoid* boid = spawner->GetFlock()[0];
    const CFixedVector3 start = boid->GetPosition();
    // No camera: nothing is shown, nothing moves.
    boid->Update();
    EXPECT_TRUE(CFixedVector3::Equals(boid->GetPosition(), start));
    CALCameraHandle& camera = MakeCamera();
    // 224 squared is 50176 and 223 squared is 49729, so the two distances used here lie on either
    // side of the limit of 50000.
    LookAtSpawner(camera, 224.0f);  // beyond the square root of 50000
    boid->Update();
    EXPECT_TRUE(CFixedVector3::Equals(boid->GetPosition(), start));
    LookAtSpawner(camera, 223.0f);
    boid->Update();
    EXPECT_FALSE(CFixedVector3::Equals(boid->GetPosition(), start));
    const CFixedVector3 moved = boid->GetPosition();
    const int32 anim = boid->GetAnim();
    m_World.SetBoidsEnabled(false);
    // Ten seconds of game time, so that an animation change or a move that ignored the switch
    // would have time to show.
    for (int32 i = 0; i < 100; ++i) {
        m_World.SetGameTickCounter(m_World.GetGameTickCounter() + 100);
        boid->Update();
    }
    EXPECT_TRUE(CFixedVector3::Equals(boid->GetPosition(), moved));
    EXPECT_EQ(boid->GetAnim(), anim);
    m_World.SetBoidsEnabled(true);
    boid->Update();
    EXPECT_FALSE(CFixedVector3::Equals(boid->GetPosition(), moved));
}

TEST_F(BoidTest, TheBoidsOfAVanishedSpawnerLeaveAtTheirBeginPhaseWithinTwoMinutes)
{
    CPropertyBoidSpawner* spawner = Spawn(kGullFlock, 30, 30);
    ASSERT_NE(spawner, nullptr);
    std::map<int32, int32> begins;
    // Copied because the spawner, and its list with it, is about to go. The pointers stay usable
    // since the boids remain in the world.
    std::vector<CPropertyBoid*> flock = spawner->GetFlock();
    for (const CPropertyBoid* boid : flock)
        begins[boid->GetOwnerHID()] = boid->GetBeginTick();
    const int32 gone = 20000;
    m_World.SetGameTickCounter(gone);
    m_World.RemoveObject(m_SpawnerObject);
    // Moves the mark past whatever was posted so far, so that the map below holds removals asked
    // for by the boids themselves.
    NewRemovals();
    std::map<int32, int32> left;
    // The begin ticks are multiples of 100, so steps of 100 land on each phase exactly. The first
    // boid began at 1000 and next meets that phase at 121000, which is 101000 after the spawner
    // went; the fifth leaves at 129000.
    for (int32 now = gone; now <= gone + 120000 && left.size() < flock.size(); now += 100) {
        m_World.SetGameTickCounter(now);
        // A boid that has asked to leave is not updated again, so each HID is recorded with the
        // tick of its first request.
        for (CPropertyBoid* boid : flock)
            if (left.count(boid->GetOwnerHID()) == 0)
                boid->Update();
        for (int32 hid : NewRemovals())
            left.emplace(hid, now);
    }
    ASSERT_EQ(left.size(), flock.size());
    for (const auto& [hid, at] : left) {
        EXPECT_EQ(at % 120000, begins[hid] % 120000) << hid;
        EXPECT_LE(at - gone, 120000);
    }
    // The boids were not destroyed with their spawner.
    for (const auto& entry : begins)
        EXPECT_NE(m_World.FindObject(entry.first), nullptr);
}

TEST_F(BoidTest, BoidsAreNotSavedAndTheSpawnerKeepsOneEntryPerBoid)
{
    CPropertyBoidSpawner* spawner = Spawn(kGullFlock, 30, 30);
    ASSERT_NE(spawner, nullptr);
    CPropertyBoid* boid = spawner->GetFlock()[0];
    // Scenery asks nothing of the savegame: its removal is not stored.
    boid->GetOwner()->RequestRemoval();
    const std::string text = WorldFileTest::Write(false, [&](CInOut& ar) { m_World.SerializeObjects(ar, true); });
    EXPECT_EQ(text.find("<Boid>"), std::string::npos);
    EXPECT_EQ(text.find("<m_GUID>110500</m_GUID>"), std::string::npos);
    // The spawner must appear in the text; without this check, an empty file would also pass the
    // searches that expect to find nothing.
    EXPECT_NE(text.find("<m_GUID>110501</m_GUID>"), std::string::npos);
    EXPECT_NE(text.find("<m_Neighborhood>"), std::string::npos);
    EXPECT_EQ(text.find(std::to_string(boid->GetOwnerHID()) + "</i>"), std::string::npos) << "no removal stored";
}

TEST_F(BoidTest, TheWorldThreadIsTheOneThatTicks)
{
    EXPECT_TRUE(m_World.IsOnWorldThread()) << "unclaimed";
    bool elsewhere = true;
    // Joined before the result is read, so the local variable is never used by two threads at
    // once.
    std::thread([&] { elsewhere = m_World.IsOnWorldThread(); }).join();
    EXPECT_TRUE(elsewhere) << "unclaimed";
    // The first tick claims the world for the thread that runs it, and from then on other threads
    // get false.
    m_World.AdvanceGameTime(100);
    EXPECT_TRUE(m_World.IsOnWorldThread());
    std::thread([&] { elsewhere = m_World.IsOnWorldThread(); }).join();
    EXPECT_FALSE(elsewhere);
    // The claim follows the latest thread to tick, so the test's own thread loses it here.
    std::thread([&] { m_World.AdvanceGameTime(100); }).join();
    EXPECT_FALSE(m_World.IsOnWorldThread()) << "the game job moved to its own thread";
}

TEST_F(BoidTest, TheSpawnersDebugDrawingShowsTheVolumeOnceAndEachTarget)
{
    CPropertyBoidSpawner* spawner = Spawn(kGullFlock, 30, 30);
    ASSERT_NE(spawner, nullptr);
    CALOverlays& overlays = m_Layer.Overlays();
    // Empties the queue so that the counts below cover what the spawner draws and nothing queued
    // earlier.
    m_Layer.DropOverlays();
    spawner->RefreshVisuals();
    EXPECT_TRUE(overlays.GetQueuedItems().empty()) << "off at first";
    m_World.SetBoidDebugDrawing(true);
    spawner->RefreshVisuals();
    m_World.SetBoidDebugDrawing(false);
    const std::vector<CALOverlays::SItem> items = overlays.GetQueuedItems();
    m_Layer.DropOverlays();
    // One box for the volume, then a box and a text for each of the five boids: eleven items, with
    // boid i at 1 + 2i and 2 + 2i.
    ASSERT_EQ(items.size(), 1u + 2u * 5u);
    // The volume: centre tile 30, 12 tiles wide, the 4.0 band above the ground plus 1.0.
    EXPECT_EQ(items[0].m_Kind, CALOverlays::KIND_BOX);
    // The band runs from 1.0 to 5.0, so its middle lies at 3.0. Positions here are in tiles, not
    // in fixed point.
    EXPECT_EQ(std::vector<float>(items[0].m_Position, items[0].m_Position + 3), std::vector<float>({30.0f, 3.0f, 30.0f}));
    EXPECT_EQ(std::vector<float>(items[0].m_Second, items[0].m_Second + 3), std::vector<float>({12.0f, 4.0f, 12.0f}));
    for (size_t i = 0; i < 5; ++i) {
        const CPropertyBoid* boid = spawner->GetFlock()[i];
        const CFixedVector3 target = boid->GetMind()->GetTarget();
        EXPECT_EQ(items[1 + 2 * i].m_Kind, CALOverlays::KIND_BOX);
        EXPECT_EQ(items[1 + 2 * i].m_Position[0], static_cast<float>(target.m_x) / 4096.0f);
        EXPECT_EQ(items[2 + 2 * i].m_Kind, CALOverlays::KIND_TEXT);
        // The label is the distance to the target in whole tiles; the shift drops the fraction.
        const int64 distance = CFixedVector3::Subtract(target, boid->GetPosition()).Length() >> 12;
        EXPECT_TRUE(items[2 + 2 * i].m_Text == CZQStringW(Platform::Utf8ToUtf16(std::to_string(distance).c_str()).c_str()));
    }
}

namespace {

// The boid mind's behaviours on a flock laid out by hand.
class SteeringTest : public BoidTest {
protected:
    // The boids end up at x = 4, 14, 24, 34 and 44 on row 50. Ten tiles between them is well
    // beyond the neighbour radius of 4.5, so a test's boids have just the neighbours it places.
    void SetUp() override
    {
        BoidTest::SetUp();
        m_Spawner = Spawn(kGullFlock, 30, 30);
        ASSERT_NE(m_Spawner, nullptr);
        m_Flock = m_Spawner->GetFlock();
        ASSERT_EQ(m_Flock.size(), 5u);
        // Far apart unless a test brings them together.
        for (size_t i = 0; i < m_Flock.size(); ++i)
            Place(m_Flock[i], TileCentre(4 + 10 * static_cast<int32>(i), 50, 3 * 4096), CFixedVector3(4096, 0, 0));
    }
    CMindOfBoids& Mind(size_t i) { return *m_Flock[i]->GetMind(); }
    // Index 0 is the border behaviour, 1 separation, 2 alignment and 3 cohesion. The result is the
    // plain steering without the mind's weight. The last three work on the stored neighbours, so
    // UpdateNeighbours has to run after a boid is placed.
    CFixedVector3 Behaviour(size_t i, size_t which) { return Mind(i).GetBehaviors()[which]->GetSteering(100); }

    CPropertyBoidSpawner* m_Spawner = nullptr;
    std::vector<CPropertyBoid*> m_Flock;
};

// The lengths come from the table-driven square root, which is a few parts
// in a thousand off for some values: unit vectors are compared within that.
constexpr int64 kUnitTolerance = 24;

// Compares component by component. The default tolerance of 0 asks for exact equality.
void ExpectVector(const CFixedVector3& actual, const CFixedVector3& expected, int64 tolerance = 0)
{
    EXPECT_NEAR(actual.m_x, expected.m_x, tolerance);
    EXPECT_NEAR(actual.m_y, expected.m_y, tolerance);
    EXPECT_NEAR(actual.m_z, expected.m_z, tolerance);
}

} // namespace

TEST_F(SteeringTest, TheBoidMindWeighsItsFourBehavioursInOrder)
{
    const std::vector<CSteeringBehavior*>& behaviours = Mind(0).GetBehaviors();
    ASSERT_EQ(behaviours.size(), 4u);
    EXPECT_NE(dynamic_cast<CBehaviorAvoidBorders*>(behaviours[0]), nullptr);
    // The radii are 0.5, 2.75 and 4.5 tiles. The squares are in 20.12 as well: 2048 * 2048 / 4096
    // = 1024.
    const struct {
        int32 m_Weight;
        int64 m_Radius, m_Squared;
    } expected[] = {{5, 2048, 1024}, {5, 11264, 30976}, {4, 18432, 82944}};
    EXPECT_EQ(behaviours[0]->GetWeight(), 3);
    for (size_t i = 0; i < 3; ++i) {
        const auto* flock = dynamic_cast<const CBehaviorBoidFlock*>(behaviours[i + 1]);
        ASSERT_NE(flock, nullptr);
        EXPECT_EQ(flock->GetWeight(), expected[i].m_Weight);
        EXPECT_EQ(flock->GetRadius(), expected[i].m_Radius);
        EXPECT_EQ(flock->GetSquaredRadius(), expected[i].m_Squared);
    }
    EXPECT_NE(dynamic_cast<CBehaviorBoidSeparation*>(behaviours[1]), nullptr);
    EXPECT_NE(dynamic_cast<CBehaviorBoidAlignment*>(behaviours[2]), nullptr);
    EXPECT_NE(dynamic_cast<CBehaviorBoidCohesion*>(behaviours[3]), nullptr);
    // The mind gathers neighbours within the largest radius of its behaviours, here that of
    // cohesion; the others narrow the list down themselves.
    EXPECT_EQ(Mind(0).GetNeighbourRadius(), 18432);
}

TEST_F(SteeringTest, AMemberThreeAwayIsANeighbourForCohesionOnly)
{
    const CFixedVector3 at = TileCentre(30, 30, 3 * 4096);
    Place(m_Flock[0], at, CFixedVector3(4096, 0, 0));
    Place(m_Flock[1], CFixedVector3::Add(at, CFixedVector3(3 * 4096, 0, 0)), CFixedVector3(0, 0, 4096));
    Mind(0).UpdateNeighbours(0);
    EXPECT_EQ(Mind(0).GetNeighbours(), std::vector<CPropertyBoid*>({m_Flock[1]}));
    // Three tiles lie beyond 0.5 and 2.75 but within 4.5, so separation and alignment give the
    // zero vector and cohesion a unit vector towards the member.
    ExpectVector(Behaviour(0, 1), CFixedVector3());
    ExpectVector(Behaviour(0, 2), CFixedVector3());
    ExpectVector(Behaviour(0, 3), CFixedVector3(4096, 0, 0), kUnitTolerance);
    // Inside 2.75 the other velocity pulls: the unit difference (-1, 0, 1) / √2.
    Place(m_Flock[1], CFixedVector3::Add(at, CFixedVector3(2 * 4096, 0, 0)), CFixedVector3(0, 0, 4096));
    Mind(0).UpdateNeighbours(0);
    ExpectVector(Behaviour(0, 2), CFixedVector3(-2896, 0, 2896), kUnitTolerance);
    // A member just beyond 4.5 is no neighbour at all.
    Place(m_Flock[1], CFixedVector3::Add(at, CFixedVector3(4 * 4096 + 2100, 0, 0)), CFixedVector3(0, 0, 4096));
    // 4 * 4096 + 2100 = 18484, which is 52 units over the radius of 18432.
    Mind(0).UpdateNeighbours(0);
    EXPECT_TRUE(Mind(0).GetNeighbours().empty());
}

TEST_F(SteeringTest, TwoBoidsAtOnePositionPushNothingWhileACloseOneStillCounts)
{
    const CFixedVector3 at = TileCentre(30, 30, 3 * 4096);
    Place(m_Flock[0], at, CFixedVector3(4096, 0, 0));
    Place(m_Flock[1], at, CFixedVector3(4096, 0, 0));
    Mind(0).UpdateNeighbours(0);
    // The offset between the two is zero and has no direction, so it must add nothing rather than
    // be normalised.
    ExpectVector(Behaviour(0, 1), CFixedVector3());
    // A third 0.3 away along z: the sum, normalised, points away from it.
    Place(m_Flock[2], CFixedVector3::Add(at, CFixedVector3(0, 0, 1228)), CFixedVector3(4096, 0, 0));
    Mind(0).UpdateNeighbours(0);
    // The boid at the same position is still listed as a neighbour, though it adds nothing to the
    // push.
    ASSERT_EQ(Mind(0).GetNeighbours().size(), 2u);
    ExpectVector(Behaviour(0, 1), CFixedVector3(0, 0, -4096), kUnitTolerance);
}

TEST_F(SteeringTest, ABoidAloneSteersByTheBordersTimesThree)
{
    for (size_t i = 1; i < m_Flock.size(); ++i)
        m_Spawner->RemoveBoid(m_Flock[i]);
    CBehaviorAvoidBorders& borders = *Mind(0).GetBorders();
    // A target far enough that no new one is picked between the calls.
    borders.SetTarget(TileCentre(33, 33, 4 * 4096));
    Place(m_Flock[0], TileCentre(27, 27, 3 * 4096), CFixedVector3(4096, 0, 0));
    Mind(0).UpdateNeighbours(0);
    EXPECT_TRUE(Mind(0).GetNeighbours().empty());
    const CFixedVector3 alone = borders.GetSteering(100);
    // With no neighbours the other three behaviours add nothing, leaving the border steering times
    // its weight: 3 * 4096 is 3.0 in 20.12.
    ExpectVector(Mind(0).GetSteering(100), CFixedVector3::Scale(alone, 3 * 4096));
    // Inside the volume the pull towards the target is 0.2.
    EXPECT_NEAR(alone.Length(), 819, kUnitTolerance);
}

TEST_F(SteeringTest, ATargetWithinThreeIsReplacedFromTheNextCallOn)
{
    CBehaviorAvoidBorders& borders = *Mind(0).GetBorders();
    const CFixedVector3 at = TileCentre(28, 28, 3 * 4096);
    Place(m_Flock[0], at, CFixedVector3(4096, 0, 0));
    const CFixedVector3 near = CFixedVector3::Add(at, CFixedVector3(2 * 4096, 0, 0));
    borders.SetTarget(near);
    Platform::CrtSrand(99);
    // Braces evaluate their elements from left to right, so the draws are stored in order. Seeding
    // again with 99 makes the behaviour draw the same three numbers.
    const int32 draws[3] = {Platform::CrtRand(), Platform::CrtRand(), Platform::CrtRand()};
    Platform::CrtSrand(99);
    // Still towards the old target, at strength 0.2.
    ExpectVector(borders.GetSteering(100), CFixedVector3(819, 0, 0));
    const RECT& area = borders.GetArea();
    const int64 band = borders.GetMaxHeight() - borders.GetMinHeight();
    // The draws are used in the order x, z, height. Dividing by 32767, the generator's largest
    // value, maps each onto its full range including both ends. Shifting by 12 puts the target on
    // whole tiles, without the half tile of TileCentre.
    const CFixedVector3 picked((area.left + int64 {draws[0]} * (area.right - area.left) / 32767) << 12,
                               borders.GetMinHeight() + static_cast<int64>(double(draws[2]) * double(band) / 32767.0),
                               (area.top + int64 {draws[1]} * (area.bottom - area.top) / 32767) << 12);
    ExpectVector(Mind(0).GetTarget(), picked);
    // The extra height lifts the target and the band.
    Mind(0).UpdateNeighbours(4096);
    // The extra height is added to the target already picked, without drawing a new one.
    ExpectVector(Mind(0).GetTarget(), CFixedVector3::Add(picked, CFixedVector3(0, 4096, 0)));
}

TEST_F(SteeringTest, ALookPointOutsideTheVolumeSteersBackWithStrengthTwo)
{
    CBehaviorAvoidBorders& borders = *Mind(0).GetBorders();
    const RECT& area = borders.GetArea();
    // At the last tile column, heading out along +x: one unit ahead leaves the area.
    const CFixedVector3 at = TileCentre(area.right - 1, 30, 3 * 4096);
    Place(m_Flock[0], at, CFixedVector3(4096, 0, 0));
    // Ten tiles from the boid, so it isn't replaced during the first call and still holds for the
    // second half of the test.
    const CFixedVector3 target = TileCentre(area.right - 1, 20, 3 * 4096);
    borders.SetTarget(target);
    // The look point is the position plus the velocity. The way back is measured from there, not
    // from the boid itself.
    const CFixedVector3 look = CFixedVector3::Add(at, CFixedVector3(4096, 0, 0));
    CFixedVector3 back = CFixedVector3::Subtract(target, look);
    back.Normalize();
    // 8192 is 2.0 in 20.12, ten times the pull of 0.2 used inside the volume.
    ExpectVector(borders.GetSteering(100), CFixedVector3::Scale(back, 8192));
    // Above the band alike, whatever the distance to the target.
    Place(m_Flock[0], TileCentre(30, 30, borders.GetMaxHeight() + 4096), CFixedVector3(0, 0, 4096));
    const CFixedVector3 high = CFixedVector3::Add(m_Flock[0]->GetPosition(), CFixedVector3(0, 0, 4096));
    back = CFixedVector3::Subtract(target, high);
    back.Normalize();
    ExpectVector(borders.GetSteering(100), CFixedVector3::Scale(back, 8192));
}
