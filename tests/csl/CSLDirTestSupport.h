/*
 * Gives a test a throwaway working directory and a recorder for compiler messages. A CScriptFolder
 * fills a temporary folder with the grammar table and the interface text and makes it the current
 * directory of the process, so that relative paths such as ai/cslapi.xml lead there. It has to
 * exist before the code that opens those paths. Its destructor restores the old directory and
 * deletes the folder.
 */
#pragma once
// A scratch game folder for the directory and compiler tests: the real
// grammar table, a small interface description with a test group, and
// scripts written from text; plus an output that records every message.

#include "csl/CSLDir.h"
#include "csl/CSLModule.h"
#include "csl/CSLOutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct SMessage {
    int32 m_Line = -1; // -1: printed without a line
    std::string m_Text;
    bool operator==(const SMessage&) const = default;
};

// GoogleTest prints messages through this when a comparison fails, instead of dumping their bytes.
inline std::ostream& operator<<(std::ostream& out, const SMessage& m)
{
    return out << m.m_Line << ": " << m.m_Text;
}

class CRecordingOutput : public CCSLOutput {
public:
    void Print(const char* format, ...) override __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        Add(-1, format, args);
        va_end(args);
    }
    void Print(int32 line, const char* format, ...) override __attribute__((format(printf, 3, 4)))
    {
        va_list args;
        va_start(args, format);
        Add(line, format, args);
        va_end(args);
    }
    std::vector<SMessage> m_Messages;
    std::vector<std::string> m_Files;

private:
    // Both Print overloads end here, so the two vectors grow together and entry i of m_Files
    // belongs to entry i of m_Messages. A text that does not fit into MESSAGE_SIZE is cut by
    // vsnprintf, and the cut text is what gets recorded.
    void Add(int32 line, const char* format, va_list args)
    {
        char text[MESSAGE_SIZE];
        std::vsnprintf(text, sizeof(text), format, args);
        m_Messages.push_back({line, text});
        m_Files.push_back(GetFileName());
    }
};

// The test group: folder "Test" with pathID 5.
inline const char* TestInterface()
{
    return R"(<api>
  <folder>
    <name>Test</name>
    <pathID>5</pathID>
    <functions>
      <APIFunction><name>_two</name><id>7</id><value>2</value><doc>adds a\nand b</doc></APIFunction>
      <APIFunction><name>_none</name><id>8</id><value>0</value></APIFunction>
      <APIFunction><name>_tick</name><id>127355</id><value>1</value></APIFunction>
    </functions>
  </folder>
  <folder>
    <name>Properties</name>
    <pathID>6</pathID>
    <functions>
      <APIFunction><name>_prop</name><id>9</id><value>2</value></APIFunction>
    </functions>
  </folder>
</api>
<globals>
  <globalvars>
    <globalvar><name>_level</name><id>3</id><value>42</value></globalvar>
  </globalvars>
</globals>
)";
}

class CScriptFolder {
public:
    CScriptFolder()
    {
        // The process id keeps test programs running side by side apart, the counter keeps several
        // folders of one process apart.
        m_Root = std::filesystem::temp_directory_path() /
                 ("quor_csl_" + std::to_string(::getpid()) + "_" + std::to_string(s_Count++));
        std::filesystem::create_directories(m_Root / "ai");
        std::filesystem::copy_file(std::string(QUOR_GAME_DIR) + "/data/ai/csl.cgt", m_Root / "ai/csl.cgt");
        Write("ai/cslapi.xml", TestInterface());
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
    }
    ~CScriptFolder()
    {
        // Step out of the folder before deleting it. The error code keeps a failed removal from
        // throwing out of the destructor.
        std::filesystem::current_path(m_Previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }
    // Creates missing parent folders and replaces an existing file, so a test can write a newer
    // script to the same path.
    void Write(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((m_Root / relative).parent_path());
        std::ofstream(m_Root / relative, std::ios::binary) << text;
    }

    std::filesystem::path m_Root;

private:
    std::filesystem::path m_Previous;
    static inline int s_Count = 0;
};
