/*
 * Gives a test class the library running between SetUp() and TearDown(), and two separate ways to
 * reach files. ReadAll() and WriteAll() use standard streams, while ReadThrough() and
 * WriteThrough() go through the device manager, so a test can check one side against the other.
 */
#pragma once
// A started library and a private temporary folder for the device tests.
#include "base/DeviceManager.h"
#include "base/PathName.h"
#include "base/StartUp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class PivraDeviceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Pivra::PivraStartUp();
        m_Manager = Pivra::GetDeviceManager();
        ASSERT_NE(m_Manager, nullptr);
        // mkdtemp() replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pivra-devices-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        Pivra::PivraShutdown();
        std::error_code ignored;
        // Restores the owner's rights on the top folder so that it can be emptied; errors are
        // ignored.
        std::filesystem::permissions(m_Folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::string At(const std::string& relative) const { return m_Folder + "/" + relative; }

    static std::string ReadAll(const std::string& path)
    {
        // A missing file reads as an empty string, just like an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteAll(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file on
        // return.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Opens, writes the text and closes through the manager.
    bool WriteThrough(const std::string& path, const std::string& text, Pivra::OpenMode mode)
    {
        Pivra::DeviceFile* file = m_Manager->Open(path.c_str(), mode);
        if (!file)
            return false;
        uint32 written = 0;
        // A short write counts as a failure, and the file is closed either way.
        const bool ok = file->Write(text.data(), uint32(text.size()), &written) && written == text.size();
        m_Manager->Close(file);
        return ok;
    }
    // Everything a file holds, read through the manager; "<none>" when it does not open.
    std::string ReadThrough(const std::string& path)
    {
        Pivra::DeviceFile* file = m_Manager->Open(path.c_str(), Pivra::OpenModes::Read);
        if (!file)
            return "<none>";
        std::string text;
        char buffer[64];
        uint32 got = 0;
        // Read() answers false at the end, which ends the loop.
        while (file->Read(buffer, sizeof(buffer), &got))
            text.append(buffer, got);
        m_Manager->Close(file);
        return text;
    }

    Pivra::DeviceManager* m_Manager = nullptr;
    std::string m_Folder;
};
