// libFuzzer target: the settings file "Engine.ini" on arbitrary bytes, read
// the way the start-up reads it. What is read is saved; that file read and
// saved again must give the same bytes (a setting that does not survive a
// save is lost for the user).

#include "FuzzSupport.h"

#include "app/InitFile.h"
#include "engine/services/MemoryLog.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LoadAndSave(const std::string& path)
{
    CInitFile settings;
    settings.Load(CZQStringW(CZQString(path.c_str())), CZQStringW(u"absent/engine.ini"));
    if (!settings.Save())
        std::abort();
    return ReadAll(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = [] {
        CMemoryLog::Instance().SetLogFolder(FuzzSupport::Folder().string());
        return true;
    }();
    (void)s_Ready;
    const std::string path = FuzzSupport::WriteInput("Engine.ini", data, size);
    const std::string first = LoadAndSave(path);
    if (LoadAndSave(path) != first)
        std::abort();
    return 0;
}
