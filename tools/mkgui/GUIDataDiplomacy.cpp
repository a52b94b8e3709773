// The diplomacy menu, a part of quor_guidata's writers: the full-screen
// frame with the ring of seven party slots round the centre panel (portrait,
// name, the faction, party and own cards, the reputation ring and the treaty
// buttons), the action panel, the tribute amount and confirmation panels,
// the third party message box and the four background layouts on the white
// cell, so that a tinted frame shows its tint.

#include "tools/mkgui/GUIDataParts.h"

#include <string>

namespace
{
// Composes the whole diplomacy screen as one string and writes it after its background layouts.
// Slot makes one party's panel, TypeCards and ActionPanel fill the centre, TributePanels is called
// once per direction, and DiplomacyMenu joins them in the frame. The parts share no state beyond
// constants; what links them to the running menu are the element names and the event names in the
// handlers, so both must keep their spelling. Alternatives that share a place are written
// together, with the ones not wanted at first hidden.
constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
constexpr const char* kThrough = "<TRANSPARENT>1</TRANSPARENT>\n";
constexpr int32 kScreenWidth = 1280;
constexpr int32 kScreenHeight = 1024;
constexpr int32 kSlotWidth = 160;
constexpr int32 kSlotHeight = 150;
constexpr const char* kFolder = "data/config/gui/backgrounds/final/diplomacy_frames/";

// The file names must be spelled exactly as in WriteDiplomacyMenu, capitals included, since some
// file systems tell them apart.
std::string Background(const char* file) { return std::string("<BACKGROUND>") + kFolder + file + "</BACKGROUND>\n"; }

std::string Numbered(const char* stem, int32 n) { return stem + std::to_string(n); }

// A window stacked on its own layer among overlapping siblings.
std::string Layer(int32 z) { return "<ZORDER>" + std::to_string(z) + "</ZORDER>\n"; }

// A field whose icon or text the menu writes.
const std::string kField = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";

// The buttons' captions.
constexpr int32 kTextBreak = 175080;
constexpr int32 kTextOffer = 175081;
constexpr int32 kTextTribute = 175082;
constexpr int32 kTextDemand = 175083;
constexpr int32 kTextFlatter = 175084;
constexpr int32 kTextThreaten = 175085;
constexpr int32 kTextFleet = 175086;
constexpr int32 kTextLow = 175087;
constexpr int32 kTextMedium = 175088;
constexpr int32 kTextHigh = 175089;
constexpr int32 kTextSend = 175090;
constexpr int32 kTextCancel = 175091;
constexpr int32 kTextMedals = 175092;
constexpr int32 kTextTitles = 175093;
constexpr int32 kTextAwards = 175094;

// Slot k's place in the ring: the own slot on top, the factions beside the
// centre, the other parties below.
struct SSlotPlace
{
    int32 m_Left;
    int32 m_Top;
};
// Indexed by the slot number, which is also the number in the element names. The places mirror
// each other about the screen's middle at 640: slot 1 spans 240 to 400 and slot 2 spans 880 to
// 1040. The lowest row ends at 780 + 150 = 930, above the message box at 950. The ring loop runs
// to 7 and must match the number of entries.
constexpr SSlotPlace kSlots[] = {{560, 60}, {240, 220}, {880, 220}, {240, 560}, {880, 560}, {400, 780}, {720, 780}};

// Builds the panel for slot k, which must be 0 to 6. The children overlap, so each gets a layer of
// its own from 0 for the background to 8 for the connection mark. The labels above the button are
// transparent to let clicks pass to it. A click sends the slot number as the tab to select. The
// connection mark starts visible for the own slot 0 and hidden for the others.
std::string Slot(int32 k)
{
    const std::string n = std::to_string(k);
    // The portrait lies in the button, so that a click on it selects.
    const std::string inside =
        Element("LABEL", "DIPLOMACY_PLAYER_BACKGROUND" + n, 0, 0, kSlotWidth, kSlotHeight,
                Layer(0) + Background("diplomacynpcbutton.bg2")) +
        Element("BUTTON", "DIPLOMACY_PLAYER_BUTTON" + n, 10, 10, kSlotWidth - 20, 100,
                Layer(1) + Background("diplomacynpcbutton.bg2") +
                    Handler("OnLeftClick", {{"SELECT_DIPLOMACY_TAB", n}}) +
                    Element("RENDERTARGET", "DIPLOMACY_PORTRAIT" + n, 10, 4, kSlotWidth - 40, 92, kThrough)) +
        Element("LABEL", "DIPLOMACY_PLAYER_NAME" + n, 10, 112, kSlotWidth - 20, 18, Layer(2) + kThrough + kField) +
        Element("LABEL", "DIPLOMACY_PLAYER_EMBLEM" + n, 10, 130, 18, 18, Layer(3) + kThrough + kField) +
        Element("LABEL", "DIPLOMACY_DIPLOMATIC_STATUS" + n, kSlotWidth - 28, 130, 18, 18, Layer(4) + kThrough + kField) +
        Element("LABEL", "DIPLOMACY_PLAYER_MESSAGE_INDICATOR" + n, kSlotWidth - 22, 2, 20, 20,
                Layer(5) + kThrough + kHidden + IconKey(7006)) +
        Element("LABEL", "DIPLOMACY_RELATION_TO_SELECTED" + n, 40, 130, 80, 18, Layer(6) + kThrough + kField) +
        Element("LABEL", "DIPLOMACY_TREATY_COLOR_ARROW" + n, 70, 148, 20, 2, Layer(7) + kThrough + kField) +
        Element("LABEL", "DIPLOMACY_CONNECTION_TO_SELECTED" + n, 78, 0, 4, 4,
                Layer(8) + kThrough + kField + (k == 0 ? "" : kHidden));
    // The children's positions count from this panel, so moving a slot takes no more than a change
    // in kSlots.
    return Element("LABEL", "DIPLOMACY_PLAYER_PANEL" + n, kSlots[k].m_Left, kSlots[k].m_Top, kSlotWidth, kSlotHeight,
                   inside);
}

std::string ReputationRing()
{
    // The two fillers sit at the ends of the 240 wide ring, the right one at 240 - 8 = 232, on the
    // lowest layer.
    std::string ring = Element("LABEL", "DIPLOMACY_REPUTATION_BAR_RED_FILLER", 0, 0, 8, 8, Layer(0) + kThrough + kField) +
                       Element("LABEL", "DIPLOMACY_REPUTATION_BAR_GREEN_FILLER", 232, 0, 8, 8,
                               Layer(0) + kThrough + kField);
    // The four bars cover the same rectangle and differ by layer, 1 to 4. A fifth would land on
    // layer 5, which the indicator uses.
    for (int32 i = 0; i < 4; ++i)
        ring += Element("CIRCULARLYPROGRESSBAR", Numbered("DIPLOMACY_REPUTATION_BAR", i), 0, 0, 240, 120,
                        Layer(1 + i) + kThrough);
    // The indicator is 4 wide at 118, so its middle is the ring's middle at 120. The glass pane
    // covers the full ring on the top layer and, unlike the parts below, is not transparent: it is
    // the one that receives the pointer's move and exit events.
    return ring +
           Element("LABEL", "DIPLOMACY_REPUTATION_INDICATOR", 118, 20, 4, 100,
                   Layer(5) + kThrough + "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n") +
           Element("LABEL", "DIPLOMACY_REPUTATION_GLASS_PANE", 0, 0, 240, 120,
                   Layer(6) + kField + Handler("OnMouseMove", {{"MOUSE_OVER_REPUTATION_BAR", ""}}) +
                       Handler("OnMouseExit", {{"MOUSE_EXIT_REPUTATION_BAR", ""}}));
}

// Builds the contents of the cards first and then stacks the four cards in one layout, so the
// centre panel can change with the kind of party selected.
std::string TypeCards()
{
    std::string orient;
    // Levels count from 1 in the names, so the place uses i - 1: level 1 lies at 10 and level 6 at
    // 190, ending at 220.
    for (int32 i = 1; i <= 6; ++i)
        orient += Element("LABEL", Numbered("DIPLOMACY_ORIENT_LEVEL", i), 10 + (i - 1) * 36, 10, 30, 30, kField);
    // The second element has the same extent as the progress bar and lies one layer above it. It
    // is transparent, so it does not take the pointer from the bar.
    orient += Element("PROGRESSBAR", "DIPLOMACY_ORIENT_LEVEL_PROGRESS", 10, 50, 220, 16, Layer(0)) +
              Element("LABEL", "DIPLOMACY_ORIENT_LEVEL_PROGRESS_FAKE", 10, 50, 220, 16, Layer(1) + kThrough + kField);
    const std::string csp =
        ReputationRing() + Element("LABEL", "DIPLOMACY_SELECTED_DIPLOMATIC_STATUS_CSP", 0, 124, 20, 20, kField) +
        Element("LABEL", "DIPLOMACY_SELECTED_PLAYER_EMBLEM_CSP", 24, 124, 20, 20, kField) +
        Element("BUTTON", "DIPLOMACY_PREV_TREATY_BUTTON", 60, 122, 80, 24,
                Caption(kTextBreak) + Handler("OnLeftClick", {{"BREAK_CURRENT_TREATY", ""}})) +
        Element("BUTTON", "DIPLOMACY_NEXT_TREATY_BUTTON", 150, 122, 80, 24,
                Caption(kTextOffer) + Handler("OnLeftClick", {{"OFFER_NEXT_TREATY", ""}}));
    // Three columns at 0, 80 and 160, each with a round bar and a button below it. The medals
    // background shares the extent of the medals button, not of its bar, and the achievements
    // background that of its bar; layer 0 keeps both underneath.
    const std::string own =
        Element("LABEL", "DIPLOMACY_SELECTED_PLAYER_EMBLEM", 0, 0, 20, 20, kField) +
        Element("LABEL", "DIPLOMACY_MEDALS_BAR_BACKGROUND", 0, 104, 70, 24, Layer(0) + kThrough + kField) +
        Element("CIRCULARLYPROGRESSBAR", "DIPLOMACY_PLAYER_MEDALS_BAR", 0, 30, 70, 70, Layer(1)) +
        Element("CIRCULARLYPROGRESSBAR", "DIPLOMACY_PLAYER_TITLES_BAR", 80, 30, 70, 70, Layer(1)) +
        Element("LABEL", "DIPLOMACY_ACHIEVEMENTS_BAR_BACKGROUND", 160, 30, 70, 70, Layer(0) + kThrough + kField) +
        Element("CIRCULARLYPROGRESSBAR", "DIPLOMACY_PLAYER_ACHIEVEMENTS_BAR", 160, 30, 70, 70, Layer(1)) +
        Element("BUTTON", "DIPLOMACY_CUR_PLAYER_MEDALS_BUTTON", 0, 104, 70, 24, Layer(1) + Caption(kTextMedals)) +
        Element("BUTTON", "DIPLOMACY_CUR_PLAYER_TITLES_BUTTON", 80, 104, 70, 24, Caption(kTextTitles)) +
        Element("BUTTON", "DIPLOMACY_CUR_PLAYER_ACHIEVEMENTS_BUTTON", 160, 104, 70, 24, Caption(kTextAwards));
    // The four cards have the same extent, and the own player's starts visible while the other
    // three start hidden. Emblem names carry a suffix per card, because names of the same kind of
    // field would otherwise clash within the frame.
    return Element(
        "CARDLAYOUT", "DIPLOMACY_PLAYER_TYPE_CARDLAYOUT", 150, 60, 240, 150,
        Element("LABEL", "DIPLOMACY_SELECTED_PLAYER_PANEL", 0, 0, 240, 150, own) +
            Element("LABEL", "DIPLOMACY_SELECTED_OCCIDENT_PANEL", 0, 0, 240, 150,
                    std::string(kHidden) + Element("LABEL", "DIPLOMACY_SELECTED_PLAYER_EMBLEM_FACTION", 0, 0, 20, 20, kField)) +
            Element("LABEL", "DIPLOMACY_SELECTED_ORIENT_PANEL", 0, 0, 240, 150, kHidden + orient) +
            Element("LABEL", "DIPLOMACY_SELECTED_CSP_PANEL", 0, 0, 240, 150, kHidden + csp));
}

std::string ActionPanel()
{
    // The support fleet button spans 192 to 378, exactly the room of the flatter and threaten
    // buttons together. It starts hidden; showing it calls for hiding those two, or they overlap.
    const std::string actions =
        Element("BUTTON", "DIPLOMACY_ACTION_OFFER_TRIBUTE_BUTTON", 0, 0, 90, 28,
                Caption(kTextTribute) + Handler("OnLeftClick", {{"START_OFFER_TRIBUTE", ""}})) +
        Element("BUTTON", "DIPLOMACY_ACTION_DEMAND_TRIBUTE_BUTTON", 96, 0, 90, 28,
                Caption(kTextDemand) + Handler("OnLeftClick", {{"START_DEMAND_TRIBUTE", ""}})) +
        Element("BUTTON", "DIPLOMACY_ACTION_INGRATIATE_BUTTON", 192, 0, 90, 28,
                Caption(kTextFlatter) + Handler("OnLeftClick", {{"INGRATIATE", ""}})) +
        Element("BUTTON", "DIPLOMACY_ACTION_INTIMIDATE_BUTTON", 288, 0, 90, 28,
                Caption(kTextThreaten) + Handler("OnLeftClick", {{"INTIMIDATE", ""}})) +
        Element("BUTTON", "DIPLOMACY_ACTION_REQUEST_SUPPORT_FLEET_BUTTON", 192, 0, 186, 28,
                std::string(kHidden) + Caption(kTextFleet) + Handler("OnLeftClick", {{"DEMAND_FACTION_HELP", ""}})) +
        Element("LABEL", "DIPLOMACY_HONOUR_ICON", 0, 34, 20, 20, kField);
    // Two cards of equal size: an empty one for the own player, visible at first, and the hidden
    // one with the actions towards another party. At 230 with a height of 120 the panel ends at
    // 350, inside the centre panel's 360.
    return Element("LABEL", "DIPLOMACY_ACTION_PANEL", 10, 230, 380, 120,
                   Element("CARDLAYOUT", "DIPLOMACY_MAIN_ACTIONS_PANEL", 0, 0, 380, 120,
                           Element("LABEL", "DIPLOMACY_CUR_PLAYER_ACTIONS_PANEL", 0, 0, 380, 120, kField) +
                               Element("LABEL", "DIPLOMACY_THIRD_PARTY_ACTIONS_PANEL", 0, 0, 380, 120,
                                       kHidden + actions)));
}

// One direction's amount and confirmation panels.
std::string TributePanels(const char* direction, const char* upper, int32 left)
{
    // The direction goes into the names of the panels and amount buttons, the upper form into the
    // events, the edit field and the confirm and cancel buttons. With OFFER the low button sends
    // SET_OFFER_TRIBUTE_AMOUNT with 0, medium sends 1 and high sends 2.
    const std::string d = direction;
    const std::string u = upper;
    const std::string amounts =
        Element("BUTTON", "DIPLOMACY_TRIBUTE_" + d + "_LOW_BUTTON", 10, 10, 110, 36,
                Caption(kTextLow) + Handler("OnLeftClick", {{"SET_" + u + "_TRIBUTE_AMOUNT", "0"}})) +
        Element("BUTTON", "DIPLOMACY_TRIBUTE_" + d + "_MEDIUM_BUTTON", 130, 10, 110, 36,
                Caption(kTextMedium) + Handler("OnLeftClick", {{"SET_" + u + "_TRIBUTE_AMOUNT", "1"}})) +
        Element("BUTTON", "DIPLOMACY_TRIBUTE_" + d + "_HIGH_BUTTON", 250, 10, 110, 36,
                Caption(kTextHigh) + Handler("OnLeftClick", {{"SET_" + u + "_TRIBUTE_AMOUNT", "2"}}));
    // The send event carries no amount; the value stays in the edit field, so whoever handles the
    // event has to get it from elsewhere than the handler's text.
    const std::string confirm =
        Element("EDITFIELD", "DIPLOMACY_" + u + "_TRIBUTE_AMOUNT_EDITFIELD", 10, 10, 160, 28, "") +
        Element("BUTTON", "DIPLOMACY_" + u + "_TRIBUTE_CONFIRM_BUTTON", 180, 10, 80, 28,
                Caption(kTextSend) + Handler("OnLeftClick", {{u + "_TRIBUTE", ""}})) +
        Element("BUTTON", "DIPLOMACY_" + u + "_TRIBUTE_CANCEL_BUTTON", 270, 10, 80, 28,
                Caption(kTextCancel) + Handler("OnLeftClick", {{"CANCEL_" + u + "_TRIBUTE", ""}}));
    // Both panels start hidden and do not overlap: the amounts end at 20 + 56 = 76 and the
    // confirmation starts at 84, so the two can be visible together.
    return Element("LABEL", "DIPLOMACY_TRIBUTE_" + d + "_AMOUNT_PANEL", left, 20, 370, 56, kHidden + amounts) +
           Element("LABEL", "DIPLOMACY_TRIBUTE_" + d + "_CONFIRMATION_PANEL", left, 84, 370, 48, kHidden + confirm);
}

// The text takes the left 1000 and the button box the 230 from 1010, which fills the width of
// 1240. The three buttons have places of their own, 76 apart, so any combination can be shown
// without overlap. They start hidden, while the text and its background do not.
std::string MessageBox()
{
    return Element("LABEL", "DIPLOMACY_THIRDPARTY_TEXT_BACKGROUND", 20, 950, 1240, 64,
                   Element("LABEL", "DIPLOMACY_THIRDPARTY_SCROLLBAR_TEXTBOX", 0, 0, 1000, 64,
                           Element("LABEL", "DIPLOMACY_THIRDPARTY_MESSAGE_TEXT", 0, 0, 1000, 64,
                                   "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n")) +
                       Element("LABEL", "DIPLOMACY_THIRDPARTY_BUTTON_BOX", 1010, 0, 230, 64,
                               Element("BUTTON", "DIPLOMACY_THIRDPARTY_MESSAGE_YES", 0, 0, 70, 28, kHidden + Caption(kTextYes)) +
                                   Element("BUTTON", "DIPLOMACY_THIRDPARTY_MESSAGE_NO", 76, 0, 70, 28, kHidden + Caption(kTextNo)) +
                                   Element("BUTTON", "DIPLOMACY_THIRDPARTY_MESSAGE_CLOSE", 152, 0, 70, 28, kHidden + Caption(kTextClose))));
}

std::string DiplomacyMenu()
{
    std::string ring;
    // The backgrounds of the ring by the number of parties; they hold no
    // picture of their own.
    int32 layer = -6;
    // The layer rises by one per name, from -6 to -1, which keeps all six behind elements on layer
    // 0 or above. A seventh name would reach layer 0 unless the start is lowered too.
    for (const char* name : {"DIPLOMACY_4_OR_MORE_PLAYERS_BACKGROUND0", "DIPLOMACY_4_OR_MORE_PLAYERS_BACKGROUND1",
                             "DIPLOMACY_4_PLAYERS_BACKGROUND_END", "DIPLOMACY_6_OR_MORE_PLAYERS_BACKGROUND0",
                             "DIPLOMACY_6_OR_MORE_PLAYERS_BACKGROUND1", "DIPLOMACY_6_PLAYERS_BACKGROUND_END"})
        ring += Element("LABEL", name, 0, 0, 4, 4,
                        Layer(layer++) + kThrough + "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n");
    for (int32 k = 0; k < 7; ++k)
        ring += Slot(k);
    const std::string centre =
        Element("LABEL", "DIPLOMACY_CENTRE_PANEL", 440, 320, 400, 360,
                Element("LABEL", "DIPLOMACY_SELECTED_BACKGROUND", 0, 0, 400, 360,
                        Layer(-1) + Background("diplomacyCenterSelfBackground.bg2")) +
                    Element("LABEL", "DIPLOMACY_SELECTED_COLOR_CIRCLE", 10, 10, 30, 30,
                            std::string(kHidden) + Background("diplomacycenternpcbackground.bg2")) +
                    Element("RENDERTARGET", "DIPLOMACY_SELECTED_PORTRAIT", 20, 50, 120, 160, kThrough) +
                    Element("LABEL", "DIPLOMACY_SELECTED_NAME", 150, 10, 240, 22,
                            "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n") +
                    Element("LABEL", "DIPLOMACY_SELECTED_MESSAGE_LABEL", 150, 34, 240, 20, std::string(kHidden) +
                                                                                        IconKey(7006)) +
                    TypeCards() + ActionPanel());
    // Closes by hiding the frame under its own access id, so the name in the event must match the
    // one DiplomacyMenu writes below.
    const std::string close =
        Element("BUTTON", "DIPLOMACY_CLOSEBUTTON", kScreenWidth - 50, 10, 40, 40,
                IconKey(7006) + Handler("OnLeftClick", {{"SETVISIBLE", "DIPLOMACYMENU;false"}}));
    // The frame covers the full screen and starts hidden. The update event is tied to showing it
    // and not to each drawn frame, so later changes need an update from elsewhere. The tribute
    // panels at 20 and 890 are 370 wide and leave the same margin of 20 at either edge.
    return "<FRAME>\n<ACCESSID>DIPLOMACYMENU</ACCESSID>\n<PATHID>DIPLOMACYMENU</PATHID>\n" +
           MenuExtent(0, 0, kScreenWidth, kScreenHeight) + "<HIDDEN>1</HIDDEN>\n<ZORDER>1100</ZORDER>\n" +
           "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n" +
           Handler("OnShow", {{"UPDATE_DIPLOMACY_MENU", ""}}) + ring + centre +
           TributePanels("OFFER", "OFFER", 20) + TributePanels("DEMAND", "DEMAND", 890) + MessageBox() + close +
           "</FRAME>\n";
}
} // namespace

// Returns false at the first file that cannot be written. Layouts already written stay on disk,
// and the menu file is not attempted.
bool WriteDiplomacyMenu(const std::filesystem::path& root)
{
    // The path here starts at final/ while kFolder holds the full one, so a move of the folder has
    // to change both. Each layout gets a single state named Background. The joined path is a
    // temporary that lives until the call returns, so handing on its c_str() is valid for the
    // length of the call.
    for (const char* file : {"diplomacynpcbutton.bg2", "diplomacyNpcLostBackground.bg2",
                             "diplomacyCenterSelfBackground.bg2", "diplomacycenternpcbackground.bg2"})
        if (!WriteFlatLayout(root, (std::string("final/diplomacy_frames/") + file).c_str(), {{"Background", 4, 0}}))
            return false;
    return WriteText(root / "data/config/gui/menudefinitions/diplomacymenu.dlg", DiplomacyMenu());
}
