/*
 * Formats compile messages into a fixed buffer on the stack and passes them to the engine log.
 * Both Print overloads share one formatter, and the one with a line number also names the script
 * file set beforehand.
 */
#include "csl/CSLOutput.h"

#include "engine/services/Logger.h"

#include <cstdarg>
#include <cstdio>

namespace
{

// A missing format prints an empty message.
void FormatMessage(char (&text)[CCSLOutput::MESSAGE_SIZE], const char* format, va_list args)
{
    // The buffer size includes the terminator, so a 600-character message keeps its first 511
    // characters.
    if (format != nullptr)
        std::vsnprintf(text, sizeof(text), format, args);
    else
        text[0] = '\0';
}

} // namespace

void CCSLOutput::Print(const char* format, ...)
{
    char text[MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    FormatMessage(text, format, args);
    va_end(args);
    CLogger::GetInstance()->Log("CSL", "Output", "Message", text);
}

void CCSLOutput::Print(int32 line, const char* format, ...)
{
    char text[MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    FormatMessage(text, format, args);
    va_end(args);
    CLogger::GetInstance()->Printf("CSL", "Output", "Message", "%s line %d: %s", m_FileName.c_str(), line, text);
}

CCSLOutput* CCSLOutput::GetDefault()
{
    // Never destroyed, so modules torn down at exit can still print.
    static CCSLOutput* s_Default = new CCSLOutput();
    return s_Default;
}
