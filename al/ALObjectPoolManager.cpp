/*
 * Turns requests from game code into render commands in stages. Calls append to written lists
 * under m_Lock, CommitQueuedCommands moves the static commands on, CollectPooledObjects turns pool
 * changes into m_Updates, and ApplyQueuedCommands writes both sides out, pooled first. An object
 * keeps its id when a command moves it between m_StaticObjects and m_PooledObjects. m_Pools owns
 * the pools while m_PooledObjects only points at them, so the pooled objects must leave before
 * DestroyPools. Several methods call others that take m_Lock again, so the lock has to be
 * re-entrant.
 */
#include "al/ALObjectPoolManager.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "al/ALRenderObjectWriter.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int32 kFirstObjectID = 1000;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Both kinds carry a new id for an object not yet in m_StaticObjects. ApplyCommand therefore
// handles them before its lookup, and ClearStaticObjects has to give the id back when it drops
// one.
bool IsCreation(int32 kind)
{
    return kind == CALObjectPoolManager::kAddStatic || kind == CALObjectPoolManager::kAddInstanced;
}

// The written list into the list to apply, keeping the order.
template <class T>
void MoveInto(std::vector<T>& written, std::vector<T>& target)
{
    // With nothing waiting, the swap hands over the whole buffer without moving elements and
    // leaves written empty.
    if (target.empty()) {
        target.swap(written);
        return;
    }
    // A list that was not applied yet stays in front: [A, B] waiting and [C] written gives [A, B,
    // C]. A change must never overtake the creation of its object, or the id would not be found.
    target.insert(target.end(), std::make_move_iterator(written.begin()), std::make_move_iterator(written.end()));
    written.clear();
}

// A command that carries one value for an object.
ALStaticObjectCommand ValueCommand(int32 kind, int32 id, int32 value)
{
    // Only m_ValueA is filled, so ApplyCommand has to read the kinds built here from that field.
    // Sequence and glyph commands use m_ValueC instead and are built by their own setters.
    ALStaticObjectCommand command;
    command.m_Kind = kind;
    command.m_ObjectID = id;
    command.m_ValueA = value;
    return command;
}

} // namespace

CALObjectPoolManager::CALObjectPoolManager(CALImplementation* layer) : m_Layer(layer)
{
    m_ObjectIDs.Reset(kFirstObjectID);
}

CALObjectPoolManager::~CALObjectPoolManager()
{
    // The pooled objects go first because their removal calls into the pools, which DestroyPools
    // then deletes.
    RemoveAllPooledObjects();
    ClearStaticObjects();
    DestroyPools();
    // Removals that never came due still hold records from m_RemovalRecords, so they are given
    // back before the list is emptied.
    for (ALStaticObjectRemoveStruct* record : m_TimedRemovals)
        m_RemovalRecords.Free(record);
    m_TimedRemovals.clear();
}

CALRenderObjectWriter* CALObjectPoolManager::Writer() const
{
    // Null without a layer. Callers test the result and skip the render work; a writer that is not
    // null also proves that m_Layer is set.
    return m_Layer ? m_Layer->GetRenderObjectWriter() : nullptr;
}

CMessageQueue* CALObjectPoolManager::RenderQueue() const
{
    return m_Layer ? m_Layer->GetWriterQueue() : nullptr;
}

void CALObjectPoolManager::RecordConfig(const CZQString& configuration) const
{
    // A configuration without a string is recorded as the empty name, so the writer gets no null
    // pointer.
    if (CALRenderObjectWriter* writer = Writer())
        writer->RecordConfig(configuration.GetString() ? configuration.GetString() : "");
}

void CALObjectPoolManager::Queue(const ALStaticObjectCommand& command)
{
    // One list serves every kind of command, so changes to an object are applied in the order they
    // were queued.
    CScopedLock lock(m_Lock);
    m_WrittenCommands.push_back(command);
}

void CALObjectPoolManager::QueueSimple(int32 kind, int32 id)
{
    ALStaticObjectCommand command;
    command.m_Kind = kind;
    command.m_ObjectID = id;
    Queue(command);
}

// The id is drawn here and returned before the render object exists. The caller can queue moves or
// colours on it at once, because they land behind this creation in the same list.
int32 CALObjectPoolManager::AddCreation(int32 kind, const CZQString& configuration, const float position[3],
                                        const float rotation[4], float scale)
{
    RecordConfig(configuration);
    ALStaticObjectCommand command;
    command.m_Kind = kind;
    command.m_ObjectID = m_ObjectIDs.GetNewID();
    // The arrays are copied into the command, so the caller's may go out of scope after the call.
    // They must hold three and four floats.
    std::memcpy(command.m_Position, position, sizeof(command.m_Position));
    std::memcpy(command.m_Rotation, rotation, sizeof(command.m_Rotation));
    command.m_Scale = scale;
    command.m_Configuration = configuration;
    Queue(command);
    return command.m_ObjectID;
}

int32 CALObjectPoolManager::AddStaticObject(const CZQString& configuration, const float position[3],
                                            const float rotation[4], float scale, int32 lifetime)
{
    const int32 id = AddCreation(kAddStatic, configuration, position, rotation, scale);
    // A lifetime of zero or less means the object stays until it is removed explicitly. With 5000
    // at game time 12000 the due time is 17000.
    if (lifetime > 0)
        ScheduleRemoval(id, (m_Layer ? m_Layer->GetGameTime() : 0) + lifetime);
    return id;
}

int32 CALObjectPoolManager::AddInstancedStaticObject(const CZQString& configuration, const float position[3],
                                                     const float rotation[4], float scale)
{
    return AddCreation(kAddInstanced, configuration, position, rotation, scale);
}

void CALObjectPoolManager::ScheduleRemoval(int32 id, int32 dueTime)
{
    CScopedLock lock(m_Lock);
    ALStaticObjectRemoveStruct* record = m_RemovalRecords.Allocate();
    record->m_ObjectID = id;
    record->m_DueTime = dueTime;
    // Before the first record that is not earlier: equal times come out newest first.
    const auto at = std::find_if(m_TimedRemovals.begin(), m_TimedRemovals.end(),
                                 [dueTime](const ALStaticObjectRemoveStruct* r) { return r->m_DueTime >= dueTime; });
    // Inserting in order keeps the earliest record in front, which lets the commit stop at the
    // first one not yet due. With 100, 200, 200 in the list, a new 200 goes to index 1.
    m_TimedRemovals.insert(at, record);
}

void CALObjectPoolManager::RemoveStaticObject(int32 id)
{
    QueueSimple(kRemoveStatic, id);
}

void CALObjectPoolManager::RemoveStaticObjectLater(int32 id, int32 delay)
{
    // Even a delay of 0 goes through the timed list and waits for a commit at a later game time,
    // while RemoveStaticObject queues its command directly.
    ScheduleRemoval(id, (m_Layer ? m_Layer->GetGameTime() : 0) + delay);
}

void CALObjectPoolManager::MoveStaticObject(int32 id, const float position[3], const float rotation[4], float scale)
{
    ALStaticObjectCommand command;
    command.m_Kind = kMoveStatic;
    command.m_ObjectID = id;
    std::memcpy(command.m_Position, position, sizeof(command.m_Position));
    std::memcpy(command.m_Rotation, rotation, sizeof(command.m_Rotation));
    command.m_Scale = scale;
    Queue(command);
}

void CALObjectPoolManager::MoveStaticObjectToPool(int32 id, const CZQString& configuration)
{
    ALStaticObjectCommand command;
    command.m_Kind = kStaticToPooled;
    command.m_ObjectID = id;
    command.m_Configuration = configuration;
    Queue(command);
}

void CALObjectPoolManager::MovePooledObjectToStatic(int32 id, const CZQString& configuration)
{
    ALStaticObjectCommand command;
    command.m_Kind = kPooledToStatic;
    command.m_ObjectID = id;
    command.m_Configuration = configuration;
    Queue(command);
}

void CALObjectPoolManager::SetObjectRenderFlags(int32 id, int32 flags)
{
    Queue(ValueCommand(kRenderFlags, id, flags));
}

void CALObjectPoolManager::SetObjectColor(int32 id, const float colour[4])
{
    ALStaticObjectCommand command;
    command.m_Kind = kColor;
    command.m_ObjectID = id;
    // The colour is packed when queued, so the command carries one integer. For example {1, 0.5,
    // 0, 1} gives the A, R, G, B bytes 255, 255, 127, 0, since 127.5 is truncated.
    command.m_PackedColor = CALRenderObjectWriter::PackColor(colour);
    Queue(command);
}

void CALObjectPoolManager::SetObjectConditions(int32 id, int32 conditions)
{
    Queue(ValueCommand(kConditions, id, conditions));
}

void CALObjectPoolManager::SetObjectDamage(int32 id, uint8 damage)
{
    Queue(ValueCommand(kDamage, id, damage));
}

void CALObjectPoolManager::SetObjectDamageWithNeighbours(int32 id, const uint8 damage[9])
{
    ALStaticObjectCommand command;
    command.m_Kind = kDamageWithNeighbours;
    command.m_ObjectID = id;
    command.m_ValueC = damage[0];
    // The eight neighbour bytes are stored raw in the 12 bytes of m_Position, which this kind does
    // not use as a position. ApplyCommand copies them back as bytes; reading them as floats would
    // be meaningless.
    std::memcpy(command.m_Position, damage + 1, 8);
    Queue(command);
}

void CALObjectPoolManager::SetObjectGlyph(int32 id, uint8 glyph)
{
    ALStaticObjectCommand command;
    command.m_Kind = kGlyph;
    command.m_ObjectID = id;
    command.m_ValueC = glyph;
    Queue(command);
}

void CALObjectPoolManager::PlayObjectSequence(int32 id, int32 sequence, float speed)
{
    ALStaticObjectCommand command;
    command.m_Kind = kPlaySequence;
    command.m_ObjectID = id;
    command.m_ValueC = sequence;
    command.m_ValueD = speed;
    Queue(command);
}

void CALObjectPoolManager::SetObjectSequenceSpeed(int32 id, int32 sequence, float speed)
{
    ALStaticObjectCommand command;
    command.m_Kind = kSequenceSpeed;
    command.m_ObjectID = id;
    command.m_ValueC = sequence;
    command.m_ValueD = speed;
    Queue(command);
}

CALObjectPool* CALObjectPoolManager::FindOrCreatePool(const CZQString& configuration)
{
    // The reference is to the map's own slot, which starts as null for a new name, so the
    // assignment below also registers the pool. Callers hold m_Lock, and the pool lives until
    // DestroyPools.
    CALObjectPool*& pool = m_Pools[configuration];
    if (!pool)
        pool = new CALObjectPool(configuration, this);
    return pool;
}

int32 CALObjectPoolManager::AddPooledObject(const CZQString& configuration)
{
    RecordConfig(configuration);
    const int32 id = m_ObjectIDs.GetNewID();
    CScopedLock lock(m_Lock);
    // The object is registered at once instead of through a command, so SetObjectParameters
    // already finds it in the same tick.
    m_PooledObjects[id] = FindOrCreatePool(configuration);
    return id;
}

void CALObjectPoolManager::SetObjectParameters(int32 id, const CRenderParameters& parameters)
{
    CScopedLock lock(m_Lock);
    // Parameters for an id that is not pooled are dropped. That includes an object removed by a
    // collection or already turned into a static one.
    const auto found = m_PooledObjects.find(id);
    if (found != m_PooledObjects.end())
        found->second->SetParameters(id, parameters);
}

void CALObjectPoolManager::RemovePooledObject(int32 id)
{
    CScopedLock lock(m_Lock);
    // The object stays pooled until CollectPooledObjects works through this set. Asking twice for
    // the same id counts once.
    m_RemovalSet.insert(id);
}

void CALObjectPoolManager::SendObjectData(int32 ownerKey, int32 tag, const void* data, int32 length)
{
    // Null data is accepted only with length 0, which sends an empty block. A negative length
    // would give an invalid range to the copy below.
    if (length < 0 || (length > 0 && !data))
        return;
    ALObjectDataStruct record;
    record.m_OwnerKey = ownerKey;
    record.m_Tag = tag;
    const auto* first = static_cast<const uint8*>(data);
    // The bytes are copied before the lock is taken, so a large block does not hold up other
    // threads and the caller can reuse its buffer right away.
    record.m_Data.assign(first, first + length);
    CScopedLock lock(m_Lock);
    m_WrittenObjectData.push_back(std::move(record));
}

void CALObjectPoolManager::CommitQueuedCommands()
{
    CScopedLock lock(m_Lock);
    const int32 now = m_Layer ? m_Layer->GetGameTime() : 0;
    // The comparison is strict: a record due at 17000 is left alone at 17000 and goes out at the
    // first commit from 17001 on.
    while (!m_TimedRemovals.empty() && m_TimedRemovals.front()->m_DueTime < now) {
        ALStaticObjectRemoveStruct* record = m_TimedRemovals.front();
        m_TimedRemovals.erase(m_TimedRemovals.begin());
        // The removal is appended behind the commands already written, so changes queued earlier
        // for this object are still applied before it disappears.
        QueueSimple(kRemoveStatic, record->m_ObjectID);
        m_RemovalRecords.Free(record);
    }
    MoveInto(m_WrittenCommands, m_CommandsToApply);
}

void CALObjectPoolManager::CollectPooledObjects()
{
    CScopedLock lock(m_Lock);
    // Updates live from one collection to the next. An object that hands in no parameters during a
    // tick has no entry in the new list and is not drawn by it.
    m_Updates.clear();
    for (auto& entry : m_Pools)
        entry.second->PrepareRenderRecords(m_Updates);
    // Removal runs after the pools have prepared their updates, so a render object that becomes
    // spare here cannot go to a second object within the same update list.
    for (int32 id : m_RemovalSet) {
        const auto found = m_PooledObjects.find(id);
        // Ids that are not pooled are skipped, so their ids are not released here either.
        if (found == m_PooledObjects.end())
            continue;
        found->second->RemoveObject(id, true);
        m_PooledObjects.erase(found);
        m_ObjectIDs.ReleaseID(id);
    }
    m_RemovalSet.clear();
    MoveInto(m_WrittenObjectData, m_ObjectDataToApply);
}

void CALObjectPoolManager::ApplyPooledSteps()
{
    CALRenderObjectWriter* writer = Writer();
    CMessageQueue* queue = RenderQueue();
    // The map is rebuilt on every apply and describes only the current updates. FindRenderIDByKey
    // reads this result until the next apply.
    m_KeyMap.clear();
    for (CALObjectPool::PoolObjectRenderUpdate& update : m_Updates) {
        // The object needs a render object and its pool had none to give. The new id is stored in
        // the update, so later frames with the same list do not create another.
        if (update.m_RenderID == -1 && writer) {
            const auto pool = m_Pools.find(update.m_Configuration);
            if (pool != m_Pools.end()) {
                const char* name = update.m_Configuration.GetString();
                update.m_RenderID = writer->CreateNamed(name ? name : "");
                // The id also goes to the pool as a spare, because the object's record does not
                // know it yet; the next collection brings the two together.
                pool->second->AddSpareRenderID(update.m_RenderID);
            }
        }
        // Owner key 0 means no key. If two updates carry the same key, the later one wins.
        if (update.m_Parameters.m_OwnerKey != 0)
            m_KeyMap[update.m_Parameters.m_OwnerKey] = update.m_RenderID;
    }
    // This runs after the loop above because data may be meant for a render object that was only
    // just created, whose id is known from there.
    for (const ALObjectDataStruct& record : m_ObjectDataToApply) {
        const auto found = m_KeyMap.find(record.m_OwnerKey);
        // Data whose key has no update in this apply is dropped, not kept for a later one, since
        // the whole list is cleared below.
        if (found == m_KeyMap.end())
            continue;
        WriteRenderCommand(queue, RC_PUSH_CONFIG_DATA, found->second);
        ALCommands::Int(queue, record.m_Tag);
        ALCommands::Block(queue, static_cast<uint32>(record.m_Data.size()), record.m_Data.data());
    }
    m_ObjectDataToApply.clear();
    if (!writer)
        return;
    // The same updates are written on every frame until the next collection,
    // each time at the new game time: that is what moves objects smoothly.
    const int32 now = m_Layer->GetGameTime();
    for (CALObjectPool::PoolObjectRenderUpdate& update : m_Updates) {
        if (update.m_RenderID == -1)
            continue;
        CRenderParameters& parameters = update.m_Parameters;
        parameters.m_CurrentTime = now;
        // Position and rotation are worked out for this frame's time, so an object described once
        // per tick gets a new placement on each frame in between.
        if (update.m_ParametersChanged) {
            float position[3];
            float rotation[4];
            float colour[4];
            parameters.GetPositionAt(now, position);
            parameters.GetRotationAt(now, rotation);
            parameters.GetColorAt(colour);
            writer->SetPlacement(update.m_RenderID, position, rotation, parameters.GetScaleAt(),
                                 parameters.m_RenderFlags, colour, parameters.m_Conditions, parameters.m_Damage);
        }
        // The start is sent relative to now: a sequence started at 4000 gives -250 at 4250 and
        // -266 at 4266, so repeating the command names the same start. Playing already carries the
        // speed, so a speed change is sent alone only when the sequence is not replayed. An id of
        // -1 means no sequence.
        if (update.m_SequenceChanged && parameters.m_CurSequenceID != -1)
            writer->PlaySequence(update.m_RenderID, parameters.m_CurSequenceID,
                                 parameters.m_CurSequenceStartTime - now, parameters.m_CurSequenceSpeed);
        else if (update.m_SpeedChanged && parameters.m_CurSequenceID != -1)
            writer->SetSequenceSpeed(update.m_RenderID, parameters.m_CurSequenceID, parameters.m_CurSequenceSpeed);
        if (update.m_GlyphChanged)
            m_Layer->WriteGlyphCommand(update.m_RenderID, parameters.m_GlyphIndex);
        // Drawing is requested for one frame only, so this is written for each update whether or
        // not anything was marked as changed.
        writer->DrawThisFrame(update.m_RenderID);
    }
}

void CALObjectPoolManager::ApplyQueuedCommands()
{
    // Held for the whole apply, since the steps below read and change the object maps without
    // locking themselves.
    CScopedLock lock(m_Lock);
    ApplyPooledSteps();
    std::vector<ALStaticObjectCommand> commands;
    // The list is taken out first, so m_CommandsToApply is already empty and ready for the next
    // commit while the commands run.
    commands.swap(m_CommandsToApply);
    for (const ALStaticObjectCommand& command : commands)
        ApplyCommand(command);
}

void CALObjectPoolManager::ApplyCommand(const ALStaticObjectCommand& command)
{
    CALRenderObjectWriter* writer = Writer();
    CMessageQueue* queue = RenderQueue();
    const int32 id = command.m_ObjectID;
    // Handled before the static lookup, because the object is still in the pooled map and would
    // not be found there.
    if (command.m_Kind == kPooledToStatic) {
        int32 renderID = -1;
        if (const auto found = m_PooledObjects.find(id); found != m_PooledObjects.end()) {
            // Without keep the pool gives up the render id, so it does not become a spare that
            // another pooled object could take. The object id is not released, as the static
            // object goes on using it.
            renderID = found->second->RemoveObject(id, false);
            m_PooledObjects.erase(found);
        }
        if (writer)
            writer->Attach(renderID);
        m_StaticObjects[id] = renderID;
        return;
    }
    if (IsCreation(command.m_Kind)) {
        if (!writer)
            return;
        const char* name = command.m_Configuration.GetString();
        const int32 renderID = writer->CreateObject(name ? name : "", command.m_Position, command.m_Rotation,
                                                    command.m_Scale, command.m_Kind == kAddInstanced);
        m_StaticObjects[id] = renderID;
        // The placement is remembered because a later move into a pool needs it, and the command
        // for that move carries only the configuration.
        SPlacement& placement = m_Placements[id];
        std::memcpy(placement.m_Position, command.m_Position, sizeof(placement.m_Position));
        std::memcpy(placement.m_Rotation, command.m_Rotation, sizeof(placement.m_Rotation));
        placement.m_Scale = command.m_Scale;
        return;
    }
    // Every other kind needs a static object.
    const auto found = m_StaticObjects.find(id);
    // Commands for ids not held end here. A second removal of the same object therefore neither
    // destroys a render object nor releases the id again.
    if (found == m_StaticObjects.end() || !writer)
        return;
    const int32 renderID = found->second;
    switch (command.m_Kind) {
    case kRemoveStatic:
        writer->DestroyObject(renderID);
        m_StaticObjects.erase(found);
        m_Placements.erase(id);
        // The id is released only when the removal is applied, so it cannot be given to a new
        // object while this one still exists.
        m_ObjectIDs.ReleaseID(id);
        break;
    case kMoveStatic: {
        // The transform is changed only while the object is detached; it is attached again with
        // the new one.
        writer->Detach(renderID);
        writer->SetTransform(renderID, command.m_Position, command.m_Rotation, command.m_Scale);
        writer->Attach(renderID);
        SPlacement& placement = m_Placements[id];
        std::memcpy(placement.m_Position, command.m_Position, sizeof(placement.m_Position));
        std::memcpy(placement.m_Rotation, command.m_Rotation, sizeof(placement.m_Rotation));
        placement.m_Scale = command.m_Scale;
        break;
    }
    case kStaticToPooled:
        // The entry goes before the object is added to the pooled map, so the id is never in both.
        // renderID was copied out above, as found is no longer valid after this.
        m_StaticObjects.erase(found);
        ApplyStaticToPooled(id, renderID, command.m_Configuration);
        break;
    case kRenderFlags:
        writer->SetRenderFlags(renderID, static_cast<uint32>(command.m_ValueA));
        break;
    case kColor:
        writer->SetColor(renderID, command.m_PackedColor);
        break;
    case kPlaySequence:
        // A static object starts its sequence at the moment of the apply, hence the offset 0,
        // where pooled objects send the time relative to their recorded start.
        writer->PlaySequence(renderID, command.m_ValueC, 0, command.m_ValueD);
        break;
    case kDamageWithNeighbours: {
        ALCommands::WriteIdByteCommand(queue, RC_SET_OBJECT_STATE_BYTE, renderID, static_cast<uint8>(command.m_ValueC));
        uint8 neighbours[8];
        std::memcpy(neighbours, command.m_Position, sizeof(neighbours));
        ALCommands::WriteInstancingCorners(queue, renderID, neighbours);
        break;
    }
    case kSequenceSpeed:
        writer->SetSequenceSpeed(renderID, command.m_ValueC, command.m_ValueD);
        break;
    case kDamage:
        ALCommands::WriteIdByteCommand(queue, RC_SET_OBJECT_STATE_BYTE, renderID, static_cast<uint8>(command.m_ValueA));
        break;
    case kConditions:
        ALCommands::WriteIdIntCommand(queue, RC_SET_OBJECT_CONDITIONS, renderID, command.m_ValueA);
        break;
    case kGlyph:
        m_Layer->WriteGlyphCommand(renderID, command.m_ValueC);
        break;
    default:
        break;
    }
}

void CALObjectPoolManager::ApplyStaticToPooled(int32 id, int32 renderID, const CZQString& configuration)
{
    CALRenderObjectWriter* writer = Writer();
    CALObjectPool* pool = FindOrCreatePool(configuration);
    m_PooledObjects[id] = pool;
    writer->Detach(renderID);
    // As with a newly created render object, the id reaches the object's record through the
    // spares.
    pool->AddSpareRenderID(renderID);
    // The object keeps its last static placement instead of jumping to the origin.
    SPlacement placement;
    if (const auto kept = m_Placements.find(id); kept != m_Placements.end()) {
        placement = kept->second;
        m_Placements.erase(kept);
    }
    // The pooled steps of this apply have already run, so the placement and the draw request are
    // written here; otherwise the object would be missing for this frame. It starts white, with
    // flags, conditions and damage at 0.
    writer->SetPlacement(renderID, placement.m_Position, placement.m_Rotation, placement.m_Scale, 0, kWhite, 0, 0);
    writer->DrawThisFrame(renderID);
    // This entry keeps the object drawn on the following frames until the next collection replaces
    // the list. It also lets GetRenderID answer before the record has its render id.
    CALObjectPool::PoolObjectRenderUpdate update;
    update.m_RenderID = renderID;
    update.m_ObjectID = id;
    CRenderParameters::MovementInfo& target = update.m_Parameters.m_MovementInfos[0];
    std::memcpy(target.m_Position, placement.m_Position, sizeof(target.m_Position));
    std::memcpy(target.m_Rotation, placement.m_Rotation, sizeof(target.m_Rotation));
    target.m_Scale = placement.m_Scale;
    std::memcpy(target.m_Color, kWhite, sizeof(target.m_Color));
    update.m_ParametersChanged = true;
    update.m_SequenceChanged = true;
    update.m_Configuration = configuration;
    m_Updates.push_back(std::move(update));
}

void CALObjectPoolManager::ClearStaticObjects()
{
    CScopedLock lock(m_Lock);
    // Only objects already applied are in this map. Those still waiting as creation commands are
    // dropped below and need no removal.
    for (const auto& entry : m_StaticObjects)
        QueueSimple(kRemoveStatic, entry.first);
    // Removals stay, including those just queued, and so do commands with id -1. A creation at id
    // 1005 is dropped and 1005 released here, because no removal will ever do it; other changes
    // just vanish.
    auto keep = [this](std::vector<ALStaticObjectCommand>& commands) {
        std::erase_if(commands, [this](const ALStaticObjectCommand& command) {
            if (command.m_Kind == kRemoveStatic || command.m_ObjectID == -1)
                return false;
            if (IsCreation(command.m_Kind))
                m_ObjectIDs.ReleaseID(command.m_ObjectID);
            return true;
        });
    };
    keep(m_WrittenCommands);
    keep(m_CommandsToApply);
}

void CALObjectPoolManager::RemoveAllPooledObjects()
{
    CScopedLock lock(m_Lock);
    for (const auto& [id, pool] : m_PooledObjects) {
        // The render objects stay with their pools as spares, so this destroys nothing on the
        // render side; DestroyPools does that.
        pool->RemoveObject(id, true);
        m_ObjectIDs.ReleaseID(id);
    }
    m_PooledObjects.clear();
}

void CALObjectPoolManager::DestroyPools()
{
    CScopedLock lock(m_Lock);
    // The ids are gathered from all pools first, because the pools are deleted in the loop and
    // could not be asked afterwards.
    std::vector<int32> renderIDs;
    for (auto& entry : m_Pools) {
        entry.second->ReleaseAll(renderIDs);
        delete entry.second;
    }
    m_Pools.clear();
    // The updates hold render ids that are destroyed below, and the next apply would otherwise go
    // on drawing them.
    m_Updates.clear();
    if (CALRenderObjectWriter* writer = Writer())
        for (int32 renderID : renderIDs)
            if (renderID != -1)
                writer->DestroyNamed(renderID);
}

int32 CALObjectPoolManager::FindRenderIDByKey(int32 ownerKey) const
{
    CScopedLock lock(m_Lock);
    if (ownerKey == 0)
        return 0;
    const auto found = m_KeyMap.find(ownerKey);
    // A key can be mapped to -1 when its update got no render object, so that case is answered as
    // 0 like an unknown key.
    return found != m_KeyMap.end() && found->second != -1 ? found->second : 0;
}

int32 CALObjectPoolManager::GetRenderID(int32 objectID) const
{
    CScopedLock lock(m_Lock);
    // The static map comes first, since after a move out of a pool the render id is stored only
    // there.
    if (const auto found = m_StaticObjects.find(objectID); found != m_StaticObjects.end())
        return found->second != -1 ? found->second : 0;
    const auto found = m_PooledObjects.find(objectID);
    if (found == m_PooledObjects.end())
        return 0;
    if (const CALObjectPool::PoolObjectRenderStruct* record = found->second->FindRecord(objectID))
        if (record->m_RenderID != -1)
            return record->m_RenderID;
    // A render object the last apply made (or a static object brought into
    // the pool) reaches the object's record at the next collection.
    for (const CALObjectPool::PoolObjectRenderUpdate& update : m_Updates)
        if (update.m_ObjectID == objectID && update.m_RenderID != -1)
            return update.m_RenderID;
    return 0;
}

bool CALObjectPoolManager::IsStaticObject(int32 id) const
{
    CScopedLock lock(m_Lock);
    return m_StaticObjects.contains(id);
}

bool CALObjectPoolManager::IsPooledObject(int32 id) const
{
    CScopedLock lock(m_Lock);
    return m_PooledObjects.contains(id);
}

int32 CALObjectPoolManager::GetStaticObjectCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_StaticObjects.size());
}

int32 CALObjectPoolManager::GetPooledObjectCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_PooledObjects.size());
}

std::set<int32> CALObjectPoolManager::GetRemovalSet() const
{
    CScopedLock lock(m_Lock);
    // The set is copied under the lock, so the caller can walk it while other threads go on adding
    // removals.
    return m_RemovalSet;
}

std::vector<ALStaticObjectCommand> CALObjectPoolManager::GetWrittenCommands() const
{
    CScopedLock lock(m_Lock);
    return m_WrittenCommands;
}

std::vector<CALObjectPoolManager::ALObjectDataStruct> CALObjectPoolManager::GetWrittenObjectData() const
{
    CScopedLock lock(m_Lock);
    return m_WrittenObjectData;
}

const CALObjectPool* CALObjectPoolManager::FindPoolOf(int32 id) const
{
    CScopedLock lock(m_Lock);
    // The lock covers only the lookup. The pointer stays valid until DestroyPools deletes the
    // pool, even if the object leaves it earlier.
    const auto found = m_PooledObjects.find(id);
    return found != m_PooledObjects.end() ? found->second : nullptr;
}
