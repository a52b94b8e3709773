// quor_mkmodel: writes the data set's models and animations from their text
// description.
//   quor_mkmodel DESCRIPTION OUTPUT_FOLDER
// One block per output file, lines of words, '#' to the end of a line a
// comment:
//   file PATH            starts a file (".model" or ".anim")
//   unit U               lengths of this file are multiplied by U
//   material NAME        a material of the file (also made by first use)
//   bone NAME PARENT X Y Z [AX AY AZ DEGREES [SCALE]]
//                        a bone of the file's skeleton, PARENT "-" for a root;
//                        the rest rotation as an axis and an angle
//   mesh NAME [skinned]  starts a mesh; skinned meshes carry bone members
//   box BONE X0 Y0 Z0 X1 Y1 Z1
//                        the current mesh's binding box of a bone it uses, in
//                        bone space, instead of the one computed from the
//                        bone's vertices
//   part RECIPE MATERIAL OPTIONS...
//                        a piece of the current mesh. Recipes: box (size),
//                        roof (size: a gable along z), cylinder and cone
//                        (radius, height, segments), sphere (radius,
//                        segments, rings), rock (sphere with seed and rough),
//                        grid (size x and y, cells nx ny: a quad grid facing -z),
//                        vertices (lines "v X Y Z" and "tri A B C" up to
//                        "end"). Options: size X Y Z | radius R | height H |
//                        segments N | rings N | cells NX NY | seed S | rough F
//                        | at X Y Z | turn AX AY AZ DEGREES | colour R G B A
//                        (bytes) | uv U V (every vertex of the part takes
//                        this texture coordinate: one point of a texture
//                        that several parts share) | bone NAME | blend A B AXIS FROM TO (the
//                        weight moves from bone A to bone B along axis x, y
//                        or z between the two coordinates)
//   paint X0 Y0 Z0 X1 Y1 Z1 colour R G B A [rise A1 AXIS]
//                        the colour of the current mesh's vertices inside the
//                        box (bounds included); with rise the alpha goes from
//                        A at the box's low end of axis x, y or z to A1 at its
//                        high end (a cloth's painted vertex flags)
//   model NAME MESH...   a model of the file's skeleton and these meshes
//   animation NAME SECONDS
//   key BONE SECONDS [pos X Y Z] [turn AX AY AZ DEGREES] [scale S]
// Every mesh has the vertex layout "p3n3g3b3c4t2" (bone weights and indices
// follow in skinned meshes); colours are written as (byte + 0.5) / 255, 255
// as 1, so that they stay in 0 to 1 and the import's truncation of x 255
// gives the byte back. Bone binding boxes are
// computed from each bone's vertices. Nothing reads the clock or a random
// source: the same description gives the same bytes.

#include "platform/D3DXMath.h"
#include "platform/granny/GrannyRuntime.h"
#include "platform/granny/GrannyWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct SVertex
{
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Normal;
    D3DXVECTOR2 Uv;
    D3DXVECTOR4 Colour{1, 1, 1, 1};
    uint8 Weights[4] = {255, 0, 0, 0};
    // Skeleton bone indices until the mesh is written.
    int32 Bones[4] = {0, 0, 0, 0};
};

struct SPart
{
    std::vector<SVertex> Vertices;
    // Triangles as vertex indices, outward faces counter-clockwise about
    // their normal ((B - A) x (C - A) points out).
    std::vector<uint32> Triangles;
};

struct SMeshBuild
{
    std::string Name;
    bool Skinned = false;
    std::vector<SVertex> Vertices;
    // Per triangle: three indices and the file's material index.
    std::vector<uint32> Triangles;
    std::vector<int32> TriangleMaterials;
    // Binding boxes given by bone: minimum, then maximum.
    std::map<int32, std::vector<float>> Boxes;
};

struct SFileBuild
{
    std::string Path;
    float Unit = 1.0f;
    SGrannyFileDesc Description;
    std::vector<SMeshBuild> Meshes;
    std::vector<SGrannyModelDesc> Models;
    std::vector<std::string> ModelMeshes;
};

[[noreturn]] void Fail(int32 line, const std::string& what)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

D3DXQUATERNION AxisAngle(float ax, float ay, float az, float degrees)
{
    D3DXQUATERNION q;
    D3DXVECTOR3 axis(ax, ay, az);
    if (D3DXVec3Length(&axis) == 0.0f || degrees == 0.0f)
        return D3DXQUATERNION(0, 0, 0, 1);
    D3DXVec3Normalize(&axis, &axis);
    D3DXQuaternionRotationAxis(&q, &axis, D3DXToRadian(degrees));
    return q;
}

// A hash of the seed and a lattice point: the rock generator's only source.
float Noise(uint32 seed, int32 a, int32 b)
{
    uint32 h = seed * 0x9E3779B1u ^ uint32(a) * 0x85EBCA77u ^ uint32(b) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return float(h >> 8) / float(1u << 24);
}

// A flat face: its corners as a fan, the normal from the first three.
void AddFace(SPart& part, std::initializer_list<D3DXVECTOR3> corners, std::initializer_list<D3DXVECTOR2> uvs)
{
    const D3DXVECTOR3* c = corners.begin();
    D3DXVECTOR3 ab = c[1] - c[0], ac = c[2] - c[0], n;
    D3DXVec3Cross(&n, &ab, &ac);
    D3DXVec3Normalize(&n, &n);
    const uint32 first = uint32(part.Vertices.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        SVertex v;
        v.Position = c[i];
        v.Normal = n;
        v.Uv = uvs.begin()[i];
        part.Vertices.push_back(v);
    }
    for (uint32 k = 1; k + 1 < uint32(corners.size()); ++k)
        part.Triangles.insert(part.Triangles.end(), {first, first + k, first + k + 1});
}

void AddQuad(SPart& part, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c, const D3DXVECTOR3& d)
{
    AddFace(part, {a, b, c, d}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
}

void AddTriangle(SPart& part, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    AddFace(part, {a, b, c}, {{0, 1}, {1, 1}, {0.5f, 0}});
}

// A box standing on y = 0, centred on x and z.
SPart Box(const D3DXVECTOR3& size)
{
    const float x = size.x / 2, y = size.y, z = size.z / 2;
    SPart part;
    AddQuad(part, {-x, 0, -z}, {-x, y, -z}, {x, y, -z}, {x, 0, -z});
    AddQuad(part, {x, 0, z}, {x, y, z}, {-x, y, z}, {-x, 0, z});
    AddQuad(part, {-x, 0, z}, {-x, y, z}, {-x, y, -z}, {-x, 0, -z});
    AddQuad(part, {x, 0, -z}, {x, y, -z}, {x, y, z}, {x, 0, z});
    AddQuad(part, {-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z});
    AddQuad(part, {-x, 0, z}, {-x, 0, -z}, {x, 0, -z}, {x, 0, z});
    return part;
}

// Two slopes meeting in a ridge along z at height size.y, and two gables.
SPart Roof(const D3DXVECTOR3& size)
{
    const float x = size.x / 2, y = size.y, z = size.z / 2;
    SPart part;
    AddQuad(part, {-x, 0, z}, {0, y, z}, {0, y, -z}, {-x, 0, -z});
    AddQuad(part, {x, 0, -z}, {0, y, -z}, {0, y, z}, {x, 0, z});
    AddTriangle(part, {-x, 0, -z}, {0, y, -z}, {x, 0, -z});
    AddTriangle(part, {x, 0, z}, {0, y, z}, {-x, 0, z});
    return part;
}

// A cylinder or, with a top radius of 0, a cone along y from 0 to height.
SPart Round(float radius, float top, float height, int32 segments)
{
    SPart part;
    auto ring = [&](float r, int32 i, float y) {
        const float angle = 2.0f * D3DX_PI * float(i % segments) / float(segments);
        return D3DXVECTOR3(r * std::cos(angle), y, r * std::sin(angle));
    };
    const float slope = (radius - top) / height;
    for (int32 i = 0; i < segments; ++i) {
        for (int32 k = 0; k < 2; ++k) {
            const int32 at = i + k;
            const float angle = 2.0f * D3DX_PI * float(at % segments) / float(segments);
            D3DXVECTOR3 n(std::cos(angle), slope, std::sin(angle));
            D3DXVec3Normalize(&n, &n);
            SVertex bottom;
            bottom.Position = ring(radius, at, 0);
            bottom.Normal = n;
            bottom.Uv = {float(at) / float(segments), 1};
            SVertex upper = bottom;
            upper.Position = ring(top, at, height);
            upper.Uv.y = 0;
            part.Vertices.push_back(bottom);
            part.Vertices.push_back(upper);
        }
        const uint32 b = uint32(part.Vertices.size()) - 4;
        // b: bottom i, b+1: top i, b+2: bottom i+1, b+3: top i+1.
        if (top > 0.0f)
            part.Triangles.insert(part.Triangles.end(), {b, b + 1, b + 3});
        part.Triangles.insert(part.Triangles.end(), {b, b + 3, b + 2});
        AddTriangle(part, ring(radius, i, 0), ring(radius, i + 1, 0), {0, 0, 0});
        if (top > 0.0f)
            AddTriangle(part, ring(top, i + 1, height), ring(top, i, height), {0, height, 0});
    }
    return part;
}

// A sphere about the origin; rough > 0 pushes every lattice point in or
// out by up to that fraction (the rock recipe).
SPart Sphere(float radius, int32 segments, int32 rings, uint32 seed, float rough)
{
    SPart part;
    auto point = [&](int32 ring, int32 segment) {
        const float theta = D3DX_PI * float(ring) / float(rings);
        const float phi = 2.0f * D3DX_PI * float(segment % segments) / float(segments);
        D3DXVECTOR3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        const int32 lattice = ring == 0 || ring == rings ? 0 : segment % segments;
        const float r = radius * (1.0f + rough * (2.0f * Noise(seed, ring, lattice) - 1.0f));
        return p * r;
    };
    for (int32 ring = 0; ring < rings; ++ring)
        for (int32 segment = 0; segment < segments; ++segment) {
            const D3DXVECTOR3 a = point(ring, segment), b = point(ring, segment + 1);
            const D3DXVECTOR3 c = point(ring + 1, segment + 1), d = point(ring + 1, segment);
            if (ring == 0)
                AddTriangle(part, a, c, d);
            else if (ring == rings - 1)
                AddTriangle(part, a, b, d);
            else
                AddQuad(part, a, b, c, d);
        }
    // Smooth shading for the round ones, the faces' own for the rocks.
    if (rough == 0.0f)
        for (SVertex& v : part.Vertices)
            D3DXVec3Normalize(&v.Normal, &v.Position);
    return part;
}

// A grid of quads in the x-y plane from (0, 0) to size, facing -z.
SPart Grid(float width, float height, int32 nx, int32 ny)
{
    SPart part;
    for (int32 j = 0; j <= ny; ++j)
        for (int32 i = 0; i <= nx; ++i) {
            SVertex v;
            v.Position = {width * float(i) / float(nx), height * float(j) / float(ny), 0};
            v.Normal = {0, 0, -1};
            v.Uv = {float(i) / float(nx), 1.0f - float(j) / float(ny)};
            part.Vertices.push_back(v);
        }
    for (int32 j = 0; j < ny; ++j)
        for (int32 i = 0; i < nx; ++i) {
            const uint32 a = uint32(j * (nx + 1) + i), b = a + 1, c = a + uint32(nx) + 2, d = a + uint32(nx) + 1;
            part.Triangles.insert(part.Triangles.end(), {a, c, b, a, d, c});
        }
    return part;
}

// Puts every triangle's winding in line with its vertices' normals.
void OrientTriangles(SPart& part)
{
    for (size_t t = 0; t + 2 < part.Triangles.size(); t += 3) {
        const SVertex& a = part.Vertices[part.Triangles[t]];
        const SVertex& b = part.Vertices[part.Triangles[t + 1]];
        const SVertex& c = part.Vertices[part.Triangles[t + 2]];
        D3DXVECTOR3 ab = b.Position - a.Position, ac = c.Position - a.Position, n;
        D3DXVec3Cross(&n, &ab, &ac);
        const D3DXVECTOR3 normals = a.Normal + b.Normal + c.Normal;
        if (D3DXVec3Dot(&n, &normals) < 0.0f)
            std::swap(part.Triangles[t + 1], part.Triangles[t + 2]);
    }
}

class CDescriptionReader
{
public:
    explicit CDescriptionReader(std::istream& in) : m_In(in) {}

    std::vector<SFileBuild> Read()
    {
        std::string text;
        while (NextLine(text)) {
            std::istringstream words(text);
            std::string word;
            words >> word;
            if (word == "file") {
                m_Files.emplace_back();
                words >> m_Files.back().Path;
            } else if (word == "unit")
                File().Unit = Number(words);
            else if (word == "material")
                Material(Word(words));
            else if (word == "bone")
                Bone(words);
            else if (word == "mesh") {
                File().Meshes.push_back({Word(words), false, {}, {}, {}, {}});
                std::string flag;
                if (words >> flag)
                    File().Meshes.back().Skinned = flag == "skinned" ? true : (Fail(m_Line, "unknown mesh flag " + flag), false);
            } else if (word == "part")
                Part(words);
            else if (word == "box") {
                if (File().Meshes.empty())
                    Fail(m_Line, "box outside a mesh");
                const int32 bone = BoneIndex(Word(words));
                const D3DXVECTOR3 low = Vector(words) * File().Unit, high = Vector(words) * File().Unit;
                File().Meshes.back().Boxes[bone] = {low.x, low.y, low.z, high.x, high.y, high.z};
            }
            else if (word == "paint")
                Paint(words);
            else if (word == "model")
                Model(words);
            else if (word == "animation") {
                SGrannyAnimationDesc animation;
                animation.Name = Word(words);
                animation.Duration = Number(words);
                File().Description.Animations.push_back(animation);
            } else if (word == "key")
                Key(words);
            else
                Fail(m_Line, "unknown line " + word);
        }
        return std::move(m_Files);
    }

private:
    bool NextLine(std::string& text)
    {
        while (std::getline(m_In, text)) {
            ++m_Line;
            const size_t comment = text.find('#');
            if (comment != std::string::npos)
                text.erase(comment);
            if (text.find_first_not_of(" \t\r") != std::string::npos)
                return true;
        }
        return false;
    }

    SFileBuild& File()
    {
        if (m_Files.empty())
            Fail(m_Line, "no file started");
        return m_Files.back();
    }

    std::string Word(std::istringstream& words)
    {
        std::string word;
        if (!(words >> word))
            Fail(m_Line, "a word is missing");
        return word;
    }

    float Number(std::istringstream& words)
    {
        const std::string word = Word(words);
        size_t used = 0;
        float value = 0.0f;
        try {
            value = std::stof(word, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != word.size())
            Fail(m_Line, "not a number: " + word);
        return value;
    }

    D3DXVECTOR3 Vector(std::istringstream& words)
    {
        const float x = Number(words), y = Number(words), z = Number(words);
        return {x, y, z};
    }

    D3DXQUATERNION Turn(std::istringstream& words)
    {
        const D3DXVECTOR3 axis = Vector(words);
        return AxisAngle(axis.x, axis.y, axis.z, Number(words));
    }

    int32 Material(const std::string& name)
    {
        std::vector<std::string>& materials = File().Description.Materials;
        auto found = std::find(materials.begin(), materials.end(), name);
        if (found != materials.end())
            return int32(found - materials.begin());
        materials.push_back(name);
        return int32(materials.size()) - 1;
    }

    int32 BoneIndex(const std::string& name)
    {
        if (File().Description.Skeletons.empty())
            Fail(m_Line, "no bones");
        const auto& bones = File().Description.Skeletons[0].Bones;
        for (size_t b = 0; b < bones.size(); ++b)
            if (bones[b].Name == name)
                return int32(b);
        Fail(m_Line, "unknown bone " + name);
    }

    void Bone(std::istringstream& words)
    {
        SGrannyFileDesc& d = File().Description;
        if (d.Skeletons.empty())
            d.Skeletons.push_back({fs::path(File().Path).stem().string(), {}});
        SGrannyBoneDesc bone;
        bone.Name = Word(words);
        const std::string parent = Word(words);
        bone.Parent = parent == "-" ? -1 : BoneIndex(parent);
        const D3DXVECTOR3 position = Vector(words) * File().Unit;
        std::memcpy(bone.Rest.Position, &position.x, sizeof(bone.Rest.Position));
        std::vector<float> rest;
        while (words >> std::ws && !words.eof())
            rest.push_back(Number(words));
        if (rest.size() != 0 && rest.size() != 4 && rest.size() != 5)
            Fail(m_Line, "a bone's rotation is an axis and an angle, then a scale");
        if (rest.size() >= 4) {
            const D3DXQUATERNION q = AxisAngle(rest[0], rest[1], rest[2], rest[3]);
            std::memcpy(bone.Rest.Orientation, &q.x, sizeof(bone.Rest.Orientation));
        }
        if (rest.size() == 5)
            bone.Rest.Scale = rest[4];
        d.Skeletons[0].Bones.push_back(bone);
    }

    void ReadListedVertices(SPart& part)
    {
        std::string text;
        std::vector<D3DXVECTOR3> points;
        while (NextLine(text)) {
            std::istringstream words(text);
            const std::string word = Word(words);
            if (word == "end")
                return;
            if (word == "v")
                points.push_back(Vector(words) * File().Unit);
            else if (word == "tri") {
                uint32 corners[3];
                for (uint32& c : corners) {
                    c = uint32(Number(words));
                    if (c >= points.size())
                        Fail(m_Line, "no such vertex");
                }
                AddTriangle(part, points[corners[0]], points[corners[1]], points[corners[2]]);
            } else
                Fail(m_Line, "unknown vertex line " + word);
        }
        Fail(m_Line, "vertices without end");
    }

    void Part(std::istringstream& words)
    {
        if (File().Meshes.empty())
            Fail(m_Line, "part outside a mesh");
        const std::string recipe = Word(words);
        const int32 material = Material(Word(words));
        const float unit = File().Unit;
        D3DXVECTOR3 size(1, 1, 1), at(0, 0, 0);
        D3DXQUATERNION turn(0, 0, 0, 1);
        float radius = 1, height = 1, rough = 0;
        int32 segments = 8, rings = 6, nx = 4, ny = 4;
        uint32 seed = 1;
        float colour[4] = {1, 1, 1, 1};
        std::optional<D3DXVECTOR2> uv;
        std::string boneA = "", boneB = "";
        int32 axis = 0;
        float from = 0, to = 1;
        std::string option;
        while (words >> option) {
            if (option == "size")
                size = Vector(words) * unit;
            else if (option == "radius")
                radius = Number(words) * unit;
            else if (option == "height")
                height = Number(words) * unit;
            else if (option == "segments")
                segments = std::max(3, int32(Number(words)));
            else if (option == "rings")
                rings = std::max(2, int32(Number(words)));
            else if (option == "cells")
                nx = std::max(1, int32(Number(words))), ny = std::max(1, int32(Number(words)));
            else if (option == "seed")
                seed = uint32(Number(words));
            else if (option == "rough")
                rough = Number(words);
            else if (option == "at")
                at = Vector(words) * unit;
            else if (option == "turn")
                turn = Turn(words);
            else if (option == "colour")
                for (float& c : colour)
                    c = ColourByte(Number(words));
            else if (option == "uv") {
                const float u = Number(words);
                uv = D3DXVECTOR2(u, Number(words));
            } else if (option == "bone")
                boneA = Word(words);
            else if (option == "blend") {
                boneA = Word(words);
                boneB = Word(words);
                const std::string name = Word(words);
                axis = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : (Fail(m_Line, "axis x, y or z"), 0);
                from = Number(words) * unit;
                to = Number(words) * unit;
            } else
                Fail(m_Line, "unknown option " + option);
        }

        SPart part;
        if (recipe == "box")
            part = Box(size);
        else if (recipe == "roof")
            part = Roof(size);
        else if (recipe == "cylinder")
            part = Round(radius, radius, height, segments);
        else if (recipe == "cone")
            part = Round(radius, 0.0f, height, segments);
        else if (recipe == "sphere")
            part = Sphere(radius, segments, rings, seed, 0.0f);
        else if (recipe == "rock")
            part = Sphere(radius, segments, rings, seed, rough);
        else if (recipe == "grid")
            part = Grid(size.x, size.y, nx, ny);
        else if (recipe == "vertices")
            ReadListedVertices(part);
        else
            Fail(m_Line, "unknown recipe " + recipe);
        OrientTriangles(part);

        D3DXMATRIX rotation;
        D3DXMatrixRotationQuaternion(&rotation, &turn);
        const int32 first = boneA.empty() ? 0 : BoneIndex(boneA);
        const int32 second = boneB.empty() ? -1 : BoneIndex(boneB);
        SMeshBuild& mesh = File().Meshes.back();
        const uint32 base = uint32(mesh.Vertices.size());
        for (SVertex v : part.Vertices) {
            D3DXVec3TransformCoord(&v.Position, &v.Position, &rotation);
            v.Position += at;
            D3DXVec3TransformNormal(&v.Normal, &v.Normal, &rotation);
            v.Bones[0] = first;
            if (second >= 0) {
                const float coordinate = (&v.Position.x)[axis];
                const float f = to == from ? 1.0f : std::clamp((coordinate - from) / (to - from), 0.0f, 1.0f);
                const int32 toSecond = int32(std::lround(f * 255.0f));
                v.Weights[0] = uint8(255 - toSecond);
                v.Weights[1] = uint8(toSecond);
                v.Bones[1] = second;
            }
            v.Colour = {colour[0], colour[1], colour[2], colour[3]};
            if (uv)
                v.Uv = *uv;
            mesh.Vertices.push_back(v);
        }
        for (size_t t = 0; t < part.Triangles.size(); ++t) {
            mesh.Triangles.push_back(base + part.Triangles[t]);
            if (t % 3 == 0)
                mesh.TriangleMaterials.push_back(material);
        }
    }

    static float ColourByte(float value) { return std::min((std::clamp(value, 0.0f, 255.0f) + 0.5f) / 255.0f, 1.0f); }

    void Paint(std::istringstream& words)
    {
        if (File().Meshes.empty())
            Fail(m_Line, "paint outside a mesh");
        const D3DXVECTOR3 low = Vector(words) * File().Unit, high = Vector(words) * File().Unit;
        if (Word(words) != "colour")
            Fail(m_Line, "paint needs a colour");
        float colour[4];
        for (float& c : colour)
            c = Number(words);
        float riseTo = colour[3];
        int32 axis = -1;
        std::string option;
        if (words >> option) {
            if (option != "rise")
                Fail(m_Line, "unknown paint option " + option);
            riseTo = Number(words);
            const std::string name = Word(words);
            axis = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : (Fail(m_Line, "axis x, y or z"), 0);
        }
        // A tolerance for the unit's rounding of the bounds.
        const float slack = 1e-4f;
        for (SVertex& v : File().Meshes.back().Vertices) {
            bool inside = true;
            for (int32 c = 0; c < 3; ++c)
                inside = inside && (&v.Position.x)[c] >= (&low.x)[c] - slack && (&v.Position.x)[c] <= (&high.x)[c] + slack;
            if (!inside)
                continue;
            float alpha = colour[3];
            if (axis >= 0) {
                const float span = (&high.x)[axis] - (&low.x)[axis];
                const float f = span > 0.0f ? std::clamp(((&v.Position.x)[axis] - (&low.x)[axis]) / span, 0.0f, 1.0f) : 0.0f;
                alpha = std::round(colour[3] + (riseTo - colour[3]) * f);
            }
            v.Colour = {ColourByte(colour[0]), ColourByte(colour[1]), ColourByte(colour[2]), ColourByte(alpha)};
        }
    }

    void Model(std::istringstream& words)
    {
        SFileBuild& file = File();
        SGrannyModelDesc model;
        model.Name = Word(words);
        model.Skeleton = file.Description.Skeletons.empty() ? -1 : 0;
        std::string name;
        while (words >> name) {
            auto found = std::find_if(file.Meshes.begin(), file.Meshes.end(), [&](const SMeshBuild& m) { return m.Name == name; });
            if (found == file.Meshes.end())
                Fail(m_Line, "unknown mesh " + name);
            model.Meshes.push_back(int32(found - file.Meshes.begin()));
        }
        file.Models.push_back(model);
    }

    void Key(std::istringstream& words)
    {
        SFileBuild& file = File();
        if (file.Description.Animations.empty())
            Fail(m_Line, "key outside an animation");
        SGrannyAnimationDesc& animation = file.Description.Animations.back();
        const std::string bone = Word(words);
        const float time = Number(words);
        auto track = std::find_if(animation.Tracks.begin(), animation.Tracks.end(),
                                  [&](const SGrannyTrackDesc& t) { return t.BoneName == bone; });
        if (track == animation.Tracks.end()) {
            animation.Tracks.push_back({bone, {}, {}, {}});
            track = animation.Tracks.end() - 1;
        }
        std::string channel;
        while (words >> channel) {
            if (channel == "pos") {
                const D3DXVECTOR3 p = Vector(words) * file.Unit;
                track->Positions.push_back({time, {p.x, p.y, p.z}});
            } else if (channel == "turn") {
                const D3DXQUATERNION q = Turn(words);
                track->Orientations.push_back({time, {q.x, q.y, q.z, q.w}});
            } else if (channel == "scale")
                track->Scales.push_back({time, Number(words)});
            else
                Fail(m_Line, "unknown key channel " + channel);
        }
    }

    std::istream& m_In;
    int32 m_Line = 0;
    std::vector<SFileBuild> m_Files;
};

template <class T>
void Put(std::vector<uint8>& bytes, const T* values, size_t count)
{
    const uint8* p = reinterpret_cast<const uint8*>(values);
    bytes.insert(bytes.end(), p, p + sizeof(T) * count);
}

// A tangent frame from the normal alone: the data set has no normal maps
// that would need one aligned with the texture.
void TangentFrame(const D3DXVECTOR3& normal, D3DXVECTOR3& tangent, D3DXVECTOR3& binormal)
{
    const D3DXVECTOR3 up = std::fabs(normal.y) < 0.9f ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(1, 0, 0);
    D3DXVec3Cross(&tangent, &up, &normal);
    D3DXVec3Normalize(&tangent, &tangent);
    D3DXVec3Cross(&binormal, &normal, &tangent);
}

SGrannyMeshDesc WriteMesh(const SMeshBuild& build, const SGrannySkeletonDesc& skeleton, const std::vector<float>& inverseRest)
{
    SGrannyMeshDesc mesh;
    mesh.Name = build.Name;
    mesh.Layout = {{GrannyReal32Member, "Position", 3},      {GrannyReal32Member, "Normal", 3},
                   {GrannyReal32Member, "Tangent", 3},       {GrannyReal32Member, "Binormal", 3},
                   {GrannyReal32Member, "DiffuseColor0", 4}, {GrannyReal32Member, "TextureCoordinates0", 2}};
    if (build.Skinned) {
        mesh.Layout.push_back({GrannyUInt8Member, "BoneWeights", 4});
        mesh.Layout.push_back({GrannyUInt8Member, "BoneIndices", 4});
    }
    // The bindings: the bones the vertices use, in skeleton order.
    std::vector<int32> used;
    for (const SVertex& v : build.Vertices)
        for (int32 k = 0; k < 4; ++k)
            if (v.Weights[k] && std::find(used.begin(), used.end(), v.Bones[k]) == used.end())
                used.push_back(v.Bones[k]);
    if (used.empty())
        used.push_back(0);
    std::sort(used.begin(), used.end());
    for (int32 bone : used) {
        SGrannyBoneBindingDesc binding;
        binding.BoneName = skeleton.Bones[size_t(bone)].Name;
        std::fill(binding.Min, binding.Min + 3, 3.4028235e38f);
        std::fill(binding.Max, binding.Max + 3, -3.4028235e38f);
        const D3DXMATRIX inverse(&inverseRest[size_t(bone) * 16]);
        for (const SVertex& v : build.Vertices) {
            bool weighted = false;
            for (int32 k = 0; k < 4; ++k)
                weighted |= v.Weights[k] && v.Bones[k] == bone;
            if (!weighted)
                continue;
            D3DXVECTOR3 local;
            D3DXVec3TransformCoord(&local, &v.Position, &inverse);
            for (int32 c = 0; c < 3; ++c) {
                binding.Min[c] = std::min(binding.Min[c], (&local.x)[c]);
                binding.Max[c] = std::max(binding.Max[c], (&local.x)[c]);
            }
        }
        auto given = build.Boxes.find(bone);
        if (given != build.Boxes.end()) {
            std::copy(given->second.begin(), given->second.begin() + 3, binding.Min);
            std::copy(given->second.begin() + 3, given->second.end(), binding.Max);
        }
        mesh.BoneBindings.push_back(binding);
    }
    for (const auto& [bone, box] : build.Boxes)
        if (std::find(used.begin(), used.end(), bone) == used.end())
            throw std::runtime_error("mesh " + build.Name + " has a box for a bone it does not use");
    if (!build.Skinned && used.size() != 1)
        throw std::runtime_error("mesh " + build.Name + " follows more than one bone but is not skinned");

    for (const SVertex& v : build.Vertices) {
        D3DXVECTOR3 tangent, binormal;
        TangentFrame(v.Normal, tangent, binormal);
        Put(mesh.Vertices, &v.Position.x, 3);
        Put(mesh.Vertices, &v.Normal.x, 3);
        Put(mesh.Vertices, &tangent.x, 3);
        Put(mesh.Vertices, &binormal.x, 3);
        Put(mesh.Vertices, &v.Colour.x, 4);
        Put(mesh.Vertices, &v.Uv.x, 2);
        if (build.Skinned) {
            uint8 indices[4] = {};
            for (int32 k = 0; k < 4; ++k)
                indices[k] = uint8(std::find(used.begin(), used.end(), v.Bones[k]) - used.begin());
            for (int32 k = 0; k < 4; ++k)
                if (!v.Weights[k])
                    indices[k] = 0;
            Put(mesh.Vertices, v.Weights, 4);
            Put(mesh.Vertices, indices, 4);
        }
    }
    mesh.VertexCount = int32(build.Vertices.size());
    mesh.BytesPerIndex = build.Vertices.size() > 0xFFFF ? 4 : 2;

    // Triangles grouped by material, the materials in order of first use.
    for (int32 material : build.TriangleMaterials)
        if (std::find(mesh.MaterialBindings.begin(), mesh.MaterialBindings.end(), material) == mesh.MaterialBindings.end())
            mesh.MaterialBindings.push_back(material);
    for (size_t binding = 0; binding < mesh.MaterialBindings.size(); ++binding) {
        granny_tri_material_group group{int32(binding), int32(mesh.Indices.size() / 3), 0};
        for (size_t t = 0; t < build.TriangleMaterials.size(); ++t)
            if (build.TriangleMaterials[t] == mesh.MaterialBindings[binding]) {
                mesh.Indices.insert(mesh.Indices.end(), build.Triangles.begin() + std::ptrdiff_t(t * 3),
                                    build.Triangles.begin() + std::ptrdiff_t(t * 3 + 3));
                ++group.TriCount;
            }
        mesh.Groups.push_back(group);
    }
    return mesh;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quor_mkmodel DESCRIPTION OUTPUT_FOLDER\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        CDescriptionReader reader(in);
        std::vector<SFileBuild> files = reader.Read();
        for (SFileBuild& file : files) {
            SGrannyFileDesc& d = file.Description;
            const std::vector<float> inverseRest =
                d.Skeletons.empty() ? std::vector<float>() : GrannyInverseWorldRest(d.Skeletons[0]);
            for (const SMeshBuild& build : file.Meshes) {
                if (d.Skeletons.empty())
                    throw std::runtime_error(file.Path + ": a mesh needs a bone");
                d.Meshes.push_back(WriteMesh(build, d.Skeletons[0], inverseRest));
            }
            d.Models = file.Models;
            const std::vector<uint8> bytes = GrannyWriteFile(d);
            // What the generator writes, the reader must take.
            granny_file* check = GrannyReadEntireFileFromMemory(int32(bytes.size()), bytes.data());
            if (!check)
                throw std::runtime_error(file.Path + ": the reader refuses the written file");
            GrannyFreeFile(check);
            const fs::path target = fs::path(argv[2]) / file.Path;
            fs::create_directories(target.parent_path());
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out)
                throw std::runtime_error("cannot write " + target.string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quor_mkmodel: %s\n", e.what());
        return 1;
    }
    return 0;
}
