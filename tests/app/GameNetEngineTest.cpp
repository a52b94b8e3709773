/*
 * Checks the network layer of a game, from setting up a session through the lobby to ticks that
 * hand commands to a router. The tests drive an engine the way the main control's frame does: poll
 * the transmission, step the lobby, then run a tick. Posted events come back through the router
 * callback as records of an id, a payload length and the payload, together with the sender's slot.
 * A router double stores them and feeds player descriptions back to the engine, which the host
 * needs before it sends the start. Tests with a host and a client run both engines in one process
 * over loopback, stepping them in turn.
 */
#include "app/GameNetEngine.h"
#include "app/SyncCheckState.h"
#include "engine/services/SyncTrace.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using ZQ::NetComEngine2::CEventMessage;
using ZQ::NetComEngine2::CNetComEngine2;
using ZQ::NetComEngine2::CSlot;

namespace {

// One routed record, kept whole with its two header values, so that tests can compare the id and
// the length as well as the payload.
struct SRouted {
    std::vector<int32> record;
    int32 slot;
};

// Stands in for the main control's router: keeps what arrives and, like the
// main control, takes player descriptions and game starts.
class CRouterDouble {
public:
    // The callback registered here captures this object, so the double must stay at its address
    // and outlive any tick the engine runs with that callback.
    explicit CRouterDouble(CGameNetEngine& net) : m_Net(net)
    {
        net.SetCommandRouter([this](const int32* record, int32 slot) { Route(record, slot); });
    }

    void Route(const int32* record, int32 slot)
    {
        // A record is its id, its payload length and the payload, so it spans 2 + record[1]
        // values: {0x10000016, 0} is two values long, a checksum record with two payload values is
        // four.
        m_Routed.push_back({std::vector<int32>(record, record + 2 + record[1]), slot});
        if (record[0] == NETCMD_PLAYER_DESCRIPTION) {
            // Accepting the description is more than bookkeeping for the test: it raises the
            // engine's count of received descriptions, which the host compares with its human
            // slots before it starts the game.
            CLobbySlotRecord description;
            if (m_Net.AcceptPlayerDescription(record, slot, description))
                m_Descriptions.push_back(description);
        } else if (record[0] == NETCMD_START_GAME) {
            // The start's payload is the integer form of the create parameters, so the two header
            // values are skipped before it is read back.
            m_Started = m_StartParameters.FromIntVector(std::vector<int32>(record + 2, record + 2 + record[1]));
            // Host and client count ticks from different beginnings, so the tick in which the
            // start arrived serves as a common zero point for comparing later ticks.
            m_StartTick = m_Net.GetTickCount();
        }
    }

    // The ids in order of arrival, which lets a test check sequence, duplicates and unexpected
    // records in one comparison.
    std::vector<int32> Ids() const
    {
        std::vector<int32> ids;
        for (const SRouted& r : m_Routed)
            ids.push_back(r.record[0]);
        return ids;
    }

    CGameNetEngine& m_Net;
    std::vector<SRouted> m_Routed;
    std::vector<CLobbySlotRecord> m_Descriptions;
    CGameCreateParameters m_StartParameters;
    bool m_Started = false;
    int32 m_StartTick = -1;
};

// The numbers all differ, so a test that reads them back notices if two fields were swapped on the
// way.
SLobbyProfile Profile()
{
    SLobbyProfile profile;
    profile.m_Name = CZQStringW(u"Bea");
    profile.m_ColorIndex = 3;
    profile.m_ProfileGUID = 700;
    profile.m_SymbolGUID = 800;
    return profile;
}

// The type is a plain number and not a slot type, so that tests can also pass a value that names
// no slot type.
CPlayerInfo Player(int32 id, int32 type, uint32 color = 0)
{
    CPlayerInfo info;
    info.m_PlayerId = id;
    info.m_Type = type;
    info.m_Color = color;
    return info;
}

} // namespace

TEST(GameNetEngine, RunGameTickWithoutSessionAndWithoutBundle)
{
    CGameNetEngine net;
    CRouterDouble router(net);
    // No session: nothing to wait for.
    EXPECT_TRUE(net.RunGameTick());
    // Without a session the tick reports success but nothing is counted. A true result alone
    // therefore doesn't mean that a bundle was run.
    EXPECT_EQ(net.GetTickCount(), 0);

    ASSERT_TRUE(net.SetUpSession(CGameCreateParameters()));
    net.PostEvent(0x10000016, {});
    // The session is not found before the first poll: no bundle, the tick waits.
    EXPECT_FALSE(net.RunGameTick());
    EXPECT_EQ(net.GetTickCount(), 0);
    EXPECT_TRUE(router.m_Routed.empty());

    // The poll brings the session up. The event posted before it was kept and arrives with the
    // first bundle, so it doesn't have to be posted again.
    net.PollTransmission();
    EXPECT_TRUE(net.RunGameTick());
    EXPECT_EQ(net.GetTickCount(), 1);
    EXPECT_EQ(net.GetEventCount(), 1);
    ASSERT_EQ(router.m_Routed.size(), 1u);
    // An event without payload still carries its length, so the record is the id followed by 0.
    EXPECT_EQ(router.m_Routed[0].record, (std::vector<int32>{0x10000016, 0}));
    EXPECT_EQ(router.m_Routed[0].slot, 0);
}

// The mode in m_NetIsHost picks the session: 0 gives one local slot, 2 hosts four slots and 1
// joins a host by address. One engine is reused throughout, so each set-up also has to replace
// what the one before it left.
TEST(GameNetEngine, SetUpSessionByNetworkMode)
{
    CGameNetEngine net;
    CGameCreateParameters single;
    single.m_NetIsHost = 0;
    ASSERT_TRUE(net.SetUpSession(single));
    EXPECT_EQ(net.GetEngine().GetSessionProtocol().GetSlotCount(), 1);
    EXPECT_EQ(net.CountHumanSlots(), 1);

    CGameCreateParameters host;
    host.m_NetIsHost = 2;
    // Port 0 lets the system choose a free port, so the test doesn't collide with another
    // listener. The chosen one is read back through GetListenPort.
    net.SetHostEndpoint("127.0.0.1", 0);
    host.SetPlayerInfo(Player(1, CSlot::SLOT_COMPUTER));
    host.SetPlayerInfo(Player(2, 5)); // no slot type: left as it is
    host.SetPlayerInfo(Player(3, CSlot::SLOT_HUMAN));
    host.SetPlayerInfo(Player(7, CSlot::SLOT_HUMAN)); // no such slot
    ASSERT_TRUE(net.SetUpSession(host));
    const auto& session = net.GetEngine().GetSessionProtocol();
    ASSERT_EQ(session.GetSlotCount(), 4);
    EXPECT_EQ(session.GetSlot(0)->GetType(), CSlot::SLOT_HUMAN);
    EXPECT_EQ(session.GetSlot(1)->GetType(), CSlot::SLOT_COMPUTER);
    EXPECT_TRUE(session.GetSlot(2)->IsOpen());
    EXPECT_EQ(session.GetSlot(3)->GetType(), CSlot::SLOT_HUMAN);
    // The two humans are slot 0, which the host takes without being listed in the parameters, and
    // slot 3. The entry for player 7 adds none, as the slots end at 3.
    EXPECT_EQ(net.CountHumanSlots(), 2);
    EXPECT_TRUE(net.GetEngine().IsHost());

    EXPECT_NE(net.GetEngine().GetListenPort(), 0);

    // A host address that is no IPv4 address sets up nothing, to join nor
    // to host on (where an empty one means the endpoint's).
    for (const char* address : {"not an address", "", "127.0.0.01", "host.example"}) {
        CGameCreateParameters join;
        join.m_NetIsHost = 1;
        join.m_NetHostAdr = address;
        // The first round runs on the engine that has just been hosting, so it also shows that a
        // refused join leaves no earlier session behind.
        EXPECT_FALSE(net.SetUpSession(join)) << address;
        EXPECT_FALSE(net.GetEngine().HasSession());
        // After a refused set-up the engine acts as one with no session: the tick has nothing to
        // wait for and returns true.
        EXPECT_TRUE(net.RunGameTick());
    }
    for (const char* address : {"not an address", "127.0.0.01", "host.example"}) {
        CGameCreateParameters named;
        named.m_NetIsHost = 2;
        named.m_NetHostAdr = address;
        EXPECT_FALSE(net.SetUpSession(named)) << address;
        EXPECT_FALSE(net.GetEngine().HasSession()) << address;
        // A listen port of 0 means that no listener is open, so a refused host set-up must not
        // keep a socket bound.
        EXPECT_EQ(net.GetEngine().GetListenPort(), 0) << address;
    }
}

TEST(GameNetEngine, AHostListensWhereItsSetUpSays)
{
    // The endpoint says every interface; the set-up names loopback, and a
    // client joins there.
    CGameNetEngine host;
    host.SetHostEndpoint("0.0.0.0", 0);
    CGameCreateParameters params;
    params.m_NetIsHost = 2;
    params.m_NetHostAdr = "127.0.0.1";
    params.SetPlayerInfo(Player(1, CSlot::SLOT_HUMAN));
    ASSERT_TRUE(host.SetUpSession(params));
    const uint16 port = host.GetEngine().GetListenPort();
    ASSERT_NE(port, 0);
    std::string address;
    uint16 bound = 0;
    ASSERT_TRUE(host.GetEngine().GetTransmissionProtocol().GetListenAddress(address, bound));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(bound, port);

    CGameNetEngine client;
    client.SetHostEndpoint("127.0.0.1", port);
    CGameCreateParameters join;
    join.m_NetIsHost = 1;
    join.m_NetHostAdr = "127.0.0.1";
    ASSERT_TRUE(client.SetUpSession(join));
    const uint32 start = Platform::GetSystemClock().GetTickCount();
    // The clock values are unsigned, so the difference stays right even if the counter wraps
    // during the wait. Both engines run on this one thread, so each round has to poll both or the
    // join can't complete.
    while (!client.GetEngine().HasSession() && Platform::GetSystemClock().GetTickCount() - start < 5000) {
        host.PollTransmission();
        client.PollTransmission();
        client.GetEngine().WaitForTraffic(1);
    }
    // The host holds slot 0, so the first client to join gets the human slot 1.
    EXPECT_EQ(client.GetEngine().GetOwnSlot(), 1);
}

// Even a game with one player and no peer runs the lobby's full exchange. The description and the
// start travel as events and come back through the router before the game is on.
TEST(GameNetEngine, SinglePlayerStartGoesThroughTheLobby)
{
    CGameNetEngine net;
    CRouterDouble router(net);
    CGameCreateParameters params;
    params.m_RandomMap = true;
    params.ParseRandomMapString(CZQStringW(u"RandomMap(1,2,3,4,5,6,7,8,9)"));
    params.SetPlayerInfo(Player(0, 1, 0xff112233u));
    ASSERT_TRUE(net.SetUpSession(params));

    // Frames: network step (poll, lobby), then the tick.
    for (int32 frame = 0; frame < 6; ++frame) {
        net.PollTransmission();
        net.UpdateLobby(Profile(), params);
        EXPECT_TRUE(net.RunGameTick());
    }
    ASSERT_EQ(router.Ids(), (std::vector<int32>{NETCMD_PLAYER_DESCRIPTION, NETCMD_START_GAME}));
    ASSERT_EQ(router.m_Descriptions.size(), 1u);
    EXPECT_EQ(router.m_Descriptions[0].GetSlot(), 0);
    EXPECT_TRUE(router.m_Descriptions[0].GetName() == CZQStringW(u"Bea"));
    EXPECT_EQ(router.m_Descriptions[0].GetColorIndex(), 3);
    EXPECT_EQ(router.m_Descriptions[0].GetProfileGUID(), 700);
    EXPECT_EQ(router.m_Descriptions[0].GetSymbolGUID(), 800);
    EXPECT_EQ(net.GetReceivedDescriptionCount(), 1);
    EXPECT_TRUE(net.IsDescriptionSent());

    EXPECT_EQ(net.GetEngine().GetStatus(), CNetComEngine2::STATUS_IN_GAME);
    ASSERT_TRUE(router.m_Started);
    EXPECT_TRUE(router.m_StartParameters.GetRandomMapString() == params.GetRandomMapString());
    EXPECT_TRUE(router.m_StartParameters.m_RandomMap);
    EXPECT_TRUE(router.m_StartParameters.m_playerColorsFixed);
    ASSERT_EQ(router.m_StartParameters.m_PlayerInfos.size(), 1u);
    EXPECT_EQ(router.m_StartParameters.m_PlayerInfos[0].m_Color, 0xff112233u);
    // The host drew the random map's game id before the start went out.
    EXPECT_NE(router.m_StartParameters.m_GameId, 0);
    // The drawn id is written back into the parameters given to UpdateLobby, so the host's own
    // copy agrees with the one in the start record.
    EXPECT_EQ(router.m_StartParameters.m_GameId, params.m_GameId);
}

TEST(GameNetEngine, ResetAfterAGameOpensAFreshLobby)
{
    CGameNetEngine net;
    CRouterDouble router(net);
    CGameCreateParameters params;
    params.ParseRandomMapString(CZQStringW(u"level.www"));
    ASSERT_TRUE(net.SetUpSession(params));
    // Outside a game the reset leaves the session alone.
    net.PostEvent(0x10000016, {});
    // The status is still lobby here, so the call must change nothing, and the event just posted
    // has to stay pending.
    net.ResetWithGameCreateParameters();
    EXPECT_EQ(net.GetEngine().GetSyncProtocol().GetPendingEventCount(), 1);

    // The first frame sends the description and gets it back, the second sends the start and gets
    // that back. The third is slack.
    for (int32 frame = 0; frame < 3; ++frame) {
        net.PollTransmission();
        net.UpdateLobby(Profile(), params);
        net.RunGameTick();
    }
    ASSERT_EQ(net.GetEngine().GetStatus(), CNetComEngine2::STATUS_IN_GAME);
    // Posted but not yet run when the reset comes. The pending count of 0 below shows that a
    // command of the old game can't leak into the next one.
    net.PostEvent(0x10000016, {});

    net.ResetWithGameCreateParameters();
    EXPECT_EQ(net.GetEngine().GetStatus(), CNetComEngine2::STATUS_LOBBY);
    EXPECT_EQ(net.GetEngine().GetSessionProtocol().GetSlotCount(), 1);
    // The sent flag and the received count have to go back together: the new lobby must describe
    // its player again, and the host must count that description from zero.
    EXPECT_FALSE(net.IsDescriptionSent());
    EXPECT_EQ(net.GetReceivedDescriptionCount(), 0);
    EXPECT_EQ(net.GetEngine().GetSyncProtocol().GetPendingEventCount(), 0);

    // The next game starts through the lobby again.
    router.m_Routed.clear();
    for (int32 frame = 0; frame < 3; ++frame) {
        net.PollTransmission();
        net.UpdateLobby(Profile(), params);
        net.RunGameTick();
    }
    EXPECT_EQ(router.Ids(), (std::vector<int32>{NETCMD_PLAYER_DESCRIPTION, NETCMD_START_GAME}));
    // A level start draws no game id.
    ASSERT_TRUE(router.m_Started);
    EXPECT_EQ(router.m_StartParameters.m_GameId, 0);
}

// The start is held back by two separate conditions: a level must be named, and the received
// descriptions must equal the human slots. The test leaves one of them unmet at a time.
TEST(GameNetEngine, HostWaitsForTheLevelAndForEveryHumanDescription)
{
    CGameNetEngine net;
    CRouterDouble router(net);
    CGameCreateParameters params;
    ASSERT_TRUE(net.SetUpSession(params));
    for (int32 frame = 0; frame < 4; ++frame) {
        net.PollTransmission();
        net.UpdateLobby(Profile(), params);
        net.RunGameTick();
    }
    // No level named yet: only the description went out.
    EXPECT_EQ(router.Ids(), (std::vector<int32>{NETCMD_PLAYER_DESCRIPTION}));
    EXPECT_EQ(net.GetEngine().GetStatus(), CNetComEngine2::STATUS_LOBBY);

    // The level is named, but the counted descriptions do not match the humans.
    params.ParseRandomMapString(CZQStringW(u"level.www"));
    // This puts the count at 0 while one human slot exists. The description was already sent and
    // isn't repeated, so the router's list stays at one entry and the status stays lobby.
    net.ResetReceivedDescriptions();
    net.UpdateLobby(Profile(), params);
    net.RunGameTick();
    EXPECT_EQ(router.Ids().size(), 1u);
    EXPECT_EQ(net.GetEngine().GetStatus(), CNetComEngine2::STATUS_LOBBY);
}

// Hosting gives four slots: 0 is the host's, 1 the computer's, and 2 and 3 stay open. With a level
// named, the open slots alone keep the lobby silent.
TEST(GameNetEngine, NoDescriptionWhileASlotIsOpen)
{
    CGameNetEngine net;
    CRouterDouble router(net);
    CGameCreateParameters params;
    params.m_NetIsHost = 2;
    params.SetPlayerInfo(Player(1, CSlot::SLOT_COMPUTER));
    params.ParseRandomMapString(CZQStringW(u"level.www"));
    net.SetHostEndpoint("127.0.0.1", 0);
    ASSERT_TRUE(net.SetUpSession(params));
    for (int32 frame = 0; frame < 3; ++frame) {
        net.PollTransmission();
        net.UpdateLobby(Profile(), params);
        net.RunGameTick();
    }
    EXPECT_FALSE(net.IsDescriptionSent());
    EXPECT_TRUE(router.m_Routed.empty());
}

TEST(GameNetEngine, DescriptionOfAnotherSlotIsIgnored)
{
    CGameNetEngine net;
    // The arguments after the name are slot, color index, profile GUID and symbol GUID, so this
    // record describes slot 2.
    const std::vector<int32> payload = CLobbySlotRecord(CZQStringW(u"Eve"), 2, 1, 1, 1).Encode();
    const std::vector<int32> record = CEventMessage(NETCMD_PLAYER_DESCRIPTION, payload).Serialize();
    CLobbySlotRecord description;
    // The slot named in the payload must be the sender's. Sender 1 describing slot 2 is refused
    // and not counted, so no participant can speak for another or fill the host's count that way.
    EXPECT_FALSE(net.AcceptPlayerDescription(record.data(), 1, description));
    EXPECT_EQ(net.GetReceivedDescriptionCount(), 0);
    EXPECT_TRUE(net.AcceptPlayerDescription(record.data(), 2, description));
    EXPECT_EQ(net.GetReceivedDescriptionCount(), 1);
    EXPECT_TRUE(description.GetName() == CZQStringW(u"Eve"));

    // The sender matches this time, but the payload is cut off. It must be refused without
    // touching the count, which stays at 1.
    std::vector<int32> cut = CEventMessage(NETCMD_PLAYER_DESCRIPTION, {2, 50, 65}).Serialize();
    EXPECT_FALSE(net.AcceptPlayerDescription(cut.data(), 2, description));
    EXPECT_EQ(net.GetReceivedDescriptionCount(), 1);
}

TEST(GameNetEngine, FormatterPrintsTheRecordsTextForms)
{
    CEventMessageFormatterImpl formatter;
    CEventMessage description(NETCMD_PLAYER_DESCRIPTION, CLobbySlotRecord(CZQStringW(u"Bea"), 1, 2, 3, 4).Encode());
    description.SetSenderSlot(1);
    const std::string d = formatter.Format(description).GetString();
    EXPECT_NE(d.find("NETCOM_MAIN_PLAYERDESCRIPTION"), std::string::npos) << d;
    // The text lists the symbol before the profile, while the record takes the profile first: the
    // arguments 3 and 4 come out as profile 3 and symbol 4.
    EXPECT_NE(d.find("Slot: 1\nName: Bea\nColor Index: 2\nSymbol GUID: 4\nPlayer Profile GUID: 3"), std::string::npos)
        << d;

    const CEventMessage trace(NETCMD_OUT_OF_SYNC, CSyncTraceRecord(5, 0, {}).Encode());
    const std::string t = formatter.Format(trace).GetString();
    EXPECT_NE(t.find("NETCOM_MAIN_OUTOFSYNC"), std::string::npos) << t;
    EXPECT_NE(t.find("no traces"), std::string::npos) << t;

    CGameCreateParameters params;
    params.ParseRandomMapString(CZQStringW(u"island.www"));
    std::vector<int32> form;
    // This is the same integer form a start record carries, so the formatter can turn it back into
    // parameters and print the level's name.
    params.ToIntVector(form);
    const std::string s = formatter.Format(CEventMessage(NETCMD_START_GAME, form)).GetString();
    EXPECT_NE(s.find("LevelFilename: island.www"), std::string::npos) << s;

    // An id without a text form of its own falls back to the id in hex and the payload as signed
    // decimal numbers.
    const std::string other = formatter.Format(CEventMessage(0x50000001, {7, -8})).GetString();
    EXPECT_NE(other.find("0x50000001"), std::string::npos) << other;
    EXPECT_NE(other.find("7 -8"), std::string::npos) << other;
}

TEST(GameNetEngine, WriteNetStatusNamesTheSession)
{
    CGameNetEngine net;
    ASSERT_TRUE(net.SetUpSession(CGameCreateParameters()));
    // The status is read after a poll, since the session isn't there before the first one.
    net.PollTransmission();
    const std::string status = net.WriteNetStatus().GetString();
    EXPECT_NE(status.find("status 1"), std::string::npos) << status;
    EXPECT_NE(status.find("host"), std::string::npos) << status;
    EXPECT_NE(status.find("humans 1"), std::string::npos) << status;
}

// One machine plays a session of one slot for a number of ticks: each
// frame posts a command and a tick checksum; each comes back exactly once,
// at the next tick, in posting order, and equal checksums raise nothing.
TEST(GameNetEngine, HeadlessOneSlotSessionPlaysManyTicks)
{
    CGameNetEngine net;
    CSyncCheckState state(1700000000);
    CSyncTrace trace;
    // The last tick the simulated world finished. The router reads it while a bundle runs, before
    // the loop moves it on.
    int32 worldTick = 0;
    std::vector<std::pair<int32, std::vector<int32>>> delivered;
    int32 mismatches = 0;
    net.SetCommandRouter([&](const int32* record, int32 slot) {
        EXPECT_EQ(slot, 0);
        delivered.push_back({worldTick, std::vector<int32>(record, record + 2 + record[1])});
        CLobbySlotRecord description;
        if (record[0] == NETCMD_PLAYER_DESCRIPTION) {
            // Without this call the received count would stay at 0 and the host would never send
            // the start.
            EXPECT_TRUE(net.AcceptPlayerDescription(record, slot, description));
        }
        // A true result means that the checksums differ, so mismatches has to stay 0 for the whole
        // run.
        if (record[0] == NETCMD_TICK_CHECKSUM && CompareTickChecksum(state, net, record, worldTick, trace))
            ++mismatches;
    });
    CGameCreateParameters params;
    params.ParseRandomMapString(CZQStringW(u"level.www"));
    ASSERT_TRUE(net.SetUpSession(params));
    // The lobby: the description goes out and comes back, then the start.
    for (int32 frame = 0; frame < 2; ++frame) {
        net.PollTransmission();
        net.UpdateLobby(Profile(), params);
        ASSERT_TRUE(net.RunGameTick());
    }
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].second[0], NETCMD_PLAYER_DESCRIPTION);
    EXPECT_EQ(delivered[1].second[0], NETCMD_START_GAME);
    // The lobby's bundles count as ticks too, so they are remembered here and added to the
    // expected total at the end.
    const int32 lobbyTicks = net.GetTickCount();

    constexpr int32 kTicks = 300;
    for (int32 tick = 0; tick < kTicks; ++tick) {
        net.PollTransmission();
        // Posted between the poll and the tick, the command is part of the bundle this same frame
        // runs.
        net.PostEvent(0x40000001, {tick, tick * 3});
        delivered.clear();
        ASSERT_TRUE(net.RunGameTick());
        // Set after the tick, so that a checksum is compared under the tick it was taken in. In
        // frame 5 the router still sees 4, and the record that arrives is the one for tick 4.
        worldTick = tick;
        // What this frame sees was posted in the frame before.
        if (tick == 0) {
            // No checksum has been posted before the first frame, so the command arrives alone.
            EXPECT_EQ(delivered.size(), 1u);
        } else {
            ASSERT_EQ(delivered.size(), 2u) << tick;
            // The checksum comes first because it was posted at the end of the previous frame,
            // ahead of this frame's command. Frame 5 gets tick 4 with the value 1004.
            EXPECT_EQ(delivered[0].second, (std::vector<int32>{NETCMD_TICK_CHECKSUM, 2, tick - 1, 1000 + tick - 1}));
        }
        EXPECT_EQ(delivered.back().second, (std::vector<int32>{0x40000001, 2, tick, tick * 3}));
        // Sent after the tick has run, so it waits for the next frame's bundle. The last one sent
        // is never delivered in this test.
        EXPECT_TRUE(SendTickChecksum(state, net, tick, 1000 + tick, trace, false));
    }
    EXPECT_EQ(net.GetTickCount(), lobbyTicks + kTicks);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(state.m_Checking, 1);
    EXPECT_EQ(net.GetEngine().GetStatus(), CNetComEngine2::STATUS_IN_GAME);
}

namespace {

// Frames of two participants in one process, each with the lobby and tick
// steps of the main control's frame, until done() holds or the bound passes.
bool RunFrames(const std::vector<CGameNetEngine*>& nets, const std::vector<CGameCreateParameters*>& params,
               const std::function<bool()>& done)
{
    // The two lists run in parallel: entry i of params belongs to engine i, so params needs at
    // least as many entries as nets, and nets must not be empty.
    const uint32 start = Platform::GetSystemClock().GetTickCount();
    while (Platform::GetSystemClock().GetTickCount() - start < 5000) {
        for (size_t i = 0; i < nets.size(); ++i) {
            nets[i]->PollTransmission();
            nets[i]->UpdateLobby(Profile(), *params[i]);
            // The result is ignored on purpose: an engine that has no bundle yet simply tries
            // again in the next round.
            nets[i]->RunGameTick();
        }
        // Asked after a full round, so every engine has had its frame before the loop can end.
        if (done())
            return true;
        // Waits on the first engine's traffic alone. The short limit keeps the others from being
        // held up when nothing arrives there.
        nets[0]->GetEngine().WaitForTraffic(1);
    }
    return false;
}

} // namespace

// The lobby over the wire: the host hosts two humans, the client joins the
// host's loopback address; each describes itself once, the host starts, and
// both read the same start at the same tick; afterwards a command of the
// client reaches both at the same tick with the client's slot.
TEST(GameNetEngine, HostAndClientGoThroughTheLobbyOverTheWire)
{
    CGameNetEngine host;
    CRouterDouble hostRouter(host);
    CGameCreateParameters hostParams;
    hostParams.m_NetIsHost = 2;
    hostParams.SetPlayerInfo(Player(0, CSlot::SLOT_HUMAN));
    hostParams.SetPlayerInfo(Player(1, CSlot::SLOT_HUMAN));
    // The computers fill slots 2 and 3. An open slot would keep the players from being described,
    // and the game would never start.
    hostParams.SetPlayerInfo(Player(2, CSlot::SLOT_COMPUTER));
    hostParams.SetPlayerInfo(Player(3, CSlot::SLOT_COMPUTER));
    hostParams.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
    host.SetHostEndpoint("127.0.0.1", 0);
    ASSERT_TRUE(host.SetUpSession(hostParams));

    CGameNetEngine client;
    CRouterDouble clientRouter(client);
    CGameCreateParameters clientParams;
    clientParams.m_NetIsHost = 1;
    clientParams.m_NetHostAdr = "127.0.0.1";
    // The host must be set up first, because its port is known only once it listens.
    client.SetHostEndpoint("127.0.0.1", host.GetEngine().GetListenPort());
    ASSERT_TRUE(client.SetUpSession(clientParams));

    ASSERT_TRUE(RunFrames({&host, &client}, {&hostParams, &clientParams},
                          [&] { return hostRouter.m_Started && clientRouter.m_Started; }));
    const std::vector<int32> lobby = {NETCMD_PLAYER_DESCRIPTION, NETCMD_PLAYER_DESCRIPTION, NETCMD_START_GAME};
    EXPECT_EQ(hostRouter.Ids(), lobby);
    EXPECT_EQ(clientRouter.Ids(), lobby);
    for (const CRouterDouble* router : {&hostRouter, &clientRouter}) {
        ASSERT_EQ(router->m_Descriptions.size(), 2u);
        // The two descriptions may arrive in either order, so the sum is checked: slots 0 and 1
        // give 1, whichever came first.
        EXPECT_EQ(router->m_Descriptions[0].GetSlot() + router->m_Descriptions[1].GetSlot(), 1);
        // The start is the third record and must come from slot 0, the host.
        EXPECT_EQ(router->m_Routed[2].slot, 0);
        EXPECT_TRUE(router->m_StartParameters.GetRandomMapString() == CZQStringW(u"data/maps/FirstIsles.www"));
    }
    EXPECT_EQ(client.GetEngine().GetOwnSlot(), 1);
    EXPECT_EQ(client.CountHumanSlots(), 2);
    EXPECT_EQ(host.GetEngine().GetStatus(), CNetComEngine2::STATUS_IN_GAME);
    // Having read the start doesn't yet mean that the client's status has changed, so more frames
    // are run until it has.
    ASSERT_TRUE(RunFrames({&host, &client}, {&hostParams, &clientParams},
                          [&] { return client.GetEngine().GetStatus() == CNetComEngine2::STATUS_IN_GAME; }));

    // The tick (bundle) each side ran the command in.
    int32 hostTick = -1;
    int32 clientTick = -1;
    int32 hostSlot = -1;
    int32 clientSlot = -1;
    // These callbacks replace the router doubles, which keep the start ticks they noted. The tick
    // count is read inside the callback, while the command's own bundle is running.
    host.SetCommandRouter([&](const int32* record, int32 slot) {
        if (record[0] == 0x40000007) {
            hostTick = host.GetTickCount();
            hostSlot = slot;
        }
    });
    client.SetCommandRouter([&](const int32* record, int32 slot) {
        if (record[0] == 0x40000007) {
            clientTick = client.GetTickCount();
            clientSlot = slot;
        }
    });
    client.PostEvent(0x40000007, {3});
    ASSERT_TRUE(RunFrames({&host, &client}, {&hostParams, &clientParams}, [&] { return clientTick >= 0; }));
    // The client joined after the first bundles: count from the start's bundle.
    EXPECT_EQ(hostSlot, 1);
    EXPECT_EQ(clientSlot, 1);
    // Compares distances from the start, not raw counts: a start at 10 and a command at 14 on the
    // host match a start at 3 and a command at 7 on the client, as both are 4 apart.
    EXPECT_EQ(hostTick - hostRouter.m_StartTick, clientTick - clientRouter.m_StartTick);
    EXPECT_GT(hostTick, hostRouter.m_StartTick);
}

TEST(GameNetEngine, AClientThatLosesItsHostIsToldOnceAndResetsToOneSlot)
{
    CGameNetEngine host;
    CGameCreateParameters hostParams;
    hostParams.m_NetIsHost = 2;
    hostParams.SetPlayerInfo(Player(1, CSlot::SLOT_HUMAN));
    host.SetHostEndpoint("127.0.0.1", 0);
    ASSERT_TRUE(host.SetUpSession(hostParams));

    CGameNetEngine client;
    std::vector<std::string> lost;
    client.SetSessionLostHandler([&](const std::string& reason) { lost.push_back(reason); });
    CGameCreateParameters clientParams;
    clientParams.m_NetIsHost = 1;
    clientParams.m_NetHostAdr = "127.0.0.1";
    client.SetHostEndpoint("127.0.0.1", host.GetEngine().GetListenPort());
    ASSERT_TRUE(client.SetUpSession(clientParams));
    ASSERT_TRUE(RunFrames({&host, &client}, {&hostParams, &clientParams}, [&] { return client.GetEngine().HasSession(); }));

    // The host gets no further frames after this, so the client has to notice the loss from its
    // own polling.
    host.GetEngine().LeaveSession();
    ASSERT_TRUE(RunFrames({&client}, {&clientParams}, [&] { return !lost.empty(); }));
    // One more poll after the loss was reported. The handler must not fire again, so the list
    // still holds one reason.
    client.PollTransmission();
    ASSERT_EQ(lost.size(), 1u);
    // A lost session still holds the tick back, unlike an engine with no session, whose tick
    // returns true.
    EXPECT_FALSE(client.RunGameTick());

    // The status isn't in game here, yet the reset acts because the session is lost: the client
    // becomes the host of its own session with one slot, and the lost mark is cleared.
    client.ResetWithGameCreateParameters();
    EXPECT_TRUE(client.GetEngine().IsHost());
    EXPECT_EQ(client.GetEngine().GetSessionProtocol().GetSlotCount(), 1);
    EXPECT_FALSE(client.GetEngine().IsSessionLost());
}
