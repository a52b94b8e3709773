#pragma once
// The fixture of the tests that need the bundled definitions: they run in the
// game folder with its own asset files loaded, and nothing is written there.

#include "data/AssetDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class CGameFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_NE(CAssetDefinitions::GetInstance(), nullptr);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    }
    void TearDown() override { std::filesystem::current_path(m_OldFolder); }

    std::filesystem::path m_OldFolder;
};

// Loads the bundled definitions and then the assets of an asset file body
// ("<Groups>...</Groups>") as a world's override file would; false when
// either fails. Reload the bundled ones afterwards (Load) to drop them.
inline bool LoadBundledAndTestAssets(const std::string& groups)
{
    if (!CAssetDefinitions::GetInstance()->Load())
        return false;
    static int32 s_Count = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("quor_assets_" + std::to_string(getpid()) + "_" +
                                        std::to_string(s_Count++) + "_Assets.xml");
    {
        std::ofstream out(path, std::ios::binary);
        out << groups;
    }
    const std::string narrow = path.string();
    const std::u16string wide(narrow.begin(), narrow.end());
    const bool loaded = CAssetDefinitions::GetInstance()->LoadOverrideFile(wide.c_str());
    std::filesystem::remove(path);
    return loaded;
}
