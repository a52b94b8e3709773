// The forest's ambience in a played level of the bundled map: the program
// starts on screen (software device) with a recording sound back end; the
// songbirds over the forester's wood are counted by the clipper where the
// camera looks, so at the start zoom, whose ear is below the split at 50,
// the forest's "close" sounds play around the listener's ground point; a
// wheel step out reaches the far zoom, whose ear is above it, where the close
// sounds fade out and the "far" ones and the high wind start. The birds' wings
// beat audibly: their flapping flight's sequence asks for its sound at its
// moment, once in each pass; the residents' walks ask for their two
// footsteps in each pass. A restart from the exit menu keeps one set of
// emitters.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/PropertyBoid.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/CameraZoom.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "sound/AmbientEmitter.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
// The bundled forest ambience (Assets.xml) and its sounds (sounddatabase.xml).
constexpr int32 kForestAmbient = 111202;
constexpr int32 kForestTriggerOn = 3;
constexpr const char* kBirdsSound = "ambient_forest_birds.wav";
constexpr const char* kFarSound = "ambient_forest_far.wav";
constexpr const char* kLeavesSound = "ambient_forest_leaves.wav";
constexpr const char* kHighWindSound = "ambient_high_wind.wav";
// The ear's height above the ground at the start (normal) zoom and at the
// far one: the close ambiences play below 50, the far ones and the high
// wind from 50.
constexpr float kStartEar = 30.5f;
constexpr float kFarEar = 50.26f;
// The high ambience and near and far for land combat, water combat and the forest.
constexpr int32 kEmitters = 1 + 2 * 3;

// The run's recording back end.
const ScopedRecordingBackEnd* g_BackEnd = nullptr;

// A program run with a recording sound back end that the frames step, so
// what the sound thread did is known at once.
struct CRecordedRun
{
    CRecordedRun() { g_BackEnd = &m_BackEnd; }
    ScopedRecordingBackEnd m_BackEnd {true};
    QuorTest::CProgramRun m_Program;
};

int32 Fail(int32 code, const char* what, float value = 0.0f)
{
    std::fprintf(stderr, "ambient world path: %s (%g)\n", what, value);
    return code;
}

// The positional samples (type 1) on the sound thread's channels that play
// the file, by the back end's names of its samples.
std::vector<const CSoundHandle*> Playing(const char* file)
{
    std::vector<const CSoundHandle*> found;
    const CSoundManager* sound = CSoundManager::GetInstance();
    RecordingSoundInterface* backEnd = g_BackEnd != nullptr ? g_BackEnd->Last() : nullptr;
    if (backEnd == nullptr)
        return found;
    backEnd->m_NamedPart = file;
    for (int32 c = 0; c < sound->GetChannelCount(); ++c) {
        CZQString name;
        if (const CSoundHandle* handle = sound->GetChannelHandle(c);
            handle && handle->GetSoundType() == 1 && backEnd->GetSoundName(handle->GetSoundID(), name))
            found.push_back(handle);
    }
    return found;
}

void TurnWheel(int32 notches)
{
    using Platform::EInputEvent;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    QuorTest::InjectWindowInput(EInputEvent::MouseWheel, 0, kScreenWidth / 2, kScreenHeight / 2, notches);
}

int32 RunForest(const std::string& commandLine)
{
    CRecordedRun run;
    QuorTest::CProgramRun& program = run.m_Program;
    if (const int32 failed = program.StartPlaying(commandLine, "ambient world path"))
        return failed;
    CSoundManager* sound = CSoundManager::GetInstance();
    CAmbientEmitterRegistry* registry = sound->GetAmbientEmitterRegistry();
    if (registry == nullptr || registry->GetCount() != kEmitters)
        return Fail(5, "the level did not make one set of emitters", registry ? registry->GetCount() : -1);
    auto frame = [&] {
        program.Frame();
        sound->ThreadStep();
    };
    auto framesUntil = [&](int32 count, const auto& done) {
        for (int32 i = 0; i < count; ++i) {
            if (done())
                return true;
            frame();
        }
        return static_cast<bool>(done());
    };

    // The start zoom: the songbirds are counted, and with the ear below the
    // split at 50 the close sounds play.
    if (std::string(CCameraZoom::GetInstance().GetLevelName()) != "normal")
        return Fail(6, "the level does not start at the normal zoom");
    if (!framesUntil(50, [&] { return sound->GetAmbientGuidCount(kForestAmbient) >= kForestTriggerOn; }))
        return Fail(7, "the wood's birds are not counted at the start view", sound->GetAmbientGuidCount(kForestAmbient));
    const float* listener = sound->GetListenerPosition();
    if (std::fabs(listener[1] - kStartEar) > 0.1f)
        return Fail(8, "the ear is not at the normal zoom's height", listener[1]);
    // The far ambience's one channel plays the far rustle or the leaves; the
    // close one alone has the birds' song.
    auto farSounds = [] {
        std::vector<const CSoundHandle*> found = Playing(kFarSound);
        for (const CSoundHandle* handle : Playing(kLeavesSound))
            found.push_back(handle);
        return found;
    };
    if (!framesUntil(100, [&] { return !Playing(kBirdsSound).empty(); }))
        return Fail(9, "the forest's close sounds do not play at the start zoom");
    std::vector<int32> closeHandles;
    for (const CSoundHandle* handle : Playing(kBirdsSound)) {
        closeHandles.push_back(handle->GetHandleID());
        const float* p = handle->GetPosition();
        const float d = std::hypot(p[0] - listener[0], p[2] - listener[2]);
        if (p[1] != 0.0f || d < 1.999f || d > 6.001f)
            return Fail(10, "a close sound is not 2 to 6 units from the ear's ground point", d);
    }
    if (!farSounds().empty())
        return Fail(11, "the far sounds play at the start zoom");

    // Statistics mode 2 lists the wood's count.
    sound->SetStatisticsMode(2);
    frame();
    std::vector<CZQString> lines;
    sound->GetStatistics(lines);
    sound->SetStatisticsMode(0);
    bool listed = false;
    for (const CZQString& line : lines)
        listed = listed || std::string(line.GetString()).find(std::to_string(kForestAmbient)) != std::string::npos;
    if (!listed)
        return Fail(12, "the statistics do not list the forest's count");

    // A wheel step out: the far zoom, whose ear is above the split, where the
    // close sounds fade out and the far ones start.
    TurnWheel(1);
    if (!framesUntil(5, [] { return std::string(CCameraZoom::GetInstance().GetLevelName()) == "far"; }))
        return Fail(13, "the wheel step out did not reach far");
    if (!framesUntil(10, [&] { return std::fabs(sound->GetListenerPosition()[1] - kFarEar) <= 0.1f; }))
        return Fail(15, "the ear is not at the far zoom's height", sound->GetListenerPosition()[1]);
    // The close sounds that played fade out over 2.5 s from there (a frame
    // is a tick of 100 ms), and the far ones start.
    auto closeStillPlays = [&] {
        const CSoundManager* manager = CSoundManager::GetInstance();
        for (int32 c = 0; c < manager->GetChannelCount(); ++c)
            if (const CSoundHandle* handle = manager->GetChannelHandle(c))
                for (int32 id : closeHandles)
                    if (handle->GetHandleID() == id)
                        return true;
        return false;
    };
    int32 fading = 0;
    while (closeStillPlays() && fading < 40) {
        frame();
        ++fading;
    }
    if (fading < 20 || fading > 30)
        return Fail(16, "the close sounds did not fade out over 2.5 s at the far zoom", static_cast<float>(fading));
    if (sound->GetAmbientGuidCount(kForestAmbient) < kForestTriggerOn)
        return Fail(18, "the wood's birds are not counted at the far zoom", sound->GetAmbientGuidCount(kForestAmbient));
    if (!framesUntil(100, [&] { return !farSounds().empty(); }))
        return Fail(17, "the forest's far sounds do not start at the far zoom");
    listener = sound->GetListenerPosition();
    for (const CSoundHandle* handle : farSounds()) {
        const float* p = handle->GetPosition();
        const float d = std::hypot(p[0] - listener[0], p[2] - listener[2]);
        if (p[1] != 0.0f || d < 1.999f || d > 6.001f)
            return Fail(19, "a far sound is not 2 to 6 units from the ear's ground point", d);
    }
    // The high wind plays around the listener above the split too.
    if (!framesUntil(100, [&] { return !Playing(kHighWindSound).empty(); }))
        return Fail(20, "the high wind does not play at the far zoom");
    for (const CSoundHandle* handle : Playing(kHighWindSound)) {
        const float* p = handle->GetPosition();
        const float d = std::hypot(p[0] - listener[0], p[2] - listener[2]);
        if (p[1] != 0.0f || d < 1.999f || d > 6.001f)
            return Fail(21, "the high wind is not 2 to 6 units from the ear's ground point", d);
    }
    if (!Playing(kBirdsSound).empty())
        return Fail(22, "the close sounds play at the far zoom");

    return 0;
}

// The requests the game queued for the sound thread since its last step
// that play the sound at a point.
int32 QueuedPlays(int32 soundID)
{
    int32 count = 0;
    for (const CQueuedSoundMessage& message : CSoundManager::GetInstance()->GetQueuedMessages())
        if (message.m_Words.size() == 5 && message.m_Words[0] == soundID)
            ++count;
    return count;
}

// What a played stretch of frames asked of one sequence sound.
struct SSequenceSoundRun
{
    int32 m_Requests = 0;
    // The objects in the sequence summed over the frames, and the most at once.
    int32 m_SequenceTicks = 0;
    int32 m_MostObjects = 0;
    bool m_Loaded = false;
};

// Starts the program and plays the frames, a tick each, counting the sound's
// requests and the objects that play its sequence; 0, else the failed step.
int32 PlaySequenceSound(const std::string& commandLine, int32 frames, int32 soundID, const char* file,
                        int32 (*inSequence)(), SSequenceSoundRun& run)
{
    CRecordedRun recorded;
    QuorTest::CProgramRun& program = recorded.m_Program;
    if (const int32 failed = program.StartPlaying(commandLine, "ambient world path"))
        return failed;
    CSoundManager* sound = CSoundManager::GetInstance();
    for (int32 i = 0; i < frames; ++i) {
        program.Frame();
        run.m_Requests += QueuedPlays(soundID);
        const int32 objects = inSequence();
        run.m_SequenceTicks += objects;
        run.m_MostObjects = std::max(run.m_MostObjects, objects);
        sound->ThreadStep();
    }
    for (const std::string& call : recorded.m_BackEnd.Last()->Calls())
        run.m_Loaded = run.m_Loaded || call.find(file) != std::string::npos;
    return 0;
}

// The birds' flapping flight (sequence 2010, 1000 ms) has one wing beat
// (bird_01.snd).
constexpr int32 kWingBeat = 7207;
constexpr int32 kFlapSequence = 2010;
constexpr int32 kFlapPassMs = 1000;
// The gulls over the village and the songbirds over the wood.
constexpr int32 kBirds = 10;

// The objects of one of the world's registries that the test counts now.
template <typename Counts>
int32 CountObjects(int32 registry, const Counts& counts)
{
    int32 count = 0;
    CWorldManager* world = g_MainControl->m_GameEngine->GetWorldManager();
    for (CBaseObject* object : world->GetRegistry(registry)->GetObjectList())
        count += counts(*object) ? 1 : 0;
    return count;
}

// The birds of the bundled map that fly their flapping sequence now.
int32 FlappingBirds()
{
    return CountObjects(CGOPManager::REGISTRY_SIMPLE, [](CBaseObject& object) {
        const auto* boid = static_cast<const CPropertyBoid*>(object.GetProperty(PROPERTYTYPE_BOID));
        return boid && boid->GetAnim() == kFlapSequence;
    });
}

int32 RunWingBeats(const std::string& commandLine)
{
    // Thirty seconds: each bird that flaps asks for at most one beat a pass,
    // and the beats are heard.
    SSequenceSoundRun run;
    if (const int32 failed =
            PlaySequenceSound(commandLine, 300, kWingBeat, "data/sound/wing_flap.wav", FlappingBirds, run))
        return failed;
    const int32 passes = run.m_SequenceTicks * CMainControl::kTickLength / kFlapPassMs;
    if (run.m_Requests == 0)
        return Fail(5, "no bird's wing beat was asked for", static_cast<float>(run.m_SequenceTicks));
    // A pass begun before the window's end adds one beat per bird at most
    // (birds out of view are not refreshed and beat unheard).
    if (run.m_Requests > passes + kBirds)
        return Fail(6, "the wings beat more than once a pass", static_cast<float>(run.m_Requests - passes));
    if (!run.m_Loaded)
        return Fail(7, "the wing beat's sound was not loaded");
    return 0;
}

// The walkers' walk (sequence 1010, 800 ms) has two footsteps
// (walker_01.snd): the residents that leave the village's houses walk with
// them.
constexpr int32 kFootstep = 7206;
constexpr int32 kWalkSequence = 1010;
constexpr int32 kWalkPassMs = 800;
constexpr int32 kStepsPerPass = 2;

// The handle objects of the bundled map that walk their walk sequence now.
int32 WalkingObjects()
{
    return CountObjects(CGOPManager::REGISTRY_HANDLE, [](CBaseObject& object) {
        const auto* mesh = static_cast<const CPropertyMesh*>(object.GetProperty(PROPERTYTYPE_MESH));
        return mesh && mesh->GetCurSequenceID() == kWalkSequence && mesh->GetCurSequenceSpeed() > 0.1f;
    });
}

int32 RunFootsteps(const std::string& commandLine)
{
    // A minute: the residents come out and walk.
    SSequenceSoundRun run;
    if (const int32 failed =
            PlaySequenceSound(commandLine, 600, kFootstep, "data/sound/footstep.wav", WalkingObjects, run))
        return failed;
    if (run.m_SequenceTicks == 0)
        return Fail(5, "nobody walked");
    if (run.m_Requests == 0)
        return Fail(6, "no footstep was asked for", static_cast<float>(run.m_SequenceTicks));
    // Two steps a pass at most; a pass begun before the window's end adds
    // its two steps per walker (walkers out of view step unheard).
    const int32 passes = run.m_SequenceTicks * CMainControl::kTickLength / kWalkPassMs;
    if (run.m_Requests > kStepsPerPass * (passes + run.m_MostObjects))
        return Fail(7, "the walkers step more than twice a pass",
                    static_cast<float>(run.m_Requests - kStepsPerPass * passes));
    if (!run.m_Loaded)
        return Fail(8, "the footstep's sound was not loaded");
    return 0;
}

// The keyboard's escape key (its HID usage).
constexpr uint32 kEscapeKey = 41;

bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// The player restarts the level from the exit menu: the new game sets up its
// ambience anew, one set of emitters as before.
int32 RunRestart(const std::string& commandLine)
{
    CRecordedRun run;
    QuorTest::CProgramRun& program = run.m_Program;
    if (const int32 failed = program.StartPlaying(commandLine, "ambient world path"))
        return failed;
    CAmbientEmitterRegistry* registry = CSoundManager::GetInstance()->GetAmbientEmitterRegistry();
    if (registry == nullptr || registry->GetCount() != kEmitters)
        return Fail(5, "the level did not make one set of emitters", registry ? registry->GetCount() : -1);
    QuorTest::PressWindowKey(kEscapeKey);
    if (!program.FramesUntil(20, [] { return Shown("RESTART_LEVEL_BUTTON"); }))
        return Fail(6, "Escape does not open the exit menu with its restart button");
    program.Frame();
    if (!QuorTest::ClickShownWindow("RESTART_LEVEL_BUTTON"))
        return Fail(7, "the restart button can not be clicked");
    // The restarted level's time starts again below the time of the click.
    const int32 clicked = CProgramFrames::GameTime();
    bool restarted = false;
    if (!program.FramesUntil(600, [&] {
            const CGameEngine* game = g_MainControl->m_GameEngine;
            restarted = restarted || game == nullptr || CProgramFrames::GameTime() < clicked;
            return restarted && game != nullptr && CProgramFrames::GameTime() >= 1000;
        }))
        return Fail(8, "the restarted level does not run");
    registry = CSoundManager::GetInstance()->GetAmbientEmitterRegistry();
    if (registry == nullptr || registry->GetCount() != kEmitters)
        return Fail(9, "the restarted level does not hold one set of emitters", registry ? registry->GetCount() : -1);
    return 0;
}

class AmbientWorldPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(AmbientWorldPathTest, TheWoodsBirdsSoundCloseAtTheStartZoomAndFarWithTheHighWindAtTheFarOne)
{
    SaveSettings([](CInitFile& settings) {
        settings.m_ScreenXSize = kScreenWidth;
        settings.m_ScreenYSize = kScreenHeight;
    });
    ExpectBundledMapRunEndsWell(RunForest, 180);
}

TEST_F(AmbientWorldPathTest, TheBirdsWingsBeatOnceInEachPassOfTheirFlappingFlight)
{
    ExpectBundledMapRunEndsWell(RunWingBeats, 180);
}

TEST_F(AmbientWorldPathTest, TheResidentsStepTwiceInEachPassOfTheirWalk)
{
    ExpectBundledMapRunEndsWell(RunFootsteps, 240);
}

TEST_F(AmbientWorldPathTest, RestartingTheLevelFromTheExitMenuKeepsOneSetOfEmitters)
{
    ExpectBundledMapRunEndsWell(RunRestart, 180);
}
