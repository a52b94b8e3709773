/*
 * Reads lights from light files and mirrors them to the render side through commands on the
 * owner's writer queue. LoadLight parses a file into one description, stores it twice, as a
 * current and a base copy, and queues its creation. Later changes touch only the current copy and
 * clear the light's sent bit; FlushChanges then queues an update for the lights so marked. A
 * light's index is its place in several parallel vectors and is what the world and preview groups
 * hold, so indices stay good only until the next Clear.
 */
#include "al/ALLighting.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32 kReadFlags = 0x8003;
constexpr int32 kOptional = CInOut::OPTIONAL;

// Byte offsets of the light record the render side's record names by bytes.
constexpr size_t kPositionOffset = 4;
constexpr size_t kSpecularOffset = 60;
constexpr size_t kThetaOffset = 80;
constexpr size_t kPhiOffset = 84;
constexpr size_t kFalloffOffset = 88;
// SetBoundFlag writes the four bytes from here, 92 to 95, while IsBoundToCamera reads only the
// first of them.
constexpr size_t kBoundOffset = 92;

// The offset counts bytes, not floats, and must be one of the float offsets above; nothing checks
// it.
float* FloatAt(SALLightDescription& light, size_t offset)
{
    return reinterpret_cast<float*>(reinterpret_cast<uint8*>(&light) + offset);
}

// The defaults of a file whose "m_LightInfo" is present: type 1, all else 0.
SALLightDescription PresentDefaults()
{
    SALLightDescription light {};
    light.m_Type = 1;
    return light;
}

// The whole record of a file without "m_LightInfo".
SALLightDescription MissingDefaults()
{
    // The result is a white light at (0, 1, 0) shining straight down; ambient, specular and range
    // keep the zeros of PresentDefaults.
    SALLightDescription light = PresentDefaults();
    const float position[3] = {0.0f, 1.0f, 0.0f};
    CALLighting::SetPosition(light, position);
    light.m_Direction[0] = 0.0f;
    light.m_Direction[1] = -1.0f;
    light.m_Direction[2] = 0.0f;
    for (float& channel : light.m_Diffuse)
        channel = 1.0f;
    *FloatAt(light, kFalloffOffset) = 1.0f;
    light.m_Attenuation0 = 1.0f;
    return light;
}

// When the element is absent the values stay as the caller filled them, so defaults have to be set
// before the call.
void SerializeComponents(CInOut& archive, const char* name, const char* const* keys, int32 count, float* values)
{
    if (!archive.HasElement(name) || !archive.BeginElement(name))
        return;
    for (int32 i = 0; i < count; ++i)
        archive.SerializeFloat(keys[i], values[i], kOptional);
    archive.EndElement(name);
}

void SerializeVector(CInOut& archive, const char* name, float* xyz)
{
    static const char* const kKeys[3] = {"x", "y", "z"};
    SerializeComponents(archive, name, kKeys, 3, xyz);
}

void SerializeColour(CInOut& archive, const char* name, float* rgba)
{
    static const char* const kKeys[4] = {"r", "g", "b", "a"};
    SerializeComponents(archive, name, kKeys, 4, rgba);
}
} // namespace

CALLighting::CALLighting(CALImplementation* owner) : m_Owner(owner) {}

CALLighting::~CALLighting()
{
    Clear();
}

void CALLighting::SetPosition(SALLightDescription& light, const float position[3])
{
    std::memcpy(FloatAt(light, kPositionOffset), position, 3 * sizeof(float));
}

void CALLighting::GetPosition(const SALLightDescription& light, float position[3])
{
    std::memcpy(position, reinterpret_cast<const uint8*>(&light) + kPositionOffset, 3 * sizeof(float));
}

bool CALLighting::IsBoundToCamera(const SALLightDescription& light)
{
    return reinterpret_cast<const uint8*>(&light)[kBoundOffset] != 0;
}

void CALLighting::SetBoundFlag(SALLightDescription& light, bool bound)
{
    // The flag in the word's first byte, the rest zero.
    const uint32 word = bound ? 1u : 0u;
    std::memcpy(reinterpret_cast<uint8*>(&light) + kBoundOffset, &word, sizeof(word));
}

// A file without "m_LightInfo" counts as read and gives the default light with a yaw offset of 0.
bool CALLighting::ReadLightFile(CInOut& archive, SALLightDescription& light, float& yawOffset)
{
    yawOffset = 0.0f;
    if (!archive.HasElement("m_LightInfo") || !archive.BeginElement("m_LightInfo")) {
        light = MissingDefaults();
        return true;
    }
    light = PresentDefaults();
    archive.SerializeInt("m_Type", light.m_Type, kOptional);
    // The position goes through a local array because the record reaches it only by byte offset;
    // starting at zero keeps the default when the file names none.
    float position[3] = {};
    SerializeVector(archive, "m_Position", position);
    SetPosition(light, position);
    SerializeVector(archive, "m_Direction", light.m_Direction);
    SerializeColour(archive, "m_Diffuse", light.m_Diffuse);
    SerializeColour(archive, "m_Ambient", light.m_Ambient);
    SerializeColour(archive, "m_Specular", FloatAt(light, kSpecularOffset));
    archive.SerializeFloat("m_Range", light.m_Range, kOptional);
    archive.SerializeFloat("m_Theta", *FloatAt(light, kThetaOffset), kOptional);
    archive.SerializeFloat("m_Phi", *FloatAt(light, kPhiOffset), kOptional);
    archive.SerializeFloat("m_Falloff", *FloatAt(light, kFalloffOffset), kOptional);
    archive.SerializeFloat("m_Attenuation0", light.m_Attenuation0, kOptional);
    archive.SerializeFloat("m_Attenuation1", light.m_Attenuation1, kOptional);
    archive.SerializeFloat("m_Attenuation2", light.m_Attenuation2, kOptional);
    bool bound = false;
    archive.SerializeBool("m_BoundToCamera", bound, kOptional);
    SetBoundFlag(light, bound);
    archive.SerializeFloat("m_CameraYRotOffset", yawOffset, kOptional);
    archive.EndElement("m_LightInfo");
    return true;
}

int32 CALLighting::LoadLight(const char* fileName, bool clearFirst, bool previewGroup)
{
    // Clearing comes before the file is opened, so a load that fails with clearFirst set still
    // leaves no lights behind.
    if (clearFirst)
        Clear();
    CEngineFile file;
    if (fileName == nullptr || !file.OpenA(fileName, kReadFlags))
        return -1;
    SALLightDescription light {};
    float yawOffset = 0.0f;
    {
        CInOut archive;
        if (!archive.Open(&file, true, true, false) || archive.EndsInsideElement())
            return -1;
        if (!ReadLightFile(archive, light, yawOffset))
            return -1;
    }
    // The failing returns all lie above, so a failed load adds no entry to the vectors. Without an
    // owner the light is kept with id -1 and no command is queued.
    const int32 id = m_Owner ? m_Owner->GetIDManager().GetNewID() : -1;
    // These six vectors grow together and share one index; a push left out here would shift the
    // data of later lights.
    m_Ids.push_back(id);
    m_CameraYawOffset.push_back(yawOffset);
    // The create command below carries the whole description, so the light starts as sent and the
    // next FlushChanges skips it.
    m_Sent.push_back(true);
    m_Enabled.push_back(true);
    m_Current.push_back(light);
    // The base copy keeps the light as the file gave it, and camera turning starts from it each
    // time.
    m_Base.push_back(light);
    if (m_Owner) {
        ALCommands::WriteLight(m_Owner->GetWriterQueue(), RC_CREATE_LIGHT, id, light);
        ALCommands::WriteIdCommand(m_Owner->GetWriterQueue(), RC_SWITCH_LIGHT_ON, id);
    }
    const int32 index = GetLightCount() - 1;
    (previewGroup ? m_PreviewGroup : m_WorldGroup).push_back(index);
    return index;
}

void CALLighting::Clear()
{
    for (int32 id : m_Ids) {
        if (!m_Owner)
            continue;
        // The delete command is queued before the id is released, so a create command that reuses
        // the id stands behind it in the queue.
        ALCommands::WriteIdCommand(m_Owner->GetWriterQueue(), RC_DELETE_LIGHT, id);
        m_Owner->GetIDManager().ReleaseID(id);
    }
    m_Ids.clear();
    m_Current.clear();
    m_Base.clear();
    m_Sent.clear();
    m_Enabled.clear();
    // The groups hold indices into the vectors emptied above, so they must be emptied with them.
    m_PreviewGroup.clear();
    m_WorldGroup.clear();
    m_CameraYawOffset.clear();
}

// Several changes to one light between two calls go out as one update holding the latest
// description.
void CALLighting::FlushChanges()
{
    for (int32 index = 0; index < GetLightCount(); ++index) {
        if (m_Sent[index])
            continue;
        if (m_Owner)
            ALCommands::WriteLight(m_Owner->GetWriterQueue(), RC_UPDATE_LIGHT, m_Ids[index], m_Current[index]);
        m_Sent[index] = true;
    }
}

// Only marks the lights as changed; FlushChanges has to run afterwards for the render side to see
// the new direction and position.
void CALLighting::UpdateCameraBoundLights(float cameraYaw)
{
    for (int32 index : m_WorldGroup) {
        if (!IsValid(index) || !IsBoundToCamera(m_Current[index]))
            continue;
        const SALLightDescription& base = m_Base[index];
        // Turns about the y axis by the negated sum of offset and yaw. With offset 0, a yaw of 90
        // degrees and base direction (0, 0, 1), c is 0 and s is -1, which gives (-1, 0, 0).
        const float a = -(m_CameraYawOffset[index] + cameraYaw);
        const float c = std::cos(a);
        const float s = std::sin(a);
        const float* d = base.m_Direction;
        const float turned[3] = {d[0] * c + d[2] * s, d[1], -d[0] * s + d[2] * c};
        float position[3];
        GetPosition(base, position);
        // The light is put back along its direction, at the base position's distance from the
        // origin if the direction has length 1. A base position of (0, 3, 4) gives a reach of -5,
        // so direction (-1, 0, 0) places it at (5, 0, 0).
        const float reach =
            -std::sqrt(position[0] * position[0] + position[1] * position[1] + position[2] * position[2]);
        SALLightDescription& current = m_Current[index];
        float moved[3];
        for (int32 i = 0; i < 3; ++i) {
            current.m_Direction[i] = turned[i];
            moved[i] = reach * turned[i];
        }
        SetPosition(current, moved);
        m_Sent[index] = false;
    }
}

// Unbinding leaves the direction and position of the last turn in place and ignores yawOffset.
// Binding a light that is already bound still takes the new offset, which shows at the next
// UpdateCameraBoundLights.
void CALLighting::SetBoundToCamera(int32 index, bool bound, float yawOffset)
{
    if (!IsValid(index))
        return;
    if (IsBoundToCamera(m_Current[index]) != bound) {
        SetBoundFlag(m_Current[index], bound);
        m_Sent[index] = false;
    }
    if (bound)
        m_CameraYawOffset[index] = yawOffset;
}

void CALLighting::SwitchLightGroups(bool worldOn)
{
    if (!m_Owner)
        return;
    CMessageQueue* queue = m_Owner->GetWriterQueue();
    // Switching off goes to the whole group, switching on only to enabled lights. The preview loop
    // below applies the same rule with the two cases reversed.
    for (int32 index : m_WorldGroup)
        if (IsValid(index) && (!worldOn || m_Enabled[index]))
            ALCommands::WriteIdCommand(queue, worldOn ? RC_SWITCH_LIGHT_ON : RC_SWITCH_LIGHT_OFF, m_Ids[index]);
    for (int32 index : m_PreviewGroup)
        if (IsValid(index) && (worldOn || m_Enabled[index]))
            ALCommands::WriteIdCommand(queue, worldOn ? RC_SWITCH_LIGHT_OFF : RC_SWITCH_LIGHT_ON, m_Ids[index]);
}

int32 CALLighting::GetLightId(int32 index) const
{
    return IsValid(index) ? m_Ids[index] : -1;
}

// Returns a copy of the current description, including any camera turn not yet flushed.
SALLightDescription CALLighting::GetLight(int32 index) const
{
    return IsValid(index) ? m_Current[index] : SALLightDescription {};
}
