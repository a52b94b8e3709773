#pragma once
// What a person would find wrong in a dialog as the program's loader builds
// it: a button without a text or an icon, a label without a text,
// a text setting (the program writes its text), an icon, a picture, a
// background or windows of its own (a button or label with a text setting and no text
// is a field the program writes); a text or tool-tip id the bundled texts do not
// hold; a fixed text wider or taller than its window's client area (a cut
// caption); two shown siblings that overlap on the same layer. Windows hidden
// at load are checked for their text ids and fixed captions, as the program
// may show them; every card of a card layout counts as shown, as each is
// shown in turn. Cards and the rows of a box layout lie where their layout
// puts them, so their overlaps are not faults.

#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndSlider.h"

#include <set>
#include <string>
#include <vector>

namespace QuorTest
{
inline bool BundledTextExists(int32 guid)
{
    CZQStringW text;
    CTextEngine* texts = CTextEngine::GetInstance();
    return texts != nullptr && guid >= 0 && texts->FindText(static_cast<uint32>(guid), text);
}

inline std::string DialogElementName(CGUIWnd* window)
{
    const char* id = window->GetAccessID();
    return id != nullptr && id[0] != '\0' ? std::string(id) : std::string("(unnamed)");
}

inline bool HasShownChild(CGUIWnd* window)
{
    for (CGUIWnd* child : window->GetChildren())
        if (child->IsVisible(false))
            return true;
    return false;
}

// A fixed text laid out as the window lays it out, against the window's
// client area (both in GUI units); a text the program writes is not known
// here.
inline void CheckTextFits(CGUIWnd* window, CGUITextElement& text, const std::string& path,
                          std::vector<std::string>& faults)
{
    if (text.GetTextGUID() < 0 || !BundledTextExists(text.GetTextGUID()) || text.IsAutoUpdate())
        return;
    text.Invalidate(false);
    text.Process(false);
    const SGUISize size = text.GetTextSize();
    const SGUIRectF client = window->GetClientRectLocal(false);
    const float width = client.m_Right - client.m_Left;
    const float height = client.m_Bottom - client.m_Top;
    if (static_cast<float>(size.m_Width) > width + 0.5f || static_cast<float>(size.m_Height) > height + 0.5f)
        faults.push_back(path + ": text " + std::to_string(text.GetTextGUID()) + " (" + std::to_string(size.m_Width) +
                         " x " + std::to_string(size.m_Height) + ") is cut by its window (" +
                         std::to_string(static_cast<int32>(width)) + " x " + std::to_string(static_cast<int32>(height)) +
                         ")");
}

// The faults of one window itself, each a line "path: what". A window hidden
// at load is checked only for what its data alone decides (its text ids and
// fixed captions): many such windows are slots the program fills with an icon
// or text before it shows them.
inline void CheckDialogElement(CGUIWnd* window, const std::string& path, std::vector<std::string>& faults,
                               bool shownAtLoad = true)
{
    const CGUIToolTipSetting& tip = window->GetToolTipSetting();
    if (tip.m_TextGUID >= 0 && !BundledTextExists(tip.m_TextGUID))
        faults.push_back(path + ": tool-tip text " + std::to_string(tip.m_TextGUID) + " is not among the bundled texts");
    if (auto* button = dynamic_cast<CGUIWndButton*>(window)) {
        const int32 guid = button->GetTextGUID();
        if (guid >= 0 && !BundledTextExists(guid))
            faults.push_back(path + ": text " + std::to_string(guid) + " is not among the bundled texts");
        const bool textField =
            (button->GetButtonSetting().m_TextSetting.m_Flags & CGUITextSetting::kFlagFontGiven) != 0;
        const bool drawsText =
            button->HasFlag(CGUIWndButton::kFlagDrawText) && (button->GetTextElement().HasText() || textField);
        if (shownAtLoad && !drawsText && button->GetIconGUID() < 0 && !HasShownChild(button))
            faults.push_back(path + ": a button with neither text nor image");
        if (button->HasFlag(CGUIWndButton::kFlagDrawText))
            CheckTextFits(button, button->GetTextElement(), path, faults);
        return;
    }
    if (auto* label = dynamic_cast<CGUIWndLabel*>(window)) {
        const int32 guid = label->GetTextGUID();
        if (guid >= 0 && !BundledTextExists(guid))
            faults.push_back(path + ": text " + std::to_string(guid) + " is not among the bundled texts");
        const char* background = label->GetBackgroundName();
        const bool image = label->GetIconGUID() >= 0 || label->GetPictureTexture() != 0 ||
                           (background != nullptr && background[0] != '\0');
        const bool textField = (label->GetLabelSetting().m_TextSetting.m_Flags & CGUITextSetting::kFlagFontGiven) != 0;
        // A label that holds windows is their panel.
        if (shownAtLoad && !label->GetTextElement().HasText() && !textField && !image &&
            label->GetChildren().empty())
            faults.push_back(path + ": a label with neither text nor image");
        CheckTextFits(label, label->GetTextElement(), path, faults);
    }
}

inline bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The elements (with all they hold) a check leaves out.
using DialogSkips = std::set<std::string>;

// With every window shown, the windows hidden at load count as shown (a
// part the program shows as it stands).
inline void CheckDialogTree(CGUIWnd* window, const std::string& path, std::vector<std::string>& faults,
                            const DialogSkips& skips = {}, bool shownAtLoad = true, bool everyWindowShown = false)
{
    const bool cards = everyWindowShown || dynamic_cast<CGUIWndCardLayout*>(window) != nullptr;
    // Windows hidden at load (an empty save slot, a row shown when filled)
    // can be shown, so each is checked too; only those shown together can
    // overlap, as hidden ones may be shown in turn in one place.
    std::vector<CGUIWnd*> shown;
    for (CGUIWnd* child : window->GetChildren())
        if (cards || child->IsVisible(false))
            shown.push_back(child);
    const bool laidOut = !shownAtLoad || dynamic_cast<CGUIWndCardLayout*>(window) != nullptr ||
                         dynamic_cast<CGUIWndBoxLayout*>(window) != nullptr;
    for (size_t i = 0; i < shown.size() && !laidOut; ++i) {
        const RECT a = shown[i]->GetRect(true);
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->GetZOrder() != shown[j]->GetZOrder() || !Overlap(a, shown[j]->GetRect(true)))
                continue;
            faults.push_back(path + ": " + DialogElementName(shown[i]) + " and " + DialogElementName(shown[j]) +
                             " overlap on one layer");
        }
    }
    for (CGUIWnd* child : window->GetChildren()) {
        if (skips.count(DialogElementName(child)) != 0)
            continue;
        const std::string childPath = path + "/" + DialogElementName(child);
        const bool childShown = shownAtLoad && (cards || child->IsVisible(false));
        CheckDialogElement(child, childPath, faults, childShown);
        // A combo box, list box or slider makes and places its own parts.
        const int32 type = child->GetWidgetType();
        if (type != CGUIWnd::kComboBoxType && type != CGUIWndListbox::kWidgetType && type != CGUIWndSlider::kWidgetType)
            CheckDialogTree(child, childPath, faults, skips, childShown, everyWindowShown);
    }
}

// The faults below the dialog (the dialog's own hidden state is how every
// dialog waits to be opened and is not a fault).
inline std::vector<std::string> FindDialogFaults(CGUIWnd* dialog, const DialogSkips& skips = {},
                                                 bool everyWindowShown = false)
{
    std::vector<std::string> faults;
    CheckDialogTree(dialog, DialogElementName(dialog), faults, skips, true, everyWindowShown);
    return faults;
}
} // namespace QuorTest
