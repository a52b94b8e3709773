/*
 * Converts between world positions and points on the strategy map, and keeps the marker windows
 * and the background picture in step with the scroll offset. The wrapper's conversions take the
 * world size from the world manager and the map size from m_PlaceholderRect, which must be set
 * beforehand, and leave the arithmetic to the free functions. StartScroll records a movement;
 * OnDrawFrame advances it through StepScroll, then places the markers and hands the picture's look
 * to the GUI layer. Stored marker points are unscrolled, and m_ScrollOffset is subtracted only
 * when a window is placed.
 */
#include "menus/strategymap/StrategyMapProjection.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/FixedPoint.h"
#include "engine/services/Timer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/strategymap/StrategyMapWindows.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <cmath>
#include <cstring>

namespace StrategyMapProjection
{

float Diagonal()
{
    static const float k = std::sqrt(2.0f);
    return k;
}

// Moves the origin to the middle of the world, turns by -kAngle, enlarges, moves back and scales
// to the map. In a 1000 x 1000 world on a 500 x 500 map, the middle (500, 500) gives (250, 250),
// and (0, 500), the middle of an edge, gives about (0, 0). Nothing is clamped: the world corner
// (0, 0) lands near (-250, 250), outside the map.
SStrategyMapPoint WorldToMap(int64 x, int64 z, int32 worldWidth, int32 worldHeight, int32 mapWidth, int32 mapHeight)
{
    const float W = static_cast<float>(worldWidth);
    const float H = static_cast<float>(worldHeight);
    // Both sizes are divisors in the final scaling.
    if (worldWidth <= 0 || worldHeight <= 0)
        return {};
    const float rx = static_cast<float>(x) / 4096.0f - W / 2.0f;
    const float rz = static_cast<float>(z) / 4096.0f - H / 2.0f;
    const float c = std::cos(-kAngle);
    const float s = std::sin(-kAngle);
    const float k = Diagonal();
    const float X = (c * rx - s * rz) * k + W / 2.0f;
    const float Z = (s * rx + c * rz) * k + H / 2.0f;
    const float w = static_cast<float>(mapWidth);
    const float h = static_cast<float>(mapHeight);
    // World z grows upwards while map y grows downwards, hence the subtraction from h. The casts
    // cut towards zero and do not round.
    return {static_cast<int32>(w / W * X), static_cast<int32>(h - h / H * Z)};
}

// Undoes the steps of WorldToMap in reverse order, turning by +kAngle. Here the map size is the
// divisor and is what gets checked. With the sizes 1000 and 500, the point (250, 250) leads back
// to about (500, 500). Since both directions cut fractions, a round trip need not restore the
// exact position.
CFixedVector3 MapToWorld(int32 x, int32 y, int32 worldWidth, int32 worldHeight, int32 mapWidth, int32 mapHeight)
{
    if (mapWidth <= 0 || mapHeight <= 0)
        return CFixedVector3();
    const float W = static_cast<float>(worldWidth);
    const float H = static_cast<float>(worldHeight);
    const float k = Diagonal();
    // The product is formed in 64 bits because a map coordinate times a world size could exceed 32
    // bits.
    const float m = (static_cast<float>(static_cast<int64>(x) * worldWidth) / static_cast<float>(mapWidth) - W / 2.0f) / k;
    const float n =
        (static_cast<float>(static_cast<int64>(worldHeight) * (mapHeight - y)) / static_cast<float>(mapHeight) - H / 2.0f) /
        k;
    const float c = std::cos(kAngle);
    const float s = std::sin(kAngle);
    const float X = c * m - s * n + W / 2.0f;
    const float Z = s * m + c * n + H / 2.0f;
    CFixedVector3 result;
    // The fraction is dropped before the shift, so the result lies on a whole unit: 500 becomes
    // 2048000.
    result.m_x = static_cast<int64>(static_cast<int32>(X)) << 12;
    result.m_z = static_cast<int64>(static_cast<int32>(Z)) << 12;
    result.m_y = 0;
    return result;
}

SStrategyMapPoint ScrollOffsetAt(const SStrategyMapPoint& start, const SStrategyMapPoint& target, int64 elapsed,
                                 int64 duration)
{
    // This test comes first so that a duration of zero ends at the target. Past both tests
    // duration is greater than zero, which keeps the division below valid.
    if (elapsed >= duration)
        return target;
    if (elapsed <= 0)
        return start;
    constexpr int64 kRightAngle = 90 * 4096;
    const int64 t = MulDiv64(kRightAngle, elapsed, duration);
    // The cosine shifted by a right angle makes this 1 - sin(t) in 20.12, falling from 1 to 0: a
    // quick start and a slow finish. Halfway, t is 45 degrees and the factor about 0.293, so a
    // scroll from 0 to 100 already stands at 70.
    const int64 f = 4096 + FixedCos(t + kRightAngle);
    const float factor = static_cast<float>(f) / 4096.0f;
    return {static_cast<int32>(static_cast<float>(target.x) + static_cast<float>(start.x - target.x) * factor),
            static_cast<int32>(static_cast<float>(target.y) + static_cast<float>(start.y - target.y) * factor)};
}

} // namespace StrategyMapProjection

namespace
{

// Copies the bits, not the value, because the look's integer words carry floats. An assignment
// would convert 0.785 to 0.
void PutFloat(float value, int32& word)
{
    std::memcpy(&word, &value, sizeof(word));
}

CHandle* LivingObject(int32 hid, CGameEngine* engine) { return StrategyMapWindows::ObjectOf(engine, hid); }

} // namespace

SStrategyMapPoint CStrategyMapWrapper::WorldToMap(int64 x, int64 z) const
{
    const CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return {};
    return StrategyMapProjection::WorldToMap(x, z, world->GetWorldWidth(), world->GetWorldHeight(),
                                             m_PlaceholderRect.right - m_PlaceholderRect.left,
                                             m_PlaceholderRect.bottom - m_PlaceholderRect.top);
}

// Expects a point without scrolling applied; for a position on the scrolled map the caller has to
// add m_ScrollOffset first.
CFixedVector3 CStrategyMapWrapper::MapToWorld(int32 x, int32 y) const
{
    const CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return CFixedVector3();
    return StrategyMapProjection::MapToWorld(x, y, world->GetWorldWidth(), world->GetWorldHeight(),
                                             m_PlaceholderRect.right - m_PlaceholderRect.left,
                                             m_PlaceholderRect.bottom - m_PlaceholderRect.top);
}

SStrategyMapPoint CStrategyMapWrapper::GetObjectMapPoint(int32 hid) const
{
    const CHandle* object = LivingObject(hid, m_GameEngine);
    return object != nullptr ? WorldToMap(object->m_Position.m_x, object->m_Position.m_z) : SStrategyMapPoint{};
}

// Places the window without the scroll offset and returns the same unscrolled point. A default
// point comes back when the object, the GUI or the window is missing, and then nothing is moved.
SStrategyMapPoint CStrategyMapWrapper::PlaceWindowAtObject(int32 hid, const char* name, int32 alignX,
                                                           int32 alignY) const
{
    if (LivingObject(hid, m_GameEngine) == nullptr || CGUICore::GetInstance() == nullptr)
        return {};
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr)
        return {};
    const SStrategyMapPoint point = GetObjectMapPoint(hid);
    AlignWindowAt(window, alignX, alignY, point.x, point.y);
    return point;
}

void CStrategyMapWrapper::AlignWindowAt(CGUIWnd* window, int32 alignX, int32 alignY, int32 x, int32 y)
{
    if (window == nullptr)
        return;
    const RECT rect = window->GetRect(true);
    const int32 width = rect.right - rect.left;
    const int32 height = rect.bottom - rect.top;
    // Alignment 1 anchors the middle, 2 the far edge, and other values the near edge. A window 40
    // wide, centred at x = 250, spans 230 to 270.
    auto anchor = [](int32 align, int32 size) { return align == 1 ? size / 2 : align == 2 ? size : 0; };
    const int32 left = x - anchor(alignX, width);
    const int32 top = y - anchor(alignY, height);
    window->SetRect(left, top, left + width, top + height);
}

void CStrategyMapWrapper::AlignWindowScrolled(const SStrategyMapPoint& point, const char* name, int32 alignX,
                                              int32 alignY) const
{
    if (CGUICore::GetInstance() == nullptr)
        return;
    // An unknown name needs no test here, since AlignWindowAt ignores a null window.
    AlignWindowAt(GetGUIElementMap().FindWnd(name), alignX, alignY, point.x - m_ScrollOffset.x,
                  point.y - m_ScrollOffset.y);
}

// Starts from the current offset, so a new target given during a scroll continues without a jump.
// The time must come from the clock that StepScroll is given, and -1 is reserved for "no scroll
// running".
void CStrategyMapWrapper::StartScroll(const SStrategyMapPoint& target, int32 now)
{
    m_ScrollStart = m_ScrollOffset;
    m_ScrollTarget = target;
    m_ScrollStartTime = now;
}

void CStrategyMapWrapper::StepScroll(int64 now)
{
    if (m_ScrollStartTime == -1)
        return;
    const int64 elapsed = (now - m_ScrollStartTime) << 12;
    // Without balancing data the duration is zero, and the next step jumps straight to the target.
    const int64 duration = g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetStrategymapSettings().m_ScrollTime : 0;
    if (elapsed >= duration) {
        m_ScrollOffset = m_ScrollTarget;
        m_ScrollStartTime = -1;
        // Needed for a scroll that ends at offset (0, 0): the offset test in OnDrawFrame would
        // then skip the markers and leave them at their previous place.
        m_PositionsDirty = true;
    } else if (elapsed > 0) {
        m_ScrollOffset = StrategyMapProjection::ScrollOffsetAt(m_ScrollStart, m_ScrollTarget, elapsed, duration);
        m_PositionsDirty = true;
    }
}

void CStrategyMapWrapper::OnDrawFrame()
{
    CGUIWnd* placeholder = Placeholder();
    CALImplementation* layer = m_GameEngine != nullptr ? m_GameEngine->GetGameInterface() : nullptr;
    CALGUI* gui = layer != nullptr ? layer->GetGUI() : nullptr;
    if (placeholder == nullptr || !placeholder->IsVisible(true) || gui == nullptr)
        return;
    // Runs before the markers and the picture are placed so that both use the same offset. While
    // the map is hidden no step is taken, but the time still counts, so a scroll resumes further
    // on or finished.
    StepScroll(CTimer::Instance().GetTime());
    if (m_PositionsDirty || m_ScrollOffset.x != 0 || m_ScrollOffset.y != 0) {
        for (const auto& [hid, marker] : m_WarehouseMarkers) {
            AlignWindowScrolled(marker.m_Position, marker.m_ButtonName.GetString(), 1, 1);
            AlignWindowScrolled(marker.m_Position, marker.m_HighlightName.GetString(), 1, 1);
            // Anchored by its lower left corner, unlike the centred button and highlight.
            AlignWindowScrolled(marker.m_Position, marker.m_DestroyedName.GetString(), 0, 2);
        }
        for (const auto& [hid, marker] : m_ShipMarkers) {
            AlignWindowScrolled(marker.m_Centre, marker.m_HighlightName.GetString(), 1, 1);
            AlignWindowScrolled(marker.m_LinePoint, marker.m_LineName.GetString(), 1, 1);
        }
        for (const auto& [id, line] : m_DotLines)
            AlignWindowScrolled(line.m_Position, line.m_Name.GetString(), 1, 1);
        for (const auto& [hid, marker] : m_TroopMarkers)
            AlignWindowScrolled(marker.m_Position, marker.m_Name.GetString(), 1, 1);
        for (const auto& [hid, marker] : m_NeutralBuildingMarkers)
            AlignWindowScrolled(marker.m_Position, marker.m_Name.GetString(), 1, 1);
    }
    // The world's picture on the placeholder grown by the diagonal, turned
    // by 45 degrees and shifted by the scroll offset.
    const RECT pixels = placeholder->GetPixelRect();
    const float k = StrategyMapProjection::Diagonal();
    // 1 - k is negative, so dx and dy are too, and the additions and subtractions below push every
    // edge outwards. A width of 500 gives dx = -103 and a grown width of 706.
    const int32 dx = static_cast<int32>(static_cast<float>(pixels.right - pixels.left) * (1.0f - k) * 0.5f);
    const int32 dy = static_cast<int32>(static_cast<float>(pixels.bottom - pixels.top) * (1.0f - k) * 0.5f);
    const RECT grown{pixels.left + dx, pixels.top + dy, pixels.right - dx, pixels.bottom - dy};
    const RECT size = placeholder->GetRect(false);
    const float width = static_cast<float>(size.right - size.left);
    const float height = static_cast<float>(size.bottom - size.top);
    // The offset becomes a fraction of the placeholder's size: 50 on a width of 500 shifts the
    // texture window to 0.1 to 1.1. A zero size yields no shift instead of a division by zero.
    const float left = width != 0.0f ? static_cast<float>(m_ScrollOffset.x) / width : 0.0f;
    const float top = height != 0.0f ? static_cast<float>(m_ScrollOffset.y) / height : 0.0f;
    CALGUI::SLayerLook look;
    // Command 76 carries the place as floats: top, left, width, height.
    PutFloat(static_cast<float>(grown.top), look.m_Rect[0]);
    PutFloat(static_cast<float>(grown.left), look.m_Rect[1]);
    PutFloat(static_cast<float>(grown.right - grown.left), look.m_Rect[2]);
    PutFloat(static_cast<float>(grown.bottom - grown.top), look.m_Rect[3]);
    look.m_Flag = 0;
    PutFloat(StrategyMapProjection::kAngle, look.m_Value);
    look.m_Byte1 = 0;
    look.m_Byte2 = 0;
    // The order here is left, top, right, bottom, whereas m_Rect above starts with top.
    const float texture[4] = {left, top, left + 1.0f, top + 1.0f};
    std::memcpy(look.m_Block, texture, sizeof(texture));
    gui->SetLayerLook(true, look);
}
