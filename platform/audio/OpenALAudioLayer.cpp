/*
 * Mixes the game's samples and streams through an OpenAL Soft loopback device and hands the result
 * out as interleaved 16-bit blocks. Render produces each block and is called by the open sink: the
 * SDL callback, a pacing thread for null and wave output, or a test. Memory sounds are decoded
 * into buffers cached by data address, while a stream owns a sample handle and four buffers that
 * Refill keeps queued. One recursive mutex keeps the handle operations and Render apart.
 * OpenDigitalDriver must succeed before handles can be allocated, and closing the driver drops
 * every handle and buffer.
 */
#include "platform/audio/OpenALAudioLayer.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace
{
// Four of these are queued per stream. At 44100 Hz one holds about 372 ms and four about 1.49 s,
// which is the longest gap between refills before a stream runs dry.
constexpr int32 kStreamBufferFrames = 16384;
// At 44100 Hz a block lasts about 23.2 ms; this is also how long the pacer may take to notice a
// stop request.
constexpr int32 kPacerBlockFrames = 1024;

// The two members must agree: OpenAL renders by the constant, while the count sizes the
// interleaved output and sets up the sink.
struct Layout
{
    ALCenum channels;
    int32 count;
};

// The loopback layout of a speaker configuration number; 16 and 160 take the
// output's own channel count. Matrix surround has no form here: stereo.
Layout LayoutOf(int32 channelSpec, int32 outputChannels)
{
    // Specs 32, 48 and 64 render in plain stereo like 2; 32 differs in that OpenDigitalDriver also
    // asks for HRTF.
    switch (channelSpec) {
    case 1: return {ALC_MONO_SOFT, 1};
    case 2:
    case 32:
    case 48:
    case 64: return {ALC_STEREO_SOFT, 2};
    case 80: return {ALC_QUAD_SOFT, 4};
    case 96: return {ALC_5POINT1_SOFT, 6};
    case 112: return {ALC_6POINT1_SOFT, 7};
    case 128:
    case 144: return {ALC_7POINT1_SOFT, 8};
    default: break;
    }
    // Reached by 16, 160 and numbers not listed above. Spec 16 on a six-channel output gives 5.1,
    // for example.
    switch (outputChannels) {
    case 1: return {ALC_MONO_SOFT, 1};
    case 4: return {ALC_QUAD_SOFT, 4};
    case 6: return {ALC_5POINT1_SOFT, 6};
    case 7: return {ALC_6POINT1_SOFT, 7};
    case 8: return {ALC_7POINT1_SOFT, 8};
    default: return {ALC_STEREO_SOFT, 2};
    }
}

// Speaker directions in the loopback's channel order, game convention.
std::vector<AudioVector> SpeakersOf(int32 count)
{
    // The diagonals use 0.71, about 1/√2, so each direction has a length of roughly one. The lfe
    // entry sits at the origin because it has no direction.
    const AudioVector fl {-0.71f, 0.0f, 0.71f}, fr {0.71f, 0.0f, 0.71f}, fc {0.0f, 0.0f, 1.0f};
    const AudioVector lfe {0.0f, 0.0f, 0.0f}, bl {-0.71f, 0.0f, -0.71f}, br {0.71f, 0.0f, -0.71f};
    const AudioVector bc {0.0f, 0.0f, -1.0f}, sl {-1.0f, 0.0f, 0.0f}, sr {1.0f, 0.0f, 0.0f};
    switch (count) {
    case 1: return {fc};
    case 4: return {fl, fr, bl, br};
    case 6: return {fl, fr, fc, lfe, bl, br};
    case 7: return {fl, fr, fc, lfe, bc, sl, sr};
    case 8: return {fl, fr, fc, lfe, bl, br, sl, sr};
    default: return {fl, fr};
    }
}

// Runs on SDL's audio thread. The length is in bytes, so 4096 bytes of stereo make 4096 / (2 * 2)
// = 1024 frames. The device stays paused until OpenDigitalDriver has set the channel count used as
// the divisor. When Render declines, the block must be zeroed here, as SDL expects the callback to
// fill it.
void SdlCallback(void* user, Uint8* stream, int length)
{
    auto* layer = static_cast<COpenALAudioLayer*>(user);
    int32 frames = length / static_cast<int>(sizeof(int16_t) * static_cast<size_t>(layer->OutputChannels()));
    if (!layer->Render(reinterpret_cast<int16_t*>(stream), frames))
        std::memset(stream, 0, static_cast<size_t>(length));
}

// OpenAL's current context is shared by the whole process, so a method selects its own before any
// al call, or relies on its caller having done so.
void MakeCurrent(void* context) { alcMakeContextCurrent(static_cast<ALCcontext*>(context)); }

// Layers whose driver is open. A process that ends without closing them
// would let their output threads render while OpenAL tears itself down; the
// exit handler, which runs before the library's own clean-up, closes them.
std::mutex& OpenLayersMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::set<COpenALAudioLayer*>& OpenLayers()
{
    // Allocated and not deleted, so the set is still there for the exit handler whatever order
    // static objects are destroyed in.
    static auto* layers = new std::set<COpenALAudioLayer*>;
    return *layers;
}
void CloseOpenLayersAtExit()
{
    // Works on a copy because CloseDigitalDriver calls RememberOpenLayer, which takes the same
    // non-recursive mutex and erases from the set. Looping over the original under the lock would
    // deadlock.
    std::set<COpenALAudioLayer*> layers;
    {
        std::lock_guard<std::mutex> lock(OpenLayersMutex());
        layers = OpenLayers();
    }
    for (COpenALAudioLayer* layer : layers)
        layer->CloseDigitalDriver();
}
// Exit handlers run in reverse order of registration. Registering at the first open, when the
// loopback device and context already exist, puts this one ahead of whatever was registered before
// them.
void RememberOpenLayer(COpenALAudioLayer* layer, bool open)
{
    static std::once_flag registered;
    std::call_once(registered, []() { std::atexit(CloseOpenLayersAtExit); });
    std::lock_guard<std::mutex> lock(OpenLayersMutex());
    if (open)
        OpenLayers().insert(layer);
    else
        OpenLayers().erase(layer);
}
} // namespace

// The path is filled for the wave sink and left empty for the others. "wave:out.wav" yields
// "out.wav"; "wave:" with nothing behind it counts as unknown, is reported, and falls through to
// the default choice.
EAudioSink AudioSinkFromEnvironment(std::string& wavePath)
{
    wavePath.clear();
    const char* output = std::getenv("QUOR_SOUND_OUTPUT");
    if (output != nullptr && *output != '\0') {
        if (std::strcmp(output, "null") == 0)
            return EAudioSink::Null;
        if (std::strcmp(output, "device") == 0)
            return EAudioSink::Device;
        if (std::strncmp(output, "wave:", 5) == 0 && output[5] != '\0') {
            wavePath = output + 5;
            return EAudioSink::Wave;
        }
        OutputDebugString("QUOR_SOUND_OUTPUT is none of device, null, wave:<path>; using the default\n");
    }
    // A run forced headless (tests, the scenario driver) plays into no device.
    const char* headless = std::getenv("QUOR_HEADLESS");
    if ((headless != nullptr && std::strcmp(headless, "1") == 0) || Platform::IsHeadlessForced())
        return EAudioSink::Null;
    return EAudioSink::Device;
}

std::unique_ptr<CAudioLayer> CreateAudioLayer()
{
    std::string wavePath;
    EAudioSink sink = AudioSinkFromEnvironment(wavePath);
    return std::make_unique<COpenALAudioLayer>(sink, wavePath);
}

// Construction opens nothing; the sink and path are used when OpenDigitalDriver runs.
COpenALAudioLayer::COpenALAudioLayer(EAudioSink sink, std::string wavePath)
    : m_Sink(sink), m_WavePath(std::move(wavePath)), m_CpuSince(std::chrono::steady_clock::now())
{
}

// The sink's thread or callback holds a pointer to this object, so it must be stopped before the
// members go.
COpenALAudioLayer::~COpenALAudioLayer() { CloseDigitalDriver(); }

void COpenALAudioLayer::SetRedistDirectory(const char* folder) { m_RedistDirectory = folder != nullptr ? folder : ""; }

// Nothing to prepare here: the libraries are first used in OpenDigitalDriver.
bool COpenALAudioLayer::Startup() { return true; }

// The callbacks are handed to the decoder in OpenStream, so they have to be set before a stream is
// opened.
void COpenALAudioLayer::SetFileCallbacks(const AudioFileCallbacks& callbacks) { m_Callbacks = callbacks; }

// Takes effect at the next OpenDigitalDriver, which passes the number to OpenAL as the mono source
// count. Other preferences and values below 1 are ignored.
void COpenALAudioLayer::SetPreference(int32 number, int32 value)
{
    if (number == 1 && value > 0)
        m_MixerChannels = value;
}

// Opens the sink and reports through channels how many channels it takes. A failure may leave it
// half open, with SDL's audio initialised but no device, so the caller must run CloseSink
// afterwards.
bool COpenALAudioLayer::OpenSink(int32 channelSpec, int32& channels)
{
    // Specs 16 and 160 start as stereo here, and keep it for every sink but the device, which may
    // report another count below. Spec 96 gives 6 at once.
    channels = LayoutOf(channelSpec, 2).count;
    if (m_Sink == EAudioSink::Device) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_LastError = SDL_GetError();
            // An empty SDL error text is replaced so that LastError has something to show.
            if (m_LastError.empty())
                m_LastError = "no audio output device";
            return false;
        }
        // Set directly after the successful init, so that CloseSink balances it even if a later
        // step fails.
        m_SdlAudioInit = true;
        // A count of zero or less is not enough to give up: SDL returns -1 when it cannot list the
        // devices, and opening the default one may still work. Only without an active audio driver
        // does this fail early.
        if (SDL_GetNumAudioDevices(0) <= 0 && SDL_GetCurrentAudioDriver() == nullptr) {
            m_LastError = "no audio output device";
            return false;
        }
        // For these two specs the device decides: eight channels are requested and SDL may answer
        // with fewer. For the others no change is allowed, so SDL converts from the requested
        // layout to the hardware's. The frequency may not change in either case, which keeps
        // m_Frequency true for the mixer.
        bool ownLayout = channelSpec == 16 || channelSpec == 160;
        SDL_AudioSpec want {};
        SDL_AudioSpec have {};
        want.freq = m_Frequency;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(ownLayout ? 8 : channels);
        want.samples = 1024;
        want.callback = SdlCallback;
        want.userdata = this;
        m_SdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, ownLayout ? SDL_AUDIO_ALLOW_CHANNELS_CHANGE : 0);
        if (m_SdlDevice == 0) {
            m_LastError = SDL_GetError();
            if (m_LastError.empty())
                m_LastError = "no audio output device";
            return false;
        }
        // A device that answers with 6 channels turns spec 16 into a 5.1 mix.
        if (ownLayout)
            channels = LayoutOf(channelSpec, have.channels).count;
        return true;
    }
    if (m_Sink == EAudioSink::Wave) {
        SF_INFO info {};
        info.samplerate = m_Frequency;
        info.channels = channels;
        // Matches the 16-bit values the pacer writes with sf_writef_short.
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(m_WavePath.c_str(), SFM_WRITE, &info);
        if (file == nullptr) {
            m_LastError = std::string("cannot write the wave file ") + m_WavePath + ": " + sf_strerror(nullptr);
            return false;
        }
        m_WaveFile = file;
    }
    return true;
}

// Each step checks its own state, so this works on a half-open sink and on one already closed.
// Call it without holding m_Mutex: closing the SDL device and joining the pacer both wait for a
// Render that may itself be waiting for that mutex.
void COpenALAudioLayer::CloseSink()
{
    if (m_SdlDevice != 0) {
        SDL_CloseAudioDevice(m_SdlDevice);
        m_SdlDevice = 0;
    }
    if (m_SdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SdlAudioInit = false;
    }
    if (m_Pacer.joinable()) {
        m_StopPacer = true;
        m_Pacer.join();
    }
    // The pacer writes to this file, so it is closed only after the join above.
    if (m_WaveFile != nullptr) {
        sf_close(static_cast<SNDFILE*>(m_WaveFile));
        m_WaveFile = nullptr;
    }
}

// Opens the sink first, since a device may decide the channel count, then the loopback device and
// context in that layout, and starts the output last. Any driver already open is closed, which
// invalidates all its handles. Each failure sets LastError and undoes the steps before it.
bool COpenALAudioLayer::OpenDigitalDriver(int32 frequency, int32 bits, int32 channelSpec)
{
    CloseDigitalDriver();
    if (bits != 16) {
        m_LastError = "only 16-bit output is supported";
        return false;
    }
    m_Frequency = frequency > 0 ? frequency : 44100;
    int32 channels = 2;
    if (!OpenSink(channelSpec, channels)) {
        CloseSink();
        return false;
    }
    // Looked up again with the sink's real count, so that mixer and sink share one layout: spec
    // 160 on an eight-channel device becomes 7.1.
    Layout layout = LayoutOf(channelSpec, channels);
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device == nullptr) {
        m_LastError = "the OpenAL loopback device does not open";
        CloseSink();
        return false;
    }
    // Mixed as floats and converted here: OpenAL's own 16-bit output is
    // dithered, so silence would not come out as zeros.
    if (alcIsRenderFormatSupportedSOFT(device, m_Frequency, layout.channels, ALC_FLOAT_SOFT) != ALC_TRUE) {
        m_LastError = "the OpenAL loopback device does not render this layout";
        alcCloseDevice(device);
        CloseSink();
        return false;
    }
    m_MonoSources = std::max(m_MixerChannels, 1);
    // Key and value pairs closed by a zero. The mono source count is the mixer channel preference,
    // raised to at least one.
    ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, layout.channels, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_FREQUENCY, m_Frequency, ALC_MONO_SOURCES, m_MonoSources, ALC_STEREO_SOURCES, 16,
                           ALC_HRTF_SOFT, channelSpec == 32 ? ALC_TRUE : ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        const ALCchar* text = alcGetString(device, alcGetError(device));
        m_LastError = text != nullptr ? text : "the OpenAL context does not open";
        alcCloseDevice(device);
        CloseSink();
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_Device = device;
        m_Context = context;
        m_ChannelSpec = channelSpec;
        m_OutputChannels = layout.count;
        MakeCurrent(m_Context);
        // Fades by reference distance over distance and stops fading at the maximum distance;
        // SetSample3DDistances supplies both values.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // Brings in a master volume set before the driver was open, or kept from an earlier one.
        alListenerf(AL_GAIN, m_MasterVolume);
        m_CpuSince = std::chrono::steady_clock::now();
        m_RenderNanos = 0;
    }
    RememberOpenLayer(this, true);
    // SDL opens devices paused. Output starts only here, once the context and channel count that
    // the callback needs are in place.
    if (m_SdlDevice != 0)
        SDL_PauseAudioDevice(m_SdlDevice, 0);
    if (m_Sink == EAudioSink::Null || m_Sink == EAudioSink::Wave) {
        // An earlier CloseSink leaves this flag true, so it must be cleared before the new thread
        // reads it.
        m_StopPacer = false;
        m_Pacer = std::thread([this]() {
            std::vector<int16_t> block(static_cast<size_t>(kPacerBlockFrames * m_OutputChannels));
            // 1024 frames at 44100 Hz come to 23219954 ns.
            auto blockTime = std::chrono::nanoseconds(int64_t(kPacerBlockFrames) * 1000000000 / m_Frequency);
            auto next = std::chrono::steady_clock::now();
            while (!m_StopPacer) {
                Render(block.data(), kPacerBlockFrames);
                if (m_WaveFile != nullptr)
                    sf_writef_short(static_cast<SNDFILE*>(m_WaveFile), block.data(), kPacerBlockFrames);
                // Counts on from the previous deadline, not from the current time, so a late block
                // is followed by shorter waits and the average rate stays at real time.
                next += blockTime;
                std::this_thread::sleep_until(next);
            }
        });
    }
    return true;
}

// Repeated calls are harmless: without a context only the sink is looked at. This lets
// OpenDigitalDriver, the destructor and the exit handler all call it unconditionally.
void COpenALAudioLayer::CloseDigitalDriver()
{
    // The sink stops first so that no render runs on a closing context.
    CloseSink();
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Context == nullptr)
        return;
    RememberOpenLayer(this, false);
    MakeCurrent(m_Context);
    // OpenAL refuses to delete a buffer that a source still holds, so each stream's source is
    // stopped and emptied before its four buffers go. The sources themselves are deleted with the
    // samples below.
    for (Stream& stream : m_Streams)
        if (stream.decoder != nullptr) {
            ALuint source = Find(stream.sample) != nullptr ? Find(stream.sample)->source : 0;
            if (source != 0) {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
            }
            alDeleteBuffers(4, stream.buffers);
        }
    m_Streams.clear();
    for (Sample& s : m_Samples)
        if (s.source != 0) {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            alDeleteSources(1, &s.source);
        }
    m_Samples.clear();
    // Comes after the sample loop, when no source is left to hold a cached buffer.
    FreeCachedBuffers();
    // The order matters: the context is released as current, then destroyed, and only then is its
    // device closed.
    MakeCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_Context));
    alcCloseDevice(static_cast<ALCdevice*>(m_Device));
    m_Context = nullptr;
    m_Device = nullptr;
    m_OutputChannels = 0;
}

bool COpenALAudioLayer::HasDriver() const { return m_Context != nullptr; }

std::string COpenALAudioLayer::LastError() const { return m_LastError; }

// The channel count reported is the number of mixer voices, not of output channels. With 64 mixer
// channels on a 5.1 output the answer is 64 channels and 6 speakers.
std::vector<AudioVector> COpenALAudioLayer::SpeakerConfiguration(int32& channelCount, int32& speakerCount,
                                                                 float& falloff, int32& channelSpec)
{
    if (m_Context == nullptr) {
        channelCount = speakerCount = 0;
        falloff = 0.0f;
        channelSpec = 0;
        return {};
    }
    std::vector<AudioVector> speakers = SpeakersOf(m_OutputChannels);
    channelCount = m_MonoSources;
    speakerCount = static_cast<int32>(speakers.size());
    falloff = 1.0f;
    channelSpec = m_ChannelSpec;
    return speakers;
}

// A handle is the table index plus one, which leaves 0 for "none". Out-of-range and released
// handles give null. Look the pointer up again after AllocateSampleHandle, which may grow the
// table.
COpenALAudioLayer::Sample* COpenALAudioLayer::Find(AudioSample sample)
{
    if (sample <= 0 || sample > static_cast<int32>(m_Samples.size()))
        return nullptr;
    Sample& s = m_Samples[static_cast<size_t>(sample - 1)];
    return s.allocated ? &s : nullptr;
}

// Same numbering as samples; a slot is in use as long as it has a decoder.
COpenALAudioLayer::Stream* COpenALAudioLayer::FindStream(AudioStream stream)
{
    if (stream <= 0 || stream > static_cast<int32>(m_Streams.size()))
        return nullptr;
    Stream& s = m_Streams[static_cast<size_t>(stream - 1)];
    return s.decoder != nullptr ? &s : nullptr;
}

// Takes an OpenAL source and places it in the first free slot. With handles 1 and 3 in use the
// next is 2, so a released number comes back for another sample and must not be kept by its old
// owner.
AudioSample COpenALAudioLayer::AllocateSampleHandle()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Context == nullptr) {
        m_LastError = "no driver is open";
        return 0;
    }
    MakeCurrent(m_Context);
    ALuint source = 0;
    // Clears any older error, so that the check below speaks only of alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        m_LastError = "out of sample handles";
        return 0;
    }
    size_t slot = 0;
    while (slot < m_Samples.size() && m_Samples[slot].allocated)
        ++slot;
    if (slot == m_Samples.size())
        m_Samples.emplace_back();
    m_Samples[slot] = Sample {};
    m_Samples[slot].allocated = true;
    m_Samples[slot].source = source;
    ResetSource(m_Samples[slot]);
    return static_cast<AudioSample>(slot + 1);
}

// Deleting the source also lets go of its queued buffers, which CloseStream relies on. The emptied
// slot makes Find return null for the handle.
void COpenALAudioLayer::ReleaseSampleHandle(AudioSample sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr)
        return;
    MakeCurrent(m_Context);
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    alDeleteSources(1, &s->source);
    *s = Sample {};
}

// Needs the lock held and the context current. SetNamedSampleFile runs it too, so volume, rate,
// loop count and position have to be set after the sound is loaded. Distances from
// SetSample3DDistances are not touched. The stop comes first because a playing or paused source
// does not accept a buffer change.
void COpenALAudioLayer::ResetSource(Sample& s)
{
    // A sample plays centred on the listener until a 3D position is given.
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(s.source, AL_LOOPING, AL_FALSE);
    alSourcef(s.source, AL_PITCH, 1.0f);
    alSourcef(s.source, AL_GAIN, 1.0f);
    s.started = false;
    s.volume = 1.0f;
    s.buffer = 0;
    s.data = nullptr;
    s.rate = s.nativeRate = 0;
    s.frames = 0;
    s.channels = 1;
}

// Attaches the decoded form of the data, decoding only when the address is not cached yet. The
// name is used for messages. On failure the sample stays allocated but has no buffer, so
// StartSample does nothing with it.
bool COpenALAudioLayer::SetNamedSampleFile(AudioSample sample, const char* name, const void* data, int32 size,
                                           int32)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr)
        return false;
    MakeCurrent(m_Context);
    ResetSource(*s);
    s->name = name != nullptr ? name : "";
    auto cached = m_Cache.find(data);
    // Another size at a known address means other data, so the old entry is dropped and the image
    // decoded again. Equal sizes are taken as the same sound, which is why ForgetSampleData must
    // be called before the memory is reused.
    if (cached != m_Cache.end() && cached->second.size != size) {
        alDeleteBuffers(1, &cached->second.buffer);
        m_Cache.erase(cached);
        cached = m_Cache.end();
    }
    if (cached == m_Cache.end()) {
        DecodedSound decoded;
        if (!DecodeSoundImage(data, size, decoded) || decoded.channels > 2) {
            m_LastError = std::string("the sample data of ") + s->name + " is no sound the layer plays";
            return false;
        }
        CachedBuffer entry;
        entry.size = size;
        entry.channels = decoded.channels;
        entry.rate = decoded.rate;
        // The decoded values are interleaved: 88200 values in stereo are 44100 frames.
        entry.frames = static_cast<int32>(decoded.pcm.size() / static_cast<size_t>(decoded.channels));
        alGetError();
        alGenBuffers(1, &entry.buffer);
        alBufferData(entry.buffer, decoded.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, decoded.pcm.data(),
                     static_cast<ALsizei>(decoded.pcm.size() * sizeof(int16_t)), decoded.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &entry.buffer);
            m_LastError = std::string("the sample data of ") + s->name + " does not fit a buffer";
            return false;
        }
        cached = m_Cache.emplace(data, entry).first;
    }
    s->buffer = cached->second.buffer;
    s->data = data;
    s->channels = cached->second.channels;
    s->nativeRate = s->rate = cached->second.rate;
    s->frames = cached->second.frames;
    alSourcei(s->source, AL_BUFFER, static_cast<ALint>(s->buffer));
    return true;
}

// Detaches the sound from every sample using it before deleting the buffer; those samples then
// report done. The cache has entries only while a driver is open, so finding one implies a valid
// context.
void COpenALAudioLayer::ForgetSampleData(const void* data)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    auto cached = m_Cache.find(data);
    if (cached == m_Cache.end())
        return;
    MakeCurrent(m_Context);
    for (Sample& s : m_Samples)
        if (s.allocated && s.data == data) {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            s.data = nullptr;
            s.buffer = 0;
            s.started = false;
        }
    alDeleteBuffers(1, &cached->second.buffer);
    m_Cache.erase(cached);
}

// The caller has the context current and has already detached the sources.
void COpenALAudioLayer::FreeCachedBuffers()
{
    for (auto& entry : m_Cache)
        alDeleteBuffers(1, &entry.second.buffer);
    m_Cache.clear();
}

// The rewind makes a playing or paused sample begin again at its first frame. A stream's sample
// handle has no buffer of its own here, so it is ignored; StartStream starts it.
void COpenALAudioLayer::StartSample(AudioSample sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr || s->buffer == 0)
        return;
    MakeCurrent(m_Context);
    alSourceRewind(s->source);
    alSourcePlay(s->source);
    s->started = true;
}

// Clearing the started flag makes the status done and keeps ResumeSample from bringing the sample
// back.
void COpenALAudioLayer::EndSample(AudioSample sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr)
        return;
    MakeCurrent(m_Context);
    alSourceStop(s->source);
    s->started = false;
}

// Pauses and keeps the position, so ResumeSample can go on from there; EndSample is the one that
// finishes a sample.
void COpenALAudioLayer::StopSample(AudioSample sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr || !s->started)
        return;
    MakeCurrent(m_Context);
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        alSourcePause(s->source);
}

void COpenALAudioLayer::ResumeSample(AudioSample sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr || !s->started)
        return;
    MakeCurrent(m_Context);
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    // Only a paused source is resumed. Playing one that had reached its end would start it over.
    if (state == AL_PAUSED)
        alSourcePlay(s->source);
}

// OpenAL has just a looping switch here: 0 turns it on, any other count turns it off.
void COpenALAudioLayer::SetSampleLoopCount(AudioSample sample, int32 count)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr)
        return;
    MakeCurrent(m_Context);
    alSourcei(s->source, AL_LOOPING, count == 0 ? AL_TRUE : AL_FALSE);
}

// Unknown or released handles are free; a sample that was not started, was ended, or ran out is
// done.
int32 COpenALAudioLayer::SampleStatus(AudioSample sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr)
        return kAudioStatusFree;
    if (!s->started)
        return kAudioStatusDone;
    MakeCurrent(m_Context);
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    // Paused counts as playing: the manager stops what is not playing.
    return state == AL_PLAYING || state == AL_PAUSED ? kAudioStatusPlaying : kAudioStatusDone;
}

// OpenAL does not spatialise stereo buffers, so a position has no audible effect on them. The flag
// spares a handle the name lookup on later moves, and the set limits the message to one per sound
// name across handles.
void COpenALAudioLayer::CheckMono3D(Sample& s)
{
    if (s.channels == 1 || s.warnedStereo3D)
        return;
    s.warnedStereo3D = true;
    if (m_StereoWarned.insert(s.name).second)
        OutputDebugString(("Sound " + s.name + " is not mono and plays unspatialised\n").c_str());
}

// Negating z switches handedness: (3, 1, 5) in the game becomes (3, 1, -5). The listener's
// position and orientation are flipped the same way, and all three must agree.
void COpenALAudioLayer::PlaceSample(AudioSample sample, float x, float y, float z, bool relative)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr)
        return;
    MakeCurrent(m_Context);
    CheckMono3D(*s);
    // The game is left-handed, OpenAL right-handed; a relative source lies
    // in the listener's frame.
    alSourcei(s->source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    alSource3f(s->source, AL_POSITION, x, y, -z);
}

void COpenALAudioLayer::SetSample3DPosition(AudioSample sample, float x, float y, float z)
{
    PlaceSample(sample, x, y, z, false);
}

void COpenALAudioLayer::SetSampleListenerPosition(AudioSample sample, float x, float y, float z)
{
    PlaceSample(sample, x, y, z, true);
}

void COpenALAudioLayer::SetSample3DDistances(AudioSample sample, float maxDistance, float minDistance, int32)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr)
        return;
    MakeCurrent(m_Context);
    alSourcef(s->source, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.001f));
    alSourcef(s->source, AL_MAX_DISTANCE, maxDistance);
}

// The volume is held to 0 to 1 and remembered for SampleVolumePan. The pan is not applied, and the
// query answers with the centre, 0.5.
void COpenALAudioLayer::SetSampleVolumePan(AudioSample sample, float volume, float)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr)
        return;
    MakeCurrent(m_Context);
    s->volume = std::clamp(volume, 0.0f, 1.0f);
    alSourcef(s->source, AL_GAIN, s->volume);
}

void COpenALAudioLayer::SampleVolumePan(AudioSample sample, float& volume, float& pan)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    volume = s != nullptr ? s->volume : 0.0f;
    pan = 0.5f;
}

// The rate becomes a pitch relative to the sound's own: 44100 for a 22050 Hz sound is pitch 2.
// Without a loaded sound there is no native rate, and the call is ignored. A capped pitch still
// leaves the requested rate for SamplePlaybackRate.
void COpenALAudioLayer::SetSamplePlaybackRate(AudioSample sample, int32 rate)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    if (s == nullptr || s->nativeRate <= 0 || rate <= 0)
        return;
    MakeCurrent(m_Context);
    s->rate = rate;
    // OpenAL Soft takes pitches up to 10.
    alSourcef(s->source, AL_PITCH, std::min(static_cast<float>(rate) / static_cast<float>(s->nativeRate), 10.0f));
}

int32 COpenALAudioLayer::SamplePlaybackRate(AudioSample sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Sample* s = Find(sample);
    return s != nullptr ? s->rate : 0;
}

// The 64-bit step is needed: 100 seconds at 44100 Hz are 4410000 frames, and times 1000 that no
// longer fits 32 bits. Times are in the sound's native rate, whatever the playback rate. A
// stream's sample handle has no frame count, so its total is 0; StreamMsPosition has the real one.
void COpenALAudioLayer::SampleMsPosition(AudioSample sample, int32& totalMs, int32& currentMs)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    totalMs = currentMs = 0;
    Sample* s = Find(sample);
    if (s == nullptr || s->nativeRate <= 0)
        return;
    MakeCurrent(m_Context);
    totalMs = static_cast<int32>(int64_t(s->frames) * 1000 / s->nativeRate);
    ALint offset = 0;
    alGetSourcei(s->source, AL_SAMPLE_OFFSET, &offset);
    currentMs = static_cast<int32>(int64_t(offset) * 1000 / s->nativeRate);
}

// The decoder is opened and checked before a sample handle is taken, so those failures leave
// nothing to release. AllocateSampleHandle locks the mutex again, which its recursive type allows,
// and makes the context current for alGenBuffers. No audio is queued until StartStream.
AudioStream COpenALAudioLayer::OpenStream(const char* name, int32)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Context == nullptr) {
        m_LastError = "no driver is open";
        return 0;
    }
    auto decoder = std::make_unique<CStreamDecoder>();
    if (!decoder->Open(m_Callbacks, name)) {
        m_LastError = std::string("the stream ") + (name != nullptr ? name : "") + " does not open";
        return 0;
    }
    if (decoder->Channels() > 2) {
        m_LastError = std::string("the stream ") + name + " has more than two channels";
        return 0;
    }
    AudioSample sample = AllocateSampleHandle();
    if (sample == 0)
        return 0;
    Stream stream;
    stream.decoder = std::move(decoder);
    stream.sample = sample;
    alGenBuffers(4, stream.buffers);
    Sample* s = Find(sample);
    s->nativeRate = s->rate = stream.decoder->Rate();
    s->channels = stream.decoder->Channels();
    s->name = name;
    size_t slot = 0;
    while (slot < m_Streams.size() && m_Streams[slot].decoder != nullptr)
        ++slot;
    if (slot == m_Streams.size())
        m_Streams.emplace_back();
    m_Streams[slot] = std::move(stream);
    return static_cast<AudioStream>(slot + 1);
}

void COpenALAudioLayer::CloseStream(AudioStream stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Stream* st = FindStream(stream);
    if (st == nullptr)
        return;
    MakeCurrent(m_Context);
    // The source goes first, since its queue still holds the buffers deleted next.
    ReleaseSampleHandle(st->sample);
    alDeleteBuffers(4, st->buffers);
    *st = Stream {};
}

// Takes back played buffers, fills them from the decoder and queues them again. Needs the lock
// held and the context current.
void COpenALAudioLayer::Refill(Stream& st)
{
    Sample* s = Find(st.sample);
    if (s == nullptr)
        return;
    ALint processed = 0;
    alGetSourcei(s->source, AL_BUFFERS_PROCESSED, &processed);
    std::vector<ALuint> free;
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(s->source, 1, &buffer);
        // queuedFrames mirrors the source's queue, oldest first, so its front is the length of the
        // buffer just taken back. Adding it to framesDone keeps the stream's position right.
        if (!st.queuedFrames.empty()) {
            st.framesDone += st.queuedFrames.front();
            st.queuedFrames.erase(st.queuedFrames.begin());
        }
        free.push_back(buffer);
    }
    // Before the start nothing is queued, so all four buffers are free to fill.
    if (!st.started) {
        free.assign(st.buffers, st.buffers + 4);
    }
    std::vector<int16_t> pcm(static_cast<size_t>(kStreamBufferFrames * st.decoder->Channels()));
    // A short read is queued at its own length; only an empty one ends the stream. With full
    // reads, 40000 frames go out as 16384, 16384 and 7232, and the fourth read finds the end.
    for (ALuint buffer : free) {
        if (st.ended)
            break;
        int32 got = st.decoder->Read(pcm.data(), kStreamBufferFrames);
        if (got <= 0) {
            st.ended = true;
            break;
        }
        alBufferData(buffer, st.decoder->Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(got * st.decoder->Channels() * static_cast<int32>(sizeof(int16_t))),
                     st.decoder->Rate());
        alSourceQueueBuffers(s->source, 1, &buffer);
        st.queuedFrames.push_back(got);
    }
    // A source that ran dry before a refill starts again.
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    ALint queued = 0;
    alGetSourcei(s->source, AL_BUFFERS_QUEUED, &queued);
    // The queue check keeps a stream that has played out from being started again, and the paused
    // check keeps a paused one silent.
    if (st.started && !st.paused && state != AL_PLAYING && queued > 0)
        alSourcePlay(s->source);
}

// Refill must run before the started flag is set, because the flag tells it whether all four
// buffers are free. The sample's own flag is set as well, so that SampleStatus works on the
// stream's handle.
void COpenALAudioLayer::StartStream(AudioStream stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Stream* st = FindStream(stream);
    if (st == nullptr || st->started)
        return;
    MakeCurrent(m_Context);
    Refill(*st);
    st->started = true;
    Sample* s = Find(st->sample);
    s->started = true;
    alSourcePlay(s->source);
}

// Any value but 0 pauses. The paused flag matters beyond this call: Refill would otherwise see a
// source that is not playing and start it.
void COpenALAudioLayer::PauseStream(AudioStream stream, int32 onOff)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Stream* st = FindStream(stream);
    if (st == nullptr || !st->started)
        return;
    MakeCurrent(m_Context);
    st->paused = onOff != 0;
    Sample* s = Find(st->sample);
    if (st->paused)
        alSourcePause(s->source);
    else
        alSourcePlay(s->source);
}

// Also refills, so polling the status helps keep a stream fed. Refill has just removed the played
// buffers, so an empty queue after the decoder's end means everything was heard. A paused stream
// counts as playing.
int32 COpenALAudioLayer::StreamStatus(AudioStream stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Stream* st = FindStream(stream);
    if (st == nullptr)
        return kAudioStatusFree;
    if (!st->started)
        return kAudioStatusStopped;
    MakeCurrent(m_Context);
    Refill(*st);
    if (st->paused)
        return kAudioStatusPlaying;
    Sample* s = Find(st->sample);
    ALint queued = 0;
    alGetSourcei(s->source, AL_BUFFERS_QUEUED, &queued);
    return st->ended && queued == 0 ? kAudioStatusDone : kAudioStatusPlaying;
}

AudioSample COpenALAudioLayer::StreamSampleHandle(AudioStream stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Stream* st = FindStream(stream);
    return st != nullptr ? st->sample : 0;
}

// OpenAL counts the offset from the start of the current queue, including played buffers not yet
// taken back. At frame 17000 the sum is 0 + 17000 before the first buffer is removed and 16384 +
// 616 after, so the position does not jump.
void COpenALAudioLayer::StreamMsPosition(AudioStream stream, int32& totalMs, int32& currentMs)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    totalMs = currentMs = 0;
    Stream* st = FindStream(stream);
    if (st == nullptr || st->decoder->Rate() <= 0)
        return;
    MakeCurrent(m_Context);
    Sample* s = Find(st->sample);
    ALint offset = 0;
    alGetSourcei(s->source, AL_SAMPLE_OFFSET, &offset);
    totalMs = static_cast<int32>(st->decoder->Frames() * 1000 / st->decoder->Rate());
    currentMs = static_cast<int32>((st->framesDone + offset) * 1000 / st->decoder->Rate());
}

// Without a driver the position is dropped, not stored, so it has to be given again after opening;
// the orientation below behaves the same way.
void COpenALAudioLayer::SetListener3DPosition(float x, float y, float z)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Context == nullptr)
        return;
    MakeCurrent(m_Context);
    alListener3f(AL_POSITION, x, y, -z);
}

void COpenALAudioLayer::SetListener3DOrientation(float frontX, float frontY, float frontZ, float upX, float upY,
                                                 float upZ)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Context == nullptr)
        return;
    MakeCurrent(m_Context);
    // Forward and up, with z flipped: the game's forward (0, 0, 1) becomes OpenAL's default (0, 0,
    // -1).
    ALfloat orientation[6] = {frontX, frontY, -frontZ, upX, upY, -upZ};
    alListenerfv(AL_ORIENTATION, orientation);
}

void COpenALAudioLayer::Set3DDistanceFactor(float factor)
{
    // Distances reach OpenAL in game units already; the factor is kept for
    // the query only.
    m_DistanceFactor = factor;
}

// Stored even without a driver; OpenDigitalDriver applies it to the new context.
void COpenALAudioLayer::SetDigitalMasterVolumeLevel(float volume)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_MasterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m_Context == nullptr)
        return;
    MakeCurrent(m_Context);
    alListenerf(AL_GAIN, m_MasterVolume);
}

float COpenALAudioLayer::DigitalMasterVolumeLevel()
{
    // The sound thread sets it while the game's end reads it for its fade.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_MasterVolume;
}

// Must be called regularly while streams play, well within the time their four buffers last. The
// time spent here counts towards DigitalCpuPercent, together with Render's.
void COpenALAudioLayer::Serve()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Context == nullptr)
        return;
    auto begin = std::chrono::steady_clock::now();
    MakeCurrent(m_Context);
    for (Stream& st : m_Streams)
        if (st.decoder != nullptr && st.started)
            Refill(st);
    m_RenderNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin)
                         .count();
}

// Covers the time since the previous call, as each call takes the busy time and resets it: 5 ms of
// work in 100 ms gives 5.
int32 COpenALAudioLayer::DigitalCpuPercent()
{
    auto now = std::chrono::steady_clock::now();
    int64_t wall = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_CpuSince).count();
    int64_t busy = m_RenderNanos.exchange(0);
    m_CpuSince = now;
    return wall > 0 ? static_cast<int32>(std::min<int64_t>(busy * 100 / wall, 100)) : 0;
}

std::string COpenALAudioLayer::VersionText()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Context == nullptr)
        return "unknown";
    MakeCurrent(m_Context);
    const ALchar* version = alGetString(AL_VERSION);
    return version != nullptr ? version : "unknown";
}

// The buffer must hold frames times the output channel count. False means nothing was written, and
// the caller has to supply silence. The mutex is held for the whole block, so long work under it
// elsewhere delays the output. No current context is needed, because the call works on the device.
bool COpenALAudioLayer::Render(int16_t* out, int32 frames)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Device == nullptr || frames <= 0)
        return false;
    auto begin = std::chrono::steady_clock::now();
    const size_t values = static_cast<size_t>(frames) * static_cast<size_t>(m_OutputChannels);
    // Grows only, so blocks of a steady size allocate once.
    if (m_Mix.size() < values)
        m_Mix.resize(values);
    alcRenderSamplesSOFT(static_cast<ALCdevice*>(m_Device), m_Mix.data(), frames);
    // The clamp keeps loud mixes from wrapping around in the 16-bit cast: 1.0 and above become
    // 32767, 0.5 becomes 16384, and -1.0 becomes -32767.
    for (size_t i = 0; i < values; ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(m_Mix[i], -1.0f, 1.0f) * 32767.0f));
    m_RenderNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin)
                         .count();
    return true;
}

} // namespace Platform
