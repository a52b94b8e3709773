#pragma once
// The developer console: lines from script files, bound keys, trigger actions
// and debug channel 1 go to the dispatcher tree once a frame.
//
// TODO: least form for the main control: it feeds lines straight into the
// root dispatcher's queue; the script files, the key bindings, the text ring,
// the debug channel and the refused-command list are not built.

#include "app/Dispatcher.h"
#include "engine/base/ZQString.h"
#include "gui/input/KeyDef.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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
    // "Developer console and key bindings"): the file name is recorded and
    // its "/bind KEY LINE" lines bind keys; its other lines are not run.
    bool ExecuteFile(const char* fileName)
    {
        m_ExecutedFiles.push_back(fileName ? fileName : "");
        std::ifstream file(fileName ? fileName : "");
        std::string line;
        while (file && std::getline(file, line)) {
            std::istringstream words(line);
            std::string bind;
            std::string keyText;
            std::string command;
            CKeyDef key;
            if (words >> bind >> keyText >> command && bind == "/bind" &&
                CKeyDef::ParseKeyText(CZQString(keyText.c_str()), key) && key.GetKeyCount() > 0)
                BindKey(key, command);
        }
        return false;
    }
    std::vector<std::string> m_ExecutedFiles;

    // The key bound to a console line ("/quicksave"); false when none is.
    bool GetKeyForCommand(const char* command, CKeyDef& key) const
    {
        for (const auto& [bound, line] : m_KeyBindings)
            if (line == (command ? command : "")) {
                key = bound;
                return true;
            }
        return false;
    }
    // A later binding of the same key replaces the earlier one.
    void BindKey(const CKeyDef& key, const std::string& line)
    {
        for (auto& binding : m_KeyBindings)
            if (CKeyDef::Matches(binding.first, key)) {
                binding.second = line;
                return;
            }
        m_KeyBindings.emplace_back(key, line);
    }
    // Queues the line bound to the key; false when none is.
    bool ExecuteKeyBinding(const CKeyDef& key)
    {
        for (const auto& [bound, line] : m_KeyBindings)
            if (CKeyDef::Matches(bound, key)) {
                ExecuteLine(line.c_str());
                return true;
            }
        return false;
    }
    // The set of switched-off command names (trigger actions fill it).
    // TODO: the console does not refuse these commands yet (issue
    // "Developer console"); only the set is kept.
    void DisableCommand(const char* name) { m_DisabledCommands.insert(name ? name : ""); }
    void EnableCommand(const char* name) { m_DisabledCommands.erase(name ? name : ""); }
    bool IsCommandDisabled(const char* name) const { return m_DisabledCommands.count(name ? name : "") != 0; }

private:
    CDispatcher* m_Root;
    std::set<std::string> m_DisabledCommands;
    std::vector<std::pair<CKeyDef, std::string>> m_KeyBindings;
};
