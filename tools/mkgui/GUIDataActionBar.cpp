// The action bar above the build menu: two rows of nine slot buttons made
// from the bar's button template, each with its left, centre and right
// background piece, the action-book buttons, and the right-click frame with
// the nine quick-access slots and the context-menu panel. A slot sends its
// position with a click and a double click; the bar refreshes itself each
// frame it is drawn. Beside them the two slot backgrounds and the slot
// sequences.

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int32 kBarLeft = 10;
constexpr int32 kBarTop = 352;
constexpr int32 kSlot = 40;
constexpr int32 kPitch = 52;
constexpr int32 kRowHeight = 44;
constexpr int32 kPerRow = 9;
constexpr int32 kQuickSlot = 48;
constexpr int32 kScreenWidth = 1280;
constexpr int32 kScreenHeight = 1024;
constexpr int32 kQuickPitch = 56;
constexpr const char* kTransparent = "<TRANSPARENT>1</TRANSPARENT>\n";

std::string SlotHandlers(int32 position)
{
    const std::string p = std::to_string(position);
    return Handler("OnLeftClick", {{"EXECUTE_ACTIONBAR_ACTION", p}}) +
           Handler("OnLeftDoubleClick", {{"EXECUTE_ACTIONBAR_DOUBLECLICK_ACTION", p}});
}

std::string Slot(const std::string& name, int32 position, int32 left, int32 top, int32 size)
{
    return DefinitionWindow("BUTTON", name, "ACTION_BAR_BUTTON_TEMPLATE", left, top, size, size, true,
                            SlotHandlers(position));
}

std::string Piece(const std::string& name, int32 left, int32 top, int32 width)
{
    return DefinitionWindow("LABEL", name, "LABEL_DEFAULT", left, top, width, kSlot + 4, true, kTransparent);
}

// The bar's row r (0 or 1) with its slots named from first on.
std::string Row(int32 r)
{
    std::string inside;
    const int32 first = r == 0 ? 1 : 11;
    for (int32 j = 0; j < kPerRow; ++j) {
        const std::string n = std::to_string(first + j);
        const int32 left = j * kPitch;
        inside += Piece("ACTION_BAR_BACKGROUND_LEFT" + n, left, 0, 6);
        inside += Piece("ACTION_BAR_BACKGROUND_CENTER" + n, left + 6, 0, kPitch - 12);
        inside += Piece("ACTION_BAR_BACKGROUND_RIGHT" + n, left + kPitch - 6, 0, 6);
        inside += Slot("ACTION_BAR_SLOT" + n, r * kPerRow + j, left + (kPitch - kSlot) / 2, 2, kSlot);
    }
    return DefinitionWindow("LABEL", "ACTION_BAR_ROW" + std::to_string(r + 1), "", 0, r * kRowHeight,
                            kPerRow * kPitch, kRowHeight, false, std::string(kTransparent) + inside);
}

std::string ActionBar()
{
    const std::string inside =
        Row(0) + Row(1) +
        DefinitionWindow("BUTTON", "ACTION_BAR_TOGGLE_ACTION_BOOK_PANEL", "BUTTON_DEFAULT", kPerRow * kPitch, 0, 16,
                         kSlot, true, Handler("OnLeftClick", {{"SETVISIBLE", "ACTION_BUTTON_BOOK_FRAME;toggle"}})) +
        DefinitionWindow("BUTTON", "ACTION_BAR_ACTION_BOOK_BUTTON", "BUTTON_DEFAULT", kPerRow * kPitch,
                         kRowHeight, 16, kSlot, false,
                         "<ICONGUID>7010</ICONGUID>\n" +
                             Handler("OnLeftClick", {{"SETVISIBLE", "ACTION_BUTTON_BOOK_FRAME;toggle"}}));
    return std::string("<FRAME>\n<ACCESSID>ACTION_BAR</ACCESSID>\n<PATHID>Actionbar</PATHID>\n") +
           MenuExtent(kBarLeft, kBarTop, kPerRow * kPitch + 16, 2 * kRowHeight) + "<HIDDEN>1</HIDDEN>\n" +
           kTransparent + "<ZORDER>150</ZORDER>\n" + Handler("OnRender", {{"UPDATE_ACTION_BUTTONS", ""}}) +
           Handler("OnShow", {{"UPDATE_ROW_VISIBILITY", ""}}) + inside + "</FRAME>\n";
}

// The quick-access slots on a 3 x 3 grid in a label over the whole screen
// (the frame lets the pointer through); the tool bar places the label at
// the pointer, the action bar centres it while a button is dragged.
std::string RightClickFrame()
{
    std::string slots;
    for (int32 i = 0; i < 9; ++i)
        slots += Slot("QUICK_ACCESS_SLOT" + std::to_string(i + 1), 18 + i, 4 + (i % 3) * kQuickPitch,
                      4 + (i / 3) * kQuickPitch, kQuickSlot);
    const int32 side = 3 * kQuickPitch + 4;
    const std::string inside =
        DefinitionWindow("LABEL", "QUICK_ACCESS_LABEL", "LABEL_DEFAULT", (kScreenWidth - side) / 2,
                         (kScreenHeight - side) / 2, side, side, true, slots) +
        DefinitionWindow("LABEL", "CONTEXT_MENU_PANEL", "LABEL_DEFAULT", (kScreenWidth - side) / 2,
                         (kScreenHeight + side) / 2, side, 48, true, "");
    return std::string("<FRAME>\n<ACCESSID>RIGHT_CLICK_FRAME</ACCESSID>\n<PATHID>Rightclickframe</PATHID>\n") +
           MenuExtent(0, 0, kScreenWidth, kScreenHeight) + "<HIDDEN>1</HIDDEN>\n" + kTransparent +
           "<ZORDER>300</ZORDER>\n" + inside + "</FRAME>\n";
}

// Keyframes of the alpha at their times; markers (name, time) start sections.

} // namespace

bool WriteActionBar(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    const std::filesystem::path sequences = root / "data/config/gui/sequences";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(sequences);
    const TemplateList templates = {
        {"ACTION_BAR_BUTTON_TEMPLATE",
         "<BACKGROUND>data/config/gui/backgrounds/final/general_buttons/64x64_rect.bg2</BACKGROUND>\n"
         "<IS_DRAGGABLE>1</IS_DRAGGABLE>\n" +
             MenuExtent(0, 0, kSlot, kSlot)},
    };
    // The slot looks over cells of the HUD icon sheet (file 0).
    const std::vector<SFlatBackground> rect = {
        {"normal", 0, 8}, {"normal+mousebuttondown", 0, 9}, {"normal+disabled", 0, 10}, {"normal+mouseover", 0, 11},
        {"checked", 0, 12}};
    const std::vector<SFlatBackground> circle = {
        {"normal", 0, 16}, {"normal+mousebuttondown", 0, 17}, {"normal+disabled", 0, 18}, {"normal+mouseover", 0, 19},
        {"checked", 0, 20}};
    return WriteText(folder / "actionbar.dlg", ActionBar()) &&
           WriteText(folder / "rightclickframe.dlg", RightClickFrame()) && WriteTemplateFiles(folder, templates) &&
           WriteFlatLayout(root, "final/general_buttons/64x64_rect.bg2", rect) &&
           WriteFlatLayout(root, "final/general_buttons/64x64_circle.bg2", circle) &&
           WriteText(sequences / "actionbarbuttonhilight.xml",
                     Sequence(600, {{0, "0.6"}, {300, "1.0"}, {600, "0.6"}}, {{"fadeIn", 0}, {"fadeOut", 300}})) &&
           WriteText(sequences / "ActionBarDropHighlight.xml", Sequence(300, {{0, "0.3"}, {300, "1.0"}}, {}));
}
