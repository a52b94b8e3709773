#pragma once
// One row of the user-content card: a scenario of the player's own folder,
// its name with the difficulty's icon, its description and its preview.
// The windows belong to the GUI tree; the record only points at them.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CGUIWnd;
class CGUIWndButton;
class CGUIWndLabel;

struct CUsercontentSlot {
    CGUIWndLabel* m_Root = nullptr;
    CGUIWndButton* m_SelectButton = nullptr;
    CGUIWndButton* m_StartButton = nullptr;
    CGUIWndLabel* m_Text = nullptr;
    CGUIWndLabel* m_Details = nullptr;
    CGUIWndLabel* m_InnerDetails = nullptr;
    CGUIWndLabel* m_ScreenshotCutout = nullptr;
    CGUIWndLabel* m_Screenshot = nullptr;
    int32 m_EntryID = -1;
    CZQStringW m_Path;

    // The windows from their templates; the select and start buttons send
    // USERCONTENT_ACTION with action 0 and 1 on a left click.
    void Create();
    CGUIWnd* GetRoot() const;
    // Stores the entry, gives both buttons its id and renames the select
    // button "MAIN_MENU_USERCONTENT_BUTTON_<id>".
    void SetEntry(const CZQStringW& path, int32 id);
    // An empty path hides the picture; another is loaded when it changed.
    void SetPreview(const CZQStringW& path);
    // The difficulty's icon (0 or less, 1, 2 or more) before the name; the
    // description in the inner details.
    void SetTexts(int32 difficulty, const CZQStringW& name, const CZQStringW& description);
    // A selected row shows its start button and inner details instead of
    // the screenshot's cut-out, on its root's second background.
    void SetSelected(bool selected);
};
