#pragma once
// What the strategy map remembers of each marker it made: the names of its
// windows (the windows themselves live in the element map, owned by their
// parents) and the map point it was placed at. One ordered table per kind,
// keyed by the object's HID (route id for the lines), so a walk visits the
// markers in ascending key order.
//
// The trade-route values the map works on (CTradeRoute, CTradeRouteWaypoint,
// CKontorIdentifier) are copied by their own value copies: every member,
// all six ware slots, vectors of exactly the source's items.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

// A map point in pixels of the map area.
struct SStrategyMapPoint {
    int32 x = 0;
    int32 y = 0;
    bool operator==(const SStrategyMapPoint&) const = default;
};

class CStrategyMapWarehouseMarker
{
public:
    CZQString m_ButtonName;
    CZQString m_HighlightName;
    CZQString m_DestroyedName;
    // Which visit of the selected route to this warehouse the marker shows.
    int32 m_ShownVisit = 0;
    // Shown and hidden with the names filter; empty when the marker is made.
    CZQString m_LabelName;
    SStrategyMapPoint m_Position;
};

class CStrategyMapShipMarker
{
public:
    CZQString m_HighlightName;
    CZQString m_LineName;
    CZQString m_ContextName;
    SStrategyMapPoint m_Centre;
    SStrategyMapPoint m_LinePoint;
};

class CStrategyMapTroopMarker
{
public:
    CZQString m_Name;
    SStrategyMapPoint m_Position;
};

// The same layout as the troop marker, a type of its own.
class CStrategyMapNeutralBuildingMarker
{
public:
    CZQString m_Name;
    SStrategyMapPoint m_Position;
};

class CStrategyMapDotLine
{
public:
    CZQString m_Name;
    std::vector<CZQString> m_ModifierNames;
    SStrategyMapPoint m_Position;
};

// operator[] looks up or inserts a default record; erase removes one.
using StrategyMapShipMarkers = std::map<int32, CStrategyMapShipMarker>;
using StrategyMapTroopMarkers = std::map<int32, CStrategyMapTroopMarker>;
using StrategyMapWarehouseMarkers = std::map<int32, CStrategyMapWarehouseMarker>;
using StrategyMapDotLines = std::map<int32, CStrategyMapDotLine>;
using StrategyMapNeutralBuildingMarkers = std::map<int32, CStrategyMapNeutralBuildingMarker>;
