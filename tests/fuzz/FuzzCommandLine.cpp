// libFuzzer target: the command line on arbitrary text: split into tokens,
// every value queried and every token applied as the start-up applies them
// (except the two switches that end the process). Tokens written back as a
// command line split into the same tokens.

#include "FuzzSupport.h"

#include "app/InitFile.h"
#include "app/MyCmd.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

bool EndsTheProcess(const CZQString& token)
{
    return token.CompareNoCase("/compilegui") == 0 || token.CompareNoCase("/getbuildinfo") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CInitFile* s_Settings = [] {
        CMemoryLog::Instance().SetLogFolder(FuzzSupport::Folder().string());
        FuzzSupport::EnterGameFolder();
        return new CInitFile;
    }();
    s_Settings->SetDefaults();

    const std::string text(reinterpret_cast<const char*>(data), size);
    CMyCmd line(nullptr, text.c_str());
    CZQString value;
    for (int32 kind = CMD_KIND_NONE; kind <= CMD_KIND_DISCOVERMAP; ++kind)
        line.QueryValue(kind, value);

    const std::vector<CZQString>& tokens = line.GetTokens();
    bool quoted = false;
    std::vector<const char*> arguments;
    for (const CZQString& token : tokens) {
        if (token.IsEmpty() || token.FindChar('"') >= 0)
            quoted = true;
        arguments.push_back(token.GetString());
    }
    if (!quoted) {
        CMyCmd again(nullptr, BuildCommandLineText(static_cast<int>(arguments.size()), arguments.data()).GetString());
        if (again.GetTokens() != tokens)
            std::abort();
    }

    for (const CZQString& token : tokens) {
        if (!EndsTheProcess(token))
            line.ParseParam(token);
    }
    CResFile::GetInstance()->UnmountAll();
    return 0;
}
