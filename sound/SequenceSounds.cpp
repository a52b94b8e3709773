/*
 * Finds the sounds whose moments fall within a stretch of a looping sequence and plays one of them
 * at random. The library turns a model's file name into an index, loading the record on first
 * request, and playback then goes by that index through PlayTimeWindow to CollectTimeWindow and on
 * to the sound manager. One Serialize serves both reading and writing, so the element names in it
 * are the file format. GetIndex has to run before the other library calls, which ignore an unknown
 * index or report it as null or false.
 */
#include "sound/SequenceSounds.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "platform/CrtRandom.h"
#include "sound/SoundManager.h"

#include <cmath>

namespace {

constexpr uint32 kReadFlags = ENGINEFILE_READ;
constexpr uint32 kWriteFlags = ENGINEFILE_WRITE | ENGINEFILE_VC_CHECKOUT | ENGINEFILE_VC_ADD_ALT;
// Windows longer than this many milliseconds of sequence time (times the
// speed) are skipped, as after a pause.
constexpr float kLongestWindow = 200.0f;
// Sequences this short or shorter play no sounds, which also keeps the modulo in CollectTimeWindow
// away from a zero duration.
constexpr int32 kShortestDuration = 100;

} // namespace

void CSequenceSound::Serialize(CInOut& ar)
{
    ar.SerializeInt("SoundID", m_SoundID);
    ar.SerializeInt("Position", m_Position);
}

bool CSequenceSounds::Serialize(CInOut& ar)
{
    if (!ar.BeginElement("SequenceSounds"))
        return false;
    ar.SerializeString("m_Filename", m_Filename, CInOut::OPTIONAL);
    ar.SerializeMapMember("m_SequenceDuration", m_SequenceDuration, CInOut::OPTIONAL);
    ar.SerializeMapMember("m_SequenceSoundIDMap", m_SequenceSoundIDMap, CInOut::OPTIONAL);
    ar.EndElement("SequenceSounds");
    return true;
}

void CSequenceSounds::Load(const char* fileName)
{
    CEngineFile file;
    if (fileName != nullptr && file.OpenA(fileName, kReadFlags)) {
        CInOut archive;
        if (archive.Open(&file, true, true, false))
            Serialize(archive);
    }
    // Set after reading, because the file can carry an m_Filename of its own; Save then writes to
    // the name given here.
    m_Filename = fileName != nullptr ? fileName : "";
}

bool CSequenceSounds::Save()
{
    CEngineFile file;
    if (!file.OpenA(m_Filename.GetString(), kWriteFlags))
        return false;
    bool written = false;
    {
        // The archive writes its end when destroyed, before the file closes.
        CInOut archive;
        written = archive.Open(&file, false, true, false) && Serialize(archive);
    }
    // Close stands first so that it runs even when writing failed.
    return file.Close() && written;
}

// Scales both ends by the speed and folds them into one loop of the sequence. With a duration of
// 1000, speed 1 and the window 950 to 1050, a is 950 and b is 50: the window wraps, its length is
// 100, and sounds at 950 to 999 or 0 to 50 are found. An unknown sequence gives an empty result.
std::vector<int32> CSequenceSounds::CollectTimeWindow(int32 sequenceID, int32 windowStart, int32 windowEnd,
                                                      float speed) const
{
    std::vector<int32> found;
    const auto duration = m_SequenceDuration.find(sequenceID);
    if (duration == m_SequenceDuration.end() || duration->second <= kShortestDuration)
        return found;
    const int64 d = duration->second;
    const int64 a = static_cast<int64>(static_cast<float>(windowStart) * speed) % d;
    const int64 b = static_cast<int64>(static_cast<float>(windowEnd) * speed) % d;
    // A window that wraps past the loop's end is the two pieces [a, d) and
    // [0, b]; taken as written it would be empty and lose the sounds there.
    const bool wraps = b < a;
    const int64 length = wraps ? b + d - a : b - a;
    if (static_cast<float>(length) > speed * kLongestWindow)
        return found;
    const auto sounds = m_SequenceSoundIDMap.find(sequenceID);
    if (sounds == m_SequenceSoundIDMap.end())
        return found;
    for (const CSequenceSound& sound : sounds->second) {
        const int64 at = sound.m_Position;
        const bool inside = wraps ? (at >= a && at < d) || (at >= 0 && at <= b) : at >= a && at <= b;
        if (inside)
            found.push_back(sound.m_SoundID);
    }
    return found;
}

void CSequenceSounds::PlayTimeWindow(int32 sequenceID, int32 windowStart, int32 windowEnd, const float position[3],
                                     float speed) const
{
    const std::vector<int32> found = CollectTimeWindow(sequenceID, windowStart, windowEnd, speed);
    if (found.empty() || !CSoundManager::HasInstance())
        return;
    // A sound of this machine alone: the library's pick is not part of the game's state.
    const int32 pick = Platform::CrtRand() % static_cast<int32>(found.size());
    CSoundManager::GetInstance()->PlaySoundAt(found[static_cast<size_t>(pick)], position);
}

// "wolf.mdl" gives the key "wolf.snd"; a null name, or one shorter than three characters, gives
// just "snd".
int32 CSequenceSoundLibrary::GetIndex(const char* modelFileName)
{
    std::string name = modelFileName != nullptr ? modelFileName : "";
    name.resize(name.size() >= 3 ? name.size() - 3 : 0);
    name += "snd";
    const CZQString key(name.c_str());
    const auto known = m_NameMap.find(key);
    if (known != m_NameMap.end())
        return known->second;
    const int32 index = m_NextIndex++;
    // The record is kept even when no file was found, so later requests end at the name map and do
    // not touch the disk.
    m_Records[index].Load(key.GetString());
    m_NameMap[key] = index;
    return index;
}

void CSequenceSoundLibrary::PlaySequenceSounds(int32 index, int32 sequenceID, int32 windowStart, int32 windowEnd,
                                               const float position[3], float speed) const
{
    const auto record = m_Records.find(index);
    if (record != m_Records.end())
        record->second.PlayTimeWindow(sequenceID, windowStart, windowEnd, position, speed);
}

const CSequenceSounds* CSequenceSoundLibrary::GetRecord(int32 index) const
{
    const auto record = m_Records.find(index);
    return record != m_Records.end() ? &record->second : nullptr;
}

// Writes to the name the record was loaded under, and fails for an index GetIndex has not handed
// out.
bool CSequenceSoundLibrary::SaveRecord(int32 index)
{
    const auto record = m_Records.find(index);
    return record != m_Records.end() && record->second.Save();
}
