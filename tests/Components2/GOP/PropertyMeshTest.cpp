/*
 * Checks how a mesh property chooses, queues, fades and saves what it shows, both in its own state
 * and in what reaches the render layer. The fixture writes a small model with three sequences,
 * gives its variation to a test object and attaches the mesh to that object. Game time is set by
 * hand and scheduled events are only recorded, so a test calls OnSequenceTimer itself to play the
 * part of the timer. The storage tests write the mesh to text and read it into a second mesh on a
 * second object. Each mesh must be destroyed and detached before its storage ends.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyMesh.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "engine/base/InOut.h"

#include "GUIDVariationFixture.h"
#include "WorldFileTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace VariationFixture;

namespace {

// Lets a test place a variation and a property on an object directly, without the manager creating
// either. The object only holds pointers here; the test keeps both alive.
class CMeshObject : public CBaseObject {
public:
    void UseVariation(CGUIDVariation* variation) { m_VariationRecord = variation; }
    void Attach(CObjectProperty* property, int32 mode = 0)
    {
        // The slot is the property's type id, and it is filled before Init, so the property can
        // already be found on its owner while it starts up.
        m_Properties[property->GetTypeID()] = property;
        property->Init(this, mode);
    }
    // Only empties the slot and destroys nothing. The caller calls Destroy on the property first,
    // then this, so that the object does not keep a pointer to a mesh that is about to go.
    void Detach(int32 typeId) { m_Properties[typeId] = nullptr; }
};

// Records the object events the mesh schedules.
class CEventManager : public CGOPManager {
public:
    explicit CEventManager(CALImplementation* layer) : CGOPManager(layer) {}
    // The base class is not called, so no event ever fires by itself. Each entry pairs the
    // object's id with the game time asked for.
    void ScheduleObjectEvent(int32 hid, int32 gameTime) override { m_Events.emplace_back(hid, gameTime); }
    std::vector<std::pair<int32, int32>> m_Events;
};

// The ids matter as well as the lengths: 5 is the lowest and so becomes the idle sequence. The
// fixture gives them lengths of 1000, 3000 and 500.
constexpr int32 kLoop = 5;
constexpr int32 kOnce = 8;
constexpr int32 kOther = 9;

class PropertyMeshTest : public ::testing::Test {
protected:
    PropertyMeshTest() : m_Manager(&m_Layer)
    {
        m_Manager.SetWorldSize(64, 64);
        m_Object.m_ID = 77;
        // The sequence file must exist before the variation is made from the .cfg path of the same
        // name in the same folder. An EXPECT is used because a fatal assertion cannot be used in a
        // constructor.
        EXPECT_TRUE(CIfoBuilder().Sequence(kLoop, 1000).Sequence(kOnce, 3000).Sequence(kOther, 500).Write(
            m_Folder / "model.ifo"));
        m_Variation = std::make_unique<CGUIDVariation>(CZQString((m_Folder / "model.cfg").string().c_str()));
        m_Object.UseVariation(m_Variation.get());
        m_Object.Attach(&m_Mesh);
    }
    // The mesh is destroyed here, while the layer, the manager and the variation still exist, and
    // not left to the order in which the members end.
    ~PropertyMeshTest() override
    {
        m_Mesh.Destroy(0);
        m_Object.Detach(PROPERTYTYPE_MESH);
    }
    const QuorTest::SShownObject* Render()
    {
        // Every call runs another frame, so the result reflects changes made since the last call.
        // Ask again after a change instead of keeping the pointer.
        return m_Layer.FrameAndShow(m_Mesh.GetRenderObjectID());
    }

    // The order counts: the manager takes the layer's address, and the object points to the
    // variation. Ending in reverse order, the mesh goes first and the layer last.
    QuorTest::CLayerWithParts m_Layer;
    CEventManager m_Manager;
    CTempFolder m_Folder;
    std::unique_ptr<CGUIDVariation> m_Variation;
    CMeshObject m_Object;
    CPropertyMesh m_Mesh;
};

TEST_F(PropertyMeshTest, ANewStaticMeshIdlesOnItsLowestSequence)
{
    EXPECT_EQ(m_Mesh.GetIdleSequenceID(), kLoop);
    ASSERT_NE(Render(), nullptr);
    EXPECT_EQ(Render()->m_SequenceID, kLoop);
    EXPECT_EQ(m_Mesh.GetLastLoopedSequenceID(), kLoop);
    // The same sequence again does nothing, whatever the speed.
    m_Mesh.PlaySequence(kLoop, true, 3.0f, false);
    // The request asked for speed 3, but the sequence was already playing, so the whole call was
    // dropped and the speed stayed at 1.
    EXPECT_FLOAT_EQ(Render()->m_SequenceSpeed, 1.0f);
}

TEST_F(PropertyMeshTest, AOneShotQueuesTheLastLoopedSequenceOneTickBeforeItsEnd)
{
    m_Mesh.PlaySequence(kOther, true, 2.0f, false);
    m_Manager.SetGameTickCounter(10000);
    m_Mesh.PlaySequence(kOnce, false, 1.0f, false);
    EXPECT_EQ(m_Mesh.GetCurSequenceID(), kOnce);
    EXPECT_EQ(m_Mesh.GetCurSequenceStartTime(), 10000);
    ASSERT_EQ(m_Manager.m_Events.size(), 1u);
    // The one-shot starts at 10000 and lasts 3000, and one tick is 100, so the event is due at
    // 10000 + 3000 - 100 = 12900.
    EXPECT_EQ(m_Manager.m_Events[0], std::make_pair(77, 12900));
    EXPECT_EQ(m_Mesh.GetStartSequenceAfterCurrent(), kOther);
    m_Manager.SetGameTickCounter(12900);
    // The timer returns 0 when it started a waiting sequence and -1 when none was waiting, as the
    // second call below shows. The follow-up plays at speed 1, not at the 2 it looped with before.
    EXPECT_EQ(m_Mesh.OnSequenceTimer(), 0);
    EXPECT_EQ(m_Mesh.GetCurSequenceID(), kOther);
    EXPECT_FLOAT_EQ(m_Mesh.GetCurSequenceSpeed(), 1.0f);
    EXPECT_EQ(m_Mesh.GetStartSequenceAfterCurrent(), -1);
    EXPECT_EQ(m_Mesh.OnSequenceTimer(), -1);
}

TEST_F(PropertyMeshTest, TheSecondWaitingRequestReplacesTheFirst)
{
    m_Mesh.PlaySequence(kOnce, true, 1.0f, true);
    m_Mesh.PlaySequence(kOther, true, 1.0f, true);
    // The first waiting request schedules the switch. The second only changes which sequence will
    // start, so there is still one event.
    EXPECT_EQ(m_Manager.m_Events.size(), 1u);
    EXPECT_EQ(m_Mesh.GetStartSequenceAfterCurrent(), kOther);
    m_Mesh.OnSequenceTimer();
    EXPECT_EQ(m_Mesh.GetCurSequenceID(), kOther);
    // A sequence the variation lacks is refused as idle sequence.
    EXPECT_FALSE(m_Mesh.SetIdleSequence(42, 1.0f, false));
    EXPECT_TRUE(m_Mesh.SetIdleSequence(kOnce, 1.0f, false));
    EXPECT_EQ(m_Mesh.GetIdleSequenceID(), kOnce);
}

TEST_F(PropertyMeshTest, ColoursSetTheTintedBitUnlessWhite)
{
    struct SCase {
        float m_Colour[4];
        bool m_Tinted;
    };
    // Alpha counts like the other channels: white at half alpha is tinted too. The flag is checked
    // on the property and on the shown object, because it has to reach both.
    const SCase cases[] = {{{1, 1, 1, 1}, false}, {{1, 1, 1, 0.5f}, true}, {{1, 0, 0, 1}, true}};
    for (const SCase& c : cases) {
        m_Mesh.SetColour(c.m_Colour);
        EXPECT_EQ((m_Mesh.GetRenderFlags() & CPropertyMesh::kRenderFlagTinted) != 0, c.m_Tinted);
        EXPECT_EQ((Render()->m_RenderFlags & CPropertyMesh::kRenderFlagTinted) != 0, c.m_Tinted);
    }
}

TEST_F(PropertyMeshTest, FadingStopsAtZeroAndOne)
{
    struct SCase {
        float m_Start;
        bool m_Out;
        bool m_In;
        int32 m_Elapsed;
        float m_Expected;
    };
    // Over 100 units of time, fading in adds 0.1 and fading out takes 0.2, and with both flags set
    // the value falls from 0.5 to 0.3. The cases at 0.05 and 0.95 would pass the limits and stop
    // on them.
    const SCase cases[] = {
        {0.05f, true, false, 100, 0.0f}, {0.95f, false, true, 100, 1.0f}, {0.5f, true, true, 100, 0.3f},
        {0.5f, false, true, 100, 0.6f},  {0.0f, true, false, 100, 0.0f},  {0.5f, false, false, 100, 0.5f},
    };
    for (const SCase& c : cases) {
        m_Mesh.SetRenderValue(c.m_Start, true);
        // SetRenderValue has sent the start value to the layer, and this keeps it. Fade then
        // changes only the property's own colour, so the shown one must stay equal to it.
        const uint32 sent = Render()->m_Colour;
        m_Mesh.Fade(c.m_Out, c.m_In, c.m_Elapsed);
        EXPECT_NEAR(m_Mesh.GetColour()[3], c.m_Expected, 1e-6f);
        // Nothing goes to the layer.
        EXPECT_EQ(Render()->m_Colour, sent);
    }
}

TEST_F(PropertyMeshTest, ASavegameKeepsTheWaitingSequenceAndAnIslandFileDoesNot)
{
    m_Mesh.PlaySequence(kOnce, true, 1.0f, true);
    // The default is 1, so 0 is a value that has to be written. That it is missing from the island
    // text therefore comes from the savegame flag.
    m_Mesh.SetShowMode(0);
    const std::string saved = WorldFileTest::Write(false, [&](CInOut& ar) { m_Mesh.Serialize(ar, true); });
    const std::string island = WorldFileTest::Write(false, [&](CInOut& ar) { m_Mesh.Serialize(ar, false); });
    // Members at their defaults are not written.
    EXPECT_EQ(island.find("m_ShowMode"), std::string::npos);
    EXPECT_NE(saved.find("m_ShowMode"), std::string::npos);
    EXPECT_EQ(saved.find("m_LastLoopedSequenceSpeed"), std::string::npos);

    for (bool savegame : {true, false}) {
        CMeshObject object;
        object.UseVariation(m_Variation.get());
        CPropertyMesh mesh;
        object.Attach(&mesh, savegame ? PROPERTYCREATE_SAVEGAME : PROPERTYCREATE_MAPDATA);
        // Set before the read, because an island load takes its start time from the counter at
        // that moment.
        m_Manager.SetGameTickCounter(4000);
        WorldFileTest::Read(savegame ? saved : island, false, [&](CInOut& ar) { mesh.Serialize(ar, savegame); });
        EXPECT_EQ(mesh.GetStartSequenceAfterCurrent(), savegame ? kOnce : -1) << savegame;
        EXPECT_EQ(mesh.GetShowMode(), savegame ? 0 : 1) << savegame;
        EXPECT_GE(mesh.GetRenderObjectID(), 0);
        if (!savegame) {
            // Island data restarts its clock at the load.
            EXPECT_EQ(mesh.GetCurSequenceStartTime(), 4000);
        }
        mesh.Destroy(0);
        object.Detach(PROPERTYTYPE_MESH);
    }
}

// With a render layer the render object starts on the idle sequence; a
// loaded mesh goes on with the one it was saved in, as without a layer.
TEST_F(PropertyMeshTest, ALoadedMeshGoesOnWithTheSequenceItWasSavedIn)
{
    // The idle sequence stays 5 while 9 is playing. A loaded mesh that fell back to idling would
    // therefore show a different number.
    m_Mesh.PlaySequence(kOther, true, 1.0f, false);
    ASSERT_EQ(m_Mesh.GetCurSequenceID(), kOther);
    const std::string saved = WorldFileTest::Write(false, [&](CInOut& ar) { m_Mesh.Serialize(ar, true); });
    CMeshObject object;
    object.UseVariation(m_Variation.get());
    CPropertyMesh mesh;
    object.Attach(&mesh, PROPERTYCREATE_SAVEGAME);
    WorldFileTest::Read(saved, false, [&](CInOut& ar) { mesh.Serialize(ar, true); });
    EXPECT_EQ(mesh.GetCurSequenceID(), kOther);
    EXPECT_EQ(mesh.GetLastSequenceID(), kOther);
    EXPECT_EQ(mesh.GetLastLoopedSequenceID(), kOther);
    EXPECT_EQ(mesh.GetIdleSequenceID(), kLoop);
    const QuorTest::SShownObject* render =
        m_Layer.FrameAndShow(mesh.GetRenderObjectID());
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->m_SequenceID, kOther);
    // Saved again, it writes what it read.
    EXPECT_EQ(WorldFileTest::Write(false, [&](CInOut& ar) { mesh.Serialize(ar, true); }), saved);
    mesh.Destroy(0);
    object.Detach(PROPERTYTYPE_MESH);
}

TEST_F(PropertyMeshTest, ASavegameKeepsTheRenderParametersInTheirBinaryForm)
{
    // The colour parts are sums of powers of two, so they are exact as floats and cannot be
    // blurred by rounding on the way through the file.
    const float tint[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    m_Mesh.SetColour(tint);
    m_Mesh.SetDamage(120);
    m_Mesh.SetCondition(0x200, true);
    const float at[3] = {3.0f, 1.5f, 7.0f};
    m_Mesh.SetPosition(at, true);
    m_Mesh.SetScale(2.5f, true);
    const std::string saved = WorldFileTest::Write(false, [&](CInOut& ar) { m_Mesh.Serialize(ar, true); });
    // One value, no child elements of the old element form.
    EXPECT_EQ(saved.find("<m_RenderFlags>"), std::string::npos);
    EXPECT_EQ(saved.find("<m_MovementInfos>"), std::string::npos);
    CMeshObject object;
    object.UseVariation(m_Variation.get());
    CPropertyMesh mesh;
    object.Attach(&mesh, PROPERTYCREATE_SAVEGAME);
    WorldFileTest::Read(saved, false, [&](CInOut& ar) { mesh.Serialize(ar, true); });
    // The flags and movement data are compared with the mesh that was saved, not with fixed
    // numbers, so the test does not depend on how they are encoded.
    const CRenderParameters& read = *mesh.GetRenderParameters();
    const CRenderParameters& shown = *m_Mesh.GetRenderParameters();
    EXPECT_EQ(read.m_MovementInfos[0], shown.m_MovementInfos[0]);
    EXPECT_EQ(read.m_MovementInfosCount, shown.m_MovementInfosCount);
    EXPECT_EQ(read.m_Damage, 120);
    EXPECT_TRUE(read.HasCondition(0x200));
    EXPECT_EQ(read.m_RenderFlags, shown.m_RenderFlags);
    EXPECT_FLOAT_EQ(mesh.GetScale(), 2.5f);
    EXPECT_FLOAT_EQ(mesh.GetPosition()[2], 7.0f);
    EXPECT_FLOAT_EQ(mesh.GetColour()[3], 0.75f);
    mesh.Destroy(0);
    object.Detach(PROPERTYTYPE_MESH);
}

} // namespace
