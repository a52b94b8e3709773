#pragma once
// What the diplomacy menu's parts share: showing a window and the GUI
// balancing's colour and icon of a treaty.

#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "platform/PlatformTypes.h"

namespace DiplomacyMenuParts
{
template <class T>
void Show(T* window, bool shown)
{
    if (window)
        window->SetVisible(shown, true, false);
}

// "DiplomacyStateColors" of the treaty; white outside 0..7.
inline uint32 StateColor(int32 treaty)
{
    return g_pGUIBalancing && treaty >= 0 && treaty < kGUITreatyStateCount
               ? static_cast<uint32>(g_pGUIBalancing->GetDiplomacyStateColor(treaty))
               : 0xFFFFFFFFu;
}

// The "StatusIcon" of the treaty; 0 outside 0..7.
inline int32 StatusIcon(int32 treaty)
{
    return g_pGUIBalancing && treaty >= 0 && treaty < kGUITreatyStateCount
               ? g_pGUIBalancing->GetDiplomacyStatus(treaty).m_StatusIcon
               : 0;
}
} // namespace DiplomacyMenuParts
