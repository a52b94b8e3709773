/*
 * Gives each test a folder of its own under /tmp, made in the constructor and deleted with its
 * contents in the destructor. An empty folder name marks a failed creation, so callers check
 * IsValid before they write or build paths.
 */
#pragma once
// A temporary folder per test for the sound files and databases it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class SoundTempDir
{
public:
    SoundTempDir()
    {
        // mkdtemp replaces the six X in place, so this must be a writable array.
        char templ[] = "/tmp/quor_sound_XXXXXX";
        if (::mkdtemp(templ) != nullptr)
            m_Dir = templ;
    }
    ~SoundTempDir()
    {
        if (!m_Dir.empty())
            std::filesystem::remove_all(m_Dir);
    }
    // A copy would delete the same folder a second time, while the first owner still uses it.
    SoundTempDir(const SoundTempDir&) = delete;
    SoundTempDir& operator=(const SoundTempDir&) = delete;

    bool IsValid() const { return !m_Dir.empty(); }
    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = Path(name);
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_Dir;
};
