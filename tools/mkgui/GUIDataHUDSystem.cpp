// The HUD's system panels: the system messages panel at the top of the
// screen, whose icon card layout has one card per game speed and one for
// the screenshot notice, with the pause and postcard information texts
// under it; and the full-screen dialogs bar, whose buttons open the action
// book, the pipette, the quest log, the object list and the exit menu, and
// whose frame asks its listener for the buttons' state at every drawing;
// and the frame and label template of the floating messages over the world.

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>

namespace
{

// The system messages' texts.
constexpr int32 kPausedText = 108093;
constexpr int32 kPlayText = 108094;
constexpr int32 kFastForwardText = 108095;
constexpr int32 kSlowText = 108096;
constexpr int32 kScreenshotText = 108097;
constexpr int32 kPauseInfoText = 108098;
constexpr int32 kPostcardInfoText = 108099;

constexpr int32 kPanelWidth = 320;
constexpr int32 kIconHeight = 40;
constexpr int32 kInfoHeight = 30;

std::string TextLabel(const char* id, int32 textGUID, int32 top, int32 height, bool hidden)
{
    return DefinitionWindow("LABEL", id, "LABEL_DEFAULT", 0, top, kPanelWidth, height, hidden,
                            "<TRANSPARENT>1</TRANSPARENT>\n<TEXTSETTING>\n<TEXTGUID>" + std::to_string(textGUID) +
                                "</TEXTGUID>\n<FONT>Default</FONT>\n</TEXTSETTING>\n");
}

std::string SystemMessages()
{
    // A card's name is its label's access id: the listener selects it by
    // that. All start hidden: a shown screenshot card holds the speed
    // display back, so none may show before the first selection.
    const std::string cards = TextLabel("SYSTEMMESSAGE_GAMESPEED_PLAY", kPlayText, 0, kIconHeight, true) +
                              TextLabel("SYSTEMMESSAGE_GAMESPEED_PAUSE", kPausedText, 0, kIconHeight, true) +
                              TextLabel("SYSTEMMESSAGE_GAMESPEED_FASTFORWARD", kFastForwardText, 0, kIconHeight, true) +
                              TextLabel("SYSTEMMESSAGE_GAMESPEED_SLOW", kSlowText, 0, kIconHeight, true) +
                              TextLabel("SYSTEMMESSAGE_SCREENSHOT", kScreenshotText, 0, kIconHeight, true);
    const std::string icon = "<CARDLAYOUT>\n<ACCESSID>SYSTEMMESSAGE_ICON</ACCESSID>\n" +
                             MenuExtent(0, 0, kPanelWidth, kIconHeight) + cards + "</CARDLAYOUT>\n";
    const std::string inside =
        icon + TextLabel("SYSTEMMESSAGE_PAUSE_INFO_TEXT", kPauseInfoText, kIconHeight, kInfoHeight, true) +
        TextLabel("SYSTEMMESSAGES_POSTCARDVIEW_INFO_TEXT", kPostcardInfoText, kIconHeight + kInfoHeight, kInfoHeight,
                  true);
    // Under the info bar in the middle; it takes no click away from the world.
    return "<FRAME>\n<ACCESSID>SYSTEMMESSAGES</ACCESSID>\n<PATHID>Systemmessages</PATHID>\n" +
           MenuExtent((1280 - kPanelWidth) / 2, 100, kPanelWidth, kIconHeight + 2 * kInfoHeight) +
           "<HIDDEN>1</HIDDEN>\n<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>160</ZORDER>\n" + inside + "</FRAME>\n";
}

std::string FullscreenDialogsMenu()
{
    constexpr int32 kButton = 44;
    constexpr int32 kPitch = 48;
    // Each button with its icon: the book, the pipette, the quest log, the
    // object list, the options.
    struct SDialogButton
    {
        const char* m_Name;
        int32 m_Icon;
        std::pair<const char*, const char*> m_Action;
    };
    const SDialogButton buttons[] = {
        {"ACTION_BUTTON_BOOK_BUTTON", 7041, {"SETVISIBLE", "ACTION_BUTTON_BOOK_FRAME;toggle"}},
        {"PIPETTE_BUTTON", 7006, {"STARTPIPETTE", ""}},
        {"QUESTLOG_BUTTON", 7042, {"TOGGLE_MENU", "QUESTMENU"}},
        {"OBJECT_LIST_BUTTON", 7043, {"TOGGLE_MENU", "OBJECT_LIST_MENU"}},
        {"INGAME_OPTIONS_BUTTON", 7044, {"SETVISIBLE", "EXIT_GAME_MENU;true"}},
    };
    std::string row;
    int32 left = 4;
    for (const SDialogButton& button : buttons) {
        row += DefinitionWindow("BUTTON", button.m_Name, "BUTTON_DEFAULT", left, 4, kButton, kButton, false,
                                "<ICONGUID>" + std::to_string(button.m_Icon) + "</ICONGUID>\n<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                                    Handler("OnLeftClick", {{button.m_Action.first, button.m_Action.second}}));
        left += kPitch;
    }
    const int32 width = left;
    const std::string panel = DefinitionWindow("LABEL", "FULLSCREEN_DIALOGS_MAIN_PANEL", "", 0, 0, width,
                                               kButton + 8, false, "<TRANSPARENT>1</TRANSPARENT>\n" + row);
    // Below the menu buttons, which open and close it.
    return "<FRAME>\n<ACCESSID>FULLSCREEN_DIALOGS_MENU</ACCESSID>\n<PATHID>FullscreenDialogsMenu</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(980, 174, width, kButton + 8) + "<HIDDEN>1</HIDDEN>\n<ZORDER>200</ZORDER>\n" +
           Handler("OnShow", {{"UPDATE_FULLSCREEN_MENU_BUTTONS", ""}}) +
           Handler("OnRender", {{"UPDATE_FULLSCREEN_MENU_BUTTONS", ""}}) + panel + "</FRAME>\n";
}

// The action button book: a small frame of the HUD buttons a player may
// also drag onto the action bar. Each drawing refreshes the two game-speed
// buttons; the buttons whose command the HUD has run it on a click, the
// quick load, quick save and postcard view buttons act from the action bar.
std::string ActionButtonBook()
{
    constexpr int32 kWidth = 140;
    constexpr int32 kHeight = 40;
    struct SBookButton
    {
        const char* m_ID;
        int32 m_Caption;
        const char* m_Action;
        const char* m_Parameter;
    };
    const SBookButton buttons[] = {
        {"GAMESPEED_DECREASE_BUTTON", 104980, "GAMESPEED_DECREASE", ""},
        {"PAUSE_BUTTON", 104981, "SET_PAUSE", "toggle"},
        {"GAMESPEED_INCREASE_BUTTON", 104982, "GAMESPEED_INCREASE", ""},
        {"QUICKSAVE_BUTTON", 104983, nullptr, nullptr},
        {"QUICKLOAD_BUTTON", 104984, nullptr, nullptr},
        {"SCREENSHOT_BUTTON", 104985, "TAKE_SCREENSHOT", ""},
        {"POSTCARDVIEW_BUTTON", 104986, nullptr, nullptr},
        {"SELECT_NEXT_SHIP_BUTTON", 104987, "SELECT_NEXT_SHIP", ""},
        {"SELECT_NEXT_WAREHOUSE_BUTTON", 104988, "SELECT_NEXT_WAREHOUSE", ""},
    };
    std::string inside;
    int32 index = 0;
    for (const SBookButton& button : buttons) {
        std::string keys = "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(button.m_Caption) + "</TEXTGUID>\n</TEXTSETTING>\n" +
                           "<IS_DRAGGABLE>1</IS_DRAGGABLE>\n";
        if (button.m_Action != nullptr)
            keys += Handler("OnLeftClick", {{button.m_Action, button.m_Parameter}});
        inside += DefinitionWindow("BUTTON", button.m_ID, "BUTTON_DEFAULT", 10 + (index % 3) * (kWidth + 4),
                                   10 + (index / 3) * (kHeight + 4), kWidth, kHeight, false, keys);
        ++index;
    }
    const int32 width = 20 + 3 * kWidth + 2 * 4;
    const int32 height = 20 + 3 * kHeight + 2 * 4;
    // Below the full-screen dialogs bar, whose book button opens and closes it.
    return "<FRAME>\n<ACCESSID>ACTION_BUTTON_BOOK_FRAME</ACCESSID>\n<PATHID>ActionButtonBookFrame</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(1280 - width - 10, 240, width, height) + "<HIDDEN>1</HIDDEN>\n<ZORDER>200</ZORDER>\n" +
           Handler("OnRender", {{"UPDATE_ACTION_BUTTON_BOOK", ""}}) + inside + "</FRAME>\n";
}

// The floating messages over the world: an empty frame over the whole
// screen that takes no click, and the template its labels are made from.
constexpr int32 kMessageLabelWidth = 360;
constexpr int32 kMessageLabelHeight = 24;

std::string IngameMessagesFrame()
{
    return "<FRAME>\n<ACCESSID>INGAME_MESSAGES_FRAME</ACCESSID>\n<PATHID>IngameMessagesFrame</PATHID>\n" +
           MenuExtent(0, 0, 1280, 1024) + "<HIDDEN>1</HIDDEN>\n<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>90</ZORDER>\n" +
           "</FRAME>\n";
}

constexpr const char* kMessageSequence = "data/config/gui/sequences/ingamemessagefloat.xml";

std::string IngameMessageLabelTemplate()
{
    // Shown, a label plays its rise and fade; being blocking, the sequence
    // holds the hide that follows the show back until the fade has ended.
    return MenuExtent(0, 0, kMessageLabelWidth, kMessageLabelHeight) +
           "<TRANSPARENT>1</TRANSPARENT>\n<EVENT_REACTION_SEQUENCE>" + kMessageSequence +
           "</EVENT_REACTION_SEQUENCE>\n<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
}

// Three seconds readable while rising by two lines, then a second's fade.
std::string IngameMessageSequence()
{
    const auto key = [](int32 time, const char* alpha, int32 rise) {
        return "<keyframe>\n<time>" + std::to_string(time) + "</time>\n<alpha>" + alpha +
               "</alpha>\n<translation>\n<x>0</x>\n<y>" + std::to_string(-rise) + "</y>\n</translation>\n</keyframe>\n";
    };
    return "<sequence>\n<duration>4000</duration>\n<blocking>1</blocking>\n<track>\n" + key(0, "1.0", 0) +
           key(3000, "1.0", kMessageLabelHeight) + key(4000, "0.0", 2 * kMessageLabelHeight) +
           "</track>\n<marker>\n<name>OnShow</name>\n<time>0</time>\n</marker>\n</sequence>\n";
}

} // namespace

bool WriteHUDSystemPanels(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(root / "data/config/gui/sequences");
    return WriteText(folder / "systemmessages.dlg", SystemMessages()) &&
           WriteText(folder / "fullscreendialogsmenu.dlg", FullscreenDialogsMenu()) &&
           WriteText(folder / "actionbuttonbook.dlg", ActionButtonBook()) &&
           WriteText(folder / "ingamemessagesframe.dlg", IngameMessagesFrame()) &&
           WriteTemplateFiles(folder, {{"INGAME_MESSAGE_LABEL_TEMPLATE", IngameMessageLabelTemplate()}}) &&
           WriteText(root / kMessageSequence, IngameMessageSequence());
}
