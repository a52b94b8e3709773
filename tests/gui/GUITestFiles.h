/*
 * Gives a GUITempDir object its own fresh folder under /tmp, with helpers that write files into it
 * and read them back byte for byte, and deletes the folder with the object.
 */
#pragma once
// A temporary folder per test for the GUI files it writes (lower-case name,
// as the GUI's file names are normalised).

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class GUITempDir
{
public:
    GUITempDir()
    {
        static std::atomic<int> s_Counter{0};
        // The process id separates test processes that run side by side, the counter separates
        // objects within one process: _0, then _1.
        m_Dir = "/tmp/quor_gui_" + std::to_string(::getpid()) + "_" + std::to_string(s_Counter++);
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
    }
    ~GUITempDir() { std::filesystem::remove_all(m_Dir); }
    GUITempDir(const GUITempDir&) = delete;
    GUITempDir& operator=(const GUITempDir&) = delete;

    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = Path(name);
        // A name may hold subfolders, as in "loca/localisation.xml".
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The unnamed stream closes at the end of this statement, so the file is complete before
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
