#pragma once
// The neutral base menu (menu 0x1a): the trading post of a third party with
// its resident level tabs, the goods and items each level trades, the two
// achievements that unlock them and the paid item shuffle. Shown for a
// selected base, beside the active trade panel while a ship trades there,
// or as the strategy map's popup for a base given by HID. Purchases and the
// shuffle go out as world commands. Entry 4 of the in-game listener set.

#include "menus/objectmenus/NeutralBaseMenuNames.h"
#include "menus/frame/MenuBase.h"

class CGameEngine;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CGUIWndRenderTarget;
class CPlayer;
class CThirdPartyProductActivation;
class CWarehouse;
struct ProfileTradeProduct;

class ObjectmenuNeutralBaseBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kObjectmenuNeutralBase);
    static constexpr std::string_view kDialog = DialogOfBinding("ObjectmenuNeutralBaseBase");
    static constexpr int32 kEventCount = 6;

    ObjectmenuNeutralBaseBase();
    // Stores the message; -1 for an id outside the menu's events, else the handler's result.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    virtual int32 OnBuyLevelAchievement(const CGUIEventContext& context) = 0;
    virtual int32 OnSelectCivLevelTab(int32 tab, const CGUIEventContext& context) = 0;
    virtual int32 OnSetDisplayMode(int32 mode, int32 visibility, int32 hid, const CGUIEventContext& context) = 0;
    virtual int32 OnShuffleItems(const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateNeutralBaseStatus(const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateWaresPanel(const CGUIEventContext& context) = 0;

    QUOR_NEUTRAL_BASE_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};

class CNeutralBaseListener : public ObjectmenuNeutralBaseBase
{
public:
    static constexpr int32 kModePlain = 0;
    static constexpr int32 kModeActiveTrade = 1;
    static constexpr int32 kModePopup = 2;
    // Tab t shows resident level kFirstLevel + t.
    static constexpr int32 kFirstLevel = 7;
    // Bit of the activation manager's trade button blinks for this menu.
    static constexpr int32 kTradeButtonBlinkBit = 4;

    explicit CNeutralBaseListener(CGameEngine* engine);

    int32 OnBuyLevelAchievement(const CGUIEventContext& context) override;
    int32 OnSelectCivLevelTab(int32 tab, const CGUIEventContext& context) override;
    int32 OnSetDisplayMode(int32 mode, int32 visibility, int32 hid, const CGUIEventContext& context) override;
    int32 OnShuffleItems(const CGUIEventContext& context) override;
    int32 OnUpdateNeutralBaseStatus(const CGUIEventContext& context) override;
    int32 OnUpdateWaresPanel(const CGUIEventContext& context) override;

    int32 GetCivLevelTab() const { return m_CivLevelTab; }
    int32 GetDisplayMode() const { return m_DisplayMode; }
    int32 GetPopupHID() const { return m_PopupHID; }
    // The level whose offer the menu shows now (its shuffle costs and
    // cooldown); null when the menu shows none.
    const CThirdPartyProductActivation* GetShownActivation() const;

private:
    // The base's owner and its warehouse on the base's island by the display
    // mode; both null when anything is missing.
    void GetShownBase(CPlayer*& owner, CWarehouse*& warehouse) const;
    // The activation of the selected tab's level of a third party owner; null
    // for another owner, without wares or without that level.
    CThirdPartyProductActivation* ShownActivation(const CPlayer* owner) const;
    void FillWareSlot(size_t slot, const ProfileTradeProduct& product, bool waresOwned, const CWarehouse* warehouse);
    void FillItemSlot(size_t slot, bool owned, int32 item, int32 priceOwner);
    bool Owns(int32 guid) const;
    void PostCommand(int32 id, int32 a, int32 b) const;
    void PostCommand(int32 id, int32 a, int32 b, int32 c) const;

    CGameEngine* m_Engine;
    int32 m_CivLevelTab = 0;
    int32 m_DisplayMode = kModePlain;
    int32 m_PopupHID = -1;
};
