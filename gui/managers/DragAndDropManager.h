#pragma once
// Drag and drop of GUI buttons.
//
// TODO: least form (issue "The remaining GUI widgets and services"): no drag
// is ever active, so there is none to end.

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
};
