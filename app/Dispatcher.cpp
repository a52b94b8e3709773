#include "app/Dispatcher.h"

#include "engine/services/Logger.h"
#include "platform/TextFormat.h"

#include <cstring>

namespace
{
bool s_ConsoleHold = false;

CZQString Lowered(const char* text)
{
    CZQString lower(text);
    lower.MakeLower();
    return lower;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Decimal conversion as the console has always read numbers: leading white
// space, an optional sign, digits up to the first other character, 0 without
// digits. Values beyond 32 bits saturate instead of overflowing.
int32 ParseDecimal(const CZQString& text)
{
    const char* p = text.GetString();
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int64 value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > 0x80000000LL)
            value = 0x80000000LL;
        ++p;
    }
    if (negative)
        value = -value;
    if (value > 0x7FFFFFFFLL)
        value = 0x7FFFFFFFLL;
    return static_cast<int32>(value);
}

// The signature and the listing name a string parameter differently.
const char* KindWord(int32 kind, const char* stringWord)
{
    switch (kind) {
    case CDispatcher::PARAM_INT:
        return "int ";
    case CDispatcher::PARAM_FLOAT:
        return "float ";
    case CDispatcher::PARAM_STRING:
        return stringWord;
    default:
        return "";
    }
}

const char* SignatureKindWord(int32 kind) { return KindWord(kind, "String "); }
const char* ListingKindWord(int32 kind) { return KindWord(kind, "char* "); }
} // namespace

void SetConsoleHold(bool hold) { s_ConsoleHold = hold; }
bool IsConsoleHeld() { return s_ConsoleHold; }
void ClearConsoleHold() { s_ConsoleHold = false; }

CZQString NotAvailableReply() { return CZQString("not available"); }

CDispatcher::CDispatcher(const char* name) : m_Name(Lowered(name)) {}

CDispatcher::~CDispatcher()
{
    for (auto& child : m_Children)
        delete child.second;
    m_Children.clear();
    for (auto& command : m_Commands)
        delete command.second;
    m_Commands.clear();
    m_CurrentCommand = nullptr;
}

void CDispatcher::RegisterCommand(const char* name, int32 id, int32 parameterCount)
{
    const CZQString key = Lowered(name);
    if (parameterCount > kMaxParameters) {
        // Its arguments would not fit the slots a parse fills.
        CLogger::GetInstance()->Printf("App", "Dispatcher", "RegisterCommand",
                                       "command '%s' of '%s' refused: %d parameters, at most %d", name ? name : "",
                                       m_Name.GetString(), static_cast<int>(parameterCount),
                                       static_cast<int>(kMaxParameters));
        m_CurrentCommand = nullptr;
        return;
    }
    if (m_Commands.count(key)) {
        // The parameters that follow have no command of their own to describe.
        m_CurrentCommand = nullptr;
        return;
    }
    SCommand* command = new SCommand();
    command->m_Name = name;
    command->m_ID = id;
    command->m_ParameterCount = parameterCount > 0 ? parameterCount : 0;
    if (parameterCount > 0)
        command->m_Parameters.resize(static_cast<size_t>(parameterCount));
    m_Commands[key] = command;
    m_CurrentCommand = command;
    m_NextParameterIndex = 0;
}

void CDispatcher::AddParameter(int32 kind, const char* name)
{
    if (!m_CurrentCommand || m_NextParameterIndex < 0 ||
        m_NextParameterIndex >= static_cast<int32>(m_CurrentCommand->m_Parameters.size()))
        return;
    SParameter& parameter = m_CurrentCommand->m_Parameters[static_cast<size_t>(m_NextParameterIndex)];
    std::memset(parameter.m_Name, 0, sizeof(parameter.m_Name));
    if (name)
        std::strncpy(parameter.m_Name, name, kParameterNameSize - 1);
    parameter.m_Kind = kind;
    ++m_NextParameterIndex;
}

void CDispatcher::AttachChild(CDispatcher* child, CDispatcher* parent)
{
    if (!child || !parent || child->m_Name.IsEmpty())
        return;
    CDispatcher*& slot = parent->m_Children[child->m_Name];
    if (slot == child)
        return;
    // The parent owns what it holds: a node replaced under its name goes.
    // No owner attaches a name twice, so say it loudly when one does.
    if (slot)
        CLogger::GetInstance()->Printf("App", "Dispatcher", "AttachChild", "node '%s' of '%s' replaced",
                                       child->m_Name.GetString(), parent->m_Name.GetString());
    delete slot;
    slot = child;
}

void CDispatcher::RemoveChild(CDispatcher* parent, const char* name)
{
    if (!parent)
        return;
    auto it = parent->m_Children.find(Lowered(name));
    if (it == parent->m_Children.end())
        return;
    CDispatcher* child = it->second;
    parent->m_Children.erase(it);
    delete child;
}

CDispatcher* CDispatcher::FindChild(const char* name) const
{
    auto it = m_Children.find(Lowered(name));
    return it == m_Children.end() ? nullptr : it->second;
}

CZQString CDispatcher::Enqueue(const char* line)
{
    m_PendingLines.emplace_back(line);
    return CZQString();
}

CZQString CDispatcher::ProcessQueue()
{
    CZQString reply;
    while (!m_PendingLines.empty() && !s_ConsoleHold) {
        CZQString line = m_PendingLines.front();
        m_PendingLines.pop_front();
        reply = "Methode nicht vorhanden";

        const int32 open = line.FindChar('(');
        const CZQString head = open < 0 ? line : line.Left(open);
        const int32 slash = head.FindChar('/');
        if (slash >= 0) {
            CZQString element = head.Left(slash);
            element.MakeLower();
            line = line.Mid(slash + 1);
            auto child = m_Children.find(element);
            if (child != m_Children.end()) {
                child->second->Enqueue(line);
                return child->second->ProcessQueue();
            }
        }

        const int32 argumentsAt = line.FindChar('(');
        CZQString name = argumentsAt < 0 ? line : line.Left(argumentsAt);
        name.Trim();
        if (name.IsEmpty())
            return CZQString();
        name.MakeLower();
        auto found = m_Commands.find(name);
        if (found == m_Commands.end())
            continue;
        m_CurrentCommand = found->second;
        const CZQString arguments = argumentsAt < 0 ? line : line.Mid(argumentsAt);
        if (ParseParameters(arguments)) {
            reply = Dispatch(m_CurrentCommand->m_ID);
        } else {
            reply = "Fehler in der Parameterliste! Die Parameterliste des Befehls lautet:\n";
            reply += GetSignature(found->first);
        }
    }
    return reply;
}

bool CDispatcher::ParseParameters(const CZQString& text)
{
    if (!m_CurrentCommand)
        return false;
    const int32 count = m_CurrentCommand->m_ParameterCount;
    if (count <= 0)
        return true;
    // More parameters than argument slots can never be read.
    if (count > kMaxParameters || count > static_cast<int32>(m_CurrentCommand->m_Parameters.size()))
        return false;

    CZQString trimmed = text;
    trimmed.Trim();
    const int32 length = trimmed.GetLength();
    if (length < 2 || trimmed.GetAt(0) != '(' || trimmed.GetAt(length - 1) != ')')
        return false;
    CZQString rest = trimmed.MidCount(1, length - 2);

    int32 read = 0;
    for (int32 i = 0; i < count; ++i) {
        const int32 kind = m_CurrentCommand->m_Parameters[static_cast<size_t>(i)].m_Kind;
        switch (kind) {
        case PARAM_INT: {
            const int32 comma = rest.FindChar(',');
            m_IntArgs[i] = ParseDecimal(comma < 0 ? rest : rest.Left(comma));
            ++read;
            break;
        }
        case PARAM_FLOAT: {
            const int32 comma = rest.FindChar(',');
            const CZQString argument = comma < 0 ? rest : rest.Left(comma);
            // Console numbers read the same in every process locale; no number reads 0.
            float value = 0.0f;
            if (!Platform::ParseFloat(argument.GetString(), value))
                value = 0.0f;
            m_FloatArgs[i] = value;
            ++read;
            break;
        }
        case PARAM_STRING: {
            const int32 quote = rest.FindChar('"');
            if (quote < 0)
                break;
            CZQString value;
            int32 pos = quote + 1;
            bool closed = false;
            while (pos < rest.GetLength()) {
                const char c = rest.GetAt(pos);
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && pos + 1 < rest.GetLength() && rest.GetAt(pos + 1) == '"') {
                    value += '"';
                    pos += 2;
                    continue;
                }
                value += c;
                ++pos;
            }
            m_StringArgs[i] = value;
            if (closed)
                rest = rest.Mid(pos + 1);
            ++read;
            break;
        }
        default:
            return false;
        }
        const int32 comma = rest.FindChar(',');
        if (comma >= 0)
            rest = rest.Mid(comma + 1);
    }
    return read == count;
}

bool CDispatcher::HasParameterOfKind(int32 index, int32 kind) const
{
    return m_CurrentCommand && index >= 0 && index < m_CurrentCommand->m_ParameterCount && index < kMaxParameters &&
           m_CurrentCommand->m_Parameters[static_cast<size_t>(index)].m_Kind == kind;
}

bool CDispatcher::GetIntParam(int32 index, int32& out) const
{
    if (!HasParameterOfKind(index, PARAM_INT))
        return false;
    out = m_IntArgs[index];
    return true;
}

bool CDispatcher::GetFloatParam(int32 index, float& out) const
{
    if (!HasParameterOfKind(index, PARAM_FLOAT))
        return false;
    out = m_FloatArgs[index];
    return true;
}

bool CDispatcher::GetStringParam(int32 index, CZQString& out) const
{
    if (!HasParameterOfKind(index, PARAM_STRING))
        return false;
    out = m_StringArgs[index];
    return true;
}

CZQString CDispatcher::GetSignature(const char* name) const
{
    auto found = m_Commands.find(CZQString(name));
    if (found == m_Commands.end())
        return CZQString();
    const SCommand* command = found->second;
    CZQString signature = command->m_Name;
    signature += "(";
    for (size_t i = 0; i < command->m_Parameters.size(); ++i) {
        if (i > 0)
            signature += ", ";
        signature += SignatureKindWord(command->m_Parameters[i].m_Kind);
        signature += command->m_Parameters[i].m_Name;
    }
    signature += ")";
    return signature;
}

void CDispatcher::ListCommands(std::vector<CZQString>& out, const CZQString& prefix) const
{
    CZQString path = prefix.IsEmpty() ? CZQString("/") : prefix;
    if (!m_Name.IsEmpty()) {
        path += m_Name;
        path += "/";
    }
    for (const auto& entry : m_Commands) {
        CZQString line = path;
        line += entry.first;
        line += "(";
        const SCommand* command = entry.second;
        for (size_t i = 0; i < command->m_Parameters.size(); ++i) {
            if (i > 0)
                line += ",";
            line += ListingKindWord(command->m_Parameters[i].m_Kind);
            line += command->m_Parameters[i].m_Name;
        }
        line += ")";
        out.push_back(line);
    }
    for (const auto& child : m_Children)
        child.second->ListCommands(out, path);
}

bool CDispatcher::ValidatePath(CZQString& path) const
{
    if (path.IsEmpty() || path.GetAt(0) != '/')
        return false;
    const CZQString body = path.Mid(1);
    const int32 slash = body.FindChar('/');
    CZQString name = slash < 0 ? body : body.Left(slash);
    CZQString rest = slash < 0 ? CZQString() : body.Mid(slash);
    name.MakeLower();
    auto child = m_Children.find(name);
    if (child == m_Children.end())
        return false;
    if (rest == "/")
        rest.Empty();
    else if (!rest.IsEmpty() && !child->second->ValidatePath(rest))
        return false;
    CZQString rewritten("/");
    rewritten += name;
    rewritten += rest;
    path = rewritten;
    return true;
}
