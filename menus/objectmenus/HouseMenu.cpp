// The house menu: the resident level, the twelve demand categories with
// their fulfilment bars and states, the building-material block, the
// upgrade and the demolition; and the listener's construction.

#include "menus/objectmenus/ObjectMenu.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/Warehouse.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/core/GUICore.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/RightClickFrame.h"
#include "platform/Window.h"

namespace
{
constexpr int32 kToolTipNumber = 400;
constexpr int32 kLastLocalPlayer = 29;
constexpr int32 kLastResidentLevel = 10;
constexpr int32 kHospiceLevel = 2;
constexpr int32 kFirstPublicCategory = 7;
constexpr int32 kButtonWidgetType = 2;
constexpr const char* kFirstBlinkSequence = "data/config/gui/sequences/firstblink.xml";
constexpr const char* kRedAlertSequence = "data/config/gui/sequences/RedAlert.xml";
constexpr const char* kFrameBottomBackground =
    "data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu/HousemenuFrameBottom.bg2";
constexpr const char* kNoTabsBackground =
    "data/config/gui/backgrounds/final/objectmenu_frames/objectmenubackgroundnotabs.bg2";

const CPropertyDataGUIBalancing* GUIBalancing() { return g_pGUIBalancing; }

// The sequence runs on the window while on, once per start.
void SetSequence(const char* sequence, CGUIWnd* window, bool on, bool loop)
{
    CGUICore* core = CGUICore::GetInstance();
    if (!core || !window)
        return;
    CGUISequenceManager& sequences = core->GetSequenceManager();
    const std::string name = window->GetAccessID();
    // The menu update calls this again and again, so the running state is asked first; starting
    // unconditionally would begin the animation anew at each update.
    const bool running = sequences.IsSequenceRunning(name, sequence);
    if (on && !running)
        sequences.StartSequence(sequence, "complete", name, loop);
    else if (!on && running)
        sequences.FinishSequences(name, sequence);
}
} // namespace

// The five backgrounds are indexed by demand state plus one. States -1 and 0 find an empty string
// and get no background, state 1 is red, 2 yellow and 3 green. The order is therefore fixed, and a
// state outside -1 to 3 would index past the table.
CObjectMenuListener::CObjectMenuListener(CGameEngine* engine)
    : m_ProgressBackgrounds{CZQString(""), CZQString(""),
                            CZQString("data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu/"
                                      "HousemenuProgressRed.bg2"),
                            CZQString("data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu/"
                                      "housemenuprogressyellow.bg2"),
                            CZQString("data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu/"
                                      "HousemenuProgressGreen.bg2")},
      m_Engine(engine)
{
}

CObjectMenuListener::~CObjectMenuListener() = default;

CHandle* CObjectMenuListener::SelectedObject() const
{
    CGUIListenerHelper::SelectionIterator it;
    return CGUIListenerHelper::GetInstance().GetSelectedObject(it);
}

// Reads the front of the world's selection list directly. The empty check is required, because
// front() on an empty container is undefined.
CHandle* CObjectMenuListener::HeadOfSelection() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || world->GetSelection().empty())
        return nullptr;
    return GetHandleByHID(world->GetSelection().front(), world);
}

// Yields -1 without an engine, so a caller must check the range before using the result as a
// player index, as the house update does.
int32 CObjectMenuListener::LocalPlayer() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

// Without an engine or a control link the command is dropped silently, and the caller gets no sign
// of it.
void CObjectMenuListener::PostCommand(const std::vector<int32>& record) const
{
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr)
        link->PostGameCommand(record);
}

// --- The demand categories -----------------------------------------------------------------

namespace
{
// The entries are pointers to members, not to widgets, so one constant table serves any listener;
// the accessors below apply it to their own object with this->*.
struct SCategoryElements
{
    GUINamedElement<CGUIWndButton> ObjectmenuHouseBase::*m_Button;
    GUINamedElement<CGUIWndProgressBar> ObjectmenuHouseBase::*m_Bar;
    GUINamedElement<CGUIWndLabel> ObjectmenuHouseBase::*m_Panel;
};
// Builds the three member names by token pasting: Food becomes m_HouseFoodDemandButton,
// m_HouseFoodDemandFulfillmentBar and m_HouseFoodDemandPanel. A misspelt category therefore fails
// to compile instead of going wrong at run time.
#define QUOR_HOUSE_CATEGORY(Member)                                                                     \
    {&ObjectmenuHouseBase::m_House##Member##DemandButton, &ObjectmenuHouseBase::m_House##Member##DemandFulfillmentBar, \
     &ObjectmenuHouseBase::m_House##Member##DemandPanel}
// In category order 1 to 12.
const SCategoryElements kCategories[CObjectMenuListener::kCategoryCount] = {
    QUOR_HOUSE_CATEGORY(Food),          QUOR_HOUSE_CATEGORY(Drink),          QUOR_HOUSE_CATEGORY(Clothes),
    QUOR_HOUSE_CATEGORY(Property),      QUOR_HOUSE_CATEGORY(Orientdrink),    QUOR_HOUSE_CATEGORY(Orientproperty),
    QUOR_HOUSE_CATEGORY(Company),       QUOR_HOUSE_CATEGORY(Faith),          QUOR_HOUSE_CATEGORY(Amusement),
    QUOR_HOUSE_CATEGORY(Security),      QUOR_HOUSE_CATEGORY(Orientfaith),    QUOR_HOUSE_CATEGORY(Orientamusement),
};
#undef QUOR_HOUSE_CATEGORY
// Categories count from 1, and 0 stands for no open category. The accessors rely on this check
// before they subtract 1 to index the table.
bool IsCategory(int32 category) { return category >= 1 && category <= CObjectMenuListener::kCategoryCount; }
} // namespace

CGUIWndButton* CObjectMenuListener::DemandButton(int32 category) const
{
    return IsCategory(category) ? (this->*kCategories[category - 1].m_Button).Get() : nullptr;
}

CGUIWndProgressBar* CObjectMenuListener::DemandBar(int32 category) const
{
    return IsCategory(category) ? (this->*kCategories[category - 1].m_Bar).Get() : nullptr;
}

CGUIWnd* CObjectMenuListener::DemandPanel(int32 category) const
{
    return IsCategory(category) ? (this->*kCategories[category - 1].m_Panel).Get() : nullptr;
}

// Tells for which residents a poor supply of a category is shown mildly. Category 2 is mild up to
// level 7 and critical from level 8, category 8 is mild at level 7 alone, and 5, 6 and 11 are mild
// at every level. Categories 1, 7 and 12 fall to the default and are never mild.
bool CObjectMenuListener::IsDemandShownNotCritical(int32 category, int32 level)
{
    switch (category) {
    case 2: return level <= 7;
    case 3:
    case 9: return level <= 8;
    case 4:
    case 10: return level <= 9;
    case 5:
    case 6:
    case 11: return true;
    case 8: return level == 7;
    default: return false;
    }
}

// The tests are ranked: critical beats the state, and state 3 beats the level. Levels 5 and 10
// thus get their own text only when the demand is neither critical nor in state 3. The result is a
// base to which the caller adds a multiple of 10000000.
int32 CObjectMenuListener::DemandToolTipBase(bool critical, int32 state, int32 level)
{
    if (critical)
        return 162593;
    if (state == 3)
        return 162595;
    return level == 5 || level == 10 ? 162613 : 162594;
}

// Reverse lookup from icon to category by linear search. If two categories shared an icon the
// lower one would win, so the icons must differ for a click to open the right wheel. An unknown
// icon or missing balancing data gives 0.
int32 CObjectMenuListener::CategoryOfIcon(int32 icon)
{
    const CPropertyDataGUIBalancing* balancing = GUIBalancing();
    if (!balancing)
        return 0;
    for (int32 n = 1; n <= kCategoryCount; ++n)
        if (balancing->GetCategoryIconGUID(n) == icon)
            return n;
    return 0;
}

void CObjectMenuListener::CloseSubDemandWheel()
{
    if (CGUIWndLabel* panel = m_HouseSubDemandPanel.Get())
        panel->SetVisible(false);
    if (CGUIWndLabel* indicator = m_HouseSelectedDemandIndicator.Get())
        indicator->SetVisible(false);
    // Resetting the category is what really closes the wheel: the update fills a wheel only for a
    // category from 1 to 12.
    m_SelectedDemandCategory = 0;
    if (CGUIWndLabel* background = m_HouseDemandPanelBackground.Get()) {
        background->ReleaseBackground();
        background->SetBackground(kNoTabsBackground);
    }
}

void CObjectMenuListener::UpdateDemandPanels(const CWarehouse& warehouse, const CPropertyResidenceBuilding& residence,
                                             int32 level)
{
    for (int32 n = 1; n <= kCategoryCount; ++n) {
        int32 value = 0;
        int32 state = -1;
        // Categories 1 to 6 are supplied by goods and read from the warehouse per resident level,
        // 7 to 12 are read from the house itself. As state starts at -1, a level outside 0 to 10
        // hides the first six panels.
        if (n < kFirstPublicCategory) {
            if (level >= 0 && level <= kLastResidentLevel)
                value = warehouse.FindListEntry(level, n, state);
        } else {
            const DemandQuote& quote = residence.GetDemandQuote(n);
            value = quote.quote;
            state = quote.fulfillment;
        }
        if (state == -1) {
            if (CGUIWnd* panel = DemandPanel(n))
                panel->SetVisible(false);
            // An open wheel must not outlive its panel, so hiding the selected category closes the
            // wheel too.
            if (n == m_SelectedDemandCategory)
                CloseSubDemandWheel();
            continue;
        }
        UpdateDemandButton(n, level, value, state);
    }
}

void CObjectMenuListener::ShowDemandPanel(int32 category, bool available)
{
    CGUIWnd* panel = DemandPanel(category);
    CGUIWndButton* button = DemandButton(category);
    bool enabled = available;
    // The last category is treated differently: its panel vanishes while unavailable, whereas the
    // others stay visible with a disabled button. Since it can vanish, its open wheel has to be
    // closed here as well.
    if (category == kCategoryCount) {
        if (panel)
            panel->SetVisible(available);
        if (button)
            button->SetEnabled(true);
        enabled = true;
        if (!available && m_SelectedDemandCategory == kCategoryCount)
            CloseSubDemandWheel();
    } else {
        if (panel)
            panel->SetVisible(true);
        if (button)
            button->SetEnabled(available);
    }
    CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr;
    const bool isNew = activation && activation->m_isDemandCategoryNew[category] != 0;
    CGUICore* core = CGUICore::GetInstance();
    if (!button || !core)
        return;
    CGUISequenceManager& sequences = core->GetSequenceManager();
    const std::string name = button->GetAccessID();
    if (enabled && isNew) {
        // The blink starts only when no sequence at all is attached to the button, so it neither
        // restarts itself nor joins a red alert that is already running.
        if (button->GetSequenceIds().empty())
            sequences.StartSequence(kFirstBlinkSequence, "complete", name, true);
    } else {
        sequences.FinishSequences(name, kFirstBlinkSequence);
    }
}

void CObjectMenuListener::UpdateDemandButton(int32 category, int32 level, int32 value, int32 state)
{
    // Runs before anything below reads the selected category, because it may close the wheel and
    // reset that category to 0.
    ShowDemandPanel(category, state >= 1);
    if (state < 1)
        value = 0;
    const bool notCritical = IsDemandShownNotCritical(category, level);
    const bool critical = state <= 1 && !notCritical;
    if (CGUIWndProgressBar* bar = DemandBar(category)) {
        bar->SetValue(value);
        bar->ReleaseBackground();
        // A mild shortage borrows the yellow background. Category 2 in state 1 takes entry 3
        // (yellow) at level 7, but entry 2 (red) at level 8, where the red alert starts as well.
        const CZQString& background =
            notCritical && state == 1 ? m_ProgressBackgrounds[3] : m_ProgressBackgrounds[static_cast<size_t>(state + 1)];
        if (!background.IsEmpty())
            bar->SetBackground(background.GetString());
    }
    const bool open = category == m_SelectedDemandCategory;
    if (open)
        m_SelectedDemandCritical = critical ? 1 : 0;
    CGUIWndButton* button = DemandButton(category);
    if (!button)
        return;
    // The toggle is derived from the selected category at each update, so the button of a wheel
    // closed elsewhere pops out again without extra code.
    button->SetToggled(open, false);
    SetSequence(kRedAlertSequence, button, critical, false);
    const int32 base = DemandToolTipBase(critical, state, level);
    // Stores one text for each of three button states by adding 10000000, 20000000 and 30000000:
    // base 162594 gives 10162594, 20162594 and 30162594.
    for (int32 s = 0; s < 3; ++s)
        button->StoreStateToolTip(base + (s + 1) * 10000000, s, kToolTipNumber);
    if (open) {
        const int32 indicator = critical ? 10162608 : state == 3 ? 10162606 : 10162607;
        if (CGUIWndLabel* label = m_HouseSubDemandsCategoryIndicator.Get())
            label->SetToolTip(indicator, 0, nullptr);
    }
}

// Reads the selected category, so the caller must have set it already. Background 0 goes with
// categories 1 to 6 and background 1 with 7 to 12.
void CObjectMenuListener::PlaceSelectedDemandIndicator(CGUIWndButton* button)
{
    CGUIWndLabel* indicator = m_HouseSelectedDemandIndicator.Get();
    if (!indicator)
        return;
    indicator->SetBackgroundIndex(m_SelectedDemandCategory >= kFirstPublicCategory ? 1 : 0);
    CGUIWnd* parent = button ? button->GetParent() : nullptr;
    if (!parent)
        return;
    const int32 offset = GUIBalancing() ? GUIBalancing()->GetSelectedDemandIndicatorOffset() : 0;
    const RECT own = indicator->GetRect(false);
    const RECT below = parent->GetRect(false);
    // Only the bottom edge moves, so the indicator is stretched and not shifted: a parent bottom
    // of 120 with an offset of 6 puts it at 126.
    indicator->SetRect(own.left, own.top, own.right, below.bottom + offset);
}

// --- Events --------------------------------------------------------------------------------

int32 CObjectMenuListener::OnUpdateHouseMenu(const CGUIEventContext&)
{
    CHandle* object = SelectedObject();
    const int32 local = LocalPlayer();
    auto* residence =
        object ? dynamic_cast<CPropertyResidenceBuilding*>(object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING)) : nullptr;
    auto* building = object ? dynamic_cast<CPropertyBuilding*>(object->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    CWarehouse* warehouse = island && local >= 0 && local <= kLastLocalPlayer ? island->GetWarehouse(local) : nullptr;
    // All of these are needed further down, so one missing part ends the update before any widget
    // is touched. The player id was checked above because it selects the island's warehouse.
    if (!residence || !building || !warehouse)
        return 1;
    const int32 level = object->GetBuildingLevel();
    if (CGUIWndButton* objectButton = m_HouseObjectButton.Get())
        objectButton->SetIconGUID(object->m_GUID, false);
    // Must precede the wheel update. It may close the wheel and set the category to 0, and then
    // neither of the two branches below runs.
    UpdateDemandPanels(*warehouse, *residence, level);
    if (m_SelectedDemandCategory >= 1 && m_SelectedDemandCategory < kFirstPublicCategory)
        UpdateWareWheel(*warehouse, level);
    else if (m_SelectedDemandCategory >= kFirstPublicCategory && m_SelectedDemandCategory <= kCategoryCount)
        UpdatePublicWheel(building, *warehouse, level);

    const bool blocked = island->GetPlayerFlag(local);
    const CPropertyDataContainer* data = object->GetPropertyData();
    const CPropertyDataUpgradable* upgradable = data ? data->GetUpgradable() : nullptr;
    const bool validLevel = level >= 0 && level <= kLastResidentLevel;
    const CPropertyDataGUIBalancing* balancing = GUIBalancing();
    if (CGUIWndButton* upgrade = m_HouseUpgradeButton.Get()) {
        // The order of the conditions matters: upgradable is tested before its GUID is read.
        // Houses of level 2 never show the button, and neither does any house while the island's
        // player flag is set.
        upgrade->SetVisible(!blocked && level != kHospiceLevel && upgradable &&
                            object->CanUpgrade(upgradable->GetUpgradeGUID()));
        if (balancing && validLevel)
            upgrade->SetIconGUID(balancing->GetResidentLevelIcons(level).m_UpgradeIcon, false);
    }
    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("HOUSE", m_HouseUpgradeButton.GetName(), CZQString(""),
                                                           CZQString(""));
    // The level indexes the icon table, so both the table and the range 0 to 10 are checked before
    // the entry is taken by reference.
    if (balancing && validLevel) {
        const ResidentLevelIconEntry& icons = balancing->GetResidentLevelIcons(level);
        if (CGUIWndLabel* count = m_HouseCountIcon.Get()) {
            count->SetIconGUID(icons.m_HouseIcon);
            count->SelectStateToolTip(icons.m_HouseIconTooltip, 0);
            count->SetToolTipNumber(kToolTipNumber);
        }
        if (CGUIWndLabel* count = m_HouseCount.Get()) {
            count->SelectStateToolTip(icons.m_HouseIconTooltip, 0);
            count->SetToolTipNumber(kToolTipNumber);
        }
        if (CGUIWndLabel* residents = m_HouseResidentsCountIcon.Get())
            residents->SetIconGUID(icons.m_PeopleIcon);
    }
    if (CGUIWndButton* material = m_HouseBuildmaterial.Get())
        material->SetToggled(!blocked, false);
    return 1;
}

int32 CObjectMenuListener::OnShowHouseSubDemandPanel(const CGUIEventContext& context)
{
    // The old category is kept so that a second click on the same button can be told from a switch
    // to another one.
    const int32 previous = m_SelectedDemandCategory;
    m_SelectedDemandCategory = 0;
    CGUIWnd* sender = context.m_Sender;
    if (!sender || sender->GetWidgetType() != kButtonWidgetType)
        return 1;
    auto* button = static_cast<CGUIWndButton*>(sender);
    const int32 icon = button->GetIconGUID();
    m_SelectedDemandCategory = CategoryOfIcon(icon);
    // One click marks all twelve categories as seen, not just the clicked one; the next update
    // then finishes their blink sequences.
    if (CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr)
        for (int32 n = 1; n <= kCategoryCount; ++n)
            activation->m_isDemandCategoryNew[n] = 0;
    // A click on the open category closes it. The helper also hides the indicator and restores the
    // background.
    if (m_SelectedDemandCategory == previous) {
        CloseSubDemandWheel();
        return 1;
    }
    if (CGUIWndLabel* panel = m_HouseSubDemandPanel.Get())
        panel->SetVisible(true);
    if (CGUIWndLabel* indicator = m_HouseSelectedDemandIndicator.Get())
        indicator->SetVisible(true);
    if (CGUIWndLabel* category = m_HouseSubDemandsCategoryIndicator.Get())
        category->SetIconGUID(icon);
    // Placed after the category was assigned, since the indicator's background depends on it.
    PlaceSelectedDemandIndicator(button);
    if (CGUIWndLabel* background = m_HouseDemandPanelBackground.Get()) {
        background->ReleaseBackground();
        background->SetBackground(kFrameBottomBackground);
    }
    return 1;
}

int32 CObjectMenuListener::OnBlockBuildMaterial(const CGUIEventContext&)
{
    CHandle* object = SelectedObject();
    ContextActions::PostBlockBuildMaterialCommand(m_Engine, object ? object->GetGameIsland() : nullptr);
    return 1;
}

int32 CObjectMenuListener::OnUpgradeHouse(const CGUIEventContext&)
{
    ContextActions::PostUpgradeCommand(m_Engine, HeadOfSelection());
    return 1;
}

int32 CObjectMenuListener::OnKillSelectedObjects(int32 force, const CGUIEventContext&)
{
    if (m_Engine)
        m_Engine->DeleteSelectedObjects(force != 0);
    return 1;
}
