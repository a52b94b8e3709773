/*
 * Keeps the tracks of a sequence, loads and saves them, and answers the property reads and writes
 * an editor or the game makes. The tracks own their elements, while m_Index holds the same
 * pointers by start time, so a step that frees, adds or retimes elements has to end in
 * RebuildIndex, which also derives the length and the blend starts. Stored times are sequence
 * milliseconds; the property calls convert them to and from real ones through m_Speed. The tree
 * node below works on top of the data: it lets a change through first, then has the root catch up,
 * and it takes playback position and speed from the root.
 */
#include "render/config/SequenceConfig.h"

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "render/config/ConfigManager.h"
#include "render/config/RootConfig.h"
#include "render/config/RootConfigData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Only tracks 0 to 255 can be named this way. With 163 in the low bits, the id 0x020100A3 means
// track 1, position 2.
uint32 TrackOf(int32 id)
{
    return (static_cast<uint32>(id) >> 16) & 0xFFu;
}

uint32 PositionOf(int32 id)
{
    return static_cast<uint32>(id) >> 24;
}

// Copies bytes instead of casting, so the value needs no alignment. A longer value is accepted and
// its rest ignored; on failure out keeps what it held, which callers use as their default.
template <class T> bool Read(const uint8* value, uint32 size, T& out)
{
    if (!value || size < sizeof(T))
        return false;
    std::memcpy(&out, value, sizeof(T));
    return true;
}
} // namespace

// An estimate: the vectors count by capacity, not by elements in use, and the elements themselves
// are left out because they belong to the manager's pool.
uint32 CSequenceConfigData::GetMemorySize() const
{
    uint32 bytes = sizeof(CSequenceConfigData);
    for (const auto& [id, track] : m_Tracks)
        bytes += static_cast<uint32>(sizeof(void*) + track.capacity() * sizeof(CTrackElement*));
    return bytes + 8 * static_cast<uint32>(m_Index.size());
}

// Takes the element back to the pool but leaves the pointers in the track and in m_Index; the
// caller has to drop both.
void CSequenceConfigData::FreeElement(CTrackElement* element)
{
    if (m_pManager)
        m_pManager->FreeTrackElement(element);
}

void CSequenceConfigData::Reset()
{
    m_SequenceID = 0;
    m_Looped = 1;
    m_Speed = 1.0f;
    m_Length = 0;
    // The index goes first because it points at the elements freed next.
    m_Index.clear();
    for (auto& [id, track] : m_Tracks)
        for (CTrackElement* element : track)
            FreeElement(element);
    m_Tracks.clear();
    CZQ3DConfigData::Reset();
}

// The result is that of the header alone; a track or element that can't be read is dropped without
// failing the load.
bool CSequenceConfigData::Serialize(CInOut& archive)
{
    archive.SerializeIntViaText("m_SequenceID", m_SequenceID, CInOut::OPTIONAL);
    archive.SerializeBool("m_Looped", m_Looped, CInOut::OPTIONAL);
    archive.SerializeFloat("m_Speed", m_Speed, CInOut::OPTIONAL);
    SerializeTracks(archive);
    return SerializeConfigHeader(archive, true);
}

// Writing follows the map, so tracks come out in ascending id order. Reading adds to m_Tracks
// without clearing it, so a track id already present keeps its old elements.
void CSequenceConfigData::SerializeTracks(CInOut& archive)
{
    if (!archive.IsReading()) {
        for (auto& [id, track] : m_Tracks) {
            archive.BeginElement("Track");
            int32 trackId = static_cast<int32>(id);
            archive.SerializeIntViaText("TrackID", trackId);
            for (CTrackElement* element : track) {
                archive.BeginElement("TrackElement");
                // The type is written ahead of the element's own values because reading needs it
                // to choose what to allocate.
                int32 type = element->GetType();
                archive.SerializeIntViaText("Type", type);
                element->Serialize(archive);
                archive.EndElement("TrackElement");
            }
            archive.EndElement("Track");
        }
        return;
    }
    archive.ForEachChild([&](const CZQString& name) {
        if (std::strcmp(name.GetString(), "Track") != 0)
            return true;
        int32 trackId = 0;
        archive.SerializeIntViaText("TrackID", trackId, CInOut::OPTIONAL);
        // A repeated id skips the whole track.
        const auto emplaced = m_Tracks.try_emplace(static_cast<uint32>(trackId));
        if (!emplaced.second)
            return true;
        const auto track = emplaced.first;
        archive.ForEachChild([&](const CZQString& child) {
            if (std::strcmp(child.GetString(), "TrackElement") != 0)
                return true;
            int32 type = 0;
            archive.SerializeIntViaText("Type", type, CInOut::OPTIONAL);
            // A type the manager gives no element for is skipped, and the rest of the track still
            // loads.
            CTrackElement* element = m_pManager ? m_pManager->AllocateTrackElement(type) : nullptr;
            if (!element)
                return true;
            // Only a fully read element enters the track; otherwise it goes straight back to the
            // pool, as nothing else would own it.
            if (element->Serialize(archive) == 1)
                track->second.push_back(element);
            else
                FreeElement(element);
            return true;
        });
        return true;
    });
    RebuildIndex();
}

// Has to run after any change to the elements or their times, since m_Index would otherwise keep
// freed pointers or old start times.
void CSequenceConfigData::RebuildIndex()
{
    m_Index.clear();
    m_Length = 0;
    for (const auto& [id, track] : m_Tracks) {
        for (CTrackElement* element : track) {
            // A multimap inserts after the equal keys already there.
            m_Index.emplace(static_cast<uint32>(element->m_StartTime), element);
            m_Length = std::max(m_Length, static_cast<uint32>(element->m_EndTime));
        }
    }
    // A second pass, because blend starts need the elements in time order across all tracks, which
    // only the filled index gives. Per model, an animation blends from its own start or from the
    // end of the one started before it, whichever is later. With 0 to 1000 followed by 800 to 2000
    // on the same model, the second gets 1000; a third starting at 3000 keeps 3000.
    std::map<int32, const CAnimationTrackElement*> previous;
    for (const auto& [start, element] : m_Index) {
        if (element->GetType() != CTrackElement::TRACK_ELEMENT_ANIMATION)
            continue;
        auto* animation = static_cast<CAnimationTrackElement*>(element);
        const auto found = previous.find(animation->m_TargetIndex);
        animation->m_BlendStart = found == previous.end()
                                      ? animation->m_StartTime
                                      : std::max(animation->m_StartTime, found->second->m_EndTime);
        previous[animation->m_TargetIndex] = animation;
    }
}

int32 CSequenceConfigData::ExecuteTracks(CRootConfig* root)
{
    int32 changed = 0;
    for (auto& [id, track] : m_Tracks)
        for (CTrackElement* element : track)
            changed += element->Execute(root) ? 1 : 0;
    // New end times move the length and the blend starts, so the index can't stay as it was.
    if (changed)
        RebuildIndex();
    return changed;
}

int32 CSequenceConfigData::GetElementRecord(uint32 track, uint32 position, TRACK_ELEMENT_RECORD& record) const
{
    const auto found = m_Tracks.find(track);
    if (found == m_Tracks.end() || position >= found->second.size())
        return 0;
    // CopyTo checks the record's type against the element's, so the caller sets m_Type before the
    // call.
    return found->second[position]->CopyTo(record);
}

// A position equal to the count appends. The track must exist already; property 157 creates one.
bool CSequenceConfigData::InsertElement(uint32 track, uint32 position, const TRACK_ELEMENT_RECORD& record)
{
    const auto found = m_Tracks.find(track);
    if (found == m_Tracks.end() || position > found->second.size() || !m_pManager)
        return false;
    CTrackElement* element = m_pManager->AllocateTrackElement(record.m_Type);
    if (!element)
        return false;
    // Filled before it is inserted, so a refused record leaves the track untouched.
    if (element->CopyFrom(record) != 1) {
        FreeElement(element);
        return false;
    }
    found->second.insert(found->second.begin() + position, element);
    RebuildIndex();
    return true;
}

bool CSequenceConfigData::ReplaceElement(uint32 track, uint32 position, const TRACK_ELEMENT_RECORD& record)
{
    const auto found = m_Tracks.find(track);
    if (found == m_Tracks.end() || position >= found->second.size())
        return false;
    CTrackElement*& slot = found->second[position];
    // The same type is overwritten in place and the pointer stays; another type needs a new
    // element.
    if (slot->GetType() == record.m_Type) {
        if (slot->CopyFrom(record) != 1)
            return false;
    } else {
        CTrackElement* element = m_pManager ? m_pManager->AllocateTrackElement(record.m_Type) : nullptr;
        if (!element)
            return false;
        if (element->CopyFrom(record) != 1) {
            FreeElement(element);
            return false;
        }
        // The old element is given up only once the new one is filled, so a refusal keeps it in
        // its slot.
        FreeElement(slot);
        slot = element;
    }
    RebuildIndex();
    return true;
}

// Cuts off the fraction: 1000 at speed 1.5 gives 666. A speed of 0 returns the time unchanged
// instead of dividing by it.
int32 CSequenceConfigData::ToReal(int32 time) const
{
    return m_Speed != 0.0f ? static_cast<int32>(static_cast<float>(time) / m_Speed) : time;
}

// Rounds to the nearest: 333 at speed 1.5 is 499.5 and gives 500. Since ToReal cuts off, a time
// read and written back can shift: 1000 becomes 666, then 999.
int32 CSequenceConfigData::ToSequence(int32 time) const
{
    return static_cast<int32>(std::lround(static_cast<float>(time) * m_Speed));
}

// The result points into the caller's value and lives only as long as that does.
const TRACK_ELEMENT_RECORD* CSequenceConfigData::CheckedRecord(const uint8* value, uint32 size)
{
    // The record comes from a tool's channel: its type field decides how far
    // it is read, so the value must hold that much.
    int32 type = -1;
    if (!Read(value, size, type))
        return nullptr;
    // A size of 0 marks a type that is no element's.
    const uint32 needed = TrackElementRecordSize(type);
    if (needed == 0 || size < needed)
        return nullptr;
    return reinterpret_cast<const TRACK_ELEMENT_RECORD*>(value);
}

bool CSequenceConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    const uint16 number = PropertyNumber(id);
    // The value goes into a member because the caller gets a pointer that has to outlive this
    // call; the next answer overwrites it.
    auto answer = [&](uint32 value) {
        m_Answer = value;
        size = 4;
        data = reinterpret_cast<const uint8*>(&m_Answer);
        return true;
    };
    switch (number) {
    case 152:
        size = 4;
        data = reinterpret_cast<const uint8*>(&m_SequenceID);
        return true;
    case 153:
        return answer(static_cast<uint32>(ToReal(static_cast<int32>(m_Length))));
    case 154:
        size = 1;
        data = &m_Looped;
        return true;
    case 155:
        size = 4;
        data = reinterpret_cast<const uint8*>(&m_Speed);
        return true;
    case 156:
        return answer(static_cast<uint32>(m_Tracks.size()));
    // The n-th track id in ascending order. Past the end the answer is 0, which is also a possible
    // id, so 156 has to be asked for the count first.
    case 159: {
        const uint32 n = PropertyIndex(id);
        if (n >= m_Tracks.size())
            return answer(0);
        return answer(std::next(m_Tracks.begin(), static_cast<std::ptrdiff_t>(n))->first);
    }
    // Here the index is the track's id, not its place in the order as in 159. A track that doesn't
    // exist counts 0 elements.
    case 160: {
        const auto found = m_Tracks.find(PropertyIndex(id));
        return answer(found == m_Tracks.end() ? 0 : static_cast<uint32>(found->second.size()));
    }
    case 163: {
        const auto found = m_Tracks.find(TrackOf(id));
        const uint32 position = PositionOf(id);
        if (found == m_Tracks.end() || position >= found->second.size())
            return false;
        const CTrackElement* element = found->second[position];
        // Cleared so that nothing of an earlier, longer record remains in the answer.
        std::memset(m_RecordAnswer, 0, sizeof(m_RecordAnswer));
        auto* record = reinterpret_cast<TRACK_ELEMENT_RECORD*>(m_RecordAnswer);
        record->m_Type = element->GetType();
        if (element->CopyTo(*record) != 1)
            return false;
        record->m_StartTime = ToReal(record->m_StartTime);
        record->m_EndTime = ToReal(record->m_EndTime);
        size = TrackElementRecordSize(record->m_Type);
        data = m_RecordAnswer;
        return true;
    }
    // The data has no playback state, so it answers with an empty value; the tree node gets
    // position and speed from the root.
    case 166:
    case 167:
        size = 0;
        data = nullptr;
        return true;
    case 157:
    case 158:
    case 161:
    case 162:
    case 164:
    case 165:
        return false;
    default:
        return CZQ3DConfigData::GetProperty(id, size, data);
    }
}

bool CSequenceConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    const uint16 number = PropertyNumber(id);
    switch (number) {
    // Accepted without effect here: among these, 153, 156, 159 and 160 are derived from the
    // tracks, and 166 and 167 are carried out by the tree node.
    case 8:
    case 9:
    case 10:
    case 153:
    case 156:
    case 159:
    case 160:
    case 166:
    case 167:
        return true;
    case 152:
        return Read(value, size, m_SequenceID);
    case 154:
        return Read(value, size, m_Looped);
    // The stored times stay as they are, being sequence time; only the real times reported from
    // them change.
    case 155:
        return Read(value, size, m_Speed);
    // An id that already exists keeps its elements, and the call still succeeds.
    case 157: {
        uint32 track = 0;
        if (Read(value, size, track) && m_Tracks.try_emplace(track).second)
            RebuildIndex();
        return true;
    }
    case 158: {
        uint32 track = 0;
        if (!Read(value, size, track))
            return true;
        const auto found = m_Tracks.find(track);
        if (found == m_Tracks.end())
            return true;
        for (CTrackElement* element : found->second)
            FreeElement(element);
        m_Tracks.erase(found);
        RebuildIndex();
        return true;
    }
    case 161:
    case 163: {
        const TRACK_ELEMENT_RECORD* given = CheckedRecord(value, size);
        if (!given)
            return true;
        // The given value is const, so the times are converted in a copy. Its 20 bytes have to
        // hold the largest record size, as do those of m_RecordAnswer. At speed 2, a start of 500
        // real milliseconds is stored as 1000.
        uint8 copy[20] = {};
        std::memcpy(copy, given, TrackElementRecordSize(given->m_Type));
        auto* record = reinterpret_cast<TRACK_ELEMENT_RECORD*>(copy);
        record->m_StartTime = ToSequence(record->m_StartTime);
        record->m_EndTime = ToSequence(record->m_EndTime);
        if (number == 161)
            InsertElement(TrackOf(id), PositionOf(id), *record);
        else
            ReplaceElement(TrackOf(id), PositionOf(id), *record);
        return true;
    }
    // Later elements move down one position. A track left empty stays, unlike in the Remove
    // methods below.
    case 162: {
        const auto found = m_Tracks.find(TrackOf(id));
        const uint32 position = PositionOf(id);
        if (found == m_Tracks.end() || position >= found->second.size())
            return true;
        FreeElement(found->second[position]);
        found->second.erase(found->second.begin() + position);
        RebuildIndex();
        return true;
    }
    default:
        return false;
    }
}

// Keeps target indexes in step with the root's list after a removal. When model 2 goes, animations
// of model 2 are freed, those of model 3 now name 2 and those of model 1 stay.
void CSequenceConfigData::RemoveNodeReferences(int32 nodeType, int32 index)
{
    const int32 elementType = nodeType == CONFIG_MODEL    ? CTrackElement::TRACK_ELEMENT_ANIMATION
                              : nodeType == CONFIG_EFFECT ? CTrackElement::TRACK_ELEMENT_EFFECT
                                                          : -1;
    if (elementType < 0)
        return;
    for (auto it = m_Tracks.begin(); it != m_Tracks.end();) {
        std::vector<CTrackElement*>& track = it->second;
        // Runs backwards so that erasing an element doesn't move one still to be visited.
        for (size_t i = track.size(); i-- > 0;) {
            CTrackElement* element = track[i];
            if (element->GetType() != elementType)
                continue;
            if (element->m_TargetIndex == index) {
                FreeElement(element);
                track.erase(track.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (element->m_TargetIndex > index) {
                --element->m_TargetIndex;
            }
        }
        // Drops empty tracks, including those that had no elements before; erase returns the next
        // iterator, so the loop doesn't step from an erased one.
        it = track.empty() ? m_Tracks.erase(it) : std::next(it);
    }
    RebuildIndex();
}

// The same upkeep one level down: only elements of the given model change, and their animation ids
// above the removed one drop by 1.
void CSequenceConfigData::RemoveAnimationReferences(int32 model, int32 animation)
{
    for (auto it = m_Tracks.begin(); it != m_Tracks.end();) {
        std::vector<CTrackElement*>& track = it->second;
        for (size_t i = track.size(); i-- > 0;) {
            if (track[i]->GetType() != CTrackElement::TRACK_ELEMENT_ANIMATION || track[i]->m_TargetIndex != model)
                continue;
            auto* element = static_cast<CAnimationTrackElement*>(track[i]);
            if (element->m_AnimationID == animation) {
                FreeElement(element);
                track.erase(track.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (element->m_AnimationID > animation) {
                --element->m_AnimationID;
            }
        }
        it = track.empty() ? m_Tracks.erase(it) : std::next(it);
    }
    RebuildIndex();
}

void CSequenceConfigData::SwapNodeReferences(int32 nodeType, int32 first, int32 second)
{
    const int32 elementType = nodeType == CONFIG_MODEL    ? CTrackElement::TRACK_ELEMENT_ANIMATION
                              : nodeType == CONFIG_EFFECT ? CTrackElement::TRACK_ELEMENT_EFFECT
                                                          : -1;
    for (auto& [id, track] : m_Tracks) {
        for (CTrackElement* element : track) {
            if (element->GetType() != elementType)
                continue;
            // The second test has to be an else: otherwise an element just moved from first to
            // second would be moved back.
            if (element->m_TargetIndex == first)
                element->m_TargetIndex = second;
            else if (element->m_TargetIndex == second)
                element->m_TargetIndex = first;
        }
    }
    RebuildIndex();
}

// Null without a parent or when the parent is no root, so callers check it.
CRootConfig* CSequenceConfig::GetRoot() const
{
    return dynamic_cast<CRootConfig*>(m_pParent);
}

bool CSequenceConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    CSequenceConfigData* sequence = GetData();
    CRootConfig* root = GetRoot();
    auto answer = [&](uint32 value) {
        m_Answer = value;
        length = 4;
        data = reinterpret_cast<const uint8*>(&m_Answer);
        return true;
    };
    switch (number) {
    // With a root, the duration is the root's answer; otherwise the base class handles the
    // request.
    case 153:
        if (!sequence || !root)
            break;
        return answer(root->GetSequenceDuration(sequence->m_SequenceID));
    case 164:
        if (!sequence || !root)
            return false;
        return answer(root->CheckSequenceTracks(sequence->m_SequenceID));
    case 166: {
        if (!sequence || !root)
            return answer(0);
        // The root's position is sequence time and becomes real time here: 3000 at speed 1.5 gives
        // 2000. A speed of 0 counts as 1 to keep the division valid.
        const float speed = sequence->m_Speed != 0.0f ? sequence->m_Speed : 1.0f;
        return answer(static_cast<uint32>(static_cast<float>(root->GetSequencePosition(sequence->m_SequenceID)) / speed));
    }
    case 167:
        m_SpeedAnswer = sequence && root ? root->GetSequenceSpeed(sequence->m_SequenceID) : 1.0f;
        length = 4;
        data = reinterpret_cast<const uint8*>(&m_SpeedAnswer);
        return true;
    default:
        break;
    }
    return CConfig::GetProperty(property, length, data);
}

bool CSequenceConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    // The base call comes first, so the root work below sees the new values; a refused change
    // never reaches the root.
    if (!CConfig::SetProperty(property, value, length))
        return false;
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    CSequenceConfigData* sequence = GetData();
    CRootConfig* root = GetRoot();
    if (!sequence || !root)
        return true;
    switch (number) {
    case 152:
        // The root looks sequences up by id, so a new id makes its index stale.
        if (CRootConfigData* data = root->GetRootData())
            data->RebuildSequenceIdIndex();
        break;
    case 155:
    case 157:
    case 158:
    case 161:
    case 162:
    case 163:
        root->RefreshSequences();
        break;
    case 166: {
        int32 time = 0;
        // The reverse of the read: 2000 real milliseconds at speed 1.5 set position 3000. A value
        // that is too short changes nothing, yet the call returns true.
        if (Read(value, length, time))
            root->SetSequencePosition(sequence->m_SequenceID, static_cast<float>(time) * sequence->m_Speed);
        break;
    }
    case 167: {
        float factor = 1.0f;
        if (Read(value, length, factor))
            root->SetSequenceSpeed(sequence->m_SequenceID, factor);
        break;
    }
    default:
        break;
    }
    return true;
}
