/*
 * Provides small helpers for the HUD that pass a request on to the game set-up, the sequence
 * manager, the balancing data or the strategy map. Where something optional is absent, they use a
 * fallback or do nothing.
 */
#include "Game/HUDServices.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUISequenceManager.h"
#include "menus/strategymap/StrategyMapWrapper.h"

namespace
{
constexpr const char* kFirstTimeVisibleSequence = "data/config/gui/sequences/firstTimeVisible.xml";
// The kinds the resource icon table holds.
constexpr int32 kResourceKinds = 9;
} // namespace

int32 CountActivePlayerInfos()
{
    return g_GameCreateParameters.CountHumanAndComputerPlayers();
}

void StartFirstTimeVisibleSequence(const char* window)
{
    if (window != nullptr)
        CGUISequenceManager::StartOnCore(kFirstTimeVisibleSequence, "complete", window);
}

int32 GetSnapRecordIconGUID(const CBaseObject& object)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const CGOPManager::IntValueTable* record = manager ? manager->GetSnapData(object.m_ID) : nullptr;
    if (!record || !g_pGUIBalancing)
        return object.m_GUID;
    int32 kind = 0;
    record->Find(0, kind);
    // The range test protects the table access. A kind of -1 or 9 yields 0, which then leads to
    // the object's own GUID just like a kind without an icon.
    const int32 icon = kind >= 0 && kind < kResourceKinds ? g_pGUIBalancing->GetResourceIconGUID(kind) : 0;
    return icon > 0 ? icon : object.m_GUID;
}

void ShowTradeRouteOnStrategyMap(CGameEngine& engine, int32 routeId)
{
    if (routeId < 0)
        return;
    if (CStrategyMapWrapper* map = engine.GetStrategyMap()) {
        map->ShowTradeRoute(routeId);
        return;
    }
    // Without a map wrapper the window is only made visible; the route id is not passed on.
    if (CGUIWnd* window = GetGUIElementMap().FindWnd("STRATEGYMAP"))
        window->SetVisible(true, true, false);
}
