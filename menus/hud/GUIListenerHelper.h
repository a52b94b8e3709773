#pragma once
// What the in-game menu listeners share: a snapshot of the selection, the
// numbers, durations and dates in the user's conventions, the object-button
// cards, item type icons, ware-transfer flashes, one-time hints, player
// badges and third-party standings, and the remove and pipette tools.
// The honour items of a third party's "FeatureLevel" table: a cell with its
// upgrade chain and its purchase (the culture menu's feature slots).

#include "engine/base/ZQString.h"
#include "platform/Locale.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;
class CGUIWnd;
class CGUIWndLabel;
class CHandle;
class CIsland;
class CPlayer;
class CPropertyResidenceBuilding;
class CQuestInstance;
class CWarehouse;

class CGUIListenerHelper
{
public:
    // A position in the selection snapshot.
    using SelectionIterator = std::vector<int32>::const_iterator;

    // The text GUIDs of the number formats.
    static constexpr uint32 kGroupSeparatorText = 1500000;
    static constexpr uint32 kDecimalMarkText = 1500004;
    static constexpr uint32 kMillionsText = 1500005;
    static constexpr uint32 kThousandsText = 137764;

    CGUIListenerHelper() = default;
    virtual ~CGUIListenerHelper() = default;
    // The helper the menus share, made on first use.
    static CGUIListenerHelper& GetInstance();

    // The running world's selection becomes the snapshot unless it is empty
    // (then the last one stays); the iterator goes to its first entry. The
    // first object, or null when the snapshot is empty or that object went.
    CHandle* GetSelectedObject(SelectionIterator& it);
    // The next object of the snapshot; null at its end or for a vanished one.
    CHandle* GetNextSelectedObject(SelectionIterator& it);
    // The island of the first selected object; null without a selection or
    // for an object on no island (a ship at sea).
    CIsland* GetSelectedIsland();
    // The residence of the first selected object; null without a selection
    // or for an object that is no residence.
    CPropertyResidenceBuilding* GetSelectedResidence();
    const std::vector<int32>& GetSelectedHIDs() const { return m_SelectionHIDs; }
    // The last object the mouse rested on, -1 before any.
    int32 GetHoveredObjectHID();
    // The game's world goes: its objects' numbers name other objects in the
    // next game, so neither the snapshot nor the hovered object stays.
    void ForgetWorld()
    {
        m_SelectionHIDs.clear();
        m_LastHoveredHID = -1;
    }

    // Thousands groups with the text 1500000 between them; negative numbers
    // and numbers below 1000 plainly.
    static CZQStringW FormatNumber(int32 value);
    // Millions with one truncated decimal, the mark and the unit text.
    static CZQStringW FormatMillions(int32 value);
    static CZQStringW FormatThousands(int32 value);
    // "00:ss", "mm:ss" or "hh:mm:ss"; hours without a limit.
    static CZQStringW FormatDuration(int32 seconds);
    // The locale's date and time, "%x, %X".
    CZQStringW FormatDateTime(int64 time) const;
    // The profile that speaks a quest: the quest giver's, or for a giver of
    // nation 15 its "TalkingProfile"; -1 when none is known.
    static int32 GetQuestSpeakerGUID(const CQuestInstance* quest);

    // The amount one click or drop moves; -1 stands for the whole amount.
    int32 GetLoadQuantity() const { return m_LoadQuantity; }
    void SetLoadQuantity(int32 quantity) { m_LoadQuantity = quantity; }

    // The warehouse of the trade partner the target ship lies at: the first
    // partner of its reach list (none for a held ship, an empty list or a
    // missing partner) and the island's warehouse of that partner's owner.
    CWarehouse* GetShipTradePartnerWarehouse();
    // The tag of the warehouse item shown at that position of the warehouse
    // menu's item page (the page of "WHSEMENU_LAYOUT" counted), in the
    // listener target's warehouse (a ship's: its trade partner's); 0 when none.
    // It is also the warehouse slot's product of the warehouse, ship and
    // transfer menus: one routine.
    int32 GetWarehouseItemTag(int32 position);
    // Flashes the ware slots of the open ship (isShip) or warehouse menu
    // that hold the product, when that menu shows the transfer's object (the
    // ship of the HID; a warehouse object of the record's island and owner)
    // and exactly one object is selected; a ship slot without a ware icon
    // flashes on every transfer. The warehouse menu is told the product too.
    void HighlightWareTransfer(int32 productIndex, bool isShip, int32 objectHID, const CWarehouse* warehouse);
    // The local player's residents on the selected object's island (a
    // ship's: its trade partner's) ask for the product: its demand category
    // is recorded as fulfilled at their high level (7 and above) or their
    // level of the nomad line, a demand efficiency gates it in, and the
    // category's level rule does not hold there.
    bool IsProductNeeded(int32 product);
    // The level rule of category offset c (0 to 10; others never hold):
    // through the table 0, 1, 2, 3, 3, 4, 0, 1, 2, 3, 3 to level <= 7,
    // level <= 8, level <= 9, always, never.
    static bool TestCategoryLevel(int32 level, int32 c);
    // The red alert test: the residents whose demands the selected warehouse
    // records (one level demand per level the owner has there) need the
    // ware's demand category.
    static bool IsWareNeededBySelection(const CWarehouse* warehouse, int32 ware);

    // Puts the shown ones of up to three object buttons (an empty name for
    // none) onto the menu's single or split button card of the prefix and
    // records their names; with none the card "<prefix>_OBJECT_BUTTON" shows,
    // with three no card changes.
    void ArrangeObjectButtons(const char* prefix, const CZQString& first, const CZQString& second,
                              const CZQString& third);
    const std::vector<CZQString>& GetObjectButtonNames() const { return m_ObjectButtonNames; }

    // The remove and the pipette buttons: the tool bar's panels close and the
    // selection clears; unless the placement input was in that tool's mode,
    // the tool starts (remove mode of the building window; the pipette with
    // no GUID and no button). So each ends its own mode or starts it.
    void ToggleRemoveMode();
    void TogglePipette();
    // The tool bar's pipette window is shown.
    bool IsPipetteMode(CGameEngine* engine) const;
    void EndPipetteMode(CGameEngine* engine);

    // The type label shows the "ItemTypeIcons" icon of the item's type, and
    // the item's button or label moves its icon to the "ItemIconSpaces" place
    // of the item icon's size (with or without a price); nothing for a GUID
    // that is no item or without the GUI balancing.
    void SetItemTypeIcon(CGUIWndLabel* typeLabel, CGUIWnd* itemWindow, int32 itemGUID, bool withPrice);
    // One of the six one-time hints (0 to 5): the first time in a game the
    // window's first blink is due again; later calls do nothing.
    static constexpr int32 kHintCount = 6;
    void BlinkOnce(CGUIWnd* window, int32 hint);

    // A player's badge: the type label shows for a human, computer or
    // harbour player, the emblem label for any player with its symbol and
    // colour; a shown bar takes the player's colour.
    void SetupPlayerBadge(const CZQString& bar, const CZQString& label, const CZQString& typeLabel,
                          const CZQString& emblemLabel, const CPlayer* player);
    // A third party's standing: the status label shows the local player's
    // city status on the selected object's island (-1 without one), the
    // treaty label the "DiplomacyStatus" icon of the local player's treaty
    // towards the player id.
    void SetupThirdPartyStanding(const CZQString& statusLabel, const CZQString& bar, const CZQString& treatyLabel,
                                 int32 id);

    // The red alert sequence on the window: started unless it runs there
    // already, or ended.
    static void SetRedAlert(CGUIWnd* window, bool on);
    // The same on the window of that access id; nothing when there is none.
    static void SetRedAlert(const char* windowName, bool on);
    // The first-time blink on the window unless a sequence runs there (with
    // onlyWithoutSequences) or the blink runs already.
    static void StartFirstBlink(CGUIWnd* window, bool onlyWithoutSequences);
    // Ends the first-time blink on the window when it runs.
    static void FinishFirstBlink(CGUIWnd* window);
    // The sequence started whole on the window unless any sequence runs there.
    static void StartSequenceOnce(CGUIWnd* window, const char* sequence);
    // The command an honour item's purchase posts: (player, GUID).
    static constexpr int32 kCmdBuyHonourItem = 0x70000009;
    // Along the upgrade chain while the local player owns the item; -1 past
    // an item without an upgradable group.
    static int32 GetFirstUnownedUpgrade(int32 guid);
    // The items of the chain from the GUID that have an upgradable group, up
    // to the first without one; 0 for an unknown GUID or one without it.
    static int32 CountUpgradeSteps(int32 guid);
    // The item to offer of a chain with the owned and the paid levels (free
    // ones not counted); free levels the local player may take are posted as
    // purchases at once.
    static int32 ResolveHonourItemChain(int32 guid, int32& owned, int32& paid);
    // The culture menu's feature slot (also named FillThirdPartyFeatureSlot):
    // the cell (row, column) of the third party's table with its icon, owned
    // levels and lock; the button enabled for an unlocked row whose next
    // level can be bought. Nothing for a missing party, table or row.
    static void SetupHonourItemCell(int32 id, int32 row, int32 column, const CZQString& button,
                                    const CZQString& iconLabel, const CZQString& bgPrefix,
                                    const CZQString& ownedPrefix);
    // The purchase of that cell's first level the local player lacks (also
    // named BuyThirdPartyFeature); nothing outside the table or when refused.
    static void BuyHonourItem(int32 id, int32 row, int32 column);
    // The assets of the upgrade chain from the GUID (following "UpgradeGUID"),
    // the GUID's own included; 0 for an unknown GUID.
    static int32 CountUpgradeChain(int32 guid);

private:
    int32 m_LoadQuantity = 10;
    Platform::CUserLocale m_Locale;
    std::vector<int32> m_SelectionHIDs;
    int32 m_LastHoveredHID = -1;
    std::vector<CZQString> m_ObjectButtonNames;
};
