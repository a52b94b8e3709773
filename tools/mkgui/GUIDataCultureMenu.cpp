// The culture menu, a part of quor_guidata's writers: three tabs in one
// group for the third parties, three rows of three feature buttons with
// their icons, level backgrounds and owned markers, one panel per row.

#include "tools/mkgui/GUIDataParts.h"

#include <string>

namespace
{
constexpr int32 kLeft = 300;
constexpr int32 kTop = 150;
constexpr int32 kWidth = 420;
constexpr int32 kHeight = 470;
constexpr int32 kRowTop = 60;
constexpr int32 kRowHeight = 130;
constexpr int32 kCellWidth = 130;
constexpr int32 kTabIcons[] = {7001, 7002, 7003};
// The culture icon until the menu shows the cell's feature.
constexpr int32 kFeatureIcon = 7001;
const std::string kPanel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
const std::string kMarkers = "<BACKGROUND>data/config/gui/backgrounds/final/culture/achievement_bg.bg2</BACKGROUND>\n";
const std::string kOwned = "<BACKGROUND>data/config/gui/backgrounds/final/culture/achievement_level.bg2</BACKGROUND>\n";

std::string N(int32 n) { return std::to_string(n); }

std::string Tabs()
{
    std::string tabs;
    for (int32 t = 0; t < 3; ++t)
        tabs += Element("BUTTON", "CULTURE_TAB_" + N(t + 1), 10 + t * 135, 10, 130, 40,
                        "<HIDDEN>1</HIDDEN>\n" + IconKey(kTabIcons[t]) +
                            "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>CULTURE_TAB_GROUP</GROUP>\n" +
                            Handler("OnLeftClick", {{"SELECT_CULTURE_TAB", N(t)}, {"UPDATE_CULTURE_MENU", ""}}));
    return tabs;
}

// Row r and column c counted from 1, as the element names count them; the
// button's event takes them from 0, as the table counts them.
std::string Cell(int32 r, int32 c)
{
    const std::string rc = N(r) + "_" + N(c);
    std::string markers;
    for (int32 k = 1; k <= 3; ++k)
        markers += Element("LABEL", "ACHIEVEMENT_BG_" + rc + "_" + N(k), 4 + (k - 1) * 40, 92, 36, 12, kMarkers) +
                   Element("LABEL", "ACHIEVEMENT_LEVEL_" + rc + "_" + N(k), 4 + (k - 1) * 40, 106, 36, 12,
                           "<HIDDEN>1</HIDDEN>\n" + kOwned);
    const int32 left = 10 + (c - 1) * (kCellWidth + 5);
    return Element("LABEL", "CULTURE_CELL_" + rc, left, 20, kCellWidth, kRowHeight - 24,
                   Element("BUTTON", "FEATURE_BUTTON_" + rc, 25, 4, 80, 80,
                           IconKey(kFeatureIcon) +
                           Handler("OnLeftClick", {{"BUY_MULTI_ACHIEVEMENT", N(r - 1) + ";" + N(c - 1)},
                                                   {"UPDATE_CULTURE_MENU", ""}})) +
                       Element("LABEL", "FEATURE_ICON_" + rc, 25, 4, 80, 80, "<HIDDEN>1</HIDDEN>\n") + markers);
}

std::string CultureMenu()
{
    std::string rows;
    for (int32 r = 1; r <= 3; ++r) {
        std::string cells;
        for (int32 c = 1; c <= 3; ++c)
            cells += Cell(r, c);
        rows += Element("LABEL", "FEATURE_LEVEL_PANEL" + N(r), 0, kRowTop + (r - 1) * kRowHeight, kWidth, kRowHeight,
                        kPanel + cells);
    }
    const std::vector<std::pair<std::string, std::string>> update = {{"UPDATE_CULTURE_MENU", ""}};
    const std::string handlers = Handler("OnShow", update) + Handler("OnRender", update);
    return MenuFrame("CULTURE_MENU", "CultureMenu", kLeft, kTop, kWidth, kHeight, handlers, Tabs() + rows);
}
} // namespace

bool WriteCultureMenu(const std::filesystem::path& root)
{
    // Each tab has a background pair (2 x tab, 2 x tab + 1 once its level is
    // open) and an owned marker (the tab's number), each on a cell of its own.
    const std::vector<SFlatBackground> markers = {{"Tab0", 1, 0}, {"Tab0Open", 1, 1}, {"Tab1", 1, 2},
                                                  {"Tab1Open", 1, 3}, {"Tab2", 1, 4}, {"Tab2Open", 1, 5}};
    const std::vector<SFlatBackground> owned = {{"Owned0", 2, 0}, {"Owned1", 2, 1}, {"Owned2", 2, 2}};
    return WriteFlatLayout(root, "final/culture/achievement_bg.bg2", markers) &&
           WriteFlatLayout(root, "final/culture/achievement_level.bg2", owned) &&
           WriteText(root / "data/config/gui/menudefinitions/culture_menu.dlg", CultureMenu());
}
