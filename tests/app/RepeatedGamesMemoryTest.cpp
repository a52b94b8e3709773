// Ten games in one process: the end of each reloads the definitions, and the
// copies it replaced are freed, so the process's memory stays flat from the
// second game to the tenth (the first one fills the caches that stay).

#include "LevelStartTestSupport.h"

#include <malloc.h>

#if defined(QUOR_SANITIZED)
#include <sanitizer/allocator_interface.h>
#endif

namespace
{

// The bytes the allocator has handed out and not got back (the resident size
// moves with pages touched for the first time and with the machine's load).
int64 MemoryInUse()
{
#if defined(QUOR_SANITIZED)
    return static_cast<int64>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<int64>(info.uordblks + info.hblkhd);
#endif
}

class RepeatedGamesMemoryTest : public CLevelStartFixture
{
};

} // namespace

TEST_F(RepeatedGamesMemoryTest, TenGamesInOneProcessKeepTheMemoryFlat)
{
    std::vector<int64> after;
    for (int32 game = 1; game <= 10; ++game) {
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www")) << game;
        for (int32 tick = 0; tick < 10; ++tick)
            ASSERT_TRUE(Tick()) << game;
        End();
        ASSERT_EQ(m_Control->m_GameEngine, nullptr) << game;
        after.push_back(MemoryInUse());
    }
    // Each game kept a copy of about 440 KB of definitions (3.5 MB over these
    // eight games), then about 19 KB of quest defaults and street types. What
    // is left is the allocator's own caching, a few KB.
    constexpr int64 kMargin = 100 * 1024;
    EXPECT_LE(after[9] - after[1], kMargin) << "after game 2: " << after[1] << " bytes, after game 10: " << after[9];
}
