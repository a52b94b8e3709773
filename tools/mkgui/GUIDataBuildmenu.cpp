// The build menu at the bottom of the in-game screen: the title with the
// category's text, the six tab buttons each in its tab label, the view
// toggle and the remove, pipette and end buttons, and a card layout with the
// ordinary card (35 building buttons in a box layout) and the faction card
// (three rows of ten buttons, each with its lock, header and separator).
// A building button starts the placement of the building its icon names
// with a left click and its placement from a ship with a right click; the
// listener fills the icons. Showing the frame refreshes tabs and buttons.

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>

namespace
{

// Builds the menu as one nested text and writes it with its button template. The small helpers
// wrap an element's id, extent and inner text in a keyword's tags; the card, tab and header texts
// are made from them and joined inside the frame. Nothing is kept between calls, so the same
// constants give the same text each time. Positions count from the parent element: header at 0,
// tabs at 40 and cards at 90, which with their height of 170 fill the frame's 260.
constexpr int32 kLeft = 240;
constexpr int32 kTop = 440;
constexpr int32 kWidth = 800;
constexpr int32 kHeight = 260;
constexpr int32 kButton = 48;
constexpr int32 kSpace = 4;
// Buttons in a box layout's line. The 35 ordinary buttons fall into lines of 14, 14 and 7, and
// three lines need 3 * 48 + 2 * 4 = 152, which fits the card's 160. Raising kBuildButtons above 42
// would need a fourth line and more height.
constexpr int32 kPerLine = 14;
constexpr int32 kTabs = 6;
constexpr int32 kBuildButtons = 35;
constexpr int32 kFactionRows = 3;
constexpr int32 kFactionButtons = 10;
// Step from one faction row to the next. A row's buttons start 4 below its top and end at 52,
// which leaves 12 before the next separator.
constexpr int32 kRowHeight = 64;
// The icons of the category tabs (the menu sets each tab's own), of tearing
// down and of the pipette; the captions of the type switch and of leaving.
constexpr int32 kFirstCategoryIcon = 7200;
constexpr int32 kTearDownIcon = 7005;
constexpr int32 kPipetteIcon = 7006;
constexpr int32 kFactionsText = 104970;
constexpr int32 kDoneText = 104971;
const std::string kPanel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";

// Base of the other element helpers. The inner text comes last, after the extent, and may hold
// properties, handlers and whole child elements in one string. An empty templ leaves the template
// line out, as the box and card layouts do.
std::string Window(const char* keyword, const std::string& id, const std::string& templ, int32 left, int32 top,
                   int32 width, int32 height, const std::string& inner)
{
    return std::string("<") + keyword + ">\n<ACCESSID>" + id + "</ACCESSID>\n" +
           (templ.empty() ? "" : "<TEMPLATE_REF_ID>" + templ + "</TEMPLATE_REF_ID>\n") +
           MenuExtent(left, top, width, height) + inner + "</" + keyword + ">\n";
}

std::string Label(const std::string& id, int32 left, int32 top, int32 width, int32 height, const std::string& inner)
{
    return Window("LABEL", id, "LABEL_DEFAULT", left, top, width, height, inner);
}

std::string Button(const std::string& id, const std::string& templ, int32 left, int32 top, int32 width, int32 height,
                   const std::string& inner)
{
    return Window("BUTTON", id, templ, left, top, width, height, inner);
}

// The extent's position stays 0, 0 because the surrounding box layout places the buttons in the
// order they are added. Both handlers send an empty value, so the event itself does not name a
// building.
std::string BuildButton(const std::string& id)
{
    // Hidden until the menu gives the button its building and shows it.
    return Button(id, "BUILD_BUTTON_TEMPLATE", 0, 0, kButton, kButton,
                  "<HIDDEN>1</HIDDEN>\n<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<IS_DRAGGABLE>1</IS_DRAGGABLE>\n" +
                      Handler("OnLeftClick", {{"STARTBUILD", ""}}) +
                      Handler("OnRightClick", {{"STARTBUILD_FROM_SHIP", ""}}));
}

// The 14 per line also holds for the faction rows; their ten buttons stay below it and so remain
// on one line.
std::string Box(const std::string& id, int32 left, int32 top, int32 width, int32 height, const std::string& inner)
{
    return Window("BOXLAYOUT", id, "", left, top, width, height,
                  "<TRANSPARENT>1</TRANSPARENT>\n<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>" +
                      std::to_string(kPerLine) + "</LINECOLUMNCOUNT>\n<XSPACE>" + std::to_string(kSpace) +
                      "</XSPACE>\n<YSPACE>" + std::to_string(kSpace) + "</YSPACE>\n" + inner);
}

std::string Tabs()
{
    std::string tabs;
    // Tab i takes icon 7200 + i and sends i, counted from 0, as its category. Labels 56 wide at a
    // step of 60 leave a gap of 4, so the last one runs from 310 to 366. The shared group ties the
    // toggle buttons together as one choice.
    for (int32 i = 0; i < kTabs; ++i) {
        const std::string n = std::to_string(i);
        tabs += Label("BUILDMENU_TAB_LABEL_" + n, 10 + i * 60, 0, 56, 40,
                      Button("BUILDMENU_TAB_" + n, "BUTTON_DEFAULT", 0, 0, 56, 40,
                             "<ICONGUID>" + std::to_string(kFirstCategoryIcon + i) + "</ICONGUID>\n" +
                                 "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>BUILDMENU_TAB_GROUP</GROUP>\n" +
                                 Handler("OnLeftClick", {{"SELECT_MENU_TAB", n}})));
    }
    return Label("BUILDMENU_TAB_LABEL", 0, 40, kWidth, 40, "<TRANSPARENT>1</TRANSPARENT>\n" + tabs);
}

std::string OwnCard()
{
    std::string buttons;
    for (int32 i = 0; i < kBuildButtons; ++i)
        buttons += BuildButton("BUILDMENU_BUTTON_" + std::to_string(i));
    // 14 * (48 + 4) = 728: room for a full line, with one spare gap at its end.
    const int32 width = kPerLine * (kButton + kSpace);
    return Label("BUILDCARD_BUILDING_OWN", 0, 0, kWidth, 160,
                 Label("BUILDMENU_BUTTON_PANEL", 10, 0, width, 160,
                       Box("BUILDMENU_BOXLAYOUT_BUTTONS", 0, 0, width, 160, buttons)));
}

std::string FactionCard()
{
    std::string rows;
    // The row number goes into the element names from 0. The separator's name has no underscore
    // before the number while the others do, so a lookup by name must follow that spelling.
    for (int32 r = 0; r < kFactionRows; ++r) {
        const std::string row = std::to_string(r);
        const int32 top = r * kRowHeight;
        std::string buttons;
        std::string locks;
        // Button j and lock j must stay in step. The box layout places the button, but the lock
        // gets its place by hand as j * 52, so lock 9 lies at 468. A change to the button size or
        // gap has to reach both, which the shared constants ensure.
        for (int32 j = 0; j < kFactionButtons; ++j) {
            const std::string n = std::to_string(j);
            buttons += BuildButton("BUILDMENU_FACTION_LEVEL_" + row + "_BUTTON_" + n);
            locks += Label("LOCK_LEVEL_" + row + "_BUTTON_" + n, j * (kButton + kSpace), 0, kButton, kButton,
                           "<TRANSPARENT>1</TRANSPARENT>\n<HIDDEN>1</HIDDEN>\n");
        }
        // Row 0 gets no separator, since the line marks the border to the row above.
        if (r > 0)
            rows += Label("BUILDMENU_SEPARATOR_LEVEL" + row, 0, top, kWidth, 2, kPanel);
        rows += Label("BUILDMENU_ACHIEVEMENT_LABEL_" + row, 0, top + 4, 100, kButton,
                      "<TEXTSETTING>\n<FONT>Default</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n");
        rows += Box("BUILDMENU_BOXLAYOUT_BUTTONS_LEVEL_" + row, 110, top + 4, kFactionButtons * (kButton + kSpace),
                    kButton, buttons);
        // The locks lie in a label with the same extent as the row's box, one layer higher, so
        // that a shown lock covers its button. Being transparent, the label leaves the buttons
        // below usable.
        rows += Label("BUILDMENU_FACTION_LOCKS_" + row, 110, top + 4, kFactionButtons * (kButton + kSpace), kButton,
                      "<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>1</ZORDER>\n" + locks);
    }
    // The background sits on layer -1 to stay behind the rows. The row layout's 192 is three rows
    // of 64.
    return Label("BUILDCARD_FACTION", 0, 0, kWidth, 160,
                 Label("BUILDMENU_ACHIEVEMENT_BUTTON_BACKGROUND", 0, 0, kWidth, 160, kPanel + "<ZORDER>-1</ZORDER>\n") +
                     Window("BOXLAYOUT", "BUILDMENU_ACHIEVEMENT_ROW_LAYOUT", "", 0, 0, kWidth, 192,
                            "<TRANSPARENT>1</TRANSPARENT>\n" + rows));
}

// The id has to match the one BuildButton refers to, or the building buttons lose their background
// and default size.
std::string Template(const std::string& id, const std::string& inner)
{
    return "<TEMPLATE>\n<ACCESSID>" + id + "</ACCESSID>\n" + inner + "</TEMPLATE>\n";
}

} // namespace

// Returns true once both files are written. A failed menu stops before the templates, and a folder
// that cannot be created throws instead of returning false.
bool WriteBuildmenu(const std::filesystem::path& root)
{
    const std::string header =
        Label("BUILDMENU_MAINLABEL", 0, 0, kWidth, 40,
              Label("BUILDMENU_LEVELTEXT_LABEL", 10, 4, 300, 32, "<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n") +
                  Button("TOGGLE_BUILDTYPE_BTN", "BUTTON_DEFAULT", 440, 4, 110, 32,
                         Caption(kFactionsText) + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                             Handler("OnLeftClick", {{"TOGGLE_MENU_TYPE", ""}})) +
                  Button("STARTREMOVE", "BUTTON_DEFAULT", 560, 4, 56, 32,
                         "<ICONGUID>" + std::to_string(kTearDownIcon) + "</ICONGUID>\n" +
                             Handler("OnLeftClick", {{"STARTREMOVE", ""}})) +
                  Button("STARTPIPETTE", "BUTTON_DEFAULT", 620, 4, 56, 32,
                         "<ICONGUID>" + std::to_string(kPipetteIcon) + "</ICONGUID>\n" +
                             Handler("OnLeftClick", {{"STARTPIPETTE", ""}})) +
                  Button("ENDBUILD", "BUTTON_DEFAULT", 680, 4, 110, 32,
                         Caption(kDoneText) + Handler("OnLeftClick", {{"ENDBUILD", ""}})));
    // The ordinary card comes first in the card layout and the faction card second; neither is
    // hidden here.
    const std::string cards =
        Label("BUILDMENU_GLOBAL_BOX", 0, 90, kWidth, 170,
              "<TRANSPARENT>1</TRANSPARENT>\n" +
                  Window("CARDLAYOUT", "BUILDMENUTYPE_CARDLAYOUT", "", 0, 0, kWidth, 170, OwnCard() + FactionCard()));
    // The frame starts hidden. Its show handler sends the tab update before the button update.
    const std::string menu = "<FRAME>\n<ACCESSID>BUILDMENU</ACCESSID>\n<PATHID>Buildmenu</PATHID>\n"
                             "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
                             MenuExtent(kLeft, kTop, kWidth, kHeight) + "<HIDDEN>1</HIDDEN>\n<ZORDER>200</ZORDER>\n" +
                             Handler("OnShow", {{"UPDATE_MENU_TABS", ""}, {"UPDATE_BUTTON_STATES", ""}}) + header +
                             Tabs() + cards + "</FRAME>\n";
    const std::string templates =
        Template("BUILD_BUTTON_TEMPLATE", "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n" +
                                              MenuExtent(0, 0, kButton, kButton));
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(folder);
    return WriteText(folder / "buildmenu.dlg", menu) && WriteText(folder / "buildmenu_templates.tpl", templates);
}
