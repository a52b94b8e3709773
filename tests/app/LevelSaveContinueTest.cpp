// Loading a savegame and continuing equals running on: the bundled map runs,
// a savegame is written, the game runs on recording a digest of its "save"
// section and the checksum counter's increment per tick; then the game ends,
// the savegame starts through InitGame, and the same ticks give the same
// two series. The two games run one after the other, never at once.

#include "LevelStartTestSupport.h"

namespace
{

struct STickRecord
{
    size_t m_Digest = 0;
    int32 m_ChecksumIncrement = 0;
    bool operator==(const STickRecord& other) const
    {
        return m_Digest == other.m_Digest && m_ChecksumIncrement == other.m_ChecksumIncrement;
    }
};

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
protected:
    std::vector<STickRecord> RunAndRecord(int32 ticks, std::vector<std::string>& texts)
    {
        std::vector<STickRecord> series;
        for (int32 i = 0; i < ticks; ++i) {
            const int32 before = m_Control->m_GameEngine->GetCheckSumCounter().GetValue();
            EXPECT_TRUE(Tick()) << i;
            STickRecord record;
            record.m_ChecksumIncrement = m_Control->m_GameEngine->GetCheckSumCounter().GetValue() - before;
            record.m_Digest = Digest();
            texts.push_back(m_LastDigestText);
            series.push_back(record);
        }
        return series;
    }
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
        const std::vector<STickRecord> ran = RunAndRecord(20, ranTexts);
        End();
        ASSERT_EQ(m_Control->m_GameEngine, nullptr);

        ASSERT_TRUE(Start(Platform::Utf8ToUtf16(file.c_str())));
        ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
        EXPECT_EQ(Digest(), savedDigest) << "the loaded game is the saved one";
        std::vector<std::string> loadedTexts;
        const std::vector<STickRecord> loaded = RunAndRecord(20, loadedTexts);
        ASSERT_EQ(loaded.size(), ran.size());
        for (size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(loaded[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
            const std::string difference = FirstDifference(ranTexts[i], loadedTexts[i]);
            ASSERT_TRUE(difference.empty()) << "tick " << i << (binary ? " binary" : " text") << "\n" << difference;
        }
        End();
    }
}
