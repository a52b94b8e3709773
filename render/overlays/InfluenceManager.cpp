#include "render/overlays/InfluenceManager.h"

#include <algorithm>

CInfluenceManager::~CInfluenceManager() = default;

CInfluenceArea* CInfluenceManager::CreateArea(const uint8* area)
{
    CInfluenceArea* made = m_Areas.Allocate();
    std::memcpy(made->m_Description, area, sizeof(made->m_Description));
    made->m_Links[0].clear();
    made->m_Links[1].clear();
    made->m_LinkChanges[0] = made->m_LinkChanges[1] = 0;
    made->engine = engine;
    return made;
}

void CInfluenceManager::ReleaseArea(CInfluenceArea* area)
{
    if (area)
        m_Areas.Free(area);
}

CInfluenceShapeSet* CInfluenceManager::TakeShapeSet(int32 layer)
{
    CInfluenceShapeSet* set = m_Sets.Allocate();
    set->m_Layer = layer;
    set->m_Entries.clear();
    set->m_Change = 0;
    return set;
}

void CInfluenceManager::ReturnShapeSet(CInfluenceShapeSet* set)
{
    if (!set)
        return;
    for (auto& [key, entry] : set->m_Entries) {
        ReturnShape(entry.m_pShape);
        ReturnShape(entry.m_pMask);
    }
    set->m_Entries.clear();
    m_Sets.Free(set);
}

CInfluenceCircle* CInfluenceManager::TakeCircle(const float centre[2], float radius)
{
    CInfluenceCircle* circle = m_Circles.Allocate();
    circle->m_Centre[0] = centre[0];
    circle->m_Centre[1] = centre[1];
    circle->m_Radius = radius;
    ++m_LiveShapes;
    return circle;
}

CInfluencePolygon* CInfluenceManager::TakePolygon(const uint8* points, int32 n)
{
    CInfluencePolygon* polygon = m_Polygons.Allocate();
    polygon->m_Points.resize(static_cast<size_t>(std::max(n, 0)) * 2);
    if (n > 0)
        std::memcpy(polygon->m_Points.data(), points, static_cast<size_t>(n) * 8);
    ++m_LiveShapes;
    return polygon;
}

CInfluenceTileList* CInfluenceManager::TakeTileList(const uint8* points, int32 n, float size)
{
    CInfluenceTileList* list = m_TileLists.Allocate();
    list->m_Points.resize(static_cast<size_t>(std::max(n, 0)) * 2);
    if (n > 0)
        std::memcpy(list->m_Points.data(), points, static_cast<size_t>(n) * 8);
    list->m_Size = size;
    ++m_LiveShapes;
    return list;
}

void CInfluenceManager::ReturnShape(CInfluenceShape* shape)
{
    if (!shape)
        return;
    --m_LiveShapes;
    switch (shape->GetShapeType()) {
    case 0:
        m_Circles.Free(static_cast<CInfluenceCircle*>(shape));
        break;
    case 1:
        static_cast<CInfluencePolygon*>(shape)->m_Points.clear();
        m_Polygons.Free(static_cast<CInfluencePolygon*>(shape));
        break;
    default:
        static_cast<CInfluenceTileList*>(shape)->m_Points.clear();
        m_TileLists.Free(static_cast<CInfluenceTileList*>(shape));
        break;
    }
}
