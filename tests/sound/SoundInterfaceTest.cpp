/*
 * Pins down what the base sound interface answers when no real back end overrides it, so that
 * callers can run against it without sound. A table drives the operations through small lambdas
 * that turn their results into text, and a fresh object is used for each row. A second test
 * derives a failing back end and reads its error text through the base class.
 */
#include "sound/SoundInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Each operation of the silent back end with the neutral answer it gives, as
// text so one table holds every result type.
struct DefaultCase
{
    // Used as the label of a failed check; it does not select the call.
    const char* operation;
    // A std::function holds the lambdas that capture the local buffers as well as those that
    // capture nothing, so both kinds fit in one array.
    std::function<std::string(CSoundInterface&)> call;
    // Compared with a std::string, so the characters count and not the pointer.
    const char* expected;
};

std::string B(bool value) { return value ? "true" : "false"; }
std::string I(int32 value) { return std::to_string(value); }

TEST(SoundInterfaceTest, SilentBackEndAnswersNeutralValues)
{
    // Arguments for the rows that need a pointer. The lambdas capture them by reference, so they
    // must outlive the loop at the end of the test.
    float position[3] = {1.0f, 2.0f, 3.0f};
    char data[4] = {};
    // Neutral does not mean false throughout: PlaySound3D answers true, the loading calls answer
    // -1 and the master volume is 1000. Rows for operations without a result return an empty text;
    // for them the test is that the call returns and that the checks after it hold.
    const DefaultCase cases[] = {
        {"SetDistanceFactor", [](CSoundInterface& s) { s.SetDistanceFactor(2.0f); return std::string(); }, ""},
        {"FreeTransientSound", [](CSoundInterface& s) { s.FreeTransientSound(1); return std::string(); }, ""},
        {"GetCpuLoad", [](CSoundInterface& s) { return std::to_string(s.GetCpuLoad()); }, "0.000000"},
        {"GetSoundName",
         [](CSoundInterface& s) {
             // The text given in must survive a refused call, so the row expects "false" followed
             // by the unchanged "kept".
             CZQString name("kept");
             return B(s.GetSoundName(1, name)) + name.GetString();
         },
         "falsekept"},
        {"PauseChannel", [](CSoundInterface& s) { s.PauseChannel(0, true); return std::string(); }, ""},
        {"GetChannelCounts",
         [](CSoundInterface& s) {
             // Different non-zero start values show that the call leaves both outputs alone;
             // writing zeros or swapping them would change "7,9".
             int32 first = 7, second = 9;
             s.GetChannelCounts(first, second);
             return I(first) + "," + I(second);
         },
         "7,9"},
        {"SetChannelPitch", [](CSoundInterface& s) { s.SetChannelPitch(0, 50); return std::string(); }, ""},
        {"StopChannel", [](CSoundInterface& s) { return B(s.StopChannel(0)); }, "false"},
        {"ReservedQuery", [](CSoundInterface& s) { return I(s.ReservedQuery()); }, "0"},
        {"ReservedChannelQuery", [](CSoundInterface& s) { return I(s.ReservedChannelQuery(3)); }, "0"},
        {"ReservedSoundQuery", [](CSoundInterface& s) { return I(s.ReservedSoundQuery(3)); }, "0"},
        {"SetChannelPaused", [](CSoundInterface& s) { s.SetChannelPaused(0, true); return std::string(); }, ""},
        {"PlaySound3D", [&](CSoundInterface& s) { return B(s.PlaySound3D(0, 1, position, 0)); }, "true"},
        {"Update", [](CSoundInterface& s) { s.Update(); return std::string(); }, ""},
        {"AddSampleFromMemory", [&](CSoundInterface& s) { return I(s.AddSampleFromMemory(data, 4, 2, "a")); }, "-1"},
        {"AddSample3DFromMemory",
         [&](CSoundInterface& s) { return I(s.AddSample3DFromMemory(data, 4, 0, 1.0f, 10.0f, "a")); }, "-1"},
        {"ReleaseSound", [](CSoundInterface& s) { return B(s.ReleaseSound(1)); }, "false"},
        {"SetListener",
         [&](CSoundInterface& s) { return B(s.SetListener(position, position, position, position)); }, "false"},
        {"IsChannelPlaying", [](CSoundInterface& s) { return B(s.IsChannelPlaying(0)); }, "false"},
        {"SetChannelPosition", [&](CSoundInterface& s) { return B(s.SetChannelPosition(0, position, 0)); }, "false"},
        {"GetChannelVolume", [](CSoundInterface& s) { return I(s.GetChannelVolume(0)); }, "0"},
        {"SetChannelVolume", [](CSoundInterface& s) { return B(s.SetChannelVolume(0, 500)); }, "false"},
        {"ReservedChannelQuery2", [](CSoundInterface& s) { return I(s.ReservedChannelQuery2(1)); }, "0"},
        {"GetChannelPositionMs", [](CSoundInterface& s) { return I(s.GetChannelPositionMs(0)); }, "0"},
        {"ReservedChannelCheck", [](CSoundInterface& s) { return B(s.ReservedChannelCheck(0, 1)); }, "false"},
        {"Startup", [](CSoundInterface& s) { return B(s.Startup(0)); }, "false"},
        {"PlaySound", [](CSoundInterface& s) { return B(s.PlaySound(1, 0)); }, "false"},
        {"ReleaseSoundAlias", [](CSoundInterface& s) { s.ReleaseSoundAlias(1); return std::string(); }, ""},
        {"LoadSoundFile",
         [](CSoundInterface& s) { return I(s.LoadSoundFile("data/sound/a.wav", 0, 1.0f, 10.0f, true)); }, "-1"},
        {"OpenDriver", [](CSoundInterface& s) { return B(s.OpenDriver(44100, 16, 0, nullptr)); }, "false"},
        {"SelectSpeakerConfiguration", [](CSoundInterface& s) { return B(s.SelectSpeakerConfiguration(0)); },
         "false"},
        {"ListSpeakerConfigurations",
         [](CSoundInterface& s) {
             // The size is appended to the answer, so an entry added despite the refusal would
             // read "false1".
             std::vector<CSpeakerConfigurationInfo> list;
             return B(s.ListSpeakerConfigurations(list)) + I(static_cast<int32>(list.size()));
         },
         "false0"},
        {"GetLastError", [](CSoundInterface& s) { return std::string(s.GetLastError().GetString()); }, ""},
        {"SetMasterVolume", [](CSoundInterface& s) { s.SetMasterVolume(10); return std::string(); }, ""},
        {"GetMasterVolume", [](CSoundInterface& s) { return I(s.GetMasterVolume()); }, "1000"},
        {"GetDescription", [](CSoundInterface& s) { return std::string(s.GetDescription().GetString()); },
         "No Soundsystem"},
        {"QueryFeature", [](CSoundInterface& s) { return I(s.QueryFeature(4)); }, "0"},
        {"SetFeature", [](CSoundInterface& s) { s.SetFeature(2, 1); return std::string(); }, ""},
        {"GetSampleMemory", [](CSoundInterface& s) { return I(s.GetSampleMemory()); }, "0"},
    };
    for (const DefaultCase& c : cases) {
        // A new object per row keeps one operation's effects out of the next row's result.
        CSoundInterface silent;
        EXPECT_EQ(c.call(silent), c.expected) << c.operation;
        // No operation leaves a failure text or changes the neutral answers.
        EXPECT_STREQ(silent.GetLastError().GetString(), "") << c.operation;
        // This also covers the SetMasterVolume row: after a request for 10 the silent back end
        // still reports 1000.
        EXPECT_EQ(silent.GetMasterVolume(), 1000) << c.operation;
    }
}

// A back end stores its failure text in the protected member; the base class
// hands out a copy.
class FailingBackEnd : public CSoundInterface
{
public:
    // Fails after storing a text, in the way a real back end reports why it could not start.
    bool Startup(int32) override
    {
        m_LastError = "device busy";
        return false;
    }
};

TEST(SoundInterfaceTest, LastErrorIsACopyOfTheBackEndsText)
{
    FailingBackEnd backEnd;
    // Calls go through the base type, so Startup must dispatch to the override while GetLastError
    // comes from the base class.
    CSoundInterface& base = backEnd;
    EXPECT_FALSE(base.Startup(0));
    CZQString copy = base.GetLastError();
    // Changing the caller's string must not reach the stored one; if the two shared their
    // characters, the next query would read "device busy!".
    copy += '!';
    EXPECT_STREQ(base.GetLastError().GetString(), "device busy");
}
} // namespace
