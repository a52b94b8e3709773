#pragma once
// One slot of the load/save card: its windows, made from the card's
// templates, and the savegame it shows. The windows belong to the GUI tree;
// the record only points at them.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CGUIWnd;
class CGUIWndButton;
class CGUIWndLabel;

struct CSavegameSlot {
    static constexpr int32 kForeignIcon = 302500;
    static constexpr int32 kChangedContentIcon = 300001;
    static constexpr int32 kForeignTip = 124079;
    static constexpr int32 kForeignContentTip = 104615;
    static constexpr int32 kChangedContentTip = 104608;

    CGUIWndButton* m_SlotButton = nullptr;
    CGUIWndButton* m_ActionButton1 = nullptr;
    CGUIWndButton* m_ActionButton2 = nullptr;
    int32 m_SavegameID = -1;
    CGUIWndLabel* m_Root = nullptr;
    CGUIWndLabel* m_NameLabel = nullptr;
    CGUIWndLabel* m_DetailsLabel = nullptr;
    CGUIWndLabel* m_Screenshot = nullptr;
    CGUIWndLabel* m_Icon = nullptr;
    CGUIWndLabel* m_WarnIcon = nullptr;

    // The windows from their templates; the three buttons send SAVEGAME_ACTION on a left click.
    void Create();
    CGUIWnd* GetRoot() const;
    void SetName(const CZQStringW& name);
    void SetDetails(const CZQStringW& details);
    // Reloads the picture only when it changed.
    void SetPreview(const CZQStringW& picture);
    void SetBackground(const CZQStringW& file);
    void SetWarnIcon(bool own, bool contentChanged, bool contentGame);
};

// The background of a savegame of the type (1 to 10), empty for any other.
CZQStringW GetSavegameBackgroundFile(int32 type);
