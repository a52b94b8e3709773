/*
 * Watches a temporary file, queues a change for it by hand and checks that the callback arrives
 * during ProcessFrame, on the calling thread and with the value given to AddFile. The inner scope
 * destroys the interface and the resource before the manager is asked to release itself and the
 * folder is removed.
 */
#include "tests/render/TestGameInterface.h"

#include "engine/services/FileChangeManager.h"
#include "engine/services/FileChangeNotify.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace
{
class CReloadingResource : public CFileChangeNotify
{
public:
    void OnFileChanged(const CZQString&, int32 userValue) override
    {
        ++m_Changes;
        m_Value = userValue;
        m_Thread = Platform::GetCurrentThreadId();
    }
    int32 m_Changes = 0;
    int32 m_Value = 0;
    DWORD m_Thread = 0;
};
} // namespace

TEST(GameInterfaceFrameTest, AFileChangeOfThisThreadIsDeliveredInsideTheFrame)
{
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_render_change_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "shader.txt").string();
    std::ofstream(path) << "x";
    const int32 thread = static_cast<int32>(Platform::GetCurrentThreadId());
    {
        CReloadingResource resource;
        ASSERT_TRUE(resource.AddFile(path.c_str(), true, thread));
        CFileChangeManager* manager = CFileChangeManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->GetOwnerWatches(&resource).size(), 1u);
        // Queued directly, so the test need not wait for the file system to report anything.
        manager->QueueChange(manager->GetOwnerWatches(&resource)[0]);
        CTestGameInterface gi;
        EXPECT_EQ(resource.m_Changes, 0);
        ASSERT_TRUE(gi.ProcessFrame(false));
        EXPECT_EQ(resource.m_Changes, 1);
        EXPECT_EQ(resource.m_Value, thread);
        EXPECT_EQ(resource.m_Thread, Platform::GetCurrentThreadId());
    }
    CFileChangeManager::ReleaseUnused();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
