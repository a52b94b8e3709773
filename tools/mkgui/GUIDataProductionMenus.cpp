// The dialogs of the production, military and shipyard menus and of the
// in-game menu buttons, laid out from their listeners' name tables.

#include "tools/mkgui/GUIDataParts.h"

#include "menus/objectmenus/ManufactoryMenuNames.h"
#include "menus/objectmenus/MarineBuildingMenuNames.h"
#include "menus/objectmenus/MenuButtonsNames.h"
#include "menus/objectmenus/MilitaryBuildingMenuNames.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Position and width shared by the three building menus; the menu button row has its own extent.
// The inner panels span kMenuWidth too, but buttons and bars inside them stand at fixed offsets,
// so another width stretches the panels without moving their contents.
constexpr int32 kMenuLeft = 880;
constexpr int32 kMenuTop = 280;
constexpr int32 kMenuWidth = 380;
// These keys are plain char pointers. Two of them cannot be added to each other, so wherever a sum
// would start with two, the first is wrapped in std::string.
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
constexpr const char* kTransparent = "<TRANSPARENT>1</TRANSPARENT>\n";
constexpr const char* kToggle = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n";

// The names of a table, to check that the dialog holds every one.
#define QUOR_GEN_PM_NAMED(member, type, name) names.insert(name);
// Both macros insert into whatever variable called names is in scope where a table is expanded.
// The range includes its last number: a family from 1 to 3 adds stem1, stem2 and stem3.
#define QUOR_GEN_PM_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                    \
        names.insert(std::string(stem) + std::to_string(n));

// Searches the finished text for each name between its opening and closing tag, so a window
// numbered 10 does not pass for the one numbered 1. Only presence is checked: a wrong window
// class, a wrong parent or a name written twice goes through.
bool HoldsAll(const std::string& dialog, const std::set<std::string>& names, const char* file)
{
    // The set is sorted, so the name reported is the alphabetically first one not found, and the
    // check ends there. A table that gained several names shows them one run at a time.
    for (const std::string& name : names)
        if (dialog.find("<ACCESSID>" + name + "</ACCESSID>") == std::string::npos) {
            std::fprintf(stderr, "quor_guidata: %s lacks %s\n", file, name.c_str());
            return false;
        }
    return true;
}

// Hangs the same event, with an empty parameter, on three handlers, so a menu refreshes when it is
// shown, when the selection changes and while it renders.
std::string Updates(const char* event)
{
    return Handler("OnShow", {{event, ""}}) + Handler("OnGameSelection", {{event, ""}}) +
           Handler("OnRender", {{event, ""}});
}

std::string Click(const char* event) { return Handler("OnLeftClick", {{event, ""}}); }

// A production wheel: the turning picture with its shadow.
std::string Wheel(const std::string& name, int32 left, int32 top)
{
    // WriteProductionMenus writes this picture itself before the dialogs; the path here and the
    // one given there have to name the same file.
    const std::string picture = "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/production_wheel.bg2"
                                "</BACKGROUND>\n";
    // The shadow is the same picture moved two to the right and two down, and its lower z-order
    // keeps it under the wheel. One call writes two windows: PRODUCTION_WHEEL also gives
    // PRODUCTION_WHEEL_SHADOW.
    return Element("LABEL", name + "_SHADOW", left + 2, top + 2, 80, 80,
                   std::string(kTransparent) + picture + "<ZORDER>-1</ZORDER>\n") +
           Element("LABEL", name, left, top, 80, 80, std::string(kTransparent) + picture);
}

// The selected building's figures as text tags: its efficiency, the stock
// of its first and second raw material, its maintenance, its storage.
constexpr int32 kEfficiencyText = 153582;
// The one-material card shows this text, and so does the first row of the two-material card; the
// second row takes kRawMaterial2Text.
constexpr int32 kRawMaterial1Text = 153583;
constexpr int32 kRawMaterial2Text = 153584;
constexpr int32 kMaintenanceText = 153585;
constexpr int32 kStorageText = 153586;
// MilitaryIcons repeats this number as a literal for two of its object buttons, so changing it
// here alone leaves the military menu with the old icon.
constexpr int32 kUpgradeIcon = 7011;
constexpr int32 kMaintenanceIcon = 150001;
constexpr const char* kIconFrame = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";


// The production actions' icons on the kind sheet: afforest, farm field,
// pickup, mine refill, stop; the building.
constexpr int32 kAfforestIcon = 7032;
constexpr int32 kFarmfieldIcon = 7033;
constexpr int32 kPickupIcon = 7034;
constexpr int32 kRefillIcon = 7035;
constexpr int32 kStopIcon = 7124;
constexpr int32 kFactoryIcon = 108003;
constexpr int32 kShipyardIcon = 7036;
constexpr int32 kStorageIcon = 101001;

// Builds the dialog from the inside out: each local string is a finished group of windows, later
// handed to its parent as inner text. Where a building may show one of two views, both are written
// as cards of a card layout over the same rectangle.
std::string ManufactoryMenu()
{
    const std::string product =
        Element("LABEL", "PRODUCTION_PRODUCT_PANEL", 100, 10, 260, 60,
                Element("LABEL", "PRODUCTION_WARE_ICON", 0, 0, 50, 50, kIconFrame) +
                    Element("PROGRESSBAR", "MANUFACTORY_PRODUCT_AMOUNT_BAR", 60, 16, 190, 18, ""));
    // The monument's view of the result area. The background label has the same rectangle as the
    // progress bar and a lower z-order, so it frames the bar instead of covering it.
    const std::string monument =
        Wheel("MONUMENT_WHEEL", 10, 0) + Element("LABEL", "MANUFACTORY_MONUMENT_PROGRESS_BG", 100, 10, 260, 30,
                                                   std::string(kIconFrame) + "<ZORDER>-1</ZORDER>\n") +
        Element("PROGRESSBAR", "MANUFACTORY_MONUMENT_PROGRESS", 100, 10, 260, 30, "") +
        Element("LABEL", "MANUFACTORY_MONUMENT_NEXT_LEVEL", 100, 50, 60, 30, kIconFrame);
    // Ware production and monument are two cards of equal size, so switching between them moves
    // nothing below.
    const std::string result =
        Element("CARDLAYOUT", "MANUFACTORY_RESULT_LAYOUT", 0, 0, kMenuWidth, 90,
                Element("LABEL", "MANUFACTORY_WARE_PRODUCTION_PANEL", 0, 0, kMenuWidth, 90,
                        Wheel("PRODUCTION_WHEEL", 10, 0) + product) +
                    Element("LABEL", "MANUFACTORY_MONUMENT_PRODUCTION_PANEL", 0, 0, kMenuWidth, 90, monument));
    // The card for one raw material; its bar carries number 0 because 1 and 2 belong to the card
    // for two. The resource label takes the same spot as the ware's stock text, 260 by 10, and
    // therefore starts hidden.
    std::string one = Element("LABEL", "PRODUCTION_NEEDED_WARE_ICON", 10, 10, 50, 50, kIconFrame) +
                      Element("PROGRESSBAR", "MANUFACTORY_NEEDED_WARE_AMOUNT_BAR0", 70, 26, 180, 18, "") +
                      Element("LABEL", "PRODUCTION_NEEDED_WARE0", 260, 10, 100, 50, TagText(kRawMaterial1Text)) +
                      Element("LABEL", "PRODUCTION_NEEDED_WARE_VALUE", 260, 60, 100, 20, TagText(kEfficiencyText)) +
                      Element("LABEL", "PRODUCTION_NEEDED_RESOURCE", 260, 10, 100, 50,
                              std::string(kHidden) + Element("LABEL", "PRODUCTION_NEEDED_RESOURCE_ICON", 0, 0, 50, 50, ""));
    std::string two;
    // The loop variable is both the row and the number in the window names, so it starts at 1.
    for (int32 k = 1; k <= 2; ++k) {
        const std::string n = std::to_string(k);
        // The rows start at 4 and 44 and are 36 high, so the second ends at 80 inside the card's
        // 90. The bar, 18 high, is set 9 lower than its row, which centres it.
        const int32 top = 4 + (k - 1) * 40;
        two += Element("LABEL", "PRODUCTION_NEEDED_WARE_ICON" + n, 10, top, 36, 36, kIconFrame) +
               Element("PROGRESSBAR", "MANUFACTORY_NEEDED_WARE_AMOUNT_BAR" + n, 56, top + 9, 190, 18, "") +
               Element("LABEL", "PRODUCTION_NEEDED_WARE" + n, 260, top, 100, 36,
                       TagText(k == 1 ? kRawMaterial1Text : kRawMaterial2Text));
    }
    const std::string needs =
        Element("LABEL", "MANUFACTORY_PRODUCTION_PANEL", 0, 90, kMenuWidth, 90,
                Element("CARDLAYOUT", "PRODUCTION_LAYOUT", 0, 0, kMenuWidth, 90,
                        Element("LABEL", "PRODUCTION_1TO1_PANEL", 0, 0, kMenuWidth, 90, one) +
                            Element("LABEL", "PRODUCTION_2TO1_PANEL", 0, 0, kMenuWidth, 90, two)));
    // One set of keys for three buttons: the ware card's, the monument card's and the one among
    // the actions. A change of icon or event here reaches all of them.
    const std::string stop = IconKey(kStopIcon) + kToggle + Click("STOP_PRODUCTION");
    // The cultivate icon lies on the efficiency label's place and starts hidden, so the two do not
    // overlap at first.
    const std::string controls =
        Element("LABEL", "MANUFACTORY_STATUS_PANEL", 0, 180, kMenuWidth, 60,
                Element("CARDLAYOUT", "PRODUCTION_CONTROL_LAYOUT", 0, 0, kMenuWidth, 60,
                        Element("LABEL", "PRODUCTION_STATUS_CONTROLS", 0, 0, kMenuWidth, 60,
                                Element("BUTTON", "MANUFACTORY_STOP_PRODUCTION_BUTTON", 10, 5, 50, 50, stop) +
                                    Element("LABEL", "PRODUCTION_EFFICIENCY_LABEL", 70, 5, 120, 50, TagText(kEfficiencyText)) +
                                    Element("LABEL", "PRODUCTION_CULTIVATE_ICON", 70, 5, 50, 50, kHidden)) +
                            Element("LABEL", "MONUMENT_STATUS_CONTROLS", 0, 0, kMenuWidth, 60,
                                    Element("BUTTON", "MONUMENT_STOP_PRODUCTION_BUTTON", 10, 5, 50, 50, stop) +
                                        Element("LABEL", "MONUMENT_EFFICIENCY_LABEL", 70, 5, 120, 50, TagText(kEfficiencyText)))));
    std::string diamonds;
    // Four diamonds at 10, 50, 90 and 130. Each is hidden on its own and so is the panel around
    // them, so both the panel and a diamond have to be shown before that diamond appears.
    for (int32 k = 1; k <= 4; ++k)
        diamonds += Element("LABEL", "MANUFACTORY_MONUMENT_DIAMOND" + std::to_string(k), 10 + (k - 1) * 40, 0, 36, 36,
                            kHidden);
    // The heights 240, 20 and 40 add up to the box's 300. The main panel's 240 is in turn 90 for
    // the result, 90 for the needs and 60 for the controls.
    const std::string inner =
        Element("BOXLAYOUT", "MANUFACTORY_INNER_BOXLAYOUT", 0, 40, kMenuWidth, 300,
                Element("LABEL", "MANUFACTORY_MAIN_PANEL", 0, 0, kMenuWidth, 240, result + needs + controls) +
                    Element("LABEL", "MONUMENT_FINISHED_SPACER", 0, 240, kMenuWidth, 20, kHidden) +
                    Element("LABEL", "MANUFACTORY_MONUMENT_DIAMONDS_PANEL", 0, 260, kMenuWidth, 40,
                            std::string(kHidden) + diamonds));
    // Places 50 wide at steps of 60. The cooldown ring has the pickup button's rectangle and is
    // transparent, so the button beneath it still gets the clicks.
    const std::string actions =
        Element("LABEL", "MANUFACTORY_ACTIONS", 0, 350, kMenuWidth, 60,
                Element("BUTTON", "PRODUCTION_AFFOREST_BUTTON", 10, 5, 50, 50, IconKey(kAfforestIcon) + Click("AFFOREST_FARM")) +
                    Element("BUTTON", "PRODUCTION_BUILD_FARMFIELD_BUTTON", 70, 5, 50, 50, IconKey(kFarmfieldIcon)) +
                    Element("BUTTON", "PRODUCTION_INSTANT_PICKUP", 130, 5, 50, 50,
                            IconKey(kPickupIcon) + Click("INSTANT_PICKUP_GOODS")) +
                    Element("CIRCULARLYPROGRESSBAR", "INSTANT_PICKUP_COOLDOWN", 130, 5, 50, 50,
                            std::string(kHidden) + kTransparent) +
                    Element("BUTTON", "PRODUCTION_UPGRADE_MINE", 190, 5, 50, 50, IconKey(kRefillIcon) + Click("REFILL_MINE")) +
                    Element("BUTTON", "MANUFACTORY_STOP_PRODUCTION_BUTTON1", 250, 5, 50, 50, stop));
    // The building's own button and the single-button view are cards in one place. The second
    // wraps its button in a label as wide as the layout, which lets the button stand near the
    // middle instead of at the left edge.
    const std::string objectButtons =
        Element("CARDLAYOUT", "MANUFACTORY_OBJECT_BUTTON_CARDS", 20, 420, 340, 50,
                Element("BUTTON", "MANUFACTORY_OBJECT_BUTTON", 0, 0, 50, 50, IconKey(kFactoryIcon)) +
                    Element("LABEL", "MANUFACTORY_SINGLE_BUTTON_CARD", 0, 0, 340, 50,
                            Element("BUTTON", "MANUFACTORY_OBJECTMENU_SINGLE_BUTTON", 140, 0, 50, 50, IconKey(kUpgradeIcon))));
    // This row ends at 35, within the 40 that the inner box leaves free at the top.
    const std::string maintenance = Element("LABEL", "MANUFACTORY_MAINTENANCE_ICON", 10, 5, 30, 30, IconKey(kMaintenanceIcon)) +
                                    Element("LABEL", "MANUFACTORY_MAINTENANCE_TEXT", 50, 5, 200, 30, TagText(kMaintenanceText));
    // Down the frame: the inner box from 40 to 340, the actions from 350 to 410, the object
    // buttons from 420 to 470, inside a height of 480. Making one group taller means moving those
    // below it and raising the frame.
    return MenuFrame("OBJECTMENU_MANUFACTORY", "ObjectmenuManufactory", kMenuLeft, kMenuTop, kMenuWidth, 480,
                     Updates("UPDATE_MANUFACTORY_MENU"), maintenance + inner + actions + objectButtons);
}
// Three production slots over a lower area with storage, assembly point and object button. Every
// slot button sends the same events without a number, left click to add and right click to remove,
// so the events themselves do not tell the slot.
std::string MarineBuildingMenu()
{
    std::string slots;
    // Slots start at 10, 130 and 250, each 110 wide, so the third ends at 360 of the menu's 380.
    for (int32 k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        // Wheel and cover use the same keys on the same rectangle; only the wheel adds a z-order
        // of -1, which puts the cover on top of it.
        const std::string wheel = std::string(kTransparent) +
                                  "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/production_wheel.bg2"
                                  "</BACKGROUND>\n";
        // The cooldown ring is raised over the button by its z-order and is transparent, so left
        // and right clicks still arrive at the button under it.
        slots += Element(
            "LABEL", "MARINE_PRODUCTION_PANEL" + n, 10 + (k - 1) * 120, 10, 110, 150,
            Element("BUTTON", "MARINE_PRODUCTION_BUTTON" + n, 15, 10, 80, 80,
                    IconKey(kShipyardIcon) + kToggle + Handler("OnLeftClick", {{"ADDSHIPPRODUCTION", ""}}) +
                        Handler("OnRightClick", {{"REMOVESHIPPRODUCTION", ""}})) +
                Element("CIRCULARLYPROGRESSBAR", "MARINE_PRODUCTION_COOLDOWN" + n, 15, 10, 80, 80,
                        std::string(kTransparent) + "<ZORDER>1</ZORDER>\n") +
                Element("LABEL", "MARINE_PRODUCTION_WHEEL" + n, 15, 95, 30, 30, wheel + "<ZORDER>-1</ZORDER>\n") +
                Element("LABEL", "MARINE_PRODUCTION_WHEEL_COVER" + n, 15, 95, 30, 30, wheel) +
                Element("LABEL", "MARINE_PRODUCTION_LABEL" + n, 50, 95, 60, 30, kIconFrame));
    }
    // Two pairs share their places: assembly point button with storage icon, claim container with
    // storage text. The first of each pair starts hidden, and showing it calls for hiding the
    // other.
    const std::string inside =
        Element("LABEL", "MARINE_MAIN_PANEL", 0, 40, kMenuWidth, 170, slots) +
        Element("BUTTON", "MARINE_ASSEMBLY_POINT_BUTTON", 10, 220, 50, 50,
                std::string(kHidden) + kToggle + "<ICONGUID>0</ICONGUID>\n" + Click("SET_ASSEMBLY_POINT")) +
        Element("LABEL", "MARINE_SHIP_CLAIM_CONTAINER", 70, 220, 300, 50, kHidden) +
        Element("LABEL", "MARINE_STORAGE_ICON", 10, 220, 50, 50, IconKey(kStorageIcon)) +
        Element("LABEL", "MARINE_WAREHOUSE_STORAGE", 70, 220, 300, 50, TagText(kStorageText)) +
        Element("BUTTON", "MARINE_OBJECT_BUTTON", 165, 290, 50, 50, IconKey(kShipyardIcon));
    return MenuFrame("OBJECTMENU_MARINE_BUILDING", "ObjectmenuMarineBuilding", kMenuLeft, kMenuTop, kMenuWidth, 360,
                     Updates("UPDATEMARINEMENU"), inside);
}

// The unit a create button makes is its icon GUID: the bundled set has a
// field camp and a cannon battery; the other units have no asset yet.
std::string IconOfUnit(const std::string& button)
{
    static const std::map<std::string, int32> kUnits = {{"CREATE_SMALL_ENCAMPMENT_BUTTON", 109302},
                                                        {"CREATE_CANNON_BUTTON", 110300}};
    // A button that is not in the map gives an empty string. MilitaryBuildingMenu takes that as
    // the sign to hide the button, so the empty result has to stay distinct from any real key.
    const auto it = kUnits.find(button);
    return it != kUnits.end() ? "<ICONGUID>" + std::to_string(it->second) + "</ICONGUID>\n" : std::string();
}

// The military menu's first looks: each action's initial on the kind sheet
// (the attack automatism its off state), the building and its object
// buttons; the selected building's name as a text tag.
const std::map<std::string, int32>& MilitaryIcons()
{
    // Looked up by window name, and only for windows of the button class; an entry for a label
    // would have no effect. No key starts with CREATE_, so a create button does not get a second
    // icon beside its unit's.
    static const std::map<std::string, int32> icons = {
        {"ABORT_ARMY_ACTION_BUTTON", 7024},  {"ARMY_ATTACK_BUTTON", 7025},
        {"ARMY_AUTOMATISM_AGGRESSIVE", 152514}, {"ARMY_AUTOMATISM_SUPPORT", 7026},
        {"ARMY_CAMOUFLAGE_BUTTON", 7027},    {"ARMY_SUPPORT_BUTTON", 7026},
        {"MILITARY_SUPPLIES_BUTTON", 7028},  {"RELOCATE_ARMY_BUTTON", 7029},
        {"MILITARY_BUILDFORT_BUTTON", 7030}, {"MILITARYBUILDING_OBJECT_BUTTON", 7031},
        {"MILITARYBUILDING_OBJECTMENU_SINGLE_BUTTON", 7011}, {"MILITARYBUILDING_OBJECTMENU_SPLIT_FIRST_BUTTON", 7011},
        {"MILITARYBUILDING_OBJECTMENU_SPLIT_SECOND_BUTTON", 7030},
    };
    return icons;
}
constexpr int32 kSelectedNameText = 153580;

// The military menu: the army buttons with their rings, the switches, the
// six create panels with their wheels, the name field and the object
// buttons; every name of the table in a grid.
std::string MilitaryBuildingMenu()
{
    // Buttons found here get their event and an empty double click handler. A button neither
    // listed nor starting with CREATE_ keeps just the toggle key and, if it has one, its icon.
    static const std::map<std::string, const char*> kClicks = {
        {"ABORT_ARMY_ACTION_BUTTON", "STOP_ARMY_ACTION"},
        {"ARMY_ATTACK_BUTTON", "ARMY_ATTACK"},
        {"ARMY_AUTOMATISM_AGGRESSIVE", "TOGGLE_MILITARY_ATTACK_AUTOMATISM"},
        {"ARMY_AUTOMATISM_SUPPORT", "TOGGLE_MILITARY_SUPPORT_AUTOMATISM"},
        {"ARMY_CAMOUFLAGE_BUTTON", "TOGGLE_CAMOUFLAGE_STATE"},
        {"ARMY_SUPPORT_BUTTON", "ARMY_SUPPORT"},
        {"MILITARY_SUPPLIES_BUTTON", "TOGGLE_BLOCK_MILITARY_SUPPLIES"},
        {"RELOCATE_ARMY_BUTTON", "RELOCATE_ARMY"},
    };
    // The class is kept as text because it comes from the table's type column and later picks the
    // dialog keyword.
    struct SWindow
    {
        std::string m_Class;
        std::string m_Name;
    };
    std::vector<SWindow> windows;
// The type argument is turned into a string, so a window declared as CGUIWndButton arrives as
// exactly that text. The comparisons below and the keyword map rely on this spelling.
#define QUOR_GEN_MB_NAMED(member, type, name) windows.push_back({#type, name});
#define QUOR_GEN_MB_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                    \
        windows.push_back({#type, std::string(stem) + std::to_string(n)});
    // The table's order is the order of the grid, so inserting an entry shifts every window after
    // it by one cell.
    QUOR_MILITARY_BUILDING_MENU_ELEMENTS(QUOR_GEN_MB_NAMED, QUOR_GEN_MB_FAMILY)
#undef QUOR_GEN_MB_NAMED
#undef QUOR_GEN_MB_FAMILY
    static const std::map<std::string, const char*> kKeywords = {
        {"CGUIWndLabel", "LABEL"}, {"CGUIWndButton", "BUTTON"}, {"CGUIWndCardLayout", "CARDLAYOUT"},
        {"CGUIWndEditfield", "EDITFIELD"}, {"CGUIWndCircularlyProgressBar", "CIRCULARLYPROGRESSBAR"}};
    std::string inside;
    // Counts the windows placed, not the table's entries.
    int32 index = 0;
    for (const SWindow& window : windows) {
        // MenuFrame writes the frame around the grid. Leaving the loop body early also skips the
        // increment, so no cell stays empty for it.
        if (window.m_Class == "CGUIWndFrame")
            continue;
        const std::string& name = window.m_Name;
        std::string keys;
        if (window.m_Class == "CGUIWndButton") {
            keys = kToggle;
            // As on the menu buttons, a double click after its two clicks
            // is no third click.
            if (const auto it = kClicks.find(name); it != kClicks.end())
                keys += Click(it->second) + Handler("OnLeftDoubleClick", {});
            else if (name.rfind("CREATE_", 0) == 0)
                // A unit without an asset has nothing to make: its button
                // waits hidden.
                keys += (IconOfUnit(name).empty() ? std::string(kHidden) : IconOfUnit(name)) + Click("CREATE_ARMY") +
                        Handler("OnLeftDoubleClick", {});
            // Runs after the event is chosen and for every button, so the object buttons, which
            // have no entry in kClicks, still get their icons.
            if (const auto icon = MilitaryIcons().find(name); icon != MilitaryIcons().end())
                keys += IconKey(icon->second);
        } else if (window.m_Class == "CGUIWndEditfield") {
            // A click enters the edit mode; both accepting and losing the keyboard focus send the
            // name, so leaving the field for another window also submits what was typed.
            keys = Handler("OnLeftClick", {{"ENABLED_ARMY_NAME_EDIT_MODE", ""}}) +
                   Handler("OnAccept", {{"CHANGE_ARMY_NAME", ""}}) +
                   Handler("OnKeyboardFocusLost", {{"CHANGE_ARMY_NAME", ""}});
        } else if (name.find("_PANEL") != std::string::npos && name.rfind("MILITARY_CREATE_", 0) == 0) {
            // Create panels start hidden and without a picture. This test stands before the one
            // for labels, which would give them a visible panel background.
            keys = kHidden;
        } else if (name == "MILITARY_BUILDING_BUILDING_NAME") {
            // Also tested before the general label case, or the name field would get a background
            // instead of its text.
            keys = TagText(kSelectedNameText);
        } else if (window.m_Class == "CGUIWndLabel") {
            // Panels, rings and decorations: the wheels turn their picture.
            keys = name.find("_WHEEL") != std::string::npos
                       ? "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/production_wheel.bg2</BACKGROUND>\n"
                       : "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
        }
        // Six cells to a row, 60 apart, with rows 40 apart: index 8 is column 2 of row 1, at 130
        // by 80. Nothing is nested, so panels and rings lie beside the buttons. A class without a
        // keyword makes at() throw, so a new window type in the table needs an entry in kKeywords
        // first.
        inside += Element(kKeywords.at(window.m_Class), name, 10 + (index % 6) * 60, 40 + (index / 6) * 40, 56, 36,
                          keys);
        ++index;
    }
    // Twelve rows of 40 below the first 40 just fill the height of 520, which is room for 72
    // windows. The three handlers repeat the same three events because Updates takes only one.
    return MenuFrame("OBJECTMENU_MILITARY_BUILDING", "ObjectmenuMilitaryBuilding", kMenuLeft, kMenuTop, kMenuWidth,
                     520,
                     Handler("OnShow", {{"UPDATE_ARMY_BUTTONS", ""}, {"UPDATE_CREATE_ARMY_BUTTONS", ""},
                                        {"UPDATE_MILITARY_BUILDING_STATUS", ""}}) +
                         Handler("OnGameSelection", {{"UPDATE_ARMY_BUTTONS", ""}, {"UPDATE_CREATE_ARMY_BUTTONS", ""},
                                                     {"UPDATE_MILITARY_BUILDING_STATUS", ""}}) +
                         Handler("OnRender", {{"UPDATE_ARMY_BUTTONS", ""}, {"UPDATE_CREATE_ARMY_BUTTONS", ""},
                                              {"UPDATE_MILITARY_BUILDING_STATUS", ""}}),
                     inside);
}

// The row of menu buttons under the info bar; a click opens its menu's
// frame (or closes it) in place of the other panels, the tear-down button
// starts or ends the remove tool as the build menu's does.
std::string MenuButtons()
{
    // The frame's name travels as the event's parameter, so one event serves all the menus in the
    // row.
    const auto opens = [](const char* frame) { return Handler("OnLeftClick", {{"TOGGLE_MENU", frame}}); };
    // A double click arrives after its two clicks; taken here as nothing,
    // it would otherwise count as a third click and open again what the
    // second click closed.
    const auto button = [&](const char* name, int32 left, const std::string& inside) {
        return Element("BUTTON", name, left, 4, 44, 44,
                       std::string(kToggle) + inside + Handler("OnLeftDoubleClick", {}));
    };
    // Buttons stand 48 apart, from 4 to 244, and the last ends at 288 of 292. The three campaign
    // labels repeat the places of the build, tear-down and culture buttons; whoever moves one of
    // those buttons has to move its label as well.
    const std::string inside =
        button("BUILDMENU_BUTTON", 4, IconKey(7000) + opens("BUILDMENU")) +
        button("TEAR_DOWN_BUTTON", 52, IconKey(7005) + Handler("OnLeftClick", {{"STARTREMOVE", ""}})) +
        button("CULTURE_MENU_BUTTON", 100, IconKey(7001) + opens("CULTURE_MENU")) +
        button("DIPLOMACYMENU_BUTTON", 148, IconKey(7002) + "<IS_DRAGGABLE>1</IS_DRAGGABLE>\n" + opens("DIPLOMACYMENU")) +
        button("STRATEGY_MAP_BUTTON", 196, IconKey(7003) + opens("STRATEGYMAP")) +
        button("FULLSCREEN_DIALOGS_BUTTON", 244, IconKey(7004) + opens("FULLSCREEN_DIALOGS_MENU")) +
        Element("LABEL", "MENUBUTTONS_CAMPAIGN_DISABLED_BUILDMENU", 4, 4, 44, 44, std::string(kHidden) + kTransparent) +
        Element("LABEL", "MENUBUTTONS_CAMPAIGN_DISABLED_TEARDOWN", 52, 4, 44, 44, std::string(kHidden) + kTransparent) +
        Element("LABEL", "MENUBUTTONS_CAMPAIGN_DISABLED_CULTUREMENU", 100, 4, 44, 44,
                std::string(kHidden) + kTransparent) +
        Element("LABEL", "MENUBUTTONS_CURRENTMENU_TEXT_LABEL", 4, 52, 284, 20,
                "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n");
    // Written out by hand instead of through MenuFrame, with an extent and z-order of its own. The
    // height of 76 holds the buttons down to 48 and the text line from 52 to 72.
    return std::string("<FRAME>\n<ACCESSID>MENUBUTTONS</ACCESSID>\n<PATHID>Menubuttons</PATHID>\n") +
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" + MenuExtent(980, 94, 292, 76) +
           "<HIDDEN>1</HIDDEN>\n<ZORDER>150</ZORDER>\n" + Updates("UPDATE_MENUBUTTONS") + inside + "</FRAME>\n";
}
} // namespace

// Writes the wheel picture, gathers the expected names of the four dialogs, then builds, checks
// and writes each in turn. The first failure returns false and leaves the files written before it
// in place.
bool WriteProductionMenus(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    // An existing folder is fine. A folder that cannot be created throws here instead of returning
    // false.
    std::filesystem::create_directories(folder);
    if (!WriteFlatLayout(root, "final/objectmenus/production_wheel.bg2", {{"Background", 5, 0}}))
        return false;
    const auto write = [&](const char* file, const std::string& dialog, const std::set<std::string>& names) {
        // The check comes first, so a dialog that lacks a name is reported and not written over
        // the file on disk.
        return HoldsAll(dialog, names, file) && WriteText(folder / file, dialog);
    };
    std::set<std::string> manufactory;
    std::set<std::string> marine;
    std::set<std::string> buttons;
    std::set<std::string> military;
    {
        // The macros insert into names, so each block binds that word to its own set; the braces
        // let the next block bind it anew.
        std::set<std::string>& names = manufactory;
        QUOR_MANUFACTORY_MENU_ELEMENTS(QUOR_GEN_PM_NAMED, QUOR_GEN_PM_FAMILY)
    }
    {
        std::set<std::string>& names = marine;
        QUOR_MARINE_BUILDING_MENU_ELEMENTS(QUOR_GEN_PM_NAMED, QUOR_GEN_PM_FAMILY)
    }
    {
        std::set<std::string>& names = military;
        QUOR_MILITARY_BUILDING_MENU_ELEMENTS(QUOR_GEN_PM_NAMED, QUOR_GEN_PM_FAMILY)
    }
    {
        std::set<std::string>& names = buttons;
        QUOR_MENU_BUTTONS_ELEMENTS(QUOR_GEN_PM_NAMED, QUOR_GEN_PM_FAMILY)
    }
    // The chain stops at the first false, and the dialogs after it are not even built, as each is
    // an argument of its own call.
    return write("objectmenu_manufactory.dlg", ManufactoryMenu(), manufactory) &&
           write("objectmenu_marine_building.dlg", MarineBuildingMenu(), marine) &&
           write("objectmenu_military_building.dlg", MilitaryBuildingMenu(), military) &&
           write("menubuttons.dlg", MenuButtons(), buttons);
}
