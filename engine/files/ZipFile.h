#pragma once
// Compressed single files (savegame worlds, maps, islands): "ZZZZ", the
// unpacked size as uint32 little-endian, then a zlib stream. A file without
// "ZZZZ" reads as its plain bytes, because generated maps are plain XML.
// Open flags beyond those of CEngineFile: bit 31 compresses what is written,
// RESFILE_SIGN appends a signature trailer, RESFILE_VERIFY refuses a file
// whose trailer is missing or wrong (both off while the loose-data flag is
// set). The whole content is held in memory between Open and Close.

#include "engine/files/EngineFile.h"

class CZipFile : public CEngineFile
{
public:
    // zlib level for written data; below 0 gives 0, above 9 gives 9.
    void SetCompressionLevel(int32 level);
    int32 GetCompressionLevel() const { return m_Level; }

    // Unpacks a "ZZZZ" image, or keeps plain bytes; false when damaged.
    static bool Unpack(std::vector<BYTE>& data);
    // Packs into a "ZZZZ" image.
    static bool Pack(std::vector<BYTE>& data, int32 level);

protected:
    bool WantsWholeContent(uint32 flags) const override;
    bool OnContentLoaded(std::vector<BYTE>& data) override;
    bool OnContentStoring(std::vector<BYTE>& data) override;

private:
    int32 m_Level = 6;
};
