/*
 * Builds one scenario row from templates and ties it to an entry. Create makes the windows and
 * leaves the row unselected; SetEntry then puts the entry's id into the messages of both buttons,
 * and the other setters fill in the picture and texts. Selection only switches visibility and the
 * root's background, so it can change without setting the entry again. Windows that are null are
 * skipped throughout.
 */
#include "menus/mainmenu/UsercontentSlot.h"

#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/frame/DynamicGUIElementManager.h"

#include <string>

namespace
{
const int32 kDifficultyIcons[] = {122043, 122044, 122045};

void BindAction(CGUIWndButton* button, int32 action, int32 id)
{
    if (button == nullptr)
        return;
    // A row can be given another entry later. Without removing the old handler, a click would
    // still send the previous entry's id as well.
    button->RemoveEventHandler("OnLeftClick");
    auto* handler = new CGUIEventHandler("OnLeftClick");
    // The action comes first, then the id: for entry 12 the select button sends "0; 12" and the
    // start button "1; 12".
    handler->AddMessage("USERCONTENT_ACTION", (std::to_string(action) + "; " + std::to_string(id)).c_str());
    button->AddEventHandler(handler);
}
} // namespace

void CUsercontentSlot::Create()
{
    CDynamicGUIElementManager& make = *CDynamicGUIElementManager::GetInstance();
    m_Root = make.CreateLabel("MAIN_MENU_USERCONTENT_SLOT", "", nullptr);
    m_SelectButton = make.CreateButton("MAIN_MENU_USERCONTENT_SLOT_BUTTON", "", m_Root);
    m_Text = make.CreateLabel("MAIN_MENU_USERCONTENT_SLOT_TEXT", "", m_Root);
    m_Details = make.CreateLabel("MAIN_MENU_USERCONTENT_SLOT_DETAILS", "", m_Root);
    m_InnerDetails = make.CreateLabel("MAIN_MENU_USERCONTENT_SLOT_INNERDETAILS", "", m_Details);
    m_ScreenshotCutout = make.CreateLabel("MAIN_MENU_USERCONTENT_SLOT_SCREENSHOT_CUTOUT", "", m_Root);
    m_Screenshot = make.CreateLabel("MAIN_MENU_USERCONTENT_SLOT_SCREENSHOT", "", m_Root);
    m_StartButton = make.CreateButton("MAIN_MENU_USERCONTENT_SLOT_SAVE", "", m_Root);
    m_EntryID = -1;
    // Runs after the windows are made, since it skips those that are still null.
    SetSelected(false);
}

CGUIWnd* CUsercontentSlot::GetRoot() const
{
    return m_Root;
}

void CUsercontentSlot::SetEntry(const CZQStringW& path, int32 id)
{
    m_EntryID = id;
    m_Path = path;
    BindAction(m_SelectButton, 0, id);
    BindAction(m_StartButton, 1, id);
    if (m_SelectButton != nullptr)
        m_SelectButton->SetAccessID(("MAIN_MENU_USERCONTENT_BUTTON_" + std::to_string(id)).c_str());
}

void CUsercontentSlot::SetPreview(const CZQStringW& path)
{
    if (m_Screenshot == nullptr)
        return;
    // The picture is hidden but not released here, so the same path given again later only has to
    // be shown.
    if (path.IsEmpty()) {
        m_Screenshot->SetVisible(false, true, false);
        return;
    }
    if (m_Screenshot->GetPicture() != path) {
        m_Screenshot->ReleasePicture();
        m_Screenshot->SetPicture(path);
    }
    // Needed even when the picture is unchanged, because an earlier empty path may have hidden it.
    m_Screenshot->SetVisible(true, true, false);
}

void CUsercontentSlot::SetTexts(int32 difficulty, const CZQStringW& name, const CZQStringW& description)
{
    // The nested choice keeps the index within the three icons: -1 gives index 0, 1 gives 1 and 7
    // gives 2.
    const int32 icon = kDifficultyIcons[difficulty <= 0 ? 0 : difficulty == 1 ? 1 : 2];
    // The icon is markup inside the text itself. Difficulty 1 puts "[AUTOSIZE_ICONGUID 122044 0] "
    // before the name.
    CZQStringW text(("[AUTOSIZE_ICONGUID " + std::to_string(icon) + " 0] ").c_str());
    text += name;
    if (m_Text != nullptr)
        m_Text->SetText(text, true);
    if (m_InnerDetails != nullptr)
        m_InnerDetails->SetText(description, true);
}

void CUsercontentSlot::SetSelected(bool selected)
{
    if (m_StartButton != nullptr)
        m_StartButton->SetVisible(selected, true, false);
    if (m_InnerDetails != nullptr)
        m_InnerDetails->SetVisible(selected, true, false);
    if (m_ScreenshotCutout != nullptr)
        m_ScreenshotCutout->SetVisible(!selected, true, false);
    if (m_Root != nullptr)
        m_Root->SetBackgroundIndex(selected ? 1 : 0);
}
