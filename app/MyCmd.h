#pragma once
// The command line. The start-up uses it twice: right after the settings
// object exists it asks for one value (the settings folder of
// "/benchmarkinitpath") before the settings file is read, and once the window
// and the timer are up it applies every token in order. Switches match
// without regard to case; a switch's values are the tokens that follow it
// until the next switch. "/compilegui" and "/getbuildinfo" end the process
// with exit code 0.

#include <vector>

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CGameApp;

// Argument kinds of the switches; a token that is no switch has kind 0.
enum ECmdKind : int32
{
    CMD_KIND_NONE = 0,
    CMD_KIND_SCRIPT = 1,
    CMD_KIND_NETCOUNT = 2,
    CMD_KIND_CLIENT = 3,
    CMD_KIND_NAME = 4,
    CMD_KIND_INI = 5,
    CMD_KIND_JOIN = 6,
    CMD_KIND_QUALITY = 7,
    CMD_KIND_PLAYERINFOS = 8,
    CMD_KIND_DISASTERS = 9,
    CMD_KIND_EASYMODE = 10,
    CMD_KIND_LEVEL = 11,
    CMD_KIND_RANDOMMAP = 12,
    CMD_KIND_CAMPAIGN = 13,
    CMD_KIND_SCENARIO = 14,
    CMD_KIND_ZQA = 15,
    CMD_KIND_BENCHMARK = 16,
    CMD_KIND_BENCHMARKINITPATH = 17,
    CMD_KIND_BENCHMARKQUALITY = 18,
    CMD_KIND_BENCHMARKDXVERSION = 19,
    CMD_KIND_DEMOLITIONRETURN = 20,
    CMD_KIND_INITIALPEACETREATY = 21,
    CMD_KIND_CORSAIRSTRENGTH = 22,
    CMD_KIND_STARTWITHKONTOR = 23,
    CMD_KIND_STARTSHIPS = 24,
    CMD_KIND_STARTCREDIT = 25,
    CMD_KIND_STARTHONOUR = 26,
    CMD_KIND_STARTITEMS = 27,
    CMD_KIND_DISCOVERMAP = 28,
};

class CMyCmd
{
public:
    // Splits the line into tokens; applies nothing yet.
    CMyCmd(CGameApp* app, const char* commandLine);
    virtual ~CMyCmd();
    CMyCmd(const CMyCmd&) = delete;
    CMyCmd& operator=(const CMyCmd&) = delete;

    // Rebuilds the tokens: single spaces separate, runs of spaces give no
    // empty tokens, and a token that starts with a double quote runs to the
    // next double quote followed by a space (both quotes dropped).
    void ParseCommandLine(const char* text);
    // The token after the first switch of that kind; false when there is no
    // such switch or it is the last token.
    bool QueryValue(int32 kind, CZQString& value) const;
    // ParseParam on every token in order.
    void ApplyAll();
    // Applies one token: a switch, or a value of the last switch seen.
    void ParseParam(const CZQString& token);
    // The argument kind of a switch token ("/script" excepted), 0 for others.
    static int32 KindOf(const CZQString& token);

    const std::vector<CZQString>& GetTokens() const { return m_Tokens; }
    int32 GetPendingKind() const { return m_PendingKind; }

private:
    CGameApp* m_App;
    int32 m_PendingKind;
    std::vector<CZQString> m_Tokens;
};

// The process's arguments as one command-line text, the way the game's
// original platform hands it over: separated by spaces, an argument that
// holds a space in double quotes.
CZQString BuildCommandLineText(int argc, const char* const* argv);
