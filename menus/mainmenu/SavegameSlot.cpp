/*
 * Builds the windows of one savegame slot from named templates and fills them piece by piece.
 * Create has to run first: the window pointers are null until then, and the setters return without
 * effect on a null window. The three buttons send the same message with empty parameters, so the
 * message itself names neither the button nor the savegame. Which savegame is shown is kept in the
 * slot's id.
 */
#include "menus/mainmenu/SavegameSlot.h"

#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/frame/DynamicGUIElementManager.h"

#include <string>

namespace
{
const char* const kBackgroundFolder = "data/config/gui/Backgrounds/Final/mainmenu_frames/";
// The order counts: a background type minus one is the index into this table.
const char* const kBackgrounds[] = {
    "mainmenu_load_quick.bg2",    "mainmenu_load_roman_01.bg2", "mainmenu_load_roman_02.bg2",
    "mainmenu_load_roman_03.bg2", "mainmenu_load_roman_04.bg2", "mainmenu_load_roman_05.bg2",
    "mainmenu_load_roman_06.bg2", "mainmenu_load_roman_07.bg2", "mainmenu_load_roman_08.bg2",
    "mainmenu_load_ego.bg2",
};

void BindAction(CGUIWndButton* button)
{
    if (button == nullptr)
        return;
    auto* handler = new CGUIEventHandler("OnLeftClick");
    handler->AddMessage("SAVEGAME_ACTION", "");
    button->AddEventHandler(handler);
}
} // namespace

CZQStringW GetSavegameBackgroundFile(int32 type)
{
    // The bounds must match the table's ten names. Type 1 takes the first, type 2
    // "mainmenu_load_roman_01.bg2" and type 10 the last; 0 or 11 gives an empty name.
    if (type < 1 || type > 10)
        return CZQStringW();
    return CZQStringW((std::string(kBackgroundFolder) + kBackgrounds[type - 1]).c_str());
}

void CSavegameSlot::Create()
{
    CDynamicGUIElementManager& make = *CDynamicGUIElementManager::GetInstance();
    m_Root = make.CreateLabel("MAIN_MENU_SAVEGAME_SLOT", "", nullptr);
    m_SlotButton = make.CreateButton("MAIN_MENU_SAVEGAME_SLOT_BUTTON", "", m_Root);
    m_Icon = make.CreateLabel("MAIN_MENU_SAVEGAME_SLOT_ICON", "", m_Root);
    m_WarnIcon = make.CreateLabel("MAIN_MENU_SAVEGAME_SLOT_WARN_ICON_TEMPLATE", "", m_Root);
    m_NameLabel = make.CreateLabel("MAIN_MENU_SAVEGAME_SLOT_TEXT", "", m_Root);
    m_DetailsLabel = make.CreateLabel("MAIN_MENU_SAVEGAME_SLOT_DETAILS", "", m_Root);
    // The same template is used twice, for a frame and for the label inside it. Only the inner one
    // is kept, because it alone receives the preview picture.
    CGUIWndLabel* frame = make.CreateLabel("MAIN_MENU_SAVEGAME_SLOT_SCREENSHOT", "", m_Root);
    m_Screenshot = make.CreateLabel("MAIN_MENU_SAVEGAME_SLOT_SCREENSHOT", "", frame);
    m_ActionButton1 = make.CreateButton("", "", m_Root);
    m_ActionButton2 = make.CreateButton("", "", m_Root);
    BindAction(m_SlotButton);
    BindAction(m_ActionButton1);
    BindAction(m_ActionButton2);
    // Minus one stands for no savegame, so a slot that is created again forgets the one it had.
    m_SavegameID = -1;
}

CGUIWnd* CSavegameSlot::GetRoot() const
{
    return m_Root;
}

void CSavegameSlot::SetName(const CZQStringW& name)
{
    if (m_NameLabel != nullptr)
        m_NameLabel->SetText(name, true);
}

void CSavegameSlot::SetDetails(const CZQStringW& details)
{
    if (m_DetailsLabel != nullptr)
        m_DetailsLabel->SetText(details, true);
}

void CSavegameSlot::SetPreview(const CZQStringW& picture)
{
    if (m_Screenshot == nullptr || m_Screenshot->GetPicture() == picture)
        return;
    m_Screenshot->ReleasePicture();
    m_Screenshot->SetPicture(picture);
}

void CSavegameSlot::SetBackground(const CZQStringW& file)
{
    if (m_Icon == nullptr)
        return;
    // Released before the test for an empty name, so that an empty name clears the background
    // instead of keeping the old one.
    m_Icon->ReleaseBackground();
    if (file.IsEmpty())
        return;
    // The background names are 8-bit; a character without one becomes "?".
    std::string narrow;
    for (const WCHAR* c = file.GetString(); *c != 0; ++c)
        narrow.push_back(*c < 0x100 ? static_cast<char>(*c) : '?');
    m_Icon->SetBackground(narrow.c_str());
}

void CSavegameSlot::SetWarnIcon(bool own, bool contentChanged, bool contentGame)
{
    if (m_WarnIcon == nullptr)
        return;
    // Hidden first, and shown again only for a reason. An own savegame with unchanged content thus
    // loses a warning left from an earlier entry.
    m_WarnIcon->SetVisible(false, true, false);
    const auto show = [this](int32 icon, int32 tip) {
        m_WarnIcon->SetIconGUID(icon);
        m_WarnIcon->SetVisible(true, true, false);
        m_WarnIcon->SelectStateToolTip(tip, 0);
    };
    if (!own)
        show(kForeignIcon, contentGame ? kForeignContentTip : kForeignTip);
    // Comes last so that it wins: a foreign savegame with changed content ends up with the
    // changed-content icon and tip, as there is only one icon window.
    if (contentChanged)
        show(kChangedContentIcon, kChangedContentTip);
}
