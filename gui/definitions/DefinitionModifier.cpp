/*
 * Carries the state of live windows into the shared definition tree and from there to disk.
 * FindElement reads the dialog's file and finds the element's node; WriteExtent and
 * WriteEventHandlers then change that node in memory only, and Save writes the document out.
 * Because FindElement reads the file afresh, edits to a dialog should be saved before the next
 * look-up in it. CopyDefinition works on two documents of the same tree and also updates the menu
 * manager's table, but saves neither.
 */
#include "gui/definitions/DefinitionModifier.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/managers/MenuManager.h"

#include <string>

namespace
{

// The dialog's document on the shared tree with the cursor on its FRAME;
// false when the file does not load or has no FRAME.
bool OpenDialog(CConfigDocTemplate& doc, const CZQString& file, bool reload)
{
    return doc.Load(file.GetString(), 0, reload) && CGUIZQMLAccess::EnterFrame(doc);
}
} // namespace

CGUIWnd* CGUIDefinitionModifier::WindowFor(const CZQString& pathId, CGUIWnd* window) const
{
    // The caller's window goes first; the result can still be null when the element map has no
    // match.
    return window != nullptr ? window : GetGUIElementMap().FindElement(pathId.GetString());
}

int32 CGUIDefinitionModifier::FindElement(const CZQString& pathId, CConfigNode*& position)
{
    // Cleared first, so that a failed search leaves null and not an old node.
    position = nullptr;
    CConfigDoc* shared = GetSharedDocument();
    if (shared == nullptr)
        return kNotFound;
    const CZQString file = ResolvePath(pathId);
    CConfigDocTemplate doc(file.GetString(), shared);
    // Read afresh: the kept tree may hold edits that were never saved.
    if (!OpenDialog(doc, file, true))
        return kNotFound;
    CZQString rest = pathId;
    // Takes the dialog's own part off the path id; what remains is searched inside the document.
    SplitFirst(rest);
    if (!FindByPathIds(doc, rest))
        return kNotFound;
    position = doc.GetCurrent();
    return kDone;
}

int32 CGUIDefinitionModifier::WriteExtent(const CZQString& pathId, CGUIWnd* window)
{
    window = WindowFor(pathId, window);
    CConfigNode* element = nullptr;
    // A missing window or element also returns kDone, so the result does not tell whether anything
    // was written.
    if (window == nullptr || FindElement(pathId, element) != kDone)
        return kDone;
    CConfigNode* extent = element->FindChild("EXTENT");
    if (extent == nullptr)
        return kDone;
    const RECT rect = window->GetRect(false);
    CConfigDocTemplate doc("", GetSharedDocument());
    // The file stores a size, not the far edges: a rectangle (10, 20, 110, 70) is written as LEFT
    // 10, TOP 20, WIDTH 100, HEIGHT 50.
    const struct
    {
        const char* m_Key;
        int32 m_Value;
    } values[] = {{"LEFT", rect.left},
                  {"TOP", rect.top},
                  {"WIDTH", rect.right - rect.left},
                  {"HEIGHT", rect.bottom - rect.top}};
    for (const auto& value : values) {
        if (CConfigNode* child = extent->FindChild(value.m_Key))
            doc.SetNodeInt(value.m_Value, child);
    }
    return kDone;
}

int32 CGUIDefinitionModifier::WriteEventHandlers(const CZQString& pathId, CGUIWnd* window)
{
    window = WindowFor(pathId, window);
    CConfigNode* element = nullptr;
    if (FindElement(pathId, element) != kDone)
        return kDone;
    CConfigDocTemplate doc("", GetSharedDocument());
    // Searches again from the start after each removal, so no position in the changing child list
    // has to be kept.
    while (CConfigNode* old = element->FindChild("EVENTHANDLER"))
        doc.RemoveNode(old);
    // The old bindings are already gone here, so without a window or handlers the element ends up
    // with none.
    const CGUIWnd::EventHandlerMap* handlers = window != nullptr ? window->GetEventHandlers() : nullptr;
    if (handlers == nullptr)
        return kDone;
    for (const auto& [name, handler] : *handlers) {
        if (handler == nullptr)
            continue;
        CConfigNode* binding = doc.AddNode("EVENTHANDLER", element);
        doc.AddKey("EVENT", name.c_str(), binding);
        // Each message becomes a key named after it with its parameters as text, the form
        // ReadEventHandler turns back into messages.
        for (const CGUIListenerMessage& message : handler->GetMessages())
            doc.AddKey(message.m_EventName.c_str(), message.m_Parameters.c_str(), binding);
    }
    return kDone;
}

int32 CGUIDefinitionModifier::Save(const CZQString& pathId)
{
    CConfigDoc* shared = GetSharedDocument();
    const CZQString file = ResolvePath(pathId);
    CZQString name = pathId;
    // The name is checked before any document is loaded or written. SplitFirst changes its
    // argument, hence the copy of the path id.
    if (shared == nullptr || !IsSafeDialogName(SplitFirst(name)))
        return kWriteFailed;
    CConfigDocTemplate doc(file.GetString(), shared);
    // No reload is requested here, unlike in FindElement: a fresh read would drop the very edits
    // that are to be saved.
    if (!doc.Load(file.GetString()) || !doc.Save())
        return kWriteFailed;
    return kDone;
}

int32 CGUIDefinitionModifier::CopyDefinition(const CZQString& sourcePathId, const CZQString& targetPathId)
{
    CConfigDoc* shared = GetSharedDocument();
    CMenuManager* owner = GetOwner();
    if (shared == nullptr || owner == nullptr)
        return kNotInTable;
    const CZQString sourceFile = ResolvePath(sourcePathId);
    const CZQString targetFile = ResolvePath(targetPathId);
    CConfigDocTemplate source(sourceFile.GetString(), shared);
    CConfigDocTemplate target(targetFile.GetString(), shared);
    if (!source.Load(sourceFile.GetString()))
        return kNotInTable;
    CConfigNode* from = source.GetCurrent();
    // A target not on disk yet starts as an empty document.
    if (!target.Load(targetFile.GetString()) && !target.LoadFromMemory(targetFile.GetString(), "", 0))
        return kNotInTable;
    CConfigNode* to = target.GetCurrent();
    const int32 count = from->GetChildCount();
    for (int32 i = 0; i < count; ++i)
        target.CopyNode(from->GetChild(i), to);
    // The target is recorded before the source is looked up. If the source was not in the table
    // the result is kNotInTable, although the nodes are copied and the target's entry stays.
    owner->SetDefinitionPath(targetPathId, targetFile);
    if (!owner->RemoveDefinitionPath(sourcePathId))
        return kNotInTable;
    source.SetModified(false);
    return kDone;
}
