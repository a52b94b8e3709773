// The program's own start path starts the render engine: the bundled map
// started headless as ./run.sh does, its frames clearing the program's back
// buffer with the device record's colour, a screenshot command writing that
// frame as a picture, and a machine without the
// Direct3D 9 front failing the start with the error text, and the GUI's red
// quad written through the layer drawn into the back buffer, the end leaving
// the program's cache index; the tenth version asked for by name clearing its
// swap chain; a post-effect level of 1 presenting the frame through the
// default sequence of the game folder's effect file; and the bundled map's
// warehouse drawn as a model on both versions alike.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"

#include "al/ALCameraHandle.h"
#include "al/ALEnvironment.h"
#include "al/ALImplementation.h"
#include "al/ALObjectLayer.h"
#include "al/ALCommandWriters.h"
#include "al/ALLighting.h"
#include "al/ALObjectPoolManager.h"
#include "al/ALRopes.h"
#include "al/ALStreets.h"
#include "al/camera/CameraControl.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/PropertyNature.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyWalking.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/al/RenderQueueDecoder.h"
#include "app/GameApp.h"
#include "app/InitFile.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Window.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/gdi/Gdi.h"
#include "platform/gfx/TestHooks.h"
#include "platform/granny/GrannyRuntime.h"
#include "platform/image/Image.h"
#include "platform/WideString.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/config/ConfigManager.h"
#include "render/config/FileConfig.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "render/models/ModelRenderObject.h"
#include "render/models/ModelRenderer.h"
#include "render/instancing/InstancingConfig.h"
#include "render/instancing/InstancingManager.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/instancing/InstancingRenderObject.h"
#include "render/output/GUIManager.h"
#include "render/resources/Texture.h"
#include "render/resources/d3d9/Texture9.h"
#include "render/effects/LightManager.h"
#include "render/ropes/RopeManager.h"
#include "render/core/SceneGrid.h"
#include "render/effects/StreetManager.h"
#include "render/resources/TextureManager.h"
#include "render/overlays/StreetRenderer.h"
#include "render/core/EngineSettings.h"
#include "render/terrain/AlphaMap.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/ChunkRenderData10.h"
#include "render/terrain/GroundTextures.h"
#include "render/terrain/TerrainManager.h"
#include "render/environment/TerrainRenderer.h"
#include "render/terrain/TerrainRenderers.h"
#include "tests/render/terrain/FlatChunkRenderer.h"
#include "render/environment/CameraManager.h"
#include "render/environment/CoastManager.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"
#include "render/effects/ParticleEffectHandle.h"
#include "render/environment/LakeManager.h"
#include "render/environment/RiverManager.h"
#include "render/environment/ForceManager.h"
#include "render/environment/SkyManager.h"
#include "render/resources/d3d9/RenderTarget9.h"

#include "app/ServiceSettings.h"
#include "LoadingScreenSupport.h"
#include "menus/hud/LoadingScreen.h"
#include "menus/hud/QuorToolBar.h"
#include "engine/services/SocketManager.h"
#include "platform/Socket.h"
#include "tests/Game/Ablauf/TriggerDebuggerPeer.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/XDisplay.h"
#include "TestDisplaySupport.h"
#include "tests/render/HeadlessDevice10.h"
#include "tests/app/HangReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

class CStartPathApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

std::vector<std::string> FootprintNames()
{
    std::vector<std::string> names;
    std::ifstream in(CMemoryLog::Instance().GetLogFilePath());
    std::string line;
    for (bool header = true; std::getline(in, line); header = false) {
        if (!header)
            names.push_back(line.substr(0, line.find('\t')));
    }
    return names;
}

using QuorTest::ReadBackBuffer;

// Pixels of the program's back buffer whose colour bytes differ from b, g, r;
// -1 when there is no back buffer to read.
int32 CountOtherBackBufferPixels(CALImplementation& layer, uint8 b, uint8 g, uint8 r)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!ReadBackBuffer(layer, bytes, width, height))
        return -1;
    int32 other = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        other += bytes[i] != b || bytes[i + 1] != g || bytes[i + 2] != r;
    return other;
}

class RenderStartPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = fs::current_path();
        m_WasHeadless = Platform::IsHeadlessForced();
        Platform::SetHeadlessForced(true);
        fs::create_directories(m_Home.Path("logs"));
        CMemoryLog::Instance().SetLogFolder(m_Home.Path("logs"));
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        m_SettingsFolder = m_Home.Path("settings");
        fs::create_directories(m_SettingsFolder);
        SaveSettings(0);
    }

    // The test's settings: the ninth version asked for by name (0: the
    // automatic choice), windowed; a post-effect level of 0 or more replaces
    // the preset's.
    void SaveSettings(BYTE remoteRenderChannel, int32 postEffects = -1, int32 directXVersion = 9, int32 width = 64,
                      int32 height = 64)
    {
        CInitFile settings;
        settings.SetDefaults();
        settings.m_DirectXVersion = directXVersion;
        settings.m_ScreenFormat = 1;
        settings.m_ScreenXSize = width;
        settings.m_ScreenYSize = height;
        settings.m_RemoteRenderChannel = remoteRenderChannel;
        settings.m_RemoteCameraChannel = m_RemoteCameraChannel;
        settings.m_RE_Cloud = m_Clouds;
        settings.m_RE_TerrainRenderMode = m_TerrainRenderMode;
        // The quality index of the post-effect level.
        if (postEffects >= 0)
            settings.SetQualityValue(12, postEffects);
        settings.m_FilePath = CZQStringW(CZQString((m_SettingsFolder + "/Engine.ini").c_str()));
        ASSERT_TRUE(settings.Save());
    }

    // The camera editor's developer setting SaveSettings writes.
    BYTE m_RemoteCameraChannel = 0;
    // The cloud deck's switch: with it on the deck covers every frame, so
    // the tests that read the ground's own colours turn it off.
    int32 m_Clouds = 1;
    // The engine settings' terrain renderer kind.
    int32 m_TerrainRenderMode = 0;

    void TearDown() override
    {
        delete g_MainFrame;
        delete g_InitFile;
        CloseRegistryKeys();
        CResFile::GetInstance()->UnmountAll();
        CResFile::GetInstance()->SetPreferLooseFiles(false);
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString());
        CMemoryLog::Instance().SetLogFolder(std::string());
        Platform::ClearWindowMessages();
        Platform::SetHeadlessForced(m_WasHeadless);
        fs::current_path(m_OldFolder);
    }

public:
    // Ends the child when the run does not end by itself.
    static void ArmWatchdog()
    {
        QuorTest::ArmHangBound(40, 9);
    }

protected:
    CTempHome m_Home;
    fs::path m_OldFolder;
    std::string m_SettingsFolder;
    bool m_WasHeadless = false;
};

} // namespace

namespace
{

// Command 20 for the back buffer, unsigned, to a ".png" in the run's folder:
// 0 when the file decodes to b, g, r at every pixel of the frame.
int32 SaveBackBufferAsPng(CStartPathApp& app, CALImplementation& layer, uint8 b, uint8 g, uint8 r,
                          uint32 format = Platform::Image::Format::X8R8G8B8)
{
    const std::string file = (fs::current_path() / "shot.png").string();
    const std::u16string name = Platform::Utf8ToUtf16(file.c_str());
    CMessageQueue* writer = layer.GetWriterQueue();
    WriteRenderCommand(writer, RC_SAVE_SCREENSHOT, -1);
    WriteRenderData(writer, static_cast<uint32>((name.size() + 1) * 2), name.c_str());
    const int32 sign = 0;
    const int32 openFlags = 0;
    WriteRenderData(writer, 4, &sign);
    WriteRenderData(writer, 4, &openFlags);
    for (int32 frame = 0; frame < 2; ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Platform::Image::CImage image;
    Platform::Image::SImageInfo info;
    if (bytes.empty() || Platform::Image::ReadImage(bytes.data(), bytes.size(), image, &info) !=
                             Platform::Image::EResult::Ok)
        return 8;
    if (info.ImageFileFormat != Platform::Image::EFileFormat::PNG || image.m_Width != 64 || image.m_Height != 64 ||
        image.m_Format != format)
        return 9;
    const std::vector<uint8>& texels = image.Level(0, 0);
    for (size_t i = 0; i + 3 < texels.size(); i += 4) {
        if (texels[i] != b || texels[i + 1] != g || texels[i + 2] != r)
            return 10;
    }
    return texels.size() == 64u * 64u * 4u ? 0 : 10;
}

// The clear colour of command 203, then two frames that use it.
void ClearWithAndRun(CStartPathApp& app, CALImplementation& layer, const float colour[4])
{
    DeviceSettings settings;
    std::copy(colour, colour + 4, settings.ClearColour);
    WriteRenderCommandData(layer.GetWriterQueue(), RC_SET_CLEAR_COLOUR_FROM_SETTINGS, sizeof(settings), &settings);
    for (int32 frame = 0; frame < 2; ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
}

// The child's run: 0 when everything held, else the code of what failed.
int32 RunBundledMapFrames(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    // A copy of the game folder: the run writes its footprint log there.
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    int32 failed = 0;
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 frame = 0; frame < 3; ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    CALImplementation& layer = *app.m_AL;
    // The automatic choice would give the ninth version too while the tenth
    // is not available; the settings ask for it by name.
    if (!layer.GetEngine() || layer.GetDeviceType() != 2 || !layer.IsDeviceReady())
        failed = 4;
    // The start record's clear colour: black.
    else if (CountOtherBackBufferPixels(layer, 0, 0, 0) != 0)
        failed = 5;
    if (!failed) {
        const float colour[4] = {0.5f, 0.25f, 1.0f, 1.0f};
        ClearWithAndRun(app, layer, colour);
        if (CountOtherBackBufferPixels(layer, 255, 63, 127) != 0)
            failed = 6;
    }
    if (!failed)
        failed = SaveBackBufferAsPng(app, layer, 255, 63, 127);
    const std::vector<std::string> names = FootprintNames();
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    const auto count = static_cast<std::ptrdiff_t>(names.size());
    if (!failed && !(at("Start Init AL") < at("Render Engine created") &&
                     at("Render Engine created") < at("RenderEngine initialized") &&
                     at("RenderEngine initialized") < at("End Init AL") && at("End Init AL") < count))
        failed = 7;
    app.ShutDownSequence();
    return failed;
}

// The render object of a world object's mesh or nature property, or 0
// when it has none; -1 when it has neither property.
int32 RenderObjectOf(CALObjectPoolManager& pools, CBaseObject* object, bool* pooled = nullptr)
{
    int32 id = -1;
    if (const auto* mesh = dynamic_cast<const CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH))) {
        id = mesh->GetRenderObjectID();
        if (pooled)
            *pooled = mesh->IsInterpolated();
    } else if (const auto* nature = dynamic_cast<const CPropertyNature*>(object->GetProperty(PROPERTYTYPE_NATURE))) {
        id = nature->GetRenderObjectID();
    }
    if (id == -1)
        return -1;
    return pools.GetRenderID(id);
}

// The child's run of the bundled map: every object with a mesh or nature
// property is a render object of the engine's object table, a pooled ship is
// drawn every frame, and a removed building's render object is gone after
// the frames that apply its removal.
int32 RunBundledMapRenderObjects(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(CMainControl::kTickLength);
            app.RunFrame();
        }
    };
    CGameEngine* engine = nullptr;
    for (int32 frame = 0; frame < 300 && (!engine || engine->GetGameTime() < 1000); ++frame) {
        frames(1);
        engine = QuorTest::RunningGame();
    }
    if (!engine)
        return 4;
    // The world is read and changed here, on the main thread, only while the
    // game job stands still, as the frame loop's sync step does.
    const auto holdGame = &CProgramFrames::HoldGame;
    holdGame();
    CALImplementation& layer = *app.m_AL;
    CALObjectPoolManager& pools = *layer.GetObjectPoolManager();
    int32 shown = 0;
    int32 failed = 0;
    CBaseObject* building = nullptr;
    int32 ship = 0;
    for (CBaseObject* object : AllObjects(*engine->GetWorldManager())) {
        bool pooled = false;
        const int32 renderID = RenderObjectOf(pools, object, &pooled);
        if (renderID == -1)
            continue;
        // A pooled object has a render object only while it is handed in
        // (the frames draw what was handed in during the last tick).
        if (pooled && renderID == 0)
            continue;
        if (renderID == 0 || layer.GetObjectOfKind(renderID, 0) == nullptr) {
            std::fprintf(stderr, "object %d (GUID %d) has no render object\n", object->m_ID, object->m_GUID);
            failed = 5;
            continue;
        }
        ++shown;
        if (pooled && !ship)
            ship = renderID;
        if (!pooled && !building && object->GetProperty(PROPERTYTYPE_MESH))
            building = object;
    }
    if (!failed && (shown < 10 || !building))
        failed = 6;
    std::fprintf(stderr, "pooled object drawn: %d\n", ship);
    if (!failed && ship) {
        // A pooled object is drawn in every frame from its tick's update.
        int32 draws = 0;
        pools.ApplyQueuedCommands();
        for (const QuorTest::SDecodedCommand& command : QuorTest::DecodeQueue(*layer.GetWriterQueue()))
            draws += command.m_Opcode == RC_DRAW_OBJECT && command.Int(0) == ship;
        if (draws == 0)
            failed = 7;
    }
    if (!failed) {
        holdGame();
        const int32 renderID = RenderObjectOf(pools, building);
        engine->GetWorldManager()->RemoveObjectByHID(building->m_ID);
        frames(3);
        if (layer.GetObjectOfKind(renderID, 0) != nullptr)
            failed = 8;
    }
    std::fprintf(stderr, "%d objects shown\n", shown);
    app.ShutDownSequence();
    return failed;
}

// Pixels of the tenth version's swap-chain buffer whose R, G, B differ; -1
// without one to read.
int32 CountOtherSwapChainPixels(CALImplementation& layer, uint8 r, uint8 g, uint8 b)
{
    CRenderEngine* engine = layer.GetEngine();
    auto* device = engine ? dynamic_cast<CDirect3D10*>(engine->m_pDevice) : nullptr;
    ID3D10Texture2D* back = nullptr;
    if (!device || !device->GetSwapChain() || FAILED(device->GetSwapChain()->GetBuffer(0, &back)) || !back)
        return -1;
    const std::vector<uint8> bytes = QuorTest::ReadTexture10(device->GetDevice(), back);
    back->Release();
    return bytes.empty() ? -1 : QuorTest::CountOtherRGB(bytes, r, g, b);
}

// The child's run on the tenth version: the engine's device type, its frames
// clearing the swap chain with the settings' colour, and the screenshot.
int32 RunBundledMapFramesTenth(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 frame = 0; frame < 3; ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    CALImplementation& layer = *app.m_AL;
    int32 failed = 0;
    if (!layer.GetEngine() || layer.GetDeviceType() != 3 || !layer.IsDeviceReady() ||
        !dynamic_cast<CDirect3D10*>(layer.GetEngine()->m_pDevice))
        failed = 4;
    else if (CountOtherSwapChainPixels(layer, 0, 0, 0) != 0)
        failed = 5;
    if (!failed) {
        const float colour[4] = {0.2f, 0.4f, 1.0f, 1.0f};
        ClearWithAndRun(app, layer, colour);
        if (CountOtherSwapChainPixels(layer, 51, 102, 255) != 0)
            failed = 6;
    }
    if (!failed)
        // The tenth version's back buffer keeps its alpha in the picture.
        failed = SaveBackBufferAsPng(app, layer, 255, 102, 51, Platform::Image::Format::A8R8G8B8);
    app.ShutDownSequence();
    return failed;
}

// The child's run: the started engine's count of the model runtime's live
// allocations while a bundled model file is held. 0 when it holds.
int32 HoldTheWarehouseModel(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    app.RunFrame();
    CRenderEngine* engine = app.m_AL->GetEngine();
    int32 failed = 0;
    if (!engine || engine->GetGrannyMemory() != 0)
        failed = 4;
    std::ifstream in("data/graphics/buildings/warehouse_01_lod2.model", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    granny_file* file = GrannyReadEntireFileFromMemory(int32(bytes.size()), bytes.data());
    // The reader keeps a copy: the bytes may go at once.
    std::vector<char>().swap(bytes);
    app.RunFrame();
    if (!failed && (!file || engine->GetGrannyMemory() <= 0))
        failed = 5;
    GrannyFreeFile(file);
    app.RunFrame();
    if (!failed && engine->GetGrannyMemory() != 0)
        failed = 6;
    app.ShutDownSequence();
    return failed;
}

// What command 107 answered: reply 15 with the request's id and the hit point.
struct SPickReplies
{
    CGameInterface* m_Interface = nullptr;
    std::vector<std::vector<float>> m_Points;
};

void TakePickReply(int32 type, void* userValue)
{
    auto* replies = static_cast<SPickReplies*>(userValue);
    if (type != 15)
        return;
    const uint8* data = nullptr;
    ReadReplyArgument(replies->m_Interface, data);
    std::vector<float> point(3, 0.0f);
    if (ReadReplyArgument(replies->m_Interface, data) == 12 && data)
        std::memcpy(point.data(), data, 12);
    replies->m_Points.push_back(point);
}

// North, South and East carry their terrain in their files: their chunks
// have the files' resolution 4 and every tile corner the game's height
// there, South's (the one turned island) after the render side's turn too.
// Each island has land. Without its file (northWithoutFile) North's heights
// come sampled from the game (command 98) into chunks of the created
// resolution: every vertex they hold has the game's height. 0 when all holds.
int32 CheckTheIslandsRenderTerrain(CWorldManager& world, const CTerrainData& terrain, bool northWithoutFile = false)
{
    int32 failed = 0;
    for (const int32 islandId : {1, 2, 3}) {
        const CIslandRecord* island = world.GetIslandManager().FindIsland(islandId);
        if (!island)
            return 18;
        const bool ownTerrain = islandId != 1 || !northWithoutFile;
        const RECT& rect = island->GetRect();
        int32 landCorners = 0;
        for (int32 z = rect.top; z < rect.bottom && !failed; ++z) {
            for (int32 x = rect.left; x < rect.right && !failed; ++x) {
                int32 resolution = -2;
                if (!terrain.GetTerrainTileResolution(x / 16, z / 16, resolution) || resolution < 0 ||
                    (ownTerrain && resolution != 4)) {
                    std::fprintf(stderr, "island %d at (%d, %d): resolution %d\n", islandId, x, z, resolution);
                    failed = 19;
                }
                const int32 spacing = failed ? 1 : 16 >> resolution;
                if (failed || x % spacing != 0 || z % spacing != 0)
                    continue;
                const float game = static_cast<float>(world.GetTerrainHeightAtTile(POINT {x, z})) / 4096.0f;
                if (terrain.GetTerrainHeight(float(x), float(z)) != game) {
                    std::fprintf(stderr, "island %d at (%d, %d): render height %g, game height %g\n", islandId, x,
                                 z, terrain.GetTerrainHeight(float(x), float(z)), game);
                    failed = 20;
                }
                landCorners += game > 0.0f;
            }
        }
        if (!failed && landCorners == 0)
            failed = 21;
        if (failed)
            return failed;
    }
    return 0;
}

// The sky and the wind of the bundled map's frames: the layer's sky texture
// fills the cube map (face 0, +X, runs from the sky's blue above to the
// ground colour below), the face below the horizon was drawn
// once, and the sky's parameters and the wind are the ambient map's blend.
// 0 when all holds.
int32 CheckTheSkyAndTheWind(CRenderEngine& engine, const CAmbientMap& ambient)
{
    auto* sky = dynamic_cast<CSkyManager*>(engine.GetManager(MANAGER_SKY));
    auto* forces = dynamic_cast<CForceManager*>(engine.GetManager(MANAGER_FORCE));
    if (!sky || !forces || !sky->GetSkyTexture() || !sky->GetShader() || ambient.IsInactive())
        return 40;
    auto* cube = dynamic_cast<CRenderTarget9*>(sky->GetCubeMap());
    std::vector<uint8> texels;
    UINT w = 0;
    UINT h = 0;
    if (!cube || ReadSurface(cube->GetColourSurface(0), texels, w, h) != S_OK || w != 32 || h != 32)
        return 41;
    // Face 0 looks along +X: blue (or a light cloud) near its top, the
    // grey-blue ground colour (134, 150, 164) at its bottom row.
    const uint8* high = &texels[(2u * 32u + 16u) * 4u];
    const uint8* low = &texels[(31u * 32u + 16u) * 4u];
    const bool bluish = (high[0] >= high[2] + 30 && high[0] >= high[1] + 15) ||
                        (std::min({high[0], high[1], high[2]}) >= 200 && high[0] >= high[2]);
    if (!bluish || std::abs(low[2] - 134) + std::abs(low[1] - 150) + std::abs(low[0] - 164) > 24)
        return 42;
    if (sky->GetFaceDraws(3) != 1 || sky->GetFaceDraws(0) < 2)
        return 43;
    const AMBIENT_SETTINGS& blend = ambient.GetCurrent();
    if (std::memcmp(&sky->m_Parameters, &blend.Density, sizeof(sky->m_Parameters)) != 0)
        return 44;
    const float* wind = forces->GetWind();
    if (wind[0] != blend.Wind[0] || wind[1] != blend.Wind[1] || wind[2] != blend.WindFactor1 ||
        wind[3] != blend.WindFactor2)
        return 45;
    return 0;
}

// The child's run: the layer's start through the application makes the
// camera and the light from the data set's files, and its frames hand them
// to the engine. 0 when all holds.
// The longest Delay + Duration + LifeTime of the bundled spume's sub-effects,
// read here on its own; 0 when the file does not read.
uint32 BundledSpumeLength()
{
    CEffectManager manager;
    CEffect effect;
    effect.m_pManager = &manager;
    uint32 longest = 0;
    if (effect.Load("data\\graphics\\effects\\particles\\spume_01.efc"))
        for (const CBaseEffect* definition : effect.GetSubEffects())
            longest = std::max(longest, definition->m_Delay + definition->m_Duration + definition->m_LifeTime);
    effect.Clear();
    return longest;
}

int32 StartTheLayerWithTheDataSet(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    // The frames until the level has loaded, then two of the running game.
    if (!QuorTest::FramesUntilTheLevelHasLoaded(app))
        return 4;
    for (int32 frame = 0; frame < 2; ++frame) {
        clock.Advance(100);
        app.RunFrame();
    }
    int32 failed = 0;
    CALImplementation& layer = *app.m_AL;
    CALCameraHandle* camera = layer.GetCameraHandle();
    CRenderEngine* engine = layer.GetEngine();
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    auto* lights = engine ? dynamic_cast<CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr;
    if (!camera || !cameras || !lights || !layer.GetLighting())
        failed = 4;
    // The data set's camera file: a far distance of 250, not the default 1000.
    else if (camera->GetSlot(0).m_MaxDistance != 250.0f)
        failed = 5;
    else {
        const CALCameraHandle::SState committed = camera->GetSlot(0).m_Committed;
        const CCamera* current = cameras->GetCurrentCamera();
        for (int32 i = 0; i < 3 && !failed; ++i)
            if (!current || current->GetPosition()[i] != committed.m_Eye[i] ||
                current->GetTarget()[i] != committed.m_Target[i])
                failed = 6;
    }
    // The data set's light, its ambient colour the ambient map's blend at the
    // camera's look-at point (North, South and the islands' areas of
    // "AmbientMap.xml", between the two settings' blues 0.3 and 0.4; the
    // camera's turn leaves it alone); the frames' scene preview read the same
    // file into its own list once.
    if (!failed) {
        const CLight* light = lights->GetDirectionalLight();
        const CALLighting* lighting = layer.GetLighting();
        const CAmbientMap* ambient = lights->GetAmbientMap();
        bool blended = ambient && light && !ambient->IsInactive();
        for (int32 i = 0; blended && i < 3; ++i)
            blended = light->m_Description.m_Ambient[i] == ambient->GetCurrent().AmbientColor[i];
        const float blue = blended ? light->m_Description.m_Ambient[2] : -1.0f;
        if (!light || !(blue >= 0.3f && blue <= 0.4f) ||
            lighting->GetWorldGroup().size() != 1 ||
            lighting->GetPreviewGroup().size() != 1 || lighting->GetLightCount() != 2)
            failed = 7;
    }
    // The game engine read the presets: the nine zoom levels.
    if (!failed && layer.GetCameraPresets().size() != 9)
        failed = 8;
    // The ten parts are the layer's own; the level start made the terrain
    // part and cleared the world view's skip bits.
    if (!failed && !(layer.GetGUI() && layer.GetRenderObjectWriter() && layer.GetScenePreview() &&
                     layer.GetOverlays() && layer.GetObjectPoolManager() && layer.GetEnvironment() &&
                     layer.GetInfluence() && layer.GetStreets() && layer.GetSelectionMarkers() && layer.GetRopes()))
        failed = 10;
    if (!failed && (!layer.GetTerrain() || layer.TestRenderSkipBits(CALImplementation::kNoLevelSkipMask)))
        failed = 11;
    // The render side holds the map's terrain (the world set-up's create at
    // -4.0), the street pieces of islands 1 and 2 and the environment lines.
    CWorldManager* world = g_MainControl && g_MainControl->m_GameEngine ? g_MainControl->m_GameEngine->GetWorldManager()
                                                                        : nullptr;
    auto* terrains = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* terrain = terrains ? terrains->GetTerrainData() : nullptr;
    if (!failed && (!world || !terrain || terrain->borderTiles != 320 ||
                    terrain->chunks.width != world->GetWidth() / 16 + 2 * terrain->borderChunks ||
                    terrain->chunks.height != world->GetHeight() / 16 + 2 * terrain->borderChunks ||
                    terrain->GetTerrainHeight(-100.0f, -100.0f) != -4.0f))
        failed = 12;
    if (!failed && world && terrain)
        failed = CheckTheIslandsRenderTerrain(*world, *terrain);
    // The ambient map's two global areas sit where "GlobalAreas" puts North
    // and South, and its grid covers the terrain.
    if (!failed && world && lights) {
        const CAmbientMap* ambient = lights->GetAmbientMap();
        auto at = [](float fraction, int32 size) { return static_cast<float>(static_cast<int32>(fraction * static_cast<float>(size))); };
        if (!ambient || ambient->GetGlobals().size() != 2 || !ambient->HasGrid() ||
            ambient->GetGlobals()[0]->x != at(0.5f, world->GetWidth()) ||
            ambient->GetGlobals()[0]->z != at(0.25f, world->GetHeight()) ||
            ambient->GetGlobals()[1]->z != at(0.75f, world->GetHeight()))
            failed = 30;
    }
    if (!failed && lights && lights->GetAmbientMap())
        failed = CheckTheSkyAndTheWind(*engine, *lights->GetAmbientMap());
    // The islands' sampled heights reached the render side (at the inner
    // chunks' resolution 0 the chunk corners hold them): the highest corner
    // of the map is land.
    float highest = -3.4028235e38f;
    D3DXVECTOR3 peak(0.0f, 0.0f, 0.0f);
    for (int32 z = 0; !failed && terrain && world && z <= world->GetHeight(); z += 16)
        for (int32 x = 0; x <= world->GetWidth(); x += 16)
            if (const float h = terrain->GetTerrainHeight(float(x), float(z)); h > highest) {
                highest = h;
                peak = D3DXVECTOR3(float(x), h, float(z));
            }
    if (!failed && !(highest > 0.0f))
        failed = 14;
    // Command 107 at the screen point where the camera sees that corner
    // answers a point beside it.
    CCamera* viewer = cameras ? cameras->GetActiveCamera() : nullptr;
    Viewport viewport;
    if (!failed && (!viewer || !engine->m_pDevice || !engine->m_pDevice->GetViewport(viewport)))
        failed = 15;
    if (!failed) {
        const D3DVIEWPORT9 port {viewport.X, viewport.Y, viewport.Width, viewport.Height, 0.0f, 1.0f};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &peak, &port, &viewer->GetProjection(), &viewer->GetView(), nullptr);
        SPickReplies replies;
        replies.m_Interface = &layer;
        layer.SetReplyCallback(&TakePickReply, &replies);
        CMessageQueue* writer = layer.GetWriterQueue();
        const float point[2] = {screen.x, screen.y};
        WriteRenderCommand(writer, RC_PICK_TERRAIN, 44);
        WriteRenderData(writer, sizeof(point), point);
        for (int32 frame = 0; frame < 20 && replies.m_Points.empty(); ++frame)
            app.RunFrame();
        layer.SetReplyCallback(nullptr, nullptr);
        if (replies.m_Points.size() != 1)
            failed = 16;
        else if (std::fabs(replies.m_Points[0][0] - peak.x) > 2.0f || std::fabs(replies.m_Points[0][2] - peak.z) > 2.0f ||
                 std::fabs(replies.m_Points[0][1] - peak.y) > 2.0f)
            failed = 17;
    }
    auto* streets = engine ? dynamic_cast<CStreetManager*>(engine->GetManager(MANAGER_STREET)) : nullptr;
    for (int32 islandId : {1, 2}) {
        const CIslandRecord* island = world ? world->GetIslandManager().FindIsland(islandId) : nullptr;
        int32 pieces = 0;
        if (island && streets)
            for (int32 id : streets->GetPieceSet()) {
                const STREET_PIECE& piece = streets->GetPieces()[size_t(id)];
                const RECT& rect = island->GetRect();
                if (piece.X >= static_cast<float>(rect.left) && piece.X < static_cast<float>(rect.right) &&
                    piece.Z >= static_cast<float>(rect.top) && piece.Z < static_cast<float>(rect.bottom))
                    ++pieces;
            }
        if (!failed && pieces == 0)
            failed = 13;
    }
    // The rebuild pass of the level start built every cell holding pieces
    // and filed it in the scene grid's street layer.
    if (!failed && streets) {
        int32 built = 0;
        const CSceneGrid* grid = layer.GetSceneGrid();
        for (const STREET_CELL* cell : streets->GetUsedCells()) {
            if (cell->Pieces.empty())
                continue;
            if (cell->State != STREET_CELL_BUILT || !cell->VertexBuffer || !cell->IndexBuffer ||
                cell->DrawRanges.empty() || !grid || !grid->Contains(const_cast<STREET_CELL*>(cell), 1)) {
                failed = 46;
                break;
            }
            ++built;
        }
        if (!failed && built == 0)
            failed = 47;
    }
    // And the eastern island's lake, river and two surf lines.
    auto* lakes = engine ? dynamic_cast<CLakeManager*>(engine->GetManager(MANAGER_LAKE)) : nullptr;
    auto* rivers = engine ? dynamic_cast<CRiverManager*>(engine->GetManager(MANAGER_RIVER)) : nullptr;
    auto* coasts = engine ? dynamic_cast<CCoastManager*>(engine->GetManager(MANAGER_COAST)) : nullptr;
    if (!failed && (!lakes || lakes->GetLakeCount() != 1 || !rivers || rivers->GetRiverCount() != 1 || !coasts ||
                    coasts->GetCoastCount() != 2))
        failed = 14;
    if (!failed && rivers->GetRivers()[0]->m_Number != 0)
        failed = 31;
    // The East island's two surf lines (island 3 at the corner 96, 16) in
    // one group keyed by its id, with the "Default" setting of
    // "SurfSettings.xml" and a box around both lines' places and the places
    // their offsets move them to (towards +x, for lines running up z);
    // the first scene with surf asked for the surf shader and textures.
    const COASTGROUP* surf = !failed && coasts->GetGroups().size() == 1 ? coasts->GetGroups()[0] : nullptr;
    if (!failed && (!surf || surf->Key != 3 || surf->Lines.size() != 2))
        failed = 40;
    if (!failed) {
        const CCoastLine& west = *surf->Lines[0];
        const CCoastLine& east = *surf->Lines[1];
        if (west.GetPointCount() != 3 || east.GetPointCount() != 2 || west.GetPoints()[0].X != 98.0f ||
            west.GetPoints()[0].Z != 20.0f || west.GetPoints()[0].Offset != 8.0f || east.GetPoints()[1].X != 110.0f ||
            east.GetPoints()[1].Z != 44.0f || west.GetKind() != 0 || west.GetIntensity() != 1.0f ||
            west.GetSetting().MinWaveWidth != 2.0f || west.GetSetting().MaxWaveLength != 10.0f ||
            west.GetSetting().Seed != 7.0f || west.GetSetting().MaxWaveSpawnDelay != 1.5f)
            failed = 41;
        else if (surf->BoundsMin != D3DXVECTOR3(98.0f, -4.0f, 20.0f) || surf->BoundsMax != D3DXVECTOR3(118.0f, -4.0f, 44.0f))
            failed = 42;
        else if (!coasts->AreResourcesLoaded() || !coasts->GetShader() || !coasts->GetCoastTexture(0) ||
                 !coasts->GetFoamTexture())
            failed = 43;
    }
    // The spray lasts as long as the bundled spume's longest sub-effect, and
    // the spume effect was given back once it was measured.
    auto* effects = engine ? dynamic_cast<CEffectManager*>(engine->GetManager(MANAGER_EFFECT)) : nullptr;
    const uint32 spume = BundledSpumeLength();
    if (!failed && (spume == 0 || coasts->GetSprayLifetime() != spume))
        failed = 44;
    if (!failed && (!effects || effects->GetEffects().count("data\\graphics\\effects\\particles\\spume_01.efc") != 0))
        failed = 45;
    const std::vector<std::string> names = FootprintNames();
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    if (!failed && !(at("Render Engine created") < at("AL subsystem created") &&
                     at("AL subsystem created") < at("RenderEngine initialized") &&
                     at("RenderEngine initialized") < static_cast<std::ptrdiff_t>(names.size())))
        failed = 9;
    app.ShutDownSequence();
    return failed;
}

// The child's run: the bundled map starts, the program's quick save writes
// a savegame, the game ends and the savegame loads through the main
// control's path. The render side then holds a new terrain with every
// island's heights as the loaded game has them; with northRemoved North's
// island file is gone before the load, and the savegame's heights stand in
// for its terrain. 0 when all holds.
int32 LoadASavegameOfTheDataSet(const std::string& commandLine, bool northRemoved)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    // The world is read and changed between frames: the game job's step
    // of a frame ends first.
    const auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            app.RunFrame();
        }
        CProgramFrames::HoldGame();
    };
    if (!QuorTest::FramesUntilTheLevelHasLoaded(app))
        return 4;
    frames(2);
    CMainControl* control = g_MainControl;
    if (!control || !control->m_GameEngine)
        return 4;
    control->m_SaveName = CZQStringW(u"terrain");
    const int32 quickSave[2] = {0x10000026, 0};
    CMainControl::QueueMessage(quickSave, control);
    const std::string path = Platform::ToNativePath(control->GetSavegameFolder().GetString()) + "/terrain.sww";
    for (int32 frame = 0; frame < 40 && !std::filesystem::exists(path); ++frame)
        frames(1);
    if (!std::filesystem::exists(path))
        return 5;
    control->RequestGameEnd();
    frames(2);
    if (control->m_GameEngine)
        return 6;
    if (northRemoved && !std::filesystem::remove("data/maps/FirstIsles_North.isd"))
        return 10;
    if (!control->LoadSavegameFile(CZQStringW(Platform::Utf8ToUtf16(path.c_str()).c_str())))
        return 7;
    QuorTest::FramesUntilTheLevelHasLoaded(app);
    if (!control->m_GameEngine || !control->m_GameEngine->m_IsSaveGame)
        return 8;
    frames(2);
    CRenderEngine* engine = app.m_AL->GetEngine();
    CWorldManager* world = control->m_GameEngine ? control->m_GameEngine->GetWorldManager() : nullptr;
    auto* terrains = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* terrain = terrains ? terrains->GetTerrainData() : nullptr;
    int32 failed = 0;
    if (!world || !terrain || terrain->borderTiles != 320 ||
        terrain->chunks.width != world->GetWidth() / 16 + 2 * terrain->borderChunks ||
        terrain->GetTerrainHeight(-100.0f, -100.0f) != -4.0f)
        failed = 9;
    if (!failed)
        failed = CheckTheIslandsRenderTerrain(*world, *terrain, northRemoved);
    app.ShutDownSequence();
    return failed;
}

// The child's run: the local player's warehouse in view is refreshed by
// each frame's clipper; when the level's script takes it below its burning
// share it catches fire and asks for the fire's music while it burns, and
// the request ends its time after the script has made it whole again. The
// tiles in view are the ones the layer's camera sees in the clipper's frame
// step. 0 when all holds.
int32 AFireInViewAsksForItsMusic(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    if (!QuorTest::FramesUntilTheLevelHasLoaded(app))
        return 4;
    // The world is read and changed between frames: the game job's step
    // of a frame ends first.
    const auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            app.RunFrame();
        }
        CProgramFrames::HoldGame();
    };
    frames(2);
    CGameEngine* engine = QuorTest::RunningGame();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CIsland* home = world ? world->GetIsland(1) : nullptr;
    CHandle* warehouse = home ? GetHandleByHID(home->GetWarehouseHID(engine->m_CurPlayerID)) : nullptr;
    CPropertyHitpoints* hitpoints = warehouse ? warehouse->GetHitpointsProperty() : nullptr;
    int32 failed = hitpoints ? 0 : 4;
    if (!failed) {
        frames(2);
        if (world->GetActivity(CGOPManager::MUSIC_FIRE) != 0 || warehouse->IsBurning() || hitpoints->IsDamaged())
            failed = 5;
    }
    // The script's damage three seconds in: 40 per cent, below the share at
    // which the warehouse burns.
    if (!failed) {
        for (int32 frame = 0; frame < 100 && !warehouse->IsBurning(); ++frame)
            frames(1);
        if (!warehouse->IsBurning() || hitpoints->GetHitpointsPercent() > 40 ||
            hitpoints->GetHitpointsPercent() < 39) {
            std::fprintf(stderr, "the warehouse burns %d at %d per cent\n", warehouse->IsBurning() ? 1 : 0,
                         hitpoints->GetHitpointsPercent());
            failed = 6;
        }
    }
    if (!failed) {
        frames(2);
        if (world->GetActivity(CGOPManager::MUSIC_FIRE) < 1) {
            std::fprintf(stderr, "no fire music after the warehouse caught fire in view\n");
            failed = 7;
        }
    }
    // The fire the data names burns on: its looping flames still hold live
    // particles well after one particle's life.
    CRenderEngine* render = app.m_AL->GetEngine();
    auto* effects = render ? dynamic_cast<CEffectManager*>(render->GetManager(MANAGER_EFFECT)) : nullptr;
    const auto liveFlames = [&] {
        int32 live = 0;
        if (!effects)
            return 0;
        for (CEffectRenderObject* object : effects->GetLiveObjects())
            if (const CEffect* effect = object ? object->GetEffect() : nullptr;
                effect && std::string(effect->GetFileName().GetString()).find("fire_building_01.efc") != std::string::npos)
                for (CBaseEffectHandle* handle : object->GetHandles())
                    if (auto* particles = dynamic_cast<CParticleEffectHandle*>(handle);
                        particles && particles->GetActiveBuffer())
                        live += particles->GetActiveBuffer()->GetLiveCount();
        return live;
    };
    if (!failed) {
        frames(30);
        if (liveFlames() == 0) {
            std::fprintf(stderr, "no live flames three seconds after the warehouse caught fire\n");
            failed = 10;
        }
    }
    // Made whole by the script ten seconds after the damage, the fire is out;
    // the request lasts its "EventMusicChangeTime" of game time and then ends.
    if (!failed && g_pBalancing) {
        for (int32 frame = 0; frame < 150 && warehouse->IsBurning(); ++frame)
            frames(1);
        const int32 duration = g_pBalancing->GetMusicLists()->m_EventMusicChangeTime;
        if (warehouse->IsBurning() || hitpoints->GetHitpointsPercent() < 99 || duration <= 0)
            failed = 8;
        for (int32 frame = 0; !failed && frame < duration / 100 + 20 &&
                              world->GetActivity(CGOPManager::MUSIC_FIRE) != 0;
             ++frame)
            frames(1);
        if (!failed && world->GetActivity(CGOPManager::MUSIC_FIRE) != 0)
            failed = 9;
        // Put out, the flames are gone.
        if (!failed && liveFlames() != 0)
            failed = 11;
    }
    app.ShutDownSequence();
    return failed;
}

// What command 87 answered: reply 16 with the request's id, the texture's id
// and its size.
struct STextureSizeReplies
{
    CGameInterface* m_Interface = nullptr;
    std::vector<std::vector<int32>> m_Replies;
};

void TakeTextureSizeReply(int32 type, void* userValue)
{
    auto* replies = static_cast<STextureSizeReplies*>(userValue);
    if (type != 16)
        return;
    std::vector<int32> words;
    for (int32 i = 0; i < 4; ++i) {
        const uint8* data = nullptr;
        int32 word = 0;
        if (ReadReplyArgument(replies->m_Interface, data) == 4 && data) {
            std::memcpy(&word, data, 4);
            words.push_back(word);
        }
    }
    replies->m_Replies.push_back(words);
}

// The B, G, R, A texels of level 0 of the engine texture stored under id.
std::vector<uint8> TextureTexels(CALImplementation& layer, int32 id)
{
    auto* texture = dynamic_cast<CTexture9*>(static_cast<CTexture*>(layer.GetObjectOfKind(id, 6)));
    std::vector<uint8> bytes;
    if (!texture || !texture->GetTexture() || ReadTextureLevel(texture->GetTexture(), 0, 0, bytes) != S_OK)
        bytes.clear();
    return bytes;
}

// The child's run: a data-set picture and a missing file loaded through the
// layer's writer queue (command 84), their sizes asked (command 87), and the
// native textures holding the picture's texels and the default normal map's.
// 0 when all holds.
int32 LoadTexturesThroughTheLayer(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    STextureSizeReplies replies;
    replies.m_Interface = &layer;
    layer.SetReplyCallback(&TakeTextureSizeReply, &replies);
    constexpr int32 kPicture = 3000001;
    constexpr int32 kMissing = 3000002;
    const char* files[2] = {"data/graphics/textures/test/rows.png", "data/graphics/textures/test/missing.png"};
    const int32 ids[2] = {kPicture, kMissing};
    CMessageQueue* writer = layer.GetWriterQueue();
    for (int32 i = 0; i < 2; ++i) {
        WriteRenderCommand(writer, RC_LOAD_TEXTURE, ids[i]);
        WriteRenderData(writer, static_cast<uint32>(std::strlen(files[i]) + 1), files[i]);
        WriteRenderCommand(writer, RC_QUERY_TEXTURE_SIZE, 70 + i);
        WriteRenderData(writer, 4, &ids[i]);
    }
    for (int32 frame = 0; frame < 100 && replies.m_Replies.size() < 2; ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    layer.SetReplyCallback(nullptr, nullptr);
    int32 failed = 0;
    const std::vector<std::vector<int32>> expected = {{70, kPicture, 4, 4}, {71, kMissing, 8, 8}};
    std::vector<std::vector<int32>> answered = replies.m_Replies;
    std::sort(answered.begin(), answered.end());
    if (answered != expected)
        failed = 4;
    // Rows red, green, blue, white as B, G, R, A.
    const uint8 rows[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    const std::vector<uint8> picture = TextureTexels(layer, kPicture);
    if (!failed && picture.size() != 4u * 4u * 4u)
        failed = 5;
    for (size_t i = 0; !failed && i < picture.size(); ++i) {
        if (picture[i] != rows[i / 16][i % 4])
            failed = 6;
    }
    const std::vector<uint8> fallback = TextureTexels(layer, kMissing);
    if (!failed && fallback.empty())
        failed = 7;
    for (size_t i = 0; !failed && i + 3 < fallback.size(); i += 4) {
        if (fallback[i] != 255 || fallback[i + 1] != 128 || fallback[i + 2] != 128)
            failed = 8;
    }
    app.ShutDownSequence();
    return failed;
}

// The child's run: a configuration object of a file the test writes
// (command 34), its state (51), filed in the scene grid (32) and drawn every
// frame (40) through the layer's writer queue: the root comes from the
// file, the object is filed and prepared once per frame. 0 when all holds.
int32 FileAConfiguredObjectThroughTheLayer(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    {
        std::ofstream out("data/graphics/test_object.cfg", std::ios::binary | std::ios::trunc);
        out << "<m_Config><m_Models><m_Config><m_ConfigType>MODEL</m_ConfigType></m_Config></m_Models>"
               "<m_Extent.x>1</m_Extent.x><m_Extent.y>2</m_Extent.y><m_Extent.z>1</m_Extent.z>"
               "<m_ConfigType>ROOT</m_ConfigType></m_Config>";
    }
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    CMessageQueue* writer = layer.GetWriterQueue();
    constexpr int32 kObject = 4000001;
    const char file[] = "data/graphics/test_object.cfg";
    WriteRenderCommand(writer, RC_CREATE_OBJECT, kObject);
    WriteRenderData(writer, sizeof(file), file);
    RENDERENGINE::SStateRecord state;
    state.m_Position[0] = 40.0f;
    state.m_Position[2] = 40.0f;
    WriteRenderCommand(writer, RC_SET_OBJECT_STATE, kObject);
    WriteRenderData(writer, 48, &state);
    WriteRenderCommand(writer, RC_ATTACH_OBJECT, kObject);
    int32 failed = 0;
    uint32 lastBatch = 0;
    int32 prepared = 0;
    for (int32 frame = 0; frame < 100 && prepared < 3; ++frame) {
        WriteRenderCommand(writer, RC_DRAW_OBJECT, kObject);
        clock.Advance(20);
        app.RunFrame();
        Platform::Sleep(1);
        auto* object = static_cast<RENDERENGINE::CObject*>(layer.GetObjectOfKind(kObject, 0));
        if (object && object->m_pState && object->m_pState->m_SubmittedBatch != lastBatch) {
            lastBatch = object->m_pState->m_SubmittedBatch;
            ++prepared;
        }
    }
    auto* object = static_cast<RENDERENGINE::CObject*>(layer.GetObjectOfKind(kObject, 0));
    if (!object || !object->m_pConfig)
        failed = 4;
    else if (!object->m_pConfig->IsDataLoaded() || object->m_pConfig->GetChildCount(3) != 1 ||
             object->m_pConfig->GetExtent()[1] != 2.0f)
        failed = 5;
    else if (!(object->m_pState->m_InternalState & RENDERENGINE::kStateInGrid))
        failed = 6;
    else if (prepared < 3)
        failed = 7;
    app.ShutDownSequence();
    return failed;
}

// The layer's camera looks at one object of a file from 40 units; another
// object of that file stands beside it, a third of another file far behind
// the camera. The scene camera's frustum sorts them, only what it sees is
// updated, and the file's property flags reach every object of the file
// after a tool writes them. 0 when all holds.
constexpr int32 kRootFlagsProperty = 16;

int32 CullAndFlagObjectsThroughTheLayer(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    {
        // 0x8 is not a file's bit: it reads as 0x100.
        std::ofstream out("data/graphics/test_near.cfg", std::ios::binary | std::ios::trunc);
        out << "<m_Config><m_Effects><m_Config><m_ConfigType>EFFECT</m_ConfigType></m_Config></m_Effects>"
               "<m_Models><m_Config><m_ConfigType>MODEL</m_ConfigType></m_Config>"
               "<m_Config><m_ConfigType>MODEL</m_ConfigType></m_Config></m_Models>"
               "<m_Sequences><m_Config><m_SequenceID>3</m_SequenceID><m_ConfigType>SEQUENCE</m_ConfigType>"
               "</m_Config></m_Sequences>"
               "<m_RenderPropertyFlags>264</m_RenderPropertyFlags>"
               "<m_Center.y>1</m_Center.y><m_Extent.x>2</m_Extent.x><m_Extent.y>1</m_Extent.y><m_Extent.z>2</m_Extent.z>"
               "<m_Radius>3</m_Radius><m_ConfigType>ROOT</m_ConfigType></m_Config>";
        std::ofstream far("data/graphics/test_far.cfg", std::ios::binary | std::ios::trunc);
        far << "<m_Config><m_Models><m_Config><m_ConfigType>MODEL</m_ConfigType></m_Config></m_Models>"
               "<m_ConfigType>ROOT</m_ConfigType></m_Config>";
    }
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    CMessageQueue* writer = layer.GetWriterQueue();
    CALCameraHandle* cameraHandle = layer.GetCameraHandle();
    CRenderEngine* engine = layer.GetEngine();
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    if (!cameraHandle || !cameras)
        return 4;
    struct SPlaced
    {
        int32 m_Id;
        const char* m_File;
        float m_X;
        float m_Z;
    };
    const SPlaced placed[] = {{4000011, "data/graphics/test_near.cfg", 40.0f, 40.0f},
                              {4000012, "data/graphics/test_near.cfg", 43.0f, 40.0f},
                              {4000013, "data/graphics/test_far.cfg", 40.0f, -300.0f}};
    for (const SPlaced& object : placed) {
        WriteRenderCommand(writer, RC_CREATE_OBJECT, object.m_Id);
        WriteRenderData(writer, static_cast<uint32>(std::strlen(object.m_File) + 1), object.m_File);
        RENDERENGINE::SStateRecord state;
        state.m_Position[0] = object.m_X;
        state.m_Position[2] = object.m_Z;
        WriteRenderCommand(writer, RC_SET_OBJECT_STATE, object.m_Id);
        WriteRenderData(writer, 48, &state);
        WriteRenderCommand(writer, RC_ATTACH_OBJECT, object.m_Id);
    }
    const float eye[3] = {40.0f, 24.0f, 8.0f};
    const float target[3] = {40.0f, 0.0f, 40.0f};
    auto object = [&](int32 i) { return static_cast<RENDERENGINE::CObject*>(layer.GetObjectOfKind(placed[i].m_Id, 0)); };
    uint32 batches[3] = {0, 0, 0};
    int32 submitted[3] = {0, 0, 0};
    auto runFrames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            cameraHandle->SetEyeAndTarget(eye, target, 0);
            cameraHandle->CommitCamera();
            clock.Advance(20);
            app.RunFrame();
            Platform::Sleep(1);
            for (int32 i = 0; i < 3; ++i) {
                if (object(i) && object(i)->m_pState && object(i)->m_pState->m_SubmittedBatch != batches[i]) {
                    batches[i] = object(i)->m_pState->m_SubmittedBatch;
                    ++submitted[i];
                }
            }
        }
    };
    runFrames(8);
    int32 failed = 0;
    CRootConfig* nearRoot = object(0) ? object(0)->m_pConfig : nullptr;
    CRootConfig* farRoot = object(2) ? object(2)->m_pConfig : nullptr;
    CCamera* camera = cameras->GetCurrentCamera();
    if (!nearRoot || !farRoot || !object(1) || !object(1)->m_pConfig || !camera)
        failed = 5;
    else if (!nearRoot->IsValid() || !farRoot->IsValid() || !nearRoot->IsDataLoaded())
        failed = 6;
    else if (nearRoot->GetRootData()->m_RenderPropertyFlags != 0x100 || nearRoot->GetRadius() != 3.0f ||
             nearRoot->GetExtent()[0] != 2.0f || nearRoot->GetCenter()[1] != 1.0f)
        failed = 7;
    else {
        // The flat list: models in file order, then the effect; no sequence.
        const std::vector<CConfig*>& flat = nearRoot->GetUpdateList();
        if (flat.size() != 3 || flat[0] != nearRoot->GetChild(0, CONFIG_MODEL) ||
            flat[1] != nearRoot->GetChild(1, CONFIG_MODEL) || flat[2] != nearRoot->GetChild(0, CONFIG_EFFECT))
            failed = 8;
    }
    if (!failed) {
        const float* position = object(0)->m_pState->m_Position;
        const D3DXVECTOR3 nearCentre(position[0], position[1] + 1.0f, position[2]);
        const float* farPosition = object(2)->m_pState->m_Position;
        const D3DXVECTOR3 farCentre(farPosition[0], farPosition[1], farPosition[2]);
        if (!camera->UpdateFrustum() || std::fabs(camera->GetPosition()[2] - eye[2]) > 0.5f)
            failed = 9;
        else if (camera->ClassifySphere(nearCentre, 3.0f) == CCamera::kOutside)
            failed = 10;
        else if (camera->ClassifySphere(farCentre, farRoot->GetRadius()) != CCamera::kOutside)
            failed = 11;
        else if (submitted[0] < 3 || submitted[1] < 3 || submitted[2] != 0)
            failed = 12;
        // Updated roots measured their camera distance; the unseen one never ran.
        else if (nearRoot->m_CameraDistance <= 0.0f || farRoot->m_CameraDistance != 0.0f)
            failed = 13;
    }
    if (!failed) {
        // A tool's write: the file's bits and one beyond them, kept unmasked.
        const uint32 flags = 0x100100 | 0x8000;
        WriteRenderCommand(writer, RC_SET_OBJECT_ROOT_PROPERTY, placed[0].m_Id);
        WriteRenderData(writer, 4, &kRootFlagsProperty);
        WriteRenderData(writer, 4, &flags);
        runFrames(4);
        for (int32 i = 0; i < 2 && !failed; ++i)
            if ((object(i)->m_pState->m_RenderFlags & flags) != flags)
                failed = 14;
        if (!failed && (object(2)->m_pState->m_RenderFlags & 0x108000) != 0)
            failed = 15;
        auto* manager = dynamic_cast<CConfigManager*>(engine->GetManager(MANAGER_CONFIG));
        if (!failed && (!manager || manager->SaveRootData(nearRoot, "data/graphics/test_saved.cfg") != 1))
            failed = 16;
        std::ifstream in("data/graphics/test_saved.cfg", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!failed && text.find("<m_RenderPropertyFlags>1048832</m_RenderPropertyFlags>") == std::string::npos)
            failed = 17;
    }
    app.ShutDownSequence();
    return failed;
}

// The child's start without the front: 0 when it failed.
int32 StartWithoutTheFront(const std::string& commandLine, bool tenth = false)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    Platform::Gfx::STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    (tenth ? hooks.m_Fronts.m_D3D10 : hooks.m_Fronts.m_D3D9) = Platform::Gfx::EAvailability::Unavailable;
    Platform::Gfx::CScopedTestHooks scopedHooks(&hooks);
    CStartPathApp app;
    if (app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    // No part was made.
    return app.m_AL != nullptr && app.m_AL->HasParts() ? 4 : 0;
}

// The red quad of (8, 8) to (24, 24): colour, no texture, mode 2, the quad.
void WriteRedQuad(CMessageQueue* writer)
{
    WriteRenderCommand(writer, RC_SET_GUI_COLOUR, static_cast<int32>(0xFFFF0000u));
    WriteRenderCommand(writer, RC_SET_GUI_TEXTURE, -1);
    WriteRenderCommand(writer, RC_SET_GUI_MODE, 2);
    SGUIScreenVertex vertices[4];
    const float corners[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
    for (int32 i = 0; i < 4; ++i) {
        vertices[i].X = corners[i][0];
        vertices[i].Y = corners[i][1];
        vertices[i].Colour = 0xFFFFFFFFu;
    }
    WriteRenderCommandData(writer, RC_ADD_GUI_QUAD, sizeof(vertices), vertices);
}

// Pixels inside the quad that are not red, and outside that are not black.
int32 QuadMisses(CALImplementation& layer)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!ReadBackBuffer(layer, bytes, width, height) || width != 64 || height != 64)
        return -1;
    int32 misses = 0;
    for (UINT y = 0; y < 64; ++y)
        for (UINT x = 0; x < 64; ++x) {
            const uint8* pixel = &bytes[(y * 64 + x) * 4];
            const bool inside = x >= 8 && x <= 23 && y >= 8 && y <= 23;
            misses += inside ? !(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255)
                             : !(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0);
        }
    return misses;
}

// The child's run with the settings of /benchmarkinitpath in settingsFolder,
// where the engine keeps its compiled shaders too: 0 when all held.
int32 DrawTheQuadThroughTheLayer(const std::string& commandLine, const std::string& settingsFolder)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SkipStartUpScreen();
    app.BeginFrameLoop();
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    int32 failed = 0;
    for (int32 frame = 0; frame < 2; ++frame) {
        WriteRedQuad(layer.GetWriterQueue());
        app.RunFrame();
        Platform::Sleep(1);
    }
    if (QuadMisses(layer) != 0)
        failed = 4;
    const std::string cache = settingsFolder + "/fxo";
    app.ShutDownSequence();
    if (!failed && !fs::is_regular_file(cache + "/cache.xml"))
        failed = 5;
    if (!failed && !fs::is_regular_file(cache + "/0000.fxo"))
        failed = 6;
    return failed;
}

// The text's font, a 12-pixel DejaVu Sans (the data set's GUI face), made
// as font 900.
constexpr int32 kTestFontHeight = -12;
constexpr int32 kTestFontWeight = 400;
const char16_t* const kTestFace = u"DejaVu Sans";
const char16_t* const kTestText = u"Quor4";

void CreateTheTestFont(CMessageQueue* writer, int32 height = kTestFontHeight)
{
    SFontDescription font {};
    const std::u16string face = kTestFace;
    std::memcpy(&font, face.c_str(), face.size() * sizeof(char16_t));
    std::memcpy(reinterpret_cast<uint8*>(&font) + 68, &height, sizeof(height));
    std::memcpy(reinterpret_cast<uint8*>(&font) + 72, &kTestFontWeight, sizeof(kTestFontWeight));
    WriteRenderCommand(writer, RC_CREATE_FONT, 900);
    WriteRenderData(writer, sizeof(font), &font);
}

// The text in white at (x, y) with font 900.
void WriteTheTestText(CMessageQueue* writer, float x, float y)
{
    const std::u16string text = kTestText;
    const float position[2] = {x, y};
    const uint32 white = 0xFFFFFFFFu;
    WriteRenderCommand(writer, RC_DRAW_TEXT, 900);
    WriteRenderData(writer, static_cast<uint32>((text.size() + 1) * sizeof(char16_t)), text.c_str());
    WriteRenderData(writer, sizeof(position), position);
    WriteRenderData(writer, sizeof(white), &white);
}

// The child's run: the red quad and the text "Quor4" in a 12-pixel DejaVu
// Sans through the layer's writer queue, the frame's R, G, B rows written to
// the file; 0 when the frame was drawn and written.
int32 DrawTheGUIFrameIntoAFile(const std::string& commandLine, const std::string& file)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    CreateTheTestFont(layer.GetWriterQueue());
    for (int32 frame = 0; frame < 2; ++frame) {
        WriteRedQuad(layer.GetWriterQueue());
        WriteTheTestText(layer.GetWriterQueue(), 20.0f, 30.0f);
        app.RunFrame();
        Platform::Sleep(1);
    }
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT frameHeight = 0;
    int32 failed = 0;
    if (!ReadBackBuffer(layer, bytes, width, frameHeight) || width != 64 || frameHeight != 64)
        failed = 4;
    if (!failed) {
        std::ofstream out(file, std::ios::binary);
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            const char rgb[3] = {static_cast<char>(bytes[i + 2]), static_cast<char>(bytes[i + 1]),
                                 static_cast<char>(bytes[i])};
            out.write(rgb, 3);
        }
        if (!out)
            failed = 5;
    }
    app.ShutDownSequence();
    return failed;
}

// The text "Quor4" in DejaVu Sans of the height at (8, 8), white, through
// the layer's writer queue into a frame of the size: 0 when only pixels
// inside the rectangle the stand-in measures for it are lit, and some are.
int32 DrawTextThroughTheLayer(const std::string& commandLine, int32 fontHeight = kTestFontHeight,
                              UINT expectedWidth = 64, UINT expectedHeight = 64)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SkipStartUpScreen();
    app.BeginFrameLoop();
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    CreateTheTestFont(layer.GetWriterQueue(), fontHeight);
    const std::u16string text = kTestText;
    for (int32 frame = 0; frame < 2; ++frame) {
        WriteTheTestText(layer.GetWriterQueue(), 8.0f, 8.0f);
        app.RunFrame();
        Platform::Sleep(1);
    }
    // The stand-in's measure of the same font: the pen advances and one line.
    LOGFONTW logFont {};
    const std::u16string face = kTestFace;
    logFont.lfHeight = fontHeight;
    logFont.lfWeight = kTestFontWeight;
    logFont.lfOutPrecision = OUT_TT_PRECIS;
    std::memcpy(logFont.lfFaceName, face.c_str(), face.size() * sizeof(char16_t));
    const HDC dc = CreateCompatibleDC(0);
    const HFONT gdiFont = CreateFontIndirectW(&logFont);
    SelectObject(dc, gdiFont);
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    int32 width = 0;
    for (char16_t c : text) {
        ABC abc {};
        if (GetCharABCWidthsW(dc, c, c, &abc))
            width += abc.abcA < 0 ? static_cast<int32>(abc.abcB) + abc.abcC
                                  : abc.abcA + static_cast<int32>(abc.abcB) + abc.abcC;
    }
    DeleteDC(dc);
    DeleteObject(gdiFont);
    std::vector<uint8> bytes;
    UINT frameWidth = 0;
    UINT frameHeight = 0;
    int32 failed = 0;
    if (!ReadBackBuffer(layer, bytes, frameWidth, frameHeight) || frameWidth != expectedWidth ||
        frameHeight != expectedHeight)
        failed = 4;
    int32 inside = 0;
    int32 outside = 0;
    for (UINT y = 0; y < frameHeight && !failed; ++y)
        for (UINT x = 0; x < frameWidth; ++x) {
            const uint8* pixel = &bytes[(y * frameWidth + x) * 4];
            const bool lit = pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
            const bool within = x >= 8 && static_cast<int32>(x) < 8 + width && y >= 8 &&
                                static_cast<int32>(y) < 8 + metrics.tmHeight;
            (within ? inside : outside) += lit ? 1 : 0;
        }
    if (!failed && (width < 20 || width > static_cast<int32>(expectedWidth) - 8 || inside < 30))
        failed = 5;
    if (!failed && outside != 0)
        failed = 6;
    app.ShutDownSequence();
    return failed;
}

// The child's run: the remote render tool's channel with the developer
// setting as the test wrote it. Off: no listener. On: a loopback tool's
// command reaches the program's next frame and request 15 answers 1. 0 when
// all holds.
// Gives the channel a free port through the machine's settings and starts
// the program into its first frame. 0 when that holds.
int32 StartWithAFreeChannelPort(const std::string& commandLine, int32 channel, CStartPathApp& app, uint16& free)
{
    const int probe = Platform::CreateLoopbackListener(0, &free);
    if (probe < 0 || free < 2048)
        return 12;
    Platform::CloseSocket(probe);
    if (*GetMachineRegistryKey() == nullptr ||
        !WriteRegistryDword(kDebugChannelBasePortValue, *GetMachineRegistryKey(), free - channel))
        return 13;
    CloseRegistryKeys();
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    app.RunFrame();
    return 0;
}

int32 UseTheRemoteRenderChannel(const std::string& commandLine, bool on)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    uint16 free = 0;
    // As the program's entry point does before anything opens a channel.
    CSocketManager::Instance()->DisableDebugChannels();
    CStartPathApp app;
    if (const int32 started = StartWithAFreeChannelPort(commandLine, CGameInterface::kRemoteToolChannel, app, free))
        return started;
    CSocketManager* sockets = CSocketManager::Instance();
    int32 failed = 0;
    // The camera editor's channel has its own setting, off in both starts.
    if (sockets->GetListenPort(CCameraControl::kEditorChannel) != -1 || !app.m_AL ||
        g_MainControl->m_CameraControl == nullptr || g_MainControl->m_CameraControl->IsChannelOpen()) {
        app.ShutDownSequence();
        return 14;
    }
    if (!on) {
        failed = sockets->GetListenPort(CGameInterface::kRemoteToolChannel) == -1 ? 0 : 4;
        app.ShutDownSequence();
        return failed;
    }
    CTriggerDebuggerPeer tool;
    if (sockets->GetListenPort(CGameInterface::kRemoteToolChannel) != free || !tool.Connect(free))
        failed = 5;
    CALImplementation& layer = *app.m_AL;
    for (int32 frame = 0; frame < 50 && !failed && !layer.IsToolConnected(); ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    if (!failed && !layer.IsToolConnected())
        failed = 6;
    // Command 13 with the clear colour (0, 1, 0, 1), injected whole.
    const int32 opcode = RC_SET_CLEAR_COLOUR;
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const std::string opcodeBytes(reinterpret_cast<const char*>(&opcode), 4);
    const std::string colourBytes(reinterpret_cast<const char*>(green), sizeof(green));
    if (!failed && !(tool.Send(0, CTriggerDebuggerPeer::Text(opcodeBytes)) &&
                     tool.Send(1, CTriggerDebuggerPeer::Text(colourBytes)) && tool.Send(2) && tool.Send(15)))
        failed = 7;
    CDirect3D* device = layer.GetEngine() ? layer.GetEngine()->m_pDevice : nullptr;
    for (int32 frame = 0; frame < 50 && !failed && device && device->GetSettings().ClearColour[1] != 1.0f; ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    if (!failed && (!device || device->GetSettings().ClearColour[1] != 1.0f || device->GetSettings().ClearColour[0] != 0.0f))
        failed = 8;
    if (!failed && !tool.ReadUntil(16))
        failed = 9;
    if (!failed) {
        bool answered = false;
        for (const CTriggerDebuggerPeer::SFrame& frame : tool.m_Frames)
            answered = answered || (frame.m_Type == 16 && frame.m_Words.size() == 2 && frame.m_Words[0] == 1 &&
                                    frame.m_Words[1] == 1);
        failed = answered ? 0 : 10;
    }
    tool.Close();
    app.ShutDownSequence();
    return failed;
}

} // namespace

namespace
{

// What the test's terrain renderer made, drew and was given back.
std::atomic<int32> g_TerrainDataMade {0};
std::atomic<int32> g_TerrainDataFreed {0};
std::atomic<int32> g_TerrainNodesDrawn {0};

class CCountedChunkData : public CChunkRenderData
{
public:
    ~CCountedChunkData() override { ++g_TerrainDataFreed; }
};

// Renderer 7 of the run: the mode the settings ask for, counted chunk data,
// and the nodes of every list it is asked to draw counted.
class CCountingTerrainRenderer : public CTerrainRenderer
{
public:
    explicit CCountingTerrainRenderer(int32 mode) : m_Mode(mode) {}
    int32 GetTerrainRenderMode() const override { return m_Mode; }
    int32 GetRendererType() const override { return 0; }
    void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override
    {
        (void)terrain;
        g_TerrainNodesDrawn += int32(nodes.size());
    }
    CChunkRenderData* CreateChunkRenderData() override
    {
        ++g_TerrainDataMade;
        return new CCountedChunkData;
    }

private:
    int32 m_Mode;
};

// A renderer 7 that draws nothing at all, for runs that look at models only.
class CUndrawnTerrainRenderer : public CCountingTerrainRenderer
{
public:
    using CCountingTerrainRenderer::CCountingTerrainRenderer;
    void Render() override {}
};

// The child's run of the bundled map with the counting renderer 7: the
// layer's camera sees island chunks, which are drawn and have their render
// data, and every data object made is freed at the shut-down.
int32 RunBundledMapTerrainDrawing(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CRenderEngine* engine = app.m_AL->GetEngine();
    if (!engine || !engine->m_pSettings)
        return 4;
    delete engine->m_Renderers[RENDERER_TERRAIN];
    auto* renderer = new CCountingTerrainRenderer(engine->m_pSettings->GetTerrainRenderMode());
    renderer->SetEngine(engine);
    renderer->Init();
    engine->m_Renderers[RENDERER_TERRAIN] = renderer;
    app.BeginFrameLoop();
    for (int32 frame = 0; frame < 200 && g_TerrainNodesDrawn == 0; ++frame) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    }
    int32 failed = 0;
    auto* terrain = dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    if (!data)
        failed = 5;
    else if (g_TerrainNodesDrawn == 0 || data->visibleNodes.empty())
        failed = 6;
    else if (g_TerrainDataMade == 0 || terrain->GetChunkRenderCache().GetValidCount() == 0)
        failed = 7;
    std::fprintf(stderr, "visible %zu, drawn %d, made %d\n", data ? data->visibleNodes.size() : 0,
                 g_TerrainNodesDrawn.load(), g_TerrainDataMade.load());
    app.ShutDownSequence();
    if (!failed && g_TerrainDataFreed != g_TerrainDataMade)
        failed = 8;
    return failed;
}


using QuorTest::ProjectToPixel;

bool IsBackBufferColour(const std::vector<uint8>& bytes, UINT width, int32 x, int32 y, uint8 r, uint8 g, uint8 b)
{
    const uint8* pixel = bytes.data() + (size_t(y) * width + size_t(x)) * 4;
    return std::abs(pixel[2] - r) <= 12 && std::abs(pixel[1] - g) <= 12 && std::abs(pixel[0] - b) <= 12;
}

// Whether a street segment or plaza of the render side's street network
// lies within a unit of its half-width of the point.
bool StreetCovers(CALImplementation& layer, float x, float z)
{
    CRenderEngine* engine = layer.GetEngine();
    auto* streets = engine ? dynamic_cast<CStreetManager*>(engine->GetManager(MANAGER_STREET)) : nullptr;
    if (!streets)
        return false;
    const std::vector<STREET_PIECE>& pieces = streets->GetPieces();
    for (int32 id : streets->GetPieceSet()) {
        const STREET_PIECE& p = pieces[size_t(id)];
        const float reach = p.HalfWidth + 1.0f;
        if (std::hypot(x - p.X, z - p.Z) <= reach)
            return true;
        for (int32 n : p.Neighbours) {
            if (n < 0 || size_t(n) >= pieces.size())
                break;
            const STREET_PIECE& q = pieces[size_t(n)];
            const float dx = q.X - p.X;
            const float dz = q.Z - p.Z;
            const float length2 = dx * dx + dz * dz;
            const float t = length2 > 0.0f ? std::clamp(((x - p.X) * dx + (z - p.Z) * dz) / length2, 0.0f, 1.0f) : 0.0f;
            if (std::hypot(x - (p.X + t * dx), z - (p.Z + t * dz)) <= reach)
                return true;
        }
    }
    return false;
}

// The ground texture drawn alone around a chunk's middle point: the layer
// of the highest splat id that is fully there and at the eight points
// around it, with every layer above it absent there; null for a blend.
const GroundTexture* CentreGround(const CGroundTextureTable& table, const TerrainChunk& chunk, int32 middle)
{
    const GroundTexture* top = nullptr;
    bool blended = false;
    for (const auto& [id, map] : chunk.layers) {
        const GroundTexture* entry = table.Find(id);
        const ByteGrid& grid = map.GetGrid();
        if (!entry || grid.Width != AlphaMap::kTileWidth)
            continue;
        int32 lowest = 255;
        int32 highest = 0;
        for (int32 dz = -1; dz <= 1; ++dz)
            for (int32 dx = -1; dx <= 1; ++dx) {
                const int32 weight = grid.Bytes[size_t((middle + dz) * grid.Width + middle + dx)];
                lowest = std::min(lowest, weight);
                highest = std::max(highest, weight);
            }
        if (highest == 0)
            continue;
        if (top && entry->splatId < top->splatId) {
            // Drawn under the one found so far.
            continue;
        }
        top = entry;
        blended = lowest != 255;
    }
    return blended ? nullptr : top;
}

// The child's run of the bundled map with the splat renderer the factory
// made (the ninth front's, or with arrays the tenth front's kind 2): the
// centre of every flat island chunk where one ground texture lies alone
// shows that texture's mean colour, lit by the effect's light of its
// normal; every chunk of the main pass has its render data.
int32 RunBundledMapSplatGround(const std::string& commandLine, bool arrays = false)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    if (!engine || (arrays ? !dynamic_cast<CTerrainRendererSplat10*>(engine->GetRenderer(RENDERER_TERRAIN))
                           : !dynamic_cast<CTerrainRendererSplat9*>(engine->GetRenderer(RENDERER_TERRAIN))))
        return 4;
    auto* terrain = dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    app.BeginFrameLoop();
    auto sceneNodes = [&]() -> const std::vector<CTerrainNode*>* {
        CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
        return data ? &data->passNodes[CTerrainData::kSceneNodes] : nullptr;
    };
    for (int32 frame = 0; frame < 200 && (!sceneNodes() || sceneNodes()->empty()); ++frame) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    }
    for (int32 frame = 0; frame < 2; ++frame) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    }
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!sceneNodes() || sceneNodes()->empty() || !camera)
        return 5;
    if (!ReadBackBuffer(layer, bytes, width, height))
        return 6;
    int32 seen = 0;
    int32 matching = 0;
    for (CTerrainNode* node : *sceneNodes()) {
        // What the cache holds, without asking for it anew.
        const auto* id = node->chunk ? node->chunk->renderDataId : nullptr;
        CChunkRenderData* cached = id && id->valid ? *id->valueNode : nullptr;
        auto* data9 = dynamic_cast<CChunkRenderData9*>(cached);
        auto* data10 = dynamic_cast<CChunkRenderData10*>(cached);
        if (arrays ? !data10 : !data9)
            return 7;
        if (node->highestHeight <= 1.0f)
            continue;
        const TerrainChunk& chunk = *node->chunk;
        const int32 middle = chunk.vertexCount / 2;
        const TerrainVertex& vertex = chunk.Vertex(middle, middle);
        const GroundTexture* ground = CentreGround(terrain->GetGroundTextures(), chunk, middle);
        // The sea covers the ground below its waves.
        if (!ground || vertex.normal[1] < 0.98f || vertex.height < 0.5f)
            continue;
        const float centre[3] = {node->boxMin.x + 8.0f, vertex.height, node->boxMin.z + 8.0f};
        int32 x = 0;
        int32 y = 0;
        if (!ProjectToPixel(*camera, centre, width, height, x, y))
            continue;
        // A street drawn over the centre hides the ground there.
        if (StreetCovers(layer, centre[0], centre[2]))
            continue;
        ++seen;
        const float light = 0.4f + 0.6f * vertex.normal[1];
        uint8 expected[3];
        for (int32 c = 0; c < 3; ++c)
            expected[c] = uint8(std::lround(std::min(ground->meanColor[c] * light, 1.0f) * 255.0f));
        matching += IsBackBufferColour(bytes, width, x, y, expected[0], expected[1], expected[2]) ? 1 : 0;
    }
    std::fprintf(stderr, "flat one-texture island chunks on screen %d, in their colour %d\n", seen, matching);
    // A building or a tree may stand on a centre.
    const int32 failed = seen == 0 || matching * 4 < seen * 3 ? 8 : 0;
    app.ShutDownSequence();
    return failed;
}

// The mean colour (R, G, B, 0 to 255) of a texture file of the game folder;
// false when it cannot be read.
bool MeanTextureColour(std::string file, float mean[3])
{
    std::replace(file.begin(), file.end(), '\\', '/');
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Platform::Image::CImage image;
    Platform::Image::CImage converted;
    if (bytes.empty() || Platform::Image::ReadImage(bytes.data(), bytes.size(), image) != Platform::Image::EResult::Ok ||
        Platform::Image::ConvertImage(image, Platform::Image::Format::A8R8G8B8, converted) !=
            Platform::Image::EResult::Ok)
        return false;
    const std::vector<uint8>& texels = converted.Level(0, 0);
    double sum[3] = {0.0, 0.0, 0.0};
    const size_t count = texels.size() / 4;
    for (size_t i = 0; i < count; ++i)
        for (int32 c = 0; c < 3; ++c)
            sum[c] += texels[i * 4 + size_t(2 - c)];
    for (int32 c = 0; c < 3; ++c)
        mean[c] = count ? float(sum[c] / double(count)) : 0.0f;
    return count != 0;
}

// The child's run of the bundled map under full-bright light: the pixel at
// a street piece's screen point reads its street type's diffuse colour (the
// data set's flat street textures times the type's colour) and changes when
// the frame is drawn without the street renderer, while a point two tiles
// beside the street reads the same ground in both frames.
int32 RunBundledMapStreetPixels(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* streets = engine ? dynamic_cast<CStreetManager*>(engine->GetManager(MANAGER_STREET)) : nullptr;
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    auto* terrains = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    if (!streets || !textures || !terrains || !cameras || !engine->GetRenderer(RENDERER_STREET))
        return 4;
    textures->m_FullBright = 1;
    app.BeginFrameLoop();
    auto built = [&]() {
        int32 cells = 0;
        for (const STREET_CELL* cell : streets->GetUsedCells()) {
            if (cell->Pieces.empty())
                continue;
            if (cell->State != STREET_CELL_BUILT)
                return false;
            ++cells;
        }
        return cells > 0;
    };
    for (int32 frame = 0; frame < 200 && !built(); ++frame) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    }
    // The street and ground textures may load in the background.
    for (int32 frame = 0; frame < 20; ++frame) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    }
    const CTerrainData* terrain = terrains->GetTerrainData();
    CCamera* camera = cameras->GetActiveCamera();
    if (!built() || !terrain || !camera)
        return 5;
    // Two frames of the same moment, with and without the streets; the
    // models, trees, cloth and ropes standing on a street are left out of
    // both (the level start clears the skip bits, so they are set anew).
    constexpr uint32 kSkipObjects = 0x10u | 0x20u | 0x40u | 0x8000u;
    std::vector<uint8> withStreets;
    std::vector<uint8> without;
    UINT width = 0;
    UINT height = 0;
    layer.SetRenderSkipBits(kSkipObjects);
    app.RunFrame();
    if (!ReadBackBuffer(layer, withStreets, width, height))
        return 6;
    CRenderer* renderer = engine->m_Renderers[RENDERER_STREET];
    engine->m_Renderers[RENDERER_STREET] = nullptr;
    layer.SetRenderSkipBits(kSkipObjects);
    app.RunFrame();
    engine->m_Renderers[RENDERER_STREET] = renderer;
    if (!ReadBackBuffer(layer, without, width, height))
        return 6;
    auto pixel = [&](const std::vector<uint8>& bytes, int32 x, int32 y) {
        return bytes.data() + (size_t(y) * width + size_t(x)) * 4;
    };
    auto same = [&](int32 x, int32 y, int32 tolerance) {
        for (int32 c = 0; c < 3; ++c)
            if (std::abs(pixel(withStreets, x, y)[c] - pixel(without, x, y)[c]) > tolerance)
                return false;
        return true;
    };
    const std::vector<STREET_PIECE>& pieces = streets->GetPieces();
    const std::vector<STREET_TYPE>& types = streets->GetStreetTypes();
    int32 seen = 0;
    int32 matching = 0;
    int32 besideSeen = 0;
    int32 besideMatching = 0;
    for (int32 id : streets->GetPieceSet()) {
        const STREET_PIECE& piece = pieces[size_t(id)];
        if (piece.StreetType >= types.size() || !types[piece.StreetType].DiffuseTexture)
            continue;
        const STREET_TYPE& type = types[piece.StreetType];
        CZQStringW file;
        float mean[3];
        if (!textures->GetTextureFileName(type.DiffuseTexture, file) ||
            !MeanTextureColour(CZQString(file).GetString(), mean)) {
            std::fprintf(stderr, "street texture \"%s\" unreadable\n", CZQString(file).GetString());
            return 7;
        }
        const float ground = terrain->GetTerrainHeight(piece.X, piece.Z);
        // The sea covers the ground below its waves.
        if (ground < 0.5f)
            continue;
        const float centre[3] = {piece.X, ground, piece.Z};
        int32 x = 0;
        int32 y = 0;
        if (ProjectToPixel(*camera, centre, width, height, x, y)) {
            ++seen;
            uint8 expected[3];
            for (int32 c = 0; c < 3; ++c) {
                const float colour = float((type.Colour >> (16 - 8 * c)) & 0xFFu) / 255.0f;
                expected[c] = uint8(std::lround(std::min(mean[c] * colour, 255.0f)));
            }
            if (IsBackBufferColour(withStreets, width, x, y, expected[0], expected[1], expected[2]) &&
                !same(x, y, 12))
                ++matching;
        }
        // Two tiles beyond the soft border, across the link to the first neighbour.
        for (int32 n : piece.Neighbours) {
            if (n < 0 || size_t(n) >= pieces.size() || !streets->GetPieceSet().count(n))
                continue;
            const float dx = pieces[size_t(n)].X - piece.X;
            const float dz = pieces[size_t(n)].Z - piece.Z;
            const float length = std::hypot(dx, dz);
            if (!(length > 0.0f))
                continue;
            const float reach = piece.HalfWidth + piece.BorderWidth + 2.0f;
            const float bx = piece.X + dx * 0.5f - dz / length * reach;
            const float bz = piece.Z + dz * 0.5f + dx / length * reach;
            const float beside[3] = {bx, terrain->GetTerrainHeight(bx, bz), bz};
            if (beside[1] >= 0.5f && !StreetCovers(layer, bx, bz) &&
                ProjectToPixel(*camera, beside, width, height, x, y)) {
                ++besideSeen;
                besideMatching += same(x, y, 2) ? 1 : 0;
            }
            break;
        }
    }
    std::fprintf(stderr, "street pieces on screen %d, in their colour %d; points beside %d, the ground %d\n", seen,
                 matching, besideSeen, besideMatching);
    // A building, a tree or a walker may stand on a point.
    const int32 failed = seen == 0 || matching * 4 < seen * 3 || besideSeen == 0 || besideMatching * 4 < besideSeen * 3
                             ? 8
                             : 0;
    app.ShutDownSequence();
    return failed;
}

// The child's run of the bundled map with renderer 7 drawing its chunks in
// red from the chunk buffers: the centres of the drawn island chunks show
// red under the layer's camera; then a green box of the layer's overlays
// over an island chunk shows along its projected top edges.
int32 RunBundledMapTerrainOnScreen(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    if (!engine)
        return 4;
    delete engine->m_Renderers[RENDERER_TERRAIN];
    auto* renderer = new QuorTest::CFlatChunkRenderer;
    renderer->SetEngine(engine);
    renderer->Init();
    renderer->LoadEffect();
    engine->m_Renderers[RENDERER_TERRAIN] = renderer;
    if (!renderer->m_pShader)
        return 5;
    app.BeginFrameLoop();
    // The red chunks are drawn without depth: the sea drawn after them would
    // cover them, so the level's frames leave the water out (its start
    // clears the skip bits, so they are set again each frame).
    for (int32 frame = 0; frame < 200 && renderer->m_ChunksDrawn == 0; ++frame) {
        layer.SetRenderSkipBits(0x2);
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    }
    layer.SetRenderSkipBits(0x2);
    clock.Advance(CMainControl::kTickLength);
    app.RunFrame();
    auto* terrain = dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    int32 failed = 0;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    // The island chunks: drawn ones whose top lies above the water.
    std::vector<CTerrainNode*> island;
    if (!data || !camera || renderer->m_ChunksDrawn == 0)
        failed = 6;
    else if (!ReadBackBuffer(layer, bytes, width, height))
        failed = 7;
    if (!failed) {
        for (CTerrainNode* node : data->passNodes[CTerrainData::kSceneNodes])
            if (node->highestHeight > 1.0f)
                island.push_back(node);
        int32 seen = 0;
        int32 red = 0;
        for (CTerrainNode* node : island) {
            // The chunk's vertex nearest its centre, at its own height.
            const TerrainChunk& chunk = *node->chunk;
            const int32 middle = chunk.vertexCount / 2;
            const float centre[3] = {node->boxMin.x + 8.0f, chunk.Vertex(middle, middle).height, node->boxMin.z + 8.0f};
            int32 x = 0;
            int32 y = 0;
            if (!ProjectToPixel(*camera, centre, width, height, x, y))
                continue;
            ++seen;
            red += IsBackBufferColour(bytes, width, x, y, 255, 0, 0) ? 1 : 0;
        }
        std::fprintf(stderr, "island chunks %zu, on screen %d, red %d\n", island.size(), seen, red);
        // A building or a tree may stand on a centre.
        if (seen == 0 || red * 4 < seen * 3)
            failed = 8;
    }
    if (!failed) {
        CTerrainNode* node = island.front();
        const float top = node->highestHeight + 1.0f;
        const float position[3] = {node->boxMin.x + 8.0f, top, node->boxMin.z + 8.0f};
        const float half[3] = {6.0f, 0.01f, 6.0f};
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        for (int32 frame = 0; frame < 3; ++frame) {
            layer.GetOverlays()->AddBox(position, half, green);
            clock.Advance(CMainControl::kTickLength);
            app.RunFrame();
        }
        if (!ReadBackBuffer(layer, bytes, width, height))
            failed = 9;
        // The middle of each of the four top edges, give or take a pixel.
        const float edges[4][2] = {{0.0f, -6.0f}, {0.0f, 6.0f}, {-6.0f, 0.0f}, {6.0f, 0.0f}};
        int32 seen = 0;
        int32 green_ = 0;
        for (const auto& edge : edges) {
            const float point[3] = {position[0] + edge[0], top, position[2] + edge[1]};
            int32 x = 0;
            int32 y = 0;
            if (failed || !ProjectToPixel(*camera, point, width, height, x, y))
                continue;
            ++seen;
            bool lit = false;
            for (int32 dy = -1; dy <= 1 && !lit; ++dy)
                for (int32 dx = -1; dx <= 1 && !lit; ++dx)
                    lit = x + dx >= 0 && y + dy >= 0 && x + dx < int32(width) && y + dy < int32(height) &&
                          IsBackBufferColour(bytes, width, x + dx, y + dy, 0, 255, 0);
            green_ += lit ? 1 : 0;
        }
        std::fprintf(stderr, "box edges on screen %d, green %d\n", seen, green_);
        if (!failed && (seen == 0 || green_ != seen))
            failed = 10;
        // Nothing green far from the box: its centre.
        int32 x = 0;
        int32 y = 0;
        if (!failed && ProjectToPixel(*camera, position, width, height, x, y) &&
            IsBackBufferColour(bytes, width, x, y, 0, 255, 0))
            failed = 11;
    }
    app.ShutDownSequence();
    return failed;
}

// The child's run of the bundled map with renderer 7 drawing its chunks in
// red: a blue terrain line of the layer's environment part over an island
// chunk shows as separate dashes, measured from its last point, without the
// line's colour in the gaps between them.
int32 RunBundledMapTerrainLineDashes(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    if (!engine || !layer.GetEnvironment())
        return 4;
    delete engine->m_Renderers[RENDERER_TERRAIN];
    auto* renderer = new QuorTest::CFlatChunkRenderer;
    renderer->SetEngine(engine);
    renderer->Init();
    renderer->LoadEffect();
    engine->m_Renderers[RENDERER_TERRAIN] = renderer;
    if (!renderer->m_pShader)
        return 5;
    app.BeginFrameLoop();
    // Without the water, which would cover the red chunks drawn without depth.
    for (int32 frame = 0; frame < 200 && renderer->m_ChunksDrawn == 0; ++frame) {
        layer.SetRenderSkipBits(0x2);
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    }
    auto* terrain = dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!data || !camera || renderer->m_ChunksDrawn == 0)
        return 6;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!ReadBackBuffer(layer, bytes, width, height))
        return 8;
    // An island chunk on screen whose whole middle row lies above the water.
    const CTerrainNode* chosen = nullptr;
    for (CTerrainNode* node : data->passNodes[CTerrainData::kSceneNodes]) {
        const float z = node->boxMin.z + 8.0f;
        bool above = true;
        for (float x = node->boxMin.x + 1.0f; x <= node->boxMin.x + 15.0f && above; x += 0.5f)
            above = data->GetTerrainHeight(x, z) > 0.5f;
        const float ends[2][3] = {{node->boxMin.x + 1.0f, 1.0f, z}, {node->boxMin.x + 15.0f, 1.0f, z}};
        int32 x = 0;
        int32 y = 0;
        if (above && ProjectToPixel(*camera, ends[0], width, height, x, y) &&
            ProjectToPixel(*camera, ends[1], width, height, x, y)) {
            chosen = node;
            break;
        }
    }
    if (!chosen)
        return 7;
    const float z = chosen->boxMin.z + 8.0f;
    const float from = chosen->boxMin.x + 1.0f;
    const float to = chosen->boxMin.x + 15.0f;
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Width, dash length, gap length.
    const float style[3] = {0.8f, 2.0f, 2.0f};
    for (int32 frame = 0; frame < 3; ++frame) {
        layer.GetEnvironment()->AddTerrainLine(blue, style, 2, {from, z, to, z}, CZQString(), {}, 0);
        layer.SetRenderSkipBits(0x2);
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    }
    if (!ReadBackBuffer(layer, bytes, width, height))
        return 8;
    auto bluish = [&](int32 x, int32 y) {
        const uint8* pixel = bytes.data() + (size_t(y) * width + size_t(x)) * 4;
        return pixel[0] > 100 && pixel[0] > pixel[2] + 40;
    };
    // Dash k runs from 4k to 4k + 2 back from the last point; gap k from 4k + 2 to 4k + 4.
    int32 dashes = 0;
    int32 dashesLit = 0;
    int32 gaps = 0;
    int32 gapsClear = 0;
    for (int32 k = 0; 4.0f * float(k) + 3.0f < to - from; ++k) {
        for (const bool dash : {true, false}) {
            const float x = to - (4.0f * float(k) + (dash ? 1.0f : 3.0f));
            const float ground = terrain->GetTerrainHeightFixed(int32(x * 128.0f), int32(z * 128.0f));
            const float point[3] = {x, std::max(ground + 0.1f, 0.4f), z};
            int32 px = 0;
            int32 py = 0;
            if (!ProjectToPixel(*camera, point, width, height, px, py))
                continue;
            if (dash) {
                ++dashes;
                bool lit = false;
                for (int32 dy = -1; dy <= 1 && !lit; ++dy)
                    for (int32 dx = -1; dx <= 1 && !lit; ++dx)
                        lit = px + dx >= 0 && py + dy >= 0 && px + dx < int32(width) && py + dy < int32(height) &&
                              bluish(px + dx, py + dy);
                dashesLit += lit ? 1 : 0;
            } else {
                ++gaps;
                gapsClear += bluish(px, py) ? 0 : 1;
            }
        }
    }
    std::fprintf(stderr, "terrain line over chunk (%d, %d): dashes %d lit %d, gaps %d clear %d\n", chosen->chunkX,
                 chosen->chunkZ, dashes, dashesLit, gaps, gapsClear);
    int32 failed = 0;
    // A building or a tree may stand on a point.
    if (dashes < 3 || dashesLit * 4 < dashes * 3)
        failed = 9;
    else if (gaps < 2 || gapsClear != gaps)
        failed = 10;
    app.ShutDownSequence();
    return failed;
}

} // namespace

TEST_F(RenderStartPathTest, TheBundledMapsVisibleTerrainIsDrawnAndItsChunkDataFreedAtTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapTerrainDrawing(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, TheBundledMapsIslandChunksShowOnScreenFromTheirBuffersAndAnOverlayBoxOverThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Clouds = 0;
    SaveSettings(0);
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapTerrainOnScreen(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, TheEnvironmentsTerrainLineShowsAsSeparateDashesOverAnIsland)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Clouds = 0;
    // Large enough for a dash to be several pixels wide.
    SaveSettings(0, -1, 9, 256, 256);
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapTerrainLineDashes(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, TheBundledMapsIslandGroundShowsItsGroundTexturesThroughTheSplatRenderer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Clouds = 0;
    SaveSettings(0);
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapSplatGround(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, OnTheTenthVersionKindTwoShowsTheSameGroundFromTheTextureArrays)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Clouds = 0;
    m_TerrainRenderMode = 2;
    SaveSettings(0, -1, 10);
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapSplatGround(commandLine, true));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, TheBundledMapsStreetsReadTheirTypesColourAndTheGroundBesideThemStays)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Clouds = 0;
    SaveSettings(0, -1, 9, 256, 256);
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapStreetPixels(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, BundledMapStartsTheEngineAndItsFramesClearTheBackBuffer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapFrames(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, TheBundledMapsObjectsAreRenderObjectsOfTheEnginesTable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapRenderObjects(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, TenthVersionByNameStartsTheEngineAndClearsTheSwapChain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder +
                                    " /benchmarkdxversion 10 /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapFramesTenth(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, TenthVersionFromTheSettingsStartsTheEngineAndClearsTheSwapChain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SaveSettings(0, -1, 10);
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapFramesTenth(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

// Where the tenth version's front runs, the automatic choice takes it.
TEST_F(RenderStartPathTest, TheAutomaticChoiceStartsTheTenthVersion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SaveSettings(0, -1, 0);
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunBundledMapFramesTenth(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, WithoutItsFrontTheTenthVersionFailsToStartWithTheErrorText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SaveSettings(0, -1, 10);
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(StartWithoutTheFront(commandLine, true));
        },
        ::testing::ExitedWithCode(0), "Failed to initialize DirectX!");
}

TEST_F(RenderStartPathTest, TheEnginesModelMemoryCountsAHeldModelFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(HoldTheWarehouseModel(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RenderStartPathTest, WithoutTheFrontTheStartFailsWithTheErrorText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(StartWithoutTheFront(commandLine));
        },
        ::testing::ExitedWithCode(0), "Failed to initialize DirectX!");
}

using ALStartUpTest = RenderStartPathTest;

TEST_F(ALStartUpTest, TheLayerMakesTheDataSetsCameraAndLightAndTheFramesHandThemOver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(StartTheLayerWithTheDataSet(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ALStartUpTest, AfterASavegameLoadEveryIslandHasTheLoadedGamesHeightsOnTheRenderSide)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    for (const bool northRemoved : {false, true})
        EXPECT_EXIT(
            {
                ArmWatchdog();
                std::exit(LoadASavegameOfTheDataSet(commandLine, northRemoved));
            },
            ::testing::ExitedWithCode(0), "")
            << (northRemoved ? "North's island file removed before the load" : "all island files there");
}

TEST_F(ALStartUpTest, AFireOnTheWarehouseInViewAsksForTheFireMusicUntilItsTimeIsOut)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine =
        "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FireHarbour.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(AFireInViewAsksForItsMusic(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

using Texture9StartPathTest = RenderStartPathTest;

TEST_F(Texture9StartPathTest, TexturesTheGameLoadsAreRealAndAnswerTheirSize)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(LoadTexturesThroughTheLayer(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

using GUIQuadStartPathTest = RenderStartPathTest;

TEST_F(GUIQuadStartPathTest, TheLayersGUICommandsDrawTheQuadAndTheEndWritesTheCacheIndex)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without videos: the intro would lie over the frame read here.
    const std::string commandLine = "Quor4 /novideo /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(DrawTheQuadThroughTheLayer(commandLine, m_SettingsFolder));
        },
        ::testing::ExitedWithCode(0), "");
}

using GUITextStartPathTest = RenderStartPathTest;

TEST_F(GUITextStartPathTest, TheLayersFontAndTextCommandsLightOnlyTheMeasuredRectangle)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without videos: the intro would lie over the frame read here.
    const std::string commandLine = "Quor4 /novideo /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(DrawTextThroughTheLayer(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

// The data set's GUI face at 20 pixels in a 128 x 64 frame.
TEST_F(GUITextStartPathTest, ATwentyPixelTextLightsOnlyItsMeasuredRectangleOfAWideFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SaveSettings(0, -1, 9, 128, 64);
    // Without videos: the intro would lie over the frame read here.
    const std::string commandLine = "Quor4 /novideo /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(DrawTextThroughTheLayer(commandLine, -20, 128, 64));
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{

// The child's frame on the ninth and on the tenth version, each written by
// the child into a file of the parent's folder: the children run the test
// again with a home of their own and find the folder in the environment.
std::pair<std::vector<char>, std::vector<char>> FramesOfBothVersions(
    const std::string& home, const std::string& commandLine, const std::string& name,
    const std::function<int32(const std::string& commandLine, int32 deviceType, const std::string& file)>& child)
{
    const char* inherited = std::getenv("QUOR_TEST_FRAME_FOLDER");
    const std::string folder = inherited ? std::string(inherited) : home;
    if (!inherited) {
        fs::create_directories(folder);
        setenv("QUOR_TEST_FRAME_FOLDER", folder.c_str(), 1);
    }
    const std::string ninth = folder + "/" + name + "9.rgb";
    const std::string tenth = folder + "/" + name + "10.rgb";
    EXPECT_EXIT(
        {
            RenderStartPathTest::ArmWatchdog();
            std::exit(child(commandLine, 2, ninth));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            RenderStartPathTest::ArmWatchdog();
            std::exit(child(commandLine + " /benchmarkdxversion 10", 3, tenth));
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv("QUOR_TEST_FRAME_FOLDER");
    auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    return {read(ninth), read(tenth)};
}

} // namespace

// The same GUI frame, quad and glyph-page text, through the ninth and the
// tenth version's resources: equal in every R, G, B byte.
TEST_F(GUITextStartPathTest, TheSameFrameReadsEqualOnBothBackEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    const auto [a, b] = FramesOfBothVersions(m_Home.Path("frames"), commandLine, "frame",
                                             [](const std::string& line, int32, const std::string& file) {
                                                 return DrawTheGUIFrameIntoAFile(line, file);
                                             });
    ASSERT_EQ(a.size(), 64u * 64u * 3u);
    ASSERT_EQ(b.size(), a.size());
    size_t differing = 0;
    size_t white = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        white += a[i] != 0 && a[i + 1] != 0 && a[i + 2] != 0;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(white, 20u) << "the text is drawn";
}


using ConfigStartPathTest = RenderStartPathTest;

TEST_F(ConfigStartPathTest, AConfiguredObjectIsFiledAndPreparedEveryFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(FileAConfiguredObjectThroughTheLayer(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

using RemoteChannelStartPathTest = RenderStartPathTest;

// The child's run with the camera editor's setting on: the editor channel
// listens on its port, and a loopback tool is greeted with the file name. 0
// when all holds.
int32 UseTheCameraEditorChannel(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    uint16 free = 0;
    // As the program's entry point does before anything opens a channel.
    CSocketManager::Instance()->DisableDebugChannels();
    CStartPathApp app;
    if (const int32 started = StartWithAFreeChannelPort(commandLine, CCameraControl::kEditorChannel, app, free))
        return started;
    CSocketManager* sockets = CSocketManager::Instance();
    CCameraControl* camera = g_MainControl != nullptr ? g_MainControl->m_CameraControl : nullptr;
    int32 failed = 0;
    CTriggerDebuggerPeer tool;
    if (camera == nullptr || !camera->IsChannelOpen())
        failed = 4;
    else if (sockets->GetListenPort(CCameraControl::kEditorChannel) != free)
        failed = 7;
    else if (!tool.Connect(free))
        failed = 8;
    for (int32 frame = 0; frame < 50 && !failed && !camera->IsToolConnected(); ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    if (!failed && !camera->IsToolConnected())
        failed = 5;
    if (!failed && !tool.ReadUntil(7))
        failed = 6;
    app.ShutDownSequence();
    return failed;
}

TEST_F(RemoteChannelStartPathTest, WithItsDeveloperSettingTheCameraEditorChannelGreetsALoopbackTool)
{
    m_RemoteCameraChannel = 1;
    SaveSettings(0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(UseTheCameraEditorChannel(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RemoteChannelStartPathTest, InADefaultStartTheChannelHasNoListener)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(UseTheRemoteRenderChannel(commandLine, false));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RemoteChannelStartPathTest, WithTheDeveloperSettingALoopbackToolsCommandRunsInTheNextFrame)
{
    SaveSettings(1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(UseTheRemoteRenderChannel(commandLine, true));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ConfigStartPathTest, TheSceneCameraCullsObjectsAndAToolsFlagsReachEveryObjectOfTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(CullAndFlagObjectsThroughTheLayer(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{

// A description file whose default sequence halves the scene.
constexpr const char* kHalvingEffects =
    "// The scene at half its colour.\r\n"
    "RENDERTARGET PFX_HALF\r\n"
    "DIMENSION 0 0\r\n"
    "\r\n"
    "EFFECT PFX_HALF\r\n"
    "SHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\n"
    "RENDERTARGET POST_TEXTURE0 PFX_HALF\r\n"
    "CONSTANT cPostColorScale 0.5 0.5 0.5 1\r\n"
    "\r\n"
    "SEQUENCE SEQ_DEFAULT\r\n"
    "{\r\n"
    "PFX_HALF\r\n"
    "}\r\n";

// Pixels of the back buffer more than one away from b, g, r in a channel;
// -1 without a back buffer.
int32 CountFarBackBufferPixels(CALImplementation& layer, int32 b, int32 g, int32 r)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!ReadBackBuffer(layer, bytes, width, height))
        return -1;
    int32 other = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        other += std::abs(bytes[i] - b) > 1 || std::abs(bytes[i + 1] - g) > 1 || std::abs(bytes[i + 2] - r) > 1;
    return other;
}

// The program's start in a game folder of its own holding the halving
// description file: the frames after command 203 show the clear colour
// halved with post effects on, as it is with them off.
int32 PresentThroughThePostEffects(const std::string& commandLine, bool on, int32 deviceType = 2)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::CPristineGameFolder folder(QUOR_GAME_DIR);
    {
        std::ofstream out("data/system/posteffects/PostEffects.pfx", std::ios::binary | std::ios::trunc);
        out << kHalvingEffects;
    }
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SkipStartUpScreen();
    app.BeginFrameLoop();
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    int32 failed = 0;
    if (!layer.GetEngine() || !layer.IsDeviceReady() || layer.GetDeviceType() != deviceType)
        failed = 4;
    if (!failed) {
        const float colour[4] = {0.5f, 0.25f, 1.0f, 1.0f};
        ClearWithAndRun(app, layer, colour);
        // (255, 63, 127) halved: (127.5, 31.5, 63.5).
        const int32 other = on ? CountFarBackBufferPixels(layer, 127, 31, 63) : CountOtherBackBufferPixels(layer, 255, 63, 127);
        if (other != 0)
            failed = 5;
    }
    app.ShutDownSequence();
    return failed;
}

} // namespace

using PostEffectStartPathTest = RenderStartPathTest;

TEST_F(PostEffectStartPathTest, AtLevelOneThePresentedFrameIsTheDefaultSequencesHalfOfTheClearColour)
{
    SaveSettings(0, 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without videos: the intro would lie over the frame read here.
    const std::string commandLine = "Quor4 /novideo /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(PresentThroughThePostEffects(commandLine, true));
        },
        ::testing::ExitedWithCode(0), "");
}

// The chain's copy into its input and its draw into the frame through the
// tenth version's render targets.
TEST_F(PostEffectStartPathTest, OnTheTenthVersionThePresentedFrameIsHalvedToo)
{
    SaveSettings(0, 1, 10);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without videos: the intro would lie over the frame read here.
    const std::string commandLine = "Quor4 /novideo /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(PresentThroughThePostEffects(commandLine, true, 3));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PostEffectStartPathTest, AtLevelZeroTheSameStartPresentsTheClearColour)
{
    SaveSettings(0, 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without videos: the intro would lie over the frame read here.
    const std::string commandLine = "Quor4 /novideo /benchmarkinitpath " + m_SettingsFolder;
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(PresentThroughThePostEffects(commandLine, false));
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{

// The bundled map's models on screen: frames until the engine has loaded
// what the game asked for, then the layer's camera looking straight down on
// the North island's warehouse from 40 units through a narrow field of view.
// The warehouse's projected
// rectangle shows the model while the four corners keep the clear colour,
// the model renderer lists one object per placed object in view, and the
// tenth version draws the same frame byte for byte.

constexpr int32 kNorth = 1;
constexpr int32 kSize = 64;
constexpr float kHeight = 40.0f;
// The field of view of the frames that look straight down on a model: nearly
// a parallel projection, so a tree's crown stands over its foot and the
// frame shows the model's neighbourhood only (the game's own view is wide).
constexpr float kNarrowFieldOfView = 0.36f;
// The clear colour, in multiples of 1/255 so both versions store it alike.
constexpr uint8 kClear[3] = {51, 102, 153};

bool IsClearPixel(const std::vector<uint8>& bytes, int32 x, int32 y)
{
    const uint8* pixel = bytes.data() + (size_t(y) * kSize + size_t(x)) * 4;
    return pixel[0] == kClear[2] && pixel[1] == kClear[1] && pixel[2] == kClear[0];
}

// The table entry of a world object's render object, null without one or
// for a pooled one (it draws through working instances of its group).
RENDERENGINE::CObject* MapRenderObjectOf(CALImplementation& layer, CBaseObject* object)
{
    CALObjectPoolManager* pools = layer.GetObjectPoolManager();
    const int32 id = object && pools ? RenderObjectOf(*pools, object) : -1;
    auto* entry = id > 0 ? static_cast<RENDERENGINE::CBaseObject*>(layer.GetObjectOfKind(id, 0)) : nullptr;
    return entry && !entry->m_pGroup ? static_cast<RENDERENGINE::CObject*>(entry) : nullptr;
}

// The model objects of a render object's configuration, in file order.
std::vector<CModelRenderObject*> ModelsOf(const RENDERENGINE::CObject& object)
{
    std::vector<CModelRenderObject*> models;
    for (uint32 i = 0; object.m_pConfig; ++i) {
        auto* node = dynamic_cast<CModelConfig*>(object.m_pConfig->GetChild(i, CONFIG_MODEL));
        if (!node)
            break;
        if (node->GetObject())
            models.push_back(node->GetObject());
    }
    return models;
}

// The back buffer's B, G, R, A bytes against what the display shows in the
// program's window, read until they agree or 5 seconds have passed (the
// server may draw a frame later than the swap returns): the count of
// pixels that differ, -1 when the window could not be read.
int32 PixelsTheDisplayShowsOtherwise(const std::vector<uint8>& bytes)
{
    Platform::CPlatformWindow* window = g_MainFrame ? g_MainFrame->m_Window : nullptr;
    if (!window || window->IsHeadless())
        return -1;
    std::vector<uint8> shown;
    int32 differing = -1;
    const auto deadline = std::chrono::steady_clock::now() + RunBound(5);
    do {
        if (!QuorTest::ReadShownWindow(window->GetSdlWindow(), kSize, kSize, shown) || shown.size() != bytes.size())
            return -1;
        differing = 0;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            differing += shown[i] != bytes[i + 2] || shown[i + 1] != bytes[i + 1] || shown[i + 2] != bytes[i];
        if (differing == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return differing;
}

// The child's run on the version the command line asks for: 0 when every
// check held, else the code of the first that failed. The frame's colour
// bytes (R, G, B rows) go to the file. With a display, the window must show
// the frame the back buffer holds.
// The world is read only while the game job stands still.
void HoldTheGameJob()
{
    if (CProcessGameJob* job = g_MainControl->m_GameJob; job != nullptr && !job->IsParked())
        job->WaitDone();
}

// Starts the program on the version asked for with the test's clear colour
// and lets game time run until the engine has loaded everything the game
// asked for: 0 with the game engine, else the code of the check that failed.
int32 StartTheLevelAndLoad(CStartPathApp& app, CManualClock& clock, int32 deviceType, CGameEngine*& game)
{
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CALImplementation& layer = *app.m_AL;
    if (!layer.GetEngine() || layer.GetDeviceType() != deviceType)
        return 4;
    // These runs compare models on both fronts. The terrain, which the fronts
    // do not draw alike yet (the tenth front's texture-array kind draws nothing),
    // goes to a renderer 7 that draws nothing.
    CRenderEngine* engine = layer.GetEngine();
    if (!engine->m_pSettings)
        return 4;
    delete engine->m_Renderers[RENDERER_TERRAIN];
    auto* terrain = new CUndrawnTerrainRenderer(engine->m_pSettings->GetTerrainRenderMode());
    terrain->SetEngine(engine);
    terrain->Init();
    engine->m_Renderers[RENDERER_TERRAIN] = terrain;
    app.BeginFrameLoop();
    DeviceSettings settings;
    for (int32 i = 0; i < 3; ++i)
        settings.ClearColour[i] = static_cast<float>(kClear[i]) / 255.0f;
    settings.ClearColour[3] = 1.0f;
    WriteRenderCommandData(layer.GetWriterQueue(), RC_SET_CLEAR_COLOUR_FROM_SETTINGS, sizeof(settings), &settings);
    game = nullptr;
    layer.ResetPendingResourceCount(-1);
    int32 pending = -1;
    // With a display the loaded level waits on the loading screen until a
    // click on its start button; headless it begins by itself.
    const bool windowed = g_MainFrame && g_MainFrame->m_Window && !g_MainFrame->m_Window->IsHeadless();
    int32 waited = 0;
    bool clicked = false;
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000 || pending != 0); ++frame) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
        game = QuorTest::RunningGame();
        pending = layer.RequestPendingResourceCount();
        CLoadingScreenListener* screen = g_MainControl ? g_MainControl->m_LoadingScreenListener : nullptr;
        const int32 state = screen ? screen->GetState() : 0;
        if (!windowed || clicked || (state != 5 && state != 7))
            continue;
        // The level is loaded and stays held while nobody clicks.
        if ((g_MainControl->m_Flags & 0x20) == 0)
            return 20;
        int32 x = 0;
        int32 y = 0;
        if (++waited < 10 || !FindStartMissionPixel(x, y))
            continue;
        for (Platform::EInputEvent kind : {Platform::EInputEvent::MouseMove, Platform::EInputEvent::MouseButtonDown,
                                           Platform::EInputEvent::MouseButtonUp}) {
            Platform::SInputEvent event;
            event.m_Kind = kind;
            event.m_Button = kind == Platform::EInputEvent::MouseMove ? 0 : Platform::kMouseLeft;
            event.m_X = x;
            event.m_Y = y;
            g_MainFrame->m_Window->InjectInputEvent(event);
        }
        clicked = true;
    }
    if (windowed && !clicked)
        return 21;
    // Nothing is left on the loading screen's ready page: the level began,
    // by itself or by the click.
    if (g_MainControl && (g_MainControl->m_Flags & 0x20) != 0)
        return 18;
    // The runs look at the world alone: the HUD that the level start showed
    // goes down at once.
    if (CQuorToolBar* toolBar = game ? game->GetToolBar() : nullptr)
        toolBar->SetHUDEnabled(false);
    return game && pending == 0 ? 0 : 5;
}

// A box the camera sees at least in part.
bool IsInView(CCamera& view, const RENDERENGINE::SBounds& box)
{
    const D3DXVECTOR3 minimum(box.m_Centre[0] - box.m_HalfExtents[0], box.m_Centre[1] - box.m_HalfExtents[1],
                              box.m_Centre[2] - box.m_HalfExtents[2]);
    const D3DXVECTOR3 maximum(box.m_Centre[0] + box.m_HalfExtents[0], box.m_Centre[1] + box.m_HalfExtents[1],
                              box.m_Centre[2] + box.m_HalfExtents[2]);
    return view.ClassifyAabb(minimum, maximum) != CCamera::kOutside;
}

// The frame's colour bytes (B, G, R, A) as R, G, B rows into the file.
void WriteFrameRgb(const std::vector<uint8>& bytes, const std::string& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const char rgb[3] = {static_cast<char>(bytes[i + 2]), static_cast<char>(bytes[i + 1]),
                             static_cast<char>(bytes[i])};
        out.write(rgb, 3);
    }
}

// The trees sway in the wind, which has turned with the frames the loads
// took: the frames to compare show them at rest (the clock stands still,
// so it stays there).
void HoldTheWind(CALImplementation& layer)
{
    if (auto* instancing = dynamic_cast<CInstancingManager*>(layer.GetEngine()->GetManager(MANAGER_INSTANCING)))
        instancing->SetWindAngle(0.0f);
}

int32 ShowTheNorthWarehouse(const std::string& commandLine, int32 deviceType, const std::string& frameFile,
                            bool withDisplay = false)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    CGameEngine* game = nullptr;
    if (const int32 failed = StartTheLevelAndLoad(app, clock, deviceType, game); failed != 0)
        return failed;
    CALImplementation& layer = *app.m_AL;
    if (withDisplay && (!g_MainFrame || !g_MainFrame->m_Window || g_MainFrame->m_Window->IsHeadless()))
        return 19;
    HoldTheGameJob();
    CWorldManager* world = game->GetWorldManager();
    CIsland* island = world ? world->GetIsland(kNorth) : nullptr;
    CBaseObject* warehouse = island ? world->FindObject(island->GetWarehouseHID(0)) : nullptr;
    RENDERENGINE::CObject* object = MapRenderObjectOf(layer, warehouse);
    if (!object || !object->m_pConfig || ModelsOf(*object).empty())
        return 6;
    RENDERENGINE::SBounds bounds;
    object->GetWorldBounds(bounds);

    // The level starts with the camera on the local player's warehouse, the
    // North one, and the model renderer draws what it sees from there.
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!camera)
        return 7;
    float startTarget[3];
    camera->GetTarget(startTarget);
    const float warehouseX = static_cast<float>(warehouse->m_Position.m_x) / 4096.0f;
    const float warehouseZ = static_cast<float>(warehouse->m_Position.m_z) / 4096.0f;
    if (std::fabs(startTarget[0] - warehouseX) > 1e-3f || std::fabs(startTarget[2] - warehouseZ) > 1e-3f) {
        std::fprintf(stderr, "the camera starts at (%g, %g), the warehouse stands at (%g, %g)\n", startTarget[0],
                     startTarget[2], warehouseX, warehouseZ);
        return 15;
    }
    if (auto* models = dynamic_cast<CModelRenderer*>(layer.GetEngine()->GetRenderer(RENDERER_MODEL));
        !models || models->GetObjects().empty())
        return 16;
    // The placed objects with a model the current camera sees, each listed
    // once by the model renderer; moving ones (pooled, interpolated) only
    // when asked for and only those whose model was ready before the frame
    // (ready, when given), the others only when not.
    const auto inViewListedOnce = [&](bool moving, int32& inView,
                                      const std::set<const CModelRenderObject*>* ready = nullptr,
                                      int32* walkers = nullptr) {
        auto* renderer = dynamic_cast<CModelRenderer*>(layer.GetEngine()->GetRenderer(RENDERER_MODEL));
        auto* cameras = dynamic_cast<CCameraManager*>(layer.GetEngine()->GetManager(MANAGER_CAMERA));
        CCamera* view = cameras ? cameras->GetCurrentCamera() : nullptr;
        if (!renderer || !view)
            return 12;
        const std::vector<CRenderObject*>& listed = renderer->GetObjects();
        inView = 0;
        for (CBaseObject* placed : AllObjects(*world)) {
            bool pooled = false;
            RenderObjectOf(*layer.GetObjectPoolManager(), placed, &pooled);
            RENDERENGINE::CObject* shown = MapRenderObjectOf(layer, placed);
            if (!shown || pooled != moving)
                continue;
            // Placed objects whose configuration holds no model draw none.
            const std::vector<CModelRenderObject*> models = ModelsOf(*shown);
            if (models.empty() || (ready && !ready->count(models[0])))
                continue;
            RENDERENGINE::SBounds box;
            shown->GetWorldBounds(box);
            if (!IsInView(*view, box))
                continue;
            ++inView;
            if (models.size() != 1 ||
                std::count(listed.begin(), listed.end(), static_cast<CRenderObject*>(models[0])) != 1) {
                std::fprintf(stderr, "object %d in view is not listed once\n", placed->m_ID);
                return 13;
            }
            const CRootConfigData* root = shown->m_pConfig->GetRootData();
            if (walkers && root && std::strstr(root->m_FileName.GetString(), "walker_01.cfg"))
                ++*walkers;
        }
        return 0;
    };
    // The start ship lies at the Kontor, in the start view. A moving object
    // reaches the model renderer through the game, which hands it over at
    // its ticks for the cells the camera sees; the frames below stand the
    // clock still, so no tick hands it over for their camera. It is checked
    // here, in the view the game ran under. A walker that steps out in the
    // last tick is first handed over in the last frame, whose model is made
    // ready during that frame, after the frame took its objects (the model
    // manager readies waiting models before drawing): it draws from the next
    // frame on. So the models ready now are checked one tick later.
    std::set<const CModelRenderObject*> ready;
    for (CBaseObject* placed : AllObjects(*world))
        if (RENDERENGINE::CObject* shown = MapRenderObjectOf(layer, placed))
            for (CModelRenderObject* model : ModelsOf(*shown))
                if (model->GetState() & CModelRenderObject::kStateInitialised)
                    ready.insert(model);
    clock.Advance(CMainControl::kTickLength);
    app.RunFrame();
    HoldTheGameJob();
    // Among them the market walkers on the street by the warehouse, in their
    // own smock and hat.
    int32 movingInView = 0;
    int32 walkers = 0;
    if (const int32 failed = inViewListedOnce(true, movingInView, &ready, &walkers); failed != 0)
        return failed;
    if (movingInView < 1 || walkers < 1)
        return 18;

    // Straight down on the warehouse, +z up on the screen; the clock stands
    // still, so the world does not change under the frames.
    HoldTheWind(layer);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float target[3] = {bounds.m_Centre[0], bounds.m_Centre[1], bounds.m_Centre[2]};
    const float eye[3] = {target[0], target[1] + kHeight, target[2]};
    camera->SetFieldOfView(kNarrowFieldOfView, 0);
    // The models are the subject: the sea, which would cover the frame's
    // clear corners, is left out of these frames, and so are the shadows,
    // whose maps (a depth texture on the ninth version, a float target on
    // the tenth) round a shadow's edge apart.
    for (int32 frame = 0; frame < 4; ++frame) {
        layer.SetRenderSkipBits(0x2 | 0x8);
        camera->SetUpEyeAndTarget(up, 0.0f, eye, target, 0);
        camera->CommitCamera();
        app.RunFrame();
    }
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!ReadBackBuffer(layer, bytes, width, height) || width != kSize || height != kSize)
        return 8;

    // The warehouse's box projected: every pixel of its inner rectangle
    // shows something, the corners of the frame the clear colour.
    float low[2] = {1e9f, 1e9f};
    float high[2] = {-1e9f, -1e9f};
    for (int32 corner = 0; corner < 8; ++corner) {
        float point[3];
        for (int32 i = 0; i < 3; ++i)
            point[i] = bounds.m_Centre[i] + ((corner >> i) & 1 ? bounds.m_HalfExtents[i] : -bounds.m_HalfExtents[i]);
        float screen[3];
        camera->ProjectToScreen(point, kSize, kSize, screen);
        for (int32 k = 0; k < 2; ++k) {
            low[k] = std::min(low[k], screen[k]);
            high[k] = std::max(high[k], screen[k]);
        }
    }
    std::fprintf(stderr, "warehouse at (%g, %g, %g), half extents (%g, %g, %g), on screen (%g, %g) to (%g, %g)\n",
                 bounds.m_Centre[0], bounds.m_Centre[1], bounds.m_Centre[2], bounds.m_HalfExtents[0],
                 bounds.m_HalfExtents[1], bounds.m_HalfExtents[2], low[0], low[1], high[0], high[1]);
    // The box of a model reaches past its walls and roof: its middle half.
    const int32 x0 = static_cast<int32>(low[0] + (high[0] - low[0]) * 0.25f);
    const int32 x1 = static_cast<int32>(high[0] - (high[0] - low[0]) * 0.25f);
    const int32 y0 = static_cast<int32>(low[1] + (high[1] - low[1]) * 0.25f);
    const int32 y1 = static_cast<int32>(high[1] - (high[1] - low[1]) * 0.25f);
    if (x0 < 1 || y0 < 1 || x1 > kSize - 2 || y1 > kSize - 2 || x1 <= x0 || y1 <= y0)
        return 9;
    int32 clear = 0;
    int32 black = 0;
    for (int32 y = y0; y <= y1; ++y)
        for (int32 x = x0; x <= x1; ++x) {
            clear += IsClearPixel(bytes, x, y);
            const uint8* pixel = &bytes[(static_cast<size_t>(y) * kSize + x) * 4];
            black += pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
        }
    if (clear != 0) {
        std::fprintf(stderr, "%d clear pixels inside the warehouse's rectangle\n", clear);
        return 10;
    }
    // The sun of the light file lights the walls and roof.
    if (black != 0) {
        std::fprintf(stderr, "%d black pixels inside the warehouse's rectangle\n", black);
        return 17;
    }
    for (const auto& [x, y] : {std::pair {0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
        if (!IsClearPixel(bytes, x, y))
            return 11;
    if (withDisplay) {
        const int32 differing = PixelsTheDisplayShowsOtherwise(bytes);
        if (differing != 0) {
            std::fprintf(stderr, "the display shows %d pixels otherwise than the back buffer (-1: unread)\n", differing);
            return 20;
        }
    }

    // One model object per placed object the camera sees, none twice (the
    // moving ones were checked in the start view above).
    CRenderEngine* engine = layer.GetEngine();
    auto* renderer = dynamic_cast<CModelRenderer*>(engine->GetRenderer(RENDERER_MODEL));
    if (!renderer)
        return 12;
    HoldTheGameJob();
    const std::vector<CRenderObject*>& listed = renderer->GetObjects();
    int32 inView = 0;
    if (const int32 failed = inViewListedOnce(false, inView); failed != 0)
        return failed;
    std::fprintf(stderr, "%d placed objects in view, %zu listed\n", inView, listed.size());
    std::vector<CRenderObject*> distinct = listed;
    std::sort(distinct.begin(), distinct.end());
    if (inView < 1 || std::unique(distinct.begin(), distinct.end()) != distinct.end())
        return 14;

    WriteFrameRgb(bytes, frameFile);
    app.ShutDownSequence();
    return 0;
}

// The bundled data's configurations run their node types on the damaged
// house's sea: every smelter draws the shared rock file through one included
// runtime root (listed by the model renderer beside the smelter's own model),
// and the house that the level's script damages is drawn smaller by its damage
// transform (1 at no damage to 0.7 at 255), measured in the back buffer;
// the wayposts' detail-level transform leaves them out of the model
// renderer's list from far away while the houses stay in it.
int32 RunTheNodeTypesOnTheBundledMap(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    CGameEngine* game = nullptr;
    if (const int32 failed = StartTheLevelAndLoad(app, clock, 2, game); failed != 0)
        return failed;
    CALImplementation& layer = *app.m_AL;
    const auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(CMainControl::kTickLength);
            app.RunFrame();
        }
    };
    HoldTheGameJob();
    const auto fileOf = [](const RENDERENGINE::CObject& object) {
        const CRootConfigData* data = object.m_pConfig ? object.m_pConfig->GetRootData() : nullptr;
        return data ? std::string(data->m_FileName.GetString()) : std::string();
    };
    int32 smelters = 0;
    RENDERENGINE::CObject* firstSmelter = nullptr;
    CModelRenderObject* includedRock = nullptr;
    CBaseObject* house = nullptr;
    for (CBaseObject* object : AllObjects(*game->GetWorldManager())) {
        RENDERENGINE::CObject* shown = MapRenderObjectOf(layer, object);
        if (!shown)
            continue;
        const std::string file = fileOf(*shown);
        if (file.find("iron_smelter_01") != std::string::npos) {
            ++smelters;
            auto* include = dynamic_cast<CFileConfig*>(shown->m_pConfig->GetChild(0, CONFIG_FILE));
            CRootConfig* rock = include ? include->GetRoot() : nullptr;
            auto* model = rock ? dynamic_cast<CModelConfig*>(rock->GetChild(0, CONFIG_MODEL)) : nullptr;
            if (shown->m_pConfig->GetChildCount(CONFIG_FILE) != 1 || !model || !model->GetObject()) {
                std::fprintf(stderr, "smelter %d draws no included rock\n", object->m_ID);
                return 6;
            }
            if (!firstSmelter) {
                firstSmelter = shown;
                includedRock = model->GetObject();
            }
        }
        const CZQString* name = CGOPManager::GetInstance()->GetObjectName(object->m_ID);
        if (!house && file.find("peasant_house") != std::string::npos && object->GetProperty(PROPERTYTYPE_HITPOINTS) &&
            name && std::string(name->GetString()) == "Cottage")
            house = object;
    }
    if (smelters == 0 || !house)
        return 7;
    RENDERENGINE::CObject* shown = MapRenderObjectOf(layer, house);
    const std::vector<CModelRenderObject*> models = shown ? ModelsOf(*shown) : std::vector<CModelRenderObject*>();
    if (models.size() != 1 || !shown->m_pState)
        return 8;
    const float before = models[0]->m_Scale;
    const float recordScale = shown->m_pState->m_Scale;
    if (std::fabs(before - recordScale) > 1e-4f) {
        std::fprintf(stderr, "an undamaged house is drawn at %g for %g\n", before, recordScale);
        return 9;
    }

    // The house seen straight down from 40 units, +z up on the screen; the
    // sea and the shadows are left out. The window is the undamaged house's
    // projected box.
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!camera)
        return 12;
    HoldTheWind(layer);
    RENDERENGINE::SBounds houseBox;
    shown->GetWorldBounds(houseBox);
    const auto lookDownOn = [&](const float* centre, float height) {
        const float up[3] = {0.0f, 0.0f, 1.0f};
        const float eye[3] = {centre[0], centre[1] + height, centre[2]};
        for (int32 frame = 0; frame < 4; ++frame) {
            layer.SetRenderSkipBits(0x2 | 0x8);
            camera->SetUpEyeAndTarget(up, 0.0f, eye, centre, 0);
            camera->CommitCamera();
            app.RunFrame();
        }
    };
    lookDownOn(houseBox.m_Centre, kHeight);
    float low[2] = {1e9f, 1e9f};
    float high[2] = {-1e9f, -1e9f};
    for (int32 corner = 0; corner < 8; ++corner) {
        float point[3];
        for (int32 i = 0; i < 3; ++i)
            point[i] = houseBox.m_Centre[i] + ((corner >> i) & 1 ? houseBox.m_HalfExtents[i] : -houseBox.m_HalfExtents[i]);
        float screen[3];
        camera->ProjectToScreen(point, kSize, kSize, screen);
        for (int32 k = 0; k < 2; ++k) {
            low[k] = std::min(low[k], screen[k]);
            high[k] = std::max(high[k], screen[k]);
        }
    }
    const int32 window[4] = {std::max(0, static_cast<int32>(low[0]) - 2), std::max(0, static_cast<int32>(low[1]) - 2),
                             std::min(kSize - 1, static_cast<int32>(high[0]) + 2),
                             std::min(kSize - 1, static_cast<int32>(high[1]) + 2)};
    // The house's pixels' rectangle inside the window: x0, y0, x1, y1. The
    // roofs are straw (yellow, on the lower levels' huts) or red tiles; the
    // street that passes the house is brown, less green than straw.
    const auto IsRoofPixel = [](const std::vector<uint8>& bytes, int32 x, int32 y) {
        const uint8* pixel = bytes.data() + (size_t(y) * kSize + size_t(x)) * 4;
        const bool red = pixel[2] > pixel[1] + 50 && pixel[2] > pixel[0] + 50;
        const bool straw = pixel[1] > pixel[0] + 60 && pixel[2] > pixel[0] + 80;
        return red || straw;
    };
    const auto drawnRectangle = [&](int32 rect[4]) {
        std::vector<uint8> bytes;
        UINT width = 0;
        UINT height = 0;
        if (!ReadBackBuffer(layer, bytes, width, height) || width != kSize || height != kSize)
            return false;
        rect[0] = rect[1] = kSize;
        rect[2] = rect[3] = -1;
        for (int32 y = window[1]; y <= window[3]; ++y)
            for (int32 x = window[0]; x <= window[2]; ++x)
                if (IsRoofPixel(bytes, x, y)) {
                    rect[0] = std::min(rect[0], x);
                    rect[1] = std::min(rect[1], y);
                    rect[2] = std::max(rect[2], x);
                    rect[3] = std::max(rect[3], y);
                }
        return rect[2] >= rect[0] && rect[3] >= rect[1];
    };
    int32 whole[4];
    if (!drawnRectangle(whole))
        return 13;


    // The level's script takes the house down to 1 per cent twenty seconds in.
    auto* hitpoints = static_cast<CPropertyHitpoints*>(house->GetProperty(PROPERTYTYPE_HITPOINTS));
    if (hitpoints->IsDamaged()) {
        std::fprintf(stderr, "the house was damaged before it was measured whole\n");
        return 22;
    }
    for (int32 frame = 0; frame < 400 && hitpoints->GetHitpointsPercent() > 1; ++frame)
        frames(1);
    if (hitpoints->GetHitpointsPercent() > 1) {
        std::fprintf(stderr, "the script did not damage the house: %d per cent\n", hitpoints->GetHitpointsPercent());
        return 23;
    }
    frames(3);
    HoldTheGameJob();
    const uint8 damage = shown->m_pState->m_StateByte;
    const float factor = 1.0f - 0.3f * static_cast<float>(damage) / 255.0f;
    const float expected = shown->m_pState->m_Scale * factor;
    std::fprintf(stderr, "damage %d: scale %g, expected %g\n", damage, models[0]->m_Scale, expected);
    if (damage < 200)
        return 10;
    if (std::fabs(models[0]->m_Scale - expected) > 1e-4f)
        return 11;

    // The damaged house in the program's back buffer: as many times narrower
    // as its scale (one pixel either way), about the same centre. So badly
    // damaged it burns: its flames are hidden for the frame that is read.
    lookDownOn(houseBox.m_Centre, kHeight);
    if (auto* effects = dynamic_cast<CEffectManager*>(layer.GetEngine()->GetManager(MANAGER_EFFECT))) {
        for (CEffectRenderObject* object : effects->GetLiveObjects())
            for (CBaseEffectHandle* handle : object ? object->GetHandles() : std::vector<CBaseEffectHandle*>())
                handle->m_State &= ~EFFECT_HANDLE_VISIBLE;
        app.RunFrame();
    }
    int32 damaged[4];
    if (!drawnRectangle(damaged))
        return 14;
    std::fprintf(stderr, "house drawn in (%d, %d)-(%d, %d), damaged in (%d, %d)-(%d, %d)\n", whole[0], whole[1],
                 whole[2], whole[3], damaged[0], damaged[1], damaged[2], damaged[3]);
    for (int32 axis = 0; axis < 2; ++axis) {
        const float before = static_cast<float>(whole[axis + 2] - whole[axis] + 1);
        const float after = static_cast<float>(damaged[axis + 2] - damaged[axis] + 1);
        const float centreBefore = 0.5f * static_cast<float>(whole[axis] + whole[axis + 2]);
        const float centreAfter = 0.5f * static_cast<float>(damaged[axis] + damaged[axis + 2]);
        if (std::fabs(after - before * factor) > 1.0f || std::fabs(centreAfter - centreBefore) > 1.0f)
            return 15 + axis;
    }

    // Far away the wayposts' detail-level transform hides them: renderer 4
    // lists none of them while it still lists houses.
    CRenderEngine* engine = layer.GetEngine();
    auto* renderer = dynamic_cast<CModelRenderer*>(engine->GetRenderer(RENDERER_MODEL));
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CCamera* view = cameras ? cameras->GetCurrentCamera() : nullptr;
    if (!renderer || !view || !engine->m_pSettings)
        return 17;
    const RenderSettingsRecord& settings = engine->m_pSettings->GetRecord();
    const float zoom = view->GetZoomFactorSquared();
    // The squared distance from which a root counts as far.
    const float far = zoom > 0.0f ? settings.m_Floats[4] / zoom : settings.m_Floats[4];
    std::fprintf(stderr, "near %g, far %g (squared), zoom %g\n", settings.m_Floats[5], settings.m_Floats[4], zoom);
    const auto listedKinds = [&](int32& wayposts, int32& houses, int32& waypostsInView) {
        HoldTheGameJob();
        wayposts = houses = waypostsInView = 0;
        const std::vector<CRenderObject*>& listed = renderer->GetObjects();
        for (CBaseObject* object : AllObjects(*game->GetWorldManager())) {
            RENDERENGINE::CObject* placed = MapRenderObjectOf(layer, object);
            if (!placed)
                continue;
            const std::string file = fileOf(*placed);
            const bool waypost = file.find("waypost_01") != std::string::npos;
            const bool isHouse = file.find("peasant_house") != std::string::npos;
            if (!waypost && !isHouse)
                continue;
            RENDERENGINE::SBounds box;
            placed->GetWorldBounds(box);
            if (waypost && IsInView(*view, box))
                ++waypostsInView;
            for (CModelRenderObject* model : ModelsOf(*placed))
                if (std::find(listed.begin(), listed.end(), static_cast<CRenderObject*>(model)) != listed.end())
                    ++(waypost ? wayposts : houses);
        }
    };
    int32 wayposts = 0;
    int32 houses = 0;
    int32 inView = 0;
    // The waypost of a walking unit, as the player's order shows it: the
    // map's scout, selected as a click on it selects it, is sent by a move
    // order to a spot beside the house, and its waypost stands at the target
    // while it walks there; from 40 units over it, it is listed.
    constexpr int32 kScout = 105005;
    constexpr int32 kGroupMove = 0x70000020;
    CWorldManager* world = game->GetWorldManager();
    CBaseObject* scout = nullptr;
    for (CBaseObject* object : AllObjects(*world))
        if (!scout && object->m_GUID == kScout && object->m_PlayerID == house->m_PlayerID)
            scout = object;
    auto* scoutWalking = scout ? dynamic_cast<CPropertyWalking*>(scout->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    if (!scoutWalking)
        return 18;
    CFixedVector3 beside = house->m_Position;
    beside.m_x -= 6 * 4096;
    world->Select(scout, false, false);
    g_MainControl->PostGameCommand(
        {kGroupMove, 4, static_cast<int32>(beside.m_x), static_cast<int32>(beside.m_z), 1, scout->m_ID});
    CBaseObject* waypostObject = nullptr;
    for (int32 frame = 0; frame < 50 && !waypostObject; ++frame) {
        frames(1);
        HoldTheGameJob();
        CBaseObject* waypost =
            scoutWalking->m_WaypostObjectID != 0 ? world->FindObject(scoutWalking->m_WaypostObjectID) : nullptr;
        if (waypost && waypost->IsVisible())
            waypostObject = waypost;
    }
    if (!waypostObject || waypostObject->m_GUID != 105006) {
        std::fprintf(stderr, "the scout's move order showed no waypost\n");
        return 18;
    }
    RENDERENGINE::CObject* waypostShown = nullptr;
    const auto loaded = [](RENDERENGINE::CObject* placed) {
        const std::vector<CModelRenderObject*> models = placed ? ModelsOf(*placed) : std::vector<CModelRenderObject*>();
        return !models.empty() && (models[0]->GetState() & CModelRenderObject::kStateInitialised) != 0;
    };
    for (int32 frame = 0; frame < 200 && !loaded(waypostShown); ++frame) {
        frames(1);
        HoldTheGameJob();
        waypostShown = MapRenderObjectOf(layer, waypostObject);
    }
    if (!waypostShown || fileOf(*waypostShown).find("waypost_01") == std::string::npos || ModelsOf(*waypostShown).empty())
        return 18;
    RENDERENGINE::SBounds waypostBox;
    waypostShown->GetWorldBounds(waypostBox);
    lookDownOn(waypostBox.m_Centre, kHeight);
    listedKinds(wayposts, houses, inView);
    std::fprintf(stderr, "near: %d wayposts listed, %d in view\n", wayposts, inView);
    if (wayposts < 1)
        return 19;
    // Far: the camera above the house beyond the far distance.
    lookDownOn(houseBox.m_Centre, std::sqrt(far) * 1.3f + 10.0f);
    listedKinds(wayposts, houses, inView);
    std::fprintf(stderr, "far: %d wayposts listed (%d in view), %d houses listed\n", wayposts, inView, houses);
    if (wayposts != 0 || inView < 1 || houses < 1)
        return 20;

    // From near, the model renderer lists the smelter and its included rock.
    RENDERENGINE::SBounds smelterBox;
    firstSmelter->GetWorldBounds(smelterBox);
    lookDownOn(smelterBox.m_Centre, kHeight);
    HoldTheGameJob();
    const std::vector<CRenderObject*>& listed = renderer->GetObjects();
    const auto isListed = [&](CModelRenderObject* model) {
        return std::count(listed.begin(), listed.end(), static_cast<CRenderObject*>(model)) == 1;
    };
    const std::vector<CModelRenderObject*> smelterModels = ModelsOf(*firstSmelter);
    if (smelterModels.empty() || !isListed(smelterModels[0]) || !isListed(includedRock))
        return 21;
    app.ShutDownSequence();
    return 0;
}

} // namespace

using ModelsOnScreenTest = RenderStartPathTest;

TEST_F(ModelsOnScreenTest, TheNorthWarehouseIsDrawnAsAModelAndBothVersionsDrawTheSameFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine =
        "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    const auto [a, b] = FramesOfBothVersions(m_Home.Path("frames"), commandLine, "models",
                                             [](const std::string& line, int32 deviceType, const std::string& file) {
                                                 return ShowTheNorthWarehouse(line, deviceType, file);
                                             });
    ASSERT_EQ(a.size(), size_t(kSize) * kSize * 3);
    ASSERT_EQ(b.size(), a.size());
    size_t differing = 0;
    // Lit pixels may round apart by one step: the two versions interpolate
    // the normals from vertices placed half a pixel apart (the texel offset).
    auto apart = [](uint8 p, uint8 q) { return std::abs(int32(p) - int32(q)) > 1; };
    const std::vector<char>& ninth = a;
    const std::vector<char>& tenth = b;
    auto pixelApart = [&](size_t i, size_t j) {
        return apart(ninth[i], tenth[j]) || apart(ninth[i + 1], tenth[j + 1]) || apart(ninth[i + 2], tenth[j + 2]);
    };
    // The same half pixel moves an edge that falls between two pixel centres
    // by one pixel and samples a texture half a texel apart: a pixel may take
    // any colour inside the span of its 3 x 3 neighbourhood on the other
    // version, but none outside it.
    auto shifted = [&](size_t i) {
        const int32 x = int32(i / 3 % kSize);
        const int32 y = int32(i / 3 / kSize);
        // The frame's outer ring shows, on one version only, half a pixel of
        // what lies beyond the other's view.
        if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1)
            return true;
        for (size_t c = 0; c < 3; ++c) {
            int32 low = 255;
            int32 high = 0;
            for (int32 dy = -1; dy <= 1; ++dy)
                for (int32 dx = -1; dx <= 1; ++dx) {
                    if (x + dx < 0 || y + dy < 0 || x + dx >= kSize || y + dy >= kSize)
                        continue;
                    const int32 other = uint8(tenth[size_t((y + dy) * kSize + x + dx) * 3 + c]);
                    low = std::min(low, other);
                    high = std::max(high, other);
                }
            const int32 own = uint8(ninth[i + c]);
            if (own < low - 1 || own > high + 1)
                return false;
        }
        return true;
    };
    for (size_t i = 0; i < a.size(); i += 3)
        if (pixelApart(i, i) && !shifted(i)) {
            if (++differing <= 8)
                std::fprintf(stderr, "pixel (%zu, %zu): (%d, %d, %d) on 9, (%d, %d, %d) on 10\n", i / 3 % kSize,
                             i / 3 / kSize, ninth[i], ninth[i + 1], ninth[i + 2], tenth[i], tenth[i + 1], tenth[i + 2]);
        }
    EXPECT_EQ(differing, 0u) << "pixels of the two versions' frames differ";
}

// With a display (a private Xvfb server) the program opens a real window:
// the loaded level waits on the loading screen until a click on its start
// button, after which the game ticks; the window shows the warehouse's frame that
// the back buffer holds, and on both versions.
TEST_F(ModelsOnScreenTest, WithADisplayTheWindowShowsTheFrameOfTheBackBuffer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QuorTest::CTestDisplay display;
    QUOR_OPEN_TEST_DISPLAY(display, 256, 256, "the window's pixels need a display");
    const std::string commandLine =
        "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    const auto [a, b] =
        FramesOfBothVersions(m_Home.Path("frames"), commandLine, "shown",
                             [](const std::string& line, int32 deviceType, const std::string& file) {
                                 Platform::SetHeadlessForced(false);
                                 const int32 result = ShowTheNorthWarehouse(line, deviceType, file, true);
                                 QuorTest::PinLoadedDrivers();
                                 return result;
                             });
    EXPECT_EQ(a.size(), size_t(kSize) * kSize * 3);
    EXPECT_EQ(b.size(), a.size());
}

namespace
{

// The bundled map's trees by instancing: after the loads, the layer's camera
// looks straight down on the North island's forester among its trees. No
// tree draws through the model renderer; one frame of the instancing
// renderer draws every tree in view in batches, one draw call per tree kind
// and undergrowth kind in view, and each tree's crown shows green where the
// same frame without instances does not. The tenth version draws the same frame.

constexpr int32 kForester = 109701;
constexpr float kTreeHeight = 40.0f;

bool IsInstancedTree(const RENDERENGINE::CObject& object)
{
    return object.m_pConfig && object.m_pConfig->GetChildCount(CONFIG_INSTANCING_MODEL) == 1 &&
           object.m_pConfig->GetChildCount(CONFIG_MODEL) == 0;
}

int32 ShowTheNorthTrees(const std::string& commandLine, int32 deviceType, const std::string& frameFile)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    CGameEngine* game = nullptr;
    if (const int32 failed = StartTheLevelAndLoad(app, clock, deviceType, game); failed != 0)
        return failed;
    CALImplementation& layer = *app.m_AL;
    HoldTheGameJob();
    CWorldManager* world = game->GetWorldManager();
    CBaseObject* forester = nullptr;
    for (CBaseObject* placed : AllObjects(*world))
        if (placed->m_GUID == kForester && placed->GetIslandID() == kNorth)
            forester = placed;
    CRenderEngine* engine = layer.GetEngine();
    auto* instancing = dynamic_cast<CInstancingRenderer*>(engine->GetRenderer(RENDERER_INSTANCING));
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!forester || !instancing || !cameras || !camera)
        return 6;

    const float target[3] = {static_cast<float>(forester->m_Position.m_x) / 4096.0f, 0.0f,
                             static_cast<float>(forester->m_Position.m_z) / 4096.0f};
    const float eye[3] = {target[0], target[1] + kTreeHeight, target[2]};
    camera->SetFieldOfView(kNarrowFieldOfView, 0);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    HoldTheWind(layer);
    // The trees are the subject: the sea and the streets, whose lit greys
    // the two versions round a unit apart, are left out of these frames, and
    // so are the shadows (their passes draw the trees once more each).
    auto frame = [&] {
        layer.SetRenderSkipBits(0x2 | 0x8);
        CRenderer*& streets = engine->m_Renderers[RENDERER_STREET];
        CRenderer* kept = streets;
        streets = nullptr;
        camera->SetUpEyeAndTarget(up, 0.0f, eye, target, 0);
        camera->CommitCamera();
        app.RunFrame();
        streets = kept;
    };
    for (int32 i = 0; i < 4; ++i)
        frame();
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!ReadBackBuffer(layer, bytes, width, height) || width != kSize || height != kSize)
        return 7;
    HoldTheGameJob();
    const uint32 rendered = instancing->m_RenderedInstances;
    const uint32 drawCalls = instancing->m_DrawCalls;
    const uint32 single = instancing->m_SingleRendered;

    // The trees in view, by kind.
    CCamera* view = cameras->GetCurrentCamera();
    if (!view)
        return 8;
    std::vector<std::pair<RENDERENGINE::CObject*, RENDERENGINE::SBounds>> trees;
    std::vector<const void*> kinds;
    std::vector<const void*> undergrowth;
    for (CBaseObject* placed : AllObjects(*world)) {
        RENDERENGINE::CObject* shown = MapRenderObjectOf(layer, placed);
        if (!shown || !IsInstancedTree(*shown))
            continue;
        if (!ModelsOf(*shown).empty())
            return 9;
        RENDERENGINE::SBounds box;
        shown->GetWorldBounds(box);
        if (!IsInView(*view, box))
            continue;
        trees.emplace_back(shown, box);
        const void* data = shown->m_pConfig->GetChild(0, CONFIG_INSTANCING_MODEL)->m_pData;
        if (std::find(kinds.begin(), kinds.end(), data) == kinds.end())
            kinds.push_back(data);
        // A broad-leaved tree's undergrowth is a billboard cluster of its own kind.
        if (shown->m_pConfig->GetChildCount(CONFIG_INSTANCING_BBCLUSTER) == 1) {
            const void* cluster = shown->m_pConfig->GetChild(0, CONFIG_INSTANCING_BBCLUSTER)->m_pData;
            if (std::find(undergrowth.begin(), undergrowth.end(), cluster) == undergrowth.end())
                undergrowth.push_back(cluster);
        }
    }
    std::fprintf(stderr, "%zu trees of %zu kinds in view; %u instances in %u draw calls, %u alone\n", trees.size(),
                 kinds.size(), rendered, drawCalls, single);
    if (trees.size() < 4 || kinds.size() != 2)
        return 10;
    // The scene hands in what its grid cells in view hold, so a tree just
    // outside may come too: every tree in view is listed once, every listed
    // object is a tree's or its undergrowth's, and all are drawn in batches,
    // one draw call per kind listed.
    const std::vector<CRenderObject*>& listed = instancing->GetObjects();
    for (const auto& [tree, box] : trees) {
        auto* node = dynamic_cast<CInstancingConfig*>(tree->m_pConfig->GetChild(0, CONFIG_INSTANCING_MODEL));
        if (!node || std::count(listed.begin(), listed.end(), static_cast<CRenderObject*>(node->m_pObject)) != 1)
            return 11;
    }
    std::vector<const void*> listedKinds;
    for (CRenderObject* object : listed) {
        auto* instance = dynamic_cast<CInstancingRenderObject*>(object);
        const void* data = instance && instance->m_pConfig ? instance->m_pConfig->m_pData : nullptr;
        if (std::find(kinds.begin(), kinds.end(), data) == kinds.end() &&
            std::find(undergrowth.begin(), undergrowth.end(), data) == undergrowth.end())
            return 12;
        if (std::find(listedKinds.begin(), listedKinds.end(), data) == listedKinds.end())
            listedKinds.push_back(data);
    }
    std::vector<CRenderObject*> distinct = listed;
    std::sort(distinct.begin(), distinct.end());
    if (std::unique(distinct.begin(), distinct.end()) != distinct.end())
        return 13;
    if (rendered != listed.size() || drawCalls != listedKinds.size() || single != 0)
        return 14;

    // The same frame without the instances: the trees' tops show otherwise.
    std::vector<uint8> bare;
    {
        CRenderer*& slot = engine->m_Renderers[RENDERER_INSTANCING];
        CRenderer* kept = slot;
        slot = nullptr;
        frame();
        slot = kept;
        if (!ReadBackBuffer(layer, bare, width, height) || bare.size() != bytes.size())
            return 15;
    }
    int32 shownTrees = 0;
    for (const auto& [tree, box] : trees) {
        const float top[3] = {box.m_Centre[0], box.m_Centre[1] + box.m_HalfExtents[1] * 0.5f, box.m_Centre[2]};
        float screen[3];
        camera->ProjectToScreen(top, kSize, kSize, screen);
        const int32 x = static_cast<int32>(screen[0]);
        const int32 y = static_cast<int32>(screen[1]);
        if (x < 0 || y < 0 || x >= kSize || y >= kSize)
            continue;
        const size_t at = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        // The crown takes the leaves' half of the trees' texture: green.
        const bool differs = std::memcmp(&bytes[at], &bare[at], 3) != 0 && bytes[at + 1] > bytes[at + 2] &&
                             bytes[at + 1] > bytes[at];
        std::fprintf(stderr, "tree at pixel (%d, %d): (%d, %d, %d) against (%d, %d, %d)\n", x, y, bytes[at + 2],
                     bytes[at + 1], bytes[at], bare[at + 2], bare[at + 1], bare[at]);
        shownTrees += differs;
    }
    if (shownTrees != static_cast<int32>(trees.size()))
        return 16;

    WriteFrameRgb(bytes, frameFile);
    app.ShutDownSequence();
    return 0;
}

} // namespace

using TreesInstancedTest = RenderStartPathTest;

TEST_F(TreesInstancedTest, TheForestersTreesAreDrawnByInstancingInOneDrawCallPerKind)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine =
        "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    const auto [ninth, tenth] = FramesOfBothVersions(m_Home.Path("frames"), commandLine, "trees",
                                                     [](const std::string& line, int32 deviceType,
                                                        const std::string& file) {
                                                         return ShowTheNorthTrees(line, deviceType, file);
                                                     });
    // The tenth version draws the instances by their ids: the same pixels
    // show a tree, and each the same part of it (leaves green, bark not).
    // Lit values may differ a little where a pixel sees another face of a
    // crown: the ninth version's vertices lie half a pixel over (the texel
    // offset), as the warehouse's frame shows too.
    ASSERT_EQ(ninth.size(), size_t(kSize) * kSize * 3);
    ASSERT_EQ(tenth.size(), ninth.size());
    auto clear = [](const std::vector<char>& rgb, size_t i) {
        return uint8(rgb[i]) == kClear[0] && uint8(rgb[i + 1]) == kClear[1] && uint8(rgb[i + 2]) == kClear[2];
    };
    auto leaves = [](const std::vector<char>& rgb, size_t i) {
        return uint8(rgb[i + 1]) > uint8(rgb[i]) && uint8(rgb[i + 1]) > uint8(rgb[i + 2]);
    };
    size_t covered = 0;
    size_t differing = 0;
    for (size_t i = 0; i < ninth.size(); i += 3) {
        covered += !clear(ninth, i);
        if (clear(ninth, i) != clear(tenth, i) || leaves(ninth, i) != leaves(tenth, i)) {
            if (++differing <= 8)
                std::fprintf(stderr, "pixel (%zu, %zu): (%d, %d, %d) on 9, (%d, %d, %d) on 10\n", i / 3 % kSize,
                             i / 3 / kSize, uint8(ninth[i]), uint8(ninth[i + 1]), uint8(ninth[i + 2]), uint8(tenth[i]),
                             uint8(tenth[i + 1]), uint8(tenth[i + 2]));
        }
    }
    EXPECT_GT(covered, 0u);
    EXPECT_EQ(differing, 0u) << "the two versions draw the trees otherwise";
}

namespace
{

// The engine's light record of a light the layer sent, found by its id.
const CLight* EngineLight(CALImplementation& layer, int32 id)
{
    return id > 0 ? static_cast<const CLight*>(layer.GetObjectOfKind(id, 13)) : nullptr;
}

bool BoundsArePositionAndRange(const CLight& light)
{
    for (int32 i = 0; i < 3; ++i)
        if (light.m_BoundsMin[i] != light.GetPosition()[i] - light.m_Description.m_Range ||
            light.m_BoundsMax[i] != light.GetPosition()[i] + light.m_Description.m_Range)
            return false;
    return true;
}

// The start path's lights: every light of the light file is a complete
// record of the light manager, and a change recomputes its bounds in the
// frame it arrives. 0 when all holds.
int32 StartAndCheckTheLights(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    if (!QuorTest::FramesUntilTheLevelHasLoaded(app))
        return 4;
    clock.Advance(100);
    app.RunFrame();
    CALImplementation& layer = *app.m_AL;
    CALLighting* lighting = layer.GetLighting();
    CRenderEngine* engine = layer.GetEngine();
    auto* lights = engine ? dynamic_cast<CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr;
    if (!lighting || !lights || lighting->GetLightCount() < 1)
        return 4;
    for (int32 index = 0; index < lighting->GetLightCount(); ++index) {
        const CLight* light = EngineLight(layer, lighting->GetLightId(index));
        if (!light || light->m_pManager != lights)
            return 5;
        const SLightDescription sent = lighting->GetLight(index);
        const SLightDescription& kept = light->m_Description;
        // The sun's colours and direction are the ambient map's and turn
        // with the camera, and the range is the record's own; everything
        // else (type, position, specular, spot values, falloff, camera
        // binding and attenuation) is the file's as sent.
        const uint8* keptBytes = reinterpret_cast<const uint8*>(&kept);
        const uint8* sentBytes = reinterpret_cast<const uint8*>(&sent);
        if (kept.m_Type != sent.m_Type || std::memcmp(keptBytes + 4, sentBytes + 4, 12) != 0 ||
            std::memcmp(keptBytes + 60, sentBytes + 60, 16) != 0 ||
            std::memcmp(keptBytes + 80, sentBytes + 80, sizeof(SLightDescription) - 80) != 0)
            return 6;
        // The file's (1, 0, 0) reaches nowhere.
        if (sent.m_Attenuation1 == 0.0f && sent.m_Attenuation2 == 0.0f && kept.m_Range != 0.0f)
            return 7;
        if (light->IsLit() && !BoundsArePositionAndRange(*light))
            return 8;
    }
    // A change of the preview light (the world's sun is resent as the
    // camera turns): switched on, a linear term gives it a range, and its
    // bounds follow in the frame that brings the command.
    if (lighting->GetPreviewGroup().empty())
        return 12;
    const int32 index = lighting->GetPreviewGroup()[0];
    const int32 id = lighting->GetLightId(index);
    SLightDescription changed = lighting->GetLight(index);
    changed.m_Attenuation1 = 0.5f;
    ALCommands::WriteIdCommand(layer.GetWriterQueue(), RC_SWITCH_LIGHT_ON, id);
    ALCommands::WriteLight(layer.GetWriterQueue(), RC_UPDATE_LIGHT, id, changed);
    for (int32 frame = 0; frame < 5; ++frame) {
        clock.Advance(100);
        app.RunFrame();
        const CLight* light = EngineLight(layer, id);
        if (!light)
            return 9;
        if (light->m_Description.m_Attenuation1 != 0.5f)
            continue;
        // The layer's own group switch may turn the preview light off again
        // in the same hand-over; its bounds were filed by the new range.
        if (!(light->m_Description.m_Range > 0.0f) || !BoundsArePositionAndRange(*light) ||
            light->m_BoundsMax[0] != light->GetPosition()[0] + light->m_Description.m_Range)
            return 10;
        return 0;
    }
    return 11;
}

// A rope of the layer's rope part thrown on the start path's engine, frame
// by frame in 25 ms steps. 0 when all holds.
// Where the camera shows a world point, in pixels of the 64 x 64 frame;
// false behind the camera.
bool ProjectToPixel(CCamera& camera, const D3DXVECTOR3& point, float& x, float& y)
{
    const D3DXMATRIX& viewProjection = camera.GetViewProjection();
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &point, &viewProjection);
    if (clip.w <= 0.0f)
        return false;
    x = (clip.x / clip.w * 0.5f + 0.5f) * 64.0f;
    y = (0.5f - clip.y / clip.w * 0.5f) * 64.0f;
    return true;
}

// The rope's colour (0.6, 0.5, 0.3) under any white light: red above
// green above blue, blue about half of red.
bool IsRopeColoured(const uint8* pixel)
{
    const int32 b = pixel[0];
    const int32 g = pixel[1];
    const int32 r = pixel[2];
    return r > g && g > b && r >= 40 && b * 10 >= r * 3 && b * 10 <= r * 7;
}

// Of the points along the line from a to b seen inside the frame and in
// front of discovered ground (open), those with a rope-coloured pixel within
// one pixel; the number seen.
int32 RopeColouredAlong(CALImplementation& layer, CCamera& camera, const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                        const std::function<bool(const D3DXVECTOR3&)>& open, int32& seen)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    seen = 0;
    if (!ReadBackBuffer(layer, bytes, width, height) || width != 64 || height != 64)
        return -1;
    int32 coloured = 0;
    for (int32 k = 1; k < 400; ++k) {
        const float t = static_cast<float>(k) / 400.0f;
        float x = 0.0f;
        float y = 0.0f;
        if (!ProjectToPixel(camera, a + (b - a) * t, x, y) || x < 2.0f || y < 2.0f || x > 62.0f || y > 62.0f ||
            !open(a + (b - a) * t))
            continue;
        ++seen;
        bool found = false;
        for (int32 dy = -1; dy <= 1 && !found; ++dy)
            for (int32 dx = -1; dx <= 1 && !found; ++dx) {
                const int32 px = static_cast<int32>(x) + dx;
                const int32 py = static_cast<int32>(y) + dy;
                found = IsRopeColoured(&bytes[(static_cast<size_t>(py) * 64 + static_cast<size_t>(px)) * 4]);
            }
        coloured += found ? 1 : 0;
    }
    return coloured;
}

int32 ThrowARopeOnTheStartPath(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CStartPathApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    if (!QuorTest::FramesUntilTheLevelHasLoaded(app))
        return 14;
    // The level puts the camera on its start view as it begins: the rope
    // goes across that view once the game runs.
    CGameEngine* game = nullptr;
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000); ++frame) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
        game = QuorTest::RunningGame();
    }
    if (!game)
        return 14;
    CALImplementation& layer = *app.m_AL;
    CALRopes* ropes = layer.GetRopes();
    CRenderEngine* engine = layer.GetEngine();
    if (!ropes || !engine)
        return 4;
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return 11;
    // Across the middle of the view, 10 above the ground where the eye's line
    // to the point the camera looks at passes, so the ground behind the rope
    // is the start view's own.
    const float* eye = camera->GetPosition();
    const float* looked = camera->GetTarget();
    const float along = 10.0f / (eye[1] - looked[1]);
    if (!(along > 0.0f && along < 1.0f))
        return 16;
    const D3DXVECTOR3 from(std::floor(looked[0] + (eye[0] - looked[0]) * along) - 50.0f,
                           std::floor(looked[1]) + 10.0f, std::floor(looked[2] + (eye[2] - looked[2]) * along));
    const D3DXVECTOR3 to(from.x + 100.0f, from.y, from.z);
    AL_ROPE_PARAMS params;
    params.m_Point1[0] = from.x;
    params.m_Point1[1] = from.y;
    params.m_Point1[2] = from.z;
    params.m_Point2[0] = to.x;
    params.m_Point2[1] = to.y;
    params.m_Point2[2] = to.z;
    params.m_StartTime = layer.GetGameTime();
    params.m_ThrowDuration = 1000;
    params.m_TightenDuration = 500;
    const int32 ropeID = ropes->CreateRope(params);
    int32 throwSteps = 0;
    float peak = 0.0f;
    const CRopeRenderObject* rope = nullptr;
    for (int32 frame = 0; frame < 400; ++frame) {
        clock.Advance(25);
        app.RunFrame();
        const int32 renderID = ropes->GetRopeRenderID(ropeID);
        rope = renderID > 0 ? static_cast<const CRopeRenderObject*>(layer.GetObjectOfKind(renderID, 19)) : nullptr;
        if (!rope || rope->m_StartTime == CRopeRenderObject::kNotStarted)
            continue;
        const uint32 clockAfterStart = rope->lastFrameTime - rope->m_StartTime;
        // The rope advances once a tick, several 25 ms steps at a time; the
        // head is where the last throw step put it: on the parabola that
        // peaks 20 above the line halfway through the throw.
        if (clockAfterStart >= 50 && clockAfterStart <= 1000 && !rope->GetPoints().empty()) {
            const float t = static_cast<float>(clockAfterStart - 25) / 1000.0f;
            const ROPE_POINT head = rope->GetPoints().front();
            if (std::fabs(head.y - from.y - 80.0f * (t - t * t)) > 1e-3f ||
                std::fabs(head.x - from.x - 100.0f * t) > 1e-3f)
                return 5;
            ++throwSteps;
            peak = std::max(peak, head.y - from.y);
        }
        if (clockAfterStart >= 1600)
            break;
    }
    // Seen through the throw, up to the middle one's 20 within a tick's steps.
    if (throwSteps < 5 || !(peak > 18.0f && peak <= 20.0f + 1e-3f))
        return 6;
    if (!rope || rope->GetPoints().size() != 2 || rope->GetSegments().size() != 1)
        return 7;
    const ROPE_SEGMENT& segment = rope->GetSegments().front();
    if (segment.m_From[0] != to.x || segment.m_To[0] != from.x)
        return 8;
    // The hanging rope on screen: its colour along the line, and gone with
    // the rope. The cover over undiscovered land (and off the map) is drawn
    // over everything in front of it, the rope too: only the points before
    // discovered ground count (where the eye's ray through the point meets
    // the ground, with the tiles beside it, over which the cover fades).
    CWorldManager* world = game->GetWorldManager();
    if (!world)
        return 15;
    const auto open = [&](const D3DXVECTOR3& point) {
        const float reach = point.y / (eye[1] - point.y);
        const int32 x = static_cast<int32>(std::floor(point.x + (point.x - eye[0]) * reach));
        const int32 z = static_cast<int32>(std::floor(point.z + (point.z - eye[2]) * reach));
        for (int32 dz = -2; dz <= 2; ++dz)
            for (int32 dx = -2; dx <= 2; ++dx)
                if (x + dx < 0 || z + dz < 0 || x + dx >= world->GetWidth() || z + dz >= world->GetHeight() ||
                    !world->IsDiscovered(game->m_CurPlayerID, x + dx, z + dz))
                    return false;
        return true;
    };
    clock.Advance(CMainControl::kTickLength);
    app.RunFrame();
    CProgramFrames::HoldGame();
    int32 seen = 0;
    const int32 coloured = RopeColouredAlong(layer, *camera, from, to, open, seen);
    if (seen < 5 || coloured != seen)
        return 12;
    auto* manager = dynamic_cast<CRopeManager*>(engine->GetManager(MANAGER_ROPE));
    if (!manager || manager->GetRopes().count(const_cast<CRopeRenderObject*>(rope)) != 1)
        return 9;
    ropes->RemoveRope(ropeID);
    clock.Advance(100);
    app.RunFrame();
    clock.Advance(100);
    app.RunFrame();
    if (!manager->GetRopes().empty())
        return 10;
    CProgramFrames::HoldGame();
    const int32 left = RopeColouredAlong(layer, *camera, from, to, open, seen);
    if (left * 2 >= seen)
        return 13;
    return 0;
}

} // namespace

TEST_F(ALStartUpTest, LightsAtStartAreCompleteRecordsWhoseBoundsFollowAChange)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(StartAndCheckTheLights(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ALStartUpTest, ARopeOfTheLayerIsThrownTightenedAndReleasedOnTheStartPathsEngine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(ThrowARopeOnTheStartPath(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}

using NodeTypesStartPathTest = RenderStartPathTest;

TEST_F(NodeTypesStartPathTest, SmeltersDrawTheIncludedRockAndADamagedHouseIsDrawnSmaller)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string commandLine =
        "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/CottageFire.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(RunTheNodeTypesOnTheBundledMap(commandLine));
        },
        ::testing::ExitedWithCode(0), "");
}
