// The model path through the game's render interface: the engine made on
// the start path (headless, Direct3D 9 front) loads the data set's models
// in the background through manager 10, the loading screen's count waits
// for them, and a changed file on disk is swapped in by the frame's
// file-change delivery.

#include "tests/render/models/ModelTestSupport.h"

#include "engine/services/FileChangeManager.h"
#include "render/core/EngineSettings.h"
#include "render/core/GameInterface.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/models/VertexFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

// The text of every statistics line (reply 21) of the interface.
struct SStatistics
{
    CGameInterface* m_Interface = nullptr;
    std::vector<std::string> m_Lines;
};

void TakeStatisticsLine(int32 type, void* userValue)
{
    auto* statistics = static_cast<SStatistics*>(userValue);
    if (type != 21)
        return;
    const uint8* data = nullptr;
    ReadReplyArgument(statistics->m_Interface, data);
    const uint32 length = ReadReplyArgument(statistics->m_Interface, data);
    if (data && length > 0)
        statistics->m_Lines.emplace_back(reinterpret_cast<const char*>(data), length - 1);
}

class CCountingInterface : public CGameInterface
{
public:
    void OnReply23(int32 count) override { m_Counts.push_back(count); }
    std::vector<int32> m_Counts;
};

class ModelLoadPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = QuorTest::NewTestFolder("quor-model-path");
        m_PreviousFolder = std::filesystem::current_path();
        std::filesystem::create_directories(m_Folder / "data");
        std::filesystem::copy(std::filesystem::path(QUOR_GAME_DIR) / "data" / "graphics", m_Folder / "data" / "graphics",
                              std::filesystem::copy_options::recursive);
        std::filesystem::current_path(m_Folder);
        m_Window = QuorTest::MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        m_Device = QuorTest::TestDeviceSettings(*m_Window);
        // What the start path passes: the Direct3D 9 device, model file data
        // released after loading.
        m_Startup[0] = 2;
        m_Startup[CModelManager::kReleaseFileDataWord] = 1;
        const bool doubleBuffered = true;
        ASSERT_TRUE(m_Interface.Initialize(&doubleBuffered, m_Startup, &m_Device, &m_Settings));
    }
    void TearDown() override
    {
        m_Interface.Shutdown();
        m_Window.reset();
        Platform::ClearWindowMessages();
        std::error_code ignored;
        std::filesystem::current_path(m_PreviousFolder, ignored);
        std::filesystem::remove_all(m_Folder, ignored);
    }

    CModelManager* Manager() const
    {
        return dynamic_cast<CModelManager*>(m_Interface.GetEngine()->GetManager(MANAGER_MODEL));
    }
    // One frame as the game writes it, with the loading screen's query.
    void Frame(bool query = true)
    {
        CMessageQueue* writer = m_Interface.GetWriterQueue();
        const uint32 mask = 0;
        if (query)
            WriteRenderOpcode(writer, RC_QUERY_RESOURCE_COUNT);
        WriteRenderCommand(writer, RC_BEGIN_FRAME, -1);
        WriteRenderData(writer, sizeof(mask), &mask);
        WriteRenderOpcode(writer, RC_END_FRAME);
        ASSERT_TRUE(m_Interface.ProcessFrame(true));
        m_Interface.ProcessReplies();
    }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    std::filesystem::path m_Folder;
    std::filesystem::path m_PreviousFolder;
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    DeviceSettings m_Device;
    RenderSettingsRecord m_Settings;
    int32 m_Startup[CRenderEngine::kStartupWords] = {};
    CCountingInterface m_Interface;
};

TEST_F(ModelLoadPathTest, TheWarehouseLoadsInTheBackgroundAndAChangedFileIsSwappedIn)
{
    ASSERT_NE(Manager(), nullptr);
    WriteRenderCommand(m_Interface.GetWriterQueue(), RC_SET_STARTUP_WORD1, 1);
    Frame(false);
    ASSERT_EQ(m_Interface.GetEngine()->m_StartupParameters[1], 1);

    CModelRenderObject* object = Manager()->CreateRenderObject("Data/Graphics/Buildings/Warehouse_01_LOD1.model");
    ASSERT_NE(object, nullptr);
    CModelObjectContainer* container = object->m_pContainer;
    ASSERT_NE(container, nullptr);
    EXPECT_STREQ(container->m_FileName.GetString(), "data\\graphics\\buildings\\warehouse_01_lod0.model");
    EXPECT_EQ(Manager()->GetModelContainer("data\\graphics\\BUILDINGS\\warehouse_01_lod2.model"), container);

    // The count answers more than 0 up to the frame that finishes level 0.
    // No frame limit: the load takes as long as the machine needs, and a load
    // that never ends is caught by the test's time-out.
    for (int32 frame = 0; !container->IsLevelFinished(0); ++frame) {
        Frame();
        ASSERT_FALSE(m_Interface.m_Counts.empty());
        EXPECT_GT(m_Interface.m_Counts.back(), 0) << frame;
        if (!container->IsLevelFinished(0))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Other managers' loads (configurations) may still run after the model's;
    // the count is the engine's sum, so it falls to 0 once they are in too.
    do {
        Frame();
        if (m_Interface.m_Counts.back() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (m_Interface.m_Counts.back() != 0);
    EXPECT_EQ(object->m_State, CModelRenderObject::kStateInitialised);

    CModelObject* level0 = container->m_Levels[0];
    ASSERT_GT(level0->GetMeshCount(), 0);
    CZQString code;
    VERTEX_FORMAT format;
    ParseVertexFormat(format, "p3n3g3b3c4t2");
    const granny_mesh* mesh = level0->GetFileInfo()->Meshes[0];
    const std::vector<uint8> gpu = QuorTest::ReadVertexBuffer(level0->m_Meshes[0].m_pVertexBuffer);
    ASSERT_EQ(gpu.size(), size_t(GrannyGetMeshVertexCount(mesh)) * 60u);
    // The data set's file, converted here, gives the same bytes.
    std::vector<uint8> bytes;
    {
        std::ifstream in("data/graphics/buildings/warehouse_01_lod0.model", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    GRANNY_FILE_DATA file;
    ASSERT_TRUE(file.OpenFromMemory(bytes.data(), static_cast<uint32>(bytes.size())));
    std::vector<uint8> expected(gpu.size(), 0);
    ASSERT_EQ(ConvertMeshVertices(0, file.m_pInfo, format, expected.data()), 1);
    EXPECT_EQ(gpu, expected);

    // A changed level-0 file: the frame's delivery swaps in a new model.
    object->m_CurrentLevel = 0;
    QuorTest::WriteBytes("data/graphics/buildings/warehouse_01_lod0.model", bytes);
    while (container->m_Levels[0] == level0) {
        Frame(false);
        if (container->m_Levels[0] == level0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(container->IsLevelFinished(0));
    EXPECT_EQ(object->m_CurrentLevel, 0);
    EXPECT_EQ(object->m_pContainer, container);
    Manager()->ReleaseRenderObject(object);
}

TEST_F(ModelLoadPathTest, EveryBundledModelFinishesThroughManagerTenInTheEnginesFormat)
{
    WriteRenderCommand(m_Interface.GetWriterQueue(), RC_SET_STARTUP_WORD1, 1);
    Frame(false);
    std::vector<CModelObjectContainer*> containers;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data/graphics")) {
        if (entry.path().extension() != ".model")
            continue;
        const std::string name = std::filesystem::relative(entry.path()).string();
        containers.push_back(Manager()->GetModelContainer(name.c_str()));
    }
    ASSERT_GE(containers.size(), 10u);
    // The warehouse gets all three levels from the settings command with the
    // first detail value 1 and the forced level 2.
    RenderSettingsRecord record = m_Interface.GetEngine()->m_pSettings->GetRecord();
    record.m_Word22 = 1;
    record.m_Word23 = 2;
    WriteRenderCommandData(m_Interface.GetWriterQueue(), RC_APPLY_SETTINGS, sizeof(record), &record);
    // Until every load is in, however long the machine takes.
    for (;;) {
        Frame();
        if (Manager()->GetPendingModelCount() == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (CModelObjectContainer* container : containers) {
        for (int32 level = 0; level < 3; ++level) {
            CModelObject* model = container->m_Levels[level];
            if (!model)
                continue;
            ASSERT_TRUE(model->IsFinished()) << container->m_FileName.GetString();
            ASSERT_GT(model->GetMeshCount(), 0) << container->m_FileName.GetString();
            for (const MODEL_MESH_RECORD& mesh : model->m_Meshes) {
                ASSERT_NE(mesh.m_pVertexBuffer, nullptr) << container->m_FileName.GetString();
                EXPECT_EQ(mesh.m_pVertexBuffer->GetStride(), 60);
            }
        }
    }
    CModelObjectContainer* warehouse = Manager()->GetModelContainer("data/graphics/buildings/warehouse_01_lod0.model");
    EXPECT_TRUE(warehouse->IsLevelFinished(0));
    EXPECT_TRUE(warehouse->IsLevelFinished(1));
    EXPECT_TRUE(warehouse->IsLevelFinished(2));
    CZQString code;
    GetModelVertexFormatCode(warehouse->m_Levels[2]->GetFileInfo(), code);
    EXPECT_STREQ(code.GetString(), "p3n3g3b3c4t2");
    EXPECT_GT(m_Interface.GetEngine()->GetGrannyMemory(), 0);

    // The scene-clear command keeps only level 0.
    const int32 before = Manager()->CountLoadedModels();
    WriteRenderOpcode(m_Interface.GetWriterQueue(), RC_TRIM_RESOURCES);
    Frame(false);
    EXPECT_TRUE(warehouse->IsLevelFinished(0));
    EXPECT_EQ(warehouse->m_Levels[1], nullptr);
    EXPECT_EQ(warehouse->m_Levels[2], nullptr);
    EXPECT_EQ(Manager()->CountLoadedModels(), before - 2);
    EXPECT_EQ(Manager()->GetPendingModelCount(), 0);

    // The statistics report shows the manager's counts.
    SStatistics statistics;
    statistics.m_Interface = &m_Interface;
    m_Interface.SetReplyCallback(&TakeStatisticsLine, &statistics);
    const int32 mode = 1;
    WriteRenderCommand(m_Interface.GetWriterQueue(), RC_REQUEST_STATISTICS, 7);
    WriteRenderData(m_Interface.GetWriterQueue(), 4, &mode);
    Frame(false);
    Frame(false);
    const std::string loaded = "ModelObjects: " + std::to_string(Manager()->CountLoadedModels()) + " (0)";
    for (const std::string& line : {loaded, std::string("ModelRenderObjects: 0 (0) 0.00 MB"),
                                    std::string("ModelAnimations: 0 (0)")})
        EXPECT_NE(std::find(statistics.m_Lines.begin(), statistics.m_Lines.end(), line), statistics.m_Lines.end())
            << line;
    for (const char* start : {"ModelManager: ", "GrannyAllocationSize: "})
        EXPECT_NE(std::find_if(statistics.m_Lines.begin(), statistics.m_Lines.end(),
                               [start](const std::string& line) { return line.rfind(start, 0) == 0; }),
                  statistics.m_Lines.end())
            << start;
}

} // namespace
