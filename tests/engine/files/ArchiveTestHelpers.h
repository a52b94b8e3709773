/*
 * Gives archive tests a private folder on disk and puts back on scope exit what a test changed for
 * the whole process: the working folder and the loose-data flag. The guard classes do their work
 * in constructors and destructors, so a test holds them as local variables for as long as it needs
 * the changed state. The free functions make, read, write and patch byte blocks, and WriteArchive
 * turns a list of members into a saved archive.
 */
#pragma once
// Shared pieces of the archive tests: a temporary folder per test and small
// byte helpers.

#include "engine/files/LooseData.h"
#include "engine/files/ResourceArchive.h"
#include "platform/PlatformTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class CArchiveTempFolder
{
public:
    CArchiveTempFolder()
    {
        // Two random numbers go into the name, so test processes running side by side don't share
        // a folder.
        std::random_device random;
        m_Path = std::filesystem::temp_directory_path() /
                 ("quor_archive_test_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_Path);
    }
    ~CArchiveTempFolder()
    {
        // The error_code form doesn't throw for a file that can't be removed; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    std::string Path(const std::string& name) const { return (m_Path / name).string(); }
    const std::filesystem::path& Root() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

inline std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// Compressible but not trivial content.
inline std::vector<BYTE> PatternBytes(size_t size, uint32 seed)
{
    std::vector<BYTE> out(size);
    uint32 x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        // Positions 0, 7, 14 and so on take the generator's top byte, the others cycle through 'a'
        // to 'm'; the same size and seed give the same bytes.
        out[i] = static_cast<BYTE>((i % 7 == 0) ? (x >> 24) : ('a' + (i % 13)));
    }
    return out;
}

inline std::vector<BYTE> ReadFileBytes(const std::string& path)
{
    std::vector<BYTE> data;
    EXPECT_TRUE(ReadWholeDiskFile(path, data)) << path;
    return data;
}

inline void WriteFileBytes(const std::string& path, const std::vector<BYTE>& data)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline void PutLE32(std::vector<BYTE>& data, size_t at, uint32 value)
{
    // Compares at with the size first, since data.size() - at would wrap to a huge number for an
    // offset past the end.
    if (at > data.size() || data.size() - at < 4)
    {
        ADD_FAILURE() << "PutLE32 outside the data";
        return;
    }
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<BYTE>(value >> (8 * i));
}

// Keeps the loose-data flag as a test found it.
class CLooseDataGuard
{
public:
    explicit CLooseDataGuard(bool value) : m_Saved(g_bLooseDataFlag) { g_bLooseDataFlag = value; }
    ~CLooseDataGuard() { g_bLooseDataFlag = m_Saved; }

private:
    bool m_Saved;
};

// Runs a test inside its temporary folder, as the game runs in its own
// folder, and restores the working folder afterwards.
class CArchiveTempCwd
{
public:
    CArchiveTempCwd() : m_Saved(std::filesystem::current_path()) { std::filesystem::current_path(m_Folder.Root()); }
    // Runs before m_Folder is destroyed, so the folder is no longer the working folder when it is
    // removed.
    ~CArchiveTempCwd() { std::filesystem::current_path(m_Saved); }
    const CArchiveTempFolder& Folder() const { return m_Folder; }

private:
    CArchiveTempFolder m_Folder;
    std::filesystem::path m_Saved;
};

// Writes an archive of (name, text, compress) members.
struct SArchiveMember
{
    std::u16string m_Name;
    std::string m_Text;
    bool m_Compress;
};

// A failed ASSERT returns from this function alone; the calling test goes on.
inline void WriteArchive(const std::string& path, const std::vector<SArchiveMember>& members, bool sign)
{
    CResourceArchiveWriter writer;
    for (const SArchiveMember& m : members)
        ASSERT_TRUE(writer.AddMember(m.m_Name, reinterpret_cast<const BYTE*>(m.m_Text.data()),
                                     static_cast<uint32>(m.m_Text.size()), 7, m.m_Compress));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(writer.Save(path, sign));
}
