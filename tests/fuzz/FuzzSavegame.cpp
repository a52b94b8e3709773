// libFuzzer target: the savegame section of a world (every object's own
// savegame part, the HID tables, messages and owner records) on arbitrary
// bytes, text or binary as the first byte says. What a load keeps must come
// back from its own save unchanged.

#include "FuzzWorldCommon.h"

#include "engine/base/InOut.h"

#include "../engine/base/InOutTestStream.h"

#include <cstdint>
#include <string>

namespace
{

void ReadSection(const std::vector<BYTE>& bytes, bool binary, CGOPManager& manager)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary) || !archive.BeginElement("World"))
        return;
    manager.SerializeObjects(archive, true);
    archive.EndElement("World");
}

std::vector<BYTE> WriteSection(CGOPManager& manager, bool binary)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        if (!archive.Open(&file, false, true, binary))
            std::abort();
        archive.BeginElement("World");
        manager.SerializeObjects(archive, true);
        archive.EndElement("World");
    }
    return file.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzWorld::Prepare();
    const bool binary = (data[0] & 1) != 0;
    const std::vector<BYTE> input(data + 1, data + size);

    FuzzWorld::CGameManager loaded;
    loaded.SetWorldSize(64, 64);
    ReadSection(input, binary, loaded);
    const std::vector<FuzzWorld::ObjectImage> images = FuzzWorld::ImagesOf(loaded);
    const std::vector<BYTE> saved = WriteSection(loaded, binary);

    FuzzWorld::CGameManager again;
    again.SetWorldSize(64, 64);
    ReadSection(saved, binary, again);
    if (FuzzWorld::ImagesOf(again) != images || again.PeekNextObjectID() != loaded.PeekNextObjectID() ||
        WriteSection(again, binary) != saved)
        std::abort();
    return 0;
}
