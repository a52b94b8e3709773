#pragma once
// The ground texture table of "GroundTextures.xml": per ground texture its
// splat order, texture files, mean colour and the replacement used below its
// mapping profile, and the flags the game sets at run time.

#include "platform/PlatformTypes.h"

#include <map>
#include <string>

class CEngineFile;

struct GroundTexture
{
    uint16 splatId = 0xFFFF;
    float meanColor[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    std::string diffuseTexture;
    std::string normalTexture;
    std::string parallaxTexture;
    uint8 mappingProfile = 0;
    uint16 mapToGuid = 0xFFFF;
    // Bit 0 hides the texture's layers, bit 1 draws them coloured.
    int32 flags = 0;
};

class CGroundTextureTable
{
public:
    // Replaces the table from the file; 1 when "GroundTextures" was found.
    int32 Load(const char* fileName);
    // The same from an open file.
    int32 Load(CEngineFile& file);
    const GroundTexture* Find(uint16 id) const;
    // At most two steps along the mappings of entries above the level.
    uint16 Resolve(uint16 id, int32 terrainLevel) const;
    int32 SetFlags(uint16 id, int32 flags);
    // The entry with the smallest splat id below 0xFFFF, the first among equal ones; 0 without one.
    uint16 GetBaseGroundTexture() const;

    const std::map<int32, GroundTexture>& GetEntries() const { return m_Entries; }
    float GetTextureScale() const { return m_TextureScale; }
    int32 GetColoredSplatCount() const { return m_ColoredSplatCount; }

private:
    std::map<int32, GroundTexture> m_Entries;
    float m_TextureScale = 4.0f;
    int32 m_ColoredSplatCount = 0;
};
