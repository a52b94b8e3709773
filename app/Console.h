#pragma once
// The developer console: lines from script files, bound keys, trigger actions
// and debug channel 1 go to the dispatcher tree once a frame.
//
// TODO: least form for the main control: it feeds lines straight into the
// root dispatcher's queue; the script files, the key bindings, the text ring,
// the debug channel and the refused-command list are not built.

#include "app/Dispatcher.h"
#include "engine/base/ZQString.h"

#include <set>
#include <string>
#include <vector>

class CConsole
{
public:
    explicit CConsole(CDispatcher* root) : m_Root(root) {}

    // Queues one line for the next step. The path is the root's, so a line
    // is absolute either way; its leading "/" goes, as the root's queue
    // takes paths without it.
    // TODO: the current path of "cd" and the console's own lines ("cd",
    // "cd..") come with the issue "Developer console and key bindings".
    void ExecuteLine(const char* line)
    {
        if (!m_Root || !line)
            return;
        m_Root->Enqueue(line[0] == '/' ? line + 1 : line);
    }
    // Runs the queued lines; the reply of the last one.
    CZQString Step() { return m_Root ? m_Root->ProcessQueue() : CZQString(); }
    // Appends the line of every row that holds one, top row first (the crash
    // log shows them). TODO: no text ring is kept yet, so no row holds a line.
    void GetVisibleLines(std::vector<CZQString>& lines) const { (void)lines; }
    // Runs the script file when it exists (not read yet).
    bool RunScriptFile(const char* fileName) { (void)fileName; return false; }
    // Queues the lines of a console script. TODO: least form (issue
    // "Developer console"): the file name is recorded, its lines are not read.
    bool ExecuteFile(const char* fileName)
    {
        m_ExecutedFiles.push_back(fileName ? fileName : "");
        return false;
    }
    std::vector<std::string> m_ExecutedFiles;
    // The set of switched-off command names (trigger actions fill it).
    // TODO: the console does not refuse these commands yet (issue
    // "Developer console"); only the set is kept.
    void DisableCommand(const char* name) { m_DisabledCommands.insert(name ? name : ""); }
    void EnableCommand(const char* name) { m_DisabledCommands.erase(name ? name : ""); }
    bool IsCommandDisabled(const char* name) const { return m_DisabledCommands.count(name ? name : "") != 0; }

private:
    CDispatcher* m_Root;
    std::set<std::string> m_DisabledCommands;
};
