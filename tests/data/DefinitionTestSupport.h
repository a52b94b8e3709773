#pragma once
// A temporary game folder for the definition loaders, which read fixed
// relative paths: the test works inside it and the folder goes afterwards.

#include "platform/PlatformTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

class CDefinitionFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "quor_data_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        std::filesystem::current_path(m_Folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_OldFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    // Writes a file below the temporary folder, creating its folders.
    void Write(const std::string& relative, const std::string& content)
    {
        const std::filesystem::path path = m_Folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    void Remove(const std::string& relative)
    {
        std::error_code ignored;
        std::filesystem::remove(m_Folder / relative, ignored);
    }
    std::string Absolute(const std::string& relative) const { return (m_Folder / relative).string(); }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
};
