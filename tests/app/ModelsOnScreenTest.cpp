// The bundled map's models reach the screen through the program's own path:
// the map started headless as ./run.sh does, frames until the engine has
// loaded what the game asked for, then the layer's camera looking straight
// down on the North island's warehouse from 40 units. The warehouse's
// projected rectangle shows the model while the four corners keep the clear
// colour, the model renderer lists one object per placed object in view, and
// the tenth version draws the same frame byte for byte.

#include "AppTestSupport.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/PropertyNature.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "platform/Window.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "render/environment/CameraManager.h"
#include "render/models/ModelRenderObject.h"
#include "render/models/ModelRenderer.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/render/HeadlessDevice10.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int32 kNorth = 1;
constexpr int32 kSize = 64;
constexpr float kHeight = 40.0f;
// The clear colour, in multiples of 1/255 so both versions store it alike.
constexpr uint8 kClear[3] = {51, 102, 153};

class CModelsApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// The program's back buffer as B, G, R, A rows on either version.
bool ReadBackBuffer(CALImplementation& layer, std::vector<uint8>& bytes)
{
    CRenderEngine* engine = layer.GetEngine();
    UINT width = 0;
    UINT height = 0;
    if (auto* tenth = engine ? dynamic_cast<CDirect3D10*>(engine->m_pDevice) : nullptr) {
        ID3D10Texture2D* back = nullptr;
        if (!tenth->GetSwapChain() || FAILED(tenth->GetSwapChain()->GetBuffer(0, &back)) || !back)
            return false;
        bytes = QuorTest::ReadTexture10(tenth->GetDevice(), back, &width, &height);
        back->Release();
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 2]);
    } else {
        auto* device = engine ? dynamic_cast<CDirect3D9*>(engine->m_pDevice) : nullptr;
        if (!device || !device->GetBackBufferSurface() ||
            ReadSurface(device->GetBackBufferSurface(), bytes, width, height) != S_OK)
            return false;
    }
    return width == kSize && height == kSize && bytes.size() == size_t(kSize) * kSize * 4;
}

bool IsClear(const std::vector<uint8>& bytes, int32 x, int32 y)
{
    const uint8* pixel = bytes.data() + (size_t(y) * kSize + size_t(x)) * 4;
    return pixel[0] == kClear[2] && pixel[1] == kClear[1] && pixel[2] == kClear[0];
}

// The render object of a world object's mesh or nature property, null
// without one or for a pooled one.
RENDERENGINE::CObject* RenderObjectOf(CALImplementation& layer, CBaseObject* object)
{
    int32 handle = -1;
    if (const auto* mesh = object ? dynamic_cast<const CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr)
        handle = mesh->GetRenderObjectID();
    else if (const auto* nature =
                 object ? dynamic_cast<const CPropertyNature*>(object->GetProperty(PROPERTYTYPE_NATURE)) : nullptr)
        handle = nature->GetRenderObjectID();
    CALObjectPoolManager* pools = layer.GetObjectPoolManager();
    if (handle == -1 || !pools)
        return nullptr;
    const int32 id = pools->GetRenderID(handle);
    // A pooled entry draws through working instances of its group.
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

// The child's run on the version the command line asks for: 0 when every
// check held, else the code of the first that failed. The frame's colour
// bytes (R, G, B rows) go to the file.
int32 ShowTheNorthWarehouse(const std::string& commandLine, int32 deviceType, const std::string& frameFile)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CModelsApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CALImplementation& layer = *app.m_AL;
    if (!layer.GetEngine() || layer.GetDeviceType() != deviceType)
        return 4;
    DeviceSettings settings;
    for (int32 i = 0; i < 3; ++i)
        settings.ClearColour[i] = static_cast<float>(kClear[i]) / 255.0f;
    settings.ClearColour[3] = 1.0f;
    WriteRenderCommandData(layer.GetWriterQueue(), RC_SET_CLEAR_COLOUR_FROM_SETTINGS, sizeof(settings), &settings);

    // Game time runs until the engine has loaded everything the game asked for.
    CGameEngine* game = nullptr;
    layer.ResetPendingResourceCount(-1);
    int32 pending = -1;
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000 || pending != 0); ++frame) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
        game = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
        pending = layer.RequestPendingResourceCount();
    }
    if (!game || pending != 0)
        return 5;
    // The world is read only while the game job stands still.
    if (CProcessGameJob* job = g_MainControl->m_GameJob; job != nullptr && !job->IsParked())
        job->WaitDone();
    CWorldManager* world = game->GetWorldManager();
    CIsland* island = world ? world->GetIsland(kNorth) : nullptr;
    CBaseObject* warehouse = island ? world->FindObject(island->GetWarehouseHID(0)) : nullptr;
    RENDERENGINE::CObject* object = RenderObjectOf(layer, warehouse);
    if (!object || !object->m_pConfig || ModelsOf(*object).empty())
        return 6;
    RENDERENGINE::SBounds bounds;
    object->GetWorldBounds(bounds);

    // Straight down on the warehouse, +z up on the screen; the clock stands
    // still, so the world does not change under the frames.
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!camera)
        return 7;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float target[3] = {bounds.m_Centre[0], bounds.m_Centre[1], bounds.m_Centre[2]};
    const float eye[3] = {target[0], target[1] + kHeight, target[2]};
    for (int32 frame = 0; frame < 4; ++frame) {
        camera->SetUpEyeAndTarget(up, 0.0f, eye, target, 0);
        camera->CommitCamera();
        app.RunFrame();
    }
    std::vector<uint8> bytes;
    if (!ReadBackBuffer(layer, bytes))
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
    for (int32 y = y0; y <= y1; ++y)
        for (int32 x = x0; x <= x1; ++x)
            clear += IsClear(bytes, x, y);
    if (clear != 0) {
        std::fprintf(stderr, "%d clear pixels inside the warehouse's rectangle\n", clear);
        return 10;
    }
    for (const auto& [x, y] : {std::pair {0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
        if (!IsClear(bytes, x, y))
            return 11;

    // One model object per placed object the camera sees, none twice.
    CRenderEngine* engine = layer.GetEngine();
    auto* renderer = dynamic_cast<CModelRenderer*>(engine->GetRenderer(RENDERER_MODEL));
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CCamera* view = cameras ? cameras->GetCurrentCamera() : nullptr;
    if (!renderer || !view)
        return 12;
    const std::vector<CRenderObject*>& listed = renderer->GetObjects();
    auto listedOnce = [&](CModelRenderObject* model) {
        return std::count(listed.begin(), listed.end(), static_cast<CRenderObject*>(model)) == 1;
    };
    int32 inView = 0;
    for (CBaseObject* placed : AllObjects(*world)) {
        RENDERENGINE::CObject* shown = RenderObjectOf(layer, placed);
        if (!shown)
            continue;
        // Placed objects whose configuration holds no model draw none.
        const std::vector<CModelRenderObject*> models = ModelsOf(*shown);
        if (models.empty())
            continue;
        RENDERENGINE::SBounds box;
        shown->GetWorldBounds(box);
        const D3DXVECTOR3 minimum(box.m_Centre[0] - box.m_HalfExtents[0], box.m_Centre[1] - box.m_HalfExtents[1],
                                  box.m_Centre[2] - box.m_HalfExtents[2]);
        const D3DXVECTOR3 maximum(box.m_Centre[0] + box.m_HalfExtents[0], box.m_Centre[1] + box.m_HalfExtents[1],
                                  box.m_Centre[2] + box.m_HalfExtents[2]);
        if (view->ClassifyAabb(minimum, maximum) == CCamera::kOutside)
            continue;
        ++inView;
        if (models.size() != 1 || !listedOnce(models[0])) {
            std::fprintf(stderr, "object %d in view is not listed once\n", placed->m_ID);
            return 13;
        }
    }
    std::fprintf(stderr, "%d placed objects in view, %zu listed\n", inView, listed.size());
    std::vector<CRenderObject*> distinct = listed;
    std::sort(distinct.begin(), distinct.end());
    if (inView < 1 || std::unique(distinct.begin(), distinct.end()) != distinct.end())
        return 14;

    std::ofstream out(frameFile, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const char rgb[3] = {static_cast<char>(bytes[i + 2]), static_cast<char>(bytes[i + 1]),
                             static_cast<char>(bytes[i])};
        out.write(rgb, 3);
    }
    out.close();
    app.ShutDownSequence();
    return 0;
}

class ModelsOnScreenTest : public ::testing::Test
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
        CInitFile settings;
        settings.SetDefaults();
        settings.m_DirectXVersion = 9;
        settings.m_ScreenFormat = 1;
        settings.m_ScreenXSize = kSize;
        settings.m_ScreenYSize = kSize;
        settings.m_FilePath = CZQStringW(CZQString((m_SettingsFolder + "/Engine.ini").c_str()));
        ASSERT_TRUE(settings.Save());
    }
    void TearDown() override
    {
        delete g_MainFrame;
        delete g_InitFile;
        CloseRegistryKeys();
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString());
        CMemoryLog::Instance().SetLogFolder(std::string());
        Platform::ClearWindowMessages();
        Platform::SetHeadlessForced(m_WasHeadless);
        fs::current_path(m_OldFolder);
    }
    // Ends the child when the run does not end by itself.
    static void ArmWatchdog()
    {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(100));
            std::_Exit(9);
        }).detach();
    }

    CTempHome m_Home;
    fs::path m_OldFolder;
    std::string m_SettingsFolder;
    bool m_WasHeadless = false;
};

std::vector<char> ReadFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(ModelsOnScreenTest, TheNorthWarehouseIsDrawnAsAModelAndBothVersionsDrawTheSameFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The children run the test again with a home of their own: they write
    // into the folder of the parent, which they find in the environment.
    const char* inherited = std::getenv("QUOR_TEST_FRAME_FOLDER");
    const std::string folder = inherited ? std::string(inherited) : m_Home.Path("frames");
    if (!inherited) {
        fs::create_directories(folder);
        setenv("QUOR_TEST_FRAME_FOLDER", folder.c_str(), 1);
    }
    const std::string ninth = folder + "/models9.rgb";
    const std::string tenth = folder + "/models10.rgb";
    const std::string commandLine =
        "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(ShowTheNorthWarehouse(commandLine, 2, ninth));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            ArmWatchdog();
            std::exit(ShowTheNorthWarehouse(commandLine + " /benchmarkdxversion 10", 3, tenth));
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv("QUOR_TEST_FRAME_FOLDER");
    const std::vector<char> a = ReadFile(ninth);
    const std::vector<char> b = ReadFile(tenth);
    ASSERT_EQ(a.size(), size_t(kSize) * kSize * 3);
    ASSERT_EQ(b.size(), a.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    EXPECT_EQ(differing, 0u) << "pixels of the two versions' frames differ";
}
