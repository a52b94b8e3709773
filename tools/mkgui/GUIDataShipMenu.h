// The ship menu's bundled GUI files, a part of quor_guidata's writers (read
// inside its file, after the warehouse menu's writer, whose helpers it uses).
//
// The frame "OBJECTMENU_SHIP": the status panel with the name field, the
// cargo card layout with the hold, own trade and foreign trade views (six
// rows each, every hold button bound to a click on the hold and a right
// click that opens the amount popup), the item card layout, two item
// sockets with their confirm and cancel buttons, the twelve action buttons,
// the mode line and object button cards; every other name of the table
// lies in rows of its class. Beside it the document popup, the transfer
// amount popup, the object-menu strip with the hit point bar, the frame and
// button templates and the two health bar backgrounds.

struct SShipFrame
{
    const char* m_Template;
    int32 m_Left;
    int32 m_Top;
};
constexpr SShipFrame kShipFrames[] = {
    {"SHIP_DEFAULT_FRAME", 620, 590},
    {"SHIP_LOAD_FRAME_FROMWAREHOUSE", 20, 590},
};
// The action buttons' icons by their action number (the fight mode buttons
// 3 and 6 show the off state until the menu sets theirs), the object
// buttons' first looks and the escort line's text.
constexpr int32 kShipActionIcons[] = {7013, 7014, 152514, 7013, 7014, 152514, 7013, 7015, 7016, 7017, 7018, 7019};
constexpr int32 kShipIcon = 7020;
constexpr int32 kSellShipIcon = 7021;
constexpr int32 kStrengthIcon = 7022;
constexpr int32 kEscortText = 153512;

// Two columns: name, holds and the table's other names on the left; sockets,
// actions and the mode line on the right.
constexpr int32 kShipWidth = 640;
constexpr int32 kShipHeight = 410;
constexpr int32 kShipColumn = 380;
constexpr int32 kShipRight = 390;
constexpr int32 kShipRowHeight = 40;
constexpr int32 kShipHoldRows = 6;

// The hit point bar of the object-menu strip, which the ship menu fills.
std::string ObjectHitpointBar(int32 left, int32 top, int32 width, int32 height)
{
    return "<PROGRESSBAR>\n<ACCESSID>OBJECT_HITPOINTBAR</ACCESSID>\n"
           "<BACKGROUND>data/config/gui/backgrounds/final/objectmenu_frames/objectmenuhealthbar.bg2</BACKGROUND>\n"
           "<MAXVALUE>100</MAXVALUE>\n" +
           MenuExtent(left, top, width, height) +
           Handler("OnRender", {{"UPDATE_HITPOINT_BAR", "OBJECT_HITPOINTBAR;OBJECT_HITPOINT_TOOLTIP_LABEL"}}) +
           "</PROGRESSBAR>\n";
}

bool WriteShipMenu(const std::filesystem::path& root)
{
    // Distinct bar colours: the normal bar on cell 7 of sheet 1, the gold one on cell 8.
    if (!WriteFlatLayout(root, "final/objectmenus/objectmenu_ship.bg2", {{"Background", 1, 6}}) ||
        !WriteFlatLayout(root, "final/objectmenu_frames/objectmenuhealthbar.bg2",
                         {{"PB_Background", 2, 9}, {"PB_Bar", 1, 7}}) ||
        !WriteFlatLayout(root, "final/objectmenu_frames/objectmenuhealthbargold.bg2",
                         {{"PB_Background", 2, 9}, {"PB_Bar", 1, 8}}))
        return false;
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(folder);
    const auto templateFile = [&](const std::string& name, const std::string& keys) {
        return WriteTemplateFile(folder, name, keys);
    };
    const std::string buttonBackground = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
    for (const SShipFrame& frame : kShipFrames)
        if (!templateFile(frame.m_Template, MenuExtent(frame.m_Left, frame.m_Top, kShipWidth, kShipHeight)))
            return false;
    // Every hold and item button drags, also at a partner (the trade cursor
    // templates): the drop listener moves its goods.
    for (const char* name : {"ITEM_BUTTON_DROP_TEMPLATE", "SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE",
                             "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", "ITEM_BUTTON_TEMPLATE", "ITEM_SHIP_SOCKET_TEMPLATE",
                             "ITEM_BUTTON_TRADECURSOR_TEMPLATE", "SHIP_CARGO_HOLD_ICON_TRADECURSOR_TEMPLATE"})
        if (!templateFile(name, buttonBackground + "<IS_DRAGGABLE>1</IS_DRAGGABLE>\n"))
            return false;

    const auto open = [](const char* keyword, const std::string& name, int32 left, int32 top, int32 width,
                         int32 height, const std::string& extra) {
        return std::string("<") + keyword + ">\n<ACCESSID>" + name + "</ACCESSID>\n" +
               (std::string(keyword) == "BUTTON" ? "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" : "") +
               MenuExtent(left, top, width, height) + extra;
    };
    const auto window = [&](const char* keyword, const std::string& name, int32 left, int32 top, int32 width,
                            int32 height, const std::string& inside) {
        return open(keyword, name, left, top, width, height, inside) + "</" + keyword + ">\n";
    };
    const auto bar = [&](const std::string& name, int32 left, int32 top, int32 width, int32 height) {
        return window("PROGRESSBAR", name, left, top, width, height,
                      "<BACKGROUND>data/config/gui/backgrounds/progressbar.bg2</BACKGROUND>\n"
                      "<MAXVALUE>100</MAXVALUE>\n");
    };
    const auto number = [](int32 i) { return std::to_string(i); };
    // A button made from a template of its own (a drag source).
    const auto templatedButton = [&](const std::string& name, const char* templ, int32 left, int32 top, int32 width,
                                     int32 height, const std::string& inside) {
        return std::string("<BUTTON>\n<ACCESSID>") + name + "</ACCESSID>\n<TEMPLATE_REF_ID>" + templ +
               "</TEMPLATE_REF_ID>\n" + MenuExtent(left, top, width, height) + inside + "</BUTTON>\n";
    };

    // The cargo rows of one view: a row label per hold with its hold button,
    // amount, bar and item button with its amount and type label.
    struct SRowNames
    {
        const char* m_Card;
        const char* m_Row;
        const char* m_Button;
        const char* m_Amount;
        const char* m_Bar;
        const char* m_ItemButton;
        const char* m_ItemAmount;
        const char* m_ItemType;
        bool m_Bound;
    };
    const SRowNames views[] = {
        {"SHIP_CARGO_HOLD_PANEL", "SHIP_CARGO_HOLD_PANEL", "SHIP_CARGO_ICON", "SHIP_CARGO_AMOUNT",
         "SHIP_CARGO_AMOUNT_BAR", "SHIP_CARGO_HOLD_ITEM_BUTTON", "SHIP_CARGO_HOLD_ITEM_AMOUNT",
         "SHIP_CARGO_HOLD_ITEMTYPE_ICON", true},
        {"SHIP_TRADE_PANEL", "SHIP_TRADE_HOLD_PANEL", "SHIP_TRADE_HOLD_BUTTON", "SHIP_TRADE_AMOUNT",
         "SHIP_TRADE_AMOUNT_BAR", "SHIP_CARGO_TRADE_ITEM_BUTTON", "SHIP_CARGO_TRADE_ITEM_AMOUNT",
         "SHIP_CARGO_TRADE_ITEMTYPE_ICON", false},
        {"SHIP_ACTIVETRADE_PANEL", "SHIP_ACTIVETRADE_HOLD_PANEL", "SHIP_ACTIVETRADE_HOLD_BUTTON",
         "SHIP_ACTIVETRADE_AMOUNT", "SHIP_ACTIVETRADE_AMOUNT_BAR", "SHIP_CARGO_ACTIVETRADE_ITEM_BUTTON",
         "SHIP_CARGO_ACTIVETRADE_ITEM_AMOUNT", "SHIP_CARGO_ACTIVETRADE_ITEMTYPE_ICON", false},
    };
    std::set<std::string> placed;
    std::string cargoCards;
    for (const SRowNames& view : views) {
        std::string rows;
        for (int32 i = 1; i <= kShipHoldRows; ++i) {
            const std::string n = number(i);
            std::string click;
            // The foreign trade view's holds move one load into a sell lane.
            std::string itemClick;
            if (view.m_Bound)
                click = Handler("OnLeftClick", {{"CHECK_TRADE_START", number(i - 1)}}) +
                        Handler("OnRightClick", {{"INITIALISE_TRANSFER_POPUP",
                                                  "1; " + std::string(view.m_Button) + n + "; " + number(i - 1) +
                                                      "; -1"}});
            else if (std::string(view.m_Card) == "SHIP_ACTIVETRADE_PANEL")
                click = itemClick = Handler("OnLeftClick", {{"PUT_INTO_MARKETPLACE", number(i - 1)}});
            // The foreign trade view's holds and items are dragged onto the lanes.
            const bool dragged = std::string(view.m_Card) == "SHIP_ACTIVETRADE_PANEL";
            // A hold's goods show once the menu finds them in the hold.
            const std::string hidden = "<HIDDEN>1</HIDDEN>\n";
            const std::string field = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
            click = hidden + click;
            const std::string itemInside = hidden + itemClick + window("LABEL", view.m_ItemType + n, 24, 24, 12, 12, hidden);
            rows += window("LABEL", view.m_Row + n, 0, 0, kShipColumn - 20, kShipRowHeight,
                           (dragged ? templatedButton(view.m_Button + n, "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", 0, 2, 36,
                                                      36, click)
                                    : window("BUTTON", view.m_Button + n, 0, 2, 36, 36, click)) +
                               window("LABEL", view.m_Amount + n, 40, 2, 60, 16, hidden + field) +
                               bar(view.m_Bar + n, 40, 22, 200, 12) +
                               (dragged ? templatedButton(view.m_ItemButton + n, "ITEM_BUTTON_TEMPLATE", 250, 2, 36,
                                                          36, itemInside)
                                        : window("BUTTON", view.m_ItemButton + n, 250, 2, 36, 36, itemInside)) +
                               window("LABEL", view.m_ItemAmount + n, 290, 2, 60, 16, hidden + field));
            for (const char* name : {view.m_Row, view.m_Button, view.m_Amount, view.m_Bar, view.m_ItemButton,
                                     view.m_ItemAmount, view.m_ItemType})
                placed.insert(name + n);
        }
        // One hold a line, the lines stacked downwards (the default stacks columns).
        cargoCards += window("BOXLAYOUT", view.m_Card, 0, 0, kShipColumn - 20, 6 * kShipRowHeight,
                             "<LINE_ORDER>0</LINE_ORDER>\n" + rows);
        placed.insert(view.m_Card);
    }
    std::string itemCards;
    for (const auto& [card, row] : {std::pair<const char*, const char*>{"SHIP_CARGO_ITEM_HOLD_PANEL", "SHIP_CARGO_ITEM_HOLD"},
                                    {"SHIP_CARGO_ITEM_TRADE_PANEL", "SHIP_CARGO_ITEM_TRADE"},
                                    {"SHIP_CARGO_ITEM_ACTIVETRADE_PANEL", "SHIP_CARGO_ITEM_ACTIVETRADE"}}) {
        std::string rows;
        for (int32 i = 1; i <= kShipHoldRows; ++i) {
            rows += window("LABEL", row + number(i), (i - 1) * 60, 0, 56, 10, buttonBackground);
            placed.insert(row + number(i));
        }
        itemCards += window("LABEL", card, 0, 0, kShipColumn - 20, 12, rows);
        placed.insert(card);
    }
    std::string sockets;
    for (int32 i = 1; i <= 2; ++i) {
        const std::string n = number(i);
        const int32 left = (i - 1) * 120;
        sockets += window("LABEL", "ITEM_SOCKET_BG" + n, left, 0, 60, 60,
                          window("LABEL", "ITEM_SOCKET_BACK" + n, 0, 0, 60, 60, buttonBackground + "<ZORDER>-1</ZORDER>\n") +
                              // A socket shows once an item sits in it.
                              window("BUTTON", "ITEM_SOCKET" + n, 6, 6, 48, 48,
                                     "<HIDDEN>1</HIDDEN>\n" +
                                         Handler("OnLeftClick", {{"ACTIVATE_SHIP_ITEM", number(i - 1)}}) +
                                         window("LABEL", "ITEM_SOCKET_ITEMTYPE_ICON" + n, 36, 36, 12, 12, "")) +
                              window("CIRCULARLYPROGRESSBAR", "ITEM_SOCKET_PROGRESS" + n, 0, 0, 60, 60,
                                     "<HIDDEN>1</HIDDEN>\n")) +
                   window("BUTTON", "ITEM_SOCKET_CONFIRM" + n, left + 62, 0, 50, 28,
                          "<HIDDEN>1</HIDDEN>\n" + Caption(kTextYes) +
                              Handler("OnLeftClick", {{"ACTIVATE_SHIP_ITEM_WITHOUT_CONFIRMATION", number(i - 1)}})) +
                   window("BUTTON", "ITEM_SOCKET_CANCEL" + n, left + 62, 32, 50, 28,
                          "<HIDDEN>1</HIDDEN>\n" + Caption(kTextNo) +
                              Handler("OnLeftClick", {{"ACTIVATE_SHIP_ITEM_WITHOUT_CONFIRMATION", "-1"}}));
        for (const char* stem : {"ITEM_SOCKET_BG", "ITEM_SOCKET_BACK", "ITEM_SOCKET", "ITEM_SOCKET_ITEMTYPE_ICON",
                                 "ITEM_SOCKET_PROGRESS", "ITEM_SOCKET_CONFIRM", "ITEM_SOCKET_CANCEL"})
            placed.insert(stem + n);
    }
    std::string actions;
    for (int32 i = 1; i <= 12; ++i) {
        actions += window("BUTTON", "SHIP_ACTION" + number(i), ((i - 1) % 4) * 60, ((i - 1) / 4) * 40, 56, 36,
                          "<ICONGUID>" + number(kShipActionIcons[i - 1]) + "</ICONGUID>\n" +
                              Handler("OnLeftClick", {{"ACTIVATE_MOVEMODE", number(i)}}));
        placed.insert("SHIP_ACTION" + number(i));
    }
    std::string modes;
    for (int32 i = 1; i <= 4; ++i) {
        modes += window("LABEL", "SHIPMENU_MODE" + number(i), 0, 0, 240, 20, buttonBackground);
        placed.insert("SHIPMENU_MODE" + number(i));
    }
    const std::string nameField = open("EDITFIELD", "SHIP_NAME_EDITFIELD", 10, 4, 360, 24, "") +
                                  Handler("OnLeftClick", {{"ENABLED_SHIP_NAME_EDIT_MODE", ""}}) +
                                  Handler("OnAccept", {{"CHANGE_SHIP_NAME", ""}}) +
                                  Handler("OnKeyboardFocusLost", {{"CHANGE_SHIP_NAME", ""}}) + "</EDITFIELD>\n";
    const auto icon = [&](int32 guid) { return "<ICONGUID>" + number(guid) + "</ICONGUID>\n"; };
    const std::string objectButtons = window(
        "CARDLAYOUT", "SHIP_OBJECT_BUTTON_CARDS", 10, 32, 200, 60,
        window("BUTTON", "SHIP_OBJECT_BUTTON", 0, 0, 60, 60,
               "<ICONGUID>" + number(kShipIcon) + "</ICONGUID>\n" + Handler("OnLeftDoubleClick", {{"DOUBLECLICK_TRADE_OBJECT_BUTTON", "1"}})) +
            window("LABEL", "SHIP_SINGLE_BUTTON_CARD", 0, 0, 200, 60,
                   window("BUTTON", "SHIP_OBJECTMENU_SINGLE_BUTTON", 70, 0, 60, 60, icon(kSellShipIcon))) +
            window("LABEL", "SHIP_SPLIT_BUTTON_CARD", 0, 0, 200, 60,
                   window("BUTTON", "SHIP_OBJECTMENU_SPLIT_FIRST_BUTTON", 70, 0, 60, 60, icon(kSellShipIcon)) +
                       window("BUTTON", "SHIP_OBJECTMENU_SPLIT_SECOND_BUTTON", 134, 0, 60, 60, icon(kTradeIcon))));
    const std::string objectActions =
        window("BUTTON", "SHIP_SELL_BUTTON", 220, 32, 48, 28, icon(kSellShipIcon) + Handler("OnLeftClick", {{"SELLSHIP", ""}})) +
        window("BUTTON", "SHIP_WAREHOUSE_TRADE", 272, 32, 48, 28,
               icon(kTradeIcon) + Handler("OnLeftClick", {{"PRESS_TRADE_BUTTON", ""}})) +
        window("BUTTON", "SHIP_BUILDWAREHOUSE_BUTTON", 324, 32, 48, 28, icon(kKontorIcon));
    for (const char* name :
         {"OBJECTMENU_SHIP", "SHIP_STATUS_PANEL", "SHIP_NAME_EDITFIELD", "SHIP_OBJECT_BUTTON_CARDS",
          "SHIP_OBJECT_BUTTON", "SHIP_SINGLE_BUTTON_CARD", "SHIP_OBJECTMENU_SINGLE_BUTTON", "SHIP_SPLIT_BUTTON_CARD",
          "SHIP_OBJECTMENU_SPLIT_FIRST_BUTTON", "SHIP_OBJECTMENU_SPLIT_SECOND_BUTTON", "SHIP_SELL_BUTTON",
          "SHIP_WAREHOUSE_TRADE", "SHIP_BUILDWAREHOUSE_BUTTON", "SHIP_CARGO_PANEL", "SHIP_CARDLAYOUT",
          "SHIP_ITEM_CARDLAYOUT", "SHIPMENU_PEARL_ROPE_BUTTON_CARD", "TRADE_QUANTITY_BUTTONS",
          "SWITCH_SHIP_BUTTONS", "SHIPMENU_LINE_CARD", "SHIPMENU_VERTICAL_LINE", "SHIPMENU_VERTICAL_LINE_SMALL",
          "SHIP_GENERAL_VIEW"})
        placed.insert(name);
    // The loading view's quantity buttons and the buttons to the other ships
    // at the partner, each on its card of the mode line.
    const std::string panelBackground = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
    const auto textButton = [&](const char* name, int32 left, int32 text) {
        placed.insert(name);
        return window("BUTTON", name, left, 0, 76, 20,
                      "<TEXTSETTING>\n<TEXTGUID>" + number(text) + "</TEXTGUID>\n</TEXTSETTING>\n");
    };
    const std::string quantityButtons = textButton("SHIPMENU_QUANTITY_ONE", 0, kQuantityOneText) +
                                        textButton("SHIPMENU_QUANTITY_TEN", 80, kQuantityTenText) +
                                        textButton("SHIPMENU_QUANTITY_INF", 160, kQuantityAllText);
    const std::string switchButtons = textButton("SHIPMENU_PREV_SHIP_BTN", 0, kItemsBackText) +
                                      textButton("SHIPMENU_NEXT_SHIP_BTN", 80, kItemsNextText);
    // The strength or escort line, the row backgrounds behind the holds and
    // the transfer highlight, which the menu shows.
    std::string statusRows =
        window("LABEL", "MILITARY_STRENGTH_ICON", 0, 0, 20, 20, icon(kStrengthIcon)) +
        window("LABEL", "MILITARY_STRENGTH", 24, 0, 100, 20, "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n") +
        window("LABEL", "SHIP_ESCORT", 130, 0, 160, 20,
               "<HIDDEN>1</HIDDEN>\n<TEXTSETTING>\n<TEXTGUID>" + number(kEscortText) + "</TEXTGUID>\n</TEXTSETTING>\n") +
        window("LABEL", "SHIPMENU_HIGHLIGHT_BOX", 0, 0, kShipColumn - 20, 20,
               "<HIDDEN>1</HIDDEN>\n<ZORDER>1</ZORDER>\n" + panelBackground) +
        window("LABEL", "SHIP_BG_PANEL", 0, 24, kShipColumn - 20, 28, "<ZORDER>-1</ZORDER>\n" + panelBackground);
    for (const char* name : {"MILITARY_STRENGTH_ICON", "MILITARY_STRENGTH", "SHIP_ESCORT", "SHIPMENU_HIGHLIGHT_BOX",
                             "SHIP_BG_PANEL"})
        placed.insert(name);
    for (int32 i = 1; i <= kShipHoldRows; ++i) {
        statusRows += window("LABEL", "SHIP_BG_PANEL" + number(i), (i - 1) * 60, 24, 56, 28, buttonBackground);
        placed.insert("SHIP_BG_PANEL" + number(i));
    }
    std::vector<SMenuWindow> rest;
    for (const SMenuWindow& named : TableWindows(
             [](std::vector<SMenuWindow>& windows) { QUOR_SHIP_MENU_ELEMENTS(QUOR_GEN_OM_NAMED, QUOR_GEN_OM_FAMILY) }))
        if (!placed.count(named.m_Name))
            rest.push_back(named);

    const std::vector<std::pair<std::string, std::string>> updates = {
        {"UPDATE_SHIP_CARGO_HOLD_PANEL", ""},   {"UPDATE_SHIP_TRADE_PANEL", ""},
        {"UPDATE_SHIP_MENU_BUTTONS", ""},       {"UPDATE_SHIP_ITEM_SOCKETS", ""},
        {"UPDATE_SHIP_FIGHTMODE_BUTTONS", ""},  {"UPDATE_HITPOINT_BAR", "OBJECT_HITPOINTBAR;OBJECT_HITPOINT_TOOLTIP_LABEL"},
    };
    const std::string menu =
        "<FRAME>\n<ACCESSID>OBJECTMENU_SHIP</ACCESSID>\n<PATHID>ObjectmenuShip</PATHID>\n"
        "<TEMPLATE_REF_ID>SHIP_DEFAULT_FRAME</TEMPLATE_REF_ID>\n"
        "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/objectmenu_ship.bg2</BACKGROUND>\n" +
        MenuExtent(kShipFrames[0].m_Left, kShipFrames[0].m_Top, kShipWidth, kShipHeight) +
        "<HIDDEN>1</HIDDEN>\n<ZORDER>200</ZORDER>\n" + Handler("OnShow", updates) +
        Handler("OnGameSelection", updates) +
        // The holds and sockets follow the game at every drawing.
        Handler("OnRender", {{"UPDATE_SHIP_CARGO_HOLD_PANEL", ""},
                             {"UPDATE_SHIP_TRADE_PANEL", ""},
                             {"UPDATE_SHIP_ITEM_SOCKETS", ""},
                             {"UPDATE_SHIP_BUTTONS", "SHIP_ACTIVETRADE_"}}) +
        // The two card layouts the object buttons' restore sets back by name
        // lie behind the status and cargo panels, so they take no click.
        window("CARDLAYOUT", "SHIP_MAIN_CARDLAYOUT", 0, 0, kShipColumn, 100,
               "<ZORDER>-1</ZORDER>\n" +
                   window("LABEL", "SHIP_GENERAL_VIEW", 0, 0, kShipColumn, 100, panelBackground)) +
        window("CARDLAYOUT", "SHIP_HOLD_CARDS", 10, 100, kShipColumn - 20, 6 * kShipRowHeight,
               "<ZORDER>-1</ZORDER>\n" +
                   window("LABEL", "SHIP_HOLD_INFOPANEL", 0, 0, kShipColumn - 20, 6 * kShipRowHeight, panelBackground)) +
        window("LABEL", "SHIP_STATUS_PANEL", 0, 0, kShipColumn, 100, nameField + objectButtons + objectActions) +
        window("LABEL", "SHIP_CARGO_PANEL", 10, 100, kShipColumn - 20, 6 * kShipRowHeight,
               window("CARDLAYOUT", "SHIP_CARDLAYOUT", 0, 0, kShipColumn - 20, 6 * kShipRowHeight, cargoCards)) +
        window("CARDLAYOUT", "SHIP_ITEM_CARDLAYOUT", 10, 342, kShipColumn - 20, 12, itemCards) +
        window("LABEL", "SHIP_TABLE_ROWS", 10, 356, kShipColumn - 20, 52, statusRows + RowsOf(rest, {}, 54, kShipColumn - 20)) +
        window("LABEL", "SHIP_SOCKET_PANEL", kShipRight, 4, 240, 60, sockets) +
        window("LABEL", "SHIP_ACTION_PANEL", kShipRight, 70, 240, 120, actions) +
        window("CARDLAYOUT", "SHIPMENU_PEARL_ROPE_BUTTON_CARD", kShipRight, 196, 240, 20,
               window("LABEL", "TRADE_QUANTITY_BUTTONS", 0, 0, 240, 20, quantityButtons) +
                   window("LABEL", "SWITCH_SHIP_BUTTONS", 0, 0, 240, 20, switchButtons) + modes) +
        window("CARDLAYOUT", "SHIPMENU_LINE_CARD", kShipRight, 220, 240, 4,
               window("LABEL", "SHIPMENU_VERTICAL_LINE", 0, 0, 4, 4, panelBackground) +
                   window("LABEL", "SHIPMENU_VERTICAL_LINE_SMALL", 0, 0, 2, 4, panelBackground)) +
        "</FRAME>\n";
    const std::string document =
        "<FRAME>\n<ACCESSID>POPUP_DOCUMENT_ITEM</ACCESSID>\n<PATHID>PopupDocumentItem</PATHID>\n"
        "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(440, 200, 400, 500) + "<HIDDEN>1</HIDDEN>\n<ZORDER>220</ZORDER>\n" +
        window("LABEL", "POPUP_DOCUMENT_TEXT", 20, 20, 360, 460,
               "<TEXTSETTING>\n<FONT>Default</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n") +
        "</FRAME>\n";
    const std::string popup =
        "<FRAME>\n<ACCESSID>POPUP_TRANSFER_AMOUNT</ACCESSID>\n<PATHID>PopupTransferAmount</PATHID>\n"
        "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(540, 460, 200, 100) + "<HIDDEN>1</HIDDEN>\n<ZORDER>230</ZORDER>\n" +
        window("EDITFIELD", "TRANSFER_AMOUNT_INPUT", 20, 16, 160, 28, "") +
        window("BUTTON", "TRANSFER_POPUP_OK_BUTTON", 60, 56, 80, 32,
               "<TEXTSETTING>\n<TEXTGUID>" + number(kOkText) + "</TEXTGUID>\n</TEXTSETTING>\n" + Handler("OnLeftClick", {{"ACCEPT_TRANSFER_INPUT", ""}})) +
        "</FRAME>\n";
    return WriteText(folder / "objectmenu_ship.dlg", menu + document) &&
           WriteText(folder / "popup_transfer_amount.dlg", popup);
}
