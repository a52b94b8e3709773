#pragma once
// A temporary folder for the profile tests, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class COnlineTempFolder
{
public:
    COnlineTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-online-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~COnlineTempFolder()
    {
        std::error_code error;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, error);
    }
    COnlineTempFolder(const COnlineTempFolder&) = delete;
    COnlineTempFolder& operator=(const COnlineTempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string Path(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
