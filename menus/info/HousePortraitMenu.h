#pragma once
// The house portrait menu (menu 0xd), shown beside the house menu: the
// residents' sentence and background, five satisfaction bars and the tax
// screw that sets the island's tax of the house's level, and the pin of the
// house's tax screw. Entry 13 of the in-game listener set.

#include "menus/info/HousePortraitMenuNames.h"
#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;
class CGUIWndCardLayout;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CGUIWndSlider;
class CHandle;
class CPropertyResidenceBuilding;

QUOR_OM_BASE(ObjectmenuHousePortraitBase, MenuNumbers::kObjectmenuHousePortrait, QUOR_HOUSE_PORTRAIT_ELEMENTS,
             QUOR_HOUSE_PORTRAIT_EVENTS)

class CObjectmenuHousePortraitListener : public ObjectmenuHousePortraitBase
{
public:
    static constexpr int32 kCmdTax = 0x6000000C;
    static constexpr int32 kCmdTaxScrewPin = 0x50000003;
    static constexpr int32 kHospiceLevel = 2;
    // Tax commands wait strictly more than this between two.
    static constexpr uint32 kTaxCommandInterval = 100;

    explicit CObjectmenuHousePortraitListener(CGameEngine* engine);

#define QUOR_HOUSE_PORTRAIT_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_HOUSE_PORTRAIT_EVENTS(QUOR_HOUSE_PORTRAIT_OVERRIDE)
#undef QUOR_HOUSE_PORTRAIT_OVERRIDE

    int32 GetPreparedTaxValue() const { return m_PreparedTaxValue; }

    // The residents' sentence: its text GUID by level, the morale m (1..5),
    // the counts and the two conditions (rise allowed, at the minimum).
    static int32 ResidentsSentence(int32 level, int32 morale, int32 residents, int32 minimum, int32 maximum,
                                   bool hasResidenceData, bool mayRise);
    // The tax screw's background by morale; null outside 1..5.
    static const char* TaxScrewBackground(int32 morale);
    // The portrait background's file name by level.
    static const char* PortraitBackground(int32 level);
    // The hospice's one bar by morale.
    static int32 HospiceBarIndex(int32 morale);
    // Forgets the shared time of the last tax command (a new level).
    static void ResetTaxCommandTime();

private:
    CHandle* SelectedHouse() const;
    void SetTaxScrewShown(bool visible, int32 height);
    void UpdateCatastrophe(CHandle& house);
    // Submits the prepared value when the last tax command lies more than
    // the interval back.
    void SubmitRateLimited(const CGUIEventContext& context);
    // A record {id, argument count, arguments...} to the lock-step queue.
    void PostCommand(const std::vector<int32>& record) const;

    CGameEngine* m_Engine;
    int32 m_PreparedTaxValue = 0;
};
