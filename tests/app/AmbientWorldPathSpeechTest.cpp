// The lighthouse keeper's greeting in the running program on the bundled map,
// with a recording sound back end stepped by the frames: the greeting posted
// at tick 10 (the third parties' message entry) plays one of its two recorded
// lines; while the line plays, the speech level follows the line's ".sp"
// envelope at the play position, the third-party portrait resolves to its
// speaking form while the line is loud, and past the envelope's fade the
// level is 0 again.

#include "OuttakeSpeechSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/PortraitRequest.h"
#include "Game/SpeachManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyMessage.h"
#include "app/MainControl.h"
#include "sound/SoundManager.h"
#include "sound/VolumeEnvelope.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kKeeper = 30102;
constexpr int32 kGreeting = 31101;
// The greeting's two recorded lines (AIProfiles.xml).
constexpr int32 kFirstLine = 31111;
constexpr int32 kSecondLine = 31112;
// The speech manager reads the envelope this far ahead of the play position.
constexpr int32 kLookAheadMs = 300;

constexpr const char* kPath = "keeper greeting speech path";

int32 Fail(int32 code, const char* what, int32 value = 0)
{
    std::fprintf(stderr, "%s: %s (%d)\n", kPath, what, value);
    return code;
}

// The recording the back end loaded for the line: its path in the game
// folder, empty when none was loaded.
std::string LoadedRecording(const RecordingSoundInterface& device, int32 line)
{
    const std::string name = "speech/" + std::to_string(line) + ".mp3";
    for (const std::string& call : device.Calls()) {
        const size_t end = call.find(name);
        const size_t start = call.rfind("data/", end);
        if (end != std::string::npos && start != std::string::npos)
            return call.substr(start, end + name.size() - start);
    }
    return {};
}

// The portrait content the main thread resolves for the third-party
// message's portrait (content type 1).
int32 ResolveMessagePortrait()
{
    CPortraitRequest request;
    request.m_Pending = 1;
    request.m_ContentType = 1;
    CPortraitRequest::Resolve(request);
    return request.m_ContentID;
}

int32 HearTheGreeting(const std::string& commandLine)
{
    ScopedRecordingBackEnd backEnd(true);
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CGameEngine* engine = QuorTest::RunningGame();
    CSoundManager* sound = CSoundManager::GetInstance();
    CSpeachManager* speech = CSpeachManager::GetInstance();
    RecordingSoundInterface* device = backEnd.Last();
    if (engine == nullptr || speech == nullptr || device == nullptr)
        return Fail(5, "no game, speech manager or sound back end");
    auto framesUntil = [&](int32 count, const auto& done) {
        for (int32 i = 0; i < count && !done(); ++i) {
            program.Frame();
            sound->ThreadStep();
        }
        return static_cast<bool>(done());
    };
    const int32 tick = engine->GetGameTime() / CMainControl::kTickLength;
    if (tick != 10)
        return Fail(6, "the game does not stand at tick 10", tick);

    const CCommandBlock yes = {0x70000008, 2, 0, 100};
    const CCommandBlock no = {0x70000008, 2, 0, 200};
    if (PostThirdPartyMessage(kKeeper, engine->GetThirdMessageList(), ThirdPartyMessageType::ACTIVATE_KONTOR, yes,
                              no) != 1)
        return Fail(7, "the keeper's greeting was not posted");
    const CThirdMessage* greeting = engine->GetThirdMessageList()->GetCurrentMessage();
    if (greeting == nullptr || greeting->m_Text != kGreeting)
        return Fail(8, "the greeting is not the current message");
    const int32 mood = greeting->m_Mood;
    if (!framesUntil(20, [&] {
            const int32 text = speech->GetCurrentTextGUID();
            return text == kFirstLine || text == kSecondLine;
        }))
        return Fail(9, "the greeting speaks none of its recorded lines", speech->GetCurrentTextGUID());
    const int32 line = speech->GetCurrentTextGUID();
    const std::string recording = LoadedRecording(*device, line);
    if (recording.empty())
        return Fail(10, "the line's recording was not loaded", line);
    const int32 channel = QuorTest::ChannelOf(speech->GetCurrentHandle());
    if (channel < 0)
        return Fail(11, "no channel plays the line", speech->GetCurrentHandle());
    // The envelope beside the recording, read as the speech manager reads it.
    CVolumeEnvelope envelope;
    if (!envelope.Load(recording.c_str()))
        return Fail(12, "the recording has no envelope");
    const int32 lengthMs = static_cast<int32>(envelope.GetValues().size()) * 1000 / envelope.GetStepsPerSecond();

    // The level follows the envelope as the line plays on.
    auto playAt = [&](int32 ms) {
        device->m_PositionsMs[channel] = ms;
        sound->ThreadStep();
    };
    int32 loudest = 0;
    int32 loudestAt = 0;
    int32 quiet = 0;
    for (int32 ms = 0; ms < lengthMs; ms += 20) {
        playAt(ms);
        const int32 expected = envelope.GetValue(ms + kLookAheadMs);
        if (speech->GetCurrentLevel() != expected) {
            std::fprintf(stderr, "at %d ms: level %d, envelope %d\n", ms, speech->GetCurrentLevel(), expected);
            return Fail(13, "the speech level does not follow the envelope", ms);
        }
        if (expected > loudest) {
            loudest = expected;
            loudestAt = ms;
        }
        quiet += expected < CPortraitRequest::kSpeakingLevel ? 1 : 0;
    }
    if (loudest < 2 * CPortraitRequest::kSpeakingLevel || quiet == 0)
        return Fail(14, "the line's envelope has no loud syllables and quiet gaps", loudest);

    // While the line is loud the message's portrait speaks.
    const int32 silent = mood >= 1 && mood <= 3 ? 20004 - mood : 20002;
    playAt(loudestAt);
    int32 portrait = 0;
    for (int32 i = 0; i < 8; ++i)
        portrait = ResolveMessagePortrait();
    if (portrait != silent + CPortraitRequest::kSpeakingOffset)
        return Fail(15, "the keeper's portrait does not speak while the line is loud", portrait);
    std::fprintf(stderr, "%s spoke, loudest %d at %d ms of %d, portrait %d\n", recording.c_str(), loudest, loudestAt,
                 lengthMs, portrait);

    // Past the fade after the envelope's end the level is 0, and the
    // portrait closes its mouth.
    playAt(lengthMs + 2000);
    if (speech->GetCurrentLevel() != 0)
        return Fail(16, "the level is not 0 after the fade", speech->GetCurrentLevel());
    for (int32 i = 0; i < 8; ++i)
        portrait = ResolveMessagePortrait();
    if (portrait != silent)
        return Fail(17, "the portrait still speaks after the line", portrait);
    // The line ends: the speech manager lets it go.
    device->SetSilent(channel, true);
    if (!framesUntil(20, [&] { return speech->GetCurrentTextGUID() != line; }) || speech->GetCurrentLevel() != 0)
        return Fail(18, "the ended line is still the current speech", speech->GetCurrentTextGUID());
    return 0;
}

class AmbientWorldPathSpeechTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(AmbientWorldPathSpeechTest, TheGreetingSpeaksARecordedLineAndThePortraitMovesItsMouthWithItsEnvelope)
{
    ExpectBundledMapRunEndsWell(HearTheGreeting, 120);
}
