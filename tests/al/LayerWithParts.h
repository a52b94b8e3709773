#pragma once
// A layer without a render engine whose parts exist, as the game side's
// tests need it: the parts record what the game asks of them, and a frame
// writes the object pools' render commands into the layer's writer queue,
// from which a mirror keeps what the render side would hold.

#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "render/core/MessageQueue.h"
#include "tests/al/RenderObjectMirror.h"
#include "tests/al/WorldPartsMirror.h"

#include <map>
#include <vector>

namespace QuorTest
{
class CLayerWithParts : public CALImplementation
{
public:
    CLayerWithParts()
    {
        CreateQueues();
        CreateParts();
        CreateTerrain();
    }
    CALObjectPoolManager& Pools() { return *GetObjectPoolManager(); }
    CALOverlays& Overlays() { return *GetOverlays(); }
    // Drops everything the overlays hold, queued and current, as two frames
    // in which the game added nothing.
    void DropOverlays()
    {
        for (int32 i = 0; i < 2; ++i) {
            Overlays().SwapQueues();
            Overlays().SwapPersistentTriangles();
        }
    }
    CALEnvironment& Environment() { return *GetEnvironment(); }
    CALInfluence& Influence() { return *GetInfluence(); }
    CALTerrain& Terrain() { return *GetTerrain(); }
    CALStreets& Streets() { return *GetStreets(); }

    // The object pools' part of a frame after a game tick, as the main
    // control runs it: collection, queue swap, apply. Only the object
    // commands are kept of what the frame wrote.
    void Frame()
    {
        Pools().CollectPooledObjects();
        Pools().CommitQueuedCommands();
        ApplyFrame();
    }
    // The layer's update of a frame whose queue swap has run.
    void ApplyFrame()
    {
        // What was written at once since the last frame (a load's forced
        // hand-over), then the world parts in the order of the layer's
        // update, then the pools.
        m_World.ReadNew(*GetWriterQueue());
        GetWriterQueue()->Reset();
        m_World.QueueReset();
        if (CALTerrain* terrain = GetTerrain())
            terrain->ApplyQueuedCommands();
        Streets().ApplyQueuedCommands();
        Environment().ApplyQueuedCommands();
        GetRopes()->ApplyQueuedCommands();
        Influence().ApplyQueuedCommands();
        m_World.ReadNew(*GetWriterQueue());
        GetWriterQueue()->Reset();
        m_World.QueueReset();
        Pools().ApplyQueuedCommands();
        if (IsReleasePending())
            ApplyDeferredRelease();
        m_Mirror.Read(*GetWriterQueue());
        GetWriterQueue()->Reset();
        GetIDManager().RotateHotList();
    }
    // What the render side holds of the object after the last frame, or null.
    const SShownObject* Shown(int32 objectID)
    {
        return m_Mirror.Find(Pools().GetRenderID(objectID));
    }
    // A frame, then what the render side holds of the object.
    const SShownObject* FrameAndShow(int32 objectID)
    {
        Frame();
        return Shown(objectID);
    }
    // Render objects created so far, after a frame.
    int32 FrameAndCountCreated()
    {
        Frame();
        return m_Mirror.GetCreatedCount();
    }
    // A pooled object after a frame: its configuration and the parameters its
    // pool keeps for it; null while it has no record.
    struct SShownPooled
    {
        CZQString m_Configuration;
        CRenderParameters m_Parameters;
    };
    const SShownPooled* FrameAndShowPooled(int32 objectID)
    {
        Frame();
        const CALObjectPool* pool = Pools().FindPoolOf(objectID);
        const CALObjectPool::PoolObjectRenderStruct* record = pool ? pool->FindRecord(objectID) : nullptr;
        if (!record)
            return nullptr;
        SShownPooled& shown = m_Pooled[objectID];
        shown.m_Configuration = pool->GetName();
        shown.m_Parameters = record->m_Parameters;
        return &shown;
    }
    // Static objects on the render side, after a frame.
    int32 FrameAndCountStatic()
    {
        Frame();
        return Pools().GetStaticObjectCount();
    }
    // The last object data sent for the key and tag and not yet collected; empty for none.
    std::vector<uint8> WrittenData(int32 ownerKey, int32 tag)
    {
        std::vector<uint8> last;
        for (const CALObjectPoolManager::ALObjectDataStruct& record : Pools().GetWrittenObjectData())
            if (record.m_OwnerKey == ownerKey && record.m_Tag == tag)
                last = record.m_Data;
        return last;
    }
    const CRenderObjectMirror& Mirror() const { return m_Mirror; }
    // What the world parts' commands made of the render side's terrain and
    // streets, after the frames so far.
    const CWorldPartsMirror& World() const { return m_World; }
    // The same after handing over and applying what the streets or the
    // terrain queued since (for tests that run no frames).
    const CWorldPartsMirror& ShownStreets()
    {
        m_World.SyncStreets(*this);
        return m_World;
    }
    const CWorldPartsMirror& ShownTerrain()
    {
        m_World.SyncTerrain(*this);
        return m_World;
    }
    // The influence part after handing over and applying what was queued.
    CALInfluence& ShownInfluence()
    {
        m_World.SyncInfluence(*this);
        return Influence();
    }
    CWorldPartsMirror& ShownEnvironment()
    {
        m_World.SyncEnvironment(*this);
        return m_World;
    }

private:
    CRenderObjectMirror m_Mirror;
    CWorldPartsMirror m_World;
    std::map<int32, SShownPooled> m_Pooled;
};
} // namespace QuorTest
