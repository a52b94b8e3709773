#pragma once
// The fixture of the tests that need the bundled definitions: they run in the
// game folder with its own asset files loaded, and nothing is written there.

#include "data/AssetDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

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
