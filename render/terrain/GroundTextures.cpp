/*
 * Reads the ground texture table from XML into an ordered map and answers lookups on it. The path
 * overload opens the file and hands it to the other one, which parses it; both empty the table
 * first, so a failed load leaves no entries behind. Resolve builds on the plain lookup to follow
 * replacements for a terrain level. Flags are not read from the file, so they start at 0 after a
 * load, and SetFlags keeps the count of coloured entries in step with them.
 */
#include "render/terrain/GroundTextures.h"

#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/files/EngineFile.h"

#include <cstdlib>

namespace
{
bool HasText(const CXMLNode* node)
{
    const char* text = node ? node->GetValueText() : nullptr;
    return text && *text;
}

// The standard decimal conversions: text that is no number reads as 0.
int64 IntegerOf(const CXMLNode* node) { return HasText(node) ? std::strtoll(node->GetValueText(), nullptr, 10) : 0; }
float FloatOf(const CXMLNode* node) { return HasText(node) ? std::strtof(node->GetValueText(), nullptr) : 0.0f; }
} // namespace

int32 CGroundTextureTable::Load(const char* fileName)
{
    m_Entries.clear();
    m_ColoredSplatCount = 0;
    CEngineFile file;
    if (!fileName || !file.OpenA(fileName, ENGINEFILE_READ))
        return 0;
    return Load(file);
}

int32 CGroundTextureTable::Load(CEngineFile& file)
{
    m_Entries.clear();
    m_ColoredSplatCount = 0;
    CInOut archive;
    if (!archive.Open(&file, true, false, false) || !archive.HasElement("GroundTextures"))
        return 0;
    archive.BeginElement("GroundTextures");
    // The scale goes back to 4 when the table has no TextureScale text; a load that fails earlier
    // keeps the previous scale.
    m_TextureScale = 4.0f;
    if (const CXMLNode* scale = archive.FindCurrentChild("TextureScale"); HasText(scale))
        m_TextureScale = FloatOf(scale);
    archive.ForEachChild([&](const CZQString&) {
        const auto child = [&](const char* name) { return archive.FindCurrentChild(name); };
        CXMLNode* guid = child("GUID");
        CXMLNode* splat = child("SplatID");
        // GUID and SplatID are both needed; a child that lacks one of them adds no entry.
        if (!HasText(guid) || !HasText(splat))
            return true;
        GroundTexture entry;
        entry.splatId = uint16(IntegerOf(splat));
        if (CXMLNode* node = child("DiffuseTexture"))
            archive.SerializeNodeText(node, entry.diffuseTexture, true);
        if (CXMLNode* node = child("NormalTexture"))
            archive.SerializeNodeText(node, entry.normalTexture, true);
        if (CXMLNode* node = child("ParallaxTexture")) {
            archive.SerializeNodeText(node, entry.parallaxTexture, true);
        } else if (const size_t at = entry.normalTexture.find("norm"); at != std::string::npos) {
            // Only the first "norm" in the name is replaced and the rest is kept: stone_norm.dds
            // gives stone_height.dds.
            entry.parallaxTexture = entry.normalTexture.substr(0, at) + "height" + entry.normalTexture.substr(at + 4);
        }
        if (const CXMLNode* colour = child("MeanColor")) {
            const CXMLNode* r = colour->FindChild("R");
            const CXMLNode* g = colour->FindChild("G");
            const CXMLNode* b = colour->FindChild("B");
            // The channels run from 0 to 255 and are scaled by 1/255, so 51 becomes 0.2. With a
            // channel missing the default colour stays whole.
            if (r && g && b) {
                entry.meanColor[0] = FloatOf(r) * 0.003921569f;
                entry.meanColor[1] = FloatOf(g) * 0.003921569f;
                entry.meanColor[2] = FloatOf(b) * 0.003921569f;
            }
        }
        if (const CXMLNode* node = child("MappingProfile"))
            entry.mappingProfile = uint8(IntegerOf(node));
        if (const CXMLNode* node = child("MapToGUID"))
            entry.mapToGuid = uint16(IntegerOf(node));
        // A repeated GUID keeps the first entry.
        m_Entries.emplace(int32(IntegerOf(guid)), std::move(entry));
        return true;
    });
    archive.EndElement("GroundTextures");
    return 1;
}

const GroundTexture* CGroundTextureTable::Find(uint16 id) const
{
    const auto found = m_Entries.find(int32(id));
    return found == m_Entries.end() ? nullptr : &found->second;
}

uint16 CGroundTextureTable::Resolve(uint16 id, int32 terrainLevel) const
{
    // The limit of two steps also ends mappings that form a ring. At level 1, an id of profile 3
    // mapped to one of profile 1 takes one step and stops there. The id returned may have no
    // entry, so it has to be looked up again.
    for (int32 step = 0; step < 2; ++step) {
        const GroundTexture* entry = Find(id);
        if (!entry || entry->mappingProfile <= terrainLevel || entry->mapToGuid == 0xFFFF)
            break;
        id = entry->mapToGuid;
    }
    return id;
}

int32 CGroundTextureTable::SetFlags(uint16 id, int32 flags)
{
    const auto found = m_Entries.find(int32(id));
    if (found == m_Entries.end())
        return 0;
    // Only a change of bit 1 moves the count, so setting the same flags twice counts once.
    const bool was = found->second.flags & 2;
    const bool is = flags & 2;
    m_ColoredSplatCount += int32(is) - int32(was);
    found->second.flags = flags;
    return 1;
}

uint16 CGroundTextureTable::GetBaseGroundTexture() const
{
    int32 best = 0;
    uint16 bestSplat = 0xFFFF;
    for (const auto& [guid, entry] : m_Entries)
        if (entry.splatId < bestSplat) {
            bestSplat = entry.splatId;
            best = guid;
        }
    return uint16(best);
}
