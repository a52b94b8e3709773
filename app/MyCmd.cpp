/*
 * Splits the command line into tokens and applies them to the settings, the start map, the mounted
 * resource files and the game parameters. The constructor only splits; nothing takes effect until
 * ApplyAll, while QueryValue can read a single switch's value at any time without side effects.
 * ApplyAll feeds the tokens in order to ParseParam, which remembers the last switch in
 * m_PendingKind and reads the following tokens as its values. Two switches end the process instead
 * of returning.
 */
#include "app/MyCmd.h"

#include <cstdio>
#include <cstdlib>

#include "Game/GameCreateParameters.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "engine/files/ResFile.h"
#include "gui/core/GUICore.h"
#include "gui/managers/MenuManager.h"
#include "platform/MessageBox.h"

namespace
{

// Maps a switch name to its kind; several names may share one, as "/join" and "/connect" do.
struct SSwitchKind
{
    const char* m_Name;
    int32 m_Kind;
};

// "/script" has kind 1 only for QueryValue; "/novideo", "/compilegui" and
// "/getbuildinfo" take no value and are not listed.
const SSwitchKind kSwitchKinds[] = {
    {"/netcount", CMD_KIND_NETCOUNT},
    {"/client", CMD_KIND_CLIENT},
    {"/name", CMD_KIND_NAME},
    {"/ini", CMD_KIND_INI},
    {"/join", CMD_KIND_JOIN},
    {"/connect", CMD_KIND_JOIN},
    {"/quality", CMD_KIND_QUALITY},
    {"/playerinfos", CMD_KIND_PLAYERINFOS},
    {"/disasters", CMD_KIND_DISASTERS},
    {"/easymode", CMD_KIND_EASYMODE},
    {"/level", CMD_KIND_LEVEL},
    {"/randommap", CMD_KIND_RANDOMMAP},
    {"/campaign", CMD_KIND_CAMPAIGN},
    {"/scenario", CMD_KIND_SCENARIO},
    {"/zqa", CMD_KIND_ZQA},
    {"/benchmark", CMD_KIND_BENCHMARK},
    {"/benchmarkinitpath", CMD_KIND_BENCHMARKINITPATH},
    {"/benchmarkquality", CMD_KIND_BENCHMARKQUALITY},
    {"/benchmarkdxversion", CMD_KIND_BENCHMARKDXVERSION},
    {"/DemolitionReturn", CMD_KIND_DEMOLITIONRETURN},
    {"/InitialPeaceTreaty", CMD_KIND_INITIALPEACETREATY},
    {"/CorsairStrength", CMD_KIND_CORSAIRSTRENGTH},
    {"/StartWithKontor", CMD_KIND_STARTWITHKONTOR},
    {"/StartShips", CMD_KIND_STARTSHIPS},
    {"/StartCredit", CMD_KIND_STARTCREDIT},
    {"/StartHonour", CMD_KIND_STARTHONOUR},
    {"/StartItems", CMD_KIND_STARTITEMS},
    {"/DiscoverMap", CMD_KIND_DISCOVERMAP},
};

bool Is(const CZQString& token, const char* name)
{
    return token.CompareNoCase(name) == 0;
}

// "%d" of the value; a value that is no number gives 0.
int32 ReadDecimal(const CZQString& value)
{
    int number = 0;
    if (std::sscanf(value.GetString(), "%d", &number) != 1) {
        return 0;
    }
    return number;
}

void ShowBuildInfo()
{
    CZQStringW text;
    CMainControl::GetBuildCounterString(text);
    Platform::MessageBoxW(text.GetString(), u"BuildInfo", Platform::MB_OK);
}

// Whether the definition cache was written.
bool CompileGUI()
{
    // The core has to be created before GetInstance is asked for it, as this runs in place of the
    // normal start.
    CreateGUICore();
    CGUICore* core = CGUICore::GetInstance();
    CMenuManager* menus = core->GetMenuManager();
    const CZQString folder = g_InitFile != nullptr ? g_InitFile->m_GUIDefinitionFolder : CZQString();
    // Definitions are compiled only if the menu manager's Init succeeded; either failure gives
    // false.
    return menus->Init(folder, false, false) && menus->CompileDefinitions(true);
}

} // namespace

CMyCmd::CMyCmd(CGameApp* app, const char* commandLine) : m_App(app), m_PendingKind(CMD_KIND_NONE)
{
    ParseCommandLine(commandLine);
}

CMyCmd::~CMyCmd() = default;

// Replaces the earlier tokens. The appended space gives the last token a delimiter like the
// others. For /level "my map" the first token ends at the space; the second starts with a quote,
// so it runs to the next quote followed by a space and becomes my map, without quotes.
void CMyCmd::ParseCommandLine(const char* text)
{
    m_Tokens.clear();
    const CZQString original(text != nullptr ? text : "");
    const CZQString line = original + " ";
    int32 pos = 0;
    while (pos != -1) {
        const char* delimiter = " ";
        // The length test comes first because pos can stand past the end after the last delimiter.
        if (pos < line.GetLength() && line.GetAt(pos) == '"') {
            delimiter = "\" ";
            ++pos;
        }
        const int32 end = line.Find(delimiter, pos);
        CZQString token;
        if (end < 0) {
            // The rest of the line, without the space appended above.
            token = original.Mid(pos);
            pos = -1;
        } else {
            token = line.MidCount(pos, end - pos);
            pos = end + static_cast<int32>(std::char_traits<char>::length(delimiter));
        }
        // Repeated spaces yield empty tokens, which are dropped.
        if (!token.IsEmpty()) {
            m_Tokens.push_back(token);
        }
    }
}

// The first switch of the kind decides. If it is the last token, the result is false and value
// stays untouched. The next token is returned as it stands, even if it is a switch itself.
bool CMyCmd::QueryValue(int32 kind, CZQString& value) const
{
    for (size_t i = 0; i < m_Tokens.size(); ++i) {
        const int32 tokenKind = Is(m_Tokens[i], "/script") ? CMD_KIND_SCRIPT : KindOf(m_Tokens[i]);
        if (tokenKind != kind) {
            continue;
        }
        if (i + 1 >= m_Tokens.size()) {
            return false;
        }
        value = m_Tokens[i + 1];
        return true;
    }
    return false;
}

void CMyCmd::ApplyAll()
{
    for (const CZQString& token : m_Tokens) {
        ParseParam(token);
    }
}

// Compares without regard to case and gives CMD_KIND_NONE for anything unlisted, which is how
// ParseParam tells values from switches.
int32 CMyCmd::KindOf(const CZQString& token)
{
    for (const SSwitchKind& entry : kSwitchKinds) {
        if (Is(token, entry.m_Name)) {
            return entry.m_Kind;
        }
    }
    return CMD_KIND_NONE;
}

// Depends on the order of calls, because m_PendingKind carries over from one token to the next. It
// is not cleared after a value, so "/zqa a b" mounts both a and b. Tokens before the first switch,
// such as the program's own name, find no pending kind and are ignored.
void CMyCmd::ParseParam(const CZQString& token)
{
    if (Is(token, "/novideo")) {
        if (g_InitFile != nullptr) {
            g_InitFile->m_PlayVideos = 0;
        }
        return;
    }
    // Handled before the table lookup, although the table lists it too, so it acts at once and
    // leaves m_PendingKind alone.
    if (Is(token, "/benchmark")) {
        if (g_InitFile != nullptr) {
            g_InitFile->m_BenchmarkMode = 1;
            g_InitFile->m_RE_VSync = 0;
            g_InitFile->m_EnableSmoothLoading = 0;
            g_InitFile->m_VolumeSpeech = 0;
            g_InitFile->m_VolumeMsg = 0;
        }
        return;
    }
    if (Is(token, "/compilegui")) {
        // The exit code tells the caller the result: 0 for success, 1 for failure. Tokens after
        // this one are never applied.
        std::exit(CompileGUI() ? 0 : 1);
    }
    if (Is(token, "/getbuildinfo")) {
        ShowBuildInfo();
        std::exit(0);
    }
    // Every other switch only says what its values are; those without an
    // effect take their values out of the way of the switch before them.
    const int32 kind = Is(token, "/script") ? CMD_KIND_SCRIPT : KindOf(token);
    if (kind != CMD_KIND_NONE) {
        m_PendingKind = kind;
        return;
    }
    switch (m_PendingKind) {
    case CMD_KIND_LEVEL: {
        CZQString level(token);
        level.TrimSet("\"");
        CMainControl::SetStartMap(CZQStringW(level));
        break;
    }
    case CMD_KIND_ZQA:
        CResFile::GetInstance()->Mount(token.GetString());
        break;
    case CMD_KIND_BENCHMARKQUALITY:
        if (g_InitFile != nullptr) {
            g_InitFile->ApplyQualityPreset(ReadDecimal(token));
        }
        break;
    case CMD_KIND_DEMOLITIONRETURN:
        // The game-wide demolition refund mode (0 none, 1 half, 2 full).
        g_GameCreateParameters.m_DemolitionReturn = ReadDecimal(token);
        break;
    case CMD_KIND_BENCHMARKDXVERSION:
        if (g_InitFile != nullptr) {
            g_InitFile->m_DirectXVersion = ReadDecimal(token);
        }
        break;
    // For "/level a /name Bob", Bob ends up here and does not replace a as the start map.
    default:
        break;
    }
}

// Joins the arguments into one line that ParseCommandLine can split again. Quotes go only around
// arguments containing a space: game, /level and my map become game /level "my map". A null
// argument counts as empty and vanishes when the line is split.
CZQString BuildCommandLineText(int argc, const char* const* argv)
{
    CZQString line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) {
            line += ' ';
        }
        const CZQString argument(argv[i] != nullptr ? argv[i] : "");
        if (argument.FindChar(' ') >= 0) {
            line += '"';
            line += argument;
            line += '"';
        } else {
            line += argument;
        }
    }
    return line;
}
