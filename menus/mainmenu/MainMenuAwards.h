#pragma once
// The rows of the titles page and the title choices of the character page.
// A slot only points at its windows: the slot list removes the root from its
// box layout (which deletes the tree) before it drops the slot.

#include "platform/PlatformTypes.h"

class CGUIEventHandler;
class CGUIWnd;
class CGUIWndButton;
class CGUIWndLabel;

class CTitleSlot
{
public:
    CTitleSlot() = default;
    virtual ~CTitleSlot() = default;
    CTitleSlot(CTitleSlot&&) = default;
    CTitleSlot& operator=(CTitleSlot&&) = default;

    void Create();
    CGUIWnd* GetRoot() const;
    void SetBackground(const char* background);
    void SetAdornment(const char* background, float alpha);
    void SetImage(const char* background, float alpha);
    void SetText(int32 textGuid, uint32 color);
    void SetToolTip(int32 textGuid);

    CGUIWndLabel* GetAdornmentLabel() const { return m_Adornment; }
    CGUIWndLabel* GetImageLabel() const { return m_Image; }
    CGUIWndLabel* GetTextLabel() const { return m_Text; }

private:
    CGUIWndLabel* m_Root = nullptr;
    CGUIWndLabel* m_Adornment = nullptr;
    CGUIWndLabel* m_Image = nullptr;
    CGUIWndLabel* m_Text = nullptr;
};

class CTitleSelectionSlot
{
public:
    static constexpr const char* kBackgroundAccessID = "MAIN_MENU_PROFILE_TITLE_BACKGROUND";

    CTitleSelectionSlot() = default;
    virtual ~CTitleSelectionSlot() = default;
    CTitleSelectionSlot(CTitleSelectionSlot&&) = default;
    CTitleSelectionSlot& operator=(CTitleSelectionSlot&&) = default;

    void Create();
    CGUIWnd* GetRoot() const;
    void SetBackground(const char* background);
    void SetImage(const char* background);
    // The text, the click's SELECT_TITLE parameter and the background's access id.
    void SetTitle(int32 titleGuid);
    void SetToolTip(int32 textGuid);
    // The chosen title's button is toggled, its background greyed, its text disabled.
    void SetSelected(bool selected);

    CGUIWndLabel* GetSmallBackgroundLabel() const { return m_SmallBackground; }
    CGUIWndLabel* GetImageLabel() const { return m_Image; }
    CGUIWndLabel* GetTextLabel() const { return m_Text; }
    CGUIWndButton* GetButton() const { return m_Button; }
    CGUIEventHandler* GetClickHandler() const { return m_ClickHandler; }

private:
    CGUIWndLabel* m_Root = nullptr;
    CGUIWndLabel* m_SmallBackground = nullptr;
    CGUIWndLabel* m_Image = nullptr;
    CGUIWndLabel* m_Text = nullptr;
    CGUIWndButton* m_Button = nullptr;
    // Owned by the button.
    CGUIEventHandler* m_ClickHandler = nullptr;
};
