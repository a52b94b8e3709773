// The gate of the bundled map's guard tower: it opens
// for an own walker on the move near it and closes when none moves, and its
// sound plays only in the gate step where the sequence changes.

#include "tests/Game/Island/MilitaryTestSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

using namespace MilitaryTest;

namespace
{

constexpr int32 kTower = 109200;
// The balancing's "GlobalSounds" and "SequenceIDs" entries.
constexpr int32 kSoundGateOpen = 7110;
constexpr int32 kSoundGateClose = 7111;
constexpr int32 kIdle01 = 1006;
constexpr int32 kIdle03 = 1008;

class MilitaryObjectGateTest : public CMilitaryWorld
{
protected:
    void SetUp() override
    {
        CSoundManager::GetInstance(true);
        m_Sound = CSoundManager::GetInstance();
        ASSERT_TRUE(m_Sound->InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(m_Sound->StartBackEnd(0, 1));
        CMilitaryWorld::SetUp();
        // Player 0's tower beside its Kontor, the map's only one.
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == kTower) {
                ASSERT_EQ(m_Tower, nullptr) << "one tower";
                m_Tower = dynamic_cast<CHandle*>(object);
            }
        ASSERT_NE(m_Tower, nullptr);
        EXPECT_EQ(m_Tower->m_PlayerID, 0);
        ASSERT_NE(Military(m_Tower), nullptr);
    }
    void TearDown() override
    {
        CMilitaryWorld::TearDown();
        CSoundManager::GetInstance(true);
    }
    // The play requests of the sound: {channel, variant} each (a request
    // carries the channel first, then the sound).
    std::vector<std::pair<int32, int32>> Played(int32 sound) const
    {
        std::vector<std::pair<int32, int32>> found;
        for (const CQueuedSoundMessage& message : m_Sound->GetQueuedMessages())
            if (message.m_Type == 0 && message.m_Words.size() > 2 && message.m_Words[1] == sound)
                found.emplace_back(message.m_Words[0], message.m_Words[2]);
        return found;
    }
    int32 GateSequence() const
    {
        const auto* mesh = dynamic_cast<const CPropertyMesh*>(m_Tower->GetProperty(PROPERTYTYPE_MESH));
        return mesh ? mesh->GetCurSequenceID() : -1;
    }

    ScopedRecordingBackEnd m_RecordingBackEnd;
    CSoundManager* m_Sound = nullptr;
    CHandle* m_Tower = nullptr;
};

} // namespace

TEST_F(MilitaryObjectGateTest, TheGateSoundPlaysOnlyWhenTheSequenceChanges)
{
    using Pairs = std::vector<std::pair<int32, int32>>;
    // Nobody near: the first gate step (within eight ticks) closes it, once.
    Tick(8);
    EXPECT_EQ(GateSequence(), kIdle03);
    EXPECT_EQ(Played(kSoundGateClose), (Pairs {{30, -1}}));
    Tick(16);
    EXPECT_EQ(Played(kSoundGateClose).size(), 1u) << "closed stays quiet";
    EXPECT_TRUE(Played(kSoundGateOpen).empty());

    // An own walker on the move beside the tower opens it, once.
    // Two connected land cells about a tile apart, both within the 2.5 tiles.
    const CFixedVector2 centre(m_Tower->m_Position.m_x, m_Tower->m_Position.m_z);
    std::vector<CFixedVector2> near;
    const int32 cx = static_cast<int32>(centre.m_x >> 11);
    const int32 cy = static_cast<int32>(centre.m_z >> 11);
    for (int32 y = cy - 5; y <= cy + 5; ++y)
        for (int32 x = cx - 5; x <= cx + 5; ++x) {
            const CFixedVector2 cell(x * 2048 + 1024, y * 2048 + 1024);
            const int64 d = CFixedVector2::Distance(cell, centre);
            if (d >= 6144 && d <= 9216 && Planner().IsPassableCell(kLandLayer, x, y) &&
                !CPathplannerEngine::IsImpassableCost(Planner().GetCost(kLandLayer, x, y)))
                near.push_back(cell);
        }
    CFixedVector2 from;
    CFixedVector2 to;
    bool found = false;
    for (size_t i = 0; i < near.size() && !found; ++i)
        for (size_t j = 0; j < near.size() && !found; ++j)
            if (CFixedVector2::Distance(near[i], near[j]) >= 6144 &&
                Planner().AreConnected(near[i], near[j], kLandLayer, 0xFFFFFFFFu)) {
                from = near[i];
                to = near[j];
                found = true;
            }
    ASSERT_TRUE(found);
    CHandle* walker = Make(kWalker, from, 0);
    ASSERT_NE(walker, nullptr);
    ASSERT_TRUE(Walking(walker)->MoveTo(to.m_x, to.m_z));
    int32 ticks = 0;
    while (Played(kSoundGateOpen).empty() && ticks < 8) {
        Tick();
        ++ticks;
        ASSERT_TRUE(Walking(walker)->IsMoving()) << ticks;
    }
    EXPECT_EQ(Played(kSoundGateOpen), (Pairs {{30, -1}}));
    EXPECT_EQ(GateSequence(), kIdle01);
    for (int32 i = 0; i < 8 && Walking(walker)->IsMoving(); ++i)
        Tick();
    EXPECT_EQ(Played(kSoundGateOpen).size(), 1u) << "open stays quiet";

    // Once it stands, the gate closes again with one sound.
    Walking(walker)->Stop();
    Tick(8);
    EXPECT_EQ(GateSequence(), kIdle03);
    EXPECT_EQ(Played(kSoundGateClose).size(), 2u);
    Tick(16);
    EXPECT_EQ(Played(kSoundGateClose).size(), 2u);
    EXPECT_EQ(Played(kSoundGateOpen).size(), 1u);
}
