/*
 * Keeps the sound database in memory as maps from id to entry, reads and writes it as nested
 * archive elements, and picks sounds from it by weight. Sounds and groups are plain records;
 * objects hold events and ambients hold channels, and events and channels share the same weighted
 * list of choices. Playback addresses events by id, whereas the editing calls address events,
 * channels and choices by position, which shifts when something before it is removed. After adding
 * or removing choices the matching Recompute call has to follow, since the picks draw against a
 * stored total.
 */
#include "sound/SoundDataBase.h"

#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "platform/CrtRandom.h"

#include <algorithm>
#include <cstring>

namespace
{
bool Is(const CZQString& name, const char* expected) { return std::strcmp(name.GetString(), expected) == 0; }

// The entry under id, made with its defaults when missing.
template <class T>
T& FindOrCreate(std::map<int32, std::unique_ptr<T>>& map, int32 id)
{
    std::unique_ptr<T>& slot = map[id];
    if (!slot)
        slot = std::make_unique<T>();
    return *slot;
}

// Lookup without side effects: a missing id gives null and adds nothing to the map. The map keeps
// ownership of what is returned.
template <class T>
T* FindIn(const std::map<int32, std::unique_ptr<T>>& map, int32 id)
{
    const auto found = map.find(id);
    return found == map.end() ? nullptr : found->second.get();
}

// Appends in ascending id order and does not clear the vector first.
template <class T>
void AppendKeys(const std::map<int32, std::unique_ptr<T>>& map, std::vector<int32>& ids)
{
    for (const auto& entry : map)
        ids.push_back(entry.first);
}

// Reads the children named element of the current list element: each with a
// non-negative "ID" is handed to read inside it.
template <class TRead>
void ReadList(CInOut& ar, const char* list, const char* element, TRead&& read)
{
    if (!ar.BeginElement(list))
        return;
    ForEachChildElement(ar, [&](const CZQString& name) {
        // Reset for each child, so an element without an "ID" cannot inherit the one before it.
        int32 id = -1;
        if (Is(name, element) && ar.SerializeInt("ID", id) && id >= 0)
            read(id);
        return true;
    });
    ar.EndElement(list);
}

template <class T, class TWrite>
void WriteList(CInOut& ar, const char* list, const char* element, const std::map<int32, std::unique_ptr<T>>& map,
               TWrite&& write)
{
    ar.BeginElement(list);
    for (const auto& entry : map) {
        // A copy, because SerializeInt takes a variable it can also read into, while map keys are
        // const.
        int32 id = entry.first;
        ar.BeginElement(element);
        ar.SerializeInt("ID", id);
        write(*entry.second);
        ar.EndElement(element);
    }
    ar.EndElement(list);
}
} // namespace

// --- Entries -------------------------------------------------------------------

void CSoundEntry::Serialize(CInOut& ar)
{
    ar.SerializeInt("SoundType", m_SoundType);
    ar.SerializeString("Filename", m_Filename);
    ar.SerializeInt("MasterVolume", m_MasterVolume);
    ar.SerializeInt("MaxCount", m_MaxCount);
    ar.SerializeInt("MinDistance", m_MinDistance);
    ar.SerializeInt("MaxDistance", m_MaxDistance);
    ar.SerializeInt("Prio", m_Prio);
    ar.SerializeInt("SoundFlags", m_SoundFlags);
    ar.SerializeInt("VolumeID", m_VolumeID);
    ar.SerializeInt("RandomPitch", m_RandomPitch);
    ar.SerializeInt("SoundGroupID", m_SoundGroupID);
    ar.SerializeInt("XZDistanceFactor", m_XZDistanceFactor);
}

void CSoundGroupEntry::Serialize(CInOut& ar)
{
    ar.SerializeString("Name", m_Name);
    ar.SerializeInt("SoundID", m_SoundID);
    ar.SerializeInt("StartLimit", m_StartLimit);
    ar.SerializeInt("StopLimit", m_StopLimit);
    ar.SerializeInt("MinTime", m_MinTime);
}

// A variant of 0 or more selects directly and wraps around: variant 5 of three choices takes index
// 2. A negative one draws at random by weight. The result is a sound id, or -1 when there are no
// choices.
int32 CSoundEventEntry::Pick(int32 variant) const
{
    if (m_Choices.empty())
        return -1;
    const int32 count = static_cast<int32>(m_Choices.size());
    if (variant >= 0)
        return m_Choices[variant % count]->m_ID;
    // The draw is walked down by each weight until it is used up. With weights 30 and 70 and a
    // draw of 50, the first step leaves 20 and the second -50, so the second choice is taken. A
    // total of 0 becomes a modulus of 1, which avoids dividing by zero.
    int32 r = Platform::CrtRand() % (m_TotalWeight > 0 ? m_TotalWeight : 1);
    for (const auto& choice : m_Choices) {
        r -= choice->m_Propability;
        if (r <= 0)
            return choice->m_ID;
    }
    // Reached when the stored total exceeds the sum of the weights, as between a removal and the
    // recompute. With a total of 100, one remaining weight of 30 and a draw of 80, 50 is left over
    // and the last choice is returned.
    return m_Choices.back()->m_ID;
}

// Adds to the choices already present and raises the total with each, so no recompute is needed
// after loading.
void CSoundEventEntry::ReadChoices(CInOut& ar)
{
    ForEachChildElement(ar, [&](const CZQString& name) {
        if (!Is(name, "SoundID"))
            return true;
        // Both values are required; an incomplete choice is not guessed at.
        int32 id = 0;
        int32 weight = 0;
        const bool hasID = ar.SerializeInt("ID", id);
        const bool hasWeight = ar.SerializeInt("Propability", weight);
        if (hasID && hasWeight) {
            m_Choices.push_back(std::make_unique<CSoundChoice>(CSoundChoice{id, weight}));
            m_TotalWeight += weight;
        }
        return true;
    });
}

// The total is not written, since ReadChoices builds it again from the weights.
void CSoundEventEntry::WriteChoices(CInOut& ar) const
{
    for (const auto& choice : m_Choices) {
        int32 id = choice->m_ID;
        int32 weight = choice->m_Propability;
        ar.BeginElement("SoundID");
        ar.SerializeInt("ID", id);
        ar.SerializeInt("Propability", weight);
        ar.EndElement("SoundID");
    }
}

// Needed after choices were added, removed or reweighted from outside, because Pick trusts the
// stored total.
void CSoundEventEntry::RecomputeTotal()
{
    m_TotalWeight = 0;
    for (const auto& choice : m_Choices)
        m_TotalWeight += choice->m_Propability;
}

// The upper bound is excluded: pauses of 1000 and 5000 give 1000 to 4999 at most. When the maximum
// is not above the minimum, the modulus is 1 and the pause is exactly the minimum.
void CAmbientChannelEntry::Pick(int32& soundID, int32& pauseMs) const
{
    pauseMs = m_MinPause + Platform::CrtRand() % std::max(1, m_MaxPause - m_MinPause);
    // The qualified name is needed because this class's own Pick hides the inherited one; -1 asks
    // for the weighted draw. A channel without choices yields the sound id -1.
    soundID = CSoundEventEntry::Pick(-1);
}

// Translates a position into an event id by way of m_EventOrder, then looks that id up. Positions
// outside the list give null.
CSoundEventEntry* CSoundObjectEntry::EventAt(int32 position) const
{
    if (position < 0 || position >= static_cast<int32>(m_EventOrder.size()))
        return nullptr;
    return FindIn(m_Events, m_EventOrder[position]);
}

CAmbientChannelEntry* CAmbientEntry::ChannelAt(int32 position) const
{
    if (position < 0 || position >= static_cast<int32>(m_Channels.size()))
        return nullptr;
    return m_Channels[position].get();
}

// --- Loading and saving ----------------------------------------------------------

CSoundDataBase::~CSoundDataBase() { Clear(); }

// Without clearFirst the file is merged into what is there: sounds and groups with a known id are
// read over, while choices and ambient channels are added to the existing ones. The clearing comes
// before the file is opened, so a failed load then leaves the database empty. True means the
// archive could be opened, even if it lacks the root element.
bool CSoundDataBase::Load(const char* path, bool clearFirst)
{
    if (clearFirst)
        Clear();
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, ENGINEFILE_READ))
        return false;
    CInOut ar;
    if (!ar.Open(&file, true, false, false))
        return false;
    if (ar.BeginElement("SoundDataBase")) {
        ReadSounds(ar);
        ReadGroups(ar);
        ReadObjects(ar);
        ReadAmbients(ar);
        ar.EndElement("SoundDataBase");
    }
    return true;
}

void CSoundDataBase::ReadSounds(CInOut& ar)
{
    ReadList(ar, "SoundIDs", "SoundID", [&](int32 id) {
        CSoundEntry& entry = FindOrCreate(m_Sounds, id);
        entry.Serialize(ar);
        // Overrides whatever Serialize has just read: after loading, each sound read has a maximum
        // count of 1, and a later Save writes that value.
        entry.m_MaxCount = 1;
    });
}

void CSoundDataBase::ReadGroups(CInOut& ar)
{
    ReadList(ar, "SoundGroupIDs", "SoundGroupID", [&](int32 id) { FindOrCreate(m_Groups, id).Serialize(ar); });
}

void CSoundDataBase::ReadObjects(CInOut& ar)
{
    ReadList(ar, "ObjectIDs", "Object", [&](int32 id) {
        CSoundObjectEntry& object = FindOrCreate(m_Objects, id);
        ForEachChildElement(ar, [&](const CZQString& name) {
            // Event ids may be negative.
            int32 eventID = 0;
            if (!Is(name, "Event") || !ar.SerializeInt("ID", eventID))
                return true;
            // Held by reference, so filling the slot fills the map. The id joins m_EventOrder only
            // when the event is new, which keeps each id in the order list once even if the file
            // repeats it.
            std::unique_ptr<CSoundEventEntry>& slot = object.m_Events[eventID];
            if (!slot) {
                slot = std::make_unique<CSoundEventEntry>();
                object.m_EventOrder.push_back(eventID);
            }
            // A repeated event adds its choices to those of the first.
            slot->ReadChoices(ar);
            return true;
        });
    });
}

void CSoundDataBase::ReadAmbients(CInOut& ar)
{
    ReadList(ar, "AmbientIDs", "Ambient", [&](int32 id) {
        CAmbientEntry& ambient = FindOrCreate(m_Ambients, id);
        ar.SerializeString("Name", ambient.m_Name);
        ForEachChildElement(ar, [&](const CZQString& name) {
            if (!Is(name, "Channel"))
                return true;
            // Channels have no id of their own, so each one read is appended and its place in the
            // list is what identifies it.
            auto channel = std::make_unique<CAmbientChannelEntry>();
            ar.SerializeInt("m_MinPause", channel->m_MinPause);
            ar.SerializeInt("m_MaxPause", channel->m_MaxPause);
            channel->ReadChoices(ar);
            ambient.m_Channels.push_back(std::move(channel));
            return true;
        });
    });
}

// Mirrors the element names and nesting that the Read methods expect; a change on one side needs
// the same change on the other.
bool CSoundDataBase::Save(const char* path)
{
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, ENGINEFILE_WRITE))
        return false;
    {
        // The archive goes before the file closes.
        CInOut ar;
        ar.Open(&file, false, true, false);
        ar.BeginElement("SoundDataBase");
        WriteList(ar, "SoundIDs", "SoundID", m_Sounds, [&](CSoundEntry& entry) { entry.Serialize(ar); });
        WriteList(ar, "SoundGroupIDs", "SoundGroupID", m_Groups,
                  [&](CSoundGroupEntry& entry) { entry.Serialize(ar); });
        WriteList(ar, "ObjectIDs", "Object", m_Objects, [&](const CSoundObjectEntry& object) {
            // Goes through the map, so events are written in ascending id order and not in
            // m_EventOrder. Events added as 5 and then -2 are at positions 0 and 1, but after
            // saving and loading -2 is at position 0.
            for (const auto& event : object.m_Events) {
                int32 eventID = event.first;
                ar.BeginElement("Event");
                ar.SerializeInt("ID", eventID);
                event.second->WriteChoices(ar);
                ar.EndElement("Event");
            }
        });
        WriteList(ar, "AmbientIDs", "Ambient", m_Ambients, [&](CAmbientEntry& ambient) {
            ar.SerializeString("Name", ambient.m_Name);
            for (const auto& channel : ambient.m_Channels) {
                ar.BeginElement("Channel");
                ar.SerializeInt("m_MinPause", channel->m_MinPause);
                ar.SerializeInt("m_MaxPause", channel->m_MaxPause);
                channel->WriteChoices(ar);
                ar.EndElement("Channel");
            }
        });
        ar.EndElement("SoundDataBase");
    }
    file.Close();
    return true;
}

// Destroys the entries, so pointers obtained from the lookups must not be used afterwards.
void CSoundDataBase::Clear()
{
    m_Objects.clear();
    m_Sounds.clear();
    m_Groups.clear();
    m_Ambients.clear();
}

// --- Lookups ---------------------------------------------------------------------

bool CSoundDataBase::GetSound(int32 soundID, CSoundEntry*& entry) const
{
    CSoundEntry* found = FindIn(m_Sounds, soundID);
    if (found != nullptr)
        entry = found;
    return found != nullptr;
}

bool CSoundDataBase::GetSoundGroup(int32 groupID, CSoundGroupEntry*& entry) const
{
    CSoundGroupEntry* found = FindIn(m_Groups, groupID);
    if (found != nullptr)
        entry = found;
    return found != nullptr;
}

// Goes from object to event by id and lets the event pick. An unknown object, an unknown event and
// an event without choices all give -1.
int32 CSoundDataBase::ResolveObjectSound(int32 objectID, int32 eventID, int32 variant) const
{
    const CSoundObjectEntry* object = FindIn(m_Objects, objectID);
    const CSoundEventEntry* event = object != nullptr ? FindIn(object->m_Events, eventID) : nullptr;
    return event != nullptr ? event->Pick(variant) : -1;
}

// Takes an event id, unlike GetObjectEventSoundCount, which takes a position. An unknown object or
// event gives -1, an event without choices 0.
int32 CSoundDataBase::GetEventSoundCount(int32 objectID, int32 eventID) const
{
    const CSoundObjectEntry* object = FindIn(m_Objects, objectID);
    const CSoundEventEntry* event = object != nullptr ? FindIn(object->m_Events, eventID) : nullptr;
    return event != nullptr ? static_cast<int32>(event->m_Choices.size()) : -1;
}

// Asking creates the ambient when it is missing, so the id then turns up in GetAmbientIds and in
// the saved file.
int32 CSoundDataBase::GetAmbientChannelCount(int32 ambientID)
{
    return static_cast<int32>(FindOrCreateAmbient(ambientID)->m_Channels.size());
}

// Does not create the ambient. False means there is no such channel and leaves both outputs
// untouched; true can still come with the sound id -1, when the channel has no choices.
bool CSoundDataBase::PickAmbientChannelSound(int32 ambientID, int32 channel, int32& soundID, int32& pauseMs) const
{
    const CAmbientChannelEntry* entry = FindChannel(ambientID, channel);
    if (entry == nullptr)
        return false;
    entry->Pick(soundID, pauseMs);
    return true;
}

// --- Editing -----------------------------------------------------------------------

void CSoundDataBase::SetSound(int32 soundID, CSoundEntry* entry) { m_Sounds[soundID].reset(entry); }

// Takes ownership of an entry made with new and deletes the one previously held under the id,
// which ends pointers GetSoundGroup gave out for it.
void CSoundDataBase::SetSoundGroup(int32 groupID, CSoundGroupEntry* entry) { m_Groups[groupID].reset(entry); }

void CSoundDataBase::AddObjectEvent(int32 objectID, int32 eventID)
{
    CSoundObjectEntry& object = FindOrCreate(m_Objects, objectID);
    std::unique_ptr<CSoundEventEntry>& slot = object.m_Events[eventID];
    // An existing event keeps its choices and its position; adding its id again would list it
    // twice.
    if (slot)
        return;
    slot = std::make_unique<CSoundEventEntry>();
    object.m_EventOrder.push_back(eventID);
}

int32 CSoundDataBase::GetObjectEventCount(int32 objectID) const
{
    const CSoundObjectEntry* object = FindIn(m_Objects, objectID);
    return object != nullptr ? static_cast<int32>(object->m_EventOrder.size()) : -1;
}

int32 CSoundDataBase::CountHighEvents(int32 objectID) const
{
    const CSoundObjectEntry* object = FindIn(m_Objects, objectID);
    if (object == nullptr)
        return 0;
    // Counts ids from 100 up: of the events 5, 99, 100 and 140, two are counted.
    return static_cast<int32>(
        std::count_if(object->m_EventOrder.begin(), object->m_EventOrder.end(), [](int32 id) { return id > 99; }));
}

// Gives -1 for an unknown object or position. Since event ids may be negative, GetObjectEventCount
// is the way to tell whether a position exists.
int32 CSoundDataBase::GetObjectEventId(int32 objectID, int32 position) const
{
    const CSoundObjectEntry* object = FindIn(m_Objects, objectID);
    if (object == nullptr || position < 0 || position >= static_cast<int32>(object->m_EventOrder.size()))
        return -1;
    return object->m_EventOrder[position];
}

// An unknown object gives -1, but a position outside a known object gives 0.
int32 CSoundDataBase::GetObjectEventSoundCount(int32 objectID, int32 position) const
{
    const CSoundObjectEntry* object = FindIn(m_Objects, objectID);
    if (object == nullptr)
        return -1;
    const CSoundEventEntry* event = object->EventAt(position);
    return event != nullptr ? static_cast<int32>(event->m_Choices.size()) : 0;
}

CSoundEventEntry* CSoundDataBase::FindEvent(int32 objectID, int32 position) const
{
    const CSoundObjectEntry* object = FindIn(m_Objects, objectID);
    return object != nullptr ? object->EventAt(position) : nullptr;
}

bool CSoundDataBase::GetObjectEventSound(int32 objectID, int32 position, int32 choice, CSoundChoice& out) const
{
    const CSoundEventEntry* event = FindEvent(objectID, position);
    if (event == nullptr || choice < 0 || choice >= static_cast<int32>(event->m_Choices.size()))
        return false;
    // Copies the choice, so changing the result does not alter the database.
    out = *event->m_Choices[choice];
    return true;
}

void CSoundDataBase::RemoveObjectEvent(int32 objectID, int32 position)
{
    CSoundObjectEntry* object = FindIn(m_Objects, objectID);
    if (object == nullptr || position < 0 || position >= static_cast<int32>(object->m_EventOrder.size()))
        return;
    // The map entry goes first, because its id is read from the order list; both must lose it to
    // stay in step. Later events move down one position.
    object->m_Events.erase(object->m_EventOrder[position]);
    object->m_EventOrder.erase(object->m_EventOrder.begin() + position);
}

// The stored total still includes the removed weight until RecomputeObjectEventTotal is called.
void CSoundDataBase::RemoveObjectEventSound(int32 objectID, int32 position, int32 choice)
{
    CSoundEventEntry* event = FindEvent(objectID, position);
    if (event != nullptr && choice >= 0 && choice < static_cast<int32>(event->m_Choices.size()))
        event->m_Choices.erase(event->m_Choices.begin() + choice);
}

void CSoundDataBase::AddObjectEventSound(int32 objectID, int32 position, CSoundChoice* choice)
{
    // Ownership is taken before the event is looked up, so the choice is deleted if the position
    // turns out not to exist. The caller must not use the pointer after a call that finds no
    // event.
    std::unique_ptr<CSoundChoice> owned(choice);
    CSoundEventEntry* event = FindEvent(objectID, position);
    if (event != nullptr && owned)
        event->m_Choices.push_back(std::move(owned));
}

// Completes a series of AddObjectEventSound and RemoveObjectEventSound calls; one call after the
// last of them is enough.
void CSoundDataBase::RecomputeObjectEventTotal(int32 objectID, int32 position)
{
    if (CSoundEventEntry* event = FindEvent(objectID, position))
        event->RecomputeTotal();
}

void CSoundDataBase::GetSoundIds(std::vector<int32>& ids) const { AppendKeys(m_Sounds, ids); }
void CSoundDataBase::GetSoundGroupIds(std::vector<int32>& ids) const { AppendKeys(m_Groups, ids); }
void CSoundDataBase::GetAmbientIds(std::vector<int32>& ids) const { AppendKeys(m_Ambients, ids); }

// The editing calls that go through here do not fail on an unknown ambient: they add an empty one,
// even when the channel they want is then not found. FindChannel is the lookup that adds nothing.
CAmbientEntry* CSoundDataBase::FindOrCreateAmbient(int32 ambientID) { return &FindOrCreate(m_Ambients, ambientID); }

void CSoundDataBase::SetAmbientName(int32 ambientID, const char* name) { FindOrCreateAmbient(ambientID)->m_Name = name; }

void CSoundDataBase::AddAmbientChannel(int32 ambientID)
{
    FindOrCreateAmbient(ambientID)->m_Channels.push_back(std::make_unique<CAmbientChannelEntry>());
}

// Channels behind the removed one move down one position, so positions held by the caller have to
// be adjusted.
void CSoundDataBase::RemoveAmbientChannel(int32 ambientID, int32 channel)
{
    CAmbientEntry* ambient = FindOrCreateAmbient(ambientID);
    if (ambient->ChannelAt(channel) != nullptr)
        ambient->m_Channels.erase(ambient->m_Channels.begin() + channel);
}

int32 CSoundDataBase::GetChannelSoundCount(int32 ambientID, int32 channel)
{
    const CAmbientChannelEntry* entry = FindOrCreateAmbient(ambientID)->ChannelAt(channel);
    return entry != nullptr ? static_cast<int32>(entry->m_Choices.size()) : 0;
}

bool CSoundDataBase::GetChannelSound(int32 ambientID, int32 channel, int32 choice, CSoundChoice& out)
{
    const CAmbientChannelEntry* entry = FindOrCreateAmbient(ambientID)->ChannelAt(channel);
    if (entry == nullptr || choice < 0 || choice >= static_cast<int32>(entry->m_Choices.size()))
        return false;
    out = *entry->m_Choices[choice];
    return true;
}

// The counterpart of AddObjectEventSound for channels: the choice is owned from the first line and
// deleted if the channel does not exist. RecomputeChannelTotal has to follow before the new weight
// counts in the total.
void CSoundDataBase::AddChannelSound(int32 ambientID, int32 channel, CSoundChoice* choice)
{
    std::unique_ptr<CSoundChoice> owned(choice);
    CAmbientChannelEntry* entry = FindOrCreateAmbient(ambientID)->ChannelAt(channel);
    if (entry != nullptr && owned)
        entry->m_Choices.push_back(std::move(owned));
}

// Later choices move down one index, and the total keeps the old weight until
// RecomputeChannelTotal.
void CSoundDataBase::RemoveChannelSound(int32 ambientID, int32 channel, int32 choice)
{
    CAmbientChannelEntry* entry = FindOrCreateAmbient(ambientID)->ChannelAt(channel);
    if (entry != nullptr && choice >= 0 && choice < static_cast<int32>(entry->m_Choices.size()))
        entry->m_Choices.erase(entry->m_Choices.begin() + choice);
}

void CSoundDataBase::RecomputeChannelTotal(int32 ambientID, int32 channel)
{
    if (CAmbientChannelEntry* entry = FindOrCreateAmbient(ambientID)->ChannelAt(channel))
        entry->RecomputeTotal();
}

// Const and free of side effects, which is why the playback pick and both pause methods use it.
CAmbientChannelEntry* CSoundDataBase::FindChannel(int32 ambientID, int32 channel) const
{
    const CAmbientEntry* ambient = FindIn(m_Ambients, ambientID);
    return ambient != nullptr ? ambient->ChannelAt(channel) : nullptr;
}

// The outputs are written only when the channel exists.
bool CSoundDataBase::GetChannelPauses(int32 ambientID, int32 channel, int32& minPause, int32& maxPause) const
{
    const CAmbientChannelEntry* entry = FindChannel(ambientID, channel);
    if (entry == nullptr)
        return false;
    minPause = entry->m_MinPause;
    maxPause = entry->m_MaxPause;
    return true;
}

// Stores the values as given, with no check of their order; a maximum at or below the minimum
// makes the pick use the minimum. A missing channel is ignored and not created.
void CSoundDataBase::SetChannelPauses(int32 ambientID, int32 channel, int32 minPause, int32 maxPause)
{
    if (CAmbientChannelEntry* entry = FindChannel(ambientID, channel)) {
        entry->m_MinPause = minPause;
        entry->m_MaxPause = maxPause;
    }
}
