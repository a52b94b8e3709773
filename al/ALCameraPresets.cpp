// The camera presets and the unit-scaling values of the quality record,
// kept by the layer and read from (or written to) the camera presets file.

#include "al/ALImplementation.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

namespace
{
constexpr uint32 kReadFlags = 0x8003;
constexpr uint32 kWriteFlags = 0x4002;
constexpr int32 kOptional = CInOut::OPTIONAL;

// Words 30-33 of the quality record, by their file names.
struct SUnitScaling
{
    // A field's name in the presets file; both directions look it up through this table.
    const char* m_Name;
    // Index into m_Floats, not a word number: word 32 is float 32 - 24 = 8.
    int32 m_Float;
};
// The floats start at word 24; the file writes them in this order.
constexpr SUnitScaling kUnitScaling[4] = {
    {"UnitScaling_Distance0", 32 - 24},
    {"UnitScaling_Scale0", 30 - 24},
    {"UnitScaling_Distance1", 33 - 24},
    {"UnitScaling_Scale1", 31 - 24},
};

// Serves both directions, so field names and order are the same for reading and writing.
void SerializePreset(CInOut& archive, CZQString& name, SCameraPreset& preset)
{
    archive.SerializeFloat("m_CamDistance", preset.m_Distance, kOptional);
    archive.SerializeFloat("m_CamAngle", preset.m_Angle, kOptional);
    archive.SerializeFloat("m_FogFactor", preset.m_FogFactor, kOptional);
    archive.SerializeString("m_Name", name, kOptional);
}
} // namespace

// Reading merges into the map: a name found in the file replaces its entry, the other entries
// stay. Each false return comes before the map or the quality record is touched.
bool CALImplementation::SerializeCameraPresets(const char* path, bool write)
{
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, write ? kWriteFlags : kReadFlags))
        return false;
    CInOut archive;
    if (!archive.Open(&file, !write, true, false))
        return false;
    if (write) {
        archive.BeginElement("camera");
        for (const auto& [key, value] : m_CameraPresets) {
            // Map keys are const, and SerializePreset takes references it may write through, so it
            // gets copies.
            CZQString name = key;
            SCameraPreset preset = value;
            archive.BeginElement("camera");
            SerializePreset(archive, name, preset);
            archive.EndElement("camera");
        }
        for (const SUnitScaling& word : kUnitScaling)
            archive.SerializeFloat(word.m_Name, m_RenderQuality.m_Floats[word.m_Float]);
        archive.EndElement("camera");
        return true;
    }
    if (archive.EndsInsideElement() || !archive.HasElement("camera") || !archive.BeginElement("camera"))
        return false;
    // Each preset is a child with the outer element's own name; of two with the same name the
    // later one wins.
    archive.ForEachChild([&](const CZQString& child) {
        if (child == "camera") {
            CZQString name;
            SCameraPreset preset;
            SerializePreset(archive, name, preset);
            m_CameraPresets[name] = preset;
        }
        return true;
    });
    // Read before EndElement, because the scalings lie directly in the outer element, beside the
    // presets.
    for (const SUnitScaling& word : kUnitScaling)
        archive.SerializeFloat(word.m_Name, m_RenderQuality.m_Floats[word.m_Float], kOptional);
    archive.EndElement("camera");
    // The scalings just read are part of the quality record, so it counts as changed; writing
    // leaves the mark alone.
    m_QualityChanged = true;
    return true;
}

// When the name is unknown, out keeps what the caller had in it.
bool CALImplementation::GetCameraPreset(const CZQString& name, SCameraPreset& out) const
{
    const auto found = m_CameraPresets.find(name);
    if (found == m_CameraPresets.end())
        return false;
    out = found->second;
    return true;
}

// Adds or replaces; the reference returned is to the map's entry, not to the argument.
const SCameraPreset& CALImplementation::SetCameraPreset(const CZQString& name, const SCameraPreset& preset)
{
    return m_CameraPresets[name] = preset;
}
