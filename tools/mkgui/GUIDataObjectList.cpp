// The object list, a part of quor_guidata's writers: three tab buttons in
// one group (ships, cities, armies), four sort buttons in another, and the
// list's box with two rows; every further row is made by the program from
// the six row templates written beside the dialog. A row is a button under
// its type icon, name, hit-point bar and status, which let the pointer
// through to it.

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>

namespace
{
constexpr int32 kLeft = 20;
constexpr int32 kTop = 160;
constexpr int32 kWidth = 380;
constexpr int32 kHeight = 520;
constexpr int32 kRowWidth = 340;
constexpr int32 kRowHeight = 44;
constexpr int32 kListTop = 90;

const std::string kLabelLook = "<TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>\n";
const std::string kThrough = "<TRANSPARENT>1</TRANSPARENT>\n";

struct SRowPart
{
    const char* m_Stem;
    const char* m_Template;
    std::string m_Keys;
};

// The row's parts in drawing order: the button first, under the others.
const SRowPart* RowParts()
{
    static const SRowPart parts[] = {
        {"OBJECT_LIST_ENTRY_BUTTON", "OBJECT_LIST_ENTRY_BUTTON_TEMPLATE",
         "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" + MenuExtent(0, 0, kRowWidth, kRowHeight)},
        {"OBJECT_LIST_ENTRY_TYPE", "OBJECT_LIST_TYPE_ICON_TEMPLATE", kLabelLook + kThrough + MenuExtent(4, 2, 40, 40)},
        {"OBJECT_LIST_ENTRY_NAME", "OBJECT_LIST_NAME_TEMPLATE",
         kLabelLook + kThrough + "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n" +
             MenuExtent(50, 2, 200, 20)},
        {"OBJECT_LIST_ENTRY_HITPOINTS_BAR", "OBJECT_LIST_HITPOINTS_BAR_TEMPLATE",
         "<BACKGROUND>data/config/gui/backgrounds/progressbar.bg2</BACKGROUND>\n<MAXVALUE>100</MAXVALUE>\n" +
             kThrough + MenuExtent(50, 26, 200, 12)},
        {"OBJECT_LIST_ENTRY_STATUS", "OBJECT_LIST_STATUS_ICON_TEMPLATE",
         kLabelLook + kThrough + "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n" +
             MenuExtent(260, 2, 76, 40)},
    };
    return parts;
}
constexpr int32 kRowPartCount = 5;
const char* kPanelTemplate = "OBJECT_LIST_ENTRY_PANEL_TEMPLATE";
const std::string kPanelKeys = kLabelLook + MenuExtent(0, 0, kRowWidth, kRowHeight);

std::string Keyword(int32 part) { return part == 0 ? "BUTTON" : part == 3 ? "PROGRESSBAR" : "LABEL"; }

std::string RowButtonHandlers()
{
    return Handler("OnLeftClick", {{"SELECT_HID_OBJECT_FROM_LIST", ""}}) +
           Handler("OnLeftButtonDown", {{"SET_OBJECT_LIST_DND_CONTEXT_HID", ""}}) +
           Handler("OnMouseEnter", {{"HOVER_OBJECT_LIST_BUTTON", "1"}}) +
           Handler("OnMouseExit", {{"HOVER_OBJECT_LIST_BUTTON", "0"}});
}

// A dialog row, bound as the program binds the rows it makes.
std::string StaticRow(int32 number)
{
    const std::string n = std::to_string(number);
    std::string inside;
    for (int32 part = 0; part < kRowPartCount; ++part) {
        const SRowPart& row = RowParts()[part];
        const std::string keyword = Keyword(part);
        inside += "<" + keyword + ">\n<ACCESSID>" + row.m_Stem + n + "</ACCESSID>\n<TEMPLATE_REF_ID>" +
                  row.m_Template + "</TEMPLATE_REF_ID>\n" + (part == 0 ? RowButtonHandlers() : "") + "</" + keyword +
                  ">\n";
    }
    return "<LABEL>\n<ACCESSID>OBJECT_LIST_ENTRY_PANEL" + n + "</ACCESSID>\n<TEMPLATE_REF_ID>" + kPanelTemplate +
           "</TEMPLATE_REF_ID>\n<HIDDEN>1</HIDDEN>\n" + inside + "</LABEL>\n";
}

std::string ToggleButton(const std::string& id, const char* group, int32 left, int32 top, int32 width, int32 height,
                         const std::string& keys)
{
    return DefinitionWindow("BUTTON", id, "BUTTON_DEFAULT", left, top, width, height, false,
                            "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>" + std::string(group) + "</GROUP>\n" + keys);
}

std::string Tabs()
{
    const struct
    {
        const char* m_Name;
        int32 m_Icon;
    } tabs[] = {{"SHIP_LIST_TAB_BUTTON", 7047}, {"CITY_LIST_TAB_BUTTON", 7048}, {"ARMY_LIST_TAB_BUTTON", 7049}};
    std::string buttons;
    for (int32 tab = 0; tab < 3; ++tab)
        buttons += ToggleButton(tabs[tab].m_Name, "OBJECT_LIST_TAB_GROUP", tab * 118, 0, 114, 30,
                                IconKey(tabs[tab].m_Icon) +
                                    // The tab's handler only sets the tab; the update redraws it.
                                    Handler("OnLeftClick", {{"SELECT_OBJECT_LIST_TYPE", std::to_string(tab)},
                                                            {"UPDATE_OBJECT_LISTS", ""}}));
    return DefinitionWindow("LABEL", "OBJECT_LIST_TAB_BUTTON_PANEL", "LABEL_DEFAULT", 10, 10, kRowWidth + 20, 30, false,
                            kThrough + buttons);
}

std::string SortButtons()
{
    const struct
    {
        const char* m_Name;
        const char* m_Event;
        int32 m_Icon;
    } sorts[] = {{"OBJECT_LIST_SORT_BY_TYPE_BUTTON", "SORT_OBJECT_LIST_BY_TYPE", 7050},
                 {"OBJECT_LIST_SORT_BY_NAME_BUTTON", "SORT_OBJECT_LIST_BY_NAME", 7051},
                 {"OBJECT_LIST_SORT_BY_HITPOINTS_BUTTON", "SORT_OBJECT_LIST_BY_HITPOINTS", 7052},
                 {"OBJECT_LIST_SORT_BY_STATUS_BUTTON", "SORT_OBJECT_LIST_BY_STATUS", 7053}};
    std::string buttons;
    for (int32 sort = 0; sort < 4; ++sort)
        buttons += ToggleButton(sorts[sort].m_Name, "OBJECT_LIST_SORT_GROUP", 10 + sort * 88, 50, 84, 26,
                                IconKey(sorts[sort].m_Icon) +
                                    Handler("OnLeftClick", {{sorts[sort].m_Event, ""}, {"UPDATE_OBJECT_LISTS", ""}}));
    return buttons;
}

std::string ObjectListMenu()
{
    const std::string rows = StaticRow(1) + StaticRow(2);
    const std::string list = DefinitionWindow(
        "LABEL", "OBJECT_LIST_LIST_PANEL", "LABEL_DEFAULT", 10, kListTop, kRowWidth + 20, kHeight - kListTop - 10,
        false,
        kThrough + DefinitionWindow("BOXLAYOUT", "OBJECT_LIST_BOXLAYOUT", "", 10, 0, kRowWidth,
                                    kHeight - kListTop - 20, false, kThrough + "<LINE_ORDER>0</LINE_ORDER>\n<YSPACE>4</YSPACE>\n" + rows));
    // Opened, on a tab change, after a sort, and at every drawing, so that
    // objects that come and go and red alerts show while it is open.
    const std::string handlers =
        Handler("OnShow", {{"UPDATE_OBJECT_LISTS", ""}}) + Handler("OnRender", {{"UPDATE_OBJECT_LISTS", ""}});
    return MenuFrame("OBJECT_LIST_MENU", "ObjectListMenu", kLeft, kTop, kWidth, kHeight, handlers,
                     Tabs() + SortButtons() + list);
}

TemplateList RowTemplates()
{
    TemplateList templates = {{kPanelTemplate, kPanelKeys}};
    for (int32 part = 0; part < kRowPartCount; ++part)
        templates.emplace_back(RowParts()[part].m_Template, RowParts()[part].m_Keys);
    return templates;
}
} // namespace

bool WriteObjectList(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(folder);
    return WriteText(folder / "objectlistmenu.dlg", ObjectListMenu()) && WriteTemplateFiles(folder, RowTemplates());
}
