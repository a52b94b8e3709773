/*
 * Loads the environment tables from XML and turns requests for areas, water, banks, fog and
 * terrain drawings into render commands. A request is stored in a back queue (index 0) under a
 * handle, with its settings copied in at that moment. SwapQueues moves the back queues to the
 * front ones (index 1), and ApplyQueuedCommands then writes the front ones to the layer's writer
 * queue. Render IDs are made only in that last step, so a handle has none before it. The texture
 * setters and the water and shadow switches go around the queues and act on the layer at once.
 */
#include "al/ALEnvironment.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/files/EngineFile.h"
#include "engine/services/MemoryLog.h"

#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace
{
// Indexes into m_LoadCounts, one slot for each settings file.
enum ESettingsFile : int32 { FILE_AMBIENT, FILE_SURF, FILE_LAKE, FILE_RIVER, FILE_SANDBANK, FILE_FOGBANK };

// The search starts at the reader's current node, so the Read helpers below must be called while
// the element that holds the wanted key is the current one. Without a current node the result is
// null and the caller's value stays as it is.
CXMLNode* Child(CInOut& ar, const char* name)
{
    CXMLNode* node = ar.GetCurrentNode();
    return node ? node->FindChild(name) : nullptr;
}

// Compound keys: a missing element keeps the value.
void ReadColor(CInOut& ar, const char* name, float* rgba)
{
    if (CXMLNode* node = Child(ar, name))
        ar.SerializeColor(node, rgba);
}

void ReadVector2(CInOut& ar, const char* name, float* xy)
{
    if (CXMLNode* node = Child(ar, name))
        ar.SerializeFloatVector2(node, xy);
}

void ReadVector3(CInOut& ar, const char* name, float* xyz)
{
    if (CXMLNode* node = Child(ar, name))
        ar.SerializeFloatVector3(node, xyz);
}

// The quaternion reader serves here for four plain floats, such as Wind.
void ReadVector4(CInOut& ar, const char* name, float* xyzw)
{
    if (CXMLNode* node = Child(ar, name))
        ar.SerializeQuaternion(node, xyzw);
}

void ReadFloat(CInOut& ar, const char* name, float& value) { ar.SerializeFloat(name, value, CInOut::OPTIONAL); }

// A named table of entries "entry" under the root: each from the defaults,
// stored under its "Name", a later one replacing an earlier one.
template <class TRecord, class TRead>
void ReadTable(CInOut& ar, const char* root, const char* entry, std::map<std::string, TRecord>& table, TRead&& read)
{
    // The table is emptied before the root is looked for, so a file that parses but lacks the root
    // leaves an empty table, not the old one.
    table.clear();
    if (!ar.BeginElement(root))
        return;
    ar.ForEachChild([&](const CZQString& name) {
        if (name != entry)
            return true;
        // A new record for each entry, so that a key missing here cannot take over a value read
        // for the entry before it.
        TRecord record;
        CZQString key;
        ar.SerializeString("Name", key, CInOut::OPTIONAL);
        read(record);
        table[key.GetString()] = record;
        return true;
    });
    ar.EndElement(root);
}

// Opens the file as XML text; false when it cannot be opened or parsed.
template <class TRead>
bool LoadFile(const char* fileName, TRead&& read)
{
    CEngineFile file;
    if (!fileName || !file.OpenA(fileName, ENGINEFILE_READ))
        return false;
    CInOut ar;
    // The callback does the clearing of the table, so a file that fails to open or parse leaves
    // the table of the last load untouched. The Load methods below do not pass this result on.
    if (!ar.Open(&file, true, false, false))
        return false;
    read(ar);
    return true;
}
} // namespace

// The default light direction is stored as a unit vector. The length is sqrt(0.01 + 4 + 1.69),
// about 2.387, which gives roughly (-0.042, -0.838, 0.545). A LightDirection read from the file
// replaces it as written, without being normalised here.
AmbientSettings::AmbientSettings()
{
    const float x = -0.1f;
    const float y = -2.0f;
    const float z = 1.3f;
    const float length = std::sqrt(x * x + y * y + z * z);
    m_LightDirection[0] = x / length;
    m_LightDirection[1] = y / length;
    m_LightDirection[2] = z / length;
}

bool GlobalArea::Serialize(CInOut& ar)
{
    ar.SerializeString("Name", m_Name, CInOut::OPTIONAL);
    // ReadVector2 acts only on an element that already exists, which suits reading, where a
    // missing Position keeps the old value. Writing has to create the element itself and puts x
    // and y below it.
    if (ar.IsReading())
        ReadVector2(ar, "Position", m_Position);
    else if (ar.BeginElement("Position")) {
        ar.SerializeFloat("x", m_Position[0]);
        ar.SerializeFloat("y", m_Position[1]);
        ar.EndElement("Position");
    }
    ar.SerializeString("Setting", m_Setting, CInOut::OPTIONAL);
    return true;
}

// ReadTable does not fit here because the settings sit one level deeper, under Settings, and are
// keyed by their element name instead of a Name value. As there, the table is emptied first, and a
// file without AmbientMap leaves it empty.
void CALEnvironment::ReadAmbientSettings(CInOut& ar)
{
    m_AmbientSettings.clear();
    if (!ar.BeginElement("AmbientMap"))
        return;
    if (ar.HasElement("Settings") && ar.BeginElement("Settings")) {
        ar.ForEachChild([&](const CZQString& name) {
            // The powers start at 1.0 for every setting.
            AmbientSettings s;
            ReadColor(ar, "AmbientColor", s.m_AmbientColor);
            ReadColor(ar, "DiffuseColor", s.m_DiffuseColor);
            ReadColor(ar, "OceanWaterColor", s.m_OceanWaterColor);
            ReadColor(ar, "LakeWaterColor", s.m_LakeWaterColor);
            ReadColor(ar, "MoodColor", s.m_MoodColor);
            ReadColor(ar, "FogHorizonColor", s.m_FogHorizonColor);
            ReadColor(ar, "FogZenithColor", s.m_FogZenithColor);
            ReadVector4(ar, "Wind", s.m_Wind);
            ReadFloat(ar, "AmbientColorPower", s.m_AmbientColorPower);
            ReadFloat(ar, "DiffuseColorPower", s.m_DiffuseColorPower);
            ReadFloat(ar, "OceanWaterColorPower", s.m_OceanWaterColorPower);
            ReadFloat(ar, "LakeWaterColorPower", s.m_LakeWaterColorPower);
            ReadFloat(ar, "MoodColorPower", s.m_MoodColorPower);
            ReadFloat(ar, "SunColorPower", s.m_SunColorPower);
            // The nested groups are optional. Each BeginElement that succeeds needs its
            // EndElement, or the keys read after the group would be looked up inside it.
            if (ar.HasElement("WaterDescription") && ar.BeginElement("WaterDescription")) {
                ReadVector2(ar, "WaveLength", s.m_WaveLength);
                ReadVector2(ar, "WaveHeight", s.m_WaveHeight);
                ReadVector2(ar, "WaveSpeed0", s.m_WaveSpeed0);
                ReadVector2(ar, "WaveSpeed1", s.m_WaveSpeed1);
                ReadFloat(ar, "Choppiness", s.m_Choppiness);
                ReadFloat(ar, "MaxWaterDepth", s.m_MaxWaterDepth);
                ar.EndElement("WaterDescription");
            }
            if (ar.HasElement("Atmosphere") && ar.BeginElement("Atmosphere")) {
                ReadFloat(ar, "Density", s.m_AtmosphereDensity);
                ReadFloat(ar, "Turbidity", s.m_Turbidity);
                ReadFloat(ar, "g", s.m_G);
                ReadFloat(ar, "ScatterStart", s.m_ScatterStart);
                ReadColor(ar, "SunColor", s.m_SunColor);
                ar.EndElement("Atmosphere");
            }
            ReadFloat(ar, "BlurStrength", s.m_BlurStrength);
            ReadVector3(ar, "LightDirection", s.m_LightDirection);
            ReadFloat(ar, "CamYRotOffset", s.m_CamYRotOffset);
            // A setting whose element name occurs twice keeps the later values as a whole; the two
            // are not merged.
            m_AmbientSettings[name.GetString()] = s;
            return true;
        });
        ar.EndElement("Settings");
    }
    ar.EndElement("AmbientMap");
}

void CALEnvironment::ReadSurfSettings(CInOut& ar)
{
    // The position of a key is its index in m_Values, and the array is later sent as raw bytes, so
    // the order must not change. The null at index 6 holds the place of a value that is not read
    // from the file.
    static const char* const kKeys[10] = {"MinWaveWidth",   "MaxWaveWidth",    "MinWaveLength",     "MaxWaveLength",
                                          "MinWaveLifeTime", "MaxWaveLifeTime", nullptr,             "Seed",
                                          "MinWaveSpawnDelay", "MaxWaveSpawnDelay"};
    // Declared outside the entry callback, so one load logs at most one line however many entries
    // and keys are incomplete.
    bool missingLogged = false;
    ReadTable(ar, "SurfSettings", "SurfSetting", m_SurfSettings, [&](SurfSetting& s) {
        for (int32 i = 0; i < 10; ++i) {
            if (!kKeys[i])
                continue;
            // The keys without a default read as 0 when missing; the entry is kept.
            if (ar.HasElement(kKeys[i])) {
                ar.SerializeFloat(kKeys[i], s.m_Values[i]);
            } else if (!missingLogged) {
                CMemoryLog::Instance().LogFootprint("SurfSettings: a surf setting lacks a key, read as 0", false);
                missingLogged = true;
            }
        }
        ar.SerializeInt("Type", s.m_Type, CInOut::OPTIONAL);
    });
}

void CALEnvironment::ReadLakeSettings(CInOut& ar)
{
    ReadTable(ar, "LakeSettings", "LakeSetting", m_LakeSettings, [&](LakeSetting& s) {
        ReadColor(ar, "Color", s.m_Color);
        ReadFloat(ar, "MaxDepth", s.m_MaxDepth);
    });
}

void CALEnvironment::ReadRiverSettings(CInOut& ar)
{
    ReadTable(ar, "RiverSettings", "RiverSetting", m_RiverSettings,
              [&](RiverSetting& s) { ReadColor(ar, "Color", s.m_Color); });
}

void CALEnvironment::ReadSandbankSettings(CInOut& ar)
{
    ReadTable(ar, "SandbankSettings", "SandbankSetting", m_SandbankSettings, [&](SandbankSetting& s) {
        ReadFloat(ar, "Velocity", s.m_Velocity);
        ReadFloat(ar, "Density", s.m_Density);
    });
}

void CALEnvironment::ReadFogbankSettings(CInOut& ar)
{
    ReadTable(ar, "FogbankSettings", "FogbankSetting", m_FogbankSettings, [&](FogbankSetting& s) {
        ReadColor(ar, "Color", s.m_Color);
        ReadFloat(ar, "Density", s.m_Density);
        ReadFloat(ar, "LifetimeMin", s.m_Lifetime[0]);
        ReadFloat(ar, "LifetimeMax", s.m_Lifetime[1]);
        ReadFloat(ar, "VelocityMin", s.m_Velocity[0]);
        ReadFloat(ar, "VelocityMax", s.m_Velocity[1]);
        ReadFloat(ar, "SizeMin", s.m_Size[0]);
        ReadFloat(ar, "SizeMax", s.m_Size[1]);
        ReadFloat(ar, "DeflectionMin", s.m_Deflection[0]);
        ReadFloat(ar, "DeflectionMax", s.m_Deflection[1]);
    });
}

// The count goes up before the file is opened, so it counts load attempts, failed ones included.
// The other Load methods do the same. Areas already queued hold their own copy of the settings and
// do not change with a reload.
void CALEnvironment::LoadAmbientSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_AMBIENT];
    LoadFile(fileName, [this](CInOut& ar) { ReadAmbientSettings(ar); });
}

void CALEnvironment::LoadSurfSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_SURF];
    LoadFile(fileName, [this](CInOut& ar) { ReadSurfSettings(ar); });
}

void CALEnvironment::LoadLakeSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_LAKE];
    LoadFile(fileName, [this](CInOut& ar) { ReadLakeSettings(ar); });
}

void CALEnvironment::LoadRiverSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_RIVER];
    LoadFile(fileName, [this](CInOut& ar) { ReadRiverSettings(ar); });
}

void CALEnvironment::LoadSandbankSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_SANDBANK];
    LoadFile(fileName, [this](CInOut& ar) { ReadSandbankSettings(ar); });
}

void CALEnvironment::LoadFogbankSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_FOGBANK];
    LoadFile(fileName, [this](CInOut& ar) { ReadFogbankSettings(ar); });
}

// The layer may be null: the switches, the texture setters and ApplyQueuedCommands test it before
// use. The handles given out here are a number range of their own, apart from the render IDs,
// which come from the layer's ID manager.
CALEnvironment::CALEnvironment(CALImplementation* layer) : m_Layer(layer)
{
    // 500 first, then downwards.
    m_Handles.Reset(500);
}

namespace
{
// A key the table lacks gets an all-default record.
template <class TRecord>
const TRecord& Lookup(std::map<std::string, TRecord>& table, const CZQString& key)
{
    // The index operator inserts the default record under the unknown key, so a lookup can grow
    // the table. A null key counts as the empty text. The reference stays valid while other keys
    // are inserted, as std::map does not move its elements, but not after a reload clears the
    // table.
    return table[key.GetString() ? key.GetString() : ""];
}

template <class TRecord>
std::vector<uint8> Bytes(const TRecord& record)
{
    const uint8* bytes = reinterpret_cast<const uint8*>(&record);
    return std::vector<uint8>(bytes, bytes + sizeof(record));
}

// The settings as an area carries them: every colour times its power.
void ScaledSettings(const AmbientSettings& settings, uint8 (&out)[220])
{
    // The work is done on a copy, so the queued settings keep their unscaled colours. All four
    // components are multiplied, the fourth included, and nothing is clamped: 0.8 at a power of
    // 2.0 goes out as 1.6. The two fog colours have no power and pass unchanged.
    AmbientSettings scaled = settings;
    auto scale = [](float (&colour)[4], float power) {
        for (float& component : colour)
            component *= power;
    };
    scale(scaled.m_AmbientColor, settings.m_AmbientColorPower);
    scale(scaled.m_DiffuseColor, settings.m_DiffuseColorPower);
    scale(scaled.m_OceanWaterColor, settings.m_OceanWaterColorPower);
    scale(scaled.m_LakeWaterColor, settings.m_LakeWaterColorPower);
    scale(scaled.m_MoodColor, settings.m_MoodColorPower);
    scale(scaled.m_SunColor, settings.m_SunColorPower);
    // Takes the first 220 bytes of the record as they lie in memory. The order and size of the
    // members of AmbientSettings are therefore part of the command's layout, and a member moved or
    // inserted there changes what is sent.
    std::memcpy(out, &scaled, sizeof(out));
}

// Bits of the layer's render-skip mask.
constexpr uint32 kSkipWater = 0x2;
constexpr uint32 kSkipShadow = 0x8;
constexpr uint32 kSkipUndiscovered = 0x100;
} // namespace

// The handle is returned at once, while the render side learns of the area only after SwapQueues
// and ApplyQueuedCommands. Updates and removals queued in between are still correct, because the
// records are applied in the order they were added.
int32 CALEnvironment::AddAmbientArea(int32 kind, const AmbientSettings& settings, const int32 position[3],
                                     const float shape[3])
{
    SAmbientRecord record;
    record.m_Kind = KIND_CREATE;
    record.m_Handle = NewHandle();
    record.m_AreaKind = kind;
    record.m_Settings = settings;
    std::memcpy(record.m_Position, position, sizeof(record.m_Position));
    std::memcpy(record.m_Shape, shape, sizeof(record.m_Shape));
    m_AmbientQueue[0].push_back(record);
    return record.m_Handle;
}

int32 CALEnvironment::AddAmbientAreaByName(int32 kind, const CZQString& key, const int32 position[3],
                                           const float shape[3])
{
    // Uses find and not Lookup: an unknown key adds no area, gives -1 and leaves the table as it
    // is.
    const auto found = m_AmbientSettings.find(key.GetString() ? key.GetString() : "");
    if (found == m_AmbientSettings.end())
        return -1;
    return AddAmbientArea(kind, found->second, position, shape);
}

// Only the handle and the settings are filled in, since an update changes neither the kind nor the
// place nor the shape of an area.
void CALEnvironment::UpdateAmbientArea(int32 handle, const AmbientSettings& settings)
{
    SAmbientRecord record;
    record.m_Kind = KIND_UPDATE;
    record.m_Handle = handle;
    record.m_Settings = settings;
    m_AmbientQueue[0].push_back(record);
}

void CALEnvironment::RemoveAmbientArea(int32 handle)
{
    SAmbientRecord record;
    record.m_Kind = KIND_REMOVE;
    record.m_Handle = handle;
    m_AmbientQueue[0].push_back(record);
    // The handle is released before the removal has been applied. Should it be given out again at
    // once, the new create stands behind this removal in the same queue, so the old render ID is
    // taken out of the map before the new one goes in.
    m_Handles.ReleaseID(handle);
}

// Shared by all features except ambient areas. The header bytes are copied into the record, so
// callers may pass a local or a reference into a settings table; with 0 bytes the header may be
// null. What value and header mean depends on the feature and is settled in ApplyFeatures. Returns
// the handle it was given, so that the create methods can pass it on.
int32 CALEnvironment::Queue(EFeature feature, int32 kind, int32 handle, int32 value, const void* header,
                            uint32 headerBytes, int32 count, std::vector<float> points)
{
    SFeatureRecord record;
    record.m_Kind = kind;
    record.m_Handle = handle;
    record.m_Value = value;
    const uint8* bytes = static_cast<const uint8*>(header);
    if (headerBytes)
        record.m_Header.assign(bytes, bytes + headerBytes);
    record.m_Count = count;
    record.m_Points = std::move(points);
    m_FeatureQueues[feature][0].push_back(std::move(record));
    return handle;
}

int32 CALEnvironment::CreateLake(const CZQString& key, float waterHeight, int32 count, std::vector<float> points)
{
    // A copy, because the water height belongs to this one lake and must not be written into the
    // shared table entry.
    LakeSetting lake = Lookup(m_LakeSettings, key);
    lake.m_Unset[1] = waterHeight;
    return Queue(FEATURE_LAKE, KIND_CREATE, NewHandle(), 0, &lake, sizeof(lake), count, std::move(points));
}

void CALEnvironment::UpdateLake(int32 handle, const CZQString& key, float waterHeight, int32 count,
                                std::vector<float> points)
{
    // An update sends the whole header again, so the water height has to be given each time even
    // if only the points changed.
    LakeSetting lake = Lookup(m_LakeSettings, key);
    lake.m_Unset[1] = waterHeight;
    Queue(FEATURE_LAKE, KIND_UPDATE, handle, 0, &lake, sizeof(lake), count, std::move(points));
}

void CALEnvironment::RemoveLake(int32 handle)
{
    // When a removal is applied only its handle is read, so the content of this header has no
    // effect on the command.
    const LakeSetting neutral;
    Queue(FEATURE_LAKE, KIND_REMOVE, handle, 0, &neutral, sizeof(neutral), 0, {});
}

int32 CALEnvironment::CreateRiver(const CZQString& key, int32 count, std::vector<float> points)
{
    const RiverSetting& river = Lookup(m_RiverSettings, key);
    return Queue(FEATURE_RIVER, KIND_CREATE, NewHandle(), 0, &river, sizeof(river), count, std::move(points));
}

void CALEnvironment::UpdateRiver(int32 handle, const CZQString& key, int32 count, std::vector<float> points)
{
    const RiverSetting& river = Lookup(m_RiverSettings, key);
    Queue(FEATURE_RIVER, KIND_UPDATE, handle, 0, &river, sizeof(river), count, std::move(points));
}

void CALEnvironment::RemoveRiver(int32 handle)
{
    Queue(FEATURE_RIVER, KIND_REMOVE, handle, 0, nullptr, 0, 0, {});
}

int32 CALEnvironment::CreateSurfLine(int32 coastKey, const CZQString& key, int32 count, std::vector<float> points)
{
    const SurfSetting& surf = Lookup(m_SurfSettings, key);
    // The coast key travels as the record's value and is sent only with the create; UpdateSurfLine
    // passes 0 there, and the update command has no field for it.
    return Queue(FEATURE_SURF_LINE, KIND_CREATE, NewHandle(), coastKey, &surf, sizeof(surf), count, std::move(points));
}

void CALEnvironment::UpdateSurfLine(int32 handle, const CZQString& key, int32 count, std::vector<float> points)
{
    const SurfSetting& surf = Lookup(m_SurfSettings, key);
    Queue(FEATURE_SURF_LINE, KIND_UPDATE, handle, 0, &surf, sizeof(surf), count, std::move(points));
}

void CALEnvironment::RemoveSurfLine(int32 handle)
{
    Queue(FEATURE_SURF_LINE, KIND_REMOVE, handle, 0, nullptr, 0, 0, {});
    // Early release as in RemoveAmbientArea. It relies on the same order: a later create with this
    // handle is applied after the removal.
    m_Handles.ReleaseID(handle);
}

int32 CALEnvironment::CreateSandbank(int32 value, const CZQString& key, int32 count, std::vector<float> points)
{
    const SandbankSetting& sandbank = Lookup(m_SandbankSettings, key);
    return Queue(FEATURE_SANDBANK, KIND_CREATE, NewHandle(), value, &sandbank, sizeof(sandbank), count,
                 std::move(points));
}

// This is queued as a sandbank update, but it addresses no single sandbank, hence the handle 0. It
// shares the sandbank queue and so keeps its order relative to creates and removals there.
void CALEnvironment::SetSandbankParameters(int32 x, int32 z, int32 value, bool flag)
{
    // Two floats of the place, the value as a float, the flag byte.
    uint8 parameters[13] = {};
    // Three floats fill bytes 0 to 11 and the flag is byte 12, 13 bytes in all. ApplyFeatures
    // takes them apart at the same offsets.
    const float floats[3] = {static_cast<float>(x), static_cast<float>(z), static_cast<float>(value)};
    std::memcpy(parameters, floats, sizeof(floats));
    parameters[12] = flag ? 1 : 0;
    Queue(FEATURE_SANDBANK, KIND_UPDATE, 0, 0, parameters, sizeof(parameters), 0, {});
}

void CALEnvironment::RemoveSandbank(int32 handle)
{
    Queue(FEATURE_SANDBANK, KIND_REMOVE, handle, 0, nullptr, 0, 0, {});
}

int32 CALEnvironment::CreateFogbank(int32 value, const CZQString& key, const RECT& placement)
{
    // The placement first, then the setting.
    const FogbankSetting& fogbank = Lookup(m_FogbankSettings, key);
    const int32 words[4] = {placement.left, placement.top, placement.right, placement.bottom};
    // The placement takes bytes 0 to 15 and the setting starts at 16. ApplyFeatures splits the
    // header at the same place, so both must change together.
    uint8 header[16 + sizeof(FogbankSetting)];
    std::memcpy(header, words, sizeof(words));
    std::memcpy(header + 16, &fogbank, sizeof(fogbank));
    return Queue(FEATURE_FOGBANK, KIND_CREATE, NewHandle(), value, header, sizeof(header), 0, {});
}

void CALEnvironment::RemoveFogbank(int32 handle)
{
    Queue(FEATURE_FOGBANK, KIND_REMOVE, handle, 0, nullptr, 0, 0, {});
}

int32 CALEnvironment::CreateTerrainArea(int32 count, std::vector<float> points)
{
    return Queue(FEATURE_TERRAIN_AREA, KIND_CREATE, NewHandle(), 0, nullptr, 0, count, std::move(points));
}

void CALEnvironment::RemoveTerrainArea(int32 handle)
{
    Queue(FEATURE_TERRAIN_AREA, KIND_REMOVE, handle, 0, nullptr, 0, 0, {});
}

void CALEnvironment::RevealArea(const RECT& tiles)
{
    m_Reveals[0].push_back(tiles);
}

// Drops the reveals still waiting in the back queue, since they came before the reset. Those added
// afterwards are kept and go out together with it. The reveals already in the front queue are
// dropped by the next SwapQueues.
void CALEnvironment::ResetRevealedAreas()
{
    m_RevealResetRequested = true;
    m_Reveals[0].clear();
}

void CALEnvironment::SetPostEffectSequence(const CZQString& name, bool on)
{
    m_PostEffects[0].push_back(SPostEffectSwitch {name, on});
}

// The line is drawn from the first points towards the second ones as time passes from the start
// time; the blend is worked out when the line is written. It lasts for one hand-over, so a line
// that should stay visible must be added again for each.
void CALEnvironment::AddTerrainLine(const float colour[4], const float style[3], int32 count, std::vector<float> first,
                                    const CZQString& texture, std::vector<float> second, int32 startTime)
{
    STerrainLine line;
    line.m_StartTime = startTime;
    // The style block is seven floats, the colour at 0 to 3 and the style at 4 to 6, which makes
    // the 28 bytes that the path command carries.
    std::memcpy(line.m_Style, colour, 4 * sizeof(float));
    std::memcpy(line.m_Style + 4, style, 3 * sizeof(float));
    line.m_Count = count;
    line.m_First = std::move(first);
    line.m_Second = std::move(second);
    line.m_Texture = texture;
    m_TerrainLines[0].push_back(std::move(line));
}

void CALEnvironment::AddTerrainShape(const uint8 (&shape)[32], const CZQString& texture)
{
    STerrainShape record;
    std::memcpy(record.m_Shape, shape, sizeof(shape));
    record.m_Texture = texture;
    m_TerrainShapes[0].push_back(record);
}

// The mask names what is skipped, so enabling clears the bit and disabling sets it. It takes
// effect on the layer at once, without waiting for SwapQueues. SetShadowsEnabled works the same
// way.
void CALEnvironment::SetWaterEnabled(bool enabled)
{
    if (!m_Layer)
        return;
    if (enabled)
        m_Layer->ClearRenderSkipBits(kSkipWater);
    else
        m_Layer->SetRenderSkipBits(kSkipWater);
}

void CALEnvironment::SetShadowsEnabled(bool enabled)
{
    if (!m_Layer)
        return;
    if (enabled)
        m_Layer->ClearRenderSkipBits(kSkipShadow);
    else
        m_Layer->SetRenderSkipBits(kSkipShadow);
}

void CALEnvironment::SetSkyTexture(const char* fileName)
{
    // Written straight to the writer queue, so it comes ahead of requests that are still queued
    // here. Without a layer the queue is null and the writer writes nothing.
    ALCommands::WriteTextCommand(m_Layer ? m_Layer->GetWriterQueue() : nullptr, RC_SET_SKY_TEXTURE, fileName);
}

void CALEnvironment::SetSandDriftTexture(const char* fileName)
{
    ALCommands::WriteTextCommand(m_Layer ? m_Layer->GetWriterQueue() : nullptr, RC_SET_SANDBANK_TEXTURE, fileName);
}

void CALEnvironment::SetFogTexture(const char* fileName)
{
    ALCommands::WriteTextCommand(m_Layer ? m_Layer->GetWriterQueue() : nullptr, RC_SET_FOGBANK_TEXTURE, fileName);
}

// Gives 0 for a feature out of range and for a handle without a render object, which includes one
// whose create has not been applied yet.
int32 CALEnvironment::FindRenderID(EFeature feature, int32 handle) const
{
    if (feature < 0 || feature >= FEATURE_COUNT)
        return 0;
    const auto found = m_RenderIDs[feature].find(handle);
    return found != m_RenderIDs[feature].end() ? found->second : 0;
}

// Must not overlap with ApplyQueuedCommands, which walks the front vectors that are grown and
// cleared here.
void CALEnvironment::SwapQueues()
{
    auto append = [](auto& queues) {
        auto& [back, front] = queues;
        // Appends instead of swapping: if the front queue has not been applied since the last
        // hand-over, its records stay and the new ones follow them. Losing a create or removal
        // would leave the render IDs out of step with the handles.
        front.insert(front.end(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
        back.clear();
    };
    append(m_AmbientQueue);
    for (auto& queues : m_FeatureQueues)
        append(queues);
    // The front reveals are cleared before the append below, so only rectangles added after the
    // reset survive. The request becomes a second flag, which stays set until a reveal command has
    // carried it out.
    if (m_RevealResetRequested) {
        m_RevealResetPending = true;
        m_RevealResetRequested = false;
        m_Reveals[1].clear();
    }
    append(m_Reveals);
    append(m_PostEffects);
    // Lines and shapes live for one frame: the front holds exactly what was
    // added since the last hand-over.
    m_TerrainLines[1].clear();
    m_TerrainLines[1].swap(m_TerrainLines[0]);
    m_TerrainShapes[1].clear();
    append(m_TerrainShapes);
}

// Uses the layer without a test; ApplyQueuedCommands, from which it is reached, returns early when
// there is none.
int32 CALEnvironment::MapNewRenderID(EFeature feature, int32 handle)
{
    const int32 renderID = m_Layer->GetIDManager().GetNewID();
    m_RenderIDs[feature][handle] = renderID;
    return renderID;
}

// Looks up and forgets the render ID in one step, so a second removal of the same handle gets 0.
// Callers still write the command with that 0 but release only an ID other than 0.
int32 CALEnvironment::TakeRenderID(EFeature feature, int32 handle)
{
    const auto found = m_RenderIDs[feature].find(handle);
    if (found == m_RenderIDs[feature].end())
        return 0;
    const int32 renderID = found->second;
    m_RenderIDs[feature].erase(found);
    return renderID;
}

void CALEnvironment::ApplyAmbientAreas(CMessageQueue* queue)
{
    for (const SAmbientRecord& record : m_AmbientQueue[1]) {
        if (record.m_Kind == KIND_CREATE) {
            const int32 renderID = MapNewRenderID(FEATURE_AMBIENT_AREA, record.m_Handle);
            uint8 area[248] = {};
            uint8 scaled[220];
            ScaledSettings(record.m_Settings, scaled);
            // Only x and z of the position are sent; the height at index 1 stays behind. A
            // position of (100, 7, 250) gives 100.0 and 250.0, followed by the three shape values
            // and 1.0.
            const float tail[6] = {static_cast<float>(record.m_Position[0]), static_cast<float>(record.m_Position[2]),
                                   record.m_Shape[0], record.m_Shape[1], record.m_Shape[2], 1.0f};
            // The 248 bytes are the kind at 0, the settings at 4 and the tail at 224: 4 + 220 +
            // 24.
            std::memcpy(area, &record.m_AreaKind, 4);
            std::memcpy(area + 4, scaled, sizeof(scaled));
            // The render side reads the centre as the floats x and z.
            std::memcpy(area + 224, tail, 24);
            ALCommands::WriteAddAmbientArea(queue, renderID, area);
        } else if (record.m_Kind == KIND_REMOVE) {
            const int32 renderID = TakeRenderID(FEATURE_AMBIENT_AREA, record.m_Handle);
            ALCommands::WriteIntCommand(queue, RC_REMOVE_AMBIENT_AREA, renderID);
            if (renderID != 0)
                m_Layer->GetIDManager().ReleaseID(renderID);
        } else {
            uint8 scaled[220];
            ScaledSettings(record.m_Settings, scaled);
            ALCommands::WriteUpdateAmbientArea(queue, FindRenderID(FEATURE_AMBIENT_AREA, record.m_Handle), scaled);
        }
    }
    m_AmbientQueue[1].clear();
}

// Works through one feature's front queue in the order of the requests. Removals are dealt with
// first and leave the loop early, as do the sandbank parameters; what remains is a create or an
// update of one object.
void CALEnvironment::ApplyFeatures(CMessageQueue* queue, EFeature feature)
{
    for (SFeatureRecord& record : m_FeatureQueues[feature][1]) {
        const bool create = record.m_Kind == KIND_CREATE;
        if (record.m_Kind == KIND_REMOVE) {
            const int32 renderID = TakeRenderID(feature, record.m_Handle);
            switch (feature) {
            case FEATURE_LAKE: {
                uint8 block[4];
                std::memcpy(block, &renderID, 4);
                ALCommands::WriteRemoveLake(queue, block);
                break;
            }
            case FEATURE_RIVER: ALCommands::WriteIntCommand(queue, RC_REMOVE_RIVER, renderID); break;
            case FEATURE_SURF_LINE: ALCommands::WriteIntCommand(queue, RC_REMOVE_COAST, renderID); break;
            case FEATURE_SANDBANK: ALCommands::WriteIntCommand(queue, RC_REMOVE_SANDBANK, renderID); break;
            case FEATURE_FOGBANK: ALCommands::WriteIntCommand(queue, RC_REMOVE_FOGBANK, renderID); break;
            case FEATURE_TERRAIN_AREA:
                ALCommands::WriteIntCommand(queue, RC_RELEASE_TERRAIN_OUTLINE, renderID);
                break;
            default: break;
            }
            if (renderID != 0)
                m_Layer->GetIDManager().ReleaseID(renderID);
            continue;
        }
        // The sandbank parameters address no object.
        if (feature == FEATURE_SANDBANK && !create) {
            uint8 place[8];
            std::memcpy(place, record.m_Header.data(), 8);
            int32 value = 0;
            float asFloat = 0.0f;
            std::memcpy(&asFloat, record.m_Header.data() + 8, 4);
            // The writer takes an int32, so the bits of the float are carried over unchanged. A
            // cast would send another bit pattern: 1.0 has to go out as 0x3F800000, not as 1.
            std::memcpy(&value, &asFloat, 4);
            ALCommands::WriteBlockSandbanks(queue, place, value, record.m_Header[12]);
            continue;
        }
        // A create makes the mapping and an update only reads it, so an update for an unknown
        // handle is written with the ID 0.
        const int32 renderID = create ? MapNewRenderID(feature, record.m_Handle) : FindRenderID(feature, record.m_Handle);
        const void* points = record.m_Points.empty() ? nullptr : record.m_Points.data();
        switch (feature) {
        case FEATURE_LAKE: {
            // The header array must not be larger than the setting stored by Queue, or the copy
            // would read past its end. The same holds for the sizes in the other cases.
            uint8 header[32];
            std::memcpy(header, record.m_Header.data(), sizeof(header));
            ALCommands::WriteLake(queue, create ? RC_ADD_LAKE : RC_UPDATE_LAKE, renderID, header, record.m_Count,
                                  points);
            break;
        }
        case FEATURE_RIVER: {
            uint8 header[16];
            std::memcpy(header, record.m_Header.data(), sizeof(header));
            ALCommands::WriteRiver(queue, create ? RC_ADD_RIVER : RC_UPDATE_RIVER, renderID, header, record.m_Count,
                                   points);
            break;
        }
        case FEATURE_SURF_LINE: {
            uint8 header[44];
            std::memcpy(header, record.m_Header.data(), sizeof(header));
            if (create)
                ALCommands::WriteAddCoast(queue, renderID, record.m_Value, header, record.m_Count, points);
            else
                ALCommands::WriteUpdateCoast(queue, renderID, header, record.m_Count, points);
            break;
        }
        case FEATURE_SANDBANK: {
            uint8 header[8];
            std::memcpy(header, record.m_Header.data(), sizeof(header));
            ALCommands::WriteAddSandbank(queue, renderID, record.m_Value, header, record.m_Count, points);
            break;
        }
        case FEATURE_FOGBANK: {
            uint8 placement[16];
            uint8 setting[52];
            std::memcpy(placement, record.m_Header.data(), sizeof(placement));
            std::memcpy(setting, record.m_Header.data() + 16, sizeof(setting));
            ALCommands::WriteAddFogbank(queue, renderID, record.m_Value, placement, setting);
            break;
        }
        case FEATURE_TERRAIN_AREA:
            // The outline command refers to the render ID, so the command that creates it has to
            // be written first.
            ALCommands::WriteIntCommand(queue, RC_CREATE_TERRAIN_OUTLINE, renderID);
            ALCommands::WriteTerrainOutline(queue, renderID, record.m_Count, points);
            break;
        default: break;
        }
    }
    m_FeatureQueues[feature][1].clear();
}

// Each texture name is loaded once: the first use takes a new ID and writes the load command, and
// later uses find the ID in the map. An empty name gives -1, and no command is written. The load
// must stand in the queue ahead of the command that uses the ID, so call this before writing that
// command.
int32 CALEnvironment::TextureID(CMessageQueue* queue, const CZQString& texture)
{
    if (texture.IsEmpty())
        return -1;
    const auto found = m_TextureIDs.find(texture.GetString());
    if (found != m_TextureIDs.end())
        return found->second;
    const int32 id = m_Layer->GetIDManager().GetNewID();
    ALCommands::WriteIdTextCommand(queue, RC_LOAD_TEXTURE, id, texture.GetString());
    m_TextureIDs[texture.GetString()] = id;
    return id;
}

// Writes everything in the front queues and empties them, except the terrain lines, which stay
// until the next SwapQueues. Without a layer it returns at once and the front queues keep their
// records.
void CALEnvironment::ApplyQueuedCommands()
{
    if (!m_Layer)
        return;
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    ApplyAmbientAreas(queue);
    for (EFeature feature : {FEATURE_LAKE, FEATURE_RIVER, FEATURE_SURF_LINE, FEATURE_SANDBANK, FEATURE_FOGBANK,
                             FEATURE_TERRAIN_AREA})
        ApplyFeatures(queue, feature);
    // The on/off state goes in the command's id field as 1 or 0.
    for (const SPostEffectSwitch& effect : m_PostEffects[1])
        ALCommands::WriteIdTextCommand(queue, RC_SET_POST_EFFECT_SEQUENCE, effect.m_On ? 1 : 0,
                                       effect.m_Name.GetString());
    m_PostEffects[1].clear();
    const int32 now = m_Layer->GetGameTime();
    for (const STerrainLine& line : m_TerrainLines[1]) {
        const int32 texture = TextureID(queue, line.m_Texture);
        // A point is two floats. A negative count becomes 0, and the number of floats is held to
        // what was supplied: a count of 3 with only 4 floats gives 4 floats, written below as 2
        // points.
        const size_t floats = static_cast<size_t>(std::max(line.m_Count, 0)) * 2;
        std::vector<float> points(line.m_First.begin(), line.m_First.begin() + std::min(floats, line.m_First.size()));
        // Blends only when there is a second value for every float used; otherwise the first
        // points are drawn as they are. 100 units of game time make up the whole way: after 50
        // units t is 0.5, and a value going from 10 to 20 is written as 15.
        if (line.m_Second.size() >= points.size()) {
            const float t = static_cast<float>(now - line.m_StartTime) * 0.01f;
            for (size_t i = 0; i < points.size(); ++i)
                points[i] += (line.m_Second[i] - points[i]) * t;
        }
        uint8 style[28];
        std::memcpy(style, line.m_Style, sizeof(style));
        ALCommands::WriteTerrainPath(queue, static_cast<int32>(points.size() / 2), points.empty() ? nullptr : points.data(),
                                     style, texture);
    }
    // The texture ID is an argument of the writer call, so it is worked out first and a needed
    // load command lands ahead of the marker.
    for (const STerrainShape& shape : m_TerrainShapes[1])
        ALCommands::WriteTerrainMarker(queue, shape.m_Shape, TextureID(queue, shape.m_Texture));
    m_TerrainShapes[1].clear();
    if (!m_Reveals[1].empty()) {
        std::vector<float> cells;
        for (const RECT& rect : m_Reveals[1]) {
            cells.push_back(static_cast<float>(rect.left));
            cells.push_back(static_cast<float>(rect.top));
            // The command takes a corner and a size instead of two corners: left 10, top 20, right
            // 14, bottom 26 becomes 10, 20, 4, 6.
            cells.push_back(static_cast<float>(rect.right - rect.left));
            cells.push_back(static_cast<float>(rect.bottom - rect.top));
        }
        // The pending reset goes in the id field as 1. It is sent only along with at least one
        // rectangle; until then the flag stays set.
        ALCommands::WriteUndiscovered(queue, m_RevealResetPending ? 1 : 0, static_cast<int32>(m_Reveals[1].size()),
                                      cells.data());
        m_RevealResetPending = false;
        m_Reveals[1].clear();
    }
    // The skip bit is set anew from m_UndiscoveredFog on each call, so a change of that flag
    // reaches the layer here and not earlier.
    if (m_UndiscoveredFog)
        m_Layer->ClearRenderSkipBits(kSkipUndiscovered);
    else
        m_Layer->SetRenderSkipBits(kSkipUndiscovered);
}
