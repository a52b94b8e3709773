#include "GUIDataOptionsCard.h"

#include "GUIDataParts.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// The texts of the popup (its question, then the common yes and no) and of
// the key page's reset button.
constexpr int32 kApplyQuestionText = 1630010;
constexpr int32 kApplyOkText = 104532;
constexpr int32 kApplyCancelText = 104533;
constexpr int32 kResetKeysText = 1630011;

// The number after stem, -1 when name is not stem and digits.
int32 NumberAfter(const std::string& name, const std::string& stem)
{
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0)
        return -1;
    const std::string digits = name.substr(stem.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}

std::string Toggle(const std::string& group, const std::string& event, const std::string& parameter)
{
    return "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>OPTIONS_" + group + "</GROUP>\n" +
           Handler("OnLeftClick", {{event, parameter}});
}

std::string Slider(const std::string& event, const std::string& parameter)
{
    // Positions 0 to 100, as the menu reads them; the track and thumb make it seen.
    return "<BACKGROUND>data/config/gui/backgrounds/slider.bg2</BACKGROUND>\n<RESOLUTION>101</RESOLUTION>\n" +
           Handler("OnChangeValue", {{event, parameter}});
}

std::string Combo(const std::string& event, const std::string& parameter)
{
    // Its button spans the box under the shown value: the button's look frames it.
    return "<BACKGROUND_BUTTON>data/config/gui/backgrounds/button.bg2</BACKGROUND_BUTTON>\n" +
           Handler("OnChangeValue", {{event, parameter}});
}

std::string TextButton(const char* id, int32 text, int32 left, int32 top,
                       const std::vector<std::pair<std::string, std::string>>& actions)
{
    return std::string("<BUTTON>\n<ACCESSID>") + id + "</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(left, top, 240, 50) + "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) +
           "</TEXTGUID>\n</TEXTSETTING>\n" + Handler("OnLeftClick", actions) + "</BUTTON>\n";
}

// The panes in the order of their tab buttons, with the name stems of
// their windows.
struct SOptionsPane
{
    const char* m_Pane;
    std::vector<const char*> m_Stems;
};

const std::vector<SOptionsPane>& OptionsPanes()
{
    static const std::vector<SOptionsPane> panes = {
        {"MAIN_MENU_OPTIONS_COMMON_TAB", {"MAIN_MENU_OPTIONS_COMMON_"}},
        {"MAIN_MENU_OPTIONS_GRAPHICS_TAB", {"MAIN_MENU_OPTIONS_GRAPHICS_"}},
        {"MAIN_MENU_OPTIONS_INTERFACE_TAB", {"MAIN_MENU_OPTIONS_INTERFACE_"}},
        {"MAIN_MENU_OPTIONS_SOUND_TAB", {"MAIN_MENU_OPTIONS_SOUND_"}},
        {"MAIN_MENU_OPTIONS_CONTROLS_TAB", {"OPTION_CONTROLS_", "CONTROLS_OPTIONS_"}},
    };
    return panes;
}

std::pair<std::string, std::string> SelectPane(const char* pane)
{
    return {"SELECT_CARD_IN_CARDLAYOUT", std::string("MAIN_MENU_OPTIONS_TAB_PANES;") + pane + ";0"};
}
} // namespace

namespace
{
// The captions of the options' value buttons (the bundled localisation's texts).
constexpr int32 kOffText = 104940;
constexpr int32 kOnText = 104941;
constexpr int32 kLowText = 104942;
constexpr int32 kMediumText = 104943;
constexpr int32 kHighText = 104944;
constexpr int32 kVeryHighText = 104945;
constexpr int32 kFullScreenText = 104946;
constexpr int32 kWindowText = 104947;
constexpr int32 kAutosaveTexts[] = {kOffText, 104948, 104949, 104950};
constexpr int32 kFullText = 104951;
constexpr int32 kReducedText = 104952;
constexpr int32 kResetText = 104953;
constexpr int32 kStartShipTexts[] = {104954, 104955, 104956};

// The caption of the value button, 0 when it has none of its own.
int32 OptionValueCaption(const std::string& name)
{
    const auto numberAfter = [&name](const std::string& stem) { return NumberAfter(name, stem); };
    // Graphics groups: two values are off and on, more are the quality steps.
    static const std::pair<const char*, int32> kGraphicsGroups[] = {
        {"ATMO_SCATTERING", 2}, {"ATOC", 2},           {"CLOTH_QUALITY", 3},  {"EFFECTS_QUALITY", 3},
        {"NORMAL_MAPPING", 3},  {"OBJECT_QUALITY", 3}, {"POST_EFFECTS", 3},   {"SHADOW_QUALITY", 3},
        {"TERRAIN_QUALITY", 3}, {"TEXTURE_QUALITY", 3}, {"WATER_QUALITY", 4}, {"WATER_REFLECTIONS", 2},
        {"WATER_REFRACTIONS", 2}, {"VSYNC", 2}};
    for (const auto& [word, count] : kGraphicsGroups) {
        const int32 n = numberAfter(std::string("MAIN_MENU_OPTIONS_GRAPHICS_") + word + "_BUTTON");
        if (n < 1 || n > count)
            continue;
        if (count == 2)
            return n == 1 ? kOffText : kOnText;
        const int32 steps[] = {kLowText, kMediumText, kHighText, kVeryHighText};
        return steps[n - 1];
    }
    if (const int32 n = numberAfter("MAIN_MENU_OPTIONS_COMMON_SCREEN_MODE_BUTTON"); n == 0 || n == 1)
        return n == 0 ? kFullScreenText : kWindowText;
    if (const int32 n = numberAfter("MAIN_MENU_OPTIONS_COMMON_AUTOSAVE_BUTTON"); n >= 0 && n < 4)
        return kAutosaveTexts[n];
    // Interface: button 1 is on, 2 off; the three-way groups show 2, 1, 0.
    for (const char* word : {"MOUSE_SCROLL", "RIGHT_CLICK_MENU", "CONTEXT_MENU", "START_TIPS", "COMBAT_DETAILS", "CLOUDS",
                             "HELPER_QUESTS"}) {
        const int32 n = numberAfter(std::string("MAIN_MENU_OPTIONS_INTERFACE_") + word + "_BUTTON");
        if (n == 1 || n == 2)
            return n == 1 ? kOnText : kOffText;
        if (n == 3)
            return kResetText;
    }
    for (const char* word : {"ACTIONBARS", "INFO_LAYER"}) {
        const int32 n = numberAfter(std::string("MAIN_MENU_OPTIONS_INTERFACE_") + word + "_BUTTON");
        if (n >= 1 && n <= 3)
            return n == 1 ? kFullText : (n == 2 ? kReducedText : kOffText);
    }
    const std::pair<const char*, int32> ships[] = {{"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON1", kStartShipTexts[0]},
                                                   {"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON2", kStartShipTexts[1]},
                                                   {"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON4", kStartShipTexts[2]}};
    for (const auto& [ship, text] : ships)
        if (name == ship)
            return text;
    return 0;
}

std::string ValueKeys(const std::string& name)
{
    // The key rows are fields the key pane writes.
    if (NumberAfter(name, "OPTION_CONTROLS_KEYBUTTON") >= 1 || NumberAfter(name, "OPTION_CONTROLS_KEYLABEL") >= 1 ||
        NumberAfter(name, "OPTION_CONTROLS_KEY") >= 1)
        return "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
    const int32 caption = OptionValueCaption(name);
    if (caption == 0)
        return std::string();
    return "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(caption) + "</TEXTGUID>\n</TEXTSETTING>\n";
}
} // namespace

// The value buttons' handlers, the combo boxes', sliders' and tabs' keys.
std::string OptionsPageHandlers(const std::string& name);

std::string OptionsPageKeys(const std::string& name)
{
    return ValueKeys(name) + OptionsPageHandlers(name);
}

std::string OptionsPageHandlers(const std::string& name)
{
    // Graphics: button k + 1 of a group sends its word and k; vertical sync its own event.
    static const char* const kGraphicsWords[] = {
        "ATMO_SCATTERING", "ATOC",          "CLOTH_QUALITY",   "EFFECTS_QUALITY", "NORMAL_MAPPING",
        "OBJECT_QUALITY",  "POST_EFFECTS",  "SHADOW_QUALITY",  "TERRAIN_QUALITY", "TEXTURE_QUALITY",
        "WATER_QUALITY",   "WATER_REFLECTIONS", "WATER_REFRACTIONS"};
    for (const char* word : kGraphicsWords) {
        const int32 n = NumberAfter(name, std::string("MAIN_MENU_OPTIONS_GRAPHICS_") + word + "_BUTTON");
        if (n >= 1)
            return Toggle(word, "SET_GRAPHICS_OPTION", std::string(word) + ";" + std::to_string(n - 1));
    }
    if (const int32 n = NumberAfter(name, "MAIN_MENU_OPTIONS_GRAPHICS_VSYNC_BUTTON"); n >= 1)
        return Toggle("VSYNC", "SET_VSYNC", std::to_string(n - 1));
    if (name == "MAIN_MENU_OPTIONS_GRAPHICS_ANISOTROPIC_COMBO")
        return Combo("SET_GRAPHICS_OPTION", "ANISOTROPIC_FILTERING;0");
    if (name == "MAIN_MENU_OPTIONS_GRAPHICS_ANTIALIASING_COMBO")
        return Combo("SET_GRAPHICS_OPTION", "ANTIALIASING;0");

    // Common page: full screen is button 0; the autosave buttons offer 0, 15, 30 and 60 minutes.
    if (const int32 n = NumberAfter(name, "MAIN_MENU_OPTIONS_COMMON_SCREEN_MODE_BUTTON"); n >= 0)
        return Toggle("SCREEN_MODE", "SET_SCREEN_MODE", std::to_string(n));
    static const int32 kAutosaveMinutes[] = {0, 15, 30, 60};
    if (const int32 n = NumberAfter(name, "MAIN_MENU_OPTIONS_COMMON_AUTOSAVE_BUTTON"); n >= 0 && n < 4)
        return Toggle("AUTOSAVE", "SET_AUTOSAVE", std::to_string(kAutosaveMinutes[n]));
    if (name == "MAIN_MENU_OPTIONS_COMMON_QUALITY_COMBO")
        return Combo("SET_GRAPHICS_QUALITY", "");
    if (name == "MAIN_MENU_OPTIONS_COMMON_RESOLUTION_COMBO")
        return Combo("SET_DISPLAY_RESOLUTION", "");
    if (name == "MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER")
        return Slider("SET_GAMMA", "");
    if (name == "MAIN_MENU_OPTIONS_COMMON_MAIN_VOLUME_SLIDER")
        return Slider("SET_VOLUME", "MAIN");

    // Sound page.
    for (const char* word : {"ATMO", "GUI", "MSG", "MUSIC", "SFX", "SPEECH"}) {
        if (name == std::string("MAIN_MENU_OPTIONS_SOUND_SLIDER_") + word)
            return Slider("SET_VOLUME", word);
    }
    if (name == "MAIN_MENU_OPTIONS_SOUND_DRIVER_COMBO")
        return Combo("SET_SOUND_DRIVER", "");

    // Interface page: on/off groups show on as button 1; the three-way
    // groups send 2, 1 and 0; the third helper-quest button resets them.
    struct SOnOff
    {
        const char* m_Word;
        const char* m_Event;
    };
    static const SOnOff kOnOff[] = {{"MOUSE_SCROLL", "SET_MOUSE_SCROLL"},     {"RIGHT_CLICK_MENU", "SET_RIGHT_CLICK_MENU"},
                                    {"CONTEXT_MENU", "SET_CONTEXT_MENU"},     {"START_TIPS", "SET_START_TIPS"},
                                    {"COMBAT_DETAILS", "SET_COMBAT_DETAILS"}, {"CLOUDS", "SET_CLOUDS"},
                                    {"HELPER_QUESTS", "SET_HELPER_QUESTS"}};
    for (const SOnOff& group : kOnOff) {
        const int32 n = NumberAfter(name, std::string("MAIN_MENU_OPTIONS_INTERFACE_") + group.m_Word + "_BUTTON");
        if (n == 1 || n == 2)
            return Toggle(group.m_Word, group.m_Event, n == 1 ? "1" : "0");
        if (n == 3 && std::string(group.m_Word) == "HELPER_QUESTS")
            return Handler("OnLeftClick", {{"RESET_HELPER_QUESTS", ""}});
    }
    static const SOnOff kThreeWay[] = {{"ACTIONBARS", "SET_ACTION_BARS"}, {"INFO_LAYER", "SET_INFO_LAYER_VISIBILITY"}};
    for (const SOnOff& group : kThreeWay) {
        const int32 n = NumberAfter(name, std::string("MAIN_MENU_OPTIONS_INTERFACE_") + group.m_Word + "_BUTTON");
        if (n >= 1 && n <= 3)
            return Toggle(group.m_Word, group.m_Event, std::to_string(3 - n));
    }
    // The start ships: standard, silver and golden.
    const std::pair<const char*, const char*> ships[] = {{"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON1", "0"},
                                                         {"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON2", "1"},
                                                         {"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON4", "2"}};
    for (const auto& [ship, value] : ships) {
        if (name == ship)
            return Toggle("STARTSHIP", "SET_STARTSHIP_SELECTION", value);
    }
    if (name == "MAIN_MENU_OPTIONS_INTERFACE_TOOLTIP_DELAY")
        return Slider("SET_TOOLTIP_DELAY", "");

    // The tab buttons: button k shows pane k.
    if (const int32 n = NumberAfter(name, "MAIN_MENU_OPTIONS_TABS_BUTTON"); n >= 1 && n <= 5)
        return Toggle("TABS", "SELECT_CARD_IN_CARDLAYOUT",
                      std::string("MAIN_MENU_OPTIONS_TAB_PANES;") + OptionsPanes()[static_cast<size_t>(n - 1)].m_Pane + ";0");

    // Key configuration: a row's button starts capturing a key for its function.
    if (NumberAfter(name, "OPTION_CONTROLS_KEYBUTTON") >= 1)
        return Handler("OnLeftClick", {{"SETKEYCONFIG", ""}});
    return std::string();
}


namespace
{
// A row of a pane: its caption on the left, then its controls (the control
// or the numbered array named by the group), then a label that shows the
// row's current value. The caption is a text of the bundled localisation or,
// where the menu binds a caption label of its own, that label.
struct SOptionsRow
{
    const char* m_Group;
    int32 m_Caption;
    const char* m_CaptionLabel;
    const char* m_Beside;
};

const std::vector<SOptionsRow>& OptionsRows()
{
    static const std::vector<SOptionsRow> rows = {
        {"MAIN_MENU_OPTIONS_COMMON_QUALITY_COMBO", 105100, nullptr, "MAIN_MENU_OPTIONS_COMMON_CUSTOM_QUALITY_LABEL"},
        {"MAIN_MENU_OPTIONS_COMMON_RESOLUTION_COMBO", 105101, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_COMMON_SCREEN_MODE_BUTTON", 105102, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_COMMON_AUTOSAVE_BUTTON", 105103, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER", 105104, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_COMMON_MAIN_VOLUME_SLIDER", 105105, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_TEXTURE_QUALITY_BUTTON", 105110, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_OBJECT_QUALITY_BUTTON", 105111, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_TERRAIN_QUALITY_BUTTON", 105112, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_SHADOW_QUALITY_BUTTON", 105113, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_EFFECTS_QUALITY_BUTTON", 105114, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_CLOTH_QUALITY_BUTTON", 105115, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_WATER_QUALITY_BUTTON", 105116, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_WATER_REFLECTIONS_BUTTON", 105117, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_WATER_REFRACTIONS_BUTTON", 105118, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_NORMAL_MAPPING_BUTTON", 105119, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_POST_EFFECTS_BUTTON", 105120, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_ATMO_SCATTERING_BUTTON", 105121, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_ATOC_BUTTON", 105122, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_VSYNC_BUTTON", 105123, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_ANISOTROPIC_COMBO", 105124, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_GRAPHICS_ANTIALIASING_COMBO", 105125, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_MOUSE_SCROLL_BUTTON", 105130, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_RIGHT_CLICK_MENU_BUTTON", 105131, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_CONTEXT_MENU_BUTTON", 0, "MAIN_MENU_OPTIONS_INTERFACE_CONTEXT_MENU_LABEL", nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_ACTIONBARS_BUTTON", 105132, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_INFO_LAYER_BUTTON", 105133, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_START_TIPS_BUTTON", 105134, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_HELPER_QUESTS_BUTTON", 105135, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_COMBAT_DETAILS_BUTTON", 105136, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_CLOUDS_BUTTON", 105137, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON", 105138, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_INTERFACE_TOOLTIP_DELAY", 105139, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_SOUND_SLIDER_MUSIC", 105140, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_SOUND_SLIDER_SFX", 105141, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_SOUND_SLIDER_SPEECH", 105142, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_SOUND_SLIDER_ATMO", 105143, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_SOUND_SLIDER_MSG", 105144, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_SOUND_SLIDER_GUI", 105145, nullptr, nullptr},
        {"MAIN_MENU_OPTIONS_SOUND_DRIVER_COMBO", 105146, nullptr, "MAIN_MENU_OPTIONS_SOUND_DRIVER_LABEL"},
    };
    return rows;
}

// Whether the name is the group itself or a member of its numbered array.
bool InGroup(const std::string& name, const std::string& group)
{
    return name == group || NumberAfter(name, group) >= 0;
}

// The width of a control in a row, by its kind as its name tells it.
int32 RowControlWidth(const std::string& name)
{
    if (name.find("_COMBO") != std::string::npos)
        return 300;
    if (name.find("SLIDER") != std::string::npos || name == "MAIN_MENU_OPTIONS_INTERFACE_TOOLTIP_DELAY")
        return 400;
    return 150;
}
} // namespace

std::string OptionsCardKeys()
{
    // The card opens on its common pane. The graphics pane opens and closes
    // its working copy as it shows and hides, the controls pane fills its
    // key rows and ends a capture; leaving the card does both as well (a
    // pane's own events do not fire when the card hides around it) and
    // saves.
    return Handler("OnShow", {{"SET_TOGGLE_STATUS", "MAIN_MENU_OPTIONS_TABS_BUTTON1;1"},
                              SelectPane("MAIN_MENU_OPTIONS_COMMON_TAB"),
                              {"UPDATE_OPTIONS_DIALOG", ""}}) +
           Handler("OnHide", {{"CANCELKEYCONFIG", ""}, {"CLOSE_OPTIONS_GRAPHICS_DIALOG", ""}, {"SAVE_SETTINGS", ""}});
}

std::string OptionsCardWindows(const BoundWindowWriter& bound, std::set<std::string>& laidOut,
                               const std::vector<std::string>& names)
{
    const auto write = [&](const std::string& name, int32 left, int32 top, int32 width, int32 height,
                           const std::string& inside) {
        laidOut.insert(name);
        return bound(name, left, top, width, height, inside);
    };
    const auto isPane = [](const std::string& name) {
        for (const SOptionsPane& pane : OptionsPanes())
            if (name == pane.m_Pane)
                return true;
        return false;
    };
    constexpr int32 kPaneWidth = 960;
    constexpr int32 kPaneHeight = 600;
    std::string panes;
    std::string tabs;
    // The tab strip right under the buttons, 2B + 1 pieces for B tabs: an
    // edge before each tab, the tab's own stretch under it, an edge after
    // the last; its pieces' backgrounds follow the toggled tab.
    const int32 tabCount = static_cast<int32>(OptionsPanes().size());
    for (int32 piece = 0; piece <= 2 * tabCount; ++piece) {
        const int32 k = piece / 2;
        const bool stretch = piece % 2 == 1;
        tabs += write("MAIN_MENU_OPTIONS_TABS_LABEL" + std::to_string(piece + 1), stretch ? 20 + 190 * k : 10 + 190 * k,
                      50, stretch ? 180 : 10, 8,
                      std::string("<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_tabs_") +
                          (stretch ? "nonselected_stretch" : "nonselected_outside_left") + ".bg2</BACKGROUND>\n");
    }
    int32 tab = 0;
    for (const SOptionsPane& pane : OptionsPanes()) {
        // The key rows are many: their pane packs them in small cells.
        const bool keys = std::string(pane.m_Pane) == "MAIN_MENU_OPTIONS_CONTROLS_TAB";
        // The sound pane's driver names are long: its cells are twice as wide.
        const bool sound = std::string(pane.m_Pane) == "MAIN_MENU_OPTIONS_SOUND_TAB";
        const int32 cellWidth = keys ? 70 : sound ? 320 : 160;
        const int32 cellHeight = keys ? 14 : 40;
        const int32 columns = kPaneWidth / cellWidth;
        std::string inside;
        int32 index = 0;
        // The key pane's title takes a row of its own above the key cells.
        int32 rowsTop = 10;
        if (keys && std::find(names.begin(), names.end(), "OPTION_CONTROLS_LABEL") != names.end()) {
            inside += write("OPTION_CONTROLS_LABEL", 0, 10, 400, 24, "");
            rowsTop = 40;
        }
        // The key rows: a function's name and its key's button on a row the
        // pane shows for each listed function; the shown rows stack in the
        // container.
        if (keys && std::find(names.begin(), names.end(), "CONTROLS_OPTIONS_KEYCONTAINER") != names.end()) {
            std::string rows;
            for (int32 row = 1; row <= 100; ++row) {
                const std::string n = std::to_string(row);
                if (std::find(names.begin(), names.end(), "OPTION_CONTROLS_KEY" + n) == names.end())
                    continue;
                rows += write("OPTION_CONTROLS_KEY" + n, 0, 0, 620, 30,
                              write("OPTION_CONTROLS_KEYLABEL" + n, 0, 4, 400, 24, "") +
                                  write("OPTION_CONTROLS_KEYBUTTON" + n, 420, 0, 200, 30, ""));
            }
            inside += write("CONTROLS_OPTIONS_KEYCONTAINER", 0, rowsTop, 640, 480,
                            "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>1</LINECOLUMNCOUNT>\n<YSPACE>4</YSPACE>\n" +
                                rows);
            rowsTop += 490;
        }
        // The pane's captioned rows, one under the other.
        constexpr int32 kCaptionWidth = 300;
        constexpr int32 kRowHeight = 36;
        for (const SOptionsRow& row : OptionsRows()) {
            if (std::string(row.m_Group).rfind(pane.m_Stems.front(), 0) != 0)
                continue;
            std::string controls;
            int32 left = kCaptionWidth + 10;
            for (const std::string& name : names) {
                if (!InGroup(name, row.m_Group) || laidOut.count(name) != 0)
                    continue;
                const int32 width = RowControlWidth(name);
                controls += write(name, left, rowsTop, width, kRowHeight - 4, "");
                left += width + 6;
            }
            if (controls.empty())
                continue;
            if (row.m_Beside != nullptr && std::find(names.begin(), names.end(), row.m_Beside) != names.end())
                controls += write(row.m_Beside, left, rowsTop, kPaneWidth - left, kRowHeight - 4, "");
            if (row.m_CaptionLabel != nullptr)
                inside += write(row.m_CaptionLabel, 0, rowsTop, kCaptionWidth, kRowHeight - 4, "");
            else
                inside += std::string("<LABEL>\n<ACCESSID>OPTIONS_CAPTION_") +
                          (row.m_Group + std::string("MAIN_MENU_OPTIONS_").size()) + "</ACCESSID>\n" +
                          MenuExtent(0, rowsTop, kCaptionWidth, kRowHeight - 4) + Caption(row.m_Caption) + "</LABEL>\n";
            inside += controls;
            rowsTop += kRowHeight;
        }
        for (const std::string& name : names) {
            if (isPane(name) || laidOut.count(name) != 0)
                continue;
            bool mine = false;
            for (const char* stem : pane.m_Stems)
                mine = mine || name.rfind(stem, 0) == 0;
            if (!mine)
                continue;
            inside += write(name, (index % columns) * cellWidth, rowsTop + (index / columns) * cellHeight, cellWidth - 6,
                            cellHeight - 4, "");
            ++index;
        }
        std::string handlers;
        if (std::string(pane.m_Pane) == "MAIN_MENU_OPTIONS_GRAPHICS_TAB")
            handlers = Handler("OnShow", {{"OPEN_OPTIONS_GRAPHICS_DIALOG", ""}}) +
                       Handler("OnHide", {{"CLOSE_OPTIONS_GRAPHICS_DIALOG", ""}});
        if (keys) {
            handlers = Handler("OnShow", {{"FILLKEYOPTIONS", ""}}) + Handler("OnHide", {{"CANCELKEYCONFIG", ""}});
            inside += TextButton("MAIN_MENU_OPTIONS_CONTROLS_RESET_BUTTON", kResetKeysText, 700, 540, {{"RESETKEYCONFIG", ""}});
        }
        panes += write(pane.m_Pane, 0, 0, kPaneWidth, kPaneHeight, handlers + inside);
        // Tab k shows pane k; the tabs are one radio group.
        ++tab;
        const std::string button = "MAIN_MENU_OPTIONS_TABS_BUTTON" + std::to_string(tab);
        tabs += write(button, 20 + (tab - 1) * 190, 10, 180, 40, "");
    }
    return tabs + write("MAIN_MENU_OPTIONS_TAB_PANES", 20, 60, kPaneWidth, kPaneHeight, panes);
}

std::string ApplyGraphicsSettingsPopup()
{
    const std::pair<std::string, std::string> close = {"SETVISIBLE", "POPUP_APPLY_GRAPHICS_SETTINGS;false"};
    return "<FRAME>\n<ACCESSID>POPUP_APPLY_GRAPHICS_SETTINGS</ACCESSID>\n<PATHID>PopupApplyGraphicsSettings</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(390, 387, 500, 250) + "<HIDDEN>1</HIDDEN>\n<ZORDER>860000</ZORDER>\n" +
           "<LABEL>\n<ACCESSID>POPUP_APPLY_GRAPHICS_SETTINGS_TEXT</ACCESSID>\n" + MenuExtent(20, 20, 460, 120) +
           "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kApplyQuestionText) + "</TEXTGUID>\n</TEXTSETTING>\n</LABEL>\n" +
           TextButton("POPUP_APPLY_GRAPHICS_SETTINGS_OK", kApplyOkText, 0, 170, {{"APPLY_GRAPHICS_SETTINGS", ""}, close}) +
           TextButton("POPUP_APPLY_GRAPHICS_SETTINGS_CANCEL", kApplyCancelText, 250, 170, {close}) + "</FRAME>\n";
}
