/*
 * Keeps the key bindings of the program in numbered layouts, each a pair of maps that lead from a
 * function name to its binding and from a key to that name. Key map files enter through
 * LoadKeyMap, which checks each "name=key" line and hands it on to the layout's SetKeyFunction,
 * where the two maps are kept in step. Name searches use the active layout, but action key queries
 * read layout 0. The static CKeyDef helpers reach the table through a global pointer that its
 * constructor sets.
 */
#include "app/KeyFunctionTable.h"

#include "app/Console.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/services/Logger.h"
#include "gui/core/GUICore.h"
#include "gui/input/DIEngine.h"

#include <algorithm>
#include <string>

namespace
{
CKeyFunctionTable* g_KeyFunctionTable = nullptr;

// A binding whose text named no key is no binding to compare with.
bool KeepFoundKey(bool found, CKeyDef& key)
{
    // The caller ends with either true and at least one key, or false and a default key.
    if (found && key.GetKeyCount() > 0)
        return true;
    key = CKeyDef();
    return false;
}
} // namespace

CKeyFunctionTable::CKeyFunctionTable() { g_KeyFunctionTable = this; }

CKeyFunctionTable::~CKeyFunctionTable()
{
    // A table constructed later has taken the pointer over, and the end of an older one must not
    // clear it.
    if (g_KeyFunctionTable == this)
        g_KeyFunctionTable = nullptr;
}

CKeyFunctionTable* CKeyFunctionTable::GetInstance() { return g_KeyFunctionTable; }

bool CKeyDef::GetActionKeyDef(const char* action, CKeyDef& key)
{
    key = CKeyDef();
    const CKeyFunctionTable* table = CKeyFunctionTable::GetInstance();
    return KeepFoundKey(table != nullptr && action != nullptr && table->GetActionKeyDef(action, key), key);
}

bool CKeyDef::GetConsoleKeyDef(const char* command, CKeyDef& key)
{
    key = CKeyDef();
    const CConsole* console = CConsole::GetInstance();
    return KeepFoundKey(console != nullptr && command != nullptr && console->GetKeyForCommand(command, key), key);
}

bool CKeyFunction::Serialize(CInOut& archive)
{
    archive.SerializeString("FunctionName", FunctionName, CInOut::OPTIONAL);
    archive.SerializeObjectMember("KeyDef", KeyDef, CInOut::OPTIONAL);
    archive.SerializeBool("AsyncFunction", AsyncFunction, CInOut::OPTIONAL);
    archive.SerializeBool("ConsoleFunction", ConsoleFunction, CInOut::OPTIONAL);
    return true;
}

void CKeyLayout::Remove(const CKeyFunction& binding)
{
    m_ByKey.erase(binding.KeyDef);
    m_ByName.erase(binding.FunctionName.GetString());
}

// One name has one key and one key has one name. With A on F1 and B on F2, setting A to F2 removes
// both old pairs and leaves A on F2, with B unbound. The binding passed in must not be an entry of
// this layout, because it is read again after the erasing.
void CKeyLayout::SetKeyFunction(const CKeyFunction& binding)
{
    const auto sameName = m_ByName.find(binding.FunctionName.GetString());
    if (sameName != m_ByName.end()) {
        // A copy, since Remove takes a reference and erases the very entry that sameName points
        // to.
        const CKeyFunction old = sameName->second;
        Remove(old);
    }
    // Searched after the first removal, which may have erased this same key entry when a name is
    // set again to its old key.
    const auto sameKey = m_ByKey.find(binding.KeyDef);
    if (sameKey != m_ByKey.end()) {
        const auto named = m_ByName.find(sameKey->second);
        if (named != m_ByName.end()) {
            const CKeyFunction old = named->second;
            Remove(old);
        } else {
            m_ByKey.erase(sameKey);
        }
    }
    m_ByName[binding.FunctionName.GetString()] = binding;
    m_ByKey[binding.KeyDef] = binding.FunctionName.GetString();
}

const CKeyFunction* CKeyLayout::FindByName(const char* name) const
{
    const auto found = m_ByName.find(name != nullptr ? name : "");
    return found != m_ByName.end() ? &found->second : nullptr;
}

const CKeyFunction* CKeyLayout::FindByKey(const CKeyDef& key) const
{
    const auto found = m_ByKey.find(key);
    return found != m_ByKey.end() ? FindByName(found->second.c_str()) : nullptr;
}

bool CKeyLayout::GetKeyForFunction(const char* name, CKeyDef& key) const
{
    const CKeyFunction* binding = FindByName(name);
    // A binding without AsyncFunction is reported as if it did not exist.
    if (binding == nullptr || !binding->AsyncFunction) {
        key = CKeyDef();
        return false;
    }
    key = binding->KeyDef;
    return true;
}

void CKeyLayout::Clear()
{
    m_ByName.clear();
    m_ByKey.clear();
}

CKeyLayout* CKeyFunctionTable::GetLayout(int32 index)
{
    return index >= 0 && index < kLayoutCount ? &m_Layouts[index] : nullptr;
}

const CKeyLayout* CKeyFunctionTable::GetLayout(int32 index) const
{
    return index >= 0 && index < kLayoutCount ? &m_Layouts[index] : nullptr;
}

const CKeyLayout* CKeyFunctionTable::GetActiveLayout() const
{
    if (m_ActiveLayout == kNoLayout)
        return nullptr;
    const CKeyLayout* layout = GetLayout(m_ActiveLayout);
    // An index out of range other than kNoLayout falls back to layout 0.
    return layout != nullptr ? layout : &m_Layouts[0];
}

void CKeyFunctionTable::SetKeyFunction(const CKeyFunction& binding, int32 layout)
{
    if (CKeyLayout* target = GetLayout(layout))
        target->SetKeyFunction(binding);
}

void CKeyFunctionTable::Clear(int32 layout)
{
    if (CKeyLayout* target = GetLayout(layout)) {
        target->Clear();
        return;
    }
    // An index that names no layout clears all of them.
    for (CKeyLayout& each : m_Layouts)
        each.Clear();
}

const CKeyFunction* CKeyFunctionTable::FindByName(const char* name) const
{
    const CKeyLayout* layout = GetActiveLayout();
    return layout != nullptr ? layout->FindByName(name) : nullptr;
}

void CKeyFunctionTable::AddFromText(const char* name, int32 layout, const char* keyText)
{
    CKeyFunction binding;
    binding.FunctionName = name;
    binding.KeyDef = CKeyDef(CZQString(keyText));
    binding.AsyncFunction = true;
    binding.ConsoleFunction = false;
    SetKeyFunction(binding, layout);
}

bool CKeyFunctionTable::LoadKeyMap(const char* fileName, int32 layout)
{
    std::string path = fileName != nullptr ? fileName : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t folderEnd = path.rfind('/');
    // The folder is created even though the file is then opened for reading, so it exists
    // afterwards even when the load returns false. A slash at position 0 leaves no folder name to
    // create.
    if (folderEnd != std::string::npos && folderEnd > 0)
        CreateDirectoriesA(path.substr(0, folderEnd).c_str());
    CEngineFile file;
    if (!file.OpenA(path.c_str(), ENGINEFILE_READ))
        return false;
    CZQString line;
    while (file.ReadLine(line)) {
        const int32 equals = line.FindChar('=');
        // Skips lines with nothing before the "=". For "Jump = Space", equals is 5, the name is
        // trimmed to "Jump" and the key text is " Space".
        if (equals <= 0)
            continue;
        CZQString name = line.Left(equals);
        name.Trim();
        if (name.IsEmpty())
            continue;
        const CZQString keyText = line.Mid(equals + 1);
        CKeyDef key;
        // This parse is a check; AddFromText parses the text again. One unknown key in a
        // combination rejects the whole line, and an earlier binding of that name stays.
        bool readable = CKeyDef::ParseKeyText(keyText, key) && key.GetKeyCount() > 0;
        // A word that names no key reads as code 0.
        for (int32 i = 0; readable && i < key.GetKeyCount(); ++i)
            readable = key.GetKey(i) != 0;
        if (!readable) {
            const std::string message = std::string("key map: no key in \"") + keyText.GetString() + "\" for " +
                                        name.GetString();
            CLogger::GetInstance()->Log("App", "KeyFunctionTable", "LoadKeyMap", message.c_str());
            continue;
        }
        AddFromText(name, layout, keyText);
    }
    file.Close();
    return true;
}

bool CKeyFunctionTable::GetActionKeyDef(const char* name, CKeyDef& key) const
{
    // Layout 0 answers whichever layout is active, even with kNoLayout.
    return m_Layouts[0].GetKeyForFunction(name, key);
}

bool CKeyFunctionTable::IsActionKeyActive(const char* name, int32 mode) const
{
    // Every caller asks for the held state whatever the mode.
    (void)mode;
    CKeyDef key;
    if (!GetActionKeyDef(name, key) || key.GetKeyCount() == 0)
        return false;
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr && core->GetInputEngine().IsKeyDown(nullptr, &key, false);
}
