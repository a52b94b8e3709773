/*
 * Reads and writes the small text file of key and number pairs that belongs to a texture, and
 * translates its format number for the engine, Direct3D 9 and DXGI. Load and Save both derive the
 * file name through GetSettingsPath and keep it in path, which Write uses. A value of -1 means not
 * given; it survives a load that lacks the key, is written out as it stands and finds no row in
 * the format table.
 */
#include "render/resources/TextureFormatSettings.h"

#include "engine/base/FilePath.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Longer tokens make the line count as malformed.
constexpr size_t kMaxToken = 259;

// One row holds the three codes of a single textureformat, which is the row's index, so rows must
// not be reordered. A 0 means that there is no code for that side.
struct SFormatRow
{
    int32 m_D3D9;
    int32 m_DXGI;
    int32 m_Engine;
};

// By textureformat 0 to 19.
constexpr SFormatRow kFormats[] = {
    {0x31545844, 71, 6}, // DXT1
    {0x31545844, 71, 6}, // DXT1
    {0x33545844, 74, 7}, // DXT3: the engine has no code of its own, DXT5's
    {0x35545844, 77, 7}, // DXT5
    {26, 0, 0},          {25, 0, 0}, {23, 0, 0},
    {21, 28, 5},         // A8R8G8B8
    {20, 0, 0},          {24, 0, 0}, {41, 0, 0},
    {60, 51, 0},         {117, 0, 0},
    {28, 65, 8},         // A8
    {63, 31, 0},         {51, 0, 0},
    {114, 41, 11},       // R32F
    {116, 2, 15},        // A32B32G32R32F
    {113, 10, 14},       // A16B16G16R16F
    {50, 65, 8},         // L8
};
// Taken from the table itself, so an added row extends the accepted range.
constexpr int32 kFormatCount = static_cast<int32>(sizeof(kFormats) / sizeof(kFormats[0]));

const SFormatRow* FindFormat(int32 textureformat)
{
    // The lower bound also catches -1, the value of a key not given; the getters turn the null
    // into 0.
    return textureformat >= 0 && textureformat < kFormatCount ? &kFormats[textureformat] : nullptr;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next blank-separated token from pos; false when there is none.
bool NextToken(const char* text, size_t& pos, std::string& token)
{
    // The position stays behind the token just read, so calls can be chained: for "minmipmapsize
    // 4" the first call stops at 13 and the second one returns "4".
    while (text[pos] && IsBlank(text[pos]))
        ++pos;
    if (!text[pos])
        return false;
    const size_t start = pos;
    while (text[pos] && !IsBlank(text[pos]))
        ++pos;
    token.assign(text + start, pos - start);
    return true;
}
} // namespace

void CTextureFormatSettings::Reset()
{
    path = CZQString();
    textureformat = -1;
    minmipmapsize = -1;
    mipmapfilter = -1;
    texturequality = -1;
    overwrite = -1;
    alphaborder = -1;
    alphamask = -1;
}

CZQString CTextureFormatSettings::GetSettingsPath(const char* texturePath)
{
    CFilePath file(texturePath ? texturePath : "");
    // The folder as the caller named it (relative names stay relative, so
    // that archive members are found as well as loose files).
    CZQString result(file.GetFolder(false).c_str());
    // The folder is joined with "/" whatever its own separator at the end.
    while (result.GetLength() > 0 && (result.GetString()[result.GetLength() - 1] == '/' ||
                                      result.GetString()[result.GetLength() - 1] == '\\'))
        result = result.Left(result.GetLength() - 1);
    // A name without a folder stays relative.
    if (result.GetLength() > 0)
        result += "/";
    // The texture's own extension is dropped: "textures\stone.tga" leads to "textures/stone.txt".
    result += file.GetFileName(false).c_str();
    result += ".txt";
    return result;
}

bool CTextureFormatSettings::Load(const char* texturePath)
{
    // Set before the file is looked for, so after a failed load Write can still create the file at
    // this path.
    path = GetSettingsPath(texturePath);
    if (!FileExistsA(path.GetString(), 0))
        return false;
    CEngineFile file;
    if (!file.OpenA(path.GetString(), ENGINEFILE_READ))
        return false;
    struct SKey
    {
        const char* m_Name;
        int32* m_Value;
    };
    // The table points at this object's own members, so a match below writes straight into the
    // record.
    const SKey keys[] = {
        {"textureformat", &textureformat}, {"minmipmapsize", &minmipmapsize}, {"mipmapfilter", &mipmapfilter},
        {"texturequality", &texturequality}, {"overwrite", &overwrite},     {"alphaborder", &alphaborder},
        {"alphamask", &alphamask},
    };
    CZQString line;
    while (file.ReadLine(line)) {
        line.Trim();
        const char* text = line.GetString();
        size_t pos = 0;
        std::string key;
        std::string value;
        // A line needs a key and a value; further words on it are ignored, and an empty line is
        // passed over.
        if (!NextToken(text, pos, key) || !NextToken(text, pos, value))
            continue;
        if (key.size() > kMaxToken || value.size() > kMaxToken)
            continue;
        for (const SKey& entry : keys) {
            // The comparison is exact, including case, and unknown keys change nothing. When a key
            // occurs twice the later line wins, and a value that is not a number is stored as 0.
            if (key == entry.m_Name) {
                *entry.m_Value = static_cast<int32>(std::atol(value.c_str()));
                break;
            }
        }
    }
    file.Close();
    return true;
}

bool CTextureFormatSettings::Save(const char* texturePath)
{
    path = GetSettingsPath(texturePath);
    return Write();
}

bool CTextureFormatSettings::Write()
{
    CEngineFile file;
    if (!file.OpenA(path.GetString(), ENGINEFILE_WRITE))
        return false;
    // The names must stay the same as in Load's key table, or a written file would not read back.
    file.Printf("textureformat %d\n", textureformat);
    file.Printf("minmipmapsize %d\n", minmipmapsize);
    file.Printf("mipmapfilter %d\n", mipmapfilter);
    file.Printf("texturequality %d\n", texturequality);
    file.Printf("overwrite %d\n", overwrite);
    file.Printf("alphaborder %d\n", alphaborder);
    file.Printf("alphamask %d\n", alphamask);
    // The result of closing is the answer, so a failure reported at that point reaches the caller.
    return file.Close();
}

int32 CTextureFormatSettings::GetEngineFormat() const
{
    // For example, textureformat 16 selects the R32F row: 11 here, 114 for Direct3D 9 and 41 for
    // DXGI.
    const SFormatRow* row = FindFormat(textureformat);
    return row ? row->m_Engine : 0;
}

int32 CTextureFormatSettings::GetD3D9Format() const
{
    const SFormatRow* row = FindFormat(textureformat);
    return row ? row->m_D3D9 : 0;
}

int32 CTextureFormatSettings::GetDXGIFormat() const
{
    const SFormatRow* row = FindFormat(textureformat);
    return row ? row->m_DXGI : 0;
}
