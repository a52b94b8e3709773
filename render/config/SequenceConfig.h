#pragma once
// Sequences of a configuration file: tracks of timed elements that play
// animations of its models, start effects of its effect nodes and raise
// condition bits. The data holds the tracks and an index by start time; the
// tree node is what an editor or the game reads and changes them through.

#include "render/config/Config.h"
#include "render/config/TrackElement.h"
#include "render/config/TypedConfig.h"

#include <map>
#include <vector>

class CRootConfig;

class CSequenceConfigData : public TTypedConfigData<CONFIG_SEQUENCE>
{
public:
    uint32 GetMemorySize() const override;
    // Every element back to its pool, the defaults again.
    void Reset() override;
    // The sequence's values, then its tracks, then the type check.
    bool Serialize(CInOut& archive) override;
    void Prepare() override { RebuildIndex(); }
    // 152 to 167; the id's bits 16 to 23 name a track, 24 to 31 a position.
    // Times are real milliseconds: sequence time divided by the speed.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    // Every element's end time refreshed against the root's nodes; the
    // number that changed (the index is rebuilt when any did).
    int32 ExecuteTracks(CRootConfig* root);
    // The element at that track and position into the record; 0 when there
    // is none or the record is of another type.
    int32 GetElementRecord(uint32 track, uint32 position, TRACK_ELEMENT_RECORD& record) const;
    // A new element of the record's type at the position (at most the count)
    // of an existing track; false, and nothing changed, when it is refused.
    bool InsertElement(uint32 track, uint32 position, const TRACK_ELEMENT_RECORD& record);

    // The upkeep when model (3) or effect (5) nodes of the root are removed
    // or exchanged: the elements follow their nodes' new positions.
    void RemoveNodeReferences(int32 nodeType, int32 index);
    void RemoveAnimationReferences(int32 model, int32 animation);
    void SwapNodeReferences(int32 nodeType, int32 first, int32 second);

    // The index emptied and filled again track by track, the length and the
    // blend starts with it.
    void RebuildIndex();

    int32 m_SequenceID = 0;
    // The largest end time of the tracks' elements, in milliseconds.
    uint32 m_Length = 0;
    uint8 m_Looped = 1;
    // Sequence milliseconds per real millisecond.
    float m_Speed = 1.0f;
    // Track id to its elements in order; the data owns them.
    std::map<uint32, std::vector<CTrackElement*>> m_Tracks;
    // Start time to element; equal starts keep their insertion order.
    std::multimap<uint32, CTrackElement*> m_Index;

private:
    void SerializeTracks(CInOut& archive);
    void FreeElement(CTrackElement* element);
    // Real milliseconds from sequence milliseconds and back.
    int32 ToReal(int32 time) const;
    int32 ToSequence(int32 time) const;
    // 161 and 163: the record's type must be an element's and the value
    // hold that type's whole record.
    static const TRACK_ELEMENT_RECORD* CheckedRecord(const uint8* value, uint32 size);
    bool ReplaceElement(uint32 track, uint32 position, const TRACK_ELEMENT_RECORD& record);

    // Answers of the property calls, valid until the next call.
    uint32 m_Answer = 0;
    uint8 m_RecordAnswer[20] = {};
};

class CSequenceConfig : public TTypedConfig<CONFIG_SEQUENCE>
{
public:
    uint32 GetMemorySize() const override { return sizeof(CSequenceConfig); }
    int32 Reset() override
    {
        m_Flags = 0;
        return 1;
    }
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;

    CSequenceConfigData* GetData() const { return static_cast<CSequenceConfigData*>(m_pData); }
    CRootConfig* GetRoot() const;

private:
    uint32 m_Answer = 0;
    float m_SpeedAnswer = 1.0f;
};
