// The global information detail view "GLOBAL_INFO_DETAIL_VIEW" above the
// minimap: a card layout with the balance card (income, building, ship and
// army costs, the beggars' share, the balance, each a panel with its amount
// and bar) and the residents card (one panel per resident kind); each card's
// "OnShow" asks for its update. The bars' three backgrounds.

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>

namespace
{

constexpr int32 kWidth = 300;
constexpr int32 kRowHeight = 26;
constexpr const char* kText = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";

constexpr const char* kBar = "<BACKGROUND>data/config/gui/backgrounds/final/infopopup/infopopupbarYellow.bg2</BACKGROUND>\n";

// A balance row: the panel with the bar, the amount on the bar.
std::string Row(const std::string& stem, int32 index)
{
    return Element("LABEL", stem + "_PANEL", 8, 8 + index * kRowHeight, kWidth - 16, kRowHeight - 2,
                   Element("LABEL", stem + "_BACKGROUND", 0, 0, kWidth - 16, kRowHeight - 2,
                           kBar + Element("LABEL", stem + "_VIEW", 8, 0, kWidth - 32, kRowHeight - 2, kText)));
}

// A resident row: the bar with the kind's line, whose tags count the local
// player's residents of that kind each time the line is laid out anew.
std::string Panel(const char* name, int32 index, int32 text)
{
    return Element("LABEL", name, 8, 8 + index * kRowHeight, kWidth - 16, kRowHeight - 2,
                   kBar + Element("LABEL", std::string(name) + "_TEXT", 8, 0, kWidth - 32, kRowHeight - 2,
                                  "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) +
                                      "</TEXTGUID>\n<FONT>Default</FONT>\n<AUTOUPDATE>1</AUTOUPDATE>\n</TEXTSETTING>\n"));
}

std::string DetailView()
{
    std::string balance;
    int32 row = 0;
    for (const char* kind : {"MONEY_INCOME", "BUILDING_COST", "SHIP_COST", "ARMY_COST", "BEGGAR_COST", ""})
        balance += Row(std::string("GLOBAL_INFO_") + (kind[0] != '\0' ? kind : "BALANCE"), row++);
    // The peasants' row is always shown; the update shows the others as the
    // player reaches their kinds.
    const struct
    {
        const char* m_Name;
        int32 m_Text;
    } kinds[] = {{"GLOBAL_INFO_PEASANT_PANEL", 105000},       {"GLOBAL_INFO_CITIZEN_PANEL", 105001},
                 {"GLOBAL_INFO_PATRICIAN_PANEL", 105002},     {"GLOBAL_INFO_NOBLEMEN_PANEL", 105003},
                 {"GLOBAL_INFO_MILITARYCLAIM_PANEL", 105007}, {"GLOBAL_INFO_BEGGAR_PANEL", 105004},
                 {"GLOBAL_INFO_NOMAD_PANEL", 105005},         {"GLOBAL_INFO_AMBASSADOR_PANEL", 105006}};
    int32 index = 0;
    std::string residents;
    for (const auto& kind : kinds)
        residents += Panel(kind.m_Name, index++, kind.m_Text);
    const int32 height = 8 + 8 * kRowHeight + 8;
    // The cards are hidden until one is made current; the frame itself draws
    // nothing, since the tool bar shows it again with the HUD.
    const char* ground = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
    const std::string cards =
        Element("CARDLAYOUT", "GLOBAL_INFO_MAIN_CARDLAYOUT", 0, 0, kWidth, height,
                // The layout lets clicks through where no card shows: the
                // view stands with the HUD over the world and the build menu.
                std::string("<TRANSPARENT>1</TRANSPARENT>\n") +
                DefinitionWindow("LABEL", "GLOBAL_INFO_BALANCE_DETAIL_PANEL", "", 0, 0, kWidth, height, true,
                                 ground + Handler("OnShow", {{"UPDATE_BALANCE_DETAIL", ""}}) + balance) +
                    DefinitionWindow("LABEL", "GLOBAL_INFO_RESIDENTS_DETAIL_PANEL", "", 0, 0, kWidth, height, true,
                                     ground + Handler("OnShow", {{"UPDATE_RESIDENTS_DETAIL", ""}}) + residents));
    // Above the minimap (its frame stands at the bottom left, 260 high).
    return "<FRAME>\n<ACCESSID>GLOBAL_INFO_DETAIL_VIEW</ACCESSID>\n<PATHID>GlobalInfoDetailView</PATHID>\n" +
           MenuExtent(0, 1024 - 260 - height, kWidth, height) +
           "<HIDDEN>1</HIDDEN>\n<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>200</ZORDER>\n" + cards + "</FRAME>\n";
}

} // namespace

bool WriteGlobalInfo(const std::filesystem::path& root)
{
    const char* folder = "final/infopopup/";
    // Flat green, red and yellow cells of the colour sheets.
    const struct
    {
        const char* m_File;
        int32 m_Sheet;
        int32 m_Cell;
    } bars[] = {{"infopopupbarGreen.bg2", 2, 0}, {"infopopupbarRed.bg2", 1, 0}, {"infopopupbarYellow.bg2", 2, 7}};
    for (const auto& bar : bars)
        if (!WriteFlatLayout(root, (std::string(folder) + bar.m_File).c_str(), {{"normal", bar.m_Sheet, bar.m_Cell}}))
            return false;
    const std::filesystem::path menus = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(menus);
    return WriteText(menus / "global_info_detail_view.dlg", DetailView());
}
