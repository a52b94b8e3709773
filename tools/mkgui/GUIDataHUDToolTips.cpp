#include "GUIDataParts.h"

#include <map>
#include <string>

namespace
{
// The HUD's own buttons with the texts of their tool tips; the buttons whose
// tool tips the menus set (build menu entries, action bar slots) are not here.
const std::map<std::string, int32>& HUDToolTipTexts()
{
    static const std::map<std::string, int32> texts = {
        // The info bar: a ware's icon names its ware.
        {"INFOBAR_WARE_ICON1", 158130}, {"INFOBAR_WARE_ICON2", 158130}, {"INFOBAR_WARE_ICON3", 158130},
        {"INFOBAR_WARE_ICON4", 158130}, {"INFOBAR_WARE_ICON5", 158130},
        {"SHOW_HONOUR_BREAKDOWN_BUTTON", 158140}, {"SHOW_TRADE_LOG_BUTTON", 158141},
        // The minimap and the action button book.
        {"MINIMAP_FORCE_NORTH", 158142}, {"MINIMAP_SELECT_NEXT_SHIP_BUTTON", 158143},
        {"MINIMAP_SELECT_NEXT_WAREHOUSE_BUTTON", 158144}, {"SELECT_NEXT_SHIP_BUTTON", 158143},
        {"SHOW_BALANCE_BREAKDOWN_BUTTON", 158173}, {"SHOW_RESIDENTS_BREAKDOWN_BUTTON", 158174},
        {"SELECT_NEXT_WAREHOUSE_BUTTON", 158144}, {"GAMESPEED_DECREASE_BUTTON", 158145}, {"PAUSE_BUTTON", 158146},
        {"GAMESPEED_INCREASE_BUTTON", 158147}, {"QUICKSAVE_BUTTON", 158148}, {"QUICKLOAD_BUTTON", 158149},
        {"SCREENSHOT_BUTTON", 158150}, {"POSTCARDVIEW_BUTTON", 158151},
        // The menu buttons and the full-screen dialogs bar.
        {"BUILDMENU_BUTTON", 158152}, {"TEAR_DOWN_BUTTON", 158153}, {"CULTURE_MENU_BUTTON", 158154},
        {"DIPLOMACYMENU_BUTTON", 158155}, {"STRATEGY_MAP_BUTTON", 158156}, {"FULLSCREEN_DIALOGS_BUTTON", 158157},
        {"ACTION_BUTTON_BOOK_BUTTON", 158158}, {"PIPETTE_BUTTON", 158159}, {"QUESTLOG_BUTTON", 158160},
        {"OBJECT_LIST_BUTTON", 158161}, {"INGAME_OPTIONS_BUTTON", 158162},
        // The build menu's own buttons.
        {"TOGGLE_BUILDTYPE_BTN", 158163}, {"STARTREMOVE", 158153}, {"STARTPIPETTE", 158159}, {"ENDBUILD", 158164},
        // The quest log.
        {"TOGGLE_QUESTTYPE_BTN", 158165}, {"QUESTMENU_SORT_TYPE", 158166}, {"QUESTMENU_SORT_TIME", 158167},
        {"QUESTMENU_SORT_QUESTGIVER", 158168}, {"QUESTMENU_SORT_STATUS", 158169},
        {"QUESTMENU_SORT_CHRONOLOGIC", 158170}, {"HELPERQUEST_PREV", 158171}, {"HELPERQUEST_NEXT", 158172},
    };
    return texts;
}
} // namespace

std::string StateToolTips(int32 text)
{
    std::string keys;
    for (const char* block : {"TOOLTIP", "TOOLTIP_DISABLED", "TOOLTIP_PRESSED"})
        keys += std::string("<") + block + ">\n<TEXT>" + std::to_string(text) + "</TEXT>\n</" + block + ">\n";
    return keys;
}

std::string WithHUDToolTips(const std::string& dialog)
{
    std::string text = dialog;
    for (const auto& [name, tip] : HUDToolTipTexts()) {
        const std::string head = "<BUTTON>\n<ACCESSID>" + name + "</ACCESSID>\n";
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + head.size())) {
            // A button that names its own tool tip keeps it.
            const size_t end = text.find("</BUTTON>", at);
            const size_t own = text.find("<TOOLTIP>", at);
            if (own != std::string::npos && own < end)
                continue;
            text.insert(at + head.size(), StateToolTips(tip));
        }
    }
    return text;
}
