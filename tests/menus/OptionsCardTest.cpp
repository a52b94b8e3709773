// The options card's pages on the main-menu listener: the common page, the
// graphics page with its working copy and the render hand-over, the sound
// page, the interface page and the key configuration, each against a
// recording host (the main control's side) and the windows of the card.

#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/MainMenuOptionsValues.h"
#include "menus/mainmenu/PopupApplyGraphicsSettings.h"

#include "app/InitFile.h"
#include "app/KeyFunctionTable.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "gui/widgets/ToolTipManager.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
#include "platform/WideString.h"
#include "sound/SoundManager.h"

#include "tests/data/PropertyDataTestSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Plays the main control for the listener. The tests fill m_Modes, m_Capabilities and
// m_MultisampleNames before a page is built, and the getters hand them out. Calls in the other
// direction are appended to lists, so a test can check how often a call came as well as its
// values.
class COptionsHost : public CMainMenuHost
{
public:
    // One ApplyScreenSettings call. The members stand in the order of the parameters, because the
    // record is filled from a braced list and a swapped width and height would still compile.
    struct SScreenChange {
        int32 m_Width, m_Height;
        bool m_Windowed;
        int32 m_Depth;
        bool m_Restore;
    };
    void RequestQuitQuestion() override {}
    void SetReturnToCampaign() override {}
    void SetReturnToPresets() override {}
    void ApplyScreenSettings(int32 width, int32 height, bool windowed, int32 depth, bool restore) override
    {
        m_ScreenChanges.push_back({width, height, windowed, depth, restore});
    }
    void ResetKeyBindings() override { ++m_KeyResets; }
    void GetDisplayModes(std::vector<SMainMenuDisplayMode>& modes) const override { modes = m_Modes; }
    void GetRenderCapabilities(int32 (&capabilities)[kRenderCapabilityCount]) const override
    {
        // A built-in array can not be assigned, so the values go over one by one; the reference
        // parameter fixes the size at compile time.
        for (int32 k = 0; k < kRenderCapabilityCount; ++k)
            capabilities[k] = m_Capabilities[k];
    }
    void GetMultisampleModeNames(std::vector<std::string>& names) const override { names = m_MultisampleNames; }
    void SetGamma(float gamma) override { m_Gammas.push_back(gamma); }
    void SetRenderSettings(const RenderSettingsRecord& record) override { m_Records.push_back(record); }

    std::vector<SScreenChange> m_ScreenChanges;
    int32 m_KeyResets = 0;
    std::vector<SMainMenuDisplayMode> m_Modes;
    // Zeroed, so a capability that a test does not set counts as missing on the device.
    int32 m_Capabilities[kRenderCapabilityCount] = {};
    std::vector<std::string> m_MultisampleNames;
    std::vector<float> m_Gammas;
    std::vector<RenderSettingsRecord> m_Records;
};

// Cuts each character to one byte. That is enough for the ASCII texts compared here, such as
// "1280x1024 @ 60 Hz"; a character beyond that range would be mangled.
std::string Narrow(const CZQStringW& text)
{
    std::string out;
    for (int32 i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

class OptionsCardFixture : public ::testing::Test
{
protected:
    // The order matters: the core comes first, then the events and windows registered with it,
    // then the balancing data, settings and profile, and the listener last. When an ASSERT fails
    // here, gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        // The screen object is shared by the tests of the process, so TearDown sets the mode back
        // to 1.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
// Gives each event name of the list the id kMenuID + number, so that Send can address the listener
// by name.
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    m_Core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        CGUIWnd* desktop = m_Core->GetDesktop();
        // Besides being the menu's frame, this window later serves as a sender that is not one of
        // the key buttons.
        m_Frame = new CGUIWndFrame(CGUIWndCreateParams("MAIN_MENU"), CGUIWndFrame::Params{}, desktop);
        // Every window of the options card, buttons as toggle buttons in
        // one group per family, as the dialog makes them.
#define QUOR_TEST_NAMED(member, type, name, page) \
    if (std::string(#page) == "OPTIONS")          \
        Add<type>(name, nullptr);
// Makes the windows stem + first up to and including stem + last, and uses the stem as the group
// name. The page is compared at run time, so entries of other pages create no window, yet their
// types are still compiled.
#define QUOR_TEST_ARRAY(member, type, stem, first, last, page) \
    if (std::string(#page) == "OPTIONS")                        \
        for (int32 n = first; n <= last; ++n)                   \
            Add<type>((std::string(stem) + std::to_string(n)).c_str(), stem);
// For families whose names are not numbered in the list: the names come one by one, and the start
// ship group is fixed.
#define QUOR_TEST_ARRAY_NAMES(member, type, page, ...)   \
    if (std::string(#page) == "OPTIONS")                 \
        for (const char* name : {__VA_ARGS__})           \
            Add<type>(name, "MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP");
        QUOR_MAIN_MENU_NAMED_ELEMENTS(QUOR_TEST_NAMED)
        QUOR_MAIN_MENU_ELEMENT_ARRAYS(QUOR_TEST_ARRAY, QUOR_TEST_ARRAY_NAMES)
#undef QUOR_TEST_NAMED
#undef QUOR_TEST_ARRAY
#undef QUOR_TEST_ARRAY_NAMES
        m_Popup = new CGUIWndFrame(CGUIWndCreateParams("POPUP_APPLY_GRAPHICS_SETTINGS"), CGUIWndFrame::Params{},
                                   desktop);
        // Hidden at the start, so a visible popup later proves that closing the graphics page
        // showed it.
        m_Popup->SetVisible(false, false, true);

        // The bindable key functions (row 2 unlisted, rows past 4 empty),
        // the filter, and the achievements of the two start ships.
        m_SavedGUIBalancing = g_pGUIBalancing;
        // The two globals outlive the fixture, so their old values are kept for TearDown.
        m_SavedBalancing = g_pBalancing;
        // Owns the groups that the two globals point into below. It must live until TearDown has
        // put the old pointers back.
        m_Data = std::make_unique<CPropertyDataContainer>(nullptr, false);
        // Builds one row of the key function list. The text ids passed in run from 500 to 503, so
        // a label showing 502 can have come from the third row alone.
        const auto item = [](const char* function, int32 async, int32 text) {
            return "<Item><Function>" + std::string(function) + "</Function><AsyncKey>" + std::to_string(async) +
                   "</AsyncKey><ConsoleBinding>0</ConsoleBinding><MenuText>" + std::to_string(text) +
                   "</MenuText></Item>";
        };
        // The rows are addressed from zero in the key tests: 0 is KD_ESCAPE, 2 is KD_SPEEDUP_GAME,
        // 3 is KD_SLOWDOWN_GAME. SNAPSHOT is the one filtered key, which the capture test expects
        // to be refused.
        ReadGroups(*m_Data, "<GUIBalancing><OptionsKeyFunction>" + item("KD_ESCAPE", 1, 500) +
                                item("KD_NONE", 0, 501) + item("KD_SPEEDUP_GAME", 1, 502) +
                                item("KD_SLOWDOWN_GAME", 1, 503) +
                                "</OptionsKeyFunction><OptionsKeyFilter><Item><Key>SNAPSHOT</Key></Item>"
                                "</OptionsKeyFilter></GUIBalancing><Balancing><SpecialGUIDS>"
                                "<SilverShipAchievement>7001</SilverShipAchievement>"
                                "<GoldenShipAchievement>7002</GoldenShipAchievement></SpecialGUIDS></Balancing>");
        g_pGUIBalancing = m_Data->GetGUIBalancing();
        g_pBalancing = m_Data->GetBalancing();
        ASSERT_NE(g_pGUIBalancing, nullptr);
        ASSERT_NE(g_pBalancing, nullptr);

        m_Settings.SetDefaults();
        // The process id keeps test processes that run side by side out of each other's folder.
        // TearDown removes it, so an Engine.ini found by a test was written by that test.
        m_Folder = fs::temp_directory_path() / ("quor_options_" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        // Sends the saving of settings into the temporary folder, where the tests look for the
        // file.
        m_Settings.m_FilePath = CZQStringW(Platform::Utf8ToUtf16((m_Folder / "Engine.ini").string().c_str()).c_str());

        // The profile at index 1 is made the current one, so Profile() returns the object that the
        // option handlers change.
        m_Profiles.m_Profiles[1].m_ProfileID = 1;
        m_Profiles.m_CurrentProfileID = 1;
        // Created after the windows and data it works with, and for the same reason deleted first
        // in TearDown.
        m_Menu = new CMainMenuListener();
        m_Menu->SetHost(&m_Host);
        m_Menu->SetProfileList(&m_Profiles);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the listener goes before the windows it works on, and the windows
        // go before the core whose desktop is their parent.
        delete m_Menu;
        delete m_Popup;
        delete m_Frame;
        for (CGUIWnd* window : m_Windows)
            delete window;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        // Must happen here, while m_Data still exists. The container is destroyed with the fixture
        // after TearDown, and the globals would otherwise point into freed memory.
        g_pGUIBalancing = m_SavedGUIBalancing;
        g_pBalancing = m_SavedBalancing;
        // With an error code remove_all does not throw, so a folder that can not be deleted does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }

    // The element lists are expanded for the types of every page, because the page check is an
    // ordinary if. A type that can not be built from a name alone therefore has to compile here,
    // and the constexpr branch turns its call into nothing.
    template <class T>
    void Add(const char* name, const char* group)
    {
        if constexpr (std::is_constructible_v<T, const char*>)
            AddWindow<T>(name, group);
    }
    template <class T>
    void AddWindow(const char* name, const char* group)
    {
        T* window = new T(name);
        m_Core->GetDesktop()->AddChild(window);
        if constexpr (std::is_same_v<T, CGUIWndButton>) {
            // Without the toggle flag the tests could not read the chosen option of a family
            // through IsToggled.
            window->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
            if (group != nullptr)
                window->SetGroup(group);
        }
        // 101 steps give the positions 0 to 100, the range that the volume and gamma conversions
        // work with.
        if constexpr (std::is_same_v<T, CGUIWndSlider>)
            window->SetStepCount(101);
        window->SetVisible(true, false, true);
        // Remembered for TearDown, which deletes the windows made here; m_Frame and m_Popup are
        // deleted separately.
        m_Windows.push_back(window);
    }
    template <class T>
    T* Window(const std::string& name)
    {
        return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name.c_str()));
    }
    CGUIWndButton* Button(const std::string& name) { return Window<CGUIWndButton>(name); }
    // The index of the toggled button of a family of k buttons (numbered
    // from first), -1 when none is.
    int32 Toggled(const std::string& stem, int32 first, int32 count)
    {
        // The result counts from zero whatever the first number is: BUTTON2 of a family starting
        // at 1 gives 1. A second toggled button turns the result into -2 and further ones leave it
        // there, so a group with two choices does not pass for a single one.
        int32 found = -1;
        for (int32 k = 0; k < count; ++k)
            if (Button(stem + std::to_string(first + k))->IsToggled())
                found = found == -1 ? k : -2;
        return found;
    }
    // Delivers an event straight to the listener and returns its answer. The sender matters for
    // SETKEYCONFIG, where the clicked button tells which row is meant; other events can leave it
    // null.
    int32 Send(const char* event, const char* parameters = "", CGUIWnd* sender = nullptr)
    {
        return m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters),
                                         CGUIEventContext(0, 0, sender, nullptr));
    }
    CPlayerProfile& Profile() { return m_Profiles.m_Profiles[1]; }
    // Called before an action whose marking is checked, so that a flag left by an earlier step can
    // not satisfy the test.
    void ClearProfileFlags()
    {
        Profile().m_Unsaved = false;
        Profile().m_OnlineChange = false;
    }

    // Not owned through this pointer; DeleteGUICore in TearDown frees the core.
    CGUICore* m_Core = nullptr;
    CPropertyDataGUIBalancing* m_SavedGUIBalancing = nullptr;
    CPropertyDataBalancing* m_SavedBalancing = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Data;
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndFrame* m_Popup = nullptr;
    std::vector<CGUIWnd*> m_Windows;
    CInitFile m_Settings;
    CPlayerProfiles m_Profiles{nullptr};
    // A member rather than a local of SetUp, because the listener keeps using it until it is
    // deleted in TearDown.
    COptionsHost m_Host;
    CMainMenuListener* m_Menu = nullptr;
    fs::path m_Folder;
};

// --- Conversions ------------------------------------------------------------------------------

TEST(OptionsCommonValuesTest, VolumeAndGammaConversionsAtTheirBounds)
{
    struct SVolume {
        int32 m_Volume, m_Slider;
    };
    // The pairs fit a clamp to 0..999 followed by a whole division by ten: 9 gives 0, 10 gives 1,
    // and 5000 becomes 999 and gives 99. Position 100 is therefore not reached from a volume.
    for (const SVolume& c : {SVolume{0, 0}, SVolume{999, 99}, SVolume{10, 1}, SVolume{9, 0}, SVolume{-5, 0},
                             SVolume{5000, 99}, SVolume{500, 50}}) {
        SCOPED_TRACE(c.m_Volume);
        EXPECT_EQ(OptionsValues::VolumeToSlider(c.m_Volume), c.m_Slider);
    }
    struct SSlider {
        int32 m_Slider, m_Volume;
    };
    // The way back scales by 999/100 and drops the fraction: 50 gives 499.5 and so 499, 1 gives
    // 9.99 and so 9. The two conversions are not exact inverses, since 100 becomes 999 and 999
    // becomes 99.
    for (const SSlider& c : {SSlider{0, 0}, SSlider{50, 499}, SSlider{100, 999}, SSlider{1, 9}, SSlider{-3, 0},
                             SSlider{250, 999}}) {
        SCOPED_TRACE(c.m_Slider);
        EXPECT_EQ(OptionsValues::SliderToVolume(c.m_Slider), c.m_Volume);
    }
    // Compared bit by bit, because a comparison with tolerance would accept a neighbouring step,
    // and that could move a stored gamma to another slider position.
    EXPECT_EQ(std::bit_cast<uint32_t>(OptionsValues::GammaStep()), 0x3C75BF6Bu);
    // Gamma starts at 0.5 and one step is about 0.015, so 1.0 lies 33.3 steps up and is shown at
    // 33.
    EXPECT_EQ(OptionsValues::GammaToSlider(1.0f), 33);
    EXPECT_EQ(OptionsValues::GammaToSlider(0.5f), 0);
    EXPECT_EQ(OptionsValues::GammaToSlider(0.1f), 0);
    EXPECT_EQ(OptionsValues::GammaToSlider(7.0f), 100);
    EXPECT_FLOAT_EQ(OptionsValues::SliderToGamma(100), 1.999925f);
    // The top position has to survive storing and reading back; a result just under 100 that was
    // cut off would show 99.
    EXPECT_EQ(OptionsValues::GammaToSlider(OptionsValues::SliderToGamma(100)), 100);
    EXPECT_FLOAT_EQ(OptionsValues::SliderToGamma(0), 0.5f);
    // Position 100 gives 1.999925, but a position far beyond the range ends at 2.0: the upper
    // limit applies to the gamma value and not to the position.
    EXPECT_FLOAT_EQ(OptionsValues::SliderToGamma(1000), 2.0f);
    EXPECT_FLOAT_EQ(OptionsValues::SliderToGamma(-50), 0.5f);
}

// --- Common page ----------------------------------------------------------------------------

using OptionsCommonTest = OptionsCardFixture;

// Setting one of the four levels has to bring the same number back from GetQualityLevel and select
// that combo entry. The custom label appears when the current values match no preset.
TEST_F(OptionsCommonTest, QualityLevelsShowTheComboEntryOrTheCustomLabel)
{
    CGUIWndComboBox* combo = Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_COMMON_QUALITY_COMBO");
    // The test supplies the four entries itself, since SetSelection needs rows to select.
    for (int32 i = 0; i < 4; ++i)
        combo->AddItem(CZQStringW("q"), 0);
    CGUIWndLabel* custom = Window<CGUIWndLabel>("MAIN_MENU_OPTIONS_COMMON_CUSTOM_QUALITY_LABEL");
    for (int32 level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        m_Settings.SetQualityLevel(level);
        ASSERT_EQ(m_Settings.GetQualityLevel(), level);
        m_Menu->BuildCommonOptionsPage();
        EXPECT_EQ(combo->GetSelection(), level);
        EXPECT_FALSE(custom->IsVisible());
    }
    // One changed value is enough to leave the presets: the level becomes 4, which has no combo
    // entry, so the selection is cleared and the label shown.
    m_Settings.SetQualityValue(16, m_Settings.GetQualityValue(16) + 7);
    m_Menu->BuildCommonOptionsPage();
    EXPECT_EQ(m_Settings.GetQualityLevel(), 4);
    EXPECT_EQ(combo->GetSelection(), -1);
    EXPECT_TRUE(custom->IsVisible());
}

// A mode is offered from 900 wide and 720 high, which is why 899x720 and 900x719 are in the list
// as near misses.
TEST_F(OptionsCommonTest, OnlyLargeModesAreOfferedAndTheLastMatchIsSelected)
{
    struct SCase {
        const char* m_Name;
        std::vector<SMainMenuDisplayMode> m_Modes;
        int32 m_RefreshRate, m_Width, m_Height;
        std::vector<std::string> m_Texts;
        int32 m_Selected;
    };
    // A refresh rate of 0 accepts any rate, so both 1280x1024 modes match and the later row 1
    // wins; with 60 asked for, row 0 is the match. When nothing matches, row 0 is selected, and an
    // empty list leaves -1.
    const SCase cases[] = {
        {"two refresh rates, any rate", {{1280, 1024, 60}, {1280, 1024, 75}}, 0, 1280, 1024,
         {"1280x1024 @ 60 Hz", "1280x1024 @ 75 Hz"}, 1},
        {"a rate asked for", {{1280, 1024, 60}, {1280, 1024, 75}}, 60, 1280, 1024,
         {"1280x1024 @ 60 Hz", "1280x1024 @ 75 Hz"}, 0},
        {"small modes left out, no match", {{800, 600, 60}, {899, 720, 60}, {900, 719, 60}, {900, 720, 60}}, 0, 800,
         600, {"900x720 @ 60 Hz"}, 0},
        {"empty list", {}, 0, 1024, 768, {}, -1},
    };
    CGUIWndComboBox* combo = Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_COMMON_RESOLUTION_COMBO");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_Host.m_Modes = c.m_Modes;
        m_Settings.m_RefreshRate = c.m_RefreshRate;
        m_Settings.m_ScreenXSize = c.m_Width;
        m_Settings.m_ScreenYSize = c.m_Height;
        // The combo is the same one for the four cases, so rows left over from the case before
        // would show up in the row count.
        m_Menu->BuildCommonOptionsPage();
        ASSERT_EQ(combo->GetListbox()->GetRowCount(), static_cast<int32>(c.m_Texts.size()));
        // The offered modes have to stay in step with the combo rows, because the selected row is
        // later used as the index into this list.
        EXPECT_EQ(m_Menu->GetOfferedDisplayModes().size(), c.m_Texts.size());
        for (size_t i = 0; i < c.m_Texts.size(); ++i)
            EXPECT_EQ(Narrow(combo->GetListbox()->GetCellText(static_cast<int32>(i), 0)), c.m_Texts[i]);
        EXPECT_EQ(combo->GetSelection(), c.m_Selected);
    }
}

TEST_F(OptionsCommonTest, ChoosingAModeWritesTheSettingsAndChangesTheScreen)
{
    m_Host.m_Modes = {{1024, 768, 60}, {1600, 1200, 85}};
    // Format 1 is windowed. This is why the screen change below is expected with the windowed flag
    // set and a depth of 0.
    m_Settings.m_ScreenFormat = 1;
    m_Menu->BuildCommonOptionsPage();
    Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_COMMON_RESOLUTION_COMBO")->SetSelection(1);
    EXPECT_EQ(Send("SET_DISPLAY_RESOLUTION"), 1);
    EXPECT_EQ(m_Settings.m_ScreenXSize, 1600);
    EXPECT_EQ(m_Settings.m_ScreenYSize, 1200);
    EXPECT_EQ(m_Settings.m_RefreshRate, 85);
    // Exactly one change: the new size and rate must reach the host together and not in separate
    // calls.
    ASSERT_EQ(m_Host.m_ScreenChanges.size(), 1u);
    EXPECT_EQ(m_Host.m_ScreenChanges[0].m_Width, 1600);
    EXPECT_TRUE(m_Host.m_ScreenChanges[0].m_Windowed);
    EXPECT_EQ(m_Host.m_ScreenChanges[0].m_Depth, 0);
    EXPECT_TRUE(m_Host.m_ScreenChanges[0].m_Restore);
    // Nothing selected: an index outside the list changes nothing.
    Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_COMMON_RESOLUTION_COMBO")->SetSelection(-1);
    // The event still counts as handled, although neither the settings nor the screen change.
    EXPECT_EQ(Send("SET_DISPLAY_RESOLUTION"), 1);
    EXPECT_EQ(m_Host.m_ScreenChanges.size(), 1u);
    EXPECT_EQ(m_Settings.m_ScreenXSize, 1600);
}

TEST_F(OptionsCommonTest, ScreenModeValuesAndTheGammaSliderFollowingTheMode)
{
    struct SCase {
        int32 m_Before, m_Value, m_After;
        bool m_Windowed;
    };
    CGUIWndSlider* gamma = Window<CGUIWndSlider>("MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER");
    m_Settings.m_ScreenDepth = 32;
    // The event value is the button number and runs opposite to the stored format: button 1 stores
    // 0 for full screen, button 0 stores 1 for windowed. Values such as 2 and 7 keep the stored
    // format, yet the screen settings are still handed to the host.
    for (const SCase& c : {SCase{1, 1, 0, false}, SCase{0, 0, 1, true}, SCase{0, 2, 0, false}, SCase{1, 7, 1, true}}) {
        SCOPED_TRACE(c.m_Value);
        m_Settings.m_ScreenFormat = c.m_Before;
        // Emptied for each case, so the size check below counts the calls of this case alone.
        m_Host.m_ScreenChanges.clear();
        EXPECT_EQ(Send("SET_SCREEN_MODE", std::to_string(c.m_Value).c_str()), 1);
        EXPECT_EQ(m_Settings.m_ScreenFormat, c.m_After);
        ASSERT_EQ(m_Host.m_ScreenChanges.size(), 1u);
        EXPECT_EQ(m_Host.m_ScreenChanges[0].m_Windowed, c.m_Windowed);
        // The configured depth of 32 is passed on for full screen; a window gets 0.
        EXPECT_EQ(m_Host.m_ScreenChanges[0].m_Depth, c.m_Windowed ? 0 : 32);
        EXPECT_EQ(Toggled("MAIN_MENU_OPTIONS_COMMON_SCREEN_MODE_BUTTON", 0, 2), c.m_Windowed ? 0 : 1);
        // The gamma slider can be used in full screen only, and it has to follow the mode at once,
        // without the page being opened again.
        EXPECT_EQ(gamma->IsEnabled(), !c.m_Windowed);
    }
}

TEST_F(OptionsCommonTest, AutosaveValuesAndTheRepairTo30)
{
    struct SCase {
        int32 m_Stored, m_Button, m_After;
        bool m_Marked;
    };
    // The allowed values 0, 15, 30 and 60 belong to buttons 0 to 3. Anything else, like 45 or -1,
    // is replaced by 30 in the profile itself. That counts as a change to be saved, while just
    // showing a good value must not mark the profile.
    for (const SCase& c : {SCase{0, 0, 0, false}, SCase{15, 1, 15, false}, SCase{30, 2, 30, false},
                           SCase{60, 3, 60, false}, SCase{45, 2, 30, true}, SCase{-1, 2, 30, true}}) {
        SCOPED_TRACE(c.m_Stored);
        Profile().m_Options[0] = c.m_Stored;
        // Without this the mark set by the repair of 45 would let the case of -1 pass even if it
        // marked nothing.
        ClearProfileFlags();
        m_Menu->BuildCommonOptionsPage();
        EXPECT_EQ(Toggled("MAIN_MENU_OPTIONS_COMMON_AUTOSAVE_BUTTON", 0, 4), c.m_Button);
        EXPECT_EQ(Profile().m_Options[0], c.m_After);
        EXPECT_EQ(Profile().m_Unsaved, c.m_Marked);
    }
}

TEST_F(OptionsCommonTest, GammaSliderReachesTheSettingsAndTheDevice)
{
    CGUIWndSlider* gamma = Window<CGUIWndSlider>("MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER");
    m_Settings.m_Gamma = 1.0f;
    m_Settings.m_ScreenFormat = 0;
    m_Menu->BuildCommonOptionsPage();
    EXPECT_EQ(gamma->GetValue(), 33);
    gamma->SetValue(100, false);
    // The parameter is deliberately no number: the handler takes the position from the slider,
    // here 100, which gives 1.999925.
    EXPECT_EQ(Send("SET_GAMMA", "x"), 1);
    EXPECT_FLOAT_EQ(m_Settings.m_Gamma, 1.999925f);
    ASSERT_EQ(m_Host.m_Gammas.size(), 1u);
    EXPECT_FLOAT_EQ(m_Host.m_Gammas[0], 1.999925f);
    m_Menu->BuildCommonOptionsPage();
    EXPECT_EQ(gamma->GetValue(), 100);
    // A gamma out of range from the file is shown clamped.
    m_Settings.m_Gamma = 9.0f;
    m_Menu->BuildCommonOptionsPage();
    EXPECT_EQ(gamma->GetValue(), 100);
}

TEST_F(OptionsCommonTest, QualityPresetCopiesThePresetAndSaveWritesTheFile)
{
    CGUIWndComboBox* combo = Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_COMMON_QUALITY_COMBO");
    for (int32 i = 0; i < 4; ++i)
        combo->AddItem(CZQStringW("q"), 0);
    // Choosing entry 1 must copy the whole column of preset 1 into the current column, so the two
    // are compared as complete vectors.
    combo->SetSelection(1);
    EXPECT_EQ(Send("SET_GRAPHICS_QUALITY"), 1);
    EXPECT_EQ(m_Settings.m_Presets[CInitFile::kCurrentColumn], m_Settings.m_Presets[1]);
    // No game runs: nothing goes to the renderer.
    EXPECT_TRUE(m_Host.m_Records.empty());
    combo->SetSelection(-1);
    // A copy and not a reference, as the column itself could be changed by the event that follows.
    const std::vector<int32> before = m_Settings.m_Presets[CInitFile::kCurrentColumn];
    EXPECT_EQ(Send("SET_GRAPHICS_QUALITY"), 1);
    EXPECT_EQ(m_Settings.m_Presets[CInitFile::kCurrentColumn], before);
    EXPECT_EQ(Send("SAVE_SETTINGS"), 1);
    EXPECT_TRUE(fs::exists(m_Folder / "Engine.ini"));
}

// --- Graphics page -------------------------------------------------------------------------

using OptionsGraphicsTest = OptionsCardFixture;

// Each case lists the working copy entries that one call has to write as pairs of index and value.
// The whole copy is compared afterwards, so a write to some other entry fails as well.
TEST_F(OptionsGraphicsTest, SetGraphicsOptionForEveryName)
{
    struct SCase {
        const char* m_Name;
        int32 m_Value;
        std::vector<std::pair<int32, int32>> m_Entries;
    };
    // Several names do not store their value as it is. NORMAL_MAPPING spreads three choices over
    // entries 10 and 11, TEXTURE_QUALITY is stored reversed (0 becomes 2), WATER_QUALITY is stored
    // one higher in entry 19 and turns on entry 14 at value 2, and ATMO_SCATTERING 1 is stored as
    // 2.
    const SCase cases[] = {
        {"ATOC", 1, {{0, 1}}},
        {"POST_EFFECTS", 2, {{12, 2}}},
        {"NORMAL_MAPPING", 0, {{10, 0}, {11, 0}}},
        {"NORMAL_MAPPING", 1, {{10, 1}, {11, 0}}},
        {"NORMAL_MAPPING", 2, {{10, 1}, {11, 1}}},
        {"SHADOW_QUALITY", 2, {{16, 2}}},
        {"TEXTURE_QUALITY", 0, {{18, 2}}},
        {"TEXTURE_QUALITY", 2, {{18, 0}}},
        {"OBJECT_QUALITY", 1, {{9, 1}}},
        {"EFFECTS_QUALITY", 2, {{5, 2}}},
        {"CLOTH_QUALITY", 1, {{4, 1}}},
        {"TERRAIN_QUALITY", 2, {{17, 2}}},
        {"WATER_QUALITY", 0, {{19, 1}, {14, 0}}},
        {"WATER_QUALITY", 2, {{19, 3}, {14, 1}}},
        {"WATER_REFLECTIONS", 1, {{13, 1}}},
        {"WATER_REFRACTIONS", 1, {{14, 1}}},
        {"ATMO_SCATTERING", 1, {{15, 2}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_Name) + " " + std::to_string(c.m_Value));
        Send("OPEN_OPTIONS_GRAPHICS_DIALOG");
        // Taken after opening the page, so the comparison does not depend on the default settings.
        std::vector<int32> expected = m_Menu->GetGraphicsWorkingCopy();
        // Refractions start off so that the water's forcing shows.
        m_Menu->SetGraphicsOption(CZQString("WATER_REFRACTIONS"), 0);
        expected[14] = 0;
        m_Menu->SetGraphicsOption(CZQString(c.m_Name), c.m_Value);
        for (const auto& [index, value] : c.m_Entries)
            expected[static_cast<size_t>(index)] = value;
        EXPECT_EQ(m_Menu->GetGraphicsWorkingCopy(), expected);
    }
    // Unknown names, other case, and normal-mapping values outside 0 to 2.
    const std::vector<int32> before = m_Menu->GetGraphicsWorkingCopy();
    // Names are matched exactly, including their case. An unknown one is ignored and does not fall
    // back to some option.
    for (const char* name : {"atoc", "VSYNC", "", "SHADOWS"})
        m_Menu->SetGraphicsOption(CZQString(name), 1);
    m_Menu->SetGraphicsOption(CZQString("NORMAL_MAPPING"), 3);
    m_Menu->SetGraphicsOption(CZQString("NORMAL_MAPPING"), -1);
    EXPECT_EQ(m_Menu->GetGraphicsWorkingCopy(), before);
}

TEST_F(OptionsGraphicsTest, EnablingFollowsTheCapabilities)
{
    const std::string stem = "MAIN_MENU_OPTIONS_GRAPHICS_";
    // The enabled states of BUTTON1 to BUTTON<count> of one family, in order.
    auto enabled = [&](const std::string& group, int32 count) {
        std::vector<bool> out;
        for (int32 k = 1; k <= count; ++k)
            out.push_back(Button(stem + group + "_BUTTON" + std::to_string(k))->IsEnabled());
        return out;
    };
    // A device that supports little, and shadows 2 read from the settings.
    for (int32& c : m_Host.m_Capabilities)
        c = 0;
    m_Host.m_Capabilities[4] = 1;  // shadows
    m_Host.m_Capabilities[1] = 2;  // water
    m_Host.m_Capabilities[3] = 1;  // refraction
    m_Host.m_Capabilities[12] = 1; // normal mapping, no parallax
    m_Host.m_Capabilities[15] = 1; // alpha to coverage
    m_Host.m_Capabilities[10] = 2; // scattering
    // More than the device offers on purpose: the page has to show the stored choice as toggled
    // although its button is disabled.
    m_Settings.SetQualityValue(16, 2);
    m_Settings.SetQualityValue(19, 1);
    // Antialiasing off overrides capability 15, so the alpha to coverage buttons stay disabled on
    // a device that supports it.
    m_Settings.SetQualityValue(2, 0);
    Send("OPEN_OPTIONS_GRAPHICS_DIALOG");
    // Shadow buttons begin at value 0, so capability 1 enables the first two.
    EXPECT_EQ(enabled("SHADOW_QUALITY", 3), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Button(stem + "SHADOW_QUALITY_BUTTON3")->IsToggled());
    // Capability 0 disables the whole family, the button for off included.
    EXPECT_EQ(enabled("POST_EFFECTS", 3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(enabled("NORMAL_MAPPING", 3), (std::vector<bool>{true, true, false}));
    // Water buttons begin at value 1, so capability 2 enables two buttons here, not three as the
    // counting for shadows would give.
    EXPECT_EQ(enabled("WATER_QUALITY", 4), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(enabled("WATER_REFRACTIONS", 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(enabled("ATMO_SCATTERING", 2), (std::vector<bool>{true, true}));
    // Antialiasing off: alpha to coverage can not be chosen.
    EXPECT_EQ(enabled("ATOC", 2), (std::vector<bool>{false, false}));
    // Water button 3: refractions forced on, both refraction buttons disabled.
    m_Host.m_Capabilities[1] = 4;
    // The parameter holds the option name and the value, split at the semicolon. Value 2 is the
    // third button and is stored as 3 in entry 19.
    EXPECT_EQ(Send("SET_GRAPHICS_OPTION", "WATER_QUALITY;2"), 1);
    EXPECT_EQ(m_Menu->GetGraphicsWorkingCopy()[19], 3);
    EXPECT_EQ(m_Menu->GetGraphicsWorkingCopy()[14], 1);
    EXPECT_EQ(enabled("WATER_REFRACTIONS", 2), (std::vector<bool>{false, false}));
    EXPECT_TRUE(Button(stem + "WATER_REFRACTIONS_BUTTON2")->IsToggled());
    // Toggled counts from zero, so 2 stands for BUTTON3.
    EXPECT_EQ(Toggled(stem + "WATER_QUALITY_BUTTON", 1, 4), 2);
}

TEST_F(OptionsGraphicsTest, CombosForAnisotropyAndAntialiasing)
{
    CGUIWndComboBox* anisotropic = Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_GRAPHICS_ANISOTROPIC_COMBO");
    CGUIWndComboBox* antialiasing = Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_GRAPHICS_ANTIALIASING_COMBO");
    struct SCase {
        int32 m_Capability;
        std::vector<std::string> m_Levels;
        bool m_Enabled;
    };
    // A capability of n gives n - 1 levels, each twice the one before: 4 gives 2x, 4x and 8x. With
    // 1 there is no level to choose and the combo is disabled.
    for (const SCase& c : {SCase{1, {}, false}, SCase{2, {"2x"}, true}, SCase{4, {"2x", "4x", "8x"}, true},
                           SCase{5, {"2x", "4x", "8x", "16x"}, true}}) {
        SCOPED_TRACE(c.m_Capability);
        m_Host.m_Capabilities[14] = c.m_Capability;
        m_Menu->BuildGraphicsOptionsPage();
        // One row more than there are levels, because a first row stands ahead of them; the level
        // texts therefore start at row 1.
        ASSERT_EQ(anisotropic->GetListbox()->GetRowCount(), static_cast<int32>(c.m_Levels.size()) + 1);
        for (size_t i = 0; i < c.m_Levels.size(); ++i)
            EXPECT_EQ(Narrow(anisotropic->GetListbox()->GetCellText(static_cast<int32>(i) + 1, 0)), c.m_Levels[i]);
        EXPECT_EQ(anisotropic->IsEnabled(), c.m_Enabled);
    }
    // Without mode names the combo has to be empty and disabled. The rebuild also has to remove
    // the rows of an earlier build.
    m_Host.m_MultisampleNames = {};
    m_Menu->BuildGraphicsOptionsPage();
    EXPECT_EQ(antialiasing->GetListbox()->GetRowCount(), 0);
    EXPECT_FALSE(antialiasing->IsEnabled());
    m_Host.m_MultisampleNames = {"None", "2 samples", "4 samples"};
    m_Menu->BuildGraphicsOptionsPage();
    ASSERT_EQ(antialiasing->GetListbox()->GetRowCount(), 3);
    EXPECT_EQ(Narrow(antialiasing->GetListbox()->GetCellText(2, 0)), "4 samples");
    EXPECT_TRUE(antialiasing->IsEnabled());
    // Antialiasing set back to off takes alpha to coverage with it.
    m_Menu->SetGraphicsOption(CZQString("ATOC"), 1);
    antialiasing->SetSelection(0);
    // The value 5 is passed to show that it is not used: the setting comes from the combo, whose
    // selection is 0.
    m_Menu->SetGraphicsOption(CZQString("ANTIALIASING"), 5);
    EXPECT_EQ(m_Menu->GetGraphicsWorkingCopy()[2], 0);
    EXPECT_EQ(m_Menu->GetGraphicsWorkingCopy()[0], 0);
}

TEST_F(OptionsGraphicsTest, ThePopupOnlyWhenLeavingTheOpenPageWithChanges)
{
    // Open and closed without changes, and a value changed back.
    Send("OPEN_OPTIONS_GRAPHICS_DIALOG");
    Send("CLOSE_OPTIONS_GRAPHICS_DIALOG");
    EXPECT_FALSE(m_Popup->IsVisible());
    Send("OPEN_OPTIONS_GRAPHICS_DIALOG");
    // The value is read before the change so that it can be put back exactly, whatever the default
    // is.
    const int32 shadows = m_Menu->GetGraphicsWorkingCopy()[16];
    Send("SET_GRAPHICS_OPTION", "SHADOW_QUALITY;0");
    Send("SET_GRAPHICS_OPTION", ("SHADOW_QUALITY;" + std::to_string(shadows)).c_str());
    // The popup depends on whether the values differ at the time of closing. Two changes that
    // cancel out must not bring it up.
    Send("CLOSE_OPTIONS_GRAPHICS_DIALOG");
    EXPECT_FALSE(m_Popup->IsVisible());
    // A change: the popup; the second close shows nothing more.
    Send("OPEN_OPTIONS_GRAPHICS_DIALOG");
    // Sends the opposite of the stored value, so this is a real change with either default.
    Send("SET_VSYNC", m_Settings.m_RE_VSync != 0 ? "0" : "1");
    EXPECT_TRUE(m_Menu->IsGraphicsPageOpen());
    Send("CLOSE_OPTIONS_GRAPHICS_DIALOG");
    EXPECT_TRUE(m_Popup->IsVisible());
    EXPECT_FALSE(m_Menu->IsGraphicsPageOpen());
    // Hidden by hand, so the check after the second close shows whether that close brought it up
    // again. The page is no longer open by then, although the change was not applied.
    m_Popup->SetVisible(false, false, true);
    Send("CLOSE_OPTIONS_GRAPHICS_DIALOG");
    EXPECT_FALSE(m_Popup->IsVisible());
}

TEST_F(OptionsGraphicsTest, ApplyMovesTheWorkingCopyIntoTheSettingsAndWritesTheFile)
{
    // Both settings get a known start that differs from what is chosen below; otherwise the checks
    // after applying could pass without anything being copied.
    m_Settings.SetQualityValue(18, 1);
    m_Settings.m_RE_VSync = 0;
    Send("OPEN_OPTIONS_GRAPHICS_DIALOG");
    Send("SET_GRAPHICS_OPTION", "TEXTURE_QUALITY;0");
    Send("SET_VSYNC", "1");
    // Only the working copy changed.
    EXPECT_NE(m_Settings.GetQualityValue(18), 2);
    // Called directly, so this test does not depend on the popup; the way through the popup has
    // its own test.
    m_Menu->ApplyGraphicsSettings();
    EXPECT_EQ(m_Settings.GetQualityValue(18), 2);
    EXPECT_EQ(m_Settings.m_RE_VSync, 1);
    EXPECT_TRUE(fs::exists(m_Folder / "Engine.ini"));
}

TEST_F(OptionsGraphicsTest, ThePopupsApplyEventAppliesTheWorkingCopy)
{
    // The listener side of the popup, separate from the fixture's m_Popup, which is just the
    // window.
    CPopupApplyGraphicsSettings popup;
    popup.SetMainMenu(m_Menu);
    // This event is registered under the popup's own id, as it does not belong to the range
    // counted from kMenuID.
    m_Core->RegisterEvent("APPLY_GRAPHICS_SETTINGS", CPopupApplyGraphicsSettings::kEventApply, false);
    m_Settings.SetQualityValue(16, 0);
    Send("OPEN_OPTIONS_GRAPHICS_DIALOG");
    Send("SET_GRAPHICS_OPTION", "SHADOW_QUALITY;2");
    // An event the popup does not know gives -1 and must leave the settings as they are.
    EXPECT_EQ(popup.OnListenerMessage(CGUIListenerMessage("OTHER_EVENT", ""), CGUIEventContext()), -1);
    EXPECT_NE(m_Settings.GetQualityValue(16), 2);
    EXPECT_EQ(popup.OnListenerMessage(CGUIListenerMessage("APPLY_GRAPHICS_SETTINGS", ""), CGUIEventContext()), 1);
    EXPECT_EQ(m_Settings.GetQualityValue(16), 2);
}

using ApplyRenderSettingsTest = OptionsCardFixture;

TEST_F(ApplyRenderSettingsTest, TheRecordFieldByFieldThenTheScreenChange)
{
    // Distinct values in use for the twenty keys.
    for (int32 k = 0; k < CInitFile::kQualityValueCount; ++k)
        m_Settings.SetQualityValue(k, 100 + k);
    // These three values do not belong to the twenty quality keys. They differ from each other and
    // from 100 to 119, so a mix-up in the record shows.
    m_Settings.m_RE_Cloud = 1;
    m_Settings.m_RE_Framebuffer_Refraction = 7;
    m_Settings.m_RE_TerrainRenderMode = 3;
    m_Settings.m_ScreenFormat = 0;
    m_Settings.m_ScreenDepth = 32;
    m_Menu->ApplyRenderSettings();
    ASSERT_EQ(m_Host.m_Records.size(), 1u);
    const RenderSettingsRecord& r = m_Host.m_Records[0];
    // Antialiasing, water, reflection, refraction, shadows, force, terrain,
    // texture manager, lighting, borderline, scattering, post effects, normal
    // and parallax mapping, anisotropic, alpha to coverage, influence, cloth, effects.
    const int32 order[19] = {2, 19, 13, 14, 16, 6, 17, 18, 7, 3, 15, 12, 10, 11, 1, 0, 8, 4, 5};
    // order[i] is the quality key expected in record field i, and key k holds 100 + k. Field 4 has
    // to be 116, for example, because order[4] is 16.
    for (int32 i = 0; i < 19; ++i)
        EXPECT_EQ(r.m_Settings[i], 100 + order[i]) << i;
    EXPECT_EQ(r.m_Settings[19], 1);
    EXPECT_EQ(r.m_Settings[20], 7);
    EXPECT_EQ(r.m_Settings[21], 3);
    // Key 9 is the one key missing from the order above; it goes into this separate word.
    EXPECT_EQ(r.m_Word22, 109);
    EXPECT_EQ(r.m_Word23, -1);
    // None of these were set by the test: they are fixed values of the record, not settings.
    const float floats[6] = {60.0f, 40.0f, 30.0f, 3600.0f, 1600.0f, 900.0f};
    for (int32 i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(r.m_Floats[i], floats[i]);
    // The screen change is part of the same call. Format 0 is full screen, so the configured depth
    // of 32 is passed on.
    ASSERT_EQ(m_Host.m_ScreenChanges.size(), 1u);
    EXPECT_FALSE(m_Host.m_ScreenChanges[0].m_Windowed);
    EXPECT_EQ(m_Host.m_ScreenChanges[0].m_Depth, 32);
}

// --- Sound page -------------------------------------------------------------------------------

// A sound manager on a recording back end whose thread steps run here.
class OptionsSoundTest : public OptionsCardFixture
{
protected:
    void SetUp() override
    {
        OptionsCardFixture::SetUp();
        // The clock and the back end are members, so they exist before SetUp and after TearDown
        // and cover both GetInstance(true) calls.
        CSoundManager::GetInstance(true);
    }
    void TearDown() override
    {
        // Before the base class takes the core and the windows away, in the reverse order of
        // SetUp.
        CSoundManager::GetInstance(true);
        OptionsCardFixture::TearDown();
    }
    // Uses EXPECT and not ASSERT, because a function that returns a value can not use gtest's
    // fatal checks.
    CSoundManager& Started()
    {
        CSoundManager& sound = *CSoundManager::GetInstance();
        EXPECT_TRUE(sound.InitSoundSystem(1, 0, 1));
        EXPECT_TRUE(sound.StartBackEnd(0, 1));
        return sound;
    }

    // Has to be declared before m_ScopedClock, which takes its address. Members are destroyed in
    // reverse order, so the scope ends while the clock still exists.
    CManualClock m_Clock{5000};
    Platform::CScopedClock m_ScopedClock{&m_Clock};
    ScopedRecordingBackEnd m_BackEnd;
};

TEST_F(OptionsSoundTest, SetVolumeNamesInOrderAndAnUnknownName)
{
    CSoundManager& sounds = Started();
    struct SCase {
        const char* m_Name;
        const char* m_Slider;
        // -1 stands for the master volume, which is read through its own getter; the other numbers
        // are sound groups.
        int32 m_Group;
        int32 CInitFile::*m_Key;
    };
    const SCase cases[] = {
        {"MAIN", "MAIN_MENU_OPTIONS_COMMON_MAIN_VOLUME_SLIDER", -1, &CInitFile::m_VolumeMain},
        {"SPEECH", "MAIN_MENU_OPTIONS_SOUND_SLIDER_SPEECH", 2, &CInitFile::m_VolumeSpeech},
        {"ATMO", "MAIN_MENU_OPTIONS_SOUND_SLIDER_ATMO", 3, &CInitFile::m_VolumeAmbiente},
        {"MUSIC", "MAIN_MENU_OPTIONS_SOUND_SLIDER_MUSIC", 0, &CInitFile::m_VolumeMusic},
        {"SFX", "MAIN_MENU_OPTIONS_SOUND_SLIDER_SFX", 1, &CInitFile::m_VolumeSound},
        {"MSG", "MAIN_MENU_OPTIONS_SOUND_SLIDER_MSG", 4, &CInitFile::m_VolumeMsg},
        {"GUI", "MAIN_MENU_OPTIONS_SOUND_SLIDER_GUI", 5, &CInitFile::m_VolumeAck},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // The main slider rises with the volume, so 50 gives 499. The group sliders run the other
        // way: position 0 is the loudest and gives 999, position 100 gives 0.
        Window<CGUIWndSlider>(c.m_Slider)->SetValue(c.m_Group < 0 ? 50 : 0, false);
        EXPECT_EQ(Send("SET_VOLUME", c.m_Name), 1);
        // Carries out the requested volume change on this thread. Without it the manager's getters
        // below could still return the old volume.
        sounds.ThreadStep();
        const int32 expected = c.m_Group < 0 ? 499 : 999;
        EXPECT_EQ(m_Settings.*c.m_Key, expected);
        EXPECT_EQ(c.m_Group < 0 ? sounds.GetMasterVolume() : sounds.GetVolume(c.m_Group), expected);
        Window<CGUIWndSlider>(c.m_Slider)->SetValue(100, false);
        Send("SET_VOLUME", c.m_Name);
        EXPECT_EQ(m_Settings.*c.m_Key, c.m_Group < 0 ? 999 : 0);
    }
    m_Settings.m_VolumeMain = 123;
    // Position 10 would store 99, so an unchanged 123 proves that the wrongly written names were
    // ignored, although the event still returns 1.
    Window<CGUIWndSlider>("MAIN_MENU_OPTIONS_COMMON_MAIN_VOLUME_SLIDER")->SetValue(10, false);
    EXPECT_EQ(Send("SET_VOLUME", "main"), 1);
    EXPECT_EQ(Send("SET_VOLUME", "VOICE"), 1);
    EXPECT_EQ(m_Settings.m_VolumeMain, 123);
}

TEST_F(OptionsSoundTest, PageWithoutDriversAndTheDisplayNames)
{
    // No back end: no driver list.
    m_Menu->BuildSoundOptionsPage();
    CGUIWndComboBox* combo = Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_SOUND_DRIVER_COMBO");
    EXPECT_EQ(combo->GetListbox()->GetRowCount(), 0);
    EXPECT_EQ(combo->GetSelection(), -1);
    const CGUITextElementState* label =
        Window<CGUIWndLabel>("MAIN_MENU_OPTIONS_SOUND_DRIVER_LABEL")->GetTextElement().GetState();
    EXPECT_TRUE(label == nullptr || label->m_Literal.IsEmpty());
    // An unlisted name is shown as it is; a listed one through its text.
    EXPECT_EQ(Narrow(m_Menu->GetSoundDriverDisplayName(CZQString("Quadraphonic"))), "Quadraphonic");
    // The table links driver names to text ids. Its size and one entry are pinned, so a removed or
    // shifted row is noticed.
    ASSERT_EQ(std::size(CMainMenuListener::kSoundDriverTextTable), 12u);
    EXPECT_STREQ(CMainMenuListener::kSoundDriverTextTable[5].first, "SRS Circle Surround");
    EXPECT_EQ(CMainMenuListener::kSoundDriverTextTable[5].second, 123372);
}

TEST_F(OptionsSoundTest, DriverListSlidersAndTheDriverChange)
{
    CSoundManager& sounds = Started();
    // Group 0 is music and group 2 is speech, set to the two ends of the range.
    sounds.SetGroupVolume(0, 999);
    sounds.SetGroupVolume(2, 0);
    sounds.ThreadStep();
    m_Menu->BuildSoundOptionsPage();
    // Music at 999 is shown at 1 (position 0 is loudest), speech at 0 at 100.
    EXPECT_EQ(Window<CGUIWndSlider>("MAIN_MENU_OPTIONS_SOUND_SLIDER_MUSIC")->GetValue(), 1);
    // The position is 100 minus the converted volume: 999 converts to 99 and is shown at 1, 0 is
    // shown at 100. A full volume is therefore not shown at position 0.
    EXPECT_EQ(Window<CGUIWndSlider>("MAIN_MENU_OPTIONS_SOUND_SLIDER_SPEECH")->GetValue(), 100);
    CGUIWndComboBox* combo = Window<CGUIWndComboBox>("MAIN_MENU_OPTIONS_SOUND_DRIVER_COMBO");
    std::vector<CSpeakerConfigurationInfo> drivers;
    sounds.GetDriverNames(drivers);
    ASSERT_FALSE(drivers.empty());
    ASSERT_EQ(combo->GetListbox()->GetRowCount(), static_cast<int32>(drivers.size()));
    EXPECT_EQ(combo->GetSelection(), sounds.GetDriver());
    // Each entry keeps its driver's index; choosing the last restarts the back end with it.
    const int32 last = static_cast<int32>(drivers.size()) - 1;
    // Starts at -1, so a row without stored data can not pass for driver 0.
    int32 data = -1;
    combo->GetListbox()->GetItemData(last, data);
    EXPECT_EQ(data, last);
    combo->SetSelection(last);
    // Has to come before the event, because the event restarts the sound system on the recording
    // back end.
    m_BackEnd.Prepare();
    EXPECT_EQ(Send("SET_SOUND_DRIVER"), 1);
    EXPECT_NE(sounds.GetBackEnd(), nullptr);
    EXPECT_EQ(m_Settings.m_SoundDriver, last);
    EXPECT_EQ(sounds.GetDriver(), last);
}

// --- Interface page ---------------------------------------------------------------------------

using OptionsInterfaceTest = OptionsCardFixture;

// Option 5, the tool tip delay, is left out here: its value comes from a slider and it has its own
// test below.
TEST_F(OptionsInterfaceTest, EveryHandlerStoresItsOptionAndMarksTheProfile)
{
    struct SCase {
        const char* m_Event;
        int32 m_Key;
    };
    const SCase cases[] = {{"SET_AUTOSAVE", 0},       {"SET_MOUSE_SCROLL", 1},          {"SET_RIGHT_CLICK_MENU", 2},
                           {"SET_CONTEXT_MENU", 3},   {"SET_ACTION_BARS", 4},           {"SET_COMBAT_DETAILS", 6},
                           {"SET_INFO_LAYER_VISIBILITY", 7}, {"SET_START_TIPS", 8}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Event);
        ClearProfileFlags();
        // 5 is outside the choices of the pages but is stored unchanged; these handlers do not
        // check the range.
        EXPECT_EQ(Send(c.m_Event, "5"), 1);
        EXPECT_EQ(Profile().m_Options[c.m_Key], 5);
        EXPECT_TRUE(Profile().m_Unsaved);
        EXPECT_TRUE(Profile().m_OnlineChange);
    }
    // Action bars 5: stored; the page toggles no button, so the one the
    // earlier builds toggled (for 0) stays.
    EXPECT_EQ(Toggled("MAIN_MENU_OPTIONS_INTERFACE_ACTIONBARS_BUTTON", 1, 3), 2);
    Send("SET_ACTION_BARS", "1");
    // The action bar buttons count down: value 0 belongs to BUTTON3 and value 1 to BUTTON2, which
    // Toggled reports as 2 and 1.
    EXPECT_EQ(Toggled("MAIN_MENU_OPTIONS_INTERFACE_ACTIONBARS_BUTTON", 1, 3), 1);
    Send("SET_MOUSE_SCROLL", "0");
    EXPECT_EQ(Toggled("MAIN_MENU_OPTIONS_INTERFACE_MOUSE_SCROLL_BUTTON", 1, 2), 1);
}

TEST_F(OptionsInterfaceTest, NewProfileShowsTheOffButtons)
{
    m_Menu->BuildInterfaceOptionsPage();
    const std::string stem = "MAIN_MENU_OPTIONS_INTERFACE_";
    // In these pairs BUTTON2 stands for off, so the expected position counted from zero is 1.
    for (const char* group : {"MOUSE_SCROLL", "RIGHT_CLICK_MENU", "CONTEXT_MENU", "COMBAT_DETAILS", "START_TIPS"})
        EXPECT_EQ(Toggled(stem + group + "_BUTTON", 1, 2), 1) << group;
    EXPECT_EQ(Toggled(stem + "ACTIONBARS_BUTTON", 1, 3), 2);
    EXPECT_EQ(Toggled(stem + "INFO_LAYER_BUTTON", 1, 3), 2);
    EXPECT_TRUE(Button(stem + "STARTSHIP_BUTTON1")->IsToggled());
    EXPECT_TRUE(Button(stem + "HELPER_QUESTS_BUTTON2")->IsToggled());
}

TEST_F(OptionsInterfaceTest, ToolTipDelayAndHelperQuests)
{
    CGUIWndSlider* slider = Window<CGUIWndSlider>("MAIN_MENU_OPTIONS_INTERFACE_TOOLTIP_DELAY");
    // Has to come before SetValue, since the 101 steps set by the fixture would not reach 2500.
    slider->SetStepCount(3000);
    slider->SetValue(2500, false);
    EXPECT_EQ(Send("SET_TOOLTIP_DELAY"), 1);
    // The slider runs against the delay: 3000 - 2500 gives 500.
    EXPECT_EQ(Profile().m_Options[5], 500);
    EXPECT_EQ(CToolTipManager::GetShowDelay(), 500u);
    Profile().m_Options[5] = 0;
    m_Menu->BuildInterfaceOptionsPage();
    // A delay of 0 would need position 3000, but 3000 steps end at 2999.
    EXPECT_EQ(slider->GetValue(), 2999);
    // The delay belongs to the class and not to an object, so it is put back for the tests that
    // follow.
    CToolTipManager::SetShowDelay(CToolTipManager::kDefaultShowDelay);

    Profile().m_HelperQuestsEnabled = true;
    ClearProfileFlags();
    // 7 is not a valid choice and must not mark the profile; the 0 sent next is a real change and
    // does.
    Send("SET_HELPER_QUESTS", "7");
    EXPECT_FALSE(Profile().m_Unsaved);
    Send("SET_HELPER_QUESTS", "0");
    EXPECT_FALSE(Profile().m_HelperQuestsEnabled);
    EXPECT_TRUE(Profile().m_Unsaved);
}

TEST_F(OptionsInterfaceTest, CloudsGoThroughTheRenderHandOver)
{
    EXPECT_EQ(Send("SET_CLOUDS", "1"), 1);
    EXPECT_EQ(m_Settings.m_RE_Cloud, 1);
    // The clouds setting is sent on at once as a full render record, where it sits in field 19.
    ASSERT_EQ(m_Host.m_Records.size(), 1u);
    EXPECT_EQ(m_Host.m_Records[0].m_Settings[19], 1);
    EXPECT_TRUE(Button("MAIN_MENU_OPTIONS_INTERFACE_CLOUDS_BUTTON1")->IsToggled());
    Send("SET_CLOUDS", "0");
    EXPECT_TRUE(Button("MAIN_MENU_OPTIONS_INTERFACE_CLOUDS_BUTTON2")->IsToggled());
}

// --- Keys -----------------------------------------------------------------------------------

class OptionsKeysTest : public OptionsCardFixture
{
protected:
    void SetUp() override
    {
        OptionsCardFixture::SetUp();
        // The row numbers used below depend on exactly these four rows, so a failure to read the
        // data stops here.
        ASSERT_EQ(g_GUIBalancing->GetOptionsKeyFunctions().size(), 4u);
        m_Table.AddFromText("KD_ESCAPE", 0, "ESCAPE");
        m_Table.AddFromText("KD_SPEEDUP_GAME", 0, "ADD");
        m_Table.AddFromText("KD_SLOWDOWN_GAME", 0, "SUBTRACT");
        // Has a key but no row on the page. It shows what happens when a key of a function the
        // player can not see is taken.
        m_Table.AddFromText("KD_HIDDEN", 0, "F9");
    }
    CKeyDef KeyOf(const char* text) { return CKeyDef(CZQString(text)); }
    int32 Status() { return Window<CGUIWndLabel>("OPTION_CONTROLS_LABEL")->GetTextElement().GetTextGUID(); }
    // Does what a click on a key button does. Rows count from zero and button names from one, so
    // row 2 is OPTION_CONTROLS_KEYBUTTON3, which belongs to KD_SPEEDUP_GAME.
    void Capture(int32 row)
    {
        Send("SETKEYCONFIG", "", Button("OPTION_CONTROLS_KEYBUTTON" + std::to_string(row + 1)));
    }
    // The name of the key a function has in the table, or "-" when it has none, so that a lost
    // binding can be compared like the others.
    std::string Bound(const char* function)
    {
        const CKeyFunction* binding = m_Table.FindKeyOfFunction(function);
        return binding != nullptr ? binding->KeyDef.GetInternalName().GetString() : std::string("-");
    }

    CKeyFunctionTable m_Table;
};

TEST_F(OptionsKeysTest, FillShowsListedRowsOnly)
{
    EXPECT_EQ(Send("FILLKEYOPTIONS"), 1);
    // Row 2 is the unlisted one, and rows 5 and 6 have no data behind them.
    const bool shown[6] = {true, false, true, true, false, false};
    for (int32 i = 0; i < 6; ++i)
        EXPECT_EQ(Window<CGUIWndLabel>("OPTION_CONTROLS_KEY" + std::to_string(i + 1))->IsVisible(), shown[i]) << i;
    EXPECT_EQ(Status(), 1630002);
    EXPECT_EQ(Window<CGUIWndLabel>("OPTION_CONTROLS_KEYLABEL3")->GetTextElement().GetTextGUID(), 502);
}

TEST_F(OptionsKeysTest, CaptureStepsAgainstTheTableAndTheProfile)
{
    // The steps share one table and build on each other. The speed-up function goes from ADD to F5
    // and then to SUBTRACT, which leaves the slow-down function without a key until the last step
    // gives it F9. Reordering the steps changes the expected bindings.
    struct SStep {
        const char* m_Name;
        int32 m_Row;
        const char* m_Key;
        int32 m_Status;
        bool m_StillCapturing;
        const char* m_Speedup;
        const char* m_Slowdown;
    };
    const SStep steps[] = {
        {"escape ends the capture", 2, "ESCAPE", 1630002, false, "ADD", "SUBTRACT"},
        {"a filtered key keeps it", 2, "SNAPSHOT", 1630006, true, "ADD", "SUBTRACT"},
        {"three keys keep it", 2, "CONTROL SHIFT A", 1630007, true, "ADD", "SUBTRACT"},
        {"a free key", 2, "F5", 1630004, false, "F5", "SUBTRACT"},
        {"the row's own key", 2, "F5", 1630004, false, "F5", "SUBTRACT"},
        // Without its localised name the taken key's message is not shown.
        {"a key of another listed function", 2, "SUBTRACT", 1630004, false, "SUBTRACT", "-"},
        {"a key of an unlisted function", 3, "F9", -1, false, "SUBTRACT", "F9"},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.m_Name);
        Capture(s.m_Row);
        ASSERT_TRUE(m_Menu->IsKeyCaptureActive());
        // The text shown while the page waits for a key; each step must pass through it.
        EXPECT_EQ(Status(), 1630003);
        EXPECT_TRUE(Button("OPTION_CONTROLS_KEYBUTTON" + std::to_string(s.m_Row + 1))->IsToggled());
        m_Menu->OnKeyCaptured(KeyOf(s.m_Key));
        EXPECT_EQ(Status(), s.m_Status);
        EXPECT_EQ(m_Menu->IsKeyCaptureActive(), s.m_StillCapturing);
        EXPECT_EQ(Bound("KD_SPEEDUP_GAME"), s.m_Speedup);
        EXPECT_EQ(Bound("KD_SLOWDOWN_GAME"), s.m_Slowdown);
        // Ends the captures that a refused key left open, so the next step starts from the idle
        // state.
        Send("CANCELKEYCONFIG");
        EXPECT_FALSE(m_Menu->IsKeyCaptureActive());
    }
    // Its F9 was given away in the last step, although no row of the page shows this function.
    EXPECT_EQ(Bound("KD_HIDDEN"), "-");
    // The profile keeps the listed functions' bindings, each the key its
    // function has in the table (in the profile's stored key text).
    std::vector<std::string> layout;
    for (const SProfileKeyBinding& binding : Profile().m_KeyboardLayout) {
        CKeyDef stored;
        // The profile has its own key text, so it is parsed back and compared by internal name.
        // Text that does not parse becomes "?" and fails the comparison.
        const bool parsed = CKeyDef::ParseKeyText(CZQString(binding.m_Binding.GetString()), stored);
        layout.push_back(std::string(binding.m_Function.GetString()) + "=" +
                         (parsed ? stored.GetInternalName().GetString() : "?"));
    }
    EXPECT_EQ(layout, (std::vector<std::string>{"KD_ESCAPE=ESCAPE", "KD_SPEEDUP_GAME=SUBTRACT", "KD_SLOWDOWN_GAME=F9"}));
    EXPECT_TRUE(Profile().m_Unsaved);
}

TEST_F(OptionsKeysTest, ResetReloadsTheDefaultsAndAnUnknownSourceOnlyEndsTheCapture)
{
    Capture(0);
    // The sender is the frame and not a key button, so the running capture ends and no new one
    // starts.
    Send("SETKEYCONFIG", "", m_Frame);
    EXPECT_FALSE(m_Menu->IsKeyCaptureActive());
    EXPECT_EQ(Send("RESETKEYCONFIG"), 1);
    EXPECT_EQ(m_Host.m_KeyResets, 1);
    // The host here just counts the reset and leaves the table alone, so the three listed
    // functions still have keys and are written to the profile.
    EXPECT_EQ(Profile().m_KeyboardLayout.size(), 3u);
}

TEST(KeyFunctionTableOptionsTest, SetKeyBindingDropsBothOldPairs)
{
    CKeyFunctionTable table;
    table.AddFromText("A_FN", 0, "F1");
    table.AddFromText("B_FN", 0, "F2");
    CKeyFunction binding;
    binding.FunctionName = "A_FN";
    binding.KeyDef = CKeyDef(CZQString("F2"));
    binding.AsyncFunction = true;
    // A_FN moves from F1 to F2, which belongs to B_FN. Both old pairs have to go, or F2 would
    // start two functions and F1 would still start A_FN.
    table.SetKeyBinding(binding);
    EXPECT_EQ(table.FindKeyOfFunction("B_FN"), nullptr);
    EXPECT_EQ(table.FindFunctionOfKey(CKeyDef(CZQString("F1"))), nullptr);
    ASSERT_NE(table.FindFunctionOfKey(CKeyDef(CZQString("F2"))), nullptr);
    EXPECT_STREQ(table.FindFunctionOfKey(CKeyDef(CZQString("F2")))->FunctionName.GetString(), "A_FN");
}

TEST(KeyFunctionTableOptionsTest, KeyMapSkipsLinesWithoutNameOrKey)
{
    const fs::path file = fs::temp_directory_path() / ("quor_keymap_" + std::to_string(::getpid()) + ".ini");
    {
        // Written in its own block, so the stream is flushed and closed before the file is loaded.
        std::ofstream out(file);
        // One line for each case: no name, a good line, an unknown key, blanks around name and
        // key, and no equals sign. The two usable lines give the expected count of 2.
        out << "=F1\nKD_GOOD=F3\nKD_BAD=NOSUCHKEY\n  KD_SPACED = F4 \nno equals here\n";
    }
    CKeyFunctionTable table;
    // Loading still succeeds: a bad line is skipped and does not reject the file.
    ASSERT_TRUE(table.LoadKeyMap(file.string().c_str(), 0));
    EXPECT_EQ(table.GetLayout(0)->GetCount(), 2u);
    EXPECT_NE(table.FindKeyOfFunction("KD_GOOD"), nullptr);
    EXPECT_NE(table.FindKeyOfFunction("KD_SPACED"), nullptr);
    EXPECT_EQ(table.FindKeyOfFunction("KD_BAD"), nullptr);
    fs::remove(file);
}
} // namespace
