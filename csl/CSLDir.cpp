#include "csl/CSLDir.h"

#include "csl/CSLModule.h"
#include "csl/GpeParser.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/services/Logger.h"

#include <cstdlib>
#include <set>

void CapitalizeFirstLetter(CZQString& name)
{
    name.MakeLower();
    for (int32 i = 0; i < name.GetLength(); ++i) {
        const char c = name.GetAt(i);
        if (c >= 'a' && c <= 'z') {
            name.SetAt(i, static_cast<char>(c - 'a' + 'A'));
            return;
        }
    }
}

uint32 HashString(const char* name)
{
    uint32 hash = 2166136261u;
    for (const char* p = name ? name : ""; *p; ++p) {
        hash ^= static_cast<uint32>(static_cast<int32>(static_cast<signed char>(*p)));
        hash *= 16777619u;
    }
    return hash;
}

bool API::IsInPropertiesFolder() const
{
    return path.Find("/Properties") == 0;
}

namespace {

// Decimal text as the interface description writes it; 0 for none.
int32 ReadDecimal(const CZQString& text)
{
    return static_cast<int32>(std::strtol(text.GetString(), nullptr, 10));
}

CZQString NodeText(CInOut& archive)
{
    CXMLNode* node = archive.GetCurrentNode();
    return node ? node->GetText() : CZQString();
}

// A folder path as an identifier of the header: separators to '_', outer '_' cut, upper case.
CZQString HeaderName(CZQString text)
{
    text.ReplaceChar('/', '_');
    text.ReplaceChar('\\', '_');
    text.TrimLeft("_");
    text.TrimRight("_");
    text.MakeUpper();
    return text;
}

} // namespace

CCSLDir::CCSLDir(const char* folder, const char* interfaceFile, bool skipDocumentation)
    : m_Folder(folder ? folder : ""), m_SkipDocumentation(skipDocumentation)
{
    ReadInterface(interfaceFile);
    m_PatchAllowed = {CZQString("_tick"), CZQString("_setScriptHID")};
}

CCSLDir::~CCSLDir() = default;

void CCSLDir::ReadInterface(const char* file)
{
    m_FunctionsById.clear();
    m_FunctionsByName.clear();
    m_GlobalsById.clear();
    m_GlobalsByName.clear();
    if (!file || !*file)
        return;
    CEngineFile stream;
    if (!stream.OpenA(file, ENGINEFILE_READ))
        return;
    CInOut archive;
    if (!archive.Open(&stream, true, true, false)) {
        // User content: refused with a reason, the tables stay empty.
        CLogger::GetInstance()->Printf("CSL", "Directory", "Interface", "unreadable interface description %s", file);
        return;
    }
    if (archive.HasElement("api") && archive.BeginElement("api")) {
        ReadFolder(archive, CZQString(), true);
        archive.EndElement("api");
    }
    if (archive.HasElement("globals") && archive.BeginElement("globals")) {
        ReadFolder(archive, CZQString(), false);
        archive.EndElement("globals");
    }
}

void CCSLDir::ReadFolder(CInOut& archive, CZQString path, bool functions)
{
    int32 pathId = 0;
    ForEachChildElement(archive, [&](const CZQString& name) {
        if (name == "name") {
            path += "/";
            path += NodeText(archive);
        } else if (name == "pathID") {
            const int32 value = ReadDecimal(NodeText(archive));
            if (value > 0) {
                m_PathIds[path] = value;
                pathId = value;
                if (m_HighestPathId < value)
                    m_HighestPathId = value;
            }
        } else if (name == "folder") {
            ReadFolder(archive, path, functions);
        } else if (name == "functions" || name == "globalvars") {
            ReadEntries(archive, path, pathId, functions);
        }
        return true;
    });
}

void CCSLDir::ReadEntries(CInOut& archive, const CZQString& path, int32 pathId, bool functions)
{
    ForEachChildElement(archive, [&](const CZQString& element) {
        if (!(element == "APIFunction") && !(element == "globalvar"))
            return true;
        API record;
        CZQString doc;
        ForEachChildElement(archive, [&](const CZQString& field) {
            if (field == "name")
                record.name = NodeText(archive);
            else if (field == "id")
                record.id = ReadDecimal(NodeText(archive));
            else if (field == "value")
                record.Value = ReadDecimal(NodeText(archive));
            else if (field == "doc" && !m_SkipDocumentation)
                doc = NodeText(archive);
            return true;
        });
        record.path = path;
        record.pathID = pathId;
        if (functions && (record.Value < 0 || record.Value > MAX_API_PARAMETERS)) {
            // A native takes at most a bounded number of values off the stack.
            CLogger::GetInstance()->Printf("CSL", "Directory", "Interface",
                                           "API function %s refused: parameter count %d out of range",
                                           record.name.GetString(), record.Value);
            return true;
        }
        if (!doc.IsEmpty()) {
            doc.Replace("\\n", "\n");
            doc.Replace("\\r", "\r");
            m_Documentation[record.name] = doc;
        }
        if (functions) {
            m_FunctionsByName[record.name] = record.id;
            m_FunctionsById[record.id] = record;
        } else {
            m_GlobalsByName[record.name] = record.id;
            m_GlobalsById[record.id] = record;
        }
        return true;
    });
}

CCSLModule* CCSLDir::CreateModule(const CZQString& file, const CZQString& name, uint32 hash, bool keepFailed)
{
    auto module = std::make_unique<CCSLModule>(file, this, static_cast<int32>(hash));
    if (!keepFailed && module->GetParameterCount() == -1)
        return nullptr;
    CCSLModule* result = module.get();
    m_Modules[name] = std::move(module);
    m_ModuleNames[hash] = name;
    return result;
}

CZQString ModuleNameOfFile(const CZQString& file)
{
    CZQString name = file;
    const int32 dot = name.ReverseFind('.');
    if (dot >= 0)
        name = name.Left(dot);
    const int32 slash = name.ReverseFind('/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    CapitalizeFirstLetter(name);
    return name;
}

bool CCSLDir::LoadModules(bool keepFailed, CFileDatabase* database)
{
    std::set<CZQString> files;
    FindFilesRecursive((m_Folder + "/*.csl").GetString(), files, true, database, 0);
    if (files.empty())
        return false;
    for (const CZQString& file : files) {
        const CZQString name = ModuleNameOfFile(file);
        const uint32 hash = HashString(name);
        auto known = m_ModuleNames.find(hash);
        if (known != m_ModuleNames.end()) {
            if (!(known->second == name))
                CLogger::GetInstance()->Printf("CSL", "Directory", "Modules",
                                               "module %s skipped: its name hash equals that of %s", name.GetString(),
                                               known->second.GetString());
            else
                CLogger::GetInstance()->Printf("CSL", "Directory", "Modules",
                                               "script %s skipped: module %s is already loaded", file.GetString(),
                                               name.GetString());
            continue;
        }
        if (m_Modules.count(name))
            continue;
        CreateModule(file, name, hash, keepFailed);
    }
    return true;
}

bool CCSLDir::FindModule(CZQString name, CCSLModule*& module, bool create, bool keepFailed)
{
    CapitalizeFirstLetter(name);
    auto found = m_Modules.find(name);
    if (found != m_Modules.end()) {
        module = found->second.get();
        return false;
    }
    const uint32 hash = HashString(name);
    if (m_ModuleNames.count(hash))
        return false;
    std::set<CZQString> files;
    FindFilesRecursive((m_Folder + "/" + name + ".csl").GetString(), files, true, static_cast<CFileDatabase*>(nullptr),
                       0);
    if (files.empty())
        return false;
    if (!create)
        return true;
    // The first file in name order wins, as LoadModules would have it.
    auto file = files.begin();
    for (auto other = std::next(file); other != files.end(); ++other)
        CLogger::GetInstance()->Printf("CSL", "Directory", "Modules", "script %s ignored: module %s comes from %s",
                                       other->GetString(), name.GetString(), file->GetString());
    module = CreateModule(*file, name, hash, keepFailed);
    return module != nullptr;
}

CCSLModule* CCSLDir::GetModule(const CZQString& name) const
{
    auto found = m_Modules.find(name);
    return found == m_Modules.end() ? nullptr : found->second.get();
}

std::unique_ptr<CCSLModule> CCSLDir::TakeModule(const CZQString& name)
{
    auto found = m_Modules.find(name);
    if (found == m_Modules.end())
        return nullptr;
    std::unique_ptr<CCSLModule> module = std::move(found->second);
    m_Modules.erase(found);
    if (module)
        m_ModuleNames.erase(static_cast<uint32>(module->GetHash()));
    return module;
}

void CCSLDir::PutModule(const CZQString& name, std::unique_ptr<CCSLModule> module)
{
    if (!module)
        return;
    m_ModuleNames[static_cast<uint32>(module->GetHash())] = name;
    m_Modules[name] = std::move(module);
}

GpeParser* CCSLDir::GetParser()
{
    if (!m_Parser)
        m_Parser.reset(LoadGpeParser((m_Folder + "/csl.cgt").GetString()));
    return m_Parser.get();
}

int32 CCSLDir::GetAPIFunctionId(const CZQString& name) const
{
    auto found = m_FunctionsByName.find(name);
    return found == m_FunctionsByName.end() ? 0 : found->second;
}

bool CCSLDir::GetAPIFunction(int32 id, API& out) const
{
    auto found = m_FunctionsById.find(id);
    if (found == m_FunctionsById.end())
        return false;
    out = found->second;
    return true;
}

bool CCSLDir::IsPatchAllowedFunction(const CZQString& name) const
{
    for (const CZQString& allowed : m_PatchAllowed)
        if (allowed == name)
            return true;
    return false;
}

CZQString CCSLDir::GetDocumentation(const CZQString& name) const
{
    auto found = m_Documentation.find(name);
    return found == m_Documentation.end() ? CZQString() : found->second;
}

bool CCSLDir::GetGlobalId(const CZQString& name, int32& id) const
{
    auto found = m_GlobalsByName.find(name);
    if (found == m_GlobalsByName.end())
        return false;
    id = found->second;
    return true;
}

API* CCSLDir::GetGlobal(int32 id)
{
    auto found = m_GlobalsById.find(id);
    return found == m_GlobalsById.end() ? nullptr : &found->second;
}

bool CCSLDir::GetModuleNameByHash(uint32 hash, CZQString& name) const
{
    auto found = m_ModuleNames.find(hash);
    if (found == m_ModuleNames.end())
        return false;
    name = found->second;
    return true;
}

uint32 CCSLDir::RegisterNameHash(const CZQString& text)
{
    const uint32 hash = HashString(text);
    m_ModuleStrings.emplace(hash, text);
    return hash;
}

bool CCSLDir::GetNameByHash(uint32 hash, CZQString& text) const
{
    auto found = m_ModuleStrings.find(hash);
    if (found == m_ModuleStrings.end())
        return false;
    text = found->second;
    return true;
}

bool CCSLDir::WriteAPIHeader(const char* path) const
{
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_WRITE))
        return false;
    file.WriteString("// API-Header generated by the script editor (CSLDir)\n");
    file.WriteString("// Do not edit manually!\n\n#pragma once\n\nenum APIIMPLEMENTATION\n{\n");
    for (const auto& [folder, id] : m_PathIds)
        file.Printf("  API_%s = %i,\n", HeaderName(folder).GetString(), id);
    file.Printf("  API_IMPLEMENTATIONCOUNT = %i\n};\n\nenum APIID\n{\n  // Functions\n",
                static_cast<int32>(m_PathIds.size()) + 1);
    // By id, so the header is the same on every run.
    std::map<int32, const API*> functions;
    for (const auto& [id, record] : m_FunctionsById)
        functions[id] = &record;
    for (const auto& [id, record] : functions) {
        CZQString name = record->name;
        name.TrimLeft("_");
        name.MakeUpper();
        file.Printf("  %s = (API_%s << %d) + %i,\n", name.GetString(), HeaderName(record->path).GetString(), 20,
                    record->id);
    }
    file.WriteString("};\n\n /*\nnamespace KIAPI\n{\n\tenum APIGlobalID\n\t{\n\t  // Globals\n\t};\n}\n*/\n");
    file.Close();
    return true;
}
