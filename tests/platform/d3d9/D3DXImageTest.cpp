/*
 * Checks that image files held in memory become the right textures, and that surfaces can be saved
 * as files or copied to other surfaces. Most inputs are built in code: Flat makes a one-colour
 * picture that File encodes, and Dds puts a hand-written header before given payload bytes. The
 * tests pass such bytes to a D3DX call, read the texture back with ReadTextureLevel and compare it
 * with what went in. The last test reads real texture files named in a list instead, and picks the
 * creating call by the resource type found in each file.
 */
#include "D3D9TestSupport.h"

#include "platform/d3d9/D3DX9Image.h"
#include "platform/image/Image.h"

#include <cstring>
#include <fstream>
#include <sstream>

using namespace QuorTest;
namespace Image = Platform::Image;

namespace
{

using Bytes = std::vector<uint8>;

class D3DXImage : public D3D9Fixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the device is made. If making it fails, the ASSERT is a
        // fatal failure in SetUp, and the test body is not run.
        D3D9Fixture::SetUp();
        ASSERT_EQ(MakeDevice(Parameters(D3DFMT_UNKNOWN)), S_OK);
    }

    static Bytes File(const Image::CImage& image, Image::EFileFormat format)
    {
        Bytes bytes;
        // A failed write is reported, but the bytes are returned all the same, so the D3DX call
        // that follows will fail too.
        EXPECT_EQ(Image::WriteImage(image, format, bytes), Image::EResult::Ok);
        return bytes;
    }
};

// The texel must be four bytes in memory order, which for A8R8G8B8 is blue, green, red, alpha:
// {10, 20, 30, 255} is an opaque colour with red 30 and blue 10.
Image::CImage Flat(int32 width, int32 height, const Bytes& texel)
{
    Image::CImage image;
    image.m_Width = width;
    image.m_Height = height;
    image.m_Levels = 1;
    image.m_Format = Image::Format::A8R8G8B8;
    Bytes level;
    for (int32 i = 0; i < width * height; ++i)
        level.insert(level.end(), texel.begin(), texel.end());
    // The data holds one entry, the single level of a single face, to agree with m_Levels above.
    image.m_Data = {level};
    return image;
}

// Writes the lowest byte first, as DDS headers are stored: 0x1000 becomes 00 10 00 00.
void Put32(Bytes& out, uint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8(v >> (8 * i)));
}

// A DDS of A8R8G8B8 or DXT1 with its levels or six faces after the header.
Bytes Dds(int32 size, uint32 levels, bool dxt1, bool cube, const Bytes& payload)
{
    // The magic and the header together take 4 + 124 = 128 bytes, and the payload follows at once.
    // The words below must keep their number and order, as readers find the fields by offset.
    Bytes out = {'D', 'D', 'S', ' '};
    // The words are header size, flags, height, width, pitch, depth and level count. The flags
    // declare the fields that are filled in, the level count among them; pitch and depth stay 0.
    for (uint32 v : {124u, 0x1u | 0x2 | 0x4 | 0x1000 | 0x20000, uint32(size), uint32(size), 0u, 0u, levels})
        Put32(out, v);
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    // The pixel format block starts here with its own size, 32 bytes, made up of this word and the
    // seven that either branch writes.
    Put32(out, 32);
    if (dxt1) {
        // The code is packed so that its lowest byte is 'D', and Put32 therefore writes the
        // letters in reading order. Bit count and masks stay 0, since a compressed format has
        // none.
        for (uint32 v : {0x4u, uint32('D' | 'X' << 8 | 'T' << 16 | '1' << 24), 0u, 0u, 0u, 0u, 0u})
            Put32(out, v);
    } else {
        // The uncompressed form gives 32 bits for a texel and then the masks for red, green, blue
        // and alpha, which describe the same byte order that Flat uses.
        for (uint32 v : {0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
            Put32(out, v);
    }
    Put32(out, 0x1000);
    // A cube needs its own flag and one bit for each of the six faces, which together make 0xFC00.
    Put32(out, cube ? 0x200u | 0xFC00 : 0u);
    for (int i = 0; i < 3; ++i)
        Put32(out, 0);
    // For a cube the payload holds the full level chain of one face before the next face begins,
    // not level 0 of all the faces first.
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

} // namespace

TEST_F(D3DXImage, PictureWithAFullChainAskedGetsEveryLevel)
{
    Bytes png = File(Flat(64, 64, {10, 20, 30, 255}), Image::EFileFormat::PNG);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(png.data(), UINT(png.size()), &info), D3D_OK);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8); // written with its alpha
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(info.MipLevels, 1u);
    IDirect3DTexture9* made = nullptr;
    // Zero sizes take the picture's own, and zero levels ask for the full chain: 64, 32, 16, 8, 4,
    // 2 and 1 make seven.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_Device.get(), png.data(), UINT(png.size()), 0, 0, 0, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                  D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &made),
              D3D_OK);
    TRef<IDirect3DTexture9> texture(made);
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    Bytes last;
    // Level 6 is a single texel, so the whole level is four bytes. Averaging a flat picture can't
    // change its colour, so the original texel must survive all six reductions.
    ASSERT_EQ(ReadTextureLevel(texture.get(), 0, 6, last), S_OK);
    EXPECT_EQ(last, (Bytes{10, 20, 30, 255}));

    // A smaller request scales; DXT5 asked is made as DXT5.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_Device.get(), png.data(), UINT(png.size()), 32, 32, 1, 0,
                                                  D3DFMT_DXT5, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                  D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &made),
              D3D_OK);
    TRef<IDirect3DTexture9> small(made);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(small->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Format, D3DFMT_DXT5);
    EXPECT_EQ(small->GetLevelCount(), 1u);

    // Three bytes are too few for a header of a known image format, so the data itself must be
    // reported as bad, with an error other than the one for an invalid call.
    Bytes junk = {1, 2, 3};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(junk.data(), UINT(junk.size()), &info), D3DXERR_INVALIDDATA);
    IDirect3DCubeTexture9* cube = nullptr;
    // A PNG holds one flat picture and can't supply six faces, so the call has to be refused and
    // the pointer left null.
    EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(m_Device.get(), png.data(), UINT(png.size()), 0, 1, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                      D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &cube),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(cube, nullptr);
}

TEST_F(D3DXImage, DdsKeepsItsStoredLevelsByteForByte)
{
    // DXT1 16 x 16, 5 levels, each block its own bytes.
    Bytes blocks;
    for (int level = 0; level < 5; ++level) {
        // The levels are 16, 8, 4, 2 and 1 texels wide, which gives 4, 2, 1, 1 and 1 blocks
        // across. The lower bound of 1 is needed because DXT1 stores a whole 4 x 4 block even for
        // the two smallest levels.
        int count = std::max(1, (16 >> level) / 4);
        for (int i = 0; i < count * count; ++i)
            blocks.insert(blocks.end(), {uint8(level * 16 + i), 0x1F, uint8(level), 0xF8, 0x55, 0xAA, 0x55, 0xAA});
    }
    Bytes dds = Dds(16, 5, true, false, blocks);
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* made = nullptr;
    // With the format left unknown the file's own DXT1 is kept. Decoding and compressing again
    // could alter the blocks, so equal bytes show that the stored data was passed on as it is.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_Device.get(), dds.data(), UINT(dds.size()), 0, 0, 5, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                  D3DX_FILTER_LINEAR, 0, &info, nullptr, &made),
              D3D_OK);
    TRef<IDirect3DTexture9> texture(made);
    EXPECT_EQ(info.MipLevels, 5u);
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    ASSERT_EQ(texture->GetLevelCount(), 5u);
    size_t offset = 0;
    for (UINT level = 0; level < 5; ++level) {
        Bytes held;
        ASSERT_EQ(ReadTextureLevel(texture.get(), 0, level, held), S_OK);
        EXPECT_EQ(held, Bytes(blocks.begin() + std::ptrdiff_t(offset),
                              blocks.begin() + std::ptrdiff_t(offset + held.size())))
            << level;
        // Levels lie back to back, so each starts where the last one ended: 128, 32, 8, 8 and 8
        // bytes give the offsets 0, 128, 160, 168 and 176.
        offset += held.size();
    }

    // A cube of six colours: +X reads its own.
    Bytes faces;
    for (uint8 face = 0; face < 6; ++face)
        for (int i = 0; i < 4 * 4 + 2 * 2 + 1; ++i)
            faces.insert(faces.end(), {uint8(face * 30), 0, 200, 255});
    Bytes cubeFile = Dds(4, 3, false, true, faces);
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(m_Device.get(), cubeFile.data(), UINT(cubeFile.size()), 0,
                                                      D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr,
                                                      &cube),
              D3D_OK);
    TRef<IDirect3DCubeTexture9> cubeTexture(cube);
    EXPECT_EQ(cubeTexture->GetLevelCount(), 3u);
    // Face 3 shows that whole chains are stepped over: its data starts at 3 * 84 = 252 and has
    // blue 90. A reader that took level 0 of all faces first would look at 3 * 64 = 192 and find
    // face 2, with blue 60.
    for (UINT face : {0u, 3u}) {
        Bytes held;
        ASSERT_EQ(ReadTextureLevel(cubeTexture.get(), face, 0, held), S_OK);
        EXPECT_EQ(Bytes(held.begin(), held.begin() + 4), (Bytes{uint8(face * 30), 0, 200, 255}));
    }
}

TEST_F(D3DXImage, BackBufferSavesAsPngAndBmp)
{
    // The colour is written as alpha, red, green, blue: FF, 7F, 3F, FF. In memory the order is
    // reversed, so the texel searched for below is {255, 63, 127, 255}.
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF7F3FFF, 1.0f, 0), S_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    TRef<IDirect3DSurface9> surface(back);
    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_PNG, surface.get(), nullptr, nullptr), D3D_OK);
    // The bytes are copied out because the buffer owns its memory, and the pointer is no longer
    // valid after the Release below.
    Bytes png(static_cast<uint8*>(buffer->GetBufferPointer()),
              static_cast<uint8*>(buffer->GetBufferPointer()) + buffer->GetBufferSize());
    buffer->Release();
    Image::CImage image;
    ASSERT_EQ(Image::ReadImage(png.data(), png.size(), image), Image::EResult::Ok);
    ASSERT_EQ(image.m_Width, 64);
    ASSERT_EQ(image.m_Height, 64);
    size_t matching = 0;
    for (size_t i = 0; i + 3 < image.Level(0, 0).size(); i += 4)
        matching += Bytes(image.Level(0, 0).begin() + std::ptrdiff_t(i), image.Level(0, 0).begin() + std::ptrdiff_t(i + 4)) ==
                    Bytes{255, 63, 127, 255};
    // PNG keeps pixels exactly, so all 64 * 64 = 4096 of them must match, not just most.
    EXPECT_EQ(matching, 4096u);

    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_BMP, surface.get(), nullptr, nullptr), D3D_OK);
    const uint8* bmp = static_cast<uint8*>(buffer->GetBufferPointer());
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // The two BMP headers take 14 + 40 = 54 bytes. At 24 bits a row is 64 * 3 = 192 bytes, a
    // multiple of four that needs no padding, so the file has 12342 bytes.
    EXPECT_EQ(buffer->GetBufferSize(), 54u + 192 * 64);
    buffer->Release();
    EXPECT_EQ(D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_TGA, surface.get(), nullptr, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(D3DXImage, LoadSurfaceCopiesEqualSizesAndScalesOnlyWithAFilter)
{
    // Makes a square texture of one level in the managed pool, which can be locked and so filled
    // from the CPU.
    auto texture = [&](UINT size, D3DFORMAT format) {
        IDirect3DTexture9* made = nullptr;
        EXPECT_EQ(m_Device->CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, &made, nullptr), S_OK);
        return TRef<IDirect3DTexture9>(made);
    };
    TRef<IDirect3DTexture9> source = texture(4, D3DFMT_A8R8G8B8);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(source->LockRect(0, &locked, nullptr, 0), S_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Blue encodes the column and green the row, in steps of 60 up to 180, so a copied
            // texel tells where it came from.
            const uint8 texel[4] = {uint8(x * 60), uint8(y * 60), 255, 255};
            // Rows are stepped by the locked pitch, as the driver may make it larger than the 16
            // bytes that four texels need.
            std::memcpy(static_cast<uint8*>(locked.pBits) + y * locked.Pitch + x * 4, texel, 4);
        }
    ASSERT_EQ(source->UnlockRect(0), S_OK);
    TRef<IDirect3DTexture9> same = texture(4, D3DFMT_A8R8G8B8), other = texture(2, D3DFMT_A8R8G8B8);
    IDirect3DSurface9 *from = nullptr, *to = nullptr, *small = nullptr;
    ASSERT_EQ(source->GetSurfaceLevel(0, &from), S_OK);
    ASSERT_EQ(same->GetSurfaceLevel(0, &to), S_OK);
    ASSERT_EQ(other->GetSurfaceLevel(0, &small), S_OK);
    // GetSurfaceLevel returns a counted reference for each surface. These objects hold them to the
    // end of the test, while the raw pointers stay in use for the calls.
    TRef<IDirect3DSurface9> fromRef(from), toRef(to), smallRef(small);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
    Bytes copied, original;
    ASSERT_EQ(ReadTextureLevel(same.get(), 0, 0, copied), S_OK);
    ASSERT_EQ(ReadTextureLevel(source.get(), 0, 0, original), S_OK);
    EXPECT_EQ(copied, original);
    // Without a filter the 4 x 4 source can't be fitted to a 2 x 2 target, so the call must fail
    // instead of cropping or scaling.
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(small, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(small, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_POINT, 0),
              D3D_OK);
    Bytes scaled;
    ASSERT_EQ(ReadTextureLevel(other.get(), 0, 0, scaled), S_OK);
    // Point takes texels (1, 1), (3, 1), (1, 3), (3, 3).
    EXPECT_EQ(Bytes(scaled.begin(), scaled.begin() + 4), (Bytes{60, 60, 255, 255}));
    // The target texel's centre decides: (1 + 0.5) * 4 / 2 = 3 picks source column and row 3, with
    // the value 3 * 60 = 180. The first texel in the same way gives 0.5 * 2 = 1, and so 60.
    EXPECT_EQ(Bytes(scaled.end() - 4, scaled.end()), (Bytes{180, 180, 255, 255}));
}

TEST_F(D3DXImage, EveryBundledTextureLoads)
{
    std::ifstream list(QUOR_TEXTURE_LIST);
    ASSERT_TRUE(list);
    std::vector<std::string> files;
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The path is the first field of the line. It ends at white space, so a path in the list
        // can't contain any; what follows it is read as options.
        std::istringstream fields(line);
        std::string path;
        fields >> path;
        files.push_back(path);
        // A line with this option stands for four files: the path itself and three more with a
        // number before the extension. From "a/b.dds" come "a/b_0.dds", "a/b_1.dds" and
        // "a/b_2.dds", whatever the extension of the listed path was.
        if (line.find(" variants") != std::string::npos)
            for (int quality = 0; quality < 3; ++quality)
                files.push_back(path.substr(0, path.rfind('.')) + "_" + std::to_string(quality) + ".dds");
    }
    // An empty list would skip the loop below and pass without having loaded anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        // Adds the path to each failure message inside the loop, which otherwise wouldn't say
        // which texture was at fault.
        SCOPED_TRACE(path);
        std::ifstream file(std::string(QUOR_GAME_DIR) + "/" + path, std::ios::binary);
        ASSERT_TRUE(file);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a vector.
        Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), D3D_OK);
        // The three texture kinds share this base, so a single Release after the branches serves
        // them all.
        IUnknown9* made = nullptr;
        HRESULT result;
        if (info.ResourceType == D3DRTYPE_CUBETEXTURE) {
            IDirect3DCubeTexture9* cube = nullptr;
            result = D3DXCreateCubeTextureFromFileInMemoryEx(m_Device.get(), bytes.data(), UINT(bytes.size()), 0,
                                                             D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                             D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr,
                                                             nullptr, &cube);
            made = cube;
        } else if (info.ResourceType == D3DRTYPE_VOLUMETEXTURE) {
            IDirect3DVolumeTexture9* volume = nullptr;
            result = D3DXCreateVolumeTextureFromFileInMemoryEx(m_Device.get(), bytes.data(), UINT(bytes.size()), 0, 0,
                                                               0, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                               D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr,
                                                               nullptr, &volume);
            made = volume;
        } else {
            IDirect3DTexture9* texture = nullptr;
            result = D3DXCreateTextureFromFileInMemoryEx(m_Device.get(), bytes.data(), UINT(bytes.size()), 0, 0,
                                                         D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                         D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr,
                                                         &texture);
            made = texture;
        }
        EXPECT_EQ(result, D3D_OK);
        // A failed creation is only noted by the EXPECT above and the loop goes on, so the pointer
        // may still be null here.
        if (made)
            made->Release();
    }
    // The mip visualisation keeps its seven coloured levels: level 1 is green.
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/data/graphics/effects/mipmapvisualization/mipmapvisualization.dds",
                       std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_Device.get(), bytes.data(), UINT(bytes.size()), 0, 0,
                                                  D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                  D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr,
                                                  &texture),
              D3D_OK);
    TRef<IDirect3DTexture9> held(texture);
    ASSERT_EQ(held->GetLevelCount(), 7u);
    Bytes level;
    // Level 1 is read because it tells stored levels from generated ones: a level made by
    // shrinking level 0 would carry the colour of level 0, not its own green.
    ASSERT_EQ(ReadTextureLevel(held.get(), 0, 1, level), S_OK);
    EXPECT_EQ(Bytes(level.begin(), level.begin() + 4), (Bytes{0, 255, 0, 255}));
}
