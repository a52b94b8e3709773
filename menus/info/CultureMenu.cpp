// The culture menu: the tabs of the met third parties and their feature grid.

#include "menus/info/CultureMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"

#include <cstdio>

// These are the same two tables the header hands to QUOR_OM_BASE, so the declaration and the body
// of the base describe the same elements and events.
QUOR_OM_BASE_BODY(CultureMenuBase, QUOR_CULTURE_ELEMENTS, QUOR_CULTURE_EVENTS)

namespace
{
// The widget names count from 1, so loops over the grid run from 1 to kGridSize inclusive.
constexpr int32 kGridSize = 3;

// Builds a numbered widget name and looks it up in the culture dialog. Callers use the result
// without a null test and so rely on the dummy for a missing element.
template <class T>
T* Element(const char* format, int32 a, int32 b, int32 c = 0)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, a, b, c);
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name), CultureMenuBase::kDialog);
}

CZQString Name(const char* format, int32 a, int32 b)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, a, b);
    return CZQString(name);
}
} // namespace

int32 CCultureMenuListener::TabNation(int32 tab)
{
    switch (tab) {
    case 0: return 2;
    case 1: return 1;
    case 2: return 4;
    default: return 18;
    }
}

int32 CCultureMenuListener::ThirdPartyOfTab(int32 tab) const
{
    // Callers must range-check the result before using it as a player index, since -1 is a normal
    // answer.
    return m_Engine ? m_Engine->FindPlayerByValue(TabNation(tab)) : -1;
}

int32 CCultureMenuListener::OnSelectCultureTab(int32 tab, const CGUIEventContext&)
{
    // The tab is stored unchecked, so OnUpdateCultureMenu tests its range before indexing
    // m_CultureTab. This handler changes the artwork; the cell contents come from the update.
    m_SelectedTab = tab;
    for (int32 c = 1; c <= kGridSize; ++c)
        for (int32 l = 1; l <= kGridSize; ++l)
            for (int32 k = 1; k <= kGridSize; ++k) {
                // Backgrounds advance two images per tab and level markers one: tab 2 takes image
                // 4 for the background and image 2 for the marker.
                Element<CGUIWndLabel>("ACHIEVEMENT_BG_%d_%d_%d", c, l, k)->SetBackgroundIndex(2 * tab);
                Element<CGUIWndLabel>("ACHIEVEMENT_LEVEL_%d_%d_%d", c, l, k)->SetBackgroundIndex(tab);
            }
    return 1;
}

int32 CCultureMenuListener::OnUpdateCultureMenu(const CGUIEventContext&)
{
    if (!m_Engine)
        return 1;
    const CPlayer* local = m_Engine->GetCurrentPlayer();
    for (size_t i = 0; i < m_CultureTab.GetCount(); ++i) {
        const int32 party = ThirdPartyOfTab(static_cast<int32>(i));
        // The range tests stand before the m_FoundPlayer lookup because the party can be -1.
        const bool met = party >= 0 && party < CWorldManager::kPlayerCount && local && local->m_FoundPlayer[party];
        m_CultureTab[i]->SetVisible(met, true, false);
    }
    if (m_SelectedTab >= 0 && static_cast<size_t>(m_SelectedTab) < m_CultureTab.GetCount())
        m_CultureTab[static_cast<size_t>(m_SelectedTab)]->SetToggled(true, false);
    const int32 party = ThirdPartyOfTab(m_SelectedTab);
    const CPlayer* third = party >= 0 && party < CWorldManager::kPlayerCount ? m_Engine->GetPlayer(party) : nullptr;
    const CProfileDataContainer* profile = third ? third->GetProfileData() : nullptr;
    // FillRow dereferences the profile and its trade data untested, so this exit guards it. The
    // grid then keeps its previous contents.
    if (!profile || !profile->GetHonourTradeData())
        return 1;
    for (size_t row = 0; row < m_FeatureLevelPanel.GetCount(); ++row)
        FillRow(party, static_cast<int32>(row));
    return 1;
}

void CCultureMenuListener::FillRow(int32 party, int32 row)
{
    const CWorldManager* world = m_Engine->GetWorldManager();
    const CPlayer* third = m_Engine->GetPlayer(party);
    const std::vector<ProfileFeatureLevel>& table = third->GetProfileData()->GetHonourTradeData()->GetFeatureLevel();
    const bool unlocked = world && world->IsFeatureLevelUnlocked(row, m_Engine->m_CurPlayerID, table);
    m_FeatureLevelPanel[static_cast<size_t>(row)]->SetEnabled(unlocked);
    // Rows arrive counted from 0 but names from 1: row 1 with i 3 fills column 2 through
    // FEATURE_BUTTON_2_3.
    for (int32 i = 1; i <= static_cast<int32>(m_FeatureButton1.GetCount()); ++i)
        CGUIListenerHelper::SetupHonourItemCell(party, row, i - 1, Name("FEATURE_BUTTON_%d_%d", row + 1, i),
                                                Name("FEATURE_ICON_%d_%d", row + 1, i),
                                                Name("ACHIEVEMENT_BG_%d_%d", row + 1, i),
                                                Name("ACHIEVEMENT_LEVEL_%d_%d", row + 1, i));
}

int32 CCultureMenuListener::OnBuyMultiAchievement(int32 row, int32 column, const CGUIEventContext&)
{
    CGUIListenerHelper::BuyHonourItem(ThirdPartyOfTab(m_SelectedTab), row, column);
    return 1;
}
