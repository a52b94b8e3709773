#pragma once
// Writes changes of live windows back into their dialog definition files:
// a window's rectangle, its event bindings, whole definitions copied from
// one dialog into another, and the saving of a definition file. Elements
// are addressed by path id; the documents are the GUI core's shared
// definition document, which keeps every loaded file's tree.

#include "gui/definitions/GUIZQMLAccess.h"

class CXMLExtNode;
using CConfigNode = CXMLExtNode;
class CGUIWnd;

class CGUIDefinitionModifier : public CGUIZQMLAccess
{
public:
    static constexpr int32 kDone = 0;
    static constexpr int32 kNotFound = 1;
    static constexpr int32 kNotInTable = 4;
    static constexpr int32 kWriteFailed = 7;

    explicit CGUIDefinitionModifier(const CZQString& baseFolder) : CGUIZQMLAccess(baseFolder) {}

    // 0 when the element's node exists in the file as it is on disk (read
    // afresh), 1 when not. The node stays valid until its file is read again
    // or the shared document is renewed.
    int32 FindElement(const CZQString& pathId, CConfigNode*& position);
    // LEFT, TOP, WIDTH and HEIGHT of the element's EXTENT from the window's
    // rectangle (the element map's window of the path id when none is
    // given), each only where the child exists. Always 0.
    int32 WriteExtent(const CZQString& pathId, CGUIWnd* window);
    // The element's EVENTHANDLER children replaced by the window's bindings.
    // Always 0.
    int32 WriteEventHandlers(const CZQString& pathId, CGUIWnd* window);
    // The dialog's whole document written back to its file; 0, or 7.
    int32 Save(const CZQString& pathId);
    // Every top-level node of the source under the target's file, the target
    // recorded in the menu manager's dialog table and the source removed
    // from it; 0 when the source was there, else 4.
    int32 CopyDefinition(const CZQString& sourcePathId, const CZQString& targetPathId);

private:
    CGUIWnd* WindowFor(const CZQString& pathId, CGUIWnd* window) const;

    // Kept for the layout of the class; the operations do not use it.
    CZQString m_Unused;
};
