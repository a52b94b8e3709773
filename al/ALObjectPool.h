#pragma once
// The objects of one render configuration that the game re-describes every
// tick. The pool keeps one record per shown object, marks what changed since
// the last hand-over, and reuses the render objects of objects that left it
// for new objects of the same configuration. Main thread only, inside the
// object pool manager's hand-over and frame.

#include "al/RenderParameters.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <utility>
#include <vector>

class CALObjectPoolManager;

class CALObjectPool
{
public:
    // One shown object.
    struct PoolObjectRenderStruct
    {
        // -1: no render object yet.
        int32 m_RenderID = -1;
        CRenderParameters m_Parameters;
        bool m_ParametersChanged = false;
        bool m_SequenceChanged = false;
        bool m_SpeedChanged = false;
        bool m_GlyphChanged = false;
        int32 m_ObjectID = 0;
    };
    // What the hand-over sends for one object: the marked parts of the
    // parameters, the marks, and the configuration when the object still
    // needs a render object.
    struct PoolObjectRenderUpdate
    {
        int32 m_RenderID = -1;
        CRenderParameters m_Parameters;
        bool m_ParametersChanged = false;
        bool m_SequenceChanged = false;
        bool m_SpeedChanged = false;
        bool m_GlyphChanged = false;
        CZQString m_Configuration;
        // The manager's id of the object shown; 0 for none.
        int32 m_ObjectID = 0;
    };

    CALObjectPool(const CZQString& name, CALObjectPoolManager* owner) : m_Name(name), m_Owner(owner) {}
    ~CALObjectPool();
    CALObjectPool(const CALObjectPool&) = delete;
    CALObjectPool& operator=(const CALObjectPool&) = delete;

    const CZQString& GetName() const { return m_Name; }

    // Records the object's parameters for the next hand-over.
    void SetParameters(int32 objectID, const CRenderParameters& parameters);
    // The hand-over: one update per object handed in since the last one.
    void PrepareRenderRecords(std::vector<PoolObjectRenderUpdate>& out);
    // Drops the object: with keep its render object becomes spare (-1 is
    // answered), else its render id is answered and the caller owns it.
    // -1 for an object the pool does not hold.
    int32 RemoveObject(int32 objectID, bool keepRenderObject);
    // A render object of this configuration that no object uses.
    void AddSpareRenderID(int32 renderID) { m_Spares.push_back(renderID); }
    // Every render id the pool holds (records and spares) into out; the pool is empty after.
    void ReleaseAll(std::vector<int32>& out);

    // The three comparisons, new parameters against the record's.
    static bool ParametersDiffer(const CRenderParameters& record, const CRenderParameters& next);
    static bool SequenceChanged(const CRenderParameters& record, const CRenderParameters& next);
    static bool SpeedChanged(const CRenderParameters& record, const CRenderParameters& next);

    // For the owner's checks.
    size_t GetCleanCount() const { return m_Clean.size(); }
    size_t GetDirtyCount() const { return m_Dirty.size(); }
    size_t GetPendingCount() const { return m_Pending.size(); }
    const std::vector<int32>& GetSpareRenderIDs() const { return m_Spares; }
    // The record of an object, or null.
    const PoolObjectRenderStruct* FindRecord(int32 objectID) const;

private:
    // The marks of new parameters on a record, added to those it has.
    static void Mark(PoolObjectRenderStruct& record, const CRenderParameters& next);
    PoolObjectRenderStruct* TakeRecord();

    CZQString m_Name;
    std::vector<PoolObjectRenderStruct*> m_Dirty;
    std::map<int32, PoolObjectRenderStruct*> m_Clean;
    CALObjectPoolManager* m_Owner;
    std::vector<std::pair<int32, CRenderParameters*>> m_Pending;
    std::vector<int32> m_Spares;
};
