// The minimap in the lower left corner of the in-game screen: the square
// placeholder the render side draws the world's picture into, with the dots
// of ships and factions and the twister marker inside it, and the buttons
// that turn the camera north and select the next ship or warehouse. A click
// or a drag on the placeholder moves the camera, a right click orders the
// selection to the point; the frame asks its listener for the buttons' state
// at every drawing.

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>

namespace
{

constexpr int32 kFrameSize = 260;
constexpr int32 kMapSize = 220;
constexpr int32 kMapInset = 20;
constexpr int32 kDotSize = 8;
constexpr int32 kButtonSize = 32;

std::string Dot(const std::string& id)
{
    return DefinitionWindow("LABEL", id, "LABEL_DEFAULT", 0, 0, kDotSize, kDotSize, true,
                            "<TRANSPARENT>1</TRANSPARENT>\n");
}

std::string Button(const char* id, int32 left, int32 top, const std::string& inner)
{
    return DefinitionWindow("BUTTON", id, "BUTTON_DEFAULT", left, top, kButtonSize, kButtonSize, false, inner);
}

// The buttons lie over the map's corners, each with its icon.
std::string Above(int32 icon)
{
    return "<ICONGUID>" + std::to_string(icon) + "</ICONGUID>\n<ZORDER>1</ZORDER>\n";
}

} // namespace

bool WriteMinimap(const std::filesystem::path& root)
{
    std::string dots;
    for (const char* id : {"MINIMAP_FACTION_DOT1", "MINIMAP_FACTION_DOT2", "MINIMAP_FACTION_DOT3",
                           "MINIMAP_SHIP_DOT0", "MINIMAP_SHIP_DOT1", "MINIMAP_TWISTER"})
        dots += Dot(id);
    const std::string placeholder = DefinitionWindow(
        "LABEL", "MINIMAP_PLACEHOLDER", "LABEL_DEFAULT", kMapInset, kMapInset, kMapSize, kMapSize, false,
        Handler("OnLeftClick", {{"MINIMAP_LCLICK", ""}}) + Handler("OnMouseMove", {{"MINIMAP_MOUSEMOVE", ""}}) +
            Handler("OnRightClick", {{"MINIMAP_RCLICK", ""}}) + dots);
    const int32 buttonsTop = kFrameSize - kButtonSize;
    const std::string buttons =
        Button("MINIMAP_FORCE_NORTH", 0, 0, Above(7007) + Handler("OnLeftClick", {{"MINIMAP_FORCE_NORTH", ""}})) +
        Button("MINIMAP_SELECT_NEXT_SHIP_BUTTON", kFrameSize - 2 * kButtonSize, buttonsTop,
               Above(7008) + Handler("OnLeftClick", {{"SELECT_NEXT_SHIP", ""}})) +
        Button("MINIMAP_SELECT_NEXT_WAREHOUSE_BUTTON", kFrameSize - kButtonSize, buttonsTop,
               Above(7009) + Handler("OnLeftClick", {{"SELECT_NEXT_WAREHOUSE", ""}})) +
        // The detail view's cards: a second click on a button closes it.
        Button("SHOW_BALANCE_BREAKDOWN_BUTTON", kFrameSize - kButtonSize, 0,
               Above(7005) + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                   Handler("OnLeftClick", {{"SHOW_INFO_DETAIL", "GLOBAL_INFO_BALANCE_DETAIL_PANEL"}})) +
        Button("SHOW_RESIDENTS_BREAKDOWN_BUTTON", kFrameSize - 2 * kButtonSize, 0,
               Above(7010) + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                   Handler("OnLeftClick", {{"SHOW_INFO_DETAIL", "GLOBAL_INFO_RESIDENTS_DETAIL_PANEL"}}) +
                   DefinitionWindow("LABEL", "SHOW_RESIDENTS_BREAKDOWN_TOOLTIP_DUMMY", "LABEL_DEFAULT", 0, 0, kButtonSize,
                                    kButtonSize, true, "<TRANSPARENT>1</TRANSPARENT>\n"));
    const std::string frame = "<FRAME>\n<ACCESSID>MINIMAP</ACCESSID>\n<PATHID>MINIMAP</PATHID>\n"
                              "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
                              MenuExtent(0, 1024 - kFrameSize, kFrameSize, kFrameSize) +
                              "<HIDDEN>1</HIDDEN>\n<ZORDER>1000</ZORDER>\n" +
                              Handler("OnRender", {{"UPDATE_MINIMAP", ""}}) + placeholder + buttons + "</FRAME>\n";
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(folder);
    // The ship dots beyond the dialog's two are made from this template.
    const std::string dotTemplate = "<TEMPLATE>\n<ACCESSID>MINIMAP_SHIPDOT_TEMPLATE</ACCESSID>\n" +
                                    MenuExtent(0, 0, kDotSize, kDotSize) + "<TRANSPARENT>1</TRANSPARENT>\n</TEMPLATE>\n";
    return WriteText(folder / "minimap.dlg", frame) && WriteText(folder / "minimap_templates.tpl", dotTemplate);
}
