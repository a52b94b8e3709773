#include "csl/CSLModule.h"

#include "csl/CSLDir.h"
#include "csl/CSLOutput.h"
#include "csl/CSLTransfer.h"
#include "csl/GpeParser.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"

CCSLFunctionData::CCSLFunctionData(CCSLFunctionData&& other) noexcept
    : m_Executable(other.m_Executable), m_LocalVars(std::move(other.m_LocalVars)),
      m_LocalVarArraySize(std::move(other.m_LocalVarArraySize))
{
    other.m_Executable = nullptr;
}

CCSLFunctionData& CCSLFunctionData::operator=(CCSLFunctionData&& other) noexcept
{
    if (this != &other) {
        delete m_Executable;
        m_Executable = other.m_Executable;
        other.m_Executable = nullptr;
        m_LocalVars = std::move(other.m_LocalVars);
        m_LocalVarArraySize = std::move(other.m_LocalVarArraySize);
    }
    return *this;
}

CCSLFunctionData::~CCSLFunctionData()
{
    delete m_Executable;
}

CCSLModule::CCSLModule() : m_Output(CCSLOutput::GetDefault()) {}

CCSLModule::CCSLModule(const CZQString& filename, CCSLDir* dir, int32 hash, bool deferRead, const std::string* source)
    : m_Dir(dir), m_Filename(filename), m_Hash(hash), m_Output(CCSLOutput::GetDefault())
{
    if (source)
        m_Source = std::make_unique<std::string>(*source);
    if (!deferRead)
        Load(true);
}

CCSLModule::CCSLModule(CCSLOutput* output, const CZQString& filename, CCSLDir* dir, int32 hash, bool reportAllErrors)
    : m_Dir(dir), m_Filename(filename), m_Hash(hash), m_Output(output ? output : CCSLOutput::GetDefault()),
      m_ReportAllErrors(reportAllErrors)
{
    Load(false);
}

CCSLModule::~CCSLModule()
{
    FreeCode();
}

void CCSLModule::FreeCode()
{
    for (GpeExecutable* node : m_PendingNodes)
        if (node != m_Code)
            delete node;
    m_PendingNodes.clear();
    delete m_Code;
    m_Code = nullptr;
    m_FunctionData.clear();
    m_TransferFunctions.clear();
}

bool CCSLModule::Serialize(CInOut& archive)
{
    archive.SerializeString("m_Filename", m_Filename, CInOut::OPTIONAL);
    archive.SerializeString("m_ModuleName", m_ModuleName, CInOut::OPTIONAL);
    archive.SerializeInt("m_Hash", m_Hash, CInOut::OPTIONAL);
    archive.SerializeInt("m_ParameterCount", m_ParameterCount, CInOut::OPTIONAL);
    archive.SerializeInt("m_Revision", m_Revision, CInOut::OPTIONAL);
    return true;
}

void CCSLModule::GetModuleNameFromFile()
{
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
    source.resize(source.empty() ? 0 : file.Read(source.data(), static_cast<uint32>(source.size())));
    file.Close();
    m_FileTime = GetFileTimeA(m_Filename.GetString(), 0);
    if (headerMode)
        return Parse(source, true);
    if (!Compile(source))
        return false;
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
    return m_FileTime >= GetFileTimeA(m_Filename.GetString(), 0);
}

bool CCSLModule::Parse(const std::string& source, bool headerMode)
{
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
            if (!CompileReduction(*reduction)) {
                if (!m_ReportAllErrors) {
                    done = true;
                    break;
                }
                error = true;
            }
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
    for (GpeExecutable* node : m_PendingNodes)
        delete node;
    m_PendingNodes.clear();
    parser->Restart();
    if (!accepted || error) {
        m_ParameterCount = -1;
        delete m_Code;
        m_Code = nullptr;
    }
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

void CCSLModule::CompactCode() {}

bool CCSLModule::SearchSwapPoint()
{
    m_SwapPointSearched = true;
    return false;
}

int32 CCSLModule::GetVariableId(const CZQString& name, int32 functionIndex, bool localsOnly) const
{
    if (functionIndex >= 0 && functionIndex < static_cast<int32>(m_FunctionData.size())) {
        const auto& locals = m_FunctionData[static_cast<size_t>(functionIndex)].m_LocalVars;
        auto found = locals.find(name);
        if (found != locals.end())
            return -found->second - 2;
        if (localsOnly)
            return -1;
    }
    auto found = m_Vars.find(name);
    return found == m_Vars.end() ? -1 : found->second;
}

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
    if (id <= -2) {
        for (const CCSLFunctionData& function : m_FunctionData)
            if (search(function.m_LocalVars, function.m_LocalVarArraySize, -id - 2, name))
                return name;
    }
    return CZQString();
}

int32 CCSLModule::GetArraySizeById(int32 id, int32 functionIndex) const
{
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
    for (const auto& [name, at] : m_Functions)
        if (at == index)
            return name;
    return CZQString();
}

CCSLSwapState CCSLModule::TakeSwapState()
{
    CCSLSwapState state = std::move(m_SwapState);
    m_SwapState = CCSLSwapState();
    return state;
}

void CCSLModule::CollectTransferFunctions(int32 fromRevision, int32 toRevision,
                                          std::vector<CCSLTransferFunction*>& out) const
{
    int32 revision = fromRevision;
    for (const auto& [key, function] : m_TransferFunctions) {
        if (key.first >= revision && key.second <= toRevision) {
            out.push_back(function.get());
            revision = key.second;
        }
    }
}

GpeExecutable* CCSLModule::GetFunctionRoot(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(m_FunctionData.size()))
        return nullptr;
    return m_FunctionData[static_cast<size_t>(index)].m_Executable;
}
