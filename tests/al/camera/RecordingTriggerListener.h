#pragma once
// A trigger engine as the camera control sees it: records the variables it
// is told and knows a few objects by name.

#include "al/TriggerEngineInterface.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace QuorTest
{
class CRecordingTriggerListener : public CTriggerEngineInterface
{
public:
    void SetVariable(const CZQString& name, int32 value) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Variables.emplace_back(name.GetString(), value);
    }
    bool GetObjectPosition(const CZQString& name, float position[3]) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Objects.find(name.GetString());
        if (it == m_Objects.end())
            return false;
        for (int i = 0; i < 3; ++i)
            position[i] = it->second[i];
        return true;
    }
    std::vector<std::pair<std::string, int32>> Variables()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Variables;
    }

    std::map<std::string, std::vector<float>> m_Objects;

private:
    std::mutex m_Mutex;
    std::vector<std::pair<std::string, int32>> m_Variables;
};
} // namespace QuorTest
