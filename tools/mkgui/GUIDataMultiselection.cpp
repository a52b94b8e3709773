// The multi-selection menu, a part of quor_guidata's writers: the fleet's
// name field, the members' grid as four box layouts of unit buttons with
// their hit point bars (one card per size class, as many buttons as the
// "MultiselectionThresholds" of the bundled GUI balancing add up to), the
// twelve multi-ship action buttons of the ship menu and their mode row.

#include "tools/mkgui/GUIDataParts.h"

#include <string>

namespace
{
const std::string kHidden = "<HIDDEN>1</HIDDEN>\n";
// Where the house menu stands: one object menu shows at a time.
constexpr int32 kLeft = 880;
constexpr int32 kTop = 280;
constexpr int32 kWidth = 380;
constexpr int32 kHeight = 540;
constexpr int32 kGridHeight = 330;
constexpr int32 kObjectIcon = 7020;
// The ship menu's actions of several ships are its own numbers + 100.
constexpr int32 kMultiShip = 100;
constexpr int32 kActionIcons[] = {7013, 7014, 152514, 7013, 7014, 152514, 7013, 7015, 7016, 7017, 7018, 7019};
const std::string kPanel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";

struct SSizeClass
{
    int32 m_Count;   // the class's threshold in the bundled GUI balancing
    int32 m_Columns; // buttons per row
};
// "VeryFew", "Few", "Many", "VeryMany": 106 buttons in all.
constexpr SSizeClass kClasses[] = {{6, 3}, {12, 4}, {30, 6}, {58, 8}};

std::string N(int32 n) { return std::to_string(n); }

std::string Grid()
{
    std::string cards;
    int32 button = 0;
    for (int32 c = 0; c < 4; ++c) {
        const SSizeClass& size = kClasses[c];
        const int32 width = kWidth / size.m_Columns - 4;
        const int32 rows = (size.m_Count + size.m_Columns - 1) / size.m_Columns;
        const int32 height = kGridHeight / rows - 4;
        std::string units;
        for (int32 i = 0; i < size.m_Count; ++i, ++button)
            units += Element("BUTTON", "MULTISELECTION_UNIT_BUTTON" + N(button), 0, 0, width, height,
                             kHidden + "<ICONGUID>" + N(kObjectIcon) + "</ICONGUID>\n" +
                                 Handler("OnLeftClick", {{"SELECT_MULTISELECTION_MEMBER", ""}}) +
                                 Handler("OnRightClick", {{"REMOVE_FROM_MULTISELECTION", ""}}) +
                                 Element("PROGRESSBAR", "MULTISELECTION_UNIT_HITPOINTS" + N(button), 2, height - 8,
                                         width - 4, 6, ""));
        const std::string box = "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>" + N(size.m_Columns) +
                                "</LINECOLUMNCOUNT>\n<XSPACE>4</XSPACE>\n<YSPACE>4</YSPACE>\n";
        cards += Element("BOXLAYOUT", "MULTISELECTION_FLEET_SIZE" + N(c), 0, 0, kWidth, kGridHeight,
                         (c == 0 ? std::string() : kHidden) + box + units);
    }
    return Element("CARDLAYOUT", "MULTISELECTION_FLEET_VIEW_CARDLAYOUT", 0, 70, kWidth, kGridHeight, cards);
}

std::string ShipActions()
{
    std::string actions;
    for (int32 i = 1; i <= 12; ++i)
        actions += Element("BUTTON", "MULTISHIP_ACTION" + N(i), 10 + ((i - 1) % 6) * 60, 410 + ((i - 1) / 6) * 40, 56,
                           36,
                           "<ICONGUID>" + N(kActionIcons[i - 1]) + "</ICONGUID>\n" +
                               Handler("OnLeftClick", {{"ACTIVATE_MOVEMODE", N(kMultiShip + i)}}));
    std::string modes;
    for (int32 i = 1; i <= 4; ++i)
        modes += Element("LABEL", "MULTISHIP_MODE" + N(i), 0, 0, 360, 20, (i == 1 ? std::string() : kHidden) + kPanel);
    return actions + Element("CARDLAYOUT", "MULTISHIP_PEARL_ROPE_BUTTON_CARD", 10, 494, 360, 20, modes);
}

std::string MultiselectionMenu()
{
    const std::string name = Element("BUTTON", "MULTISELECTION_OBJECT_BUTTON", 10, 10, 50, 50,
                                      "<ICONGUID>" + N(kObjectIcon) + "</ICONGUID>\n") +
                             Element("EDITFIELD", "MULTISELECTION_FLEET_NAME", 70, 20, 300, 30,
                                     "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n" +
                                         Handler("OnLeftClick", {{"ENABLE_FLEET_NAME_EDIT_MODE", ""}}) +
                                         Handler("OnAccept", {{"CHANGE_FLEET_NAME", ""}}) +
                                         Handler("OnKeyboardFocusLost", {{"CHANGE_FLEET_NAME", ""}}));
    const std::vector<std::pair<std::string, std::string>> update = {{"UPDATE_MULTISELECTION_MENU", ""}};
    const std::string handlers =
        Handler("OnShow", update) + Handler("OnGameSelection", update) + Handler("OnRender", update);
    return MenuFrame("OBJECTMENU_MULTISELECTION", "ObjectmenuMultiselection", kLeft, kTop, kWidth, kHeight, handlers,
                     name + Grid() + ShipActions());
}
} // namespace

bool WriteMultiselectionMenu(const std::filesystem::path& root)
{
    return WriteText(root / "data/config/gui/menudefinitions/objectmenu_multiselection.dlg", MultiselectionMenu());
}
