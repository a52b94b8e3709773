#pragma once
// The sink for compile messages. Every module gets the shared default unless
// it is given another; the default writes each message to the engine log, so
// a script that fails to compile is visible there.

#include "platform/PlatformTypes.h"

#include <string>

class CCSLOutput {
public:
    // Longest message text; longer ones are cut.
    static constexpr int32 MESSAGE_SIZE = 512;

    CCSLOutput() = default;
    virtual ~CCSLOutput() = default;

    // printf-style messages, without and with the source line they concern.
    virtual void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void Print(int32 line, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The script file the following messages concern ("Attack.csl").
    void SetFileName(const char* name) { m_FileName = name ? name : ""; }
    const std::string& GetFileName() const { return m_FileName; }

    // The shared default, alive for the whole program.
    static CCSLOutput* GetDefault();

private:
    std::string m_FileName;
};
