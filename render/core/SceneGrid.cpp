/*
 * Files object pointers by layer in a sparse quadtree and, on Update, walks the tree against the
 * camera's frustum to refill the visible lists. Insert and Remove find a leaf by the object's
 * centre and keep a box in each list and cell that encloses what lies below it. Visit relies on
 * those boxes to drop whole subtrees and to skip plane tests further down. Update fetches the
 * shadow manager first, because Visit and Collect ask it for cascade masks. The objects themselves
 * are not owned.
 */
#include "render/core/SceneGrid.h"

#include "render/core/RenderEngine.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kLargest = 3.4028235e38f;

// At least two of the flag bits 0, 4, 8 and 12: the cascades are still open.
bool CascadesOpen(uint32 flags)
{
    const uint32 bits = (flags & 0x1u) + ((flags >> 4) & 0x1u) + ((flags >> 8) & 0x1u) + ((flags >> 12) & 0x1u);
    return bits >= 2;
}

float Length(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

CSceneGrid::CSceneGrid(CRenderEngine* engine) : m_pEngine(engine) {}

CSceneGrid::~CSceneGrid()
{
    DeleteTree(m_pRoot);
    m_pRoot = nullptr;
}

void CSceneGrid::DeleteTree(SCell* cell)
{
    if (!cell)
        return;
    for (SCell* child : cell->m_Children)
        DeleteTree(child);
    for (VOBJECTLIST* list : cell->m_Lists)
        delete list;
    delete cell;
}

// An existing layer keeps its flag, and Insert creates layers with the flag off. A layer that
// should gather cascade masks must therefore be made here before its first Insert. With no layers
// yet, EnsureLayer(1, true) also creates layer 0, with the flag off.
void CSceneGrid::EnsureLayer(int32 layer, bool collectCascades)
{
    if (layer < 0 || static_cast<size_t>(layer) < m_Layers.size())
        return;
    m_Layers.resize(static_cast<size_t>(layer) + 1);
    m_Layers[static_cast<size_t>(layer)].m_CollectCascades = collectCascades;
}

bool CSceneGrid::CellOf(const float centre[3], int32& x, int32& z)
{
    // Negative centres are refused because the shifts in ContainsCell and ChildIndex count on
    // coordinates from 0 up; x = 40 gives cell 2.
    if (!std::isfinite(centre[0]) || !std::isfinite(centre[2]) || centre[0] < 0.0f || centre[2] < 0.0f)
        return false;
    const float cellX = std::floor(centre[0] / kBaseCellSize);
    const float cellZ = std::floor(centre[2] / kBaseCellSize);
    // A cell past the integer range is no place of the world (a damaged
    // command's centre); converting it would be undefined.
    constexpr float kCellLimit = 2147483648.0f;
    if (cellX >= kCellLimit || cellZ >= kCellLimit)
        return false;
    x = static_cast<int32>(cellX);
    z = static_cast<int32>(cellZ);
    return true;
}

// Level-0 coordinates are never negative, so a shift is the floor division
// of the coordinates down to a level.
bool CSceneGrid::ContainsCell(const SCell& cell, int32 x, int32 z)
{
    return (x >> cell.m_Level) == cell.m_CellX && (z >> cell.m_Level) == cell.m_CellZ;
}

// The child slot of a cell of the given level at (x, z) within the parent.
int32 CSceneGrid::ChildIndex(const SCell& parent, int32 x, int32 z, int32 level)
{
    // Levels may be skipped, so the coordinates are first brought to the level just under the
    // parent; their lowest bits then pick the quadrant. For a level-3 parent and the level-0 cell
    // (5, 2) the shift is 2, giving 1 and 0, so slot 2.
    const int32 shift = parent.m_Level - 1 - level;
    return (((x >> shift) & 1) << 1) | ((z >> shift) & 1);
}

// Returns whether a side moved, which lets Insert stop climbing early. On an inverted empty box
// the first ordinary box sets all six sides.
bool CSceneGrid::GrowBox(float minimum[3], float maximum[3], const float low[3], const float high[3])
{
    bool grew = false;
    for (int32 i = 0; i < 3; ++i) {
        if (low[i] < minimum[i]) {
            minimum[i] = low[i];
            grew = true;
        }
        if (high[i] > maximum[i]) {
            maximum[i] = high[i];
            grew = true;
        }
    }
    return grew;
}

void CSceneGrid::RecomputeListBox(VOBJECTLIST& list)
{
    std::fill(std::begin(list.m_Min), std::end(list.m_Min), kLargest);
    std::fill(std::begin(list.m_Max), std::end(list.m_Max), -kLargest);
    for (const SObjectBounds& bounds : list.m_Bounds) {
        float low[3];
        float high[3];
        for (int32 i = 0; i < 3; ++i) {
            low[i] = bounds.m_Centre[i] - bounds.m_HalfExtents[i];
            high[i] = bounds.m_Centre[i] + bounds.m_HalfExtents[i];
        }
        GrowBox(list.m_Min, list.m_Max, low, high);
    }
}

void CSceneGrid::RecomputeCellBox(SCell& cell)
{
    std::fill(std::begin(cell.m_Min), std::end(cell.m_Min), kLargest);
    std::fill(std::begin(cell.m_Max), std::end(cell.m_Max), -kLargest);
    for (const VOBJECTLIST* list : cell.m_Lists)
        if (list)
            GrowBox(cell.m_Min, cell.m_Max, list->m_Min, list->m_Max);
    for (const SCell* child : cell.m_Children)
        if (child)
            GrowBox(cell.m_Min, cell.m_Max, child->m_Min, child->m_Max);
}

// Goes from the cell to the root, because each parent's box is built from its children's fresh
// boxes.
void CSceneGrid::RecomputeUpwards(SCell* cell)
{
    for (; cell; cell = cell->m_pParent)
        RecomputeCellBox(*cell);
}

bool CSceneGrid::HasList(const SCell& cell)
{
    for (const VOBJECTLIST* list : cell.m_Lists)
        if (list)
            return true;
    return false;
}

int32 CSceneGrid::ChildCount(const SCell& cell, SCell** only)
{
    int32 count = 0;
    *only = nullptr;
    for (SCell* child : cell.m_Children) {
        if (child) {
            ++count;
            *only = child;
        }
    }
    return count;
}

CSceneGrid::SCell* CSceneGrid::FindLevel0Cell(int32 x, int32 z) const
{
    SCell* cell = m_pRoot;
    // A slot can hold a cell smaller than its quadrant, as levels are skipped, so each step checks
    // that the point is really inside.
    while (cell && ContainsCell(*cell, x, z)) {
        if (cell->m_Level == 0)
            return cell;
        cell = cell->m_Children[ChildIndex(*cell, x, z, 0)];
    }
    return nullptr;
}

CSceneGrid::SCell* CSceneGrid::FindOrCreateLevel0Cell(int32 x, int32 z)
{
    SCell** slot = &m_pRoot;
    SCell* parent = nullptr;
    for (;;) {
        SCell* cell = *slot;
        if (!cell) {
            SCell* leaf = new SCell;
            leaf->m_CellX = x;
            leaf->m_CellZ = z;
            leaf->m_pParent = parent;
            *slot = leaf;
            return leaf;
        }
        if (ContainsCell(*cell, x, z)) {
            if (cell->m_Level == 0)
                return cell;
            parent = cell;
            slot = &cell->m_Children[ChildIndex(*cell, x, z, 0)];
            continue;
        }
        // The point lies outside: the smallest higher cell holding both.
        int32 level = cell->m_Level + 1;
        // Cells (0, 0) and (5, 2) differ at level 1 (0 and 2) and level 2 (0 and 1) and meet at
        // level 3, so the new parent is 8 cells or 128 units wide. At level 31 all coordinates
        // shift to 0, which ends the search.
        while (level < 31 && ((cell->m_CellX >> (level - cell->m_Level)) != (x >> level) ||
                              (cell->m_CellZ >> (level - cell->m_Level)) != (z >> level)))
            ++level;
        SCell* higher = new SCell;
        higher->m_Level = level;
        higher->m_CellX = x >> level;
        higher->m_CellZ = z >> level;
        higher->m_pParent = parent;
        std::memcpy(higher->m_Min, cell->m_Min, sizeof(higher->m_Min));
        std::memcpy(higher->m_Max, cell->m_Max, sizeof(higher->m_Max));
        // Being the smallest cell that holds both, it has them in different slots, so the leaf
        // does not overwrite the old cell.
        higher->m_Children[ChildIndex(*higher, cell->m_CellX, cell->m_CellZ, cell->m_Level)] = cell;
        cell->m_pParent = higher;
        SCell* leaf = new SCell;
        leaf->m_CellX = x;
        leaf->m_CellZ = z;
        leaf->m_pParent = higher;
        higher->m_Children[ChildIndex(*higher, x, z, 0)] = leaf;
        *slot = higher;
        return leaf;
    }
}

void CSceneGrid::Insert(const float centre[3], void* object, int32 layer, const float halfExtents[3])
{
    int32 x = 0;
    int32 z = 0;
    if (!object || layer < 0 || !CellOf(centre, x, z))
        return;
    SCell* cell = FindOrCreateLevel0Cell(x, z);
    if (cell->m_Lists.size() <= static_cast<size_t>(layer))
        cell->m_Lists.resize(static_cast<size_t>(layer) + 1, nullptr);
    VOBJECTLIST*& list = cell->m_Lists[static_cast<size_t>(layer)];
    if (!list)
        list = new VOBJECTLIST;
    SObjectBounds bounds;
    float low[3];
    float high[3];
    for (int32 i = 0; i < 3; ++i) {
        bounds.m_Centre[i] = centre[i];
        bounds.m_HalfExtents[i] = halfExtents[i];
        low[i] = centre[i] - halfExtents[i];
        high[i] = centre[i] + halfExtents[i];
    }
    // Both arrays are pushed together: the same index must name an object and its bounds. An
    // object inserted twice is filed twice.
    list->m_Objects.push_back(object);
    list->m_Bounds.push_back(bounds);
    // A box that already holds the object is itself held by the boxes above it, so the climb ends
    // at the first cell that does not grow.
    if (GrowBox(list->m_Min, list->m_Max, low, high)) {
        for (SCell* up = cell; up && GrowBox(up->m_Min, up->m_Max, low, high); up = up->m_pParent) {
        }
    }
    EnsureLayer(layer, false);
}

void CSceneGrid::RemoveCell(SCell* cell)
{
    SCell* child = nullptr;
    ChildCount(*cell, &child);
    SCell* parent = cell->m_pParent;
    if (child)
        child->m_pParent = parent;
    if (parent) {
        for (SCell*& slot : parent->m_Children)
            if (slot == cell)
                slot = child;
    } else {
        m_pRoot = child;
    }
    for (VOBJECTLIST* list : cell->m_Lists)
        delete list;
    delete cell;
}

// Takes out the first filing of the object in that cell and layer, then prunes the tree. The
// visible lists of the last Update are not touched.
void CSceneGrid::Remove(const float centre[3], void* object, int32 layer)
{
    int32 x = 0;
    int32 z = 0;
    if (layer < 0 || !CellOf(centre, x, z))
        return;
    SCell* cell = FindLevel0Cell(x, z);
    if (!cell || cell->m_Lists.size() <= static_cast<size_t>(layer) || !cell->m_Lists[static_cast<size_t>(layer)])
        return;
    VOBJECTLIST*& list = cell->m_Lists[static_cast<size_t>(layer)];
    const auto found = std::find(list->m_Objects.begin(), list->m_Objects.end(), object);
    if (found == list->m_Objects.end())
        return;
    const size_t index = static_cast<size_t>(found - list->m_Objects.begin());
    // The bounds must be compared before the erase, which ends this reference. Only an object
    // reaching a side of the list's box can make that box shrink, so others skip the
    // recomputation.
    const SObjectBounds& bounds = list->m_Bounds[index];
    bool touched = false;
    for (int32 i = 0; i < 3; ++i) {
        if (bounds.m_Centre[i] - bounds.m_HalfExtents[i] <= list->m_Min[i] ||
            bounds.m_Centre[i] + bounds.m_HalfExtents[i] >= list->m_Max[i])
            touched = true;
    }
    list->m_Objects.erase(found);
    list->m_Bounds.erase(list->m_Bounds.begin() + static_cast<std::ptrdiff_t>(index));
    if (list->m_Objects.empty()) {
        delete list;
        list = nullptr;
    } else if (touched) {
        RecomputeListBox(*list);
    }

    SCell* only = nullptr;
    // A leaf goes once its lists of all layers are gone. With leaves (0, 0) and (5, 2) under a
    // level-3 root, removing the last object of (5, 2) deletes that leaf, then the root with its
    // one child left, and (0, 0) becomes the root.
    if (!HasList(*cell) && ChildCount(*cell, &only) <= 1) {
        SCell* parent = cell->m_pParent;
        RemoveCell(cell);
        if (!parent)
            return;
        // The parent is examined once; cells further up keep their place.
        if (!HasList(*parent) && ChildCount(*parent, &only) <= 1) {
            SCell* grandparent = parent->m_pParent;
            RemoveCell(parent);
            RecomputeUpwards(grandparent);
        } else {
            RecomputeUpwards(parent);
        }
        return;
    }
    if (touched)
        RecomputeUpwards(cell);
}

uint32 CSceneGrid::CascadeMaskOf(const float centre[3], float radius) const
{
    return m_pShadowManager ? m_pShadowManager->GetCascadeMask(centre, radius) : kUnknownCascades;
}

// Visit has checked that the layer and the list exist. Masks are pushed in step with the visible
// list, so equal indices belong together in a collecting layer; the other layers keep no masks.
void CSceneGrid::Collect(const SCell& cell, int32 layer, size_t index, uint32 flags)
{
    SLayer& record = m_Layers[static_cast<size_t>(layer)];
    const VOBJECTLIST& list = *cell.m_Lists[static_cast<size_t>(layer)];
    record.m_Visible.push_back(list.m_Objects[index]);
    if (!record.m_CollectCascades)
        return;
    if (CascadesOpen(flags)) {
        const SObjectBounds& bounds = list.m_Bounds[index];
        record.m_CascadeMasks.push_back(CascadeMaskOf(bounds.m_Centre, Length(bounds.m_HalfExtents)));
    } else {
        record.m_CascadeMasks.push_back(flags);
    }
}

void CSceneGrid::Visit(const SCell& cell, uint32 planes, uint32 flags)
{
    if (m_pShadowManager && m_pShadowManager->GetShadowMode() > 0 && CascadesOpen(flags)) {
        float centre[3];
        float half[3];
        for (int32 i = 0; i < 3; ++i) {
            centre[i] = (cell.m_Min[i] + cell.m_Max[i]) * 0.5f;
            half[i] = (cell.m_Max[i] - cell.m_Min[i]) * 0.5f;
        }
        // While two or more cascades are possible, the cell's bounding sphere narrows the mask;
        // once fewer are left, the cells below inherit it without asking.
        flags = CascadeMaskOf(centre, Length(half));
    }
    // The corner farthest along a plane's normal behind it: outside; the
    // nearest in front of it: the plane needs no test further down.
    for (int32 p = 0; p < 6; ++p) {
        if (!(planes & (1u << p)))
            continue;
        // With plane (1, 0, 0, -10) and a cell from x = 16 to 32, farthest is 22 and nearest 6:
        // the cell is wholly in front, and its contents skip this plane. From x = 0 to 8 farthest
        // is -2, and the whole subtree is dropped.
        const float* plane = m_Frustum[p];
        float farthest = plane[3];
        float nearest = plane[3];
        for (int32 i = 0; i < 3; ++i) {
            farthest += plane[i] * (plane[i] >= 0.0f ? cell.m_Max[i] : cell.m_Min[i]);
            nearest += plane[i] * (plane[i] >= 0.0f ? cell.m_Min[i] : cell.m_Max[i]);
        }
        if (farthest < 0.0f)
            return;
        if (nearest >= 0.0f)
            planes &= ~(1u << p);
    }
    for (size_t layer = 0; layer < cell.m_Lists.size() && layer < m_Layers.size(); ++layer) {
        const VOBJECTLIST* list = cell.m_Lists[layer];
        if (!list)
            continue;
        for (size_t i = 0; i < list->m_Objects.size(); ++i) {
            bool outside = false;
            const SObjectBounds& bounds = list->m_Bounds[i];
            // Only planes that cut the cell are still set; with none left the object is taken
            // untested.
            for (int32 p = 0; p < 6 && planes && !outside; ++p) {
                if (!(planes & (1u << p)))
                    continue;
                const float* plane = m_Frustum[p];
                float farthest = plane[3];
                for (int32 k = 0; k < 3; ++k)
                    farthest += plane[k] * (bounds.m_Centre[k] +
                                            (plane[k] >= 0.0f ? bounds.m_HalfExtents[k] : -bounds.m_HalfExtents[k]));
                outside = farthest < 0.0f;
            }
            if (!outside)
                Collect(cell, static_cast<int32>(layer), i, flags);
        }
    }
    for (const SCell* child : cell.m_Children)
        if (child)
            Visit(*child, planes, flags);
}

void CSceneGrid::Update()
{
    // Cleared before the early return, so a frame without a camera or shadow manager lists nothing
    // instead of the last frame's objects.
    for (SLayer& layer : m_Layers) {
        layer.m_Visible.clear();
        layer.m_CascadeMasks.clear();
    }
    m_pShadowManager =
        m_pEngine ? dynamic_cast<const CShadowManager*>(m_pEngine->GetManager(MANAGER_SHADOW)) : nullptr;
    const CCameraManager* cameras =
        m_pEngine ? dynamic_cast<const CCameraManager*>(m_pEngine->GetManager(MANAGER_CAMERA)) : nullptr;
    CCamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    // Brought up to date here, on the render thread: the object updates on
    // the job workers only read it.
    const bool frustum = camera && camera->UpdateFrustum();
    if (!m_pEngine || !m_pRoot || !m_pShadowManager || !camera)
        return;
    // A camera that does not know its frustum yet culls nothing.
    uint32 planes = 0;
    if (frustum) {
        std::memcpy(m_Frustum, camera->GetFrustum(), sizeof(m_Frustum));
        planes = 63;
    }
    // Widened towards the sun by how far the shadow of a 3-unit-high thing reaches.
    const CLightManager* lights = dynamic_cast<const CLightManager*>(m_pEngine->GetManager(MANAGER_LIGHT));
    const CLight* sun = lights ? lights->GetDirectionalLight() : nullptr;
    if (sun && planes) {
        const float* direction = sun->m_Description.m_Direction;
        // The floor of 0.1 bounds the reach for a low sun. For a unit direction with y = -0.6, s
        // is sqrt(5 * 5 - 9) = 4, the shadow's length on the ground; at the floor it is just under
        // 30. The inner max keeps rounding from giving the root a negative number.
        const float d = std::max(std::fabs(direction[1]), 0.1f);
        const float s = std::sqrt(std::max(0.0f, (3.0f / d) * (3.0f / d) - 9.0f));
        // Planes 0 and 1 stay as they are. A dot of 0.5 with s = 4 adds 2 to the distance term,
        // which moves the plane outwards.
        for (int32 p = 2; p < 6; ++p) {
            const float dot =
                m_Frustum[p][0] * direction[0] + m_Frustum[p][1] * direction[1] + m_Frustum[p][2] * direction[2];
            if (dot > 0.0f)
                m_Frustum[p][3] += dot * s;
        }
    }
    Visit(*m_pRoot, planes, kAllCascadeFlags);
}

// No centre is given, so the search goes through the whole tree by pointer, with a stack of its
// own in place of recursion.
bool CSceneGrid::Contains(void* object, int32 layer) const
{
    if (layer < 0)
        return false;
    std::vector<const SCell*> open;
    if (m_pRoot)
        open.push_back(m_pRoot);
    while (!open.empty()) {
        const SCell* cell = open.back();
        open.pop_back();
        if (static_cast<size_t>(layer) < cell->m_Lists.size()) {
            const VOBJECTLIST* list = cell->m_Lists[static_cast<size_t>(layer)];
            if (list && std::find(list->m_Objects.begin(), list->m_Objects.end(), object) != list->m_Objects.end())
                return true;
        }
        for (const SCell* child : cell->m_Children)
            if (child)
                open.push_back(child);
    }
    return false;
}

// The pointer holds until an Insert or EnsureLayer adds a layer, which can move the array.
const CSceneGrid::SLayer* CSceneGrid::GetLayer(int32 layer) const
{
    if (layer < 0 || static_cast<size_t>(layer) >= m_Layers.size())
        return nullptr;
    return &m_Layers[static_cast<size_t>(layer)];
}
