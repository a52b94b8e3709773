/*
 * Lays out the endless game's wizard and the choice of computer players as text, from fixed tables
 * of pages and settings. WizardCardWindows walks the pages, has SettingRows write a label and a
 * run of buttons per setting, adds the player slots or the seed field where a page needs them, and
 * nests the result in the card layout. ComputerPlayerSelectionWindows builds its grid of offers on
 * its own. Both wrap the caller's bound writer and laidOut set in an SWriter, and write children
 * before the parent that holds them.
 */
#include "GUIDataWizardCard.h"

#include "GUIDataParts.h"

#include <map>
#include <utility>
#include <vector>

namespace
{
// A setting's row: its word and its number of buttons.
struct SSettingRow
{
    // The word is spliced into the window names and also looked up in ValueTexts and SettingText,
    // so a rename has to be made in those places as well.
    const char* m_Word;
    // Chooses the value texts as well as the number of buttons. It must not exceed what ValueTexts
    // returns for the word, since SettingRows indexes that list unchecked; for a word without its
    // own case there, 2, 3 and 4 are covered.
    int32 m_Buttons;
};

// The five pages in their order, each with its settings.
struct SWizardPage
{
    const char* m_Card;
    std::vector<SSettingRow> m_Rows;
};

// Built once on the first call and kept until the program ends, so the returned reference stays
// valid. The order here is also the order in which the cards are written into the layout.
const std::vector<SWizardPage>& WizardPages()
{
    static const std::vector<SWizardPage> pages = {
        {"MAIN_MENU_ENDLESS_GAME_DIPLOMACY", {{"CORSAIR_STRENGTH", 4}, {"INITIAL_TREATIES", 3}}},
        {"MAIN_MENU_ENDLESS_GAME_WORLD_OPTIONS",
         {{"WORLD_SIZE", 4},
          {"ISLAND_SIZE", 3},
          {"FERTILITY", 3},
          {"RESOURCES", 3},
          {"ISLAND_DIFFICULTY", 3},
          {"NEUTRAL_BUILDINGS", 3}}},
        {"MAIN_MENU_ENDLESS_GAME_GENERAL_OPTIONS",
         {{"DEMOLITION_RETURN", 3},
          {"QUEST_FREQUENCY", 3},
          {"PLAGUE", 2},
          {"FIRE", 2},
          {"TORNADO", 2},
          {"SANDSTORM", 2},
          {"THUNDERSTORM", 2}}},
        {"MAIN_MENU_ENDLESS_GAME_START_CONDITIONS",
         {{"START_POSITION", 6}, {"START_CREDIT", 4}, {"START_HONOUR", 4}, {"START_ITEMS", 3}, {"DISCOVERED_MAP", 2}}},
        {"MAIN_MENU_ENDLESS_GAME_VICTORY_CONDITIONS",
         {{"GOLD_EARNED", 4},
          {"INHABITANTS", 4},
          {"QUESTS_FINISHED", 4},
          {"MONUMENT_BUILT", 4},
          {"SHIPS_DESTROYED", 4},
          {"AMBASSADORS", 4},
          {"NOBLEMEN", 4},
          {"END_QUESTS_FINISHED", 4},
          {"DIPLOMACY", 3},
          {"ALL_HONOUR_UNLOCKS", 2}}}};
    return pages;
}

// The settings' values, by the number of a setting's buttons: off and on;
// low, medium, high; and four steps. The world's size and the start
// position read their own words.
constexpr int32 kOffText = 153520;
constexpr int32 kOnText = 153521;
constexpr int32 kLowText = 153522;
constexpr int32 kMediumText = 104973;
constexpr int32 kHighText = 153523;
constexpr int32 kVeryHighText = 153524;
constexpr int32 kSmallText = 153525;
constexpr int32 kLargeText = 153526;
constexpr int32 kHugeText = 153527;
// START_POSITION counts up from here: its six buttons take 153528 to 153533, right up to
// kClearText at 153534. A seventh position would show the clear button's text.
constexpr int32 kFirstPositionText = 153528;
constexpr int32 kClearText = 153534;
constexpr int32 kEasyText = 104972;
constexpr int32 kHardText = 104974;
constexpr int32 kBackText = 153504;
constexpr int32 kNextText = 153505;
constexpr int32 kChooseText = 153513;

// Returns the captions in button order, index 0 first. Some settings are picked by name before the
// count is looked at, because WORLD_SIZE, START_CREDIT and START_HONOUR also have four buttons and
// would otherwise read off, low, medium, high.
std::vector<int32> ValueTexts(const std::string& word, int32 buttons)
{
    if (word == "WORLD_SIZE")
        return {kSmallText, kMediumText, kLargeText, kHugeText};
    if (word == "START_POSITION") {
        std::vector<int32> positions;
        for (int32 n = 0; n < buttons; ++n)
            positions.push_back(kFirstPositionText + n);
        return positions;
    }
    if (word == "START_CREDIT" || word == "START_HONOUR")
        return {kLowText, kMediumText, kHighText, kVeryHighText};
    switch (buttons) {
    case 2:
        return {kOffText, kOnText};
    case 3:
        return {kLowText, kMediumText, kHighText};
    default:
        return {kOffText, kLowText, kMediumText, kHighText};
    }
}

// The settings' names, the wizard's title.
constexpr int32 kWizardTitleText = 153570;
// A word missing from the table yields -1, which SettingRows passes straight on to Caption. The
// ids follow the order of the pages, 153540 to 153569 for the 30 settings.
int32 SettingText(const std::string& word)
{
    static const std::map<std::string, int32> texts = {
        {"CORSAIR_STRENGTH", 153540},
        {"INITIAL_TREATIES", 153541},
        {"WORLD_SIZE", 153542},
        {"ISLAND_SIZE", 153543},
        {"FERTILITY", 153544},
        {"RESOURCES", 153545},
        {"ISLAND_DIFFICULTY", 153546},
        {"NEUTRAL_BUILDINGS", 153547},
        {"DEMOLITION_RETURN", 153548},
        {"QUEST_FREQUENCY", 153549},
        {"PLAGUE", 153550},
        {"FIRE", 153551},
        {"TORNADO", 153552},
        {"SANDSTORM", 153553},
        {"THUNDERSTORM", 153554},
        {"START_POSITION", 153555},
        {"START_CREDIT", 153556},
        {"START_HONOUR", 153557},
        {"START_ITEMS", 153558},
        {"DISCOVERED_MAP", 153559},
        {"GOLD_EARNED", 153560},
        {"INHABITANTS", 153561},
        {"QUESTS_FINISHED", 153562},
        {"MONUMENT_BUILT", 153563},
        {"SHIPS_DESTROYED", 153564},
        {"AMBASSADORS", 153565},
        {"NOBLEMEN", 153566},
        {"END_QUESTS_FINISHED", 153567},
        {"DIPLOMACY", 153568},
        {"ALL_HONOUR_UNLOCKS", 153569},
    };
    const auto found = texts.find(word);
    return found != texts.end() ? found->second : -1;
}

// The tables just fit these sizes: the six START_POSITION buttons end at 310 + 5 * 110 + 100 =
// 960, exactly the page's width, and the ten victory rows end at 10 + 10 * 44 = 450 of 560.
constexpr int32 kPageWidth = 960;
constexpr int32 kPageHeight = 560;
constexpr int32 kRowHeight = 44;
constexpr int32 kLabelWidth = 300;
constexpr int32 kButtonWidth = 100;
constexpr int32 kButtonHeight = 36;

// The parameter top is a local copy that moves down 44 per row. The end position is not returned,
// so the caller works it out again from the number of rows. Button names count from 0.
std::string SettingRows(const SWriter& write, const std::vector<SSettingRow>& rows, int32 top)
{
    std::string text;
    for (const SSettingRow& row : rows) {
        const std::string word = row.m_Word;
        text += write("MAIN_MENU_WIZARD_" + word + "_LABEL", 0, top, kLabelWidth, kButtonHeight, Caption(SettingText(word)));
        const std::vector<int32> values = ValueTexts(word, row.m_Buttons);
        for (int32 n = 0; n < row.m_Buttons; ++n)
            text += write("MAIN_MENU_ENDLESS_GAME_" + word + "_BUTTON" + std::to_string(n),
                          kLabelWidth + 10 + n * (kButtonWidth + 10), top, kButtonWidth, kButtonHeight,
                          Caption(values[static_cast<size_t>(n)]));
        top += kRowHeight;
    }
    return text;
}

// These strings are built at program start, so the functions that use them must not be called from
// a static initialiser in another source file, which could run earlier.
const std::string kField = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
const std::string kPanel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";

// The three computer-player slots: the name (a click chooses the slot), the
// border card with the slot's two looks, the emblem and the portrait over
// it, and the clear button.
std::string ComputerPlayerSlots(const SWriter& write, int32 top)
{
    std::string text;
    for (int32 s = 1; s <= 3; ++s) {
        const std::string n = std::to_string(s);
        // Slots are 300 wide and 320 apart, so the third covers x 640 to 940 of the page's 960.
        const int32 left = (s - 1) * 320;
        text += write("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME" + n, left, top, 300, 30, kField);
        // The border card lies behind the emblem and the portrait.
        const std::string borders = write("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDER" + n, 0, 0, 300, 250, kPanel) +
                                    write("MAIN_MENU_ENDLESS_NO_COMPUTER_PLAYER_BORDER" + n, 0, 0, 300, 250, kPanel);
        text += write("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDERS" + n, left, top + 40, 300, 250,
                      "<ZORDER>-1</ZORDER>\n" + borders);
        // The emblem and the portrait are written beside the border card and not inside it, so
        // their places count from the page: the emblem lies 10 in and 10 down from the border's
        // corner at top + 40.
        text += write("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_EMBLEM" + n, left + 10, top + 50, 60, 60, kPanel);
        text += write("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT" + n, left + 80, top + 50, 210, 230);
        text += write("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_CLEAR_BUTTON" + n, left, top + 300, 300, kButtonHeight,
                      Caption(kClearText));
    }
    return text;
}
} // namespace

std::string WizardCardWindows(const BoundWindowWriter& bound, std::set<std::string>& laidOut)
{
    const SWriter write{bound, laidOut};
    std::string pages;
    for (const SWizardPage& page : WizardPages()) {
        std::string inside = SettingRows(write, page.m_Rows, 10);
        // The first free y under the rows, with 10 above and 10 below them: two diplomacy rows
        // give 10 + 88 + 10 = 108, six world rows 284. It has to use the same start of 10 as the
        // SettingRows call.
        const int32 below = 10 + static_cast<int32>(page.m_Rows.size()) * kRowHeight + 10;
        if (page.m_Card == std::string("MAIN_MENU_ENDLESS_GAME_DIPLOMACY"))
            inside += ComputerPlayerSlots(write, below);
        else if (page.m_Card == std::string("MAIN_MENU_ENDLESS_GAME_WORLD_OPTIONS"))
            inside += write("MAIN_MENU_ENDLESS_GAME_RANDOM_SEED_EDIT_FIELD", kLabelWidth + 10, below, 220, kButtonHeight);
        pages += write(page.m_Card, 0, 0, kPageWidth, kPageHeight, inside);
    }
    return write("MAIN_MENU_WIZARD_TITLE", 20, 10, 600, 30,
                 "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kWizardTitleText) +
                     "</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n") +
           write("MAIN_MENU_ENDLESS_GAME_OPTIONS_CARD_LAYOUT", 20, 50, kPageWidth, kPageHeight, pages) +
           write("MAIN_MENU_ENDLESS_GAME_WIZARD_DIFFICULTY_PROGRESSBAR", 20, 625, 400, 20) +
           write("MAIN_MENU_WIZARD_PROGRESSBAR_EASY_LABEL", 430, 620, 150, 30, Caption(kEasyText)) +
           write("MAIN_MENU_WIZARD_PROGRESSBAR_MEDIUM_LABEL", 590, 620, 150, 30, Caption(kMediumText)) +
           write("MAIN_MENU_WIZARD_PROGRESSBAR_HARD_LABEL", 750, 620, 150, 30, Caption(kHardText)) +
           write("MAIN_MENU_WIZARD_BACKWARD_BUTTON_LABEL", 20, 670, 200, 50, Caption(kBackText) + kPanel) +
           write("MAIN_MENU_WIZARD_FORWARD_BUTTON_LABEL", 240, 670, 200, 50, Caption(kNextText) + kPanel);
}

std::string ComputerPlayerSelectionWindows(const BoundWindowWriter& bound, std::set<std::string>& laidOut)
{
    const SWriter write{bound, laidOut};
    std::string text;
    const char* const rows[] = {"EASY", "MEDIUM", "HARD"};
    for (int32 r = 0; r < 3; ++r) {
        const std::string row = rows[r];
        for (int32 n = 1; n <= 4; ++n) {
            const std::string i = std::to_string(n);
            // An entry shows once the card offers a player in it: the
            // player's portrait, name and the button that chooses them.
            const std::string inside =
                "<HIDDEN>1</HIDDEN>\n" +
                write("MAIN_MENU_ENDLESS_" + row + "_COMPUTER_PLAYER_PORTRAIT" + i, 10, 10, 210, 136, kPanel) +
                write("MAIN_MENU_ENDLESS_" + row + "_COMPUTER_PLAYER_NAME" + i, 10, 150, 210, 24, kField) +
                write("MAIN_MENU_ENDLESS_" + row + "_COMPUTER_PLAYER_BUTTON" + i, 10, 180, 210, 30, Caption(kChooseText));
            // Entries are 230 by 222 on a grid of 240 by 232, which leaves gaps of 10. The fourth
            // HARD entry thus starts at x 740, y 504 and ends at 970, 726. The number starts again
            // at 1 in each row, so the row's word keeps the names apart.
            text += write("MAIN_MENU_CHANGE_PLAYER_" + row + "_LABEL" + i, 20 + (n - 1) * 240, 40 + r * 232, 230, 222,
                          inside);
        }
    }
    return text;
}
