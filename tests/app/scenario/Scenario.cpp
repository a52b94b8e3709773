// quor_scenario: runs a level through the program's real start-up and frame
// loop, headless, on a manual clock that moves 100 ms per frame, so the
// game runs as fast as the machine allows, for a number of game minutes;
// then prints what the world holds. Test code for checks of the running
// game ("the computer player has built at least N buildings after 20
// minutes"), not a feature of the game.
//
// usage: quor_scenario LEVEL MINUTES [SAVEGAME]
//   run from a game folder (a copy of game/); LEVEL is the level or
//   savegame file as the program's /level names it. SAVEGAME: the game is
//   also written there as a savegame at the end.
// Output: one line per active player
//   "player ID gold G residents L0,L1,... buildings B ships S units U produced P"
// (produced: kilograms the player's producers made and still hold in their
// stores; the game records no production statistic),
// then "ticks N", "checksum C" (the tick checksum counter after the last
// tick) and "digest D" (FNV-1a of the "save" section's text). Exit status
// 0 when the game ran the minutes.

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MyCmd.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/app/SaveDigest.h"
#include "tests/platform/ManualClock.h"

#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Frames the start may take before the game runs.
constexpr int32 kStartFrames = 2000;
constexpr int32 kTickMs = 100;

class CScenarioApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

struct SPlayerCounts {
    int32 m_Buildings = 0;
    int32 m_Ships = 0;
    int32 m_Units = 0;
    int64 m_Stored = 0;
};

template <class... TArgs>
std::string Format(const char* format, TArgs... args)
{
    char line[512];
    std::snprintf(line, sizeof(line), format, args...);
    return line;
}

std::vector<CBaseObject*> WorldObjects(CWorldManager& world)
{
    std::vector<CBaseObject*> objects;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        world.GetObjectsInRect(index, RECT {0, 0, world.GetWidth(), world.GetHeight()}, objects);
    return objects;
}

std::map<int32, SPlayerCounts> CountObjects(CWorldManager& world)
{
    std::map<int32, SPlayerCounts> counts;
    for (CBaseObject* object : WorldObjects(world)) {
        SPlayerCounts& count = counts[object->m_PlayerID];
        for (const int32 type : {PROPERTYTYPE_FARM, PROPERTYTYPE_FACTORY})
            if (const auto* production = dynamic_cast<const CPropertyProduction*>(object->GetProperty(type))) {
                count.m_Stored += production->m_Goods;
                break;
            }
        if (object->GetProperty(PROPERTYTYPE_BUILDING))
            ++count.m_Buildings;
        else if (object->GetProperty(PROPERTYTYPE_SHIP))
            ++count.m_Ships;
        else if (object->GetProperty(PROPERTYTYPE_MILITARYOBJECT) || object->GetProperty(PROPERTYTYPE_WALKING))
            ++count.m_Units;
    }
    return counts;
}

std::string Report(CGameEngine& engine)
{
    std::string report;
    CWorldManager& world = *engine.GetWorldManager();
    const std::map<int32, SPlayerCounts> counts = CountObjects(world);
    for (int32 id = 0; id < CGameEngine::kPlayerCount; ++id) {
        CPlayer* player = engine.GetPlayer(id);
        if (player == nullptr || !player->IsActive())
            continue;
        std::string residents;
        for (int32 level = 0; level < kPopulationLevelCount; ++level)
            residents += (level ? "," : "") + std::to_string(world.GetResidentCountOfLevel(id, level));
        const auto found = counts.find(id);
        const SPlayerCounts count = found == counts.end() ? SPlayerCounts() : found->second;
        const int64 produced = count.m_Stored;
        report += Format("player %d gold %lld residents %s buildings %d ships %d units %d produced %lld\n", id,
                    static_cast<long long>(player->GetResource(0)), residents.c_str(), count.m_Buildings,
                    count.m_Ships, count.m_Units, static_cast<long long>(produced));
    }
    report += Format("ticks %d\n", world.GetTickCounter());
    report += Format("checksum %d\n", engine.GetCheckSumCounter().GetValue());
    std::string text;
    const std::string scratch = (fs::temp_directory_path() / ("quor_scenario_" + std::to_string(::getpid()) + ".sww")).string();
    const bool read = QuorTest::ReadSaveSection(world, scratch, text);
    std::error_code ignored;
    fs::remove(scratch, ignored);
    report += read ? Format("digest %016" PRIx64 "\n", QuorTest::TextDigest(text)) : std::string("digest unknown\n");
    return report;
}

// Takes the report, and writes the savegame, at the end of the tick that
// reaches the end time: a frame may run more than one tick.
class CEndOfRun : public ITickObserver
{
public:
    void OnTickStep(int32 step) override
    {
        if (m_Done.load(std::memory_order_acquire) || step != CGameEngine::TICKSTEP_COUNT - 1 || g_GameEngine == nullptr ||
            g_GameEngine->GetWorldManager() == nullptr || g_GameEngine->GetGameTime() < m_End)
            return;
        m_Report = Report(*g_GameEngine);
        if (!m_Savegame.empty())
            m_Written = g_GameEngine->WriteSavegame(CZQStringW(m_Savegame.c_str()), true, 6, false);
        // The game job may run on a thread of its own: the main thread reads
        // the report once this is set.
        m_Done.store(true, std::memory_order_release);
    }
    int32 m_End = 0;
    std::string m_Savegame;
    std::atomic<bool> m_Done {false};
    bool m_Written = false;
    std::string m_Report;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: quor_scenario LEVEL MINUTES [SAVEGAME] (run from a game folder)\n");
        return 2;
    }
    const std::string level = argv[1];
    const int32 minutes = std::atoi(argv[2]);
    const std::string savegame = argc == 4 ? argv[3] : std::string();
    if (minutes <= 0 || minutes > 24 * 60) {
        std::fprintf(stderr, "MINUTES must be 1 to 1440\n");
        return 2;
    }
    if (!fs::is_directory("data")) {
        std::fprintf(stderr, "no data folder here: run from a game folder (a copy of game/)\n");
        return 2;
    }
    Platform::SetHeadlessForced(true);
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    SetProgramCommandLine(CZQString(("Quor4 /level " + level).c_str()));
    CScenarioApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CMainControl* control = g_MainControl;
    app.BeginFrameLoop();
    const int32 end = minutes * 60000;
    // Generous: one tick per frame, a paused frame now and then.
    const int64_t frameBound = kStartFrames + 2 * static_cast<int64_t>(end / kTickMs);
    CEndOfRun endOfRun;
    CGameEngine* observed = nullptr;
    endOfRun.m_End = end;
    endOfRun.m_Savegame = savegame;
    int32 status = 0;
    for (int64_t frame = 0;; ++frame) {
        if (frame > frameBound) {
            std::fprintf(stderr, "the game did not reach %d minutes\n", minutes);
            status = 5;
            break;
        }
        clock.Advance(kTickMs);
        // The run is about the world, not its picture: the sea's passes and
        // grid and the shadow passes are left out of its thousands of frames
        // (the level's start clears the skip bits, so they are set before
        // every frame).
        if (app.m_AL)
            app.m_AL->SetRenderSkipBits(0x2 | 0x8);
        if (app.RunFrame()) {
            std::fprintf(stderr, "the program quit\n");
            status = 6;
            break;
        }
        CGameEngine* engine = control->m_GameEngine;
        if (engine == nullptr) {
            if (control->m_StartFailed != 0) {
                std::fprintf(stderr, "the level did not start\n");
                status = 4;
                break;
            }
            continue;
        }
        if (engine != observed) {
            engine->SetTickObserver(&endOfRun);
            observed = engine;
        }
        if (endOfRun.m_Done.load(std::memory_order_acquire))
            break;
    }
    if (status == 0) {
        std::fputs(endOfRun.m_Report.c_str(), stdout);
        if (!savegame.empty() && !endOfRun.m_Written) {
            std::fprintf(stderr, "cannot write %s\n", savegame.c_str());
            status = 7;
        }
    }
    if (control->m_GameEngine != nullptr)
        control->m_GameEngine->SetTickObserver(nullptr);
    std::fflush(stdout);
    app.ShutDownSequence();
    return status;
}
