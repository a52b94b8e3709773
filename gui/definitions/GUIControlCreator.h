#pragma once
// Single windows made at run time by widget type number, under a named
// parent (the developer console's "/MENU/CreateControl"), and the editing of
// dialog definition documents: control nodes added, elements and dialogs
// deleted, nodes copied into a dialog, empty dialogs made, frames saved as
// dialog files. Elements are addressed by path id.

#include "gui/definitions/GUIZQMLAccess.h"
#include "platform/PlatformTypes.h"

class CConfigDocTemplate;
class CMenuManager;

class CGUIControlCreator : public CGUIZQMLAccess
{
public:
    // Result codes.
    static constexpr int32 kDone = 0;
    static constexpr int32 kNameTaken = 2;
    static constexpr int32 kNoWidgetKind = 3;
    static constexpr int32 kNotInTable = 4;
    static constexpr int32 kElementMissing = 5;
    static constexpr int32 kSaveFailed = 7;
    static constexpr int32 kDeleteFailed = 10;
    static constexpr int32 kNoParent = 12;

    explicit CGUIControlCreator(const CZQString& definitionFolder) : CGUIZQMLAccess(definitionFolder) {}

    // A window of the kind with default settings and the name (64 characters
    // kept), the last child of the parent found by path or access id.
    int32 CreateControl(int32 type, const char* parentName, const char* name);
    // A frame of the name under the menu panel.
    int32 CreateFrame(const char* name);

    // The definition node name written for a type number; null without one.
    static const char* GetKeyword(int32 type);

    // --- Editing definition documents (on the GUI core's shared document) ---
    // Below the element of the path a node of the type's keyword with one
    // PATHID key; 3 without a keyword, else 0 (nothing added when the path
    // leads nowhere).
    int32 AddControlNode(int32 type, CConfigDocTemplate& doc, const CZQString& path, const CZQString& pathId);
    // The element of the path taken from its parent; whether one was.
    bool DeleteElementNode(CConfigDocTemplate& doc, const CZQString& path);
    // A bare dialog name: its file deleted (10 when that fails or the name
    // would leave the definitions folder) and the dialog forgotten by the
    // menu manager (4), or, without a file, its loaded document emptied. A
    // path inside a dialog: that element deleted from the loaded dialog (5
    // when not found).
    int32 DeleteDialog(const CZQString& path);
    // The source's current node with its children below the path's element,
    // then the dialog saved; 7 when a node is missing or copy or save fails.
    int32 CopyNodeIntoDialog(CConfigDocTemplate& source, const CZQString& path);
    // The dialog's document (loaded or new) with a FRAME whose PATHID is the
    // name; the file path it belongs to comes back. 0.
    int32 CreateDialogDocument(const CZQString& name, CZQString& filePath);
    // The document's FRAME saved as PATHID + ".dlg" in the definitions
    // folder and recorded with the menu manager: 2 for an empty or taken
    // PATHID, 7 when the file cannot be written (or the name would leave the
    // folder), 4 when the menu manager does not record it.
    int32 SaveFrameAsDialog(CConfigDocTemplate& doc);

private:
    // The dialog of the path's first component loaded into the document and
    // the cursor on the element (the FRAME for a bare name).
    bool FindDialogElement(CConfigDocTemplate& doc, const CZQString& path) const;
};
