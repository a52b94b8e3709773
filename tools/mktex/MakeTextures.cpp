// quor_mktex: writes the data set's textures from their text description.
//   quor_mktex DESCRIPTION OUTPUT_FOLDER
// Each line of the description is one file:
//   PATH FILE WIDTH HEIGHT RECIPE ARGUMENTS... [variants]
// FILE is png, tga, A8R8G8B8, DXT1 or DXT5 (the last three DDS with a full
// chain). Colours are eight hex digits RRGGBBAA. Recipes:
//   flat C | split C C (left, right) | checker CELL C C | gradient C C (top
//   to bottom) | normal (128, 128, 255) | noise SEED CELL [C C] (grey value noise, or
//   tinted from the first colour to the second)
//   | alphanoise SEED CELL (the same noise in the alpha channel too, for
//   maps loaded as single-channel alpha) | tilenoise SEED CELL [C C] and
//   tilealphanoise SEED CELL (the same, tiling, see MakeTiledNoise)
//   | levels C... (level n flat in the n-th colour) | rows C... (equal
//   bands top to bottom, the n-th in the n-th colour) | sky ... (a
//   seamless sky cube, see MakeSky) | wavenormal ... (a tiling normal map
//   of waves, see MakeWaveNormal) | bar X WIDTH C C (a vertical bar of the
//   second colour from column X on over the first) | radial C C (the first
//   colour at the centre to the second at the inscribed circle and beyond)
//   | volume DEPTH SEED CELL (a volume of WIDTH x HEIGHT x DEPTH grey value
//   noise, trilinear between lattice values CELL texels apart; FILE must be
//   A8R8G8B8: an uncompressed DDS volume of one level)
// "variants" also writes PATH_0.dds, PATH_1.dds and PATH_2.dds at full,
// half and quarter size. Everything is computed: same description, same bytes.

#include "platform/image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Platform::Image;

namespace
{

struct SColour
{
    uint8 r, g, b, a;
};

bool ParseColour(const std::string& text, SColour& colour)
{
    if (text.size() != 8)
        return false;
    uint32 v = uint32(std::stoul(text, nullptr, 16));
    colour = {uint8(v >> 24), uint8(v >> 16), uint8(v >> 8), uint8(v)};
    return true;
}

CImage Blank(int32 width, int32 height, int32 faces, int32 levels)
{
    CImage image;
    image.m_Kind = faces == 6 ? EResourceType::CubeTexture : EResourceType::Texture;
    image.m_Width = width;
    image.m_Height = height;
    image.m_Faces = faces;
    image.m_Levels = levels;
    image.m_Format = Format::A8R8G8B8;
    for (int32 face = 0; face < faces; ++face)
        for (int32 level = 0; level < levels; ++level)
            image.m_Data.emplace_back(size_t(image.LevelWidth(level)) * size_t(image.LevelHeight(level)) * 4);
    return image;
}

void Put(std::vector<uint8>& level, int32 width, int32 x, int32 y, SColour c)
{
    uint8* p = level.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
}

// A hash of the lattice point: the noise's only source of values.
uint8 Lattice(uint32 seed, int32 x, int32 y)
{
    uint32 h = seed * 0x9E3779B1u ^ uint32(x) * 0x85EBCA77u ^ uint32(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return uint8(h >> 24);
}

// A lattice value of the volume noise: the slice mixed into the seed.
uint8 Lattice3(uint32 seed, int32 x, int32 y, int32 z)
{
    return Lattice(seed ^ (uint32(z) * 0x27D4EB2Fu), x, y);
}

// The lattice values at the eight corners of the cell at G, each weighted by
// the product of its low or high weight along each axis.
template <typename T>
T CornerSum(uint32 seed, const int32 (&g)[3], const T (&low)[3], const T (&high)[3])
{
    T sum = 0;
    for (int32 corner = 0; corner < 8; ++corner) {
        T weight = 1;
        int32 p[3];
        for (int32 k = 0; k < 3; ++k) {
            const bool up = (corner >> k) & 1;
            p[k] = g[k] + (up ? 1 : 0);
            weight *= up ? high[k] : low[k];
        }
        sum += weight * T(Lattice3(seed, p[0], p[1], p[2]));
    }
    return sum;
}

void Append32(std::vector<uint8>& out, uint32 value)
{
    for (int32 shift = 0; shift < 32; shift += 8)
        out.push_back(uint8(value >> shift));
}

// The noise volume as a DDS file: header with the depth flag and the volume
// capability, then the slices, each top row first, texels B, G, R, A.
bool MakeVolume(std::istringstream& args, int32 width, int32 height, std::vector<uint8>& out)
{
    int32 depth = 0, cell = 0;
    uint32 seed = 0;
    if (!(args >> depth >> seed >> cell) || depth < 1 || depth > 256 || cell < 1)
        return false;
    out.clear();
    Append32(out, 0x20534444u); // "DDS "
    Append32(out, 124);
    // CAPS, HEIGHT, WIDTH, PITCH, PIXELFORMAT, DEPTH.
    Append32(out, 0x1u | 0x2u | 0x4u | 0x8u | 0x1000u | 0x800000u);
    Append32(out, uint32(height));
    Append32(out, uint32(width));
    Append32(out, uint32(width) * 4);
    Append32(out, uint32(depth));
    Append32(out, 1);
    for (int32 i = 0; i < 11; ++i)
        Append32(out, 0);
    // Pixel format: 32-bit RGB with alpha.
    Append32(out, 32);
    Append32(out, 0x41);
    Append32(out, 0);
    Append32(out, 32);
    Append32(out, 0x00FF0000u);
    Append32(out, 0x0000FF00u);
    Append32(out, 0x000000FFu);
    Append32(out, 0xFF000000u);
    // A complex texture; the volume capability.
    Append32(out, 0x1000u | 0x8u);
    Append32(out, 0x200000u);
    Append32(out, 0);
    Append32(out, 0);
    Append32(out, 0);
    for (int32 z = 0; z < depth; ++z)
        for (int32 y = 0; y < height; ++y)
            for (int32 x = 0; x < width; ++x) {
                // Trilinear between lattice values, in integers.
                const int32 g[3] = {x / cell, y / cell, z / cell};
                const int64 high[3] = {x % cell, y % cell, z % cell};
                const int64 low[3] = {cell - high[0], cell - high[1], cell - high[2]};
                const int64 sum = CornerSum(seed, g, low, high);
                const uint8 v = uint8(sum / (int64(cell) * cell * cell));
                out.insert(out.end(), {v, v, v, uint8(255)});
            }
    return true;
}

// Smooth value noise in three dimensions, 0..1: trilinear between lattice
// values with a smoothstep weight, so that it has no creases.
float SmoothNoise3(uint32 seed, float x, float y, float z)
{
    const float p[3] = {x, y, z};
    int32 g[3];
    float f[3];
    for (int32 k = 0; k < 3; ++k) {
        const float floor = std::floor(p[k]);
        g[k] = int32(floor);
        const float t = p[k] - floor;
        f[k] = t * t * (3.0f - 2.0f * t);
    }
    const float low[3] = {1.0f - f[0], 1.0f - f[1], 1.0f - f[2]};
    return CornerSum(seed, g, low, f) / 255.0f;
}

// The direction of a cube face's texel, faces +X, -X, +Y, -Y, +Z, -Z with
// the first row at the top, as the cube samplers look them up.
void CubeDirection(int32 face, int32 x, int32 y, int32 width, int32 height, float (&d)[3])
{
    const float s = 2.0f * (float(x) + 0.5f) / float(width) - 1.0f;
    const float t = 2.0f * (float(y) + 0.5f) / float(height) - 1.0f;
    const float faces[6][3] = {{1.0f, -t, -s}, {-1.0f, -t, s}, {s, 1.0f, t},
                               {s, -1.0f, -t}, {s, -t, 1.0f},  {-s, -t, -1.0f}};
    const float length = std::sqrt(faces[face][0] * faces[face][0] + faces[face][1] * faces[face][1] +
                                   faces[face][2] * faces[face][2]);
    for (int32 k = 0; k < 3; ++k)
        d[k] = faces[face][k] / length;
}

SColour Mix(SColour a, SColour b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](uint8 from, uint8 to) { return uint8(std::lround(float(from) + (float(to) - float(from)) * t)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// The sky cube: every texel is computed from its direction alone, so the
// faces meet without seams. Upwards from the horizon colour to the zenith
// colour; soft clouds of value noise on the sphere, thinning towards the
// horizon; below the horizon the horizon colour darkens to the ground's.
//   sky SEED SCALE COVER HORIZON ZENITH CLOUD GROUND
// SCALE is the noise's lattice cells across the sphere's radius, COVER the
// share of the sky in cloud, in percent.
bool MakeSky(std::istringstream& args, int32 width, int32 height, CImage& image)
{
    uint32 seed = 0;
    int32 scale = 0, cover = 0;
    SColour horizon{}, zenith{}, cloud{}, ground{};
    std::string text[4];
    if (!(args >> seed >> scale >> cover >> text[0] >> text[1] >> text[2] >> text[3]) || scale < 1 || cover < 0 ||
        cover > 100 || !ParseColour(text[0], horizon) || !ParseColour(text[1], zenith) ||
        !ParseColour(text[2], cloud) || !ParseColour(text[3], ground) || width != height)
        return false;
    image = Blank(width, height, 6, 1);
    const float threshold = 1.0f - float(cover) / 100.0f;
    for (int32 face = 0; face < 6; ++face)
        for (int32 y = 0; y < height; ++y)
            for (int32 x = 0; x < width; ++x) {
                float d[3];
                CubeDirection(face, x, y, width, height, d);
                const float up = d[1];
                SColour c;
                if (up < 0.0f) {
                    c = Mix(horizon, ground, std::sqrt(-up) * 1.5f);
                } else {
                    // Blue deepens quickly above the horizon, so a flat view
                    // shows the gradient too.
                    c = Mix(horizon, zenith, std::pow(up, 0.3f));
                    // Two octaves: the cloud shapes and their ragged edges.
                    const float s = float(scale);
                    const float n = 0.7f * SmoothNoise3(seed, d[0] * s, d[1] * s, d[2] * s) +
                                    0.3f * SmoothNoise3(seed + 1, d[0] * s * 3.0f, d[1] * s * 3.0f, d[2] * s * 3.0f);
                    float amount = (n - threshold) / 0.2f;
                    amount = std::clamp(amount, 0.0f, 1.0f);
                    amount = amount * amount * (3.0f - 2.0f * amount);
                    // Clouds thin out just above the horizon, where the haze
                    // lies, so that a flat game view still shows some.
                    amount *= std::clamp((up - 0.02f) / 0.06f, 0.0f, 1.0f);
                    c = Mix(c, cloud, amount * 0.9f);
                }
                Put(image.Level(face, 0), width, x, y, c);
            }
    return true;
}

// Value noise whose lattice wraps at the picture's edges, so that it tiles:
// smoothstep between lattice values CELL texels apart, 0..1. CELL divides
// the width and the height.
float TiledNoise(uint32 seed, int32 cell, int32 width, int32 height, int32 x, int32 y)
{
    const int32 across = width / cell, down = height / cell;
    x = (x % width + width) % width;
    y = (y % height + height) % height;
    const int32 gx = x / cell, gy = y / cell;
    const float fx = float(x % cell) / float(cell), fy = float(y % cell) / float(cell);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int32 i, int32 j) { return float(Lattice(seed, i % across, j % down)) / 255.0f; };
    const float top = at(gx, gy) * (1.0f - sx) + at(gx + 1, gy) * sx;
    const float bottom = at(gx, gy + 1) * (1.0f - sx) + at(gx + 1, gy + 1) * sx;
    return top * (1.0f - sy) + bottom * sy;
}

// A normal map of waves: tiling value noise, the normal from its slopes,
// times STRENGTH/16.
//   wavenormal SEED CELL STRENGTH (CELL divides the width and the height)
bool MakeWaveNormal(std::istringstream& args, int32 width, int32 height, CImage& image)
{
    uint32 seed = 0;
    int32 cell = 0, strength = 0;
    if (!(args >> seed >> cell >> strength) || cell < 1 || width % cell != 0 || height % cell != 0 || strength < 0)
        return false;
    auto heightAt = [&](int32 x, int32 y) { return TiledNoise(seed, cell, width, height, x, y); };
    image = Blank(width, height, 1, 1);
    const float k = float(strength) / 16.0f * float(cell);
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            const float dx = (heightAt(x + 1, y) - heightAt(x - 1, y)) * 0.5f * k;
            const float dy = (heightAt(x, y + 1) - heightAt(x, y - 1)) * 0.5f * k;
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            auto encode = [](float v) { return uint8(std::lround((v * 0.5f + 0.5f) * 255.0f)); };
            Put(image.Level(0, 0), width, x, y, {encode(-dx / length), encode(-dy / length), encode(1.0f / length), 255});
        }
    return true;
}

// Tiling noise in two octaves (the second at half the cell, a third of the
// weight), from the first colour to the second; "tilealphanoise" writes the
// grey value noise into the alpha channel too.
//   tilenoise SEED CELL [C C] | tilealphanoise SEED CELL
// CELL is even and divides the width and the height.
bool MakeTiledNoise(std::istringstream& args, int32 width, int32 height, bool alpha, CImage& image)
{
    uint32 seed = 0;
    int32 cell = 0;
    if (!(args >> seed >> cell) || cell < 2 || cell % 2 != 0 || width % cell != 0 || height % cell != 0)
        return false;
    SColour a{0, 0, 0, 255}, b{255, 255, 255, 255};
    std::string first, second;
    if (args >> first && (alpha || !(args >> second) || !ParseColour(first, a) || !ParseColour(second, b)))
        return false;
    image = Blank(width, height, 1, 1);
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            const float n = (2.0f * TiledNoise(seed, cell, width, height, x, y) +
                             TiledNoise(seed + 1, cell / 2, width, height, x, y)) /
                            3.0f;
            SColour c = Mix(a, b, n);
            if (alpha)
                c.a = uint8(std::lround(n * 255.0f));
            Put(image.Level(0, 0), width, x, y, c);
        }
    return true;
}

bool Make(const std::string& recipe, std::istringstream& args, int32 width, int32 height, CImage& image,
          bool& hasChain)
{
    std::vector<SColour> colours;
    hasChain = false;
    auto colour = [&](SColour& c) {
        std::string text;
        return bool(args >> text) && ParseColour(text, c);
    };
    if (recipe == "sky")
        return MakeSky(args, width, height, image);
    if (recipe == "wavenormal")
        return MakeWaveNormal(args, width, height, image);
    if (recipe == "tilenoise" || recipe == "tilealphanoise")
        return MakeTiledNoise(args, width, height, recipe == "tilealphanoise", image);
    if (recipe == "levels") {
        SColour c;
        while (colour(c))
            colours.push_back(c);
        image = Blank(width, height, 1, int32(colours.size()));
        if (colours.empty() || int32(colours.size()) > FullChainLevels(width, height))
            return false;
        for (int32 level = 0; level < image.m_Levels; ++level)
            for (int32 y = 0; y < image.LevelHeight(level); ++y)
                for (int32 x = 0; x < image.LevelWidth(level); ++x)
                    Put(image.Level(0, level), image.LevelWidth(level), x, y, colours[size_t(level)]);
        hasChain = true;
        return true;
    }
    if (recipe == "rows") {
        SColour c;
        while (colour(c))
            colours.push_back(c);
        if (colours.empty() || int32(colours.size()) > height)
            return false;
        image = Blank(width, height, 1, 1);
        const int32 bands = int32(colours.size());
        for (int32 y = 0; y < height; ++y)
            for (int32 x = 0; x < width; ++x)
                Put(image.Level(0, 0), width, x, y, colours[size_t(y * bands / height)]);
        return true;
    }
    image = Blank(width, height, 1, 1);
    std::vector<uint8>& level = image.Level(0, 0);
    SColour a{}, b{};
    int32 cell = 1;
    uint32 seed = 0;
    int32 barX = 0;
    if (recipe == "flat") {
        if (!colour(a))
            return false;
        b = a;
    } else if (recipe == "normal") {
        a = b = {128, 128, 255, 255};
    } else if (recipe == "split" || recipe == "gradient" || recipe == "radial") {
        if (!colour(a) || !colour(b))
            return false;
    } else if (recipe == "checker") {
        if (!(args >> cell) || cell < 1 || !colour(a) || !colour(b))
            return false;
    } else if (recipe == "noise" || recipe == "alphanoise") {
        if (!(args >> seed >> cell) || cell < 1)
            return false;
        // Two colours tint the noise from the first to the second; without
        // them it runs from black to white.
        a = {0, 0, 0, 255};
        b = {255, 255, 255, 255};
        std::string first;
        if (args >> first && !(ParseColour(first, a) && colour(b)))
            return false;
    } else if (recipe == "bar") {
        if (!(args >> barX >> cell) || cell < 1 || !colour(a) || !colour(b))
            return false;
    } else {
        return false;
    }
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            SColour c = a;
            if (recipe == "split") {
                c = x < width / 2 ? a : b;
            } else if (recipe == "bar") {
                c = x >= barX && x < barX + cell ? b : a;
            } else if (recipe == "checker") {
                c = ((x / cell + y / cell) % 2) ? b : a;
            } else if (recipe == "gradient") {
                int32 t = height > 1 ? y * 255 / (height - 1) : 0;
                auto mix = [t](uint8 from, uint8 to) { return uint8((from * (255 - t) + to * t + 127) / 255); };
                c = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
            } else if (recipe == "radial") {
                // Distance of the texel centre from the image centre, in
                // 1/256 of the inscribed radius, in integers.
                const int64 dx = 2 * x + 1 - width, dy = 2 * y + 1 - height;
                const int64 radius = std::min(width, height);
                const int64 squared = (dx * dx + dy * dy) * 65536 / (radius * radius);
                int64 t = 0;
                while ((t + 1) * (t + 1) <= squared && t < 255)
                    ++t;
                auto mix = [t](uint8 from, uint8 to) { return uint8((from * (255 - t) + to * t + 127) / 255); };
                c = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
            } else if (recipe == "noise" || recipe == "alphanoise") {
                // Bilinear between lattice values, in integers.
                int32 gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
                int32 top = Lattice(seed, gx, gy) * (cell - fx) + Lattice(seed, gx + 1, gy) * fx;
                int32 bottom = Lattice(seed, gx, gy + 1) * (cell - fx) + Lattice(seed, gx + 1, gy + 1) * fx;
                const int32 t = (top * (cell - fy) + bottom * fy) / (cell * cell);
                auto mix = [t](uint8 from, uint8 to) { return uint8((from * (255 - t) + to * t + 127) / 255); };
                c = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), recipe == "alphanoise" ? uint8(t) : uint8(255)};
            }
            Put(level, width, x, y, c);
        }
    return true;
}

// 32-bit true colour, first row the top (the fallback icon set's form).
std::vector<uint8> WriteTGA(const CImage& image)
{
    std::vector<uint8> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32 v : {image.m_Width, image.m_Height}) {
        out.push_back(uint8(v));
        out.push_back(uint8(v >> 8));
    }
    out.push_back(32);
    out.push_back(0x28); // top-left origin, 8 alpha bits
    out.insert(out.end(), image.Level(0, 0).begin(), image.Level(0, 0).end());
    return out;
}

bool Save(const std::filesystem::path& path, const std::vector<uint8>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

bool WriteDds(CImage image, const std::string& format, bool hasChain, std::vector<uint8>& bytes)
{
    uint32 target = format == "DXT1" ? Format::DXT1 : format == "DXT5" ? Format::DXT5 : Format::A8R8G8B8;
    if (!hasChain && GenerateMips(image, 0) != EResult::Ok)
        return false;
    CImage converted;
    return ConvertImage(image, target, converted) == EResult::Ok && WriteDDSChain(converted, bytes) == EResult::Ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quor_mktex DESCRIPTION OUTPUT_FOLDER\n");
        return 2;
    }
    std::ifstream description(argv[1]);
    if (!description) {
        std::fprintf(stderr, "quor_mktex: cannot read %s\n", argv[1]);
        return 1;
    }
    std::filesystem::path output(argv[2]);
    std::string line;
    int lineNumber = 0;
    while (std::getline(description, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        bool variants = line.size() > 9 && line.compare(line.size() - 9, 9, " variants") == 0;
        if (variants)
            line.resize(line.size() - 9);
        std::istringstream args(line);
        std::string path, file, recipe;
        int32 width = 0, height = 0;
        CImage image;
        bool hasChain = false;
        bool made = bool(args >> path >> file >> width >> height >> recipe) && width > 0 && height > 0 &&
                    width <= 256 && height <= 256;
        std::vector<uint8> bytes;
        if (made && recipe == "volume") {
            if (variants || file != "A8R8G8B8" || !MakeVolume(args, width, height, bytes) || !Save(output / path, bytes)) {
                std::fprintf(stderr, "quor_mktex: line %d cannot be made: %s\n", lineNumber, line.c_str());
                return 1;
            }
            continue;
        }
        made = made && Make(recipe, args, width, height, image, hasChain);
        if (made) {
            if (file == "png")
                made = WriteImage(image, EFileFormat::PNG, bytes) == EResult::Ok;
            else if (file == "tga")
                bytes = WriteTGA(image);
            else
                made = WriteDds(image, file, hasChain, bytes);
        }
        if (!made || !Save(output / path, bytes)) {
            std::fprintf(stderr, "quor_mktex: line %d cannot be made: %s\n", lineNumber, line.c_str());
            return 1;
        }
        if (!variants)
            continue;
        std::filesystem::path stem = output / path;
        stem.replace_extension();
        for (int32 quality = 0; quality < 3; ++quality) {
            CImage scaled;
            if (ResizeImage(image, std::max(1, width >> quality), std::max(1, height >> quality), 1, EFilter::Linear,
                            scaled) != EResult::Ok ||
                !WriteDds(scaled, file == "png" || file == "tga" ? "A8R8G8B8" : file, false, bytes) ||
                !Save(stem.string() + "_" + std::to_string(quality) + ".dds", bytes)) {
                std::fprintf(stderr, "quor_mktex: line %d: variant %d cannot be made\n", lineNumber, quality);
                return 1;
            }
        }
    }
    return 0;
}
