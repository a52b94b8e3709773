#include "sound/SoundManager.h"

#include <bit>

#include "platform/Clock.h"
#include "sound/SoundHandle.h"

void CSoundManager::ThreadStep()
{
    // The queue lock is held only for the swap; dispatch runs without it.
    std::vector<CSoundMessage*> messages;
    m_QueueLock.Lock();
    messages.swap(m_Queue);
    m_QueueLock.Unlock();
    for (CSoundMessage* message : messages) {
        DispatchMessage(*message);
        m_MessagePool.Release(message);
    }
    const DWORD now = Platform::GetTickCount();
    m_LastStepTick = now;
    // TODO: update every occupied channel's handle with the elapsed time and
    // stop the release list's channels, once channels play.
    if (m_BackEnd != nullptr)
        StepMasterFade();
    // TODO: the statistic lines, the emitters and the sound groups come with
    // their own parts.
    if (m_BackEnd != nullptr)
        m_BackEnd->Update();
}

void CSoundManager::DispatchMessage(const CSoundMessage& message)
{
    const int32 count = message.m_Count;
    const int32* words = message.GetArgs();
    switch (message.m_Type) {
    case 0:
        if (count == 7) {
            const int32 soundID = m_DataBase.ResolveObjectSound(words[1], words[0], words[2]);
            if (soundID < 0) {
                SetHandleState(words[3], -1);
                break;
            }
            // TODO: play the sound on a channel (channel allocation).
            SetHandleState(words[3], -1);
        } else if (count == 5) {
            // TODO: play the sound on a channel (channel allocation).
            SetHandleState(words[1], -1);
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
        if (count == 2 && m_HasChannelTable && static_cast<uint32>(words[0]) < kVolumeGroupCount) {
            m_GroupVolumes[words[0]] = words[1];
            // TODO: give the new effective volume to the group's playing channels.
        }
        break;
    case 11:
        UnloadAll();
        m_DataBase.Load(kDataBasePath, true);
        break;
    case 12:
        if (count >= 4) {
            // TODO: play the stream on a channel (channel allocation).
            SetHandleState(words[0], -1);
        }
        break;
    case 14:
        if (count == 1) {
            m_MasterVolume = words[0];
            if (m_BackEnd != nullptr)
                m_BackEnd->SetMasterVolume(words[0]);
        }
        break;
    case 15:
        if (count == 1 || count == 2) {
            m_AllPaused = words[0] == 1;
            // TODO: pause, resume or stop the channels but the excepted handle's.
        }
        break;
    case 16:
        if (count >= 7) {
            // TODO: play the positional stream on a channel (channel allocation).
            SetHandleState(words[0], -1);
        }
        break;
    // TODO: 5, 6, 7, 8, 13 and 17 work on the handle's channel, which only
    // channel allocation gives; without it no handle has a channel, so they
    // do nothing.
    default: break;
    }
}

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

int32 CSoundManager::GetSoundState(int32 handle) const
{
    const int32 state = FindHandleState(handle);
    return state == -1 ? -1 : (state != 0 ? 2 : 0);
}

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
