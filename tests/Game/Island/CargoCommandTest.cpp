// The object commands on cargo through the object's own handler: trade lines
// with their logs, loading and unloading, transfers between transports with
// the partner rule, slot merges, and the cargo that floats away when a ship
// goes or loses slots.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/Island/PostedMessagesSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameMessageFrame.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "menus/info/UnitSuffixText.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyShip.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
const int32 kWood = ProductFromName("Wood", -1);
const int32 kFlour = ProductFromName("Flour", -1);
constexpr int32 kSpyglass = 109010;

class CargoCommandTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        m_Ship = MakeShip(0);
        m_Own = Kontor(0);
        m_Partner = Kontor(1);
        ASSERT_NE(m_Own, nullptr);
        ASSERT_NE(m_Partner, nullptr);
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        Player(1)->SetType(PLAYERTYPE_COMPUTER);
        Player(0)->SetTreatyStatus(1, TREATY_TRADETREATY);
        Player(0)->SetResource(0, 100000);
        Player(1)->SetResource(0, 100000);
        // Both Kontors in the ship's first reach list, as at a harbour.
        Reach(m_Ship)->m_TradePartners = {m_Own->m_ID, m_Partner->m_ID};
    }
    static CPropertyShip* Reach(CHandle* ship)
    {
        return ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    void Command(CHandle* object, int32 id, std::vector<int32> args)
    {
        std::vector<int32> record {id, static_cast<int32>(args.size() + 1), object->m_ID};
        record.insert(record.end(), args.begin(), args.end());
        object->HandleMessage(record.data(), CHandle::kSenderDirect);
    }

    // The trade command's entries {ware, amount, hold, 0, item slot} after
    // partner, show flag and count.
    void Trade(int32 partner, const std::vector<std::array<int32, 5>>& entries, int32 show = 0)
    {
        std::vector<int32> args{partner, show, static_cast<int32>(entries.size())};
        for (const auto& entry : entries)
            args.insert(args.end(), entry.begin(), entry.end());
        Command(m_Ship, OBJECTCMD_TRADE, args);
    }

    CHandle* m_Ship = nullptr;
    CHandle* m_Own = nullptr;
    CHandle* m_Partner = nullptr;
};

} // namespace

TEST_F(CargoCommandTest, TradeEntriesRunFromTheLastAndLogAtThePartner)
{
    m_Partner->GetCity()->SetTradeSlot(0, {kWood, 1, 100, 0});
    m_Partner->GetCity()->SetTradeSlot(1, {kFlour, 1, 100, 0});
    Cargo(m_Ship)->AddGoods(kWood, 10, false, 0);
    Cargo(m_Ship)->AddGoods(kFlour, 4, false, 0);
    const size_t logged = m_Partner->GetCity()->GetTradeLog().size();
    Trade(m_Partner->m_ID, {{kWood, -6, -1, 0, -1}, {kFlour, -4, -1, 0, -1}});
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 4);
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kFlour, 0), 0);
    ASSERT_EQ(m_Partner->GetCity()->GetTradeLog().size(), logged + 1);
    const CTradeLogEntry& entry = m_Partner->GetCity()->GetTradeLog().front();
    EXPECT_EQ(entry.GetTradePartner(), 0);
    ASSERT_EQ(entry.GetLines().size(), 2u);
    // The last entry traded first.
    EXPECT_EQ(entry.GetLines().front().ware, kFlour);
    EXPECT_EQ(entry.GetLines().front().amount, 4);
    // Nothing moved: no line.
    Trade(m_Partner->m_ID, {{kFlour, -4, -1, 0, -1}});
    EXPECT_EQ(m_Partner->GetCity()->GetTradeLog().size(), logged + 1);
}

TEST_F(CargoCommandTest, ATradeRecordOfAnotherLengthChangesNothing)
{
    m_Partner->GetCity()->SetTradeSlot(0, {kWood, 1, 100, 0});
    Cargo(m_Ship)->AddGoods(kWood, 10, false, 0);
    const int32 money = Player(0)->GetResource(0);
    // The old layout (lines from argument 3, no count) and counts that do
    // not match the entries.
    Command(m_Ship, OBJECTCMD_TRADE, {m_Partner->m_ID, 0, kWood, -6, 0, 0, 0});
    Command(m_Ship, OBJECTCMD_TRADE, {m_Partner->m_ID, 0, 2, kWood, -6, -1, 0, -1});
    Command(m_Ship, OBJECTCMD_TRADE, {m_Partner->m_ID, 0, 0, kWood, -6, -1, 0, -1});
    Command(m_Ship, OBJECTCMD_TRADE, {m_Partner->m_ID, 0, -1});
    Command(m_Ship, OBJECTCMD_TRADE, {m_Partner->m_ID, 0, 0x7FFFFFFF, kWood, -6, -1, 0, -1});
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 10);
    EXPECT_EQ(Player(0)->GetResource(0), money);
    // The sound record trades.
    Trade(m_Partner->m_ID, {{kWood, -6, -1, 0, -1}});
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 4);
    EXPECT_GT(Player(0)->GetResource(0), money);
}

TEST_F(CargoCommandTest, AShownTradeOfTheLocalPlayerLinksTheSellerToTheBuyer)
{
    m_Partner->GetCity()->SetTradeSlot(0, {kWood, 1, 100, 0});
    Cargo(m_Ship)->AddGoods(kWood, 10, false, 0);
    m_Engine->m_CurPlayerID = 0;
    STradeLink& link = m_Engine->GetTradeLink();
    link.m_State = 4;
    Trade(m_Partner->m_ID, {{kWood, -2, -1, 0, -1}}, 0);
    EXPECT_EQ(link.m_State, 4) << "an executed active trade shows no link";
    Trade(m_Partner->m_ID, {{kWood, -2, -1, 0, -1}}, 1);
    EXPECT_EQ(link.m_State, 0);
    EXPECT_EQ(link.m_FromHID, m_Ship->m_ID);
    EXPECT_EQ(link.m_ToHID, m_Partner->m_ID);
    EXPECT_EQ(link.m_Flag1, 0);
    EXPECT_EQ(link.m_Flag2, 1);
    EXPECT_EQ(link.m_StartTime, World()->GetGameTime() - 200);
}

TEST_F(CargoCommandTest, LoadingAndUnloadingReachTheOwnStorageOfTheIsland)
{
    CWarehouse& city = *m_Own->GetCity();
    SetStock(city, kWood, 20000);
    const int32 island = m_Own->GetIslandID();
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {island, m_Own->m_ID, kWood, 8, -1, 0});
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 8);
    EXPECT_EQ(city.GetStock(kWood), 12000);
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {island, m_Own->m_ID, kWood, -3, 0, 0});
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 5);
    EXPECT_EQ(city.GetStock(kWood), 15000);
    // An island without such a city, or no slot: nothing.
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {999, m_Own->m_ID, kWood, 8, -1, 0});
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {island, m_Own->m_ID, kWood, -3, -1, 0});
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 5);
    // The last argument is the goods' tag, kept by the hold it fills.
    const int32 stone = ProductFromName("Stone", -1);
    SetStock(city, stone, 5000);
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {island, m_Own->m_ID, stone, 2, -1, 77});
    int32 tagged = -1;
    for (int32 slot = 0; slot < Cargo(m_Ship)->GetSlotCount(); ++slot)
        if (Cargo(m_Ship)->GetSlot(slot).m_productType == stone)
            tagged = Cargo(m_Ship)->GetSlot(slot).m_QuestID;
    EXPECT_EQ(tagged, 77);
}

TEST_F(CargoCommandTest, TransfersGoOnlyToOwnTransportsButAnItemToAHumansSocket)
{
    CHandle* mine = MakeShip(0, 3, 3);
    CHandle* theirs = MakeShip(1, 4, 4);
    Reach(m_Ship)->m_OwnShipsInRange = {mine->m_ID};
    Reach(m_Ship)->m_TradePartners.push_back(theirs->m_ID);
    Cargo(m_Ship)->AddGoods(kWood, 10, false, 0);
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, {mine->m_ID, 0, 4, 0});
    EXPECT_EQ(Cargo(mine)->GetAmountOf(kWood, 0), 4);
    // A foreign ship takes no cargo it never asked for.
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, {theirs->m_ID, 0, 4, 0});
    EXPECT_TRUE(Cargo(theirs)->IsEmpty());
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 6);
    // A socket item goes into a human player's free socket.
    Player(1)->SetType(PLAYERTYPE_HUMAN);
    ASSERT_EQ(Items(m_Ship)->AddItem(kSpyglass), 0);
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, {theirs->m_ID, -1, 0, 1});
    EXPECT_EQ(Items(m_Ship)->GetSlotItem(0), 0);
    EXPECT_EQ(Items(theirs)->GetSlotItem(0), kSpyglass);
    EXPECT_TRUE(Cargo(theirs)->IsEmpty());
    // Into the own ship's cargo when it has no free socket for it.
    ASSERT_EQ(Items(m_Ship)->AddItem(kSpyglass), 0);
    Items(mine)->AddItem(kSpyglass);
    Items(mine)->AddItem(kSpyglass);
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, {mine->m_ID, -1, 0, 1});
    EXPECT_EQ(Cargo(mine)->GetAmountOf(kSpyglass, 0), 1);
    // Merging two slots of one ware.
    Cargo(mine)->SetSlot(0, kWood, 30, false, 0);
    Cargo(mine)->SetSlot(1, kWood, 30, false, 0);
    Command(mine, OBJECTCMD_MERGE_SLOTS, {1, 0});
    EXPECT_EQ(Cargo(mine)->GetSlot(0).m_amount, 50);
    EXPECT_EQ(Cargo(mine)->GetSlot(1).m_amount, 10);
}

TEST_F(CargoCommandTest, ItemsMoveBetweenSocketsAndTheOwnStorage)
{
    CWarehouse& city = *m_Own->GetCity();
    const int32 island = m_Own->GetIslandID();
    ASSERT_EQ(Items(m_Ship)->AddItem(kSpyglass), 0);
    const int32 before = city.GetStock(kSpyglass);
    Command(m_Ship, OBJECTCMD_ITEM_TRANSFER, {island, m_Own->m_ID, kSpyglass, 0, 1});
    EXPECT_EQ(Items(m_Ship)->GetSlotItem(0), 0);
    EXPECT_EQ(city.GetStock(kSpyglass), before + 1000);
}

TEST_F(CargoCommandTest, AShipThatGoesLeavesItsCargoAfloat)
{
    CHandle* ship = MakeShip(0);
    ASSERT_NE(ship, nullptr);
    const CFixedVector3 sea = FindSea();
    ASSERT_NE(sea.m_x, 0);
    ship->SetPosition(sea);
    Cargo(ship)->AddGoods(kWood, 30, false, 0);
    Cargo(ship)->AddGoods(kFlour, 7, false, 0);
    const int32 next = World()->PeekNextObjectID();
    // The ship's own memory is gone after its removal: only its HID is asked about.
    const int32 shipHID = ship->m_ID;
    ship->RequestRemoval();
    for (int32 tick = 0; tick < 3; ++tick)
        m_Engine->SimulateTick();
    EXPECT_EQ(GetHandleByHID(shipHID), nullptr);
    std::vector<int32> goods;
    for (int32 hid = next; hid < World()->PeekNextObjectID(); ++hid)
        if (CHandle* flotsam = GetHandleByHID(hid); flotsam && Cargo(flotsam))
            goods.push_back(Cargo(flotsam)->GetSlot(0).m_productType);
    // Last slot first.
    EXPECT_EQ(goods, (std::vector<int32> {kFlour, kWood}));
}

TEST_F(CargoCommandTest, TheScriptSellsTheWholeCargoWithItsLog)
{
    Cargo(m_Ship)->AddGoods(kWood, 10, false, 0);
    Cargo(m_Ship)->AddGoods(kFlour, 3, false, 0);
    const size_t logged = m_Partner->GetCity()->GetTradeLog().size();
    CScriptStack stack {m_Partner->m_ID, 0};
    int32 result = -1;
    EXPECT_TRUE(Cargo(m_Ship)->CallFunction(nullptr, 0x187EC90, stack, 2, &result));
    EXPECT_TRUE(stack.empty());
    ASSERT_EQ(m_Partner->GetCity()->GetTradeLog().size(), logged + 1);
    const CTradeLogEntry& entry = m_Partner->GetCity()->GetTradeLog().front();
    ASSERT_EQ(entry.GetLines().size(), 2u);
    // From the last slot to the first.
    EXPECT_EQ(entry.GetLines().front().ware, kFlour);
    EXPECT_EQ(entry.GetLines().front().amount, 3);
    EXPECT_GT(entry.GetGold(), 0);
}

// A peer names the partner of every cargo command: one out of the ship's
// reach lists, on another island than the command names, or any partner of
// an action-locked ship is refused and changes nothing.
TEST_F(CargoCommandTest, CommandsNamingAPartnerOutOfReachChangeNothing)
{
    m_Partner->GetCity()->SetTradeSlot(0, {kWood, 1, 100, 0});
    CWarehouse& city = *m_Own->GetCity();
    SetStock(city, kWood, 20000);
    const int32 island = m_Own->GetIslandID();
    const int32 otherIsland = m_Partner->GetIslandID();
    ASSERT_NE(island, otherIsland);
    CHandle* mine = MakeShip(0, 3, 3);
    Cargo(m_Ship)->AddGoods(kWood, 10, false, 0);
    ASSERT_EQ(Items(m_Ship)->AddItem(kSpyglass), 0);
    const int32 money = Player(0)->GetResource(0);
    const int32 stock = city.GetStock(kWood);
    const int32 items = city.GetStock(kSpyglass);
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 10) << what;
        EXPECT_EQ(Items(m_Ship)->GetSlotItem(0), kSpyglass) << what;
        EXPECT_EQ(Player(0)->GetResource(0), money) << what;
        EXPECT_EQ(city.GetStock(kWood), stock) << what;
        EXPECT_EQ(city.GetStock(kSpyglass), items) << what;
        EXPECT_TRUE(Cargo(mine)->IsEmpty()) << what;
    };
    const std::vector<int32> trade = {m_Partner->m_ID, 0, 1, kWood, -6, -1, 0, -1};
    const std::vector<int32> load = {island, m_Own->m_ID, kWood, 8, -1, 0};
    const std::vector<int32> unload = {island, m_Own->m_ID, kWood, -3, 0, 0};
    const std::vector<int32> item = {island, m_Own->m_ID, kSpyglass, 0, 1};
    const std::vector<int32> transfer = {mine->m_ID, 0, 4, 0};

    // Nobody in reach.
    Reach(m_Ship)->m_TradePartners.clear();
    Command(m_Ship, OBJECTCMD_TRADE, trade);
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, load);
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, unload);
    Command(m_Ship, OBJECTCMD_ITEM_TRANSFER, item);
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, transfer);
    unchanged("out of reach");
    // The Kontor in reach, but the command names another island.
    Reach(m_Ship)->m_TradePartners = {m_Own->m_ID};
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {otherIsland, m_Own->m_ID, kWood, 8, -1, 0});
    Command(m_Ship, OBJECTCMD_ITEM_TRANSFER, {otherIsland, m_Own->m_ID, kSpyglass, 0, 1});
    // The partner Kontor is not the one in reach; an own ship only counts in the third list.
    Command(m_Ship, OBJECTCMD_TRADE, trade);
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, transfer);
    unchanged("another island or partner");
    // An action-locked ship reaches nobody, whatever its lists hold.
    Reach(m_Ship)->m_TradePartners = {m_Own->m_ID, m_Partner->m_ID, mine->m_ID};
    Reach(m_Ship)->m_OwnShipsInRange = {mine->m_ID};
    m_Ship->m_HandleFlags |= CHandle::HANDLEFLAG_HELD;
    Command(m_Ship, OBJECTCMD_TRADE, trade);
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, load);
    Command(m_Ship, OBJECTCMD_ITEM_TRANSFER, item);
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, transfer);
    unchanged("held");
    EXPECT_TRUE(Reach(m_Ship)->m_TradePartners.empty()) << "read while held, the list is emptied";
    // Released and in reach, each goes through.
    m_Ship->m_HandleFlags &= ~CHandle::HANDLEFLAG_HELD;
    Reach(m_Ship)->m_TradePartners = {m_Own->m_ID, m_Partner->m_ID};
    Reach(m_Ship)->m_OwnShipsInRange = {mine->m_ID};
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, transfer);
    EXPECT_EQ(Cargo(mine)->GetAmountOf(kWood, 0), 4);
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, load);
    EXPECT_EQ(city.GetStock(kWood), stock - 8000);
    Command(m_Ship, OBJECTCMD_ITEM_TRANSFER, item);
    EXPECT_EQ(city.GetStock(kSpyglass), items + 1000);
    Command(m_Ship, OBJECTCMD_TRADE, trade);
    EXPECT_GT(Player(0)->GetResource(0), money);
}

TEST_F(CargoCommandTest, TheLocalPlayersCargoMovesFloatWhatMovedOverWhereItWent)
{
    ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    // The texts posted since the last call, each with the object it floats over.
    auto posted = [&] { return QuorTest::TakePostedMessages(*frame); };
    const auto over = [](const CIngameMessage& message, const CHandle* object) {
        return QuorTest::FloatsOver(message, object);
    };
    CZQStringW unitText;
    GetUnitSuffixText(unitText, 2);
    const std::string unit = CZQString(unitText).GetString();
    const auto wood = [&](int32 amount) {
        return unit + "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetProductIconGUID(kWood)) + "] " +
               std::to_string(amount);
    };
    posted();

    CWarehouse& city = *m_Own->GetCity();
    SetStock(city, kWood, 20000);
    const int32 island = m_Own->GetIslandID();
    // Loading floats over the city's warehouse, unloading over the partner.
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {island, m_Own->m_ID, kWood, 8, -1, 0});
    auto texts = posted();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, wood(8));
    EXPECT_TRUE(over(texts[0].second, m_Own));
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {island, m_Own->m_ID, kWood, -3, 0, 0});
    texts = posted();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, wood(3));
    // Loading nothing shows nothing.
    SetStock(city, kWood, 0);
    Command(m_Ship, OBJECTCMD_WAREHOUSE_LOAD, {island, m_Own->m_ID, kWood, 8, -1, 0});
    EXPECT_TRUE(posted().empty());

    // A transfer floats the amount over the receiving ship, or the text
    // that nothing moved.
    CHandle* mine = MakeShip(0, 3, 3);
    Reach(m_Ship)->m_OwnShipsInRange = {mine->m_ID};
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, {mine->m_ID, 0, 4, 0});
    texts = posted();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, wood(4));
    EXPECT_TRUE(over(texts[0].second, mine));
    Command(m_Ship, OBJECTCMD_TRANSPORT_TRANSFER, {mine->m_ID, 0, 0, 0});
    texts = posted();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].second.m_TextGUID, 145045);
    EXPECT_TRUE(over(texts[0].second, mine));

    // Another player's ship moving cargo shows the local player nothing.
    CHandle* foreign = MakeShip(1, 5, 5);
    Cargo(foreign)->AddGoods(kWood, 5, false, 0);
    CHandle* theirs = MakeShip(1, 6, 6);
    Reach(foreign)->m_OwnShipsInRange = {theirs->m_ID};
    Command(foreign, OBJECTCMD_TRANSPORT_TRANSFER, {theirs->m_ID, 0, 2, 0});
    EXPECT_EQ(Cargo(theirs)->GetAmountOf(kWood, 0), 2);
    EXPECT_TRUE(posted().empty());

    // A trade at the foreign Kontor floats the local player's side over its ship.
    m_Partner->GetCity()->SetTradeSlot(0, {kWood, 1, 100, 0});
    Trade(m_Partner->m_ID, {{kWood, -1, -1, 0, -1}});
    texts = posted();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(over(texts[0].second, m_Ship));
    EXPECT_NE(texts[0].first.find(std::to_string(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon)),
              std::string::npos)
        << texts[0].first;
}
