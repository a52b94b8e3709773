// The main listener's diplomacy page: the diplomacy menu's own window.

#include "menus/hud/MainListener.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

namespace
{
constexpr const char* kDiplomacyPage = "DIPLOMACYMENU";

// Looked up anew on each call, so no window pointer is kept here. With no GUI core the element map
// is not touched and the result is null, which both callers test for.
CGUIWnd* DiplomacyPage()
{
    return CGUICore::GetInstance() != nullptr ? GetGUIElementMap().FindWnd(kDiplomacyPage) : nullptr;
}
} // namespace

bool CMainListener::IsDiplomacyPageShown() const
{
    const CGUIWnd* page = DiplomacyPage();
    return page != nullptr && page->IsVisible(false);
}

void CMainListener::CloseDiplomacyPage()
{
    if (CGUIWnd* page = DiplomacyPage())
        page->SetVisible(false, true, false);
}
