// libFuzzer target: the resource archive reader on arbitrary bytes: header,
// directory, every member's unpacking, and loading the image for a rewrite.

#include "engine/files/ResourceArchive.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemorySource source(data, size);
    CResourceArchive archive;
    if (archive.Parse(source, nullptr)) {
        std::vector<BYTE> bytes;
        for (const SResArchiveEntry& entry : archive.GetEntries()) {
            CResourceArchive::ReadEntryData(source, entry, bytes);
        }
    }
    CResourceArchiveWriter writer;
    if (writer.LoadFrom(source)) {
        std::vector<BYTE> image;
        writer.BuildImage(image, false);
    }
    return 0;
}
