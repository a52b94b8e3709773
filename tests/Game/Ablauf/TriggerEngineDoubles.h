#pragma once
// A trigger engine whose conditions answer from a table and whose actions
// and reports are recorded, so the walk, the condition logic and the named
// state can be watched without the game's conditions and actions.

#include "Game/Ablauf/TriggerEngine.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

class CRecordingTriggerEngine : public CTriggerEngine
{
public:
    // Condition ids without an entry answer false.
    std::map<int32, bool> m_Answers;
    std::vector<int32> m_TestedConditions;
    // Per action: its id and its first parameter.
    std::vector<std::string> m_Actions;
    std::vector<std::string> m_Breakpoints;
    // "type name=value" per report.
    std::vector<std::string> m_Reports;

    bool TestCondition(CCondition* condition) override
    {
        m_TestedConditions.push_back(condition->m_iID);
        const auto found = m_Answers.find(condition->m_iID);
        return found != m_Answers.end() && found->second;
    }
    bool DoAction(CAction* action) override
    {
        std::string text = std::to_string(action->m_iID);
        if (!action->m_arrayParameter.empty())
            text += std::string(":") + action->m_arrayParameter[0].GetString();
        m_Actions.push_back(text);
        return true;
    }
    void OnBreakpoint(const CZQString& text) override { m_Breakpoints.emplace_back(text.GetString()); }

protected:
    void ReportValue(int32 type, const CZQString& name, int32 value) override
    {
        m_Reports.push_back(std::to_string(type) + " " + name.GetString() + "=" + std::to_string(value));
    }
};

// The tree in id order, one entry per trigger:
// "<id> '<name>' ch[<children>] if[<conditions>] do[<actions>]", a condition
// as '&' or '|' (its join), '!' when negated, the id and "(p1;p2)", an action
// as 'w' when it waits, the id and "(p1;p2)".
inline std::string DescribeTree(const CTriggerEngine& engine)
{
    auto parameters = [](const std::vector<CZQString>& list) {
        std::string text;
        if (list.empty())
            return text;
        text += "(";
        for (size_t i = 0; i < list.size(); ++i)
            text += (i ? ";" : "") + std::string(list[i].GetString());
        return text + ")";
    };
    std::ostringstream out;
    bool first = true;
    for (const auto& [id, trigger] : engine.m_mapTriggers) {
        if (!first)
            out << " | ";
        first = false;
        if (!trigger) {
            out << id << " none";
            continue;
        }
        out << id << " '" << trigger->m_TriggerName.GetString() << "' ch[";
        for (size_t i = 0; i < trigger->m_Children.size(); ++i)
            out << (i ? "," : "") << trigger->m_Children[i];
        out << "]";
        if (!trigger->m_arrayConditions.empty()) {
            out << " if[";
            for (const auto& condition : trigger->m_arrayConditions)
                out << (condition->m_ConditionOr ? '|' : '&') << (condition->m_ConditionNot ? "!" : "")
                    << condition->m_iID << parameters(condition->m_arrayParameter);
            out << "]";
        }
        if (!trigger->m_arrayActions.empty()) {
            out << " do[";
            for (const auto& action : trigger->m_arrayActions)
                out << (action->m_DoWait ? "w" : "") << action->m_iID << parameters(action->m_arrayParameter);
            out << "]";
        }
    }
    return out.str();
}

// Parses the text, split at LF, into the engine.
inline void ParseText(CTriggerEngine& engine, const std::string& text)
{
    std::vector<CZQString> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.emplace_back(line.c_str());
    CTriggerEngine::ParseTriggers(engine, lines);
}
