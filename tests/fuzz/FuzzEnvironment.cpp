// libFuzzer target: arbitrary bytes as each of the six environment settings
// files (ambient map, surf, lake, river, sandbank, fogbank), read into the
// render layer's tables as the grid clipper loads them, and the ambient
// map's island defaults and global areas as the clipper reads them.

#include "FuzzSupport.h"

#include "Components2/GOP/GRIDClipper.h"
#include "al/ALEnvironment.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/MemoryLog.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = [] {
        CMemoryLog::Instance().SetLogFolder(FuzzSupport::Folder().string());
        return true;
    }();
    (void)s_Ready;
    const std::string path = FuzzSupport::WriteInput("settings.xml", data, size);
    CALEnvironment environment;
    environment.LoadAmbientSettings(path.c_str());
    environment.LoadSurfSettings(path.c_str());
    environment.LoadLakeSettings(path.c_str());
    environment.LoadRiverSettings(path.c_str());
    environment.LoadSandbankSettings(path.c_str());
    environment.LoadFogbankSettings(path.c_str());
    CEngineFile file;
    if (file.OpenA(path.c_str(), ENGINEFILE_READ)) {
        CInOut ar;
        if (ar.Open(&file, true, false, false)) {
            CGRIDClipper clipper(nullptr);
            clipper.ReadAmbientMapKeys(ar);
        }
    }
    return 0;
}
