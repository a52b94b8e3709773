/*
 * Lets a whole render engine start, run, lose its device and shut down without graphics hardware.
 * CTestBackEnd overrides the engine's factory calls: it makes the scripted device and settings,
 * picks a recording, idle or ordinary object for each manager and renderer number, and logs how
 * the making went. Its switches are read while the engine starts, so a test sets them first; later
 * changes go to the made objects through the pointers it keeps. The recording objects write to the
 * test's one log by reference, down to their destructors, so the log has to outlive the back end.
 */
#pragma once
// A test back end of the render engine: a scripted device with a real define
// set, settings that allow what is asked, and recording objects for the
// numbers only back ends make (managers 2 and 30, renderers 7 and 17). Every
// other number comes from the engine's own table. Everything that happens is
// appended to one log, in order.

#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/core/RenderTarget.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderInclude.h"
#include "render/output/GUIManager.h"
#include "render/environment/CoastManager.h"
#include "render/environment/GroundEffectManager.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/ShaderManager.h"
#include "render/environment/TerrainRenderer.h"
#include "tests/platform/ManualClock.h"

#include <cstdio>
#include <string>
#include <vector>

using RenderLog = std::vector<std::string>;

// A texture of the recording factory. Its "file" is text: width, height and
// (optionally) the mip levels it holds, then anything; the bytes are kept.
// Reductions drop the top levels (halving the edges) and re-create the
// texture in the streamer's lists, as the back ends do.
class CRecordingTexture : public CTexture
{
public:
    int32 CreateFromFileData(const TEXTURE_DESC& description, const CResourceBuffer* buffer) override
    {
        // The base goes first and can refuse; nothing is recorded then.
        if (!CTexture::CreateFromFileData(description, buffer))
            return 0;
        // Copying into a string also gives sscanf the terminating zero that the buffer itself need
        // not have.
        m_Bytes.assign(reinterpret_cast<const char*>(buffer->m_pData), buffer->m_Size);
        int32 width = 0;
        int32 height = 0;
        // Stays -1 when the text has no third number, which leaves an open level count to
        // ComputeMipLevels.
        int32 levels = -1;
        std::sscanf(m_Bytes.c_str(), "%d %d %d", &width, &height, &levels);
        // Only values still open after the base call are taken from the text. With 0 x 0 and -1
        // levels, "256 128 4" gives 256 x 128 with 4 levels; a width already set to 64 would stay
        // 64.
        if (Current.Width == 0)
            Current.Width = width;
        if (Current.Height == 0)
            Current.Height = height;
        if (Current.MipLevels == -1)
            Current.MipLevels = levels;
        Current.Type = 1;
        // Needs the final width, height and level count, so it comes after the text has filled
        // them in.
        ComputeMipLevels(Current);
        m_Native = true;
        // Counts creations from file data alone; the re-creation in RequestFullQuality leaves it
        // as it is.
        ++m_Creations;
        AddToStreamer();
        return 1;
    }
    int32 ReleaseDeviceTexture(bool giveBack) override
    {
        CTexture::ReleaseDeviceTexture(giveBack);
        m_Native = false;
        return 1;
    }
    bool HasDeviceTexture() override { return m_Native; }
    int32 RequestFullQuality() override
    {
        // Goes on only if the base agrees and a device texture exists; otherwise 0 and no change
        // here.
        if (CTexture::RequestFullQuality() != 1 || !m_Native)
            return 0;
        ReleaseDeviceTexture(false);
        // A deferred request succeeds but leaves the texture without its device side, so
        // HasDeviceTexture is false until it is created again.
        if (Current.DeferFullQuality != 0)
            return 1;
        // Each turn drops one top level: 256 x 128 with 4 levels becomes 128 x 64 with 3. The loop
        // stops at one level, so the last one is never dropped.
        for (int32 level = 0; level < kReducedLevels && Current.MipLevels != 1; ++level) {
            Current.Width /= 2;
            Current.Height /= 2;
            if (Current.MipLevels > 1)
                --Current.MipLevels;
        }
        m_Native = true;
        AddToStreamer();
        return 1;
    }
    bool Release() override
    {
        const bool last = CTexture::Release();
        // The device side goes with the last reference only. The object itself is not deleted
        // here.
        if (last)
            ReleaseDeviceTexture(true);
        return last;
    }

    std::string m_Bytes;
    // Stands for the device object: set by CreateFromFileData and by a request for full quality
    // that is not deferred, cleared by ReleaseDeviceTexture.
    bool m_Native = false;
    int32 m_Creations = 0;
};

// Logs loss and reset with the buffer's size, which is how a test tells one buffer from another:
// "index lost 1024".
class CRecordingIndexBuffer : public CIndexBuffer
{
public:
    explicit CRecordingIndexBuffer(RenderLog& log) : m_Log(log) {}
    void OnLostDevice() override { m_Log.push_back("index lost " + std::to_string(GetSize())); }
    void OnResetDevice() override { m_Log.push_back("index reset " + std::to_string(GetSize())); }
    RenderLog& m_Log;
};

class CRecordingVertexBuffer : public CVertexBuffer
{
public:
    explicit CRecordingVertexBuffer(RenderLog& log) : m_Log(log) {}
    void OnLostDevice() override { m_Log.push_back("vertex lost " + std::to_string(GetSize())); }
    void OnResetDevice() override { m_Log.push_back("vertex reset " + std::to_string(GetSize())); }
    RenderLog& m_Log;
};

// A constants cache whose constants keep their values in memory.
class CTestConstantsCache : public CConstantsCache
{
public:
    CConstant* CreateConstant() override { return new CConstant; }
};

// The results are fields read at each call, so a test can change m_State or m_ResetResult while
// the engine runs, for instance to play a lost device.
class CScriptedDevice : public CDirect3D
{
public:
    explicit CScriptedDevice(RenderLog& log) : m_Log(log) {}
    ~CScriptedDevice() override { m_Log.push_back("device deleted"); }

    int32 GetDeviceType() const override { return m_Type; }
    int32 Create(const DeviceSettings& settings, CRenderEngine* renderEngine) override
    {
        const int32 base = CDirect3D::Create(settings, renderEngine);
        // The scripted result replaces a success only; a failure of the base is passed on as it
        // is.
        return base == 1 ? m_CreateResult : base;
    }
    int32 Reset() override
    {
        m_Log.push_back("device reset");
        return m_ResetResult;
    }
    int32 CheckDevice() override { return m_State; }
    int32 SelectMultisampleMode(int32 index) override
    {
        m_Log.push_back("multisample " + std::to_string(index));
        return m_SelectResult;
    }
    int32 SetMaxAnisotropy(int32 level) override
    {
        m_Log.push_back("anisotropy " + std::to_string(level));
        return 1;
    }
    CConstantsCache* NewConstantsCache() override
    {
        // Null plays a back end that has no constants cache.
        if (!m_WithConstantsCache)
            return nullptr;
        CConstantsCache* cache = new CTestConstantsCache;
        // Set before Init, so that Init can already reach the device.
        cache->device = this;
        // A cache that did not start is deleted here, so the caller gets either a working cache or
        // null.
        if (cache->Init() != 1) {
            delete cache;
            return nullptr;
        }
        return cache;
    }
    CShaderInclude* NewShaderInclude() override
    {
        CShaderInclude* include = new CShaderInclude;
        include->device = this;
        return include;
    }
    CShaderDefines* NewShaderDefines() override
    {
        CShaderDefines9* defines = new CShaderDefines9;
        defines->device = this;
        // The defines are built before they are handed out, with the device already set.
        defines->Rebuild();
        return defines;
    }
    bool NeedsDepthTarget() override { return m_NeedsDepthTarget; }
    bool IsDepthTextureEnabled() override { return m_DepthTexture; }
    // The recording factories, each behind its switch.
    CTexture* NewTexture() override
    {
        if (!m_WithTextures)
            return nullptr;
        // The texture has no size or content yet; those come with Create or CreateFromFileData.
        auto* texture = new CRecordingTexture;
        texture->device = this;
        return texture;
    }
    CTexture* NewTexture(const void* description, const void* initialData) override
    {
        CTexture* texture = NewTexture();
        // The switch may have made NewTexture return null. The description arrives untyped and
        // must be a TEXTURE_DESC.
        if (texture)
            texture->Create(*static_cast<const TEXTURE_DESC*>(description), initialData);
        return texture;
    }
    CRenderTarget* NewRenderTarget(const void* description) override
    {
        if (!m_WithTextures)
            return nullptr;
        // An ordinary render target, under the same switch as the textures; it writes nothing to
        // the log.
        auto* target = new CRenderTarget;
        target->device = this;
        target->Create(*static_cast<const RENDERTARGET_DESC*>(description));
        return target;
    }
    CIndexBuffer* NewIndexBuffer(const BUFFER_DESC* description, const void* initialData) override
    {
        if (!m_WithBuffers)
            return nullptr;
        // The device is set before Create, as in the other factories here. The contents are left
        // to the base class; this buffer adds only the log lines.
        auto* buffer = new CRecordingIndexBuffer(m_Log);
        buffer->device = this;
        buffer->Create(*description, initialData);
        return buffer;
    }
    CVertexBuffer* NewVertexBuffer(const BUFFER_DESC* description, const void* initialData) override
    {
        if (!m_WithBuffers)
            return nullptr;
        auto* buffer = new CRecordingVertexBuffer(m_Log);
        buffer->device = this;
        buffer->Create(*description, initialData);
        return buffer;
    }
    void DeleteResource(CResource* resource) override
    {
        // Counts resources of every kind, but only while one of the recording factories is on.
        if (m_WithTextures || m_WithBuffers)
            ++m_Deleted;
        CDirect3D::DeleteResource(resource);
    }
    float GetBytesPerPixel(int32 format) override
    {
        (void)format;
        // One value for all formats, so expected sizes are simple: at 4.0 a 64 x 32 level comes to
        // 8192 bytes.
        return m_BytesPerPixel;
    }

    // Adds a mode straight to the list under the given name. This overload would hide the base's
    // functions of the same name, which the using line below brings back.
    void AddMultisampleMode(const char* name) { m_MultisampleModes.push_back(MultisampleMode {name, 1, 0, 1}); }
    using CDirect3D::AddMultisampleMode;
    using CDirect3D::WriteImageFile;
    int32 GetViewport(Viewport& viewport) override
    {
        // Plays a device whose viewport can not be read; the caller's viewport is then not
        // written.
        if (!m_ViewportReadable)
            return 0;
        viewport = m_Viewport;
        return 1;
    }
    int32 SetViewport(const Viewport& viewport) override
    {
        // Kept before the base is called, so GetViewport returns the last viewport asked for,
        // whatever the base answers.
        m_Viewport = viewport;
        return CDirect3D::SetViewport(viewport);
    }
    // Replaces the caller's list instead of adding to it; without modes set by the test it comes
    // back empty.
    void GetDisplayModes(std::vector<DisplayMode>& modes) override { modes = m_DisplayModes; }
    uint32 PackColour(const float colour[4]) override { return PackColourARGB(colour); }

    bool m_WithConstantsCache = true;
    bool m_ViewportReadable = true;
    Viewport m_Viewport;
    std::vector<DisplayMode> m_DisplayModes;

    RenderLog& m_Log;
    int32 m_Type = 2;
    int32 m_CreateResult = 1;
    int32 m_ResetResult = 1;
    int32 m_State = 1;
    int32 m_SelectResult = 1;
    bool m_NeedsDepthTarget = false;
    bool m_DepthTexture = false;
    bool m_WithTextures = false;
    bool m_WithBuffers = false;
    float m_BytesPerPixel = 0.0f;
    int32 m_Deleted = 0;
};

class CTestEngineSettings : public CEngineSettings
{
public:
    // The log is optional, so settings can also be made on their own, without a back end.
    explicit CTestEngineSettings(RenderLog* log = nullptr) : m_Log(log) {}
    ~CTestEngineSettings() override
    {
        if (m_Log)
            m_Log->push_back("settings deleted");
    }
    int32 Validate(int32 index, int32 requested) override
    {
        (void)index;
        // Grants every request unchanged, so a test sees the value it asked for and no limit of a
        // device.
        return requested;
    }
    // The range test comes before the array is read: features 0 and 1 answer from m_Supported, any
    // other number is unsupported.
    bool IsSupported(int32 feature) override { return feature >= 0 && feature < 2 && m_Supported[feature]; }

    RenderLog* m_Log;
    bool m_Supported[2] = {false, false};
};

// Records its life; the name tells manager or renderer and its number.
class CRecorder
{
public:
    // Joined as a second base to the manager or renderer class under test. It has no virtual
    // destructor, so objects are to be deleted through that other base.
    CRecorder(RenderLog& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}

    void Note(const std::string& what) { m_Log.push_back(m_Name + " " + what); }

    RenderLog& m_Log;
    std::string m_Name;
};

class CRecordingShaderManager : public CShaderManager, public CRecorder
{
public:
    // The manager answers GetResourceCount with the number given here, so a test can set the total
    // it expects.
    CRecordingShaderManager(RenderLog& log, int32 resources)
        : CRecorder(log, "manager 2"), m_Resources(resources)
    {
    }
    ~CRecordingShaderManager() override
    {
        // Shows the order of the shut-down: the suffix appears if the resource loader still exists
        // but has stopped. The engine pointer is read unchecked, so it must be set and the engine
        // alive at this point.
        Note(std::string("deleted") + (engine->m_pResourceLoader && engine->m_pResourceLoader->IsStopped()
                                           ? " after the loader stopped"
                                           : ""));
    }
    int32 Init() override
    {
        // Tells whether the engine pointer was already set when Init was called.
        Note(engine ? "init with engine" : "init without engine");
        return 1;
    }
    void OnDeviceLost() override { Note("lost"); }
    void OnDeviceReset() override { Note("reset"); }
    void ApplySettings(int32* flags) override
    {
        // The flag is then or-ed in, so flags set by managers before this one survive. With
        // m_SettingsFlag 0 nothing changes.
        Note("settings");
        *flags |= m_SettingsFlag;
    }
    int32 GetResourceCount() override { return m_Resources; }
    void PrecompileCachedShaders() override { Note("precompile"); }
    void ReloadAllShaders() override { Note("reload"); }

    int32 m_Resources;
    int32 m_SettingsFlag = 0;
};

class CRecordingManager : public CManager, public CRecorder
{
public:
    // The Init result is a parameter so that the same class can play a manager that fails to
    // start.
    CRecordingManager(RenderLog& log, int32 number, int32 initResult, int32 resources)
        : CRecorder(log, "manager " + std::to_string(number)), m_InitResult(initResult), m_Resources(resources)
    {
    }
    ~CRecordingManager() override
    {
        // Same rule as for the shader manager: the engine must still be set and alive here.
        Note(std::string("deleted") + (engine->m_pResourceLoader && engine->m_pResourceLoader->IsStopped()
                                           ? " after the loader stopped"
                                           : ""));
    }
    int32 Init() override
    {
        Note(engine ? "init with engine" : "init without engine");
        return m_InitResult;
    }
    void OnDeviceLost() override { Note("lost"); }
    void OnDeviceReset() override { Note("reset"); }
    void ApplySettings(int32* flags) override
    {
        (void)flags;
        Note("settings");
    }
    int32 GetResourceCount() override { return m_Resources; }

    int32 m_InitResult;
    int32 m_Resources;
};

class CRecordingTerrainRenderer : public CTerrainRenderer, public CRecorder
{
public:
    CRecordingTerrainRenderer(RenderLog& log, int32 mode) : CRecorder(log, "renderer 7"), m_Mode(mode) {}
    ~CRecordingTerrainRenderer() override
    {
        // The suffix appears when the engine's job scheduler pointer is already null, that is,
        // when the renderer outlived it.
        Note(std::string("deleted") + (GetEngine()->m_pJobScheduler ? "" : " after the scheduler"));
    }
    int32 Init() override
    {
        Note(GetEngine() ? "init with engine" : "init without engine");
        // Unlike the other recorders, this one also runs the base's start and returns its result,
        // so the real start has to succeed.
        return CTerrainRenderer::Init();
    }
    int32 Release() override
    {
        // Logged before the base releases, so lines written during the release come after this
        // one.
        Note("release");
        return CTerrainRenderer::Release();
    }
    void OnLostDevice() override { Note("lost"); }
    void OnResetDevice() override { Note("reset"); }
    void ApplySettings(int32* flags) override
    {
        (void)flags;
        Note("settings");
    }
    int32 GetTerrainRenderMode() const override { return m_Mode; }
    // The same number answers for the render mode and the renderer type.
    int32 GetRendererType() const override { return m_Mode; }
    void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override
    {
        (void)terrain;
        (void)nodes;
    }

    int32 m_Mode;
};

class CRecordingRenderer : public CRenderer, public CRecorder
{
public:
    CRecordingRenderer(RenderLog& log, int32 number, int32 initResult)
        : CRecorder(log, "renderer " + std::to_string(number)), m_InitResult(initResult)
    {
    }
    // Reads no engine, so no order relative to the other parts is noted.
    ~CRecordingRenderer() override { Note("deleted"); }
    int32 Init() override
    {
        Note(GetEngine() ? "init with engine" : "init without engine");
        return m_InitResult;
    }
    void OnLostDevice() override { Note("lost"); }
    void OnResetDevice() override { Note("reset"); }
    void ApplySettings(int32* flags) override
    {
        (void)flags;
        Note("settings");
    }

    int32 m_InitResult;
};

// The GUI manager of the test back end: started without buffers or effects,
// which the scripted device does not make, so that the GUI's own start
// leaves these engines' starts and logs alone.
class CIdleGUIManager : public CGUIManager
{
public:
    // Reports success without doing anything; it keeps no log of its own, so only the back end's
    // "made manager" line shows it.
    int32 Init() override { return 1; }
};

// The sprite manager's start needs its template buffers; without the
// recording buffers it starts empty.
class CIdleSpriteManager : public CSpriteManager
{
public:
    int32 Init() override { return 1; }
};

// The coast manager's start needs its strip buffer; without the recording
// buffers it starts without one.
class CIdleCoastManager : public CCoastManager
{
public:
    int32 Init() override { return 1; }
};

// Starts without its buffers too. Like the sprite and coast managers above, it is used only while
// m_WithBuffers is off; with buffers on, the engine's own manager is made.
class CIdleGroundEffectManager : public CGroundEffectManager
{
public:
    int32 Init() override { return 1; }
};

class CTestBackEnd : public CRenderEngine
{
public:
    explicit CTestBackEnd(RenderLog& log) : m_Log(log) {}
    // Shut down here, while the overrides and members of this class still exist. In the base's
    // destructor, virtual calls would no longer reach them.
    ~CTestBackEnd() override { Shutdown(); }

    CDirect3D* CreateDevice() override
    {
        // The engine takes the device; m_Device only lets the test reach it and is not cleared
        // when the device is deleted.
        m_Device = new CScriptedDevice(m_Log);
        // The switches are copied once. After this, a test changes the device's own fields, as
        // changes here no longer reach it.
        m_Device->m_Type = m_DeviceType;
        m_Device->m_NeedsDepthTarget = m_NeedsDepthTarget;
        m_Device->m_DepthTexture = m_DepthTexture;
        m_Device->m_WithTextures = m_WithTextures;
        m_Device->m_WithBuffers = m_WithBuffers;
        m_Device->m_BytesPerPixel = m_BytesPerPixel;
        return m_Device;
    }
    CEngineSettings* CreateEngineSettings() override
    {
        // Given the log, so that the deletion of the settings shows in the shut-down order.
        m_Settings = new CTestEngineSettings(&m_Log);
        return m_Settings;
    }
    CManager* CreateManager(int32 number) override
    {
        CManager* manager = nullptr;
        // Tested first, so any number can be made to fail, even one with a recorder of its own.
        // Init then returns 2, where the other recorders return 1.
        if (number == m_FailingManager)
            manager = StartManager(new CRecordingManager(m_Log, number, 2, 0));
        else if (number == MANAGER_SHADER)
            manager = StartManager(m_ShaderManager = new CRecordingShaderManager(m_Log, m_ShaderResources));
        else if (number == MANAGER_POSTEFFECT)
            manager = StartManager(new CRecordingManager(m_Log, number, 1, m_PostEffectResources));
        else if (number == MANAGER_GUI)
            manager = StartManager(new CIdleGUIManager);
        else if (number == MANAGER_SPRITE && !m_WithBuffers)
            manager = StartManager(new CIdleSpriteManager);
        else if (number == MANAGER_COAST && !m_WithBuffers)
            manager = StartManager(new CIdleCoastManager);
        else if (number == MANAGER_GROUNDEFFECT && !m_WithBuffers)
            manager = StartManager(new CIdleGroundEffectManager);
        else
            manager = CRenderEngine::CreateManager(number);
        // Written after the start, so the object's own lines come first: "manager 2 init with
        // engine", then "made manager 2". The pointer is tested before its engine is read, so a
        // null manager adds just " failed".
        m_Log.push_back("made manager " + std::to_string(number) + (manager ? "" : " failed") +
                        (manager && manager->engine != this ? " without engine" : ""));
        return manager;
    }
    CRenderer* CreateRenderer(int32 number) override
    {
        CRenderer* renderer = nullptr;
        // The mode is read when the renderer is made, so m_TerrainMode has to be set before that.
        if (number == RENDERER_TERRAIN)
            renderer = StartRenderer(new CRecordingTerrainRenderer(m_Log, m_TerrainMode));
        else if (number == RENDERER_INSTANCING)
            renderer = StartRenderer(new CRecordingRenderer(m_Log, number, 1));
        else
            renderer = CRenderEngine::CreateRenderer(number);
        // Same form as for managers; the engine is read through GetEngine, and only if a renderer
        // was made.
        m_Log.push_back("made renderer " + std::to_string(number) + (renderer ? "" : " failed") +
                        (renderer && renderer->GetEngine() != this ? " without engine" : ""));
        return renderer;
    }

    RenderLog& m_Log;
    // These three pointers are for looking in from the test. They are null until the matching
    // factory call has run, and the objects belong to the engine.
    CScriptedDevice* m_Device = nullptr;
    CTestEngineSettings* m_Settings = nullptr;
    CRecordingShaderManager* m_ShaderManager = nullptr;
    int32 m_DeviceType = 2;
    bool m_NeedsDepthTarget = false;
    bool m_DepthTexture = false;
    // -1 matches no manager number, so no failure is played by default.
    int32 m_FailingManager = -1;
    bool m_WithTextures = false;
    bool m_WithBuffers = false;
    float m_BytesPerPixel = 0.0f;
    int32 m_TerrainMode = 0;
    int32 m_ShaderResources = 0;
    int32 m_PostEffectResources = 0;
};

// The start-up block with the words the tests use; word 7 0 keeps the job
// scheduler without threads.
inline std::vector<int32> TestStartupWords()
{
    // Every word starts at 0, which is also how word 7 gets its value. A test can change single
    // words in its returned copy before starting the engine.
    std::vector<int32> words(CRenderEngine::kStartupWords, 0);
    words[2] = 1;
    return words;
}
