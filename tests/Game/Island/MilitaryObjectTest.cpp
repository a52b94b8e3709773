// The military object's arithmetic, cooldowns and stored form, on the
// property alone (no owner): the rolls, the raw damage, the spin of a shot,
// the cooldown ticks and the savegame text of records of every kind.

#include "Game/Island/PropertyMilitaryObject.h"

#include "engine/base/InOut.h"
#include "engine/services/UniqueIDManager.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Gives the stored form as text. The parameter is not const because Serialize is one function for
// reading and writing.
std::string Write(CPropertyMilitaryObject& military)
{
    CTestMemoryFile file;
    {
        // The inner block ends the archive's life before file.Text() is read, so the text is taken
        // from a finished file.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("MilitaryObject");
        military.Serialize(archive, true);
        archive.EndElement("MilitaryObject");
    }
    return file.Text();
}

// Reads into the object as it stands and does not reset it first, which the tests below use to
// plant old values. A failed ASSERT leaves only this helper and not the calling test.
void Read(CPropertyMilitaryObject& military, const std::string& text)
{
    CTestMemoryFile file(text);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("MilitaryObject"));
    military.Serialize(archive, true);
    archive.EndElement("MilitaryObject");
}

} // namespace

TEST(CloseCombatTest, RawDamageIsPeriodTimesRollInFixedPoint)
{
    struct Case {
        int32 period;
        int64 roll;
        int64 raw;
    };
    // The result is minus period times roll, with the roll in 20.12 and no shift afterwards. 2000
    // * 40960 is 81920000, which is 20000 << 12. The smallest roll, 1, over 1000 ms still gives
    // -1000, so no fraction is lost.
    const Case cases[] = {
        {2000, 40960, -20000LL << 12}, // 10.0 over 2000 ms: -20000.0, 20 hitpoints
        {100, 4096, -100LL << 12},
        {0, 40960, 0},
        {1000, 1, -1000},
        {100, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPropertyMilitaryObject::RawDamage(c.period, c.roll), c.raw) << c.period << " " << c.roll;
}

TEST(CloseCombatTest, ARollWithoutARangeIsTheMinimum)
{
    // Without a running game the random value is 0: the roll is the minimum,
    // and a maximum below the minimum never divides by zero or flips the sign.
    struct Case {
        int64 minimum;
        int64 maximum;
    };
    // The pairs cover equal bounds, a maximum far below and just one below the minimum, negative
    // values and zero. The last one is a proper range and gives its minimum only because the
    // random value is 0 here.
    const Case cases[] = {{4096, 4096}, {40960, 4096}, {40960, 40959}, {-4096, -8192}, {0, 0}, {4096, 8192}};
    for (const Case& c : cases)
        EXPECT_EQ(CPropertyMilitaryObject::RollDamage(c.minimum, c.maximum), c.minimum) << c.minimum << " " << c.maximum;
}

TEST(RangeCombatTest, ShotRotationIsDegreesAsFixedRadians)
{
    // Pi in 20.12 is cut to 12867 before the degrees are applied: degrees * 12867 / 180. So 90
    // gives 6433.5, cut to 6433, and 360 gives exactly 25734, where rounding down the exact two pi
    // would give 25735. Negative degrees mirror the positive ones.
    EXPECT_EQ(ShotRotationFromDegrees(180), 12867);
    EXPECT_EQ(ShotRotationFromDegrees(0), 0);
    EXPECT_EQ(ShotRotationFromDegrees(90), 6433);
    EXPECT_EQ(ShotRotationFromDegrees(-180), -12867);
    EXPECT_EQ(ShotRotationFromDegrees(360), 25734);
}

TEST(CooldownTest, A250MsCooldownEndsInTheThirdTick)
{
    CPropertyMilitaryObject military;
    military.m_CooldownValues[CPropertyMilitaryObject::COOLDOWN_ATTACK] = 250;
    military.StartCooldown(CPropertyMilitaryObject::COOLDOWN_ATTACK, 0);
    // Each update takes 100 ms off: 250, 150, 50, and then 0 instead of -50. A negative rest would
    // be neither running nor finished, so the value stops at 0 and stays there.
    const int32 expected[] = {150, 50, 0, 0};
    for (const int32 remaining : expected) {
        military.UpdateCooldowns();
        EXPECT_EQ(military.m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_ATTACK], remaining);
    }
    EXPECT_FALSE(military.IsAnyCooldownActive());
}

TEST(CooldownTest, StartCooldownTakesOnlyTheSlotsOneToSevenAndAddsTheAddition)
{
    CPropertyMilitaryObject military;
    // Every slot gets a value above zero, so a wrongly started slot could not hide behind a
    // duration of 0.
    for (int32& value : military.m_CooldownValues)
        value = 1000;
    military.StartCooldown(0, 0);
    military.StartCooldown(8, 0);
    // The slot numbers also come from outside, such as the stored homecoming queue, so one below
    // or above the range must be ignored and not used as an index.
    military.StartCooldown(-1, 0);
    EXPECT_FALSE(military.IsAnyCooldownActive());
    military.StartCooldown(CPropertyMilitaryObject::COOLDOWN_SUPPORT, 300);
    // 1000 from the slot's value plus 300 from the addition. The addition is also kept on its own,
    // so the full length can still be worked out while the rest runs down.
    EXPECT_EQ(military.m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_SUPPORT], 1300);
    EXPECT_EQ(military.m_CooldownAdditions[CPropertyMilitaryObject::COOLDOWN_SUPPORT], 300);
    EXPECT_TRUE(military.IsCooldownActive(CPropertyMilitaryObject::COOLDOWN_SUPPORT));
    // Asking for a slot out of range answers false and does not read past the array.
    EXPECT_FALSE(military.IsCooldownActive(9));
    int32 remaining = 0;
    int32 total = 0;
    // No update has run since the start, so the remaining and the total time are both still 1300.
    military.GetLongestCooldown(&remaining, &total);
    EXPECT_EQ(remaining, 1300);
    EXPECT_EQ(total, 1300);
    // The additions are cleared along with the running times, or a later total would include the
    // old 300.
    military.ClearCooldowns();
    EXPECT_FALSE(military.IsAnyCooldownActive());
    EXPECT_EQ(military.m_CooldownAdditions[CPropertyMilitaryObject::COOLDOWN_SUPPORT], 0);
}

TEST(MilitaryObjectTest, ADelayedDamageDueInThisTickIsDroppedWhenItsTargetIsGone)
{
    CPropertyMilitaryObject military;
    CPropertyMilitaryObject::DelayedRangeCombatDamage due;
    // One update takes 100 ms off the countdown: 100 reaches 0 and is due now, 101 has 1 left and
    // stays for the next update.
    due.ImpactCountdown = 100;
    due.TargetHID = 4711;
    due.Damage = -4096;
    CPropertyMilitaryObject::DelayedRangeCombatDamage later = due;
    later.ImpactCountdown = 101;
    military.m_DelayedRangeCombatDamages = {due, later};
    // The first entry is removed while the list is being worked through, and the one behind it
    // must still be counted down in the same pass, exactly once.
    military.Update();
    ASSERT_EQ(military.m_DelayedRangeCombatDamages.size(), 1u);
    EXPECT_EQ(military.m_DelayedRangeCombatDamages[0].ImpactCountdown, 1);
    military.Update();
    EXPECT_TRUE(military.m_DelayedRangeCombatDamages.empty());
}

TEST(MilitaryObjectSavegameTest, RecordsOfEveryKindGiveTheGoldenTextAndReadBack)
{
    CPropertyMilitaryObject military;
    // Nearly every field gets a value of its own, so two fields swapped in the stored form would
    // show in the text.
    military.m_Target = 11;
    military.m_ScheduledTarget = 12;
    military.m_Attackers = {21, 22};
    military.m_MarchingAttackers = {23};
    military.m_DirectAttackers = {24};
    military.m_Supporters = {{31, 500}, {32, 0}};
    military.m_MarchingSupporters = {33};
    military.m_CommittedArmy = 41;
    military.m_DeleteCommittedArmy = true;
    military.m_CombatType = CPropertyMilitaryObject::COMBAT_TOWER;
    military.m_CooldownValues[CPropertyMilitaryObject::COOLDOWN_CREATE] = 5000;
    // This slot is written last and the create slot first, so the two check both ends of the
    // cooldown list.
    military.m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_AGGRESSIVERELOCATE] = 700;
    CPropertyMilitaryObject::DelayedRangeCombatDamage shot;
    shot.ImpactCountdown = 900;
    shot.TargetHID = 51;
    // -81920000 is -20000.0 in 20.12, the raw form of 20 hitpoints as in the damage test above.
    shot.Damage = -81920000;
    shot.impactPosition = CFixedVector3(4096, 8192, 12288);
    shot.impactDummy = "impact_wood03";
    shot.setCrater = true;
    military.m_DelayedRangeCombatDamages = {shot};
    military.m_HomeComingArmyCooldowns = {2, 3};
    military.m_Guns = {{61, {62, 63}}};
    military.m_ShotImpactEffect = "impact_fx";
    military.m_UniqueMilitaryObjectID = 7;
    military.m_ShowLaddersSouth = true;
    // This field and the two others m_DirectAttackers and m_LastAutoTargetTime are working state:
    // they are set here to show that they do not reach the savegame.
    military.m_AutoSupport = true;
    military.m_LastAutoTargetTime = 3100;

    const std::string text = Write(military);
    std::string flat = text;
    // The line breaks are taken out of a copy, so a part can span several elements. The untouched
    // text is kept for the round trip.
    std::erase(flat, '\n');
    std::erase(flat, '\r');
    const char* const order[] = {"<m_Target>11</m_Target>", "<m_ScheduledTarget>12</m_ScheduledTarget>",
                                 "<m_Attackers>", "<m_MarchingAttackers>",
                                 "<m_Supporters><i><HID>31</HID><LastCloseCombatDamageTime>500</LastCloseCombatDamageTime>"
                                 "</i><i><HID>32</HID>",
                                 "<m_MarchingSupporters>", "<m_CommittedArmy>41</m_CommittedArmy>",
                                 "<m_DeleteCommittedArmy>1</m_DeleteCommittedArmy>",
                                 "<m_CombatType><CombatType>Tower</CombatType></m_CombatType>",
                                 "<m_CooldownValues><Create>5000</Create>",
                                 "<m_ActiveCooldowns><Create>0</Create>",
                                 "<AggressiveRelocate>700</AggressiveRelocate></m_ActiveCooldowns>",
                                 "<m_DelayedRangeCombatDamages><i><ImpactCountdown>900</ImpactCountdown>"
                                 "<TargetHID>51</TargetHID><Damage>-81920000</Damage>",
                                 "<impactDummy>impact_wood03</impactDummy><setCrater>1</setCrater></i>",
                                 "<m_ShotImpactEffect>impact_fx</m_ShotImpactEffect>",
                                 "<m_HomeComingArmyCooldowns>", "<m_Guns><i><gunHID>61</gunHID><turnOperatorHIDs>",
                                 "<m_UniqueMilitaryObjectID>7</m_UniqueMilitaryObjectID>",
                                 "<m_ShowLaddersSouth>1</m_ShowLaddersSouth>",
                                 "<m_ShowLaddersWest>0</m_ShowLaddersWest>"};
    size_t at = 0;
    for (const char* part : order) {
        // Each search begins where the last part was found, so the parts must come in this order,
        // while other elements may stand between them.
        const size_t found = flat.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("m_DirectAttackers"), std::string::npos);
    EXPECT_EQ(text.find("m_AutoSupport"), std::string::npos);

    CPropertyMilitaryObject loaded;
    // Old values are planted in two fields that the savegame does not hold. Reading has to reset
    // them, or a loaded object would keep relations from before.
    loaded.m_DirectAttackers = {99};
    loaded.m_AutoSupport = true;
    Read(loaded, text);
    // Writing the loaded object again must give the same text to the last character, which also
    // covers the stored fields that the list above leaves out.
    EXPECT_EQ(Write(loaded), text);
    EXPECT_TRUE(loaded.m_DirectAttackers.empty());
    EXPECT_FALSE(loaded.m_AutoSupport);
    EXPECT_EQ(loaded.m_LastAutoTargetTime, 0);
    ASSERT_EQ(loaded.m_Guns.size(), 1u);
    EXPECT_EQ(loaded.m_Guns[0].turnOperatorHIDs, (std::vector<int32> {62, 63}));
    ASSERT_EQ(loaded.m_DelayedRangeCombatDamages.size(), 1u);
    EXPECT_TRUE(CFixedVector3::Equals(loaded.m_DelayedRangeCombatDamages[0].impactPosition, shot.impactPosition));
}

TEST(MilitaryObjectSavegameTest, AMissingSupporterListKeepsItAndAnEmptyOneEmptiesIt)
{
    CPropertyMilitaryObject military;
    military.m_Supporters = {{31, 0}};
    // The element is absent, so the old supporter stays, while m_Target, which is present, is
    // replaced.
    Read(military, "<MilitaryObject><m_Target>5</m_Target></MilitaryObject>");
    EXPECT_EQ(military.m_Target, 5);
    ASSERT_EQ(military.m_Supporters.size(), 1u);
    // The element is present without entries, which means an empty list and not "no information".
    // The two cases must stay apart when the reading is changed.
    Read(military, "<MilitaryObject><m_Supporters></m_Supporters></MilitaryObject>");
    EXPECT_TRUE(military.m_Supporters.empty());
}

TEST(MilitaryObjectSavegameTest, TheCombatTypeReadsByNameAndAnUnknownNameIsCloseCombatArmy)
{
    struct Case {
        const char* name;
        int32 type;
    };
    // The lower-case "fortress" shows that case does not matter. "Catapult" and the empty name
    // match no type and fall back to the close-combat army.
    const Case cases[] = {{"Tower", CPropertyMilitaryObject::COMBAT_TOWER},
                          {"fortress", CPropertyMilitaryObject::COMBAT_FORTRESS},
                          {"ConstructionSite", CPropertyMilitaryObject::COMBAT_CONSTRUCTIONSITE},
                          {"Catapult", CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY},
                          {"", CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY}};
    for (const Case& c : cases) {
        CPropertyMilitaryObject military;
        // The start value is none of the expected ones, so the fallback has to be written and
        // cannot be a leftover.
        military.m_CombatType = CPropertyMilitaryObject::COMBAT_SHIP;
        Read(military, std::string("<MilitaryObject><m_CombatType><CombatType>") + c.name +
                           "</CombatType></m_CombatType></MilitaryObject>");
        EXPECT_EQ(military.m_CombatType, c.type) << c.name;
    }
}

TEST(MilitaryObjectSavegameTest, AClaimedIdIsNeverHandedOutAgain)
{
    CUniqueIDManager ids(false);
    // Claiming marks an ID as taken before it was ever given out, as happens with IDs read from a
    // savegame. The numbering then steps over it: 1, 2, 4.
    ids.Claim(3);
    EXPECT_EQ(ids.GetNewID(), 1);
    EXPECT_EQ(ids.GetNewID(), 2);
    EXPECT_EQ(ids.GetNewID(), 4);
    ids.ReleaseID(2);
    // 2 is freed and claimed again at once, so the next new ID is 5 and not the freed 2.
    ids.Claim(2);
    EXPECT_EQ(ids.GetNewID(), 5);
}
