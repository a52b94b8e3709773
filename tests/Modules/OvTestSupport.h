#pragma once
// A recording log appender and a fixture that starts the base library and
// leaves the logger empty after each test.
#include "Modules/Core/Src/Generic/Logger.h"
#include "base/MemoryInterface.h"
#include "base/StartUp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OvTest {

struct LoggedLine {
    std::string contexts; // ", A, B"
    std::string context;
    int32 level;
    std::string file;
    std::string function;
    int32 line;
    std::string message;
};

class RecordingAppender : public Ov::LogAppender {
public:
    explicit RecordingAppender(std::vector<LoggedLine>* lines, int* flushes = nullptr)
        : m_lines(lines), m_flushes(flushes)
    {
    }
    void append(const Ov::ContextStack& contexts, const char* contextName, int32 level, const char* file,
                const char* function, int32 line, const char* message) override
    {
        std::string path;
        for (uint32 i = 0; i < contexts.GetSize(); ++i)
            path += ", " + std::string(contexts[i].Data() ? contexts[i].Data() : "", contexts[i].GetLength());
        m_lines->push_back({path, contextName, level, file, function, line, message});
    }
    void flush() override
    {
        if (m_flushes)
            ++*m_flushes;
    }

private:
    std::vector<LoggedLine>* m_lines;
    int* m_flushes;
};

class OvFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Pivra::PivraStartUp();
        Ov::Logger::destroy();
        Ov::Logger::addAppender(Pivra::PivraNewWith<RecordingAppender>(Pivra::GetDefaultAllocator(), &m_lines,
                                                                        &m_flushes));
    }
    void TearDown() override
    {
        Ov::Logger::destroy();
        Pivra::PivraShutdown();
    }
    std::vector<LoggedLine> linesAt(const std::string& context) const
    {
        std::vector<LoggedLine> found;
        for (const LoggedLine& line : m_lines)
            if (line.context == context)
                found.push_back(line);
        return found;
    }

    std::vector<LoggedLine> m_lines;
    int m_flushes = 0;
};

} // namespace OvTest
