// The third party window's bundled GUI files, a part of quor_guidata's
// writers: the frame "THIRDPARTY" with the portrait, the name cards (player
// name or city name field), honour and icons, the text panel with Yes, No
// and close, the cargo panel with the four lanes of the active trade, the
// city status panel and the orient level; the lane button templates and the
// drag templates of the trade offers; the computer player's warehouse menu;
// the highlight boxes of the partner menus that have no dialog yet.

#include "tools/mkgui/GUIDataParts.h"

#include <string>

namespace
{
// These fragments are plain C strings and two pointers cannot be added, so a sum that starts with
// two of them wraps the first in std::string.
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
constexpr const char* kTransparent = "<TRANSPARENT>1</TRANSPARENT>\n";
// A frame for what the menu draws in it: an emblem, a header, a row.
constexpr const char* kCSPFrame = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
// Above the build menu, left of the partner menus (x 880 on) that a trade
// shows beside it: over them it hid their first offers from the pointer.
constexpr int32 kLeft = 280;
constexpr int32 kTop = 90;
// With kLeft at 280 the right edge falls on 280 + 600 = 880, the x where CSPWarehouseMenu places
// its own frame. A wider window has to move left by the same amount or it covers that menu.
constexpr int32 kWidth = 600;
constexpr int32 kHeight = 350;
constexpr int32 kPanelLeft = 150;
constexpr int32 kPanelWidth = 440;
// CargoPanel steps its lanes by 110, so four of them fill 0 to 435 of the panel's 440. A fifth
// would begin at 440, outside the panel.
constexpr int32 kLanes = 4;

std::string Number(int32 n) { return std::to_string(n); }

// Writes an element whose look comes from a template file. The templ name has to match an entry in
// the list of WriteThirdPartyWindow, as nothing here checks the reference. The texts go in
// unescaped, and inside must already be complete markup.
std::string Templated(const char* keyword, const std::string& name, const std::string& templ, int32 left, int32 top,
                      int32 width, int32 height, const std::string& inside)
{
    return std::string("<") + keyword + ">\n<ACCESSID>" + name + "</ACCESSID>\n<TEMPLATE_REF_ID>" + templ +
           "</TEMPLATE_REF_ID>\n" + MenuExtent(left, top, width, height) + inside + "</" + keyword + ">\n";
}

// The picture label and the render target fill the same 140 by 200 place inside the background.
// The render target starts hidden, so it needs to be shown before it can take over that place.
std::string Portrait()
{
    return Element("LABEL", "THIRDPARTY_BACKGROUND", 0, 0, 140, 200,
                   Element("LABEL", "THIRDPARTY_PORTRAIT_PICTURE", 0, 0, 140, 200, std::string(kTransparent) + kCSPFrame) +
                       Element("RENDERTARGET", "THIRDPARTY_MESSAGE_PORTRAIT", 0, 0, 140, 200, kHidden));
}

std::string Header()
{
    // Accepting the text and losing the keyboard focus both run CHANGE_CITY_NAME, so a typed name
    // is handed over even when the player just clicks elsewhere.
    const std::string cityName =
        Element("EDITFIELD", "THIRDPARTY_MESSAGE_CITYNAME", 0, 0, 300, 30,
                Handler("OnLeftClick", {{"ENABLE_CITY_NAME_EDIT_MODE", ""}}) +
                    Handler("OnAccept", {{"CHANGE_CITY_NAME", ""}}) +
                    Handler("OnKeyboardFocusLost", {{"CHANGE_CITY_NAME", ""}}));
    std::string orient;
    // The names count from 1 and the positions from 0, hence k - 1: label 1 sits at x 400 and
    // label 6 at 400 + 5 * 32 = 560, ending at 590 like the progress bar below them.
    for (int32 k = 1; k <= 6; ++k)
        orient += Element("LABEL", "THIRDPARTY_ORIENT_LEVEL" + Number(k), 400 + (k - 1) * 32, 34, 30, 16, kHidden);
    // The name line above the honour bar and the two marks beside it; the
    // bar's tool-tip place lies over the bar.
    return Element("CARDLAYOUT", "THIRDPARTY_MESSAGE_NAME_CARDS", kPanelLeft, 0, 300, 26,
                   Element("LABEL", "THIRDPARTY_MESSAGE_PLAYERNAME", 0, 0, 300, 26,
                           "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n") +
                       cityName) +
           Element("PROGRESSBAR", "THIRDPARTY_HONOUR_LEVEL", kPanelLeft, 34, 150, 16, "") +
           Element("LABEL", "THIRDPARTY_HONOUR_LEVEL_TOOLTIP_FAKE", kPanelLeft, 34, 150, 16,
                   std::string(kTransparent) + kCSPFrame + "<ZORDER>1</ZORDER>\n") +
           Element("LABEL", "THIRDPARTY_PLAYER_ICON", kPanelLeft + 160, 28, 24, 24, kCSPFrame) +
           Element("LABEL", "THIRDPARTY_REPUTATION_ICON", kPanelLeft + 190, 28, 24, 24, kCSPFrame) + orient +
           Element("LABEL", "THIRDPARTY_ORIENT_LEVEL_OFFSET", 400, 52, 190, 8, kHidden) +
           Element("PROGRESSBAR", "THIRDPARTY_ORIENT_LEVEL_PROGRESS", 400, 52, 190, 8,
                   std::string(kHidden) + Handler("OnShow", {{"UPDATE_ORIENT_LEVEL", ""}})) +
           Element("LABEL", "THIRDPARTY_ORIENT_LEVEL_PROGRESS_FAKE", 400, 52, 190, 8, kHidden);
}

// The panel takes y 60 to 200 of the window and so ends where CargoPanel begins. CityStatusPanel
// lies over the same place from y 60 to 160; both start hidden, and showing the two together would
// make them overlap.
std::string TextPanel()
{
    // Close sends THIRDPARTY_DENY just as No does, so shutting a message counts as turning it
    // down. The three buttons are hidden on their own account, so showing the panel does not bring
    // them up by itself.
    const std::string buttons =
        Element("LABEL", "THIRDPARTY_BUTTON_BOX", 0, 100, kPanelWidth, 40,
                Element("BUTTON", "THIRDPARTY_MESSAGE_YES", 0, 2, 100, 36,
                        std::string(kHidden) + Caption(kTextYes) + Handler("OnLeftClick", {{"THIRDPARTY_OK", ""}})) +
                    Element("BUTTON", "THIRDPARTY_MESSAGE_NO", 110, 2, 100, 36,
                            std::string(kHidden) + Caption(kTextNo) + Handler("OnLeftClick", {{"THIRDPARTY_DENY", ""}})) +
                    Element("BUTTON", "THIRDPARTY_MESSAGE_CLOSE", kPanelWidth - 70, 2, 66, 36,
                            std::string(kHidden) + Caption(kTextClose) + Handler("OnLeftClick", {{"THIRDPARTY_DENY", ""}})));
    return Element("LABEL", "THIRDPARTY_TEXT_AND_BUTTONS", kPanelLeft, 60, kPanelWidth, 140,
                   std::string(kHidden) + Element("LABEL", "THIRDPARTY_TEXT_BACKGROUND", 0, 0, kPanelWidth, 96, "") +
                       Element("LABEL", "THIRDPARTY_SCROLLBAR_TEXTBOX", 0, 0, kPanelWidth, 96,
                               Element("LABEL", "THIRDPARTY_MESSAGE_TEXT", 0, 0, kPanelWidth - 20, 96, "")) +
                       buttons);
}

// The lanes of the active trade: a click on a lane takes its goods back.
std::string CargoPanel()
{
    std::string wares;
    std::string items;
    for (int32 k = 1; k <= kLanes; ++k) {
        const std::string n = Number(k);
        // The lane names count from 1 but the action's argument from 0: a click in lane 3 sends
        // REMOVE_FROM_MARKETPLACE with 2. The ware button and the item button of a lane share this
        // handler, so both name the same lane.
        const std::string back = Handler("OnLeftClick", {{"REMOVE_FROM_MARKETPLACE", Number(k - 1)}});
        wares += Element("LABEL", "THIRDPARTY_TRADE_HOLD_PANEL" + n, (k - 1) * 110, 0, 105, 56,
                         Templated("BUTTON", "THIRDPARTY_TRADE_HOLD_BUTTON" + n, "THIRDPARTY_TRADE_WARE_BUTTON", 0, 0,
                                   36, 36, back) +
                             Element("LABEL", "THIRDPARTY_TRADE_AMOUNT" + n, 40, 0, 62, 16, "") +
                             Element("PROGRESSBAR", "THIRDPARTY_TRADE_AMOUNT_BAR" + n, 40, 20, 62, 12, ""));
        items += Element("LABEL", "THIRDPARTY_TRADE_ITEM_HOLD_PANEL" + n, (k - 1) * 110, 0, 105, 44,
                         Templated("BUTTON", "THIRDPARTY_TRADE_ITEM_BUTTON" + n, "ITEM_THIRDPARTY_BUTTON", 0, 0, 40,
                                   40,
                                   back + Element("LABEL", "THIRDPARTY_TRADE_ITEMTYPE_ICON" + n, 28, 28, 12, 12,
                                                  kTransparent)));
    }
    // The render action is given the prefix THIRDPARTY_TRADE_, with which the lanes' holders,
    // buttons, amounts and bars begin. A window renamed in the loop above has to keep that prefix,
    // or the two no longer match.
    return Element("LABEL", "THIRDPARTY_CARGO_PANEL", kPanelLeft, 200, kPanelWidth, 140,
                   std::string(kHidden) + Handler("OnRender", {{"UPDATE_MARKETPLACE_BUTTONS", "THIRDPARTY_TRADE_"}}) +
                       Element("LABEL", "THIRDPARTY_TRADE_WARES_BOX", 0, 0, kPanelWidth, 56, wares) +
                       Element("LABEL", "THIRDPARTY_TRADE_ITEM_BOX", 0, 58, kPanelWidth, 44, items) +
                       Element("BUTTON", "THIRDPARTY_TRADE_PLAYER_KONTOR", 0, 106, 50, 32, "") +
                       Element("BUTTON", "THIRDPARTY_TRADE_PLAYER_SHIP", 56, 106, 50, 32, "") +
                       Element("LABEL", "THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX", 0, 0, kPanelWidth, 140,
                               std::string(kHidden) + kTransparent));
}

std::string CityStatusPanel()
{
    std::string lilies;
    // The numbers run from 2 to 9, so the position takes off 2: button 2 sits at x 50, right after
    // the icon, and button 9 at 50 + 7 * 44 = 358, ending at 398 within the panel's 440.
    for (int32 level = 2; level <= 9; ++level)
        lilies += Element("BUTTON", "THIRDPARTY_LILY_FG" + Number(level), 50 + (level - 2) * 44, 10, 40, 40, "");
    return Element("LABEL", "THIRDPARTY_CITY_STATUS_PANEL", kPanelLeft, 60, kPanelWidth, 100,
                   std::string(kHidden) + Handler("OnRender", {{"UPDATE_CITY_STATUS", ""}}) +
                       Element("LABEL", "THIRDPARTY_CITY_STATUS_BG", 0, 0, kPanelWidth, 100, kTransparent) +
                       Element("LABEL", "THIRDPARTY_CITY_STATUS_ICON", 10, 10, 40, 40, kHidden) + lilies);
}

// The computer player's warehouse menu: the status panel, the header cards
// (default and popup with its slider), eight offer rows whose icon labels
// drag onto a ship and move an offer into a buy lane on a click, the trade
// quantity buttons, the ship-trade button and the object button cards.
std::string CSPRow(int32 k)
{
    const std::string n = Number(k);
    const std::string stem = "CSP_WHSEMENU_";
    // The row number counts from 1 in the window names and from 0 in the action: row 1 sends
    // PUT_INTO_MARKETPLACE with 0. The ware icon and the item icon of a row share the handler.
    const std::string put = Handler("OnLeftClick", {{"PUT_INTO_MARKETPLACE", Number(k - 1)}});
    // Three windows share the 36 by 36 icon place: the icon label, and an icon button and a popup
    // button that start hidden. Of the three only the icon label carries the click handler, so
    // which one shows decides whether a click moves the offer.
    const std::string ware =
        Element("LABEL", stem + "WARE_PANEL" + n, 0, 0, 340, 36,
                std::string(kHidden) +
                    Templated("BUTTON", stem + "WARE_ICONLABEL" + n, "TRADE_WARE_ICON", 0, 0, 36, 36, put) +
                    Templated("BUTTON", stem + "WARE_ICONBUTTON" + n, "TRADE_WARE_ICON_BUTTON", 0, 0, 36, 36,
                              kHidden) +
                    Element("BUTTON", stem + "WARE_ICONPOPUP" + n, 0, 0, 36, 36, kHidden) +
                    Element("LABEL", stem + "WARE_AMOUNT" + n, 40, 0, 80, 16, "") +
                    Element("BUTTON", stem + "WARE_ARROW" + n, 124, 0, 20, 20, "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n") +
                    Element("LABEL", stem + "WARE_PRICE" + n, 150, 0, 80, 16, ""));
    // The item panel begins at x 240, past the ware price that ends at 230, yet still inside the
    // ware panel's width of 340. Both panels start hidden, so a row without an offer can show its
    // background alone.
    const std::string item =
        Element("LABEL", stem + "ITEM_PANEL" + n, 240, 0, 100, 36,
                std::string(kHidden) +
                    Templated("BUTTON", stem + "ITEM_ICONLABEL" + n, "TRADE_ITEM_ICON", 0, 0, 36, 36, put) +
                    Templated("BUTTON", stem + "ITEM_ICONBUTTON" + n, "TRADE_ITEM_ICON_BUTTON", 0, 0, 36, 36,
                              kHidden) +
                    Element("BUTTON", stem + "ITEM_POPUPBUTTON" + n, 0, 0, 36, 36, kHidden) +
                    Element("LABEL", stem + "ITEM_PRICE" + n, 40, 0, 56, 16, ""));
    // Rows lie 40 apart from y 4 on: row 8 starts at 4 + 7 * 40 = 284 and ends at 322, inside the
    // 336 high panel that holds them. A ninth would end at 362 and overrun it.
    return Element("LABEL", stem + "WARE_BG_PANEL" + n, 10, 4 + (k - 1) * 40, 350, 38,
                   Element("LABEL", stem + "WARE_BG" + n, 0, 0, 350, 38, std::string(kTransparent) + kCSPFrame) + ware +
                       item);
}

std::string CSPWarehouseMenu()
{
    std::string rows;
    for (int32 k = 1; k <= 8; ++k)
        rows += CSPRow(k);
    std::string values;
    // These labels count from 0, unlike the rows. At 60 apart and 56 wide the fifth ends at 4 * 60
    // + 56 = 296, just within the slider's 300. They are siblings of the slider and lie below it.
    for (int32 k = 0; k <= 4; ++k)
        values += Element("LABEL", "CSP_POPUP_SLIDER_VALUE_INDEX" + Number(k), k * 60, 40, 56, 16, "");
    std::string slider;
    for (const char* suffix : {"_LEFT_ICON", "_RIGHT_ICON", "_PORTRAIT_PICTURE", "_PORTRAIT_BACKGROUND",
                               "_THUMB_PANEL", "_THUMB_TEXT", "_PLAYERNAME", "_PLAYER_ICON", "_REPUTATION_ICON",
                               "_CITY_STATUS_ICON"})
        slider += Element("LABEL", std::string("CSP_POPUP_SLIDER") + suffix, 0, 0, 30, 30, kTransparent);
    slider += Element("RENDERTARGET", "CSP_POPUP_SLIDER_PORTRAIT", 0, 0, 60, 60, "") +
              Element("PROGRESSBAR", "CSP_POPUP_SLIDER_HONOUR_LEVEL", 70, 0, 100, 12, "");
    const std::string header = Element(
        "CARDLAYOUT", "CSP_MAIN_HEADER_CARDS", 0, 0, 380, 70,
        Element("LABEL", "CSP_DEFAULT_HEADER_CARD", 0, 0, 380, 70,
                Element("LABEL", "CSP_WHSEMENU_STATUS_PANEL", 0, 0, 380, 70,
                        Element("LABEL", "CSP_OWNER_EMBLEM", 10, 10, 50, 50, kCSPFrame) +
                            Element("LABEL", "CSP_WAREHOUSE_TAKEOVER_ELEMENTS", 70, 10, 300, 50,
                                    Element("PROGRESSBAR", "CSP_WAREHOUSE_TAKEOVER_PROGRESS", 0, 20, 300, 12, "")))) +
            Element("LABEL", "CSP_POPUP_HEADER_CARD", 0, 0, 380, 70, kCSPFrame));
    const std::string quantities = QuantityButtons("CSPWAREHOUSE", 10, 420);
    const std::string objectButtons = Element(
        "CARDLAYOUT", "CSPWAREHOUSE_OBJECT_BUTTON_CARDS", 220, 410, 150, 60,
        Element("BUTTON", "CSPWAREHOUSE_OBJECT_BUTTON", 0, 0, 60, 60, "<ICONGUID>101001</ICONGUID>\n") +
            Element("LABEL", "CSPWAREHOUSE_SINGLE_BUTTON_CARD", 0, 0, 150, 60,
                    Element("BUTTON", "CSPWAREHOUSE_OBJECTMENU_SINGLE_BUTTON", 45, 0, 60, 60,
                            "<ICONGUID>7012</ICONGUID>\n")));
    // The panel starts 4 below the 70 high header and ends at 74 + 336 = 410, where the object
    // buttons begin. The slider panel lies at y 250 to 330, over rows 7 and 8, and therefore has
    // to start hidden.
    const std::string main =
        Element("LABEL", "CSP_WHSEMENU_MAIN_PANEL", 0, 74, 380, 336,
                Element("LABEL", "CSP_WAREHOUSE_WARE_PANEL", 0, 0, 380, 336,
                        Handler("OnRender", {{"UPDATE_WAREHOUSE_BUTTONS", "CSP_WHSEMENU_"}}) + rows) +
                    Element("LABEL", "CSP_WARE_SLIDER_PANEL", 0, 250, 380, 80,
                            std::string(kHidden) + SliderPanelBindings("CSP_POPUP_SLIDER") +
                                Element("LABEL", "CSP_POPUP_SLIDER", 0, 0, 300, 36, slider) + values));
    const std::string inside = header + main + quantities + objectButtons +
                               Element("BUTTON", "CSPWAREHOUSE_SHIP_TRADE", 220, 470, 60, 40, kHidden) +
                               Element("LABEL", "CSP_WHSE_HIGHLIGHT_BOX", 0, 0, 380, 520,
                                       std::string(kHidden) + kTransparent);
    const std::string handlers =
        Handler("OnShow", {{"UPDATE_CSP_WARES_PANEL", ""}}) + Handler("OnRender", {{"UPDATE_CSP_WARES_PANEL", ""}});
    // The place and size repeat CSP_WAREHOUSEMENU_DEFAULT_FRAME in WriteThirdPartyWindow, so a
    // change here belongs there too.
    return MenuFrame("OBJECTMENU_CSP_WAREHOUSE", "ObjectmenuCspWarehouse", 880, 280, 380, 520, handlers, inside);
}

} // namespace

// Writes the templates first, then the two dialogs that refer to them, and returns false at the
// first write that fails. Files written before that stay on disk, so false can leave a partial set
// behind.
bool WriteThirdPartyWindow(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    // A folder that exists already is fine, but this overload throws
    // std::filesystem::filesystem_error when the folder cannot be made. That failure reaches the
    // caller as an exception and not as false.
    std::filesystem::create_directories(folder);
    const std::string button = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
    const std::string dragging = button + "<IS_DRAGGABLE>1</IS_DRAGGABLE>\n";
    const TemplateList templates = {
        {"THIRDPARTY_TRADE_WARE_BUTTON", dragging}, {"ITEM_THIRDPARTY_BUTTON", dragging},
        {"TRADE_WARE_ICON_BUTTON", dragging},       {"TRADE_ITEM_ICON_BUTTON", dragging},
        {"TRADE_WARE_ICON", dragging},              {"TRADE_ITEM_ICON", dragging},
    };
    const std::string panel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
    // The default frame runs from y 280 to 800 and the popup frame from 380 to 800, so the popup
    // is 100 shorter but keeps the bottom edge. Both main panels begin at 74, under the header.
    const TemplateList cspTemplates = {
        {"CSP_WAREHOUSEMENU_DEFAULT_FRAME", MenuExtent(880, 280, 380, 520)},
        {"CSP_WAREHOUSEMENU_POPUP_FRAME", MenuExtent(880, 380, 380, 420)},
        {"CSP_WAREHOUSE_MAIN_PANEL_TEMPLATE", MenuExtent(0, 74, 380, 336)},
        {"CSP_POPUP_MAIN_PANEL_TEMPLATE", MenuExtent(0, 74, 380, 330)},
        {"CSP_WAREHOUSE_WARESBOX", panel},
        {"CSP_WAREHOUSE_POPUP_WARESBOX", button},
    };
    if (!WriteTemplateFiles(folder, templates) || !WriteTemplateFiles(folder, cspTemplates))
        return false;
    const std::string inside = Portrait() + Header() + TextPanel() + CargoPanel() + CityStatusPanel() +
                               Element("LABEL", "THIRDPARTY_BOTTOM_BAR", 0, kHeight - 40, kWidth, 40, kCSPFrame) +
                               Element("BUTTON", "THIRDPARTY_PREV_SHIP", 0, 210, 60, 40,
                                       kHidden + Caption(kItemsBackText)) +
                               Element("BUTTON", "THIRDPARTY_NEXT_SHIP", 100, 210, 60, 40,
                                       kHidden + Caption(kItemsNextText));
    const std::string frame = MenuFrame("THIRDPARTY", "Thirdparty", kLeft, kTop, kWidth, kHeight,
                                        Handler("OnRender", {{"UPDATE_THIRDPARTY_MENU", ""}}), inside);
    return WriteText(folder / "thirdparty.dlg", frame) &&
           WriteText(folder / "objectmenu_csp_warehouse.dlg", CSPWarehouseMenu());
}
