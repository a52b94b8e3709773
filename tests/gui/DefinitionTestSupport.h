#pragma once
// Definition texts for the reader tests: a document loaded from memory with
// its cursor on the first top-level node, and a temporary working folder for
// the tests that need template files on disk.

#include "engine/base/ConfigDoc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

struct SDefinitionText
{
    explicit SDefinitionText(const std::string& text, const char* path = "test.dlg") : m_View(path, &m_Document)
    {
        EXPECT_TRUE(m_View.LoadFromMemory(path, text.data(), text.size()));
        m_View.SetCurrent(m_View.GetCurrent()->GetChild(0));
    }
    CConfigDoc m_Document;
    CConfigDocTemplate m_View;
};

// The current folder is a fresh temporary one while the object lives.
class CTemporaryWorkingFolder
{
public:
    CTemporaryWorkingFolder()
    {
        static std::atomic<int> s_Counter{0};
        m_Folder = std::filesystem::temp_directory_path() /
                   ("quor_guidef_" + std::to_string(::getpid()) + "_" + std::to_string(s_Counter++));
        std::filesystem::create_directories(m_Folder);
        m_Old = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder);
    }
    ~CTemporaryWorkingFolder()
    {
        std::filesystem::current_path(m_Old);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    CTemporaryWorkingFolder(const CTemporaryWorkingFolder&) = delete;
    CTemporaryWorkingFolder& operator=(const CTemporaryWorkingFolder&) = delete;

    // Writes a file below the folder (relative path, folders made).
    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path path = m_Folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    const std::filesystem::path& GetPath() const { return m_Folder; }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_Old;
};
