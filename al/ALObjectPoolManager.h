#pragma once
// The render objects of the world as the game sees them. Game code asks for
// an object by configuration name and gets an object id at once; every later
// change is a queued command on that id. The commands are handed over once a
// frame at the render-queue swap and written as render commands when the
// layer updates, so the simulation never waits for a frame. Objects that are
// re-described every tick (pooled objects) hand in their whole render
// parameters instead; their pools mark what changed and reuse render objects
// per configuration. Ids the manager does not hold are dropped, which lets a
// caller send to an object that is already gone.

#include "al/ALObjectPool.h"
#include "al/RenderParameters.h"
#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/FreeingObjectPool.h"
#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <set>
#include <vector>

class CALImplementation;
class CALRenderObjectWriter;
class CMessageQueue;

// One queued command on a static object.
struct ALStaticObjectCommand
{
    int32 m_Kind = 0;
    int32 m_ObjectID = 0;
    // Kind 8 keeps its eight neighbour bytes in the first two words.
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
    // Render flags (5), damage (10, low byte), conditions (11).
    int32 m_ValueA = 0;
    uint32 m_PackedColor = 0;
    // Sequence id (7, 9), damage (8, low byte), glyph index (12).
    int32 m_ValueC = 0;
    // Sequence speed (7, 9).
    float m_ValueD = 0.0f;
    CZQString m_Configuration;
};

class CALObjectPoolManager
{
public:
    enum ECommandKind : int32
    {
        kAddStatic = 0,
        kRemoveStatic = 1,
        kMoveStatic = 2,
        kStaticToPooled = 3,
        kPooledToStatic = 4,
        kRenderFlags = 5,
        kColor = 6,
        kPlaySequence = 7,
        kDamageWithNeighbours = 8,
        kSequenceSpeed = 9,
        kDamage = 10,
        kConditions = 11,
        kGlyph = 12,
        kAddInstanced = 13,
    };

    struct ALStaticObjectRemoveStruct
    {
        int32 m_ObjectID = 0;
        // Ms of the layer's game time.
        int32 m_DueTime = 0;
    };

    struct ALObjectDataStruct
    {
        int32 m_OwnerKey = 0;
        int32 m_Tag = 0;
        std::vector<uint8> m_Data;
    };

    explicit CALObjectPoolManager(CALImplementation* layer);
    ~CALObjectPoolManager();
    CALObjectPoolManager(const CALObjectPoolManager&) = delete;
    CALObjectPoolManager& operator=(const CALObjectPoolManager&) = delete;
    CALImplementation* GetLayer() const { return m_Layer; }

    // The queueing operations: each appends one command and returns at once.
    // The creations answer the new object id; the object exists on the
    // render side from the apply of the next frame.
    int32 AddStaticObject(const CZQString& configuration, const float position[3], const float rotation[4],
                          float scale, int32 lifetime);
    int32 AddInstancedStaticObject(const CZQString& configuration, const float position[3], const float rotation[4],
                                   float scale);
    void RemoveStaticObject(int32 id);
    // Removes the object once the layer's game time has passed now + delay (ms).
    void RemoveStaticObjectLater(int32 id, int32 delay);
    void MoveStaticObject(int32 id, const float position[3], const float rotation[4], float scale);
    void MoveStaticObjectToPool(int32 id, const CZQString& configuration);
    void MovePooledObjectToStatic(int32 id, const CZQString& configuration);
    void SetObjectRenderFlags(int32 id, int32 flags);
    // RGBA floats, packed as A, R, G, B bytes of channel x 255, truncated.
    void SetObjectColor(int32 id, const float colour[4]);
    void SetObjectConditions(int32 id, int32 conditions);
    void SetObjectDamage(int32 id, uint8 damage);
    // Own damage first, then the eight neighbours'.
    void SetObjectDamageWithNeighbours(int32 id, const uint8 damage[9]);
    void SetObjectGlyph(int32 id, uint8 glyph);
    void PlayObjectSequence(int32 id, int32 sequence, float speed);
    void SetObjectSequenceSpeed(int32 id, int32 sequence, float speed);

    // Pooled objects (game side, during the tick).
    int32 AddPooledObject(const CZQString& configuration);
    void SetObjectParameters(int32 id, const CRenderParameters& parameters);
    // The object goes at the next collection; its render object stays a spare.
    void RemovePooledObject(int32 id);
    // A block of object data for the render object whose update carries the key.
    void SendObjectData(int32 ownerKey, int32 tag, const void* data, int32 length);

    // Frame operations (main thread). At the render-queue swap: due timed
    // removals are queued and the written commands handed to the apply.
    void CommitQueuedCommands();
    // The layer's update: the pooled side's steps, then the static commands.
    void ApplyQueuedCommands();
    // Once after each processed game tick: the pools' changes into the update list.
    void CollectPooledObjects();
    // The world reset: every static object is queued for removal and pending
    // creations are dropped; timed removals stay.
    void ClearStaticObjects();
    // The game's shut-down: every pooled object leaves its pool (render
    // objects stay spares).
    void RemoveAllPooledObjects();
    // The final release in the frame after the shut-down: every render object
    // of the pools is destroyed.
    void DestroyPools();

    // The render id the last apply found for the owner key; 0 for none.
    int32 FindRenderIDByKey(int32 ownerKey) const;
    // The render id of the object's current render object; 0 when there is none.
    int32 GetRenderID(int32 objectID) const;

    // What the manager holds now.
    bool IsStaticObject(int32 id) const;
    bool IsPooledObject(int32 id) const;
    int32 GetStaticObjectCount() const;
    int32 GetPooledObjectCount() const;
    std::set<int32> GetRemovalSet() const;
    // The pool of a live pooled object, or null.
    const CALObjectPool* FindPoolOf(int32 id) const;
    size_t GetUpdateCount() const { return m_Updates.size(); }
    // Commands written and not yet handed over by a commit.
    std::vector<ALStaticObjectCommand> GetWrittenCommands() const;
    // Object data sent and not yet collected.
    std::vector<ALObjectDataStruct> GetWrittenObjectData() const;

    // The block pools the object pools take their records and waiting
    // parameter copies from; what is given back is reused.
    CALObjectPool::PoolObjectRenderStruct* TakeRenderStruct() { return m_RenderStructs.Allocate(); }
    void GiveRenderStruct(CALObjectPool::PoolObjectRenderStruct* record) { m_RenderStructs.Free(record); }
    CRenderParameters* TakeParameterSet() { return m_ParameterSets.Allocate(); }
    void GiveParameterSet(CRenderParameters* parameters) { m_ParameterSets.Free(parameters); }


private:
    struct SPlacement
    {
        float m_Position[3] = {0.0f, 0.0f, 0.0f};
        float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float m_Scale = 1.0f;
    };

    int32 AddCreation(int32 kind, const CZQString& configuration, const float position[3], const float rotation[4],
                      float scale);
    void Queue(const ALStaticObjectCommand& command);
    void QueueSimple(int32 kind, int32 id);
    void ScheduleRemoval(int32 id, int32 dueTime);
    CALObjectPool* FindOrCreatePool(const CZQString& configuration);
    void ApplyPooledSteps();
    void ApplyCommand(const ALStaticObjectCommand& command);
    void ApplyStaticToPooled(int32 id, int32 renderID, const CZQString& configuration);
    // The layer's preload list sees every configuration the pool creates.
    void RecordConfig(const CZQString& configuration) const;
    CALRenderObjectWriter* Writer() const;
    CMessageQueue* RenderQueue() const;

    CALImplementation* m_Layer;
    // Game code queues from the game job, GUI handlers and the main
    // control's preloading at once; one lock keeps the written lists whole.
    mutable CCriticalSection m_Lock {"ALObjectPools"};
    CUniqueIDManager m_ObjectIDs {false};

    // Static side.
    std::map<int32, int32> m_StaticObjects;
    // The last applied placement of each static object, for a move into a pool.
    std::map<int32, SPlacement> m_Placements;
    std::vector<ALStaticObjectCommand> m_WrittenCommands;
    std::vector<ALStaticObjectCommand> m_CommandsToApply;
    std::vector<ALStaticObjectRemoveStruct*> m_TimedRemovals;
    CFreeingObjectPool<ALStaticObjectRemoveStruct> m_RemovalRecords {100};

    // Pooled side.
    std::map<CZQString, CALObjectPool*> m_Pools;
    std::map<int32, CALObjectPool*> m_PooledObjects;
    std::set<int32> m_RemovalSet;
    std::vector<CALObjectPool::PoolObjectRenderUpdate> m_Updates;
    std::map<int32, int32> m_KeyMap;
    std::vector<ALObjectDataStruct> m_WrittenObjectData;
    std::vector<ALObjectDataStruct> m_ObjectDataToApply;
    CFreeingObjectPool<CALObjectPool::PoolObjectRenderStruct> m_RenderStructs {500};
    CFreeingObjectPool<CRenderParameters> m_ParameterSets {128};

};
