// The trading partners' menus of the third parties, a part of quor_guidata's
// writers: the neutral base menu with its level tabs, the two achievement
// buttons, the item shuffle with its cooldown ring, three ware and three item
// slots, the popup slider, the trade quantity buttons and the object buttons;
// and its frame and panel templates.

#include "gui/definitions/tools/GUIDataParts.h"

#include <string>

namespace
{
// These pieces are plain C strings, so two of them can only be joined once one is wrapped in
// std::string; next to a std::string they need no wrapping.
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
constexpr const char* kTransparent = "<TRANSPARENT>1</TRANSPARENT>\n";
constexpr const char* kToggle = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n";
// The extent is used twice, for the frame itself and for the template NEUTRALBASE_DEFAULT_FRAME,
// so both stay equal when a number changes here. The bottom edge is 280 + 520 = 800.
constexpr int32 kBaseLeft = 880;
constexpr int32 kBaseTop = 280;
constexpr int32 kBaseWidth = 380;
constexpr int32 kBaseHeight = 520;

std::string Number(int32 n) { return std::to_string(n); }

// Builds a window that refers to a template by its ID and still states its own extent. The text in
// inside goes in unchanged before the closing tag, so it must already be complete keys or child
// elements.
std::string Templated(const char* keyword, const std::string& name, const std::string& templ, int32 left, int32 top,
                      int32 width, int32 height, const std::string& inside)
{
    return std::string("<") + keyword + ">\n<ACCESSID>" + name + "</ACCESSID>\n<TEMPLATE_REF_ID>" + templ +
           "</TEMPLATE_REF_ID>\n" + MenuExtent(left, top, width, height) + inside + "</" + keyword + ">\n";
}

// One ware slot: the icon as label (own menu), as the active trade's drag
// source and as the popup's button; amount, arrow, price and the lock.
std::string BaseWareSlot(int32 k)
{
    // k counts from 1 in the window names, while the event parameter and the row position count
    // from 0: slot 2 is WARE_PANEL2, lies at top 40 and sends "1". The third row ends at 80 + 38 =
    // 118, inside the 126 high box.
    const std::string n = Number(k);
    const std::string stem = "NEUTRALBASE_";
    const std::string put = Handler("OnLeftClick", {{"PUT_INTO_MARKETPLACE", Number(k - 1)}});
    // The icon label, the icon button and the popup button share one 36 x 36 place. The two
    // buttons start hidden, and so does the slot's panel, so the slot stays out of sight until its
    // panel is shown.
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

// Built like a ware slot but without amount and arrow, and 170 wide because the item column starts
// at 190 of 360. The handler sends the same 0 to 2 as the ware slots do, so the parameter alone
// does not tell an item from a ware.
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

std::string NeutralBaseMenu()
{
    // The tabs: a radio group; a click selects the level and fills the slots again.
    std::string tabs;
    // Tab t lies at (t - 1) * 60 and sends level t - 1, so tab 6 lies at 300, ends at 358 of the
    // 360 wide row and sends "5". The shared group ties the six toggles together. The level is
    // selected first in the action list, because the refill after it depends on the selection.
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
    // Both achievement buttons carry this same handler with an empty parameter, so the event text
    // does not say which of the two was clicked.
    const std::string buy = Handler("OnLeftClick", {{"BUY_LEVEL_ACHIEVEMENT", ""}});
    // The item set button, the shuffle button, its cooldown ring and the unlocked label lie on the
    // same rectangle at 250, 40. They start hidden, so what appears there depends on which one is
    // shown at run time.
    const std::string achievements =
        Element("BUTTON", "NEUTRALBASE_WARESET_BTN", 60, 40, 60, 40, std::string(kHidden) + buy) +
        Element("BUTTON", "NEUTRALBASE_ITEMSET_BUTTON", 250, 40, 60, 40, std::string(kHidden) + buy) +
        Element("BUTTON", "NEUTRALBASE_ITEMSHUFFLE_BUTTON", 250, 40, 60, 40,
                std::string(kHidden) + Handler("OnLeftClick", {{"SHUFFLE_ITEMS", ""}})) +
        Element("CIRCULARLYPROGRESSBAR", "NEUTRALBASE_ITEMSHUFFLE_COOLDOWN", 250, 40, 60, 40, kHidden) +
        Element("LABEL", "NEUTRALBASE_ITEMSET_UNLOCKED_LABEL", 250, 40, 60, 40, kHidden);
    // The two lock icons start at 0 and 190, the left edges of the ware box and the item panel
    // below, so each marks its own column. The small card has no icons.
    const std::string locks = Element(
        "CARDLAYOUT", "NEUTRALBASE_LOCK_BACKGROUND_CARDS", 0, 0, 360, 126,
        Element("LABEL", "NEUTRALBASE_LOCK_BACKGROUND_BIG", 0, 0, 360, 126,
                Element("LABEL", "LOCK_ICON_LABEL_WARES", 0, 0, 30, 30, kTransparent) +
                    Element("LABEL", "LOCK_ICON_LABEL_ITEMS", 190, 0, 30, 30, kTransparent)) +
            Element("LABEL", "NEUTRALBASE_LOCK_BACKGROUND_SMALL", 0, 0, 360, 126, ""));
    // The render action gets "NEUTRALBASE_", the same text as the stem in BaseWareSlot and
    // BaseItemSlot; change the three together. The columns fill the width as 0 to 180 for wares,
    // 182 to 186 for the separator and 190 to 360 for items.
    const std::string panel =
        Element("LABEL", "NEUTRALBASE_WARES_AND_ITEMS_PANEL", 0, 90, 360, 126,
                Handler("OnRender", {{"UPDATE_WAREHOUSE_BUTTONS", "NEUTRALBASE_"}}) + locks +
                    Element("LABEL", "NEUTRALBASE_WARES_BOX", 0, 0, 180, 126, wares) +
                    Element("LABEL", "NEUTRALBASE_SEPARATOR", 182, 0, 4, 126, "") +
                    Element("LABEL", "NEUTRALBASE_ITEM_PANEL", 190, 0, 170, 126, items));
    // The labels made in this loop share one 30 x 30 extent at the corner, so the data gives them
    // no places of their own. The portrait and the honour bar follow separately because they need
    // other keywords and sizes.
    std::string slider;
    for (const char* suffix : {"_LEFT_ICON", "_RIGHT_ICON", "_PORTRAIT_PICTURE", "_PORTRAIT_BACKGROUND",
                               "_THUMB_PANEL", "_THUMB_TEXT", "_PLAYERNAME", "_PLAYER_ICON", "_REPUTATION_ICON",
                               "_CITY_STATUS_ICON"})
        slider += Element("LABEL", std::string("NEUTRALBASE_SLIDER") + suffix, 0, 0, 30, 30, kTransparent);
    slider += Element("RENDERTARGET", "NEUTRALBASE_SLIDER_PORTRAIT", 0, 0, 60, 60, "") +
              Element("PROGRESSBAR", "NEUTRALBASE_SLIDER_HONOUR_LEVEL", 70, 0, 100, 12, "");
    std::string values;
    // These names count from 0, unlike the slots and tabs. The last value lies at 4 * 60 = 240 and
    // ends at 296, within the slider's width of 300, and top 40 puts the row below the 36 high
    // slider.
    for (int32 k = 0; k <= 4; ++k)
        values += Element("LABEL", "NEUTRALBASE_SLIDER_VALUE_INDEX" + Number(k), k * 60, 40, 56, 16, "");
    // Hiding the panel hides the slider and its values together, so the parts need no hidden key
    // of their own. Top 220 clears the wares and items panel, which ends at 90 + 126 = 216.
    const std::string sliderPanel =
        Element("LABEL", "NEUTRALBASE_SLIDER_PANEL", 0, 220, 360, 80,
                std::string(kHidden) + Element("LABEL", "NEUTRALBASE_SLIDER", 0, 0, 300, 36, slider) + values);
    // The wares card of the object-button row holds the level panel.
    const std::string main = Element(
        "LABEL", "NEUTRALBASE_MAIN_PANEL", 10, 74, 360, 330,
        Element("CARDLAYOUT", "NBASE_MAIN_PANEL", 0, 0, 360, 330,
                Element("LABEL", "NEUTRALBASE_WARES_CARD", 0, 0, 360, 330,
                        Element("LABEL", "NEUTRALBASE_TABS", 0, 0, 360, 32, tabs) + achievements + panel +
                            sliderPanel)));
    // The header is 70 high and the main panel starts at 74, so the two do not overlap. The popup
    // card is empty: only the default card has a status panel.
    const std::string header =
        Element("CARDLAYOUT", "NEUTRALBASE_MAIN_CARDS", 0, 0, kBaseWidth, 70,
                Element("LABEL", "NEUTRALBASE_DEFAULT_CARD", 0, 0, kBaseWidth, 70,
                        Element("LABEL", "NEUTRALBASE_STATUS_PANEL", 0, 0, kBaseWidth, 70, "")) +
                    Element("LABEL", "NEUTRALBASE_POPUP_CARD", 0, 0, kBaseWidth, 70, ""));
    // The buttons send the load quantity as text. The last one sends -1, which can not be a real
    // amount and so works as a marker.
    const std::string quantities = Element(
        "BOXLAYOUT", "NEUTRALBASE_TRADE_QUANTITY_BUTTONS", 10, 420, 200, 40,
        std::string(kHidden) +
            Element("BUTTON", "NEUTRALBASE_QUANTITY_ONE", 0, 0, 60, 36,
                    Handler("OnLeftClick", {{"SET_LOAD_QUANTITY", "1"}})) +
            Element("BUTTON", "NEUTRALBASE_QUANTITY_TEN", 64, 0, 60, 36,
                    Handler("OnLeftClick", {{"SET_LOAD_QUANTITY", "10"}})) +
            Element("BUTTON", "NEUTRALBASE_QUANTITY_INF", 128, 0, 60, 36,
                    Handler("OnLeftClick", {{"SET_LOAD_QUANTITY", "-1"}})));
    // The single button is centred in its card: (150 - 60) / 2 = 45.
    const std::string objectButtons = Element(
        "CARDLAYOUT", "NEUTRALBASE_OBJECT_BUTTON_CARDS", 220, 410, 150, 60,
        Element("BUTTON", "NEUTRALBASE_OBJECT_BUTTON", 0, 0, 60, 60, "") +
            Element("LABEL", "NEUTRALBASE_SINGLE_BUTTON_CARD", 0, 0, 150, 60,
                    Element("BUTTON", "NEUTRALBASE_OBJECTMENU_SINGLE_BUTTON", 45, 0, 60, 60, "")));
    const std::string inside = header + main + quantities + objectButtons +
                               Element("BUTTON", "NEUTRALBASE_SHIP_TRADE", 220, 470, 60, 40, kHidden) +
                               Element("LABEL", "NEUTRALBASE_HIGHLIGHT_BOX", 0, 0, kBaseWidth, kBaseHeight,
                                       std::string(kHidden) + kTransparent);
    // Showing and rendering run the same two actions, so the menu is filled when it opens and
    // keeps following the game state while it stays open.
    const std::string handlers =
        Handler("OnShow", {{"UPDATE_NEUTRAL_BASE_STATUS", ""}, {"UPDATE_WARES_PANEL", ""}}) +
        Handler("OnRender", {{"UPDATE_NEUTRAL_BASE_STATUS", ""}, {"UPDATE_WARES_PANEL", ""}});
    return MenuFrame("OBJECTMENU_NEUTRAL_BASE", "ObjectmenuNeutralBase", kBaseLeft, kBaseTop, kBaseWidth,
                     kBaseHeight, handlers, inside);
}
} // namespace

// A folder that can not be made throws from create_directories, while a failed write comes back as
// false.
bool WriteNeutralMenus(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(folder);
    const std::string panel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
    const std::string button = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
    // The popup frame is 100 shorter but starts 100 lower, so both frames end at 800. The main
    // panel keeps its size in both forms and only moves up from 74 to 10 in the popup. The default
    // numbers repeat those in NeutralBaseMenu and have to change with them.
    const TemplateList templates = {
        {"NEUTRALBASE_DEFAULT_FRAME", MenuExtent(kBaseLeft, kBaseTop, kBaseWidth, kBaseHeight)},
        {"NEUTRALBASE_POPUP_FRAME", MenuExtent(kBaseLeft, 380, kBaseWidth, 420)},
        {"NEUTRALBASE_DEFAULT_MAIN_PANEL", MenuExtent(10, 74, 360, 330)},
        {"NEUTRALBASE_POPUP_MAIN_PANEL", MenuExtent(10, 10, 360, 330)},
        {"NEUTRALBASE_DEFAULT_WARESANDITEMS_PANEL", panel},
        {"NEUTRALBASE_POPUP_WARESANDITEMS_PANEL", button},
    };
    // The dialog is written only when the templates were, so a failure can leave the folder with
    // some of the files.
    return WriteTemplateFiles(folder, templates) &&
           WriteText(folder / "objectmenu_neutral_base.dlg", NeutralBaseMenu());
}
