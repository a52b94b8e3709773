#pragma once
// The developer console's command side. Lines come from script files, from
// key combinations bound to console lines, from trigger actions and from
// tools on debug channel 1; they are handed to the dispatcher tree, whose
// queue the main control runs once a frame. Every reply and every logger
// message goes into a ring of text lines, each line is echoed to the
// channel's clients, and the newest lines go into the crash log. The console
// has no on-screen view.
//
// Why it is built this way:
// - The ring and the rows are locked: logger messages come from any thread
//   and the crash handler copies the rows. The lock is re-entrant, since
//   adding a line recomputes the rows while it holds it.
// - Each stored and echoed line is cut at 4095 characters, so a peer or a
//   script can not grow the ring or the crash log without bound.
// - A logger message raised while its thread is already printing is
//   dropped, so printing never recurses.

#include "app/Dispatcher.h"
#include "engine/base/ZQString.h"
#include "engine/services/ConsoleTemplate.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/SocketMsgHandler.h"
#include "gui/input/KeyDef.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

class CKeyFunctionTable;

class CConsole : public CConsoleTemplate, public CSocketMsgHandler
{
public:
    static constexpr int32 kRingSize = 1024;
    static constexpr int32 kLineHeight = 12;
    static constexpr int32 kChannel = 1;
    // The engine's formatting limit; longer lines are cut.
    static constexpr int32 kMaxLineLength = 4095;
    // Message types on the channel.
    static constexpr int32 kMsgListCommands = 0;
    static constexpr int32 kMsgExecute = 1;
    static constexpr int32 kMsgText = 2;
    static constexpr int32 kMsgEchoFlags = 3;
    static constexpr int32 kEchoToChannel = 0x1;

    // Registers with the logger and opens debug channel 1 (nothing while the
    // channel is disabled). Bindings work on the given key-function table.
    explicit CConsole(CKeyFunctionTable* keyFunctions = nullptr);
    ~CConsole() override;
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // The one console, null while none exists.
    static CConsole* GetInstance();

    // Makes the ring's lines, the path "/", and takes the size.
    void Init(int32 width, int32 height);
    // Ignored before Init and for values of 1 or less; the rows follow at
    // the next added line.
    void SetScreenSize(int32 width, int32 height);
    void SetRootDispatcher(CDispatcher* root) { m_Root = root; }
    CDispatcher* GetRootDispatcher() const { return m_Root; }

    // Runs the line bound to the key in the active layout; true when one is
    // bound, also when it was not run.
    bool OnKey(const CKeyDef& key);

    // Each line of the text (cut at line feeds) into the ring.
    void Print(const char* text);
    void AddLine(const char* line) { Print(line); }
    // The line of every row that holds one, top row first.
    void GetVisibleLines(std::vector<CZQString>& lines);
    // The same for the crash handler: gives up after waitMs when another
    // thread holds the lock, and appends nothing then.
    bool GetVisibleLinesBounded(std::vector<CZQString>& lines, int32 waitMs);

    // A "cd" line at once, any other line into the root's queue; the reply.
    CZQString ExecuteLine(const char* line);
    // Runs the root's queue and prints its reply.
    void ProcessQueue();
    // Queues the file's lines and runs them; false before Init or when the
    // file does not open. An empty name runs the waiting lines only.
    bool ExecuteFile(const char* fileName);
    // Runs the first waiting script line; false when none waits.
    bool RunNextQueued();

    // Refused lines (exact, case-sensitive).
    void DisableCommand(const char* line);
    void EnableCommand(const char* line);
    bool IsCommandDisabled(const char* line) const;

    // Binds the console line to the keys in the layout; the reply.
    CZQString Bind(const char* line, const char* keyText, int32 layout);
    // The key bound to the console line in the active layout.
    bool GetKeyForCommand(const char* line, CKeyDef& key) const;
    // The console line bound to the key in the active layout.
    bool GetBoundCommand(const CKeyDef& key, CZQString& line) const;
    // 5 and up are ignored; negative values switch every layout off.
    void SetKeyLayout(int32 index);

    // Debug channel 1: 0 lists the commands, 1 runs a line, 3 sets the echo flags.
    void OnMessage(int32 clientId, const int32* message) override;
    // A logger message, printed as "%s:%s:%s".
    void Output(const char* text, const char* tag1, const char* tag2, const char* ignored) override;

    bool IsInitialised() const { return m_Initialised; }
    const CZQString& GetCurrentPath() const { return m_CurrentPath; }
    int32 GetEchoFlags() const { return m_EchoFlags; }
    int32 GetRowCount();
    size_t GetWaitingScriptLineCount() const { return m_ScriptQueue.size(); }

private:
    void StoreLine(const std::string& line);
    void RecomputeRows();
    void CopyRows(std::vector<CZQString>& lines) const;
    void MoveUp();
    void ChangePath(const CZQString& target);

    CKeyFunctionTable* m_KeyFunctions;
    CDispatcher* m_Root = nullptr;
    std::deque<CZQString> m_ScriptQueue;
    std::vector<CZQStringW> m_Ring;
    int32 m_Oldest = kRingSize - 1;
    int32 m_Write = 0;
    int32 m_Height = 0;
    int32 m_RowCount = 0;
    std::vector<int32> m_Rows;
    bool m_RowsDirty = true;
    CZQString m_CurrentPath;
    bool m_Initialised = false;
    int32 m_EchoFlags = kEchoToChannel;
    std::set<std::string> m_DisabledLines;

protected:
    // Over the ring and the rows.
    CCriticalSection m_TextBufferLock;
};
