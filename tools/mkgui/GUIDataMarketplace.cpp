// The marketplace menu, a part of quor_guidata's writers: the object, page
// and view buttons, the pyramid page (a row per resident level with its
// stack, hints, charges and action button, the automatic mode's backgrounds
// with their boxes), the details page (a panel per level with the people and
// money bars), the totals and the bars' background layout.

#include "tools/mkgui/GUIDataParts.h"

#include <string>
#include <vector>

namespace
{
// A plain character pointer, so the piece added right after it has to be a std::string, as kPanel,
// kField and IconKey's result are; two pointers do not add.
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
// Where the house menu stands: one object menu shows at a time.
constexpr int32 kLeft = 880;
constexpr int32 kTop = 280;
constexpr int32 kWidth = 380;
constexpr int32 kHeight = 560;
// Row pitch: the rows' elements are 36 high, which leaves a gap of 4 between rows.
constexpr int32 kRowHeight = 40;
// Clears the three column panels above the rows, which end at 4 + 40 = 44.
constexpr int32 kFirstRow = 50;
constexpr int32 kMarketplaceIcon = 107001;
constexpr int32 kPyramidIcon = 7023;
constexpr int32 kDetailsIcon = 102001;
constexpr int32 kBuildMaterialIcon = 130001;
constexpr int32 kMoneyIcon = 150001;
constexpr int32 kUpgradeIcon = 7011;
constexpr int32 kReleaseIcon = 7005;
constexpr int32 kAutoIcon = 7029;
// The bars' smallest and largest widths.
constexpr int32 kBarLeft = 100;
// Also the width each bar is written with, so a bar stays this narrow until its OnRender event
// resizes it.
constexpr int32 kBarSmallest = 4;
// From kBarLeft the widest bar ends at 100 + 240 = 340, inside its 360 wide panel.
constexpr int32 kBarLargest = 240;
const std::string kPanel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
const std::string kField = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
const std::string kBars = "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/marketplace_bars.bg2</BACKGROUND>\n";

std::string N(int32 n) { return std::to_string(n); }
// Top edge of a pyramid row counted from 0: row 3 lies at 50 + 3 * 40 = 170, and the last, row 6,
// at 290, so its 36 high elements end at 326 inside the 340 high page.
int32 Row(int32 n) { return kFirstRow + n * kRowHeight; }

// The pyramid's row of each upgrade step: peasant, citizen, patrician, nomad.
constexpr int32 kStepRows[] = {1, 2, 3, 5};
// Parameter of UPGRADE_RESIDENTHOUSE for each step, read with the same index as kStepRows: the two
// arrays must keep the same order and length. Step 3, for example, stands in row 5 and sends 4.
constexpr int32 kStepLevels[] = {7, 8, 9, 4};

std::string Box(const char* name, int32 index, int32 left)
{
    // Index 0 means no number at all: the patrician box keeps its bare name, while the steps
    // offered on several backgrounds get 1, 2 or 3 to keep the names apart.
    return Element("BUTTON", name + (index > 0 ? N(index) : std::string()), left, 4, 40, 32, kHidden + IconKey(kAutoIcon));
}

std::string PyramidPage()
{
    std::string inside =
        Element("LABEL", "MARKETPLACE_PYRAMID_LEFT", 10, 4, 110, 40, kHidden + kPanel) +
        Element("LABEL", "MARKETPLACE_PYRAMID_CENTER", 135, 4, 110, 40, kHidden + kPanel) +
        Element("LABEL", "MARKETPLACE_PYRAMID_RIGHT", 260, 4, 110, 40, kHidden + kPanel);
    // Only the outer label carries the hidden flag; portrait and text lie inside it and need none
    // of their own.
    for (int32 n = 0; n < 7; ++n)
        inside += Element("LABEL", "MARKETPLACE_INFO" + N(n), 10, Row(n), 170, 36,
                          kHidden + Element("LABEL", "MARKETPLACE_PORTRAIT_LABEL" + N(n), 0, 0, 36, 36, kPanel) +
                              Element("LABEL", "MARKETPLACE_INFO_TEXT" + N(n), 40, 0, 130, 36, kField));
    for (int32 k = 0; k < 4; ++k) {
        const int32 y = Row(kStepRows[k]);
        // The number in the name follows a different rule per column. For the nomad step, k = 3,
        // the stack and the no-upgrade mark end in 4, the charges in 3 and the button in 5, the
        // button's being its row. Button 0 belongs to the beggars' row.
        inside += Element("LABEL", "MARKETPLACE_PYRAMID_STACK" + N(k + 1), 185, y, 40, 36, kHidden + kPanel) +
                  Element("LABEL", "MARKETPLACE_NOUPGRADE" + N(k + 1), 230, y, 40, 36, kHidden + kPanel) +
                  Element("LABEL", "MARKETPLACE_INFO_CHARGES" + N(k), 275, y, 40, 36, kHidden + kField) +
                  Element("BUTTON", "MARKETPLACE_ACTIONBUTTON" + N(k == 3 ? 5 : k + 1), 320, y, 50, 36,
                          kHidden + IconKey(kUpgradeIcon) +
                              Handler("OnLeftClick", {{"UPGRADE_RESIDENTHOUSE", N(kStepLevels[k])}}));
    }
    // The beggars' row: the release with its cooldown.
    inside += Element("LABEL", "TOOLTIPBOX_RELEASE_BEGGARS", 185, Row(0), 85, 36, kHidden + kField) +
              Element("CIRCULARLYPROGRESSBAR", "RELEASE_BEGGAR_COOLDOWN", 275, Row(0), 40, 36, kHidden + kPanel) +
              Element("BUTTON", "MARKETPLACE_ACTIONBUTTON0", 320, Row(0), 50, 36,
                      kHidden + IconKey(kReleaseIcon) + Handler("OnLeftClick", {{"RELEASE_BEGGARS", ""}}));
    // Both labels take the same rectangle in the last row and start hidden, so they are
    // alternatives and would cover each other if shown together.
    inside += Element("LABEL", "MARKETPLACE_MANUAL_ENVOY", 185, Row(6), 185, 36, kHidden + kPanel) +
              Element("LABEL", "MARKETPLACE_MANUAL_ENVOY_NO_PATRICIANS", 185, Row(6), 185, 36, kHidden + kPanel);
    // The automatic mode's backgrounds under the rows, each with the boxes
    // of the steps it offers.
    const std::string under = "<ZORDER>-1</ZORDER>\n";
    inside += Element("LABEL", "MARKETPLACE_AUTOBG0", 185, Row(0), 185, 36, kHidden + under + kPanel);
    // Backgrounds 1 to 3 share one rectangle over rows 1 to 4, 90 to 246, and differ in how many
    // steps they offer. Each holds its own copies of the boxes, set 44 apart: 4, 48, 92.
    inside += Element("LABEL", "MARKETPLACE_AUTOBG1", 185, Row(1), 185, 4 * kRowHeight - 4,
                      kHidden + under + kPanel + Box("MARKETPLACE_TOOLTIPBOX_AUTO_PEASANT", 1, 4));
    inside += Element("LABEL", "MARKETPLACE_AUTOBG2", 185, Row(1), 185, 4 * kRowHeight - 4,
                      kHidden + under + kPanel + Box("MARKETPLACE_TOOLTIPBOX_AUTO_PEASANT", 2, 4) +
                          Box("MARKETPLACE_TOOLTIPBOX_AUTO_CITIZEN", 1, 48));
    inside += Element("LABEL", "MARKETPLACE_AUTOBG3", 185, Row(1), 185, 4 * kRowHeight - 4,
                      kHidden + under + kPanel + Box("MARKETPLACE_TOOLTIPBOX_AUTO_PEASANT", 3, 4) +
                          Box("MARKETPLACE_TOOLTIPBOX_AUTO_CITIZEN", 2, 48) +
                          Box("MARKETPLACE_TOOLTIPBOX_AUTO_PATRICIAN", 0, 92));
    // Backgrounds 4 and 5 share the rectangle over rows 5 and 6 in the same way, 250 to 326.
    inside += Element("LABEL", "MARKETPLACE_AUTOBG4", 185, Row(5), 185, 2 * kRowHeight - 4,
                      kHidden + under + kPanel + Box("MARKETPLACE_TOOLTIPBOX_AUTO_NOMAD", 1, 4));
    inside += Element("LABEL", "MARKETPLACE_AUTOBG5", 185, Row(5), 185, 2 * kRowHeight - 4,
                      kHidden + under + kPanel + Box("MARKETPLACE_TOOLTIPBOX_AUTO_NOMAD", 2, 4) +
                          Element("LABEL", "TOOLTIPBOX_AUTO_ENVOY", 48, 4, 40, 32, kPanel));
    // The outer label is the card: its name is what the pyramid button and the opening of the menu
    // pass to the card layout, so a rename has to reach them too.
    return Element("LABEL", "MARKETPLACE_PYRAMID_PANEL", 0, 0, kWidth, 340,
                   Element("LABEL", "MARKETPLACE_PYRAMID", 0, 0, kWidth, 340, inside));
}

std::string Bar(const char* name, int32 slot)
{
    // Slot, smallest and largest width joined by semicolons, "2;4;240" for slot 2. A people bar
    // and a money bar of one slot send the same event with the same parameters, so these alone do
    // not tell the two apart.
    const std::string parameters = N(slot) + ";" + N(kBarSmallest) + ";" + N(kBarLargest);
    return Element("LABEL", name + N(slot), kBarLeft, 8, kBarSmallest, 28,
                   kBars + Handler("OnRender", {{"UPDATE_PEOPLE_BAR", parameters}}));
}

std::string DetailsPage()
{
    std::string panels;
    for (int32 n = 0; n < 7; ++n) {
        const std::string residents =
            Element("LABEL", "MARKETPLACE_RESIDENTS_PANEL" + N(n), 0, 0, 360, 44,
                    Element("LABEL", "MARKETPLACE_RESIDENTS_COUNT" + N(n), 4, 8, 90, 28, kField) +
                        Bar("PEOPLE_COUNT_BAR", n));
        // Lies exactly over the residents' panel and starts hidden, so the people bars are the
        // first view.
        const std::string money =
            Element("LABEL", "MARKETPLACE_MONEY_PANEL" + N(n), 0, 0, 360, 44,
                    kHidden + Element("LABEL", "MARKETPLACE_MONEY_AMOUNT" + N(n), 4, 8, 90, 28, kField) +
                        Bar("MONEY_AMOUNT_BAR", n));
        // The seventh panel starts at 4 + 6 * 48 = 292 and ends at 336, just inside the 340 high
        // page; a taller step would push it out.
        panels += Element("LABEL", "MARKETPLACE_LEVEL_PANEL" + N(n), 10, 4 + n * 48, 360, 44,
                          kHidden + residents + money);
    }
    // The pyramid is the first page: the details wait hidden.
    return Element("LABEL", "MARKETPLACE_DETAILS", 0, 0, kWidth, 340,
                   kHidden + kPanel + Element("LABEL", "MARKETPLACE_DETAILS_PANEL", 0, 0, kWidth, 340, panels));
}

std::string MarketplaceMenu()
{
    // Builds the click events for a page button: first select the card by its name in
    // MARKETPLACE_PAGES, then update the menu.
    const auto card = [](const char* page) {
        return std::vector<std::pair<std::string, std::string>> {
            {"SELECT_CARD_IN_CARDLAYOUT", std::string("MARKETPLACE_PAGES;") + page + ";0"},
            {"UPDATE_MARKETPLACE_MENU", ""}};
    };
    const std::string buttons =
        Element("BUTTON", "MARKETPLACE_OBJECT_BUTTON", 10, 10, 50, 50, IconKey(kMarketplaceIcon)) +
        Element("BUTTON", "MARKETPLACE_PYRAMID_BUTTON", 70, 10, 50, 50,
                IconKey(kPyramidIcon) + Handler("OnLeftClick", card("MARKETPLACE_PYRAMID_PANEL"))) +
        Element("BUTTON", "MARKETPLACE_DETAILS_BUTTON", 130, 10, 50, 50,
                IconKey(kDetailsIcon) + Handler("OnLeftClick", card("MARKETPLACE_DETAILS"))) +
        // Shown pressed while the houses upgrade by hand; a click switches
        // the island's automatic upgrade as the house menu's button does.
        Element("BUTTON", "MARKETPLACE_BUILDMATERIAL", 190, 10, 50, 50,
                IconKey(kBuildMaterialIcon) + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                    Handler("OnLeftClick", {{"BLOCK_BUILD_MATERIAL", ""}})) +
        Element("BUTTON", "MARKETPLACE_SWITCH_DETAILS_VIEW", 250, 10, 50, 50,
                IconKey(kMoneyIcon) + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                    Handler("OnLeftClick", {{"UPDATE_VALUES", ""}}));
    // The children are the cards, so the outermost names returned by the two page functions must
    // match those given to card above.
    const std::string pages = Element("CARDLAYOUT", "MARKETPLACE_PAGES", 0, 70, kWidth, 340, PyramidPage() + DetailsPage());
    const std::string totals = Element("LABEL", "MARKETPLACE_SUMMARY_HOUSES", 10, 420, 115, 30, kField) +
                               Element("LABEL", "MARKETPLACE_SUMMARY_RESIDENTS", 135, 420, 115, 30, kField) +
                               Element("LABEL", "MARKETPLACE_SUMMARY_MONEY", 260, 420, 110, 30, kField) +
                               Element("LABEL", "MARKETPLACE_TOOLTIPWND", 10, 460, 360, 80, kHidden + kPanel);
    const std::vector<std::pair<std::string, std::string>> update = {{"UPDATE_MARKETPLACE_MENU", ""},
                                                                     {"UPDATE_VALUES", ""}};
    // The menu opens at the pyramid.
    std::vector<std::pair<std::string, std::string>> open = card("MARKETPLACE_PYRAMID_PANEL");
    // The updates go behind the card selection, which stays first in the list.
    open.insert(open.end(), update.begin(), update.end());
    // Only OnShow selects a card. In the OnRender or OnGameSelection list the selection would put
    // the menu back on the pyramid while the details page is in use.
    const std::string handlers =
        Handler("OnShow", open) + Handler("OnGameSelection", update) + Handler("OnRender", update);
    return MenuFrame("OBJECTMENU_MARKETPLACE", "ObjectmenuMarketplace", kLeft, kTop, kWidth, kHeight, handlers,
                     buttons + pages + totals);
}
} // namespace

// Writes the bars' layout first, then the dialog that refers to it; if the layout fails, the
// dialog is not written and the result is false.
bool WriteMarketplaceMenu(const std::filesystem::path& root)
{
    // Index 0 is no bar's; a bar of slot s takes 2s + 1 among people and
    // 2s + 2 among money, each on a cell of its own.
    std::vector<SFlatBackground> bars = {{"Unused", 1, 10}};
    // People and money alternate by slot, because an entry's place here fixes its index in the
    // layout: People3 is entry 6 and gets index 7, Money3 gets 8.
    static const char* const kNames[] = {"People0", "Money0", "People1", "Money1", "People2", "Money2", "People3",
                                         "Money3",  "People4", "Money4", "People5", "Money5", "People6", "Money6"};
    // Even entries take sheet 1 and odd ones sheet 2, with the slot as the cell: Money3, i = 7,
    // gets sheet 2, cell 3. The bound is the number of names above.
    for (int32 i = 0; i < 14; ++i)
        bars.push_back({kNames[i], 1 + i % 2, i / 2});
    // This path must stay the file kBars names, or the bars lose their background.
    return WriteFlatLayout(root, "final/objectmenus/marketplace_bars.bg2", bars) &&
           WriteText(root / "data/config/gui/menudefinitions/objectmenu_marketplace.dlg", MarketplaceMenu());
}
