#pragma once
// Ground texture tables written for a test.

#include "tests/render/TestFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace QuorTest
{

// A ground texture table file in folder: one entry per {id, splat id, mapping
// profile, mapped id} (a mapped id of 0xFFFF maps nowhere); the file's path.
struct SGroundTextureEntry
{
    int32 id;
    int32 splat;
    int32 profile = 0;
    int32 mapTo = 0xFFFF;
};
inline std::string WriteGroundTextureTable(const std::filesystem::path& folder,
                                           const std::vector<SGroundTextureEntry>& entries)
{
    std::string text = "<GroundTextures>\n";
    for (const SGroundTextureEntry& e : entries)
        text += "<Texture><GUID>" + std::to_string(e.id) + "</GUID><SplatID>" + std::to_string(e.splat) +
                "</SplatID><MappingProfile>" + std::to_string(e.profile) + "</MappingProfile><MapToGUID>" +
                std::to_string(e.mapTo) + "</MapToGUID></Texture>\n";
    text += "</GroundTextures>\n";
    const std::filesystem::path file = folder / "GroundTextures.xml";
    WriteTextFile(file, text);
    return file.string();
}

} // namespace QuorTest
