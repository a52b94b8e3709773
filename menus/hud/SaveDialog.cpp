/*
 * Shows, advances and hides the save dialog. The widgets are looked up by name in each call, so no
 * widget pointer is kept. ShowSaveMessage has to come first for every save, since SetSaveProgress
 * can only raise the bar.
 */
#include "menus/hud/SaveDialog.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndProgressBar.h"

namespace
{
constexpr const char* kFrame = "SAVE_DIALOG";
constexpr const char* kCards = "SAVE_MESSAGES_CARDS";
constexpr const char* kBar = "SAVE_PROGRESSBAR";
} // namespace

CSaveMessageListener::CSaveMessageListener() : CGUIListener(0)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

CSaveMessageListener::~CSaveMessageListener()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

// Each widget is handled by itself, so a missing one does not stop the others.
void CSaveMessageListener::ShowSaveMessage(const char* card)
{
    CGUIElementMap& map = GetGUIElementMap();
    if (auto* frame = map.GetElementOrDummy<CGUIWndFrame>(CZQString(kFrame)))
        frame->SetVisible(true);
    if (auto* cards = map.GetElementOrDummy<CGUIWndCardLayout>(CZQString(kCards)))
        cards->SetCurrentCard(card);
    // Without this reset a bar left at 100 by the last save would ignore all smaller values of the
    // next.
    if (auto* bar = map.GetElementOrDummy<CGUIWndProgressBar>(CZQString(kBar)))
        bar->SetValue(0);
}

void CSaveMessageListener::SetSaveProgress(int32 value)
{
    auto* bar = GetGUIElementMap().GetElementOrDummy<CGUIWndProgressBar>(CZQString(kBar));
    if (bar != nullptr && value > bar->GetValue())
        bar->SetValue(value);
}

void CSaveMessageListener::HideSaveMessage()
{
    if (auto* frame = GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>(CZQString(kFrame)))
        frame->SetVisible(false);
}
