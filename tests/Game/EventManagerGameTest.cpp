// The event manager inside running game engines: lock-step equality of two
// engines, an object event on the bundled map and a savegame continued in a
// fresh engine.

#include "EventManagerTestSupport.h"
#include "GameEngineTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "engine/base/InOut.h"
#include "engine/services/MemoryLog.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// One dispatched event: the tick, what arrived, and the ids pending after it.
struct SDispatch {
    int32 m_Tick = 0;
    std::vector<int32> m_Words;
    bool operator==(const SDispatch&) const = default;
};

class CSequenceMainControl : public CRecordingMainControl
{
public:
    void PostGameCommand(const std::vector<int32>& record) override
    {
        CRecordingMainControl::PostGameCommand(record);
        m_Log->push_back({*m_Tick, record});
    }
    std::vector<SDispatch>* m_Log = nullptr;
    const int32* m_Tick = nullptr;
};

// A game engine whose dispatched commands, AI messages and pending ids are logged per tick.
struct SRecordedEngine {
    CTestRootDispatcher m_Root;
    CSequenceMainControl m_MainControl;
    std::unique_ptr<CGameEngine> m_Engine;
    std::vector<SDispatch> m_Log;
    int32 m_Tick = 0;

    SRecordedEngine()
    {
        m_MainControl.m_Log = &m_Log;
        m_MainControl.m_Tick = &m_Tick;
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
    }
    CEventManager& Events() { return *m_Engine->GetEventManager(); }

    void Run(int32 ticks)
    {
        CKIControlEngine* ai = m_Engine->GetKIControlEngine();
        for (int32 i = 0; i < ticks; ++i) {
            ++m_Tick;
            const int32 before = ai->GetMessageCount();
            m_Engine->SimulateTick();
            if (ai->GetMessageCount() != before)
                m_Log.push_back({m_Tick, ai->GetLastMessage()});
            // The ids of what is still pending, in container order.
            std::vector<int32> ids {-1};
            for (const CTimeEvent& e : Events().GetTimeEvents())
                ids.insert(ids.end(), {e.m_EID, e.m_Time});
            for (const CTimeEvent& e : Events().GetFrameTimeEvents())
                ids.insert(ids.end(), {e.m_EID, e.m_Time});
            for (const CModuleSleepEvent& e : Events().GetModuleSleepEvents())
                ids.insert(ids.end(), {e.m_EID, e.m_Time});
            m_Log.push_back({m_Tick, ids});
        }
    }
};

// Time, frame-time, module-sleep and generic events, some repeating; the
// generic event is reported between two runs.
void Schedule(CEventManager& events)
{
    const int32 a[] = {252, 2, 0x70000001, 0};
    const int32 b[] = {252, 2, 0x70000002, 0};
    const int32 c[] = {252, 4, 0x70000003, 2, 0, 0};
    events.AddFrameTimeEvent(b, 100, 150);
    events.AddFrameTimeEvent(a, 200, 0);
    events.AddFrameTimeEvent(a, 200, 0);
    events.AddTimeEvent(a, 700, 200);
    events.AddTimeEvent(b, 700, 0);
    events.AddTimeEvent(a, 1100, 0);
    events.AddModuleSleepEvent(800, 0x21);
    events.AddModuleSleepEvent(800, 0x22);
    events.AddModuleSleepEvent(1300, 0x23);
    events.AddGenericEvent(CGenericEventTarget {5, GENERICEVENT_SHIPARRIVED, -1, -1, -1}, c);
}

void ReportShip(CEventManager& events)
{
    events.RemoveEvents(CGenericEventTarget {-1, GENERICEVENT_SHIPARRIVED, -1, -1, -1}, 9);
}

} // namespace

TEST(EventManagerGameTest, TwoEnginesFedTheSameScheduleDispatchTheSameSequence)
{
    SRecordedEngine first;
    SRecordedEngine second;
    Schedule(first.Events());
    Schedule(second.Events());
    for (SRecordedEngine* engine : {&first, &second}) {
        engine->Run(6);
        ReportShip(engine->Events());
        engine->Run(10);
    }
    EXPECT_EQ(first.m_Log, second.m_Log);
    // Every kind fired: commands, the woken modules and the reported ship.
    int32 commands = 0;
    for (const SDispatch& d : first.m_Log)
        commands += d.m_Words[0] != -1 && d.m_Words.size() >= 2 && d.m_Words[0] >= 0x70000000;
    EXPECT_GE(commands, 8);
    EXPECT_EQ(first.m_Engine->GetKIControlEngine()->GetMessageCount(), 3);
}

TEST(EventManagerGameTest, ASavegameContinuedInAFreshEngineDispatchesAsTheRunOn)
{
    // Saved after the first frame-time events fired and before any recycled
    // number is pending.
    constexpr int32 kSaveTick = 5;
    constexpr int32 kTicks = 16;
    SRecordedEngine straight;
    Schedule(straight.Events());
    straight.Run(kSaveTick);
    ASSERT_EQ(straight.Events().GetRecycledCount(), 0u);
    straight.Run(6);
    ReportShip(straight.Events());
    straight.Run(kTicks - 11);

    SRecordedEngine before;
    Schedule(before.Events());
    before.Run(kSaveTick);
    const std::string saved = WriteManager(before.Events(), true);

    SRecordedEngine after;
    // The world manager's clock is its own savegame member; here it is set directly.
    after.m_Engine->GetWorldManager()->AdvanceGameTime(before.m_Engine->GetGameTime());
    after.m_Tick = kSaveTick;
    after.m_Log = before.m_Log;
    ASSERT_TRUE(ReadManager(after.Events(), saved, true));
    after.Run(6);
    ReportShip(after.Events());
    after.Run(kTicks - 11);
    EXPECT_GT(after.m_Log.size(), 20u);
    EXPECT_EQ(after.m_Log, straight.m_Log);
    EXPECT_EQ(after.Events().GetEventIDGenerator(), straight.Events().GetEventIDGenerator());
    EXPECT_EQ(after.Events().GetFrameEventIDGenerator(), straight.Events().GetFrameEventIDGenerator());
}

namespace
{
// Runs in the game folder with its asset files; the memory log goes to a temporary folder.
class EventManagerMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int32> s_Counter {0};
        m_Folder = std::filesystem::temp_directory_path() /
                   ("quor_eventmap_" + std::to_string(::getpid()) + "_" + std::to_string(s_Counter++));
        std::filesystem::create_directories(m_Folder);
        CMemoryLog::Instance().SetLogFolder(m_Folder.string());
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_NE(CAssetDefinitions::GetInstance(), nullptr);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    }
    void TearDown() override
    {
        m_Engine.reset();
        std::filesystem::current_path(m_OldFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_MainControl;
    std::unique_ptr<CGameEngine> m_Engine;
};
} // namespace

TEST_F(EventManagerMapTest, AnObjectEventReachesItsBuildingInTheTickThatReachesItsTime)
{
    m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
    CWorldManager* world = m_Engine->GetWorldManager();
    ASSERT_TRUE(world->LoadWorldFile(u"data/maps/FirstIsles.www"));

    // A building of the map; the bundled models carry no sequence lengths, so
    // its variation gets one, and its mesh a sequence waiting for its timer.
    CHandle* building = nullptr;
    std::vector<CBaseObject*> objects;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        world->GetObjectsInRect(index, RECT {0, 0, world->GetWidth(), world->GetHeight()}, objects);
    for (CBaseObject* object : objects) {
        auto* handle = dynamic_cast<CHandle*>(object);
        if (handle && handle->GetPropertyData()->GetBuilding() && handle->GetProperty(PROPERTYTYPE_MESH) &&
            handle->GetVariationRecord()) {
            building = handle;
            break;
        }
    }
    ASSERT_NE(building, nullptr);
    auto* mesh = static_cast<CPropertyMesh*>(building->GetProperty(PROPERTYTYPE_MESH));
    constexpr int32 sequence = 7;
    const_cast<std::map<int32, int32>&>(building->GetVariationRecord()->GetSequenceDurations())[sequence] = 2000;

    // The mesh's own timer goes; the test's event at 1000 takes its place.
    CEventManager* events = m_Engine->GetEventManager();
    const size_t pending = events->GetTimeEventCount();
    mesh->PlaySequence(sequence, false, 1.0f, true);
    ASSERT_EQ(mesh->GetStartSequenceAfterCurrent(), sequence);
    for (const CTimeEvent& event : events->GetTimeEvents())
        if (event.m_Msg.size() >= 3 && event.m_Msg[0] == 253 && event.m_Msg[2] == building->m_ID)
            events->CancelEvent(event.m_EID);
    ASSERT_EQ(events->GetTimeEventCount(), pending);
    const int32 message[] = {253, 2, building->m_ID, CHandle::TIMEDEVENT_MESH};
    events->AddTimeEvent(message, 1000, 0);

    while (world->GetGameTime() < 1000) {
        EXPECT_EQ(mesh->GetStartSequenceAfterCurrent(), sequence) << "fired early, at " << world->GetGameTime();
        m_Engine->SimulateTick();
    }
    EXPECT_EQ(world->GetGameTime(), 1000);
    EXPECT_EQ(mesh->GetStartSequenceAfterCurrent(), -1);
    EXPECT_EQ(mesh->GetLastSequenceID(), sequence);
}
