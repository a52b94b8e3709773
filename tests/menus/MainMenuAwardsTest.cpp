// The medals and titles pages, the character page's title choices and the
// title a profile wears.

#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/AchievementView.h"

#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "online/OnlineServices.h"

#include "tests/data/PropertyDataTestSupport.h"
#include "tests/gui/GUITestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The body goes in verbatim, without escaping, so calls nest to build a tree and plain text must
// hold no markup characters.
std::string El(const std::string& name, const std::string& body) { return "<" + name + ">" + body + "</" + name + ">"; }

// An empty image leaves the Image element out altogether instead of writing an empty one:
// Level("Bronze", 101, "") gives a Bronze element that holds only the Name 101.
std::string Level(const char* tier, int32 name, const std::string& image)
{
    return El(tier, El("Name", std::to_string(name)) + (image.empty() ? "" : El("Image", image)));
}

// A medal of type, group, name and the levels' names 100 name + 1..3.
std::string Medal(const char* type, const char* group, int32 name, const std::string& bronze, const std::string& silver,
                  const std::string& gold)
{
    // The fixed offsets keep every text number of a medal distinct, so a test can tell which field
    // reached a label. Medal 2 has the description 52, the statistics 62 and the level names 201,
    // 202 and 203.
    return El("Item", El("Type", type) + El("Group", group) + El("Name", std::to_string(name)) +
                          El("Description", std::to_string(name + 50)) + El("Statistics", std::to_string(name + 60)) +
                          El("Levels", Level("Bronze", name * 100 + 1, bronze) + Level("Silver", name * 100 + 2, silver) +
                                           Level("Gold", name * 100 + 3, gold)));
}

// A title carries two numbers: name is what the titles page shows and what the gained list holds,
// title is what the character page shows and what a profile stores as worn. Title 11 therefore
// appears as 11 on one page and as 911 on the other. Its Tooltip is 16, which the page turns into
// 10000016 or 20000017-style numbers by adding a base.
std::string Title(const char* type, const char* group, int32 name, int32 title, const char* sub)
{
    return El("Item", El("Type", type) + El("Group", group) + El("Name", std::to_string(name)) +
                          El("Title", std::to_string(title)) + El("Tooltip", std::to_string(name + 5)) +
                          El("Image", "title" + std::to_string(name) + ".dds") + El("SubCategory", sub));
}

// The texts the tool-tips name, UTF-16 as the text engine reads them.
std::string TextFile(const std::vector<int32>& ids)
{
    std::string text;
    for (int32 id : ids)
        text += std::to_string(id) + "=t\n";
    // FF FE is the little-endian byte order mark. The loop below then writes each ASCII character
    // as its byte followed by a zero byte, so the result contains zero bytes and has to be passed
    // on by its length, not as a C string.
    std::string out("\xFF\xFE", 2);
    for (const char c : text) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Fixture that runs a real menu listener against a GUI built in code: small balancing data, eight
// slot templates, the windows the pages look up by name, and one selected profile. Tests toggle a
// tab or edit the profile, send an event, then read the windows back. TearDown runs before the
// members are destroyed, so the templates, balancing data and profiles outlive the menu and the
// GUI core that use them.
class MainMenuAwardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scale mode belongs to a process-wide screen object, so it outlasts the test;
        // TearDown sets it to 1 again.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
// The event list is a macro that applies its argument to each entry. Here just the number and the
// name are used, so every event is registered under the menu's base ID plus its number.
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    m_Core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        // Economy: seven medals, one title-type entry between them; Profile: one.
        std::string medals;
        // Medal 1 has no bronze image, which makes the page fall back to the silver one while the
        // medal is still open.
        medals += Medal("Medal", "Economy", 1, "", "s1.dds", "g1.dds");
        medals += Medal("Medal", "Economy", 2, "b2.dds", "s2.dds", "g2.dds");
        // Sits between the medals so that the page must skip it by type; it may not take up a slot
        // or end the listing.
        medals += Medal("Title", "Economy", 3, "b3.dds", "", "");
        // Medals 4 to 8 bring the Economy group to seven, one more than the six slots of the page.
        for (int32 n = 4; n <= 8; ++n)
            medals += Medal("Medal", "Economy", n, "b.dds", "", "");
        medals += Medal("Medal", "Profile", 9, "", "", "");
        // Diplomacy titles: gained default, open default, open hidden,
        // gained hidden, open pro; one of another group and one of type 5 (Dummy 2).
        std::string titles;
        titles += Title("Title", "Diplomacy", 11, 911, "Default");
        titles += Title("Title", "Diplomacy", 12, 912, "Default");
        titles += Title("Title", "Diplomacy", 13, 913, "Hidden");
        titles += Title("Title", "Diplomacy", 14, 914, "Hidden");
        titles += Title("Title", "Diplomacy", 15, 915, "Pro");
        titles += Title("Title", "Economy", 16, 0, "Default");
        titles += Title("Dummy", "Diplomacy", 17, 917, "Default");
        // The special backgrounds for Pro and Hidden name no adornment, so titles of those
        // subcategories show whether the adornment still comes from their group's entry.
        const std::string gui =
            El("TitleBackgrounds", El("Diplomacy", El("FileName", "dip_on.dds") + El("FileNameDisabled", "dip_off.dds") +
                                                       El("Adornment", "dip_adorn.dds") + El("SmallBackgroundLabel", "dip_small.dds")) +
                                       El("Economy", El("FileName", "eco_on.dds") + El("SmallBackgroundLabel", "eco_small.dds"))) +
            El("TitleBackgroundsSpecial",
               El("Pro", El("FileName", "pro_on.dds") + El("FileNameDisabled", "pro_off.dds") + El("SmallBackgroundLabel", "pro_small.dds")) +
                   El("Hidden", El("FileName", "hid_on.dds") + El("FileNameDisabled", "hid_off.dds") +
                                    El("SmallBackgroundLabel", "hid_small.dds")));
        // Both globals are kept here because the lines below point them at data owned by this
        // fixture.
        m_SavedBalancing = g_pBalancing;
        m_SavedGUIBalancing = g_GUIBalancing;
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        // One container reads both groups from the same text. The two globals set next are plain
        // pointers into it, so m_Balancing has to live as long as they are in use.
        ReadGroups(*m_Balancing, El("Balancing", El("Medals", medals) + El("Titles", titles)) + El("GUIBalancing", gui));
        g_pBalancing = m_Balancing->GetBalancing();
        g_GUIBalancing = m_Balancing->GetGUIBalancing();
        ASSERT_NE(g_pBalancing, nullptr);
        ASSERT_NE(g_GUIBalancing, nullptr);
        // Nine medals are eight Economy entries, the title-type one included, plus one Profile
        // entry. Checking the counts here makes a parsing problem show up as such and not as a
        // wrong page later.
        ASSERT_EQ(g_pBalancing->GetMedals()->size(), 9u);
        ASSERT_EQ(g_pBalancing->GetTitles()->size(), 7u);
        // Holds a text for each tool-tip number the titles test expects: 10000000 or 20000000 plus
        // the title's Tooltip value, and 123065 for the concealed hidden title.
        ASSERT_TRUE(m_Core->GetTextEngine()->AddTextFile(
            m_Files.Write("tips.txt", TextFile({10000016, 20000017, 10000018, 10000019, 20000020, 123065})).c_str(), "",
            0, 39999999));

        // The slot templates: the choice's button toggles, the name takes its colour.
        for (const char* name : {"MAIN_MENU_PLAYER_TITLE_LABEL", "MAIN_MENU_TITLES_ADORNMENT_LABEL_TEMPLATE",
                                 "MAIN_MENU_TITLES_IMAGE_LABEL_TEMPLATE", "MAIN_MENU_PLAYER_TITLE_TEXT_LABEL_TEMPLATE",
                                 "MAIN_MENU_PROFILE_TITLE_LABEL_TEMPLATE", "MAIN_MENU_TITLE_SMALL_BACKGROUND_TEMPLATE",
                                 "MAIN_MENU_PROFILE_TITLE_IMAGE_LABEL_TEMPLATE", "MAIN_MENU_PROFILE_TITLE_BUTTON_TEMPLATE"}) {
            const std::string id = name;
            // Two templates need an extra key; the other six consist of their access ID alone.
            const std::string keys = id == "MAIN_MENU_PROFILE_TITLE_BUTTON_TEMPLATE" ? "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n"
                                     : id == "MAIN_MENU_PLAYER_TITLE_TEXT_LABEL_TEMPLATE" ? "<ENABLE_TEXT_COLOR>1</ENABLE_TEXT_COLOR>\n"
                                                                                          : "";
            const std::string file = m_Files.Write(id + ".tpl", "<TEMPLATE>\n<ACCESSID>" + id + "</ACCESSID>\n" + keys + "</TEMPLATE>\n");
            auto record = std::make_unique<CGUIWndTemplate>();
            // The limit of one less than the array size leaves the last byte of each array for the
            // terminating zero.
            std::strncpy(record->m_AccessID, name, CGUIWndTemplate::kNameSize - 1);
            std::strncpy(record->m_FilePath, file.c_str(), CGUIWndTemplate::kPathSize - 1);
            // The map receives a bare pointer while m_Templates keeps the ownership. Moving the
            // unique_ptr into the vector afterwards does not change the record's address.
            GetGUIElementMap().AddTemplate(name, record.get(), false);
            m_Templates.push_back(std::move(record));
        }
        CGUIWnd* desktop = m_Core->GetDesktop();
        // The windows are created with the desktop as parent and are never deleted by the fixture
        // itself; the tests reach most of them again by name.
        const auto label = [desktop](const std::string& name) {
            return new CGUIWndLabel(CGUIWndCreateParams(name.c_str()), CGUIWndLabel::Params{}, desktop);
        };
        const auto tab = [desktop](const std::string& name) {
            auto* button = new CGUIWndButton(CGUIWndCreateParams(name.c_str()), CGUIWndButton::Params{}, desktop);
            // The pages choose their group by the tab that is toggled, so the tabs, and the
            // no-title choice as well, have to be toggle buttons.
            button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
            return button;
        };
        for (int32 n = 1; n <= 6; ++n) {
            const std::string s = std::to_string(n);
            for (const char* stem : {"MAIN_MENU_MEDALS_LABEL", "MAIN_MENU_MEDALS_IMAGE", "MAIN_MENU_MEDALS_NAME",
                                     "MAIN_MENU_MEDALS_TASK_LABEL", "MAIN_MENU_MEDALS_STATISTICS_LABEL"})
                label(stem + s);
        }
        // The vector counts from 0 and the window names from 1: index 1 is BUTTON2, the Economy
        // tab, and index 3 is BUTTON4, the Profile tab.
        for (int32 n = 1; n <= 4; ++n)
            m_MedalTabs.push_back(tab("MAIN_MENU_MEDALS_TABS_BUTTON" + std::to_string(n)));
        for (int32 n = 1; n <= 9; ++n)
            label("MAIN_MENU_MEDALS_TABS_LABEL" + std::to_string(n));
        // Index 1, which is BUTTON2, is the Diplomacy tab of the titles page.
        for (int32 n = 1; n <= 5; ++n)
            m_TitleTabs.push_back(tab("MAIN_MENU_TITLES_TABS_BUTTON" + std::to_string(n)));
        for (int32 n = 1; n <= 11; ++n)
            label("MAIN_MENU_TITLES_TABS_LABEL" + std::to_string(n));
        for (const char* box : {"MAIN_MENU_TITLES_BOXLAYOUT", "MAIN_MENU_PROFILE_TITLES_BOXLAYOUT"})
            new CGUIWndBoxLayout(CGUIWndCreateParams(box), CGUIWndBoxLayout::Params{}, desktop);
        // The suffix 0 matches the title number 0, which stands for wearing no title.
        m_NoTitleButton = tab("MAIN_MENU_PROFILE_TITLE_BUTTON0");
        label("MAIN_MENU_PROFILE_TITLE_BACKGROUND0");
        m_NoTitleText = label("MAIN_MENU_PROFILE_NO_TITLE_TEXT_LABEL");

        // Array index and profile ID are both 5, so SelectProfile(5) below finds this entry either
        // way.
        CPlayerProfile& profile = m_Profiles.m_Profiles[5];
        profile.m_ProfileID = 5;
        profile.m_Name = CZQStringW(u"Livia");
        // Gained: medal 2's silver and gold, medal 4's bronze, titles 11 and 14.
        profile.m_GainedAchievements = {202, 203, 401, 11, 14};
        // Has to follow the assignments above: a change made after the code was computed, such as
        // a new name, leaves the profile non-authentic, and SELECT_TITLE then refuses to change
        // the title.
        UpdateProfileAuthenticationCode(&profile);
        ASSERT_TRUE(m_Profiles.SelectProfile(5));
        m_Menu = new CMainMenuListener();
        m_Menu->SetProfileList(&m_Profiles);
    }
    void TearDown() override
    {
        // The menu goes before the GUI core, while the windows it works with still exist.
        delete m_Menu;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        // Putting the globals back here, before m_Balancing is destroyed with the fixture, keeps
        // them from pointing at released data.
        g_pBalancing = m_SavedBalancing;
        g_GUIBalancing = m_SavedGUIBalancing;
    }
    // Needs a selected profile, which SetUp has asserted.
    CPlayerProfile& Profile() { return *m_Profiles.GetCurrentProfile(); }
    void Send(const char* event, const char* parameters = "")
    {
        // Calls the listener directly instead of posting to a queue, so the windows can be checked
        // as soon as this returns.
        m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    }
    static CGUIWndLabel* Label(const std::string& name)
    {
        // The cast gives null when the window found is of another class than a label.
        return dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name.c_str()));
    }
    static std::string Background(const CGUIWnd* window)
    {
        // Maps a missing window and a missing background name to an empty string, since a
        // std::string must not be built from a null pointer.
        return window != nullptr && window->GetBackgroundName() != nullptr ? window->GetBackgroundName() : "";
    }
    // Toggles the tab at index and clears the others. An index of -1 matches no tab and so clears
    // them all.
    void ToggleOnly(std::vector<CGUIWndButton*>& tabs, int32 index)
    {
        for (size_t k = 0; k < tabs.size(); ++k)
            tabs[k]->SetToggled(static_cast<int32>(k) == index, false);
    }

    GUITempDir m_Files;
    // Owns the records that the element map refers to by bare pointer.
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;
    CGUICore* m_Core = nullptr;
    CPropertyDataBalancing* m_SavedBalancing = nullptr;
    CPropertyDataGUIBalancing* m_SavedGUIBalancing = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
    CPlayerProfiles m_Profiles {nullptr};
    CMainMenuListener* m_Menu = nullptr;
    std::vector<CGUIWndButton*> m_MedalTabs;
    std::vector<CGUIWndButton*> m_TitleTabs;
    CGUIWndButton* m_NoTitleButton = nullptr;
    CGUIWndLabel* m_NoTitleText = nullptr;
};

} // namespace

TEST_F(MainMenuAwardsTest, TheMedalsPageShowsTheFirstSixMedalsOfTheTabsGroupWithTheirReachedLevel)
{
    ToggleOnly(m_MedalTabs, 1);
    Send("UPDATE_MEDALS_DIALOG");
    // Medals 1, 2, 4, 5, 6, 7 (3 is a title, 8 the seventh).
    const std::vector<int32> names {1, 203, 401, 5, 6, 7};
    // Expected pictures: medal 1 is open and without a bronze image, so it shows silver's s1.dds.
    // Medal 2 has silver and gold gained, and the higher level wins with g2.dds and the name 203.
    // The open medals show their own name, not a level's.
    const std::vector<std::string> images {"s1.dds", "g2.dds", "b.dds", "b.dds", "b.dds", "b.dds"};
    // A medal with at least one gained level is opaque, an open one is faded to 0.3.
    const std::vector<float> alphas {0.3f, 1.0f, 1.0f, 0.3f, 0.3f, 0.3f};
    // Description and statistics always belong to the medal itself, even where the name comes from
    // a level: slot 2 is named 203 but has the texts 52 and 62.
    const std::vector<int32> medals {1, 2, 4, 5, 6, 7};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::string s = std::to_string(i + 1);
        EXPECT_TRUE(Label("MAIN_MENU_MEDALS_LABEL" + s)->IsVisible());
        EXPECT_EQ(Label("MAIN_MENU_MEDALS_NAME" + s)->GetTextGUID(), names[i]);
        EXPECT_EQ(Label("MAIN_MENU_MEDALS_TASK_LABEL" + s)->GetTextGUID(), medals[i] + 50);
        EXPECT_EQ(Label("MAIN_MENU_MEDALS_STATISTICS_LABEL" + s)->GetTextGUID(), medals[i] + 60);
        EXPECT_EQ(Background(Label("MAIN_MENU_MEDALS_IMAGE" + s)), images[i]);
        EXPECT_FLOAT_EQ(Label("MAIN_MENU_MEDALS_IMAGE" + s)->GetSettings().m_Alpha, alphas[i]);
    }

    // One medal in the group: the slots after it are hidden.
    ToggleOnly(m_MedalTabs, 3);
    // All six slots were visible just before, so this also shows that a refresh hides slots the
    // new group does not fill.
    Send("UPDATE_MEDALS_DIALOG");
    EXPECT_TRUE(Label("MAIN_MENU_MEDALS_LABEL1")->IsVisible());
    // No level of medal 9 is gained, so its own name appears and not 901.
    EXPECT_EQ(Label("MAIN_MENU_MEDALS_NAME1")->GetTextGUID(), 9);
    for (int32 n = 2; n <= 6; ++n)
        EXPECT_FALSE(Label("MAIN_MENU_MEDALS_LABEL" + std::to_string(n))->IsVisible()) << n;

    // No tab toggled: nothing shown.
    ToggleOnly(m_MedalTabs, -1);
    Send("UPDATE_MEDALS_DIALOG");
    for (int32 n = 1; n <= 6; ++n)
        EXPECT_FALSE(Label("MAIN_MENU_MEDALS_LABEL" + std::to_string(n))->IsVisible()) << n;
}

TEST_F(MainMenuAwardsTest, TheTitlesPageListsTheGroupsTitlesStyledByGainAndSubCategory)
{
    struct SRow {
        std::string root;
        float alpha;
        int32 text;
        uint32 color;
        int32 tip;
    };
    // A failing ASSERT in here returns from the lambda only, and the test goes on after the call.
    const auto check = [this](const std::vector<SRow>& rows) {
        ASSERT_EQ(m_Menu->m_TitleSlots.GetCount(), rows.size());
        CGUIWnd* box = GetGUIElementMap().FindWnd("MAIN_MENU_TITLES_BOXLAYOUT");
        for (size_t j = 0; j < rows.size(); ++j) {
            SCOPED_TRACE(j);
            CTitleSlot& slot = m_Menu->m_TitleSlots[j];
            ASSERT_NE(slot.GetRoot(), nullptr);
            EXPECT_EQ(slot.GetRoot()->GetParent(), box);
            EXPECT_EQ(Background(slot.GetRoot()), rows[j].root);
            // The same adornment is expected in every row, also for Pro and Hidden, because it is
            // taken from the group and not from the special backgrounds.
            EXPECT_EQ(Background(slot.GetAdornmentLabel()), "dip_adorn.dds");
            EXPECT_FLOAT_EQ(slot.GetAdornmentLabel()->GetSettings().m_Alpha, rows[j].alpha);
            EXPECT_FLOAT_EQ(slot.GetImageLabel()->GetSettings().m_Alpha, rows[j].alpha);
            EXPECT_EQ(slot.GetTextLabel()->GetTextGUID(), rows[j].text);
            EXPECT_EQ(slot.GetTextLabel()->GetTextColor(), rows[j].color);
            EXPECT_EQ(slot.GetRoot()->GetSettings().m_ToolTip.m_TextGUID, rows[j].tip);
        }
    };
    ToggleOnly(m_TitleTabs, 1);
    Send("UPDATE_TITLES_DIALOG");
    check({{"dip_on.dds", 1.0f, 11, 0xFFFFFFB0u, 10000016},
           {"dip_off.dds", 0.3f, 12, 0xFFEACA94u, 20000017},
           {"hid_off.dds", 0.3f, 110400, 0xFFFFFFB0u, 123065},
           {"hid_on.dds", 1.0f, 14, 0xFFFFFFB0u, 10000019},
           {"pro_off.dds", 0.3f, 15, 0xFFEACA94u, 20000020}});
    EXPECT_EQ(Background(m_Menu->m_TitleSlots[0].GetImageLabel()), "title11.dds");

    // The developer's switch reveals the open hidden title.
    m_Menu->SetRevealHiddenTitles(true);
    Send("UPDATE_TITLES_DIALOG");
    // Revealed, the row shows its own name in the colour of open titles, yet its tip is 10000018,
    // with the base otherwise seen on gained titles.
    EXPECT_EQ(m_Menu->m_TitleSlots[2].GetTextLabel()->GetTextGUID(), 13);
    EXPECT_EQ(m_Menu->m_TitleSlots[2].GetTextLabel()->GetTextColor(), 0xFFEACA94u);
    EXPECT_EQ(m_Menu->m_TitleSlots[2].GetRoot()->GetSettings().m_ToolTip.m_TextGUID, 10000018);

    // No tab toggled: the list empties and its rows leave the box.
    ToggleOnly(m_TitleTabs, -1);
    Send("UPDATE_TITLES_DIALOG");
    EXPECT_EQ(m_Menu->m_TitleSlots.GetCount(), 0u);
    // Checks the box as well as the slot list, since emptying the list alone would not prove that
    // the windows were detached.
    EXPECT_TRUE(GetGUIElementMap().FindWnd("MAIN_MENU_TITLES_BOXLAYOUT")->GetChildren().empty());
}

TEST_F(MainMenuAwardsTest, TheCharacterPageOffersTheGainedTitlesAndMarksTheWornOne)
{
    // The profile stores the Title value, 914, whereas its gained list names the same title as 14.
    // The code is recomputed because the field is changed here directly.
    Profile().m_TitleGUID = 914;
    UpdateProfileAuthenticationCode(&Profile());
    Send("UPDATE_PROFILE_CHARACTER_DATA");
    // Only titles 11 and 14 are gained, so the open ones get no slot.
    ASSERT_EQ(m_Menu->m_ProfileTitleSlots.GetCount(), 2u);
    CTitleSelectionSlot& first = m_Menu->m_ProfileTitleSlots[0];
    CTitleSelectionSlot& second = m_Menu->m_ProfileTitleSlots[1];
    EXPECT_EQ(first.GetTextLabel()->GetTextGUID(), 911);
    EXPECT_EQ(Background(first.GetSmallBackgroundLabel()), "dip_small.dds");
    EXPECT_EQ(Background(second.GetSmallBackgroundLabel()), "hid_small.dds");
    EXPECT_EQ(Background(first.GetImageLabel()), "title11.dds");
    // The window's access ID ends in the title number, which makes each slot's background findable
    // by name, as the next check does for 914.
    EXPECT_STREQ(first.GetSmallBackgroundLabel()->GetAccessID(), "MAIN_MENU_PROFILE_TITLE_BACKGROUND_911");
    EXPECT_EQ(GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_TITLE_BACKGROUND_914"), second.GetSmallBackgroundLabel());
    ASSERT_NE(first.GetClickHandler(), nullptr);
    EXPECT_EQ(first.GetClickHandler()->GetEventName(), "OnLeftClick");
    ASSERT_EQ(first.GetClickHandler()->GetMessages().size(), 1u);
    // The click carries the title number as text, the same form SELECT_TITLE reads.
    EXPECT_EQ(first.GetClickHandler()->GetMessageParameters(0), "911");
    EXPECT_FALSE(first.GetButton()->IsToggled());
    EXPECT_TRUE(first.GetTextLabel()->IsEnabled());
    // The worn title is marked twice: its button is toggled and its text label disabled. The
    // no-title choice follows the same scheme.
    EXPECT_TRUE(second.GetButton()->IsToggled());
    EXPECT_FALSE(second.GetTextLabel()->IsEnabled());
    EXPECT_FALSE(m_NoTitleButton->IsToggled());
    EXPECT_TRUE(m_NoTitleText->IsEnabled());

    // The first slot's click wears its title; the marks follow.
    const std::string parameter = first.GetClickHandler()->GetMessageParameters(0);
    // The parameter was copied into a string of its own, and the checks below fetch the slots anew
    // from the menu, because the selection rebuilds the list that first and second refer to.
    Send("SELECT_TITLE", parameter.c_str());
    EXPECT_EQ(Profile().m_TitleGUID, 911);
    // The menu recomputes the code after changing the title, so the profile stays authentic, and
    // it flags the change for saving and for the online side.
    EXPECT_TRUE(IsProfileAuthentic(&Profile()));
    EXPECT_TRUE(Profile().m_Unsaved);
    EXPECT_TRUE(Profile().m_OnlineChange);
    EXPECT_TRUE(m_Menu->m_ProfileTitleSlots[0].GetButton()->IsToggled());
    EXPECT_FALSE(m_Menu->m_ProfileTitleSlots[1].GetButton()->IsToggled());

    // No title worn: the no-title choice is toggled.
    Send("SELECT_TITLE", "0");
    EXPECT_EQ(Profile().m_TitleGUID, 0);
    EXPECT_TRUE(m_NoTitleButton->IsToggled());
    EXPECT_FALSE(m_NoTitleText->IsEnabled());
}

TEST_F(MainMenuAwardsTest, SelectingTheWornTitleOrOnANonAuthenticProfileChangesNothing)
{
    Profile().m_TitleGUID = 911;
    UpdateProfileAuthenticationCode(&Profile());
    // Both flags are cleared so that a set flag afterwards can only come from the message.
    Profile().m_Unsaved = false;
    Profile().m_OnlineChange = false;
    const auto code = Profile().m_MessageAuthenticationCode;
    Send("SELECT_TITLE", "911");
    EXPECT_FALSE(Profile().m_Unsaved);
    EXPECT_FALSE(Profile().m_OnlineChange);
    EXPECT_EQ(Profile().m_MessageAuthenticationCode, code);
    // The page is rebuilt all the same.
    EXPECT_EQ(m_Menu->m_ProfileTitleSlots.GetCount(), 2u);

    Profile().m_Name = CZQStringW(u"Tampered");
    // Confirms that the new name made the stored code stale; otherwise the refusal below would
    // prove nothing.
    ASSERT_FALSE(IsProfileAuthentic(&Profile()));
    Send("SELECT_TITLE", "914");
    EXPECT_EQ(Profile().m_TitleGUID, 911);
    EXPECT_FALSE(Profile().m_Unsaved);
}

// The news column's achievement link reaches the main menu that the GUI core
// holds: a known title opens the titles page as the menu's own jump does; an
// unknown id changes nothing.
TEST_F(MainMenuAwardsTest, TheGamesAchievementLinkOpensTheAchievementInTheRegisteredMainMenu)
{
    // The link function takes just an ID and has to find the menu through the core, so the core
    // must know this very object.
    ASSERT_EQ(m_Core->FindMenuListener(CMainMenuListener::kMenuID), m_Menu);
    // Sets a known starting card, so that the history before the link can be compared with the one
    // after it.
    m_Menu->ShowMainMenu(0);
    const std::vector<CZQString> before = m_Menu->GetCardHistory();
    ShowAchievementInMainMenu(99999);
    EXPECT_EQ(m_Menu->GetCardHistory(), before);
    // Title 12 is not gained, so the link is shown to work for open titles too. The ID is the
    // title's name, not its Title value 912.
    ShowAchievementInMainMenu(12);
    const std::vector<CZQString> linked = m_Menu->GetCardHistory();
    // Rules out that the final comparison passes merely because neither call moved the menu.
    EXPECT_NE(linked, before);
    // Returns to the same starting card, so the menu's own jump begins where the link did and the
    // two histories are comparable.
    m_Menu->ShowMainMenu(0);
    m_Menu->ShowAchievement(12);
    EXPECT_EQ(m_Menu->GetCardHistory(), linked);
}
