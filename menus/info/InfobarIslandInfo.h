#pragma once
// The island information bar beside the info bar's wares: the fertilities
// and the resource deposits of the island under the camera; a click on a
// deposit panel moves the camera to the next deposit of its resource.
// Entry 11 of the in-game listener set.

#include "menus/info/InfobarIslandInfoNames.h"
#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CGameEngine;
class CGUIWndButton;
class CGUIWndFrame;
class CGUIWndLabel;
class CIslandRecord;

QUOR_OM_BASE(InfobarIslandInfoBase, MenuNumbers::kInfobarIslandInfo, QUOR_INFOBAR_ISLAND_INFO_ELEMENTS,
             QUOR_INFOBAR_ISLAND_INFO_EVENTS)

class CInfobarIslandInfoListener : public InfobarIslandInfoBase
{
public:
    static constexpr int32 kIslandNameText = 198142;
    static constexpr int32 kFertilityToolTip = 10140000;
    static constexpr int32 kNoFertilityToolTip = 10140060;
    static constexpr int32 kNoFertilityIcon = 1100;
    // Type of the islands the bar does not describe.
    static constexpr int32 kHiddenIslandType = 4;

    explicit CInfobarIslandInfoListener(CGameEngine* engine);

#define QUOR_INFOBAR_ISLAND_INFO_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_INFOBAR_ISLAND_INFO_EVENTS(QUOR_INFOBAR_ISLAND_INFO_OVERRIDE)
#undef QUOR_INFOBAR_ISLAND_INFO_OVERRIDE

    const std::map<int32, std::vector<int32>>& GetDepositsByResource() const { return m_DepositsByResource; }
    const std::map<int32, int32>& GetResourceByPanel() const { return m_ResourceByPanel; }
    int32 GetNextDeposit() const { return m_NextDeposit; }
    int32 GetHoveredFertility() const { return m_HoveredFertility; }

    // The fertilities of the island's list in the order of the GUI
    // balancing's "FertilityOrder".
    static std::vector<int32> OrderedFertilities(const std::vector<int32>& order, const std::vector<int32>& island);
    // The deposit counter's next value over a list of that size: from below
    // 0 to 0, then up by one to the list's last, then back to 0.
    static int32 NextDepositIndex(int32 counter, int32 size);
    // The left edge of a bar of width w in a parent whose own centre is b
    // and whose screen centre is c, kept right of the screen edge d.
    static int32 BarLeft(int32 width, int32 ownCentre, int32 screenCentre, int32 waresRight);

private:
    void FillFertilities(int32 islandId, CIslandRecord& record);
    void FillResources(int32 islandId);
    void PlaceBar();

    CGameEngine* m_Engine;
    std::map<int32, std::vector<int32>> m_DepositsByResource;
    std::map<int32, int32> m_ResourceByPanel;
    int32 m_NextDeposit = -1;
    int32 m_HoveredFertility = -1;
};
