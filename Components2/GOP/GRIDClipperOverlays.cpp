// The clipper's developer overlays and the drag rectangle.

#include "Components2/GOP/GRIDClipper.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALImplementation.h"
#include "al/ALOverlays.h"
#include "world/WorldArea.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Draws developer overlays and the drag rectangle by converting world coordinates, 4096 to a tile,
// into float tile units and handing shapes to the overlay layer. The helpers at the top fetch that
// layer anew for each shape, so without one nothing is drawn and nothing fails. The debug cells
// colour half tiles by the pathplanner value that GetLayerValue reads. The world overlays are
// chosen by independent display flags, and the drag rectangle is drawn at most once per game time
// value.
constexpr float kOutlineHeight = 0.71f;
constexpr float kUnit = 4096.0f;
const float kDragColour[4] = {0.6666667f, 0.0f, 0.0f, 0.33333334f};

// The overlays of the object manager's layer; null without one.
CALOverlays* Overlays()
{
    return CALImplementation::GetOverlays(CGOPManager::GetInstanceGameInterface());
}

// The input packs alpha in the top byte, but the output order is red, green, blue, alpha.
// 0x9900FF00 becomes {0, 1, 0, 0.6}, since 0x99 is 153 and 153 / 255 is 0.6.
void FromARGB(uint32 argb, float* rgba)
{
    rgba[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

// Builds a flat list of x, height, z triples, three floats per point. The height is the same for
// every point and ignores the terrain: a point at (8192, 4096) becomes 2.0, 0.71, 1.0.
std::vector<float> Outline(const CAreaShape& shape)
{
    std::vector<float> points;
    for (const CFixedVector2& point : shape.GetPoints()) {
        points.push_back(static_cast<float>(point.m_x) / kUnit);
        points.push_back(kOutlineHeight);
        points.push_back(static_cast<float>(point.m_z) / kUnit);
    }
    return points;
}

// Filled faint, then outlined strong; the overlays draw lines of one width.
void DrawOutline(const CAreaShape& shape, const float faint[4], const float strong[4])
{
    const std::vector<float> points = Outline(shape);
    if (CALOverlays* overlays = Overlays())
        overlays->AddFilledPolygon(points, faint);
    if (CALOverlays* overlays = Overlays())
        overlays->AddPolygonOutline(points, strong);
}

// x and y name the low corner in tile units, y being the world's z axis, and the quad spans one
// full tile from there.
void TileQuad(float x, float y, const float colour[4])
{
    if (CALOverlays* overlays = Overlays())
        overlays->AddFrameRectangle(x, x + 1.0f, y, y + 1.0f, colour, kOutlineHeight);
}
} // namespace

// Here -1 stands for a layer out of range and, on layer 1, for a cost that counts as impassable.
// Other layers return the raw cost cast to a signed value, so a cost of 0xFFFFFFFF also arrives as
// -1.
int32 CGOPManager::GetLayerValue(int32 layer, int64 x, int64 y)
{
    if (layer < 0 || layer >= CPathplannerEngine::kLayerCount)
        return -1;
    const POINT cell = m_Pathplanner.WorldToCell64(CFixedVector2(x, y));
    const uint32 cost = m_Pathplanner.GetCost(layer, cell.x, cell.y);
    if (layer == 1 && CPathplannerEngine::IsImpassableCost(cost))
        return -1;
    return static_cast<int32>(cost);
}

// The rectangle is half open: a right edge of 12 draws column 11 last, and an empty rectangle
// draws nothing.
void CGRIDClipper::DrawDebugCells(const RECT& tiles)
{
    for (LONG y = tiles.top; y < tiles.bottom; ++y)
        for (LONG x = tiles.left; x < tiles.right; ++x)
            DrawDebugCell(x, y, 0x9900FF00u, 0x99FF0000u, m_DebugLayer);
}

void CGRIDClipper::DrawDebugCell(int32 x, int32 y, uint32 valueColour, uint32 noValueColour, int32 layer)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (layer < 0 || !manager)
        return;
    // One height serves the whole tile. It is clamped so that quads over ground below zero lie at
    // level 0.
    const int64 height = m_GRIDManager ? std::max<int64>(m_GRIDManager->GetHeightAtTile(POINT {x, y}, false), 0) : 0;
    const float h = static_cast<float>(height) / kUnit;
    // Each tile is sampled as two by two half cells of 2048 units. Tile x = 3 gives i = 6 and 7,
    // which read the world positions 12288 and 14336.
    for (int32 j = 2 * y; j <= 2 * y + 1; ++j) {
        for (int32 i = 2 * x; i <= 2 * x + 1; ++i) {
            const int32 value = manager->GetLayerValue(layer, static_cast<int64>(i) * 2048, static_cast<int64>(j) * 2048);
            // Values from -33 to -1 count as having no value and take the second colour. A number
            // below -33 is still treated as a value and can be printed.
            const bool none = value >= -33 && value <= -1;
            float colour[4];
            FromARGB(none ? noValueColour : valueColour, colour);
            // The number is written for the half cell with both indices even, so a tile gets at
            // most one label. For tile 3 that is i = 6, which places the text at 3.25. The 16
            // character buffer holds the longest int32 with its sign and terminator.
            if (!none && i % 2 == 0 && j % 2 == 0) {
                char text[16];
                std::snprintf(text, sizeof(text), "%d", value);
                const float at[3] = {(static_cast<float>(i) + 0.5f) * 0.5f, 0.0f, (static_cast<float>(j) + 0.5f) * 0.5f};
                if (CALOverlays* overlays = Overlays())
                    overlays->AddFloatingText(at, CZQStringW(CZQString(text)));
            }
            // A checkerboard: every other half cell darker.
            if ((i + j) % 2 == 0)
                for (int32 c = 0; c < 3; ++c)
                    colour[c] *= 0.5f;
            if (CALOverlays* overlays = Overlays())
                overlays->AddFrameRectangle(static_cast<float>(i) * 0.5f, static_cast<float>(i + 1) * 0.5f,
                                            static_cast<float>(j) * 0.5f, static_cast<float>(j + 1) * 0.5f, colour, h);
        }
    }
}

void CGRIDClipper::DrawWorldOverlays()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    // Held by reference for the whole method, so the island container must not change while the
    // overlays are drawn.
    const auto& islands = manager->GetIslandManager().GetIslands();
    if (HasDisplayFlag(kFlagIslandBlockers)) {
        static const float kFaint[4] = {1.0f, 0.0f, 0.0f, 0.3f};
        static const float kStrong[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        for (const auto& [id, island] : islands) {
            if (!island)
                continue;
            // Fewer than three points enclose no area, so such shapes are skipped.
            for (const CAreaShape& shape : island->BuildBlockerShapes)
                if (shape.GetPoints().size() >= 3)
                    DrawOutline(shape, kFaint, kStrong);
            for (const CRiver& river : island->Rivers)
                DrawOutline(river.m_BuildBlocking, kFaint, kStrong);
        }
    }
    if (HasDisplayFlag(kFlagWorldAreas)) {
        static const float kColour[4] = {1.0f, 1.0f, 1.0f, 0.2f};
        for (const auto& area : manager->GetAreas()) {
            if (!area || area->m_Shape.GetPoints().size() < 3)
                continue;
            DrawOutline(area->m_Shape, kColour, kColour);
            // The label sits on the first point of the outline, not at its centre. The size test
            // above guarantees that front() exists.
            const CFixedVector2& first = area->m_Shape.GetPoints().front();
            const float at[3] = {static_cast<float>(first.m_x) / kUnit, kOutlineHeight, static_cast<float>(first.m_z) / kUnit};
            if (CALOverlays* overlays = Overlays())
                overlays->AddFloatingText(at, CZQStringW(area->m_Name));
        }
    }
    if (HasDisplayFlag(kFlagRiverBlockers) && m_GRIDManager) {
        static const float kColour[4] = {0.0f, 0.0f, 1.0f, 0.3f};
        for (const auto& [id, island] : islands) {
            if (!island)
                continue;
            // Tiles are tested one by one over the island's rectangle, so the cost grows with its
            // area. Right and bottom are excluded.
            const RECT& rect = island->GetRect();
            for (LONG y = rect.top; y < rect.bottom; ++y)
                for (LONG x = rect.left; x < rect.right; ++x)
                    if (m_GRIDManager->IsRiverTile(POINT {x, y}))
                        TileQuad(static_cast<float>(x), static_cast<float>(y), kColour);
        }
    }
    if (HasDisplayFlag(kFlagObjectPositions)) {
        static const float kKind5[4] = {0.0f, 0.0f, 1.0f, 0.3f};
        static const float kKind7[4] = {1.0f, 1.0f, 0.0f, 0.3f};
        static const float kOther[4] = {1.0f, 1.0f, 1.0f, 0.3f};
        std::vector<CIslandObjectPosition> positions;
        for (const auto& [id, island] : islands) {
            if (!island)
                continue;
            for (int32 kind = 1; kind <= 8; ++kind) {
                // The vector is shared by all kinds and islands and is emptied before each query,
                // so results of an earlier kind cannot be drawn again in the wrong colour.
                positions.clear();
                island->GetObjectPositions(kind, positions);
                const float* colour = kind == 5 ? kKind5 : kind == 7 ? kKind7 : kOther;
                // The position marks the centre of the quad, hence the shift by half a tile: x =
                // 10240 is 2.5 tiles and draws from 2.0 to 3.0.
                for (const CIslandObjectPosition& position : positions)
                    TileQuad(static_cast<float>(position.m_Position.m_x) / kUnit - 0.5f,
                             static_cast<float>(position.m_Position.m_z) / kUnit - 0.5f, colour);
            }
        }
    }
}

void CGRIDClipper::DrawDragRect()
{
    const int32 time = m_RenderLayer ? m_RenderLayer->GetGameTime() : 0;
    // Repeated calls at an unchanged game time add nothing, which keeps the translucent rectangle
    // from being stacked on itself. The time is stored only once a mode is active, so switching a
    // mode on at the same time value still draws.
    if (time == m_LastDragRectTime || (!m_SingleCellMode && !m_DragRectMode))
        return;
    m_LastDragRectTime = time;
    const float x = static_cast<float>(m_StartPosition.m_x) / kUnit;
    const float y = static_cast<float>(m_StartPosition.m_z) / kUnit;
    const float h = static_cast<float>(m_StartPosition.m_y) / kUnit;
    // Single cell mode wins when both modes are set. Its quad is centred on the start position and
    // reaches half a tile to each side.
    if (m_SingleCellMode) {
        const float corners[4][3] = {
            {x - 0.5f, h, y - 0.5f}, {x + 0.5f, h, y - 0.5f}, {x + 0.5f, h, y + 0.5f}, {x - 0.5f, h, y + 0.5f}};
        if (CALOverlays* overlays = Overlays())
            overlays->AddQuad(corners[0], corners[1], corners[2], corners[3], kDragColour);
    } else if (m_DragRectMode) {
        CFixedVector3 lower;
        CFixedVector3 upper;
        GetDragRect(lower, upper);
        // The edges are pushed out by half a tile, so that corners lying on tile centres cover
        // whole tiles: 2048 and 6144 give 0.0 and 2.0. The height comes from the start position,
        // so the rectangle stays flat over uneven ground.
        if (CALOverlays* overlays = Overlays())
            overlays->AddRectangle(static_cast<float>(lower.m_x - 2048) / kUnit,
                                   static_cast<float>(upper.m_x + 2048) / kUnit,
                                   static_cast<float>(lower.m_z - 2048) / kUnit,
                                   static_cast<float>(upper.m_z + 2048) / kUnit, kDragColour, h);
    }
}
