/*
 * Builds the definition text that makes the options card work, as strings without keeping state or
 * writing files. OptionsPageKeys takes the name of one control, finds its page and group by
 * comparing the name with fixed stems, and returns the keys that send the matching event. Toggle,
 * Slider and Combo give those keys their common form. The card's show and hide handlers, its reset
 * button and the popup come from functions of their own and are meant to be placed beside the
 * controls.
 */
#include "GUIDataOptionsCard.h"

#include "GUIDataParts.h"
#include "platform/PlatformTypes.h"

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
    // A name equal to the stem is refused here too, so at least one character is left for the
    // number and std::stoi never gets an empty string.
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0)
        return -1;
    const std::string digits = name.substr(stem.size());
    // Letting only digits through keeps a minus sign out, so -1 can only mean "no match". Leading
    // zeros are accepted: "02" gives 2.
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // The digits must fit an int; std::stoi throws std::out_of_range for a longer number.
    return std::stoi(digits);
}

// Buttons with the same group name form one radio group, and only the parameter tells them apart.
// The group gets the prefix OPTIONS_, so "VSYNC" becomes OPTIONS_VSYNC.
std::string Toggle(const std::string& group, const std::string& event, const std::string& parameter)
{
    return "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>OPTIONS_" + group + "</GROUP>\n" +
           Handler("OnLeftClick", {{event, parameter}});
}

std::string Slider(const std::string& event, const std::string& parameter)
{
    // Positions 0 to 100, as the menu reads them.
    return "<RESOLUTION>101</RESOLUTION>\n" + Handler("OnChangeValue", {{event, parameter}});
}

// The parameter is fixed text written into the data, so it can not hold the entry the player
// picks.
std::string Combo(const std::string& event, const std::string& parameter)
{
    return Handler("OnChangeValue", {{event, parameter}});
}

// The caption is a text number looked up by the game, not the words themselves. The size is fixed
// at 240 x 50, which callers have to allow for when they place two side by side.
std::string TextButton(const char* id, int32 text, int32 left, int32 top,
                       const std::vector<std::pair<std::string, std::string>>& actions)
{
    return std::string("<BUTTON>\n<ACCESSID>") + id + "</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(left, top, 240, 50) + "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) +
           "</TEXTGUID>\n</TEXTSETTING>\n" + Handler("OnLeftClick", actions) + "</BUTTON>\n";
}
} // namespace

// The first matching test returns. Stems include the part up to "_BUTTON", so a group whose word
// begins like another's is not mistaken for it.
std::string OptionsPageKeys(const std::string& name)
{
    // Graphics: button k + 1 of a group sends its word and k; vertical sync its own event.
    static const char* const kGraphicsWords[] = {
        "ATMO_SCATTERING", "ATOC",          "CLOTH_QUALITY",   "EFFECTS_QUALITY", "NORMAL_MAPPING",
        "OBJECT_QUALITY",  "POST_EFFECTS",  "SHADOW_QUALITY",  "TERRAIN_QUALITY", "TEXTURE_QUALITY",
        "WATER_QUALITY",   "WATER_REFLECTIONS", "WATER_REFRACTIONS"};
    // For example "MAIN_MENU_OPTIONS_GRAPHICS_SHADOW_QUALITY_BUTTON3" gives n = 3 and sends
    // "SHADOW_QUALITY;2". A button 0 is not accepted, as it would send -1.
    for (const char* word : kGraphicsWords) {
        const int32 n = NumberAfter(name, std::string("MAIN_MENU_OPTIONS_GRAPHICS_") + word + "_BUTTON");
        if (n >= 1)
            return Toggle(word, "SET_GRAPHICS_OPTION", std::string(word) + ";" + std::to_string(n - 1));
    }
    if (const int32 n = NumberAfter(name, "MAIN_MENU_OPTIONS_GRAPHICS_VSYNC_BUTTON"); n >= 1)
        return Toggle("VSYNC", "SET_VSYNC", std::to_string(n - 1));
    // The combos keep the "word;value" form of the graphics buttons, with a constant 0 in the
    // value's place.
    if (name == "MAIN_MENU_OPTIONS_GRAPHICS_ANISOTROPIC_COMBO")
        return Combo("SET_GRAPHICS_OPTION", "ANISOTROPIC_FILTERING;0");
    if (name == "MAIN_MENU_OPTIONS_GRAPHICS_ANTIALIASING_COMBO")
        return Combo("SET_GRAPHICS_OPTION", "ANTIALIASING;0");

    // Common page: full screen is button 0; the autosave buttons offer 0, 15, 30 and 60 minutes.
    if (const int32 n = NumberAfter(name, "MAIN_MENU_OPTIONS_COMMON_SCREEN_MODE_BUTTON"); n >= 0)
        return Toggle("SCREEN_MODE", "SET_SCREEN_MODE", std::to_string(n));
    static const int32 kAutosaveMinutes[] = {0, 15, 30, 60};
    // The buttons count from 0 here and n is the index into the table, so the upper limit must
    // follow the table's length. Button 2 sends "30".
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
        // The word is both the end of the slider's name and the channel sent with SET_VOLUME; the
        // common page's slider uses the same event with "MAIN".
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
        // The word is made a std::string because comparing two C strings with == would compare
        // addresses. This button gets a plain handler without toggle or group, so pressing it
        // leaves the on/off pair as it is.
        if (n == 3 && std::string(group.m_Word) == "HELPER_QUESTS")
            return Handler("OnLeftClick", {{"RESET_HELPER_QUESTS", ""}});
    }
    static const SOnOff kThreeWay[] = {{"ACTIONBARS", "SET_ACTION_BARS"}, {"INFO_LAYER", "SET_INFO_LAYER_VISIBILITY"}};
    for (const SOnOff& group : kThreeWay) {
        const int32 n = NumberAfter(name, std::string("MAIN_MENU_OPTIONS_INTERFACE_") + group.m_Word + "_BUTTON");
        // The order is reversed: button 1 sends 3 - 1 = 2 and button 3 sends 0. The upper limit
        // keeps the result from going negative.
        if (n >= 1 && n <= 3)
            return Toggle(group.m_Word, group.m_Event, std::to_string(3 - n));
    }
    // The start ships: standard, silver and golden.
    const std::pair<const char*, const char*> ships[] = {{"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON1", "0"},
                                                         {"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON2", "1"},
                                                         {"MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON4", "2"}};
    // The button numbers are 1, 2 and 4, so the value can not be computed from the number and is
    // looked up instead. A button 3 gets no keys.
    for (const auto& [ship, value] : ships) {
        if (name == ship)
            return Toggle("STARTSHIP", "SET_STARTSHIP_SELECTION", value);
    }
    if (name == "MAIN_MENU_OPTIONS_INTERFACE_TOOLTIP_DELAY")
        return Slider("SET_TOOLTIP_DELAY", "");

    // Key configuration: a row's button starts capturing a key for its function.
    if (NumberAfter(name, "OPTION_CONTROLS_KEYBUTTON") >= 1)
        return Handler("OnLeftClick", {{"SETKEYCONFIG", ""}});
    return std::string();
}

std::string OptionsCardKeys()
{
    // Every page of the card is shown at once, so showing the card opens
    // the graphics page and fills the key rows; leaving it closes the
    // graphics page (asking to apply changes), ends a capture and saves.
    return Handler("OnShow", {{"UPDATE_OPTIONS_DIALOG", ""}, {"OPEN_OPTIONS_GRAPHICS_DIALOG", ""}, {"FILLKEYOPTIONS", ""}}) +
           Handler("OnHide", {{"CANCELKEYCONFIG", ""}, {"CLOSE_OPTIONS_GRAPHICS_DIALOG", ""}, {"SAVE_SETTINGS", ""}});
}

std::string OptionsCardWindows()
{
    return TextButton("MAIN_MENU_OPTIONS_CONTROLS_RESET_BUTTON", kResetKeysText, 740, 670, {{"RESETKEYCONFIG", ""}});
}

std::string ApplyGraphicsSettingsPopup()
{
    // Both buttons close the popup with this action, so its parameter must repeat the frame's own
    // ACCESSID. OK lists the apply action before it; Cancel does nothing else. The buttons fit the
    // 500 wide frame as 0 to 240 and 250 to 490.
    const std::pair<std::string, std::string> close = {"SETVISIBLE", "POPUP_APPLY_GRAPHICS_SETTINGS;false"};
    return "<FRAME>\n<ACCESSID>POPUP_APPLY_GRAPHICS_SETTINGS</ACCESSID>\n<PATHID>PopupApplyGraphicsSettings</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(390, 387, 500, 250) + "<HIDDEN>1</HIDDEN>\n<ZORDER>860000</ZORDER>\n" +
           "<LABEL>\n<ACCESSID>POPUP_APPLY_GRAPHICS_SETTINGS_TEXT</ACCESSID>\n" + MenuExtent(20, 20, 460, 120) +
           "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kApplyQuestionText) + "</TEXTGUID>\n</TEXTSETTING>\n</LABEL>\n" +
           TextButton("POPUP_APPLY_GRAPHICS_SETTINGS_OK", kApplyOkText, 0, 170, {{"APPLY_GRAPHICS_SETTINGS", ""}, close}) +
           TextButton("POPUP_APPLY_GRAPHICS_SETTINGS_CANCEL", kApplyCancelText, 250, 170, {close}) + "</FRAME>\n";
}
