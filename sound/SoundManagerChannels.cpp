// The play paths: from a request to a sound on a back-end channel, the
// channel choice under the database's limits, loading and caching of files,
// and the stopping and recycling of channels. Sound thread only.

#include "sound/SoundManager.h"

#include "engine/files/EngineFile.h"
#include "sound/SoundHandle.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <memory>
#include <string>

namespace
{
// Inclusive limit: a file of exactly 10000000 bytes still loads, one byte more is refused before
// any buffer is allocated.
constexpr uint32 kMaxSampleBytes = 10000000;
const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

// Types 3 and 5 are streams and do not count here, so even a positioned stream uses the first
// channel group and is never moved to a new place by FindChannel.
bool IsPositionalSample(int32 soundType) { return soundType == 1 || soundType == 4; }

// A handle's master volume: ten times the entry's. A modded file may hold
// any value, so the product saturates instead of wrapping.
int32 HandleMasterVolume(const CSoundEntry& entry)
{
    // Widened to 64 bits before multiplying: 300000000 becomes 3000000000 and is then clamped to
    // 2147483647.
    return static_cast<int32>(std::clamp<int64>(static_cast<int64>(entry.m_MasterVolume) * 10, INT32_MIN, INT32_MAX));
}
} // namespace

const CSoundHandle* CSoundManager::GetChannelHandle(int32 channel) const
{
    // The unsigned cast covers both ends with one comparison: -1 turns into 4294967295 and fails
    // the size test.
    return static_cast<uint32>(channel) < m_Channels.size() ? m_Channels[static_cast<size_t>(channel)] : nullptr;
}

// Returns the back end's id for the entry's file, or -1 with m_LastError set for a file that can't
// be opened, is too large or is refused. Only a successful add is cached, so a failed file is
// tried again on the next request.
int32 CSoundManager::LoadSample(const CSoundEntry& entry)
{
    // The key is the file name alone: entries naming the same file share one id, with the type and
    // 3D distances of whichever entry loaded it first.
    const auto cached = m_SampleCache.find(entry.m_Filename);
    if (cached != m_SampleCache.end())
        return cached->second;
    const char* name = entry.m_Filename.GetString();
    CEngineFile file;
    if (!file.OpenA(name, ENGINEFILE_READ)) {
        m_LastError.Format("Sound (%s) konnte nicht geladen werden", name);
        return -1;
    }
    const uint32 size = file.GetSize();
    if (size > kMaxSampleBytes) {
        file.Close();
        m_LastError.Format("Sound (%s) konnte nicht geladen werden", name);
        return -1;
    }
    // The back end frees the buffer with delete[] once an add succeeded.
    std::unique_ptr<BYTE[]> buffer(new BYTE[size > 0 ? size : 1]);
    const uint32 read = file.Read(buffer.get(), size);
    file.Close();
    const int32 length = static_cast<int32>(read);
    int32 soundID = -1;
    switch (entry.m_SoundType) {
    case 0:
    case 2:
        soundID = m_BackEnd->AddSampleFromMemory(buffer.get(), length, entry.m_SoundType == 2 ? 2 : 0, name);
        break;
    case 1:
    case 4:
        soundID = m_BackEnd->AddSample3DFromMemory(buffer.get(), length, entry.m_SoundType == 4 ? 2 : 0,
                                                   m_MinDistance3D, m_MaxDistance3D, name);
        break;
    default: return -1;
    }
    if (soundID < 0) {
        // Refused: the buffer is still ours and goes with the unique_ptr.
        m_LastError = "error loading sample";
        return -1;
    }
    // Ownership passes to the back end only here, after the add succeeded; releasing earlier would
    // leak a refused buffer.
    buffer.release();
    m_SampleCache[entry.m_Filename] = soundID;
    return soundID;
}

void CSoundManager::ForgetCachedSample(int32 soundID)
{
    std::erase_if(m_SampleCache, [soundID](const auto& cached) { return cached.second == soundID; });
}

// Picks a channel for a new sound and makes room if the rules allow it. A result of 0 or more is
// an empty slot the caller must fill, -1 means refused, and -2 means a playing sound was moved and
// took over the new id, so nothing is to be started. The limit per file is checked before the
// search for a free channel, so a request can be refused while channels are idle.
int32 CSoundManager::FindChannel(const CSoundEntry& entry, int32 soundID, int32 handle, const float position[3],
                                 const float reference[3])
{
    int32 first = 0;
    // Both ends are cut to the table size, since the group counts come from the back end. With
    // groups of 8 and 4, positional samples search 8 to 11 and the rest 0 to 7.
    int32 end = std::min<int32>(m_FirstGroupChannels, static_cast<int32>(m_Channels.size()));
    if (IsPositionalSample(entry.m_SoundType) && m_Use3DChannels) {
        first = m_FirstGroupChannels;
        end = std::min<int32>(m_FirstGroupChannels + m_SecondGroupChannels, static_cast<int32>(m_Channels.size()));
    }
    first = std::max(first, 0);
    auto at = [this](int32 channel) { return m_Channels[static_cast<size_t>(channel)]; };

    // Priority 3 yields to any sound of priority 3 or higher in its group, while priority 5 below
    // stops all of those first. Slots stopped there are null afterwards and no longer count
    // towards the file's limit.
    if (entry.m_Prio == 3) {
        for (int32 c = first; c < end; ++c)
            if (at(c) != nullptr && at(c)->GetPriority() >= 3)
                return -1;
    }
    if (entry.m_Prio == 5) {
        for (int32 c = first; c < end; ++c)
            if (at(c) != nullptr && at(c)->GetPriority() >= 3)
                StopChannel(c);
    }

    // Starts at the new sound's own distance, so only a sound farther away than the new one can
    // become the candidate. Type 0 skips that test and ends with the last channel playing the
    // file.
    float d = CSoundHandle::Distance(position, reference);
    int32 count = 0;
    int32 candidate = -1;
    for (int32 c = first; c < end; ++c) {
        const CSoundHandle* other = at(c);
        if (other == nullptr || other->GetSoundID() != soundID)
            continue;
        ++count;
        const float distance = other->DistanceTo(reference);
        if (entry.m_SoundType == 0 || distance > d) {
            candidate = c;
            d = distance;
        }
    }
    // With a limit of 3, the fourth simultaneous request lands here. A limit of 0 refuses each
    // request, because a count of 0 already reaches it.
    if (count >= entry.m_MaxCount) {
        if (entry.m_SoundFlags == 1 && IsPositionalSample(entry.m_SoundType)) {
            if (candidate < 0)
                return -1;
            // The farthest sound of the file jumps to the new place and
            // goes on under the new id.
            CSoundHandle* taken = at(candidate);
            // The channel may be queued for release in this step; left in the list, the moved
            // sound would be stopped right after taking the new id.
            std::erase(m_ReleaseList, candidate);
            taken->SetPosition(position);
            taken->UpdateAttenuation(m_ListenerPosition);
            // The old id must be ended before the handle is renamed, or its owner would go on
            // seeing a playing sound.
            SetHandleState(taken->GetHandleID(), -1);
            taken->SetHandleID(handle);
            return -2;
        }
        if (entry.m_SoundFlags == 2 && candidate >= 0) {
            StopChannel(candidate);
            return candidate;
        }
        return -1;
    }

    // Nothing is stopped until the loop is through, so a free channel at the end still wins over a
    // weaker sound found earlier. Among equals the first is kept: a request of priority 3 against
    // priorities 2, 1, 1 takes the second channel.
    int32 lowest = -1;
    for (int32 c = first; c < end; ++c) {
        const CSoundHandle* other = at(c);
        if (other == nullptr)
            return c;
        if (other->GetPriority() < entry.m_Prio && (lowest < 0 || other->GetPriority() < at(lowest)->GetPriority()))
            lowest = c;
    }
    if (lowest >= 0) {
        StopChannel(lowest);
        return lowest;
    }

    // Last resort among sounds of equal priority: the farthest one goes, if it is farther than the
    // new sound. A request at distance 10 against 12, 30 and 8 replaces the one at 30; against 5
    // and 8 it is refused.
    d = CSoundHandle::Distance(position, reference);
    int32 farthest = -1;
    for (int32 c = first; c < end; ++c) {
        const CSoundHandle* other = at(c);
        if (other == nullptr || other->GetPriority() != entry.m_Prio)
            continue;
        const float distance = other->DistanceTo(reference);
        if (distance > d) {
            farthest = c;
            d = distance;
        }
    }
    if (farthest < 0)
        return -1;
    StopChannel(farthest);
    return farthest;
}

// The slot must be empty, as FindChannel leaves it, or the handle stored there would be lost. A
// recycled handle still carries its last sound's data, so the caller has to call Init before
// anything else.
CSoundHandle* CSoundManager::TakeHandle(int32 channel)
{
    CSoundHandle* handle = nullptr;
    if (m_FreeHandles.empty()) {
        handle = new CSoundHandle(this);
    } else {
        handle = m_FreeHandles.back();
        m_FreeHandles.pop_back();
    }
    // A channel queued for release earlier in this step now belongs to the
    // new sound: keep it out of the release, or the new sound is lost.
    std::erase(m_ReleaseList, channel);
    m_Channels[static_cast<size_t>(channel)] = handle;
    return handle;
}

bool CSoundManager::StartHandle(CSoundHandle* handle)
{
    if (handle->Start())
        return true;
    // This sets the id's state to -1 and returns the handle to the pool, so callers must not touch
    // the handle or set a state after a false result.
    StopChannel(handle->GetChannel());
    return false;
}

void CSoundManager::PlaySoundID(int32 handle, int32 soundID, const float position[3], bool noPreload)
{
    CSoundEntry* entry = nullptr;
    // Each path that gives up sets the state to -1, since the caller received the id before it was
    // known whether the sound can play.
    if (m_BackEnd == nullptr || !m_DataBase.GetSound(soundID, entry) || entry == nullptr) {
        SetHandleState(handle, -1);
        return;
    }
    switch (entry->m_SoundType) {
    case 0: PlaySample2D(*entry, handle, false); break;
    case 2: PlaySample2D(*entry, handle, true); break;
    case 1:
    case 4: PlaySample3D(*entry, position, handle); break;
    case 3:
    case 5: PlayStream(*entry, handle, position, noPreload); break;
    default: SetHandleState(handle, -1); break;
    }
}

void CSoundManager::PlaySample2D(const CSoundEntry& entry, int32 handle, bool plain)
{
    const int32 sound = LoadSample(entry);
    // The file is loaded before the height test, so a request refused because the listener is too
    // high still leaves the sample cached.
    if (sound < 0 || m_ListenerPosition[1] > static_cast<float>(entry.m_MaxDistance)) {
        SetHandleState(handle, -1);
        return;
    }
    const int32 channel = FindChannel(entry, sound, handle, kOrigin, kOrigin);
    if (channel < 0) {
        SetHandleState(handle, channel == -2 ? 2 : -1);
        return;
    }
    CSoundHandle* made = TakeHandle(channel);
    made->Init(handle, entry.m_SoundType, entry.m_Prio, sound, channel, entry.m_VolumeID, HandleMasterVolume(entry),
               plain ? 999 : 1000, plain ? 0 : entry.m_RandomPitch, kOrigin, entry.m_SoundGroupID,
               entry.m_XZDistanceFactor);
    if (!plain) {
        made->SetDistances(entry.m_MinDistance, entry.m_MaxDistance, false);
        made->UpdateAttenuation(m_ListenerPosition);
    }
    if (StartHandle(made))
        SetHandleState(handle, 2);
}

void CSoundManager::PlaySample3D(const CSoundEntry& entry, const float position[3], int32 handle)
{
    // Height is taken out of the placement: a sound at (3, 20, 4) is placed at (3, 0, 4), and the
    // listener is flattened the same way. The listener's height counts only in the test against
    // the entry's maximum distance. The position is read directly, so it must not be null.
    const float at[3] = {position[0], 0.0f, position[2]};
    const float reference[3] = {m_ListenerPosition[0], 0.0f, m_ListenerPosition[2]};
    const int32 sound = LoadSample(entry);
    if (sound < 0 || m_ListenerPosition[1] > static_cast<float>(entry.m_MaxDistance) ||
        CSoundHandle::Distance(at, reference) > m_MaxDistance3D) {
        SetHandleState(handle, -1);
        return;
    }
    const int32 channel = FindChannel(entry, sound, handle, at, reference);
    if (channel < 0) {
        // After -2 the moved sound already plays under this id, hence state 2 without a new
        // handle.
        SetHandleState(handle, channel == -2 ? 2 : -1);
        return;
    }
    CSoundHandle* made = TakeHandle(channel);
    made->Init(handle, entry.m_SoundType, entry.m_Prio, sound, channel, entry.m_VolumeID, HandleMasterVolume(entry),
               999, entry.m_RandomPitch, at, entry.m_SoundGroupID, entry.m_XZDistanceFactor);
    made->SetDistances(entry.m_MinDistance, entry.m_MaxDistance, true);
    made->UpdateAttenuation(m_ListenerPosition);
    if (StartHandle(made))
        SetHandleState(handle, 2);
}

void CSoundManager::PlayStream(const CSoundEntry& entry, int32 handle, const float position[3], bool noPreload)
{
    const int32 sound =
        m_BackEnd->LoadSoundFile(entry.m_Filename.GetString(), 0, m_MinDistance3D, m_MaxDistance3D, !noPreload);
    if (sound < 0) {
        SetHandleState(handle, -1);
        return;
    }
    const int32 channel = FindChannel(entry, sound, handle, kOrigin, kOrigin);
    if (channel < 0) {
        // A stream is opened for this request alone: without a channel it is closed again.
        if (channel != -2)
            m_BackEnd->FreeTransientSound(sound);
        SetHandleState(handle, channel == -2 ? 2 : -1);
        return;
    }
    CSoundHandle* made = TakeHandle(channel);
    made->Init(handle, entry.m_SoundType, entry.m_Prio, sound, channel, entry.m_VolumeID, HandleMasterVolume(entry),
               999, 0, position, entry.m_SoundGroupID, entry.m_XZDistanceFactor);
    // The failed start has already ended the id through StopChannel, so no state is set here.
    if (!StartHandle(made))
        return;
    if (entry.m_SoundType == 5) {
        made->SetDistances(entry.m_MinDistance, entry.m_MaxDistance, true);
        made->UpdateAttenuation(m_ListenerPosition);
    }
    SetHandleState(handle, 2);
}

void CSoundManager::PlayStreamByName(const int32* words, int32 count, bool positional)
{
    // {handle, group, volume, noPreload, name...} or
    // {handle, group, volume, x, y, z, noPreload, name...}.
    const int32 fixed = positional ? 7 : 4;
    if (m_BackEnd == nullptr) {
        SetHandleState(words[0], -1);
        return;
    }
    CSoundEntry entry;
    std::string text;
    for (int32 i = fixed; i < count; ++i)
        text.push_back(static_cast<char>(words[i]));
    entry.m_Filename = text.c_str();
    entry.m_VolumeID = words[1];
    entry.m_MasterVolume = words[2];
    entry.m_Prio = 2;
    float position[3] = {0.0f, 0.0f, 0.0f};
    if (positional) {
        entry.m_SoundType = 5;
        entry.m_MaxCount = 1;
        entry.m_SoundFlags = 0;
        entry.m_MinDistance = 0;
        entry.m_MaxDistance = 75;
        entry.m_RandomPitch = 0;
        entry.m_XZDistanceFactor = 100;
        // The coordinates travel as the bit patterns of floats in integer words; a numeric cast
        // would turn them into huge or meaningless values.
        for (int32 i = 0; i < 3; ++i)
            position[i] = std::bit_cast<float>(words[3 + i]);
    } else {
        entry.m_SoundType = 3;
    }
    PlayStream(entry, words[0], position, words[fixed - 1] != 0);
}

// The id is returned even if the sound was suppressed or refused; the caller learns that only from
// the state.
int32 CSoundManager::PlaySoundNow(int32 soundID, const float position[3])
{
    const int32 handle = m_NextHandleID.fetch_add(1);
    if (m_SuppressPlay) {
        SetHandleState(handle, -1);
        return handle;
    }
    PlaySoundID(handle, soundID, position, true);
    return handle;
}

// Does nothing for an index outside the table or an empty slot, so repeated stops do no harm. The
// handle is pooled rather than deleted, and the table keeps its size, which lets callers stop
// channels while looping over it.
void CSoundManager::StopChannel(int32 channel)
{
    if (static_cast<uint32>(channel) >= m_Channels.size())
        return;
    CSoundHandle* handle = m_Channels[static_cast<size_t>(channel)];
    if (handle == nullptr)
        return;
    // The channel is stopped before its transient sound is freed, so the back end is not left
    // playing a sound that is gone.
    m_BackEnd->StopChannel(channel);
    if (handle->IsTransient())
        m_BackEnd->FreeTransientSound(handle->GetSoundID());
    SetHandleState(handle->GetHandleID(), -1);
    m_FreeHandles.push_back(handle);
    m_Channels[static_cast<size_t>(channel)] = nullptr;
}

void CSoundManager::ReleaseQueuedChannels()
{
    // Stopping can queue nothing new, but iterate over a copy all the same.
    std::vector<int32> queued;
    queued.swap(m_ReleaseList);
    // A channel queued twice is stopped once; the second pass finds its slot empty.
    for (int32 channel : queued)
        StopChannel(channel);
}

int32 CSoundManager::FindHandleChannel(int32 handle) const
{
    for (size_t c = 0; c < m_Channels.size(); ++c)
        if (m_Channels[c] != nullptr && m_Channels[c]->GetHandleID() == handle)
            return static_cast<int32>(c);
    return -1;
}

void CSoundManager::ControlAll(int32 action, int32 exceptHandle)
{
    for (size_t c = 0; c < m_Channels.size(); ++c) {
        CSoundHandle* handle = m_Channels[c];
        // Handle ids count up from 1, so an exception of -1 matches no sound.
        if (handle == nullptr || handle->GetHandleID() == exceptHandle)
            continue;
        if (action == 1)
            handle->SetPaused(true);
        else if (action == 2)
            handle->SetPaused(false);
        else if (action == 3)
            StopChannel(static_cast<int32>(c));
    }
    // Resuming and stopping both clear the flag. It is set even if the excepted handle goes on
    // playing.
    m_AllPaused = action == 1;
}
