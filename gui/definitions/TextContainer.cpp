/*
 * Decodes numbered UTF-16LE lines into a map from GUID to text. The constructor loads the main
 * file first and the variant second, and because Load overwrites existing entries, that order lets
 * the variant win. Both paths are registered for change notices, and Find looks texts up in the
 * shared map.
 */
#include "gui/definitions/TextContainer.h"

#include "engine/files/EngineFile.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/Logger.h"

#include <vector>

CTextContainer::CTextContainer(const char* path, const char* subFolder, int32 firstGUID, int32 lastGUID)
    : m_Path(path != nullptr ? path : ""), m_FirstGUID(firstGUID), m_LastGUID(lastGUID)
{
    Load(m_Path.c_str());
    AddFile(m_Path.c_str(), true, CFileChangeManager::kSyncStepUserValue);
    const std::string folder = subFolder != nullptr ? subFolder : "";
    const size_t slash = m_Path.find_last_of('/');
    if (folder.empty() || slash == std::string::npos)
        return;
    // "data/text/a.txt" with the sub-folder "eng" gives "data/text/eng/a.txt". A path without "/"
    // has no variant.
    const std::string variant = m_Path.substr(0, slash) + "/" + folder + "/" + m_Path.substr(slash + 1);
    CEngineFile probe;
    if (!probe.OpenA(variant.c_str(), ENGINEFILE_READ))
        return;
    probe.Close();
    Load(variant.c_str());
    AddFile(variant.c_str(), true, CFileChangeManager::kSyncStepUserValue);
}

bool CTextContainer::Load(const char* path)
{
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, ENGINEFILE_READ))
        return false;
    const uint32 size = file.GetSize();
    std::vector<uint8> bytes(size);
    const uint32 read = size != 0 ? file.Read(bytes.data(), size) : 0;
    file.Close();
    // A short read must not leave zero bytes at the end to be decoded as text.
    bytes.resize(read);
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
        return false;
    std::u16string line;
    const auto store = [&]() {
        if (line.empty())
            return;
        const size_t equals = line.find(u'=');
        if (equals != std::u16string::npos) {
            // Reads an optional sign and the leading digits; "-5=a=b" stores "a=b" under -5, and a
            // line that starts with no number is dropped. The bound on guid ends the loop long
            // before int64 could overflow.
            size_t at = 0;
            bool negative = false;
            if (at < line.size() && (line[at] == u'-' || line[at] == u'+'))
                negative = line[at++] == u'-';
            int64 guid = 0;
            const size_t digits = at;
            while (at < line.size() && line[at] >= u'0' && line[at] <= u'9' && guid < (int64{1} << 33))
                guid = guid * 10 + (line[at++] - u'0');
            if (at > digits)
                m_Texts[static_cast<int32>(negative ? -guid : guid)] = line.substr(equals + 1);
        }
        line.clear();
    };
    // Starts behind the byte-order mark and joins two bytes, low one first: 0x41 0x00 is "A". An
    // odd last byte is ignored.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        // CR LF calls store twice, but the second call finds an empty line and does nothing.
        if (c == u'\r' || c == u'\n') {
            store();
            continue;
        }
        line.push_back(c);
        if (line.size() == kMaxLineLength)
            store();
    }
    // The last line may lack a line break.
    store();
    return true;
}

void CTextContainer::OnFileChanged(const CZQString& fileName, int32 /*userValue*/)
{
    CLogger::GetInstance()->Printf("GUI", "TextContainer", "OnFileChanged", "reloading %s", fileName.GetString());
    Load(m_Path.c_str());
}

const std::u16string* CTextContainer::Find(int32 guid) const
{
    // The pointer leads into the map, so a later Load can change the string behind it. An entry
    // "12=" gives a pointer to an empty string, not null.
    const auto found = m_Texts.find(guid);
    return found != m_Texts.end() ? &found->second : nullptr;
}
