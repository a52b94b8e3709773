// The statistics report of command 140: counters and memory figures of the
// render side as text lines, each line its own reply 21. Reading a counter
// resets it, so a report covers the time since the previous one.

#include "render/core/GameInterface.h"

#include "engine/services/JobScheduler.h"

#include "engine/files/ResFile.h"
#include "render/config/ConfigManager.h"
#include "render/disaster/DisasterManager.h"
#include "render/effects/EffectManager.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/models/ModelManager.h"
#include "render/cloth/ClothManager.h"
#include "render/instancing/InstancingManager.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/InfluenceManager.h"
#include "render/ropes/RopeManager.h"
#include "render/device/Direct3D.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/renderers/Renderer.h"
#include "render/renderers/VolumeLineManager.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace
{

// Binary megabytes, 1024 times 1024 bytes, so 1572864 bytes print as 1.50 MB.
constexpr double kBytesPerMegabyte = 1048576.0;

// Indexed by the same number as the device's primitive counters, so the order of the names must
// follow that of the counters. The array takes its size from the count, not from the list: if the
// count grew without a new name, the last entry would be a null pointer handed to a %s.
constexpr const char* kPrimitiveNames[kPrimitiveTypeCount] = {"POINTLIST", "LINELIST", "LINESTRIP", "TRIANGLELIST",
                                                              "TRIANGLESTRIP"};

// Indexed by renderer number in the object count loop below. A renderer inserted in the middle of
// the numbering needs its name at the same place here, or the names after it label the wrong
// counts.
constexpr const char* kRendererNames[RENDERER_COUNT] = {
    "LIGHT",        "CAMERA",        "VOLUMELINE", "LINE",         "MODEL",       "CLOTH",     "ROPE",
    "TERRAIN",      "TERRAINDECAL",  "UNDISCOVERED", "SKY",        "STREET",      "FORCE",     "WATER",
    "LAKE",         "RIVER",         "COAST",      "INSTANCING",   "DEBUG",       "GROUNDEFFECT", "EFFECT",
    "DISASTER",     "INFLUENCE",     "BORDERLINE", "RENDERTARGET"};

double Megabytes(double bytes)
{
    return bytes / kBytesPerMegabyte;
}

// Formats report lines onto the end of a list that the caller owns. It holds just a reference, so
// it must not outlive that list, and lines already there stay.
class CLines
{
public:
    explicit CLines(std::vector<std::string>& lines) : m_Lines(lines) {}
    // Works like printf: the arguments pass through an ellipsis and are not converted to what the
    // format expects. That is why callers cast counts to uint32 for %u, hand over doubles for %.2f
    // and pass c_str() for %s.
    void Add(const char* format, ...)
    {
        // A line holds at most 255 characters and the terminator. vsnprintf cuts longer text there
        // instead of writing past the end, so with a very long constant name the end of the line
        // is lost.
        char text[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        m_Lines.emplace_back(text);
    }
    // An empty string is still an element of the list, so a blank separator is sent as a reply of
    // its own whose data is the single terminator byte.
    void Empty() { m_Lines.emplace_back(); }

private:
    std::vector<std::string>& m_Lines;
};

// The shared constant's size: element size by type times elements, its
// name and the object itself.
double ConstantBytes(const CConstant& constant)
{
    // The cast comes first so that the product is computed in double and can't overflow an
    // integer. With an element size of 16, 4 elements and a name of 10 characters this gives 64 +
    // 10 bytes plus the object.
    return static_cast<double>(GetConstantElementSize(constant.m_Type)) * constant.m_Count +
           static_cast<double>(constant.m_Name.size()) + static_cast<double>(sizeof(CConstant));
}

// A manager's pool line: its live render objects and their memory, which
// counts into the total.
template <class Manager>
void AddPoolLine(CLines& out, double& total, const CRenderEngine& engine, int32 number, const char* format)
{
    // dynamic_cast turns a null manager, or one of another type, into null; the line is then left
    // out and the total stays as it was. The format must take the count as %u first and the
    // megabytes as %.2f second.
    if (auto* manager = dynamic_cast<Manager*>(engine.GetManager(number))) {
        const double bytes = static_cast<double>(manager->GetObjectMemoryUsage());
        out.Add(format, static_cast<uint32>(manager->GetLiveObjects()), Megabytes(bytes));
        total += bytes;
    }
}

} // namespace

// Gathers all lines first and then sends them in order, each as a reply header with the request's
// id followed by the text. Gathering still needs the request's mode, so the request is cleared
// last.
void CGameInterface::ReportRenderStatistics()
{
    const int32 id = m_StatisticsRequest[0];
    std::vector<std::string> lines;
    GatherRenderStatistics(lines);
    for (const std::string& line : lines) {
        WriteReply(this, 21, id);
        // The size includes the terminator: "Draw calls" has 10 characters and goes out as 11
        // bytes.
        WriteReplyData(this, line.c_str(), static_cast<uint32>(line.size() + 1));
    }
    // A mode of -1 matches neither report in GatherRenderStatistics, so calling this again without
    // a new request sends nothing.
    m_StatisticsRequest[0] = m_StatisticsRequest[1] = -1;
}

// The second request word picks the report: 2 lists the use counts of the constants, 1 gives the
// full report, and other values add no line. Lines are appended and the list is not emptied first.
// Reading has side effects, since several counters go back to zero on the way, so two calls in a
// row give different figures.
void CGameInterface::GatherRenderStatistics(std::vector<std::string>& lines)
{
    if (!m_Engine)
        return;
    CLines out(lines);
    CDirect3D* device = m_Engine->m_pDevice;
    // Stays null without a device; both places that walk the constants test it before use.
    CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr;

    if (m_StatisticsRequest[1] == 2) {
        // The test for the cache sits in the loop condition, so without a cache the loop runs zero
        // times and the report is empty.
        for (int32 i = 0; constants && i < constants->GetConstantCount(); ++i) {
            CConstant* constant = constants->GetConstant(i);
            if (!constant || constant->m_UseCount == 0)
                continue;
            out.Add("%s %u", constant->m_Name.c_str(), static_cast<uint32>(constant->m_UseCount));
            // Cleared right after printing, so a constant not used again before the next request
            // is skipped there.
            constant->m_UseCount = 0;
        }
        return;
    }
    if (m_StatisticsRequest[1] != 1)
        return;

    out.Add("Time: %u / %u", static_cast<uint32>(m_Engine->m_TotalTime), static_cast<uint32>(m_Engine->m_FrameTime));
    // Without a device both call groups are left out with their headings, while the memory part
    // below still runs.
    if (device) {
        out.Empty();
        out.Add("Set calls");
        constexpr const char* kSetCallNames[kSetCallCounterCount] = {"IndexBuffer", "VertexBuffer", "Textures",
                                                                     "RenderTargets", "Shader"};
        // Set calls print even when they are zero, unlike the draw calls below, where a primitive
        // type that was not drawn gets no line.
        for (int32 i = 0; i < kSetCallCounterCount; ++i) {
            out.Add("%s: %u", kSetCallNames[i], device->m_SetCallCounters[i]);
            device->m_SetCallCounters[i] = 0;
        }
        out.Empty();
        out.Add("Draw calls");
        for (int32 i = 0; i < kPrimitiveTypeCount; ++i) {
            if (device->m_PrimitiveCounters[i] != 0)
                out.Add("%s: %u", kPrimitiveNames[i], device->m_PrimitiveCounters[i]);
            device->m_PrimitiveCounters[i] = 0;
        }
    }

    out.Empty();
    out.Add("Memory usage");
    // Bytes of the lines that count into the total.
    double total = 0.0;
    // From here on each block looks up its manager and checks the type by dynamic_cast. A manager
    // that isn't there costs its own lines and its share of the total, and the rest of the report
    // goes on.
    if (auto* buffers = dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER))) {
        const double indexBytes = buffers->GetIndexBufferBytes();
        const double vertexBytes = buffers->GetVertexBufferBytes();
        out.Add("IndexBuffer: %u / %.2f MB", static_cast<uint32>(buffers->GetIndexBufferCount()), Megabytes(indexBytes));
        out.Add("VertexBuffer: %u / %.2f MB", static_cast<uint32>(buffers->GetVertexBufferCount()),
                Megabytes(vertexBytes));
        total += indexBytes + vertexBytes;
    }
    if (auto* textures = dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE))) {
        const double textureBytes = textures->GetTextureMemory();
        out.Add("Textures: %u (%u) / %.2f MB", static_cast<uint32>(textures->Textures.size()),
                static_cast<uint32>(textures->PendingLoads.size()), Megabytes(textureBytes));
        // Shown for information: the bytes of the render targets are not added to the total, as
        // the line itself says.
        out.Add("RenderTargets: %u / %.2f MB (Not contained in TotalSize)",
                static_cast<uint32>(textures->RenderTargets.size()), Megabytes(textures->GetRenderTargetMemory()));
        total += textureBytes;
    }
    {
        // The object table's file textures and pooled render targets, each
        // counted once however many entries hold it.
        std::set<CTexture*> fileTextures;
        // Keyed by the render target, not by the pooled record that points to it, so two entries
        // of kind 5 sharing one target count as one.
        std::set<CRenderTarget*> targets;
        // m_Objects and m_Kinds run in parallel. The casts below are static and check nothing at
        // run time, so the kind at an index must tell the true type of the object there: 6 for a
        // texture, 5 for a pooled render target. Empty slots and other kinds are passed over.
        for (size_t i = 0; i < m_Objects.size(); ++i) {
            if (!m_Objects[i])
                continue;
            if (m_Kinds[i] == 6)
                fileTextures.insert(static_cast<CTexture*>(m_Objects[i]));
            else if (m_Kinds[i] == 5)
                if (CRenderTarget* target = static_cast<SPooledRenderTarget*>(m_Objects[i])->m_pRenderTarget)
                    targets.insert(target);
        }
        // Summed from the sets after the walk and not during it, because a sum in the loop would
        // count a shared texture once per entry.
        double textureBytes = 0.0;
        for (CTexture* texture : fileTextures)
            textureBytes += texture->GetMemorySize();
        double targetBytes = 0.0;
        for (CRenderTarget* target : targets)
            targetBytes += target->GetMemorySize();
        // Neither of these two figures goes into the total.
        out.Add("UGLUT Textures: %u / %.2f MB", static_cast<uint32>(fileTextures.size()), Megabytes(textureBytes));
        out.Add("UGLUT RenderTargets: %u / %.2f MB", static_cast<uint32>(targets.size()), Megabytes(targetBytes));
    }
    if (auto* shaders = dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER))) {
        const double shaderBytes = shaders->GetMemoryUsage();
        out.Add("Shader: %u (%u) / %.2f", static_cast<uint32>(shaders->GetShaderCount()),
                static_cast<uint32>(shaders->GetResourceCount()), Megabytes(shaderBytes));
        total += shaderBytes;
    }
    AddPoolLine<CBorderLineManager>(out, total, *m_Engine, MANAGER_BORDERLINE, "BorderLineRenderObjects: %u / %.2f MB");
    AddPoolLine<CDebugManager>(out, total, *m_Engine, MANAGER_DEBUG, "DebugRenderObjects: %u / %.2f MB");
    // Written out by hand because AddPoolLine needs GetLiveObjects and GetObjectMemoryUsage, while
    // this manager is read through GetObjectCount and GetObjectMemory.
    if (auto* disasters = dynamic_cast<CDisasterManager*>(m_Engine->GetManager(MANAGER_DISASTER))) {
        const double objectBytes = static_cast<double>(disasters->GetObjectMemory());
        out.Add("DisasterRenderObjects: %u / %.2f MB", disasters->GetObjectCount(), Megabytes(objectBytes));
        total += objectBytes;
    }
    AddPoolLine<CInfluenceManager>(out, total, *m_Engine, MANAGER_INFLUENCE, "InfluenceRenderObjects: %u / %.2f MB");
    AddPoolLine<CRopeManager>(out, total, *m_Engine, MANAGER_ROPE, "RopeRenderObjects: %u / %.2f MB");
    if (auto* decals = dynamic_cast<CTerrainDecalManager*>(m_Engine->GetManager(MANAGER_TERRAINDECAL))) {
        const double objectBytes = static_cast<double>(decals->GetMemoryUsage());
        out.Add("TerrainDecalRenderObjects: %u / %.2f MB", static_cast<uint32>(decals->GetDecals().size()),
                Megabytes(objectBytes));
        total += objectBytes;
    }
    if (auto* effects = dynamic_cast<CEffectManager*>(m_Engine->GetManager(MANAGER_EFFECT))) {
        const double objectBytes = static_cast<double>(effects->GetRenderObjectMemory());
        out.Add("Effects: %u RenderObjects: %u / %.2f MB", static_cast<uint32>(effects->GetEffectCount()),
                static_cast<uint32>(effects->GetRenderObjectCount()), Megabytes(objectBytes));
        total += objectBytes;
    }
    if (auto* models = dynamic_cast<CModelManager*>(m_Engine->GetManager(MANAGER_MODEL))) {
        const double objectBytes = models->GetRenderObjectMemory();
        // This figure comes from the engine, but it is printed and counted only when the model
        // manager exists.
        const double grannyBytes = m_Engine->GetGrannyMemory();
        out.Add("ModelObjects: %u (%u)", static_cast<uint32>(models->CountLoadedModels()),
                static_cast<uint32>(models->GetPendingModelCount()));
        out.Add("ModelRenderObjects: %u (%u) %.2f MB", static_cast<uint32>(models->GetRenderObjectCount()),
                static_cast<uint32>(models->GetWaitingObjectCount()), Megabytes(objectBytes));
        out.Add("ModelAnimations: %u (%u)", static_cast<uint32>(models->GetAnimationCount()),
                static_cast<uint32>(models->GetPendingAnimationCount()));
        out.Add("ModelManager: %.2f MB (Not contained in TotalSize)", Megabytes(models->GetMemoryUsage()));
        out.Add("GrannyAllocationSize: %.2f MB", Megabytes(grannyBytes));
        // The render objects and the Granny allocations count; the manager's own figure above does
        // not.
        total += objectBytes + grannyBytes;
    }
    if (auto* cloths = dynamic_cast<CClothManager*>(m_Engine->GetManager(MANAGER_CLOTH))) {
        // The two simulation lines stay out of the total.
        const double objectBytes = static_cast<double>(cloths->GetRenderObjectMemory());
        out.Add("ClothRenderObjects: %u / %.2f MB", static_cast<uint32>(cloths->RenderObjects().size()),
                Megabytes(objectBytes));
        out.Add("ClothMeshes: %u", static_cast<uint32>(cloths->MeshCache().size()));
        out.Add("ClothSimulations: %u / %.2f MB", static_cast<uint32>(cloths->SharedSimulations().size()),
                Megabytes(static_cast<double>(cloths->GetSharedSimulationMemory())));
        out.Add("UniqueClothSimulations: %u / %.2f MB", static_cast<uint32>(cloths->UniqueSimulations().size()),
                Megabytes(static_cast<double>(cloths->GetUniqueSimulationMemory())));
        total += objectBytes;
    }
    // AddPoolLine looks the manager up again by itself; the pointer here serves the base count,
    // which the pool line has no room for.
    if (auto* instancing = dynamic_cast<CInstancingManager*>(m_Engine->GetManager(MANAGER_INSTANCING))) {
        AddPoolLine<CInstancingManager>(out, total, *m_Engine, MANAGER_INSTANCING,
                                        "InstancingRenderObjects: %u / %.2f MB");
        out.Add("InstancingBase: %u", static_cast<uint32>(instancing->GetBaseCount()));
    }
    if (auto* configs = dynamic_cast<CConfigManager*>(m_Engine->GetManager(MANAGER_CONFIG))) {
        const double rootBytes = static_cast<double>(configs->GetLiveRootMemory());
        const double dataBytes = static_cast<double>(configs->GetCachedDataMemory());
        out.Add("Configs: %u (%u) / %.2f MB", static_cast<uint32>(configs->GetLiveCount()),
                static_cast<uint32>(configs->GetWaitingCount()), Megabytes(rootBytes));
        out.Add("ConfigData: %u (%u) / %.2f MB", static_cast<uint32>(configs->GetCachedDataCount()),
                static_cast<uint32>(configs->GetLoadingDataCount()), Megabytes(dataBytes));
        // Live roots and cached data count. The pool figure on the next line stays out of the
        // total, as its text says.
        total += rootBytes + dataBytes;
        out.Add("ConfigManager (Pools): %.2f MB (Not contained in TotalSize)", Megabytes(configs->GetMemoryUsage()));
        out.Add("Instancing Configs: Model %u BBCluster %u", configs->CountChildren(6), configs->CountChildren(7));
        out.Add("Instancing Root Configs: Model %u BBCluster %u", configs->CountRootsWithChildren(6),
                configs->CountRootsWithChildren(7));
    }
    // TODO: the five terrain chunk lines ("Default", "Reflected", "Refracted", "Deep-Water",
    // "Water Terrain Chunks"): the terrain data keeps thirteen pass lists, and searching for
    // "chunk lists", "Deep-Water" and "Water Terrain Chunks" finds no rule that says which of
    // them the deep-water and the water lines count, so the group is left out.
    if (auto* volumeLines = dynamic_cast<CVolumeLineManager*>(m_Engine->GetManager(MANAGER_VOLUMELINE))) {
        const double lineBytes = static_cast<double>(volumeLines->GetMemoryUsage());
        out.Add("VolumeLineManager: %.2f MB", Megabytes(lineBytes));
        total += lineBytes;
    }
    if (CResourceLoader* loader = m_Engine->m_pResourceLoader) {
        const double poolBytes = loader->GetPoolBytes();
        const double detachedBytes = loader->GetDetachedBytes();
        out.Add("ResourceData: %u (%u) / %.2f MB", loader->GetRecordsCreated(), loader->GetFreeRecords(),
                Megabytes(poolBytes));
        out.Add("DetachedData: %.2f MB", Megabytes(detachedBytes));
        total += poolBytes + detachedBytes;
    }
    // Sums the constants whether they were used or not, unlike the list of mode 2, which skips
    // those with a zero use count. Null slots add nothing.
    if (constants) {
        double constantBytes = 0.0;
        for (int32 i = 0; i < constants->GetConstantCount(); ++i)
            if (const CConstant* constant = constants->GetConstant(i))
                constantBytes += ConstantBytes(*constant);
        out.Add("ConstantsCache: %.2f MB", Megabytes(constantBytes));
        total += constantBytes;
    }
    {
        // The resource file is reached through its own instance and not through the engine, so
        // these two lines print whichever managers exist. Both sizes count into the total.
        const double archiveBytes = static_cast<double>(CResFile::GetInstance()->GetArchiveTotalSize());
        const double residentBytes = static_cast<double>(CResFile::GetInstance()->GetResidentBufferSize());
        out.Add("ResourceFileSize: %.2f MB", Megabytes(archiveBytes));
        out.Add("ResidentBufferSize: %.2f MB", Megabytes(residentBytes));
        total += archiveBytes + residentBytes;
    }
    out.Add("-----------------------------------");
    // The total is summed in bytes and rounded once here, so it can differ from the sum of the
    // printed lines: three entries of 0.004 MB each print as 0.00, yet add 0.01 to this line.
    out.Add("TotalSize: %.2f MB", Megabytes(total));

    out.Empty();
    out.Add("Object count of last frame");
    out.Add("Objects: %u", m_StatisticsCounters[0]);
    out.Add("StaticObjects: %u", m_StatisticsCounters[1]);
    // Cleared once both lines are out, so the next report starts from zero.
    m_StatisticsCounters[0] = m_StatisticsCounters[1] = 0;

    out.Empty();
    out.Add("RenderObject count of last frame");
    // The number serves both as the engine's renderer index and as the index into the name table.
    for (int32 number = 0; number < RENDERER_COUNT; ++number) {
        CRenderer* renderer = m_Engine->GetRenderer(number);
        // A renderer without objects gets no line, and its count needs no reset as it is zero
        // already.
        if (!renderer || renderer->GetObjectCount() == 0)
            continue;
        out.Add("%s: %u", kRendererNames[number], renderer->GetObjectCount());
        renderer->ResetObjectCount();
    }
    // These three figures print even when they are zero, and this function does not reset them:
    // the renderer is held through a const pointer.
    if (const auto* instancing = dynamic_cast<const CInstancingRenderer*>(m_Engine->GetRenderer(RENDERER_INSTANCING))) {
        out.Empty();
        out.Add("Instancing count of last frame");
        out.Add("RenderedInstances: %u", instancing->m_RenderedInstances);
        out.Add("InstancingDrawCalls: %u", instancing->m_DrawCalls);
        out.Add("InstancingSingleRendered: %u", instancing->m_SingleRendered);
    }
    // The scheduler is optional; without one the report ends with the renderer counts.
    if (const CJobScheduler* scheduler = m_Engine->m_pJobScheduler) {
        out.Empty();
        out.Add("Scheduler");
        out.Add("JobQueues: %u", static_cast<uint32>(scheduler->GetQueueCount()));
        out.Add("ProcessedJobs: %u", scheduler->GetProcessedJobCount());
    }
}
