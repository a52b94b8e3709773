/*
 * Stores a named area as its name and shape, averages the shape's points, and passes single areas
 * and lists of areas to the archive's owned-object and list forms. Reading and writing use the
 * same calls.
 */
#include "world/WorldArea.h"

bool CNamedAreaShape::Serialize(CInOut& ar)
{
    ar.SerializeString("m_Name", m_Name, CInOut::OPTIONAL);
    ar.SerializeNamedMember("m_Shape", m_Shape, CInOut::OPTIONAL);
    return true;
}

int32 CNamedAreaShape::MemoryUsage() const
{
    return m_Name.MemoryUsage() + m_Shape.GetMemoryUsage();
}

CFixedVector2 CNamedAreaShape::GetPointListCentre(const CNamedAreaShape& area)
{
    const std::vector<CFixedVector2>& points = area.m_Shape.GetPoints();
    if (points.size() < 3)
        return CFixedVector2(0, 0);
    // For three points the divisor below is 3 << 12 = 12288; the count is widened to 64 bits
    // before the shift.
    CFixedVector2 sum(0, 0);
    for (const CFixedVector2& point : points)
        sum += point;
    // The count as a 20.12 number, through the vector's fixed-point division.
    return CFixedVector2::Divide(sum, static_cast<int64>(points.size()) << 12);
}

bool SerializeOptionalArea(CInOut& ar, std::unique_ptr<CNamedAreaShape>& area)
{
    return ar.SerializeOptionalObject(area);
}

bool SerializeAreaList(CInOut& ar, const char* name, std::vector<std::unique_ptr<CNamedAreaShape>>& areas,
                       int32 optional)
{
    // Each item goes through the owned-object form, which is SerializeOptionalArea's.
    return ar.SerializeMemberList(name, areas, optional);
}
