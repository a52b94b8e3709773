// The house portrait beside the house menu, a part of quor_guidata's
// writers: the portrait and its background, the residents' sentence, five
// satisfaction bars that jump the tax to their clicked point, the tax screw
// over its coloured background with the pin, the income and upgrade-rights
// cards and the catastrophe mark; the tax screw's five morale backgrounds,
// the portraits by level and the bars' highlight sequence.

#include "tools/mkgui/GUIDataParts.h"

#include <string>
#include <vector>

namespace
{
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
// Beside the house menu (880, 280 to 1260, 920), level with its lower edge so
// that the middle of the view stays free.
constexpr int32 kLeft = 500;
constexpr int32 kTop = 500;
constexpr int32 kWidth = 370;
constexpr int32 kHeight = 420;
constexpr int32 kBarWidth = 200;
constexpr int32 kPinIcon = 7046;
const std::string kPanel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";

// The slider's pictures with the track in one flat colour; the thumb at its
// cell's own size, so that it has a width to take hold of.
std::vector<SFlatBackground> TaxSliderLayout(int32 file, int32 cell)
{
    std::vector<SFlatBackground> layout = {
        {"normal", file, cell},          {"disabled", 1, 10},     {"lefttop_mouseover", file, cell},
        {"lefttop_pressed", file, cell}, {"rightbottom_mouseover", file, cell},
        {"rightbottom_pressed", file, cell}, {"thumb_normal", 2, 5}, {"thumb_disabled", 2, 6},
        {"thumb_mouseover", 2, 7},       {"thumb_pressed", 2, 8}};
    for (SFlatBackground& background : layout)
        background.m_OwnSize = std::string(background.m_Name).rfind("thumb_", 0) == 0;
    return layout;
}

std::string Bars()
{
    std::string bars;
    for (int32 n = 1; n <= 5; ++n)
        bars += Element("PROGRESSBAR", "HOUSE_SATISFACTION_BAR" + std::to_string(n), 150, 10 + (n - 1) * 30,
                        kBarWidth, 22, Handler("OnLeftClick", {{"JUMP_TO_TAX_VALUE", ""}}));
    return bars;
}

std::string HousePortraitMenu()
{
    const std::string screw =
        Element("LABEL", "HOUSE_TAX_SCREW_CONTAINER", 0, 180, kWidth, 120,
                // Under the screw, its rail and its pin.
                Element("LABEL", "HOUSE_TAX_SCREW_BACKGROUND", 10, 0, kWidth - 20, 70,
                        kPanel + "<ZORDER>-1</ZORDER>\n") +
                    Element("LABEL", "HOUSE_TAX_SCREW_DECORATIVE_RAIL", 20, 40, kWidth - 100, 6,
                            kPanel) +
                    Element("SLIDER", "TAX_SCREW", 20, 10, kWidth - 100, 26,
                            "<BACKGROUND>data/config/gui/backgrounds/slider.bg2</BACKGROUND>\n"
                            "<RESOLUTION>101</RESOLUTION>\n<STEPSIZE>1</STEPSIZE>\n<PAGESIZE>10</PAGESIZE>\n"
                            "<THUMBJUMPMODE>1</THUMBJUMPMODE>\n" +
                                Handler("OnChangeValue", {{"SUBMIT_PREPARED_TAX_VALUE", ""}}) +
                                Handler("OnLeftButtonUp", {{"STOP_TAX_EDITING", ""}}) +
                                // A click on the track ends no drag: leaving the screw ends the editing.
                                Handler("OnMouseExit", {{"STOP_TAX_EDITING", ""}})) +
                    Element("BUTTON", "HOUSE_TAX_SCREW_PIN_BUTTON", kWidth - 70, 8, 40, 30,
                            "<ICONGUID>" + std::to_string(kPinIcon) + "</ICONGUID>\n" +
                                Handler("OnLeftClick", {{"TOGGLE_TAXSCREWPIN", ""}})));
    const std::string cards =
        Element("CARDLAYOUT", "HOUSE_INCOME_LAYOUT", 0, 300, kWidth, 100,
                Element("LABEL", "HOUSE_LEVEL_INCOME_PANEL", 0, 0, kWidth, 100, kPanel) +
                    Element("LABEL", "HOUSE_UPGRADERIGHTS_PANEL", 0, 0, kWidth, 100, kHidden + kPanel));
    const std::string inside =
        Element("LABEL", "HOUSE_PORTRAIT", 10, 10, 130, 150,
                Element("LABEL", "HOUSE_PORTRAIT_BACKGROUND", 0, 0, 130, 150,
                        // The lowest level's picture until the update sets the house's.
                        "<BACKGROUND>data/config/gui/backgrounds/final/character_backgrounds/"
                        "characterbackground06_beggar.bg2</BACKGROUND>\n")) +
        Bars() +
        // The sentence under the bars.
        Element("LABEL", "HOUSE_RESIDENTS_STATUS", 150, 160, kBarWidth, 20,
                "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n") +
        Element("LABEL", "HOUSE_CATASTROPHE_LABEL", 100, 10, 36, 36, kHidden) + screw + cards;
    const std::string handlers = Handler("OnShow", {{"UPDATE_HOUSE_MENU_PORTRAIT", ""}}) +
                                 Handler("OnGameSelection", {{"UPDATE_HOUSE_MENU_PORTRAIT", ""}}) +
                                 Handler("OnRender", {{"UPDATE_HOUSE_MENU_PORTRAIT", ""}});
    return MenuFrame("OBJECTMENU_HOUSE_PORTRAIT", "ObjectmenuHousePortrait", kLeft, kTop, kWidth, kHeight, handlers,
                     inside);
}
} // namespace

bool WriteHousePortrait(const std::filesystem::path& root)
{
    const char* kScrews = "final/objectmenu_frames/housemenu_third/";
    const struct
    {
        const char* m_File;
        int32 m_Sheet;
        int32 m_Cell;
    } screws[] = {{"taxsliderred.bg2", 1, 0}, {"taxsliderorange.bg2", 1, 1}, {"taxslideryellow.bg2", 1, 2},
                  {"taxslidergreenyellow.bg2", 2, 1}, {"taxslidergreen.bg2", 2, 0}};
    for (const auto& screw : screws)
        if (!WriteFlatLayout(root, (std::string(kScrews) + screw.m_File).c_str(),
                             TaxSliderLayout(screw.m_Sheet, screw.m_Cell)))
            return false;
    // The portraits by level, each on its own cell.
    const char* portraits[] = {"characterbackground06_beggar.bg2",   "characterbackground07_peasant.bg2",
                               "characterbackground08_citizen.bg2",  "characterbackground09_patrician.bg2",
                               "characterbackground10_noblemen.bg2", "characterbackground11_nomads.bg2",
                               "characterbackground12_ambassadors.bg2"};
    int32 cell = 3;
    for (const char* portrait : portraits)
        if (!WriteFlatLayout(root, (std::string("final/character_backgrounds/") + portrait).c_str(),
                             {{"Background", 3, cell++}}))
            return false;
    const std::string highlight = "<sequence>\n"
                                  "<duration>400</duration>\n"
                                  "<marker>\n<name>OnMouseEnter</name>\n<time>0</time>\n</marker>\n"
                                  "<track>\n"
                                  "<keyframe>\n<time>0</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                  "<keyframe>\n<time>200</time>\n<alpha>0.6</alpha>\n</keyframe>\n"
                                  "<keyframe>\n<time>400</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                  "</track>\n"
                                  "</sequence>\n";
    return WriteText(root / "data/config/gui/sequences/housetaxscrewbarhighlight.xml", highlight) &&
           WriteText(root / "data/config/gui/menudefinitions/objectmenu_house_portrait.dlg", HousePortraitMenu());
}
