/*
 * A step of the sound thread takes the whole queue, carries out the messages in order, then
 * advances the handles, the master fade, ambients, sound groups and the back end. DispatchMessage
 * decodes words by type and ignores a message whose count does not fit. Handle states live in a
 * map under m_StateLock, shared between the thread and its callers; a handle missing there reads
 * as -1.
 */
#include "sound/SoundManager.h"

#include <bit>

#include "platform/Clock.h"
#include "sound/AmbientEmitter.h"
#include "sound/SoundHandle.h"

#include <array>

namespace
{
std::array<float, 3> FloatWords(const int32* words)
{
    return {std::bit_cast<float>(words[0]), std::bit_cast<float>(words[1]), std::bit_cast<float>(words[2])};
}
} // namespace

void CSoundManager::ThreadStep()
{
    m_BetweenStepsWatch.Stop();
    m_LastBetweenStepsMs = m_BetweenStepsWatch.GetLastTime();
    m_StepWatch.Start();
    // The queue lock is held only for the swap; dispatch runs without it.
    std::vector<CSoundMessage*> messages;
    m_QueueLock.Lock();
    messages.swap(m_Queue);
    m_QueueLock.Unlock();
    for (CSoundMessage* message : messages) {
        DispatchMessage(*message);
        // Dispatch reads the words in place from the message, so it may go back to the pool only
        // afterwards.
        m_MessagePool.Release(message);
    }
    const DWORD now = Platform::GetTickCount();
    // Unsigned subtraction keeps the step length right when the tick counter wraps: from
    // 0xFFFFFFF0 to 0x10 gives 32 ms.
    const int32 elapsed = static_cast<int32>(now - m_LastStepTick);
    m_LastStepTick = now;
    for (CSoundHandle* handle : m_Channels)
        if (handle != nullptr)
            handle->Update(elapsed);
    ReleaseQueuedChannels();
    if (m_BackEnd != nullptr)
        StepMasterFade();
    // While everything is paused, ambients and sound groups stand still, but the handles and the
    // master fade above have still been stepped.
    if (m_AmbientEmitters != nullptr && !m_AllPaused)
        m_AmbientEmitters->UpdateAll(static_cast<int32>(now));
    if (!m_AllPaused)
        UpdateSoundGroups();
    // Runs before m_LastStepMs is set below, so the statistics show the previous step's duration
    // beside the latest gap between steps.
    BuildStatistics();
    if (m_BackEnd != nullptr)
        m_BackEnd->Update();
    m_StepWatch.Stop();
    m_LastStepMs = m_StepWatch.GetLastTime();
    m_BetweenStepsWatch.Start();
}

void CSoundManager::DispatchMessage(const CSoundMessage& message)
{
    const int32 count = message.m_Count;
    const int32* words = message.GetArgs();
    switch (message.m_Type) {
    case 0:
        // Seven words name a sound by event, object and variant and need a database lookup; five
        // give the sound ID directly.
        if (count == 7) {
            const int32 soundID = m_DataBase.ResolveObjectSound(words[1], words[0], words[2]);
            if (soundID < 0) {
                // Erases the entry PostPlay made, so a caller polling the handle sees -1.
                SetHandleState(words[3], -1);
                break;
            }
            // The temporary array lives only until this call ends, so PlaySoundID must not keep
            // the pointer.
            PlaySoundID(words[3], soundID, FloatWords(words + 4).data(), false);
        } else if (count == 5) {
            PlaySoundID(words[1], words[0], FloatWords(words + 2).data(), false);
        }
        break;
    case 2:
        if (count == 2) {
            m_MinDistance3D = std::bit_cast<float>(words[0]);
            m_MaxDistance3D = std::bit_cast<float>(words[1]);
        }
        break;
    case 3:
        if (count == 6)
            MoveListener(words);
        break;
    case 9:
        // The unsigned cast rejects negative groups as well, since -1 becomes 4294967295.
        if (count == 2 && m_HasChannelTable && static_cast<uint32>(words[0]) < kVolumeGroupCount) {
            m_GroupVolumes[words[0]] = words[1];
            ApplyGroupVolume(words[0]);
        }
        break;
    case 11:
        UnloadAll();
        m_DataBase.Load(kDataBasePath, true);
        break;
    case 12:
        if (count >= 4)
            PlayStreamByName(words, count, false);
        break;
    case 13:
        if (count == 4) {
            const int32 channel = FindHandleChannel(words[0]);
            if (channel >= 0) {
                // The sent height is replaced by 0. The attenuation is refreshed right after the
                // move because it depends on where the sound is relative to the listener.
                const float at[3] = {std::bit_cast<float>(words[1]), 0.0f, std::bit_cast<float>(words[3])};
                m_Channels[static_cast<size_t>(channel)]->SetPosition(at);
                m_Channels[static_cast<size_t>(channel)]->UpdateAttenuation(m_ListenerPosition);
            }
        }
        break;
    case 14:
        if (count == 1) {
            // Kept even without a back end; StepMasterFade takes this value as the full level.
            m_MasterVolume = words[0];
            if (m_BackEnd != nullptr)
                m_BackEnd->SetMasterVolume(words[0]);
        }
        break;
    case 15:
        if (count == 1 || count == 2)
            ControlAll(words[0], count == 2 ? words[1] : -1);
        break;
    case 16:
        if (count >= 7)
            PlayStreamByName(words, count, true);
        break;
    case 17:
        for (int32 channel = 0; channel < static_cast<int32>(m_Channels.size()); ++channel)
            QueueChannelRelease(channel);
        break;
    case 5:
    case 6:
    case 7:
    case 8: DispatchHandleMessage(message.m_Type, words, count); break;
    default: break;
    }
}

// Only types 5 to 8 may come here, because type - 5 indexes kCounts: type 8 takes entry 3 and so
// needs two words. A handle that has no channel is ignored.
void CSoundManager::DispatchHandleMessage(int32 type, const int32* words, int32 count)
{
    static constexpr int32 kCounts[] = {3, 3, 1, 2};
    if (count != kCounts[type - 5])
        return;
    const int32 channel = FindHandleChannel(words[0]);
    if (channel < 0)
        return;
    CSoundHandle* handle = m_Channels[static_cast<size_t>(channel)];
    switch (type) {
    case 5: handle->FadeIn(words[1], words[2]); break;
    case 6: handle->FadeOut(words[1], words[2]); break;
    case 7: StopChannel(channel); break;
    // The handle's own paused flag stays, so its end detection goes on.
    case 8: m_BackEnd->PauseChannel(channel, words[1] != 0); break;
    default: break;
    }
}

// State -1 is never stored: it removes the entry, so the size of the map is the number of handles
// that still have a state. This and FindHandleState both raise the counter that
// GetStatusQueriesPerSecond reports.
void CSoundManager::SetHandleState(int32 handle, int32 state)
{
    ++m_StatusQueryCounter;
    m_StateLock.Lock();
    if (state == -1)
        m_HandleStates.erase(handle);
    else
        m_HandleStates[handle] = state;
    m_StateLock.Unlock();
}

int32 CSoundManager::FindHandleState(int32 handle) const
{
    ++m_StatusQueryCounter;
    m_StateLock.Lock();
    const auto found = m_HandleStates.find(handle);
    const int32 state = found != m_HandleStates.end() ? found->second : -1;
    m_StateLock.Unlock();
    return state;
}

int32 CSoundManager::GetSoundStateRaw(int32 handle) const { return FindHandleState(handle); }

// Folds every nonzero state other than -1 into 2; GetSoundStateRaw gives the stored number.
int32 CSoundManager::GetSoundState(int32 handle) const
{
    const int32 state = FindHandleState(handle);
    return state == -1 ? -1 : (state != 0 ? 2 : 0);
}

// The words are copied under the lock, because once the thread has swapped the queue out it
// returns the messages to the pool. Messages of a step already in progress are no longer in
// m_Queue and do not appear.
std::vector<CQueuedSoundMessage> CSoundManager::GetQueuedMessages() const
{
    std::vector<CQueuedSoundMessage> snapshot;
    m_QueueLock.Lock();
    for (const CSoundMessage* message : m_Queue)
        snapshot.push_back(
            {message->m_Type, std::vector<int32>(message->GetArgs(), message->GetArgs() + message->m_Count)});
    m_QueueLock.Unlock();
    return snapshot;
}
