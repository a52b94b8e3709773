#include "app/Console.h"

#include "app/KeyFunctionTable.h"
#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
CConsole* g_Console = nullptr;
// Set while this thread adds a line, so a message it logs meanwhile is dropped.
thread_local bool t_Printing = false;

bool StartsWithNoCase(const CZQString& line, const char* prefix)
{
    const int32 length = static_cast<int32>(std::strlen(prefix));
    return line.GetLength() >= length && line.Left(length).CompareNoCase(prefix) == 0;
}

// Lines are narrow engine text (Latin-1): one wide character per byte.
CZQStringW Widen(const std::string& line)
{
    std::u16string wide;
    wide.reserve(line.size());
    for (const char c : line)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return CZQStringW(wide.c_str(), static_cast<int32>(wide.size()));
}

CZQString Narrow(const CZQStringW& line)
{
    std::string narrow;
    narrow.reserve(static_cast<size_t>(line.GetLength()));
    for (int32 i = 0; i < line.GetLength(); ++i)
        narrow.push_back(static_cast<char>(line.GetAt(i) & 0xFF));
    return CZQString(narrow.c_str(), static_cast<int32>(narrow.size()));
}
} // namespace

CConsole::CConsole(CKeyFunctionTable* keyFunctions) : m_KeyFunctions(keyFunctions), m_CurrentPath("/"), m_TextBufferLock("TextBufferLock")
{
    CLogger::GetInstance()->AddListener(this);
    OpenSocket(kChannel, SOCKET_PROTOCOL_TCP, -1);
    g_Console = this;
}

CConsole::~CConsole()
{
    CLogger::GetInstance()->RemoveListener(this);
    if (g_Console == this)
        g_Console = nullptr;
}

CConsole* CConsole::GetInstance() { return g_Console; }

void CConsole::Init(int32 width, int32 height)
{
    {
        CScopedLock lock(m_TextBufferLock);
        m_Ring.assign(kRingSize, CZQStringW());
        m_Oldest = kRingSize - 1;
        m_Write = 0;
        m_RowsDirty = true;
    }
    m_CurrentPath = "/";
    m_Initialised = true;
    SetScreenSize(width, height);
}

void CConsole::SetScreenSize(int32 width, int32 height)
{
    if (!m_Initialised || width <= 1 || height <= 1)
        return;
    CScopedLock lock(m_TextBufferLock);
    m_Height = height;
    m_RowsDirty = true;
}

int32 CConsole::GetRowCount()
{
    CScopedLock lock(m_TextBufferLock);
    return m_RowCount;
}

bool CConsole::OnKey(const CKeyDef& key)
{
    if (!m_Initialised)
        return false;
    CZQString line;
    if (!GetBoundCommand(key, line))
        return false;
    if (m_Root != nullptr && !IsConsoleHeld())
        Print(ExecuteLine(line));
    return true;
}

void CConsole::Print(const char* text)
{
    if (!m_Initialised || text == nullptr)
        return;
    const std::string whole(text);
    size_t start = 0;
    for (size_t end = whole.find('\n'); end != std::string::npos; end = whole.find('\n', start)) {
        StoreLine(whole.substr(start, end - start));
        start = end + 1;
    }
    if (start < whole.size())
        StoreLine(whole.substr(start));
}

void CConsole::StoreLine(const std::string& text)
{
    const std::string line = text.substr(0, kMaxLineLength);
    const bool wasPrinting = t_Printing;
    t_Printing = true;
    {
        CScopedLock lock(m_TextBufferLock);
        if (m_EchoFlags & kEchoToChannel)
            BroadcastText(kMsgText, (line + "\r\n").c_str());
        m_Ring[static_cast<size_t>(m_Write)] = Widen(line);
        m_Write = (m_Write + 1) % kRingSize;
        if (m_Write == m_Oldest)
            m_Oldest = (m_Oldest + 1) % kRingSize;
        RecomputeRows();
    }
    t_Printing = wasPrinting;
}

void CConsole::RecomputeRows()
{
    CScopedLock lock(m_TextBufferLock);
    if (m_RowsDirty) {
        m_RowCount = std::max(0, m_Height / kLineHeight - 1);
        m_RowsDirty = false;
    }
    m_Rows.assign(static_cast<size_t>(m_RowCount), -1);
    int32 index = m_Write;
    for (int32 row = m_RowCount - 1; row >= 0; --row) {
        index = (index + kRingSize - 1) % kRingSize;
        if (index == m_Oldest)
            break;
        m_Rows[static_cast<size_t>(row)] = index;
    }
}

void CConsole::CopyRows(std::vector<CZQString>& lines) const
{
    for (const int32 index : m_Rows)
        if (index >= 0 && index < static_cast<int32>(m_Ring.size()))
            lines.push_back(Narrow(m_Ring[static_cast<size_t>(index)]));
}

void CConsole::GetVisibleLines(std::vector<CZQString>& lines)
{
    CScopedLock lock(m_TextBufferLock);
    CopyRows(lines);
}

bool CConsole::GetVisibleLinesBounded(std::vector<CZQString>& lines, int32 waitMs)
{
    // The crash path: a holder that never lets go must not stop the crash log.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!m_TextBufferLock.TryLock()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CopyRows(lines);
    m_TextBufferLock.Unlock();
    return true;
}

void CConsole::MoveUp()
{
    if (m_CurrentPath.GetLength() <= 1)
        return;
    const CZQString trimmed = m_CurrentPath.Left(m_CurrentPath.GetLength() - 1);
    m_CurrentPath = trimmed.Left(trimmed.ReverseFind('/') + 1);
}

void CConsole::ChangePath(const CZQString& rest)
{
    if (rest == CZQString("..")) {
        MoveUp();
        return;
    }
    if (rest.IsEmpty())
        return;
    CZQString target = rest.GetAt(0) == '/' ? rest : m_CurrentPath.Concat(rest);
    if (target == CZQString("/")) {
        m_CurrentPath = "/";
        return;
    }
    if (m_Root->ValidatePath(target))
        m_CurrentPath = target.Concat("/");
}

CZQString CConsole::ExecuteLine(const char* text)
{
    const CZQString line(text);
    if (m_DisabledLines.count(line.GetString()) != 0)
        return CZQString("Disabled: ").Concat(line);
    if (m_Root == nullptr)
        return CZQString();
    if (StartsWithNoCase(line, "cd..")) {
        MoveUp();
        return CZQString();
    }
    if (StartsWithNoCase(line, "cd ")) {
        ChangePath(line.Mid(3));
        return CZQString();
    }
    if (line.IsEmpty())
        return CZQString();
    const CZQString absolute = line.GetAt(0) == '/' ? line : m_CurrentPath.Concat(line);
    return m_Root->Enqueue(absolute.Mid(1));
}

void CConsole::ProcessQueue()
{
    if (m_Root != nullptr)
        Print(m_Root->ProcessQueue());
}

bool CConsole::ExecuteFile(const char* fileName)
{
    if (!m_Initialised)
        return false;
    if (fileName != nullptr && fileName[0] != '\0') {
        CEngineFile file;
        if (!file.OpenA(fileName, ENGINEFILE_READ))
            return false;
        CZQString line;
        while (file.ReadLine(line))
            m_ScriptQueue.push_back(line);
        file.Close();
    }
    while (RunNextQueued()) {
    }
    return true;
}

bool CConsole::RunNextQueued()
{
    if (m_ScriptQueue.empty())
        return false;
    const CZQString line = m_ScriptQueue.front();
    m_ScriptQueue.pop_front();
    Print(ExecuteLine(line));
    return true;
}

void CConsole::DisableCommand(const char* line) { m_DisabledLines.insert(line != nullptr ? line : ""); }

void CConsole::EnableCommand(const char* line) { m_DisabledLines.erase(line != nullptr ? line : ""); }

bool CConsole::IsCommandDisabled(const char* line) const { return m_DisabledLines.count(line != nullptr ? line : "") != 0; }

CZQString CConsole::Bind(const char* line, const char* keyText, int32 layout)
{
    if (layout < 0 || layout >= CKeyFunctionTable::kLayoutCount)
        return CZQString("unknown Keyboardlayout");
    CKeyFunction binding;
    binding.FunctionName = line;
    binding.KeyDef = CKeyDef(CZQString(keyText));
    binding.AsyncFunction = false;
    binding.ConsoleFunction = true;
    if (m_KeyFunctions != nullptr)
        m_KeyFunctions->SetKeyFunction(binding, layout);
    return CZQString("Das Kommando [")
        .Concat(line)
        .Concat("] wurde an Tastenkombination [")
        .Concat(keyText)
        .Concat("] gebunden\n");
}

bool CConsole::GetKeyForCommand(const char* line, CKeyDef& key) const
{
    const CKeyLayout* layout = m_KeyFunctions != nullptr ? m_KeyFunctions->GetActiveLayout() : nullptr;
    const CKeyFunction* binding = layout != nullptr ? layout->FindByName(line) : nullptr;
    if (binding == nullptr || !binding->ConsoleFunction)
        return false;
    key = binding->KeyDef;
    return true;
}

bool CConsole::GetBoundCommand(const CKeyDef& key, CZQString& line) const
{
    const CKeyLayout* layout = m_KeyFunctions != nullptr ? m_KeyFunctions->GetActiveLayout() : nullptr;
    const CKeyFunction* binding = layout != nullptr ? layout->FindByKey(key) : nullptr;
    if (binding == nullptr || !binding->ConsoleFunction)
        return false;
    line = binding->FunctionName;
    return true;
}

void CConsole::SetKeyLayout(int32 index)
{
    if (m_KeyFunctions != nullptr && index < CKeyFunctionTable::kLayoutCount)
        m_KeyFunctions->SetActiveLayoutIndex(index);
}

void CConsole::OnMessage(int32 clientId, const int32* message)
{
    CSocketMsgHandler::OnMessage(clientId, message);
    if (message == nullptr)
        return;
    switch (BeginRead(message)) {
    case kMsgListCommands: {
        if (m_Root == nullptr)
            return;
        std::vector<CZQString> lines;
        m_Root->ListCommands(lines, CZQString());
        for (const CZQString& line : lines)
            SendTextToClient(clientId, kMsgListCommands, line);
        return;
    }
    case kMsgExecute: {
        const CZQString line = ReadString(message);
        if (!line.IsEmpty())
            Print(ExecuteLine(line));
        return;
    }
    case kMsgEchoFlags: {
        BYTE* data = nullptr;
        int32 length = 0;
        if (!ReadField(message, data, length))
            return;
        // A field shorter than one word carries no flags.
        if (data != nullptr && length >= 4) {
            // Printing threads read the flags under the lock.
            CScopedLock lock(m_TextBufferLock);
            std::memcpy(&m_EchoFlags, data, sizeof(m_EchoFlags));
        }
        delete[] data;
        return;
    }
    default:
        return;
    }
}

void CConsole::Output(const char* text, const char* tag1, const char* tag2, const char* ignored)
{
    (void)ignored;
    if (t_Printing)
        return;
    std::string line = tag1 != nullptr ? tag1 : "";
    line += ':';
    line += tag2 != nullptr ? tag2 : "";
    line += ':';
    line += text != nullptr ? text : "";
    Print(line.c_str());
}
