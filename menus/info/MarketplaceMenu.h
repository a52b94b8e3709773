#pragma once
// The marketplace menu (menu 0x25): the city of the selected marketplace's
// owner on its island as a pyramid of resident levels with the upgrade state
// of each step, the people and money bars, the totals, the details page, the
// beggar release and the house upgrade. Entry 28 of the in-game listener set.

#include "menus/info/MarketplaceMenuNames.h"
#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CGameEngine;
class CGUIWndButton;
class CGUIWndCircularlyProgressBar;
class CGUIWndFrame;
class CGUIWndLabel;
class CHandle;
class CIsland;

QUOR_OM_BASE(ObjectmenuMarketplaceBase, MenuNumbers::kObjectmenuMarketplace, QUOR_MARKETPLACE_ELEMENTS,
             QUOR_MARKETPLACE_EVENTS)

class CMarketplaceMenuListener : public ObjectmenuMarketplaceBase
{
public:
    static constexpr int32 kCmdBeggars = 0x60000006;
    static constexpr int32 kCmdUpgrade = 0x60000007;
    static constexpr int32 kCmdBeggarsExpelCancelled = 0x70000025;
    static constexpr int32 kMessageBeggarsExpel = 181;
    static constexpr int32 kMessageBeggarsExpelCancelled = 180;
    static constexpr int32 kSlotCount = 7;
    static constexpr int32 kStepCount = 4;
    // The seen bits of an island.
    static constexpr int32 kSeenBeggars = 1 << 0;
    static constexpr int32 kSeenNomads = 1 << 1;
    static constexpr int32 kSeenCitizenHouses = 1 << 2;
    static constexpr int32 kSeenPatricianHouses = 1 << 3;
    static constexpr int32 kSeenCitizenTier = 1 << 4;

    explicit CMarketplaceMenuListener(CGameEngine* engine);

#define QUOR_MARKETPLACE_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_MARKETPLACE_EVENTS(QUOR_MARKETPLACE_OVERRIDE)
#undef QUOR_MARKETPLACE_OVERRIDE

    // The resident level of a bar slot 0..6; -1 outside.
    static int32 SlotLevel(int32 slot);
    // The resident level of upgrade step 0..3 (peasant, citizen, patrician, nomad).
    static int32 StepLevel(int32 step);
    // The beggar release's remaining share 0..100: 0 without a release, with
    // a length of 0 or once the length has passed.
    static int32 ReleaseShareLeft(int32 lastRelease, int32 now, int32 length);
    // The bar's next right edge on its way to the width of its value.
    static int32 EasedRight(int32 left, int32 right, int32 value, int32 maximum, int32 smallest, int32 largest);

    // 0 not allowed, 1 allowed without a charge or a house, 2 possible.
    int32 GetUpgradeState(int32 step) const { return step >= 0 && step < kStepCount ? m_UpgradeStates[step] : 0; }
    int32 GetSeenBits(int32 islandID) const;

private:
    struct SResidenceKinds
    {
        bool m_Occident = false;
        bool m_Orient = false;
    };
    // The first selected object with its owner 0..7 and its island.
    CHandle* ViewedObject(int32& player, CIsland*& island) const;
    SResidenceKinds ScanResidences(const CIsland& island, int32 player) const;
    void UpdateStates(const CIsland& island, int32 player);
    void UpdateDetails(const CIsland& island, int32 player, int32 seen);
    void UpdatePyramid(int32 player, const CIsland& island);
    // The slot's value of the view: income in the money view, else residents.
    int32 SlotValue(const CIsland& island, int32 player, int32 slot, bool money) const;
    bool MoneyView();
    // The first object of the world's selection when the local player owns it.
    CHandle* OwnSelectedObject() const;
    int32 Now() const;
    void PostCommand(const std::vector<int32>& record) const;

    CGameEngine* m_Engine;
    std::map<int32, int32> m_SeenLevels;
    int32 m_UpgradeStates[kStepCount] = {};
};
