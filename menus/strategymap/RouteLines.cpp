// The dotted line of every trade route through the map points of its
// waypoints, closed back to the first, with a line modifier in the middle of
// each leg between two stops and one on each free waypoint; and the stop
// numbers on the warehouse markers of a route.

#include "menus/strategymap/StrategyMapWindows.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "gui/widgets/GUIWndLabel.h"

using namespace StrategyMapWindows;

namespace
{

// Keeps one dotted line window per trade route and records its name, its modifier names and its
// centre in m_DotLines under the route id. BuildRouteLine walks the waypoints, reuses what an
// earlier build left and stores the updated record; showing and removing a line work from those
// records alone, so a route that was never built is passed over. The modifier name is made of the
// route id and a running number, which lets a rebuild find the windows a longer line left behind.
// Stop numbers go another way: they are looked up through the warehouse markers and need no line.
CZQString ModifierName(int32 routeId, int32 number)
{
    CZQString name;
    name.Format("%sDOTLINE_MODIFIER_%d_%d", CStrategyMapWrapper::kPrefix, routeId, number);
    return name;
}

} // namespace

// An index past the end appends at the end, not at the index, so callers must count up from 0
// without gaps. BuildRouteLine does so and thus overwrites the points of the previous build first.
void CStrategyMapWrapper::SetOrAppendPoint(std::vector<POINT>& points, size_t index, const POINT& point)
{
    if (index < points.size())
        points[index] = point;
    else
        points.push_back(point);
}

void CStrategyMapWrapper::SetOrAppendName(std::vector<CZQString>& names, size_t index, const CZQString& name)
{
    if (index < names.size())
        names[index] = name;
    else
        names.push_back(name);
}

// Creates or refreshes the line of route r. An unknown route or one without waypoints leaves both
// window and record as they were.
void CStrategyMapWrapper::BuildRouteLine(int32 r)
{
    CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(r) : nullptr;
    if (route == nullptr)
        return;
    std::vector<int32> ids;
    route->GetWaypointIDs(ids);
    // A route without waypoints keeps the line it had.
    if (ids.empty())
        return;
    // A working copy: the changes below, including those made through the names reference, reach
    // m_DotLines when the record is stored at the end.
    CStrategyMapDotLine record = m_DotLines[r];
    record.m_Name = Name("%sDOTLINE_%d", r);
    auto* line = FindAs<CGUIWndDotlineButton>(record.m_Name);
    bool created = false;
    if (line == nullptr) {
        line = Elements().CreateDotlineButton("", record.m_Name.GetString(), nullptr);
        if (line != nullptr && g_pGUIBalancing != nullptr) {
            const RouteLineSetting& setting = g_pGUIBalancing->GetStrategymapSettings().m_RouteLines[0];
            line->SetOption(setting.m_AdditiveBlending ? 1 : 0);
            line->SetTexture(m_RouteLineTexture);
            line->SetPattern(setting.m_Width);
            line->SetColor(static_cast<uint32>(setting.m_Color));
            // The scale is divided by 4096 and then taken as a hundredth: 409600 gives 100 and
            // then 1.0. The velocity loses its fraction: 10000 / 4096 is 2.44 and becomes 2.
            line->SetLengthFactor(static_cast<float>(setting.m_Scale) / 4096.0f * 0.01f);
            line->SetFurtherValue(static_cast<int32>(static_cast<float>(setting.m_Velocity) / 4096.0f));
        }
        created = line != nullptr;
    }
    // Starting at the last waypoint makes the first pass of the loop draw the closing leg. Stops A
    // and B give the points B, middle, A, middle, B with two modifiers.
    const CTradeRouteWaypoint* prev = route->FindWaypoint(ids.back());
    if (line != nullptr && prev != nullptr) {
        auto mapPoint = [this](const CTradeRouteWaypoint& waypoint) {
            CFixedVector3 position;
            waypoint.GetPosition(position);
            const SStrategyMapPoint point = WorldToMap(position.m_x, position.m_z);
            return POINT{point.x, point.y};
        };
        std::vector<POINT> points = line->GetPoints();
        POINT q = mapPoint(*prev);
        SetOrAppendPoint(points, 0, q);
        // c counts the points written and m the modifiers; whatever lies beyond them afterwards is
        // left over from an earlier, longer line.
        size_t c = 1;
        int32 m = 0;
        std::vector<CZQString>& names = record.m_ModifierNames;
        for (const int32 id : ids) {
            const CTradeRouteWaypoint* cur = route->FindWaypoint(id);
            // A missing waypoint leaves prev and q alone, so the next leg starts at the last
            // waypoint that was found.
            if (cur == nullptr)
                continue;
            const POINT p = mapPoint(*cur);
            const bool curStop = cur->m_waypointType == CTradeRouteWaypoint::TYPE_STOP;
            const bool prevStop = prev->m_waypointType == CTradeRouteWaypoint::TYPE_STOP;
            if (curStop && cur->m_kontorID.GetHID(true) == prev->m_kontorID.GetHID(true)) {
                // Two consecutive visits of one warehouse draw no leg.
            } else if (curStop && prevStop) {
                // The middle becomes a point of the line as well. Integer division drops the half:
                // 10 and 25 give 17. The modifier carries the id of the waypoint the leg starts
                // from, while one on a free waypoint carries that waypoint's own id.
                const POINT mid{(q.x + p.x) / 2, (q.y + p.y) / 2};
                SetOrAppendName(names, static_cast<size_t>(m), CreateLineModifier(r, prev->m_id, m, mid, false, line));
                ++m;
                SetOrAppendPoint(points, c++, mid);
                SetOrAppendPoint(points, c++, p);
            } else if (cur->m_waypointType == CTradeRouteWaypoint::TYPE_POSITION) {
                SetOrAppendName(names, static_cast<size_t>(m), CreateLineModifier(r, cur->m_id, m, p, true, line));
                ++m;
                SetOrAppendPoint(points, c++, p);
            } else {
                SetOrAppendPoint(points, c++, p);
            }
            // Also done when no leg was drawn, so the next leg is judged against the latest
            // waypoint.
            prev = cur;
            q = p;
        }
        points.resize(c);
        // Runs from the back so that pop_back always drops the name whose window was just removed.
        // With five names and m at 3, numbers 4 and 3 go.
        for (int32 k = static_cast<int32>(names.size()) - 1; k >= m; --k) {
            if (CGUIWnd* surplus = Find(ModifierName(r, k)))
                line->RemoveChild(surplus, true);
            names.pop_back();
        }
        line->SetPoints(points, true);
        // A new line joins the placeholder once its points are set; a reused one already went
        // through this.
        if (created) {
            line->SetZOrder(3, true);
            if (CGUIWnd* placeholder = Placeholder())
                placeholder->AddChild(line);
        }
        // The modifiers stand at map points; as the line's children they are
        // placed relative to its origin.
        const RECT origin = line->GetRect(false);
        for (const CZQString& name : names)
            if (CGUIWnd* button = Find(name)) {
                const RECT rect = button->GetRect(false);
                button->SetRect(rect.left - origin.left, rect.top - origin.top, rect.right - origin.left,
                                rect.bottom - origin.top);
            }
    }
    if (line != nullptr) {
        const RECT rect = line->GetRect(false);
        record.m_Position = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Stored even when no line window could be made, so the record at least holds the name.
    m_DotLines[r] = record;
}

// With r at -1 the line of the selected route is shown, otherwise the line of r alone; the
// remaining lines are hidden together with their modifiers.
void CStrategyMapWrapper::ShowRouteLines(int32 r)
{
    for (const auto& [key, record] : m_DotLines) {
        CGUIWnd* line = Find(record.m_Name);
        if (line == nullptr)
            continue;
        const bool visible = key == r || (key == m_SelectedRouteID && r == -1);
        line->SetVisible(visible, true, false);
        for (const CZQString& name : record.m_ModifierNames)
            Show(name, visible);
    }
}

void CStrategyMapWrapper::RemoveRouteLine(int32 r)
{
    const auto found = m_DotLines.find(r);
    if (found == m_DotLines.end())
        return;
    if (CGUIWnd* line = Find(found->second.m_Name)) {
        // A line has no parent when BuildRouteLine found no placeholder to put it in; it is then
        // deleted directly.
        if (CGUIWnd* parent = line->GetParent())
            parent->RemoveChild(line, true);
        else
            delete line;
    }
    // Erased last, because the window is found through the name in this record.
    m_DotLines.erase(found);
}

void CStrategyMapWrapper::UpdateStopNumberTexts(int32 r)
{
    const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(r) : nullptr;
    if (route == nullptr)
        return;
    std::vector<int32> stops;
    route->GetStopWaypointIDs(stops);
    for (const int32 s : stops) {
        const CTradeRouteWaypoint* stop = route->FindWaypoint(s);
        if (stop == nullptr)
            continue;
        int32 h = stop->m_kontorID.HID;
        // A stop without a stored handle is resolved to its warehouse if it is marked as a kontor,
        // and skipped otherwise.
        if (h == -1) {
            if (!stop->m_kontorID.isKontor)
                continue;
            h = ResolveStopWarehouse(*stop);
        }
        const auto found = m_WarehouseMarkers.find(h);
        if (found == m_WarehouseMarkers.end())
            continue;
        // The number follows the visit the marker currently shows, not the stop of this pass. Two
        // stops at one warehouse therefore write the same text twice. The index counts from 0, the
        // text from 1.
        const int32 k = route->GetWaypointIndexByTarget(h, found->second.m_ShownVisit);
        if (auto* number = FindAs<CGUIWndLabel>(Name("%sDYNWAREHOUSE_HIGHLIGHT_NUMBER_%d", h)))
            number->SetTextA(Number(k + 1), false);
    }
}
