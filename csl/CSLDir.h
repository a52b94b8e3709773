#pragma once
// The script directory: the folder of the ".csl" scripts with one module per
// script name, the interface description that binds native function and
// global names to ids, the one parser all modules share, and the table that
// turns string-constant hashes back into text. Module names are normalised
// and hashed the same way on every participant and the folder is searched in
// name order, so module ids agree everywhere.

#include "csl/CSLApi.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CCSLModule;
class CFileDatabase;
class CInOut;
class GpeParser;

// Lower-cases the name, then upper-cases its first character in a-z.
void CapitalizeFirstLetter(CZQString& name);
// The module name of a script file: between the last '/' and the last '.', normalised.
CZQString ModuleNameOfFile(const CZQString& file);
// FNV-1a over the bytes, each taken as a signed 8-bit value.
uint32 HashString(const char* name);

class CCSLDir {
public:
    // Reads the interface description; a missing or unreadable one leaves the tables empty.
    CCSLDir(const char* folder, const char* interfaceFile, bool skipDocumentation);
    virtual ~CCSLDir();
    CCSLDir(const CCSLDir&) = delete;
    CCSLDir& operator=(const CCSLDir&) = delete;

    // Creates a module for every script found below the folder, in name
    // order; false when there is none.
    bool LoadModules(bool keepFailed, CFileDatabase* database);
    // Found: module set, false. Not loaded but a script exists: true (and
    // with create, the module loaded into module, or null when it failed).
    bool FindModule(CZQString name, CCSLModule*& module, bool create, bool keepFailed);
    // The loaded module of that (normalised) name, or null.
    CCSLModule* GetModule(const CZQString& name) const;
    // Takes the module of that (normalised) name out of the tables of names
    // and hashes, so that the next find loads the file again; null when none.
    std::unique_ptr<CCSLModule> TakeModule(const CZQString& name);
    // Enters a module taken out before under its name and its hash again.
    void PutModule(const CZQString& name, std::unique_ptr<CCSLModule> module);

    // Loaded on first use from the folder's "csl.cgt"; null while it does not load.
    GpeParser* GetParser();

    // 0 when there is no function of that exact name.
    int32 GetAPIFunctionId(const CZQString& name) const;
    bool GetAPIFunction(int32 id, API& out) const;
    bool IsPatchAllowedFunction(const CZQString& name) const;
    // The documentation of an entry, empty when none was read.
    CZQString GetDocumentation(const CZQString& name) const;
    // Globals by name (its id) and by id (its record, whose Value is the current value).
    bool GetGlobalId(const CZQString& name, int32& id) const;
    API* GetGlobal(int32 id);

    // The name of the module registered under that name hash; false when none is.
    bool GetModuleNameByHash(uint32 hash, CZQString& name) const;
    uint32 RegisterNameHash(const CZQString& text);
    bool GetNameByHash(uint32 hash, CZQString& text) const;

    // The description as a header for the native side; false when the file does not open.
    bool WriteAPIHeader(const char* path) const;

    const CZQString& GetFolder() const { return m_Folder; }
    const std::map<CZQString, std::unique_ptr<CCSLModule>>& GetModules() const { return m_Modules; }
    const std::map<CZQString, int32>& GetPathIds() const { return m_PathIds; }
    int32 GetHighestPathId() const { return m_HighestPathId; }

    // Saved with the AI engine's state.
    std::unordered_map<uint32, CZQString> m_ModuleStrings;

private:
    void ReadInterface(const char* file);
    void ReadFolder(CInOut& archive, CZQString path, bool functions);
    void ReadEntries(CInOut& archive, const CZQString& path, int32 pathId, bool functions);
    // Builds the module of a file and registers it; null when it failed and keepFailed is clear.
    CCSLModule* CreateModule(const CZQString& file, const CZQString& name, uint32 hash, bool keepFailed);

    std::map<CZQString, std::unique_ptr<CCSLModule>> m_Modules;
    std::map<uint32, CZQString> m_ModuleNames;
    std::map<CZQString, int32> m_GlobalsByName;
    std::map<CZQString, int32> m_FunctionsByName;
    std::map<CZQString, CZQString> m_Documentation;
    std::vector<CZQString> m_PatchAllowed;
    CZQString m_Folder;
    std::unordered_map<int32, API> m_GlobalsById;
    std::unordered_map<int32, API> m_FunctionsById;
    std::unique_ptr<GpeParser> m_Parser;
    bool m_SkipDocumentation = true;
    std::map<CZQString, int32> m_PathIds;
    int32 m_HighestPathId = 0;
};
