#pragma once
// One compiled script file. The module owns the file's identity, the parse
// driver that runs the shared table-driven parser over the source and hands
// every reduction to the compiler (CompileReduction, in CSLCompiler.cpp), the
// symbol tables the compiler fills, and the code: the module root, one tree
// per local function and one per patch function. Running instances share one
// module and keep only their own variables and position.
//
// The compiler is not a pass of its own: it runs bottom-up inside the parse,
// and a node built for a reduction waits in that reduction's slot until its
// parent takes it. Nodes not yet taken are tracked, so a failed parse frees
// every one of them.

#include "csl/CSLCode.h"
#include "csl/CSLImage.h"
#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCSLDir;
class CCSLOutput;
class CCSLTransferFunction;
class GpeIStream;
class GpeReduction;
class GpeToken;

// One local function: its tree and its parameters' and locals' slots.
class CCSLFunctionData {
public:
    CCSLFunctionData() = default;
    CCSLFunctionData(CCSLFunctionData&& other) noexcept;
    CCSLFunctionData& operator=(CCSLFunctionData&& other) noexcept;
    CCSLFunctionData(const CCSLFunctionData&) = delete;
    CCSLFunctionData& operator=(const CCSLFunctionData&) = delete;
    ~CCSLFunctionData();

    // "m_LocalVars", "m_LocalVarArraySize", then the image or the tree.
    bool Serialize(CInOut& archive);

    CCSLFunction* m_Executable = nullptr; // owned; rebuilt from m_Image once compacted
    std::map<CZQString, int32> m_LocalVars;
    std::map<CZQString, int32> m_LocalVarArraySize;
    CCSLCodeImage m_Image;
};

// What the hot swap captures of a running instance.
struct CCSLSwapState {
    CCSLCodePosition m_Position;
    std::vector<CCSLCodePosition> m_ExecutionStack;
    std::vector<int32> m_FunctionStack;
};

class CCSLModule : public CAccess, public ICSLFunctionRoots {
public:
    // The longest source a module compiles, and the deepest nesting of
    // expressions and blocks in it; past either the compile fails with a
    // message, so no input makes the compiler's memory or trees unbounded.
    static constexpr int32 MAX_SOURCE_SIZE = 1 << 20;
    static constexpr int32 MAX_NESTING = 1024;

    enum EMetaTag : int32 {
        META_NO_INTERRUPT_ON_GUID_CHANGE = 0,
        META_START_ON_GUID_CHANGE = 1,
        META_ONLY_ONE_INSTANCE_PER_HANDLE = 2,
        META_START_ON_GUID_CHANGE_IF_NOT_RUNNING = 3,
    };

    // For loading from a savegame.
    CCSLModule();
    // A directory's script: reads its header at once unless deferred; a
    // source given here is used instead of the file.
    CCSLModule(const CZQString& filename, CCSLDir* dir, int32 hash, bool deferRead = false,
               const std::string* source = nullptr);
    // Compiles in full at once, messages to output.
    CCSLModule(CCSLOutput* output, const CZQString& filename, CCSLDir* dir, int32 hash, bool reportAllErrors);
    ~CCSLModule() override;
    CCSLModule(const CCSLModule&) = delete;
    CCSLModule& operator=(const CCSLModule&) = delete;

    // The savegame form: identity, tables, code as images (or trees), the
    // patch functions and the swap state. False for a module without code
    // or when stored code is damaged; the module then stays uncompiled.
    bool Serialize(CInOut& archive) override;

    // Header mode reads only the parameter list.
    bool Load(bool headerMode);
    // A new compile of the file; a failure keeps the old parameter count.
    bool Recompile(CCSLOutput* output, bool reportAllErrors);
    bool IsFileUnchanged();
    // The parse driver.
    bool Parse(const std::string& source, bool headerMode);
    bool Compile(const std::string& source);
    void ReportParseMessage(int32 message);
    void GetModuleNameFromFile();

    // Writes every tree into its image and runs from nodes rebuilt from it.
    void CompactCode();
    // Rebuilds the nodes of images read from a savegame; false, with a
    // message, when one of them is damaged.
    bool FixUpImages();
    bool IsCompacted() const { return !m_Image.IsEmpty(); }
    bool SearchSwapPoint();

    // Code positions relative to the current module: (function id, offset
    // in that function's image, phase); -1 is the module root. A position
    // that does not resolve gives no node.
    static CCSLModule* SetCurrentModule(CCSLModule* module);
    static CCSLModule* GetCurrentModule();
    void EncodePosition(const CCSLCodePosition& position, int32 out[3]) const;
    CCSLCodePosition DecodePosition(const int32 in[3]) const;
    // The element form inside the current element: "functionID" and
    // "pointerOffset" once compacted, else "ExecutableCode", then "m_Processed".
    bool SerializePosition(CInOut& archive, CCSLCodePosition& position) const;
    const CCSLCodeImage& GetImage() const { return m_Image; }

    // The compiler: one reduction, bottom-up. False after it reported an error.
    bool CompileReduction(GpeReduction& reduction);

    // Symbol queries.
    int32 GetVariableId(const CZQString& name, int32 functionIndex, bool localsOnly = false) const;
    int32 GetArraySize(const CZQString& name, int32 functionIndex) const;
    CZQString GetVariableName(int32 id) const;
    int32 GetArraySizeById(int32 id, int32 functionIndex) const;
    int32 GetFunctionIndex(const CZQString& name) const;
    CZQString GetFunctionName(int32 index) const;
    bool HasMetaTag(int32 bit) const { return (m_MetaTags >> bit) & 1; }
    bool IsInterruptable() const { return m_IsInterruptable; }
    bool IsFrameModule() const { return m_FrameModule; }
    bool IsCompiled() const { return m_Compiled; }
    CCSLFunction* GetCode() const { return m_Code; }
    int32 GetSwapRevision() const { return m_SwapRevision; }
    CCSLSwapState TakeSwapState();
    const CCSLSwapState& GetSwapState() const { return m_SwapState; }
    void SetSwapState(CCSLSwapState state) { m_SwapState = std::move(state); }
    bool HasSwapState() const { return !m_SwapState.m_ExecutionStack.empty(); }
    // The patch functions that move an instance from one revision up to the
    // other, in order; true when they link the one to the other without a gap.
    bool CollectTransferFunctions(int32 fromRevision, int32 toRevision,
                                  std::vector<CCSLTransferFunction*>& out) const;
    const std::map<std::pair<int32, int32>, std::unique_ptr<CCSLTransferFunction>>& GetTransferFunctions() const
    {
        return m_TransferFunctions;
    }

    // Inline and final: every local call asks for its function's root.
    GpeExecutable* GetFunctionRoot(int32 index) const final
    {
        if (index < 0 || index >= static_cast<int32>(m_FunctionData.size()))
            return nullptr;
        return m_FunctionData[static_cast<size_t>(index)].m_Executable;
    }

    int32 GetParameterCount() const { return m_ParameterCount; }
    int32 GetVarCount() const { return m_VarCount; }
    int32 GetLocalVarCount() const { return m_LocalVarCount; }
    int32 GetHash() const { return m_Hash; }
    int32 GetRevision() const { return m_Revision; }
    void SetRevision(int32 revision) { m_Revision = revision; }
    int64 GetFileTime() const { return m_FileTime; }
    const CZQString& GetFilename() const { return m_Filename; }
    const CZQString& GetModuleName() const { return m_ModuleName; }
    const std::vector<CCSLFunctionData>& GetFunctionData() const { return m_FunctionData; }
    const std::map<CZQString, int32>& GetVars() const { return m_Vars; }
    CCSLDir* GetDir() const { return m_Dir; }
    void SetDir(CCSLDir* dir) { m_Dir = dir; }
    CCSLOutput* GetOutput() const { return m_Output; }
    // Where messages go; null gives the default output.
    void SetOutput(CCSLOutput* output);

private:
    // Compiler helpers (CSLCompiler.cpp).
    int32 DeclareVariable(const CZQString& name, int32 size);
    int32 GetVariableId(const CZQString& name) const;
    int32 GetArraySize(const CZQString& name) const;
    bool CheckVariableDeclared(const CZQString& name, bool array, int32 line);
    bool IsDeclared(const CZQString& name) const;
    int32 ResolveFunctionCall(const CZQString& name, int32 line);
    int32 ResolveModuleCall(CZQString name, int32 line);
    bool CheckPatchRevisions(int32 line, int32 oldRevision, int32 newRevision);
    bool AddMetaTag(const CZQString& tag, int32 line);
    bool CompileNative(GpeReduction& reduction, bool statement);
    bool IsPatchMode() const { return m_ScopeLevel == -3; }
    int32 CurrentFunction() const { return static_cast<int32>(m_FunctionData.size()) - 1; }

    // The reduction's slot: children's nodes are taken (and no longer tracked), results stored.
    GpeExecutable* Take(GpeReduction& reduction, uint32 child);
    void Store(GpeReduction& reduction, GpeExecutable* node);
    // False, after its message, when the reduction's node nests deeper than MAX_NESTING; the node is dropped.
    bool CheckNesting(GpeReduction& reduction);
    // False, after its message, when a compiled tree is too large or too deep to be stored and read back.
    bool CheckCodeFitsImage();
    CZQString Text(GpeReduction& reduction, uint32 child) const;
    // The child's reduction rule, or -1 for a terminal.
    int32 ChildRule(GpeReduction& reduction, uint32 child) const;
    void FreeCode();
    bool SerializeSwapState(CInOut& archive);
    // The root of the tree that holds node, and that root's function id.
    const GpeExecutable* FindRoot(const GpeExecutable* node, int32& functionId) const;
    const CCSLCodeImage* GetFunctionImage(int32 functionId) const;

    CCSLDir* m_Dir = nullptr;
    CZQString m_Filename;
    CZQString m_ModuleName;
    int32 m_Hash = 0;
    int32 m_ParameterCount = -1;
    int32 m_VarCount = 0;
    int32 m_LocalVarCount = 0;
    std::vector<CCSLFunctionData> m_FunctionData;
    bool m_FrameModule = false;
    bool m_Compiled = false;
    int32 m_Revision = 1;
    std::map<CZQString, int32> m_Vars;
    std::map<CZQString, int32> m_VarArraySize;
    CCSLFunction* m_Code = nullptr; // owned
    int32 m_ScopeLevel = 0;
    int32 m_ArgumentCount = 0;
    int64 m_FileTime = 0;
    std::map<CZQString, int32> m_Functions;
    int32 m_FunctionParameterCount = -1;
    CCSLOutput* m_Output = nullptr;
    bool m_ReportAllErrors = false;
    CCSLSwapState m_SwapState;
    std::map<std::pair<int32, int32>, std::unique_ptr<CCSLTransferFunction>> m_TransferFunctions;
    std::map<std::pair<int32, int32>, CCSLCodeImage> m_TransferImages;
    CCSLCodeImage m_Image;
    int32 m_SwapRevision = -1;
    std::unique_ptr<std::string> m_Source;
    bool m_SwapPointSearched = false;
    bool m_IsInterruptable = false;
    int32 m_MetaTags = 0;
    // Nodes built during the parse that no parent has taken yet, with the
    // nesting depth of their subtrees (lists do not nest, their entries do).
    std::map<GpeExecutable*, int32> m_PendingNodes;
    // What the reduction being compiled took from its children: the nodes and their deepest nesting.
    std::vector<GpeExecutable*> m_Taken;
    int32 m_TakenNesting = 0;
};
