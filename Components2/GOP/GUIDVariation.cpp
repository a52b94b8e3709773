/*
 * Turns the configuration name of an object variation into the geometry and timing data of the
 * .ifo file with the same path. A request by GUID and index is first resolved to a configuration
 * name through the property data; the manager then builds one variation per name on first use and
 * keeps it until it is cleared. A load empties the lists, reads the children of the Info element,
 * checks the lengths against the largest world, and only then derives the footprint rectangle, the
 * fallback intersect box and the radius. The queries read this state without changing it, and a
 * changed file runs through the same load in the same object.
 */
#include "Components2/GOP/GUIDVariation.h"
#include "engine/services/DamagedFiles.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/WorldLimits.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/MemoryLog.h"
#include "platform/D3DXMath.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// 1.0 in 20.12 fixed point, so 2.5 units are stored as 10240.
constexpr int64 kOne = 4096;
constexpr int64 kQuarterTurn = 90 * kOne;

// The extents are half sizes: position 10240 with extents 4096 gives the corners 6144 and 14336.
// The corners are stored, not computed on demand, so this must run again whenever position or
// extents change.
void SetBoxCorners(CVariationBox& box)
{
    box.m_Min.m_x = box.m_Position.m_x - box.m_Extents.m_x;
    box.m_Min.m_z = box.m_Position.m_z - box.m_Extents.m_z;
    box.m_Min.m_y = box.m_Position.m_y - box.m_Extents.m_y;
    box.m_Max.m_x = box.m_Position.m_x + box.m_Extents.m_x;
    box.m_Max.m_z = box.m_Position.m_z + box.m_Extents.m_z;
    box.m_Max.m_y = box.m_Position.m_y + box.m_Extents.m_y;
}

// The file's x, y (up) and z into the world order.
void ReadFileVector(CInOut& ar, const char* element, CFixedVector3& value)
{
    // Without the element, value keeps what the caller put there.
    if (!ar.HasElement(element) || !ar.BeginElement(element))
        return;
    ar.SerializeInt64("x", value.m_x, CInOut::OPTIONAL);
    ar.SerializeInt64("y", value.m_y, CInOut::OPTIONAL);
    ar.SerializeInt64("z", value.m_z, CInOut::OPTIONAL);
    ar.EndElement(element);
}

// The direction the rotation turns the unit x axis to, in 20.12 degrees.
int64 DirectionOfRotation(const float* rotation)
{
    const D3DXQUATERNION q(rotation);
    D3DXQUATERNION inverse;
    // The true inverse instead of the conjugate: a quaternion read in steps of 1/4096 is rarely of
    // exact unit length, and the inverse cancels that length out of the turned axis.
    D3DXQuaternionInverse(&inverse, &q);
    const D3DXQUATERNION axis(1.0f, 0.0f, 0.0f, 0.0f);
    // q * v * q^-1: the first argument of each product applies first.
    D3DXQUATERNION step;
    D3DXQuaternionMultiply(&step, &inverse, &axis);
    D3DXQUATERNION turned;
    D3DXQuaternionMultiply(&turned, &step, &q);
    // The axis turns within x and z for this purpose; its y part is dropped. The identity rotation
    // leaves (1, 0, 0), which gives atan2(0, 4096) = 0 degrees.
    return FixedAtan2(static_cast<int64>(turned.z * 4096.0f), static_cast<int64>(turned.x * 4096.0f));
}

void ReadRotation(CInOut& ar, CVariationBox& box)
{
    if (!ar.HasElement("Rotation") || !ar.BeginElement("Rotation"))
        return;
    const char* const names[4] = {"x", "y", "z", "w"};
    for (int32 i = 0; i < 4; ++i) {
        // The current component goes in as the starting value, converted to 20.12 because the file
        // stores the quaternion in fixed point too; 0.5 travels as 2048.
        int64 value = static_cast<int64>(box.m_Rotation[i] * 4096.0f);
        ar.SerializeInt64(names[i], value, CInOut::OPTIONAL);
        box.m_Rotation[i] = static_cast<float>(value) / 4096.0f;
    }
    // The direction derived from the quaternion is only the starting value here, so a Direction
    // given in the file takes precedence over it.
    int64 direction = DirectionOfRotation(box.m_Rotation);
    ar.SerializeInt64("Direction", direction, CInOut::OPTIONAL);
    // Stored directions are a quarter turn behind the turned x axis: the identity rotation ends as
    // -90 degrees, that is -368640. The result is not wrapped into a fixed range, so negative
    // values are normal.
    box.m_Direction = direction - kQuarterTurn;
    ar.EndElement("Rotation");
}

void ReadBox(CInOut& ar, CVariationBox& box, CZQString* name)
{
    // Starts from a fresh box, so nothing of an earlier element survives. For the bounding box
    // this also drops the one-unit extents set by ResetBoxes: a BoundingBox element without
    // Extents does not get them back.
    box = CVariationBox();
    if (name)
        ar.SerializeString("Name", *name, CInOut::OPTIONAL);
    ReadFileVector(ar, "Position", box.m_Position);
    ReadFileVector(ar, "Extents", box.m_Extents);
    // Needs position and extents, so it follows both reads. The rotation does not enter the
    // corners; they describe the unrotated box.
    SetBoxCorners(box);
    ReadRotation(ar, box);
}

// Calls visit for every child of the current element named like child.
template <class TVisit>
void ForEachChildNamed(CInOut& ar, const char* child, TVisit&& visit)
{
    ForEachChildElement(ar, [&](const CZQString& name) {
        if (name == child)
            visit();
        return true;
    });
}

// Reads the current element's Position children as a polygon in file order. The name is read and
// dropped, since shapes are kept in plain lists.
CAreaShape ReadShape(CInOut& ar)
{
    CZQString ignored;
    ar.SerializeString("Name", ignored, CInOut::OPTIONAL);
    std::vector<CFixedVector2> points;
    ForEachChildNamed(ar, "Position", [&] {
        CFixedVector2 point;
        ar.SerializeInt64("x", point.m_x, CInOut::OPTIONAL);
        ar.SerializeInt64("z", point.m_z, CInOut::OPTIONAL);
        // Drops a point that is already known, wherever it stood, and goes on with the next child.
        // A polygon closed by repeating its first point, such as (0,0), (4096,0), (4096,4096),
        // (0,0), therefore keeps three points.
        for (const CFixedVector2& known : points)
            if (known == point)
                return;
        points.push_back(point);
    });
    CAreaShape shape;
    shape.SetPoints(points);
    return shape;
}

// Bounds of a polygon's points; all 0 without points.
void PointBounds(const CAreaShape& shape, int64& minX, int64& minZ, int64& maxX, int64& maxZ)
{
    const std::vector<CFixedVector2>& points = shape.GetPoints();
    // A shape without points reports 0 for all bounds, which lets FinishLoad merge it without
    // effect and gives GetFootprintSize a size of 0 by 0.
    minX = minZ = maxX = maxZ = 0;
    if (points.empty())
        return;
    minX = maxX = points[0].m_x;
    minZ = maxZ = points[0].m_z;
    for (const CFixedVector2& p : points) {
        minX = p.m_x < minX ? p.m_x : minX;
        maxX = p.m_x > maxX ? p.m_x : maxX;
        minZ = p.m_z < minZ ? p.m_z : minZ;
        maxZ = p.m_z > maxZ ? p.m_z : maxZ;
    }
}

CZQString LowerCopy(const char* name)
{
    CZQString lower(name ? name : "");
    lower.MakeLower();
    return lower;
}

// The direction from a towards b in 20.12 degrees.
int64 DirectionBetween(const CFixedVector3& a, const CFixedVector3& b)
{
    return FixedAtan2(b.m_z - a.m_z, b.m_x - a.m_x);
}

// What of a loaded file holds a value beyond the largest world's side, or null.
template <class TDummies, class TSplines>
const char* FindValueOutsideTheWorld(const CVariationBox& boundingBox, const std::vector<CVariationBox>& intersectBoxes,
                                     const TDummies& dummies, const std::vector<CAreaShape>& buildBlockers,
                                     const std::vector<CAreaShape>& pathBlockers, const TSplines& splines)
{
    // One side of the largest world in 20.12, widened before the multiplication. The limit itself
    // is still accepted, and the range is symmetric because the values are relative to the
    // object's origin and may be negative.
    constexpr int64 kLimit = int64(kMaxWorldSize) * kOne;
    const auto outside = [](int64 value) { return value < -kLimit || value > kLimit; };
    const auto outside3 = [&](const CFixedVector3& v) { return outside(v.m_x) || outside(v.m_y) || outside(v.m_z); };
    const auto outsideBox = [&](const CVariationBox& box) {
        // The corners are tested as well, since position and extents can each be in range while
        // their sum is not: both at the limit put m_Max at twice the limit.
        return outside3(box.m_Position) || outside3(box.m_Extents) || outside3(box.m_Min) || outside3(box.m_Max);
    };
    const auto outsideShape = [&](const CAreaShape& shape) {
        return std::any_of(shape.GetPoints().begin(), shape.GetPoints().end(),
                           [&](const CFixedVector2& p) { return outside(p.m_x) || outside(p.m_z); });
    };
    if (outsideBox(boundingBox))
        return "a bounding box";
    if (std::any_of(intersectBoxes.begin(), intersectBoxes.end(), outsideBox))
        return "an intersect box";
    if (std::any_of(dummies.begin(), dummies.end(), [&](const auto& entry) { return outsideBox(entry.second); }))
        return "a dummy";
    if (std::any_of(buildBlockers.begin(), buildBlockers.end(), outsideShape))
        return "a build blocker";
    if (std::any_of(pathBlockers.begin(), pathBlockers.end(), outsideShape))
        return "a path blocker";
    for (const auto& entry : splines)
        if (std::any_of(entry.second.begin(), entry.second.end(), outside3))
            return "a spline";
    return nullptr;
}

} // namespace

// The defaults come first, so the variation has a usable one-unit box even when the name contains
// no ".cfg" or the file cannot be opened. The lowered copy serves only the file name: "House.cfg"
// loads "house.ifo", while m_ConfigurationName keeps its spelling.
CGUIDVariation::CGUIDVariation(const CZQString& configurationName) : m_ConfigurationName(configurationName)
{
    ResetBoxes();
    CZQString infoName = configurationName;
    infoName.MakeLower();
    if (infoName.Replace(".cfg", ".ifo") > 0) {
        Load(infoName.GetString());
        AddFile(infoName.GetString(), false, 0);
    }
}

CGUIDVariation::~CGUIDVariation()
{
    RemoveAll();
}

// Reloads into the same object, so pointers to the variation stay valid. Box pointers obtained
// from FindDummy do not, because the load clears the map they point into.
void CGUIDVariation::OnFileChanged(const CZQString& fileName, int32 /*userValue*/)
{
    Load(fileName.GetString());
}

// Leaves the boxes, the radius and the footprint rectangle alone; ResetBoxes handles those. Load
// needs the two apart because it clears the lists before opening the file and resets the boxes
// only once the file proves readable.
void CGUIDVariation::ClearLists()
{
    m_SequenceDurations.clear();
    m_SequenceSpeeds.clear();
    m_Dummies.clear();
    m_IntersectBoxes.clear();
    m_BuildBlockers.clear();
    m_PathBlockers.clear();
    m_Splines.clear();
}

// The footprint rectangle is emptied here because FinishLoad sets it only when there are build
// blockers; otherwise a reload without blockers would keep the old one.
void CGUIDVariation::ResetBoxes()
{
    m_BoundingBox = CVariationBox();
    m_BoundingBox.m_Extents = CFixedVector3(kOne, kOne, kOne);
    SetBoxCorners(m_BoundingBox);
    m_Radius = kOne;
    m_BuildBlockerRect = CAreaShape();
}

// When the file cannot be opened or read, the lists are already empty, the boxes and radius keep
// their previous values, and FinishLoad does not run.
bool CGUIDVariation::Load(const char* fileName)
{
    ClearLists();
    CEngineFile file;
    if (!fileName || !file.OpenA(fileName, ENGINEFILE_READ))
        return false;
    {
        // The archive works on the file, so this block ends the archive's life before the file is
        // closed.
        CInOut ar;
        if (!ar.Open(&file, true, false, false)) {
            ReportDamagedFile(fileName, "not a readable variation file");
            return false;
        }
        // A file that was read describes the whole variation: what it leaves
        // out takes the defaults again instead of the values of an earlier
        // version of the file.
        ResetBoxes();
        // A file without Info is reported but not refused: it passes the range check with the
        // default boxes, is finished like any other and returns true.
        if (ar.HasElement("Info") && ar.BeginElement("Info")) {
            ForEachChildElement(ar, [&](const CZQString& element) {
                ReadInfoChild(ar, element);
                return true;
            });
            ar.EndElement("Info");
        } else {
            // Read as defaults, as before; but a file without it is not one.
            ReportDamagedFile(fileName, "no \"Info\" element (not a variation file)");
        }
    }
    file.Close();
    // Footprints become tile loops and grid rectangles, radii squares: a
    // value no world can hold is refused before anything is built from it.
    if (const char* what = FindValueOutsideTheWorld(m_BoundingBox, m_IntersectBoxes, m_Dummies, m_BuildBlockers,
                                                    m_PathBlockers, m_Splines)) {
        CZQString line;
        line.Format("Variation file refused: %s: %s outside the world's range", fileName, what);
        CMemoryLog::Instance().LogFootprint(line.GetString(), false);
        // A single value out of range discards the whole file, not just its entry. FinishLoad
        // still runs on the defaults, so a refused variation has one intersect box and a matching
        // radius.
        ClearLists();
        ResetBoxes();
        FinishLoad();
        return false;
    }
    FinishLoad();
    return true;
}

// Unknown elements are skipped. Repeated intersect boxes and blockers add up, while for a repeated
// bounding box, dummy name, spline name or sequence id the last one read wins.
void CGUIDVariation::ReadInfoChild(CInOut& ar, const CZQString& element)
{
    if (element == "BoundingBox") {
        ReadBox(ar, m_BoundingBox, nullptr);
    } else if (element == "IntersectBox") {
        CVariationBox box;
        ReadBox(ar, box, nullptr);
        m_IntersectBoxes.push_back(box);
    } else if (element == "Dummy") {
        CZQString name;
        CVariationBox box;
        ReadBox(ar, box, &name);
        m_Dummies.insert_or_assign(name, box);
    } else if (element == "BuildBlocker") {
        CAreaShape shape = ReadShape(ar);
        // Build blockers are reduced to rectangles, whereas path blockers below keep the polygon
        // as read.
        shape.MakeBoundingRectangle();
        m_BuildBlockers.push_back(shape);
    } else if (element == "PathBlocker") {
        m_PathBlockers.push_back(ReadShape(ar));
    } else if (element == "Sequence") {
        int32 id = 0;
        int32 duration = 0;
        // A sequence without a speed runs at 1.0, the same value GetSequenceSpeed returns for an
        // unknown id. Both maps are filled together, so they hold the same ids.
        int64 speed = kOne;
        ar.SerializeInt("Id", id, CInOut::OPTIONAL);
        ar.SerializeInt("Duration", duration, CInOut::OPTIONAL);
        ar.SerializeInt64("Speed", speed, CInOut::OPTIONAL);
        m_SequenceDurations[id] = duration;
        m_SequenceSpeeds[id] = speed;
    } else if (element == "Spline") {
        CZQString name;
        ar.SerializeString("Name", name, CInOut::OPTIONAL);
        std::vector<CFixedVector3> points;
        ForEachChildNamed(ar, "Point", [&] {
            CFixedVector3 point;
            ar.SerializeInt64("x", point.m_x, CInOut::OPTIONAL);
            ar.SerializeInt64("y", point.m_y, CInOut::OPTIONAL);
            ar.SerializeInt64("z", point.m_z, CInOut::OPTIONAL);
            points.push_back(point);
        });
        m_Splines.insert_or_assign(name, std::move(points));
    }
}

// Derives what the file does not state. It relies on ClearLists and ResetBoxes having run before
// the read, because the rectangle and the fallback box are only written under a condition.
void CGUIDVariation::FinishLoad()
{
    if (!m_BuildBlockers.empty()) {
        // Starting from 0 keeps the object's origin inside the rectangle.
        int64 minX = 0;
        int64 minZ = 0;
        int64 maxX = 0;
        int64 maxZ = 0;
        for (const CAreaShape& blocker : m_BuildBlockers) {
            int64 x0, z0, x1, z1;
            PointBounds(blocker, x0, z0, x1, z1);
            // With the start at 0, a blocker reaching from 4096 to 12288 in x yields a rectangle
            // from 0 to 12288, not one of its own width. It also guarantees min <= 0 <= max.
            minX = x0 < minX ? x0 : minX;
            minZ = z0 < minZ ? z0 : minZ;
            maxX = x1 > maxX ? x1 : maxX;
            maxZ = z1 > maxZ ? z1 : maxZ;
        }
        m_BuildBlockerRect.SetPoints({CFixedVector2(minX, minZ), CFixedVector2(minX, maxZ), CFixedVector2(maxX, maxZ),
                                      CFixedVector2(maxX, minZ)});
    }
    // Gives intersection tests at least one box after a finished load. It is a copy, so it must be
    // taken after the bounding box is final.
    if (m_IntersectBoxes.empty())
        m_IntersectBoxes.push_back(m_BoundingBox);
    const CFixedVector3& extents = m_BoundingBox.m_Extents;
    // Half the diagonal of the bounding box on the ground; height does not count. The products
    // carry 24 fraction bits, so the shift returns them to 12: extents of 3 and 4 units give
    // 102400, which is 25.0, with a root of 5 units.
    m_Radius = FixedSqrt64((extents.m_x * extents.m_x + extents.m_z * extents.m_z) >> 12);
}

void CGUIDVariation::GetFootprintSize(int32& x, int32& z) const
{
    int64 minX, minZ, maxX, maxZ;
    PointBounds(m_BuildBlockerRect, minX, minZ, maxX, maxZ);
    // Rounds up to whole tiles: a width of 12288 gives 3, and 12289 gives 4.
    x = static_cast<int32>((maxX - minX + 4095) / 4096);
    z = static_cast<int32>((maxZ - minZ + 4095) / 4096);
}

// Appends points around the unrotated footprint, relative to the object's origin. Mode 1 gives the
// ring without its corners, mode 2 the ring with them, and any other mode just the ring's first
// corner. The list is not cleared first.
void CGUIDVariation::GetConnectionPoints(std::vector<CFixedVector2>& points, int32 mode) const
{
    int64 minX, minZ, maxX, maxZ;
    PointBounds(m_BuildBlockerRect, minX, minZ, maxX, maxZ);
    // Snaps to half tiles so that the ring runs through the centres of the tiles just outside the
    // footprint. For a rectangle from -4096 to 4096, -8191 / 2048 truncates to -3, so the origin
    // is -6144, or -1.5 tiles.
    const CFixedVector2 origin((minX - 4095) / 2048 * 2048, (minZ - 4095) / 2048 * 2048);
    if (mode <= 0 || mode > 2) {
        points.push_back(origin);
        return;
    }
    // The loaded rectangle lies inside the world, so the ring is at most a
    // few thousand tiles a side; only the ring's tiles are visited.
    const int64 nx = (maxX + 4095 - origin.m_x) / 4096;
    const int64 nz = (maxZ + 4095 - origin.m_z) / 4096;
    for (int64 j = 0; j <= nz; ++j) {
        const bool onZ = j == 0 || j == nz;
        // Inner rows hold only their two ends.
        const int64 step = onZ ? 1 : (nx > 0 ? nx : 1);
        for (int64 i = 0; i <= nx; i += step) {
            const bool onX = i == 0 || i == nx;
            // Both flags set means a corner, kept only in mode 2. An empty footprint has a ring of
            // nothing but four corners, so mode 1 adds no point for it.
            if (onX == onZ && !(onX && mode == 2))
                continue;
            points.push_back(CFixedVector2(origin.m_x + i * 4096, origin.m_z + j * 4096));
        }
    }
}

// Returns the duration read for the sequence; an unknown id gives 0, which a caller cannot tell
// from a stored 0.
int32 CGUIDVariation::GetSequenceValue(int32 id) const
{
    auto found = m_SequenceDurations.find(id);
    return found != m_SequenceDurations.end() ? found->second : 0;
}

int64 CGUIDVariation::GetSequenceSpeed(int32 id) const
{
    auto found = m_SequenceSpeeds.find(id);
    return found != m_SequenceSpeeds.end() ? found->second : kOne;
}

// Returns a pointer into the map, or null when there is no such dummy; a null name is looked up as
// the empty one. The pointer lasts until the next load.
const CVariationBox* CGUIDVariation::FindDummy(const char* name) const
{
    // Most callers ask in lower case already: such a name (plain ASCII
    // without capitals, which lowering leaves as it is) is looked up as it
    // stands, without a lowered copy.
    const std::string_view text(name ? name : "");
    const bool lowered = std::none_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) & 0x80u) != 0;
    });
    auto found = lowered ? m_Dummies.find(text) : m_Dummies.find(LowerCopy(name));
    return found != m_Dummies.end() ? &found->second : nullptr;
}

// On false, position and direction are left as the caller had them; GetDummyBox behaves the same
// way.
bool CGUIDVariation::GetDummy(const char* name, CFixedVector3& position, int64& direction) const
{
    const CVariationBox* dummy = FindDummy(name);
    if (!dummy)
        return false;
    position = dummy->m_Position;
    direction = dummy->m_Direction;
    return true;
}

bool CGUIDVariation::GetDummyBox(const char* name, CFixedVector3& position, CFixedVector3& extents) const
{
    const CVariationBox* dummy = FindDummy(name);
    if (!dummy)
        return false;
    position = dummy->m_Position;
    extents = dummy->m_Extents;
    return true;
}

void CGUIDVariation::GetDummyNames(std::vector<CZQString>& names) const
{
    for (const auto& entry : m_Dummies)
        names.push_back(entry.first);
}

void CGUIDVariation::GetDummyNames(std::vector<CZQString>& names, const char* prefix) const
{
    // The map orders its names byte by byte, so those with the prefix lie together from the prefix on.
    const std::string_view start(prefix ? prefix : "");
    const auto first = m_Dummies.lower_bound(start);
    auto last = first;
    // Stops at the first name that no longer starts with the prefix. The comparison is exact,
    // without the lowering done in FindDummy, and an empty or null prefix matches every name.
    while (last != m_Dummies.end() && SNameLess::View(last->first).substr(0, start.size()) == start)
        ++last;
    // Counted first, so that the list grows once.
    names.reserve(names.size() + static_cast<size_t>(std::distance(first, last)));
    for (auto it = first; it != last; ++it)
        names.push_back(it->first);
}

// Counts dummies numbered without a gap from 01: with x01, x02 and x04 present, base "x" and a
// negative sub give 2. The formatted name is looked up as it is, so base must have the spelling
// used in the map.
int32 CGUIDVariation::CountDummies(const char* base, int32 sub) const
{
    int32 count = 0;
    while (m_Dummies.find(FormatDummyName(base, count, sub)) != m_Dummies.end())
        ++count;
    return count;
}

// Replaces the caller's points on success and leaves them alone on failure. Spline names are
// matched as given, without lowering.
bool CGUIDVariation::GetSpline(const char* name, std::vector<CFixedVector3>& points) const
{
    auto found = m_Splines.find(CZQString(name ? name : ""));
    if (found == m_Splines.end())
        return false;
    points = found->second;
    return true;
}

bool CGUIDVariation::GetSplineStart(const char* name, CFixedVector3& point, int64& direction) const
{
    auto found = m_Splines.find(CZQString(name ? name : ""));
    if (found == m_Splines.end() || found->second.empty())
        return false;
    const std::vector<CFixedVector3>& points = found->second;
    point = points.front();
    // A spline with a single point still succeeds but leaves direction untouched, so callers need
    // a starting value of their own.
    if (points.size() >= 2)
        direction = DirectionBetween(points[0], points[1]);
    return true;
}

bool CGUIDVariation::GetSplineEnd(const char* name, CFixedVector3& point, int64& direction) const
{
    auto found = m_Splines.find(CZQString(name ? name : ""));
    if (found == m_Splines.end() || found->second.empty())
        return false;
    const std::vector<CFixedVector3>& points = found->second;
    const size_t last = points.size() - 1;
    point = points[last];
    // Measured from the last point back to the one before it, so both ends look into the spline:
    // two points along +x give +x at the start and -x at the end.
    if (points.size() >= 2)
        direction = DirectionBetween(points[last], points[last - 1]);
    return true;
}

namespace {

// printf's "%02d": a value 0..9 gets a leading zero, any other its plain decimal form.
void AppendTwoDigits(std::string& text, int32 value)
{
    if (value >= 0 && value <= 9) {
        text += '0';
        text += static_cast<char>('0' + value);
        return;
    }
    // The longest int32, -2147483648, takes 11 characters, so the conversion always fits. It
    // writes no terminator, which is why the end pointer bounds the append.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    text.append(digits, result.ptr);
}

} // namespace

// Numbers count from 0 in code and from 1 in names, and sub is written first: base "x" with index
// 0 and sub 2 gives "x03_01", and with a negative sub "x01". A negative index gives the base
// alone, whatever sub is.
CZQString FormatDummyName(const char* base, int32 index, int32 sub)
{
    std::string name(base ? base : "");
    // index + 1 and sub + 1 as the int arithmetic of the format's arguments.
    if (index >= 0 && sub >= 0) {
        AppendTwoDigits(name, static_cast<int32>(static_cast<uint32>(sub) + 1u));
        name += '_';
        AppendTwoDigits(name, static_cast<int32>(static_cast<uint32>(index) + 1u));
    } else if (index >= 0) {
        AppendTwoDigits(name, static_cast<int32>(static_cast<uint32>(index) + 1u));
    }
    return CZQString(name.c_str());
}

CGUIDManager& CGUIDManager::GetInstance()
{
    static CGUIDManager s_Manager;
    return s_Manager;
}

CGUIDManager::~CGUIDManager()
{
    Clear();
}

// The first request for a name reads the file at once; later ones return the kept object. The
// result is not null even if loading failed, and such a variation stays in the map with its
// defaults instead of being loaded again.
CGUIDVariation* CGUIDManager::GetVariation(const CZQString& name)
{
    auto found = m_Variations.find(name);
    if (found != m_Variations.end() && found->second)
        return found->second;
    return CreateVariation(name);
}

CGUIDVariation* CGUIDManager::CreateVariation(const CZQString& name)
{
    // A new name first gets a null entry, which is why GetVariation checks the pointer as well as
    // the key.
    CGUIDVariation*& entry = m_Variations[name];
    if (!entry)
        entry = new CGUIDVariation(name);
    return entry;
}

// The map holds owning raw pointers, so they are deleted before the entries go. Every variation
// pointer handed out earlier is invalid afterwards; the next request builds a new object.
void CGUIDManager::Clear()
{
    for (auto& entry : m_Variations)
        delete entry.second;
    m_Variations.clear();
}

const CZQString* GetVariationName(int32 guid, int32 index)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    // The negative index must be refused before the cast below, which would turn it into a huge
    // unsigned value.
    if (!object || index < 0)
        return nullptr;
    const auto& variations = object->GetVariations();
    return static_cast<size_t>(index) < variations.size() ? &variations[static_cast<size_t>(index)] : nullptr;
}

// Null means that the GUID has no variation with this index, not that its file is missing.
// RepairObjectsInRect relies on this to remove objects that have no valid variation left.
CGUIDVariation* GetGUIDVariation(int32 guid, int32 index)
{
    const CZQString* name = GetVariationName(guid, index);
    return name ? CGUIDManager::GetInstance().GetVariation(*name) : nullptr;
}
