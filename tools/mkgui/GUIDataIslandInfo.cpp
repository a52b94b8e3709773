// The island information bar beside the info bar's wares and the public
// building and resource object menus, a part of quor_guidata's writers.

#include "tools/mkgui/GUIDataParts.h"

#include <string>

namespace
{
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
// Pictures and figures on a button let its clicks and moves through.
constexpr const char* kTransparent = "<TRANSPARENT>1</TRANSPARENT>\n";
// The icon sheets' cells are larger than the bar's icons.
constexpr const char* kStretched = "<ICONSTRETCH>1</ICONSTRETCH>\n";
const std::string kTextField = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
const std::string kPanel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
// One flat cell without the panel's insets: the bar's rows keep its height.
const std::string kStrip = "<BACKGROUND>data/config/gui/backgrounds/infobar_strip.bg2</BACKGROUND>\n";
constexpr int32 kNoDepositsText = 140001;
constexpr int32 kFirstResourceIcon = 7300;
constexpr int32 kKontorIcon = 7045;
constexpr int32 kPanels = 10;
constexpr int32 kPanelWidth = 37;

// In the info bar's lower strip (below its figures, 44 to 90), right of the
// wares panel's edge (880) and above the bar's frame, so that the menu
// buttons below (from 94) stay free: the name and the fertilities in the
// first row, the deposit panels in the second. The listener places it
// against the wares panel's right edge again.
std::string IslandInfoBar()
{
    // The fertility icons inside the button that shows their tool tips: a
    // hovered icon gives the button its text.
    std::string fertilities;
    for (int32 n = 1; n <= 4; ++n)
        fertilities += Element("LABEL", "INFOBAR_FERTILITY_" + std::to_string(n), 2 + (n - 1) * 24, 1, 20, 20,
                               std::string(kHidden) + kTransparent + kStretched + IconKey(kFirstResourceIcon));
    const std::string fertilityButton =
        DefinitionWindow("BUTTON", "INFOBAR_FERTILITY_BUTTON", "", 0, 0, 98, 22, true,
                         Handler("OnMouseMove", {{"UPDATE_FERTILITY_BUTTON_CONTEXT", ""}}) + fertilities);
    std::string panels;
    for (int32 i = 0; i < kPanels; ++i) {
        const std::string n = std::to_string(i + 1);
        panels += Element("BUTTON", "INFOBAR_RESOURCE_PANEL" + std::to_string(i), i * kPanelWidth, 0, kPanelWidth - 1,
                          22,
                          std::string(kHidden) + Handler("OnLeftClick", {{"SELECT_NEXT_RESOURCE", std::to_string(i)}}) +
                              Element("LABEL", "INFOBAR_RESOURCE_ICON" + n, 1, 1, 20, 20,
                                      std::string(kTransparent) + kStretched + IconKey(kFirstResourceIcon)) +
                              Element("LABEL", "INFOBAR_RESOURCE_AMOUNT" + n, 21, 3, kPanelWidth - 22, 16,
                                      kTransparent + kTextField));
    }
    const std::string inside =
        // Above the panel's background.
        Element("LABEL", "INFOBAR_ISLAND_INFO_NAME", 6, 2, 180, 20, kHidden + kTextField + "<ZORDER>1</ZORDER>\n") +
        Element("LABEL", "INFOBAR_ISLAND_INFO_PANEL", 0, 0, 380, 46,
                std::string(kHidden) + kStrip +
                    Element("LABEL", "FERTILITIES_LIST", 190, 0, 98, 22, fertilityButton) +
                    Element("LABEL", "INFOBAR_RESOURCES_PANEL", 4, 23, kPanels * kPanelWidth, 22,
                            panels + Element("LABEL", "INFOBAR_NO_RESOURCES_LABEL", 0, 0, kPanels * kPanelWidth, 22,
                                             std::string(kHidden) + TagText(kNoDepositsText))));
    // A frame without the framed look: its client area is the whole bar.
    const std::string frame = "<FRAME>\n<ACCESSID>INFOBAR_ISLAND_INFO</ACCESSID>\n<PATHID>InfobarIslandInfo</PATHID>\n" +
                              MenuExtent(880, 44, 380, 46) +
                              // Drawn above the info bar's frame (1000), whose strip it lies on.
                              "<HIDDEN>1</HIDDEN>\n<ZORDER>1001</ZORDER>\n" +
                              Handler("OnRender", {{"UPDATE_INFOBAR_ISLAND_INFO", ""}}) + inside + "</FRAME>\n";
    return frame;
}

// A public or military building: the fort's upgrade button on the object
// button cards and the military panel. The button asks for the selected
// object's upgrade as the house and warehouse menus' upgrade buttons do.
std::string PublicMenu()
{
    const std::string cards = Element(
        "CARDLAYOUT", "PUBLICBUILDING_OBJECT_BUTTON_CARDS", 20, 20, 340, 50,
        Element("BUTTON", "PUBLICBUILDING_OBJECT_BUTTON", 0, 0, 50, 50, IconKey(kKontorIcon)) +
            Element("LABEL", "PUBLICBUILDING_SINGLE_BUTTON_CARD", 0, 0, 340, 50,
                    Element("BUTTON", "PUBLICBUILDING_OBJECTMENU_SINGLE_BUTTON", 140, 0, 50, 50,
                            IconKey(kKontorIcon))));
    const std::string inside =
        cards + Element("BUTTON", "MILITARY_FORT_UPGRADE_BUTTON", 20, 80, 50, 50,
                        kHidden + IconKey(kKontorIcon) + Handler("OnLeftClick", {{"UPGRADE_HOUSE", ""}})) +
        Element("LABEL", "PUBLIC_MILITARY_PANEL", 20, 140, 340, 100, kHidden + kPanel);
    const std::string handlers = Handler("OnShow", {{"UPDATE_PUBLIC_MENU", ""}}) +
                                 Handler("OnGameSelection", {{"UPDATE_PUBLIC_MENU", ""}}) +
                                 Handler("OnRender", {{"UPDATE_PUBLIC_MENU", ""}});
    return MenuFrame("OBJECTMENU_PUBLIC", "ObjectmenuPublic", 880, 280, 380, 260, handlers, inside);
}

// A deposit or a building on one: the product's icon and the tons left.
std::string ResourceMenu()
{
    const std::string inside =
        Element("LABEL", "RESOURCE_ICON", 20, 20, 48, 48, IconKey(kFirstResourceIcon)) +
        Element("LABEL", "RESOURCE_AMOUNT", 80, 30, 200, 24, kTextField) +
        Element("BUTTON", "RESOURCE_OBJECT_BUTTON", 20, 80, 50, 50, IconKey(kFirstResourceIcon));
    const std::string handlers = Handler("OnShow", {{"UPDATE_RESOURCE_MENU", ""}}) +
                                 Handler("OnGameSelection", {{"UPDATE_RESOURCE_MENU", ""}}) +
                                 Handler("OnRender", {{"UPDATE_RESOURCE_MENU", ""}});
    return MenuFrame("OBJECTMENU_RESOURCE", "ObjectmenuResource", 880, 280, 380, 150, handlers, inside);
}
} // namespace

bool WriteIslandInfoAndObjectMenus(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    return WriteText(folder / "infobar_island_info.dlg", IslandInfoBar()) &&
           WriteText(folder / "objectmenu_public.dlg", PublicMenu()) &&
           WriteText(folder / "objectmenu_resource.dlg", ResourceMenu());
}
