/*
 * Checks the tables a manager keeps by HID beside its objects: snap partners, names, integer
 * values and groups. The first tests change these tables directly, without creating objects. The
 * later ones fill the separate loaded tables as if from a file, register the file's HIDs, look
 * entries up during the load and then merge. An editing manager keeps the file's HIDs, while a
 * game manager hands out new ones and translates the tables.
 */
#include "Components2/GOP/GOPManager.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

TEST(SnapPartnerTest, PartnersAreStoredBothWaysAndRemovedTogether)
{
    CRecordingManager manager;
    manager.SetSnapPartners(5, 9);
    EXPECT_EQ(manager.GetSnapPartner(5), 9);
    EXPECT_EQ(manager.GetSnapPartner(9), 5);
    // Removal works from either end: naming 9 also clears the entry of 5. Repeating it does no
    // harm, and 0 stands for no partner.
    manager.RemoveSnapPartners(9);
    EXPECT_EQ(manager.GetSnapPartner(5), 0);
    EXPECT_EQ(manager.GetSnapPartner(9), 0);
    manager.RemoveSnapPartners(9);
    EXPECT_EQ(manager.GetSnapPartner(77), 0);
}

TEST(SnapPartnerTest, RelinkingUnlinksBothOldPairings)
{
    CRecordingManager manager;
    manager.SetSnapPartners(1, 2);
    manager.SetSnapPartners(3, 4);
    // Both 1 and 3 already have partners, so this call has to break 1-2 and 3-4 before it makes
    // 1-3.
    manager.SetSnapPartners(1, 3);
    EXPECT_EQ(manager.GetSnapPartner(1), 3);
    EXPECT_EQ(manager.GetSnapPartner(3), 1);
    // The old partners no longer point at objects that moved on.
    EXPECT_EQ(manager.GetSnapPartner(2), 0);
    EXPECT_EQ(manager.GetSnapPartner(4), 0);
    // Removing 2 later must not cut the new pair.
    manager.RemoveSnapPartners(2);
    EXPECT_EQ(manager.GetSnapPartner(1), 3);
}

TEST(ObjectNameTest, ANameMovesToItsNewBearer)
{
    CRecordingManager manager;
    manager.SetObjectName(7, CZQString("A"));
    // A name has one bearer at a time, so giving "A" to 8 takes it from 7.
    manager.SetObjectName(8, CZQString("A"));
    EXPECT_EQ(manager.GetObjectName(7), nullptr);
    ASSERT_NE(manager.GetObjectName(8), nullptr);
    EXPECT_EQ(*manager.GetObjectName(8), CZQString("A"));
    EXPECT_EQ(manager.FindObjectByName(CZQString("A")), 8);

    // Renaming also drops the old name from the search by name, not just from the HID's entry.
    manager.SetObjectName(8, CZQString("B"));
    EXPECT_EQ(manager.FindObjectByName(CZQString("A")), 0);
    EXPECT_EQ(manager.FindObjectByName(CZQString("B")), 8);
    // Exact byte compare.
    EXPECT_EQ(manager.FindObjectByName(CZQString("b")), 0);
    manager.SetObjectName(8, CZQString());
    EXPECT_EQ(manager.GetObjectName(8), nullptr);
    EXPECT_EQ(manager.FindObjectByName(CZQString("B")), 0);
}

TEST(IntValuesTest, TablesMoveToANewHID)
{
    CRecordingManager manager;
    EXPECT_EQ(manager.GetIntValues(4), nullptr);
    manager.GetOrCreateIntValues(4)[1] = 250;
    manager.GetOrCreateIntValues(6)[0] = 1;
    // The moved table replaces the one at the target instead of being mixed into it, which is why
    // key 0 of HID 6 is gone afterwards.
    manager.MoveIntValues(4, 6);
    EXPECT_EQ(manager.GetIntValues(4), nullptr);
    ASSERT_NE(manager.GetIntValues(6), nullptr);
    EXPECT_EQ(manager.GetIntValues(6)->at(1), 250);
    EXPECT_EQ(manager.GetIntValues(6)->count(0), 0u);
    // HID 99 has no table, and moving nothing leaves the target's table in place.
    manager.MoveIntValues(99, 6);
    EXPECT_NE(manager.GetIntValues(6), nullptr);
}

TEST(ObjectGroupTest, GroupsNeedTwoMembersAndShiftDownWhenOneGoes)
{
    CRecordingManager manager;
    // A single member makes no group, and -1 is returned instead of an index.
    EXPECT_EQ(manager.AddObjectGroup({1}), -1);
    EXPECT_EQ(manager.AddObjectGroup({1, 2}), 0);
    EXPECT_EQ(manager.AddObjectGroup({3, 4, 5}), 1);
    EXPECT_EQ(manager.GetObjectGroup(4), 1);
    EXPECT_EQ(manager.GetObjectGroup(9), -1);
    // Without 2 the first group has one member left and is dissolved. The group of 3, 4 and 5 then
    // moves from index 1 to 0, so a stored group index does not stay valid across removals.
    manager.RemoveFromObjectGroups(2);
    EXPECT_EQ(manager.GetObjectGroup(1), -1);
    EXPECT_EQ(manager.GetObjectGroup(4), 0);
    // Two members remain, just enough for the group to survive.
    manager.RemoveFromObjectGroups(5);
    ASSERT_NE(manager.GetObjectGroupMembers(0), nullptr);
    EXPECT_EQ(*manager.GetObjectGroupMembers(0), std::vector<int32>({3, 4}));
    EXPECT_EQ(manager.GetObjectGroupMembers(1), nullptr);
    EXPECT_EQ(manager.GetObjectGroupMembers(-1), nullptr);
    // There is no group 5, and the call is ignored.
    manager.RemoveObjectGroup(5);
    manager.RemoveObjectGroup(0);
    EXPECT_EQ(manager.GetObjectGroupMembers(0), nullptr);
}

TEST(ObjectGroupTest, PurgeDropsDeadHIDsAndGroupsLeftTooSmall)
{
    CRecordingManager manager;
    manager.AddObjectGroup({1, 2});
    manager.AddObjectGroup({3, 4});
    // No object exists, so every HID is dead.
    manager.PurgeObjectGroups();
    EXPECT_EQ(manager.GetObjectGroupMembers(0), nullptr);
}

namespace {

// Reads a small "file": objects 100 and 101 linked, 100 named, 101 with a
// value table, both in one group, and 300, which is never created.
void FillLoadedTables(CGOPManager& manager)
{
    // The entry for 300 points at 100 with no entry pointing back, as 100 is paired with 101.
    manager.GetLoadedSnapPartners() = {{100, 101}, {101, 100}, {300, 100}};
    manager.GetLoadedObjectNames() = {{100, CZQString("Gate")}, {300, CZQString("Ghost")}};
    manager.GetLoadedIntValues() = {{101, {{0, 5}, {1, 20}}}, {300, {{0, 1}}}};
    manager.GetLoadedObjectGroups() = {{100, 101, 300}};
}

} // namespace

TEST(LoadedHIDTest, TheEditingManagerKeepsFileHIDsAndRaisesItsCounter)
{
    CRecordingManager manager;
    manager.SetRemapLoadedHIDs(true);
    FillLoadedTables(manager);
    // The HID is returned unchanged, and the counter is raised past it: after 101 the next free
    // one is 102. A lower HID such as 40 does not pull it back.
    EXPECT_EQ(manager.RegisterLoadedHID(100), 100);
    EXPECT_EQ(manager.RegisterLoadedHID(101), 101);
    EXPECT_EQ(manager.PeekNextObjectID(), 102);
    EXPECT_EQ(manager.RegisterLoadedHID(40), 40);
    EXPECT_EQ(manager.PeekNextObjectID(), 102);
    // Objects made while their island loads see the tables as the file has them.
    EXPECT_EQ(manager.GetSnapPartner(100), 101);
    ASSERT_NE(manager.GetObjectName(100), nullptr);
    EXPECT_EQ(*manager.GetObjectName(100), CZQString("Gate"));
    EXPECT_EQ(manager.GetObjectGroup(101), 0);
    // Up to here the answers came from the loaded tables; after the merge they have to come from
    // the manager's own.
    manager.MergeLoadedTables();
    manager.SetRemapLoadedHIDs(false);
    EXPECT_EQ(manager.GetSnapPartner(100), 101);
    EXPECT_EQ(manager.FindObjectByName(CZQString("Gate")), 100);
}

TEST(LoadedHIDTest, TheGameManagerRenumbersAndRewritesEveryTable)
{
    CGameLikeManager manager;
    manager.NewObjectID(); // 1 is taken already
    manager.SetRemapLoadedHIDs(true);
    FillLoadedTables(manager);
    // New HIDs follow the counter in order of registration: 1 is taken, so 100 becomes 2 and 101
    // becomes 3.
    EXPECT_EQ(manager.RegisterLoadedHID(100), 2);
    EXPECT_EQ(manager.RegisterLoadedHID(101), 3);
    EXPECT_EQ(manager.MapFileHID(100), 2);
    // MapLoadedHID goes from new to file HID, MapFileHID the other way. Both answer 0 for a HID
    // that was never registered.
    EXPECT_EQ(manager.MapLoadedHID(3), 101);
    EXPECT_EQ(manager.MapLoadedHID(99), 0);
    EXPECT_EQ(manager.MapFileHID(300), 0);

    // Look-ups during the load answer from the file's tables under new HIDs.
    EXPECT_EQ(manager.GetSnapPartner(2), 3);
    EXPECT_EQ(manager.GetSnapPartner(3), 2);
    ASSERT_NE(manager.GetObjectName(2), nullptr);
    EXPECT_EQ(*manager.GetObjectName(2), CZQString("Gate"));
    ASSERT_NE(manager.GetIntValues(3), nullptr);
    EXPECT_EQ(manager.GetIntValues(3)->at(1), 20);
    EXPECT_EQ(manager.GetObjectGroup(3), 0);

    // Merging comes before ClearHIDMaps, because translating the file's HIDs needs the pairs
    // recorded during registration.
    manager.MergeLoadedTables();
    manager.SetRemapLoadedHIDs(false);
    manager.ClearHIDMaps();
    EXPECT_TRUE(manager.GetLoadedSnapPartners().empty());
    EXPECT_TRUE(manager.GetLoadedObjectNames().empty());
    EXPECT_TRUE(manager.GetLoadedIntValues().empty());
    EXPECT_TRUE(manager.GetLoadedObjectGroups().empty());

    // The same questions as before the merge, now with the loaded tables empty. The stray entry of
    // 300 has not disturbed the pair.
    EXPECT_EQ(manager.GetSnapPartner(2), 3);
    EXPECT_EQ(manager.GetSnapPartner(3), 2);
    EXPECT_EQ(manager.FindObjectByName(CZQString("Gate")), 2);
    EXPECT_EQ(manager.FindObjectByName(CZQString("Ghost")), 0);
    ASSERT_NE(manager.GetIntValues(3), nullptr);
    EXPECT_EQ(manager.GetIntValues(3)->at(0), 5);
    // Tables of objects that were not created are dropped; groups keep 0 for them.
    EXPECT_EQ(manager.GetIntValues(300), nullptr);
    ASSERT_NE(manager.GetObjectGroupMembers(0), nullptr);
    // The file's group 100, 101, 300 becomes 2, 3, 0, so the members keep their positions.
    EXPECT_EQ(*manager.GetObjectGroupMembers(0), std::vector<int32>({2, 3, 0}));
    // Only 1, 2 and 3 were handed out; the merge itself used up no HID for 300.
    EXPECT_EQ(manager.PeekNextObjectID(), 4);
}
