/*
 * Loads, saves, edits and prepares the values that effect definitions have in common. ReadBase
 * runs the same steps for reading and writing, then passes the archive to the virtual Read for the
 * type's own data. SetParameter and GetParameter reach the fields by numeric id and try BaseCurve
 * before their own switch. Prepare turns the file names into textures and shaders and has the
 * effect manager refresh the render objects that use the definition. ReadBase only fills in names,
 * so Prepare has to run before the resources exist.
 */
#include "render/effects/BaseEffect.h"

#include "engine/base/FilePath.h"
#include "engine/base/InOut.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/effects/EffectManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <cstring>

namespace
{
// The index is the slot in m_Files: 0 to 2 are textures, 3 is the shader. Parameter ids 191 to 193
// and 190 lead to the same slots.
constexpr const char* kFileElements[4] = {"Texture0", "Texture1", "Texture2", "Shader"};

// The archive handles signed words, so the value passes through int32 with its bits kept:
// 0xFFFFFFFF travels as -1 and comes back unchanged.
bool SerializeUInt(CInOut& archive, const char* name, uint32& value)
{
    int32 word = static_cast<int32>(value);
    const bool present = archive.SerializeIntViaText(name, word);
    value = static_cast<uint32>(word);
    return present;
}

// Answers the stored value's address and size.
bool Answer(const void* value, uint32 size, const void*& data, uint32& bytes)
{
    data = value;
    bytes = size;
    return true;
}

// Data shorter than T is refused and leaves value untouched; extra bytes are ignored. The memcpy
// lets data have any alignment.
template <class T> bool Take(const void* data, uint32 bytes, T& value)
{
    if (!data || bytes < sizeof(T))
        return false;
    std::memcpy(&value, data, sizeof(T));
    return true;
}

// The text ends at the first zero or after bytes characters, so it needs no terminator of its own.
// Zero bytes with a valid pointer give an empty text and still succeed.
bool TakeText(const void* data, uint32 bytes, CZQString& text)
{
    if (!data)
        return false;
    const char* chars = static_cast<const char*>(data);
    text = CZQString(std::string(chars, strnlen(chars, bytes)).c_str());
    return true;
}
} // namespace

// Types count from 1, so type 1 reads entry 0 and type 6 entry 5; 0 and anything above 6 give
// "InvalidEffect".
const char* GetEffectTypeName(uint32 type)
{
    static constexpr const char* kNames[] = {"ParticleEffect", "ModelEffect", "BillboardEffect",
                                             "LineEffect",     "MassEffect",  "ArrowEffect"};
    return type >= 1 && type <= 6 ? kNames[type - 1] : "InvalidEffect";
}

CEffectManager* CBaseEffect::GetEffectManager() const
{
    return m_pEngine ? dynamic_cast<CEffectManager*>(m_pEngine->GetManager(MANAGER_EFFECT)) : nullptr;
}

// Clearing the whole array first ends a shorter name properly and makes null an empty name. It
// also means name must not point into m_Name. Longer names are cut to kNameLength - 1 characters.
void CBaseEffect::SetName(const char* name)
{
    std::memset(m_Name, 0, sizeof(m_Name));
    if (name)
        std::strncpy(m_Name, name, kNameLength - 1);
}

// The default for types without data of their own. Overrides are called by ReadBase after the
// common values, so they can rely on those.
int32 CBaseEffect::Read(CInOut& archive)
{
    (void)archive;
    return 1;
}

// Absent elements are no error: the results of the single steps, including Read, are not passed
// on, and the answer is 1.
int32 CBaseEffect::ReadBase(CInOut& archive)
{
    const bool reading = archive.IsReading();
    CZQString name(m_Name);
    if (archive.SerializeString("Name", name) && reading)
        SetName(name.GetString());
    // Set before the element is read, so an archive without "RenderTarget" yields the main target
    // and not the value from an earlier load.
    if (reading)
        m_RenderTarget = kEffectMainTarget;
    for (int32 i = 0; i < 4; ++i) {
        if (reading) {
            archive.SerializeString(kFileElements[i], m_Files[i]);
        } else {
            // Written in the path objects' normal form.
            CZQString normal;
            if (!m_Files[i].IsEmpty())
                normal = CZQString(CFilePath(m_Files[i].GetString()).GetFolder(true).c_str());
            // Writing goes through a local text, so saving leaves m_Files as it was; an empty name
            // is written as empty.
            archive.SerializeString(kFileElements[i], normal);
        }
    }
    SerializeUInt(archive, "EffectType", m_EffectType);
    SerializeUInt(archive, "Blending", m_Blending);
    SerializeUInt(archive, "Delay", m_Delay);
    SerializeUInt(archive, "Duration", m_Duration);
    SerializeUInt(archive, "LifeTime", m_LifeTime);
    archive.SerializeIntViaText("Loop", m_Loop);
    archive.SerializeIntViaText("Bound", m_Bound);
    archive.SerializeIntViaText("LReceiver", m_LReceiver);
    archive.SerializeIntViaText("LEmitter", m_LEmitter);
    SerializeUInt(archive, "RenderTarget", m_RenderTarget);
    archive.SerializeIntViaText("Reflect", m_Reflect);
    archive.SerializeIntViaText("Refract", m_Refract);
    archive.SerializeIntViaText("Shadow", m_Shadow);
    archive.SerializeFloat("OffsetX", m_Offset[0]);
    archive.SerializeFloat("OffsetY", m_Offset[1]);
    archive.SerializeFloat("OffsetZ", m_Offset[2]);
    // A stored 0 also stands for the main target.
    if (m_RenderTarget == 0)
        m_RenderTarget = kEffectMainTarget;
    m_PEP.Read(archive, "PEP");
    m_EmitterRot[0].Read(archive, "EmitterRotX");
    m_EmitterRot[1].Read(archive, "EmitterRotY");
    m_EmitterRot[2].Read(archive, "EmitterRotZ");
    Read(archive);
    return 1;
}

// The resource pointers are only set to null here, not released; giving textures back is the work
// of ReleaseResources. The file names stay as they are.
void CBaseEffect::ClearBaseValues()
{
    std::memset(m_Name, 0, sizeof(m_Name));
    m_EffectType = 0;
    m_Blending = m_Delay = m_Duration = m_LifeTime = 0;
    m_Loop = m_Bound = m_LReceiver = m_LEmitter = 0;
    m_Offset[0] = m_Offset[1] = m_Offset[2] = 0.0f;
    m_Enabled = 1;
    m_RenderTarget = kEffectMainTarget;
    m_Refract = m_Reflect = m_Shadow = 0;
    m_pShader = m_pNormalShader = nullptr;
    m_pTextures[0] = m_pTextures[1] = m_pTextures[2] = nullptr;
    m_PEP.Reset();
    for (CEffectCurve& curve : m_EmitterRot)
        curve.Reset();
}

// Empties the curves' knots and the file names only; the plain values are the concern of
// ClearBaseValues.
void CBaseEffect::Reset()
{
    m_PEP.ClearKnots();
    for (CEffectCurve& curve : m_EmitterRot)
        curve.ClearKnots();
    for (CZQString& file : m_Files)
        file.Empty();
}

// The file names are not copied, so a later Prepare on this definition loads from its own names
// and not from those of other.
void CBaseEffect::CopyFrom(CBaseEffect& other)
{
    // Copying onto itself would hand memcpy overlapping ranges, which it does not allow.
    if (&other == this)
        return;
    std::memcpy(m_Name, other.m_Name, sizeof(m_Name));
    m_EffectType = other.m_EffectType;
    m_Blending = other.m_Blending;
    m_Delay = other.m_Delay;
    m_Duration = other.m_Duration;
    m_LifeTime = other.m_LifeTime;
    m_Loop = other.m_Loop;
    m_Bound = other.m_Bound;
    m_LReceiver = other.m_LReceiver;
    m_LEmitter = other.m_LEmitter;
    std::memcpy(m_Offset, other.m_Offset, sizeof(m_Offset));
    m_Enabled = other.m_Enabled;
    m_RenderTarget = other.m_RenderTarget;
    m_Refract = other.m_Refract;
    m_Reflect = other.m_Reflect;
    m_Shadow = other.m_Shadow;
    m_pShader = other.m_pShader;
    m_pNormalShader = other.m_pNormalShader;
    std::memcpy(m_pTextures, other.m_pTextures, sizeof(m_pTextures));
    m_PEP.CopyFrom(other.m_PEP);
    for (int32 i = 0; i < 3; ++i)
        m_EmitterRot[i].CopyFrom(other.m_EmitterRot[i]);
}

void CBaseEffect::ReleaseResources()
{
    auto* textures = m_pEngine ? dynamic_cast<CTextureManager*>(m_pEngine->GetManager(MANAGER_TEXTURE)) : nullptr;
    // Taken by reference so that the slot itself is cleared. A second call then finds only nulls
    // and releases nothing twice.
    for (CTexture*& texture : m_pTextures) {
        if (texture && textures)
            textures->ReleaseTexture(texture);
        texture = nullptr;
    }
}

// The old textures go back first, so repeated calls do not pile up references. Without an engine
// the definition ends up with no textures.
void CBaseEffect::Prepare()
{
    ReleaseResources();
    if (!m_pEngine)
        return;
    if (auto* textures = dynamic_cast<CTextureManager*>(m_pEngine->GetManager(MANAGER_TEXTURE))) {
        // Texture1 is loaded only while global normals are enabled in the settings; otherwise its
        // slot stays null even with a file name.
        const bool second = m_pEngine->m_pSettings && m_pEngine->m_pSettings->IsGlobalNormalEnabled();
        for (int32 i = 0; i < 3; ++i)
            if (!m_Files[i].IsEmpty() && (i != 1 || second))
                m_pTextures[i] = textures->LoadTexture(m_Files[i].GetString());
    }
    if (auto* shaders = dynamic_cast<CShaderManager*>(m_pEngine->GetManager(MANAGER_SHADER));
        shaders && !m_Files[3].IsEmpty()) {
        // One list serves both loads and grows in between, so the order counts: the first shader
        // gets at most LIGHT_RECEIVER, the second the same plus NORMAL_ENABLED.
        ShaderDefineList defines;
        if (m_LReceiver)
            defines.push_back({CZQString("LIGHT_RECEIVER"), CZQString("")});
        m_pShader = shaders->LoadShader(m_Files[3].GetString(), &defines, false);
        defines.push_back({CZQString("NORMAL_ENABLED"), CZQString("")});
        m_pNormalShader = shaders->LoadShader(m_Files[3].GetString(), &defines, false);
    }
    // Last, so that the refresh finds the new textures and shaders.
    if (CEffectManager* effects = GetEffectManager())
        effects->RefreshRenderObjectsUsing(this);
}

// Null means that the id is no base curve, which sends the callers on to their switch. The three
// rotation ids are consecutive: 211 - 210 picks index 1.
CEffectCurve* CBaseEffect::BaseCurve(int32 id)
{
    switch (id) {
    case 201:
        return &m_PEP;
    case 210:
    case 211:
    case 212:
        return &m_EmitterRot[id - 210];
    default:
        return nullptr;
    }
}

// False means an unknown id or data that was refused. Most values are simply stored; those that
// resources or render objects depend on also start a reload or a refresh.
bool CBaseEffect::SetParameter(int32 id, const void* data, uint32 bytes)
{
    if (CEffectCurve* curve = BaseCurve(id))
        return curve->LoadFromBuffer(static_cast<const float*>(data), bytes);
    uint32 word = 0;
    switch (id) {
    case 187:
        return Take(data, bytes, m_Enabled);
    case 188: {
        CZQString name;
        if (!TakeText(data, bytes, name))
            return false;
        SetName(name.GetString());
        return true;
    }
    case 189:
        return Take(data, bytes, m_Blending);
    case 190:
    case 191:
    case 192:
    case 193: {
        // The shader's id comes before the textures', though its slot is the last: 190 gives 3,
        // 191 gives 0 and 193 gives 2.
        const int32 which = id == 190 ? 3 : id - 191;
        if (!TakeText(data, bytes, m_Files[which]))
            return false;
        Prepare();
        return true;
    }
    case 194:
        return Take(data, bytes, m_Delay);
    case 195:
        return Take(data, bytes, m_Duration);
    case 196:
        return Take(data, bytes, m_LifeTime);
    case 197:
        return Take(data, bytes, m_Loop);
    case 198:
        return Take(data, bytes, m_Bound);
    case 199:
        if (!Take(data, bytes, m_LReceiver))
            return false;
        // The flag decides whether LIGHT_RECEIVER is defined, so the shaders have to be loaded
        // again.
        Prepare();
        return true;
    case 200:
        return Take(data, bytes, m_LEmitter);
    case 202: {
        float variance = 0.0f;
        if (!Take(data, bytes, variance))
            return false;
        m_PEP.SetVariance(variance);
        return true;
    }
    case 203:
    case 204:
    case 205: {
        // The three ids share one check, so short data changes no field and causes no refresh.
        if (!Take(data, bytes, word))
            return false;
        if (id == 203)
            m_Reflect = static_cast<int32>(word);
        else if (id == 204)
            m_Refract = static_cast<int32>(word);
        else
            m_RenderTarget = word;
        if (CEffectManager* effects = GetEffectManager())
            effects->RefreshRenderObjectsUsing(this);
        return true;
    }
    case 206:
        return Take(data, bytes, m_Shadow);
    case 209:
        if (!data || bytes < sizeof(m_Offset))
            return false;
        std::memcpy(m_Offset, data, sizeof(m_Offset));
        return true;
    default:
        return false;
    }
}

// With variance set, the answer is the address of the curve's own 4-byte value, not a copy;
// otherwise SaveToBuffer supplies both buffer and size.
bool CBaseEffect::AnswerCurve(CEffectCurve& curve, bool variance, const void*& data, uint32& bytes)
{
    if (variance) {
        data = curve.GetVarianceAddress();
        bytes = 4;
        return true;
    }
    const float* buffer = nullptr;
    curve.SaveToBuffer(buffer, bytes);
    data = buffer;
    return true;
}

// The counterpart of AnswerCurve. A variance needs at least 4 bytes; for knots, LoadFromBuffer
// decides whether the data is accepted.
bool CBaseEffect::StoreCurve(CEffectCurve& curve, bool variance, const void* data, uint32 bytes)
{
    if (!variance)
        return curve.LoadFromBuffer(static_cast<const float*>(data), bytes);
    if (!data || bytes < 4)
        return false;
    float value = 0.0f;
    std::memcpy(&value, data, 4);
    curve.SetVariance(value);
    return true;
}

// Plain values and the name are answered as pointers into the definition, so the caller must not
// keep them beyond its lifetime and sees later changes through them. An unknown id leaves data
// null and bytes 0. Text sizes include the terminator: a name of "abc" reports 4 bytes.
bool CBaseEffect::GetParameter(int32 id, const void*& data, uint32& bytes)
{
    data = nullptr;
    bytes = 0;
    if (CEffectCurve* curve = BaseCurve(id))
        return AnswerCurve(*curve, false, data, bytes);
    switch (id) {
    case 188:
        return Answer(m_Name, static_cast<uint32>(std::strlen(m_Name) + 1), data, bytes);
    case 189:
        return Answer(&m_Blending, 4, data, bytes);
    case 190:
    case 191:
    case 192:
    case 193: {
        // A reference is needed here: the address of a local copy's text would be invalid once the
        // method returns.
        const CZQString& file = m_Files[id == 190 ? 3 : id - 191];
        return Answer(file.GetString(), static_cast<uint32>(file.GetLength() + 1), data, bytes);
    }
    case 194:
        return Answer(&m_Delay, 4, data, bytes);
    case 195:
        return Answer(&m_Duration, 4, data, bytes);
    case 196:
        return Answer(&m_LifeTime, 4, data, bytes);
    case 197:
        return Answer(&m_Loop, 4, data, bytes);
    case 198:
        return Answer(&m_Bound, 4, data, bytes);
    case 199:
        return Answer(&m_LReceiver, 4, data, bytes);
    case 200:
        return Answer(&m_LEmitter, 4, data, bytes);
    case 202:
        return Answer(m_PEP.GetVarianceAddress(), 4, data, bytes);
    case 203:
        return Answer(&m_Reflect, 4, data, bytes);
    case 204:
        return Answer(&m_Refract, 4, data, bytes);
    case 205:
        return Answer(&m_RenderTarget, 4, data, bytes);
    case 206:
        return Answer(&m_Shadow, 4, data, bytes);
    case 209:
        return Answer(m_Offset, sizeof(m_Offset), data, bytes);
    default:
        return false;
    }
}
