/*
 * Exercises CGameStats, which keeps sum, minimum and maximum tables keyed by difficulty, value
 * type and sub id, each with a seeded check value. The tests fill an object through its setters,
 * then query it or pass it through WriteMember and ReadMember into a second object. Check values
 * are compared with an independent hash written out in the anonymous namespace, so a change to the
 * hash must be made in both places. Once a check no longer fits its table, updates are dropped
 * until the checks are recomputed.
 */
#include "Game/GameStats.h"

#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The check value written the plain way, word by word, as a reference for
// the table walk of CGameStats.
uint64 ReferenceCheck(uint64 seed, const std::vector<std::tuple<int32, int32, int64>>& keys)
{
    const uint64 m = 0xC6A4A7935BD1E995ULL;
    // Each key contributes two 64-bit words, hence 16 bytes per key. With no keys the start value
    // is the seed alone, so even an empty table's check depends on its seed.
    uint64 h = seed ^ (static_cast<uint64>(keys.size()) * 16);
    auto mix = [&](uint64 k) {
        k *= m;
        k ^= k >> 47;
        k *= m;
        h ^= k;
        h *= m;
    };
    // The state is multiplied after every word, so order counts: callers must list the keys in the
    // order in which the table walk meets them.
    for (const auto& [type, sub, value] : keys) {
        // The sub id is sign-extended before the OR. Type 2 with sub 3 gives 0x0000000200000003,
        // while a negative sub fills the upper half with ones. Widening it as unsigned would give
        // other checks for negative subs.
        mix((static_cast<uint64>(type) << 32) | static_cast<uint64>(static_cast<int64>(sub)));
        mix(static_cast<uint64>(value));
    }
    h *= m;
    h ^= h >> 47;
    h *= m;
    h ^= h >> 47;
    return h;
}

constexpr int32 kPlaytime = CGameStats::VALUE_PLAYTIME;
constexpr int32 kPerspective = CGameStats::VALUE_PLAYTIME_IN_PERSPECTIVE;
constexpr int32 kContinuous = CGameStats::VALUE_CONTINUOUS_PLAYTIME;
constexpr int32 kAccelerated = CGameStats::VALUE_GAMETIME_ACCELERATED;
constexpr int32 kFemaleCSPsKilled = 13;
} // namespace

TEST(GameStats, AFreshObjectIsIntactWithTheChecksOfEmptyTables)
{
    CGameStats stats;
    EXPECT_TRUE(stats.IsIntact());
    EXPECT_FALSE(stats.IsChanged());
    for (int32 kind = 0; kind < CGameStats::TABLE_COUNT; ++kind)
        EXPECT_EQ(stats.GetCheck(kind), ReferenceCheck(stats.GetSeed(kind), {})) << kind;
    // The final steps are reversible, so different seeds also give two empty tables different
    // checks.
    EXPECT_NE(stats.GetSeed(0), stats.GetSeed(1));
}

TEST(GameStats, CheckValuesMatchTheReferenceHashForSeveralKeys)
{
    // The nesting is difficulty, then the pair of value type and sub id, then the value. The
    // reference call below lists the same keys flattened, without the difficulty.
    const CGameStats::Table table = {
        {0, {{{kPlaytime, 0}, 5}, {{kPerspective, -1}, -7}}},
        {2, {{{kPerspective, 3}, 1LL << 40}}},
    };
    const uint64 seed = 0x0123456789ABCDEFULL;
    EXPECT_EQ(CGameStats::ComputeCheck(table, seed),
              ReferenceCheck(seed, {{kPlaytime, 0, 5}, {kPerspective, -1, -7}, {kPerspective, 3, 1LL << 40}}));
    // Sub id -1 sets all high bits of k1: the value type does not show.
    const CGameStats::Table a = {{0, {{{kPlaytime, -1}, 1}}}};
    const CGameStats::Table b = {{0, {{{kPerspective, -1}, 1}}}};
    EXPECT_EQ(CGameStats::ComputeCheck(a, seed), CGameStats::ComputeCheck(b, seed));
    // The difficulty is not hashed.
    const CGameStats::Table c = {{1, {{{kPlaytime, -1}, 1}}}};
    EXPECT_EQ(CGameStats::ComputeCheck(a, seed), CGameStats::ComputeCheck(c, seed));
}

TEST(GameStats, OnlyTheFourRecordedTypesAreKept)
{
    for (int32 type = 0; type < 124; ++type) {
        // A new object for each type, so that IsChanged answers for this one call and not for an
        // earlier recorded type.
        CGameStats stats;
        // The setters take the difficulty first, then type and sub id; the getters take type, sub
        // id and then difficulty.
        stats.AddSum(0, type, 0, 5);
        int64 value = 0;
        const bool recorded = type == kPlaytime || type == kPerspective || type == kContinuous || type == kAccelerated;
        EXPECT_EQ(stats.GetSum(type, 0, 0, value), recorded) << type;
        EXPECT_EQ(stats.IsChanged(), recorded) << type;
    }
}

TEST(GameStats, MinMaxAndSumKeepTheirRule)
{
    CGameStats stats;
    stats.AddSum(0, kPlaytime, 0, 5);
    stats.AddSum(0, kPlaytime, 0, 5);
    stats.SetMax(0, kContinuous, 0, 7);
    stats.SetMax(0, kContinuous, 0, 3);
    stats.SetMin(0, kPlaytime, 0, 7);
    stats.SetMin(0, kPlaytime, 0, 3);
    stats.SetMin(1, kPlaytime, 4, -1);
    // This type is not recorded. The reference check at the end lists a single key, which proves
    // that the call left nothing in the sum table.
    stats.AddSum(0, kFemaleCSPsKilled, 0, 5);
    int64 value = 0;
    ASSERT_TRUE(stats.GetSum(kPlaytime, 0, 0, value));
    EXPECT_EQ(value, 10);
    ASSERT_TRUE(stats.GetMax(kContinuous, 0, 0, value));
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(stats.GetMin(kPlaytime, 0, 0, value));
    // 7 and then 3 leave 3. A missing minimum is therefore not treated as 0, which would have won
    // over both.
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(stats.GetMin(kPlaytime, 4, 1, value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(stats.IsIntact());
    EXPECT_EQ(stats.GetCheck(CGameStats::TABLE_SUM),
              ReferenceCheck(stats.GetSeed(CGameStats::TABLE_SUM), {{kPlaytime, 0, 10}}));
}

TEST(GameStats, QueriesOverDifficultiesAndTypes)
{
    CGameStats stats;
    // Difficulties 0 and 2 get keys and 1 stays absent. Sub id 1 sums to 4 + 10 = 14 over all
    // difficulties, and the whole type to 4 + 6 + 10 = 20.
    stats.AddSum(0, kPerspective, 1, 4);
    stats.AddSum(0, kPerspective, 2, 6);
    stats.AddSum(2, kPerspective, 1, 10);
    stats.SetMax(0, kPerspective, 1, 4);
    stats.SetMax(2, kPerspective, 1, 10);
    int64 value = 99;
    // Absent difficulty: false, output untouched.
    EXPECT_FALSE(stats.GetSumOfType(1, kPerspective, value));
    EXPECT_EQ(value, 99);
    EXPECT_FALSE(stats.GetSum(kPerspective, 1, 1, value));
    EXPECT_EQ(value, 99);
    // Present difficulty without keys of the type: false and a sum of 0.
    EXPECT_FALSE(stats.GetSumOfType(0, kPlaytime, value));
    EXPECT_EQ(value, 0);
    value = 99;
    EXPECT_FALSE(stats.GetMaxOfType(0, kPlaytime, value));
    EXPECT_EQ(value, 99);
    EXPECT_TRUE(stats.GetSumOfType(0, kPerspective, value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(stats.GetSumAllDifficulties(kPerspective, 1, value));
    EXPECT_EQ(value, 14);
    EXPECT_TRUE(stats.GetMaxAllDifficulties(kPerspective, 1, value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(stats.GetSumOfTypeAll(kPerspective, value));
    EXPECT_EQ(value, 20);
    // Unlike the query for an absent difficulty, this one overwrites the output even when it finds
    // nothing: the 20 left from before becomes 0.
    EXPECT_FALSE(stats.GetSumAllDifficulties(kPlaytime, 0, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(stats.Get(CGameStats::TABLE_MAX, kPerspective, 1, 2, value));
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(stats.Get(3, kPerspective, 1, 2, value));
}

// The parameter picks the archive form, true for binary and false for XML; writing and reading
// must use the same one.
class GameStatsForms : public ::testing::TestWithParam<bool>
{
};

TEST_P(GameStatsForms, SavedTablesReadBackIntactAndEqual)
{
    CGameStats stats;
    stats.SetSeeds(12, 34);
    stats.AddSum(0, kPlaytime, 0, 5);
    stats.AddSum(2, kPerspective, -1, 8);
    stats.SetMin(1, kAccelerated, 0, -3);
    const std::string bytes = WriteMember("GameStats", stats, GetParam());
    CGameStats back;
    // The check is saved with the data and depends on the seeds, so the reader needs the writer's
    // seeds before it reads.
    back.SetSeeds(12, 34);
    ASSERT_TRUE(ReadMember(bytes, "GameStats", back, GetParam()));
    EXPECT_TRUE(back.IsIntact());
    // Loading does not count as a change, although it fills the tables.
    EXPECT_FALSE(back.IsChanged());
    for (int32 kind = 0; kind < CGameStats::TABLE_COUNT; ++kind) {
        EXPECT_EQ(back.GetTable(kind), stats.GetTable(kind)) << kind;
        EXPECT_EQ(back.GetCheck(kind), stats.GetCheck(kind)) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, GameStatsForms, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Xml"; });

TEST(GameStats, AnEditedValueMakesTheObjectTamperedAndLaterUpdatesAreIgnored)
{
    CGameStats stats;
    stats.AddSum(0, kPlaytime, 0, 5);
    std::string text = WriteMember("GameStats", stats, false);
    // The single stored value is the only 5 written, and the replacement has the same length. The
    // assertion below stops the test if the text form changes.
    const size_t at = text.find("<v>5</v>");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "<v>6</v>");
    CGameStats back;
    ASSERT_TRUE(ReadMember(text, "GameStats", back, false));
    EXPECT_FALSE(back.IsIntact());
    back.AddSum(0, kPlaytime, 0, 100);
    int64 value = 0;
    ASSERT_TRUE(back.GetSum(kPlaytime, 0, 0, value));
    // 6 and not 106: the edited value can still be read, but the addition was dropped.
    EXPECT_EQ(value, 6);
    // The batch mode passes the test while suspended and refuses to save.
    back.SetSuspended(true);
    EXPECT_TRUE(back.IsIntact());
    EXPECT_FALSE(back.Serialize(*std::make_unique<CInOut>()));
    // Suspension must end first, since IsIntact passes regardless while it lasts and would prove
    // nothing about the recomputed checks, which now accept the 6.
    back.SetSuspended(false);
    back.RecomputeChecks();
    EXPECT_TRUE(back.IsIntact());
}

TEST(GameStats, ReadingMergesPerDifficulty)
{
    CGameStats source;
    source.AddSum(1, kPlaytime, 0, 7);
    const std::string text = WriteMember("GameStats", source, false);
    CGameStats target;
    target.AddSum(2, kPlaytime, 0, 3);
    // This key shares difficulty 1 with the source but not its type, so a merge key by key would
    // leave it in place.
    target.AddSum(1, kPerspective, 0, 9);
    ASSERT_TRUE(ReadMember(text, "GameStats", target, false));
    int64 value = 0;
    EXPECT_TRUE(target.GetSum(kPlaytime, 0, 2, value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(target.GetSum(kPlaytime, 0, 1, value));
    EXPECT_EQ(value, 7);
    // Difficulty 1 was replaced as a whole.
    EXPECT_FALSE(target.GetSum(kPerspective, 0, 1, value));
}

TEST(GameStats, UnknownValueTypeNamesReadAsZeroAndAMissingElementFails)
{
    const std::string text = "<GameStats><SumValues><k>0</k><v><k><pair1><AchievementConditionValueType>Nonsense"
                             "</AchievementConditionValueType></pair1><pair2>0</pair2></k><v>4</v></v></SumValues>"
                             "</GameStats>";
    CGameStats stats;
    ASSERT_TRUE(ReadMember(text, "GameStats", stats, false));
    int64 value = 0;
    EXPECT_TRUE(stats.GetSum(0, 0, 0, value));
    EXPECT_EQ(value, 4);
    // The archive works on a pointer to this file, so the file is declared first and outlives it.
    CTestMemoryFile file(std::string("<Other></Other>"));
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    EXPECT_FALSE(stats.SerializeMember(archive));
}
