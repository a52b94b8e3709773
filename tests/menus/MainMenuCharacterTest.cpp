// The character page: the faded colours of unchosen slots, the offered
// colours and emblems with their looks, and the choices, which change only
// an authentic profile and only to an offered value.

#include "menus/mainmenu/MainMenuListener.h"

#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "online/OnlineServices.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Wraps the body in an element without escaping it, which is enough for the plain words and
// numbers used here. Nested calls build the whole tree.
std::string El(const std::string& name, const std::string& body) { return "<" + name + ">" + body + "</" + name + ">"; }

class MainMenuCharacterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    m_Core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        // 22 colours: index 1 has a price, the others are free; two emblems,
        // the first free, the second priced; no medals.
        std::string colors;
        // The low byte is k * 10, so k = 2 gives 0xFF000014, the value the second slot is checked
        // against later. The cast to int32 makes the text a negative decimal number.
        for (int32 k = 0; k < 22; ++k)
            colors += El("Item", El("Color", std::to_string(static_cast<int32>(0xFF000000u | (k * 10)))) +
                                     El("Costs", k == 1 ? "50" : "0") + El("Name", std::to_string(43000 + k)));
        const std::string emblems =
            El("Item", El("Emblem", "Lion") + El("Costs", "0") + El("IconGUID", "44001")) +
            El("Item", El("Emblem", "Eagle") + El("Costs", "50") + El("IconGUID", "44002"));
        // The global pointer is saved and then aimed into m_Balancing, which the fixture owns.
        // TearDown puts the old pointer back before the container is destroyed along with the
        // fixture.
        m_SavedBalancing = g_pBalancing;
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Balancing, El("Balancing", El("PlayerColors", colors) + El("PlayerEmblems", emblems)));
        g_pBalancing = m_Balancing->GetBalancing();
        ASSERT_NE(g_pBalancing, nullptr);
        ASSERT_EQ(g_pBalancing->GetPlayerColors()->size(), 22u);

        CGUIWnd* desktop = m_Core->GetDesktop();
        // Window names count from 1 while the offered lists count from 0, so button n stands for
        // entry n - 1.
        for (int32 n = 1; n <= 20; ++n) {
            const std::string s = std::to_string(n);
            auto* button = new CGUIWndButton(CGUIWndCreateParams(("MAIN_MENU_PROFILE_COLOR_BUTTON" + s).c_str()),
                                             CGUIWndButton::Params{}, desktop);
            button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
            for (const char* stem : {"MAIN_MENU_PROFILE_COLOR_BACKGROUND", "MAIN_MENU_PROFILE_COLOR_LABEL", "MAIN_MENU_PROFILE_COLOR_NAME"})
                new CGUIWndLabel(CGUIWndCreateParams((stem + s).c_str()), CGUIWndLabel::Params{}, desktop);
        }
        for (int32 n = 1; n <= 2; ++n)
            new CGUIWndLabel(CGUIWndCreateParams(("MAIN_MENU_PROFILE_EMBLEM_LABEL" + std::to_string(n)).c_str()),
                             CGUIWndLabel::Params{}, desktop);
        m_NoEmblem = new CGUIWndButton(CGUIWndCreateParams("MAIN_MENU_PROFILE_NO_EMBLEM_BUTTON"), CGUIWndButton::Params{}, desktop);
        m_NoEmblem->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        m_Medals = new CGUIWndProgressBar(CGUIWndCreateParams("MAIN_MENU_CHARACTER_MEDALS_PROGRESSBAR"),
                                          CGUIWndProgressBar::Params{}, desktop);

        CPlayerProfile& profile = m_Profiles.m_Profiles[5];
        profile.m_ProfileID = 5;
        profile.m_Name = CZQStringW(u"Livia");
        // Activations go by icon GUID: 44001 is Lion, while Eagle with 44002 is left out.
        profile.m_EmblemActivations = {44001};
        // Comes after the name is set, because the code no longer fits once the name is edited,
        // and the page then refuses a choice.
        UpdateProfileAuthenticationCode(&profile);
        ASSERT_TRUE(m_Profiles.SelectProfile(5));
        m_Menu = new CMainMenuListener();
        m_Menu->SetProfileList(&m_Profiles);
    }
    void TearDown() override
    {
        // The menu is deleted before the core it works with, and the balancing pointer is restored
        // after both.
        delete m_Menu;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        g_pBalancing = m_SavedBalancing;
    }
    // Dereferences the current profile, so it may be used only after SelectProfile has succeeded
    // in SetUp.
    CPlayerProfile& Profile() { return *m_Profiles.GetCurrentProfile(); }
    // Calls the listener directly and not through the core's queue, so the handler has run when
    // Send returns.
    void Send(const char* event, const char* parameters = "")
    {
        m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    }
    // Gives null when the window is of another class than T. The tests dereference the result at
    // once, so name and T must fit what SetUp created.
    template <class T>
    static T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(GetGUIElementMap().FindWnd(name.c_str()));
    }

    CGUICore* m_Core = nullptr;
    CPropertyDataBalancing* m_SavedBalancing = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
    CPlayerProfiles m_Profiles {nullptr};
    CMainMenuListener* m_Menu = nullptr;
    CGUIWndButton* m_NoEmblem = nullptr;
    CGUIWndProgressBar* m_Medals = nullptr;
};

} // namespace

// The darker a channel, the more it is lifted: 0x00 becomes 0x32, 0x64 becomes 0x83, 0xC8 becomes
// 0xD3 and 0xFF stays. The last case mixes channels to show that they do not affect each other,
// with alpha 0x12 carried over.
TEST(FadePlayerColorTest, EachChannelIsFadedTowardsGreyAndTheAlphaKept)
{
    EXPECT_EQ(FadePlayerColor(0x00000000u), 0x00323232u);
    EXPECT_EQ(FadePlayerColor(0xFF646464u), 0xFF838383u);
    EXPECT_EQ(FadePlayerColor(0x80C8C8C8u), 0x80D3D3D3u);
    EXPECT_EQ(FadePlayerColor(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(FadePlayerColor(0x12FF0064u), 0x12FF3283u);
}

TEST_F(MainMenuCharacterTest, TheColourTabOffersFreeAndBoughtColoursInTwentySlots)
{
    Send("UPDATE_PROFILE_CHARACTER_DATA");
    // Index 1 costs 50 and is not activated, so the offer is 0 and then 2 to 20, which fills the
    // twenty slots. Index 21 is free as well but finds no slot.
    std::vector<int32> expected {0};
    for (int32 k = 2; k <= 20; ++k)
        expected.push_back(k);
    EXPECT_EQ(m_Menu->GetOfferedColors(), expected);
    // The chosen colour (index 0) in slot 1, the others faded.
    EXPECT_TRUE(Find<CGUIWndButton>("MAIN_MENU_PROFILE_COLOR_BUTTON1")->IsToggled());
    EXPECT_EQ(Find<CGUIWndLabel>("MAIN_MENU_PROFILE_COLOR_BACKGROUND1")->GetSettings().m_Color, 0xFFB4905Eu);
    EXPECT_FALSE(Find<CGUIWndButton>("MAIN_MENU_PROFILE_COLOR_BUTTON2")->IsToggled());
    EXPECT_EQ(Find<CGUIWndLabel>("MAIN_MENU_PROFILE_COLOR_BACKGROUND2")->GetSettings().m_Color, FadePlayerColor(0xFF000014u));
    // The name label runs opposite to the toggle state: disabled for the chosen slot, enabled for
    // the others.
    EXPECT_FALSE(Find<CGUIWndLabel>("MAIN_MENU_PROFILE_COLOR_NAME1")->IsEnabled());
    EXPECT_TRUE(Find<CGUIWndLabel>("MAIN_MENU_PROFILE_COLOR_NAME2")->IsEnabled());
    // No medal in the table: the bar is full.
    EXPECT_EQ(m_Medals->GetValue(), 1000);

    // Bought: the priced colour takes its place, the last free one drops out.
    Profile().m_ColorActivations.insert(1);
    Send("UPDATE_PROFILE_CHARACTER_DATA");
    // The offer is now 0 to 19: index 1 moved into second place and pushed 20 off the end, as the
    // limit of twenty stays.
    ASSERT_EQ(m_Menu->GetOfferedColors().size(), 20u);
    EXPECT_EQ(m_Menu->GetOfferedColors()[1], 1);
    EXPECT_EQ(m_Menu->GetOfferedColors().back(), 19);
}

TEST_F(MainMenuCharacterTest, AColourChoiceChangesAnAuthenticProfileOnlyToAnOfferedOtherColour)
{
    Send("UPDATE_PROFILE_CHARACTER_DATA");
    // Slot 2 offers index 2 (index 1 has a price).
    Send("SELECT_COLOR", "1");
    // The parameter is a place in the offered list and not a colour index: place 1 holds colour 2,
    // and that is what the profile stores.
    EXPECT_EQ(Profile().m_ColorIndex, 2);
    EXPECT_TRUE(Profile().m_Unsaved);
    // The changed profile must still be authentic, or the choices that follow would be refused for
    // the wrong reason.
    EXPECT_TRUE(IsProfileAuthentic(&Profile()));
    EXPECT_TRUE(Find<CGUIWndButton>("MAIN_MENU_PROFILE_COLOR_BUTTON2")->IsToggled());

    // Cleared so that the loop can tell a refused choice from one that marks the profile again.
    Profile().m_Unsaved = false;
    Profile().m_OnlineChange = false;
    // 1 is the colour already chosen, 20 is the first place past the twenty offered, 99 lies
    // further out and -1 below the list.
    for (const char* index : {"1", "20", "99", "-1"}) {
        Send("SELECT_COLOR", index);
        EXPECT_EQ(Profile().m_ColorIndex, 2) << index;
        EXPECT_FALSE(Profile().m_Unsaved) << index;
    }
    // An edited profile keeps its colour.
    Profile().m_Name = CZQStringW(u"Edited");
    // 0 would be a valid other colour, so the refusal comes from the edited name alone.
    Send("SELECT_COLOR", "0");
    EXPECT_EQ(Profile().m_ColorIndex, 2);
}

TEST_F(MainMenuCharacterTest, OnlyActivatedEmblemsAreOfferedAndMinusOneClearsTheEmblem)
{
    Send("UPDATE_PROFILE_CHARACTER_DATA");
    // The list holds icon GUIDs, and the chosen one goes into m_SymbolGUID as it is. 0 there means
    // no emblem and goes with the toggled no-emblem button.
    EXPECT_EQ(m_Menu->GetOfferedEmblems(), std::vector<int32> {44001});
    EXPECT_TRUE(m_NoEmblem->IsToggled());

    Send("SELECT_EMBLEM", "0");
    EXPECT_EQ(Profile().m_SymbolGUID, 44001);
    EXPECT_FALSE(m_NoEmblem->IsToggled());
    // The priced one is not offered: index 1 is outside the list.
    Send("SELECT_EMBLEM", "1");
    EXPECT_EQ(Profile().m_SymbolGUID, 44001);

    // Here -1 is a valid choice, unlike in SELECT_COLOR, where it changes nothing.
    Send("SELECT_EMBLEM", "-1");
    EXPECT_EQ(Profile().m_SymbolGUID, 0);
    EXPECT_TRUE(m_NoEmblem->IsToggled());
    EXPECT_TRUE(IsProfileAuthentic(&Profile()));
}
