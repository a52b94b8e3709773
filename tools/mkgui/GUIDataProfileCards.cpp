/*
 * Lays out the insides of seven main menu cards as dialog text and supplies the click keys of
 * their tab buttons. ProfileCardsWindows makes one writer over the caller's window table and name
 * set and passes it to every card function, which nests windows by handing the text of the
 * children to the parent. TabPanes and CharacterTabs tie tab buttons to panes; the cards and
 * ProfileCardTabKeys both read them, so their order and names have to agree with the captions and
 * grids in the cards. Repeated windows are a stem and a number, and the code that reads a number
 * back depends on that form. The difficulty panes are shared with the wizard, told apart by a
 * suffix.
 */
#include "GUIDataProfileCards.h"

#include "GUIDataParts.h"

#include <utility>
#include <vector>

namespace
{
// Numbers of texts, not the words themselves. kPointsText goes through TagText and
// kDifficultyRangeText into a tool tip; the others become captions.
constexpr int32 kChooseText = 153513;
constexpr int32 kBuyText = 153506;
constexpr int32 kEasyText = 104972;
constexpr int32 kMediumText = 104973;
constexpr int32 kHardText = 104974;
constexpr int32 kStartGameText = 104935;
constexpr int32 kPointsText = 158101;
constexpr int32 kOrnamentsText = 158102;
constexpr int32 kPortraitsText = 158103;
constexpr int32 kColoursText = 158104;
constexpr int32 kEmblemsText = 158105;
constexpr int32 kAchievementsText = 158106;
constexpr int32 kTitleText = 158107;
constexpr int32 kProfilesText = 158108;
constexpr int32 kMedalsText = 158109;
constexpr int32 kTitlesText = 158110;
constexpr int32 kActivationsText = 158111;
constexpr int32 kNoEmblemText = 158112;
constexpr int32 kNoTitleText = 158113;
constexpr int32 kDiplomacyText = 158114;
constexpr int32 kEconomyText = 158115;
constexpr int32 kPresetsText = 158116;
constexpr int32 kProfileText = 158117;
constexpr int32 kQuestsText = 158118;
constexpr int32 kHiddenText = 158119;
constexpr int32 kProText = 158120;
constexpr int32 kLastGameText = 158121;
constexpr int32 kOwnSettingsText = 158122;
constexpr int32 kDifficultyRangeText = 158124;
constexpr int32 kScreenshotsText = 158125;
constexpr int32 kSavegamesText = 158126;
constexpr int32 kScenariosText = 158127;
constexpr int32 kSharedScenariosText = 158128;

// The three fields set a font but no text number, so such a label has no words until the menu
// writes them. Unlike Caption, they suit windows whose text is known only at run time.
const std::string kField = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
const std::string kHeaderField = "<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n";
// Line breaks are switched on for the medals' task and statistics, which have boxes several lines
// high.
const std::string kWrappedField = "<TEXTSETTING>\n<FONT>Default</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n";
const std::string kPanel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
// The picture behind colour offers; OfferSlot uses it when a grid sets m_Swatch.
const std::string kSwatch = "<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_color_swatch.bg2</BACKGROUND>\n";
const std::string kHidden = "<HIDDEN>1</HIDDEN>\n";
// A label on a button lets clicks through to it.
const std::string kThrough = "<TRANSPARENT>1</TRANSPARENT>\n";
// Lets a background share its button's rectangle without covering it, as the preset entries and
// the choice of no title do.
const std::string kBehind = "<ZORDER>-1</ZORDER>\n";

// Names a text by number and sets it in the header font; the quick start buttons use it.
std::string HeaderCaption(int32 text)
{
    return "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) + "</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n";
}

// A tool tip, too, carries the number of its text and not the words.
std::string ToolTip(int32 text)
{
    return "<TOOLTIP>\n<TEXT>" + std::to_string(text) + "</TEXT>\n</TOOLTIP>\n";
}

// A tab strip: the buttons in a row with their captions, and under them the
// 2B + 1 pieces the menu dresses after the toggled tab (an edge before each
// tab, the tab's stretch, the edge after the last).
std::string TabStrip(const SWriter& write, const std::string& buttonStem, const std::string& labelStem,
                     const std::vector<int32>& captions, int32 left, int32 top, int32 width)
{
    // The gap of 10 between two tabs is exactly the width of an edge piece, so the line under the
    // strip has no holes. Changing one means changing the other.
    const int32 pitch = width + 10;
    std::string text;
    const int32 tabs = static_cast<int32>(captions.size());
    // Button numbers start at 1, and ProfileCardTabKeys reads them back to find the pane. The
    // count of captions decides how many tabs there are, so it has to match the panes of strips
    // that have them.
    for (int32 k = 0; k < tabs; ++k)
        text += write(buttonStem + std::to_string(k + 1), left + k * pitch, top, width, 40,
                      Caption(captions[static_cast<size_t>(k)]));
    const std::string folder = "<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_tabs_";
    // Even pieces are edges, odd ones stretches. With four tabs of 230 from 20 there are nine: an
    // edge at 10, a stretch at 20, an edge at 250, a stretch at 260, and so on to the last edge at
    // 970. The first edge lies 10 left of the strip, so left has to be at least 10.
    for (int32 piece = 0; piece <= 2 * tabs; ++piece) {
        const int32 k = piece / 2;
        const bool stretch = piece % 2 == 1;
        // All pieces start in a picture for tabs not selected, every edge with the same one, since
        // the menu dresses them once a tab is toggled.
        text += write(labelStem + std::to_string(piece + 1), stretch ? left + k * pitch : left - 10 + k * pitch, top + 40,
                      stretch ? width : 10, 8,
                      folder + (stretch ? "nonselected_stretch" : "nonselected_outside_left") + ".bg2</BACKGROUND>\n");
    }
    return text;
}

// The offers of a tab: per slot a hidden label (the menu shows the slots it
// fills) with the offer's picture, its name and its button, in a grid.
struct SOfferGrid
{
    // The four stems each get the slot's number, from 1, appended. The grids are filled by
    // position, so reordering these members would silently swap window names.
    const char* m_Slot;
    const char* m_Picture;
    const char* m_Name;
    const char* m_Button;
    // Slots written; a last row that is not full is fine.
    int32 m_Count;
    int32 m_Columns;
    // The distance from one cell to the next, including a gap of 6, so a slot is 6 narrower and
    // lower than its cell.
    int32 m_CellWidth;
    int32 m_CellHeight;
    int32 m_ButtonText;
    // True for colours, which need a picture that can be tinted; the others get none here.
    bool m_Swatch;
};

std::string OfferSlot(const SWriter& write, const SOfferGrid& grid, int32 k, int32 left, int32 top)
{
    const std::string n = std::to_string(k + 1);
    // A cell of 118 by 124 gives a slot of 112 by 118: picture 104 by 62, name at 64, button at
    // 90. Name and button have fixed heights and the picture takes what is left, so a cell has to
    // be higher than 62.
    const int32 w = grid.m_CellWidth - 6;
    const int32 h = grid.m_CellHeight - 6;
    // The hidden key stands at the head of the slot's own inner text, so it hides the slot with
    // picture, name and button together.
    const std::string inside = kHidden + write(grid.m_Picture + n, 4, 0, w - 8, h - 56, grid.m_Swatch ? kSwatch : std::string()) +
                               write(grid.m_Name + n, 0, h - 54, w, 22, kField) +
                               write(grid.m_Button + n, 0, h - 28, w, 28, Caption(grid.m_ButtonText));
    return write(grid.m_Slot + n, left, top, w, h, inside);
}

// firstCell moves the slots along the grid without changing their numbers. With 1 and seven
// columns, slot 1 lands in the second cell and slot 7 opens the second row.
std::string OfferGrid(const SWriter& write, const SOfferGrid& grid, int32 firstCell = 0)
{
    std::string text;
    for (int32 k = 0; k < grid.m_Count; ++k) {
        const int32 cell = firstCell + k;
        text += OfferSlot(write, grid, k, 10 + (cell % grid.m_Columns) * grid.m_CellWidth,
                          10 + (cell / grid.m_Columns) * grid.m_CellHeight);
    }
    return text;
}

// Wide enough for each grid below: eight columns of 118 from 10 end at 954, five of 188 at 950,
// seven of 134 at 948 and six of 156 at 946.
constexpr int32 kPaneWidth = 960;

// The tabs of the cards with panes, in their buttons' order.
struct STabPanes
{
    // A button's name is this stem followed by its tab's number.
    const char* m_ButtonStem;
    const char* m_Panes;
    // Tab n shows entry n - 1. The list is empty where a strip has no panes and a click only asks
    // for an update, as with medals and titles.
    std::vector<const char*> m_Tabs;
    const char* m_Update;
};

const std::vector<STabPanes>& TabPanes()
{
    // ActivationsCard takes the first entry by index, so the activations have to stay in front.
    // The vector is built on the first call and kept, so references to its entries stay valid.
    static const std::vector<STabPanes> panes = {
        {"MAIN_MENU_ACTIVATIONS_TABS_BUTTON",
         "MAIN_MENU_ACTIVATIONS_TAB_PANES",
         {"MAIN_MENU_ACTIVATIONS_ORNAMENTS_TAB", "MAIN_MENU_ACTIVATIONS_PORTRAITS_TAB", "MAIN_MENU_ACTIVATIONS_COLORS_TAB",
          "MAIN_MENU_ACTIVATIONS_EMBLEMS_TAB"},
         "UPDATE_ACTIVATIONS_DIALOG"},
        {"MAIN_MENU_WEB_TABS_BUTTON",
         "MAIN_MENU_WEB_TAB_PANES",
         {"MAIN_MENU_WEB_SCREENSHOTS_TAB", "MAIN_MENU_WEB_SAVEGAMES_TAB", "MAIN_MENU_WEB_USERCONTENT_TAB"},
         "UPDATE_WEB_DIALOG"},
        {"MAIN_MENU_MEDALS_TABS_BUTTON", "", {}, "UPDATE_MEDALS_DIALOG"},
        {"MAIN_MENU_TITLES_TABS_BUTTON", "", {}, "UPDATE_TITLES_DIALOG"},
    };
    return panes;
}

// The character card's tab buttons with the panes they show.
const std::vector<std::pair<const char*, const char*>>& CharacterTabs()
{
    // CharacterCard pairs these with its captions by position; a new tab or another order has to
    // be carried over there.
    static const std::vector<std::pair<const char*, const char*>> tabs = {
        {"MAIN_MENU_PROFILE_ACHIEVEMENTS_BUTTON", "MAIN_MENU_PROFILE_ACHIEVEMENTS_TAB"},
        {"MAIN_MENU_PROFILE_PORTRAIT_BUTTON", "MAIN_MENU_PROFILE_PORTRAIT_TAB"},
        {"MAIN_MENU_PROFILE_COLOR_BUTTON", "MAIN_MENU_PROFILE_COLOR_TAB"},
        {"MAIN_MENU_PROFILE_EMBLEM_BUTTON", "MAIN_MENU_PROFILE_EMBLEM_TAB"},
        {"MAIN_MENU_PROFILE_TITLE_BUTTON", "MAIN_MENU_PROFILE_TITLE_TAB"},
        {"MAIN_MENU_PROFILE_MANAGEMENT_BUTTON", "MAIN_MENU_PROFILE_MANAGEMENT_TAB"},
    };
    return tabs;
}

// Collects the head of the card and its tab buttons in text and the six tab contents in panes,
// then joins them under one card layout. profileList arrives as finished window text and becomes
// the management tab unchanged.
std::string CharacterCard(const SWriter& write, const std::string& profileList)
{
    // The profile's look above the tabs: portrait, name, worn title, colour
    // and emblem (the menu writes them).
    std::string text = write("MAIN_MENU_PROFILE_PORTRAIT", 20, 10, 110, 140) +
                       write("MAIN_MENU_PROFILE_NAME_LABEL", 150, 10, 500, 36, kHeaderField) +
                       write("MAIN_MENU_PROFILE_TITLE_LABEL", 150, 52, 500, 30, kField) +
                       write("MAIN_MENU_PROFILE_COLOR_LABEL", 150, 92, 50, 50) +
                       write("MAIN_MENU_PROFILE_EMBLEM_LABEL", 210, 92, 50, 50, kPanel);
    // The closed test's marks and the single title row the menu never
    // fills stay hidden (the title choices are made from templates).
    for (const char* name : {"MAIN_MENU_PROFILE_BUTTON", "MAIN_MENU_PROFILE_BUTTON_CLOSED_BETA_TEST",
                             "MAIN_MENU_PROFILE_ICON_CLOSED_BETA_TEST", "MAIN_MENU_PROFILE_TITLE_BUTTON1"})
        text += write(name, 700, 10, 10, 10, kHidden);
    text += write("MAIN_MENU_PROFILE_TITLE_LABEL1", 700, 30, 500, 60,
                  kHidden + write("MAIN_MENU_PROFILE_TITLE_IMAGE_LABEL1", 6, 6, 48, 48) +
                      write("MAIN_MENU_PROFILE_TITLE_TEXT_LABEL1", 60, 10, 400, 40, kField));
    // Matched to CharacterTabs by index. The loop runs over the tabs, so this array needs at least
    // as many entries, or it would be read past its end. The third button stands at 20 + 2 * 160 =
    // 340.
    const int32 captions[] = {kAchievementsText, kPortraitsText, kColoursText, kEmblemsText, kTitleText, kProfilesText};
    for (size_t k = 0; k < CharacterTabs().size(); ++k)
        text += write(CharacterTabs()[k].first, 20 + static_cast<int32>(k) * 160, 160, 150, 40, Caption(captions[k]));

    // The portraits and colours both make four rows of 124; from 10 down their cells end at 506,
    // just inside this height.
    constexpr int32 kPaneHeight = 510;
    // The achievements: a button into each awards card with the share gained.
    const std::string bar = "<BACKGROUND>data/config/gui/backgrounds/progressbar.bg2</BACKGROUND>\n<MAXVALUE>1000</MAXVALUE>\n";
    // This pane arranges its children itself, two to a line, which is why they are all written at
    // 0, 0. They have to be written in pairs, button then bar, for each award to keep its bar
    // beside it.
    std::string achievements = "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>2</LINECOLUMNCOUNT>\n<XSPACE>20</XSPACE>\n"
                               "<YSPACE>20</YSPACE>\n<LEFT_TO_RIGHT>1</LEFT_TO_RIGHT>\n<TOP_TO_BOTTOM>1</TOP_TO_BOTTOM>\n";
    const std::pair<const char*, const char*> awards[] = {
        {"PROFILE_MEDALS_BUTTON", "MAIN_MENU_CHARACTER_MEDALS_PROGRESSBAR"},
        {"PROFILE_TITLES_BUTTON", "MAIN_MENU_CHARACTER_TITLES_PROGRESSBAR"},
        {"PROFILE_ACTIVATIONS_BUTTON", "MAIN_MENU_CHARACTER_ACTIVATIONS_PROGRESSBAR"},
    };
    // Captions in the order of awards; the loop's fixed count of 3 covers both arrays, so an added
    // award means changing all three.
    const int32 awardTexts[] = {kMedalsText, kTitlesText, kActivationsText};
    for (size_t k = 0; k < 3; ++k)
        achievements += write(awards[k].first, 0, 0, 240, 40, Caption(awardTexts[k])) +
                        write(awards[k].second, 0, 0, 500, 40, bar);
    std::string panes = write("MAIN_MENU_PROFILE_ACHIEVEMENTS_TAB", 0, 0, kPaneWidth, kPaneHeight, achievements);
    // Slot windows differ from the card's own only by their number: MAIN_MENU_PROFILE_PORTRAIT is
    // the worn portrait and MAIN_MENU_PROFILE_PORTRAIT1 the first offer, and likewise the tab
    // button without a number beside the numbered choose buttons. Dropping the number would make
    // the names collide.
    const SOfferGrid portraits = {"MAIN_MENU_PROFILE_PORTRAIT_LABEL", "MAIN_MENU_PROFILE_PORTRAIT", "MAIN_MENU_PROFILE_PORTRAIT_NAME",
                                  "MAIN_MENU_PROFILE_PORTRAIT_BUTTON", 32, 8, 118, 124, kChooseText, false};
    panes += write("MAIN_MENU_PROFILE_PORTRAIT_TAB", 0, 0, kPaneWidth, kPaneHeight, OfferGrid(write, portraits));
    // The only grid of this card with swatches, as a colour has no picture of its own to show.
    const SOfferGrid colours = {"MAIN_MENU_PROFILE_COLOR_LABEL", "MAIN_MENU_PROFILE_COLOR_BACKGROUND", "MAIN_MENU_PROFILE_COLOR_NAME",
                                "MAIN_MENU_PROFILE_COLOR_BUTTON", 20, 5, 188, 124, kChooseText, true};
    panes += write("MAIN_MENU_PROFILE_COLOR_TAB", 0, 0, kPaneWidth, kPaneHeight, OfferGrid(write, colours));
    // The emblems follow the choice of none in the first cell.
    const SOfferGrid emblems = {"MAIN_MENU_PROFILE_EMBLEM_LABEL", "MAIN_MENU_PROFILE_EMBLEM", "MAIN_MENU_PROFILE_EMBLEM_NAME",
                                "MAIN_MENU_PROFILE_EMBLEM_BUTTON", 13, 7, 134, 160, kChooseText, false};
    // Repeats by hand what OfferSlot would give the first cell of the emblem grid: 128 wide, a
    // picture of 120 by 98, the name at 110 and the button at 136. If the emblem cell size
    // changes, these numbers have to follow.
    const std::string none =
        write("MAIN_MENU_PROFILE_NO_EMBLEM", 14, 10, 120, 98,
              "<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_empty_emblem.bg2</BACKGROUND>\n") +
        write("MAIN_MENU_PROFILE_NO_EMBLEM_NAME", 10, 110, 128, 22, Caption(kNoEmblemText)) +
        write("MAIN_MENU_PROFILE_NO_EMBLEM_BUTTON", 10, 136, 128, 28, Caption(kChooseText));
    // Thirteen emblems and the choice of none fill two rows of seven.
    panes += write("MAIN_MENU_PROFILE_EMBLEM_TAB", 0, 0, kPaneWidth, kPaneHeight, none + OfferGrid(write, emblems, 1));
    // The title tab: the choice of none, then the titles gained.
    const std::string noTitle =
        write("MAIN_MENU_PROFILE_TITLE_BACKGROUND0", 10, 10, 500, 60, kPanel + kBehind) +
        write("MAIN_MENU_PROFILE_TITLE_BUTTON0", 10, 10, 500, 60,
              write("MAIN_MENU_PROFILE_NO_TITLE_TEXT_LABEL", 60, 10, 400, 40, Caption(kNoTitleText) + kThrough));
    // The box layout begins at 80, below the choice of none, and is written empty with one column;
    // the title rows go into it later.
    panes += write("MAIN_MENU_PROFILE_TITLE_TAB", 0, 0, kPaneWidth, kPaneHeight,
                   noTitle + write("MAIN_MENU_PROFILE_TITLES_BOXLAYOUT", 10, 80, 940, 420,
                                   "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>1</LINECOLUMNCOUNT>\n<YSPACE>4</YSPACE>\n"));
    panes += write("MAIN_MENU_PROFILE_MANAGEMENT_TAB", 0, 0, kPaneWidth, kPaneHeight, profileList);
    // Every pane has the same place and size. The tab buttons pick one by its name, so the order
    // in which they were added does not matter to them.
    return text + write("MAIN_MENU_PROFILE_TAB_PANES", 20, 210, kPaneWidth, kPaneHeight, panes);
}

// Points on top, then the tab strip, then one grid of offers for each tab. Three lists have to run
// in the same order: the captions, the grids and the tabs of TabPanes.
std::string ActivationsCard(const SWriter& write)
{
    std::string text = write("MAIN_MENU_ACTIVATIONS_POINTS", 20, 10, 600, 36, TagText(kPointsText));
    text += TabStrip(write, "MAIN_MENU_ACTIVATIONS_TABS_BUTTON", "MAIN_MENU_ACTIVATIONS_TABS_LABEL",
                     {kOrnamentsText, kPortraitsText, kColoursText, kEmblemsText}, 20, 60, 230);
    // The stems are spelled out because they are not regular: the portrait slot is PORTRAIT_LABEL,
    // but its name and button use PORTRAITS. Fifteen offers in five columns make three rows of
    // 200, ending at 610 of the pane's 620.
    const SOfferGrid grids[] = {
        {"MAIN_MENU_ACTIVATIONS_ORNAMENT_LABEL", "MAIN_MENU_ACTIVATIONS_ORNAMENT_PICTURE", "MAIN_MENU_ACTIVATIONS_ORNAMENT_NAME",
         "MAIN_MENU_ACTIVATIONS_ORNAMENT_BUY_BUTTON", 15, 5, 188, 200, kBuyText, false},
        {"MAIN_MENU_ACTIVATIONS_PORTRAIT_LABEL", "MAIN_MENU_ACTIVATIONS_PORTRAIT", "MAIN_MENU_ACTIVATIONS_PORTRAITS_NAME",
         "MAIN_MENU_ACTIVATIONS_PORTRAITS_BUY_BUTTON", 15, 5, 188, 200, kBuyText, false},
        {"MAIN_MENU_ACTIVATIONS_COLOR_LABEL", "MAIN_MENU_ACTIVATIONS_COLOR_BACKGROUND", "MAIN_MENU_ACTIVATIONS_COLORS_NAME",
         "MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON", 12, 6, 156, 200, kBuyText, true},
        {"MAIN_MENU_ACTIVATIONS_EMBLEM_LABEL", "MAIN_MENU_ACTIVATIONS_EMBLEM_PICTURE", "MAIN_MENU_ACTIVATIONS_EMBLEM_NAME",
         "MAIN_MENU_ACTIVATIONS_EMBLEM_BUY_BUTTON", 12, 6, 156, 200, kBuyText, false},
    };
    // The same entry gives the keys of the tab buttons, so the pane names written here are the
    // ones a click selects.
    const STabPanes& tabs = TabPanes()[0];
    std::string panes;
    // Pairs each tab with the grid of the same index; a fifth tab without a fifth grid would read
    // past the array.
    for (size_t k = 0; k < tabs.m_Tabs.size(); ++k)
        panes += write(tabs.m_Tabs[k], 0, 0, kPaneWidth, 620, OfferGrid(write, grids[k]));
    return text + write(tabs.m_Panes, 20, 110, kPaneWidth, 620, panes);
}

// The four tabs have no panes of their own: all of them share these six slots, and a click on a
// tab only sends the update event.
std::string MedalsCard(const SWriter& write)
{
    std::string text = TabStrip(write, "MAIN_MENU_MEDALS_TABS_BUTTON", "MAIN_MENU_MEDALS_TABS_LABEL",
                                {kDiplomacyText, kEconomyText, kPresetsText, kProfileText}, 20, 10, 230);
    // Six medal slots in two columns: picture, name, task and statistics.
    for (int32 k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k + 1);
        // The hidden key belongs to the slot, so an unfilled slot shows neither its panel nor its
        // labels.
        const std::string inside = kHidden + write("MAIN_MENU_MEDALS_IMAGE" + n, 10, 10, 120, 120) +
                                   write("MAIN_MENU_MEDALS_NAME" + n, 140, 10, 320, 34, kHeaderField) +
                                   write("MAIN_MENU_MEDALS_TASK_LABEL" + n, 140, 50, 320, 90, kWrappedField) +
                                   write("MAIN_MENU_MEDALS_STATISTICS_LABEL" + n, 140, 146, 320, 50, kWrappedField);
        // k runs row by row: 0 and 1 fill the first row, and 5 is the right slot of the third, at
        // 510 by 510, ending at 720.
        text += write("MAIN_MENU_MEDALS_LABEL" + n, 20 + (k % 2) * 490, 70 + (k / 2) * 220, 470, 210, kPanel + inside);
    }
    return text;
}

// Five tabs instead of four, so they are narrower: 180 each, the last ending at 960. As with the
// medals, one area serves all tabs.
std::string TitlesCard(const SWriter& write)
{
    std::string text = TabStrip(write, "MAIN_MENU_TITLES_TABS_BUTTON", "MAIN_MENU_TITLES_TABS_LABEL",
                                {kQuestsText, kDiplomacyText, kEconomyText, kHiddenText, kProText}, 20, 10, 180);
    // The rows are made from templates; the named row the menu never fills waits hidden.
    text += write("MAIN_MENU_TITLES_LABEL1", 20, 70, 900, 80,
                  kHidden + write("MAIN_MENU_TITLES_ADORNMENT_LABEL1", 0, 0, 80, 80) +
                      write("MAIN_MENU_TITLES_IMAGE_LABEL1", 8, 8, 64, 64) +
                      write("MAIN_MENU_TITLES_TEXT_LABEL1", 90, 20, 400, 40, kField));
    // Takes the same corner as the hidden row above, which has to stay hidden to leave the place
    // to the list.
    return text + write("MAIN_MENU_TITLES_BOXLAYOUT", 20, 70, 960, 650,
                        "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>1</LINECOLUMNCOUNT>\n<YSPACE>4</YSPACE>\n");
}

std::string PresetsCard(const SWriter& write)
{
    // Six entries: the toggle over the entry, the cover shown while it is not
    // chosen, the name and the medal above them, and the start button below.
    // No preset names an achievement, so the medals show as not gained.
    std::string text;
    for (int32 k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k + 1);
        // Name and medal are children of the toggle button and let clicks through, so pressing on
        // them toggles the entry as well.
        const std::string face =
            write("MAIN_MENU_PRESETS_NAME_LABEL" + n, 10, 10, 290, 34, kHeaderField + kThrough) +
            write("MAIN_MENU_PRESETS_MEDAL_LABEL" + n, 105, 60, 100, 100,
                  "<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_campaign_medal_gold.bg2</BACKGROUND>\n" +
                      kThrough);
        // The start button waits hidden, and its event carries no number, so nothing in the event
        // tells which entry was chosen.
        const std::string inside =
            write("MAIN_MENU_PRESETS_BUTTON" + n, 0, 0, 310, 230, face) +
            write("MAIN_MENU_PRESETS_BACKGROUND" + n, 0, 0, 310, 230, kPanel + kBehind) +
            write("MAIN_MENU_PRESETS_START_BUTTON" + n, 35, 240, 240, 44,
                  Caption(kStartGameText) + kHidden + Handler("OnLeftClick", {{"START_GAME", ""}}));
        // Three entries to a row: k = 4 is the middle one of the second row, at 345 by 320. The
        // start button ends at 284, inside the entry's 290.
        text += write("MAIN_MENU_PRESETS_LABEL" + n, 20 + (k % 3) * 325, 20 + (k / 3) * 300, 310, 290, inside);
    }
    return text;
}

// A difficulty's glass pane: the difficulty's word over its third of the
// bar, and its point range as the tool tip.
std::string GlassPanes(const SWriter& write, const std::string& suffix, int32 left, int32 top, int32 width, int32 height)
{
    // The suffix is appended to each name so that two sets can exist: the custom card uses 0 and
    // the wizard 1.
    const std::pair<const char*, int32> difficulties[] = {
        {"TOOLTIP_GLASSPANE_1EASY", kEasyText}, {"TOOLTIP_GLASSPANE_2MEDIUM", kMediumText}, {"TOOLTIP_GLASSPANE_3HARD", kHardText}};
    std::string text;
    int32 k = 0;
    for (const auto& [stem, caption] : difficulties) {
        // Integer division sets the width: 480 gives panes of 160, while 100 would give 33 and
        // leave one unit uncovered at the right. The z-order lifts the panes over the bar so that
        // they receive the pointer for the tool tip.
        text += write(stem + suffix, left + k * (width / 3), top, width / 3, height,
                      Caption(caption) + ToolTip(kDifficultyRangeText) + "<ZORDER>1</ZORDER>\n");
        ++k;
    }
    return text;
}

// Quick starts on top, the difficulty bar with its captions in the middle, and the buttons to the
// other set-ups at the bottom.
std::string CustomCard(const SWriter& write)
{
    // The four quick starts: the choice, the cover shown while it is not
    // chosen and the row the menu shows once it is.
    const int32 captions[] = {kEasyText, kMediumText, kHardText, kLastGameText};
    std::string text;
    // The columns start at 20, 265, 510 and 755. Background and row have one rectangle in each
    // column, and the row starts hidden because only one of the two is meant to be seen.
    for (int32 q = 0; q < 4; ++q) {
        const std::string n = std::to_string(q + 1);
        const int32 left = 20 + q * 245;
        text += write("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON" + n, left, 20, 230, 60, HeaderCaption(captions[q])) +
                write("MAIN_MENU_ENDLESS_GAME_QUICK_START_BACKGROUND" + n, left, 90, 230, 200, kPanel) +
                write("MAIN_MENU_QUICK_START_BUTTONS_BOXLAYOUT" + n, left, 90, 230, 200, kHidden);
    }
    // The glass panes get the same numbers as the bar, repeated by hand; if the bar moves or
    // changes size, they have to follow to stay over their thirds.
    text += write("MAIN_MENU_ENDLESS_GAME_CUSTOM_DIFFICULTY_PROGRESSBAR", 20, 330, 480, 24) +
            GlassPanes(write, "0", 20, 330, 480, 24) +
            write("MAIN_MENU_ENDLESS_PROGRESSBAR_EASY_LABEL", 520, 326, 150, 30, Caption(kEasyText)) +
            write("MAIN_MENU_ENDLESS_PROGRESSBAR_MEDIUM_LABEL", 680, 326, 150, 30, Caption(kMediumText)) +
            write("MAIN_MENU_ENDLESS_PROGRESSBAR_HARD_LABEL", 840, 326, 150, 30, Caption(kHardText));
    // The ways to the other set-ups.
    text += write("MAIN_MENU_ENDLESS_GAME_CUSTOM_BUTTON", 20, 670, 300, 50, Caption(kOwnSettingsText)) +
            write("MAIN_MENU_ENDLESS_GAME_PRESETS_BUTTON", 340, 670, 300, 50,
                  Caption(kPresetsText) + Handler("OnLeftClick", {{"NEXT", "MAIN_MENU_CARD_ENDLESS_GAME_PRESETS"}}));
    return text;
}

// Captions and panes follow the order of the web entry in TabPanes: screenshots, savegames,
// scenarios. Unlike the activations, the pane names are written out here, so renaming one means
// changing both places.
std::string WebCard(const SWriter& write)
{
    std::string text = TabStrip(write, "MAIN_MENU_WEB_TABS_BUTTON", "MAIN_MENU_WEB_TABS_LABEL",
                                {kScreenshotsText, kSavegamesText, kScenariosText}, 20, 10, 300);
    // One column with a small gap, shared by the three lists. The lists are written without rows.
    const std::string rows = "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>1</LINECOLUMNCOUNT>\n<YSPACE>4</YSPACE>\n";
    const std::string panes =
        write("MAIN_MENU_WEB_SCREENSHOTS_TAB", 0, 0, kPaneWidth, 650,
              write("MAIN_MENU_WEB_SCREENSHOTS_BOXLAYOUT", 0, 0, kPaneWidth, 650, rows)) +
        write("MAIN_MENU_WEB_SAVEGAMES_TAB", 0, 0, kPaneWidth, 650,
              write("MAIN_MENU_WEB_SAVEGAMES_BOXLAYOUT", 0, 0, kPaneWidth, 650, rows)) +
        write("MAIN_MENU_WEB_USERCONTENT_TAB", 0, 0, kPaneWidth, 650,
              write("MAIN_MENU_USERCONTENT_SUBTITLE", 0, 0, kPaneWidth, 30, Caption(kSharedScenariosText)) +
                  write("MAIN_MENU_WEB_USERCONTENT_BOXLAYOUT", 0, 40, kPaneWidth, 610, rows));
    // All three panes are 650 high; the scenarios give the first 40 to their subtitle, which
    // leaves 610 for the list.
    return text + write("MAIN_MENU_WEB_TAB_PANES", 20, 70, kPaneWidth, 650, panes);
}

// The number after stem, -1 when name is not stem and digits.
int32 NumberAfter(const std::string& name, const std::string& stem)
{
    // The length is tested first, so a name equal to the stem gives -1 and not an empty number.
    // The rest has to be digits only, which also refuses a sign: a stem followed by 12 gives 12,
    // by 1A gives -1.
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.find_first_not_of("0123456789", stem.size()) != std::string::npos)
        return -1;
    // Only digits arrive here, but stoi throws if they exceed the range of int, so the names are
    // expected to carry small numbers.
    return std::stoi(name.substr(stem.size()));
}
} // namespace

// Tries the numbered tab strips, then the character card's tabs, then the choice of no title. An
// empty result means that the window is none of these, and has no keys from here.
std::string ProfileCardTabKeys(const std::string& name)
{
    const std::string toggle = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n";
    for (const STabPanes& strip : TabPanes()) {
        // Drops both the -1 of a name that does not match and a number 0, since tabs count from 1;
        // n - 1 below is therefore never negative.
        const int32 n = NumberAfter(name, strip.m_ButtonStem);
        if (n < 1)
            continue;
        std::vector<std::pair<std::string, std::string>> actions;
        // The second activations button gives
        // MAIN_MENU_ACTIVATIONS_TAB_PANES;MAIN_MENU_ACTIVATIONS_PORTRAITS_TAB;0. A number beyond
        // the list, as for every medals or titles tab, skips the selection and leaves just the
        // update.
        if (static_cast<size_t>(n) <= strip.m_Tabs.size())
            actions.emplace_back("SELECT_CARD_IN_CARDLAYOUT",
                                 std::string(strip.m_Panes) + ";" + strip.m_Tabs[static_cast<size_t>(n - 1)] + ";0");
        // Added after the selection, so the card change comes first in the list of actions.
        actions.emplace_back(strip.m_Update, "");
        // The group is named after the stem, so the buttons of one strip share a group that no
        // other strip uses.
        return toggle + "<GROUP>" + strip.m_ButtonStem + "_GROUP</GROUP>\n" + Handler("OnLeftClick", actions);
    }
    // Compared as whole names: MAIN_MENU_PROFILE_PORTRAIT_BUTTON is a tab, while the same name
    // with a number is an offer's button and does not match. These tabs send no update event.
    for (const auto& [button, tab] : CharacterTabs()) {
        if (name == button)
            return toggle + "<GROUP>MAIN_MENU_PROFILE_TABS_GROUP</GROUP>\n" +
                   Handler("OnLeftClick",
                           {{"SELECT_CARD_IN_CARDLAYOUT", std::string("MAIN_MENU_PROFILE_TAB_PANES;") + tab + ";0"}});
    }
    // The choice of no title.
    if (name == "MAIN_MENU_PROFILE_TITLE_BUTTON0")
        return toggle + Handler("OnLeftClick", {{"SELECT_TITLE", "0"}});
    return std::string();
}

// Returns each card's name with the text that goes inside it; the card's own window is not part of
// that text. The same laidOut set runs through all the cards.
std::map<std::string, std::string> ProfileCardsWindows(const BoundWindowWriter& bound, std::set<std::string>& laidOut,
                                                       const std::string& profileList)
{
    const SWriter write{bound, laidOut};
    // The cards are built in the order written here, as a braced list is evaluated from left to
    // right, although the map returned is sorted by name.
    return {
        {"MAIN_MENU_CARD_CHARACTER", CharacterCard(write, profileList)},
        {"MAIN_MENU_CARD_ACTIVATIONS", ActivationsCard(write)},
        {"MAIN_MENU_CARD_MEDALS", MedalsCard(write)},
        {"MAIN_MENU_CARD_TITLES", TitlesCard(write)},
        {"MAIN_MENU_CARD_ENDLESS_GAME_PRESETS", PresetsCard(write)},
        {"MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM", CustomCard(write)},
        {"MAIN_MENU_CARD_WEB", WebCard(write)},
    };
}

// The same three panes as on the custom card, over a bar whose place the caller gives. The suffix
// 1 keeps their names apart from the custom card's, which end in 0.
std::string WizardDifficultyGlassPanes(const BoundWindowWriter& bound, std::set<std::string>& laidOut, int32 left,
                                       int32 top, int32 width, int32 height)
{
    return GlassPanes(SWriter{bound, laidOut}, "1", left, top, width, height);
}
