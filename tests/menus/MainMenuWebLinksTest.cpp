// The main menu's web links and the survey answer: which address each
// event hands to the main control, whether the window is minimised first,
// and the survey setting with the quit that every answer asks for.

#include "menus/mainmenu/MainMenuListener.h"

#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/text/TextEngine.h"
#include "menus/mainmenu/MainMenuHost.h"
#include "platform/WideString.h"

#include "tests/data/PropertyDataTestSupport.h"
#include "tests/gui/GUITestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Link events are sent to the menu listener, which resolves each address through the balancing
// data and the text engine and passes it to a recording host. The fixture builds both sources: a
// small balancing tree made with this helper holds text ids, and a text file maps those ids to
// addresses. The survey event goes to the same host as setting values and quit requests. The
// balancing data is reached through a global, so it is swapped in before the menu is used and
// restored afterwards.
std::string El(const std::string& name, const std::string& body) { return "<" + name + ">" + body + "</" + name + ">"; }

struct CRecordingHost final : CMainMenuHost
{
    void RequestQuitQuestion() override {}
    void SetReturnToCampaign() override {}
    void SetReturnToPresets() override {}
    bool OpenWebPage(const CZQStringW& address, bool minimiseWindow) override
    {
        // Keeps the address together with the minimise flag, so one comparison covers both as well
        // as the order of the calls.
        m_Opened.emplace_back(Platform::Utf16ToUtf8(address.GetString()), minimiseWindow);
        return true;
    }
    void SetTesSurveyTime(int32 value) override { m_SurveyTimes.push_back(value); }
    void RequestProgramQuit() override { ++m_Quits; }

    std::vector<std::pair<std::string, bool>> m_Opened;
    std::vector<int32> m_SurveyTimes;
    int32 m_Quits = 0;
};

class MainMenuWebLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        CGUICore* core = CGUICore::GetInstance();
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        // Each link's address is a text of its own.
        const std::string links =
            El("WEB20_PORTAL", El("Linklabel", "1601") + El("URL", "1611")) +
            El("ACCOUNT_CREATION", El("Linklabel", "1602") + El("URL", "1612")) +
            El("TES_SURVEY", El("Linklabel", "1603") + El("URL", "1613")) +
            El("EULA", El("Linklabel", "1604") + El("URL", "1614"));
        // The global is shared with other tests, so its old value is kept for TearDown.
        m_SavedGUIBalancing = g_GUIBalancing;
        // Owns the data the global points to, and must live until the global has been restored.
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Balancing, El("GUIBalancing", El("Links2Web20", links)));
        g_GUIBalancing = m_Balancing->GetGUIBalancing();
        ASSERT_NE(g_GUIBalancing, nullptr);
        // Checks that the tree was read as intended: index 3 is the EULA entry, with text id 1614
        // as its address.
        ASSERT_EQ(g_GUIBalancing->GetLinks2Web20(3).m_URL, 1614);
        const std::string texts = "1611=https://portal.example/\n1612=https://portal.example/join\n"
                                  "1613=https://survey.example/\n1614=https://portal.example/eula\n";
        // The text file is UTF-16 little-endian: the byte order mark FF FE, then a zero byte after
        // each character, so '1' becomes 31 00. This works only while the texts are plain ASCII.
        std::string bytes("\xFF\xFE", 2);
        for (const char c : texts) {
            bytes.push_back(c);
            bytes.push_back('\0');
        }
        ASSERT_TRUE(core->GetTextEngine()->AddTextFile(m_Files.Write("links.txt", bytes).c_str(), "", 0, 39999999));
        m_Menu = std::make_unique<CMainMenuListener>();
        m_Menu->SetHost(&m_Host);
    }
    void TearDown() override
    {
        // The menu is destroyed before the GUI core, and the global is put back before m_Balancing
        // is freed with the fixture.
        m_Menu.reset();
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        g_GUIBalancing = m_SavedGUIBalancing;
    }
    // Returns the listener's own result, which is 1 for every event sent in these tests.
    int32 Send(const char* event, const std::string& parameters = std::string())
    {
        return m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters.c_str()), CGUIEventContext());
    }

    GUITempDir m_Files;
    CPropertyDataGUIBalancing* m_SavedGUIBalancing = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
    CRecordingHost m_Host;
    std::unique_ptr<CMainMenuListener> m_Menu;
};

} // namespace

TEST_F(MainMenuWebLinksTest, TheLinkEventsOpenTheirEntrysAddressWithTheWindowMinimised)
{
    EXPECT_EQ(Send("GOTOWEBPORTAL"), 1);
    EXPECT_EQ(Send("GOTOCREATEWEBACCOUNT"), 1);
    EXPECT_EQ(Send("GOTO_EULA"), 1);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"https://portal.example/", true}, {"https://portal.example/join", true}, {"https://portal.example/eula", true}};
    EXPECT_EQ(m_Host.m_Opened, expected);
    // The survey's entry is opened by none of them.
    EXPECT_FALSE(m_Menu->OpenWebLink(-1));
    // With four entries the valid indexes are 0 to 3, so -1 and 4 lie just outside. Both return
    // false and must not reach the host.
    EXPECT_FALSE(m_Menu->OpenWebLink(4));
    EXPECT_EQ(m_Host.m_Opened.size(), 3u);
}

TEST_F(MainMenuWebLinksTest, AnAddressOfTheDefinitionIsOpenedUnchangedWithoutMinimising)
{
    EXPECT_EQ(Send("OPENWEBSITE", "http://www.example.org/a?b=c"), 1);
    ASSERT_EQ(m_Host.m_Opened.size(), 1u);
    // The address comes straight from the event's parameters, with its query intact and no text
    // lookup.
    EXPECT_EQ(m_Host.m_Opened[0], std::make_pair(std::string("http://www.example.org/a?b=c"), false));
}

TEST_F(MainMenuWebLinksTest, EverySurveyAnswerQuitsAndOnlyZeroAndTwoChangeTheSetting)
{
    struct Case
    {
        const char* answer;
        std::vector<int32> times;
    };
    // Answer 0 stores -2 and answer 2 stores -1; 1, 3 and -1 store nothing. An empty answer acts
    // like 0.
    const Case cases[] = {{"0", {-2}}, {"1", {}}, {"2", {-1}}, {"3", {}}, {"-1", {}}, {"", {-2}}};
    int32 quits = 0;
    for (const Case& c : cases) {
        // The times are cleared for each case, while the quit count runs on and must grow by
        // exactly one per answer.
        m_Host.m_SurveyTimes.clear();
        EXPECT_EQ(Send("TES_SURVEY_ACTION", c.answer), 1);
        EXPECT_EQ(m_Host.m_SurveyTimes, c.times) << "answer '" << c.answer << "'";
        EXPECT_EQ(m_Host.m_Quits, ++quits) << "answer '" << c.answer << "'";
    }
}

TEST_F(MainMenuWebLinksTest, WithoutAMainControlNothingOpens)
{
    // The events still count as handled and return 1 without a host. The recorder stays empty
    // because the listener no longer knows it.
    m_Menu->SetHost(nullptr);
    EXPECT_EQ(Send("GOTOWEBPORTAL"), 1);
    EXPECT_EQ(Send("OPENWEBSITE", "https://example.org/"), 1);
    EXPECT_EQ(Send("TES_SURVEY_ACTION", "0"), 1);
    EXPECT_TRUE(m_Host.m_Opened.empty());
    EXPECT_TRUE(m_Host.m_SurveyTimes.empty());
    EXPECT_EQ(m_Host.m_Quits, 0);
}
