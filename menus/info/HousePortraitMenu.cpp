// The house portrait menu: the residents' sentence, the backgrounds by
// morale and level, the satisfaction bars, the catastrophe mark and the tax
// screw with its rate-limited tax command.

#include "menus/info/HousePortraitMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/hud/GUIListenerHelper.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include <algorithm>
#include <string>

// Refreshes the portrait panel for the selected house and turns hand movements on the tax screw or
// the satisfaction bars into game commands. A refresh reads level, morale, residents and upgrade
// rights, and passes them to static helpers that pick texts and pictures. Both tax inputs store a
// percentage in m_PreparedTaxValue and go through SubmitRateLimited, which calls
// OnSubmitNewTaxValue to build the record for PostCommand. The engine's m_TaxEditing flag links
// the two paths: while it is set, a refresh leaves the screw alone, until OnStopTaxEditing clears
// it.
QUOR_OM_BASE_BODY(ObjectmenuHousePortraitBase, QUOR_HOUSE_PORTRAIT_ELEMENTS, QUOR_HOUSE_PORTRAIT_EVENTS)

namespace
{
constexpr const char* kBarHighlightSequence = "data/config/gui/sequences/housetaxscrewbarhighlight.xml";
constexpr const char* kPortraitFolder = "data/config/gui/backgrounds/final/character_backgrounds/";
constexpr int32 kInfectedPicture = 53016;
constexpr int32 kBurningPicture = 53008;
constexpr int32 kBlockedPicture = 53018;
constexpr int32 kEffectPicture = 53022;

// One stamp for every portrait listener: the time of the last tax command.
uint32 s_LastTaxCommand = 0;

bool ShiftHeld() { return Platform::IsKeyDown(Platform::VK_SHIFT); }

// One row of text GUIDs for a level. m_Base starts a run of seven: offsets 0 to 4 follow morale 1
// to 5, offset 5 is for residents below the maximum at high morale, and offset 6 for residents
// away from the minimum at low morale. The bases of the table lie 7 apart, so a larger offset
// would run into another level's texts.
struct SSentenceBases
{
    int32 m_Level;
    int32 m_Base;
    int32 m_AtMinimum;
    int32 m_Final; // 0: no rise case
};
constexpr SSentenceBases kSentences[] = {
    {2, 162584, 162584, 162584}, {4, 162570, 162604, 162599}, {5, 162577, 162605, 0},
    {7, 162542, 162600, 162596}, {8, 162549, 162601, 162597}, {9, 162556, 162602, 162598},
    {10, 162563, 162603, 0},
};
// Fallback for levels without a row, such as -1. It shares its base with level 7, but its minimum
// and rise entries repeat that base, so a rise gives 162542 here and 162596 for level 7.
constexpr SSentenceBases kOtherLevels = {-1, 162542, 162542, 162542};
} // namespace

CObjectmenuHousePortraitListener::CObjectmenuHousePortraitListener(CGameEngine* engine) : m_Engine(engine) {}

void CObjectmenuHousePortraitListener::ResetTaxCommandTime() { s_LastTaxCommand = 0; }

// The rise case wins over everything else. Otherwise a base is chosen and an offset added. Level 8
// with limits 2 and 20: morale 3 gives 162549 + 2 = 162551, morale 4 with 10 residents gives
// 162549 + 5 = 162554, morale 1 with 10 residents gives 162549 + 6 = 162555, and morale 1 with 2
// residents gives 162601 + 0.
int32 CObjectmenuHousePortraitListener::ResidentsSentence(int32 level, int32 morale, int32 residents, int32 minimum,
                                                          int32 maximum, bool hasResidenceData, bool mayRise)
{
    const SSentenceBases* row = &kOtherLevels;
    for (const SSentenceBases& entry : kSentences)
        if (entry.m_Level == level)
            row = &entry;
    // Levels 5 and 10 know no rise case; the rise text is the whole text.
    if (mayRise && row->m_Final != 0)
        return row->m_Final;
    // The hospice and the levels outside the table know no minimum case.
    const bool atMinimum = residents == minimum && morale == 1;
    const int32 base = atMinimum && row != &kOtherLevels && level != kHospiceLevel ? row->m_AtMinimum : row->m_Base;
    int32 trend = 0;
    // Without residence data the limits mean nothing, so the trend stays 0 and the morale alone
    // picks the text.
    if (hasResidenceData) {
        if (morale == 1 || morale == 2)
            trend = residents == minimum ? 0 : 2;
        else if (morale == 4 || morale == 5)
            trend = residents != maximum ? 1 : 0;
    }
    // A trend replaces the morale offset instead of adding to it. A morale outside 1..5 falls back
    // to offset 0.
    const int32 offset = trend == 1 ? 5 : trend == 2 ? 6 : morale >= 1 && morale <= 5 ? morale - 1 : 0;
    return base + offset;
}

const char* CObjectmenuHousePortraitListener::TaxScrewBackground(int32 morale)
{
    switch (morale) {
    case 1: return "data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu_third/TaxSliderRed.bg2";
    case 2: return "data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu_third/TaxSliderOrange.bg2";
    case 3: return "data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu_third/TaxSliderYellow.bg2";
    case 4: return "data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu_third/TaxSliderGreenYellow.bg2";
    case 5: return "data/config/gui/Backgrounds/Final/objectmenu_frames/housemenu_third/TaxSliderGreen.bg2";
    default: return nullptr;
    }
}

// Returns a bare file name that the caller joins to kPortraitFolder. Level 6 shares the picture of
// level 7, and the default covers the hospice as well as unknown levels.
const char* CObjectmenuHousePortraitListener::PortraitBackground(int32 level)
{
    switch (level) {
    case 4: return "characterBackground11_nomads.bg2";
    case 5: return "characterBackground12_ambassadors.bg2";
    case 6:
    case 7: return "characterBackground07_peasant.bg2";
    case 8: return "characterBackground08_citizen.bg2";
    case 9: return "characterBackground09_patrician.bg2";
    case 10: return "characterBackground10_noblemen.bg2";
    default: return "characterBackground06_beggar.bg2";
    }
}

// The bars run from best to worst: bar i stands for morale step 5 - i. The hospice has three
// positions only, so morale 1 and 2 share the last bar, 3 takes the middle one, and any other
// value takes the first.
int32 CObjectmenuHousePortraitListener::HospiceBarIndex(int32 morale)
{
    if (morale == 1 || morale == 2)
        return 4;
    return morale == 3 ? 2 : 0;
}

void CObjectmenuHousePortraitListener::SetTaxScrewShown(bool visible, int32 height)
{
    if (CGUIWndSlider* screw = m_TaxScrew.Get())
        screw->SetVisible(visible, true, false);
    if (CGUIWndLabel* rail = m_HouseTaxScrewDecorativeRail.Get())
        rail->SetVisible(visible, true, false);
    // The background is resized even when the screw is hidden, because the hospice uses it at
    // another height. The top edge stays fixed and only the bottom moves.
    if (CGUIWndLabel* background = m_HouseTaxScrewBackground.Get()) {
        const RECT r = background->GetRect(false);
        background->SetRect(r.left, r.top, r.right, r.top + height);
    }
}

// Shows a single picture, so the order of the tests is the ranking: infection, fire, blocking by
// other players, then the effect bit. A house that is both infected and burning shows the
// infection.
void CObjectmenuHousePortraitListener::UpdateCatastrophe(CHandle& house)
{
    CGUIWndLabel* label = m_HouseCatastropheLabel.Get();
    if (!label)
        return;
    auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(house.GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    const CPropertyHitpoints* hitpoints = house.GetHitpointsProperty();
    int32 picture = 0;
    if (residence && residence->GetInfectionTime() > 0)
        picture = kInfectedPicture;
    else if (hitpoints && hitpoints->IsBurning())
        picture = kBurningPicture;
    else if (house.IsBlockedByOtherPlayers())
        picture = kBlockedPicture;
    else if ((house.m_HandleEffects & 1) != 0)
        picture = kEffectPicture;
    if (picture == 0) {
        label->SetVisible(false, true, false);
        return;
    }
    label->SetIconGUID(picture);
    label->SetToolTipNumber(0);
    label->SetVisible(true, true, false);
}

int32 CObjectmenuHousePortraitListener::OnUpdateHouseMenuPortrait(const CGUIEventContext&)
{
    CHandle* house = SelectedHouse();
    CPropertyResidenceBuilding* residence = CGUIListenerHelper::GetInstance().GetSelectedResidence();
    CIsland* island = house ? house->GetGameIsland() : nullptr;
    if (!house || !residence || !island || !m_Engine)
        return 1;
    const int32 local = m_Engine->m_CurPlayerID;
    const int32 level = house->GetBuildingLevel();
    const int32 morale = residence->GetTaxMorale();
    const bool hasData = residence->GetData() != nullptr;
    // Stays -1 when there is no residence data, which no real resident count equals, so the
    // minimum case is not taken by accident.
    int32 minimum = -1;
    int32 maximum = -1;
    if (hasData)
        residence->GetResidentLimits(minimum, maximum);
    int32 used = 0;
    int32 total = 0;
    const int32 owner = house->m_PlayerID;
    // The rise text needs a free upgrade right of the house's owner, not of the local player. The
    // owner is checked for 0..7 before the island is asked, and the counts are read only after
    // that call succeeded. With 5 rights in total and 5 used the difference is 0 and the normal
    // sentence is shown.
    const bool mayRise = residence->GetUpgradeStatus() == 1 && owner >= 0 && owner <= 7 &&
                         island->GetUpgradeRights(residence->GetLevel(), owner, used, total) && total - used >= 1;
    if (CGUIWndLabel* status = m_HouseResidentsStatus.Get())
        status->SetTextGUID(ResidentsSentence(level, morale, residence->GetResidentCount(), minimum, maximum, hasData,
                                              mayRise),
                            false);
    if (CGUIWndSlider* screw = m_TaxScrew.Get()) {
        // The old background is released first. With a morale outside 1..5 no new one is set.
        screw->ReleaseBackground();
        if (const char* background = TaxScrewBackground(morale))
            screw->SetBackground(background);
    }
    if (CGUIWndLabel* portrait = m_HousePortraitBackground.Get()) {
        portrait->ReleaseBackground();
        // The joined path is a temporary that lives until the end of this statement, so the
        // pointer is valid for this call only.
        portrait->SetBackground((std::string(kPortraitFolder) + PortraitBackground(level)).c_str());
    }
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    const char* card = "HOUSE_LEVEL_INCOME_PANEL";
    if (level == kHospiceLevel) {
        SetTaxScrewShown(false, balancing ? balancing->GetTaxScrewBackgroundHospiceHeight() : 0);
        card = "HOUSE_UPGRADERIGHTS_PANEL";
    } else if (!m_Engine->m_TaxEditing) {
        // The screw's change messages wait in the GUI's queue behind this
        // refresh: a screw held down keeps the position the hand gave it.
        CGUIWndSlider* screw = m_TaxScrew.Get();
        if (screw && !screw->IsLeftButtonDown() && !screw->IsDragging())
            screw->SetValue(island->GetTaxRate(local, level), false);
        SetTaxScrewShown(true, balancing ? balancing->GetTaxScrewBackgroundHouseHeight() : 0);
    }
    if (CGUIWndCardLayout* layout = m_HouseIncomeLayout.Get())
        layout->ShowCard(card, -1);
    // The first bar stands for morale step 5. Levels 5 and 10, the ones without a rise text, get a
    // tooltip of their own here.
    if (CGUIWndProgressBar* first = m_HouseSatisfactionBar[0])
        first->SetToolTip(level == 5 || level == 10 ? 10162611 : 10162520, 0, nullptr);
    if (CGUIWndProgressBar* last = m_HouseSatisfactionBar[4])
        last->SetToolTip(level == 4 || level == 7 ? 10162612 : 10162524, 0, nullptr);
    const int32 highlighted = HospiceBarIndex(morale);
    for (int32 i = 0; i < 5; ++i) {
        CGUIWndProgressBar* bar = m_HouseSatisfactionBar[static_cast<size_t>(i)];
        if (!bar)
            continue;
        bar->SetEventReactionSequence(level == kHospiceLevel ? "" : kBarHighlightSequence);
        // The hospice shows one full bar and hides the other four. Every other level shows all
        // five, each filled by its own step: bar 0 asks for step 5, bar 4 for step 1.
        if (level == kHospiceLevel) {
            if (i == highlighted)
                bar->SetValue(100);
            bar->SetVisible(i == highlighted, true, false);
        } else {
            bar->SetValue(island->GetMoraleStepFill(local, level, 5 - i));
            bar->SetVisible(true, true, false);
        }
    }
    UpdateCatastrophe(*house);
    return 1;
}

// Marks the tax as being edited, so that refreshes stop moving the screw, then converts its
// position to a percentage. With 21 positions steps is 20: position 5 gives 25, or 75 on a
// reversed screw, where it is first mirrored to 15.
int32 CObjectmenuHousePortraitListener::OnSubmitPreparedTaxValue(const CGUIEventContext& context)
{
    CGUIWndSlider* screw = m_TaxScrew.Get();
    if (!screw || !m_Engine)
        return 1;
    m_Engine->m_TaxEditing = true;
    // The screw's positions run 0..steps - 1: the last one is the full tax.
    const int32 steps = std::max(1, screw->GetStepCount() - 1);
    int32 position = screw->GetValue();
    if (screw->IsReversed())
        position = steps - position;
    // The factor 100.0 forces floating point and the added 0.5 rounds to the nearest percent:
    // position 2 of 3 gives 66.67 and becomes 67.
    m_PreparedTaxValue = static_cast<int32>(position * 100.0 / steps + 0.5);
    SubmitRateLimited(context);
    return 1;
}

// Takes the click's distance from the bar's left edge as the percentage: 50 pixels into a bar 200
// wide gives 25. The left edge comes from the screen rectangle, since the event's x is measured
// against it. m_TaxEditing is not set here, so the next refresh may set the screw from the
// island's rate.
int32 CObjectmenuHousePortraitListener::OnJumpToTaxValue(const CGUIEventContext& context)
{
    CGUIWnd* sender = context.m_Sender;
    if (!sender || sender->GetWidgetType() != CGUIWndProgressBar::kWidgetType)
        return 1;
    const RECT r = sender->GetRect(false);
    const int32 width = r.right - r.left;
    // A broken layout's bar of no width gives no position.
    if (width <= 0)
        return 1;
    const int32 left = sender->GetScreenRect(false).left;
    m_PreparedTaxValue = static_cast<int32>((context.m_X - left) * 100.0 / width + 0.5);
    SubmitRateLimited(context);
    return 1;
}

// A value that comes too early is not queued, but it stays in m_PreparedTaxValue, where a later
// SUBMIT_NEW_TAX_VALUE event can still send it. That event calls the handler directly and neither
// checks nor updates the stamp.
void CObjectmenuHousePortraitListener::SubmitRateLimited(const CGUIEventContext& context)
{
    const uint32 now = Platform::GetTickCount();
    // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x60 the
    // difference is 112 and the command passes. A difference of exactly 100 does not.
    if (now - s_LastTaxCommand > kTaxCommandInterval) {
        OnSubmitNewTaxValue(context);
        s_LastTaxCommand = now;
    }
}

int32 CObjectmenuHousePortraitListener::OnSubmitNewTaxValue(const CGUIEventContext&)
{
    CHandle* house = SelectedHouse();
    CIsland* island = house ? house->GetGameIsland() : nullptr;
    if (!house || !island || !m_Engine)
        return 1;
    const int32 level = house->GetPropertyData() ? house->GetBuildingLevel() : -1;
    if (level == kHospiceLevel)
        return 1;
    // The second entry must equal the number of arguments after it. Island 12, player 0, level 8
    // and 25 percent without shift give {kCmdTax, 5, 12, 0, 8, 25, 1}. Shift turns the last
    // argument to 0, the reverse of the pin command below.
    PostCommand({kCmdTax, 5, island->GetIslandID(), m_Engine->m_CurPlayerID, level, m_PreparedTaxValue,
                 ShiftHeld() ? 0 : 1});
    return 1;
}

int32 CObjectmenuHousePortraitListener::OnStopTaxEditing(const CGUIEventContext&)
{
    if (m_Engine)
        m_Engine->m_TaxEditing = false;
    return 1;
}

// Acts on the first selected object, and only if it belongs to the local player. A non-null world
// implies a non-null engine, which is why m_Engine is read below without another test.
int32 CObjectmenuHousePortraitListener::OnToggleTaxScrewPin(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || world->GetSelection().empty())
        return 1;
    CHandle* first = GetHandleByHID(world->GetSelection().front(), world);
    if (!first || first->m_PlayerID != m_Engine->m_CurPlayerID)
        return 1;
    PostCommand({kCmdTaxScrewPin, 2, first->m_ID, ShiftHeld() ? 1 : 0});
    return 1;
}

CHandle* CObjectmenuHousePortraitListener::SelectedHouse() const
{
    CGUIListenerHelper::SelectionIterator it;
    return CGUIListenerHelper::GetInstance().GetSelectedObject(it);
}

// Without an engine or a control link the record is dropped silently; callers get no sign of it.
void CObjectmenuHousePortraitListener::PostCommand(const std::vector<int32>& record) const
{
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr)
        link->PostGameCommand(record);
}
