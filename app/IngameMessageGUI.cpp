#include "app/IngameMessageGUI.h"

#include "al/ALImplementation.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/frame/DynamicGUIElementManager.h"

#include <cmath>

CGUIWndLabel* CIngameMessageGUI::Label(const std::string& name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
    return window != nullptr && window->GetWidgetType() == CGUIWndLabel::kWidgetType ? static_cast<CGUIWndLabel*>(window)
                                                                                       : nullptr;
}

bool CIngameMessageGUI::CreateLabel(const char* templateName, const std::string& name)
{
    CGUIWnd* frame = GetGUIElementMap().FindWnd(CIngameMessageFrame::kFrameName);
    // Without the bundled template or frame there is nothing to show on.
    if (frame == nullptr || GetGUIElementMap().GetElementId(templateName) < 0)
        return false;
    // The frame outlives a game: an earlier game's label of the name serves
    // again instead of a second window under one name.
    if (CGUIWndLabel* earlier = Label(name); earlier != nullptr && earlier->GetParent() == frame)
        return true;
    return CDynamicGUIElementManager::GetInstance()->CreateLabel(templateName, name.c_str(), frame) != nullptr;
}

bool CIngameMessageGUI::IsLabelTextEmpty(const std::string& name)
{
    CGUIWndLabel* label = Label(name);
    if (label == nullptr)
        return true;
    // Shown and at once hidden, the label stays up until its rise and fade
    // have run; once its own hide has taken effect it has finished, and its
    // text is cleared so that the next message takes this label. The look
    // in the update that showed it does not count: a show asked for off the
    // GUI thread takes effect in the GUI's next frame.
    if (m_JustShown.erase(name) != 0)
        return !label->GetTextElement().HasText();
    if (label->GetTextElement().HasText() && !label->IsVisible(false))
        label->SetTextGUID(-1, true);
    return !label->GetTextElement().HasText();
}

void CIngameMessageGUI::SetLabelText(const std::string& name, int32 textGUID, const CZQStringW& text)
{
    CGUIWndLabel* label = Label(name);
    if (label == nullptr)
        return;
    if (textGUID == -1)
        label->SetText(text, false);
    else
        label->SetTextGUID(textGUID, false);
}

void CIngameMessageGUI::SetLabelFormatValue(const std::string& name, int32 value)
{
    CGUIWndLabel* label = Label(name);
    if (label == nullptr)
        return;
    CTextFormat format = label->GetTextElement().GetFormat().Copy();
    // The posters pass the HID of the object concerned: the text's HID tags name it.
    format.SetFirstHID(value);
    label->GetTextElement().GetFormat().Assign(format);
}

void CIngameMessageGUI::GetLabelSize(const std::string& name, int32& width, int32& height)
{
    CGUIWndLabel* label = Label(name);
    if (label == nullptr)
        return;
    const RECT rect = label->GetRect(false);
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
}

void CIngameMessageGUI::SetLabelRect(const std::string& name, const RECT& rect)
{
    if (CGUIWndLabel* label = Label(name))
        label->SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CIngameMessageGUI::ShowFrameWindow(const char* frameName)
{
    if (CGUIWnd* frame = GetGUIElementMap().FindWnd(frameName))
        frame->SetVisible(true);
}

void CIngameMessageGUI::SetLabelVisible(const std::string& name, bool visible)
{
    CGUIWndLabel* label = Label(name);
    if (label == nullptr)
        return;
    if (visible)
        m_JustShown.insert(name);
    label->SetVisible(visible);
}

void CIngameMessageGUI::FinishLabelSequences(const std::string& name)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetSequenceManager().FinishSequences(name, std::string());
}

bool CIngameMessageGUI::WorldToGUI(const float position[3], int32& x, int32& y)
{
    float screen[2];
    if (m_Layer == nullptr || !m_Layer->WorldToScreen(position, screen))
        return false;
    float gx = screen[0];
    float gy = screen[1];
    if (CGUIScreen* guiScreen = CGUIScreen::GetInstance())
        guiScreen->ScreenToGUI(gx, gy);
    x = static_cast<int32>(std::lround(gx));
    y = static_cast<int32>(std::lround(gy));
    return true;
}
