/*
 * Schedules copies of message blocks and hands them to the game engine when their time comes or a
 * matching happening is reported. Time-based events wait in two heaps and a sorted list, which the
 * Run methods drain from the front; worker, free-unit, generic and feedback events wait in
 * registration order for a Fire call or RemoveEvents. The Add methods draw ids from NewEventId,
 * and removal or firing gives the number back through RecycleId, except for frame-time events.
 * Later ids depend on the order of these draws and returns, so moving either call changes the ids
 * handed out afterwards. Loading replaces the containers, drops unusable records and stamps the
 * walked ones anew.
 */
#include "Game/EventManager.h"

#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

// The position in this table is the GenericEventType value, so both must keep the same order.
// Savegames hold these spellings, so renaming an entry makes saved events of that type load as
// None.
const char* const g_GenericEventTypeNames[GENERICEVENT_COUNT] = {
    "None",         "ShipArrived",         "ShipLeft",   "FreeDummy",         "CleanUp",
    "QuestComplete", "CaravanArrived",     "FireStarted", "SearchPlague",     "FeedbackUnitArrived",
    "Tournament",   "QuestRewardChosen",   "ShipTradeFeedback", "CleanUpTakeOverFeedback"};

namespace
{
// First word of the blocks built here for module wake-ups and fired feedback links.
constexpr int32 kAIEngineMessage = 254;

CEventMsg CopyMessage(const int32* message)
{
    // The second word counts the arguments only, so a block is n + 2 words long: {254, 3, 1, 1, 7}
    // has n = 3 and five words are copied. Null or a negative count gives an empty message, which
    // Dispatch later ignores.
    if (!message || message[1] < 0)
        return {};
    return CEventMsg(message, message + 2 + message[1]);
}

const int32* MessageData(const CEventMsg& message) { return message.empty() ? nullptr : message.data(); }

// "msg": the counted block, written only for a message. A loaded block that
// is not {type, n >= 0, n words} leaves the message empty.
void SerializeMessage(CInOut& ar, CEventMsg& message)
{
    // An empty message writes no element at all; on reading, its absence leaves the message as it
    // was, which is empty in a freshly made record.
    if (!ar.IsReading()) {
        if (!message.empty()) {
            int32* block = message.data();
            ar.SerializeCountedBlockMember("msg", block);
        }
        return;
    }
    int32* block = nullptr;
    if (ar.SerializeCountedBlockMember("msg", block) && block) {
        message = block[1] >= 0 ? CEventMsg(block, block + 2 + block[1]) : CEventMsg();
    }
    // The block read from the archive belongs to this function and has been copied by now; freeing
    // null when nothing was read is harmless.
    std::free(block);
}

// The time after a repeating event's firing; false when it does not repeat:
// only a positive interval repeats (a negative one from a savegame would
// never get past now), and a next time beyond the 32-bit clock is not made.
bool NextRepeatTime(const CTimeEvent& event, int32& next)
{
    if (event.m_Delta <= 0)
        return false;
    // Widened before adding, since a 32-bit sum could overflow: 2147483000 + 1000 gives
    // 2147484000, above the limit of 2147483647, so the chain ends there.
    const int64 time = static_cast<int64>(event.m_Time) + event.m_Delta;
    if (time > std::numeric_limits<int32>::max())
        return false;
    next = static_cast<int32>(time);
    return true;
}

template <class TRecord>
std::vector<TRecord> HeapRecords(const CIndexedHeap<TRecord, int32>& heap)
{
    std::vector<TRecord> records;
    records.reserve(static_cast<size_t>(heap.GetCount()));
    // Heap positions count from 1. The result follows the heap's layout, so apart from the first
    // record it must not be taken as sorted by time.
    for (int32 position = 1; position <= heap.GetCount(); ++position)
        records.push_back(heap.GetRecord(heap.GetSlotAt(position)));
    return records;
}

// Heap position of the first record with the id, 0 when none.
template <class TRecord>
int32 FindHeapPosition(const CIndexedHeap<TRecord, int32>& heap, int32 id)
{
    // Linear search, as the heap is ordered by time and not by id. The result is a position for
    // RemoveAt, not a slot, and 0 can stand for none because positions start at 1.
    for (int32 position = 1; position <= heap.GetCount(); ++position)
        if (heap.GetRecord(heap.GetSlotAt(position)).m_EID == id)
            return position;
    return 0;
}

// A heap element: "m_LastElement" (written, ignored on reading), then per
// position a "data" element with the record and a "prio" element with its
// key. Written in position order, it loads back into the same positions.
template <class TRecord, class TAccept>
bool SerializeHeap(CInOut& ar, const char* name, CIndexedHeap<TRecord, int32>& heap, TAccept accept)
{
    // A missing element leaves the heap untouched and still counts as success; the heap is cleared
    // only once the element has been found.
    if (!ar.BeginElement(name))
        return true;
    if (!ar.IsReading()) {
        int32 count = heap.GetCount();
        ar.SerializeInt("m_LastElement", count);
        for (int32 position = 1; position <= heap.GetCount(); ++position) {
            const int32 slot = heap.GetSlotAt(position);
            // Record and key are copied to locals because the archive calls take references they
            // could write to, and the key must not change behind the heap's back.
            TRecord record = heap.GetRecord(slot);
            int32 key = heap.GetKey(slot);
            ar.SerializeNamedMember("data", record);
            ar.SerializeInt("prio", key);
        }
        ar.EndElement(name);
        return true;
    }
    // From here on the stored records replace the old ones. A record is pushed only when its key
    // arrives, so it waits in pending between the two elements.
    heap.Clear();
    TRecord pending {};
    bool hasPending = false;
    ForEachChildElement(ar, [&](const CZQString& childName) {
        const char* text = childName.GetString();
        // Only the first four characters are compared, so names that merely begin with data or
        // prio are accepted too.
        if (std::strncmp(text, "data", 4) == 0) {
            // Reset for each record, so a member absent from this element takes its default and
            // not the value of the record before.
            pending = TRecord {};
            pending.Serialize(ar);
            hasPending = true;
        } else if (std::strncmp(text, "prio", 4) == 0 && hasPending) {
            int32 key = 0;
            // The push needs a readable key and a record that the accept test lets through;
            // otherwise the record is dropped and loading goes on.
            if (ar.SerializeIntText(ar.GetCurrentNode(), key) && accept(pending))
                heap.Push(pending, key);
            // One key uses up one record, so a second prio without a new data element is ignored.
            hasPending = false;
        }
        return true;
    });
    ar.EndElement(name);
    return true;
}
} // namespace

// --- Records -------------------------------------------------------------------

bool CTimeEvent::Serialize(CInOut& ar)
{
    ar.SerializeInt("EID", m_EID);
    SerializeMessage(ar, m_Msg);
    ar.SerializeInt("time", m_Time);
    ar.SerializeInt("delta", m_Delta);
    return true;
}

bool CWorkerEvent::Serialize(CInOut& ar)
{
    ar.SerializeInt("EID", m_EID);
    SerializeMessage(ar, m_Msg);
    ar.SerializeInt("hid", m_HID);
    return true;
}

bool CFeedbackEventLink::Serialize(CInOut& ar)
{
    ar.SerializeInt("EID", m_EID);
    SerializeMessage(ar, m_Msg);
    ar.SerializeInt("FeedbackEventID", m_FeedbackEventID);
    ar.SerializeInt("IslandID", m_IslandID);
    ar.SerializeInt("TimeoutEventID", m_TimeoutEventID);
    return true;
}

// The wildcards work on the filter's side only. A filter {-1, SHIPARRIVED, 3, -1, -1} takes
// arrivals at island 3 for whichever object, player or module, but a filter that names player 2
// does not match an event whose own player is -1.
bool CGenericEventTarget::Matches(const CGenericEventTarget& event) const
{
    return (m_HID == -1 || m_HID == event.m_HID) && m_EventType == event.m_EventType &&
           (m_IslandID == -1 || m_IslandID == event.m_IslandID) &&
           (m_PlayerID == -1 || m_PlayerID == event.m_PlayerID) &&
           (m_ModuleID == -1 || m_ModuleID == event.m_ModuleID);
}

bool CGenericEventTarget::Serialize(CInOut& ar)
{
    ar.SerializeInt("hid", m_HID);
    if (ar.BeginElement("eventType")) {
        // By name; a name not in the list reads as None.
        CZQString name;
        // The bounds check keeps a type outside the enum from indexing past the name table.
        if (!ar.IsReading())
            name = m_EventType >= 0 && m_EventType < GENERICEVENT_COUNT ? g_GenericEventTypeNames[m_EventType] : "";
        // The type is assigned only on reading, so saving leaves the target unchanged.
        if (ar.SerializeString("GenericEventType", name) && ar.IsReading())
            m_EventType = FindNameIndex(name.GetString(), g_GenericEventTypeNames, GENERICEVENT_COUNT, 0);
        ar.EndElement("eventType");
    }
    ar.SerializeInt("islandID", m_IslandID);
    ar.SerializeInt("playerID", m_PlayerID);
    ar.SerializeInt("moduleID", m_ModuleID);
    return true;
}

bool CGenericEvent::Serialize(CInOut& ar)
{
    ar.SerializeInt("EID", m_EID);
    SerializeMessage(ar, m_Msg);
    ar.SerializeObjectMember("target", m_Target);
    return true;
}

bool CModuleSleepEvent::Serialize(CInOut& ar)
{
    // Must be asked before the members are read. It is true when writing, so the conversion below
    // touches loaded records only.
    const bool hasId = !ar.IsReading() || ar.HasElement("EID");
    ar.SerializeInt("EID", m_EID);
    ar.SerializeInt("moduleID", m_ModuleID);
    ar.SerializeInt("time", m_Time);
    if (!hasId) {
        // The older layout kept the event id where the module id is now.
        m_EID = m_ModuleID;
        // The module id is taken as the number part of the event id: a stored 1290 is 5 x 256 +
        // 10, so the event id becomes 1290 and the module id 5.
        m_ModuleID = m_EID >> 8;
    }
    return true;
}

// --- Ids -------------------------------------------------------------------------

int32 CEventManager::NewEventId(int32 kind)
{
    // Frame-time events count on their own, so scheduling them does not shift the numbers of the
    // other kinds, which share one counter and one stack of freed numbers.
    int32 number = 0;
    if (kind == KIND_FRAME_TIME) {
        number = m_FrameEventIDGenerator++;
    } else if (!m_RecycledNumbers.empty()) {
        number = m_RecycledNumbers.back();
        m_RecycledNumbers.pop_back();
    } else {
        number = m_EventIDGenerator++;
    }
    // Number 3 of kind 4 gives 772; the low byte returns the kind and a shift by 8 the number.
    // Since the kinds are not 0, no id is 0 and 0 can mean no event. The unsigned arithmetic
    // avoids signed overflow.
    return static_cast<int32>(static_cast<uint32>(number) * 256u + static_cast<uint32>(kind));
}

// Call this once per removed event: a number pushed twice would be given to two events. Frame-time
// ids must stay out, as their numbers come from the other counter. A freed number can return with
// the same kind and thus as the same id, so whoever keeps an id has to forget it once the event is
// gone.
void CEventManager::RecycleId(int32 id) { m_RecycledNumbers.push_back(id >> 8); }

void CEventManager::Dispatch(const CEventMsg& message)
{
    // Without an engine or a message the event simply passes; callers still recycle its id.
    if (m_GameEngine && !message.empty())
        m_GameEngine->DispatchEventMessage(message.data());
}

// --- Scheduling ------------------------------------------------------------------

int32 CEventManager::AddTimeEvent(const int32* message, int32 time, int32 delta)
{
    CTimeEvent event;
    event.m_EID = NewEventId(KIND_TIME);
    event.m_Msg = CopyMessage(message);
    event.m_Time = time;
    event.m_Delta = delta;
    // The heap orders by this key while RunTimeEvents tests m_Time in the record, so the two must
    // be equal.
    m_TimeEvents.Push(event, time);
    return event.m_EID;
}

int32 CEventManager::AddTimeEventIn(int32 delay, const int32* message)
{
    const int32 now = m_GameEngine ? m_GameEngine->GetGameTime() : 0;
    // With the clock at 5000, a delay of 250 makes the event due at 5250. Without an engine the
    // clock counts as 0.
    return AddTimeEvent(message, static_cast<int32>(static_cast<uint32>(now) + static_cast<uint32>(delay)), 0);
}

void CEventManager::InsertFrameTimeEvent(CTimeEvent event)
{
    // In front of the first record not earlier: among equal times the newest
    // comes first.
    auto at = std::find_if(m_FrameTimeEvents.begin(), m_FrameTimeEvents.end(),
                           [&](const CTimeEvent& other) { return other.m_Time >= event.m_Time; });
    // With 10, 20 and 30 in the list, a new 20 lands between the 10 and the old 20.
    // RunFrameTimeEvents looks only at the front and depends on this ascending order; a time later
    // than the others is appended.
    m_FrameTimeEvents.insert(at, std::move(event));
}

int32 CEventManager::AddFrameTimeEvent(const int32* message, int32 time, int32 delta)
{
    CTimeEvent event;
    event.m_EID = NewEventId(KIND_FRAME_TIME);
    event.m_Msg = CopyMessage(message);
    event.m_Time = time;
    event.m_Delta = delta;
    // Kept aside because the event itself is moved into the list on the next line.
    const int32 id = event.m_EID;
    InsertFrameTimeEvent(std::move(event));
    return id;
}

int32 CEventManager::AddModuleSleepEvent(int32 time, int32 moduleId)
{
    CModuleSleepEvent event;
    event.m_EID = NewEventId(KIND_MODULE_SLEEP);
    event.m_ModuleID = moduleId;
    event.m_Time = time;
    m_ModuleSleepEvents.Push(event, time);
    return event.m_EID;
}

// Shared by worker and free-unit events. Records are appended with rising stamps, so list order
// and stamp order agree, which FireListEvents needs to visit each record once.
int32 CEventManager::AddListEvent(std::list<CWorkerEvent>& list, int32 kind, const int32* message, int32 hid)
{
    CWorkerEvent event;
    event.m_EID = NewEventId(kind);
    event.m_Msg = CopyMessage(message);
    event.m_HID = hid;
    event.m_Stamp = m_NextStamp++;
    list.push_back(std::move(event));
    return list.back().m_EID;
}

int32 CEventManager::AddWorkerEvent(const int32* message, int32 hid)
{
    return AddListEvent(m_WorkerEvents, KIND_WORKER, message, hid);
}

int32 CEventManager::AddFreeUnitEvent(const int32* message, int32 hid)
{
    return AddListEvent(m_FreeUnitEvents, KIND_FREE_UNIT, message, hid);
}

int32 CEventManager::AddFeedbackEvent(int32 feedbackEventId, int32 islandId)
{
    // The timeout stays 0 until SetFeedbackTimeout is called with the id returned here. Links
    // carry no stamp because firing takes a single one and does not walk on.
    CFeedbackEventLink link;
    link.m_EID = NewEventId(KIND_FEEDBACK);
    link.m_FeedbackEventID = feedbackEventId;
    link.m_IslandID = islandId;
    m_FeedbackEvents.push_back(link);
    return link.m_EID;
}

void CEventManager::SetFeedbackTimeout(int32 feedbackId, int32 timeoutEventId)
{
    // Stores the id only; the link cancels the timeout stored last when it fires or is removed. An
    // unknown link id changes nothing.
    for (CFeedbackEventLink& link : m_FeedbackEvents)
        if (link.m_EID == feedbackId)
            link.m_TimeoutEventID = timeoutEventId;
}

int32 CEventManager::AddGenericEvent(const CGenericEventTarget& target, const int32* message)
{
    CGenericEvent event;
    event.m_EID = NewEventId(KIND_GENERIC);
    event.m_Msg = CopyMessage(message);
    event.m_Target = target;
    event.m_Stamp = m_NextStamp++;
    m_GenericEvents.push_back(std::move(event));
    return m_GenericEvents.back().m_EID;
}

// --- Removal ---------------------------------------------------------------------

void CEventManager::CancelEvent(int32 id)
{
    // The low byte selects the container: 772 & 0xFF is 4, so that id is looked up among the
    // worker events.
    switch (id & 0xFF) {
    case KIND_TIME:
        RemoveTimeEvent(id);
        break;
    case KIND_WORKER:
        RemoveWorkerEvent(id);
        break;
    case KIND_FRAME_TIME:
        RemoveFrameTimeEvent(id);
        break;
    case KIND_FREE_UNIT:
        RemoveFreeUnitEvent(id);
        break;
    case KIND_FEEDBACK:
        // Cancelling by id counts as forced, so the ambient event is removed from the grid and not
        // timed out.
        RemoveFeedbackEvent(id, true);
        break;
    case KIND_GENERIC:
        RemoveGenericEvent(id);
        break;
    case KIND_MODULE_SLEEP:
        RemoveModuleSleepEvent(id);
        break;
    default:
        break;
    }
}

void CEventManager::RemoveTimeEvent(int32 id)
{
    // Position 0 means not found. The id is recycled only after a hit, so cancelling the same
    // event twice cannot free its number twice.
    if (const int32 position = FindHeapPosition(m_TimeEvents, id)) {
        m_TimeEvents.GetRecord(m_TimeEvents.GetSlotAt(position)).m_Msg.clear();
        m_TimeEvents.RemoveAt(position);
        RecycleId(id);
    }
}

void CEventManager::RemoveModuleSleepEvent(int32 id)
{
    if (const int32 position = FindHeapPosition(m_ModuleSleepEvents, id)) {
        m_ModuleSleepEvents.RemoveAt(position);
        RecycleId(id);
    }
}

void CEventManager::RemoveListEvent(std::list<CWorkerEvent>& list, int32 id)
{
    auto found = std::find_if(list.begin(), list.end(), [id](const CWorkerEvent& e) { return e.m_EID == id; });
    // Leaving before RecycleId matters: RemoveObjectEvents tries ids in a list that does not hold
    // them, and those misses must not free a number.
    if (found == list.end())
        return;
    list.erase(found);
    RecycleId(id);
}

void CEventManager::RemoveWorkerEvent(int32 id) { RemoveListEvent(m_WorkerEvents, id); }

void CEventManager::RemoveObjectEvents(int32 hid)
{
    // The ids are collected first, because removing a record inside the loop would invalidate the
    // iterator standing on it.
    std::vector<int32> ids;
    for (const std::list<CWorkerEvent>* list : {&m_WorkerEvents, &m_FreeUnitEvents})
        for (const CWorkerEvent& event : *list)
            if (event.m_HID == hid)
                ids.push_back(event.m_EID);
    // An id is found in only one of the two lists, as the kind is part of it; the other call does
    // nothing. The numbers are freed worker events first, then free-unit, then generic ones, which
    // decides the ids drawn next.
    for (int32 id : ids) {
        RemoveListEvent(m_WorkerEvents, id);
        RemoveListEvent(m_FreeUnitEvents, id);
    }
    ids.clear();
    // An exact comparison without wildcard: an event whose target leaves the object open at -1 is
    // not dropped for a particular object.
    for (const CGenericEvent& event : m_GenericEvents)
        if (event.m_Target.m_HID == hid)
            ids.push_back(event.m_EID);
    for (int32 id : ids)
        RemoveGenericEvent(id);
}

void CEventManager::RemoveFreeUnitEvent(int32 id) { RemoveListEvent(m_FreeUnitEvents, id); }

void CEventManager::RemoveFrameTimeEvent(int32 id)
{
    // Kind 5 numbers are never reused.
    auto found = std::find_if(m_FrameTimeEvents.begin(), m_FrameTimeEvents.end(),
                              [id](const CTimeEvent& e) { return e.m_EID == id; });
    if (found != m_FrameTimeEvents.end())
        m_FrameTimeEvents.erase(found);
}

void CEventManager::RemoveGenericEvent(int32 id)
{
    auto found = std::find_if(m_GenericEvents.begin(), m_GenericEvents.end(),
                              [id](const CGenericEvent& e) { return e.m_EID == id; });
    if (found == m_GenericEvents.end())
        return;
    m_GenericEvents.erase(found);
    RecycleId(id);
}

void CEventManager::RemoveFeedbackEvent(int32 id, bool forced)
{
    auto found = std::find_if(m_FeedbackEvents.begin(), m_FeedbackEvents.end(),
                              [id](const CFeedbackEventLink& l) { return l.m_EID == id; });
    if (found == m_FeedbackEvents.end())
        return;
    // Copied because the erase destroys the record. The link is gone before the timeout and the
    // grid are handled, so a nested call with the same id finds nothing and cannot recycle it
    // again.
    const CFeedbackEventLink link = *found;
    m_FeedbackEvents.erase(found);
    // The timeout's number is freed here and the link's at the end, so the link's is reused first:
    // with link 2056 (number 8) and timeout 2305 (number 9), the next shared number drawn is 8,
    // unless the grid call draws or frees some in between.
    if (link.m_TimeoutEventID != 0)
        CancelEvent(link.m_TimeoutEventID);
    // A missing island or grid only skips the grid's part.
    CWorldManager* world = m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr;
    CIsland* island = world ? world->GetIsland(link.m_IslandID) : nullptr;
    if (CFeedbackGrid* grid = island ? island->GetFeedbackGrid() : nullptr) {
        if (forced)
            grid->RemoveEvent(link.m_FeedbackEventID, true);
        else
            grid->TimeOutEvent(link.m_FeedbackEventID);
    }
    RecycleId(id);
}

// --- Firing ----------------------------------------------------------------------

// The walks below visit only the records present when they began, in their
// order, skip those a handler removed meanwhile and never reach those added
// during the walk: after each dispatch the walk looks again for the first
// record past the last one visited whose stamp is older than the walk.

void CEventManager::FireListEvents(std::list<CWorkerEvent>& list, int32 hid)
{
    // Records added by handlers get stamps from this value on and are skipped. With stamps 3, 5
    // and 8 and the next stamp 9, suppose the handler of 3 removes 5 and adds 9: the walk
    // restarts, passes over 9 and goes on with 8.
    const uint32 limit = m_NextStamp;
    uint32 visited = 0;
    auto it = list.begin();
    while (it != list.end()) {
        if (it->m_Stamp <= visited || it->m_Stamp >= limit) {
            ++it;
            continue;
        }
        // Marked before the object is compared, so records of other objects are not examined again
        // after a restart.
        visited = it->m_Stamp;
        if (it->m_HID != hid) {
            ++it;
            continue;
        }
        // Moved out and erased before the dispatch, so the handler can change the list freely and
        // cannot fire this record a second time.
        CWorkerEvent event = std::move(*it);
        list.erase(it);
        Dispatch(event.m_Msg);
        // Recycled after the dispatch, so events scheduled by the handler cannot receive the id
        // that is just being fired.
        RecycleId(event.m_EID);
        // The handler may have erased whichever node came next, so no old iterator is kept; the
        // stamps find the place again.
        it = list.begin();
    }
}

void CEventManager::FireWorkerEvents(int32 hid) { FireListEvents(m_WorkerEvents, hid); }

void CEventManager::FireFreeUnitEvents(int32 hid) { FireListEvents(m_FreeUnitEvents, hid); }

// The same stamp walk as FireListEvents, but over a vector and by index, since a handler that adds
// an event can reallocate the storage.
void CEventManager::RemoveEvents(const CGenericEventTarget& filter, int32 value)
{
    const uint32 limit = m_NextStamp;
    uint32 visited = 0;
    size_t index = 0;
    while (index < m_GenericEvents.size()) {
        CGenericEvent& record = m_GenericEvents[index];
        if (record.m_Stamp <= visited || record.m_Stamp >= limit) {
            ++index;
            continue;
        }
        visited = record.m_Stamp;
        if (!filter.Matches(record.m_Target)) {
            ++index;
            continue;
        }
        // Moved to a local because the reference into the vector is dead after the erase.
        CGenericEvent event = std::move(record);
        m_GenericEvents.erase(m_GenericEvents.begin() + static_cast<std::ptrdiff_t>(index));
        // The fourth argument is word 5, after type and count: with value 7, {254, 4, 1, 2, 0, 0}
        // goes out as {254, 4, 1, 2, 0, 7}. Shorter messages are sent unchanged.
        if (event.m_Msg.size() >= 6 && event.m_Msg[1] >= 4)
            event.m_Msg[5] = value;
        Dispatch(event.m_Msg);
        RecycleId(event.m_EID);
        // Checked after dispatch and recycling, so the single event of a module filter is fully
        // finished before leaving.
        if (filter.m_ModuleID != -1)
            return;
        index = 0;
    }
}

void CEventManager::FireFeedbackEvent(int32 feedbackEventId, int32 a, int32 b)
{
    auto found = std::find_if(m_FeedbackEvents.begin(), m_FeedbackEvents.end(),
                              [feedbackEventId](const CFeedbackEventLink& l) {
                                  return l.m_FeedbackEventID == feedbackEventId;
                              });
    if (found == m_FeedbackEvents.end())
        return;
    // The link leaves the container and its timeout is cancelled before the dispatch, so the
    // handler meets neither. The grid is not touched on this path, unlike in RemoveFeedbackEvent.
    const CFeedbackEventLink link = *found;
    m_FeedbackEvents.erase(found);
    if (link.m_TimeoutEventID != 0)
        CancelEvent(link.m_TimeoutEventID);
    const CEventMsg message = {kAIEngineMessage, 4, 1, 2, a, b};
    Dispatch(message);
    // The link's number comes back after the dispatch, whereas the timeout's was already free for
    // events the handler scheduled.
    RecycleId(link.m_EID);
}

void CEventManager::RunTimeEvents(int32 now)
{
    while (!m_TimeEvents.IsEmpty()) {
        const int32 slot = m_TimeEvents.GetTop();
        // An event due exactly now fires. The top is read afresh each round, so an event that a
        // handler schedules for now or earlier still fires in this run.
        if (m_TimeEvents.GetRecord(slot).m_Time > now)
            break;
        CTimeEvent event = std::move(m_TimeEvents.GetRecord(slot));
        m_TimeEvents.Pop();
        // The next link of a repeating event takes its id before the fired one is recycled.
        int32 next = 0;
        // A late repeating event catches up one interval at a time: due at 100 with delta 50 and
        // now 220, it fires for 100, 150 and 200 and leaves one due at 250. Each repetition has a
        // new id, so the id first returned does not cancel the later ones. The message is copied
        // here and is still intact for the dispatch below.
        if (NextRepeatTime(event, next))
            AddTimeEvent(MessageData(event.m_Msg), next, event.m_Delta);
        Dispatch(event.m_Msg);
        RecycleId(event.m_EID);
    }
}

void CEventManager::RunModuleSleepEvents(int32 now)
{
    while (!m_ModuleSleepEvents.IsEmpty()) {
        const int32 slot = m_ModuleSleepEvents.GetTop();
        // Copied because the pop gives up the slot. These events do not repeat; a module that
        // wants to sleep again has to be scheduled again.
        const CModuleSleepEvent event = m_ModuleSleepEvents.GetRecord(slot);
        if (event.m_Time > now)
            break;
        m_ModuleSleepEvents.Pop();
        const CEventMsg message = {kAIEngineMessage, 3, 1, 1, event.m_ModuleID};
        Dispatch(message);
        RecycleId(event.m_EID);
    }
}

void CEventManager::RunFrameTimeEvents(int32 now)
{
    // Reads the front on every round, so due events added by a handler join this run. Repeats are
    // queued before the dispatch as in RunTimeEvents, but no id is recycled.
    while (!m_FrameTimeEvents.empty() && m_FrameTimeEvents.front().m_Time <= now) {
        CTimeEvent event = std::move(m_FrameTimeEvents.front());
        m_FrameTimeEvents.pop_front();
        int32 next = 0;
        if (NextRepeatTime(event, next))
            AddFrameTimeEvent(MessageData(event.m_Msg), next, event.m_Delta);
        Dispatch(event.m_Msg);
    }
}

// --- Queries ---------------------------------------------------------------------

int32 CEventManager::CountEventsWithId(int32 id) const
{
    int32 count = 0;
    // The comparisons add 1 for a hit and 0 otherwise.
    for (int32 position = 1; position <= m_ModuleSleepEvents.GetCount(); ++position)
        count += m_ModuleSleepEvents.GetRecord(m_ModuleSleepEvents.GetSlotAt(position)).m_EID == id;
    for (const CFeedbackEventLink& link : m_FeedbackEvents)
        count += link.m_EID == id;
    for (const CGenericEvent& event : m_GenericEvents)
        count += event.m_EID == id;
    for (const CWorkerEvent& event : m_WorkerEvents)
        count += event.m_EID == id;
    for (const CWorkerEvent& event : m_FreeUnitEvents)
        count += event.m_EID == id;
    // Only the number is compared, not the kind. For id 772, one live event and one freed entry of
    // number 3 give 1 - 1000 = -999, so a negative result reveals a number that has been released.
    for (const int32 number : m_RecycledNumbers)
        if (number == (id >> 8))
            count -= 1000;
    return count;
}

std::vector<CTimeEvent> CEventManager::GetTimeEvents() const { return HeapRecords(m_TimeEvents); }

std::vector<CModuleSleepEvent> CEventManager::GetModuleSleepEvents() const { return HeapRecords(m_ModuleSleepEvents); }

bool CEventManager::DumpTimeEvents() const
{
    // Replaces an earlier log. The binary mode keeps line ends as a bare newline on every
    // platform.
    FILE* file = std::fopen("timeventlog.txt", "wb");
    if (!file)
        return false;
    for (const CTimeEvent& event : GetTimeEvents()) {
        // An event without message words leaves an empty line, so the lines still match the heap
        // positions.
        for (const int32 word : event.m_Msg)
            std::fprintf(file, "%d\t;", word);
        std::fputs("\n", file);
    }
    std::fclose(file);
    return true;
}

// --- Savegame --------------------------------------------------------------------

void CEventManager::RestampLoadedRecords()
{
    // Stamps continue from the current counter and rise in container order, as the walks expect.
    // They need to be comparable only within one container, as a walk looks at just one.
    for (CWorkerEvent& event : m_WorkerEvents)
        event.m_Stamp = m_NextStamp++;
    for (CWorkerEvent& event : m_FreeUnitEvents)
        event.m_Stamp = m_NextStamp++;
    for (CGenericEvent& event : m_GenericEvents)
        event.m_Stamp = m_NextStamp++;
}

bool CEventManager::SerializeTimeHeap(CInOut& ar)
{
    // A time event without a message would have nothing to dispatch.
    return SerializeHeap(ar, "EM.m_TimeEvents", m_TimeEvents, [](const CTimeEvent& e) { return !e.m_Msg.empty(); });
}

bool CEventManager::SerializeModuleSleepHeap(CInOut& ar)
{
    // No record is turned away, since the wake-up message is built from the module id when the
    // event fires.
    return SerializeHeap(ar, "EM.m_ModuleSleepEvents", m_ModuleSleepEvents, [](const CModuleSleepEvent&) { return true; });
}

bool CEventManager::Serialize(CInOut& ar)
{
    bool result = true;
    // Read before the freed numbers, which are checked against this generator further down.
    ar.SerializeInt("EM.m_EventIDGenerator", m_EventIDGenerator);
    ar.SerializeInt("EM.m_FrameEventIDGenerator", m_FrameEventIDGenerator);
    result &= SerializeTimeHeap(ar);
    const auto list = [&](const char* name, auto& items) {
        // A missing element keeps the container; a list read without a
        // current node fails.
        if (!ar.IsReading() || ar.HasElement(name))
            result &= ar.SerializeMemberList(name, items);
    };
    list("EM.m_WorkerEvents", m_WorkerEvents);
    list("EM.m_FreeUnitEvents", m_FreeUnitEvents);
    // Loaded in stored order without sorting, so the saved list must already ascend by time for
    // RunFrameTimeEvents.
    list("EM.m_FrameTimeEvents", m_FrameTimeEvents);
    list("EM.m_FeedbackEvents", m_FeedbackEvents);
    list("EM.m_GenericEvents", m_GenericEvents);
    result &= SerializeModuleSleepHeap(ar);
    // The freed numbers are saved after the stored layout's elements: without
    // them a loaded game hands out other ids than the running one would, and
    // what keeps an id (a sleeping script) no longer runs on as saved. A
    // savegame without the element reads as an empty stack.
    std::vector<int32> recycled = m_RecycledNumbers;
    // Goes through a copy, so loaded numbers can be checked before they enter the real stack.
    ar.SerializeArrayMember("EM.m_RecycledNumbers", recycled, CInOut::OPTIONAL);
    if (ar.IsReading()) {
        // Records left without a message are dropped, so nothing dispatches
        // a missing block; a free-unit event may have none.
        const auto noMessage = [](const auto& event) { return event.m_Msg.empty(); };
        // Feedback links are left out of this filter as well, because their message is built on
        // firing and the stored one is empty.
        m_WorkerEvents.remove_if(noMessage);
        m_FrameTimeEvents.remove_if(noMessage);
        std::erase_if(m_GenericEvents, noMessage);
        // A number the generator has not handed out yet would come back twice.
        m_RecycledNumbers.clear();
        // The order is kept, so the last stored number is again the first reused. With the
        // generator at 10, a saved 4, 12, 7 becomes 4, 7 and the next shared id uses number 7.
        for (const int32 number : recycled)
            if (number >= 0 && number < m_EventIDGenerator)
                m_RecycledNumbers.push_back(number);
        // Runs after the drops, so only records that stay receive a stamp.
        RestampLoadedRecords();
    }
    return result;
}
