#pragma once
// One playback of a sequence on one configuration tree: the sequence clock,
// the elements that fall due, the animations it plays on the tree's models,
// the effects it starts on the tree's effect nodes and the condition bits it
// raises. Players come from the configuration manager's pool; the tree's
// root starts, updates and returns them on the render thread.

#include "platform/PlatformTypes.h"

#include <vector>

class CConfig;
class CEffectConfig;
class CModelConfig;
class CRootConfig;
class CSequenceConfig;
class CSequenceConfigData;
class CTrackElement;

class CSequenceObject
{
public:
    // End time of a player that runs until something ends it.
    static constexpr uint32 kOpenEnded = 0x7FFFFFFE;
    // Bit 0 of the dirty word: the speed changed since the last update.
    static constexpr uint32 kSpeedChanged = 0x1;
    // The fade of an animation that ends, and its blend-in when the track
    // gives none.
    static constexpr int32 kFadeTime = 166;

    enum : uint32
    {
        ENTRY_STARTED = 0x1,
        ENTRY_HELD = 0x2,
        ENTRY_PAUSED = 0x4,
    };

    // An element being played: its span in sequence milliseconds since the
    // player's start, the animation control and the node it drives.
    struct SEntry
    {
        uint32 m_Start = 0;
        uint32 m_End = 0;
        uint32 m_Flags = 0;
        CTrackElement* m_pElement = nullptr;
        int32 m_Control = -1;
        CConfig* m_pNode = nullptr;
    };

    // The pool state.
    void Clear();
    // From sequence time 0 at the engine time given.
    void Start(CSequenceConfig* sequence, float factor, uint32 startTime);
    void SetSpeed(float factor);
    // To a time in sequence milliseconds: everything restarts from there at
    // the next update.
    void SetTime(float time);
    // Back to position 0 with every element stopped at once.
    void Rewind();
    void StopAll(bool immediate);
    // The step to the engine time; condition elements raise their bits in
    // the word. 0 without sequence or data.
    int32 Update(uint32* conditions, uint32 now);
    int32 GetLoopTime() const { return static_cast<int32>(m_LoopPosition); }

    CSequenceConfigData* GetData() const;
    CRootConfig* GetRoot() const;
    const std::vector<SEntry>& GetEntries() const { return m_Entries; }

    CSequenceConfig* m_pSequence = nullptr;
    uint32 m_Flags = 0;
    // The player runs; the root returns players that no longer do.
    uint8 m_Active = 0;
    // Engine time of sequence time 0.
    uint32 m_StartTime = 0;
    uint32 m_StopTime = 0;
    float m_Speed = 1.0f;
    float m_PreviousPosition = -1.0f;
    float m_Position = 0.0f;
    float m_LoopPosition = 0.0f;
    int32 m_LastUpdate = -1;
    uint32 m_LoopCount = 0;

private:
    void StartDueElements(bool first);
    bool CheckStart(SEntry& entry, bool first) const;
    void ProcessActive(uint32* conditions);
    int32 UpdateEntry(SEntry& entry, uint32* conditions);
    int32 StartAnimation(SEntry& entry);
    void StopAnimation(SEntry& entry, bool immediate);
    int32 StartEffect(SEntry& entry);
    void StopEntry(SEntry& entry, bool immediate);
    CModelConfig* ModelOf(const CTrackElement& element) const;
    CEffectConfig* EffectOf(const CTrackElement& element) const;

    // The active elements.
    std::vector<SEntry> m_Entries;
    // The engine time of the update running now.
    uint32 m_Now = 0;
};
