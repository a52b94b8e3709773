// Loading a savegame and continuing equals running on: the bundled map runs,
// a savegame is written, the game runs on recording a digest of its "save"
// section and the checksum counter's increment per tick; then the game ends,
// the savegame starts through InitGame, and the same ticks give the same
// two series. The two games run one after the other, never at once.

#include "LevelStartTestSupport.h"

namespace
{

// The first line where the two texts part, with its neighbours; empty when equal.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return std::string();
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = at > 200 ? at - 200 : 0;
    return "at byte " + std::to_string(at) + "\nran:    " + a.substr(from, 400) + "\nloaded: " + b.substr(from, 400);
}

class LevelSaveContinueTest : public CLevelStartFixture
{
};

} // namespace

TEST_F(LevelSaveContinueTest, TheLoadedGameRunsOnLikeTheGameItWasSavedFrom)
{
    for (const bool binary : {true, false}) {
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www")) << binary;
        for (int32 i = 0; i < 5; ++i)
            ASSERT_TRUE(Tick());
        // In the game folder: a start's level text names no file outside it.
        std::filesystem::create_directories("savegames");
        const std::string file = binary ? "savegames/continue_bin.sww" : "savegames/continue_text.sww";
        ASSERT_TRUE(WriteSavegame(file, binary));
        const size_t savedDigest = Digest();
        std::vector<std::string> ranTexts;
        const std::vector<STickRecord> ran = RecordTicks(20, &ranTexts);
        End();
        ASSERT_EQ(m_Control->m_GameEngine, nullptr);

        ASSERT_TRUE(Start(Platform::Utf8ToUtf16(file.c_str())));
        ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
        EXPECT_EQ(Digest(), savedDigest) << "the loaded game is the saved one";
        std::vector<std::string> loadedTexts;
        const std::vector<STickRecord> loaded = RecordTicks(20, &loadedTexts);
        ASSERT_EQ(loaded.size(), ran.size());
        for (size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(loaded[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
            const std::string difference = FirstDifference(ranTexts[i], loadedTexts[i]);
            ASSERT_TRUE(difference.empty()) << "tick " << i << (binary ? " binary" : " text") << "\n" << difference;
        }
        End();
    }
}

// The claim the shipyard reserved for an order comes back with the savegame:
// the ships it re-makes book nothing.
TEST_F(LevelSaveContinueTest, TheUsedShipClaimComesBackWithTheSavegame)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    const int64 before = World()->GetShipClaimUsed(0);
    World()->AddShipClaimUsed(0, 3 * 4096);
    World()->AddShipClaimUsed(5, 2048);
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/claim.sww", true));
    End();
    ASSERT_TRUE(Start(u"savegames/claim.sww"));
    EXPECT_EQ(World()->GetShipClaimUsed(0), before + 3 * 4096);
    EXPECT_EQ(World()->GetShipClaimUsed(5), 2048);
    End();
}

// The claims come from the residents by the bundled balancing: a claim a
// peasant, so player 0's two peasant houses give two of each kind.
TEST_F(LevelSaveContinueTest, TheBundledMapsPlayerHasTheClaimsOfItsResidents)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    constexpr int32 kPeasant = 7;
    const int32 peasants = World()->GetResidentCountOfLevel(0, kPeasant);
    ASSERT_GE(peasants, 2);
    EXPECT_EQ(World()->GetShipClaimTotal(0), int64 {peasants} * 4096);
    EXPECT_EQ(World()->GetMilitaryClaimTotal(0), int64 {peasants} * 4096);
    End();
}
