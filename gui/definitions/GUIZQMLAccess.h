#pragma once
// Dialog definitions addressed by path id: the dialog's name (its ".dlg"
// file without extension) followed by the PATHID texts of the nodes that
// lead from the file's FRAME node down to an element, separated by "/". A
// leading "/" is ignored; components compare exactly (case matters).

#include "engine/base/ZQString.h"

class CConfigDoc;
class CConfigDocTemplate;
class CMenuManager;

class CGUIZQMLAccess
{
public:
    explicit CGUIZQMLAccess(const CZQString& baseFolder) : m_BaseFolder(baseFolder) {}
    virtual ~CGUIZQMLAccess() = default;
    CGUIZQMLAccess(const CGUIZQMLAccess&) = delete;
    CGUIZQMLAccess& operator=(const CGUIZQMLAccess&) = delete;

    // The ".dlg" file of the path id's dialog; inSubFolder tells whether it
    // lies in the variant folder.
    CZQString ResolvePath(const CZQString& pathId, bool& inSubFolder) const;
    CZQString ResolvePath(const CZQString& pathId) const
    {
        bool inSubFolder = false;
        return ResolvePath(pathId, inSubFolder);
    }
    // The first component; the path id keeps the rest.
    static CZQString SplitFirst(CZQString& pathId);
    // Moves the document's cursor down along the components of the rest;
    // true when the element was found (the cursor is then on its node).
    static bool FindByPathIds(CConfigDocTemplate& doc, CZQString rest);
    // The cursor on the first FRAME of the cursor's file; false without one.
    static bool EnterFrame(CConfigDocTemplate& doc);
    // A dialog name that stays inside the definitions folder: not empty, no
    // separator, no "..", no drive or root prefix. Names reach here from the
    // developer console, which may be remote.
    static bool IsSafeDialogName(const CZQString& name);
    // The GUI core's definition document, which keeps every loaded file's
    // tree; null without a core.
    static CConfigDoc* GetSharedDocument();

    const CZQString& GetBaseFolder() const { return m_BaseFolder; }
    // A variant folder tried first; nothing in the game sets one.
    void SetSubFolder(const CZQString& subFolder) { m_SubFolder = subFolder; }
    CMenuManager* GetOwner() const { return m_Owner; }
    void SetOwner(CMenuManager* owner) { m_Owner = owner; }

private:
    CZQString m_BaseFolder;
    CZQString m_SubFolder;
    CMenuManager* m_Owner = nullptr;
};
