#pragma once
// What the in-game menu listeners share: a snapshot of the selection, the
// numbers, durations and dates in the user's conventions, the object-button
// cards and the pipette of the placement tools.
//
// TODO: least form (issue "Orders and target modes, the GUI order, the
// combat information overlay"): the item icons, ware-transfer highlights,
// badges, honour items, quest speakers and the remove toggle are not here
// yet.

#include "engine/base/ZQString.h"
#include "platform/Locale.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;
class CGUIWnd;
class CHandle;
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
    const std::vector<int32>& GetSelectedHIDs() const { return m_SelectionHIDs; }
    // The last object the mouse rested on, -1 before any.
    int32 GetHoveredObjectHID();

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
    int32 GetWarehouseItemTag(int32 position);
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

    // The pipette: closes the tool bar's panels, clears the selection and,
    // unless the pipette runs already, starts the tool bar's pipette window;
    // the next object clicked starts the placement of its kind.
    void StartPipetteMode(CGameEngine* engine);
    // The tool bar's pipette window is shown.
    bool IsPipetteMode(CGameEngine* engine) const;
    void EndPipetteMode(CGameEngine* engine);

    // The red alert sequence on the window: started unless it runs there
    // already, or ended.
    static void SetRedAlert(CGUIWnd* window, bool on);
    // The first-time blink on the window unless a sequence runs there (with
    // onlyWithoutSequences) or the blink runs already.
    static void StartFirstBlink(CGUIWnd* window, bool onlyWithoutSequences);
    // Ends the first-time blink on the window when it runs.
    static void FinishFirstBlink(CGUIWnd* window);
    // The sequence started whole on the window unless any sequence runs there.
    static void StartSequenceOnce(CGUIWnd* window, const char* sequence);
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
