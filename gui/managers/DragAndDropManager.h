#pragma once
// Drag and drop of GUI buttons.
//
// TODO: least form (issue "The remaining GUI widgets and services"): no drag
// is ever active, so there is none to end.

#include "platform/Rect.h"

class CGUIWnd;

class CDragAndDropManager
{
public:
    static CDragAndDropManager& GetInstance()
    {
        static CDragAndDropManager s_Instance;
        return s_Instance;
    }
    bool IsDragging() const { return false; }
    bool IsDragging(const CGUIWnd* /*window*/) const { return false; }
    void EndButtonDrag(CGUIWnd* /*button*/) {}
    // What a draggable button reports of its press, moves and release.
    // TODO: least form (issue "The remaining GUI widgets and services"): no
    // drag starts, so there is nothing to move or end.
    void BeginDrag(CGUIWnd* /*button*/, const POINT& /*point*/) {}
    void DragMove(CGUIWnd* /*button*/, const POINT& /*point*/) {}
    void EndDrag(CGUIWnd* /*button*/) {}
    // The data of the drag under way: none.
    const void* GetDragData() const { return nullptr; }
};
