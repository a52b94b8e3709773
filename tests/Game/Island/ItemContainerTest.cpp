// The item sockets of the bundled ship ("Sockets" Ship 2): the categories by
// running sums, the fit tests, activation with its effect and cooldown
// events through the event manager, consumption, the owner change, the
// stored form and the item-slot command.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/Island/GameFolderEdit.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/engine/base/InOutTestStream.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "data/AssetDefinitions.h"
#include "engine/base/InOut.h"

#include <memory>
#include <string>

namespace
{
// Puts items into a ship's sockets and checks what the container, the ship's effect list and the
// cargo show afterwards. The fixture makes a ship and steps the engine. Timed endings are reached
// by simulating ticks of 100 ms, while refusals, swaps and items used up at once are checked
// straight after the call. Two tests need another socket layout, so they edit the asset file and
// reload the definitions before making their ship. The item constants carry the durations from
// which the tick counts are worked out.
constexpr int32 kSwiftSails = 20001; // passive
constexpr int32 kSpyglass = 109010;  // effect 5000 ms, cooldown 10000 ms
constexpr int32 kRum = 109011;       // used up, no cooldown
constexpr int32 kRocket = 109012;    // used up after a 3000 ms cooldown
constexpr int32 kLog = 109014;       // a "Quest" item
constexpr int32 kFireShip = 109016;  // a game action item, used up at once
// Not constexpr, because the category is looked up by name at run time. It is initialised with the
// other globals, outside any fixture, so the lookup cannot rely on what SetUp prepares.
const int32 kShipCategory = ItemCategoryFromName("Ship", -1);

class ItemContainerTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first: the tick and the ship below both need the engine.
        CCargoTest::SetUp();
        // Activations at game time 0 would read as "not cooling down".
        Tick(1);
        m_Ship = MakeShip(0);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference
        // Items(m_Ship) without a check of their own.
        ASSERT_NE(Items(m_Ship), nullptr);
    }
    void Tick(int32 ticks)
    {
        for (int32 i = 0; i < ticks; ++i)
            m_Engine->SimulateTick();
    }
    // A ship of an edited copy of the bundled ship's sockets.
    CHandle* ShipWithSockets(CGameFolderEdit& edit, const std::string& sockets)
    {
        // The new entry goes in front of the ship's own two sockets, so its category takes the
        // lower slot numbers and the "Ship" sockets move up behind it.
        EXPECT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<Name>Small trading ship</Name>", "<Ship>2</Ship>",
                                      sockets));
        // The reload has to come before MakeShip, or the new ship would still get the sockets of
        // the unedited assets.
        EXPECT_TRUE(CAssetDefinitions::GetInstance()->Load());
        return MakeShip(0, 3, 3);
    }
    bool HasEffect(const CHandle* object, int32 item) const
    {
        // An effect is recognised by the GUID of the item that caused it, so this tells that an
        // effect is present but not how often. Tests that care about doubles check the size of the
        // list too.
        for (const CObjectEffect& effect : object->m_Upgrades.GetUpgrades())
            if (effect.m_UpgradeGUID == item)
                return true;
        return false;
    }

    // Set in SetUp and not deleted by the tests. The same pointer is still used after ChangeOwner.
    CHandle* m_Ship = nullptr;
};

} // namespace

TEST_F(ItemContainerTest, SocketsTakeTheirCategoriesFromTheRunningSums)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    EXPECT_EQ(items.GetSlotCount(), 2);
    // With "Ship" 2 the running sum is 2: slots 0 and 1 lie below it, slots 2 and 3 lie past it
    // and have no category.
    const int32 expected[] = {kShipCategory, kShipCategory, CPropertyItemContainer::kNoCategory,
                              CPropertyItemContainer::kNoCategory};
    for (int32 slot = 0; slot < 4; ++slot)
        EXPECT_EQ(items.GetSlotCategory(slot), expected[slot]) << slot;
    EXPECT_TRUE(items.CanPutInSlot(0, kSpyglass));
    EXPECT_FALSE(items.CanPutInSlot(2, kSpyglass));
    EXPECT_FALSE(items.CanAddItem(kLog));
    EXPECT_FALSE(items.CanAddItem(4711));
    // AddItem gives the slot it filled, or -1 when no socket takes the item.
    EXPECT_EQ(items.AddItem(kLog), -1);
    // A sum above four still gives the container's four sockets.
    CGameFolderEdit edit;
    CHandle* wide = ShipWithSockets(edit, "<Quest>5</Quest>");
    ASSERT_NE(Items(wide), nullptr);
    EXPECT_EQ(Items(wide)->GetSlotCount(), 4);
    // "Quest" comes first with a sum of 5, which covers slot 3 and leaves no slot for the two
    // "Ship" sockets.
    EXPECT_EQ(Items(wide)->GetSlotCategory(3), ItemCategoryFromName("Quest", -1));
}

TEST_F(ItemContainerTest, AddItemTakesTheFirstEmptySocketTheItemFits)
{
    CGameFolderEdit edit;
    // Socket 0 is of category "None", sockets 1 and 2 are ship sockets.
    CHandle* ship = ShipWithSockets(edit, "<None>1</None>");
    CPropertyItemContainer& items = *Items(ship);
    ASSERT_EQ(items.GetSlotCount(), 3);
    EXPECT_EQ(items.AddItem(kSpyglass), 1);
    EXPECT_EQ(items.AddItem(kSpyglass), 2);
    EXPECT_EQ(items.AddItem(kSpyglass), -1);
    EXPECT_EQ(items.GetSlotItem(0), 0);
    EXPECT_EQ(items.CountItem(kSpyglass), 2);
    // The first socket of an item type, and its item's feature.
    const int32 speed = ItemTypeFromName("ShipSpeedUpgrade", -1);
    // Slots 1 and 2 both hold a spyglass; the lower one is reported.
    EXPECT_EQ(items.FindSlotByItemType(speed), 1);
    EXPECT_EQ(items.FindItemByType(speed), CFeatureDefinitions::GetInstance()->GetFeature(kSpyglass));
    EXPECT_EQ(items.FindItemByType(ItemTypeFromName("Prestige", -1)), nullptr);
}

TEST_F(ItemContainerTest, UsedUpItemsVanishAtOnceOrAfterTheirCooldownEvent)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    ASSERT_EQ(items.AddItem(kRum), 0);
    ASSERT_EQ(items.AddItem(kRocket), 1);
    items.UseItem(0, 0);
    // No tick lies between use and check: without a cooldown the item goes within UseItem itself.
    EXPECT_EQ(items.GetSlotItem(0), 0);
    items.UseItem(1, 0);
    EXPECT_EQ(items.GetSlotItem(1), kRocket);
    // The flag keeps the used rocket in its socket, which also keeps the socket occupied until the
    // cooldown event empties it.
    EXPECT_TRUE(items.GetSocket(1)->m_DeleteAfterCooldown);
    EXPECT_FALSE(items.IsSlotFree(1));
    // 29 ticks are 2900 ms, just short of the 3000 ms cooldown; the two ticks further down bring
    // it to 3100 ms.
    Tick(29);
    EXPECT_EQ(items.GetSlotItem(1), kRocket);
    Tick(2);
    EXPECT_EQ(items.GetSlotItem(1), 0);
    EXPECT_TRUE(items.IsSlotFree(1));
}

TEST_F(ItemContainerTest, TheEffectAndTheCooldownEndAtTheirEvents)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    ASSERT_EQ(items.AddItem(kSpyglass), 0);
    items.UseItem(0, 0);
    EXPECT_TRUE(HasEffect(m_Ship, kSpyglass));
    EXPECT_TRUE(items.GetSocket(0)->m_IsActivated);
    // With false the cooldown is given in milliseconds, with true as a share of 4096. No time has
    // passed yet, so the full values stand.
    EXPECT_EQ(items.GetCooldownLeft(0, false), 10000);
    EXPECT_EQ(items.GetEffectTimeLeft(0), 5000);
    // Activating an activated item does nothing.
    items.UseItem(0, 0);
    EXPECT_EQ(m_Ship->m_Upgrades.GetUpgrades().size(), 1u);
    // 5100 ms is past the effect's end at 5000 but not the cooldown's at 10000, so the effect goes
    // while the socket stays activated.
    Tick(51);
    EXPECT_FALSE(HasEffect(m_Ship, kSpyglass));
    EXPECT_TRUE(items.GetSocket(0)->m_IsActivated);
    // 4900 ms left of 10000 give 4900 * 4096 / 10000 = 2007 in whole numbers.
    EXPECT_EQ(items.GetCooldownLeft(0, true), (10000 - 5100) * 4096 / 10000);
    Tick(50);
    EXPECT_FALSE(items.GetSocket(0)->m_IsActivated);
    // 0 marks a socket that is not cooling down. The spyglass is not used up and remains, ready
    // for another use.
    EXPECT_EQ(items.GetSocket(0)->m_ActivationTime, 0);
    EXPECT_EQ(items.GetSlotItem(0), kSpyglass);
}

TEST_F(ItemContainerTest, ALockedOrCoolingSocketRefusesANewItem)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    ASSERT_EQ(items.AddItem(kSpyglass), 0);
    ASSERT_EQ(items.AddItem(kSpyglass), 1);
    items.UseItem(0, 0);
    items.LockSlot(1);
    // Three different reasons to refuse: slot 0 is cooling down, slot 1 is locked, slot 2 has no
    // category.
    EXPECT_FALSE(items.SetSlot(0, kRum));
    EXPECT_FALSE(items.SetSlot(1, kRum));
    EXPECT_FALSE(items.SetSlot(2, kRum));
    EXPECT_EQ(items.GetSlotItem(0), kSpyglass);
    // Resetting lifts the lock, so the same SetSlot call now succeeds.
    items.ResetSlot(1);
    EXPECT_TRUE(items.SetSlot(1, kRum));
    EXPECT_EQ(items.GetSlotItem(1), kRum);
    // Item 0 empties the socket.
    EXPECT_TRUE(items.SetSlot(1, 0));
    EXPECT_EQ(items.GetSlotItem(1), 0);
}

TEST_F(ItemContainerTest, AnOwnerChangeReactivatesPassiveItemsAndBlinks)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    ASSERT_EQ(items.AddItem(kSwiftSails), 0);
    // A passive item is activated by being put in; no UseItem is needed.
    EXPECT_TRUE(items.GetSocket(0)->m_IsActivated);
    EXPECT_TRUE(HasEffect(m_Ship, kSwiftSails));
    m_Ship->ChangeOwner(1, 0);
    EXPECT_EQ(m_Ship->m_PlayerID, 1);
    EXPECT_TRUE(items.GetSocket(0)->m_IsActivated);
    EXPECT_TRUE(items.GetBlinkOnNextShow(0));
    EXPECT_TRUE(HasEffect(m_Ship, kSwiftSails));
    // Exactly one effect: the reactivation must not leave the previous owner's entry beside the
    // new one.
    EXPECT_EQ(m_Ship->m_Upgrades.GetUpgrades().size(), 1u);
    items.ClearBlinkOnNextShow(0);
    EXPECT_FALSE(items.GetBlinkOnNextShow(0));
}

TEST_F(ItemContainerTest, AGameActionItemWithoutCooldownIsUsedUpAtOnce)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    ASSERT_EQ(items.AddItem(kFireShip), 0);
    items.UseItem(0, 0);
    EXPECT_EQ(items.GetSlotItem(0), 0);
    EXPECT_TRUE(items.GetSocket(0)->IsReady());
    // The use is recorded with the player, as the socket no longer shows it.
    EXPECT_TRUE(Player(0)->m_UsedItems.count(kFireShip));
}

TEST_F(ItemContainerTest, TheSocketsAreStoredAsFourChildrenAndReadInOrder)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    ASSERT_EQ(items.AddItem(kSpyglass), 0);
    items.UseItem(0, 0);
    const std::string text = StoredForm(m_Ship);
    // No tick has run since UseItem, so the current time is also the activation time in the stored
    // text.
    const int32 now = m_Engine->GetGameTime();
    // The text is compared exactly, line ends included. Fields that hold nothing are left out, so
    // the empty second socket writes just an empty m_ObjectEffect.
    const std::string cooling = "<i><m_GUID>109010</m_GUID>\r\n<m_ActivationTime>" + std::to_string(now) +
                                "</m_ActivationTime>\r\n<m_IsActivated>1</m_IsActivated>\r\n"
                                "<m_EffectDuration>5000</m_EffectDuration>\r\n<m_ObjectEffect><m_UpgradeGUID>109010"
                                "</m_UpgradeGUID>\r\n<m_EffectEndTime>" +
                                std::to_string(now + 5000) + "</m_EffectEndTime>\r\n<m_ShowItemEffect>0</m_ShowItemEffect>"
                                "\r\n</m_ObjectEffect>\r\n</i>\r\n<i><m_ObjectEffect></m_ObjectEffect>\r\n</i>";
    EXPECT_NE(text.find("<m_SocketItems>" + cooling), std::string::npos) << text;

    auto read = [&](const std::string& stored, CPropertyItemContainer& into) {
        // Declared before the archive that reads from it, so it is destroyed after it.
        CTestMemoryFile file("<ItemContainer>" + stored + "</ItemContainer>");
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, true, true, false));
        EXPECT_TRUE(archive.BeginElement("ItemContainer"));
        return into.Serialize(archive, true);
    };
    CPropertyItemContainer& copy = *Items(MakeShip(0, 4, 4));
    // Any names, in order.
    EXPECT_TRUE(read("<m_SocketItems><a></a><b><m_GUID>20001</m_GUID><m_Locked>1</m_Locked></b></m_SocketItems>", copy));
    EXPECT_EQ(copy.GetSlotItem(0), 0);
    EXPECT_EQ(copy.GetSlotItem(1), 20001);
    EXPECT_TRUE(copy.GetSocket(1)->m_Locked);
    // A fifth child is a damaged record; the property still reads.
    EXPECT_TRUE(read("<m_SocketItems><i/><i/><i/><i><m_GUID>7</m_GUID></i><i/></m_SocketItems>", copy));
    EXPECT_EQ(copy.GetSocket(3)->m_GUID, 7);
}

TEST_F(ItemContainerTest, TheItemSlotCommandSwapsWithTheCargo)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    CPropertyTransport& cargo = *Cargo(m_Ship);
    auto command = [&](int32 item, int32 slot) {
        // Three values follow the 3: the ship's ID, the item and the slot.
        const int32 record[] = {OBJECTCMD_ITEM_SLOT, 3, m_Ship->m_ID, item, slot};
        m_Ship->HandleMessage(record, CHandle::kSenderDirect);
    };
    // An item the ship does not hold comes from nowhere: refused.
    command(kSpyglass, 0);
    EXPECT_EQ(items.GetSlotItem(0), 0);
    cargo.AddGoods(kSpyglass, 1, false, 0);
    command(kSpyglass, 0);
    EXPECT_EQ(items.GetSlotItem(0), kSpyglass);
    // The item is moved, not copied: the one spyglass leaves the cargo when it enters the socket.
    EXPECT_EQ(cargo.GetAmountOf(kSpyglass, 0), 0);
    // The old item goes back into the cargo.
    cargo.AddGoods(kRum, 1, false, 0);
    command(kRum, 0);
    EXPECT_EQ(items.GetSlotItem(0), kRum);
    EXPECT_EQ(cargo.GetAmountOf(kSpyglass, 0), 1);
    EXPECT_EQ(cargo.GetAmountOf(kRum, 0), 0);
    // Item 0 clears the slot, and the rum returns to the cargo instead of being lost.
    command(0, 0);
    EXPECT_EQ(items.GetSlotItem(0), 0);
    EXPECT_EQ(cargo.GetAmountOf(kRum, 0), 1);
}

// The slot state the ship and warehouse menus read: a cooling item is in
// effect and stays in, a passive one is in effect, an empty socket is neither,
// and a slot outside the four sockets is never in effect nor removable.
TEST_F(ItemContainerTest, TheMenusSeeACoolingOrPassiveSlotInEffectAndNoSlotOutsideTheSockets)
{
    CPropertyItemContainer& items = *Items(m_Ship);
    ASSERT_EQ(items.AddItem(kSpyglass), 0);
    items.UseItem(0, 0);
    // One tick brings the share below the full 4096: 9900 * 4096 / 10000 = 4055.
    Tick(1);

    EXPECT_FALSE(items.CanRemove(0));
    EXPECT_TRUE(items.IsSlotActive(0));
    const int32 share = items.GetRemainingShare(0, true);
    EXPECT_GT(share, 0);
    EXPECT_LT(share, 4096);
    EXPECT_EQ(items.GetRemainingShare(0, false), items.GetCooldownLeft(0, false));

    // Nothing blocks an empty socket, so it counts as removable although it holds no item.
    EXPECT_TRUE(items.CanRemove(1));
    EXPECT_FALSE(items.IsSlotActive(1));
    EXPECT_EQ(items.GetRemainingShare(1, true), 0);
    ASSERT_EQ(items.AddItem(kSwiftSails), 1);
    EXPECT_TRUE(items.IsSlotActive(1));

    // The nearest slots on either side of the valid range 0 to 3.
    for (const int32 outside : {-1, 4}) {
        EXPECT_FALSE(items.CanRemove(outside)) << outside;
        EXPECT_FALSE(items.IsSlotActive(outside)) << outside;
        EXPECT_FALSE(items.NeedsRemoveConfirmation(outside)) << outside;
        EXPECT_FALSE(items.DestroysItemOnRemove(outside)) << outside;
        EXPECT_EQ(items.GetUseTargetKind(outside), 0) << outside;
    }
}
