// The main menu's load/save card, its actions and the game start: what the
// handlers write into the global create parameters and the savegames
// folder, and what they show on the card.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/GameCreateParameters.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "online/OnlineServices.h"
#include "platform/WideString.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Runs the main menu listener's savegame card and game start on real windows and real savegame
// files in a test folder, with a host that records requests instead of carrying them out. The
// fixture registers the menu's events, writes the slot templates, builds the named windows and
// makes profile 3 current. A test writes savegames, opens the card in a mode, sends events as a
// button would, then checks the slots, the host's records or g_GameCreateParameters. Those
// parameters, the GUI core and the delayed-action keeper are process-wide, so setup and teardown
// both deal with them.
CZQStringW Wide(const std::string& text)
{
    return CZQStringW(Platform::Utf8ToUtf16(text.c_str()).c_str());
}

std::string Narrow(const CZQStringW& text)
{
    return Platform::Utf16ToUtf8(text.GetString());
}

// The file name of a path joined with either separator.
std::string FileName(const std::string& path)
{
    // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, so a bare name comes
    // back whole.
    return path.substr(path.find_last_of("/\\") + 1);
}

// The toggle flag is added to the flags the create parameters already carry, so the button can
// toggle from its construction on. It is handed to its parent, and no test deletes it.
CGUIWndButton* ToggleButton(const char* name, CGUIWnd* parent)
{
    CGUIWndCreateParams settings(name);
    settings.m_Flags |= CGUIWndButton::kFlagToggleButton;
    return new CGUIWndButton(settings, CGUIWndButton::Params{}, parent);
}

// Stands in for the game behind the menu. Loads, saves, popups and shutdowns are recorded, so a
// test can check how often a request came as well as what it asked for. Load and save report
// success, which lets the menu carry on as after an accepted request.
class CCardHost : public CMainMenuHost
{
public:
    void RequestQuitQuestion() override {}
    void SetReturnToCampaign() override {}
    void SetReturnToPresets() override {}
    CZQStringW GetSavegamesFolder() const override { return Wide(m_Folder.string()); }
    bool LoadSavegame(const CZQStringW& path) override
    {
        m_Loads.push_back(Narrow(path));
        return true;
    }
    bool RequestSaveGame(const CZQStringW& name) override
    {
        // Only the name is kept and no file is written, so whatever happens to files in a save
        // test is the menu's own doing.
        m_Saves.push_back(Narrow(name));
        return true;
    }
    void ShowPopupInfo(int32 textId) override { m_Popups.push_back(textId); }
    void RequestGameShutdown() override { ++m_Shutdowns; }
    fs::path m_Folder;
    std::vector<std::string> m_Loads;
    std::vector<std::string> m_Saves;
    std::vector<int32> m_Popups;
    int32 m_Shutdowns = 0;
};

// Each name gets a template file of its own in SetUp. The tests tell which action a slot's button
// offers by comparing its template index with the element ID of one of these names.
const char* const kTemplates[] = {
    "MAIN_MENU_SAVEGAME_SLOT",         "MAIN_MENU_SAVEGAME_SLOT_BUTTON",  "MAIN_MENU_SAVEGAME_SLOT_TEXT",
    "MAIN_MENU_SAVEGAME_SLOT_DETAILS", "MAIN_MENU_SAVEGAME_SLOT_SCREENSHOT", "MAIN_MENU_SAVEGAME_SLOT_ICON",
    "MAIN_MENU_SAVEGAME_SLOT_WARN_ICON_TEMPLATE", "MAIN_MENU_SAVEGAME_SLOT_LOAD", "MAIN_MENU_SAVEGAME_SLOT_SAVEAS",
    "MAIN_MENU_SAVEGAME_SLOT_DELETE",  "MAIN_MENU_SAVEGAME_SLOT_SAVE",
};

class SavegameCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
// Expands the menu's own event list and uses just the number and the name of each entry. The
// registered number is the menu base plus the handler number, so an event added to the list is
// known here without a change to the fixture.
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    m_Core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        CancelDelayedAction();
        m_Folder = QuorTest::NewTestFolder("quor-savegame-card");
        // The templates: the slot buttons toggle; the others only mark their window.
        for (const char* name : kTemplates) {
            const std::string id = name;
            const fs::path file = m_Folder / "templates" / (id + ".tpl");
            const bool toggles = id == "MAIN_MENU_SAVEGAME_SLOT_BUTTON";
            QuorTest::WriteTextFile(file, "<TEMPLATE>\n<ACCESSID>" + id + "</ACCESSID>\n" +
                                              (toggles ? "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" : "") + "</TEMPLATE>\n");
            auto record = std::make_unique<CGUIWndTemplate>();
            // strncpy writes no terminator when the text fills the whole count, so the copy stops
            // one byte short and never overwrites the last byte of the array.
            std::strncpy(record->m_AccessID, name, CGUIWndTemplate::kNameSize - 1);
            std::strncpy(record->m_FilePath, file.string().c_str(), CGUIWndTemplate::kPathSize - 1);
            // The map gets a plain pointer while m_Templates keeps ownership. The records
            // therefore have to live until TearDown calls ClearTemplates.
            GetGUIElementMap().AddTemplate(name, record.get(), false);
            m_Templates.push_back(std::move(record));
        }
        fs::create_directories(m_Folder / "savegames");
        CGUIWnd* desktop = m_Core->GetDesktop();
        m_Frame = new CGUIWndFrame(CGUIWndCreateParams("MAIN_MENU"), CGUIWndFrame::Params{}, desktop);
        new CGUIWndCardLayout(CGUIWndCreateParams("MAIN_MENU_CARD_LAYOUT"), CGUIWndCardLayout::Params{}, m_Frame);
        m_Box = new CGUIWndBoxLayout(CGUIWndCreateParams("SAVEGAME_LAYOUT"), CGUIWndBoxLayout::Params{}, m_Frame);
        m_EmptySlot = new CGUIWndLabel(CGUIWndCreateParams("SAVEGAME_EMPTY_SLOT"), CGUIWndLabel::Params{}, m_Frame);
        m_EmptyButton =
            new CGUIWndButton(CGUIWndCreateParams("SAVEGAME_EMPTY_SLOT_BUTTON"), CGUIWndButton::Params{}, m_EmptySlot);
        // Applied by name, so the template must already be in the map. It makes this button a
        // toggle like those of the listed slots, which the selection relies on.
        m_EmptyButton->ApplyTemplateByName("MAIN_MENU_SAVEGAME_SLOT_BUTTON");
        m_SaveButton =
            new CGUIWndButton(CGUIWndCreateParams("SAVEGAME_EMPTY_SLOT_SAVE"), CGUIWndButton::Params{}, m_EmptySlot);
        m_SaveButton->ApplyTemplateByName("MAIN_MENU_SAVEGAME_SLOT_SAVE");
        m_Field = new CGUIWndEditfield(CGUIWndCreateParams("SAVEGAME_FILENAME"), CGUIWndEditfield::Params{}, m_EmptySlot);
        m_Other = new CGUIWndButton(CGUIWndCreateParams("SOME_OTHER_BUTTON"), CGUIWndButton::Params{}, m_Frame);
        m_Host.m_Folder = m_Folder / "savegames";
        m_Profiles = std::make_unique<CPlayerProfiles>(nullptr);
        // The current profile is set directly, without SelectProfile. Savegames written for
        // profile 3 are therefore the player's own, and those for any other number are foreign.
        m_Profiles->m_Profiles[3].m_Name = CZQStringW(u"Livia");
        m_Profiles->m_CurrentProfileID = 3;
        m_Menu = new CMainMenuListener();
        m_Menu->SetHost(&m_Host);
        m_Menu->SetProfileList(m_Profiles.get());
        g_GameCreateParameters = CGameCreateParameters();
    }
    void TearDown() override
    {
        CancelDelayedAction();
        // The order matters: the listener's slots point to windows, so it goes before the frame
        // that holds them, and the windows go before the core they were created with.
        delete m_Menu;
        delete m_Frame;
        GetGUIElementMap().ClearTemplates();
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        fs::remove_all(m_Folder);
        g_GameCreateParameters = CGameCreateParameters();
    }

    // A savegame of the profile (or another) with a file time in seconds from now.
    void WriteSavegame(const char* name, int32 profile, int32 type, int32 seconds)
    {
        CGameCreateParameters params;
        params.Reset();
        params.m_GameType = type;
        params.m_InitialProfileID = profile;
        const fs::path file = m_Host.m_Folder / (std::string(name) + ".sww");
        // A failed ASSERT_TRUE returns from this helper alone; the calling test records the
        // failure and runs on.
        ASSERT_TRUE(params.SaveToFile(0, Wide(file.string()), CZQStringW(u"game2.xml")));
        // Set after the save, because writing the file stamps it with the current time. The offset
        // counts from m_Now, which is taken once per fixture, so two savegames given -100 have
        // exactly the same time.
        fs::last_write_time(file, m_Now + std::chrono::seconds(seconds));
    }
    // Passes the message straight to the listener, with the sender in the event context.
    // SAVEGAME_ACTION depends on that sender: slot buttons, action buttons, the save button and
    // the name field all send the same event. The result is 1 for a handled message and -1 for one
    // the menu does not take.
    int32 Send(const char* event, const char* parameters, CGUIWnd* sender = nullptr)
    {
        CGUIListenerMessage message(event, parameters);
        message.ParseParameters();
        return m_Menu->OnListenerMessage(message, CGUIEventContext(0, 0, sender, nullptr));
    }
    // The tests use mode 3 to load from the main menu, 4 to load over a running game and 5 to
    // save. The mode has to be set first, because the init event fills the card according to it.
    void OpenCard(int32 mode)
    {
        m_Menu->ShowMainMenu(mode);
        Send("INIT_LOAD_SAVE_DIALOG", "");
    }
    // Goes from each slot's savegame ID to the name in the list, so the result follows the order
    // of the slots and not that of the list.
    std::vector<std::string> SlotNames()
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < m_Menu->m_SavegameSlots.GetCount(); ++i) {
            CZQStringW name;
            m_Menu->GetSavegameList()->GetName(m_Menu->m_SavegameSlots[i].m_SavegameID, name);
            names.push_back(Narrow(name));
        }
        return names;
    }
    CSavegameSlot& Slot(size_t i) { return m_Menu->m_SavegameSlots[i]; }
    void SetTypedName(const char16_t* name) { m_Field->SetText(CZQStringW(name)); }

    CGUICore* m_Core = nullptr;
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndBoxLayout* m_Box = nullptr;
    CGUIWndLabel* m_EmptySlot = nullptr;
    CGUIWndButton* m_EmptyButton = nullptr;
    CGUIWndButton* m_SaveButton = nullptr;
    CGUIWndEditfield* m_Field = nullptr;
    CGUIWndButton* m_Other = nullptr;
    CMainMenuListener* m_Menu = nullptr;
    std::unique_ptr<CPlayerProfiles> m_Profiles;
    CCardHost m_Host;
    fs::path m_Folder;
    fs::file_time_type m_Now = fs::file_time_type::clock::now();
};
} // namespace

TEST_F(SavegameCardTest, TheLoadCardListsNewestFirstAndKeepsEqualTimesInListingOrder)
{
    // The last argument is seconds from now: gamma at -50 is the newest, beta and delta tie at
    // -100, and alpha at -300 comes last. In the tie beta stays ahead of delta, which a sort that
    // does not keep equal entries in order could break.
    WriteSavegame("alpha", 3, 0, -300);
    WriteSavegame("beta", 3, 0, -100);
    WriteSavegame("delta", 9, 4, -100);
    WriteSavegame("gamma", 3, 6, -50);
    OpenCard(3);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"gamma", "beta", "delta", "alpha"}));
    EXPECT_EQ(m_Box->GetChildren().size(), 4u);
    EXPECT_FALSE(m_EmptySlot->IsVisible(false)) << "the new-savegame slot is for saving";
    // The player: the profile's name when it made the savegame.
    const CZQStringW details = Slot(1).m_DetailsLabel->GetTextElement().GetState()->m_Literal;
    // The label's stored literal still has its tags unexpanded, so the name is searched for
    // together with the [CR] in front of it.
    EXPECT_NE(Narrow(details).find("[CR]Livia"), std::string::npos) << Narrow(details);
    // Own savegames show no warning; another profile's and a user-map game's do.
    EXPECT_FALSE(Slot(1).m_WarnIcon->IsVisible(false));
    EXPECT_TRUE(Slot(2).m_WarnIcon->IsVisible(false));
    EXPECT_EQ(Slot(2).m_WarnIcon->GetIconGUID(), CSavegameSlot::kForeignIcon);
    // The preview from inside the file.
    const std::string preview = Narrow(Slot(3).m_Screenshot->GetPicture());
    // The folder differs between runs, so only the end is compared: 10 characters for
    // "/alpha.sww", the bar, and 11 for "preview.jpg" make 22. On a shorter text the subtraction
    // would wrap and substr would throw.
    EXPECT_EQ(preview.substr(preview.size() - 22), "/alpha.sww|preview.jpg");
}

TEST_F(SavegameCardTest, SelectionShowsTheActionsOfTheModeAndAClickOnTheSelectedSlotKeepsIt)
{
    WriteSavegame("alpha", 3, 0, -300);
    WriteSavegame("beta", 3, 0, -100);
    OpenCard(3);
    CGUIElementMap& map = GetGUIElementMap();
    CGUIWndButton* first = Slot(0).m_SlotButton;
    // A real click toggles the button before its event arrives. Send bypasses the button, so the
    // tests set the toggle state by hand first.
    first->SetToggled(true, false);
    EXPECT_EQ(Send("SAVEGAME_ACTION", "", first), 1);
    EXPECT_EQ(m_Menu->GetSelectedSavegame(), Slot(0).m_SavegameID);
    EXPECT_TRUE(Slot(0).m_ActionButton1->IsVisible(false));
    EXPECT_EQ(Slot(0).m_ActionButton1->GetTemplateIndex(), map.GetElementId("MAIN_MENU_SAVEGAME_SLOT_LOAD"));
    EXPECT_EQ(Slot(0).m_ActionButton2->GetTemplateIndex(), map.GetElementId("MAIN_MENU_SAVEGAME_SLOT_DELETE"));
    // A second click untoggles the button: it is toggled again, the slot stays selected.
    first->SetToggled(false, false);
    Send("SAVEGAME_ACTION", "", first);
    EXPECT_TRUE(first->IsToggled());
    EXPECT_EQ(m_Menu->GetSelectedSavegame(), Slot(0).m_SavegameID);
    // Another slot takes the selection over.
    Slot(1).m_SlotButton->SetToggled(true, false);
    Send("SAVEGAME_ACTION", "", Slot(1).m_SlotButton);
    EXPECT_EQ(m_Menu->GetSelectedSavegame(), Slot(1).m_SavegameID);
    EXPECT_FALSE(Slot(0).m_ActionButton1->IsVisible(false));
    // The test never untoggled this button. The handler has to do it, or two slots would look
    // selected at once.
    EXPECT_FALSE(first->IsToggled());
    // In save mode the first action saves over.
    OpenCard(5);
    EXPECT_TRUE(m_EmptyButton->IsToggled()) << "the save card starts on the new savegame";
    // -2 stands for the new savegame and is distinct from -1, which means that nothing is
    // selected, as after a delete.
    EXPECT_EQ(m_Menu->GetSelectedSavegame(), -2);
    Slot(0).m_SlotButton->SetToggled(true, false);
    Send("SAVEGAME_ACTION", "", Slot(0).m_SlotButton);
    EXPECT_EQ(Slot(0).m_ActionButton1->GetTemplateIndex(), map.GetElementId("MAIN_MENU_SAVEGAME_SLOT_SAVEAS"));
    EXPECT_FALSE(m_EmptyButton->IsToggled());
    // Senders the card does not know.
    EXPECT_EQ(Send("SAVEGAME_ACTION", "", m_Other), -1);
    // An event without a sender has to be turned down like one from an unknown button, not
    // dereferenced.
    EXPECT_EQ(Send("SAVEGAME_ACTION", "", nullptr), -1);
}

TEST(SavegameNames, TheProposedNameIsOneNoSavegameHasIgnoringAsciiCase)
{
    struct SCase {
        std::vector<std::u16string> m_Names;
        const char16_t* m_Base;
        const char16_t* m_Result;
    };
    // The base name is used if it is free, otherwise the lowest free number is appended. With B
    // and b1 taken, B1 counts as taken too, so the result is B2. With B and B2 the gap is filled
    // by B1 instead of going on to B3. B1 alone leaves B free. The last row differs only in the
    // case of a letter outside ASCII, which counts as a different name.
    const SCase cases[] = {
        {{}, u"B", u"B"},
        {{u"B", u"B1", u"B2"}, u"B", u"B3"},
        {{u"B", u"b1"}, u"B", u"B2"},
        {{u"b2", u"B", u"B1"}, u"B", u"B3"},
        {{u"B", u"B2"}, u"B", u"B1"},
        {{u"B1"}, u"B", u"B"},
        {{u"\u00c9"}, u"\u00e9", u"\u00e9"},
    };
    for (const SCase& c : cases) {
        std::vector<CZQStringW> names;
        for (const std::u16string& name : c.m_Names)
            names.emplace_back(name.c_str());
        EXPECT_EQ(Narrow(MakeUniqueSavegameName(CZQStringW(c.m_Base), names)), Narrow(CZQStringW(c.m_Result)));
    }
}

TEST_F(SavegameCardTest, DeleteAsksAndRemovesTheSavegameOnceConfirmed)
{
    WriteSavegame("alpha", 3, 0, -300);
    QuorTest::WriteTextFile(m_Host.m_Folder / "alpha.sww.mpid", "companion");
    WriteSavegame("beta", 3, 0, -100);
    OpenCard(3);
    // beta is newer and takes slot 0, so the older alpha is slot 1.
    Slot(1).m_SlotButton->SetToggled(true, false);
    Send("SAVEGAME_ACTION", "", Slot(1).m_SlotButton);
    CGUIWndButton* remove = Slot(1).m_ActionButton2;
    // Cancelled: nothing happens.
    Send("SAVEGAME_ACTION", "", remove);
    EXPECT_TRUE(CDelayedActionKeeper::GetInstance()->IsPending());
    // The event was sent without parameters, so the handler itself put the number of the
    // question's text into the message it parked.
    EXPECT_EQ(CDelayedActionKeeper::GetInstance()->GetParkedMessage().GetParameter(0), "108007");
    CancelDelayedAction();
    EXPECT_TRUE(fs::exists(m_Host.m_Folder / "alpha.sww"));
    // Confirmed: the file and its companion go, the selection ends.
    Send("SAVEGAME_ACTION", "", remove);
    ConfirmDelayedAction();
    EXPECT_FALSE(fs::exists(m_Host.m_Folder / "alpha.sww"));
    EXPECT_FALSE(fs::exists(m_Host.m_Folder / "alpha.sww.mpid"));
    EXPECT_EQ(m_Menu->GetSelectedSavegame(), -1);
    EXPECT_TRUE(m_Host.m_Popups.empty()) << "the action ran exactly once";
    // With the selection at -1 this event has nothing to delete, so beta must survive it.
    Send("DELETE_SAVE_GAME", "");
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"beta"}));
    EXPECT_EQ(m_Box->GetChildren().size(), 1u);
}

TEST_F(SavegameCardTest, SavingOverAsksAndRequestsTheSaveWithoutRemovingTheOldFile)
{
    WriteSavegame("alpha", 3, 0, -300);
    OpenCard(5);
    Slot(0).m_SlotButton->SetToggled(true, false);
    Send("SAVEGAME_ACTION", "", Slot(0).m_SlotButton);
    Send("SAVEGAME_ACTION", "", Slot(0).m_ActionButton1);
    EXPECT_EQ(CDelayedActionKeeper::GetInstance()->GetParkedMessage().GetParameter(0), "108008");
    // Until the question is answered, the host must not have heard of the save.
    EXPECT_TRUE(m_Host.m_Saves.empty());
    ConfirmDelayedAction();
    // The host receives the savegame's plain name, without folder or extension.
    EXPECT_EQ(m_Host.m_Saves, (std::vector<std::string>{"alpha"}));
    EXPECT_TRUE(fs::exists(m_Host.m_Folder / "alpha.sww")) << "the writer replaces it once the new one is complete";
}

TEST_F(SavegameCardTest, SavingUnderATypedNameRefusesNamesOutsideTheFolderAndAsksForATakenOne)
{
    WriteSavegame("taken", 3, 0, -300);
    OpenCard(5);
    // Covered are a step to the parent folder, both separators, a colon, a leading dot, an empty
    // name and a control character. Each has to end in a popup and no save request.
    const char16_t* refused[] = {u"../x", u"a/b", u"a\\b", u"c:x", u".hidden", u"", u"tab\there"};
    for (const char16_t* name : refused) {
        SetTypedName(name);
        Send("SAVEGAME_ACTION", "", m_SaveButton);
    }
    // The limit is 100 characters: 101 are refused here and 100 are accepted below. With the seven
    // names above this makes the eight popups expected.
    SetTypedName(std::u16string(101, u'n').c_str());
    Send("SAVEGAME_ACTION", "", m_SaveButton);
    EXPECT_TRUE(m_Host.m_Saves.empty());
    EXPECT_EQ(m_Host.m_Popups, std::vector<int32>(8, CMainMenuListener::kTextRefusedSaveName));
    // A new name: saved at once, the menu goes back.
    SetTypedName(std::u16string(100, u'n').c_str());
    Send("SAVEGAME_ACTION", "", m_SaveButton);
    ASSERT_EQ(m_Host.m_Saves.size(), 1u);
    // A taken name (in another case) through the field itself: asked first, saved once on yes.
    SetTypedName(u"TAKEN");
    // The field as sender leads to the same save as the button. TAKEN matches taken.sww because
    // case is ignored, so the question comes first and the host's list stays at one entry.
    Send("SAVEGAME_ACTION", "", m_Field);
    EXPECT_EQ(m_Host.m_Saves.size(), 1u);
    EXPECT_EQ(CDelayedActionKeeper::GetInstance()->GetParkedMessage().GetParameter(0), "108006");
    ConfirmDelayedAction();
    // The confirmed save goes out in the spelling that was typed, not in that of the existing
    // file.
    EXPECT_EQ(m_Host.m_Saves, (std::vector<std::string>{std::string(100, 'n'), "TAKEN"}));
}

TEST_F(SavegameCardTest, LoadingOverARunningGameAsksAndFromTheMainMenuDoesNot)
{
    WriteSavegame("alpha", 3, 0, -300);
    struct SCase {
        int32 m_Mode;
        bool m_Asks;
    };
    for (const SCase c : {SCase{3, false}, SCase{4, true}}) {
        m_Host.m_Loads.clear();
        OpenCard(c.m_Mode);
        // Without a selection the load button does nothing.
        Send("SAVEGAME_ACTION", "", Slot(0).m_ActionButton1);
        Slot(0).m_SlotButton->SetToggled(true, false);
        Send("SAVEGAME_ACTION", "", Slot(0).m_SlotButton);
        Send("SAVEGAME_ACTION", "", Slot(0).m_ActionButton1);
        // In mode 3 the load is already recorded at this point; in mode 4 it waits for the
        // confirmation. Both rounds must end with exactly one load, which also shows that the
        // click without a selection caused none.
        EXPECT_EQ(CDelayedActionKeeper::GetInstance()->IsPending(), c.m_Asks) << c.m_Mode;
        if (c.m_Asks) {
            EXPECT_TRUE(m_Host.m_Loads.empty());
            ConfirmDelayedAction();
        }
        ASSERT_EQ(m_Host.m_Loads.size(), 1u) << c.m_Mode;
        EXPECT_EQ(FileName(m_Host.m_Loads[0]), "alpha.sww");
    }
}

// --- Game start ----------------------------------------------------------------------------

TEST_F(SavegameCardTest, StartGameFillsTheParametersByTheCurrentCard)
{
    CGUIWndButton* medium = ToggleButton("MAIN_MENU_CAMPAIGN_MEDIUM", m_Frame);
    CGUIWndButton* hard = ToggleButton("MAIN_MENU_CAMPAIGN_HARD", m_Frame);
    std::vector<CGUIWndButton*> missions;
    // Button names count from 1 and the vector from 0, so index 2 is button 3. It gives variation
    // 2 and the file Mission_03.
    for (int32 i = 1; i <= 8; ++i) {
        const std::string name = "MAIN_MENU_CAMPAIGN_MISSION_BUTTON" + std::to_string(i);
        missions.push_back(ToggleButton(name.c_str(), m_Frame));
    }
    m_Menu->OnListenerMessage(CGUIListenerMessage("INIT", ""), CGUIEventContext());
    struct SCase {
        const char* m_Card;
        int32 m_Mission; // -1: none toggled
        CGUIWndButton* m_Difficulty;
        const char* m_Level;
        int32 m_Variation;
        int32 m_MissionDifficulty;
        // A negative value marks a row in which no game starts; the loop then checks nothing
        // beyond the empty level name.
        int32 m_Refund;
    };
    // Hard gives difficulty 2 and refund 0, medium 1 and 1, and neither toggled 0 and 2. The start
    // card leads to the first mission here because the folder holds no savegame to continue.
    const SCase cases[] = {
        {"MAIN_MENU_CARD_START", -1, nullptr, "data/Levels/Campaign/Mission_01.www", 0, 0, 2},
        {"MAIN_MENU_CARD_CAMPAIGN", 2, hard, "data/Levels/Campaign/Mission_03.www", 2, 2, 0},
        {"MAIN_MENU_CARD_CAMPAIGN", 7, medium, "data/Levels/Campaign/Mission_08.www", 7, 1, 1},
        // No mission toggled, and a card that starts nothing: no level is left to start.
        {"MAIN_MENU_CARD_CAMPAIGN", -1, nullptr, "", 0, 0, -1},
        {"MAIN_MENU_CARD_CREDITS", -1, nullptr, "", 0, 0, -1},
    };
    for (const SCase& c : cases) {
        g_GameCreateParameters = CGameCreateParameters();
        // A leftover level name, so the rows that expect an empty one show that the handler clears
        // it and does not merely leave it alone.
        g_GameCreateParameters.m_LevelFilename = CZQStringW(u"data/maps/Stale.www");
        for (CGUIWndButton* button : missions)
            button->SetToggled(false, false);
        if (c.m_Mission >= 0)
            missions[static_cast<size_t>(c.m_Mission)]->SetToggled(true, false);
        // A null difficulty matches neither button, so both end up off.
        medium->SetToggled(c.m_Difficulty == medium, false);
        hard->SetToggled(c.m_Difficulty == hard, false);
        m_Menu->ShowMainMenu(0);
        // ShowMainMenu(0) already brings up the start card, so only the other cards are pushed on
        // top of it.
        if (std::strcmp(c.m_Card, "MAIN_MENU_CARD_START") != 0)
            m_Menu->PushCard(CZQString(c.m_Card));
        Send("START_GAME", "");
        const CGameCreateParameters& p = g_GameCreateParameters;
        EXPECT_EQ(Narrow(p.m_LevelFilename), c.m_Level) << c.m_Card << " " << c.m_Mission;
        if (c.m_Refund < 0)
            continue;
        EXPECT_EQ(p.m_GameType, CGameCreateParameters::kGameTypeCampaign);
        EXPECT_EQ(p.m_GameTypeVariation, c.m_Variation);
        EXPECT_EQ(p.m_MissionDifficulty, c.m_MissionDifficulty);
        EXPECT_EQ(p.m_DemolitionReturn, c.m_Refund);
        EXPECT_FALSE(p.m_RandomMap);
        // Stops the test before the next line would dereference a missing player.
        ASSERT_NE(p.GetPlayerInfo(0), nullptr);
        EXPECT_EQ(Narrow(p.GetPlayerInfo(0)->m_Name), "Livia");
    }
}

TEST_F(SavegameCardTest, TheStartCardContinuesTheNewestUsableSavegameAndTheLaterOfEqualTimes)
{
    m_Menu->ShowMainMenu(0);
    Send("UPDATE_START_DIALOG", "");
    EXPECT_FALSE(m_Menu->FindContinueSavegame());
    WriteSavegame("older", 3, 0, -300);
    WriteSavegame("first", 3, 0, -100);
    // Has the same time as "first" and is expected to win as the later one. The load card treats
    // ties the other way round and keeps the earlier one on top.
    WriteSavegame("second", 3, 0, -100);
    // Newer, but no container: passed over.
    QuorTest::WriteTextFile(m_Host.m_Folder / "zz_plain.sww", "no container");
    // The newest time of all, so this file would be picked if the time alone decided.
    fs::last_write_time(m_Host.m_Folder / "zz_plain.sww", m_Now);
    EXPECT_TRUE(m_Menu->FindContinueSavegame());
    EXPECT_EQ(FileName(Narrow(m_Menu->GetContinueSavegame())), "second.sww");
    Send("START_GAME", "");
    // Continuing uses the level name for the savegame's own path, where a new game has a map or
    // mission file.
    EXPECT_EQ(FileName(Narrow(g_GameCreateParameters.m_LevelFilename)), "second.sww");
    EXPECT_FALSE(g_GameCreateParameters.m_RandomMap);
}

TEST_F(SavegameCardTest, StartWorldNextMissionAndRestartKeepTheirRules)
{
    Send("START_WORLD", "data/maps/FirstIsles.www");
    EXPECT_EQ(Narrow(g_GameCreateParameters.m_LevelFilename), "data/maps/FirstIsles.www");
    EXPECT_EQ(Narrow(g_GameCreateParameters.GetPlayerInfo(0)->m_Name), "Livia");
    // A RandomMap text is no file: the level name is emptied and the last number, 77, becomes the
    // seed.
    Send("START_WORLD", "RandomMap(2,3,1,77)");
    EXPECT_TRUE(g_GameCreateParameters.m_LevelFilename.IsEmpty());
    EXPECT_EQ(g_GameCreateParameters.m_Seed, 77);

    // The last mission has no next one: nothing at all happens.
    g_GameCreateParameters = CGameCreateParameters();
    g_GameCreateParameters.m_GameType = CGameCreateParameters::kGameTypeCampaign;
    // The eight missions have variations 0 to 7, so 7 is Mission_08, the last.
    g_GameCreateParameters.m_GameTypeVariation = 7;
    Send("START_NEXT_CAMPAIGN_MISSION", "");
    EXPECT_EQ(m_Host.m_Shutdowns, 0);
    // A campaign mission goes on with its difficulty; another game with its own.
    g_GameCreateParameters.m_GameTypeVariation = 2;
    g_GameCreateParameters.m_MissionDifficulty = 2;
    Send("START_NEXT_CAMPAIGN_MISSION", "");
    EXPECT_EQ(m_Host.m_Shutdowns, 1);
    EXPECT_EQ(Narrow(g_GameCreateParameters.m_LevelFilename), "data/Levels/Campaign/Mission_04.www");
    EXPECT_EQ(g_GameCreateParameters.m_MissionDifficulty, 2);
    g_GameCreateParameters = CGameCreateParameters();
    g_GameCreateParameters.m_GameTypeVariation = 0;
    // The game type keeps its default here, and the new mission's difficulty is taken from
    // m_Difficulty instead of m_MissionDifficulty.
    g_GameCreateParameters.m_Difficulty = 1;
    Send("START_NEXT_CAMPAIGN_MISSION", "");
    EXPECT_EQ(Narrow(g_GameCreateParameters.m_LevelFilename), "data/Levels/Campaign/Mission_02.www");
    EXPECT_EQ(g_GameCreateParameters.m_MissionDifficulty, 1);

    // Restart: asked first; the campaign mission again, an endless game on its seed.
    g_GameCreateParameters = CGameCreateParameters();
    g_GameCreateParameters.m_GameType = CGameCreateParameters::kGameTypeCampaign;
    g_GameCreateParameters.m_GameTypeVariation = 4;
    g_GameCreateParameters.m_MissionDifficulty = 1;
    // The parameter is the question's text number, so the event is parked first. The shutdown
    // count stays at 2, from the two mission starts above, and reaches 3 only after the
    // confirmation.
    Send("RESTART_LEVEL", "108009");
    EXPECT_EQ(m_Host.m_Shutdowns, 2);
    ConfirmDelayedAction();
    EXPECT_EQ(m_Host.m_Shutdowns, 3);
    // Variation 4 is Mission_05 itself: a restart keeps the mission where the next-mission event
    // would move on to Mission_06.
    EXPECT_EQ(Narrow(g_GameCreateParameters.m_LevelFilename), "data/Levels/Campaign/Mission_05.www");
    EXPECT_EQ(g_GameCreateParameters.m_MissionDifficulty, 1);
    g_GameCreateParameters = CGameCreateParameters();
    g_GameCreateParameters.m_Seed = 4242;
    // An empty parameter means no question, so the restart takes effect at once. Without a
    // campaign mission to repeat, it asks for a random map with the seed unchanged.
    Send("RESTART_LEVEL", "");
    EXPECT_TRUE(g_GameCreateParameters.m_RandomMap);
    EXPECT_EQ(g_GameCreateParameters.m_Seed, 4242);
}
