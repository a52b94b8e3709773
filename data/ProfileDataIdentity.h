#pragma once
// How a computer character sounds and what it says: the audio id ranges per
// audio message kind and the message lists per message kind. (Who it is,
// the Standard group, sits with the container.)

#include "data/ProfileDataContainer.h"

#include <vector>

class CProfileDataAudio : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_AUDIO;
    explicit CProfileDataAudio(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The id range of an audio message kind (AudioPool index 0 to 158).
    const ProfileGUIDRange& GetAudioPool(int32 kind) const { return m_AudioPools[kind]; }
    int32 GetAudioGUIDOffset() const { return m_AudioGUIDOffset; }

private:
    ProfileGUIDRange m_AudioPools[kAudioPoolCount];
    int32 m_AudioGUIDOffset = 0;
};

class CProfileDataMessages : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_MESSAGES;
    explicit CProfileDataMessages(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The messages of a message kind (TriggerEvent index 0 to 220).
    const std::vector<ProfileMessage>& GetMessages(int32 kind) const { return m_Messages[kind]; }

private:
    std::vector<ProfileMessage> m_Messages[kTriggerEventCount];
};
