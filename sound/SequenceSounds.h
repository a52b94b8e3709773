#pragma once
// Sounds placed at moments of a model's animation sequences: one ".snd" XML
// file beside each model, held by the sound manager's library and played
// when an update's stretch of a sequence passes a placed moment.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CInOut;

struct CSequenceSound
{
    int32 m_SoundID = -1;
    // Milliseconds of sequence time.
    int32 m_Position = 0;

    void Serialize(CInOut& ar);
};

class CSequenceSounds
{
public:
    // Reads the file (a missing or unreadable one leaves the record empty);
    // the record keeps the name in every case.
    void Load(const char* fileName);
    bool Save();
    bool Serialize(CInOut& ar);
    // Plays one of the sounds placed in the window [start, end] (milliseconds
    // since the sequence started, scaled by the speed) at the position.
    void PlayTimeWindow(int32 sequenceID, int32 windowStart, int32 windowEnd, const float position[3],
                        float speed) const;
    // The sound ids a window reaches, in placement order (the pick's pool).
    std::vector<int32> CollectTimeWindow(int32 sequenceID, int32 windowStart, int32 windowEnd, float speed) const;

    std::map<int32, int32> m_SequenceDuration;
    std::map<int32, std::vector<CSequenceSound>> m_SequenceSoundIDMap;
    CZQString m_Filename;
};

class CSequenceSoundLibrary
{
public:
    // The index of the model file's ".snd" file (its last three characters
    // replaced), loaded on first use and never looked for again.
    int32 GetIndex(const char* modelFileName);
    void PlaySequenceSounds(int32 index, int32 sequenceID, int32 windowStart, int32 windowEnd,
                            const float position[3], float speed) const;
    // Null for an unknown index.
    const CSequenceSounds* GetRecord(int32 index) const;
    bool SaveRecord(int32 index);

private:
    int32 m_NextIndex = 0;
    std::map<CZQString, int32> m_NameMap;
    std::map<int32, CSequenceSounds> m_Records;
};
