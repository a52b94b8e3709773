#pragma once
// What the sound system knows before anything plays: the sounds (file,
// volume, distances, priority, group), the sound groups, the game objects
// whose events map to weighted lists of sounds, and the ambients whose
// channels play random sounds with random pauses. Read from and written to
// "data/sound/sounddatabase.xml". The file is outside input (modded data):
// unknown children are skipped and an unreadable file leaves the database
// as the load found it.
//
// The database has no lock; the sound manager decides who uses it.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CInOut;

// One sound. The manager plays at ten times MasterVolume on its 0..1000
// scale; every entry read from the file may play once at a time.
struct CSoundEntry
{
    // 0 sample, 1 positional sample, 2 looping sample, 3 stream,
    // 4 positional looping sample, 5 positional stream.
    int32 m_SoundType = 0;
    CZQString m_Filename;
    int32 m_MasterVolume = 100;
    int32 m_MaxCount = 4;
    int32 m_Prio = 0;
    int32 m_SoundFlags = 0;
    int32 m_VolumeID = 1;
    int32 m_MinDistance = 0;
    int32 m_MaxDistance = 100;
    int32 m_RandomPitch = 0;
    int32 m_SoundGroupID = -1;
    int32 m_XZDistanceFactor = 100;

    // The fields after "ID"; a field missing from the file keeps its value.
    void Serialize(CInOut& ar);
};

struct CSoundGroupEntry
{
    CZQString m_Name;
    int32 m_SoundID = -1;
    int32 m_StartLimit = 3;
    int32 m_StopLimit = 2;
    int32 m_MinTime = 500;

    void Serialize(CInOut& ar);
};

struct CSoundChoice
{
    int32 m_ID = 0;
    int32 m_Propability = 0;
};

// The weighted sounds of one object event.
class CSoundEventEntry
{
public:
    virtual ~CSoundEventEntry() = default;

    // variant >= 0: the choice at variant modulo the count; negative: a
    // weighted draw through Platform::CrtRand. -1 without choices.
    int32 Pick(int32 variant) const;

    std::vector<std::unique_ptr<CSoundChoice>> m_Choices;
    // The weights' sum as read or last recomputed.
    int32 m_TotalWeight = 0;

    // Appends the "SoundID" children of the current element; a child without
    // "ID" or "Propability" is skipped.
    void ReadChoices(CInOut& ar);
    void WriteChoices(CInOut& ar) const;
    void RecomputeTotal();
};

class CAmbientChannelEntry : public CSoundEventEntry
{
public:
    // pause := min + rand() mod max(1, max - min); sound: a weighted draw.
    void Pick(int32& soundID, int32& pauseMs) const;

    int32 m_MinPause = 1000;
    int32 m_MaxPause = 2000;
};

struct CSoundObjectEntry
{
    std::map<int32, std::unique_ptr<CSoundEventEntry>> m_Events;
    // Event ids in insertion order: the positions of the editing operations.
    std::vector<int32> m_EventOrder;

    CSoundEventEntry* EventAt(int32 position) const;
};

struct CAmbientEntry
{
    std::vector<std::unique_ptr<CAmbientChannelEntry>> m_Channels;
    CZQString m_Name;

    CAmbientChannelEntry* ChannelAt(int32 position) const;
};

class CSoundDataBase
{
public:
    CSoundDataBase() = default;
    CSoundDataBase(const CSoundDataBase&) = delete;
    CSoundDataBase& operator=(const CSoundDataBase&) = delete;
    virtual ~CSoundDataBase();

    // False when the file does not open or parse. Without clearFirst, known
    // entries are updated and choices and channels appended again.
    bool Load(const char* path, bool clearFirst);
    // False when the file does not open.
    bool Save(const char* path);
    void Clear();

    bool GetSound(int32 soundID, CSoundEntry*& entry) const;
    bool GetSoundGroup(int32 groupID, CSoundGroupEntry*& entry) const;
    // -1 for a missing object or event or an event without choices.
    int32 ResolveObjectSound(int32 objectID, int32 eventID, int32 variant) const;
    // -1 for a missing object or event.
    int32 GetEventSoundCount(int32 objectID, int32 eventID) const;
    // A missing ambient is created empty (and saved so).
    int32 GetAmbientChannelCount(int32 ambientID);
    // Creates nothing; false for a missing ambient or channel.
    bool PickAmbientChannelSound(int32 ambientID, int32 channel, int32& soundID, int32& pauseMs) const;

    // Editing operations (for tools). Positions are into an object's event
    // list or an ambient's channel list; ownership of passed entries moves
    // to the database.
    void SetSound(int32 soundID, CSoundEntry* entry);
    void SetSoundGroup(int32 groupID, CSoundGroupEntry* entry);
    void AddObjectEvent(int32 objectID, int32 eventID);
    int32 GetObjectEventCount(int32 objectID) const;
    int32 CountHighEvents(int32 objectID) const;
    int32 GetObjectEventId(int32 objectID, int32 position) const;
    int32 GetObjectEventSoundCount(int32 objectID, int32 position) const;
    // False also for a missing object.
    bool GetObjectEventSound(int32 objectID, int32 position, int32 choice, CSoundChoice& out) const;
    void RemoveObjectEvent(int32 objectID, int32 position);
    void RemoveObjectEventSound(int32 objectID, int32 position, int32 choice);
    void AddObjectEventSound(int32 objectID, int32 position, CSoundChoice* choice);
    void RecomputeObjectEventTotal(int32 objectID, int32 position);
    void GetSoundIds(std::vector<int32>& ids) const;
    void GetSoundGroupIds(std::vector<int32>& ids) const;
    void GetAmbientIds(std::vector<int32>& ids) const;
    CAmbientEntry* FindOrCreateAmbient(int32 ambientID);
    void SetAmbientName(int32 ambientID, const char* name);
    void AddAmbientChannel(int32 ambientID);
    void RemoveAmbientChannel(int32 ambientID, int32 channel);
    int32 GetChannelSoundCount(int32 ambientID, int32 channel);
    bool GetChannelSound(int32 ambientID, int32 channel, int32 choice, CSoundChoice& out);
    void AddChannelSound(int32 ambientID, int32 channel, CSoundChoice* choice);
    void RemoveChannelSound(int32 ambientID, int32 channel, int32 choice);
    void RecomputeChannelTotal(int32 ambientID, int32 channel);
    bool GetChannelPauses(int32 ambientID, int32 channel, int32& minPause, int32& maxPause) const;
    void SetChannelPauses(int32 ambientID, int32 channel, int32 minPause, int32 maxPause);

private:
    void ReadSounds(CInOut& ar);
    void ReadGroups(CInOut& ar);
    void ReadObjects(CInOut& ar);
    void ReadAmbients(CInOut& ar);
    CSoundEventEntry* FindEvent(int32 objectID, int32 position) const;
    CAmbientChannelEntry* FindChannel(int32 ambientID, int32 channel) const;

    std::map<int32, std::unique_ptr<CSoundEntry>> m_Sounds;
    std::map<int32, std::unique_ptr<CSoundGroupEntry>> m_Groups;
    std::map<int32, std::unique_ptr<CSoundObjectEntry>> m_Objects;
    std::map<int32, std::unique_ptr<CAmbientEntry>> m_Ambients;
};
