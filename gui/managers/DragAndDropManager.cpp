/*
 * Carries a button drag from press to release. BeginDrag records the press and dresses the ghost,
 * DragMove starts the drag past the threshold, then moves the ghost and tells the listeners, and
 * EndDrag offers them the drop. ForgetWindow breaks off when the dragged button goes away.
 * m_Button is set from the press on, while m_Started turns true only with a real drag.
 */
#include "gui/managers/DragAndDropManager.h"

#include "gui/core/GUICore.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/definitions/GUIWndDesktop.h"

#include <algorithm>
#include <cstdlib>

CDragAndDropManager::CGUIWndGhostButton::CGUIWndGhostButton(const CGUIWndCreateParams& settings,
                                                            const CGUIButtonSetting& params)
    : CGUIWndButton(settings, params, nullptr)
{
}

CDragAndDropManager::CGUIWndGhostButton::~CGUIWndGhostButton()
{
    // The singleton may be gone before the ghost, so its existence is tested first. Clearing
    // m_Ghost lets the next GetGhost build a new one.
    if (CDragAndDropManager::HasInstance() && CDragAndDropManager::GetInstance()->m_Ghost == this)
        CDragAndDropManager::GetInstance()->m_Ghost = nullptr;
}

CDragAndDropManager::CGUIWndGhostButton* CDragAndDropManager::GetGhost()
{
    if (m_Ghost != nullptr)
        return m_Ghost;
    CGUICore* core = CGUICore::GetInstance();
    CGUIWndDesktop* desktop = core != nullptr ? core->GetDesktop() : nullptr;
    if (desktop == nullptr)
        return nullptr;
    CGUIWndCreateParams settings;
    settings.m_ZOrder = kGhostZOrder;
    settings.SetBackground(kGhostBackground);
    // Only a first size; BeginDrag gives the ghost the button's own rectangle.
    settings.m_Extent[2] = 80;
    settings.m_Extent[3] = 80;
    m_Ghost = new CGUIWndGhostButton(settings, CGUIButtonSetting{});
    m_Ghost->SetMouseTransparent(true);
    m_Ghost->SetGhost(true);
    desktop->AddChild(m_Ghost);
    m_Ghost->Hide();
    return m_Ghost;
}

void CDragAndDropManager::PlayButtonSound(const CGUIWndButton* button, int32 sound) const
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (button != nullptr && sound != -1 && renderer != nullptr)
        renderer->PlaySound(static_cast<uint32>(sound));
}

void CDragAndDropManager::HideGhost()
{
    if (m_Ghost != nullptr)
        m_Ghost->Hide();
}

// Uses m_Button and m_SavedPointer as a pair, so it has to run before either is replaced or
// cleared.
void CDragAndDropManager::RestorePointer()
{
    if (m_Button != nullptr)
        m_Button->SetStateName(m_SavedPointer.c_str());
}

void CDragAndDropManager::BeginDrag(CGUIWndButton* button, const POINT& point)
{
    if (button == nullptr)
        return;
    // A drag left open by a lost release is forgotten.
    RestorePointer();
    m_Started = false;
    m_Button = button;
    m_Press = point;
    m_Current = point;
    if (CGUIWndGhostButton* ghost = GetGhost()) {
        ghost->ReleaseBackground();
        ghost->SetBackground(button->GetBackgroundName());
        const CGUIButtonSetting& setting = button->GetButtonSetting();
        ghost->SetIconGUID(setting.m_IconGUID, false);
        ghost->SetIconVariation(setting.m_IconVariation);
        ghost->SetIconStretch(setting.m_IconStretch);
        const RECT insets = button->GetIconInsets();
        ghost->SetIconInsets(insets.left, insets.top, insets.right, insets.bottom);
        ghost->SetAlpha(0.5f);
        const RECT rect = button->GetRect(true);
        ghost->SetRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    m_SavedPointer = button->GetSettings().m_MousePointer;
    // Both distances from the press are 0 here, so this call stops at the threshold and starts
    // nothing.
    DragMove(button, point);
}

void CDragAndDropManager::DragMove(CGUIWndButton* button, const POINT& point)
{
    if (button == nullptr || button != m_Button)
        return;
    m_Current = point;
    if (!m_Started) {
        // Each axis is judged alone: from a press at (100, 100), a move to (129, 129) starts
        // nothing, but (130, 100) does. m_Started then skips this test, so moving back does not
        // end the drag.
        if (std::abs(point.x - m_Press.x) < kThreshold && std::abs(point.y - m_Press.y) < kThreshold)
            return;
        PlayButtonSound(button, button->GetButtonSetting().m_SoundDrag);
        m_Started = true;
        if (m_Ghost != nullptr && button->HasFlag(CGUIWndButton::kFlagShowGhost))
            m_Ghost->SetVisible(true, true, false);
    }
    button->SetStateName("dnd_hold");
    if (m_Ghost != nullptr) {
        const RECT rect = m_Ghost->GetRect(true);
        const int32 w = rect.right - rect.left;
        const int32 h = rect.bottom - rect.top;
        // Centres the ghost on the pointer: 80 units wide with the pointer at x 200, it spans 160
        // to 240.
        const int32 left = point.x - w / 2;
        const int32 top = point.y - h / 2;
        m_Ghost->SetRect(left, top, left + w, top + h);
    }
    CGUICore* core = CGUICore::GetInstance();
    CGUIWndDesktop* desktop = core != nullptr ? core->GetDesktop() : nullptr;
    m_UnderPointer = desktop != nullptr ? desktop->FindWindowAt(point) : nullptr;
    // A listener may unregister another while it is told.
    const std::vector<IDropListener*> listeners = m_Listeners;
    // The copy keeps the iteration valid, and the search in the live list skips a listener removed
    // meanwhile, whose object may be gone.
    for (IDropListener* listener : listeners)
        if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end())
            listener->OnDragOver(button, m_Current);
}

void CDragAndDropManager::EndDrag(CGUIWndButton* button)
{
    RestorePointer();
    m_Button = nullptr;
    m_UnderPointer = nullptr;
    HideGhost();
    if (!m_Started)
        return;
    // Cleared before the listeners are asked, so IsDragging answers false inside OnDrop.
    m_Started = false;
    // Turns true once a listener returns 0. OnDrop stands left of the ||, so later listeners are
    // still offered a drop already taken.
    bool taken = false;
    const std::vector<IDropListener*> listeners = m_Listeners;
    for (IDropListener* listener : listeners)
        if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end())
            taken = listener->OnDrop(button, m_Current) == 0 || taken;
    if (button != nullptr)
        PlayButtonSound(button, taken ? button->GetButtonSetting().m_SoundDropOK
                                      : button->GetButtonSetting().m_SoundDropFail);
    // Cleared last, so GetDragData and GetDragValue still answer during OnDrop.
    ClearDragData();
}

// Leaves out RestorePointer, which would act on the button being destroyed.
void CDragAndDropManager::ForgetWindow(const CGUIWnd* window)
{
    if (window == nullptr || window != m_Button)
        return;
    m_Button = nullptr;
    m_Started = false;
    m_UnderPointer = nullptr;
    HideGhost();
    ClearDragData();
}

void CDragAndDropManager::SetDragData(void* object, int32 item)
{
    m_Data = object;
    m_DataItem = item;
}

void* CDragAndDropManager::GetDragData(int32& item) const
{
    item = m_Data != nullptr ? m_DataItem : -1;
    return m_Data;
}

void CDragAndDropManager::ClearDragData()
{
    m_Data = nullptr;
    m_DataItem = -1;
    m_Value = -1;
}

// A listener registered twice is told twice.
void CDragAndDropManager::RegisterDropListener(IDropListener* listener)
{
    if (listener != nullptr)
        m_Listeners.push_back(listener);
}

void CDragAndDropManager::UnregisterDropListener(IDropListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}
