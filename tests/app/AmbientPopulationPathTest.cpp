// The bundled map's ambient population through the program's own paths: the
// level start makes island 1's houses, market place and chapel with their
// start scripts, and the frame loop's ticks send residents out of the houses
// into the island's feedback grid, walking, until the emitters' waits take
// them over; two starts give the same residents and hand-overs.

#include "LevelStartTestSupport.h"

#include "Game/EventManager.h"
#include "Game/FeedbackGridManager.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "csl/CSLModule.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace
{

constexpr int32 kCitizen = 105010;
constexpr int32 kWoman = 105011;

bool IsNamed(CKIModule* module, const std::string& wanted)
{
    if (!module || !module->GetModule())
        return false;
    const std::string name = module->GetModule()->GetModuleName().GetString();
    return std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

class AmbientPopulationPathTest : public CLevelStartFixture
{
protected:
    struct SRun {
        // Resident HID -> its position when it entered the grid and at the end.
        std::map<int32, std::pair<CFixedVector3, CFixedVector3>> m_Residents;
        // (tick, emitter module, resident HID) of every hand-over.
        std::vector<std::tuple<int32, int32, int32>> m_HandOvers;
        size_t m_Emitters = 0;
        size_t m_Walkers = 0;
    };
    // The computer player's city on the other island has emitters of its own.
    bool IsPlayer0sEmitter(CKIModule* module)
    {
        const CHandle* object = GetHandleByHID(module->m_HID, World());
        return IsNamed(module, "Emitter_Gather") && object && object->m_PlayerID == 0;
    }
    SRun Run(int32 ticks)
    {
        SRun run;
        g_GameCreateParameters = CGameCreateParameters();
        EXPECT_TRUE(Start(u"data/maps/FirstIsles.www"));
        if (!m_Control->m_GameEngine)
            return run;
        CKIControlEngine* ai = m_Control->m_GameEngine->GetKIControlEngine();
        std::map<int32, bool> waiting;
        for (int32 tick = 0; tick < ticks; ++tick) {
            EXPECT_TRUE(Tick()) << tick;
            const CFeedbackGrid* grid = World()->GetIsland(1)->GetFeedbackGrid();
            for (const auto& [hid, unit] : grid->m_Units) {
                (void)unit;
                CHandle* object = GetHandleByHID(hid, World());
                if (object && (object->m_GUID == kCitizen || object->m_GUID == kWoman) && object->m_PlayerID == 0) {
                    auto [entry, added] = run.m_Residents.try_emplace(hid, object->m_Position, object->m_Position);
                    entry->second.second = object->m_Position;
                }
            }
            for (const auto& [id, module] : ai->GetStartedModules()) {
                if (!IsPlayer0sEmitter(module))
                    continue;
                const bool asleep = module->m_RunState == CKIModule::RUN_ASLEEP &&
                                    (module->m_SleepEventID & 0xFF) == CEventManager::KIND_FEEDBACK;
                if (waiting[id] && !asleep && module->m_WakeUpWith > 0)
                    run.m_HandOvers.emplace_back(tick, id, module->m_WakeUpWith);
                waiting[id] = asleep;
            }
        }
        for (const auto& [id, module] : ai->GetStartedModules()) {
            run.m_Emitters += IsPlayer0sEmitter(module) ? 1 : 0;
            run.m_Walkers += IsNamed(module, "Resident_Walk") ? 1 : 0;
        }
        End();
        return run;
    }
};

} // namespace

TEST_F(AmbientPopulationPathTest, ResidentsWalkOutOfTheHousesAndTheEmittersTakeThemOver)
{
    const SRun first = Run(600);
    // The market place's and the chapel's gathering scripts run.
    EXPECT_EQ(first.m_Emitters, 2u);
    // Each of player 0's four houses sends two residents out, each with its
    // walking script, and they walk away from where they entered the grid.
    EXPECT_EQ(first.m_Residents.size(), 8u);
    EXPECT_GE(first.m_Walkers, first.m_Residents.size());
    size_t walked = 0;
    for (const auto& [hid, positions] : first.m_Residents) {
        (void)hid;
        walked += positions.first.m_x != positions.second.m_x || positions.first.m_z != positions.second.m_z ? 1 : 0;
    }
    EXPECT_EQ(walked, first.m_Residents.size());
    // A waiting emitter wakes with the resident that came.
    ASSERT_FALSE(first.m_HandOvers.empty());
    for (const auto& [tick, module, resident] : first.m_HandOvers) {
        (void)tick;
        (void)module;
        EXPECT_EQ(first.m_Residents.count(resident), 1u) << resident;
    }

    const SRun second = Run(600);
    EXPECT_EQ(second.m_HandOvers, first.m_HandOvers);
    EXPECT_EQ(second.m_Residents.size(), first.m_Residents.size());
}
