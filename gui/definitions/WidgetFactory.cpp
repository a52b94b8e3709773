/*
 * Builds a window tree from a definition document, depth first. A node's name is looked up in a
 * table for its type number, and a switch on that number constructs the window.
 * CreateWindowFromNode and CreateWindowsFromNodes call each other to descend, and a window joins
 * its parent only after its own children are built. The position travels in the document's current
 * node, which must therefore be set before each construction and put back afterwards.
 */
#include "gui/definitions/WidgetFactory.h"

#include "engine/base/ConfigDoc.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"

#include <utility>

namespace
{
struct SWidgetKind
{
    const char* m_Name;
    int32 m_Type;
};

// Each kind listed here also needs a case in MakeWindow; with a table row alone, the name counts
// as a widget but yields no window.
constexpr SWidgetKind kWidgetKinds[] = {
    {"FRAME", CGUIWndFrame::kWidgetType},
    {"LABEL", CGUIWndLabel::kWidgetType},
    {"BUTTON", CGUIWndButton::kWidgetType},
    {"SLIDER", CGUIWndSlider::kWidgetType},
    {"EDITFIELD", CGUIWndEditfield::kWidgetType},
    {"BOXLAYOUT", CGUIWndBoxLayout::kWidgetType},
    {"COMBOBOX", CGUIWndComboBox::kWidgetType},
    {"LISTBOX", CGUIWndListbox::kWidgetType},
    {"PROGRESSBAR", CGUIWndProgressBar::kWidgetType},
    {"CARDLAYOUT", CGUIWndCardLayout::kWidgetType},
    {"RENDERTARGET", CGUIWndRenderTarget::kWidgetType},
    {"CIRCULARLYPROGRESSBAR", CGUIWndCircularlyProgressBar::kWidgetType},
    {"VIDEOPANEL", CGUIWndVideoPanel::kWidgetType},
};

// The constructors get the document and not a node, so the current node must already be the
// widget's own. The caller receives a newly allocated window, or null for a type without a case.
CGUIWnd* MakeWindow(int32 type, CConfigDocTemplate& doc)
{
    switch (type) {
    case CGUIWndFrame::kWidgetType: return new CGUIWndFrame(doc);
    case CGUIWndLabel::kWidgetType: return new CGUIWndLabel(doc);
    case CGUIWndButton::kWidgetType: return new CGUIWndButton(doc);
    case CGUIWndSlider::kWidgetType: return new CGUIWndSlider(doc);
    case CGUIWndBoxLayout::kWidgetType: return new CGUIWndBoxLayout(doc);
    case CGUIWndCardLayout::kWidgetType: return new CGUIWndCardLayout(doc);
    case CGUIWndRenderTarget::kWidgetType: return new CGUIWndRenderTarget(doc);
    case CGUIWndEditfield::kWidgetType: return new CGUIWndEditfield(doc);
    case CGUIWndComboBox::kWidgetType: return new CGUIWndComboBox(doc);
    case CGUIWndListbox::kWidgetType: return new CGUIWndListbox(doc);
    case CGUIWndProgressBar::kWidgetType: return new CGUIWndProgressBar(doc);
    case CGUIWndCircularlyProgressBar::kWidgetType: return new CGUIWndCircularlyProgressBar(doc);
    case CGUIWndVideoPanel::kWidgetType: return new CGUIWndVideoPanel(doc);
    default: return nullptr;
    }
}
} // namespace

int32 GetWidgetTypeOfNodeName(const std::string& name)
{
    for (const SWidgetKind& kind : kWidgetKinds) {
        if (name == kind.m_Name)
            return kind.m_Type;
    }
    return -1;
}

CGUIWnd* CreateSingleWindowFromNode(CConfigDocTemplate& doc)
{
    CConfigNode* node = doc.GetCurrent();
    if (node == nullptr || node->IsComment())
        return nullptr;
    const int32 type = GetWidgetTypeOfNodeName(node->GetName());
    CGUIWnd* window = type < 0 ? nullptr : MakeWindow(type, doc);
    // The constructor works on the shared document and may move its current node, so the caller's
    // position is put back.
    doc.SetCurrent(node);
    return window;
}

CGUIWnd* CreateWindowFromNode(CConfigDocTemplate& doc, CGUIWnd* parent)
{
    CConfigNode* node = doc.GetCurrent();
    if (node == nullptr || node->IsComment())
        return nullptr;
    const int32 type = GetWidgetTypeOfNodeName(node->GetName());
    if (type < 0)
        return nullptr;
    CGUIWnd* window = MakeWindow(type, doc);
    doc.SetCurrent(node);
    if (window == nullptr)
        return nullptr;
    // Children attach to the window itself, even when a modal background later stands in for it at
    // the parent. The returned list is not needed here because the window already has them.
    CreateWindowsFromNodes(doc, window);
    doc.SetCurrent(node);
    if (parent != nullptr) {
        // For a frame with a modal background, the parent gets the background while the caller
        // still gets the frame. Without a parent nothing is attached.
        CGUIWnd* outer = window;
        if (type == CGUIWndFrame::kWidgetType) {
            if (CGUIWnd* background = static_cast<CGUIWndFrame*>(window)->GetModalBackground())
                outer = background;
        }
        parent->AddChild(outer);
    }
    return window;
}

std::vector<CGUIWnd*> CreateWindowsFromNodes(CConfigDocTemplate& doc, CGUIWnd* parent)
{
    std::vector<CGUIWnd*> made;
    CConfigNode* node = doc.GetCurrent();
    if (node == nullptr)
        return made;
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        CConfigNode* child = node->GetChild(i);
        // Skipping here keeps the current node from moving to comments and plain keys.
        if (child == nullptr || child->IsComment() || GetWidgetTypeOfNodeName(child->GetName()) < 0)
            continue;
        // CreateWindowFromNode takes its node from the document, so each child must be made
        // current first.
        doc.SetCurrent(child);
        // Only direct children are listed: a FRAME child holding a LABEL adds one entry, the
        // frame. With a null parent, this list is the caller's only link to the new windows.
        if (CGUIWnd* window = CreateWindowFromNode(doc, parent))
            made.push_back(window);
    }
    doc.SetCurrent(node);
    return made;
}
