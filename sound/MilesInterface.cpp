/*
 * Drives sound output through the platform audio layer: a fixed pool of channels plays registered
 * sounds as samples (kinds 1 and 3), streams (kind 2) or Bink movies (kind 4).
 * SelectSpeakerConfiguration must come before OpenDriver to affect it, and OpenDriver builds the
 * pool, so it must succeed before any call that takes a channel. Playing records the sound's kind
 * and handles in the channel, and the later stop, pause, volume and query calls branch on that
 * kind. Update has to run regularly to pass on the listener, advance movies and serve the layer.
 */
#include "sound/MilesInterface.h"

#include "platform/Clock.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The order matters: ListSpeakerConfigurations gives out positions in this list and
// SelectSpeakerConfiguration takes them back.
const std::vector<CMilesInterface::SpeakerConfiguration>& CMilesInterface::SpeakerConfigurations()
{
    static const std::vector<SpeakerConfiguration> list = {
        {"Use Windows speaker configuration", 16},
        {"Mono", 1},
        {"Stereo headphones", 32},
        {"Stereo speakers", 2},
        {"Dolby Surround", 48},
        {"SRS Circle Surround", 64},
        {"4.0 discrete", 80},
        {"5.1 discrete", 96},
        {"6.1 discrete", 112},
        {"7.1 discrete", 128},
        {"8.1 discrete", 144},
        {"DirectSound 3D hardware support", 160},
    };
    return list;
}

CMilesInterface::CMilesInterface(int32 flags) : CMilesInterface(flags, Platform::CreateAudioLayer()) {}

// Takes ownership of a layer supplied by the caller.
CMilesInterface::CMilesInterface(int32 flags, std::unique_ptr<Platform::CAudioLayer> layer)
    : m_Flags(flags), m_Layer(std::move(layer))
{
}

CMilesInterface::~CMilesInterface()
{
    // Channels stop first, while the sounds and the layer they refer to still exist. StopChannel
    // releases the sounds of kinds 2, 3 and 4 itself, and the loop over the registry frees what
    // remains before the driver closes.
    for (size_t c = 0; c < m_Channels.size(); ++c) {
        StopChannel(static_cast<int32>(c));
        m_Layer->ReleaseSampleHandle(m_Channels[c].m_Sample);
    }
    m_Channels.clear();
    // Sounds still registered go too, or every speaker change would leak them.
    for (auto& entry : m_Sounds)
        FreeSound(entry.second);
    m_Sounds.clear();
    CloseDriver();
}

void CMilesInterface::CloseDriver()
{
    if (m_Layer->HasDriver()) {
        // Bink is detached from the layer before the driver it plays through closes.
        BinkSetSoundSystem(BinkOpenMiles, nullptr);
        m_Layer->CloseDigitalDriver();
    }
    for (auto& gains : m_SpeakerGains)
        gains.clear();
}

bool CMilesInterface::Startup(int32)
{
    char folder[261] = {};
    // If the working directory cannot be read, the folder is empty and the path becomes
    // /bin/miles.
    if (getcwd(folder, sizeof(folder)) == nullptr)
        folder[0] = '\0';
    CZQString redist;
    redist.Format("%s/bin/miles", folder);
    m_Layer->SetRedistDirectory(redist.GetString());
    m_Layer->Startup();
    Platform::AudioFileCallbacks callbacks;
    callbacks.Open = MilesFileOpen;
    callbacks.Close = MilesFileClose;
    callbacks.Seek = MilesFileSeek;
    callbacks.Read = MilesFileRead;
    m_Layer->SetFileCallbacks(callbacks);
    return true;
}

bool CMilesInterface::ListSpeakerConfigurations(std::vector<CSpeakerConfigurationInfo>& configurations)
{
    const auto& list = SpeakerConfigurations();
    for (size_t i = 0; i < list.size(); ++i) {
        CSpeakerConfigurationInfo info;
        info.m_Position = static_cast<int32>(i);
        info.m_Name = list[i].m_Name;
        configurations.push_back(info);
    }
    return true;
}

bool CMilesInterface::SelectSpeakerConfiguration(int32 position)
{
    const auto& list = SpeakerConfigurations();
    // A position outside the list keeps the previous spec, and the answer is still true. The
    // choice is only stored here and reaches the layer at the next OpenDriver.
    if (position >= 0 && position < static_cast<int32>(list.size()))
        m_ChannelSpec = list[static_cast<size_t>(position)].m_ChannelSpec;
    return true;
}

bool CMilesInterface::OpenDriver(int32 frequency, int32 channelCount, int32, void*)
{
    // Set before the driver opens. For 32 channels the value is 160, more than the 128 sample
    // handles allocated at the end.
    m_Layer->SetPreference(1, 5 * channelCount);
    if (!m_Layer->OpenDigitalDriver(frequency, 16, m_ChannelSpec)) {
        m_LastError = m_Layer->LastError().c_str();
        return false;
    }
    m_Description.Format("Miles %s", m_Layer->VersionText().c_str());
    // Bit 0 of the flags turns on Bink sound: a gain for each track and speaker, then the
    // hand-over of the layer to Bink.
    if ((m_Flags & 1) != 0) {
        int32 channels = 0;
        int32 speakers = 0;
        float falloff = 0.0f;
        int32 spec = 0;
        std::vector<Platform::AudioVector> positions = m_Layer->SpeakerConfiguration(channels, speakers, falloff, spec);
        if (!positions.empty()) {
            m_SpeakerCount = speakers;
            for (int32 t = 0; t < 5; ++t) {
                const float* ref = Platform::Video::kTrackDirection[t];
                // Speakers for which the layer returned no position keep a gain of 0.
                m_SpeakerGains[t].assign(static_cast<size_t>(speakers), 0.0f);
                for (int32 j = 0; j < speakers && j < static_cast<int32>(positions.size()); ++j) {
                    const Platform::AudioVector& p = positions[static_cast<size_t>(j)];
                    float gain = 0.0f;
                    // A speaker at the origin has no direction and gets the track at full gain, as
                    // does one exactly on the track's direction. The others get the dot product,
                    // cut off at 0: for a track towards (0, 0, 1), a speaker at (0.6, 0, 0.8) gets
                    // 0.8 and one behind gets 0.
                    if ((p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) || (p.x == ref[0] && p.y == ref[1] && p.z == ref[2]))
                        gain = 1.0f;
                    else
                        gain = std::max(0.0f, ref[0] * p.x + ref[1] * p.y + ref[2] * p.z);
                    m_SpeakerGains[t][static_cast<size_t>(j)] = gain;
                }
            }
            // With two speakers or fewer the substitution goes off, and SetFeature will not turn
            // it on again.
            if (speakers <= 2)
                m_BinkSubstitution = false;
            const char* specName = "not supported";
            for (const auto& config : SpeakerConfigurations())
                if (config.m_ChannelSpec == spec) {
                    specName = config.m_Name;
                    break;
                }
            // Copied because the format below takes the old text as an argument while it replaces
            // the member.
            CZQString previous = m_Description;
            m_Description.Format("%s Driver(%s) HardwareChannels(%d) LogicalChannels(%d)", previous.GetString(),
                                 specName, channels, speakers);
        }
        BinkSetSoundSystem(BinkOpenMiles, m_Layer.get());
        BinkSetSoundTrack(5, kBinkTracks);
    }
    // The pool holds both groups: 32 channels give 32 and 96, 128 in all. Each channel keeps its
    // sample handle until the destructor releases it.
    m_FirstCount = channelCount;
    m_SecondCount = 3 * channelCount;
    m_Channels.assign(static_cast<size_t>(4 * channelCount), CMilesChannel {});
    for (CMilesChannel& channel : m_Channels)
        channel.m_Sample = m_Layer->AllocateSampleHandle();
    return true;
}

void CMilesInterface::GetChannelCounts(int32& firstCount, int32& secondCount)
{
    firstCount = m_FirstCount;
    secondCount = m_SecondCount;
}

CZQString CMilesInterface::GetDescription() { return m_Description; }

float CMilesInterface::GetCpuLoad() { return static_cast<float>(m_Layer->DigitalCpuPercent()); }

void CMilesInterface::SetDistanceFactor(float factor) { m_Layer->Set3DDistanceFactor(factor); }

void CMilesInterface::SetMasterVolume(int32 volume)
{
    // Volumes are in thousandths, so 750 becomes a level of 0.75.
    m_Layer->SetDigitalMasterVolumeLevel(static_cast<float>(volume) * 0.001f);
}

int32 CMilesInterface::GetMasterVolume()
{
    return static_cast<int32>(m_Layer->DigitalMasterVolumeLevel() * 1000.0f + 0.0001f);
}

bool CMilesInterface::SetListener(const float* position, const float* velocity, const float* front, const float* up)
{
    // The values are only stored, and the layer gets position and orientation at the next Update.
    // All four pointers must be valid.
    std::memcpy(m_ListenerPosition, position, sizeof(m_ListenerPosition));
    std::memcpy(m_ListenerVelocity, velocity, sizeof(m_ListenerVelocity));
    std::memcpy(m_ListenerFront, front, sizeof(m_ListenerFront));
    std::memcpy(m_ListenerUp, up, sizeof(m_ListenerUp));
    return true;
}

void CMilesInterface::Update()
{
    if (!m_Layer->HasDriver())
        return;
    m_Layer->SetListener3DPosition(m_ListenerPosition[0], m_ListenerPosition[1], m_ListenerPosition[2]);
    m_Layer->SetListener3DOrientation(m_ListenerFront[0], m_ListenerFront[1], m_ListenerFront[2], m_ListenerUp[0],
                                      m_ListenerUp[1], m_ListenerUp[2]);
    for (CMilesChannel& channel : m_Channels) {
        if (channel.m_Kind != 4 || channel.m_Bink == nullptr)
            continue;
        BinkService(channel.m_Bink);
        // A wait of 0 means the frame is due. The last frame is not advanced, so its number stays
        // equal to the frame count, which IsChannelPlaying reads as the end.
        if (BinkWait(channel.m_Bink) == 0) {
            BinkDoFrame(channel.m_Bink);
            if (channel.m_Bink->FrameNum != channel.m_Bink->Frames)
                BinkNextFrame(channel.m_Bink);
        }
    }
    const uint32 now = Platform::GetTickCount();
    // The first call only starts the clock, so serving begins at a later one.
    if (!m_ServeClockStarted) {
        m_ServeClockStarted = true;
        m_LastServeTick = now;
        return;
    }
    // Unsigned subtraction keeps the interval right when the tick count wraps: from 0xFFFFFFF0 to
    // 0x60 is 112, so the layer is served.
    if (now - m_LastServeTick > 100) {
        m_LastServeTick = now;
        m_Layer->Serve();
    }
}

bool CMilesInterface::PlaySound(int32 soundID, int32 channel)
{
    CMilesSound* sound = FindSound(soundID);
    if (sound == nullptr)
        return false;
    // The channel index is not checked here or in the other channel methods; it must lie within
    // the pool.
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    switch (sound->m_Kind) {
    case 1:
    case 3:
        // Data the layer refuses is no sound: it leaves the registry rather
        // than answer a play that is never heard.
        if (!m_Layer->SetNamedSampleFile(c.m_Sample, sound->m_FileName.GetString(), sound->m_Data, sound->m_Size, 0)) {
            m_LastError = m_Layer->LastError().c_str();
            // The sound pointer must not be used after this release, hence the immediate return.
            ReleaseSound(soundID);
            return false;
        }
        m_Layer->StartSample(c.m_Sample);
        // In Miles a loop count of 0 repeats without end and 1 plays once; bit value 2 of the
        // sound's flags asks for the loop.
        m_Layer->SetSampleLoopCount(c.m_Sample, (sound->m_Flags & 2) != 0 ? 0 : 1);
        c.m_Kind = sound->m_Kind;
        break;
    case 2:
        m_Layer->StartStream(sound->m_Stream);
        c.m_Kind = 2;
        c.m_Stream = sound->m_Stream;
        break;
    case 4:
        // Nothing starts here: once the kind and the movie are set, Update decodes its frames.
        c.m_Kind = 4;
        c.m_Bink = sound->m_Bink;
        break;
    default: return false;
    }
    c.m_SoundID = soundID;
    return true;
}

bool CMilesInterface::PlaySound3D(int32 channel, int32 soundID, const float* position, int32)
{
    CMilesSound* sound = FindSound(soundID);
    // Bink movies have no 3D form here and are refused.
    if (sound == nullptr || sound->m_Kind == 4)
        return false;
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    if (sound->m_Kind == 1 || sound->m_Kind == 3) {
        if (!m_Layer->SetNamedSampleFile(c.m_Sample, sound->m_FileName.GetString(), sound->m_Data, sound->m_Size, 0)) {
            // Refused data answers false, not a silent success.
            m_LastError = m_Layer->LastError().c_str();
            ReleaseSound(soundID);
            return false;
        }
        const float maxDistance = sound->m_MaxDistance;
        const float minDistance = sound->m_MinDistance;
        m_Layer->StartSample(c.m_Sample);
        m_Layer->SetSampleLoopCount(c.m_Sample, (sound->m_Flags & 2) != 0 ? 0 : 1);
        // Stored as kind 1 even for a sound of kind 3, because SetChannelPosition moves only kinds
        // 1 and 2. It also means that StopChannel ends the sample without releasing the sound.
        c.m_Kind = 1;
        c.m_SoundID = soundID;
        m_Layer->SetSample3DPosition(c.m_Sample, position[0], position[1], position[2]);
        // The layer takes the maximum distance before the minimum.
        m_Layer->SetSample3DDistances(c.m_Sample, maxDistance, minDistance, 1);
        m_Layer->StartSample(c.m_Sample);
        return true;
    }
    if (sound->m_Kind == 2) {
        m_Layer->StartStream(sound->m_Stream);
        c.m_Kind = 2;
        c.m_SoundID = soundID;
        c.m_Stream = sound->m_Stream;
        // A stream is placed in 3D through the sample handle beneath it.
        const Platform::AudioSample sample = m_Layer->StreamSampleHandle(c.m_Stream);
        m_Layer->SetSample3DPosition(sample, position[0], position[1], position[2]);
        m_Layer->SetSample3DDistances(sample, sound->m_MaxDistance, sound->m_MinDistance, 1);
    }
    return true;
}

bool CMilesInterface::StopChannel(int32 channel)
{
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    // A kind 1 sound stays registered and can be played again under its id. Sounds of kinds 2, 3
    // and 4 are released with the channel.
    switch (c.m_Kind) {
    case 1: m_Layer->EndSample(c.m_Sample); break;
    case 3:
        m_Layer->EndSample(c.m_Sample);
        ReleaseSound(c.m_SoundID);
        break;
    case 2:
    case 4: ReleaseSound(c.m_SoundID); break;
    default: break;
    }
    // The old sound id and handles stay in the channel, but kind 0 makes the other methods ignore
    // them, and a second stop does nothing.
    c.m_Kind = 0;
    return true;
}

void CMilesInterface::SetChannelPaused(int32 channel, bool paused)
{
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    switch (c.m_Kind) {
    case 1:
    case 3:
        // A pause uses StopSample, which ResumeSample can continue, whereas StopChannel uses
        // EndSample.
        if (paused)
            m_Layer->StopSample(c.m_Sample);
        else
            m_Layer->ResumeSample(c.m_Sample);
        break;
    case 2: m_Layer->PauseStream(c.m_Stream, paused ? 1 : 0); break;
    case 4: BinkPause(c.m_Bink, paused ? 1 : 0); break;
    default: break;
    }
}

void CMilesInterface::PauseChannel(int32 channel, bool pause) { SetChannelPaused(channel, pause); }

bool CMilesInterface::IsChannelPlaying(int32 channel)
{
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    switch (c.m_Kind) {
    case 1:
    case 3: return m_Layer->SampleStatus(c.m_Sample) == Platform::kAudioStatusPlaying;
    case 2: return m_Layer->StreamStatus(c.m_Stream) == Platform::kAudioStatusPlaying;
    case 4: return c.m_Bink != nullptr && c.m_Bink->FrameNum != c.m_Bink->Frames;
    default: return false;
    }
}

bool CMilesInterface::SetChannelPosition(int32 channel, const float* position, int32)
{
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    Platform::AudioSample sample = 0;
    // Channels of kind 3 or 4 and idle ones have no position to move and answer false.
    if (c.m_Kind == 1)
        sample = c.m_Sample;
    else if (c.m_Kind == 2)
        sample = m_Layer->StreamSampleHandle(c.m_Stream);
    else
        return false;
    m_Layer->SetSample3DPosition(sample, position[0], position[1], position[2]);
    return true;
}

bool CMilesInterface::SetChannelVolume(int32 channel, int32 volume)
{
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    // Channels play at three quarters of the volume asked for: 1000 becomes 750, a level of 0.75.
    // The integer division rounds down, so 999 gives 749. The pan of 0.5 is the centre.
    const float v = static_cast<float>((volume * 3) / 4) * 0.001f;
    switch (c.m_Kind) {
    case 1:
    case 3: m_Layer->SetSampleVolumePan(c.m_Sample, v, 0.5f); break;
    case 2: m_Layer->SetSampleVolumePan(m_Layer->StreamSampleHandle(c.m_Stream), v, 0.5f); break;
    case 4: SetBinkVolume(c.m_Bink, v); break;
    default: break;
    }
    return true;
}

int32 CMilesInterface::GetChannelVolume(int32 channel)
{
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    Platform::AudioSample sample = 0;
    // Answers the scaled level, so a channel set to 1000 reads 750. Bink and idle channels answer
    // 0.
    if (c.m_Kind == 1 || c.m_Kind == 3)
        sample = c.m_Sample;
    else if (c.m_Kind == 2)
        sample = m_Layer->StreamSampleHandle(c.m_Stream);
    else
        return 0;
    float volume = 0.0f;
    float pan = 0.0f;
    m_Layer->SampleVolumePan(sample, volume, pan);
    // The small bias keeps 0.75 from reading 749.
    return static_cast<int32>(volume * 1000.0f + 0.0001f);
}

void CMilesInterface::SetChannelPitch(int32 channel, int32 percent)
{
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    if (c.m_Kind != 1 && c.m_Kind != 3)
        return;
    // The percentage applies to the rate in force, so calls add up: 200 twice takes 11025 to 22050
    // and then to 44100.
    m_Layer->SetSamplePlaybackRate(c.m_Sample, m_Layer->SamplePlaybackRate(c.m_Sample) * percent / 100);
}

int32 CMilesInterface::GetChannelPositionMs(int32 channel)
{
    CMilesChannel& c = m_Channels[static_cast<size_t>(channel)];
    int32 total = 0;
    int32 current = 0;
    // Other kinds answer 0, including a kind 3 sound started by PlaySound3D, since its channel is
    // marked kind 1.
    if (c.m_Kind == 2)
        m_Layer->StreamMsPosition(c.m_Stream, total, current);
    else if (c.m_Kind == 3)
        m_Layer->SampleMsPosition(c.m_Sample, total, current);
    return current;
}

void CMilesInterface::SetBinkVolume(HBINK bink, float volume)
{
    // Each of the five tracks gets one volume per speaker, then the overall volume, both with
    // 32767 as full. A gain of 0.8 becomes 26213 and a volume of 0.75 becomes 24575. Speakers
    // without a stored gain, as after CloseDriver, get 0.
    std::vector<int32> volumes(static_cast<size_t>(std::max(m_SpeakerCount, 0)));
    for (uint32 t = 0; t < 5; ++t) {
        for (size_t j = 0; j < volumes.size(); ++j)
            volumes[j] = j < m_SpeakerGains[t].size() ? static_cast<int32>(m_SpeakerGains[t][j] * 32767.0f) : 0;
        BinkSetMixBinVolumes(bink, t, nullptr, volumes.data(), static_cast<uint32>(volumes.size()));
    }
    for (uint32 t = 0; t < 5; ++t)
        BinkSetVolume(bink, t, static_cast<int32>(volume * 32767.0f));
}

int32 CMilesInterface::QueryFeature(int32 feature)
{
    // Feature 2 is the current substitution setting; feature 4 tells whether it can be changed,
    // which takes Bink sound and more than two speakers. Other numbers answer 0.
    if (feature == 2)
        return m_BinkSubstitution ? 1 : 0;
    if (feature == 4)
        return (m_Flags & 1) != 0 && m_SpeakerCount > 2 ? 1 : 0;
    return 0;
}

void CMilesInterface::SetFeature(int32 feature, int32 value)
{
    // The value is ignored unless QueryFeature answers 1 for feature 4.
    if (feature == 2 && (m_Flags & 1) != 0 && m_SpeakerCount >= 3)
        m_BinkSubstitution = value != 0;
}

// The reserved calls give fixed answers and touch no channel or sound, so their arguments need not
// be valid.
int32 CMilesInterface::ReservedQuery() { return 0; }
int32 CMilesInterface::ReservedChannelQuery(int32) { return 0; }
int32 CMilesInterface::ReservedSoundQuery(int32) { return 0; }
int32 CMilesInterface::ReservedChannelQuery2(int32) { return 0; }
bool CMilesInterface::ReservedChannelCheck(int32, int32) { return true; }
