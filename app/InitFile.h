#pragma once
// The settings object: screen, render quality, threading, sound, camera,
// network, logging and a few game defaults. One instance lives from early
// start-up to the end of the program; every part reads the members directly
// through the global pointer that the constructor sets, without a lock, so the
// members are plain public values named after their keys.
//
// The file "Engine.ini" is an XML document (root "InitFile", one element per
// key) read and written through CInOut's text form, so the key list is one
// table that both directions walk. Twenty render quality keys each carry five
// numbers joined by ";": the four presets and the value in use, so a file can
// redefine the presets too.
//
// Writing goes through CEngineFile, which writes a temporary file beside the
// old one and renames it over it when closed: a crash while saving keeps the
// previous settings.

#include <string>
#include <vector>

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CInOut;

// The quality values as the render side receives them.
struct RenderQualitySettings
{
    RenderQualitySettings();

    // The values in use of the quality indices 2, 19, 13, 14, 16, 6, 17, 18,
    // 7, 3, 15, 12, 10, 11, 1, 0, 8, 4, 5 in this order.
    int32 m_Antialiasing;
    int32 m_Water;
    int32 m_Reflection;
    int32 m_Refraction;
    int32 m_Shadows;
    int32 m_Force;
    int32 m_Terrain;
    int32 m_TextureManager;
    int32 m_Lighting;
    int32 m_Borderline;
    int32 m_Scattering;
    int32 m_PostEffects;
    int32 m_NormalMapping;
    int32 m_ParallaxMapping;
    int32 m_Anisotropic;
    int32 m_AlphaToCoverage;
    int32 m_Influence;
    int32 m_Cloth;
    int32 m_Effects;
    int32 m_Cloud;
    int32 m_FramebufferRefraction;
    int32 m_TerrainRenderMode;
    // Level of detail: the value in use of quality index 9.
    int32 m_ObjectLOD;
    int32 m_Value;
    // Each square member holds the square of its distance.
    float m_Distances[3];
    float m_DistancesSquared[3];
    float m_Factors[2];
    float m_FarDistances[2];
    float m_FarDistancesSquared[2];
};

class CInitFile
{
public:
    static constexpr int32 kQualityValueCount = 20;
    static constexpr int32 kQualityColumnCount = 5;
    // The column that holds the values in use.
    static constexpr int32 kCurrentColumn = kQualityColumnCount - 1;
    // The keys of the file: the plain keys and the 20 quality keys.
    static constexpr int32 kKeyCount = 133;

    // Five columns of zeros; the defaults come with Load (or SetDefaults).
    CInitFile();
    virtual ~CInitFile();
    CInitFile(const CInitFile&) = delete;
    CInitFile& operator=(const CInitFile&) = delete;

    // Every key gets its default and m_PlayVideos is set; the processor
    // count, the benchmark mode and the file path stay.
    void SetDefaults();
    // Reads path, else fallback; when neither reads, the defaults are written
    // to path. Save always writes to path.
    void Load(const CZQStringW& path, const CZQStringW& fallback);
    // Writes every key to m_FilePath; nothing in benchmark mode (true).
    bool Save();
    bool Serialize(CInOut& archive);
    bool SerializeKeys(CInOut& archive);
    void SerializeQualityKey(CInOut& archive, const char* name, int32 index);

    // 0 to 3: the first preset equal to the values in use, else 4.
    int32 DetectQualityLevel() const;
    // The values in use become a copy of preset level (0 to 3); level 4 keeps
    // them, and any other level changes nothing.
    void ApplyQualityPreset(int32 level);
    // The names the options card uses for the two above.
    int32 GetQualityLevel() const { return DetectQualityLevel(); }
    void SetQualityLevel(int32 level) { ApplyQualityPreset(level); }
    // The value in use of a render key; 0 for an index outside 0 to 19.
    int32 GetCurrentRenderValue(int32 index) const { return GetQualityValue(index); }
    // The value in use at a quality index of 0 to 19 (0 outside).
    int32 GetQualityValue(int32 index) const;
    // Stores a value in use; an index outside 0 to 19 changes nothing.
    void SetQualityValue(int32 index, int32 value);

    // "AspectRatio", else ScreenXSize / ScreenYSize, else 1.25.
    float GetAspectRatio() const;
    // Threads for the game and GUI jobs: "Multithreading" 0 or less gives 1,
    // 1 gives the processor count, more is taken as it is.
    int32 GetThreadCount() const;
    // "detected: %d, used: %d".
    CZQString GetProcessorCountText() const;
    void FillRenderQuality(RenderQualitySettings& record) const;

    // Columns 0 to 3 are the presets, column 4 the values in use.
    std::vector<std::vector<int32>> m_Presets;
    int32 m_ProcessorCount = 0;
    // 1 while the program runs a benchmark: Save writes nothing.
    int32 m_BenchmarkMode = 0;
    // Cleared by "/novideo".
    BYTE m_PlayVideos = 0;
    CZQStringW m_FilePath;

    // The keys, in file order.
    int32 m_ScreenXSize = 0;
    int32 m_ScreenYSize = 0;
    int32 m_ScreenDepth = 0;
    int32 m_ScreenFormat = 0;
    int32 m_RefreshRate = 0;
    float m_AspectRatio = 0.0f;
    BYTE m_ResizableWindow = 0;
    BYTE m_NoWindowFrame = 0;
    float m_Gamma = 0.0f;
    int32 m_RE_Device = 0;
    int32 m_RE_VSync = 0;
    int32 m_RE_Cloud = 0;
    int32 m_RE_Framebuffer_Refraction = 0;
    int32 m_RE_TerrainRenderMode = 0;
    BYTE m_UseDDSTextures = 0;
    int32 m_DirectXVersion = 0;
    BYTE m_EnableTextureMemoryManagement = 0;
    BYTE m_EnableModelMemoryManagement = 0;
    BYTE m_PreloadCachedShaders = 0;
    BYTE m_EnableRenderEngineScheduler = 0;
    // The preset in use, 0 to 3, or 4 when the values match no preset.
    uint32 m_QualityLevel = 0;
    BYTE m_EnableUtilization = 0;
    BYTE m_EnableFPS = 0;
    BYTE m_EnableGUIWarning = 0;
    BYTE m_EnableUndiscovered = 0;
    BYTE m_EnableAI = 0;
    CZQString m_LanguageTAG;
    int32 m_Multithreading = 0;
    int32 m_PreferLocalFiles = 0;
    BYTE m_EnableWatchThreads = 0;
    BYTE m_EnableFPPPreloading = 0;
    int32 m_PreloadAll = 0;
    BYTE m_RecordCFGCache = 0;
    CZQString m_ScriptFilename;
    BYTE m_RenderTransportRoute = 0;
    BYTE m_MinimapRotation = 0;
    BYTE m_EnableTimeDisplay = 0;
    BYTE m_EnableInfoMode = 0;
    // The automatic save slots without a settings file too.
    static constexpr int32 kDefaultAutoSaveCount = 3;
    int32 m_AutoSaveCount = 0;
    int32 m_GameSpeed = 0;
    BYTE m_SaveReplay = 0;
    BYTE m_AutoQuestReminder = 0;
    CZQString m_ProfileName;
    BYTE m_HardwareCursor = 0;
    int32 m_MouseScroll = 0;
    int32 m_KeyboardScroll = 0;
    int32 m_MouseSpeed = 0;
    BYTE m_LockCamera = 0;
    BYTE m_EnableZoom = 0;
    BYTE m_CheckCameraDistance = 0;
    BYTE m_EnableConsole = 0;
    int32 m_TimePerChar = 0;
    BYTE m_EnableFourthCamPosition = 0;
    int32 m_MinimapTexResX = 0;
    int32 m_MinimapTexResY = 0;
    BYTE m_EnableLargeFOV = 0;
    BYTE m_PickHighlightEnabled = 0;
    int32 m_VolumeMain = 0;
    int32 m_VolumeAmbiente = 0;
    int32 m_VolumeSpeech = 0;
    int32 m_VolumeMusic = 0;
    int32 m_VolumeSound = 0;
    int32 m_VolumeMsg = 0;
    int32 m_VolumeAck = 0;
    int32 m_SoundSystem = 0;
    int32 m_SoundDriver = 0;
    int32 m_SoundEnableBink = 0;
    BYTE m_FilterEventMsg = 0;
    BYTE m_FilterEconomyMsg = 0;
    BYTE m_FilterDiplomacyMsg = 0;
    BYTE m_FilterResidentMsg = 0;
    BYTE m_FilterExplorationMsg = 0;
    BYTE m_FilterResearchMsg = 0;
    BYTE m_FilterMilitaryMsg = 0;
    int32 m_CheckSumEnabled = 0;
    int32 m_StopOnCheckSumError = 0;
    int32 m_CheckSumErrorCount = 0;
    int32 m_IsLogFileOn = 0;
    int32 m_KIServerPort = 0;
    BYTE m_KIBuildLimitation = 0;
    BYTE m_RenderDebugBlock = 0;
    // 1 opens the remote render tool's channel (loopback only) at the
    // render start; off in every default start.
    BYTE m_RemoteRenderChannel = 0;
    // 1 opens the camera editor tool's channel (loopback only); off in every
    // default start.
    BYTE m_RemoteCameraChannel = 0;
    int32 m_ShowAssertStatus = 0;
    BYTE m_DisableHPTimer = 0;
    BYTE m_SyncTraceDisabled = 0;
    int32 m_WriteMiniDumps = 0;
    int32 m_ScreenshotFormat = 0;
    int32 m_ScreenshotWidth = 0;
    int32 m_ScreenshotHeight = 0;
    int32 m_SaveGameCompressLevel = 0;
    int32 m_UseBinarySavegames = 0;
    // Milliseconds of play left before the survey; -2 opens it at the end,
    // -1 never again.
    int32 m_TesSurveyTime = 0;
    int32 m_EnableThreadLoading = 0;
    int32 m_EnableSmoothLoading = 0;
    int32 m_waitForPlayerTimeout = 0;
    int32 m_kickPlayerTimeout = 0;
    // The port a network game is hosted on from the main menu; 0 lets the
    // system choose a free one.
    int32 m_NetHostPort = 0;
    int32 m_LockTeams = 0;
    int32 m_MapExplored = 0;
    int32 m_GameType = 0;
    int32 m_Resourcen = 0;
    int32 m_EnableEasyGui = 0;
    int32 m_EnableEasyStreet = 0;
    // The configuration host of the online services (empty: none), its port,
    // and the application key sent with every request. The key identifies
    // the game to the service; it is public, not a secret.
    CZQString m_OnlineServiceHost;
    int32 m_OnlineServicePort = 0;
    CZQString m_OnlineApplicationKey;
    int32 m_OnlineAllowPlainHttp = 0;
    CZQString m_OnlineCAFile;
    // Host names separated by commas or blanks.
    CZQString m_OnlineTrustedHosts;
    CZQString m_OnlineServiceNamespace;
    // The content type of profile records online; 0: the first the service lists.
    int32 m_OnlineProfileContentType = 0;
    CZQString m_GUIDefinitionFolder;

    // Where a copy of an unreadable settings file is kept before the
    // defaults replace it: "Engine.ini" beside "Engine.ini.bad".
    static constexpr const char* kUnreadableSuffix = ".bad";

private:
    // Copies the file beside itself and logs it.
    static void KeepUnreadableFile(const std::string& path);
    // Opens name as an existing file and reads the document; false when it
    // does not open or holds no "InitFile" element.
    bool ReadFile(const CZQStringW& name);
};

// The settings of the process; null before the object exists and after it died.
extern CInitFile* g_InitFile;
