#pragma once
// The trade indicator arrow between two objects of a trade.
//
// TODO: least form for the game engine core: the state after construction
// with its settings, Release and the per-frame entry. The render object and
// the arrow's movement come with the events and messages subsystem.

#include "platform/PlatformTypes.h"

struct TradeIndicatorConfig;

class CTradeIndicator
{
public:
    // Frees the render object; the indicator holds none afterwards.
    void Release() { m_RenderObjectID = -1; }
    // Keeps the arrow on its two objects, once a frame.
    // TODO: no arrow is drawn yet.
    void UpdatePositions() {}

    int32 m_State = 4;
    int32 m_PreviousState = 4;
    int32 m_FromHID = 0;
    int32 m_ToHID = 0;
    bool m_Flag1 = false;
    bool m_Flag2 = false;
    int32 m_RenderObjectID = -1;
    // The GUI balancing block "TradeIndicatorConfig" (not owned); null without balancing data.
    const TradeIndicatorConfig* m_Settings = nullptr;
};
