#pragma once
// Edits of the test's copy of the game folder that last as long as the
// object: each file is given back its text on destruction. For data the
// bundled set does not hold (a wall segment, an asset with one more group).

#include <fstream>
#include <map>
#include <sstream>
#include <string>

class CGameFolderEdit
{
public:
    CGameFolderEdit() = default;
    CGameFolderEdit(const CGameFolderEdit&) = delete;
    CGameFolderEdit& operator=(const CGameFolderEdit&) = delete;
    ~CGameFolderEdit() { Restore(); }
    // Gives each edited file back its text now (while the folder is still
    // the current one, so that definitions read from it can be read again).
    void Restore()
    {
        for (const auto& [path, text] : m_Originals)
            Write(path, text);
        m_Originals.clear();
    }
    // Inserts the text before the first occurrence of the anchor at or after
    // the first occurrence of the start text; false when either is missing.
    bool InsertBefore(const std::string& path, const std::string& start, const std::string& anchor,
                      const std::string& text)
    {
        if (!m_Originals.count(path))
            m_Originals[path] = Read(path);
        std::string contents = Read(path);
        const size_t from = contents.find(start);
        const size_t at = from == std::string::npos ? from : contents.find(anchor, from);
        if (at == std::string::npos)
            return false;
        contents.insert(at, text);
        Write(path, contents);
        return true;
    }

    static constexpr const char* kTemplates = "data/config/game/Templates.xml";
    static constexpr const char* kAssets = "data/config/game/Assets.xml";

private:
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    std::map<std::string, std::string> m_Originals;
};
