// The strategy map: the full-screen dialog "STRATEGYMAPDIALOG" with the
// square placeholder the render side draws the world's picture into, the
// filter buttons, the trade-route panel's boxes and the ware amount pop-up;
// the templates the map makes its markers from, each kind on its own flat
// colour and size so that a picture tells the kinds apart; the two line
// textures and the markers' highlight sequence.

#include "tools/mkgui/GUIDataParts.h"

#include "engine/services/PNG.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Every fixed position in the dialog is worked out against this 1280 by 1024 frame, so a change
// here does not move the hand-placed boxes inside the panel.
constexpr int32 kScreenWidth = 1280;
constexpr int32 kScreenHeight = 1024;
// The map is a square, and INNER_STRATEGYMAP, the placeholder and the overlay all take this one
// size, so they keep covering each other exactly.
constexpr int32 kMapSize = 768;
// The map spans 384 to 1152 across and 128 to 896 down. That leaves a gap of 24 units beside the
// 360-wide panel and equal margins of 128 above and below.
constexpr int32 kMapLeft = 384;
constexpr int32 kMapTop = 128;
constexpr int32 kPanelWidth = 360;
constexpr int32 kFilterSize = 40;
// The marker sheet: cells of the flat-colour sheet 1.
constexpr int32 kMarkerSheet = 1;

// Takes the bare name, without folder or extension. WriteStrategyMap puts the same "strategymap/",
// name and ".bg2" together when it writes the layouts, so a change to the pattern has to be made
// in both places or the templates point at files that do not exist.
std::string Background(const std::string& file)
{
    return std::string("<BACKGROUND>data/config/gui/backgrounds/strategymap/") + file + ".bg2</BACKGROUND>\n";
}

// One row describes a marker twice over: MarkerTemplates turns it into a menu template, and
// WriteStrategyMap writes the background layout that template refers to. The rows are filled by
// position, so a new field belongs at the end, with a default, or the existing rows shift their
// values.
struct SMarkerKind
{
    const char* m_Template;
    const char* m_Background;
    // The markers use cells 0 to 16 of their sheet, and the panel entries carry on from 17 on the
    // same sheet. A new marker given cell 17 would have the same colour as TRADEROUTE_ENTITY.
    int32 m_Cell;
    int32 m_Width;
    int32 m_Height;
    // Toggle buttons show the route they belong to pressed.
    bool m_Toggle = false;
    // An icon inside a marker button lets the clicks through to the button.
    bool m_PassClicks = false;
    // A line modifier is dragged onto the map to add or move a waypoint; it
    // takes the mouse although its line, its parent, never does.
    bool m_Draggable = false;
};

const std::vector<SMarkerKind>& MarkerKinds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The trailing flags are toggle, pass clicks, draggable, in that order: "false, true"
    // makes an icon that lets clicks through, not a toggle button.
    static const std::vector<SMarkerKind> kinds = {
        {"TRADEROUTE_DYNBUTTON_WAREHOUSE", "warehouse", 0, 24, 24},
        {"TRADEROUTE_DYNBUTTON_WAREHOUSE_ICONLABEL", "warehouse_emblem", 1, 12, 12, false, true},
        {"TRADEROUTE_DYNBUTTON_WAREHOUSE_HIGHLIGHT", "warehouse_highlight", 2, 28, 28},
        {"TRADEROUTE_DYNBUTTON_WAREHOUSE_DESTROYED", "warehouse_destroyed", 3, 20, 20},
        {"TRADEROUTE_WAYPOINTICON", "waypoint_icon", 4, 16, 16, false, true},
        {"TRADEROUTE_WAYPOINT_INDEX_BG", "waypoint_index_bg", 5, 14, 14},
        {"TRADEROUTE_WAYPOINT_INDEX_FRAME", "waypoint_index_frame", 6, 14, 14},
        {"TRADEROUTE_DYNBUTTON_SHIP_HIGHLIGHT", "ship_highlight", 7, 20, 20, true},
        {"TRADEROUTE_FOREIGN_DYNBUTTON_SHIP_HIGHLIGHT", "foreign_ship_highlight", 8, 20, 20},
        {"TRADEROUTE_DYNBUTTON_SHIP", "ship", 9, 12, 12, false, true},
        {"TRADEROUTE_DYNBUTTON_FOREIGN_SHIP", "foreign_ship", 10, 12, 12, false, true},
        {"TRADEROUTE_DYNBUTTON_TROOP", "troop", 11, 14, 14},
        {"TRADEROUTE_DYNBUTTON_CAMP", "camp", 12, 16, 16},
        {"TRADEROUTE_DYNBUTTON_NEUTRALBUILDING", "neutral_building", 13, 18, 18},
        {"TRADEROUTE_LINE_MODIFIER", "line_modifier", 14, 12, 12, false, false, true},
        {"TRADEROUTE_TOOLTIP_ENTITY", "tooltip", 15, 220, 90},
        {"TRADEROUTE_DROPDOWN_BUTTON_COLOR", "dropdown", 16, 200, 24},
    };
    return kinds;
}

// Declared ahead because AllTemplates calls it, while its definition has to follow the panel table
// further down.
void AddPanelTemplates(TemplateList& templates);

// The inside of the cell marker (no background), centred within its parent.
TemplateList MarkerTemplates()
{
    TemplateList templates;
    // Each flag adds its tags or an empty string. The brackets around the conditionals are needed,
    // since + binds tighter than ?: and would otherwise take the whole text so far as the
    // condition. The waypoint icon, for example, gets its background, an extent of 0, 0, 16, 16
    // and the TRANSPARENT tag, and nothing else.
    for (const SMarkerKind& kind : MarkerKinds())
        templates.emplace_back(kind.m_Template, Background(kind.m_Background) + MenuExtent(0, 0, kind.m_Width, kind.m_Height) +
                                                    (kind.m_Toggle ? "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" : "") +
                                                    (kind.m_PassClicks ? "<TRANSPARENT>1</TRANSPARENT>\n" : "") +
                                                    (kind.m_Draggable ? "<IS_DRAGGABLE>1</IS_DRAGGABLE>\n<CLIPPINGDISABLED>1</CLIPPINGDISABLED>\n" : ""));
    // The stop number over its background; the tool tip's titled box with
    // its body, header and separator.
    templates.emplace_back("TRADEROUTE_WAYPOINT_INDEX_NUMBER",
                           MenuExtent(0, 0, 14, 14) + "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n");
    // The box is the 220 by 90 tooltip marker less a margin of 4 on each side: 4 + 212 + 4 = 220
    // and 4 + 82 + 4 = 90. If the marker's size changes, this extent has to follow.
    templates.emplace_back("TOOLTIP_TITLED_BOX_TEMPLATE", MenuExtent(4, 4, 212, 82));
    // Body, header and separator share the box's width of 212, and their heights add up to 56 + 20
    // + 2 = 78, within its 82.
    templates.emplace_back("TRADEROUTE_TOOLTIP_BODY", MenuExtent(0, 0, 212, 56) +
                                                          "<TEXTSETTING>\n<FONT>Default</FONT>\n<AUTOUPDATE>1</AUTOUPDATE>\n"
                                                          "<LINEBREAK>1</LINEBREAK>\n</TEXTSETTING>\n");
    templates.emplace_back("TRADEROUTE_TOOLTIP_HEADER",
                           MenuExtent(0, 0, 212, 20) +
                               "<TEXTSETTING>\n<FONT>Default</FONT>\n<AUTOUPDATE>1</AUTOUPDATE>\n</TEXTSETTING>\n");
    templates.emplace_back("TOOLTIP_TITLED_SEPARATOR_TEMPLATE", MenuExtent(0, 0, 212, 2));
    return templates;
}

TemplateList AllTemplates()
{
    // Markers and panel entries go into one list, which WriteStrategyMap hands to
    // WriteTemplateFiles in a single call.
    TemplateList templates = MarkerTemplates();
    AddPanelTemplates(templates);
    return templates;
}

// --- The trade-route panel's entries ---------------------------------------------------

struct SPanelTemplate
{
    // Also the source of the background's file name, through PanelBackgroundFile. Renaming a
    // template therefore renames its layout file as well.
    const char* m_Template;
    // The flat-colour cell of sheet m_Sheet; -1: no background (text only).
    int32 m_Sheet;
    // Not read when m_Sheet is -1; the text rows put 0 there.
    int32 m_Cell;
    int32 m_Left;
    int32 m_Top;
    int32 m_Width;
    int32 m_Height;
    // Tags appended as they stand after the extent. A row without any needs "" and not a null
    // pointer, because adding a null pointer to a std::string is undefined.
    const char* m_Extra;
};

constexpr const char* kText = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
// Holds the text setting of kText as well, so a row that uses it needs no second constant.
constexpr const char* kToggle = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
constexpr const char* kRow = "<TRANSPARENT>1</TRANSPARENT>\n<XSPACE>2</XSPACE>\n";

// Route, stop and ship entries fit the panel's 340 units; every template
// with a background on a colour of its own.
const std::vector<SPanelTemplate>& PanelTemplates()
{
    // The extents are tuned to one another. In a route row the half button ends at 296, and the
    // delete button runs from 304 to 328 of 340. In a stop the header ends at 228, before the
    // history at 232, and the wares box ends at 30 + 44 = 74 of 76. The hidden name field has the
    // half button's extent, and the active and inactive ship icons share one spot, so these pairs
    // must be moved together.
    static const std::vector<SPanelTemplate> templates = {
        {"TRADEROUTE_ENTITY", 1, 17, 0, 0, 340, 28, ""},
        {"TRADEROUTE_HALF_BUTTON", 1, 18, 0, 0, 296, 28, kToggle},
        {"TRADEROUTE_DELETEBUTTON", 1, 19, 304, 2, 24, 24, ""},
        {"TRADEROUTE_NAME_EDIT", 1, 20, 0, 0, 296, 28,
         "<HIDDEN>1</HIDDEN>\n<CHARACTERLIMIT>64</CHARACTERLIMIT>\n<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n"},
        {"TRADEROUTE_WAYPOINTENTITY", 1, 21, 0, 0, 340, 76, ""},
        {"TRADEROUTE_WAYPOINT_SELECT_BACKGROUND", 1, 22, 0, 0, 340, 76, ""},
        {"TRADEROUTE_WAYPOINT_TRANSACTION_HISTORY_BG", 1, 23, 232, 4, 104, 20, ""},
        {"TRADEROUTE_WAYPOINT_TRANSACTION_HISTORY", -1, 0, 0, 0, 104, 20, kText},
        {"TRADEROUTE_WAYPOINT_HEADER", 1, 24, 20, 0, 208, 28, ""},
        {"TRADEROUTE_WAYPOINT_DELETEBUTTON", 1, 25, 182, 2, 24, 24, ""},
        {"TRADEROUTE_WAYPOINT_HALF_BTN", 1, 26, 0, 0, 178, 28, "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n"},
        {"TRADEROUTE_WAYPOINT_NAME", -1, 0, 4, 0, 170, 28, kText},
        {"TRADEROUTE_WAYPOINT_WARESBOX", -1, 0, 0, 30, 340, 44, kRow},
        {"TRADEROUTE_FOREIGN_WAYPOINT_WARESBOX", 1, 27, 0, 30, 340, 44, "<XSPACE>2</XSPACE>\n"},
        {"TRADEROUTE_WAYPOINT_WARE", 1, 28, 0, 0, 36, 40, ""},
        {"TRADEROUTE_WAYPOINT_WAREAMOUNT", -1, 0, 0, 24, 36, 16, kText},
        {"TRADEROUTE_ADD_WARE_PANEL", 1, 29, 0, 0, 36, 40, ""},
        {"TRADEROUTE_ADD_WARE_PLUS", 1, 30, 0, 0, 36, 20, "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n"},
        {"TRADEROUTE_ADD_WARE_MINUS", 1, 31, 0, 20, 36, 20, "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n"},
        {"TRADEROUTE_NO_WARES_PANEL", 1, 32, 0, 0, 60, 40, ""},
        {"TRADEROUTE_SHIPENTITY", 1, 33, 0, 0, 340, 30, ""},
        {"TRADEROUTE_SHIP_SELECT_BACKGROUND", 1, 34, 0, 30, 340, 60, kHidden},
        {"TRADEROUTE_SHIP_EFFICIENCY_TEXT", -1, 0, 4, 4, 120, 20, kText},
        {"TRADEROUTE_SHIP_EFFICIENCY_VALUE_TEXT", -1, 0, 130, 4, 120, 20, kText},
        {"TRADEROUTE_SHIP_WARESBOX", -1, 0, 4, 28, 200, 28, kRow},
        {"TRADEROUTE_SHIP_WARE", 1, 35, 0, 0, 28, 28, ""},
        {"TRADEROUTE_SHIP_HEADER", 3, 0, 30, 0, 310, 28, ""},
        {"TRADEROUTE_SHIPICON", 3, 1, 2, 2, 26, 26, ""},
        {"TRADEROUTE_SHIP_DELETEBUTTON", 3, 2, 282, 2, 24, 24, ""},
        {"TRADEROUTE_SHIP_HALF_BTN", 3, 3, 0, 0, 278, 28, ""},
        {"TRADEROUTE_SHIP_NAME", -1, 0, 4, 0, 230, 28, kText},
        {"TRADEROUTE_SHIP_ACTIVE_ICON", 3, 4, 250, 4, 20, 20, ""},
        {"TRADEROUTE_SHIP_INACTIVE_ICON", 3, 5, 250, 4, 20, 20, ""},
    };
    return templates;
}

// Gives the bare name for Background and for the layout writer: TRADEROUTE_ENTITY becomes
// "panel_traderoute_entity".
std::string PanelBackgroundFile(const SPanelTemplate& entry)
{
    std::string file = entry.m_Template;
    // The cast to unsigned char comes first because std::tolower is undefined for negative values
    // other than EOF, which a signed char can hold.
    for (char& c : file)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The prefix keeps these files apart from the markers' files in the same folder, and from
    // "panel", the ground behind the whole panel.
    return "panel_" + file;
}

void AddPanelTemplates(TemplateList& templates)
{
    // Text-only entries get no BACKGROUND tag. WriteStrategyMap skips the same entries by the same
    // test on m_Sheet, so the tags and the files written stay in step.
    for (const SPanelTemplate& entry : PanelTemplates())
        templates.emplace_back(entry.m_Template,
                               (entry.m_Sheet < 0 ? std::string() : Background(PanelBackgroundFile(entry).c_str())) +
                                   MenuExtent(entry.m_Left, entry.m_Top, entry.m_Width, entry.m_Height) + entry.m_Extra);
}

// The index sets the place in the row and the bit is what the click sends, as decimal text. The
// last filter, with index 5 and bit 0x20, stands at 10 + 5 * 48 = 250, ends at 290 within the
// 360-wide panel, and sends "32".
std::string Filter(const char* id, int32 index, int32 bit, int32 icon)
{
    return Element("BUTTON", id, 10 + index * (kFilterSize + 8), 40, kFilterSize, kFilterSize,
                   IconKey(icon) + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                       Handler("OnLeftClick", {{"TOGGLE_FILTER_BUTTON", std::to_string(bit)}}));
}

std::string WarePopup()
{
    std::string scale;
    // Five labels at 10, 70, 130, 190 and 250 under the slider, which runs from 10 to 310. The
    // number ending each name is the label's place from the left, counted from 0.
    for (int32 index = 0; index < 5; ++index)
        scale += Element("LABEL", "TRADEROUTE_WAREAMOUNT_SLIDER_VALUE_INDEX" + std::to_string(index), 10 + index * 60, 90,
                         50, 16, "");
    // The amount can be set in two ways, told apart by the argument of SET_WAYPOINT_WARE_AMOUNT:
    // "0" from the edit field and "1" from the slider. While the slider moves it sends
    // UPDATE_WARE_AMOUNT_SLIDER; the set action is tied to letting go of the button.
    const std::string inside =
        Element("LABEL", "WARE_MODIFIER_TAB", 0, 0, 60, 20, "") +
        Element("BUTTON", "TRADEROUTE_WARE_MODIFIER_ICON", 10, 24, 32, 32, "") +
        Element("EDITFIELD", "TRADEROUTE_WARE_MODIFIER_AMOUNT", 50, 28, 80, 24,
                Handler("OnAccept", {{"SET_WAYPOINT_WARE_AMOUNT", "0"}})) +
        Element("SLIDER", "TRADEROUTE_WAREAMOUNT_SLIDER", 10, 64, 300, 20,
                "<BACKGROUND>data/config/gui/backgrounds/slider.bg2</BACKGROUND>\n" +
                    Handler("OnChangeValue", {{"UPDATE_WARE_AMOUNT_SLIDER", ""}}) +
                    Handler("OnLeftButtonUp", {{"SET_WAYPOINT_WARE_AMOUNT", "1"}})) +
        Element("LABEL", "TRADEROUTE_WAREAMOUNT_SLIDER_LEFT_ICON", 0, 64, 10, 20, "") +
        Element("LABEL", "TRADEROUTE_WAREAMOUNT_SLIDER_RIGHT_ICON", 310, 64, 10, 20, "") +
        Element("LABEL", "TRADEROUTE_WAREAMOUNT_SLIDER_THUMB_PANEL", 10, 44, 60, 18,
                Element("LABEL", "TRADEROUTE_WAREAMOUNT_SLIDER_THUMB_TEXT", 0, 0, 60, 18, "")) +
        scale;
    // The pop-up covers 600 to 720 down the panel and so overlaps the end of the waypoint panel
    // and the start of the ship panel at 612. Dialog appends it after both.
    return DefinitionWindow("FRAME", "POPUP_TRADEROUTE_WARE_MODIFIER", "", 10, 600, 330, 120, true, inside);
}

// The panel's boxes stack their entries: one entry a row.
constexpr const char* kColumn = "<TRANSPARENT>1</TRANSPARENT>\n<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>1</LINECOLUMNCOUNT>\n"
                                "<YSPACE>2</YSPACE>\n";

std::string Dialog()
{
    // Each filter has a bit of its own, and here the bit is 1 shifted left by the index. A seventh
    // filter would need 0x40.
    const std::string filters = Filter("STRATEGYMAP_FILTER_NAMES", 0, 0x01, 7001) +
                                Filter("STRATEGYMAP_FILTER_SHIPS", 1, 0x02, 7008) +
                                Filter("STRATEGYMAP_FILTER_TROOPS", 2, 0x04, 7004) +
                                Filter("STRATEGYMAP_FILTER_WAREHOUSES", 3, 0x08, 7009) +
                                Filter("STRATEGYMAP_FILTER_IAMOWNER", 4, 0x10, 7002) +
                                Filter("STRATEGYMAP_FILTER_NEUTRALBUILDING", 5, 0x20, 7007);
    // The blocks are placed by hand, one below the other: routes 136 to 296, waypoints 304 to 604,
    // ships 612 to 812. Inside the last two, a list is followed by its selector, as in 268 + 24 =
    // 292 of 300. Making one block taller means moving those below it. The children are passed as
    // the body of their parent's Element, so their positions start again from 0.
    const std::string panel =
        filters +
        Element("BUTTON", "STRATEGYMAP_NEWROUTE_BUTTON", 10, 100, 160, 28,
                IconKey(7003) + Handler("OnLeftClick", {{"CREATE_TRADEROUTE", ""}})) +
        Element("BOXLAYOUT", "STRATEGYMAP_TRADEROUTES_BOX", 10, 136, 340, 160, kColumn) +
        Element("LABEL", "STRATEGYMAP_WAYPOINT_PANEL", 10, 304, 340, 300,
                Element("BOXLAYOUT", "STRATEGYMAP_WAYPOINTS_BOX", 0, 0, 340, 264, kColumn) +
                    Element("COMBOBOX", "STRATEGYMAP_NEWWAYPOINT_BUTTON", 0, 268, 200, 24,
                            "<COLUMNS>1</COLUMNS>\n" + Handler("OnChangeValue", {{"CREATE_TRADEROUTE_WAYPOINT", ""}}) +
                                Handler("OnMouseEnter", {{"HIGHLIGHT_DYNWAREHOUSE", ""}}))) +
        Element("LABEL", "STRATEGYMAP_SHIP_PANEL", 10, 612, 340, 200,
                Element("BOXLAYOUT", "STRATEGYMAP_SHIPS_BOX", 0, 0, 340, 164, kColumn) +
                    Element("COMBOBOX", "STRATEGYMAP_NEWSHIP_BUTTON", 0, 168, 200, 24,
                            "<COLUMNS>1</COLUMNS>\n" + Handler("OnChangeValue", {{"PRE_ADD_TRADEROUTE_SHIP", ""}}) +
                                Handler("OnMouseEnter", {{"HIGHLIGHT_DYNSHIP", ""}})) +
                    Element("LABEL", "STRATEGYMAP_NOSHIP", 210, 168, 130, 24,
                            "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n")) +
        WarePopup();
    // Full screen: the map lies over the HUD (the info bar and the minimap
    // stand at 1000). The placeholder holds no background: the world's
    // picture lies under it; the map window and the markers are its
    // children, the overlay (hidden until the guidance shows it) over them.
    const std::string overlay = DefinitionWindow("LABEL", "STRATEGYMAP_OVERLAY", "", 0, 0, kMapSize, kMapSize, true,
                                                 "<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>100</ZORDER>\n");
    // The placeholder sits at 0, 0 in a parent of the same size, so moving the map means changing
    // kMapLeft and kMapTop alone.
    const std::string map = Element("LABEL", "INNER_STRATEGYMAP", kMapLeft, kMapTop, kMapSize, kMapSize,
                                    Element("LABEL", "STRATEGYMAP_PLACEHOLDER", 0, 0, kMapSize, kMapSize, overlay));
    // The click names the frame by its ACCESSID, STRATEGYMAP, and not by its PATHID,
    // STRATEGYMAPDIALOG. The button runs from 1230 to 1270, clear of the map's right edge at 1152.
    const std::string close = Element("BUTTON", "STRATEGY_MAP_CLOSE_BUTTON", kScreenWidth - 50, 10, 40, 40,
                                      IconKey(7006) + Handler("OnLeftClick", {{"SETVISIBLE", "STRATEGYMAP;false"}}));
    // The panel ground, the map and the close button are siblings directly under the frame, so the
    // map's position counts from the screen's corner and not from the panel.
    return "<FRAME>\n<ACCESSID>STRATEGYMAP</ACCESSID>\n<PATHID>STRATEGYMAPDIALOG</PATHID>\n" +
           MenuExtent(0, 0, kScreenWidth, kScreenHeight) + "<HIDDEN>1</HIDDEN>\n<ZORDER>1100</ZORDER>\n" +
           // The selectors' rows are filled anew whenever the map opens.
           Handler("OnShow", {{"INITIALISE_STRATEGYMAP", ""},
                              {"UPDATE_TRADEROUTE_SHIPNAMES", ""},
                              {"UPDATE_TRADEROUTE_CITYNAMES", ""}}) +
           Element("LABEL", "STRATEGYMAP_PANEL_GROUND", 0, 0, kPanelWidth, kScreenHeight, Background("panel") + panel) +
           map + close + "</FRAME>\n";
}

// A small dashed line texture: opaque dashes of the colour, clear gaps.
bool WriteLineTexture(const std::filesystem::path& path, BYTE r, BYTE g, BYTE b)
{
    constexpr int32 kWidth = 16;
    constexpr int32 kHeight = 4;
    // Four bytes a pixel, red, green, blue and alpha, which makes 16 * 4 * 4 = 256 bytes.
    std::vector<BYTE> pixels(static_cast<size_t>(kWidth * kHeight * 4), 0);
    for (int32 y = 0; y < kHeight; ++y)
        for (int32 x = 0; x < kWidth; ++x) {
            // Rows follow each other without padding: x = 9, y = 1 gives (1 * 16 + 9) * 4 = byte
            // 100.
            BYTE* pixel = &pixels[static_cast<size_t>((y * kWidth + x) * 4)];
            // The left 8 columns are the dash and the right 8 the gap, so the picture repeated
            // along a line gives even dashes.
            const bool dash = x < kWidth / 2;
            pixel[0] = r;
            pixel[1] = g;
            pixel[2] = b;
            // Gap pixels keep the line's colour and differ in alpha alone, so smoothing between
            // neighbouring pixels does not bring black into the ends of the dashes.
            pixel[3] = dash ? 255 : 0;
        }
    // An existing folder is no error here, but a real failure throws
    // std::filesystem::filesystem_error instead of returning false.
    std::filesystem::create_directories(path.parent_path());
    if (!WritePNGFile(path.string().c_str(), kWidth, kHeight, 4, pixels.data(), 0)) {
        std::fprintf(stderr, "quor_guidata: can not write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

// Writes everything the map needs below root and returns false at the first file that fails. Files
// written before that stay on disk, so a false result can leave a partial set behind.
bool WriteStrategyMap(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    const std::filesystem::path sequences = root / "data/config/gui/sequences";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(sequences);
    // One layout file for each marker, with a single "normal" state that points at the marker's
    // cell.
    for (const SMarkerKind& kind : MarkerKinds())
        if (!WriteFlatLayout(root, (std::string("strategymap/") + kind.m_Background + ".bg2").c_str(),
                             {{"normal", kMarkerSheet, kind.m_Cell}}))
            return false;
    // Entries with sheet -1 have no background and must be skipped, as their template names no
    // file.
    for (const SPanelTemplate& entry : PanelTemplates())
        if (entry.m_Sheet >= 0 &&
            !WriteFlatLayout(root, ("strategymap/" + PanelBackgroundFile(entry) + ".bg2").c_str(),
                             {{"normal", entry.m_Sheet, entry.m_Cell}}))
            return false;
    // The && chain runs from left to right and stops at the first failure. In the sequences, the
    // first list pairs a time with a value and the second a name with a time. The highlight swings
    // from 0.5 to 1.0 and back in 400, with OnMouseEnter at 0 and OnMouseExit at 200, where the
    // value peaks. If the keys are retimed, the exit mark has to move with the peak.
    return WriteFlatLayout(root, "strategymap/panel.bg2", {{"normal", 2, 4}}) &&
           WriteText(folder / "strategymapdialog.dlg", Dialog()) && WriteTemplateFiles(folder, AllTemplates()) &&
           WriteLineTexture(root / "data/graphics/ui/strategymap/routeline.png", 240, 200, 60) &&
           WriteLineTexture(root / "data/graphics/ui/strategymap/shipline.png", 240, 240, 240) &&
           // The guidance's pulse, once, ending at "complete".
           WriteText(sequences / "StrategymapUserGuidance.xml",
                     Sequence(800, {{0, "1.0"}, {400, "0.4"}, {800, "1.0"}}, {{"complete", 800}})) &&
           // The warning while there is no ship to give: a quicker, deeper pulse.
           WriteText(sequences / "StrategymapUserGuidanceWarning.xml",
                     Sequence(400, {{0, "1.0"}, {200, "0.2"}, {400, "1.0"}}, {{"complete", 400}})) &&
           // A faded warehouse name away from the pointer fades out.
           WriteText(sequences / "Strategymap_Autohide.xml",
                     Sequence(600, {{0, "1.0"}, {600, "0.0"}}, {{"OnMouseExitIncludingChildren", 0}})) &&
           WriteText(sequences / "strategymap_highlight.xml",
                     Sequence(400, {{0, "0.5"}, {200, "1.0"}, {400, "0.5"}}, {{"OnMouseEnter", 0}, {"OnMouseExit", 200}}));
}
