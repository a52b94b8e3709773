#pragma once
// The influence manager (influence areas and shape sets), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the areas, shape sets and shapes the world commands
// make and the change counter they raise. Rasterising the shapes into the
// influence map comes with the issue "Influence areas and coloured tiles".

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/device/RenderObject.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

// The three shape types: 0 circle, 1 polygon, 2 tile list.
class CInfluenceShape
{
public:
    virtual ~CInfluenceShape() = default;
    virtual int32 GetShapeType() const = 0;
};

class CInfluenceCircle : public CInfluenceShape
{
public:
    int32 GetShapeType() const override { return 0; }
    float m_Centre[2] = {0.0f, 0.0f};
    float m_Radius = 0.0f;
};

class CInfluencePolygon : public CInfluenceShape
{
public:
    int32 GetShapeType() const override { return 1; }
    std::vector<float> m_Points;
};

class CInfluenceTileList : public CInfluenceShape
{
public:
    int32 GetShapeType() const override { return 2; }
    std::vector<float> m_Points;
    float m_Size = 0.0f;
};

// Areas and shape sets share the table kind 7: the entry says which it is.
class CInfluenceTableEntry
{
public:
    virtual ~CInfluenceTableEntry() = default;
};

class CInfluenceArea : public CRenderObject, public CInfluenceTableEntry
{
public:
    uint32 m_Description[19] = {};
    std::vector<std::pair<CInfluenceArea*, int32>> m_Links[2];
    uint32 m_LinkChanges[2] = {0, 0};
};

struct SInfluenceShapeEntry
{
    CInfluenceShape* m_pShape = nullptr;
    CInfluenceShape* m_pMask = nullptr;
    uint8 m_Value[8] = {};
};

class CInfluenceShapeSet : public CInfluenceTableEntry
{
public:
    int32 m_Layer = 0;
    // Ordered by key, each key once.
    std::map<uint32, SInfluenceShapeEntry> m_Entries;
    uint32 m_Change = 0;
};

class CInfluenceManager : public CManager
{
public:
    ~CInfluenceManager() override;

    CInfluenceArea* CreateArea(const uint8* area);
    void ReleaseArea(CInfluenceArea* area);
    CInfluenceShapeSet* TakeShapeSet(int32 layer);
    // Every shape of the set's entries goes back first.
    void ReturnShapeSet(CInfluenceShapeSet* set);
    CInfluenceCircle* TakeCircle(const float centre[2], float radius);
    CInfluencePolygon* TakePolygon(const uint8* points, int32 n);
    CInfluenceTileList* TakeTileList(const uint8* points, int32 n, float size);
    // Null is fine.
    void ReturnShape(CInfluenceShape* shape);
    // The counter's current value; the counter is raised by one.
    uint32 TakeChangeNumber() { return m_ChangeCounter++; }
    uint32 GetChangeCounter() const { return m_ChangeCounter; }
    int32 GetLiveShapes() const { return m_LiveShapes; }

private:
    CFreeingObjectPool<CInfluenceArea> m_Areas;
    CFreeingObjectPool<CInfluenceShapeSet> m_Sets;
    CFreeingObjectPool<CInfluenceCircle> m_Circles;
    CFreeingObjectPool<CInfluencePolygon> m_Polygons;
    CFreeingObjectPool<CInfluenceTileList> m_TileLists;
    uint32 m_ChangeCounter = 0;
    int32 m_LiveShapes = 0;
};
