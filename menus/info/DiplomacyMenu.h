#pragma once
// The diplomacy menu (menu 0x17): the ring of up to seven party frames round
// the centre panel of the selected party, the treaty buttons, the tribute
// panels and the diplomatic actions. It only reads game state; every change
// is a world command posted at the lock-step queue. Entry 26 of the in-game
// listener set.

#include "Game/DiplomacyMenuState.h"
#include "menus/info/DiplomacyMenuNames.h"
#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CGameEngine;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CGUIWndRenderTarget;
class CPlayer;

// Entry i of a family; the shared dummy for an index outside it.
template <class T>
T* At(const GUIPointerArray<T>& family, int32 index)
{
    return family[index >= 0 ? static_cast<size_t>(index) : family.GetCount()];
}

QUOR_OM_BASE(DiplomacymenuBase, MenuNumbers::kDiplomacymenu, QUOR_DIPLOMACY_ELEMENTS, QUOR_DIPLOMACY_EVENTS)

// Tribute levels of both directions.
enum ETributeLevel : int32 {
    TRIBUTELEVEL_HIGH = 0,
    TRIBUTELEVEL_MEDIUM = 1,
    TRIBUTELEVEL_LOW = 2,
    TRIBUTELEVEL_NONE = 3,
};

class CDiplomacyMenuListener : public DiplomacymenuBase, public IDiplomacyMenuState
{
public:
    static constexpr int32 kSlotCount = 7;
    static constexpr int32 kCmdOfferTreaty = 0x70000004;
    static constexpr int32 kCmdStepTreatyDown = 0x70000006;
    static constexpr int32 kCmdTribute = 0x70000008;
    static constexpr int32 kCmdPlayerAction = 0x7000001C;
    static constexpr int32 kCmdDiplomaticAction = 0x70000029;
    // The player action that tells the third parties the menu shows them.
    static constexpr int32 kActionDiplomacyShown = 23;

    explicit CDiplomacyMenuListener(CGameEngine* engine);
    ~CDiplomacyMenuListener() override = default;

#define QUOR_DIPLOMACY_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_DIPLOMACY_EVENTS(QUOR_DIPLOMACY_OVERRIDE)
#undef QUOR_DIPLOMACY_OVERRIDE

    // IDiplomacyMenuState.
    void UpdateLayout() override;
    int32 GetDiplomacyValue(int32 key) const override;
    void ResetDemandTributeLevel() override { m_DemandTributeLevel = TRIBUTELEVEL_NONE; }

    // The ring.
    void UpdatePartyFrames();
    // The slot of a player in this refresh; -1 for none. counter counts the
    // computer players met so far in player-id order.
    int32 GetPartySlot(const CPlayer& player, int32& counter) const;
    void SetPartyPortrait(int32 player, CGUIWndRenderTarget* target, int32 other) const;
    // False only for a player that exists and is not active.
    bool IsPartyActiveOrNone(int32 player) const;

    // The centre.
    void UpdateSelectedParty();
    void UpdateReputation(int32 party);
    void UpdateOwnProgressBars();
    void UpdateThirdPartyMessage();
    int32 GetReputationSegmentUnderMouse() const;
    // The needle's angle in radians for reputation r (-1 without one).
    static float ReputationNeedleAngle(int32 startDegrees, int32 sizeDegrees, int32 r);
    // The segment at distance d and angle a (degrees, 0 at the top) of the
    // four segments' (current, maximum, start angle, end angle); -1 outside.
    static int32 ReputationSegmentAt(int32 d, int32 a, const std::vector<std::vector<int32>>& segments);

    // The actions.
    void UpdateActionButtons(bool faction);
    void UpdateActionAvailability(int32 party);
    void UpdateTributeConfirmToolTip(CGUIWndButton* button, bool demand);
    void UpdateTreatyButtons(int32 party, bool nation4);
    int32 GetDemandTributeAmount() const;
    // The treaty the next-treaty button offers from status t; 0 for none.
    static int32 NextTreatyOffer(int32 t, bool nation4);
    // The treaty value the break button sends from status t.
    static int32 BrokenTreatyValue(int32 t, bool nation4);

    int32 GetSelectedSlot() const { return m_SelectedSlot; }
    // The slot's player, -1 for a slot without an entry.
    int32 GetSlotPlayer(int32 slot) const;
    int32 GetOfferTributeLevel() const { return m_OfferTributeLevel; }
    int32 GetDemandTributeLevel() const { return m_DemandTributeLevel; }
    int32 GetHoveredSegment() const { return m_HoveredSegment; }

private:
    CPlayer* Player(int32 id) const;
    CPlayer* Local() const;
    int32 LocalID() const;
    // The party of the selected slot, -1 without an entry.
    int32 SelectedParty() const { return GetSlotPlayer(m_SelectedSlot); }
    void PostCommand(const std::vector<int32>& record) const;
    void SetPartyButtonToolTip(int32 slot, int32 text, int32 player, int32 symbol);
    // The treaty of a player towards another; War for an id above 29.
    static int32 TreatyTowards(const CPlayer& player, int32 other);
    void SetTributeAmountLevel(bool demand, int32 kind);

    CGameEngine* m_Engine;
    int32 m_SelectedSlot = 0;
    std::map<int32, int32> m_SlotPlayers;
    int32 m_OfferTributeLevel = TRIBUTELEVEL_MEDIUM;
    int32 m_DemandTributeLevel = TRIBUTELEVEL_MEDIUM;
    int32 m_HoveredSegment = -1;
};

// Distance in GUI design units and angle in whole degrees from a point to
// the mouse.
int32 DistanceToMouse(int32 x, int32 y);
int32 AngleToMouse(int32 x, int32 y);
inline int32 GetMouseDistance(int32 x, int32 y) { return DistanceToMouse(x, y); }
inline int32 GetMouseAngle(int32 x, int32 y) { return AngleToMouse(x, y); }
// The Orient title markers, the progress bar towards the next title and the
// carrier of its tool tip, for the local player.
void UpdateOrientLevels(const GUIPointerArray<CGUIWndLabel>& markers, const CZQString& progressName,
                        const CZQString& carrierName);
