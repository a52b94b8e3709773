// The trading partners' menus of the third parties, a part of quor_guidata's
// writers: the neutral base menu with its level tabs, the two achievement
// buttons, the item shuffle with its cooldown ring, three ware and three item
// slots, the popup slider, the trade quantity buttons and the object buttons;
// and its frame and panel templates. And the neutral building menu with its
// trade, production, producer and military cards, laid out from its
// listener's name table.

#include "tools/mkgui/GUIDataParts.h"

#include "menus/objectmenus/NeutralBuildingMenuNames.h"

#include <cstdio>
#include <set>
#include <string>

namespace
{
// These fragments are plain character pointers, and two pointers cannot be joined with +. Wherever
// one starts a sum with another pointer or literal, it is wrapped in std::string first; a fragment
// that is passed alone needs no wrapping.
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
constexpr const char* kTransparent = "<TRANSPARENT>1</TRANSPARENT>\n";
constexpr const char* kToggle = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n";
// Both menus of this part take their left edge and width from here. The base menu's lower edge is
// 280 + 520 = 800; the building menu (470 + 330) and the popup frame (380 + 420) end on the same
// 800, so a change of top or height has to keep these sums equal.
constexpr int32 kBaseLeft = 880;
constexpr int32 kBaseTop = 280;
constexpr int32 kBaseWidth = 380;
constexpr int32 kBaseHeight = 520;

std::string Number(int32 n) { return std::to_string(n); }

// Writes an element that names a template and still carries its own extent. The keyword comes
// without brackets because it makes both the opening and the closing tag. The texts go in
// unescaped, so a name must not hold markup characters.
std::string Templated(const char* keyword, const std::string& name, const std::string& templ, int32 left, int32 top,
                      int32 width, int32 height, const std::string& inside)
{
    return std::string("<") + keyword + ">\n<ACCESSID>" + name + "</ACCESSID>\n<TEMPLATE_REF_ID>" + templ +
           "</TEMPLATE_REF_ID>\n" + MenuExtent(left, top, width, height) + inside + "</" + keyword + ">\n";
}

// A wheel's layers from the back: the wheel, its cover, what it shows (an
// icon or a button), the cooldown ring on top.
constexpr const char* kWheelLayer = "<ZORDER>-2</ZORDER>\n";
constexpr const char* kCoverLayer = "<ZORDER>-1</ZORDER>\n";
// Besides the rings, this order lifts the base menu's lock cards and the building menu's item
// place over siblings that were written without an order of their own.
constexpr const char* kRingLayer = "<ZORDER>1</ZORDER>\n";
constexpr const char* kIconFrame = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
// The choices' texts: the three sizes of an order, OK and cancel.
constexpr int32 kFewText = 153590;
constexpr int32 kNormalText = 153591;
constexpr int32 kManyText = 153592;
constexpr int32 kOkCaption = 104534;
constexpr int32 kCancelCaption = 104270;
// The buttons' first looks on the kind sheet: start, produce, the building.
constexpr int32 kStartIcon = 7037;
constexpr int32 kNeutralIcon = 7038;
constexpr int32 kLockIcon = 7045;
constexpr int32 kTradeActionIcon = 7012;
// What the producer asks for and its waiting time.
constexpr int32 kChooseWaresText = 153593;
constexpr int32 kCooldownText = 153594;


// One ware slot: the icon as label (own menu), as the active trade's drag
// source and as the popup's button; amount, arrow, price and the lock.
std::string BaseWareSlot(int32 k)
{
    const std::string n = Number(k);
    const std::string stem = "NEUTRALBASE_";
    // Names count from 1, the event's parameter and the row offset from 0: k = 2 makes
    // NEUTRALBASE_WARE_PANEL2 at top 40, and its button sends 1.
    const std::string put = Handler("OnLeftClick", {{"PUT_INTO_MARKETPLACE", Number(k - 1)}});
    // Three variants of the icon share one 36 by 36 place. The plain one starts visible inside the
    // panel, the trade and popup buttons start hidden, and so does the panel itself. The lock
    // covers the same square, which is why it is transparent as well as hidden. Moving the icon
    // means moving these four together.
    return Element(
        "LABEL", stem + "WARE_PANEL" + n, 0, (k - 1) * 40, 180, 38,
        std::string(kHidden) + Templated("BUTTON", stem + "WARE_ICONLABEL" + n, "TRADE_WARE_ICON", 0, 0, 36, 36, "") +
            Templated("BUTTON", stem + "WARE_ICONBUTTON" + n, "TRADE_WARE_ICON_BUTTON", 0, 0, 36, 36,
                      std::string(kHidden) + put) +
            Element("BUTTON", stem + "WARE_POPUPBUTTON" + n, 0, 0, 36, 36, kHidden) +
            Element("LABEL", stem + "WARE_AMOUNT" + n, 40, 0, 50, 16, "") +
            Element("BUTTON", stem + "WARE_ARROW" + n, 94, 0, 20, 20, kToggle) +
            Element("LABEL", stem + "WARE_PRICE" + n, 118, 0, 60, 16, "") +
            Element("LABEL", stem + "WARE_LOCK" + n, 0, 0, 36, 36, std::string(kHidden) + kTransparent));
}

// The item twin of the ware slot, with the same numbering and the same stacked icon variants, but
// a type icon in place of amount and arrow. It is 170 wide, not 180, because its box starts at 190
// inside a 360 wide panel. The type icon reaches from 26 to 38, just the row's height.
std::string BaseItemSlot(int32 k)
{
    const std::string n = Number(k);
    const std::string stem = "NEUTRALBASE_";
    const std::string put = Handler("OnLeftClick", {{"PUT_INTO_MARKETPLACE", Number(k - 1)}});
    return Element(
        "LABEL", stem + "ITEM_PANEL" + n, 0, (k - 1) * 40, 170, 38,
        std::string(kHidden) + Templated("BUTTON", stem + "ITEM_ICONLABEL" + n, "TRADE_ITEM_ICON", 0, 0, 36, 36, "") +
            Templated("BUTTON", stem + "ITEM_ICONBUTTON" + n, "TRADE_ITEM_ICON_BUTTON", 0, 0, 36, 36,
                      std::string(kHidden) + put) +
            Element("BUTTON", stem + "ITEM_POPUPBUTTON" + n, 0, 0, 36, 36, kHidden) +
            Element("LABEL", stem + "ITEMTYPE_ICON" + n, 26, 26, 12, 12, kTransparent) +
            Element("LABEL", stem + "ITEM_PRICE" + n, 44, 0, 60, 16, "") +
            Element("LABEL", stem + "ITEM_LOCK" + n, 0, 0, 36, 36, std::string(kHidden) + kTransparent));
}

// Builds the dialog from the inside out: each string holds finished elements and becomes the last
// argument of the element that encloses it. Positions therefore count from the enclosing element,
// not from the screen, and a string added at another level lands in another place.
std::string NeutralBaseMenu()
{
    // The tabs: a radio group; a click selects the level and fills the slots again.
    std::string tabs;
    // Tab t is named from 1 and selects level t - 1, so NEUTRALBASE_CIVTAB6 sends 5. Six tabs at a
    // pitch of 60 end at 300 + 58 = 358, inside the 360 wide tab bar; a seventh would not fit.
    // They start hidden.
    for (int32 t = 1; t <= 6; ++t)
        tabs += Element("BUTTON", "NEUTRALBASE_CIVTAB" + Number(t), (t - 1) * 60, 0, 58, 30,
                        std::string(kToggle) + "<GROUP>NEUTRALBASE_CIVTAB_GROUP</GROUP>\n" + kHidden +
                            Handler("OnLeftClick",
                                    {{"SELECT_CIVLEVEL_TAB", Number(t - 1)}, {"UPDATE_WARES_PANEL", ""}}));
    std::string wares;
    std::string items;
    for (int32 k = 1; k <= 3; ++k) {
        wares += BaseWareSlot(k);
        items += BaseItemSlot(k);
    }
    // One handler serves both achievement buttons. Its parameter is empty, so the event text does
    // not tell the ware set from the item set.
    const std::string buy = Handler("OnLeftClick", {{"BUY_LEVEL_ACHIEVEMENT", ""}});
    // The item set button, the shuffle button, its cooldown ring and the unlocked label lie on the
    // same place at 250, 40. They start hidden, so nothing overlaps until one of them is shown.
    const std::string achievements =
        Element("BUTTON", "NEUTRALBASE_WARESET_BTN", 60, 40, 60, 40, std::string(kHidden) + buy) +
        Element("BUTTON", "NEUTRALBASE_ITEMSET_BUTTON", 250, 40, 60, 40, std::string(kHidden) + buy) +
        Element("BUTTON", "NEUTRALBASE_ITEMSHUFFLE_BUTTON", 250, 40, 60, 40,
                std::string(kHidden) + Handler("OnLeftClick", {{"SHUFFLE_ITEMS", ""}})) +
        Element("CIRCULARLYPROGRESSBAR", "NEUTRALBASE_ITEMSHUFFLE_COOLDOWN", 250, 40, 60, 40, kHidden) +
        Element("LABEL", "NEUTRALBASE_ITEMSET_UNLOCKED_LABEL", 250, 40, 60, 40, kHidden);
    // The lock cards lie over the wares and items while those are locked.
    const std::string locks = Element(
        "CARDLAYOUT", "NEUTRALBASE_LOCK_BACKGROUND_CARDS", 0, 0, 360, 126, std::string(kRingLayer) +
        Element("LABEL", "NEUTRALBASE_LOCK_BACKGROUND_BIG", 0, 0, 360, 126,
                Element("LABEL", "LOCK_ICON_LABEL_WARES", 0, 0, 30, 30, IconKey(kLockIcon) + kTransparent) +
                    Element("LABEL", "LOCK_ICON_LABEL_ITEMS", 190, 0, 30, 30, IconKey(kLockIcon) + kTransparent)) +
            Element("LABEL", "NEUTRALBASE_LOCK_BACKGROUND_SMALL", 0, 0, 360, 126, kIconFrame));
    // The halves share out the 360 width: wares up to 180, the separator from 182 to 186, items
    // from 190. The locks are written first and still lie on top, because they carry the ring
    // layer's order. UPDATE_WAREHOUSE_BUTTONS receives the name stem with its underscore, the same
    // stem the slots are built with.
    const std::string panel =
        Element("LABEL", "NEUTRALBASE_WARES_AND_ITEMS_PANEL", 0, 90, 360, 126,
                Handler("OnRender", {{"UPDATE_WAREHOUSE_BUTTONS", "NEUTRALBASE_"}}) + locks +
                    Element("LABEL", "NEUTRALBASE_WARES_BOX", 0, 0, 180, 126, wares) +
                    Element("LABEL", "NEUTRALBASE_SEPARATOR", 182, 0, 4, 126, kIconFrame) +
                    Element("LABEL", "NEUTRALBASE_ITEM_PANEL", 190, 0, 170, 126, items));
    std::string slider;
    // The suffixes bring their own underscore, so they append directly to NEUTRALBASE_SLIDER. The
    // labels get one common starting place and size; this loop gives them no layout of their own.
    for (const char* suffix : {"_LEFT_ICON", "_RIGHT_ICON", "_PORTRAIT_PICTURE", "_PORTRAIT_BACKGROUND",
                               "_THUMB_PANEL", "_THUMB_TEXT", "_PLAYERNAME", "_PLAYER_ICON", "_REPUTATION_ICON",
                               "_CITY_STATUS_ICON"})
        slider += Element("LABEL", std::string("NEUTRALBASE_SLIDER") + suffix, 0, 0, 30, 30, kTransparent);
    slider += Element("RENDERTARGET", "NEUTRALBASE_SLIDER_PORTRAIT", 0, 0, 60, 60, "") +
              Element("PROGRESSBAR", "NEUTRALBASE_SLIDER_HONOUR_LEVEL", 70, 0, 100, 12, "");
    std::string values;
    // These labels count from 0, unlike the slots and tabs. The last one, k = 4, stands at 240 and
    // ends at 296. Top 40 puts them below the slider, which is 36 high.
    for (int32 k = 0; k <= 4; ++k)
        values += Element("LABEL", "NEUTRALBASE_SLIDER_VALUE_INDEX" + Number(k), k * 60, 40, 56, 16, "");
    // The panel stands at 220, under the wares and items panel that ends at 90 + 126 = 216, and
    // ends at 300 within the main panel's 330. The name given to SliderPanelBindings has to be the
    // stem of the slider elements built above.
    const std::string sliderPanel =
        Element("LABEL", "NEUTRALBASE_SLIDER_PANEL", 0, 220, 360, 80,
                std::string(kHidden) + SliderPanelBindings("NEUTRALBASE_SLIDER") +
                    Element("LABEL", "NEUTRALBASE_SLIDER", 0, 0, 300, 36, slider) + values);
    // The wares card of the object-button row holds the level panel.
    const std::string main = Element(
        "LABEL", "NEUTRALBASE_MAIN_PANEL", 10, 74, 360, 330,
        Element("CARDLAYOUT", "NBASE_MAIN_PANEL", 0, 0, 360, 330,
                Element("LABEL", "NEUTRALBASE_WARES_CARD", 0, 0, 360, 330,
                        Element("LABEL", "NEUTRALBASE_TABS", 0, 0, 360, 32, tabs) + achievements + panel +
                            sliderPanel)));
    // The header's cards are 70 high and the main panel starts at 74, so the two do not overlap
    // while the default frame is in use.
    const std::string header =
        Element("CARDLAYOUT", "NEUTRALBASE_MAIN_CARDS", 0, 0, kBaseWidth, 70,
                Element("LABEL", "NEUTRALBASE_DEFAULT_CARD", 0, 0, kBaseWidth, 70,
                        Element("LABEL", "NEUTRALBASE_STATUS_PANEL", 0, 0, kBaseWidth, 70, kIconFrame)) +
                    Element("LABEL", "NEUTRALBASE_POPUP_CARD", 0, 0, kBaseWidth, 70, kIconFrame));
    // Here the menu's name goes without the underscore, unlike the stem passed to
    // UPDATE_WAREHOUSE_BUTTONS. Top 420 clears the main panel, which ends at 74 + 330 = 404.
    const std::string quantities = QuantityButtons("NEUTRALBASE", 10, 420);
    // One card is the bare object button, the other a label as wide as the layout. Inside it the
    // single button is centred by hand: (150 - 60) / 2 = 45.
    const std::string objectButtons = Element(
        "CARDLAYOUT", "NEUTRALBASE_OBJECT_BUTTON_CARDS", 220, 410, 150, 60,
        Element("BUTTON", "NEUTRALBASE_OBJECT_BUTTON", 0, 0, 60, 60, IconKey(kNeutralIcon)) +
            Element("LABEL", "NEUTRALBASE_SINGLE_BUTTON_CARD", 0, 0, 150, 60,
                    Element("BUTTON", "NEUTRALBASE_OBJECTMENU_SINGLE_BUTTON", 45, 0, 60, 60, IconKey(kTradeActionIcon))));
    const std::string inside = header + main + quantities + objectButtons +
                               Element("BUTTON", "NEUTRALBASE_SHIP_TRADE", 220, 470, 60, 40, kHidden) +
                               Element("LABEL", "NEUTRALBASE_HIGHLIGHT_BOX", 0, 0, kBaseWidth, kBaseHeight,
                                       std::string(kHidden) + kTransparent);
    // Showing and rendering run the same two events in the same order, the status first and the
    // wares after it, so the slots are also filled again while the menu stays open.
    const std::string handlers =
        Handler("OnShow", {{"UPDATE_NEUTRAL_BASE_STATUS", ""}, {"UPDATE_WARES_PANEL", ""}}) +
        Handler("OnRender", {{"UPDATE_NEUTRAL_BASE_STATUS", ""}, {"UPDATE_WARES_PANEL", ""}});
    return MenuFrame("OBJECTMENU_NEUTRAL_BASE", "ObjectmenuNeutralBase", kBaseLeft, kBaseTop, kBaseWidth,
                     kBaseHeight, handlers, inside);
}

// --- The neutral building menu ---------------------------------------------------------------

constexpr const char* kNeutralWheel = "data/config/gui/backgrounds/final/objectmenus/neutral_wheel.bg2";
constexpr const char* kNeutralRotator = "data/config/gui/backgrounds/final/objectmenus/neutral_rotator.bg2";

// The name list is expanded with these two macros. Both write into a local set that has to be
// called names; the member and type arguments are dropped.
#define QUOR_GEN_NB_NAMED(member, type, name) names.insert(name);
// A numbered family takes both ends in: a stem with first 1 and last 3 adds the stem followed by
// 1, 2 and 3.
#define QUOR_GEN_NB_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                    \
        names.insert(std::string(stem) + std::to_string(n));

// Looks for each listed name as a complete ACCESSID tag. The closing tag matters: without it a
// name ending in 1 would also be found inside one ending in 10. The elements must therefore write
// the tag without spaces or line breaks. It stops at the first name that is absent, and an empty
// set passes. Elements the list does not name go unnoticed, and so does a wrong place or a name
// used twice.
bool HoldsAllNames(const std::string& dialog, const std::set<std::string>& names, const char* file)
{
    for (const std::string& name : names)
        if (dialog.find("<ACCESSID>" + name + "</ACCESSID>") == std::string::npos) {
            std::fprintf(stderr, "quor_guidata: %s lacks %s\n", file, name.c_str());
            return false;
        }
    return true;
}

std::string Background(const char* file) { return std::string("<BACKGROUND>") + file + "</BACKGROUND>\n"; }

// A turning wheel, its cover and what lies on it.

std::string BuildingWheel(const std::string& wheel, const std::string& cover, int32 left, int32 top,
                          const std::string& more)
{
    // The inner elements are appended as siblings of the wheel, not as its children, so their
    // positions count from the enclosing panel. To centre a 40 wide icon on a wheel at left 140,
    // the caller has to pass 140 + (80 - 40) / 2 = 160.
    return Element("LABEL", wheel, left, top, 80, 80, std::string(kTransparent) + kWheelLayer + Background(kNeutralWheel)) +
           Element("LABEL", cover, left, top, 80, 80, std::string(kTransparent) + kCoverLayer + Background(kNeutralWheel)) +
           more;
}

// Trade row k: a ware and an item place; the buttons are the active
// trade's drag sources and put the offer into the marketplace.
std::string BuildingTradeRow(int32 k)
{
    const std::string n = Number(k);
    const std::string stem = "NEUTRALBUILDING_";
    // The ware and the item button of a row send the same number, k - 1, so the parameter names
    // the row and not which of the two was clicked.
    const std::string put = Handler("OnLeftClick", {{"PUT_INTO_MARKETPLACE", Number(k - 1)}});
    const int32 top = (k - 1) * 40;
    // Returns two neighbouring panels with no element around them. Each is hidden on its own, so a
    // row can show a ware, an item or both. The item half starts at 180, where the ware half ends.
    return Element("LABEL", stem + "WARE_PANEL" + n, 0, top, 180, 38,
                   std::string(kHidden) +
                       Templated("BUTTON", stem + "WARE_ICONBUTTON" + n, "TRADE_WARE_ICON_BUTTON", 0, 0, 36, 36,
                                 std::string(kHidden) + put) +
                       Element("LABEL", stem + "WARE_AMOUNT" + n, 40, 0, 60, 16, "") +
                       Element("LABEL", stem + "WARE_PRICE" + n, 104, 0, 70, 16, "")) +
           Element("LABEL", stem + "ITEM_PANEL" + n, 180, top, 180, 38,
                   std::string(kHidden) +
                       Templated("BUTTON", stem + "ITEM_ICONBUTTON" + n, "TRADE_ITEM_ICON_BUTTON", 0, 0, 36, 36,
                                 std::string(kHidden) + put) +
                       Element("LABEL", stem + "ITEMTYPE_ICON" + n, 26, 26, 12, 12, kTransparent) +
                       Element("LABEL", stem + "ITEM_PRICE" + n, 44, 0, 70, 16, ""));
}

std::string BuildingTradePanel()
{
    std::string rows;
    // Four rows at a pitch of 40 fill the 160 high offer area: the last starts at 120 and ends at
    // 158. Another row would run under the button that ends the trade, at 164.
    for (int32 k = 1; k <= 4; ++k)
        rows += BuildingTradeRow(k);
    const std::string cooldown = Element(
        "LABEL", "NEUTRALBUILDING_COOLDOWN_CARD", 0, 0, 360, 200,
        BuildingWheel("NEUTRALBUILDING_TRADE_WHEEL", "NEUTRALBUILDING_TRADE_WHEEL_COVER", 140, 20,
                      Element("LABEL", "NEUTRALBUILDING_WHEEL_ICON", 160, 40, 40, 40, std::string(kTransparent) + kIconFrame) +
                          Element("CIRCULARLYPROGRESSBAR", "NEUTRALBUILDING_TRADE_COOLDOWN", 140, 20, 80, 80, kRingLayer)));
    // The highlight boxes cover the rows in full and are transparent, so the offers stay visible
    // when a box is shown. The end button stands below them, from 164 to 194, inside the card's
    // 200.
    const std::string offers =
        Element("LABEL", "NEUTRAL_BUILDING_OFFERED_WARES", 0, 0, 360, 160,
                rows + Element("LABEL", "NEUTRALBUILDING_OFFERED_WARES_HIGHLIGHT_BOX", 0, 0, 360, 160,
                               std::string(kHidden) + kTransparent)) +
        // The items' place lies over the right half of the wares' rows.
        Element("LABEL", "NEUTRAL_BUILDING_OFFERED_ITEMS_LAYOUT", 180, 0, 180, 160,
                std::string(kTransparent) + kIconFrame + kRingLayer) +
        Element("LABEL", "NEUTRALBUILDING_TRADE_WARES_HIGHLIGHT_BOX", 0, 0, 360, 160,
                std::string(kHidden) + kTransparent) +
        Element("BUTTON", "NEUTRALBUILDING_END_TRADE_BUTTON", 300, 164, 60, 30,
                Caption(kOkCaption) + Handler("OnLeftClick", {{"END_NEUTRALBUILDING_TRADE", ""}}));
    const std::string cards =
        Element("CARDLAYOUT", "NEUTRALBUILDING_TRADE_CARDS", 0, 0, 360, 200,
                cooldown + Element("LABEL", "NEUTRALBUILDING_TRADE_CARD", 0, 0, 360, 200, offers));
    const std::string quantities = QuantityButtons("NEUTRALBUILDING", 0, 204);
    // The ware buttons are filled on showing and again on rendering; the warehouse buttons follow
    // on rendering, with this menu's own name stem.
    const std::string updates =
        Handler("OnShow", {{"UPDATE_WARE_BUTTONS", ""}}) +
        Handler("OnRender", {{"UPDATE_WARE_BUTTONS", ""}, {"UPDATE_WAREHOUSE_BUTTONS", "NEUTRALBUILDING_"}});
    return Element("LABEL", "NEUTRALBUILDING_TRADE_PANEL", 0, 0, 360, 250, updates + cards + quantities);
}

// The row number keeps the names apart, since both recipe cards are in the dialog at once: row 0
// is the single ware's card, rows 1 and 2 the pair's. It also chooses the text: rows 0 and 1 share
// 153583, row 2 takes 153584. The caller gives the left edge, because row 0 and row 1 both start
// at 0.
std::string NeededWareRow(int32 row, int32 left)
{
    const std::string n = Number(row);
    return Element("LABEL", "NEUTRALBUILDING_PRODUCTION_NEEDED_WARE" + n, left, 0, 110, 60,
                   Element("LABEL", "NEUTRALBUILDING_PRODUCTION_NEEDED_WARE_ICON" + n, 0, 0, 36, 36,
                           std::string(kTransparent) + kIconFrame) +
                       // The stock of the raw material the row shows, as a text tag.
                       Element("LABEL", "NEUTRALBUILDING_PRODUCTION_NEEDED_WARE_VALUE" + n, 40, 0, 60, 16,
                               "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(row == 2 ? 153584 : 153583) +
                                   "</TEXTGUID>\n<FONT>Default</FONT>\n<AUTOUPDATE>1</AUTOUPDATE>\n</TEXTSETTING>\n") +
                       Element("PROGRESSBAR", "NEUTRALBUILDING_NEEDED_WARE_AMOUNT_BAR" + n, 0, 40, 100, 12, ""));
}

std::string BuildingProductionPanel()
{
    // In the card for two wares the second row starts at 120 and is 110 wide, so it ends at 230
    // and leaves a gap of 10 after the first. The layout starts at 100, to the right of the wheel,
    // which ends at 90.
    const std::string layout = Element(
        "CARDLAYOUT", "NEUTRALBUILDING_PRODUCTION_LAYOUT", 100, 10, 250, 70,
        Element("LABEL", "NEUTRALBUILDING_PRODUCTION_1TO1_PANEL", 0, 0, 250, 70, NeededWareRow(0, 0)) +
            Element("LABEL", "NEUTRALBUILDING_PRODUCTION_2TO1_PANEL", 0, 0, 250, 70,
                    NeededWareRow(1, 0) + NeededWareRow(2, 120)));
    // The rotator has the wheel's place and size and needs the higher order to lie over it.
    // BuildingWheel does not fit here, as it would add a cover with the wheel's own picture.
    const std::string wheel =
        Element("LABEL", "NEUTRALBUILDING_PRODUCTION_WHEEL", 10, 10, 80, 80,
                std::string(kTransparent) + Background(kNeutralWheel)) +
        Element("LABEL", "NEUTRALBUILDING_PRODUCTION_WHEEL_ROTATOR", 10, 10, 80, 80,
                std::string(kTransparent) + kRingLayer + Background(kNeutralRotator));
    const std::string updates = Handler("OnShow", {{"UPDATE_PRODUCTION_PANEL", ""}}) +
                                Handler("OnRender", {{"UPDATE_PRODUCTION_PANEL", ""}});
    return Element("LABEL", "NEUTRALBUILDING_PRODUCTION_PANEL", 0, 0, 360, 250,
                   updates + wheel + layout +
                       Element("BUTTON", "NEUTRALBUILDING_START_PRODUCTION_BUTTON", 10, 100, 60, 40,
                               IconKey(kStartIcon) + kToggle));
}

std::string BuildingProducerPanel()
{
    // The three sizes: a radio group; a click shows the wares the size needs.
    std::string sizes;
    // The names and the captions are matched by index and have to stay in the same order. With i =
    // 2 the loop makes the MANY button with kManyText at left 240, and its ring is
    // NEUTRALBUILDING_BUTTON_COOLDOWN3.
    const char* names[] = {"NEUTRALBUILDING_PRODUCE_FEW_BUTTON", "NEUTRALBUILDING_PRODUCE_NORMAL_BUTTON",
                           "NEUTRALBUILDING_PRODUCE_MANY_BUTTON"};
    const int32 captions[] = {kFewText, kNormalText, kManyText};
    for (int32 i = 0; i < 3; ++i)
        sizes += Element("BUTTON", names[i], i * 120, 0, 114, 40,
                         Caption(captions[i]) + kToggle + "<GROUP>NEUTRALBUILDING_PRODUCE_SIZE_GROUP</GROUP>\n" +
                             Handler("OnLeftClick", {{"UPDATE_PRODUCER_PANEL", ""}})) +
                 Element("CIRCULARLYPROGRESSBAR", "NEUTRALBUILDING_BUTTON_COOLDOWN" + Number(i + 1), i * 120, 0, 114,
                         40, kRingLayer);
    std::string wares;
    // Both ware panels start hidden, so a size that needs one ware can leave the second unseen.
    // They end at 40 + 38 = 78, within the text card's 90.
    for (int32 k = 1; k <= 2; ++k)
        wares += Element("LABEL", "NEUTRALBUILDING_PRODUCER_WARE_PANEL" + Number(k), 0, (k - 1) * 40, 300, 38,
                         std::string(kHidden) +
                             Element("LABEL", "NEUTRALBUILDING_PRODUCER_WARE_ICON" + Number(k), 0, 0, 36, 36,
                                     kTransparent) +
                             Element("LABEL", "NEUTRALBUILDING_PRODUCER_WARE_TEXT" + Number(k), 40, 0, 250, 16, ""));
    const std::string texts =
        Element("CARDLAYOUT", "NEUTRALBUILDING_QUEST_TEXT_CARDS", 0, 50, 360, 90,
                Element("LABEL", "NEUTRALBUILDING_CHOOSE_WARES_TEXT", 0, 0, 360, 90, Caption(kChooseWaresText)) +
                    Element("LABEL", "NEUTRALBUILDING_WARES_INFO_TEXT", 0, 0, 360, 90, wares) +
                    Element("LABEL", "NEUTRALBUILDING_COOLDOWN_TEXT", 0, 0, 360, 90, Caption(kCooldownText)));
    // The OK button's parameter is the fixed text -1, whichever size button is down, so the chosen
    // size is not part of this event. The buttons start at 150, below the text cards that end at
    // 50 + 90 = 140.
    const std::string select =
        Element("LABEL", "NEUTRALBUILDING_SELECT_CARD", 0, 0, 360, 200,
                sizes + texts +
                    Element("BUTTON", "NEUTRALBUILDING_PRODUCER_OK", 180, 150, 80, 36,
                            Caption(kOkCaption) + Handler("OnLeftClick", {{"NEUTRALBUILDING_PRODUCE", "-1"}})) +
                    Element("BUTTON", "NEUTRALBUILDING_PRODUCER_CANCEL", 270, 150, 80, 36, Caption(kCancelCaption)));
    // Uses the trade cooldown's geometry, with the wheel at 140, 20 and the icon at 160, 40, but
    // names of its own, because both panels are part of one dialog.
    const std::string producing =
        Element("LABEL", "NEUTRALBUILDING_PRODUCING_CARD", 0, 0, 360, 200,
                BuildingWheel("NEUTRALBUILDING_PRODUCER_WHEEL", "NEUTRALBUILDING_PRODUCER_WHEEL_COVER", 140, 20,
                              Element("LABEL", "NEUTRALBUILDING_PRODUCER_WHEEL_ICON", 160, 40, 40, 40,
                                      std::string(kTransparent) + kIconFrame) +
                                  Element("CIRCULARLYPROGRESSBAR", "NEUTRALBUILDING_PRODUCER_COOLDOWN", 140, 20, 80,
                                          80, kRingLayer)));
    const std::string updates = Handler("OnShow", {{"UPDATE_PRODUCER_PANEL", ""}}) +
                                Handler("OnRender", {{"UPDATE_PRODUCER_PANEL", ""}});
    return Element("LABEL", "NEUTRALBUILDING_PRODUCER_PANEL", 0, 0, 360, 250,
                   updates + Element("CARDLAYOUT", "NEUTRALBUILDING_PRODUCER_CARDS", 0, 0, 360, 200, select + producing));
}

std::string BuildingMilitaryPanel()
{
    // The 60 wide button is centred on its wheel: 10 + (80 - 60) / 2 = 20. Its ring is on the
    // higher layer and has the wheel's full size, so it frames the button.
    const std::string updates = Handler("OnShow", {{"UPDATE_MILITARY_PANEL", ""}}) +
                                Handler("OnRender", {{"UPDATE_MILITARY_PANEL", ""}});
    return Element(
        "LABEL", "NEUTRALBUILDING_MILITARY_PANEL", 0, 0, 360, 250,
        updates +
            BuildingWheel("NEUTRALBUILDING_MILITARY_WHEEL", "NEUTRALBUILDING_MILITARY_WHEEL_COVER", 10, 10,
                          Element("BUTTON", "NEUTRALBUILDING_PRODUCTION_BUTTON", 20, 20, 60, 60, IconKey(kStartIcon)) +
                              Element("CIRCULARLYPROGRESSBAR", "NEUTRALBUILDING_MILITARY_COOLDOWN", 10, 10, 80, 80,
                                      kRingLayer)) +
            Element("LABEL", "NEUTRALBUILDING_MILITARY_CLAIM", 100, 10, 250, 40, kHidden));
}

std::string NeutralBuildingMenu()
{
    // The four panels share one place and size as cards. The extent repeats the one in
    // NEUTRAL_BUILDING_CARDLAYOUT_TEMPLATE, which WriteNeutralMenus writes; change both together.
    const std::string layout =
        Templated("CARDLAYOUT", "NEUTRALBUILDING_LAYOUT", "NEUTRAL_BUILDING_CARDLAYOUT_TEMPLATE", 10, 60, 360, 250,
                  BuildingTradePanel() + BuildingProductionPanel() + BuildingProducerPanel() +
                      BuildingMilitaryPanel());
    const std::string inside =
        Element("LABEL", "NEUTRALBUILDING_CONNECTED_ICON", 10, 10, 40, 40, std::string(kTransparent) + kIconFrame) +
        Element("BUTTON", "NEUTRALBUILDING_OBJECT_BUTTON", 310, 10, 60, 40, IconKey(kNeutralIcon)) + layout +
        Element("LABEL", "NEUTRALBUILDING_HIGHLIGHT_BOX", 0, 0, kBaseWidth, 330, std::string(kHidden) + kTransparent);
    const std::string handlers = Handler("OnShow", {{"UPDATE_NEUTRALBUILDING_MENU", ""}}) +
                                 Handler("OnRender", {{"UPDATE_NEUTRALBUILDING_MENU", ""}});
    return MenuFrame("OBJECTMENU_NEUTRAL_BUILDING", "ObjectmenuNeutralBuilding", kBaseLeft, 470, kBaseWidth, 330,
                     handlers, inside);
}
} // namespace

// Writes both menus with their templates and two wheel pictures below root. It returns false as
// soon as one step fails; files written before that stay on disk.
bool WriteNeutralMenus(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    // An existing folder is no error here. A folder that cannot be made throws a filesystem_error
    // instead of giving false, since this is the overload without an error code.
    std::filesystem::create_directories(folder);
    const std::string panel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
    const std::string button = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
    // The entries come in pairs, a default and a popup form. The default extents repeat the
    // numbers NeutralBaseMenu uses, so they have to change with it. The popup frame loses 100 at
    // the top (280 to 380, 520 to 420) and its main panel moves up from 74 to 10.
    const TemplateList templates = {
        {"NEUTRALBASE_DEFAULT_FRAME", MenuExtent(kBaseLeft, kBaseTop, kBaseWidth, kBaseHeight)},
        {"NEUTRALBASE_POPUP_FRAME", MenuExtent(kBaseLeft, 380, kBaseWidth, 420)},
        {"NEUTRALBASE_DEFAULT_MAIN_PANEL", MenuExtent(10, 74, 360, 330)},
        {"NEUTRALBASE_POPUP_MAIN_PANEL", MenuExtent(10, 10, 360, 330)},
        {"NEUTRALBASE_DEFAULT_WARESANDITEMS_PANEL", panel},
        {"NEUTRALBASE_POPUP_WARESANDITEMS_PANEL", button},
    };
    // The minimal form keeps the place and width of the card layout and cuts its height from 250
    // to 120.
    const TemplateList buildingTemplates = {
        {"NEUTRAL_BUILDING_CARDLAYOUT_TEMPLATE", MenuExtent(10, 60, 360, 250)},
        {"NEUTRAL_BUILDING_CARDLAYOUT_MINIMAL_TEMPLATE", MenuExtent(10, 60, 360, 120)},
    };
    // The set has to have this name and be declared before the list is expanded, because the
    // macros insert into it by name.
    std::set<std::string> names;
    QUOR_NEUTRAL_BUILDING_ELEMENTS(QUOR_GEN_NB_NAMED, QUOR_GEN_NB_FAMILY)
    const std::string building = NeutralBuildingMenu();
    // The chain runs from left to right and stops at the first failure. The name check stands
    // before the building menu is written, so a dialog that lacks a listed name never reaches the
    // disk, and the wheel pictures are then not written either. The base menu and both template
    // lists are already out by that time.
    return WriteTemplateFiles(folder, templates) &&
           WriteText(folder / "objectmenu_neutral_base.dlg", NeutralBaseMenu()) &&
           WriteTemplateFiles(folder, buildingTemplates) &&
           HoldsAllNames(building, names, "objectmenu_neutral_building.dlg") &&
           WriteText(folder / "objectmenu_neutral_building.dlg", building) &&
           WriteFlatLayout(root, "final/objectmenus/neutral_wheel.bg2", {{"Background", 1, 6}}) &&
           WriteFlatLayout(root, "final/objectmenus/neutral_rotator.bg2", {{"Background", 1, 7}});
}
