#pragma once
// A condition or action line of the mission script written as "a;b;c", run
// against an engine the way a parsed trigger runs it.

#include "Game/Ablauf/TriggerEngine.h"

#include <string>
#include <vector>

namespace TriggerLines
{

inline std::vector<CZQString> Split(const std::string& text)
{
    std::vector<CZQString> parameters;
    size_t start = 0;
    while (!text.empty() && start <= text.size()) {
        const size_t end = text.find(';', start);
        parameters.emplace_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parameters;
}

inline bool Do(CTriggerEngine& engine, int32 id, const std::string& parameters)
{
    CAction action;
    action.m_iID = id;
    action.m_arrayParameter = Split(parameters);
    return engine.DoAction(&action);
}

inline bool Test(CTriggerEngine& engine, int32 id, const std::string& parameters)
{
    CCondition condition;
    condition.m_iID = id;
    condition.m_arrayParameter = Split(parameters);
    return engine.TestCondition(&condition);
}

} // namespace TriggerLines
