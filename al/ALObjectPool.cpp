/*
 * Pairs game objects with reusable render objects and works out what has to be sent for each.
 * SetParameters moves a known object's record from the clean map to the dirty list, or parks the
 * parameters of an unknown object as pending. PrepareRenderRecords gives pending objects a record,
 * turns the dirty records into updates and files them as clean again. Records and parameter sets
 * are borrowed from the owning pool manager and handed back to it, and render ids without an
 * object wait in the spare list.
 */
#include "al/ALObjectPool.h"

#include "al/ALObjectPoolManager.h"

#include <algorithm>
#include <cstring>

namespace {

// Position, rotation, scale and colour: the twelve floats after the time.
bool PlacementDiffers(const CRenderParameters::MovementInfo& a, const CRenderParameters::MovementInfo& b)
{
    // Compares bytes, not numbers, so 0.0 and -0.0 count as different. The 48 bytes run from
    // m_Position through the members behind it, which the assertion below ties to the end of
    // m_Color.
    return std::memcmp(a.m_Position, b.m_Position, 48) != 0;
}

static_assert(offsetof(CRenderParameters::MovementInfo, m_Color) + 16 - offsetof(CRenderParameters::MovementInfo, m_Position) == 48);

} // namespace

// The collected render ids are dropped here, so a caller that needs them must call ReleaseAll
// itself first. The owner must still exist, since the records go back to it.
CALObjectPool::~CALObjectPool()
{
    std::vector<int32> ids;
    ReleaseAll(ids);
}

bool CALObjectPool::ParametersDiffer(const CRenderParameters& record, const CRenderParameters& next)
{
    // An object that was gliding is sent again, so it comes to rest where it stopped.
    if (record.m_MovementInfosCount == CRenderParameters::kInterpolated &&
        PlacementDiffers(record.m_MovementInfos[0], record.m_MovementInfos[1]))
        return true;
    return PlacementDiffers(record.m_MovementInfos[0], next.m_MovementInfos[0]) ||
           record.m_RenderFlags != next.m_RenderFlags || record.m_Conditions != next.m_Conditions ||
           record.m_Damage != next.m_Damage;
}

bool CALObjectPool::SequenceChanged(const CRenderParameters& record, const CRenderParameters& next)
{
    // A sequence that starts in the future is not reported yet. With a start of 500 the answer is
    // false at time 400, and at time 500 the sequence is compared with the record.
    if (next.m_CurSequenceID == -1 || next.m_CurSequenceStartTime > next.m_CurrentTime)
        return false;
    return next.m_CurSequenceID != record.m_CurSequenceID ||
           next.m_CurSequenceStartTime != record.m_CurSequenceStartTime;
}

bool CALObjectPool::SpeedChanged(const CRenderParameters& record, const CRenderParameters& next)
{
    return record.m_CurSequenceSpeed != next.m_CurSequenceSpeed;
}

// Marks add up: a flag set by an earlier call stays set until PrepareRenderRecords has copied the
// data out.
void CALObjectPool::Mark(PoolObjectRenderStruct& record, const CRenderParameters& next)
{
    CRenderParameters& kept = record.m_Parameters;
    // All four comparisons run before the record is written, because the copying below would make
    // the two sides equal.
    const bool sequence = SequenceChanged(kept, next);
    // A sequence change carries its speed along, so a separate speed mark is needed only without
    // one.
    const bool speed = !sequence && SpeedChanged(kept, next);
    const bool glyph = kept.m_GlyphIndex != next.m_GlyphIndex;
    const bool transform = ParametersDiffer(kept, next);
    // Time and owner key are taken over without a mark, so a change in them alone does not cause
    // the full parameters to be sent.
    kept.m_CurrentTime = next.m_CurrentTime;
    kept.m_OwnerKey = next.m_OwnerKey;
    if (transform) {
        // The sequence fields follow their own marks: a sequence that has not
        // started yet must still be seen as new when its start comes.
        const int32 id = kept.m_CurSequenceID;
        const int32 start = kept.m_CurSequenceStartTime;
        const float pace = kept.m_CurSequenceSpeed;
        const uint8 shownGlyph = kept.m_GlyphIndex;
        kept = next;
        kept.m_CurSequenceID = id;
        kept.m_CurSequenceStartTime = start;
        kept.m_CurSequenceSpeed = pace;
        kept.m_GlyphIndex = shownGlyph;
        record.m_ParametersChanged = true;
    }
    if (sequence) {
        kept.m_CurSequenceID = next.m_CurSequenceID;
        kept.m_CurSequenceStartTime = next.m_CurSequenceStartTime;
        kept.m_CurSequenceSpeed = next.m_CurSequenceSpeed;
        record.m_SequenceChanged = true;
    } else if (speed) {
        kept.m_CurSequenceSpeed = next.m_CurSequenceSpeed;
        record.m_SpeedChanged = true;
    }
    if (glyph) {
        kept.m_GlyphIndex = next.m_GlyphIndex;
        record.m_GlyphChanged = true;
    }
}

// An object is in at most one of the clean map, the dirty list and the pending list, and the three
// searches here keep it so.
void CALObjectPool::SetParameters(int32 objectID, const CRenderParameters& parameters)
{
    const auto clean = m_Clean.find(objectID);
    if (clean != m_Clean.end()) {
        PoolObjectRenderStruct* record = clean->second;
        m_Clean.erase(clean);
        Mark(*record, parameters);
        record->m_ObjectID = objectID;
        // The record becomes dirty even if nothing differed. This also keeps it from being handed
        // to a new object in TakeRecord.
        m_Dirty.push_back(record);
        return;
    }
    // A second call before the hand-over goes into what the first left, so
    // one object never gets two records (and two render objects).
    for (PoolObjectRenderStruct* record : m_Dirty)
        if (record->m_ObjectID == objectID) {
            Mark(*record, parameters);
            return;
        }
    for (auto& [id, waiting] : m_Pending)
        if (id == objectID) {
            *waiting = parameters;
            return;
        }
    // The parameters are copied into a borrowed set, so the caller's need not outlive the call.
    // Choosing a record waits until PrepareRenderRecords, when it is known which records stayed
    // clean.
    CRenderParameters* copy = m_Owner->TakeParameterSet();
    *copy = parameters;
    m_Pending.emplace_back(objectID, copy);
}

CALObjectPool::PoolObjectRenderStruct* CALObjectPool::TakeRecord()
{
    // Records still clean at this point belong to objects that got no parameters since the last
    // hand-over. If 3 and 7 are clean, only 7 is set and 9 is new, 9 takes over the record of 3,
    // and 3 counts as unknown when it is next set.
    if (!m_Clean.empty()) {
        // The render object of the object with the smallest id serves the new one.
        PoolObjectRenderStruct* record = m_Clean.begin()->second;
        m_Clean.erase(m_Clean.begin());
        return record;
    }
    // A record from the manager may hold old data, so it is reset before a spare render id is put
    // in.
    PoolObjectRenderStruct* record = m_Owner->TakeRenderStruct();
    *record = PoolObjectRenderStruct();
    if (!m_Spares.empty()) {
        record->m_RenderID = m_Spares.back();
        m_Spares.pop_back();
    }
    return record;
}

// Appends one update for each pending or dirty object, leaving earlier entries of out alone.
void CALObjectPool::PrepareRenderRecords(std::vector<PoolObjectRenderUpdate>& out)
{
    for (auto& [id, waiting] : m_Pending) {
        PoolObjectRenderStruct* record = TakeRecord();
        record->m_Parameters = *waiting;
        // A reused record still describes its former object, so everything is marked for sending.
        // Speed is left unmarked because it travels with the sequence.
        record->m_ParametersChanged = true;
        record->m_SequenceChanged = true;
        record->m_GlyphChanged = true;
        record->m_SpeedChanged = false;
        record->m_ObjectID = id;
        m_Dirty.push_back(record);
    }
    for (auto& entry : m_Pending)
        m_Owner->GiveParameterSet(entry.second);
    m_Pending.clear();

    for (PoolObjectRenderStruct* record : m_Dirty) {
        // A record can become dirty while it still has no render object. Whether it gets a spare
        // or stays at -1, the render side does not show this object's state yet, so all of it is
        // sent.
        if (record->m_RenderID == -1) {
            if (!m_Spares.empty()) {
                record->m_RenderID = m_Spares.back();
                m_Spares.pop_back();
            }
            record->m_ParametersChanged = true;
            record->m_SequenceChanged = true;
            record->m_GlyphChanged = true;
        }
        PoolObjectRenderUpdate update;
        update.m_RenderID = record->m_RenderID;
        update.m_ObjectID = record->m_ObjectID;
        const CRenderParameters& kept = record->m_Parameters;
        if (record->m_ParametersChanged) {
            update.m_Parameters = kept;
            update.m_ParametersChanged = true;
            record->m_ParametersChanged = false;
        }
        if (record->m_SequenceChanged) {
            // With no sequence there is nothing to send, and the mark is dropped all the same.
            if (kept.m_CurSequenceID != -1) {
                update.m_Parameters.m_CurSequenceID = kept.m_CurSequenceID;
                update.m_Parameters.m_CurSequenceStartTime = kept.m_CurSequenceStartTime;
                update.m_Parameters.m_CurSequenceSpeed = kept.m_CurSequenceSpeed;
                update.m_SequenceChanged = true;
                // The speed has just gone out with the sequence, so the block below must not send
                // it again.
                record->m_SpeedChanged = false;
            }
            record->m_SequenceChanged = false;
        }
        if (record->m_SpeedChanged) {
            update.m_Parameters.m_CurSequenceSpeed = kept.m_CurSequenceSpeed;
            update.m_SpeedChanged = true;
            record->m_SpeedChanged = false;
        }
        if (record->m_GlyphChanged) {
            update.m_Parameters.m_GlyphIndex = kept.m_GlyphIndex;
            update.m_GlyphChanged = true;
            record->m_GlyphChanged = false;
        }
        update.m_Parameters.m_OwnerKey = kept.m_OwnerKey;
        // An id of -1 tells the receiver that no render object exists for this record, so the
        // configuration name goes along.
        if (update.m_RenderID == -1)
            update.m_Configuration = m_Name;
        out.push_back(std::move(update));
        // Filing the record under its object id makes it clean, and free for another object if
        // this one is not set before the next hand-over.
        m_Clean[record->m_ObjectID] = record;
    }
    m_Dirty.clear();
}

// Returns the render id the caller now has to deal with. The result is -1 if the pool kept the id
// as a spare, if there was no render object, or if the object was unknown or only pending.
int32 CALObjectPool::RemoveObject(int32 objectID, bool keepRenderObject)
{
    PoolObjectRenderStruct* record = nullptr;
    if (const auto clean = m_Clean.find(objectID); clean != m_Clean.end()) {
        record = clean->second;
        m_Clean.erase(clean);
    } else if (const auto dirty = std::find_if(m_Dirty.begin(), m_Dirty.end(),
                                               [objectID](const PoolObjectRenderStruct* r) {
                                                   return r->m_ObjectID == objectID;
                                               });
               dirty != m_Dirty.end()) {
        record = *dirty;
        m_Dirty.erase(dirty);
    }
    // Waiting parameters of an object that goes are dropped with it.
    std::erase_if(m_Pending, [this, objectID](const std::pair<int32, CRenderParameters*>& entry) {
        if (entry.first != objectID)
            return false;
        m_Owner->GiveParameterSet(entry.second);
        return true;
    });
    if (!record)
        return -1;
    // The id is read before the record goes back to the manager, after which the record must not
    // be touched.
    const int32 renderID = record->m_RenderID;
    m_Owner->GiveRenderStruct(record);
    if (!keepRenderObject)
        return renderID;
    if (renderID != -1)
        m_Spares.push_back(renderID);
    return -1;
}

// Appends the render ids of all records and the spares to out, and leaves the pool empty, so a
// second call adds nothing.
void CALObjectPool::ReleaseAll(std::vector<int32>& out)
{
    for (PoolObjectRenderStruct* record : m_Dirty) {
        if (record->m_RenderID != -1)
            out.push_back(record->m_RenderID);
        m_Owner->GiveRenderStruct(record);
    }
    for (auto& [id, record] : m_Clean) {
        if (record->m_RenderID != -1)
            out.push_back(record->m_RenderID);
        m_Owner->GiveRenderStruct(record);
    }
    for (auto& entry : m_Pending)
        m_Owner->GiveParameterSet(entry.second);
    out.insert(out.end(), m_Spares.begin(), m_Spares.end());
    m_Dirty.clear();
    m_Clean.clear();
    m_Pending.clear();
    m_Spares.clear();
}

// An object whose parameters are only pending has no record yet and gives null. The pointer is
// good only while the pool keeps the record.
const CALObjectPool::PoolObjectRenderStruct* CALObjectPool::FindRecord(int32 objectID) const
{
    if (const auto clean = m_Clean.find(objectID); clean != m_Clean.end())
        return clean->second;
    for (const PoolObjectRenderStruct* record : m_Dirty)
        if (record->m_ObjectID == objectID)
            return record;
    return nullptr;
}
