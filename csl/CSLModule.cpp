/*
 * Turns script source or a savegame into executable node trees and keeps them beside their code
 * images. Load fetches the source, Parse drives the grammar parser and takes over the program
 * node, and CompactCode swaps trees for nodes rebuilt from images before the swap-point search
 * looks at them. Serialize stores images where they exist and the node tree otherwise. Reading
 * restores images first, then nodes, then swap positions, because a stored offset resolves only
 * against rebuilt nodes. The current module is process-wide state that reading positions depends
 * on, so code that changes it here puts the previous one back.
 */
#include "csl/CSLModule.h"

#include "csl/CSLDir.h"
#include "csl/CSLOutput.h"
#include "csl/CSLSwapPoint.h"
#include "csl/CSLTransfer.h"
#include "csl/GpeParser.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"

#include <algorithm>
#include <bitset>

// The source gives up its tree, so exactly one destructor deletes it. Being noexcept lets
// std::vector move the entries when m_FunctionData grows.
CCSLFunctionData::CCSLFunctionData(CCSLFunctionData&& other) noexcept
    : m_Executable(other.m_Executable), m_LocalVars(std::move(other.m_LocalVars)),
      m_LocalVarArraySize(std::move(other.m_LocalVarArraySize)), m_Image(std::move(other.m_Image))
{
    other.m_Executable = nullptr;
}

CCSLFunctionData& CCSLFunctionData::operator=(CCSLFunctionData&& other) noexcept
{
    // Without this test a self-assignment would delete the tree and then keep a pointer to it.
    if (this != &other) {
        delete m_Executable;
        m_Executable = other.m_Executable;
        other.m_Executable = nullptr;
        m_LocalVars = std::move(other.m_LocalVars);
        m_LocalVarArraySize = std::move(other.m_LocalVarArraySize);
        m_Image = std::move(other.m_Image);
    }
    return *this;
}

CCSLFunctionData::~CCSLFunctionData()
{
    delete m_Executable;
}

bool CCSLFunctionData::Serialize(CInOut& archive)
{
    archive.SerializeKeyValueMap("m_LocalVars", m_LocalVars, CInOut::OPTIONAL);
    archive.SerializeKeyValueMap("m_LocalVarArraySize", m_LocalVarArraySize, CInOut::OPTIONAL);
    // When reading, the archive decides the form; when writing, the presence of an image does. The
    // result covers only the code: the two optional maps above do not influence it.
    const bool image = archive.IsReading() ? archive.HasElement("binTreeSize") : !m_Image.IsEmpty();
    if (image)
        return m_Image.Serialize(archive);
    return archive.SerializeObjectMember("m_Executable", m_Executable, CInOut::OPTIONAL);
}

namespace
{

CCSLModule* g_pCurrentModule = nullptr;

// Writes tree into a fresh image and puts the nodes rebuilt from it in its
// place; the tree stays when that fails.
template <class T>
bool CompactTree(T*& tree, CCSLCodeImage& image, int32 kind)
{
    // The copy goes into a fresh image, so a failure at any step leaves both the caller's tree and
    // its image as they were.
    CCSLMemoryRelocator relocator;
    CCSLCodeImage fresh;
    GpeExecutable* rebuilt = nullptr;
    std::string error;
    if (!tree || !relocator.Copy(tree, fresh) || !CCSLMemoryRelocator::Load(fresh, rebuilt, error))
        return false;
    // The kind has to be checked before the static_cast below, which does no check of its own.
    if (rebuilt->GetKind() != kind) {
        delete rebuilt;
        return false;
    }
    delete tree;
    tree = static_cast<T*>(rebuilt);
    // The fresh image was indexed for the rebuilt nodes, so tree and image must be replaced
    // together; offsets looked up in another image would not match.
    image = std::move(fresh);
    return true;
}

template <class T>
bool CompactTree(std::unique_ptr<T>& tree, CCSLCodeImage& image, int32 kind)
{
    // The raw-pointer version replaces the tree or leaves it, and reset takes back whichever
    // pointer results, so ownership is complete again on success and on failure.
    T* raw = tree.release();
    const bool done = CompactTree(raw, image, kind);
    tree.reset(raw);
    return done;
}

// Rebuilds the nodes of a stored image into tree.
template <class T>
bool RestoreTree(CCSLCodeImage& image, T*& tree, int32 kind, std::string& error)
{
    GpeExecutable* rebuilt = nullptr;
    if (!CCSLMemoryRelocator::Load(image, rebuilt, error))
        return false;
    // Load accepts any root kind, so a well-formed image of the wrong kind is caught here and its
    // nodes are freed before the error is returned.
    if (rebuilt->GetKind() != kind) {
        delete rebuilt;
        error = "the root has the wrong kind";
        return false;
    }
    delete tree;
    tree = static_cast<T*>(rebuilt);
    return true;
}

// One position of a stored execution stack in element form.
struct SPositionItem {
    CCSLCodePosition m_Position;
    bool Serialize(CInOut& archive)
    {
        // An array element has no way to receive the module as an argument, so it comes from the
        // global. Without a current module the element fails to serialize.
        const CCSLModule* module = CCSLModule::GetCurrentModule();
        return module && module->SerializePosition(archive, m_Position);
    }
};

} // namespace

CCSLModule::CCSLModule() : m_Output(CCSLOutput::GetDefault()) {}

CCSLModule::CCSLModule(const CZQString& filename, CCSLDir* dir, int32 hash, bool deferRead, const std::string* source)
    : m_Dir(dir), m_Filename(filename), m_Hash(hash), m_Output(CCSLOutput::GetDefault())
{
    // The module keeps its own copy of the text, so the caller's string need not outlive this
    // constructor.
    if (source)
        m_Source = std::make_unique<std::string>(*source);
    // Header mode applies to files only: Load parses a source held in memory in full even when
    // asked for the header.
    if (!deferRead)
        Load(true);
}

CCSLModule::CCSLModule(CCSLOutput* output, const CZQString& filename, CCSLDir* dir, int32 hash, bool reportAllErrors)
    : m_Dir(dir), m_Filename(filename), m_Hash(hash), m_Output(output ? output : CCSLOutput::GetDefault()),
      m_ReportAllErrors(reportAllErrors)
{
    // Compiles the whole file at once. The result of Load is not passed on, as a constructor has
    // no return value.
    Load(false);
}

CCSLModule::~CCSLModule()
{
    FreeCode();
}

void CCSLModule::FreeCode()
{
    // m_Code may still be listed as pending, and it is deleted on its own below, so it is skipped
    // here to avoid deleting it twice.
    for (const auto& [node, nesting] : m_PendingNodes)
        if (node != m_Code)
            delete node;
    m_PendingNodes.clear();
    delete m_Code;
    m_Code = nullptr;
    m_Image.Clear();
    // Clearing the list also deletes the function trees, through the destructor of
    // CCSLFunctionData.
    m_FunctionData.clear();
    m_TransferFunctions.clear();
    m_TransferImages.clear();
    // The swap state points into the nodes just deleted, so it must go with them.
    m_SwapState = CCSLSwapState();
}

bool CCSLModule::Serialize(CInOut& archive)
{
    // One function serves both directions, so the order of the steps matters: the code form is
    // settled first, names and counts follow, then the nodes are rebuilt, and the swap state comes
    // last.
    const bool reading = archive.IsReading();
    archive.SerializeInt("m_Revision", m_Revision, CInOut::OPTIONAL);
    bool treeForm = false;
    if (!reading) {
        if (!m_Code)
            return false;
        if (IsCompacted())
            m_Image.Serialize(archive);
        else
            treeForm = true;
    } else {
        // Reading replaces the module's code completely. The old trees go before anything is read,
        // so a failed read leaves no old code behind.
        FreeCode();
        m_Compiled = false;
        if (archive.HasElement("binTreeSize")) {
            if (!m_Image.Serialize(archive) || m_Image.IsEmpty()) {
                m_Image.Clear();
                m_Output->Print("Module %s: the stored code image is damaged.", m_ModuleName.GetString());
                return false;
            }
        } else {
            // An archive without an image holds the code as a tree; this empty node is the root it
            // is read into.
            m_Code = new CCSLFunction();
            treeForm = true;
        }
    }
    archive.SerializeString("m_Filename", m_Filename, CInOut::OPTIONAL);
    archive.SerializeString("m_ModuleName", m_ModuleName, CInOut::OPTIONAL);
    archive.SerializeInt("m_Hash", m_Hash, CInOut::OPTIONAL);
    bool ok = true;
    // The tree's element is named after the module, so the module name has to be read before this
    // point.
    if (treeForm && !m_ModuleName.IsEmpty()) {
        const char* name = m_ModuleName.GetString();
        if (!reading || archive.HasElement(name)) {
            archive.BeginElement(name);
            ok = m_Code->Serialize(archive);
            archive.EndElement(name);
        }
    }
    archive.SerializeInt("m_ParameterCount", m_ParameterCount, CInOut::OPTIONAL);
    archive.SerializeBool("m_FrameModule", m_FrameModule, CInOut::OPTIONAL);
    archive.SerializeInt64("m_FileTime", m_FileTime, CInOut::OPTIONAL);
    archive.SerializeKeyValueMap("m_Vars", m_Vars, CInOut::OPTIONAL);
    archive.SerializeKeyValueMap("m_VarArraySize", m_VarArraySize, CInOut::OPTIONAL);
    archive.SerializeInt("m_FunctionParameterCount", m_FunctionParameterCount, CInOut::OPTIONAL);
    archive.SerializeInt("m_VarCount", m_VarCount, CInOut::OPTIONAL);
    archive.SerializeInt("m_LocalVarCount", m_LocalVarCount, CInOut::OPTIONAL);
    ok = archive.SerializeObjectMember("m_FunctionData", m_FunctionData, CInOut::OPTIONAL) && ok;
    archive.SerializeKeyValueMap("m_Functions", m_Functions, CInOut::OPTIONAL);
    archive.SerializeBool("m_IsInterruptable", m_IsInterruptable, CInOut::OPTIONAL);
    // Only the low four bits are kept. The value is written back in both directions, so a value of
    // 0x13 becomes 3 in memory even when saving.
    std::bitset<4> tags(static_cast<unsigned long>(m_MetaTags & 0xF));
    archive.SerializeObjectMember("m_MetaTags", tags, CInOut::OPTIONAL);
    m_MetaTags = static_cast<int32>(tags.to_ulong());
    if (!reading) {
        // Patch functions always travel as images; a tree is written into one here.
        std::map<std::pair<int32, int32>, CCSLCodeImage> images;
        // An existing image is copied as it is. Only a function without one is written into an
        // image, which goes to the archive and is not kept in the module.
        for (const auto& [key, function] : m_TransferFunctions) {
            auto stored = m_TransferImages.find(key);
            if (stored != m_TransferImages.end())
                images[key] = stored->second;
            else
                CCSLMemoryRelocator().Copy(function.get(), images[key]);
        }
        archive.SerializeObjectMember("BinTransferFunctions", images, CInOut::OPTIONAL);
    } else {
        ok = archive.SerializeObjectMember("BinTransferFunctions", m_TransferImages, CInOut::OPTIONAL) && ok;
    }
    // FixUpImages runs only when everything so far was read correctly, and it prints its own
    // message, so the one below is for the other failures. The nodes must exist before the swap
    // state is read, since its positions are looked up among them.
    if (reading && (!ok || !FixUpImages())) {
        if (!ok)
            m_Output->Print("Module %s: the stored code is damaged.", m_ModuleName.GetString());
        FreeCode();
        m_ParameterCount = -1;
        return false;
    }

    // SPositionItem finds its module through the current module, so it is set around the swap
    // state and put back before any return.
    CCSLModule* previous = SetCurrentModule(this);
    archive.SerializeInt("m_SwapRevision", m_SwapRevision, CInOut::OPTIONAL);
    ok = SerializeSwapState(archive);
    archive.SerializeBool("m_SwapPointSearched", m_SwapPointSearched, CInOut::OPTIONAL);
    SetCurrentModule(previous);
    if (!reading)
        return true;
    if (!ok) {
        m_Output->Print("Module %s: the stored swap state is damaged.", m_ModuleName.GetString());
        FreeCode();
        m_ParameterCount = -1;
        return false;
    }
    m_Compiled = true;
    // Code read as a tree is compacted now. That discards the swap state just read, whose
    // positions belong to the old nodes, so the search runs again on the new ones. Code read as
    // images keeps its stored swap state.
    if (treeForm) {
        CompactCode();
        SearchSwapPoint();
    }
    return true;
}

// Writes positions as flat integer arrays and reads either those or the element form. False means
// the data has the wrong shape; positions that merely do not resolve still return true, but with
// an empty swap state.
bool CCSLModule::SerializeSwapState(CInOut& archive)
{
    const char* const element = "m_SwapState";
    if (!archive.IsReading()) {
        archive.BeginElement(element);
        std::vector<int32> position(3);
        EncodePosition(m_SwapState.m_Position, position.data());
        archive.SerializeArrayMember("BinSwapState", position);
        int32 count = static_cast<int32>(m_SwapState.m_ExecutionStack.size());
        archive.SerializeInt("binStackSize", count);
        // Each frame takes three integers: two frames give six values, with the second frame at
        // indices 3 to 5.
        std::vector<int32> stack(static_cast<size_t>(count) * 3);
        for (size_t i = 0; i < m_SwapState.m_ExecutionStack.size(); ++i)
            EncodePosition(m_SwapState.m_ExecutionStack[i], stack.data() + i * 3);
        archive.SerializeArrayMember("BinSwapExecutionStack", stack);
        archive.SerializeArrayMember("m_SwapFunctionStack", m_SwapState.m_FunctionStack);
        archive.EndElement(element);
        return true;
    }
    // The old state is dropped first, so an archive without the element leaves an empty one and
    // still counts as success.
    m_SwapState = CCSLSwapState();
    if (!archive.HasElement(element))
        return true;
    archive.BeginElement(element);
    // Everything is read into a local state and moved into the module only once it is complete and
    // resolved.
    CCSLSwapState state;
    bool ok = true;
    if (archive.HasElement("BinSwapState")) {
        std::vector<int32> position;
        archive.SerializeArrayMember("BinSwapState", position);
        // DecodePosition reads three values without a length, so the size must be checked before
        // the call.
        ok = position.size() == 3;
        if (ok)
            state.m_Position = DecodePosition(position.data());
    } else {
        SerializePosition(archive, state.m_Position);
    }
    if (archive.HasElement("BinSwapExecutionStack")) {
        // Starting at -1 makes a missing count fail the test below.
        int32 count = -1;
        std::vector<int32> stack;
        archive.SerializeInt("binStackSize", count, CInOut::OPTIONAL);
        archive.SerializeArrayMember("BinSwapExecutionStack", stack);
        // The count must agree with the array before any frame is decoded: a count of 2 needs
        // exactly 6 values, and 5 or 7 are refused.
        ok = ok && count >= 0 && stack.size() == static_cast<size_t>(count) * 3;
        for (size_t i = 0; ok && i < static_cast<size_t>(count); ++i)
            state.m_ExecutionStack.push_back(DecodePosition(stack.data() + i * 3));
    } else if (archive.HasElement("m_SwapExecutionStack")) {
        std::vector<SPositionItem> items;
        archive.SerializeObjectMember("m_SwapExecutionStack", items);
        for (const SPositionItem& item : items)
            state.m_ExecutionStack.push_back(item.m_Position);
    }
    archive.SerializeArrayMember("m_SwapFunctionStack", state.m_FunctionStack, CInOut::OPTIONAL);
    archive.EndElement(element);
    if (!ok)
        return false;
    // A position that does not resolve, or a function that does not exist,
    // leaves the module without a swap state.
    bool resolved = state.m_Position.m_pCode != nullptr;
    for (const CCSLCodePosition& frame : state.m_ExecutionStack)
        resolved = resolved && frame.m_pCode;
    // The return functions are checked by index, because they are stored as plain numbers and not
    // as node positions.
    for (int32 index : state.m_FunctionStack)
        resolved = resolved && GetFunctionRoot(index);
    if (resolved)
        m_SwapState = std::move(state);
    return true;
}

void CCSLModule::SetOutput(CCSLOutput* output)
{
    m_Output = output ? output : CCSLOutput::GetDefault();
}

CCSLModule* CCSLModule::SetCurrentModule(CCSLModule* module)
{
    // The module pointer and the code module change together. The previous module is returned so
    // that callers can nest and restore it.
    CCSLModule* previous = g_pCurrentModule;
    g_pCurrentModule = module;
    SetCurrentCodeModule(module);
    return previous;
}

CCSLModule* CCSLModule::GetCurrentModule()
{
    return g_pCurrentModule;
}

const GpeExecutable* CCSLModule::FindRoot(const GpeExecutable* node, int32& functionId) const
{
    functionId = -1;
    if (!node)
        return nullptr;
    // Function roots have no parent pointer, so the climb ends at the root of the function and not
    // at the module root.
    while (node->m_pParent)
        node = node->m_pParent;
    // A function root carries its index in m_parentIndex: CSL_CHILD_FUNCTION_BASE + 2 gives
    // function 2. The module's own root leaves the id at -1.
    if (node != m_Code)
        functionId = node->m_parentIndex - CSL_CHILD_FUNCTION_BASE;
    return node;
}

const CCSLCodeImage* CCSLModule::GetFunctionImage(int32 functionId) const
{
    // An index outside the list, including the -1 that FindRoot gives for the module root, selects
    // the module's own image. The result is therefore never null.
    if (functionId >= 0 && functionId < static_cast<int32>(m_FunctionData.size()))
        return &m_FunctionData[static_cast<size_t>(functionId)].m_Image;
    return &m_Image;
}

// Fills out with the function index, the record offset inside that function's image and
// m_Processed. DecodePosition expects the same order.
void CCSLModule::EncodePosition(const CCSLCodePosition& position, int32 out[3]) const
{
    int32 functionId = -1;
    FindRoot(position.m_pCode, functionId);
    const int32 offset = position.m_pCode ? GetFunctionImage(functionId)->GetOffset(position.m_pCode) : 0;
    out[0] = functionId;
    // GetOffset returns -1 for a node that has no record; that is stored as 0, so no negative
    // offset is written.
    out[1] = offset < 0 ? 0 : offset;
    out[2] = position.m_Processed;
}

CCSLCodePosition CCSLModule::DecodePosition(const int32 in[3]) const
{
    CCSLCodePosition position;
    position.m_Processed = in[2];
    // Offsets mean nothing without images, so the node is looked up only in compacted code. An
    // offset at which no record starts gives null, which SerializeSwapState takes as unresolved.
    if (IsCompacted())
        position.m_pCode = GetFunctionImage(in[0])->GetNode(in[1]);
    return position;
}

bool CCSLModule::SerializePosition(CInOut& archive, CCSLCodePosition& position) const
{
    if (!archive.IsReading()) {
        if (IsCompacted()) {
            int32 values[3];
            EncodePosition(position, values);
            archive.SerializeInt("functionID", values[0]);
            archive.SerializeInt("pointerOffset", values[1]);
        } else {
            // The child numbers from the module root down to the node.
            std::vector<int32> path;
            // Collects the numbers from the node upwards, then turns them round. For child 2 of
            // child 5 of the root, 2 and 5 are collected and 5, 2 is stored. Inside a function the
            // climb ends at the function root, whose number includes CSL_CHILD_FUNCTION_BASE.
            for (const GpeExecutable* node = position.m_pCode; node && node != m_Code; node = node->m_pParent)
                path.push_back(node->m_parentIndex);
            std::reverse(path.begin(), path.end());
            archive.SerializeArrayMember("ExecutableCode", path);
        }
        archive.SerializeInt("m_Processed", position.m_Processed);
        return true;
    }
    position = CCSLCodePosition();
    archive.SerializeInt("m_Processed", position.m_Processed, CInOut::OPTIONAL);
    // Both elements are needed for the offset form; otherwise the path form is tried.
    if (archive.HasElement("functionID") && archive.HasElement("pointerOffset")) {
        int32 values[3] = {-1, 0, position.m_Processed};
        archive.SerializeInt("functionID", values[0]);
        archive.SerializeInt("pointerOffset", values[1]);
        position.m_pCode = DecodePosition(values).m_pCode;
        return true;
    }
    std::vector<int32> path;
    // A position with neither form is no error; the node simply stays as the reset above left it.
    if (!archive.SerializeArrayMember("ExecutableCode", path, CInOut::OPTIONAL))
        return true;
    // GetChild has to run with this module as the code module, since a path may begin with the
    // number of a function root.
    const ICSLFunctionRoots* previous = SetCurrentCodeModule(this);
    GpeExecutable* node = m_Code;
    // Follows the stored child numbers down from the module root. An empty path means the root
    // itself, and a number without a child ends the walk with null.
    for (int32 index : path) {
        if (!node)
            break;
        node = node->GetChild(index);
    }
    SetCurrentCodeModule(previous);
    position.m_pCode = node;
    return true;
}

void CCSLModule::GetModuleNameFromFile()
{
    // Cuts the extension and the directories, then capitalizes: "scripts/door.csl" becomes "Door".
    // Both separators are handled, so either path style gives the same name.
    CZQString name = m_Filename;
    const int32 dot = name.ReverseFind('.');
    if (dot >= 0)
        name = name.Left(dot);
    for (char separator : {'/', '\\'}) {
        const int32 at = name.ReverseFind(separator);
        if (at >= 0)
            name = name.Mid(at + 1);
    }
    CapitalizeFirstLetter(name);
    m_ModuleName = name;
}

bool CCSLModule::Load(bool headerMode)
{
    // Loading compiled code again does nothing, which is why Recompile clears the flag before it
    // calls this.
    if (m_Compiled)
        return true;
    if (!m_Dir || !m_Dir->GetParser())
        return false;
    GetModuleNameFromFile();
    m_Output->SetFileName((m_ModuleName + ".csl").GetString());
    if (m_Source) {
        const std::string source = *m_Source;
        if (!Parse(source, false))
            return false;
        SearchSwapPoint();
        return true;
    }
    CEngineFile file;
    if (!file.OpenA(m_Filename.GetString(), ENGINEFILE_READ)) {
        m_Output->Print("Unable to load the file %s.", m_Filename.GetString());
        m_ParameterCount = -1;
        return false;
    }
    std::string source(file.GetSize(), '\0');
    // The read may deliver fewer bytes than the file size, so the string is cut to what arrived.
    // An empty file skips the read.
    source.resize(source.empty() ? 0 : file.Read(source.data(), static_cast<uint32>(source.size())));
    file.Close();
    // Remembered for IsFileUnchanged, which compares it with the file's time later.
    m_FileTime = GetFileTimeA(m_Filename.GetString(), 0);
    // A header parse leaves m_Compiled false, so a later full load still compiles the file.
    if (headerMode)
        return Parse(source, true);
    if (!Compile(source))
        return false;
    // The search must come after compaction, because compaction replaces the nodes and clears the
    // swap state.
    CompactCode();
    SearchSwapPoint();
    m_Compiled = true;
    return true;
}

bool CCSLModule::Compile(const std::string& source)
{
    m_Compiled = Parse(source, false);
    if (!m_Compiled)
        m_FunctionParameterCount = -1;
    return m_Compiled;
}

bool CCSLModule::Recompile(CCSLOutput* output, bool reportAllErrors)
{
    m_Compiled = false;
    // A failed load may set the count to -1, so the previous value is kept and put back on
    // failure. The code itself is not kept, since Parse frees it before it starts.
    const int32 kept = m_ParameterCount;
    m_ReportAllErrors = reportAllErrors;
    m_Output = output ? output : CCSLOutput::GetDefault();
    if (Load(false))
        return true;
    m_ParameterCount = kept;
    return false;
}

bool CCSLModule::IsFileUnchanged()
{
    if (!FileExistsA(m_Filename.GetString(), 0)) {
        m_Output->Print("Unable to load the file %s.", m_Filename.GetString());
        return false;
    }
    // A file that is older than the recorded time also counts as unchanged; only a newer one does
    // not.
    return m_FileTime >= GetFileTimeA(m_Filename.GetString(), 0);
}

// Steps the parser through the source, building nodes from the reductions as they arrive. In
// header mode it stops early and keeps no tree. On failure m_ParameterCount becomes -1 and m_Code
// null.
bool CCSLModule::Parse(const std::string& source, bool headerMode)
{
    // All results of an earlier parse are cleared before the first check, so even an early return
    // leaves no stale code or variables.
    FreeCode();
    m_Functions.clear();
    m_LocalVarCount = 0;
    m_FunctionParameterCount = 0;
    m_ArgumentCount = 0;
    m_Vars.clear();
    m_VarArraySize.clear();
    m_VarCount = 0;
    m_SwapRevision = -1;
    m_MetaTags = 0;
    m_IsInterruptable = false;
    m_FrameModule = false;
    GpeParser* parser = m_Dir ? m_Dir->GetParser() : nullptr;
    if (!parser || !m_Output) {
        if (m_Output)
            ReportParseMessage(PARSE_NOT_LOADED);
        m_ParameterCount = -1;
        return false;
    }
    if (source.size() > static_cast<size_t>(MAX_SOURCE_SIZE)) {
        // The line at which the source passes the limit.
        const auto line = 1 + std::count(source.begin(), source.begin() + MAX_SOURCE_SIZE, '\n');
        m_Output->Print(static_cast<int32>(line), "Error: Source of %zu bytes is too long, at most %d are allowed.",
                        source.size(), MAX_SOURCE_SIZE);
        m_ParameterCount = -1;
        return false;
    }
    // One extra entry stands at the end of the list during the parse and is popped at the end. The
    // early returns above come before it is added, so they have nothing to pop.
    m_FunctionData.emplace_back();
    GpeIStream stream(reinterpret_cast<const BYTE*>(source.data()), static_cast<uint32>(source.size()));
    parser->Restart();
    parser->SetTrimReductions(true);
    m_ScopeLevel = 0;
    m_ParameterCount = 0;

    bool accepted = false;
    bool error = false;
    for (bool done = false; !done;) {
        const int32 message = parser->Step(stream);
        switch (message) {
        case PARSE_REDUCTION: {
            GpeReduction* reduction = parser->GetTopToken()->GetReduction();
            // CheckNesting runs only when the reduction compiled. Unless all errors are wanted,
            // the first failure ends the parse; otherwise the error is noted and parsing goes on.
            if (!CompileReduction(*reduction) || !CheckNesting(*reduction)) {
                if (!m_ReportAllErrors) {
                    done = true;
                    break;
                }
                error = true;
            }
            // The header is over at the first reduction that leaves the scope level other than 0,
            // and this counts as accepted although the rest of the source is unread.
            if (headerMode && m_ScopeLevel != 0) {
                accepted = true;
                done = true;
            }
            break;
        }
        case PARSE_TOKEN_READ:
        case PARSE_COMMENT_CLOSED:
            break;
        case PARSE_ACCEPT: {
            accepted = true;
            done = true;
            GpeToken* top = parser->GetTopToken();
            GpeReduction* program = top ? top->GetReduction() : nullptr;
            if (program && !headerMode) {
                // Ownership passes from the parse tree to the module. The node must leave
                // m_PendingNodes, or the cleanup after the loop would delete the new root.
                m_Code = static_cast<CCSLFunction*>(program->m_pUserData);
                m_PendingNodes.erase(m_Code);
                program->m_pUserData = nullptr;
            }
            break;
        }
        case PARSE_NOT_LOADED:
        case PARSE_LEXICAL_ERROR:
        case PARSE_SYNTAX_ERROR:
        case PARSE_COMMENT_ERROR:
        case PARSE_INTERNAL_ERROR: {
            ReportParseMessage(message);
            GpeToken* input = parser->GetInputToken();
            const bool atEnd = input && input->m_Kind == GPE_SYMBOL_END;
            // Recovery is tried only for lexical and syntax errors, and not at the end of the
            // input. The error flag stays set, so a source that recovers and is then accepted
            // still fails as a whole.
            if (m_ReportAllErrors && (message == PARSE_LEXICAL_ERROR || message == PARSE_SYNTAX_ERROR) && !atEnd &&
                parser->Recover(stream, message)) {
                error = true;
                break;
            }
            done = true;
            break;
        }
        default:
            done = true;
            break;
        }
    }
    // Whatever no parent took (everything in header mode or after a failure) goes now.
    for (const auto& [node, nesting] : m_PendingNodes)
        delete node;
    m_PendingNodes.clear();
    m_Taken.clear();
    parser->Restart();
    // Only a complete parse without errors is checked here. A failure is handled like a parse
    // error, so the tree is deleted below.
    if (accepted && !error && !headerMode && !CheckCodeFitsImage())
        error = true;
    if (!accepted || error) {
        m_ParameterCount = -1;
        delete m_Code;
        m_Code = nullptr;
    }
    // Removes the extra entry added before the loop, after success and failure alike.
    if (!m_FunctionData.empty())
        m_FunctionData.pop_back();
    return accepted && !error;
}

void CCSLModule::ReportParseMessage(int32 message)
{
    GpeParser* parser = m_Dir ? m_Dir->GetParser() : nullptr;
    switch (message) {
    case PARSE_NOT_LOADED:
        m_Output->Print("Grammar not loaded!");
        return;
    case PARSE_LEXICAL_ERROR: {
        GpeToken* token = parser ? parser->GetInputToken() : nullptr;
        m_Output->Print(parser ? parser->GetCurrentLine() : 0, "Lexical error. Found '%s'.",
                        token ? token->GetText().GetString() : "");
        return;
    }
    case PARSE_SYNTAX_ERROR: {
        if (!parser)
            return;
        CZQString expected;
        const auto& symbols = parser->GetExpectedTokens();
        // The list is walked from its end. Terminals appear plain, nonterminals in angle brackets
        // and other kinds in parentheses, so terminals A and B read "one of B, A".
        for (size_t i = symbols.size(); i-- > 0;) {
            const GpeToken& symbol = *symbols[i];
            if (!expected.IsEmpty())
                expected += ", ";
            if (symbol.m_Kind == GPE_SYMBOL_TERMINAL)
                expected += symbol.m_Name;
            else if (symbol.m_Kind == GPE_SYMBOL_NONTERMINAL)
                expected += "<" + symbol.m_Name + ">";
            else
                expected += "(" + symbol.m_Name + ")";
        }
        if (symbols.size() >= 2)
            expected = "one of " + expected;
        GpeToken* token = parser->GetInputToken();
        CZQString found = token ? token->GetText() : CZQString();
        // The end symbol and a carriage return have no readable text, so words stand in for them
        // in the message.
        if (token && token->m_Kind == GPE_SYMBOL_END)
            found = "end of file";
        else if (found.GetLength() > 0 && found.GetAt(0) == '\r')
            found = "end of line";
        m_Output->Print(token ? token->m_Line : parser->GetCurrentLine(),
                        "Syntax error. Expected to find %s.\n    Found '%s'.", expected.GetString(), found.GetString());
        if (token && (token->m_Name == "ID" || token->m_Name == "VarID" || token->m_Name == "GlobalVarID"))
            m_Output->Print("    Hint: ID is a module name and starts with a capital, VarID is a variable or function "
                            "name and starts with a small letter, GlobalVarID is a variable or api name and starts "
                            "with '_'");
        return;
    }
    case PARSE_COMMENT_ERROR:
        m_Output->Print(parser ? parser->GetCurrentLine() : 0, "Error in comment");
        return;
    case PARSE_INTERNAL_ERROR:
        m_Output->Print("Internal error while parsing file %s.", m_Filename.GetString());
        return;
    default:
        m_Output->Print("Unable to load the file %s.", m_Filename.GetString());
        return;
    }
}

void CCSLModule::CompactCode()
{
    // Positions into the trees would dangle; the swap-point search follows.
    m_SwapState = CCSLSwapState();
    // A tree that cannot be compacted stays in use as it is, since CompactTree changes nothing on
    // failure and its result is not needed here.
    CompactTree(m_Code, m_Image, CSL_NODE_FUNCTION);
    for (CCSLFunctionData& data : m_FunctionData)
        CompactTree(data.m_Executable, data.m_Image, CSL_NODE_FUNCTION);
    for (auto& [key, function] : m_TransferFunctions)
        CompactTree(function, m_TransferImages[key], CSL_NODE_TRANSFER_FUNCTION);
}

bool CCSLModule::FixUpImages()
{
    std::string error;
    // An empty image is no error: the code was then read as a tree and is already in place.
    bool ok = m_Image.IsEmpty() || RestoreTree(m_Image, m_Code, CSL_NODE_FUNCTION, error);
    for (size_t i = 0; ok && i < m_FunctionData.size(); ++i) {
        CCSLFunctionData& data = m_FunctionData[i];
        if (!data.m_Image.IsEmpty())
            ok = RestoreTree(data.m_Image, data.m_Executable, CSL_NODE_FUNCTION, error);
        // Each function root sits under the module root by its index.
        if (ok && data.m_Executable)
            data.m_Executable->m_parentIndex = CSL_CHILD_FUNCTION_BASE + static_cast<int32>(i);
    }
    // The first damaged image ends the work, and error holds its reason. The trees restored before
    // it stay in the module until Serialize frees them.
    for (auto& [key, image] : m_TransferImages) {
        if (!ok)
            break;
        if (image.IsEmpty())
            continue;
        CCSLTransferFunction* function = nullptr;
        ok = RestoreTree(image, function, CSL_NODE_TRANSFER_FUNCTION, error);
        // The map takes ownership only after success; on failure RestoreTree has left the pointer
        // null and freed a root of the wrong kind.
        if (ok)
            m_TransferFunctions[key].reset(function);
    }
    if (!ok)
        m_Output->Print("Module %s: a stored code image is damaged: %s.", m_ModuleName.GetString(), error.c_str());
    return ok;
}

bool CCSLModule::SearchSwapPoint()
{
    // Set whatever the search finds, so the flag says that a search took place and not that a swap
    // point exists.
    m_SwapPointSearched = true;
    return CCSLSwapPoint(*this, m_Output).Search() > 0;
}

int32 CCSLModule::GetVariableId(const CZQString& name, int32 functionIndex, bool localsOnly) const
{
    if (functionIndex >= 0 && functionIndex < static_cast<int32>(m_FunctionData.size())) {
        const auto& locals = m_FunctionData[static_cast<size_t>(functionIndex)].m_LocalVars;
        auto found = locals.find(name);
        if (found != locals.end())
            return -found->second - 2;
        // The limit to locals holds only for a valid function index; with any other index the
        // module variables are searched regardless.
        if (localsOnly)
            return -1;
    }
    auto found = m_Vars.find(name);
    return found == m_Vars.end() ? -1 : found->second;
}

// A name without an entry gives -1, whereas GetVariableName counts such a name as one slot.
int32 CCSLModule::GetArraySize(const CZQString& name, int32 functionIndex) const
{
    auto found = m_VarArraySize.find(name);
    if (found != m_VarArraySize.end())
        return found->second;
    if (functionIndex < 0 || functionIndex >= static_cast<int32>(m_FunctionData.size()))
        return -1;
    const auto& sizes = m_FunctionData[static_cast<size_t>(functionIndex)].m_LocalVarArraySize;
    auto local = sizes.find(name);
    return local == sizes.end() ? -1 : local->second;
}

CZQString CCSLModule::GetVariableName(int32 id) const
{
    // The entry with the largest first slot not above the slot wins; its size must reach it.
    auto search = [](const std::map<CZQString, int32>& slots, const std::map<CZQString, int32>& sizes, int32 slot,
                     CZQString& out) {
        // An array covers a run of slots, so any slot inside it finds its name: an array at slot 2
        // with size 3 answers for 2, 3 and 4. A size below 1 still covers one slot.
        int32 best = -1;
        for (const auto& [name, first] : slots) {
            if (first > slot || first < best)
                continue;
            auto size = sizes.find(name);
            const int32 count = size == sizes.end() ? 1 : size->second;
            if (slot < first + (count < 1 ? 1 : count)) {
                best = first;
                out = name;
            }
        }
        return best >= 0;
    };
    CZQString name;
    if (id >= 0) {
        search(m_Vars, m_VarArraySize, id, name);
        return name;
    }
    // Undoes the mapping of GetVariableId, so -5 is looked up as local slot 3. The id -1 falls
    // through both branches and gives an empty name.
    if (id <= -2) {
        for (const CCSLFunctionData& function : m_FunctionData)
            if (search(function.m_LocalVars, function.m_LocalVarArraySize, -id - 2, name))
                return name;
    }
    return CZQString();
}

int32 CCSLModule::GetArraySizeById(int32 id, int32 functionIndex) const
{
    // The id may point at any element: slot 4 of an array at slot 2 with size 3 gives 3, the size
    // of the whole array.
    const CZQString name = GetVariableName(id);
    return name.IsEmpty() ? -1 : GetArraySize(name, functionIndex);
}

int32 CCSLModule::GetFunctionIndex(const CZQString& name) const
{
    auto found = m_Functions.find(name);
    return found == m_Functions.end() ? -1 : found->second;
}

CZQString CCSLModule::GetFunctionName(int32 index) const
{
    // The map is ordered by name, so finding an index needs a full scan. An unknown index gives an
    // empty name.
    for (const auto& [name, at] : m_Functions)
        if (at == index)
            return name;
    return CZQString();
}

CCSLSwapState CCSLModule::TakeSwapState()
{
    CCSLSwapState state = std::move(m_SwapState);
    // A moved-from state need not be empty, so it is reset explicitly and a second call returns a
    // default state.
    m_SwapState = CCSLSwapState();
    return state;
}

bool CCSLModule::CollectTransferFunctions(int32 fromRevision, int32 toRevision,
                                          std::vector<CCSLTransferFunction*>& out) const
{
    // Chains the patches by their revisions. From 3 to 6, the keys (3,4) and (4,6) move revision
    // to 4 and then 6, and the chain is complete. With (3,4) and (5,6) the second does not start
    // at 4, so the result is false. The chain relies on the map visiting keys in ascending order.
    int32 revision = fromRevision;
    bool linked = true;
    for (const auto& [key, function] : m_TransferFunctions) {
        if (key.first >= revision && key.second <= toRevision) {
            linked = linked && key.first == revision;
            // Functions are added even when the chain turns out broken, so the contents of out
            // count only when the result is true. Equal revisions with no matching key give true
            // and add nothing.
            out.push_back(function.get());
            revision = key.second;
        }
    }
    return linked && revision == toRevision;
}
