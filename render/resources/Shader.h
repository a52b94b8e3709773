#pragma once
// A shader: one effect file of the data set compiled with its defines. Its
// compiled form is kept on disk in the compiled-shader cache, a folder of
// numbered ".fxo" files found again through the index "cache.xml", which
// maps "base|device defines|shader defines" to the file's number and the
// source's modification time. The loader's callback of a shader decides
// between the cached file and a fresh compile into the cache.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"
#include "render/resources/ResourceProcess.h"
#include "render/resources/ShaderDefines.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class CInOut;
class CResourceLoader;
class CShaderInclude;

// One index entry: the compiled file's number and the source's time (low 32
// bits) when it was compiled.
struct CShaderCacheEntry
{
    static constexpr uint32 kNeverCompiled = 0xFFFFFFFFu;
    uint32 Id = 0;
    uint32 LastModificationTime = kNeverCompiled;
    bool Serialize(CInOut& archive);
};

// The cache folder and its index, which the shader manager opens at its
// start and writes at its release.
class CShaderCache
{
public:
    static constexpr int32 kFormat = 3;

    // "%s\fxo" of a non-empty base folder, else "data\system\shaders\fxo\"
    // and the program's file name; the folder chain is made when missing.
    bool SetupFolder(const WCHAR* baseFolder);
    // The index of the folder. A missing file starts empty; a file that is
    // no readable archive, of another "Format" or of another include time
    // empties the folder first (an unreadable one too, so that new numbers
    // can not overwrite files an entry of the lost index still names).
    void Open(uint32 includeModificationTime);
    // "cache.xml" with "Format" 3, the include time and the entries in key
    // order; false when it can not be written.
    bool Save();
    // Deletes every file of the folder.
    void EmptyFolder() const;
    // Forgets every entry; the next number is 0 again.
    void Clear();

    // The entry of a key; an unknown key gets the next number.
    CShaderCacheEntry* GetEntry(const CZQString& key);
    CShaderCacheEntry* FindEntry(const CZQString& key) const;
    // The keys in their order.
    std::vector<CZQString> GetKeys() const;
    // "%s\%04u.fxo" of the folder.
    CZQString GetCompiledPath(uint32 id) const;
    CZQString GetIndexPath() const;

    const CZQString& GetFolder() const { return m_Folder; }
    void SetFolder(const CZQString& folder) { m_Folder = folder; }
    uint32 GetNextId() const { return m_NextId; }
    uint32 GetIncludeModificationTime() const { return m_IncludeModificationTime; }
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    CZQString m_Folder;
    uint32 m_IncludeModificationTime = 0;
    uint32 m_NextId = 0;
    std::map<CZQString, std::unique_ptr<CShaderCacheEntry>> m_Entries;
};

// "%s\%04u.fxo": at least four digits with leading zeros.
CZQString FormatCompiledShaderPath(const char* folder, uint32 id);

// Empties the store, asks Prepare, then adds every file of
// "data\system\shaders\include\*.fxh", "...\modifiers\*.fxm" and
// "...\states\*.fxs" (a second file of one name is refused). Answers the
// largest low 32 bits of their modification times; 0 when Prepare refused.
// The files added go to added when it is given.
uint32 FillShaderIncludes(CShaderInclude& store, CResourceLoader& loader, std::vector<CZQString>* added = nullptr);

class CShader : public CResource, public CResourceProcess
{
public:
    CShader() = default;
    // No load of the shader's reaches it after this.
    ~CShader() override;

    virtual int32 GetMemoryUsage();
    // Releases the effect, takes the name, and creates the effect from the
    // bytes; the base answers 1 only for a non-empty block.
    virtual int32 CreateFromData(const char* name, const void* data, uint32 size);
    virtual int32 Unload();
    virtual int32 Release() { return 1; }
    // The pass count, 0 on failure; counts one shader binding of the frame.
    virtual int32 BeginTechnique(int32 index);
    virtual void EndTechnique() { activeTechnique = -1; }
    virtual int32 BeginPass(int32 index, int32 commit);
    virtual void EndPass() { activePass = -1; }
    virtual int32 CommitConstants() { return 1; }
    // No caller relies on another value.
    virtual int32 GetReservedValue(int32 argument)
    {
        (void)argument;
        return -1;
    }
    virtual int32 ResolveConstants() { return 1; }
    virtual int32 GetPassCount(int32 technique)
    {
        (void)technique;
        return 0;
    }
    // Compiles the source with the compile defines and writes the result to
    // the cache path; 1 only when the file was written.
    virtual int32 CompileToCache(const char* cachePath, const void* source, uint32 size);
    virtual CZQString GetVertexFormats() { return CZQString(); }

    // The cache decision, before the request's file is read: with the entry
    // in the request's user word, a compiled file that is there and as new as
    // the source is read; otherwise the source is compiled into it first.
    void OnPrepareLoad(CResourceRequest* request) override;

    // The device defines, then the shader's own whose names are not among
    // them, copied for the next compile, so that compiling never touches the
    // device's shared list. Taken on the render thread, the only one that
    // changes that list: an immediate request takes it itself, a queued one
    // is to be preceded by this call on the requesting thread.
    void TakeCompileDefines();
    ShaderDefineList GetCompileDefines();

    void SetName(const char* name) { m_Name = name ? name : ""; }
    void SetDefines(const ShaderDefineList& defines) { m_Defines = defines; }
    const CZQString& GetName() const { return m_Name; }
    const ShaderDefineList& GetDefines() const { return m_Defines; }
    // The entry key: "base|device defines|shader defines".
    CZQString GetCacheKey() const;

    int32 activeTechnique = -1;
    int32 activePass = -1;

protected:
    // The defines as a compiler's macro array ({name, definition} pairs
    // pointing into the list, which must outlive it) ending with an empty
    // pair; empty without defines.
    template <typename TMacro> std::vector<TMacro> MakeMacroArray(const ShaderDefineList& defines) const
    {
        std::vector<TMacro> macros;
        for (const SShaderDefine& define : defines)
            macros.push_back(TMacro {define.m_Name.GetString(), define.m_Value.GetString()});
        if (!macros.empty())
            macros.push_back(TMacro {nullptr, nullptr});
        return macros;
    }
    // The compiled bytes into the cache file; 1 only when all were written
    // (a failure is logged).
    static int32 WriteCompiledFile(const char* cachePath, const void* bytes, uint32 size);
    // The technique formats joined with ";" in their order.
    static CZQString JoinVertexFormats(const std::set<CZQString>& formats);

    CZQString m_Name;
    ShaderDefineList m_Defines;

private:
    // The shader manager's cache of the device's engine; null without one.
    CShaderCache* GetCache() const;
    CResourceLoader* GetLoader() const;

    std::mutex m_CompileDefinesLock;
    ShaderDefineList m_CompileDefines;
};
