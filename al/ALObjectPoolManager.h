#pragma once
// The render objects of the world as the game sees them: every call names an
// object by its id and only queues what the render side is to show, so the
// simulation never waits for a frame. Ids the layer does not hold are
// dropped, which lets a caller send to an object that is already gone.

#include "al/ALObjectPool.h"
#include "al/RenderParameters.h"
#include "engine/services/FreeingObjectPool.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

// TODO: least form for the mesh property: each command is applied at once
// to a record kept per id (configuration, transform, colour, flags, states,
// glyph, sequence), so callers and tests see what was asked for. The command
// queue, the pooled and render-pooled objects, lifetimes, the parameter
// blocks and the drawing itself come with the abstraction layer.
class CALImplementation;

class CALObjectPoolManager
{
public:
    explicit CALObjectPoolManager(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }

    struct SStaticObject
    {
        CZQString m_Configuration;
        float m_Position[3] = {0.0f, 0.0f, 0.0f};
        float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float m_Scale = 1.0f;
        // Packed as the bytes A, R, G, B.
        uint32 m_Colour = 0xFFFFFFFFu;
        int32 m_RenderFlags = 0;
        int32 m_Conditions = 0;
        uint8 m_Damage = 0;
        // A wall piece's own damage, then its eight neighbours' (0 whole, 255 fallen).
        uint8 m_NeighbourDamage[9] = {};
        uint8 m_Glyph = 255;
        int32 m_SequenceID = -1;
        float m_SequenceSpeed = 1.0f;
        // Drawn from the render pool (scenery) instead of standing alone.
        bool m_RenderPooled = false;
    };

    // A new static object; answers its id (0 and up).
    int32 AddStaticObject(const CZQString& configuration, const float position[3], const float rotation[4],
                          float scale, int32 lifetime);
    void RemoveStaticObject(int32 id);
    // A new object of the render pool; the same commands reach it as a
    // static object.
    int32 AddInstancedStaticObject(const CZQString& configuration, const float position[3], const float rotation[4],
                                float scale);
    // TODO: least form for the nature property: the request is kept and the
    // old object removed at once (its successor exists already). What the
    // render pool carries over to the new object comes with the abstraction layer.
    void ReplaceRenderPooledObject(int32 oldID, const CZQString& configuration);
    const std::vector<std::pair<int32, CZQString>>& GetReplacements() const { return m_Replacements; }
    // Removes the object once the delay (ms) has passed.
    void RemoveStaticObjectLater(int32 id, int32 delay);
    // The delay of a removal asked for later; -1 when none was.
    int32 GetRemovalDelay(int32 id) const;
    void MoveStaticObject(int32 id, const float position[3], const float rotation[4], float scale);
    void SetObjectRenderFlags(int32 id, int32 flags);
    // RGBA floats, each clamped to 0..1 and truncated to a byte.
    void SetObjectColor(int32 id, const float colour[4]);
    void SetObjectConditions(int32 id, int32 conditions);
    void SetObjectDamage(int32 id, uint8 damage);
    // Own damage first, then the eight neighbours'.
    void SetObjectDamageWithNeighbours(int32 id, const uint8 damage[9]);
    void SetObjectGlyph(int32 id, uint8 glyph);
    void PlayObjectSequence(int32 id, int32 sequence, float speed);
    void SetObjectSequenceSpeed(int32 id, int32 sequence, float speed);

    // The record of a live id, or null.
    const SStaticObject* FindStaticObject(int32 id) const;

    // TODO: least form for the info layer's icons: a pooled object is a
    // record of its configuration and the last parameters handed over; a
    // release puts the id into the set of ids to release, which the layer's
    // frame applies (here ReleaseQueued). The collection through one
    // CALObjectPool per configuration and the frame's apply through the
    // layer's render-object writer come with the issue "Render objects from
    // the game side".
    struct SPooledObject
    {
        CZQString m_Configuration;
        CRenderParameters m_Parameters;
    };
    // A new pooled object of the configuration; answers its id.
    int32 AddPooledObject(const CZQString& configuration);
    void SetObjectParameters(int32 id, const CRenderParameters& parameters);
    // Queues the id for release.
    void RemovePooledObject(int32 id);
    // Drops every queued pooled object (the frame's release step).
    void ReleaseQueued();
    const SPooledObject* FindPooledObject(int32 id) const;
    // Live pooled objects, queued ones included.
    int32 GetPooledObjectCount() const { return static_cast<int32>(m_PooledObjects.size()); }
    const std::set<int32>& GetReleaseQueue() const { return m_ReleaseQueue; }
    int32 GetStaticObjectCount() const { return static_cast<int32>(m_StaticObjects.size()); }
    // Objects created so far, removed ones included.
    int32 GetCreatedCount() const { return m_NextID; }

    // Queues a parameter block (kind, bytes) for a render object.
    // TODO: least form for the disasters: the last block of each object and
    // kind is kept and counted; the render side that reads the blocks comes
    // with the abstraction layer.
    void SetRenderParameters(int32 id, int32 kind, const void* bytes, int32 size);
    // The last block of an object and kind, or null.
    const std::vector<uint8>* FindRenderParameters(int32 id, int32 kind) const;
    // Blocks handed over so far.
    int32 GetRenderParameterCount() const { return m_RenderParameterCount; }

    // Once a frame at the queue swap: what the game wrote goes to the side
    // the layer's frame applies.
    // TODO: the command queue and the timed removals come with the issue
    // "Render objects from the game side"; creations are applied at once, so
    // nothing is queued.
    void CommitQueuedCommands() {}
    // The layer's screen frame: the pooled objects queued for release go.
    void ApplyQueuedCommands() { ReleaseQueued(); }
    // After a game tick: the pools' render records.
    // TODO: the collection of the CALObjectPool records comes with the issue
    // "Render objects from the game side"; there is nothing to collect yet.
    void CollectPooledObjects() {}
    // The game's shut-down: every pooled object and every static object goes.
    void RemoveAllPooledObjects();
    void ClearStaticObjects();
    // The final release in the frame after the shut-down.
    // TODO: the manager keeps no CALObjectPool yet (issue "Render objects
    // from the game side"); there are none to destroy.
    void DestroyPools() {}

    // Rope render objects between two objects (the boarding ropes).
    // TODO: least form (render-side recording): a rope is a record of its
    // two objects, local end points, throw and tighten times and start time;
    // the rope render objects themselves come with the rope manager.
    struct SRope
    {
        int32 m_FromHID = 0;
        int32 m_ToHID = 0;
        CZQString m_FromDummy;
        CZQString m_ToDummy;
        int32 m_ThrowTime = 0;
        int32 m_TightenTime = 0;
        int32 m_StartTime = 0;
    };
    // Answers the rope's id (1 and up).
    int32 AddRope(const SRope& rope)
    {
        const int32 id = m_NextRopeID++;
        m_Ropes[id] = rope;
        return id;
    }
    void RemoveRope(int32 id) { m_Ropes.erase(id); }
    const SRope* FindRope(int32 id) const
    {
        auto found = m_Ropes.find(id);
        return found != m_Ropes.end() ? &found->second : nullptr;
    }
    int32 GetRopeCount() const { return static_cast<int32>(m_Ropes.size()); }

    // The colour as the layer packs it: A, R, G, B bytes of channel x 255.
    static uint32 PackColour(const float colour[4]);

    // The block pools the object pools take their records and waiting
    // parameter copies from; what is given back is reused.
    CALObjectPool::PoolObjectRenderStruct* TakeRenderStruct() { return m_RenderStructs.Allocate(); }
    void GiveRenderStruct(CALObjectPool::PoolObjectRenderStruct* record) { m_RenderStructs.Free(record); }
    CRenderParameters* TakeParameterSet() { return m_ParameterSets.Allocate(); }
    void GiveParameterSet(CRenderParameters* parameters) { m_ParameterSets.Free(parameters); }

private:
    SStaticObject* Find(int32 id);
    // The layer's preload list sees every configuration the pool creates.
    void RecordConfig(const CZQString& configuration) const;

    CALImplementation* m_Layer;
    CFreeingObjectPool<CALObjectPool::PoolObjectRenderStruct> m_RenderStructs {500};
    CFreeingObjectPool<CRenderParameters> m_ParameterSets {128};
    int32 m_NextID = 0;
    std::map<int32, SStaticObject> m_StaticObjects;
    std::vector<std::pair<int32, CZQString>> m_Replacements;
    std::map<int32, int32> m_RemovalDelays;
    std::map<int32, SPooledObject> m_PooledObjects;
    std::set<int32> m_ReleaseQueue;
    std::map<std::pair<int32, int32>, std::vector<uint8>> m_RenderParameters;
    int32 m_RenderParameterCount = 0;
    int32 m_NextRopeID = 1;
    std::map<int32, SRope> m_Ropes;
};
