// libFuzzer target: arbitrary bytes as a map's info record ("MapInfo.xml",
// the document "WorldInfo" the map lists read), through the text archive as
// a container entry is read. A record that reads must write and read back
// to the same values.

#include "FuzzSupport.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "world/WorldInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool ReadInfo(const std::string& path, CWorldInfo& info)
{
    CEngineFile file;
    if (!file.OpenA(path.c_str(), ENGINEFILE_READ))
        return false;
    CInOut ar;
    return ar.Open(&file, true, true, false) && HasDocument(ar) && info.Serialize(ar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzSupport::WriteInput("MapInfo.xml", data, size);
    CWorldInfo info;
    if (!ReadInfo(path, info))
        return 0;
    const std::string again = (FuzzSupport::Folder() / "MapInfoAgain.xml").string();
    {
        CEngineFile file;
        if (!file.OpenA(again.c_str(), ENGINEFILE_WRITE))
            std::abort();
        {
            CInOut ar;
            if (!ar.Open(&file, false, true, false) || !info.Serialize(ar))
                std::abort();
        }
        file.Close();
    }
    CWorldInfo back;
    if (!ReadInfo(again, back) || !(back.Name == info.Name) || !(back.UserImage == info.UserImage) ||
        back.Difficulty != info.Difficulty)
        std::abort();
    return 0;
}
