// The prepared target groups: "Matches" records converted into chained
// object filters, with the combination bits of a third filter cleared.

#include "Game/Island/Target.h"
#include "data/PropertyGroupsUnits.h"

#include <gtest/gtest.h>

namespace
{

// Makes a record from flag numbers. The three check values differ from one another, so a value
// copied into the wrong filter field shows up in the test.
CTargetMatch Match(std::initializer_list<int32> flags, int32 objectType = 1)
{
    CTargetMatch match;
    // A flag number selects a word and a bit in it: 28 is bit 28 of word 0, while 32 is bit 0 of
    // word 1.
    for (const int32 flag : flags)
        match.m_Flags[flag / 32] |= 1u << (flag % 32);
    match.m_ObjectType = objectType;
    match.m_CheckGUID = 77;
    match.m_CheckProperty = 12;
    match.m_CheckBuildingType = 3;
    return match;
}

// These are bit numbers for the flag words, not masks, and cannot be combined with an or.
enum : int32 {
    MY = 0, FOREIGN = 1, ENEMY = 2, PACT = 3, NEUTRAL = 4, CHECKPROPERTY = 5, CHECKNOTPROPERTY = 6,
    CHECKGUID = 7, CHECKNOTGUID = 8, ANDNEXT = 9, ORNEXT = 10, ANDNOTNEXT = 11, ORNOTNEXT = 12, TREE = 13,
    ISMOVING = 15, NOTSELF = 16, ESCORTABLE = 28, ISSIEGED = 32,
};

} // namespace

TEST(TargetTest, MatchRecordsConvertAsTheTableSays)
{
    // The expected m_MatchFlags, m_GameFlags and return value of ConvertMatch, in this order after
    // the input flags.
    struct SCase {
        std::vector<int32> m_Flags;
        uint32 m_Identity;
        uint32 m_Condition;
        bool m_Continue;
    };
    // Many rows set two competing flags to fix which one wins: ENEMY beats PACT, PACT beats
    // ESCORTABLE, and CHECKGUID beats CHECKNOTGUID. ENEMY and NEUTRAL do not compete and give both
    // bits. Of the four combination flags the lower number wins, and having one makes ConvertMatch
    // return true.
    const SCase cases[] = {
        {{MY, ENEMY}, 2, 0, false},
        {{FOREIGN, PACT}, 128, 0, false},
        {{ENEMY, PACT}, 0, 16, false},
        {{PACT, ESCORTABLE}, 0, 32, false},
        {{ESCORTABLE}, 0, 0x1000000, false},
        {{ENEMY, NEUTRAL}, 0, 16 | 0x40, false},
        {{CHECKGUID, CHECKNOTGUID}, 1, 0, false},
        {{CHECKNOTGUID}, 0x20, 0, false},
        {{CHECKPROPERTY, CHECKNOTPROPERTY}, 0x800, 0, false},
        {{CHECKNOTPROPERTY, TREE, NOTSELF}, 0x1000 | 0x2000 | 0x40, 0, false},
        {{ISMOVING, ISSIEGED}, 0, 0x80 | 0x10000000, false},
        {{ANDNEXT, ORNEXT}, 0, 1, true},
        {{ORNEXT, ANDNOTNEXT}, 0, 4, true},
        {{ANDNOTNEXT, ORNOTNEXT}, 0, 2, true},
        {{ORNOTNEXT}, 0, 8, true},
    };
    for (const SCase& c : cases) {
        CHandleMatchInfo filter;
        CTargetMatch match;
        for (const int32 flag : c.m_Flags)
            match.m_Flags[flag / 32] |= 1u << (flag % 32);
        EXPECT_EQ(CTarget::ConvertMatch(match, filter), c.m_Continue) << c.m_Flags.front();
        EXPECT_EQ(filter.m_MatchFlags, c.m_Identity) << c.m_Flags.front();
        EXPECT_EQ(filter.m_GameFlags, c.m_Condition) << c.m_Flags.front();
    }
    // The object type mask and the copied checks.
    const std::pair<int32, int32> masks[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}};
    for (const auto& [type, mask] : masks) {
        CHandleMatchInfo filter;
        CTarget::ConvertMatch(Match({}, type), filter);
        EXPECT_EQ(filter.m_RegistryMask, mask) << type;
        EXPECT_EQ(filter.m_MatchGUID, 77);
        EXPECT_EQ(filter.m_MatchGroupID, 12);
        EXPECT_EQ(filter.m_BuildingType, 3);
    }
}

TEST(TargetTest, AChainEndsAtTheFirstRecordWithoutCombinationAndNeverGrowsAFourthFilter)
{
    // The first record asks for a next one and the second does not, so the third is never reached
    // although it carries a combination flag itself.
    const CTargetMatch two[3] = {Match({MY, ANDNEXT}), Match({ENEMY}), Match({FOREIGN, ORNEXT})};
    CHandleMatchInfo head;
    CTarget::BuildChain(head, two);
    ASSERT_NE(head.m_Next, nullptr);
    const auto* second = static_cast<const CHandleMatchInfo*>(head.m_Next);
    EXPECT_EQ(second->m_GameFlags, 16u);
    EXPECT_EQ(second->m_Next, nullptr) << "the second record stops the chain";
    // The head is a local of the test; the filters linked behind it are released through this
    // call, which has to come before the head goes out of scope.
    CTarget::DeleteChain(head);

    // All three records ask for a next one, but the array ends here. The last filter would carry 2
    // for ANDNOTNEXT besides 0x80 for ISMOVING, and only 0x80 may remain, or it would refer to a
    // filter that does not exist.
    const CTargetMatch three[3] = {Match({MY, ANDNEXT}), Match({ENEMY, ORNEXT}), Match({FOREIGN, ANDNOTNEXT, ISMOVING})};
    CHandleMatchInfo full;
    CTarget::BuildChain(full, three);
    const auto* middle = static_cast<const CHandleMatchInfo*>(full.m_Next);
    ASSERT_NE(middle, nullptr);
    const auto* last = static_cast<const CHandleMatchInfo*>(middle->m_Next);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_MatchFlags, 128u);
    EXPECT_EQ(last->m_GameFlags, 0x80u) << "the combination bit of the third filter is cleared";
    EXPECT_EQ(last->m_Next, nullptr);
    CTarget::DeleteChain(full);

    // Without a combination flag in the first record nothing is linked, so this head needs no
    // DeleteChain.
    const CTargetMatch single[3] = {Match({MY}), Match({ENEMY}), Match({})};
    CHandleMatchInfo alone;
    CTarget::BuildChain(alone, single);
    EXPECT_EQ(alone.m_Next, nullptr);
    EXPECT_EQ(alone.m_MatchFlags, 2u);
}
