// quor_soundgen: makes the game's bundled sounds and the sound database that
// names them, so no sound file comes from anywhere else. Every sound is a
// 16-bit mono 44.1 kHz WAV of a short tone, chirp or noise burst with a
// frequency of its own, so a listener (or a test) can tell them apart. The
// synthesis is integer arithmetic only: the same files come out on every
// machine.
//
// Made with:
//   ninja -C build quor_soundgen
//   build/tools/mksound/quor_soundgen game/data/sound game/data
// The data folder gets each language's spoken recordings (MPEG layer III)
// with their volume envelopes and the folder's "volume.xml", and the
// sequence-sound files beside the animated models.
// Run it again after changing a sound below, and commit the written files.
// The database is written with the database's own writer, so its element
// order is the one the game reads.

#include "platform/audio/SoundEncoder.h"
#include "platform/audio/WaveImage.h"
#include "sound/SoundDataBase.h"
#include "sound/SequenceSounds.h"
#include "sound/VolumeEnvelope.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32 kRate = 44100;
constexpr int32 kEvent = 30;

enum class Shape
{
    Tone,
    Chirp,
    Noise,
};

struct BundledSound
{
    int32 m_ID;
    const char* m_File;
    // As the database plays it (positional, looping, stream).
    int32 m_Type;
    int32 m_VolumeID;
    int32 m_Prio;
    int32 m_SoundFlags;
    Shape m_Shape;
    uint32 m_Hz;
    // The chirp's end frequency.
    uint32 m_ToHz;
    uint32 m_Ms;
    // A second event that plays the same sound (0: none).
    int32 m_SecondEvent = 0;
};

// The ids are the ones the asset definitions name; each object id plays its
// sound of the same id on event 30. The loading music is the stream the main
// control starts, as is the menu music, whose first start uses event 31;
// the second menu sound loops beside it.
const BundledSound kSounds[] = {
    {2480, "menu_music.wav", 3, 0, 2, 0, Shape::Chirp, 262, 392, 2000, 31},
    {2481, "loading_music.wav", 3, 0, 2, 0, Shape::Chirp, 220, 440, 1500},
    {2642, "menu_ambience.wav", 2, 0, 2, 0, Shape::Tone, 196, 0, 1000},
    {7017, "ui_solve_quest.wav", 0, 5, 2, 0, Shape::Chirp, 660, 990, 200},
    {7018, "ui_third_party.wav", 0, 5, 2, 0, Shape::Tone, 880, 0, 200},
    {7020, "refill.wav", 1, 1, 0, 0, Shape::Chirp, 300, 600, 250},
    {7021, "tree_falling_small.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 250},
    {7030, "tree_falling.wav", 1, 1, 0, 0, Shape::Chirp, 180, 90, 300},
    {7101, "ship_move.wav", 4, 1, 1, 1, Shape::Tone, 110, 0, 500},
    {7102, "ship_idle.wav", 4, 1, 1, 1, Shape::Tone, 82, 0, 500},
    {7103, "ship_set_sail.wav", 1, 1, 0, 0, Shape::Chirp, 400, 200, 200},
    {7104, "ship_lower_sail.wav", 1, 1, 0, 0, Shape::Chirp, 200, 400, 200},
    {7105, "attack.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 150},
    {7110, "gate_open.wav", 1, 1, 0, 0, Shape::Chirp, 150, 250, 250},
    {7111, "gate_close.wav", 1, 1, 0, 0, Shape::Chirp, 250, 150, 250},
    {7120, "impact.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 200},
    {7121, "launch.wav", 1, 1, 0, 0, Shape::Chirp, 500, 1000, 150},
    {7200, "ambient_high_wind.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 400},
    {7201, "ambient_forest_birds.wav", 1, 1, 0, 0, Shape::Chirp, 2000, 3000, 150},
    {7202, "ambient_forest_leaves.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 300},
    {7203, "ambient_forest_far.wav", 1, 1, 0, 0, Shape::Chirp, 1200, 1500, 250},
    {7204, "ambient_combat.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 200},
    {7205, "battle_din.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 600},
    {7206, "footstep.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 60},
    {7207, "wing_flap.wav", 1, 1, 0, 0, Shape::Noise, 0, 0, 80},
};

// A sound group: many attack sounds close together are heard as one battle
// din at their centre.
constexpr int32 kBattleGroup = 1;
constexpr int32 kBattleMember = 7105;
constexpr int32 kBattleDin = 7205;

// The ambients the game engine's emitters play: each channel picks one of
// its sounds (equal weights) after a pause between its two limits.
struct BundledAmbientChannel
{
    int32 m_Sounds[2];
    int32 m_MinPause;
    int32 m_MaxPause;
};

struct BundledAmbient
{
    int32 m_ID;
    const char* m_Name;
    std::vector<BundledAmbientChannel> m_Channels;
};

// 23: high above the map; 24 and 25: near and far of the forest; 26 and
// 27: near and far of a battle.
const BundledAmbient kAmbients[] = {
    {23, "High wind", {{{7200, 0}, 1500, 3000}}},
    {24, "Forest close", {{{7201, 0}, 800, 2000}, {{7202, 0}, 1500, 3000}}},
    {25, "Forest far", {{{7203, 7202}, 1000, 2500}}},
    {26, "Combat close", {{{7204, 0}, 500, 1000}}},
    {27, "Combat far", {{{7204, 0}, 1000, 2000}}},
};

// Ambient sounds play around the listener, which hovers up to 100 above the ground.
constexpr int32 kAmbientMaxDistance = 200;
constexpr int32 kFirstAmbientSound = 7200;

// A triangle wave from a 32-bit phase, amplitude +-amplitude.
int32 Triangle(uint32 phase, int32 amplitude)
{
    const int64 ramp = static_cast<int64>(phase >> 16); // 0..65535
    const int64 folded = ramp < 32768 ? ramp : 65535 - ramp;
    return static_cast<int32>((folded * 4 - 65535) * amplitude / 65535);
}

std::vector<int16> Synthesize(const BundledSound& sound)
{
    const uint32 count = kRate * sound.m_Ms / 1000;
    std::vector<int16> samples(count);
    const bool looping = sound.m_Type == 2 || sound.m_Type == 4;
    // Ten ms in and out, so one-shots do not click; loops run at full level.
    const uint32 ramp = looping ? 0 : kRate / 100;
    uint32 phase = 0;
    uint32 noise = static_cast<uint32>(sound.m_ID);
    for (uint32 i = 0; i < count; ++i) {
        int32 amplitude = 12000;
        if (ramp > 0 && i < ramp)
            amplitude = static_cast<int32>(static_cast<int64>(amplitude) * i / ramp);
        if (ramp > 0 && count - i < ramp)
            amplitude = static_cast<int32>(static_cast<int64>(amplitude) * (count - i) / ramp);
        int32 value = 0;
        if (sound.m_Shape == Shape::Noise) {
            noise = noise * 1103515245u + 12345u;
            value = static_cast<int32>((noise >> 16) & 0xFFFF) - 32768;
            value = static_cast<int32>(static_cast<int64>(value) * amplitude / 32768);
        } else {
            uint64 hz = sound.m_Hz;
            if (sound.m_Shape == Shape::Chirp)
                hz = (static_cast<uint64>(sound.m_Hz) * (count - i) + static_cast<uint64>(sound.m_ToHz) * i) / count;
            phase += static_cast<uint32>((hz << 32) / kRate);
            value = Triangle(phase, amplitude);
        }
        samples[i] = static_cast<int16>(value);
    }
    return samples;
}

void Put16(std::string& out, uint32 value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// A 16-bit mono WAV image of the samples.
std::string Wave(const std::vector<int16>& samples)
{
    const uint32 dataBytes = static_cast<uint32>(samples.size() * 2);
    std::vector<uint8> header;
    Platform::AppendMonoWaveHeader(header, kRate, dataBytes);
    std::string out(header.begin(), header.end());
    for (const int16 sample : samples)
        Put16(out, static_cast<uint16>(sample));
    return out;
}
// The spoken recordings: text id, syllable count and base pitch. The
// lighthouse keeper's greeting speaks one of its two lines when its message
// is shown; the credits' two outtakes speak two lines each, the merchant
// lower than the admiral.
struct BundledSpeech
{
    int32 m_Text;
    int32 m_Syllables;
    uint32 m_Hz;
};
const BundledSpeech kSpeeches[] = {
    {31111, 9, 180},
    {31112, 7, 220},
    {31121, 8, 150},
    {31122, 6, 160},
    {31123, 5, 250},
    {31124, 7, 240},
};
const char* const kSpeechLanguages[] = {"eng", "ger"};
constexpr int32 kSpeechRate = 22050;
constexpr int32 kEnvelopeSteps = 50;

// Syllable-like tone bursts: each rises and falls over 140 ms with a pitch of
// its own, then 60 ms of silence, so a mouth opens and closes with it.
std::vector<int16> SynthesizeSpeech(const BundledSpeech& speech)
{
    const int32 syllable = kSpeechRate * 140 / 1000;
    const int32 gap = kSpeechRate * 60 / 1000;
    std::vector<int16> samples;
    uint32 phase = 0;
    for (int32 s = 0; s < speech.m_Syllables; ++s) {
        const uint64 hz = speech.m_Hz + static_cast<uint32>((s * 37) % 90);
        for (int32 i = 0; i < syllable; ++i) {
            const int32 half = syllable / 2;
            const int32 rise = i < half ? i : syllable - i;
            const int32 amplitude = static_cast<int32>(static_cast<int64>(14000) * rise / half);
            phase += static_cast<uint32>((hz << 32) / kSpeechRate);
            samples.push_back(static_cast<int16>(Triangle(phase, amplitude)));
        }
        samples.insert(samples.end(), static_cast<size_t>(gap), 0);
    }
    return samples;
}

// Sounds at moments of a model's sequences: a walker's two footsteps in
// every pass of its walk (walk01, 1010), off the 100-ms tick windows' ends
// (an end is in two windows, so a sound there would play twice).
struct BundledSequenceSound
{
    const char* m_File;
    int32 m_Sequence;
    int32 m_Duration;
    int32 m_SoundID;
    int32 m_Position;
};
const BundledSequenceSound kSequenceSounds[] = {
    {"graphics/units/walker_01.snd", 1010, 800, 7206, 250},
    {"graphics/units/walker_01.snd", 1010, 800, 7206, 650},
    // A bird's wings beat once in each pass of its flapping flight.
    {"graphics/units/bird_01.snd", 2010, 1000, 7207, 450},
};

bool WriteSequenceSounds(const std::filesystem::path& data)
{
    std::map<std::string, CSequenceSounds> records;
    for (const BundledSequenceSound& entry : kSequenceSounds) {
        CSequenceSounds& record = records[entry.m_File];
        record.m_Filename = (std::string("data/") + entry.m_File).c_str();
        record.m_SequenceDuration[entry.m_Sequence] = entry.m_Duration;
        record.m_SequenceSoundIDMap[entry.m_Sequence].push_back({entry.m_SoundID, entry.m_Position});
    }
    for (auto& [name, record] : records) {
        const std::filesystem::path path = data / name;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        CEngineFile file;
        if (!file.OpenA(path.string().c_str(), ENGINEFILE_WRITE))
            return false;
        bool written = false;
        {
            CInOut archive;
            written = archive.Open(&file, false, true, false) && record.Serialize(archive);
        }
        if (!file.Close() || !written) {
            std::fprintf(stderr, "quor_soundgen: cannot write %s\n", path.string().c_str());
            return false;
        }
    }
    return true;
}

bool WriteSpeeches(const std::filesystem::path& loca)
{
    for (const char* language : kSpeechLanguages) {
        const std::filesystem::path folder = loca / language / "speech";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::ofstream settings(folder / "volume.xml", std::ios::binary);
        settings << "<volume>200</volume>\n<up>128</up>\n<down>64</down>\n<pause>3</pause>\n";
        if (!settings)
            return false;
        for (const BundledSpeech& speech : kSpeeches) {
            const std::vector<int16> pcm = SynthesizeSpeech(speech);
            const std::string file = (folder / (std::to_string(speech.m_Text) + ".mp3")).string();
            if (!Platform::WriteMp3File(file.c_str(), pcm.data(), static_cast<int32>(pcm.size()), kSpeechRate)) {
                std::fprintf(stderr, "quor_soundgen: cannot write %s\n", file.c_str());
                return false;
            }
            CVolumeEnvelope envelope;
            envelope.Build(pcm.data(), static_cast<int32>(pcm.size()), kSpeechRate, kEnvelopeSteps, 0, 100);
            if (!envelope.Save(file.c_str(), 0)) {
                std::fprintf(stderr, "quor_soundgen: cannot write the envelope of %s\n", file.c_str());
                return false;
            }
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: quor_soundgen <sound folder> [<data folder>]\n");
        return 2;
    }
    if (argc == 3 && (!WriteSpeeches(std::filesystem::path(argv[2]) / "loca") ||
                      !WriteSequenceSounds(std::filesystem::path(argv[2]))))
        return 1;
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    CSoundDataBase database;
    for (const BundledSound& sound : kSounds) {
        const std::string wave = Wave(Synthesize(sound));
        std::ofstream out(folder / sound.m_File, std::ios::binary);
        out.write(wave.data(), static_cast<std::streamsize>(wave.size()));
        if (!out) {
            std::fprintf(stderr, "quor_soundgen: cannot write %s\n", (folder / sound.m_File).string().c_str());
            return 1;
        }
        auto* entry = new CSoundEntry;
        entry->m_SoundType = sound.m_Type;
        entry->m_Filename = (std::string("data/sound/") + sound.m_File).c_str();
        entry->m_MaxCount = 1;
        entry->m_Prio = sound.m_Prio;
        entry->m_SoundFlags = sound.m_SoundFlags;
        entry->m_VolumeID = sound.m_VolumeID;
        entry->m_MinDistance = sound.m_Type == 1 || sound.m_Type == 4 ? 10 : 0;
        if (sound.m_ID == kBattleMember)
            entry->m_SoundGroupID = kBattleGroup;
        if (sound.m_ID >= kFirstAmbientSound) {
            entry->m_MaxDistance = kAmbientMaxDistance;
            entry->m_MaxCount = 4;
        }
        database.SetSound(sound.m_ID, entry);
        database.AddObjectEvent(sound.m_ID, kEvent);
        database.AddObjectEventSound(sound.m_ID, 0, new CSoundChoice {sound.m_ID, 100});
        database.RecomputeObjectEventTotal(sound.m_ID, 0);
        if (sound.m_SecondEvent != 0) {
            database.AddObjectEvent(sound.m_ID, sound.m_SecondEvent);
            database.AddObjectEventSound(sound.m_ID, 1, new CSoundChoice {sound.m_ID, 100});
            database.RecomputeObjectEventTotal(sound.m_ID, 1);
        }
    }
    auto* battle = new CSoundGroupEntry;
    battle->m_Name = "Battle";
    battle->m_SoundID = kBattleDin;
    battle->m_StartLimit = 3;
    battle->m_StopLimit = 1;
    battle->m_MinTime = 3000;
    database.SetSoundGroup(kBattleGroup, battle);
    for (const BundledAmbient& ambient : kAmbients) {
        database.SetAmbientName(ambient.m_ID, ambient.m_Name);
        for (size_t c = 0; c < ambient.m_Channels.size(); ++c) {
            const BundledAmbientChannel& channel = ambient.m_Channels[c];
            const int32 index = static_cast<int32>(c);
            database.AddAmbientChannel(ambient.m_ID);
            for (const int32 soundID : channel.m_Sounds)
                if (soundID != 0)
                    database.AddChannelSound(ambient.m_ID, index, new CSoundChoice {soundID, 50});
            database.RecomputeChannelTotal(ambient.m_ID, index);
            database.SetChannelPauses(ambient.m_ID, index, channel.m_MinPause, channel.m_MaxPause);
        }
    }
    const std::string path = (folder / "sounddatabase.xml").string();
    if (!database.Save(path.c_str())) {
        std::fprintf(stderr, "quor_soundgen: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
