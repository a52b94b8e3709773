// Ten games in one process: the end of each reloads the definitions, and the
// copies it replaced are freed, so the process's memory stays flat from the
// second game to the tenth (the first one fills the caches that stay).

#include "LevelStartTestSupport.h"

#include <malloc.h>
#include <unistd.h>

#if defined(QUOR_SANITIZED)
#include <sanitizer/allocator_interface.h>
#endif

namespace
{

// The resident size; a sanitized build keeps freed blocks resident in its
// quarantine, so there the bytes its allocator has handed out count instead.
int64 MemoryInUse()
{
#if defined(QUOR_SANITIZED)
    return static_cast<int64>(__sanitizer_get_current_allocated_bytes());
#else
    // Freed blocks go back to the system first, so only blocks in use count.
    ::malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    int64 pages = 0;
    int64 resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<int64>(::sysconf(_SC_PAGESIZE));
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
    // Each game kept a copy of about 440 KB of definitions: 3.5 MB over these
    // eight games. Freed, the resident size still grows by a few hundred KB
    // (pages of code and data touched for the first time), the heap by a few.
    constexpr int64 kMargin = 1024 * 1024;
    EXPECT_LE(after[9] - after[1], kMargin) << "after game 2: " << after[1] << " bytes, after game 10: " << after[9];
}
