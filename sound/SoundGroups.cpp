/*
 * Gives a cluster of playing sounds from one sound group an extra shared sound at the cluster's
 * centre. UpdateSoundGroups clears the counts, registers the channels that belong to a group
 * through RegisterGroupChannel, which joins each to a near instance or starts one, and only then
 * compares the counts with the limits. An instance's centre, handle, hold time and fade flag carry
 * over between updates. A group ID of -1 marks a free element, which registration reuses before it
 * grows the list.
 */
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"

namespace {

// Sounds of a group farther than this from every centre start an instance of their own.
constexpr float kJoinDistance = 10.0f;
constexpr int32 kFadeInMs = 500;
constexpr int32 kFadeInTarget = 999;
constexpr int32 kFadeOutMs = 1000;
constexpr int32 kStopAtEnd = 1;

} // namespace

// Must not be called while walking m_SoundGroups, because push_back can move the elements. A
// groupID of -1 must be kept out by the caller, since it would match free elements.
void CSoundManager::RegisterGroupChannel(int32 groupID, const float position[3])
{
    CSoundGroupInstance* nearest = nullptr;
    float best = 0.0f;
    for (CSoundGroupInstance& instance : m_SoundGroups) {
        if (instance.m_GroupID != groupID)
            continue;
        const float distance = CSoundHandle::Distance(instance.m_Centre, position);
        if (nearest == nullptr || distance < best) {
            nearest = &instance;
            best = distance;
        }
    }
    if (nearest != nullptr && best < kJoinDistance) {
        // With a count of 0 the first sound replaces the old centre, which served only to match
        // it. Sounds at x 4 and 8 near an old centre at 0 give 4, then (4 * 1 + 8) / 2 = 6.
        const float n = static_cast<float>(nearest->m_Count);
        for (int32 i = 0; i < 3; ++i)
            nearest->m_Centre[i] = (nearest->m_Centre[i] * n + position[i]) / (n + 1.0f);
        ++nearest->m_Count;
        return;
    }
    CSoundGroupEntry* entry = nullptr;
    if (!m_DataBase.GetSoundGroup(groupID, entry) || entry == nullptr)
        return;
    CSoundGroupInstance started;
    started.m_GroupID = groupID;
    for (int32 i = 0; i < 3; ++i)
        started.m_Centre[i] = position[i];
    started.m_Count = 1;
    started.m_SoundID = entry->m_SoundID;
    started.m_StartLimit = entry->m_StartLimit;
    started.m_StopLimit = entry->m_StopLimit;
    started.m_MinTime = entry->m_MinTime;
    for (CSoundGroupInstance& instance : m_SoundGroups)
        if (instance.m_GroupID == -1) {
            instance = started;
            return;
        }
    m_SoundGroups.push_back(started);
}

void CSoundManager::UpdateSoundGroups()
{
    for (CSoundGroupInstance& instance : m_SoundGroups)
        instance.m_Count = 0;
    for (const CSoundHandle* handle : m_Channels)
        if (handle != nullptr && handle->GetSoundGroupID() != -1)
            RegisterGroupChannel(handle->GetSoundGroupID(), handle->GetPosition());
    for (CSoundGroupInstance& instance : m_SoundGroups) {
        if (instance.m_GroupID == -1)
            continue;
        const int32 now = m_GroupTimer.GetTime();
        const float ground[3] = {instance.m_Centre[0], 0.0f, instance.m_Centre[2]};
        if (instance.m_HandleID != -1) {
            // With limits 3 and 2, three sounds start the group sound and keep it; at two it fades
            // once MinTime has passed since the last update that counted three. The gap prevents
            // flicker.
            if (instance.m_Count > instance.m_StopLimit) {
                instance.m_HoldUntil = now + instance.m_MinTime;
                if (GetSoundState(instance.m_HandleID) == -1) {
                    instance.m_HandleID = PlaySoundAt(instance.m_SoundID, ground);
                    instance.m_FadeRequested = false;
                } else {
                    const int32 channel = FindHandleChannel(instance.m_HandleID);
                    if (channel >= 0 && m_Channels[static_cast<size_t>(channel)] != nullptr) {
                        CSoundHandle* sound = m_Channels[static_cast<size_t>(channel)];
                        sound->SetPosition(instance.m_Centre);
                        sound->UpdateAttenuation(m_ListenerPosition);
                    }
                }
            } else if (now > instance.m_HoldUntil) {
                const int32 state = GetSoundState(instance.m_HandleID);
                if ((state == 0 || state == 2) && !instance.m_FadeRequested) {
                    FadeOut(instance.m_HandleID, kFadeOutMs, kStopAtEnd);
                    // Stops later updates from requesting the same fade again.
                    instance.m_FadeRequested = true;
                } else if (state == -1) {
                    instance.m_HandleID = -1;
                }
                // The element is freed without waiting for the fade; kStopAtEnd lets the sound
                // finish without it.
                if (instance.m_Count == 0)
                    instance.m_GroupID = -1;
            }
        } else if (instance.m_Count >= instance.m_StartLimit) {
            instance.m_HoldUntil = now + instance.m_MinTime;
            instance.m_HandleID = PlaySoundAt(instance.m_SoundID, ground);
            instance.m_FadeRequested = false;
            FadeTo(instance.m_HandleID, kFadeInMs, kFadeInTarget);
        } else if (instance.m_Count == 0) {
            // Never started and nothing left to count: a stale element would
            // stay for the rest of the game.
            instance.m_GroupID = -1;
        }
    }
}
