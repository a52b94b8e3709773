// The medals and titles pages, the title choices of the character page and
// the title a profile wears. Every update rebuilds its page from the
// balancing tables and the current profile.

#include "menus/mainmenu/MainMenuAwards.h"

#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/frame/DynamicGUIElementManager.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/OnlineServices.h"

#include <string>
#include <vector>

namespace
{

const char* const kGreyedSequence = "data/config/gui/sequences/portraitbuttongreyed.xml";
constexpr int32 kMedalType = 0;
constexpr int32 kTitleType = 1;
// The alpha of pictures for medals and titles that the profile has not gained.
constexpr float kDimmed = 0.3f;
constexpr uint32 kGainedColor = 0xFFFFFFB0u;
constexpr uint32 kOpenColor = 0xFFEACA94u;
// Added to a title's own tooltip number to pick the variant: a tooltip of 500 becomes 10000500 for
// a gained title and 20000500 for an open one.
constexpr int32 kGainedToolTip = 10000000;
constexpr int32 kOpenToolTip = 20000000;
constexpr int32 kHiddenTitleText = 110400;
constexpr int32 kHiddenTitleToolTip = 123065;
// Titles of this sub category stay disguised until they are gained or m_RevealHiddenTitles is set.
constexpr int32 kHiddenSubCategory = 2;
// The range checks below rest on these two counts, so they have to agree with the sizes of the
// style tables.
constexpr int32 kTitleGroups = 6;
constexpr int32 kSubCategories = 3;

void ApplyBackground(CGUIWnd* window, const CZQString& background)
{
    if (window != nullptr)
        window->SetBackground(background.GetString());
}

// The group's and the sub category's style records; null outside the tables.
const TitleBackground* GroupStyle(int32 group)
{
    if (g_GUIBalancing == nullptr || group < 0 || group >= kTitleGroups)
        return nullptr;
    return &g_GUIBalancing->GetTitleBackgrounds(group);
}

const TitleBackgroundSpecial* SubCategoryStyle(int32 subCategory)
{
    if (g_GUIBalancing == nullptr || subCategory < 0 || subCategory >= kSubCategories)
        return nullptr;
    return &g_GUIBalancing->GetTitleBackgroundsSpecial(subCategory);
}

// The background of the given kind from the group's record (sub category 0)
// or the sub category's (1 and 2); null for any other sub category.
enum class EStyle { Gained, Open, Small };
// The result points into the balancing data and is not the caller's to free. On null the callers
// skip SetBackground, so the slot keeps the background it had.
const CZQString* TitleStyle(const SBalancingTitle& title, EStyle kind)
{
    // The sub category decides which table is read. A title of group 3 with sub category 0 uses
    // group record 3, while one with sub category 2 uses special record 2 whatever its group.
    if (title.m_SubCategory == 0) {
        const TitleBackground* style = GroupStyle(title.m_Group);
        if (style == nullptr)
            return nullptr;
        return kind == EStyle::Gained ? &style->m_FileName
                                      : kind == EStyle::Open ? &style->m_FileNameDisabled : &style->m_SmallBackgroundLabel;
    }
    if (title.m_SubCategory == 1 || title.m_SubCategory == 2) {
        const TitleBackgroundSpecial* style = SubCategoryStyle(title.m_SubCategory);
        if (style == nullptr)
            return nullptr;
        return kind == EStyle::Gained ? &style->m_FileName
                                      : kind == EStyle::Open ? &style->m_FileNameDisabled : &style->m_SmallBackgroundLabel;
    }
    return nullptr;
}

void SetTextAndColor(CGUIWndLabel* label, int32 textGuid, uint32 color)
{
    if (label == nullptr)
        return;
    label->SetTextGUID(textGuid, true);
    label->SetTextColor(color);
}

void SetRootToolTip(CGUIWnd* root, int32 textGuid)
{
    if (root != nullptr)
        root->SetToolTip(textGuid, 0, nullptr);
}

} // namespace

// --- CTitleSlot --------------------------------------------------------------------------------

void CTitleSlot::Create()
{
    // The element manager must exist by now. The root is made first and without a parent, since
    // the other labels are created as its children. The setters below do nothing for a label that
    // is missing.
    CDynamicGUIElementManager& make = *CDynamicGUIElementManager::GetInstance();
    m_Root = make.CreateLabel("MAIN_MENU_PLAYER_TITLE_LABEL", "", nullptr);
    m_Adornment = make.CreateLabel("MAIN_MENU_TITLES_ADORNMENT_LABEL_TEMPLATE", "", m_Root);
    m_Image = make.CreateLabel("MAIN_MENU_TITLES_IMAGE_LABEL_TEMPLATE", "", m_Root);
    m_Text = make.CreateLabel("MAIN_MENU_PLAYER_TITLE_TEXT_LABEL_TEMPLATE", "", m_Root);
}

CGUIWnd* CTitleSlot::GetRoot() const
{
    return m_Root;
}

void CTitleSlot::SetBackground(const char* background)
{
    if (m_Root != nullptr)
        m_Root->SetBackground(background);
}

void CTitleSlot::SetAdornment(const char* background, float alpha)
{
    if (m_Adornment == nullptr)
        return;
    m_Adornment->SetBackground(background);
    m_Adornment->SetAlpha(alpha);
}

void CTitleSlot::SetImage(const char* background, float alpha)
{
    if (m_Image == nullptr)
        return;
    m_Image->SetBackground(background);
    m_Image->SetAlpha(alpha);
}

void CTitleSlot::SetText(int32 textGuid, uint32 color)
{
    SetTextAndColor(m_Text, textGuid, color);
}

void CTitleSlot::SetToolTip(int32 textGuid)
{
    SetRootToolTip(m_Root, textGuid);
}

// --- CTitleSelectionSlot -----------------------------------------------------------------------

void CTitleSelectionSlot::Create()
{
    CDynamicGUIElementManager& make = *CDynamicGUIElementManager::GetInstance();
    m_Root = make.CreateLabel("MAIN_MENU_PROFILE_TITLE_LABEL_TEMPLATE", "", nullptr);
    m_SmallBackground = make.CreateLabel("MAIN_MENU_TITLE_SMALL_BACKGROUND_TEMPLATE", "", m_Root);
    m_Image = make.CreateLabel("MAIN_MENU_PROFILE_TITLE_IMAGE_LABEL_TEMPLATE", "", m_Root);
    m_Text = make.CreateLabel("MAIN_MENU_PLAYER_TITLE_TEXT_LABEL_TEMPLATE", "", m_Root);
    m_Button = make.CreateButton("MAIN_MENU_PROFILE_TITLE_BUTTON_TEMPLATE", "", m_Root);
    if (m_Button != nullptr) {
        // The message parameter is left empty here and filled in by SetTitle, so the slot has no
        // title to report until that has run. Without a button there is no handler, and SetTitle
        // skips this part.
        m_ClickHandler = new CGUIEventHandler("OnLeftClick");
        m_ClickHandler->AddMessage("SELECT_TITLE", "");
        m_Button->AddEventHandler(m_ClickHandler);
    }
}

CGUIWnd* CTitleSelectionSlot::GetRoot() const
{
    return m_Root;
}

void CTitleSelectionSlot::SetBackground(const char* background)
{
    if (m_SmallBackground == nullptr)
        return;
    // The slot can be given another title's background later, so the previous one is released
    // first.
    m_SmallBackground->ReleaseBackground();
    m_SmallBackground->SetBackground(background);
}

void CTitleSelectionSlot::SetImage(const char* background)
{
    if (m_Image != nullptr)
        m_Image->SetBackground(background);
}

// Must run before SetSelected, which finds the background by the access id set here. For title
// 5012 the click sends "5012" and the background is named MAIN_MENU_PROFILE_TITLE_BACKGROUND_5012.
void CTitleSelectionSlot::SetTitle(int32 titleGuid)
{
    if (m_Text != nullptr)
        m_Text->SetTextGUID(titleGuid, true);
    if (m_ClickHandler != nullptr)
        m_ClickHandler->SetMessageParameters(0, std::to_string(titleGuid).c_str());
    if (m_SmallBackground != nullptr) {
        const std::string id = std::string(kBackgroundAccessID) + "_" + std::to_string(titleGuid);
        // The id is set before the registration, so that the element map enters the window under
        // its new name. The title number in it keeps the slots' names apart.
        m_SmallBackground->SetAccessID(id.c_str());
        m_SmallBackground->RegisterInElementMap();
    }
}

void CTitleSelectionSlot::SetToolTip(int32 textGuid)
{
    SetRootToolTip(m_Root, textGuid);
}

void CTitleSelectionSlot::SetSelected(bool selected)
{
    if (m_Button != nullptr)
        m_Button->SetToggled(selected, false);
    CGUICore* core = CGUICore::GetInstance();
    const char* id = m_SmallBackground != nullptr ? m_SmallBackground->GetAccessID() : nullptr;
    // The sequence finds its target by access id, so a background without one cannot be greyed.
    // Both branches are needed, because a title that is no longer worn has to lose its greying.
    if (core != nullptr && id != nullptr && id[0] != '\0') {
        CGUISequenceManager& sequences = core->GetSequenceManager();
        if (selected)
            sequences.StartSequence(kGreyedSequence, "complete", id, false);
        else
            sequences.FinishSequences(id, kGreyedSequence);
    }
    if (m_Text != nullptr)
        m_Text->SetEnabled(!selected);
}

// --- The pages -----------------------------------------------------------------------------------

void CMainMenuListener::ResizeTitleSlots(size_t count)
{
    m_TitleSlots.Resize(count);
}

void CMainMenuListener::ResizeProfileTitleSlots(size_t count)
{
    m_ProfileTitleSlots.Resize(count);
}

// Shows the medals whose group equals the index of a toggled tab, in table order, and hides the
// slots left over.
int32 CMainMenuListener::OnUpdateMedalsDialog(const CGUIEventContext& /*context*/)
{
    UpdateTabBackgrounds(m_MainMenuMedalsTabsButtons, m_MainMenuMedalsTabsLabels);
    const size_t slots = m_MainMenuMedalsLabels.GetCount();
    size_t i = 0;
    if (g_Balancing != nullptr) {
        for (const SBalancingMedal& medal : *g_Balancing->GetMedals()) {
            if (medal.m_Type != kMedalType)
                continue;
            bool shown = false;
            // Several toggled tabs would add their groups together, and with no toggled tab
            // nothing is shown. With only tab 2 toggled, the medals of group 2 pass.
            for (size_t k = 0; k < m_MainMenuMedalsTabsButtons.GetCount() && !shown; ++k) {
                CGUIWndButton* tab = m_MainMenuMedalsTabsButtons[k];
                shown = tab != nullptr && tab->IsToggled() && medal.m_Group == static_cast<int32>(k);
            }
            if (!shown)
                continue;
            // Tested after the filters, so medals of other types or groups do not use up slots.
            if (i == slots)
                break;
            if (CGUIWndLabel* slot = m_MainMenuMedalsLabels[i])
                slot->SetVisible(true, true, false);
            const int32 level = GetReachedMedalLevel(medal);
            CZQString picture;
            int32 name = 0;
            float alpha = 1.0f;
            // A level outside the tiers means that none is reached. The medal then shows its
            // general name and, dimmed, the first level picture that is not empty. If all of them
            // are empty, the picture stays empty too.
            if (level < 0 || level >= kMedalTierCount) {
                for (const SBalancingMedalLevel& entry : medal.m_Levels) {
                    if (!entry.m_Image.IsEmpty()) {
                        picture = entry.m_Image;
                        break;
                    }
                }
                name = medal.m_Name;
                alpha = kDimmed;
            } else {
                picture = medal.m_Levels[level].m_Image;
                name = medal.m_Levels[level].m_Name;
            }
            // The arrays for pictures and texts may be shorter than the one for slots, so each is
            // checked against its own count. A slot beyond its end simply lacks that part.
            if (CGUIWndLabel* image = i < m_MainMenuMedalsImages.GetCount() ? m_MainMenuMedalsImages[i] : nullptr) {
                image->SetAlpha(alpha);
                ApplyBackground(image, picture);
            }
            // Captures i by value, so it has to be created anew for each medal.
            const auto show = [i](const GUIPointerArray<CGUIWndLabel>& labels, int32 text) {
                if (CGUIWndLabel* label = i < labels.GetCount() ? labels[i] : nullptr)
                    label->SetTextGUID(text, true);
            };
            show(m_MainMenuMedalsNames, name);
            show(m_MainMenuMedalsTaskLabels, medal.m_Description);
            show(m_MainMenuMedalsStatisticsLabels, medal.m_Statistics);
            ++i;
        }
    }
    for (; i < slots; ++i) {
        if (CGUIWndLabel* slot = m_MainMenuMedalsLabels[i])
            slot->SetVisible(false, true, false);
    }
    return 1;
}

int32 CMainMenuListener::OnUpdateTitlesDialog(const CGUIEventContext& /*context*/)
{
    UpdateTabBackgrounds(m_MainMenuTitlesTabsButtons, m_MainMenuTitlesTabsLabels);
    // The first toggled tab gives the group, unlike on the medals page, where toggled tabs add up.
    // If none is toggled the group stays -1, the list stays empty and the page gets no slots.
    int32 group = -1;
    for (size_t k = 0; k < m_MainMenuTitlesTabsButtons.GetCount() && group < 0; ++k) {
        if (CGUIWndButton* tab = m_MainMenuTitlesTabsButtons[k]; tab != nullptr && tab->IsToggled())
            group = static_cast<int32>(k);
    }
    // Collected first because the number of slots must be known before they are filled. The
    // pointers lead into the balancing table and are used only within this call.
    std::vector<const SBalancingTitle*> titles;
    if (group >= 0 && g_Balancing != nullptr) {
        for (const SBalancingTitle& title : *g_Balancing->GetTitles()) {
            if (title.m_Type == kTitleType && title.m_Group == group)
                titles.push_back(&title);
        }
    }
    ResizeTitleSlots(titles.size());
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    for (size_t j = 0; j < titles.size(); ++j) {
        const SBalancingTitle& title = *titles[j];
        CTitleSlot& slot = m_TitleSlots[j];
        // m_Name has two roles: it is the achievement that earns the title and the text that names
        // it.
        const bool gained = HasGainedAchievement(profile, title.m_Name);
        const TitleBackground* groupStyle = GroupStyle(title.m_Group);
        if (const CZQString* background = TitleStyle(title, gained ? EStyle::Gained : EStyle::Open))
            slot.SetBackground(background->GetString());
        // The adornment comes from the group even for sub categories 1 and 2, whose background
        // comes from the special record.
        const char* adornment = groupStyle != nullptr ? groupStyle->m_Adornment.GetString() : "";
        const float alpha = gained ? 1.0f : kDimmed;
        slot.SetAdornment(adornment, alpha);
        slot.SetImage(title.m_Image.GetString(), alpha);
        if (gained) {
            // The first of four cases. With a tooltip number of 500, a gained title uses 10000500,
            // an open one 20000500, and a revealed hidden one 10000500 in the open colour. A title
            // still hidden uses fixed numbers instead.
            slot.SetText(title.m_Name, kGainedColor);
            slot.SetToolTip(title.m_Tooltip + kGainedToolTip);
        } else if (title.m_SubCategory != kHiddenSubCategory) {
            slot.SetText(title.m_Name, kOpenColor);
            slot.SetToolTip(title.m_Tooltip + kOpenToolTip);
        } else if (m_RevealHiddenTitles) {
            slot.SetText(title.m_Name, kOpenColor);
            slot.SetToolTip(title.m_Tooltip + kGainedToolTip);
        } else {
            // Name and tooltip are replaced by neutral texts, while the dimmed picture set above
            // remains.
            slot.SetText(kHiddenTitleText, kGainedColor);
            slot.SetToolTip(kHiddenTitleToolTip);
        }
    }
    return 1;
}

int32 CMainMenuListener::OnSelectTitle(int32 title, const CGUIEventContext& /*context*/)
{
    CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    // Choosing the worn title again changes nothing and so does not mark the profile as unsaved.
    // The authenticity test must come before the write, because the code is renewed afterwards to
    // match the new contents.
    if (profile != nullptr && title != profile->m_TitleGUID && IsProfileAuthentic(profile)) {
        profile->m_TitleGUID = title;
        // Follows the assignment so that the code is made from the new title.
        UpdateProfileAuthenticationCode(profile);
        profile->m_Unsaved = true;
        profile->m_OnlineChange = true;
    }
    // Also runs when the choice was refused or repeated.
    UpdateCharacterPage();
    return 1;
}

void CMainMenuListener::UpdateCharacterTitles()
{
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    std::vector<const SBalancingTitle*> titles;
    if (profile != nullptr && g_Balancing != nullptr) {
        for (const SBalancingTitle& title : *g_Balancing->GetTitles()) {
            // Two numbers are at work here: m_Name is the achievement that unlocks the title, and
            // m_Title is the value a profile wears and a click sends. An entry whose m_Title is 0
            // cannot be worn and gets no slot.
            if (title.m_Title != 0 && HasGainedAchievement(profile, title.m_Name))
                titles.push_back(&title);
        }
    }
    // Without a profile the list is empty, and the title slots are all removed.
    ResizeProfileTitleSlots(titles.size());
    const int32 worn = profile != nullptr ? profile->m_TitleGUID : 0;
    for (size_t j = 0; j < titles.size(); ++j) {
        const SBalancingTitle& title = *titles[j];
        CTitleSelectionSlot& slot = m_ProfileTitleSlots[j];
        if (const CZQString* background = TitleStyle(title, EStyle::Small))
            slot.SetBackground(background->GetString());
        // Comes before SetSelected, which needs the access id made here.
        slot.SetTitle(title.m_Title);
        slot.SetImage(title.m_Image.GetString());
        slot.SetSelected(worn == title.m_Title);
    }
    // The choice of wearing no title is a fixed set of windows, not a slot. The lines below
    // therefore repeat by hand what SetSelected does: toggle the button, grey the background and
    // disable the text.
    const bool none = worn <= 0;
    CGUIElementMap& map = GetGUIElementMap();
    if (CGUIWndButton* button = map.GetElementOrDummy<CGUIWndButton>("MAIN_MENU_PROFILE_TITLE_BUTTON0"))
        button->SetToggled(none, false);
    if (CGUIWndLabel* background = m_MainMenuProfileTitleBackground0.Get()) {
        const char* id = background->GetAccessID();
        CGUICore* core = CGUICore::GetInstance();
        if (core != nullptr && id != nullptr && id[0] != '\0') {
            if (none)
                core->GetSequenceManager().StartSequence(kGreyedSequence, "complete", id, false);
            else
                core->GetSequenceManager().FinishSequences(id, kGreyedSequence);
        }
    }
    if (CGUIWndLabel* label = m_MainMenuProfileNoTitleTextLabel.Get())
        label->SetEnabled(!none);
}
