/*
 * Requests to play, fade, stop and configure sounds become queued messages of int32 words, with
 * floats carried as their bit patterns. A play request gets its handle and a state that can be
 * polled at once, while the sound itself is handled later by DispatchMessage. The meaning of the
 * words depends on message type and count, so a layout here and its case in DispatchMessage must
 * change together. Ambient data does not pass through the queue: GUID counts go into two maps that
 * swap roles, and emitter calls go straight to m_AmbientEmitters.
 */
#include "sound/SoundManager.h"

#include "sound/AmbientEmitter.h"

#include <bit>
#include <cstring>

namespace
{
int32 Word(float value) { return std::bit_cast<int32>(value); }
} // namespace

// While the manager is not running the request is dropped silently. The words are copied into a
// pooled message, so the caller's array may go away as soon as this returns. ThreadStep gives the
// message back to the pool after dispatch.
void CSoundManager::PostMessage(int32 type, const int32* arguments, int32 count)
{
    if (!m_Running)
        return;
    CSoundMessage* message = m_MessagePool.Allocate(count);
    message->m_Type = type;
    message->m_Count = count;
    if (count > 0)
        std::memcpy(message->GetArgs(), arguments, static_cast<size_t>(count) * sizeof(int32));
    // The message is complete before it enters the queue, so the lock need only cover the push.
    // Appending at the end keeps requests in the order they were queued.
    m_QueueLock.Lock();
    m_Queue.push_back(message);
    m_QueueLock.Unlock();
}

void CSoundManager::PostMessage(int32 type, std::initializer_list<int32> arguments)
{
    PostMessage(type, arguments.begin(), static_cast<int32>(arguments.size()));
}

// The fill callback writes the message's words and, as the last one, the message type. Returns -1
// when the manager is not running. With honourSuppress and m_SuppressPlay both set, the caller
// still gets a fresh handle, but nothing is queued and its state reads -1.
int32 CSoundManager::PostPlay(bool honourSuppress,
                              const std::function<void(int32 handle, std::vector<int32>& words)>& fill)
{
    if (!m_Running)
        return -1;
    const int32 handle = m_NextHandleID.fetch_add(1);
    if (honourSuppress && m_SuppressPlay) {
        SetHandleState(handle, -1);
        return handle;
    }
    // The state is known before the thread can see the request.
    SetHandleState(handle, 0);
    std::vector<int32> words;
    int32 type = 0;
    words.reserve(8);
    fill(handle, words);
    type = words.back();
    words.pop_back();
    PostMessage(type, words.data(), static_cast<int32>(words.size()));
    return handle;
}

int32 CSoundManager::PlaySound3D(int32 eventID, int32 objectID, int32 variant, const float position[3])
{
    return PostPlay(true, [&](int32 handle, std::vector<int32>& words) {
        // A sound without a position (an order or interface sound) plays
        // where the listener is.
        const float listener[3] = {m_PublishedListener[0].load(), m_PublishedListener[1].load(),
                                   m_PublishedListener[2].load()};
        const float* at = position != nullptr ? position : listener;
        // Seven words remain once the trailing type 0 is taken off. PlaySoundAt sends the same
        // type with five, and DispatchMessage tells the two apart by count alone.
        words = {eventID, objectID, variant, handle, Word(at[0]), Word(at[1]), Word(at[2]), 0};
    });
}

// Unlike the other play requests, this one goes out even while m_SuppressPlay is set.
int32 CSoundManager::PlaySound2D(int32 eventID, int32 objectID, int32 variant)
{
    return PostPlay(false, [&](int32 handle, std::vector<int32>& words) {
        words = {eventID, objectID, variant, handle, 0, 0, 0, 0};
    });
}

int32 CSoundManager::PlaySoundAt(int32 soundID, const float position[3])
{
    return PostPlay(true, [&](int32 handle, std::vector<int32>& words) {
        words = {soundID, handle, Word(position[0]), Word(position[1]), Word(position[2]), 0};
    });
}

namespace
{
// The file name one character per word, the character in the low byte.
void AppendName(std::vector<int32>& words, const char* fileName)
{
    // The cast through unsigned char keeps bytes above 127 positive: 0xE4 goes out as 228, not
    // -28. A null name adds no words.
    for (const char* c = fileName != nullptr ? fileName : ""; *c != '\0'; ++c)
        words.push_back(static_cast<int32>(static_cast<unsigned char>(*c)));
}
} // namespace

int32 CSoundManager::PlaySoundByName(const char* fileName, int32 volumeGroup, int32 masterVolume, bool noPreload)
{
    return PostPlay(true, [&](int32 handle, std::vector<int32>& words) {
        words = {handle, volumeGroup, masterVolume, noPreload ? 1 : 0};
        AppendName(words, fileName);
        words.push_back(12);
    });
}

int32 CSoundManager::PlaySoundByName3D(const char* fileName, int32 volumeGroup, int32 masterVolume,
                                       const float position[3], bool noPreload)
{
    return PostPlay(true, [&](int32 handle, std::vector<int32>& words) {
        // The height is sent as 0, which is also the bit pattern of 0.0f. These seven fixed words
        // are the minimum count that type 16 demands; the name starts after them.
        words = {handle, volumeGroup, masterVolume, Word(position[0]), 0, Word(position[2]), noPreload ? 1 : 0};
        AppendName(words, fileName);
        words.push_back(16);
    });
}

void CSoundManager::FadeTo(int32 handle, int32 ms, int32 target) { PostMessage(5, {handle, ms, target}); }
void CSoundManager::FadeOut(int32 handle, int32 ms, int32 endAction) { PostMessage(6, {handle, ms, endAction}); }
void CSoundManager::StopSound(int32 handle) { PostMessage(7, {handle}); }
void CSoundManager::SetSoundPaused(int32 handle, bool paused) { PostMessage(8, {handle, paused ? 1 : 0}); }

void CSoundManager::SetSoundPosition(int32 handle, float x, float y, float z)
{
    PostMessage(13, {handle, Word(x), Word(y), Word(z)});
}

void CSoundManager::SetListener(const float ear[3], const float lookAt[3])
{
    PostMessage(3, {Word(ear[0]), Word(ear[1]), Word(ear[2]), Word(lookAt[0]), Word(lookAt[1]), Word(lookAt[2])});
}

void CSoundManager::Set3DDistances(float minimum, float maximum) { PostMessage(2, {Word(minimum), Word(maximum)}); }
void CSoundManager::SetGroupVolume(int32 group, int32 volume) { PostMessage(9, {group, volume}); }
void CSoundManager::SetMasterVolume(int32 volume) { PostMessage(14, {volume}); }
void CSoundManager::ControlAllSounds(int32 action, int32 exceptHandle) { PostMessage(15, {action, exceptHandle}); }
void CSoundManager::StopAllSounds() { PostMessage(17, {}); }
void CSoundManager::ReloadDataBase() { PostMessage(11, {}); }

// Adds to the map that is not published, so GetAmbientGuidCount sees the change only after
// SwapAmbientGuidCounts. That map is touched without a lock, so counting and swapping must not run
// at the same time. A range of 0 means no limit, and position is not read then.
void CSoundManager::AddAmbientGuidCount(int32 guid, int32 count, const float position[3], float range)
{
    if (range != 0.0f) {
        // The counting thread is not the sound thread: it reads the published listener.
        const float dx = position[0] - m_PublishedListener[0].load();
        const float dz = position[2] - m_PublishedListener[2].load();
        // The distance is taken in the ground plane and compared squared: dx 6 and dz 8 give 100,
        // which still counts at range 10.
        if (dx * dx + dz * dz > range * range)
            return;
    }
    m_AmbientGuidCounts[1 - m_PublishedAmbientCounts][guid] += count;
}

void CSoundManager::SwapAmbientGuidCounts()
{
    m_AmbientCountLock.Lock();
    // The index flips between 0 and 1. The lock keeps it from flipping while a reader is inside
    // the published map.
    m_PublishedAmbientCounts = 1 - m_PublishedAmbientCounts;
    m_AmbientCountLock.Unlock();
    // The sound thread reads the published map only, so this one needs no lock.
    m_AmbientGuidCounts[1 - m_PublishedAmbientCounts].clear();
}

int32 CSoundManager::GetAmbientGuidCount(int32 guid) const
{
    CScopedLock lock(m_AmbientCountLock);
    const std::map<int32, int32>& published = m_AmbientGuidCounts[m_PublishedAmbientCounts];
    auto found = published.find(guid);
    return found != published.end() ? found->second : 0;
}

// Returns -1 when m_AmbientEmitters is null; the other emitter calls do nothing then.
int32 CSoundManager::AddAmbientEmitter(int32 ambientID, CAmbientCondition* condition, bool preview)
{
    return m_AmbientEmitters != nullptr ? m_AmbientEmitters->Add(ambientID, condition, preview) : -1;
}

void CSoundManager::RemoveAmbientEmitter(int32 emitterID)
{
    if (m_AmbientEmitters != nullptr)
        m_AmbientEmitters->Remove(emitterID);
}

void CSoundManager::RemoveAllAmbientEmitters()
{
    if (m_AmbientEmitters != nullptr)
        m_AmbientEmitters->RemoveAll();
}

void CSoundManager::SetPreviewEmitter(int32 emitterID)
{
    if (m_AmbientEmitters != nullptr)
        m_AmbientEmitters->SetPreview(emitterID);
}
