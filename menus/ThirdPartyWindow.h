#pragma once
// The third party window (menu 8): the current third party message with the
// speaker's portrait, name, honour and reputation, its text and its Yes, No
// and close buttons; for an own warehouse the city panel with the city
// status and the editable city name; in a trade the cargo panel with the
// lanes of the active trade. The game engine's message list decides whether
// the window is wanted and holds the messages; this object is the list's
// window part: it answers the window's events and rebuilds it in the main
// control's sync step, where the game job is parked. The main control makes
// it with the game engine and deletes it before the engine.

#include "menus/ThirdPartyWindowNames.h"
#include "menus/frame/MenuBase.h"

#include <set>
#include <vector>

class CGameEngine;
class CGUIWnd;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CGUIWndRenderTarget;
class CHandle;
class CThirdMessage;
class CThirdMessageList;

QUOR_OM_BASE(ThirdpartyBase, MenuNumbers::kThirdparty, QUOR_THIRDPARTY_ELEMENTS, QUOR_THIRDPARTY_EVENTS)

class CThirdPartyWindow : public ThirdpartyBase
{
public:
    // Text GUIDs of the honour tool-tip states.
    static constexpr int32 kHonourTooltipThirdParty = 147514;
    static constexpr int32 kHonourTooltipPlayer = 147503;
    // Level of the city status buttons without a selected object on an island.
    static constexpr int32 kNoCityStatus = 10;

    explicit CThirdPartyWindow(CGameEngine* engine);
    ~CThirdPartyWindow() override;

#define QUOR_THIRDPARTY_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_THIRDPARTY_EVENTS(QUOR_THIRDPARTY_OVERRIDE)
#undef QUOR_THIRDPARTY_OVERRIDE

    // The per-frame slot: the Yes button's highlight.
    void Update() override;

    // The GUI-side rebuild, from the main control's sync step.
    void RefreshWindow();
    void UpdateMessageView();
    void UpdatePanel(int32 player, int32 mood);
    // The local player's ships that lie at the object (its transport data lists it).
    void CollectShipsAt(std::set<int32>& ships, const CHandle* object) const;
    // The rename command of the city name field: 0x50000008 {HID, owner,
    // one argument per character}, the name cut to the receiver's limit.
    static std::vector<int32> CityNameCommand(int32 hid, int32 owner, const CZQStringW& name);

    CThirdMessageList* GetList() const;

private:
    CHandle* Object(int32 hid) const;
    CHandle* FirstSelected() const;
    // The message's player, else the strategy map's, else the selected third party.
    int32 ShownPlayer(const CThirdMessage* current) const;
    bool IsShown(const char* name) const;
    // The HUD's shared routines for a player's honour, icons and city status.
    void FillPlayerInfo(int32 player);
    void UpdatePlayerInfo(int32 player);
    // The portrait render target's content for a mood.
    void SetPortraitContent(int32 mood, bool messagesShown);

    CGameEngine* m_Engine;
};
