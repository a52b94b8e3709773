/*
 * Creates single windows under a live parent and edits dialog definition documents. CreateControl
 * and CreateFrame build a window, attach it to its parent and then rebuild the element map's path
 * table, so that the table takes in the new window. The document methods turn a path into a dialog
 * file; FindDialogElement loads it and moves the document's cursor to the element, and the add,
 * delete and copy methods then work at that cursor. An edit stays in the loaded document unless
 * the method saves it, as CopyNodeIntoDialog does.
 */
#include "gui/definitions/GUIControlCreator.h"

#include "engine/base/ConfigDoc.h"
#include "engine/files/FileQueries.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/MenuManager.h"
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

namespace
{
template <class T> CGUIWnd* Make(const CGUIWndCreateParams& settings)
{
    // Allocated here with default class settings and no parent, so the caller has to attach the
    // window or delete it.
    return new T(settings, typename T::Params{}, nullptr);
}

// Frames are not in this list: CreateControl answers their type number with kNoWidgetKind, and
// CreateFrame makes them instead. A kind added here also needs a keyword in GetKeyword, or
// AddControlNode refuses it.
CGUIWnd* MakeOfType(int32 type, const CGUIWndCreateParams& settings)
{
    switch (type) {
    case CGUIWndLabel::kWidgetType: return Make<CGUIWndLabel>(settings);
    case CGUIWndButton::kWidgetType: return Make<CGUIWndButton>(settings);
    case CGUIWndSlider::kWidgetType: return Make<CGUIWndSlider>(settings);
    case CGUIWndEditfield::kWidgetType: return Make<CGUIWndEditfield>(settings);
    case CGUIWndBoxLayout::kWidgetType: return Make<CGUIWndBoxLayout>(settings);
    case CGUIWndComboBox::kWidgetType: return Make<CGUIWndComboBox>(settings);
    case CGUIWndListbox::kWidgetType: return Make<CGUIWndListbox>(settings);
    case CGUIWndProgressBar::kWidgetType: return Make<CGUIWndProgressBar>(settings);
    case CGUIWndCardLayout::kWidgetType: return Make<CGUIWndCardLayout>(settings);
    case CGUIWndRenderTarget::kWidgetType: return Make<CGUIWndRenderTarget>(settings);
    case CGUIWndCircularlyProgressBar::kWidgetType: return Make<CGUIWndCircularlyProgressBar>(settings);
    case CGUIWndVideoPanel::kWidgetType: return Make<CGUIWndVideoPanel>(settings);
    default: return nullptr;
    }
}

// The path is tried first, so a name that is one window's path and another's access id gives the
// window at the path.
CGUIWnd* FindParent(const char* name)
{
    CGUIElementMap& map = GetGUIElementMap();
    CGUIWnd* parent = map.FindElement(name);
    return parent != nullptr ? parent : map.FindWnd(name);
}
} // namespace

int32 CGUIControlCreator::CreateControl(int32 type, const char* parentName, const char* name)
{
    // Looked up before anything is made, so a failure leaves nothing to delete; with a bad parent
    // and a bad type the result is kNoParent.
    CGUIWnd* parent = FindParent(parentName);
    if (parent == nullptr)
        return kNoParent;
    CGUIWndCreateParams settings;
    CopyBoundedName(settings.m_AccessID, CGUIWndCreateParams::kNameSize, name, CGUIWndCreateParams::kNameLength);
    CGUIWnd* window = MakeOfType(type, settings);
    if (window == nullptr)
        return kNoWidgetKind;
    parent->AddChild(window);
    GetGUIElementMap().RebuildPathTable();
    return kDone;
}

int32 CGUIControlCreator::CreateFrame(const char* name)
{
    CGUIWnd* panel = GetOwner() != nullptr ? GetOwner()->GetMenuPanel() : nullptr;
    CGUIWndCreateParams settings;
    CopyBoundedName(settings.m_AccessID, CGUIWndCreateParams::kNameSize, name, CGUIWndCreateParams::kNameLength);
    CGUIWnd* frame = new CGUIWndFrame(settings, CGUIWndFrame::Params{}, nullptr);
    if (panel != nullptr)
        panel->AddChild(frame);
    else
        delete frame;
    GetGUIElementMap().RebuildPathTable();
    return kDone;
}

const char* CGUIControlCreator::GetKeyword(int32 type)
{
    switch (type) {
    case 1: return "LABEL";
    case 2: return "BUTTON";
    case 3: return "SLIDER";
    case 5: return "EDITFIELD";
    case 6: return "BOXLAYOUT";
    case 7: return "COMBOBOX";
    case 8: return "LISTBOX";
    case 9: return "PROGRESSBAR";
    case 10: return "CARDLAYOUT";
    case 12: return "RENDERTARGET";
    // The name the definition files read back.
    case 13: return "CIRCULARLYPROGRESSBAR";
    case 15: return "VIDEOPANEL";
    default: return nullptr;
    }
}

bool CGUIControlCreator::FindDialogElement(CConfigDocTemplate& doc, const CZQString& path) const
{
    const CZQString file = ResolvePath(path);
    // A dialog made in memory and never saved is found by its file node.
    if (!doc.Load(file.GetString()) || !EnterFrame(doc))
        return false;
    // The first part named the dialog file and is dropped, and the rest is searched from the FRAME
    // down. With the parts MAIN, BOX and OK, the file is MAIN's and the search is for BOX, then
    // OK.
    CZQString rest = path;
    SplitFirst(rest);
    return FindByPathIds(doc, rest);
}

int32 CGUIControlCreator::AddControlNode(int32 type, CConfigDocTemplate& doc, const CZQString& path,
                                         const CZQString& pathId)
{
    const char* keyword = GetKeyword(type);
    if (keyword == nullptr)
        return kNoWidgetKind;
    if (!FindDialogElement(doc, path))
        return kDone;
    CConfigNode* node = doc.AddNode(keyword, doc.GetCurrent());
    doc.AddKey("PATHID", pathId.GetString(), node);
    return kDone;
}

bool CGUIControlCreator::DeleteElementNode(CConfigDocTemplate& doc, const CZQString& path)
{
    // The order matters: after a failed search the cursor may rest on another node, which must not
    // be removed.
    return FindDialogElement(doc, path) && doc.RemoveNode(doc.GetCurrent());
}

int32 CGUIControlCreator::DeleteDialog(const CZQString& path)
{
    CConfigDoc* shared = GetSharedDocument();
    CZQString rest = path;
    const CZQString name = SplitFirst(rest);
    // Anything left after the first part means an element inside the dialog. Only the loaded
    // document is edited and no save follows here.
    if (!rest.IsEmpty()) {
        if (shared == nullptr)
            return kElementMissing;
        CConfigDocTemplate doc(ResolvePath(path).GetString(), shared);
        return DeleteElementNode(doc, path) ? kDone : kElementMissing;
    }
    if (!IsSafeDialogName(name))
        return kDeleteFailed;
    const CZQString file = ResolvePath(name);
    if (FileExistsA(file.GetString(), 0)) {
        if (!RemoveFileA(file.GetString(), 0))
            return kDeleteFailed;
        // The table keys are upper-cased: a saved frame's PATHID, or the file
        // name the compile recorded.
        CZQString key = name;
        // For the name Options the keys are OPTIONS and, only when that removes nothing,
        // OPTIONS.DLG. The file is already gone by now, so kNotInTable still means it was deleted.
        key.MakeUpper();
        CZQString fileKey((std::string(name.GetString()) + ".dlg").c_str());
        fileKey.MakeUpper();
        CMenuManager* owner = GetOwner();
        if (owner == nullptr || (!owner->RemoveDefinitionPath(key) && !owner->RemoveDefinitionPath(fileKey)))
            return kNotInTable;
        return kDone;
    }
    if (shared != nullptr) {
        // A dialog made by CreateDialogDocument and never saved exists only as this file node. Its
        // children are removed, the node itself is not, and kDone comes back even when no node was
        // found.
        if (CConfigNode* loaded = shared->GetRoot()->FindChild(CConfigDocTemplate::FileNodeName(file.GetString()))) {
            CConfigDocTemplate doc(file.GetString(), shared);
            doc.RemoveChildren(loaded);
        }
    }
    return kDone;
}

int32 CGUIControlCreator::CopyNodeIntoDialog(CConfigDocTemplate& source, const CZQString& path)
{
    CConfigDoc* shared = GetSharedDocument();
    CZQString rest = path;
    const CConfigNode* node = source.GetCurrent();
    if (shared == nullptr || node == nullptr || node == source.GetDocument()->GetRoot() ||
        !IsSafeDialogName(SplitFirst(rest)))
        return kSaveFailed;
    CConfigDocTemplate target(ResolvePath(path).GetString(), shared);
    if (!FindDialogElement(target, path))
        return kSaveFailed;
    // Save runs only after the copy worked, so a failed copy does not touch the dialog's file.
    if (target.CopyNode(node, target.GetCurrent()) == nullptr || !target.Save())
        return kSaveFailed;
    return kDone;
}

int32 CGUIControlCreator::CreateDialogDocument(const CZQString& name, CZQString& filePath)
{
    // Set before the early return, so the caller gets the path even without a shared document.
    filePath = CZQString((std::string(GetBaseFolder().GetString()) + name.GetString() + ".dlg").c_str());
    CConfigDoc* shared = GetSharedDocument();
    if (shared == nullptr)
        return kDone;
    CConfigDocTemplate doc(filePath.GetString(), shared);
    // When nothing can be loaded, an empty document is set up under the file's name, so that later
    // calls with this path can find the unsaved dialog.
    if (!doc.Load(filePath.GetString()))
        doc.LoadFromMemory(filePath.GetString(), "", 0, true);
    CConfigNode* file = doc.GetCurrent();
    CConfigNode* frame = doc.AddNode("FRAME", file);
    doc.AddKey("PATHID", name.GetString(), frame);
    return kDone;
}

int32 CGUIControlCreator::SaveFrameAsDialog(CConfigDocTemplate& doc)
{
    CConfigNode* frame = doc.FindNode("/FRAME");
    CZQString pathId;
    if (frame != nullptr) {
        // GetNodeText reads at the cursor, so the cursor moves to the frame for one read and is
        // then put back for the caller.
        CConfigNode* keep = doc.GetCurrent();
        doc.SetCurrent(frame);
        pathId = doc.GetNodeText("PATHID");
        doc.SetCurrent(keep);
    }
    pathId.MakeUpper();
    // A document without a FRAME also ends here, because pathId is then still empty; past this
    // point frame is not null.
    if (pathId.IsEmpty() || GetGUIElementMap().FindWnd(pathId.GetString()) != nullptr)
        return kNameTaken;
    if (!IsSafeDialogName(pathId))
        return kSaveFailed;
    const CZQString file((std::string(GetBaseFolder().GetString()) + pathId.GetString() + ".dlg").c_str());
    if (!doc.SaveNodeToFile(file.GetString(), frame->GetParent()))
        return kSaveFailed;
    // The file is written first, so kNotInTable leaves it on disk without a table entry. A PATHID
    // of Options gives the key OPTIONS and the file OPTIONS.dlg.
    CMenuManager* owner = GetOwner();
    if (owner == nullptr || !owner->SetDefinitionPath(pathId, file))
        return kNotInTable;
    return kDone;
}
