// The main menu's network-game card: the join address rules, what hosting,
// joining and leaving write into the global create parameters and ask of the
// session, the card's texts, a client's refused starts, and the joined
// players' descriptions carried into a host's start.

#include "menus/mainmenu/NetworkGameListener.h"

#include "Game/GameCreateParameters.h"
#include "gui/core/GUIListenerMessage.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "netcom/NetComEngine2.h"
#include "online/PlayerProfiles.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Converts the engine's 16-bit text to UTF-8, so that the tests can compare, search and print it
// as a std::string.
std::string Narrow(const CZQStringW& text)
{
    return Platform::Utf16ToUtf8(text.GetString());
}

// Plays the game's side of the card. GetSession hands back whatever m_View holds, so a test stages
// a session by changing that view, and the other members record what the card asked for. No
// network is involved, and the view changes just where a test or a successful hosting changes it.
struct SFakeHost final : CNetworkGameHost {
    SNetworkSessionView GetSession() const override { return m_View; }
    // An absent slot returns false and leaves info as it was, which is how a player who has not
    // yet described himself looks to the card.
    bool GetKeptDescription(int32 slot, CPlayerInfo& info) const override
    {
        const auto found = m_Kept.find(slot);
        if (found == m_Kept.end())
            return false;
        info = found->second;
        return true;
    }
    bool SetUpSession(const CGameCreateParameters& params, uint16 port, const CZQStringW& name) override
    {
        // Counted before the result is known, so a failed attempt counts too. The test of the host
        // that cannot listen expects 1 here.
        ++m_SetUps;
        m_Port = port;
        m_Name = name;
        // The value read here is 2 for a host. The tests use 1 for a joined client and 0 for
        // single player.
        m_Mode = params.m_NetIsHost;
        m_Address = params.m_NetHostAdr.GetString();
        // The types are copied during the call because the parameters change afterwards: the
        // session sees closed slots as well, while the card later keeps the humans alone.
        m_Types.clear();
        for (int32 slot = 0; slot < 4; ++slot) {
            const CPlayerInfo* entry = params.GetPlayerInfo(slot);
            // -1 marks a slot without an entry, which keeps it apart from type 1, a human, and
            // type 2, a closed slot.
            m_Types.push_back(entry != nullptr ? entry->m_Type : -1);
        }
        // A host's session exists at once; a client's once the host accepted.
        if (m_Result && m_Mode == 2)
            Hosting(params.CountHumanPlayers(), 1, 40000);
        return m_Result;
    }
    // Just counts the request. m_View keeps describing the old session, so a test that wants it
    // gone has to change the view itself.
    void LeaveSession() override { ++m_Leaves; }
    int32 GetHostPortSetting() const override { return m_PortSetting; }
    void ShowPopupInfo(int32 text) override { m_Popups.push_back(text); }

    // A host of humans slots, of which described have described themselves.
    void Hosting(int32 humans, int32 described, int32 port)
    {
        // Starts from a fresh view, so that nothing staged earlier, such as m_Lost or a longer
        // slot list, carries over.
        m_View = SNetworkSessionView();
        m_View.m_HasSession = true;
        m_View.m_IsHost = true;
        m_View.m_Status = 1;
        m_View.m_OwnSlot = 0;
        m_View.m_ListenPort = port;
        m_View.m_HumanSlots = humans;
        m_View.m_Described = described;
        for (int32 slot = 0; slot < 4; ++slot) {
            // With humans at 3 the types become 1, 1, 1, 2.
            m_View.m_SlotTypes.push_back(slot < humans ? 1 : 2);
            // The host's own slot alone is held, whatever described says. A test that needs more
            // arrivals overwrites m_SlotHeld afterwards.
            m_View.m_SlotHeld.push_back(slot == 0);
        }
    }
    // The client's view of a full game for two: both human slots are held, the other two are
    // closed, and ownSlot says which one is the client's.
    void Joined(int32 ownSlot)
    {
        m_View = SNetworkSessionView();
        m_View.m_HasSession = true;
        m_View.m_IsHost = false;
        m_View.m_Status = 1;
        m_View.m_OwnSlot = ownSlot;
        m_View.m_HumanSlots = 2;
        m_View.m_SlotTypes = {1, 1, 2, 2};
        m_View.m_SlotHeld = {true, true, false, false};
    }

    SNetworkSessionView m_View;
    // Descriptions by slot. Erasing an entry is how a test lets a participant leave.
    std::map<int32, CPlayerInfo> m_Kept;
    // Set to false, it makes SetUpSession fail after the request has been recorded, and no hosted
    // view is staged.
    bool m_Result = true;
    int32 m_SetUps = 0;
    uint16 m_Port = 0;
    CZQStringW m_Name;
    // -1 until the first SetUpSession, a value that none of the three modes uses.
    int32 m_Mode = -1;
    std::string m_Address;
    std::vector<int32> m_Types;
    int32 m_Leaves = 0;
    int32 m_PortSetting = 28765;
    std::vector<int32> m_Popups;
};

// A human's description as the session would keep it. Id and team both follow the slot, so two
// descriptions differ in more than the name.
CPlayerInfo Described(int32 slot, const char16_t* name)
{
    CPlayerInfo info;
    info.m_PlayerId = slot;
    info.m_Type = 1;
    info.m_Name = CZQStringW(name);
    info.m_Team = slot;
    info.m_Color = 0xff00ff00u;
    return info;
}

// Wires a real card to a real main menu and the fake host. The card gets raw pointers, so the host
// and the menu must outlive it: m_Host is declared first and therefore destroyed last, and
// TearDown drops the card before the menu.
class NetworkGameCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The create parameters are a global shared by all tests in the process, hence the reset
        // here and again in TearDown.
        g_GameCreateParameters = CGameCreateParameters();
        m_Profiles = std::make_unique<CPlayerProfiles>(nullptr);
        m_Profiles->m_Profiles[3].m_Name = CZQStringW(u"Livia");
        // Selects the named profile. The name "Livia" that the hosting tests expect comes from
        // here.
        m_Profiles->m_CurrentProfileID = 3;
        m_Menu = std::make_unique<CMainMenuListener>();
        m_Menu->SetProfileList(m_Profiles.get());
        m_Card = std::make_unique<CNetworkGameListener>();
        m_Card->SetHost(&m_Host);
        m_Card->SetMainMenu(m_Menu.get());
    }
    void TearDown() override
    {
        m_Card.reset();
        m_Menu.reset();
        g_GameCreateParameters = CGameCreateParameters();
    }
    // Delivers a menu event straight to the card. The numbers used below are 1 to host with the
    // player count as parameter, 2 to join, 3 to leave and 4 to refresh the card from the session.
    int32 Send(int32 number, const char* parameters)
    {
        CGUIListenerMessage message("", parameters);
        // The message goes to the listener directly, so its parameter text is parsed here, before
        // the card reads it.
        message.ParseParameters();
        message.m_EventID = CNetworkGameListener::kMenuID + number;
        return m_Card->OnListenerMessage(message, CGUIEventContext());
    }

    SFakeHost m_Host;
    std::unique_ptr<CPlayerProfiles> m_Profiles;
    std::unique_ptr<CMainMenuListener> m_Menu;
    std::unique_ptr<CNetworkGameListener> m_Card;
};

// The rule is strict: four octets of 0 to 255 without leading zeros, signs or blanks, then
// optionally a colon and a port of 1 to 65535. Without a port the engine's default host port is
// filled in.
TEST(NetworkGameCardAddress, AcceptsFourOctetsWithAnOptionalPortOnly)
{
    struct SCase {
        const char* m_Text;
        bool m_Accepted;
        const char* m_Address;
        uint16 m_Port;
    };
    // The rejected rows carry an empty address and port 0 as fillers; the loop does not compare
    // them.
    const SCase cases[] = {
        {"127.0.0.1", true, "127.0.0.1", ZQ::NetComEngine2::CNetComEngine2::kDefaultHostPort},
        {"192.168.10.200:4000", true, "192.168.10.200", 4000},
        {"0.0.0.0:1", true, "0.0.0.0", 1},
        {"255.255.255.255:65535", true, "255.255.255.255", 65535},
        {"", false, "", 0},
        {"localhost", false, "", 0},
        {"1.2.3", false, "", 0},
        {"1.2.3.4.5", false, "", 0},
        {"1..3.4", false, "", 0},
        {"256.1.1.1", false, "", 0},
        {"01.2.3.4", false, "", 0},
        {"1.2.3.-4", false, "", 0},
        {" 1.2.3.4", false, "", 0},
        {"1.2.3.4 ", false, "", 0},
        {"1.2.3.4:", false, "", 0},
        {"1.2.3.4:0", false, "", 0},
        {"1.2.3.4:65536", false, "", 0},
        {"1.2.3.4:+80", false, "", 0},
        {"1.2.3.4:80x", false, "", 0},
        {"1.2.3.4:80:81", false, "", 0},
        {"1.2.3.4:999999999999", false, "", 0},
    };
    for (const SCase& test : cases) {
        // Both outputs start with marker values. After a refusal they must still hold them, which
        // shows that the parser writes nothing until the whole text has been accepted.
        CZQString address("unchanged");
        uint16 port = 7;
        EXPECT_EQ(CNetworkGameListener::ParseJoinAddress(CZQString(test.m_Text), address, port), test.m_Accepted)
            << test.m_Text;
        if (test.m_Accepted) {
            EXPECT_STREQ(address.GetString(), test.m_Address) << test.m_Text;
            EXPECT_EQ(port, test.m_Port) << test.m_Text;
        } else {
            EXPECT_STREQ(address.GetString(), "unchanged") << test.m_Text;
            EXPECT_EQ(port, 7) << test.m_Text;
        }
    }
}

TEST_F(NetworkGameCardTest, HostingTypesTheSessionsSlotsAndKeepsOnlyTheHumans)
{
    for (const int32 players : {2, 3, 4}) {
        // The parameters start clean for each size, but the card does not: from the second round
        // on it hosts while its status is still the previous round's.
        g_GameCreateParameters = CGameCreateParameters();
        // A port setting of 0 must reach the session as port 0 and not be replaced by a default.
        m_Host.m_PortSetting = 0;
        EXPECT_EQ(Send(1, std::to_string(players).c_str()), 1);
        // The session saw humans for the game and closed slots beyond it.
        std::vector<int32> expected;
        // For 3 players this builds 1, 1, 1, 2.
        for (int32 slot = 0; slot < 4; ++slot)
            expected.push_back(slot < players ? 1 : 2);
        EXPECT_EQ(m_Host.m_Types, expected) << players;
        EXPECT_EQ(m_Host.m_Mode, 2);
        EXPECT_EQ(m_Host.m_Port, 0);
        EXPECT_EQ(Narrow(m_Host.m_Name), "Livia");
        // The parameters keep the humans; player 0 is the profile.
        const CGameCreateParameters& params = g_GameCreateParameters;
        EXPECT_EQ(params.m_NetIsHost, 2);
        EXPECT_EQ(params.m_NetPlayers, players);
        EXPECT_EQ(params.CountHumanPlayers(), players);
        EXPECT_EQ(params.CountComputerPlayers(), 0);
        ASSERT_NE(params.GetPlayerInfo(0), nullptr);
        EXPECT_EQ(Narrow(params.GetPlayerInfo(0)->m_Name), "Livia");
        EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_HOSTING);
        EXPECT_EQ(m_Card->GetHostedPlayers(), players);
    }
}

TEST_F(NetworkGameCardTest, AGameSizeOutsideTwoToFourHostsNothing)
{
    // Covers both sides of the range, a negative number and a missing one.
    for (const char* players : {"1", "5", "0", "-2", ""})
        Send(1, players);
    // No session is requested and the player list stays empty, so the size is checked before the
    // parameters are written.
    EXPECT_EQ(m_Host.m_SetUps, 0);
    EXPECT_EQ(g_GameCreateParameters.m_NetIsHost, 0);
    EXPECT_TRUE(g_GameCreateParameters.GetPlayerInfos().empty());
}

TEST_F(NetworkGameCardTest, AHostThatCannotListenLeavesSinglePlayer)
{
    m_Host.m_Result = false;
    Send(1, "3");
    EXPECT_EQ(m_Host.m_SetUps, 1);
    EXPECT_EQ(g_GameCreateParameters.m_NetIsHost, 0);
    // The humans added for the game are taken out again, and one player remains.
    EXPECT_EQ(g_GameCreateParameters.CountHumanPlayers(), 1);
    EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_HOST_FAILED);
}

TEST_F(NetworkGameCardTest, TheHostsCardShowsThePortAndEachSlotsNameOrOpen)
{
    Send(1, "3");
    // Replaces the view that hosting staged. The port 40123 differs from the 40000 used there, so
    // finding it in the text proves that the card read the new view.
    m_Host.Hosting(3, 2, 40123);
    m_Host.m_Kept[0] = Described(0, u"Livia");
    m_Host.m_Kept[1] = Described(1, u"Marcus");
    Send(4, "");
    EXPECT_NE(Narrow(m_Card->GetPortText()).find("40123"), std::string::npos);
    EXPECT_EQ(Narrow(m_Card->GetSlotText(0)), "1 Livia");
    EXPECT_EQ(Narrow(m_Card->GetSlotText(1)), "2 Marcus");
    // Without its description the third slot is open (its text from the
    // localisation, none in this test).
    EXPECT_EQ(Narrow(m_Card->GetSlotText(2)).rfind("3 ", 0), 0u);
    EXPECT_EQ(Narrow(m_Card->GetSlotText(2)).find("Marcus"), std::string::npos);
    // The fourth slot is closed in a game of three, and a closed slot has no text.
    EXPECT_EQ(Narrow(m_Card->GetSlotText(3)), "");
    // One human awaited: the number stands in the status.
    EXPECT_NE(Narrow(m_Card->GetStatusText()).find('1'), std::string::npos);
    // Before the descriptions, the held slots count: two of four awaited.
    m_Host.Hosting(4, 0, 40123);
    m_Host.m_View.m_SlotHeld = {true, true, false, false};
    Send(4, "");
    EXPECT_NE(Narrow(m_Card->GetStatusText()).find('2'), std::string::npos);
    // The status must give the number still awaited, 2, and not the size of the game, 4.
    EXPECT_EQ(Narrow(m_Card->GetStatusText()).find('4'), std::string::npos);
    m_Host.Hosting(3, 2, 40123);
    // The participant of slot 1 leaves: its name goes.
    m_Host.m_Kept.erase(1);
    // The view still reports two described players, so the name vanishes because its description
    // is gone and not because a count fell.
    m_Card->Update();
    Send(4, "");
    EXPECT_EQ(Narrow(m_Card->GetSlotText(1)).find("Marcus"), std::string::npos);
}

TEST_F(NetworkGameCardTest, JoiningReadsTheFieldsAddressStrictly)
{
    // The field does not exist here: an empty address is refused.
    Send(2, "");
    EXPECT_EQ(m_Host.m_SetUps, 0);
    EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_BAD_ADDRESS);
    EXPECT_EQ(g_GameCreateParameters.m_NetIsHost, 0);
}

TEST_F(NetworkGameCardTest, LeavingEndsTheSessionAndRemovesTheOtherPlayers)
{
    Send(1, "4");
    ASSERT_EQ(g_GameCreateParameters.CountHumanPlayers(), 4);
    Send(3, "");
    EXPECT_EQ(m_Host.m_Leaves, 1);
    EXPECT_EQ(g_GameCreateParameters.m_NetIsHost, 0);
    // The player count is cleared along with the mode. The fake's view still shows a hosted
    // session at this point, so the card resets these values itself.
    EXPECT_EQ(g_GameCreateParameters.m_NetPlayers, 0);
    EXPECT_EQ(g_GameCreateParameters.CountHumanPlayers(), 1);
    ASSERT_NE(g_GameCreateParameters.GetPlayerInfo(0), nullptr);
    EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_NONE);
}

TEST_F(NetworkGameCardTest, AClientsStartsChangeNothingAndSayThatTheHostChooses)
{
    m_Host.Joined(1);
    // The client's state is set by hand, because joining through event 2 needs an address field
    // that does not exist in this test.
    g_GameCreateParameters.m_NetIsHost = 1;
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
    // A copy, since a reference would compare the global with itself.
    const CGameCreateParameters before = g_GameCreateParameters;
    CGUIEventContext context;
    EXPECT_EQ(m_Menu->OnStartGame(context), 1);
    EXPECT_EQ(m_Menu->OnStartWorld(CZQString("data/Levels/Campaign/Mission_02.www"), context), 1);
    EXPECT_EQ(m_Menu->OnRestartLevel(context), 1);
    m_Menu->LoadSelectedSavegame();
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString() == before.GetRandomMapString());
    EXPECT_EQ(g_GameCreateParameters.m_NetIsHost, 1);
    // The four calls above leave three popups, all with the same text.
    EXPECT_EQ(m_Host.m_Popups, std::vector<int32>(3, CNetworkGameListener::kTextHostChooses));
    EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_HOST_CHOOSES);
    // A client that lost its host starts again like single player.
    m_Host.m_View.m_Lost = true;
    m_Card->OnSessionLost("the host left the session");
    // The view still has its session and the client's slot, yet m_Lost is enough to end the
    // client's role.
    EXPECT_FALSE(m_Card->IsJoinedClient());
    EXPECT_EQ(m_Menu->OnStartWorld(CZQString("data/maps/FirstIsles.www"), context), 1);
    // Still the three popups from before: the start was let through without another refusal.
    EXPECT_EQ(m_Host.m_Popups.size(), 3u);
    EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_LOST);
    EXPECT_NE(Narrow(m_Card->GetStatusText()).find("the host left the session"), std::string::npos);
}

TEST_F(NetworkGameCardTest, TheJoinedPlayersDescriptionsSurviveTheHostsStart)
{
    Send(1, "2");
    // Both players are now described. The fake had staged one description when hosting began.
    m_Host.Hosting(2, 2, 40000);
    m_Host.m_Kept[0] = Described(0, u"Livia");
    m_Host.m_Kept[1] = Described(1, u"Marcus");
    CGUIEventContext context;
    m_Menu->OnStartWorld(CZQString("data/maps/FirstIsles.www"), context);
    // A reference this time, so the checks after the second start see the changed global.
    const CGameCreateParameters& params = g_GameCreateParameters;
    EXPECT_EQ(Narrow(params.GetRandomMapString()), "data/maps/FirstIsles.www");
    EXPECT_EQ(params.m_NetIsHost, 2);
    EXPECT_EQ(params.m_NetPlayers, 2);
    ASSERT_NE(params.GetPlayerInfo(1), nullptr);
    EXPECT_EQ(Narrow(params.GetPlayerInfo(1)->m_Name), "Marcus");
    EXPECT_EQ(params.GetPlayerInfo(1)->m_Type, 1);
    ASSERT_NE(params.GetPlayerInfo(0), nullptr);
    EXPECT_EQ(Narrow(params.GetPlayerInfo(0)->m_Name), "Livia");
    // Single player (a session of one slot) adds nobody.
    m_Host.Hosting(1, 1, 0);
    m_Host.m_Kept.erase(1);
    m_Menu->OnStartWorld(CZQString("data/maps/FirstIsles.www"), context);
    // The second human of the first start must not linger in the parameters once the session has
    // one slot.
    EXPECT_EQ(params.GetPlayerInfo(1), nullptr);
    EXPECT_EQ(params.m_NetIsHost, 0);
}

// OnSessionLost reports both a lost host and a refused join. Here no joined session was staged and
// the text names a refusal, and the status is STATUS_REFUSED instead of STATUS_LOST.
TEST_F(NetworkGameCardTest, ARefusedJoinShowsItsReason)
{
    m_Card->OnSessionLost("the host refused the join: the game is full");
    EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_REFUSED);
    EXPECT_NE(Narrow(m_Card->GetStatusText()).find("the game is full"), std::string::npos);
}
} // namespace

namespace
{
TEST_F(NetworkGameCardTest, AfterTheGameTheOneSlotSessionIsSinglePlayerAgain)
{
    Send(1, "2");
    ASSERT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_HOSTING);
    // The game ended: the engine made a session of one slot.
    m_Host.Hosting(1, 0, 0);
    // Hosting fills four slots, so the lists are cut to the single slot that such a session has.
    m_Host.m_View.m_SlotTypes = {1};
    m_Host.m_View.m_SlotHeld = {true};
    // The card learns of the change by reading the session on a refresh; nothing else tells it
    // that the game ended.
    Send(4, "");
    EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_NONE);
    EXPECT_EQ(m_Card->GetHostedPlayers(), 0);
    EXPECT_EQ(Narrow(m_Card->GetPortText()), "");
    // A new game can be hosted.
    Send(1, "2");
    // One request from the start of the test and one from here, so the finished game does not
    // block the next.
    EXPECT_EQ(m_Host.m_SetUps, 2);
    EXPECT_EQ(m_Card->GetStatus(), CNetworkGameListener::STATUS_HOSTING);
}
} // namespace
