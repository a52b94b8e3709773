#include "al/ALEnvironment.h"

#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/files/EngineFile.h"
#include "engine/services/MemoryLog.h"

#include <cmath>
#include <utility>

namespace
{
enum ESettingsFile : int32 { FILE_AMBIENT, FILE_SURF, FILE_LAKE, FILE_RIVER, FILE_SANDBANK, FILE_FOGBANK };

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
    table.clear();
    if (!ar.BeginElement(root))
        return;
    ar.ForEachChild([&](const CZQString& name) {
        if (name != entry)
            return true;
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
    if (!ar.Open(&file, true, false, false))
        return false;
    read(ar);
    return true;
}
} // namespace

SAmbientSetting::SAmbientSetting()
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

void CALEnvironment::ReadAmbientMapSettings(CInOut& ar)
{
    m_AmbientSettings.clear();
    if (!ar.BeginElement("AmbientMap"))
        return;
    if (ar.HasElement("Settings") && ar.BeginElement("Settings")) {
        ar.ForEachChild([&](const CZQString& name) {
            // The powers start at 1.0 for every setting.
            SAmbientSetting s;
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
            m_AmbientSettings[name.GetString()] = s;
            return true;
        });
        ar.EndElement("Settings");
    }
    ar.EndElement("AmbientMap");
}

void CALEnvironment::ReadSurfSettings(CInOut& ar)
{
    static const char* const kKeys[10] = {"MinWaveWidth",   "MaxWaveWidth",    "MinWaveLength",     "MaxWaveLength",
                                          "MinWaveLifeTime", "MaxWaveLifeTime", nullptr,             "Seed",
                                          "MinWaveSpawnDelay", "MaxWaveSpawnDelay"};
    bool missingLogged = false;
    ReadTable(ar, "SurfSettings", "SurfSetting", m_SurfSettings, [&](SSurfSetting& s) {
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
    ReadTable(ar, "LakeSettings", "LakeSetting", m_LakeSettings, [&](SLakeSetting& s) {
        ReadColor(ar, "Color", s.m_Color);
        ReadFloat(ar, "MaxDepth", s.m_MaxDepth);
    });
}

void CALEnvironment::ReadRiverSettings(CInOut& ar)
{
    ReadTable(ar, "RiverSettings", "RiverSetting", m_RiverSettings,
              [&](SRiverSetting& s) { ReadColor(ar, "Color", s.m_Color); });
}

void CALEnvironment::ReadSandbankSettings(CInOut& ar)
{
    ReadTable(ar, "SandbankSettings", "SandbankSetting", m_SandbankSettings, [&](SSandbankSetting& s) {
        ReadFloat(ar, "Velocity", s.m_Velocity);
        ReadFloat(ar, "Density", s.m_Density);
    });
}

void CALEnvironment::ReadFogbankSettings(CInOut& ar)
{
    ReadTable(ar, "FogbankSettings", "FogbankSetting", m_FogbankSettings, [&](SFogbankSetting& s) {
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

bool CALEnvironment::LoadAmbientMapSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_AMBIENT];
    return LoadFile(fileName, [this](CInOut& ar) { ReadAmbientMapSettings(ar); });
}

bool CALEnvironment::LoadSurfSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_SURF];
    return LoadFile(fileName, [this](CInOut& ar) { ReadSurfSettings(ar); });
}

bool CALEnvironment::LoadLakeSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_LAKE];
    return LoadFile(fileName, [this](CInOut& ar) { ReadLakeSettings(ar); });
}

bool CALEnvironment::LoadRiverSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_RIVER];
    return LoadFile(fileName, [this](CInOut& ar) { ReadRiverSettings(ar); });
}

bool CALEnvironment::LoadSandbankSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_SANDBANK];
    return LoadFile(fileName, [this](CInOut& ar) { ReadSandbankSettings(ar); });
}

bool CALEnvironment::LoadFogbankSettings(const char* fileName)
{
    ++m_LoadCounts[FILE_FOGBANK];
    return LoadFile(fileName, [this](CInOut& ar) { ReadFogbankSettings(ar); });
}

int32 CALEnvironment::Add(SFeature feature)
{
    const int32 id = m_NextID++;
    m_Features[id] = std::move(feature);
    return id;
}

int32 CALEnvironment::AddAmbientArea(int32 kind, const CZQString& setting, const float position[3], float inner,
                                     float outer, float third)
{
    if (!m_AmbientSettings.contains(setting.GetString()))
        return -1;
    SFeature feature;
    feature.m_Kind = FEATURE_AMBIENT_AREA;
    feature.m_IslandID = kind;
    feature.m_Setting = setting;
    feature.m_Values.assign(position, position + 3);
    feature.m_Extra[0] = inner;
    feature.m_Extra[1] = outer;
    feature.m_Extra[2] = third;
    return Add(std::move(feature));
}

int32 CALEnvironment::AddSurfLine(int32 islandID, const CZQString& setting, int32 count, std::vector<float> points)
{
    return Add(SFeature {FEATURE_SURF_LINE, islandID, setting, count, std::move(points)});
}

void CALEnvironment::UpdateSurfLine(int32 id, const CZQString& setting, int32 count, std::vector<float> points)
{
    const auto found = m_Features.find(id);
    if (found == m_Features.end())
        return;
    found->second.m_Setting = setting;
    found->second.m_PointCount = count;
    found->second.m_Values = std::move(points);
    ++m_UpdateCount;
}

int32 CALEnvironment::AddLake(const CZQString& setting, float waterHeight, int32 count, std::vector<float> points)
{
    SFeature feature {FEATURE_LAKE, -1, setting, count, std::move(points)};
    feature.m_Extra[0] = waterHeight;
    return Add(std::move(feature));
}

int32 CALEnvironment::AddRiver(const CZQString& setting, int32 count, std::vector<float> points)
{
    return Add(SFeature {FEATURE_RIVER, -1, setting, count, std::move(points)});
}

int32 CALEnvironment::AddSandbank(int32 islandID, const CZQString& setting, int32 count, std::vector<float> points)
{
    return Add(SFeature {FEATURE_SANDBANK, islandID, setting, count, std::move(points)});
}

int32 CALEnvironment::AddFogbank(int32 islandID, const CZQString& setting, const RECT& rect)
{
    SFeature feature {FEATURE_FOGBANK, islandID, setting, 0, {}};
    feature.m_Rect = rect;
    return Add(std::move(feature));
}

int32 CALEnvironment::AddTerrainNormalSpline(int32 count, std::vector<float> points)
{
    return Add(SFeature {FEATURE_TERRAIN_NORMAL_SPLINE, -1, CZQString(), count, std::move(points)});
}
