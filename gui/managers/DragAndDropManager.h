#pragma once
// Drag and drop of draggable buttons, one drag at a time: the press is
// remembered, the drag starts once the pointer moved 30 units on an axis, a
// half-transparent ghost of the button follows the pointer (for buttons
// that show one), the drop listeners hear every move and are offered the
// drop, and the button's sounds tell the player whether one took it.

#include "engine/services/SingletonTemplate.h"
#include "gui/widgets/GUIWndButton.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <string>
#include <vector>

class CGUIWnd;

class CDragAndDropManager : public CSingletonTemplate<CDragAndDropManager>, public CSingletonBase
{
public:
    static constexpr int32 kThreshold = 30;
    static constexpr int32 kGhostZOrder = 10000;
    // Doubled slashes as the drag ghost has always named it; the file layer collapses them.
    static constexpr const char* kGhostBackground = "data//config//gui//Backgrounds//FPP//buttons//buildmenu_blue.bg2";

    // What a drop target implements. Listeners append themselves when made
    // and unregister in their destructors.
    class IDropListener
    {
    public:
        virtual ~IDropListener() = default;
        // 0 when the listener took the drop.
        virtual int32 OnDrop(CGUIWndButton* button, const POINT& point) = 0;
        // Every move of a started drag.
        virtual void OnDragOver(CGUIWndButton* button, const POINT& point) = 0;
    };

    // The one ghost: a button that forgets itself in the manager when destroyed.
    class CGUIWndGhostButton : public CGUIWndButton
    {
    public:
        CGUIWndGhostButton(const CGUIWndCreateParams& settings, const CGUIButtonSetting& params);
        ~CGUIWndGhostButton() override;
    };

    void BeginDrag(CGUIWndButton* button, const POINT& point);
    void DragMove(CGUIWndButton* button, const POINT& point);
    void EndDrag(CGUIWndButton* button);
    // Made on first use under the desktop, hidden; null without a GUI core.
    CGUIWndGhostButton* GetGhost();
    // A window being destroyed: a drag of it ends without a drop.
    void ForgetWindow(const CGUIWnd* window);

    // A drag is under way (past the threshold).
    bool IsDragging() const { return m_Started; }
    // The window's own drag is under way: its ending release is no click.
    bool IsDragging(const CGUIWnd* window) const { return m_Started && window != nullptr && m_Button == window; }
    CGUIWndButton* GetDraggedButton() const { return m_Button; }
    // The window under the pointer at the last move of a started drag (the
    // pressed button keeps the hover meanwhile); null otherwise. Compare by
    // address only.
    const CGUIWnd* GetWindowUnderPointer() const { return m_Started ? m_UnderPointer : nullptr; }
    POINT GetCurrentPoint() const { return m_Current; }

    void SetDragData(void* object, int32 item);
    // The object, and its item in item (-1 without an object).
    void* GetDragData(int32& item) const;
    void SetDragValue(int32 value) { m_Value = value; }
    int32 GetDragValue() const { return m_Value; }
    void ClearDragData();

    void RegisterDropListener(IDropListener* listener);
    // Removes every entry of the listener; it is never called afterwards.
    void UnregisterDropListener(IDropListener* listener);

private:
    friend class CSingletonTemplate<CDragAndDropManager>;
    CDragAndDropManager() = default;

    void PlayButtonSound(const CGUIWndButton* button, int32 sound) const;
    void HideGhost();
    void RestorePointer();

    CGUIWndButton* m_Button = nullptr;
    POINT m_Press{0, 0};
    POINT m_Current{0, 0};
    bool m_Started = false;
    std::string m_SavedPointer;
    void* m_Data = nullptr;
    int32 m_DataItem = -1;
    int32 m_Value = -1;
    std::vector<IDropListener*> m_Listeners;
    CGUIWndGhostButton* m_Ghost = nullptr;
    const CGUIWnd* m_UnderPointer = nullptr;
};
