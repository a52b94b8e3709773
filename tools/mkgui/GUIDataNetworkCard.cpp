#include "GUIDataNetworkCard.h"

#include "GUIDataParts.h"
#include "menus/mainmenu/NetworkGameNames.h"

#include <map>

namespace
{
#define QUOR_GEN_TEXT(name, guid) [[maybe_unused]] constexpr int32 name = guid;
QUOR_NETWORK_GAME_TEXTS(QUOR_GEN_TEXT)
#undef QUOR_GEN_TEXT

std::string TextSetting(int32 guid, const char* font = nullptr)
{
    std::string text = "<TEXTSETTING>\n";
    if (guid != 0)
        text += "<TEXTGUID>" + std::to_string(guid) + "</TEXTGUID>\n";
    if (font != nullptr)
        text += std::string("<FONT>") + font + "</FONT>\n";
    return text + "</TEXTSETTING>\n";
}

std::string Button(const std::string& id, int32 left, int32 top, int32 width, int32 text, const char* event,
                   const std::string& parameter)
{
    return "<BUTTON>\n<ACCESSID>" + id + "</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(left, top, width, 50) + TextSetting(text, "Header") + Handler("OnLeftClick", {{event, parameter}}) +
           "</BUTTON>\n";
}

std::string Label(const std::string& id, int32 left, int32 top, int32 width, int32 height, const std::string& inner)
{
    return "<LABEL>\n<ACCESSID>" + id + "</ACCESSID>\n" + MenuExtent(left, top, width, height) + inner + "</LABEL>\n";
}
} // namespace

std::string NetworkGameCard(int32 width, int32 height)
{
    std::string windows = Label("MAIN_MENU_NETWORK_TITLE", 20, 10, 600, 30, TextSetting(kTextTitle, "Header"));
    // Hosting: one button per game size.
    const int32 hostTexts[] = {kTextHost2, kTextHost3, kTextHost4};
    for (int32 players = 2; players <= 4; ++players)
        windows += Button("MAIN_MENU_NETWORK_HOST_BUTTON" + std::to_string(players), 20, 60 + (players - 2) * 58, 360,
                          hostTexts[players - 2], "HOST_NETWORK_GAME", std::to_string(players));
    // Joining: the host's address and the join button. The field takes any
    // character (the default filter refuses the port's colon); the join
    // reads the address strictly.
    // The field is drawn on the button look, so a person sees where to type.
    windows += "<EDITFIELD>\n<ACCESSID>MAIN_MENU_NETWORK_ADDRESS_EDITFIELD</ACCESSID>\n" + MenuExtent(420, 60, 300, 50) +
               "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n"
               "<FILTERGUID>-1</FILTERGUID>\n<CHARACTERLIMIT>21</CHARACTERLIMIT>\n</EDITFIELD>\n";
    windows += Button("MAIN_MENU_NETWORK_JOIN_BUTTON", 740, 60, 240, kTextJoin, "JOIN_NETWORK_GAME", "");
    windows += Button("MAIN_MENU_NETWORK_LEAVE_BUTTON", 740, 118, 240, kTextLeave, "LEAVE_NETWORK_GAME", "");
    // What the session is doing, the hosted port and the players' slots.
    windows += Label("MAIN_MENU_NETWORK_STATUS", 20, 250, 960, 30, TextSetting(0));
    windows += Label("MAIN_MENU_NETWORK_PORT", 20, 290, 400, 30, TextSetting(0));
    for (int32 slot = 1; slot <= 4; ++slot)
        windows += Label("MAIN_MENU_NETWORK_SLOT" + std::to_string(slot), 20, 330 + (slot - 1) * 36, 600, 30,
                         "<HIDDEN>1</HIDDEN>\n" + TextSetting(0));
    // The host picks the game on the menu's cards, or the bundled map.
    windows += Button("MAIN_MENU_NETWORK_CAMPAIGN_BUTTON", 20, 500, 400, kTextCampaign, "NEXT", "MAIN_MENU_CARD_CAMPAIGN");
    windows += Button("MAIN_MENU_NETWORK_PRESETS_BUTTON", 20, 558, 400, kTextPresets, "NEXT",
                      "MAIN_MENU_CARD_ENDLESS_GAME_PRESETS");
    windows += Button("MAIN_MENU_NETWORK_MAP_BUTTON", 20, 616, 400, kTextBundledMap, "START_WORLD",
                      QUOR_NETWORK_GAME_BUNDLED_MAP);
    return std::string("<LABEL>\n<ACCESSID>") + QUOR_NETWORK_GAME_CARD + "</ACCESSID>\n" +
           "<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_card.bg2</BACKGROUND>\n" +
           MenuExtent(0, 0, width, height) + Handler("OnShow", {{"UPDATE_NETWORK_GAME_DIALOG", ""}}) + windows +
           "</LABEL>\n";
}

std::string NetworkGameStartButton()
{
    return Button(QUOR_NETWORK_GAME_START_BUTTON, 720, 90, 240, kTextTitle, "NEXT", QUOR_NETWORK_GAME_CARD);
}
