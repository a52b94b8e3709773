/*
 * Keeps the definitions and icon cells in two shared tables, and a map from normalised file name
 * to a packed range of definitions. ReadBinary and WriteBinary move all three tables as one file
 * image with counted sections. Layouts are allocated here and tracked in a list, so that a change
 * report for a watched file can reload those that show its range. A separate set of live managers,
 * under its own lock, lets holders of a layout ask whether its manager still exists before they
 * give it back.
 */
#include "gui/definitions/BackgroundLayoutManager.h"

#include "engine/files/EngineFile.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/Logger.h"
#include "gui/core/GUICore.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <set>

namespace
{
using BackgroundBytes::ReadWord;

// Appends the value as the four bytes WriteWord makes of it, the counterpart of the ReadWord calls
// in ReadBinary.
void PutWord(std::vector<uint8>& out, uint32 value)
{
    uint8 word[4];
    BackgroundBytes::WriteWord(word, value);
    out.insert(out.end(), word, word + 4);
}

// Guards only the set of live managers; the tables and the layout list have no lock here.
std::mutex g_AliveLock;
std::set<const CBackgroundLayoutManager*> g_Alive;
} // namespace

CBackgroundLayoutManager::CBackgroundLayoutManager()
{
    std::lock_guard<std::mutex> guard(g_AliveLock);
    g_Alive.insert(this);
}

bool CBackgroundLayoutManager::IsAlive(const CBackgroundLayoutManager* manager)
{
    std::lock_guard<std::mutex> guard(g_AliveLock);
    // Only the pointer's value is looked up and nothing is read through it, so the address of a
    // destroyed manager may be passed.
    return manager != nullptr && g_Alive.count(manager) != 0;
}

CBackgroundLayoutManager::~CBackgroundLayoutManager()
{
    {
        // Leaves the set before anything is torn down, so IsAlive already answers false while the
        // tables go. The inner block frees the lock before Clear runs.
        std::lock_guard<std::mutex> guard(g_AliveLock);
        g_Alive.erase(this);
    }
    Clear();
    // The windows still holding layouts give them back themselves.
    m_Layouts.clear();
}

std::string CBackgroundLayoutManager::NormalizeName(const char* name)
{
    // Null becomes the empty key.
    std::string key = name != nullptr ? name : "";
    for (char& c : key) {
        // "GUI\Main.BG2" becomes "gui/main.bg2". The cast to unsigned char is needed because
        // tolower is undefined for negative char values.
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

bool CBackgroundLayoutManager::IsFileWatching() const
{
    if (const CGUICore* core = CGUICore::GetInstance())
        return m_FileWatching || const_cast<CGUICore*>(core)->GetLocalisationSettings().GetFileWatching();
    return m_FileWatching;
}

bool CBackgroundLayoutManager::ReadBinary(const char* path)
{
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, ENGINEFILE_READ))
        return false;
    const uint32 size = file.GetSize();
    std::vector<uint8> bytes(size);
    // An empty file skips the read and then fails at the first take, since it has no count word.
    const bool complete = size == 0 || file.Read(bytes.data(), size) == size;
    file.Close();
    // Every count is checked against the file before anything is allocated or
    // changed: a damaged or foreign file leaves the tables as they were.
    size_t offset = 0;
    const auto take = [&](size_t count, const uint8*& at) {
        // Compares with the bytes that are left instead of adding to offset, so a large count
        // cannot wrap. It relies on offset never passing the end.
        if (bytes.size() - offset < count)
            return false;
        at = bytes.data() + offset;
        offset += count;
        return true;
    };
    const uint8* at = nullptr;
    if (!complete || !take(4, at))
        return false;
    const uint64 names = ReadWord(at);
    // Divides the remaining bytes instead of multiplying the count. With 1000 bytes left and 264
    // per entry, at most 3 names pass.
    if (names > (bytes.size() - offset) / kNameEntrySize)
        return false;
    const uint8* nameTable = bytes.data() + offset;
    offset += static_cast<size_t>(names) * kNameEntrySize;
    if (!take(4, at))
        return false;
    const uint64 definitionCount = ReadWord(at);
    if (definitionCount > (bytes.size() - offset) / CBackgroundDefinition::kRecordSize)
        return false;
    const uint8* definitionTable = bytes.data() + offset;
    offset += static_cast<size_t>(definitionCount) * CBackgroundDefinition::kRecordSize;
    if (!take(4, at))
        return false;
    const uint64 iconCount = ReadWord(at);
    // The icons must fill the rest of the file exactly, so trailing bytes are rejected as well as
    // missing ones.
    if (iconCount * CBackgroundIcon::kRecordSize != bytes.size() - offset)
        return false;
    const uint8* iconTable = bytes.data() + offset;

    std::vector<CBackgroundDefinition> definitions(static_cast<size_t>(definitionCount));
    for (size_t i = 0; i < definitions.size(); ++i) {
        definitions[i].Read(definitionTable + i * CBackgroundDefinition::kRecordSize);
        const CBackgroundDefinition& definition = definitions[i];
        // The cells a definition refers to must lie inside the icon table. Negative values are
        // refused first, because the casts to uint64 would turn them into huge numbers.
        if (definition.m_IconStart < 0 || definition.m_IconCount < 0 ||
            static_cast<uint64>(definition.m_IconStart) + static_cast<uint64>(definition.m_IconCount) > iconCount)
            return false;
    }
    std::vector<std::pair<std::string, uint32>> entries;
    for (uint64 i = 0; i < names; ++i) {
        const uint8* entry = nameTable + i * kNameEntrySize;
        const char* text = reinterpret_cast<const char*>(entry);
        // A name may fill its whole field without a terminator, so the length is bounded by the
        // field.
        const std::string name(text, strnlen(text, kNameFieldSize));
        const uint32 range = ReadWord(entry + kNameFieldSize);
        // The range packs two 16-bit halves whose sum may not pass the definition count:
        // 0x00030002 needs at least 5 definitions.
        if ((range >> 16) + (range & 0xFFFFu) > definitionCount)
            return false;
        entries.emplace_back(name, range);
    }
    std::vector<CBackgroundIcon> icons(static_cast<size_t>(iconCount));
    for (size_t i = 0; i < icons.size(); ++i)
        icons[i].Read(iconTable + i * CBackgroundIcon::kRecordSize);

    // Members change only from here on, after the last check that can fail. If a name occurs twice
    // in the file, its later entry wins.
    for (const auto& [name, range] : entries)
        m_Names[name] = range;
    m_Definitions = std::move(definitions);
    m_Icons = std::move(icons);
    return true;
}

bool CBackgroundLayoutManager::WriteBinary(const char* path) const
{
    std::vector<uint8> bytes;
    // The order of names, definitions and icons, each behind its count, has to match ReadBinary.
    PutWord(bytes, static_cast<uint32>(m_Names.size()));
    for (const auto& [name, range] : m_Names) {
        uint8 field[kNameFieldSize] = {};
        // Copies at most 259 characters into the zeroed field, so the last byte stays 0 and
        // shorter names are padded with zeros.
        std::memcpy(field, name.data(), std::min(name.size(), static_cast<size_t>(kNameFieldSize - 1)));
        bytes.insert(bytes.end(), field, field + kNameFieldSize);
        PutWord(bytes, range);
    }
    PutWord(bytes, static_cast<uint32>(m_Definitions.size()));
    for (const CBackgroundDefinition& definition : m_Definitions) {
        uint8 record[CBackgroundDefinition::kRecordSize];
        definition.Write(record);
        bytes.insert(bytes.end(), record, record + sizeof(record));
    }
    PutWord(bytes, static_cast<uint32>(m_Icons.size()));
    for (const CBackgroundIcon& icon : m_Icons) {
        uint8 record[CBackgroundIcon::kRecordSize];
        icon.Write(record);
        bytes.insert(bytes.end(), record, record + sizeof(record));
    }
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, ENGINEFILE_WRITE))
        return false;
    // The image goes out in a single call, and a short write counts as failure.
    const bool written = file.Write(bytes.data(), static_cast<uint32>(bytes.size())) == bytes.size();
    file.Close();
    return written;
}

CBackgroundLayout* CBackgroundLayoutManager::CreateLayout()
{
    auto* layout = new CBackgroundLayout(this);
    m_Layouts.push_back(layout);
    return layout;
}

CBackgroundLayout* CBackgroundLayoutManager::CloneLayout(const CBackgroundLayout* layout)
{
    if (layout == nullptr)
        return CreateLayout();
    auto* copy = new CBackgroundLayout(*layout);
    m_Layouts.push_back(copy);
    return copy;
}

void CBackgroundLayoutManager::ReleaseLayout(CBackgroundLayout* layout)
{
    if (layout == nullptr)
        return;
    // Taken off the list before the delete, so OnFileChanged cannot reach a freed layout.
    m_Layouts.remove(layout);
    delete layout;
}

bool CBackgroundLayoutManager::FindLoaded(const std::string& name, CBackgroundLayout& layout) const
{
    // The name is compared as given, so callers pass it through NormalizeName first.
    const auto found = m_Names.find(name);
    if (found == m_Names.end())
        return false;
    layout.SetRange(found->second);
    return true;
}

void CBackgroundLayoutManager::RegisterName(const std::string& name, uint32 range)
{
    m_Names[name] = range;
    // Delivered in the sync step, while no job draws from the tables.
    if (IsFileWatching())
        AddFile(name.c_str(), true, CFileChangeManager::kSyncStepUserValue);
}

void CBackgroundLayoutManager::Clear()
{
    m_Definitions.clear();
    m_Icons.clear();
    // The names are the record of what to stop watching, so this has to run before the map is
    // emptied. The layouts stay in their list.
    for (const auto& [name, range] : m_Names)
        RemoveFile(name.c_str());
    m_Names.clear();
}

void CBackgroundLayoutManager::OnFileChanged(const CZQString& fileName, int32 /*userValue*/)
{
    const std::string key = NormalizeName(fileName.GetString());
    const auto found = m_Names.find(key);
    if (found == m_Names.end())
        return;
    const uint32 range = found->second;
    // The range was copied first because erasing invalidates the iterator. With the name gone,
    // FindLoaded no longer answers with the old range during the reload.
    m_Names.erase(found);
    CLogger::GetInstance()->Printf("GUI", "BackgroundLayoutManager", "OnFileChanged", "reloading %s", key.c_str());
    // Loading registers the name again, which may add to the list: walk a copy.
    const std::vector<CBackgroundLayout*> layouts(m_Layouts.begin(), m_Layouts.end());
    for (CBackgroundLayout* layout : layouts) {
        // Layouts are matched by the range they held for the old content, not by file name.
        if (layout->GetRange() == range)
            layout->Load(key.c_str());
    }
}
