// The ballistic object on the bundled projectile: the flight in 20.12 steps,
// the arc, the pitch, the impact with the variation's lingering time, the
// countdown to the removal request and the mesh calls on the way.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyBallisticObject.h"
#include "Components2/GOP/PropertyMesh.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include "GUIDVariationFixture.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <vector>

using namespace VariationFixture;

namespace {

constexpr int32 kArrow = 109201;
constexpr int32 kNoAsset = 1;
// Because the two lengths differ, a lingering time taken from the impact sequence (7 updates)
// cannot pass for one taken from the flight sequence (15 updates).
constexpr int32 kFlightDuration = 1500;
constexpr int32 kImpactDuration = 700;

// A bare object that gets its asset and properties from the fixture instead of from the manager.
// Attach and Detach just set a slot; the properties themselves stay members of the fixture.
class CProjectile : public CBaseObject {
public:
    void Use(int32 guid)
    {
        m_GUID = guid;
        m_StaticData = GetAssetByGUID(guid);
        m_VariationRecord = GetGUIDVariation(guid, 0);
    }
    void Attach(CObjectProperty* property)
    {
        // The slot is filled before Init runs, so a property that looks up itself through its
        // owner during Init is already there.
        m_Properties[property->GetTypeID()] = property;
        property->Init(this, PROPERTYCREATE_NEW);
    }
    void Detach(int32 typeId) { m_Properties[typeId] = nullptr; }
};

class BallisticObjectTest : public ::testing::Test {
protected:
    BallisticObjectTest() : m_Manager(&m_Layer) {}

    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_NE(g_pBalancing, nullptr);
        // The numbers are looked up by name in the balancing data, so the assets have to be loaded
        // first. If both were equal, the mesh test could not tell flight from impact.
        m_FlightID = g_pBalancing->GetSequenceID(CPropertyBallisticObject::kFlightSequence);
        m_ImpactID = g_pBalancing->GetSequenceID(CPropertyBallisticObject::kImpactSequence);
        ASSERT_NE(m_FlightID, m_ImpactID);
        // The bundled arrow's variation holds flight and impact sequences of known length.
        CGUIDManager::GetInstance().Clear();
        const CGUIDVariation* arrow = GetGUIDVariation(kArrow, 0);
        ASSERT_NE(arrow, nullptr);
        ASSERT_EQ(arrow->GetSequenceValue(m_FlightID), kFlightDuration);
        ASSERT_EQ(arrow->GetSequenceValue(m_ImpactID), kImpactDuration);
        CGUIDManager::GetInstance().Clear();
        m_Manager.SetWorldSize(64, 64);
        // RemovalRequests looks for this ID in the third word of a message.
        m_Object.m_ID = 5;
    }
    void TearDown() override
    {
        // The properties are declared after m_Object and so are destroyed before it. Clearing the
        // slots keeps the object from holding pointers to dead members. The mesh is destroyed
        // while it is still attached.
        if (m_WithMesh) {
            m_Mesh.Destroy(0);
            m_Object.Detach(PROPERTYTYPE_MESH);
        }
        m_Object.Detach(PROPERTYTYPE_BALLISTICOBJECT);
        CGUIDManager::GetInstance().Clear();
        // A test that started the sound manager leaves none running.
        CSoundManager::GetInstance(true);
        std::filesystem::current_path(m_OldFolder);
    }

    // May be called again in one test with another GUID. The mesh goes in first, so it is in place
    // when the ballistic property is initialised; Notify then puts the flight state back to its
    // start.
    void Make(int32 guid, bool withMesh)
    {
        m_Object.Use(guid);
        m_WithMesh = withMesh;
        if (withMesh)
            m_Object.Attach(&m_Mesh);
        m_Object.Attach(&m_Ballistic);
        m_Ballistic.Notify(PROPERTYCREATE_NEW);
    }
    // Removal requests of the projectile since the last call.
    int32 RemovalRequests()
    {
        // Starting at minus the requests already seen leaves just the new ones: with 1 seen before
        // and 2 in the list now, -1 + 2 = 1. This relies on the manager's list not being emptied
        // between two calls.
        int32 count = -m_SeenRemovals;
        for (const std::vector<int32>& message : m_Manager.GetNextGametickMessages())
            count += message.size() == 3 && message[0] == CGOPManager::kRemoveObjectMessage && message[2] == 5;
        m_SeenRemovals += count;
        return count;
    }

    std::filesystem::path m_OldFolder;
    QuorTest::CLayerWithParts m_Layer;
    // Built on the address of m_Layer, so the layer has to be declared before it and outlives it.
    CGOPManager m_Manager;
    CProjectile m_Object;
    CPropertyMesh m_Mesh;
    CPropertyBallisticObject m_Ballistic;
    bool m_WithMesh = false;
    int32 m_FlightID = -1;
    int32 m_ImpactID = -1;
    int32 m_SeenRemovals = 0;
};

// Positions are 20.12 fixed point, 4096 to a tile. The height falls by 2 tiles, so the line is
// also checked with a negative difference.
const CFixedVector3 kStart(10 * 4096, 4096, 20 * 4096);
// 10 tiles along x, 5 along z, 2 down.
const CFixedVector3 kTarget(20 * 4096, -4096, 25 * 4096);

// The straight line at the flown fraction t (20.12).
CFixedVector3 Along(int64 t)
{
    // The product has 24 fraction bits and the shift brings it back to 12. At t = 409 this gives x
    // = 40960 + 4090 = 45050 and y = 4096 - 818 = 3278. The differences are whole tiles, so the
    // shift loses nothing.
    return CFixedVector3(kStart.m_x + ((kTarget.m_x - kStart.m_x) * t >> 12),
                         kStart.m_y + ((kTarget.m_y - kStart.m_y) * t >> 12),
                         kStart.m_z + ((kTarget.m_z - kStart.m_z) * t >> 12));
}

} // namespace

TEST_F(BallisticObjectTest, FlightsPlaceTheObjectAlongTheLineUntilTheImpact)
{
    struct SCase {
        int32 m_FlightTime;
        // The flown fraction at each update; the last update impacts.
        std::vector<int64> m_Fractions;
    };
    // An update places the object at the time flown so far, then the clock moves on by 100 ms. In
    // a flight of 1000 ms the third update is at 200 ms, and 200 x 4096 / 1000 truncates to 819.
    // The flight ends in the update after which the clock would pass the flight time: 1000 ms take
    // 11 updates, while 250 ms impact at 200 ms, 3276/4096 of the way, without a jump to the
    // target.
    const SCase cases[] = {
        {1000, {0, 409, 819, 1228, 1638, 2048, 2457, 2867, 3276, 3686, 4096}},
        {250, {0, 1638, 3276}},
        // No duration: at the target at the first update, which impacts.
        {0, {4096}},
        {-100, {4096}},
    };
    Make(kArrow, true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_FlightTime);
        // Clears what the previous flight left behind, so one object can fly all the cases.
        m_Ballistic.Notify(PROPERTYCREATE_NEW);
        m_Ballistic.Launch(kStart, kTarget, 0, 0, c.m_FlightTime);
        for (size_t i = 0; i < c.m_Fractions.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(m_Ballistic.IsActive());
            m_Ballistic.Update();
            const CFixedVector3 expected = Along(c.m_Fractions[i]);
            EXPECT_EQ(m_Object.m_Position.m_x, expected.m_x);
            EXPECT_EQ(m_Object.m_Position.m_z, expected.m_z);
            EXPECT_EQ(m_Object.m_Position.m_y, expected.m_y);
            EXPECT_EQ(m_Ballistic.IsActive(), i + 1 < c.m_Fractions.size());
        }
        // The impact sets the countdown but spends none of it in the same update.
        EXPECT_EQ(m_Ballistic.GetRemaining(), kFlightDuration);
    }
}

TEST_F(BallisticObjectTest, TheArcAddsItsHeightTimesFourTTimesOneMinusT)
{
    const int64 arc = 8 * 4096;
    struct SCase {
        int32 m_Elapsed;
        int64 m_Offset;
    };
    // t = 0.2 truncates to 819/4096: 2621 x 8 (about 5.12).
    const SCase cases[] = {{0, 0}, {200, 20968}, {500, arc}, {1000, 0}};
    // The order of the roundings counts: 4 x 819 x 3277 / 4096 is about 2620.96, so code that
    // truncates this product before multiplying by the arc gives 2620 x 8 = 20960 and not the
    // expected 20968.
    const CFixedVector3 flat(0, 0, 0);
    const CFixedVector3 far(40960, 0, 0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Elapsed);
        EXPECT_EQ(CPropertyBallisticObject::FlightPosition(flat, far, arc, c.m_Elapsed, 1000).m_y, c.m_Offset);
    }
    // A flight time of 0 counts as t = 1 instead of being divided by: the result is the target,
    // with no arc left.
    EXPECT_EQ(CPropertyBallisticObject::FlightPosition(flat, far, arc, 0, 0).m_x, far.m_x);
    EXPECT_EQ(CPropertyBallisticObject::FlightPosition(flat, far, arc, 0, 0).m_y, 0);
}

TEST_F(BallisticObjectTest, TheImpactLingersForTheVariationsFlightSequenceThenAsksForRemoval)
{
    struct SCase {
        int32 m_GUID;
        int32 m_Remaining;
    };
    // Without a variation 0 the object stays the default 3000 ms.
    const SCase cases[] = {{kArrow, kFlightDuration}, {kNoAsset, 3000}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_GUID);
        Make(c.m_GUID, false);
        // Takes the requests of an earlier case out of the count.
        RemovalRequests();
        m_Ballistic.Launch(kStart, kTarget, 0, 0, 100);
        // With 100 ms the first update is at t = 0 and the second at t = 1, where it impacts.
        m_Ballistic.Update();
        m_Ballistic.Update();
        ASSERT_FALSE(m_Ballistic.IsActive());
        EXPECT_EQ(m_Ballistic.GetRemaining(), c.m_Remaining);
        // 1500 ms are 15 updates and 3000 ms are 30; the request has to come with the last of them
        // and not one earlier.
        const int32 updates = c.m_Remaining / 100;
        for (int32 i = 1; i < updates; ++i)
            m_Ballistic.Update();
        EXPECT_EQ(RemovalRequests(), 0);
        m_Ballistic.Update();
        EXPECT_EQ(RemovalRequests(), 1);
        m_Object.Detach(PROPERTYTYPE_BALLISTICOBJECT);
    }
}

TEST_F(BallisticObjectTest, ANeverLaunchedProjectileRemovesItselfAfterThirtyUpdates)
{
    Make(kArrow, false);
    RemovalRequests();
    // The countdown also runs when nothing was launched. It starts from the default 3000 ms,
    // because the arrow's 1500 ms are not set before an impact.
    for (int32 i = 0; i < 29; ++i)
        m_Ballistic.Update();
    EXPECT_EQ(RemovalRequests(), 0);
    m_Ballistic.Update();
    EXPECT_EQ(RemovalRequests(), 1);
}

TEST_F(BallisticObjectTest, TheMeshFliesTheFlightSequenceOncePerLaunchAndImpactsWithTheImpactSequence)
{
    Make(kArrow, true);
    m_Ballistic.Launch(kStart, kTarget, 0, 0, 300);
    // Launch does not request the sequence yet; the first update does.
    EXPECT_FALSE(m_Ballistic.IsFlightSequenceStarted());
    m_Ballistic.Update();
    EXPECT_TRUE(m_Ballistic.IsFlightSequenceStarted());
    EXPECT_EQ(m_Mesh.GetIdleSequenceID(), m_FlightID);
    EXPECT_TRUE(m_Object.IsVisible());
    // A flight of 300 ms takes four updates, at 0, 100, 200 and 300 ms. These are the last three.
    m_Ballistic.Update();
    m_Ballistic.Update();
    m_Ballistic.Update();
    EXPECT_FALSE(m_Ballistic.IsActive());
    EXPECT_EQ(m_Mesh.GetIdleSequenceID(), m_ImpactID);
    // Notify starts over: the next launch requests the flight sequence again.
    m_Ballistic.Notify(PROPERTYCREATE_NEW);
    EXPECT_FALSE(m_Ballistic.IsFlightSequenceStarted());
    EXPECT_EQ(m_Ballistic.GetRemaining(), 3000);
    EXPECT_EQ(m_Ballistic.GetFlightTime(), 0);
    m_Ballistic.Launch(kStart, kTarget, 0, 0, 300);
    m_Ballistic.Update();
    EXPECT_EQ(m_Mesh.GetIdleSequenceID(), m_FlightID);
}

TEST_F(BallisticObjectTest, TheLaunchTiltsTheMeshBackByHalfThePitchAboutTheCrossAxis)
{
    Make(kArrow, true);
    // Starting from the identity, the rotation read after the launch is the tilt alone.
    m_Mesh.SetRotation(D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f), true);
    // A flight along +x; pitch pi (20.12): the tilt is -pi/2 about (0, 0, -1).
    const CFixedVector3 start(4096, 0, 4096);
    const CFixedVector3 target(9 * 4096, 0, 4096);
    m_Ballistic.Launch(start, target, 0, 12868, 1000);
    const D3DXQUATERNION tilt = m_Mesh.GetRotation();
    // 12868 / 4096 is pi and 6434 / 4096 is half of it; the last division by 2 gives the half
    // angle that a quaternion stores. The value is about -0.785, so -sin(half) is near +0.707.
    const float half = -6434.0f / 4096.0f / 2.0f;
    EXPECT_NEAR(tilt.x, 0.0f, 1e-4f);
    EXPECT_NEAR(tilt.y, 0.0f, 1e-4f);
    EXPECT_NEAR(tilt.z, -std::sin(half), 1e-4f);
    EXPECT_NEAR(tilt.w, std::cos(half), 1e-4f);
    // Each update turns on by pitch x 100 / flight time: 1284/4096 here.
    m_Ballistic.Update();
    // The 1284 comes from a truncated step: 100 x 4096 / 1000 gives 409, and 12868 x 409 / 4096
    // gives 1284. Multiplying first would give 1286, about 0.0002 off in z, which the tolerance of
    // 0.0001 rejects.
    const float turned = half + 1284.0f / 4096.0f / 2.0f;
    const D3DXQUATERNION after = m_Mesh.GetRotation();
    EXPECT_NEAR(after.z, -std::sin(turned), 1e-4f);
    EXPECT_NEAR(after.w, std::cos(turned), 1e-4f);
}

TEST_F(BallisticObjectTest, TheLaunchAndTheImpactPlayTheArrowsSoundsWhereTheyHappen)
{
    CSoundManager::GetInstance(true);
    // Requests wait in the queue of a manager on a recording back end.
    ScopedRecordingBackEnd backEnd;
    CSoundManager* sound = CSoundManager::GetInstance();
    ASSERT_TRUE(sound->InitSoundSystem(1, 0, 1));
    ASSERT_TRUE(sound->StartBackEnd(0, 1));
    Make(kArrow, true);
    const CPropertyDataBallisticObject* data = m_Object.GetPropertyData()->GetBallisticObject();
    ASSERT_NE(data, nullptr);
    // The bundled arrow names two sounds: the first value plays at the impact, the second at the launch.
    ASSERT_NE(data->GetImpactSound(), data->GetLaunchSound());
    // {sound, x, height, z} of each 3D play request on the projectiles' channel.
    const auto played = [&] {
        std::vector<std::vector<float>> found;
        // The size is tested before the words are indexed. The coordinates are floats kept bit for
        // bit in integer words, so a numeric cast would turn 10.0f into 1092616192.
        for (const CQueuedSoundMessage& message : sound->GetQueuedMessages())
            if (message.m_Type == 0 && message.m_Words.size() == 7 &&
                message.m_Words[0] == CPropertyBallisticObject::kSoundChannel && message.m_Words[2] == -1)
                found.push_back({static_cast<float>(message.m_Words[1]), std::bit_cast<float>(message.m_Words[4]),
                                 std::bit_cast<float>(message.m_Words[5]),
                                 std::bit_cast<float>(message.m_Words[6])});
        return found;
    };
    m_Ballistic.Launch(kStart, kTarget, 4096, 0, 200);
    const std::vector<float> launch {static_cast<float>(data->GetLaunchSound()), 10.0f, 1.0f, 20.0f};
    EXPECT_EQ(played(), (std::vector<std::vector<float>> {launch}));
    // These two updates are at 0 and 100 ms of the 200 and must add no sound.
    m_Ballistic.Update();
    m_Ballistic.Update();
    EXPECT_EQ(played().size(), 1u);
    // The third update flies to t = 1.0 and impacts there, at the target.
    m_Ballistic.Update();
    ASSERT_FALSE(m_Ballistic.IsActive());
    const std::vector<float> impact {static_cast<float>(data->GetImpactSound()), 20.0f, -1.0f, 25.0f};
    EXPECT_EQ(played(), (std::vector<std::vector<float>> {launch, impact}));
}
