/*
 * Holds the program's settings and moves them between memory and an XML file. One table names each
 * key with its type, member and default, and the same table drives the defaults, the reading and
 * the writing. Load sets the defaults first and then reads the file over them, so a key the file
 * lacks keeps its default; when neither the file nor the fallback can be read, it saves the
 * defaults. Graphics quality is a grid of columns: presets 0 to 3 and a current column, which the
 * getters, the setter and the render record use.
 */
#include "app/InitFile.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>

#include "app/Registry.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "platform/File.h"
#include "platform/WideString.h"
#include "platform/Thread.h"
#include "platform/Window.h"

// The settings object constructed last, or null; set by the constructor and cleared by the
// destructor, not owned.
CInitFile* g_InitFile = nullptr;

namespace
{

// Tells the loops over the table which member pointer of a key to use. SetDefaults and
// SerializeKeys both switch over it, so a new type needs a case in each.
enum class EKeyType
{
    Int,
    Flag,
    Float,
    UInt,
    Text,
    // Five numbers in one text, one per quality column; see SerializeQualityKey.
    Quality,
};

// One key of the file. Exactly one member pointer is set, after the type;
// quality keys carry their index instead.
struct SKey
{
    const char* m_Name;
    EKeyType m_Type;
    int32 CInitFile::*m_Int;
    BYTE CInitFile::*m_Flag;
    float CInitFile::*m_Float;
    uint32 CInitFile::*m_UInt;
    CZQString CInitFile::*m_Text;
    // Index into the quality columns; -1 for the other types.
    int32 m_QualityIndex;
    // Serves the Int, Flag and UInt types, converted to the member's type by SetDefaults.
    int32 m_IntDefault;
    float m_FloatDefault;
    const char* m_TextDefault;
};

// The builders fill the record by position, so a field added to SKey or moved within it has to be
// followed in all six. Each takes a pointer of one member type, so a key whose type does not fit
// its member does not compile.
constexpr SKey IntKey(const char* name, int32 CInitFile::*member, int32 value)
{
    return {name, EKeyType::Int, member, nullptr, nullptr, nullptr, nullptr, -1, value, 0.0f, nullptr};
}

constexpr SKey FlagKey(const char* name, BYTE CInitFile::*member, int32 value)
{
    return {name, EKeyType::Flag, nullptr, member, nullptr, nullptr, nullptr, -1, value, 0.0f, nullptr};
}

constexpr SKey FloatKey(const char* name, float CInitFile::*member, float value)
{
    return {name, EKeyType::Float, nullptr, nullptr, member, nullptr, nullptr, -1, 0, value, nullptr};
}

constexpr SKey UIntKey(const char* name, uint32 CInitFile::*member, int32 value)
{
    return {name, EKeyType::UInt, nullptr, nullptr, nullptr, member, nullptr, -1, value, 0.0f, nullptr};
}

constexpr SKey TextKey(const char* name, CZQString CInitFile::*member, const char* value)
{
    return {name, EKeyType::Text, nullptr, nullptr, nullptr, nullptr, member, -1, 0, 0.0f, value};
}

// Carries no default: the values come from the built-in presets.
constexpr SKey QualityKey(const char* name, int32 index)
{
    return {name, EKeyType::Quality, nullptr, nullptr, nullptr, nullptr, nullptr, index, 0, 0.0f, nullptr};
}

using C = CInitFile;

// The keys in file order. Defaults that depend on the machine (screen size,
// language) are set by SetDefaults after the table's values.
constexpr SKey kKeys[] = {
    IntKey("ScreenXSize", &C::m_ScreenXSize, 0),
    IntKey("ScreenYSize", &C::m_ScreenYSize, 0),
    IntKey("ScreenDepth", &C::m_ScreenDepth, 32),
    IntKey("ScreenFormat", &C::m_ScreenFormat, 0),
    IntKey("RefreshRate", &C::m_RefreshRate, 0),
    FloatKey("AspectRatio", &C::m_AspectRatio, 0.0f),
    FlagKey("ResizableWindow", &C::m_ResizableWindow, 0),
    FlagKey("NoWindowFrame", &C::m_NoWindowFrame, 0),
    FloatKey("Gamma", &C::m_Gamma, 1.0f),
    IntKey("RE_Device", &C::m_RE_Device, 0),
    IntKey("RE_VSync", &C::m_RE_VSync, 1),
    IntKey("RE_Cloud", &C::m_RE_Cloud, 1),
    IntKey("RE_Framebuffer_Refraction", &C::m_RE_Framebuffer_Refraction, 1),
    IntKey("RE_TerrainRenderMode", &C::m_RE_TerrainRenderMode, 0),
    FlagKey("UseDDSTextures", &C::m_UseDDSTextures, 1),
    IntKey("DirectXVersion", &C::m_DirectXVersion, 0),
    FlagKey("EnableTextureMemoryManagement", &C::m_EnableTextureMemoryManagement, 1),
    FlagKey("EnableModelMemoryManagement", &C::m_EnableModelMemoryManagement, 1),
    FlagKey("PreloadCachedShaders", &C::m_PreloadCachedShaders, 0),
    FlagKey("EnableRenderEngineScheduler", &C::m_EnableRenderEngineScheduler, 1),
    UIntKey("QualityLevel", &C::m_QualityLevel, 2),
    QualityKey("RE_AlphaToCoverage", 0),
    QualityKey("RE_Anisotropic", 1),
    QualityKey("RE_Antialiasing", 2),
    QualityKey("RE_Borderline", 3),
    QualityKey("RE_Cloth", 4),
    QualityKey("RE_Effects", 5),
    QualityKey("RE_Force", 6),
    QualityKey("RE_Lighting", 7),
    QualityKey("RE_Influence", 8),
    QualityKey("RE_MaxObjectLOD", 9),
    QualityKey("RE_NormalMapping", 10),
    QualityKey("RE_ParallaxMapping", 11),
    QualityKey("RE_PostEffects", 12),
    QualityKey("RE_Reflection", 13),
    QualityKey("RE_Refraction", 14),
    QualityKey("RE_Scattering", 15),
    QualityKey("RE_Shadows", 16),
    QualityKey("RE_Terrain", 17),
    QualityKey("RE_TextureManager", 18),
    QualityKey("RE_Water", 19),
    FlagKey("EnableUtilization", &C::m_EnableUtilization, 0),
    FlagKey("EnableFPS", &C::m_EnableFPS, 0),
    FlagKey("EnableGUIWarning", &C::m_EnableGUIWarning, 0),
    FlagKey("EnableUndiscovered", &C::m_EnableUndiscovered, 1),
    FlagKey("EnableAI", &C::m_EnableAI, 1),
    TextKey("LanguageTAG", &C::m_LanguageTAG, "eng"),
    IntKey("Multithreading", &C::m_Multithreading, 1),
    IntKey("PreferLocalFiles", &C::m_PreferLocalFiles, 0),
    FlagKey("EnableWatchThreads", &C::m_EnableWatchThreads, 1),
    FlagKey("EnableFPPPreloading", &C::m_EnableFPPPreloading, 0),
    IntKey("PreloadAll", &C::m_PreloadAll, 0),
    FlagKey("RecordCFGCache", &C::m_RecordCFGCache, 0),
    TextKey("ScriptFilename", &C::m_ScriptFilename, "Console.ini"),
    FlagKey("RenderTransportRoute", &C::m_RenderTransportRoute, 1),
    FlagKey("MinimapRotation", &C::m_MinimapRotation, 1),
    FlagKey("EnableTimeDisplay", &C::m_EnableTimeDisplay, 1),
    FlagKey("EnableInfoMode", &C::m_EnableInfoMode, 1),
    IntKey("AutoSaveCount", &C::m_AutoSaveCount, C::kDefaultAutoSaveCount),
    IntKey("GameSpeed", &C::m_GameSpeed, 14),
    FlagKey("SaveReplay", &C::m_SaveReplay, 1),
    FlagKey("AutoQuestReminder", &C::m_AutoQuestReminder, 1),
    TextKey("ProfileName", &C::m_ProfileName, ""),
    FlagKey("HardwareCursor", &C::m_HardwareCursor, 1),
    IntKey("MouseScroll", &C::m_MouseScroll, 10),
    IntKey("KeyboardScroll", &C::m_KeyboardScroll, 10),
    IntKey("MouseSpeed", &C::m_MouseSpeed, 10),
    FlagKey("LockCamera", &C::m_LockCamera, 1),
    FlagKey("EnableZoom", &C::m_EnableZoom, 1),
    FlagKey("CheckCameraDistance", &C::m_CheckCameraDistance, 1),
    FlagKey("EnableConsole", &C::m_EnableConsole, 1),
    IntKey("TimePerChar", &C::m_TimePerChar, 88),
    FlagKey("EnableFourthCamPosition", &C::m_EnableFourthCamPosition, 0),
    IntKey("MinimapTexResX", &C::m_MinimapTexResX, 64),
    IntKey("MinimapTexResY", &C::m_MinimapTexResY, 64),
    FlagKey("EnableLargeFOV", &C::m_EnableLargeFOV, 0),
    FlagKey("m_PickHighlightEnabled", &C::m_PickHighlightEnabled, 1),
    IntKey("VolumeMain", &C::m_VolumeMain, 999),
    IntKey("VolumeAmbiente", &C::m_VolumeAmbiente, 500),
    IntKey("VolumeSpeech", &C::m_VolumeSpeech, 500),
    IntKey("VolumeMusic", &C::m_VolumeMusic, 500),
    IntKey("VolumeSound", &C::m_VolumeSound, 500),
    IntKey("VolumeMsg", &C::m_VolumeMsg, 500),
    IntKey("VolumeAck", &C::m_VolumeAck, 500),
    IntKey("SoundSystem", &C::m_SoundSystem, 1),
    IntKey("SoundDriver", &C::m_SoundDriver, 0),
    IntKey("SoundEnableBink", &C::m_SoundEnableBink, 0),
    FlagKey("FilterEventMsg", &C::m_FilterEventMsg, 0),
    FlagKey("FilterEconomyMsg", &C::m_FilterEconomyMsg, 0),
    FlagKey("FilterDiplomacyMsg", &C::m_FilterDiplomacyMsg, 0),
    FlagKey("FilterResidentMsg", &C::m_FilterResidentMsg, 0),
    FlagKey("FilterExplorationMsg", &C::m_FilterExplorationMsg, 0),
    FlagKey("FilterResearchMsg", &C::m_FilterResearchMsg, 0),
    FlagKey("FilterMilitaryMsg", &C::m_FilterMilitaryMsg, 0),
    IntKey("CheckSumEnabled", &C::m_CheckSumEnabled, 0),
    IntKey("StopOnCheckSumError", &C::m_StopOnCheckSumError, 0),
    IntKey("CheckSumErrorCount", &C::m_CheckSumErrorCount, 2),
    IntKey("IsLogFileOn", &C::m_IsLogFileOn, 0),
    IntKey("KIServerPort", &C::m_KIServerPort, 5479),
    // No default was ever given; off leaves the computer players unrestricted.
    FlagKey("KIBuildLimitation", &C::m_KIBuildLimitation, 0),
    FlagKey("RenderDebugBlock", &C::m_RenderDebugBlock, 0),
    FlagKey("RemoteRenderChannel", &C::m_RemoteRenderChannel, 0),
    FlagKey("RemoteCameraChannel", &C::m_RemoteCameraChannel, 0),
    IntKey("ShowAssertStatus", &C::m_ShowAssertStatus, 0),
    FlagKey("DisableHPTimer", &C::m_DisableHPTimer, 0),
    FlagKey("SyncTraceDisabled", &C::m_SyncTraceDisabled, 0),
    IntKey("WriteMiniDumps", &C::m_WriteMiniDumps, 2),
    IntKey("ScreenshotFormat", &C::m_ScreenshotFormat, 0),
    IntKey("ScreenshotWidth", &C::m_ScreenshotWidth, 0),
    IntKey("ScreenshotHeight", &C::m_ScreenshotHeight, 0),
    IntKey("SaveGameCompressLevel", &C::m_SaveGameCompressLevel, 5),
    IntKey("UseBinarySavegames", &C::m_UseBinarySavegames, 1),
    IntKey("TesSurveyTime", &C::m_TesSurveyTime, 36000000),
    IntKey("EnableThreadLoading", &C::m_EnableThreadLoading, 0),
    IntKey("EnableSmoothLoading", &C::m_EnableSmoothLoading, 1),
    IntKey("m_waitForPlayerTimeout", &C::m_waitForPlayerTimeout, 5000),
    IntKey("kickPlayerTimeout", &C::m_kickPlayerTimeout, 4000),
    IntKey("NetHostPort", &C::m_NetHostPort, 28765),
    IntKey("LockTeams", &C::m_LockTeams, 0),
    IntKey("MapExplored", &C::m_MapExplored, 0),
    IntKey("GameType", &C::m_GameType, 0),
    IntKey("Resourcen", &C::m_Resourcen, 0),
    IntKey("EnableEasyGui", &C::m_EnableEasyGui, 1),
    IntKey("EnableEasyStreet", &C::m_EnableEasyStreet, 1),
    // The online services: no service is built in; the user names one.
    TextKey("OnlineServiceHost", &C::m_OnlineServiceHost, ""),
    IntKey("OnlineServicePort", &C::m_OnlineServicePort, 3074),
    TextKey("OnlineApplicationKey", &C::m_OnlineApplicationKey, ""),
    // TLS is always verified; plain http only towards a loopback host.
    IntKey("OnlineAllowPlainHttp", &C::m_OnlineAllowPlainHttp, 0),
    TextKey("OnlineCAFile", &C::m_OnlineCAFile, ""),
    TextKey("OnlineTrustedHosts", &C::m_OnlineTrustedHosts, ""),
    TextKey("OnlineServiceNamespace", &C::m_OnlineServiceNamespace, "zabrel.invalid"),
    IntKey("OnlineProfileContentType", &C::m_OnlineProfileContentType, 0),
    TextKey("GUIDefinitionFolder", &C::m_GUIDefinitionFolder, "data/config/gui/menudefinitions/"),
};

// A row added to or removed from the table stops the build until kKeyCount follows.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == CInitFile::kKeyCount, "the file has 133 keys");

// The built-in presets 0 to 3 by quality index.
constexpr int32 kBuiltInPresets[CInitFile::kCurrentColumn][CInitFile::kQualityValueCount] = {
    {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 1},
    {0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2},
    {0, 1, 0, 1, 1, 2, 1, 1, 0, 2, 1, 0, 1, 1, 1, 2, 1, 2, 0, 3},
    {0, 2, 0, 2, 2, 2, 1, 2, 0, 2, 1, 1, 2, 1, 1, 2, 2, 2, 0, 4},
};

// The column SetDefaults makes current; it equals the table's default for QualityLevel, so the
// level and the current values agree from the start.
constexpr int32 kDefaultQualityLevel = 2;

// The quality indices in the order of RenderQualitySettings' first members.
constexpr int32 kRenderQualityOrder[19] = {2, 19, 13, 14, 16, 6, 17, 18, 7, 3, 15, 12, 10, 11, 1, 0, 8, 4, 5};
// The one quality index that kRenderQualityOrder leaves out; FillRenderQuality copies it
// separately.
constexpr int32 kObjectLODIndex = 9;

// The size of the primary display; without one (headless runs) the
// smallest mode the menus lay out for.
void GetPrimaryDisplaySize(int32& width, int32& height)
{
    // Set before the platform is asked, so a call that leaves the arguments alone ends with 1024 x
    // 768.
    width = 1024;
    height = 768;
    Platform::GetPrimaryDisplaySize(width, height);
}

bool IsBlank(char c)
{
    // The cast is needed because isspace is undefined for negative values other than EOF, and a
    // plain char above 127 may be negative.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads white space, then a signed decimal number that fits 32 bits; text
// moves past the number. False, with text unchanged, when there is none.
bool ReadSignedNumber(const char*& text, int32& value)
{
    // Works on a copy of the position, so each failing return leaves both text and value as they
    // were. SerializeQualityKey relies on the unchanged value.
    const char* p = text;
    while (*p != '\0' && IsBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // A sign alone, or a sign followed by a blank, is no number.
    if (*p < '0' || *p > '9') {
        return false;
    }
    int64 magnitude = 0;
    while (*p >= '0' && *p <= '9') {
        magnitude = magnitude * 10 + (*p - '0');
        // One above INT32_MAX has to pass here because -2147483648 is valid. Checked after each
        // digit, the limit also keeps the 64-bit sum from overflowing however many digits follow.
        if (magnitude > static_cast<int64>(INT32_MAX) + 1) {
            return false;
        }
        ++p;
    }
    const int64 signedValue = negative ? -magnitude : magnitude;
    // Rejects 2147483648 without a minus sign, which the check in the loop let through.
    if (signedValue > INT32_MAX) {
        return false;
    }
    value = static_cast<int32>(signedValue);
    text = p;
    return true;
}

} // namespace

// Starts a record with all quality values at 0, an object LOD of 2 and the fixed distances. The
// squared fields hold the squares of the distances beside them, 60 and 3600 for example, so the
// two have to be changed together.
RenderQualitySettings::RenderQualitySettings()
    : m_Antialiasing(0), m_Water(0), m_Reflection(0), m_Refraction(0), m_Shadows(0), m_Force(0), m_Terrain(0),
      m_TextureManager(0), m_Lighting(0), m_Borderline(0), m_Scattering(0), m_PostEffects(0), m_NormalMapping(0),
      m_ParallaxMapping(0), m_Anisotropic(0), m_AlphaToCoverage(0), m_Influence(0), m_Cloth(0), m_Effects(0),
      m_Cloud(0), m_FramebufferRefraction(0), m_TerrainRenderMode(0), m_ObjectLOD(2), m_Value(-1),
      m_Distances{60.0f, 40.0f, 30.0f}, m_DistancesSquared{3600.0f, 1600.0f, 900.0f}, m_Factors{1.0f, 0.55f},
      m_FarDistances{60.0f, 10.0f}, m_FarDistancesSquared{3600.0f, 100.0f}
{
}

// Gives the quality grid its full size at once, so the quality getters and setters can index it
// before Load has run. The table's defaults come only with SetDefaults.
CInitFile::CInitFile()
    : m_Presets(kQualityColumnCount, std::vector<int32>(kQualityValueCount, 0)),
      m_ProcessorCount(static_cast<int32>(Platform::GetProcessorCount())), m_BenchmarkMode(0)
{
    // A second object takes over the global pointer from the first.
    g_InitFile = this;
}

CInitFile::~CInitFile()
{
    // Clears the pointer only while it is this object's own, so destroying an older object does
    // not take away a newer one.
    if (g_InitFile == this) {
        g_InitFile = nullptr;
    }
}

// Runs in a fixed order: the table's values, the presets, then the values that depend on the
// machine. The last step overwrites entries the first one wrote and would be lost if it came
// earlier.
void CInitFile::SetDefaults()
{
    for (const SKey& key : kKeys) {
        switch (key.m_Type) {
        case EKeyType::Int:
            this->*key.m_Int = key.m_IntDefault;
            break;
        case EKeyType::Flag:
            this->*key.m_Flag = static_cast<BYTE>(key.m_IntDefault);
            break;
        case EKeyType::Float:
            this->*key.m_Float = key.m_FloatDefault;
            break;
        case EKeyType::UInt:
            this->*key.m_UInt = static_cast<uint32>(key.m_IntDefault);
            break;
        case EKeyType::Text:
            this->*key.m_Text = CZQString(key.m_TextDefault);
            break;
        // Nothing to do here: the grid is filled as a whole after the loop.
        case EKeyType::Quality:
            break;
        }
    }
    // Brings every column back to its full length with zeros. The loop then fills columns 0 to 3,
    // and ApplyQualityPreset fills the current one by copying column 2.
    m_Presets.assign(kQualityColumnCount, std::vector<int32>(kQualityValueCount, 0));
    for (int32 column = 0; column < kCurrentColumn; ++column) {
        m_Presets[column].assign(kBuiltInPresets[column], kBuiltInPresets[column] + kQualityValueCount);
    }
    ApplyQualityPreset(kDefaultQualityLevel);

    // Replaces the two zeros the table gave the screen size.
    GetPrimaryDisplaySize(m_ScreenXSize, m_ScreenYSize);
    m_LanguageTAG = ReadRegistryStringA(*GetMachineRegistryKey(), CZQString("eng"));
    // The tag is held in lower case after the defaults; a tag read from the file later replaces it
    // as it is written there.
    m_LanguageTAG.MakeLower();
    // Has no key in the table, so it is neither read from the file nor saved; each Load sets it to
    // 1 again.
    m_PlayVideos = 1;
}

// On false no setting has changed: the checks for opening, for a cut-off text and for the root
// element all come before the first key is read. Load can therefore try the fallback on top of
// intact defaults.
bool CInitFile::ReadFile(const CZQStringW& name)
{
    CEngineFile file;
    if (!file.Open(name.GetString(), ENGINEFILE_READ)) {
        return false;
    }
    bool ok = false;
    {
        // The archive must be gone before its file closes.
        CInOut archive;
        // A file cut off inside an element is damaged: the keys after the cut
        // would silently take their defaults.
        ok = archive.Open(&file, true, true, false) && !archive.EndsInsideElement() && Serialize(archive);
    }
    // Reached whether or not the text could be read, since a failure inside the block only leaves
    // ok at false.
    file.Close();
    return ok;
}

void CInitFile::KeepUnreadableFile(const std::string& path)
{
    // The defaults are written over the file later; a copy of the user's own
    // settings stays beside it, and a newer unreadable file replaces an older copy.
    const std::string kept = path + kUnreadableSuffix;
    // Read in binary mode so that the copy matches the file byte for byte, without line end
    // conversion.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The copy is not written after a read error. Both outcomes go to the log, so a failed copy
    // does not keep Load from going on.
    const bool copied = !in.bad() && Platform::WriteFileAtomically(kept, bytes.data(), bytes.size());
    CZQString text;
    text.Format(copied ? "%s could not be read; it was kept as %s and the defaults replace it"
                       : "%s could not be read, and keeping it as %s failed; the defaults replace it",
                path.c_str(), kept.c_str());
    // The same text goes to the logger and to the memory log.
    CLogger::GetInstance()->Log("App", "InitFile", "Load", text.GetString());
    CMemoryLog::Instance().LogFootprint(text.GetString(), false);
}

// path stays the place Save writes to, even when the values came from fallback. The fallback is
// read only when path could not be, and its keys go over the same defaults.
void CInitFile::Load(const CZQStringW& path, const CZQStringW& fallback)
{
    m_FilePath = path;
    SetDefaults();
    const bool read = ReadFile(path);
    if (!read) {
        // Save writes here, at the latest at the program's end.
        const std::string written = ResolveWritePath(Platform::Utf16ToUtf8(path.GetString()).c_str());
        // A file that does not exist, as on a first start, is not kept or reported; only an
        // existing one that failed to read is.
        if (!written.empty() && Platform::IsRegularFile(written)) {
            KeepUnreadableFile(written);
        }
    }
    if (read || ReadFile(fallback)) {
        // A level beyond the presets is taken as "the file's own values".
        if (m_QualityLevel > static_cast<uint32>(kCurrentColumn)) {
            // A level of 7 becomes 4, for example, and ApplyQualityPreset then leaves the current
            // column as the file gave it.
            m_QualityLevel = kCurrentColumn;
        }
        // For levels 0 to 3 the preset column, as just read from the file, replaces the file's
        // current column. Values in the current column that differ from the preset are dropped.
        ApplyQualityPreset(static_cast<int32>(m_QualityLevel));
        return;
    }
    // Reached only when neither file could be read; the defaults become the new settings file.
    Save();
}

bool CInitFile::Save()
{
    // In benchmark mode 1 nothing is written and success is reported, so the user's file keeps its
    // settings.
    if (m_BenchmarkMode == 1) {
        return true;
    }
    // SetQualityValue does not touch the level, so it is worked out anew from the columns before
    // the keys are written. Otherwise the next Load could copy a preset over values set one by
    // one.
    m_QualityLevel = static_cast<uint32>(DetectQualityLevel());
    // The whole document is built in memory first, so the file is only
    // opened for a complete text.
    CMemoryStreamFile document;
    {
        // The inner block ends the archive before the document's bytes are taken.
        CInOut archive;
        if (!archive.Open(&document, false, true, false)) {
            return false;
        }
        Serialize(archive);
    }
    const std::vector<BYTE>& bytes = document.GetData();
    CEngineFile file;
    if (!file.Open(m_FilePath.GetString(), ENGINEFILE_WRITE)) {
        return false;
    }
    const uint32 size = static_cast<uint32>(bytes.size());
    const bool complete = file.Write(bytes.data(), size) == size;
    // Closing renames the finished temporary file over the old settings.
    const bool closed = file.Close();
    // Success needs the full byte count and a successful close. Close has already run by now, also
    // after a short write.
    return complete && closed;
}

// One function for both directions; the archive knows which one it was opened for. Reading fails
// only when the root element is missing, and writing always gives true.
bool CInitFile::Serialize(CInOut& archive)
{
    if (!archive.IsReading()) {
        archive.BeginElement("InitFile");
        SerializeKeys(archive);
        archive.EndElement("InitFile");
        return true;
    }
    CXMLNode* root = archive.FindCurrentChild("InitFile");
    if (root == nullptr) {
        return false;
    }
    // Enter and leave form a pair, so the archive stands at the same node afterwards as before.
    archive.EnterNode(root);
    SerializeKeys(archive);
    archive.LeaveNode();
    return true;
}

bool CInitFile::SerializeKeys(CInOut& archive)
{
    // A missing key keeps its value, so every result is ignored.
    for (const SKey& key : kKeys) {
        // Each call reads or writes its member depending on the archive's direction, so a key
        // cannot be saved under one name or type and loaded under another. Writing follows the
        // table's order.
        switch (key.m_Type) {
        case EKeyType::Int:
            archive.SerializeInt(key.m_Name, this->*key.m_Int, 0);
            break;
        case EKeyType::Flag:
            archive.SerializeBool(key.m_Name, this->*key.m_Flag, 0);
            break;
        case EKeyType::Float:
            archive.SerializeFloat(key.m_Name, this->*key.m_Float, 0);
            break;
        case EKeyType::UInt:
            archive.SerializeUIntMember(key.m_Name, this->*key.m_UInt, 0);
            break;
        case EKeyType::Text:
            archive.SerializeString(key.m_Name, this->*key.m_Text, 0);
            break;
        case EKeyType::Quality:
            SerializeQualityKey(archive, key.m_Name, key.m_QualityIndex);
            break;
        }
    }
    return true;
}

// Stores one quality value for all five columns as a text, presets 0 to 3 first and the current
// column last. With the defaults, RE_Water (index 19) is written as "1;2;3;4;3", the last 3 being
// the copy of preset 2.
void CInitFile::SerializeQualityKey(CInOut& archive, const char* name, int32 index)
{
    if (index < 0 || index >= kQualityValueCount) {
        return;
    }
    if (!archive.IsReading()) {
        CZQString text;
        text.Format("%d;%d;%d;%d;%d", m_Presets[0][index], m_Presets[1][index], m_Presets[2][index],
                    m_Presets[3][index], m_Presets[4][index]);
        archive.SerializeString(name, text, 0);
        return;
    }
    CZQString text;
    // A missing key leaves the values of all five columns alone.
    if (!archive.SerializeString(name, text, 0)) {
        return;
    }
    // Each number is followed by one separator. Once a number fails, the
    // reader stays failed and every later column repeats the value before;
    // when the first number fails, that is column 0's own value.
    const char* reader = text.GetString();
    bool failed = false;
    // Carried from column to column. For "1;2;x" the third number fails, so the columns get 1, 2,
    // 2, 2, 2; a single "3" fills all five with 3.
    int32 value = m_Presets[0][index];
    for (int32 column = 0; column < kQualityColumnCount; ++column) {
        if (!failed) {
            if (ReadSignedNumber(reader, value)) {
                // Any one character counts as the separator. The test keeps the reader from
                // stepping past the terminator; standing on it, the next number fails.
                if (*reader != '\0') {
                    ++reader;
                }
            } else {
                failed = true;
            }
        }
        m_Presets[column][index] = value;
    }
}

// Finds the preset whose values all equal the current column, and gives kCurrentColumn when one
// value differs from each of them. Of two equal presets the lower number is given.
int32 CInitFile::DetectQualityLevel() const
{
    for (int32 column = 0; column < kCurrentColumn; ++column) {
        if (m_Presets[column] == m_Presets[kCurrentColumn]) {
            return column;
        }
    }
    return kCurrentColumn;
}

void CInitFile::ApplyQualityPreset(int32 level)
{
    // kCurrentColumn itself is refused too: as a level it means the file's own values, which must
    // stay.
    if (level < 0 || level >= kCurrentColumn) {
        return;
    }
    // Copies the whole column, so later changes through SetQualityValue leave the preset
    // untouched.
    m_Presets[kCurrentColumn] = m_Presets[level];
}

// Reads the current column; an index out of range gives 0, which is also a valid setting.
int32 CInitFile::GetQualityValue(int32 index) const
{
    if (index < 0 || index >= kQualityValueCount) {
        return 0;
    }
    return m_Presets[kCurrentColumn][index];
}

void CInitFile::SetQualityValue(int32 index, int32 value)
{
    if (index < 0 || index >= kQualityValueCount) {
        return;
    }
    // Changes only the current column. m_QualityLevel keeps its old number until Save detects the
    // level again.
    m_Presets[kCurrentColumn][index] = value;
}

float CInitFile::GetAspectRatio() const
{
    // Exactly 0, the table's default, means the ratio is taken from the screen size; any other
    // value is given back as set.
    if (m_AspectRatio != 0.0f) {
        return m_AspectRatio;
    }
    if (m_ScreenYSize != 0) {
        // Converted before dividing, since an integer division would turn 1920 / 1080 into 1
        // instead of about 1.78.
        return static_cast<float>(m_ScreenXSize) / static_cast<float>(m_ScreenYSize);
    }
    // Used only with a screen height of 0, where there is nothing to divide by.
    return 1.25f;
}

// The setting is a switch and a number in one. On a machine with 8 processors, 0 or less gives 1
// thread, 1 gives 8, and 3 gives 3. Exactly two threads are had by setting 2, since 1 means one
// per processor.
int32 CInitFile::GetThreadCount() const
{
    if (m_Multithreading <= 0) {
        return 1;
    }
    if (m_Multithreading == 1) {
        return m_ProcessorCount;
    }
    return m_Multithreading;
}

CZQString CInitFile::GetProcessorCountText() const
{
    CZQString text;
    text.Format("detected: %d, used: %d", m_ProcessorCount, GetThreadCount());
    return text;
}

// Builds the renderer's record from the current column and three separate keys. It starts from a
// fresh record, so nothing the caller had in it survives.
void CInitFile::FillRenderQuality(RenderQualitySettings& record) const
{
    record = RenderQualitySettings();
    // Paired by position with kRenderQualityOrder: entry 0 is m_Antialiasing and takes quality
    // index 2, entry 1 is m_Water and takes index 19. A change to the order of one list has to be
    // made in the other, or values land in the wrong members.
    int32* const values[19] = {
        &record.m_Antialiasing,  &record.m_Water,           &record.m_Reflection,      &record.m_Refraction,
        &record.m_Shadows,       &record.m_Force,           &record.m_Terrain,         &record.m_TextureManager,
        &record.m_Lighting,      &record.m_Borderline,      &record.m_Scattering,      &record.m_PostEffects,
        &record.m_NormalMapping, &record.m_ParallaxMapping, &record.m_Anisotropic,     &record.m_AlphaToCoverage,
        &record.m_Influence,     &record.m_Cloth,           &record.m_Effects,
    };
    const std::vector<int32>& current = m_Presets[kCurrentColumn];
    for (int32 k = 0; k < 19; ++k) {
        *values[k] = current[kRenderQualityOrder[k]];
    }
    // These three come from their own integer keys, so choosing a preset does not change them.
    record.m_Cloud = m_RE_Cloud;
    record.m_FramebufferRefraction = m_RE_Framebuffer_Refraction;
    record.m_TerrainRenderMode = m_RE_TerrainRenderMode;
    record.m_ObjectLOD = current[kObjectLODIndex];
    record.m_Value = -1;
    // The same distances the constructor sets; a change here has to be made there as well, or a
    // default record and a filled one differ.
    const float distances[3] = {60.0f, 40.0f, 30.0f};
    for (int32 k = 0; k < 3; ++k) {
        record.m_Distances[k] = distances[k];
        record.m_DistancesSquared[k] = distances[k] * distances[k];
    }
}
