#pragma once
// The developer console's command tree. Every node is a CDispatcher with its
// own commands and named children; a console line names a path of children,
// a command and its arguments in parentheses, and is routed down the tree.
//
// Why it is built this way:
// - Lines are queued and run once a frame on the main thread, so nothing here
//   locks; a global hold flag lets a script wait for a level to load.
// - Names are lower-cased once when a node or command is registered, so a
//   typed line matches in any case; maps are ordered so that listings come out
//   in name order.
// - A node owns its children and deletes them with itself; the subsystems
//   hang their nodes in when they are built and take them out when they end.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <map>
#include <vector>

class CDispatcher
{
public:
    enum EParameterKind : int32 { PARAM_INT = 1, PARAM_FLOAT = 2, PARAM_STRING = 3 };
    static constexpr int32 kMaxParameters = 10;
    static constexpr int32 kParameterNameSize = 80;

    struct SParameter
    {
        char m_Name[kParameterNameSize] = {};
        int32 m_Kind = 0;
    };

    struct SCommand
    {
        // As registered: the signature shows it so.
        CZQString m_Name;
        int32 m_ID = 0;
        std::vector<SParameter> m_Parameters;
        int32 m_ParameterCount = 0;
    };

    explicit CDispatcher(const char* name);
    // Deletes every child (recursively) and every command record.
    virtual ~CDispatcher();
    CDispatcher(const CDispatcher&) = delete;
    CDispatcher& operator=(const CDispatcher&) = delete;

    // Runs the command with that id on the arguments just parsed; the reply text.
    virtual CZQString Dispatch(int32 commandId) = 0;

    // Creates the command (once per name) and makes it the one AddParameter
    // describes. More than kMaxParameters parameters are refused with a log line.
    void RegisterCommand(const char* name, int32 id, int32 parameterCount);
    // Describes the next parameter of the command registered last.
    void AddParameter(int32 kind, const char* name);

    // Enters the child under its lower-cased name; the parent owns it from then
    // on. A different child of the same name is deleted and replaced (debug
    // builds assert, as no owner attaches a name twice); the same node again
    // changes nothing.
    static void AttachChild(CDispatcher* child, CDispatcher* parent);
    // Deletes the child of that name (with its own children), if there is one.
    static void RemoveChild(CDispatcher* parent, const char* name);

    // Queues a line for ProcessQueue; the reply is always empty.
    CZQString Enqueue(const char* line);
    // Runs queued lines until the queue is empty, the console is held or a
    // line went to a child; the reply of the last line run.
    CZQString ProcessQueue();

    // The argument of parameter index of the current command, when that
    // parameter exists and has the getter's kind; else false, out untouched.
    bool GetIntParam(int32 index, int32& out) const;
    bool GetFloatParam(int32 index, float& out) const;
    bool GetStringParam(int32 index, CZQString& out) const;

    // "Name(kind name, ...)" with the name as registered; empty for an unknown
    // name (looked up unchanged, so callers pass it lower-cased).
    CZQString GetSignature(const char* name) const;
    // One line per command of the subtree: this node's commands, then each child's.
    void ListCommands(std::vector<CZQString>& out, const CZQString& prefix) const;
    // True when the absolute path names a chain of children below this node;
    // the path comes back lower-cased and without a trailing "/".
    bool ValidatePath(CZQString& path) const;

    const CZQString& GetName() const { return m_Name; }
    // The child of that name (any case), or null.
    CDispatcher* FindChild(const char* name) const;
    size_t GetPendingLineCount() const { return m_PendingLines.size(); }

protected:
    // Parses the argument text against the current command's parameters.
    bool ParseParameters(const CZQString& text);

private:
    // True when the current command has a parameter index of that kind.
    bool HasParameterOfKind(int32 index, int32 kind) const;

    CZQString m_Name;
    std::map<CZQString, SCommand*> m_Commands;
    std::map<CZQString, CDispatcher*> m_Children;
    SCommand* m_CurrentCommand = nullptr;
    int32 m_NextParameterIndex = 0;
    std::deque<CZQString> m_PendingLines;
    int32 m_IntArgs[kMaxParameters] = {};
    CZQString m_StringArgs[kMaxParameters];
    float m_FloatArgs[kMaxParameters] = {};
};

// The reply of a command whose work this program does not have yet: such a
// command does nothing and must not answer as if it had done its work.
CZQString NotAvailableReply();

// The global console hold flag: while set, queued lines wait.
void SetConsoleHold(bool hold);
bool IsConsoleHeld();
void ClearConsoleHold();
