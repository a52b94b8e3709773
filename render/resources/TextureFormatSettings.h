#pragma once
// The settings file of a texture ("name.txt" beside it, a folder's
// "TextureInfo.txt" or the engine-wide "bin\TextureInfo.txt"): the pixel
// format and smallest mip size the texture manager converts a texture with,
// and five more keys that are only kept and written back.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CTextureFormatSettings
{
public:
    CTextureFormatSettings() { Reset(); }

    // Empty path, every value -1 (not given).
    void Reset();
    // The folder of the texture path, "/", its name without extension, ".txt".
    static CZQString GetSettingsPath(const char* texturePath);
    // Reads the settings file of the path; false when it is missing or does
    // not open. Keys the file does not give keep their values.
    bool Load(const char* path);
    // Writes the settings file of the path; for tools.
    bool Save(const char* path);
    // Creates or replaces the file at the record's path with the seven lines.
    bool Write();

    // The engine texture format code of textureformat; 0 when none.
    int32 GetEngineFormat() const;
    int32 GetD3D9Format() const;
    int32 GetDXGIFormat() const;

    CZQString path;
    int32 textureformat;
    int32 minmipmapsize;
    int32 mipmapfilter;
    int32 texturequality;
    int32 overwrite;
    int32 alphaborder;
    int32 alphamask;
};
