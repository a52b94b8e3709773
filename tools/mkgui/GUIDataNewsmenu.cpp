// The news column at the right edge of the in-game screen: the message
// resizer, the message area with its button and label columns, the anchor
// bar, the quest area with its columns and the quest resizer, stacked in
// that order in the column's box. Every row of 20 binds its events with its
// row number: a click on the message button goes to the message's source, a
// right click deletes it, the pointer over it shows its text and pings its
// source; a click on a quest button selects the quest, the pointer over it
// shows its hints. The frame asks its listener for the view and the hovered
// reminder's hints at every drawing, and the quest log for its update.

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>

namespace
{

constexpr int32 kRows = 20;
constexpr int32 kRowHeight = 40;
constexpr int32 kRowSpace = 4;
constexpr int32 kColumnWidth = 210;
constexpr int32 kLabelWidth = 160;
constexpr int32 kHandleHeight = 12;
constexpr int32 kShownMessageRows = 5;
constexpr int32 kShownQuestRows = 4;

std::string Window(const char* keyword, const std::string& id, const std::string& templ, int32 left, int32 top,
                   int32 width, int32 height, bool hidden, const std::string& inner)
{
    return DefinitionWindow(keyword, id, templ, left, top, width, height, hidden, inner);
}

// Labels and boxes let the pointer through to the world and the menus under
// the column: only its buttons take clicks.
std::string Label(const std::string& id, int32 left, int32 top, int32 width, int32 height, bool hidden,
                  const std::string& inner)
{
    return Window("LABEL", id, "LABEL_DEFAULT", left, top, width, height, hidden,
                  "<TRANSPARENT>1</TRANSPARENT>\n" + inner);
}

// A handle the player drags: it only resizes the column.
std::string Handle(const std::string& container, const std::string& handle, int32 top)
{
    return Label(container, 0, top, kColumnWidth, kHandleHeight, true,
                 Window("BUTTON", handle, "BUTTON_DEFAULT", 80, 0, 50, kHandleHeight, false,
                        "<IS_DRAGGABLE>1</IS_DRAGGABLE>\n"));
}

// The rank labels of a Silver or Gold message: title, icon and body.
std::string RankLabel(const std::string& rank, const std::string& n)
{
    return Label(rank + "_MESSAGE_LABEL" + n, 0, 0, kLabelWidth, 140, true,
                 Label(rank + "_MESSAGE_TITLE" + n, 40, 0, 120, 20, false, "") +
                     Label(rank + "_MESSAGE_ICON" + n, 0, 0, 40, 40, false, "") +
                     Label(rank + "_MESSAGE_BODY" + n, 40, 20, 120, 120, false, ""));
}

std::string MessageHandlers(const std::string& n)
{
    return Handler("OnLeftClick", {{"SET_CAMERA_TO_MESSAGE_SOURCE", n}}) +
           Handler("OnRightClick", {{"DELETE_MESSAGE", n}}) +
           Handler("OnMouseEnter", {{"SHOW_NEWS_MESSAGE", n}, {"INITIATE_MINIMAP_SIGNAL", n}}) +
           Handler("OnMouseExit", {{"HIDE_NEWS_MESSAGE", n}});
}

std::string MessagePanel(const std::string& n)
{
    return Label("MESSAGE_PANEL" + n, 0, 0, kLabelWidth, kRowHeight, true,
                 Label("MESSAGE_LABEL" + n, 0, 0, kLabelWidth, kRowHeight, true, "") + RankLabel("SILVER", n) +
                     RankLabel("GOLD", n));
}

std::string QuestHandlers(const std::string& n)
{
    return Handler("OnLeftClick", {{"SELECT_QUEST", n}}) + Handler("OnMouseEnter", {{"SHOW_QUEST_HINTS", n + ";-1;0"}});
}

std::string QuestPanel(const std::string& n)
{
    return Label("QUEST_PANEL" + n, 0, 0, kLabelWidth, kRowHeight, true,
                 Label("QUEST_LABEL" + n, 0, 0, kLabelWidth, kRowHeight, true, ""));
}

// The 20 buttons of a column (returned) and their 20 panels.
std::string Rows(const char* buttonPrefix, std::string (*handlers)(const std::string&),
                 std::string (*panel)(const std::string&), std::string& panels)
{
    std::string buttons;
    for (int32 i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        buttons += Window("BUTTON", buttonPrefix + n, "MESSAGE_BUTTON_TEMPLATE", 0, 0, kRowHeight, kRowHeight, true,
                          handlers(n));
        panels += panel(n);
    }
    return buttons;
}

std::string Area(const std::string& area, const std::string& buttonBox, const std::string& labelBox, int32 top,
                 int32 rows, const std::string& buttons, const std::string& labels)
{
    const int32 height = rows * (kRowHeight + kRowSpace);
    return Label(area, 0, top, kColumnWidth, height, true,
                 Window("BOXLAYOUT", buttonBox, "NEWS_BUTTONBOX_TEMPLATE", 0, 0, kRowHeight, height, false,
                        "<TRANSPARENT>1</TRANSPARENT>\n" + buttons) +
                     Window("BOXLAYOUT", labelBox, "NEWS_BUTTONBOX_TEMPLATE", kRowHeight + 8, 0, kLabelWidth, height,
                            false, "<TRANSPARENT>1</TRANSPARENT>\n" + labels));
}

std::string Sequence(int32 duration, const std::string& keyframes)
{
    return "<sequence>\n<duration>" + std::to_string(duration) + "</duration>\n<track>\n" + keyframes +
           "</track>\n</sequence>\n";
}

std::string AlphaKey(int32 time, const char* alpha)
{
    return "<keyframe>\n<time>" + std::to_string(time) + "</time>\n<alpha>" + alpha + "</alpha>\n</keyframe>\n";
}

// A row moving up into its place from one row pitch below.
std::string MoveUp()
{
    const std::string from = "<keyframe>\n<time>0</time>\n<translation>\n<x>0</x>\n<y>" +
                             std::to_string(kRowHeight + kRowSpace) + "</y>\n</translation>\n</keyframe>\n";
    const std::string to = "<keyframe>\n<time>300</time>\n<translation>\n<x>0</x>\n<y>0</y>\n</translation>\n"
                           "</keyframe>\n";
    return Sequence(300, from + to);
}

} // namespace

bool WriteNewsmenu(const std::filesystem::path& root)
{
    std::string messageLabels;
    const std::string messageButtons = Rows("MESSAGE_BUTTON", &MessageHandlers, &MessagePanel, messageLabels);
    std::string questLabels;
    const std::string questButtons = Rows("QUEST_BUTTON", &QuestHandlers, &QuestPanel, questLabels);
    const int32 messagesTop = kHandleHeight;
    const int32 anchorTop = messagesTop + kShownMessageRows * (kRowHeight + kRowSpace);
    const int32 questsTop = anchorTop + kHandleHeight;
    const int32 questResizerTop = questsTop + kShownQuestRows * (kRowHeight + kRowSpace);
    const std::string column =
        Handle("NEWS_MESSAGE_RESIZER_CONTAINER", "NEWS_MESSAGE_RESIZER", 0) +
        Area("NEWS_MESSAGES", "NEWS_MESSAGE_BUTTON_BOX", "NEWS_MESSAGE_LABEL_BOX", messagesTop, kShownMessageRows,
             messageButtons, messageLabels) +
        Handle("NEWS_ANCHOR_CONTAINER", "NEWS_ANCHOR", anchorTop) +
        Area("NEWS_QUESTS", "NEWS_QUEST_BUTTON_BOX", "NEWS_QUEST_LABEL_BOX", questsTop, kShownQuestRows, questButtons,
             questLabels) +
        Handle("NEWS_QUEST_RESIZER_CONTAINER", "NEWS_QUEST_RESIZER", questResizerTop);
    const int32 height = questResizerTop + kHandleHeight;
    const std::string menu =
        // No frame background: only the rows show, so an empty column hides
        // nothing of the menu buttons and object menus on its side.
        "<FRAME>\n<ACCESSID>NEWSMENU</ACCESSID>\n<PATHID>NEWSMENU</PATHID>\n" +
        // Below the menu buttons and the full-screen dialogs' bar.
        MenuExtent(1280 - kColumnWidth - 10, 232, kColumnWidth, height) +
        // Under the object menus, which open on the same side.
        "<HIDDEN>1</HIDDEN>\n<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>150</ZORDER>\n" +
        // The quest log keeps the reminder rows current even while it is closed.
        Handler("OnRender",
                {{"UPDATE_MESSAGE_VIEW", ""}, {"UPDATE_QUEST_REMINDER_PINGS", ""}, {"UPDATE_QUESTMENU", ""}}) +
        Label("NEWSMENU_NEWSBOX", 0, 0, kColumnWidth, height, false, column) + "</FRAME>\n";
    const std::string buttonBackground = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
    const std::string buttonExtent = MenuExtent(0, 0, kRowHeight, kRowHeight);
    const TemplateList templates = {
        {"MESSAGE_BUTTON_TEMPLATE", buttonBackground + buttonExtent},
        {"MESSAGE_BUTTON_MAINQUEST_TEMPLATE",
         "<BACKGROUND>data/config/gui/backgrounds/final/general_frames/MessageButtonGold.bg2</BACKGROUND>\n" +
             buttonExtent},
        {"MESSAGE_BUTTON_SIDEQUEST_TEMPLATE",
         "<BACKGROUND>data/config/gui/backgrounds/final/general_frames/MessageButtonSilver.bg2</BACKGROUND>\n" +
             buttonExtent},
        {"NEWS_BUTTONBOX_TEMPLATE", "<YSPACE>" + std::to_string(kRowSpace) + "</YSPACE>\n"}};
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    const std::filesystem::path sequences = root / "data/config/gui/sequences";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(sequences);
    // The text of a new message shows for a while, then fades.
    const std::string fadeOut = Sequence(4000, AlphaKey(0, "1.0") + AlphaKey(3000, "1.0") + AlphaKey(4000, "0.0"));
    // The bar's three looks and the three ranks' buttons, each a cell of its own.
    const char* const frames = "final/general_frames/";
    const auto flat = [&](const char* file, int32 sheet, int32 cell) {
        return WriteFlatLayout(root, (std::string(frames) + file).c_str(), {{"normal", sheet, cell}});
    };
    return WriteText(folder / "newsmenu.dlg", menu) && WriteTemplateFiles(folder, templates) &&
           WriteText(sequences / "MessageTextFadeOut.xml", fadeOut) &&
           WriteText(sequences / "MoveUpMessages.xml", MoveUp()) && WriteText(sequences / "MoveUpQuests.xml", MoveUp()) &&
           flat("MessageBarCenter.bg2", 2, 1) && flat("MessageBarCenterTopOnly.bg2", 2, 2) &&
           flat("MessageBarCenterBottomOnly.bg2", 2, 3) && flat("MessageButtonNormal.bg2", 3, 0) &&
           flat("MessageButtonSilver.bg2", 3, 4) && flat("MessageButtonGold.bg2", 3, 7);
}
