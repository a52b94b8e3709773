// The quest log: the category caption with its filter button and cards, the
// five sort buttons, the scrolled list of quest entries, the helper page
// with its two page buttons, and the victory panel with its header cards.
// The frame asks its listener for the list, the helper page and the victory
// rows at every drawing. The entries themselves are made at run time from
// the templates written here.

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>

namespace
{

// Builds the quest log's definition files as text and writes them below a given root. Small
// helpers wrap one window each, the section functions nest those into a block, and WriteQuestmenu
// joins the blocks into one frame. It then writes the frame, the templates and the flash sequence
// in that order, stopping at the first failure. The sections share these extents, so a changed
// height moves what lies below it.
constexpr int32 kWidth = 420;
constexpr int32 kListTop = 70;
constexpr int32 kListHeight = 380;
// Each section starts 10 below the end of the one above: the helper page at 70 + 380 + 10 = 460,
// the victory panel at 460 + 200 + 10 = 670, and the frame ends at 670 + 160 + 10 = 840. The list
// height is used only for this sum; no window is written with it.
constexpr int32 kHelperTop = kListTop + kListHeight + 10;
constexpr int32 kHelperHeight = 200;
constexpr int32 kVictoryTop = kHelperTop + kHelperHeight + 10;
constexpr int32 kVictoryHeight = 160;
constexpr int32 kHeight = kVictoryTop + kVictoryHeight + 10;
// With the sections placed at left 10, 400 leaves a margin of 10 on both sides of the 420 wide
// frame.
constexpr int32 kEntryWidth = 400;
constexpr int32 kHeaderHeight = 40;

std::string Label(const std::string& id, int32 left, int32 top, int32 width, int32 height, bool hidden,
                  const std::string& inner)
{
    return DefinitionWindow("LABEL", id, "LABEL_DEFAULT", left, top, width, height, hidden, inner);
}

std::string Button(const std::string& id, int32 left, int32 top, int32 width, int32 height, const std::string& inner)
{
    return DefinitionWindow("BUTTON", id, "BUTTON_DEFAULT", left, top, width, height, false, inner);
}

// The layout keys are put before the inner text, so a caller passes only the child windows.
std::string Box(const std::string& id, int32 left, int32 top, int32 width, int32 height, bool hidden,
                const std::string& inner)
{
    return DefinitionWindow("BOXLAYOUT", id, "", left, top, width, height, hidden,
                            "<TRANSPARENT>1</TRANSPARENT>\n<YSPACE>2</YSPACE>\n" + inner);
}

std::string Cards(const std::string& id, int32 left, int32 top, int32 width, int32 height, const std::string& inner)
{
    return DefinitionWindow("CARDLAYOUT", id, "", left, top, width, height, false, inner);
}

std::string SortButtons()
{
    // The two arrays run in parallel and the loop below counts to a fixed 5, so a new sort key
    // needs its text at the same index and a higher bound.
    static const char* const kKeys[] = {"TYPE", "TIME", "QUESTGIVER", "STATUS", "CHRONOLOGIC"};
    static const int32 kSortTexts[] = {104990, 104991, 104992, 104993, 104994};
    std::string buttons;
    // The key serves both as name suffix and as action argument: index 1 gives
    // QUESTMENU_SORT_TIME, which sends SORT_QUESTS with TIME. The lefts run 10, 90, 170, 250, 330,
    // so the last button ends at 406, inside the frame.
    for (int32 i = 0; i < 5; ++i)
        buttons += Button(std::string("QUESTMENU_SORT_") + kKeys[i], 10 + i * 80, 40, 76, 24,
                          "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kSortTexts[i]) + "</TEXTGUID>\n</TEXTSETTING>\n" +
                              Handler("OnLeftClick", {{"SORT_QUESTS", kKeys[i]}}));
    return buttons;
}

std::string HelperPage()
{
    // The lowest child ends at 108 + 60 = 168, within the body box's height of 170; the page
    // buttons start below that at 174 and end at 198 of the page's 200.
    const std::string body =
        Label("HELPERQUEST_QUESTGIVER", 0, 0, 40, 40, false, "") +
        Label("HELPERQUEST_TITLE", 44, 0, 300, 24, false, "") +
        Label("HELPERQUEST_STATUSICON", 350, 0, 24, 24, true, "") +
        Label("HELPERQUEST_INFO_TEXT", 0, 44, kEntryWidth, 60, false, "") +
        Label("HELPERQUEST_STORY_TEXT", 0, 108, kEntryWidth, 60, false, "");
    // The page starts hidden. Both buttons send the same action and differ only in the signed
    // step, -1 for back and 1 for next.
    return Label("QUESTMENU_HELPERQUEST", 10, kHelperTop, kEntryWidth, kHelperHeight, true,
                 Box("HELPERQUEST_BODYBOX", 0, 0, kEntryWidth, 170, false, body) +
                     Button("HELPERQUEST_PREV", 0, 174, 60, 24,
                            Caption(kItemsBackText) + Handler("OnLeftClick", {{"TOGGLE_HELPERQUEST", "-1"}})) +
                     Button("HELPERQUEST_NEXT", kEntryWidth - 60, 174, 60, 24,
                            Caption(kItemsNextText) + Handler("OnLeftClick", {{"TOGGLE_HELPERQUEST", "1"}})));
}

std::string VictoryPanel()
{
    // Seven header cards share one extent, and only the default one starts visible, so that the
    // scenario headers 1 to 6 don't draw over it at first.
    std::string headers = Label("QUESTMENU_VICTORY_HEADERTEXT_DEFAULT", 0, 0, kEntryWidth, 24, false, "");
    for (int32 i = 1; i <= 6; ++i)
        headers += Label("QUESTMENU_VICTORY_HEADERTEXT_SCENARIO" + std::to_string(i), 0, 0, kEntryWidth, 24, true, "");
    // The panel starts hidden and its body box empty. The box takes what the 24 high header and a
    // gap of 4 leave: 160 - 28 = 132.
    return Label("QUESTMENU_VICTORYCONDITIONS", 10, kVictoryTop, kEntryWidth, kVictoryHeight, true,
                 Cards("QUESTMENU_VICTORY_HEADERTEXT", 0, 0, kEntryWidth, 24, headers) +
                     Box("VICTORY_CONDITIONS_BODYBOX", 0, 28, kEntryWidth, kVictoryHeight - 28, false, ""));
}

std::string Extent(int32 width, int32 height) { return MenuExtent(0, 0, width, height); }

// The window templates of an entry, its lines and the victory rows.
TemplateList Templates()
{
    const std::string label = "<TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>\n";
    const std::string box = "<YSPACE>2</YSPACE>\n";
    const std::string header =
        "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" + Extent(kEntryWidth, kHeaderHeight);
    TemplateList list;
    // Appends to the list by reference, so the templates keep the order of the calls below.
    const auto add = [&](const std::string& id, const std::string& inner) { list.emplace_back(id, inner); };
    // An entry starts as high as its header plus the 6 of the progress bar, 46 in all; the body
    // box of the next template begins at exactly that offset.
    add("QUESTMENU_ENTITY", label + Extent(kEntryWidth, kHeaderHeight + 6));
    add("QUESTMENU_BODYBOX", box + MenuExtent(0, kHeaderHeight + 6, kEntryWidth, 100));
    add("QUESTMENU_TOPIC_TEMPLATE", label + Extent(kEntryWidth, 40));
    add("QUESTMENU_TOPIC_ICON_TEMPLATE", label + Extent(40, 40));
    // Starts at 44, past the 40 wide topic icon and a gap of 4, and so is 400 - 44 = 356 wide. The
    // topic line templates further down use the same width.
    add("QUESTMENU_TOPIC_BOX", box + MenuExtent(44, 0, kEntryWidth - 44, 40));
    add("QUESTMENU_BODYTEXT", label + Extent(kEntryWidth, 60));
    add("QUESTMENU_BODYREWARD_CAPTION", label + Extent(kEntryWidth, 24));
    add("QUESTMENU_REWARD_BOX", box + MenuExtent(0, 24, kEntryWidth, 24));
    add("QUESTMENU_TIMER_TEMPLATE", label + Extent(kEntryWidth, 20));
    add("QUESTMENU_HEADER", header);
    // The main and side quest headers extend the plain header's text, so a change to its size or
    // base template reaches all three.
    add("QUESTMENU_HEADER_MAINQUEST",
        header + "<BACKGROUND>data/config/gui/backgrounds/final/general_frames/MessageButtonGold.bg2</BACKGROUND>\n");
    add("QUESTMENU_HEADER_SIDEQUEST",
        header + "<BACKGROUND>data/config/gui/backgrounds/final/general_frames/MessageButtonSilver.bg2</BACKGROUND>\n");
    // The header's labels let the pointer through to the header.
    const std::string onHeader = label + "<TRANSPARENT>1</TRANSPARENT>\n";
    add("QUESTMENU_TYPE", onHeader + Extent(40, 40));
    add("QUESTMENU_QUESTGIVER", onHeader + MenuExtent(44, 0, 40, 40));
    // Type icon and quest giver take 40 each with a gap of 4 after each, so the name starts at 88
    // and has 312 left.
    add("QUESTMENU_QUESTNAME", onHeader + MenuExtent(88, 0, kEntryWidth - 88, kHeaderHeight));
    add("QUESTMENU_HEADERTEXT", onHeader + Extent(kEntryWidth - 88, kHeaderHeight));
    // The three progress templates must keep the same extent, the strip from 40 to 46 right under
    // the header; only the bar colour tells them apart.
    add("QUESTMENU_PROGRESS", MenuExtent(0, kHeaderHeight, kEntryWidth, 6) + "<MAXVALUE>100</MAXVALUE>\n");
    add("QUESTMENU_PROGRESS_WARNING", MenuExtent(0, kHeaderHeight, kEntryWidth, 6) +
                                          "<MAXVALUE>100</MAXVALUE>\n<BARCOLOR>12595232</BARCOLOR>\n");
    add("QUESTMENU_PROGRESS_RESOLVED", MenuExtent(0, kHeaderHeight, kEntryWidth, 6) +
                                           "<MAXVALUE>100</MAXVALUE>\n<BARCOLOR>3186752</BARCOLOR>\n");
    add("QUESTMENU_TOPIC_PANEL_TEMPLATE", label + Extent(kEntryWidth - 44, 24));
    // Hidden in the template itself, so a line made from it starts without the solved mark until
    // something shows it.
    add("QUESTMENU_SOLVED_SUBQUEST_ICON", label + "<HIDDEN>1</HIDDEN>\n" + Extent(20, 20));
    add("QUESTMENU_TOPIC_TEXT_TEMPLATE", label + MenuExtent(24, 0, kEntryWidth - 68, 24));
    add("QUESTMENU_TOPIC_WARES_BOX", box + Extent(kEntryWidth - 44, 24));
    // Wares to get and rewards get the same three templates under their own prefix, for example
    // QUESTMENU_REWARD_ICON. The text starts at 28, past the 24 wide icon, and ends at 216 of the
    // panel's 220.
    for (const char* base : {"QUESTMENU_WARESTOGET", "QUESTMENU_REWARD"}) {
        add(std::string(base) + "_PANEL", label + Extent(220, 24));
        add(std::string(base) + "_ICON", label + Extent(24, 24));
        add(std::string(base) + "_TEXT", label + MenuExtent(28, 0, 188, 24));
    }
    add("QUESTMENU_OR_SEPARATOR", label + Extent(kEntryWidth, 16));
    add("QUESTMENU_VICTORY_CONDITION_PANEL", box + Extent(kEntryWidth, 40));
    add("QUESTMENU_VICTORY_CONDITION_TEXT", label + Extent(kEntryWidth, 40));
    add("QUESTMENU_CONDITIONS_AND_RESULT_PANEL", label + Extent(kEntryWidth, 24));
    add("QUESTMENU_CONDITION_PANEL", label + Extent(kEntryWidth - 80, 24));
    // Begins at 320, where the condition panel ends, so the two fill the 400 wide row without
    // overlap.
    add("QUESTMENU_RESULT_PANEL", label + MenuExtent(kEntryWidth - 80, 0, 80, 24));
    add("QUESTMENU_SOLVED_ICON", label + "<HIDDEN>1</HIDDEN>\n" + MenuExtent(kEntryWidth - 24, 0, 24, 24));
    return list;
}

// A new sub-quest's line flashes its entry's header once.
std::string NewSubquestSequence()
{
    // Alpha is passed as text and so lands in the file exactly as given here.
    const auto key = [](int32 time, const char* alpha) {
        return "<keyframe>\n<time>" + std::to_string(time) + "</time>\n<alpha>" + alpha + "</alpha>\n</keyframe>\n";
    };
    // The last key lies at the duration, 600, and repeats the first alpha, so the header dips to
    // 0.4 at 300 and ends as it began.
    return "<sequence>\n<duration>600</duration>\n<track>\n" + key(0, "1.0") + key(300, "0.4") + key(600, "1.0") +
           "</track>\n</sequence>\n";
}

} // namespace

bool WriteQuestmenu(const std::filesystem::path& root)
{
    // Both category captions share one extent, with only the active quests' card visible at first.
    const std::string categories = Cards("QUESTCATEGORY_CARDS", 10, 10, 200, 24,
                                         Label("QUESTMENU_CATEGORY_ACTIVE_QUESTS", 0, 0, 200, 24, false, Caption(104995)) +
                                             Label("QUESTMENU_CATEGORY_INACTIVE_QUESTS", 0, 0, 200, 24, true, Caption(104996)));
    // Scroll box and inner box are both written 40 high and empty; the entries come in at run
    // time.
    const std::string list =
        Label("QUESTMENU_QUEST_SCROLLBOX", 10, kListTop, kEntryWidth, 40, false,
              Box("QUESTMENU_QUEST_BOX", 0, 0, kEntryWidth, 40, false, ""));
    const std::string menu =
        "<FRAME>\n<ACCESSID>QUESTMENU</ACCESSID>\n<PATHID>QUESTMENU</PATHID>\n"
        "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(40, 100, kWidth, kHeight) + "<HIDDEN>1</HIDDEN>\n<ZORDER>160</ZORDER>\n" +
        Handler("OnRender",
                {{"UPDATE_QUESTMENU", ""}, {"UPDATE_HELPERQUEST", ""}, {"UPDATE_VICTORY_CONDITIONS", ""}}) +
        categories +
        Label("QUESTCATEGORY_NAME", 220, 10, 130, 24, false, "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n") +
        Button("TOGGLE_QUESTTYPE_BTN", kWidth - 60, 10, 50, 24,
               Caption(104997) + Handler("OnLeftClick", {{"TOGGLE_QUESTFILTER", ""}})) +
        SortButtons() + list + HelperPage() + VictoryPanel() + "</FRAME>\n";
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    const std::filesystem::path sequences = root / "data/config/gui/sequences";
    // Existing folders are left as they are, but a folder that can't be made throws instead of
    // returning false.
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(sequences);
    // The chain stops at the first failed write and returns false; files written before it stay on
    // disk.
    return WriteText(folder / "questmenu.dlg", menu) && WriteTemplateFiles(folder, Templates()) &&
           WriteText(sequences / "QuestMenuNewSubquest.xml", NewSubquestSequence());
}
