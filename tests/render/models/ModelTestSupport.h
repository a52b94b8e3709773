#pragma once
// What the model tests share: the engine of the Direct3D 9 front in a fresh
// working folder (64 x 64, the manual clock), and model files written by the
// runtime's writer from small descriptions.

#include "platform/granny/GrannyWriter.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderEngine9.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D9.h"
#include "render/models/ModelManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ResourceLoader.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace QuorTest
{

// The data set's mesh layout.
inline std::vector<SGrannyMemberDesc> EngineLayout(bool skinned = false)
{
    std::vector<SGrannyMemberDesc> layout = {{GrannyReal32Member, "Position", 3},
                                             {GrannyReal32Member, "Normal", 3},
                                             {GrannyReal32Member, "Tangent", 3},
                                             {GrannyReal32Member, "Binormal", 3},
                                             {GrannyReal32Member, "DiffuseColor0", 4},
                                             {GrannyReal32Member, "TextureCoordinates0", 2}};
    if (skinned) {
        layout.push_back({GrannyUInt8Member, "BoneWeights", 4});
        layout.push_back({GrannyUInt8Member, "BoneIndices", 4});
    }
    return layout;
}

inline void AppendFloats(std::vector<uint8>& bytes, std::initializer_list<float> values)
{
    for (float value : values) {
        uint8 raw[4];
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
}

// A unit quad facing +z at depth z (positions (0,0) (1,0) (1,1) (0,1)), in
// the engine layout, bound to bone "root" with its box; groups by binding
// index. skinned adds full weight on bone 0.
inline SGrannyMeshDesc QuadMesh(const std::string& name, float z, std::vector<int32> materials,
                                std::vector<granny_tri_material_group> groups, bool skinned = false)
{
    SGrannyMeshDesc mesh;
    mesh.Name = name;
    mesh.Layout = EngineLayout(skinned);
    mesh.VertexCount = 4;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        AppendFloats(mesh.Vertices, {corner[0], corner[1], z, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1.0f, 0.5f, 0.0f, 1.0f,
                                     corner[0], corner[1]});
        // The lower edge follows "root", the upper one "tip".
        if (skinned)
            mesh.Vertices.insert(mesh.Vertices.end(), {255, 0, 0, 0, uint8(corner[1] > 0.5f ? 1 : 0), 0, 0, 0});
    }
    mesh.Indices = {0, 1, 2, 0, 2, 3};
    mesh.MaterialBindings = std::move(materials);
    mesh.Groups = std::move(groups);
    SGrannyBoneBindingDesc box;
    box.BoneName = "root";
    box.Min[2] = z;
    box.Max[0] = 1.0f;
    box.Max[1] = 1.0f;
    box.Max[2] = z;
    mesh.BoneBindings.push_back(box);
    if (skinned) {
        box.BoneName = "tip";
        mesh.BoneBindings.push_back(box);
    }
    return mesh;
}

// One skeleton with the bone "root" at the origin; with tip also its child
// "tip" at the origin.
inline SGrannySkeletonDesc RootSkeleton(bool tip = false)
{
    SGrannySkeletonDesc skeleton;
    skeleton.Name = "skeleton";
    SGrannyBoneDesc bone;
    bone.Name = "root";
    skeleton.Bones.push_back(bone);
    if (tip) {
        bone.Name = "tip";
        bone.Parent = 0;
        skeleton.Bones.push_back(bone);
    }
    return skeleton;
}

// An animation file of one track: the bone moves from the origin to end
// over the duration.
inline std::vector<uint8> BoneMoveAnimationFile(const std::string& name, const std::string& bone,
                                                const std::array<float, 3>& end, float duration)
{
    SGrannyFileDesc file;
    SGrannyAnimationDesc animation;
    animation.Name = name;
    animation.Duration = duration;
    SGrannyTrackDesc track;
    track.BoneName = bone;
    track.Positions = {{0.0f, {0.0f, 0.0f, 0.0f}}, {duration, {end[0], end[1], end[2]}}};
    animation.Tracks.push_back(track);
    file.Animations.push_back(animation);
    return GrannyWriteFile(file);
}

// A file of one quad of material "wood" (one model, one skeleton) at depth z.
inline std::vector<uint8> SimpleModelFile(float z = 0.0f)
{
    SGrannyFileDesc file;
    file.Materials = {"wood"};
    file.Skeletons.push_back(RootSkeleton());
    file.Meshes.push_back(QuadMesh("quad", z, {0}, {{0, 0, 2}}));
    file.Models.push_back({"model", 0, {0}});
    return GrannyWriteFile(file);
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8>& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Polls until the condition holds, at most about ten seconds.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    for (int32 i = 0; i < 10000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// What the GPU holds of a buffer of the Direct3D 9 front.
inline std::vector<uint8> ReadVertexBuffer(CVertexBuffer* buffer)
{
    std::vector<uint8> bytes;
    if (buffer) {
        EXPECT_EQ(ReadBufferContent(static_cast<IDirect3DVertexBuffer9*>(buffer->GetNativeResource()), bytes), S_OK);
    }
    return bytes;
}

inline std::vector<uint8> ReadIndexBuffer(CIndexBuffer* buffer)
{
    std::vector<uint8> bytes;
    if (buffer) {
        EXPECT_EQ(ReadBufferContent(static_cast<IDirect3DIndexBuffer9*>(buffer->GetNativeResource()), bytes), S_OK);
    }
    return bytes;
}

class ModelEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = NewTestFolder("quor-models");
        m_PreviousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder);
        m_Window = MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        m_Engine = std::make_unique<CRenderEngine9>();
        int32 startup[CRenderEngine::kStartupWords] = {2};
        startup[CModelManager::kReleaseFileDataWord] = 1;
        ASSERT_EQ(m_Engine->Initialize(startup, TestDeviceSettings(*m_Window), RenderSettingsRecord()), 1);
        ASSERT_NE(Manager(), nullptr);
        ASSERT_NE(Buffers(), nullptr);
    }
    void TearDown() override
    {
        m_Engine.reset();
        m_Window.reset();
        std::error_code ignored;
        std::filesystem::current_path(m_PreviousFolder, ignored);
        std::filesystem::remove_all(m_Folder, ignored);
    }

    CModelManager* Manager() const { return dynamic_cast<CModelManager*>(m_Engine->GetManager(MANAGER_MODEL)); }
    CBufferManager* Buffers() const { return dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER)); }
    CResourceLoader* Loader() const { return m_Engine->m_pResourceLoader; }
    void Write(const std::string& relative, const std::vector<uint8>& bytes) const
    {
        WriteBytes(m_Folder / relative, bytes);
    }
    void SetWord(int32 word, int32 value) { m_Engine->m_StartupParameters[word] = value; }
    // A model object of the manager's pool loaded at once from the bytes.
    CModelObject* LoadNow(const std::string& relative, const std::vector<uint8>& bytes)
    {
        Write(relative, bytes);
        int32 exists = 0;
        return Manager()->LoadModel(relative.c_str(), 0, exists);
    }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    std::filesystem::path m_Folder;
    std::filesystem::path m_PreviousFolder;
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    std::unique_ptr<CRenderEngine9> m_Engine;
};

} // namespace QuorTest
