/*
 * Keeps the list of shared shader constants, in which a constant's position is its index for as
 * long as the list lives. Set-up fills the first positions from a fixed table, and later
 * registrations look a name up first and append only when it is absent. Writers then go by index
 * through one check of range, presence and type, so a bad index or a mismatched type is dropped
 * silently. The base class makes no constants itself: the Direct3D 9 and 10 subclasses at the end
 * supply them. The list owns its constants and deletes them on release.
 */
#include "render/core/ConstantsCache.h"

#include "render/core/RenderEngine.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"

#include <cstring>

namespace
{
// The row number is the constant's index, so the order must agree with the kConstant values in the
// header: row 39 is cMtxView, row 41 cMtxProj, and cTexture0 to cTexture15 fill rows 52 to 67. A
// row inserted in the middle would shift every later index, so the header values would then name
// other constants.
const SFixedConstant kFixedConstants[kFixedConstantCount] = {
    {"cTimer", CT_VECTOR},
    {"cCamPosition", CT_VECTOR},
    {"cCamDirection", CT_VECTOR},
    {"cCamLookAt", CT_VECTOR},
    {"cProjDesc", CT_VECTOR},
    {"cFOV", CT_VECTOR},
    {"cLgtAmbient", CT_VECTOR},
    {"cLgtDiffuse", CT_VECTOR},
    {"cLgtSpecular", CT_VECTOR},
    {"cLgtPosition", CT_VECTOR},
    {"cLgtDirection", CT_VECTOR},
    {"cLgtAttenuation", CT_VECTOR},
    {"cLgtPointPosition", CT_VECTOR},
    {"cLgtPointDiffuse", CT_VECTOR},
    {"cLgtPointAmbient", CT_VECTOR},
    {"cLgtPointAtt", CT_VECTOR},
    {"cFogColor", CT_VECTOR},
    {"cFogSEDC", CT_VECTOR},
    {"cMatAmbient", CT_VECTOR},
    {"cMatDiffuse", CT_VECTOR},
    {"cMatSpecular", CT_VECTOR},
    {"cMatEmissive", CT_VECTOR},
    {"cMatPower", CT_VECTOR},
    {"cVecViewPort", CT_VECTOR},
    {"cTexelOffset", CT_VECTOR},
    {"cTrnChunkData0", CT_VECTOR},
    {"cTrnChunkData1", CT_VECTOR},
    {"cTrnChunkData2", CT_VECTOR},
    {"cTrnWaterData0", CT_VECTOR},
    {"cInfluenceData", CT_VECTOR},
    {"InfluenceChannel", CT_VECTOR},
    {"InfluenceMaskChannel", CT_VECTOR},
    {"cObjectColor", CT_VECTOR},
    {"cObjectDamage", CT_VECTOR},
    {"cWaterDepth", CT_VECTOR},
    {"cPostBlur", CT_VECTOR},
    {"cMoodColor", CT_VECTOR},
    {"cMtxWorld", CT_MATRIX},
    {"cMtxWorldInv", CT_MATRIX},
    {"cMtxView", CT_MATRIX},
    {"cMtxViewInv", CT_MATRIX},
    {"cMtxProj", CT_MATRIX},
    {"cMtxProjInv", CT_MATRIX},
    {"cMtxWorldView", CT_MATRIX},
    {"cMtxViewProj", CT_MATRIX},
    {"cMtxViewProjInv", CT_MATRIX},
    {"cMtxWorldViewProj", CT_MATRIX},
    {"cMtxViewProjInvOrigin", CT_MATRIX},
    {"cMtxLight", CT_MATRIX},
    {"cMtxLightInv", CT_MATRIX},
    {"cMtxLightProj", CT_MATRIX},
    {"cMtxLightProjInv", CT_MATRIX},
    {"cTexture0", CT_TEXTURE},
    {"cTexture1", CT_TEXTURE},
    {"cTexture2", CT_TEXTURE},
    {"cTexture3", CT_TEXTURE},
    {"cTexture4", CT_TEXTURE},
    {"cTexture5", CT_TEXTURE},
    {"cTexture6", CT_TEXTURE},
    {"cTexture7", CT_TEXTURE},
    {"cTexture8", CT_TEXTURE},
    {"cTexture9", CT_TEXTURE},
    {"cTexture10", CT_TEXTURE},
    {"cTexture11", CT_TEXTURE},
    {"cTexture12", CT_TEXTURE},
    {"cTexture13", CT_TEXTURE},
    {"cTexture14", CT_TEXTURE},
    {"cTexture15", CT_TEXTURE},
};
} // namespace

// An index outside the table, such as -1 or 68, yields row 0 (cTimer), so the returned reference
// is valid for any input.
const SFixedConstant& GetFixedConstant(int32 index)
{
    return kFixedConstants[index >= 0 && index < kFixedConstantCount ? index : 0];
}

CConstantsCache::~CConstantsCache()
{
    CConstantsCache::Release();
}

// Expects an empty list, because the second loop sets up positions 0 to 67, whatever they hold.
int32 CConstantsCache::Init()
{
    // The result is pushed even when it is null. Skipping a failed constant would move all later
    // ones off their fixed indexes.
    for (int32 i = 0; i < kFixedConstantCount; ++i)
        m_Constants.push_back(CreateConstant());
    for (int32 i = 0; i < kFixedConstantCount; ++i) {
        if (CConstant* constant = m_Constants[static_cast<size_t>(i)])
            constant->Setup(kFixedConstants[i].m_Name, kFixedConstants[i].m_Type, 1);
    }
    return 1;
}

// Can run again after an earlier release, as from the destructor: the cleared list leaves nothing
// to delete twice.
int32 CConstantsCache::Release()
{
    for (CConstant* constant : m_Constants)
        delete constant;
    m_Constants.clear();
    return 1;
}

// False covers both a refused write and an unchanged value.
bool CConstantsCache::SetVectorsIfDifferent(int32 index, const float* data, int32 count)
{
    const CConstant* constant = Writable(index, CT_VECTOR);
    if (!constant || !data || count <= 0)
        return false;
    const float* present = constant->GetFloats();
    // The comparison is of bytes, four floats to a vector, so 2 vectors compare 32 bytes, and 0.0
    // and -0.0 count as different. A constant holding more vectors than given is left alone when
    // its leading ones match; one holding fewer is always written.
    if (present && constant->m_Count >= count &&
        std::memcmp(present, data, static_cast<size_t>(count) * 4 * sizeof(float)) == 0)
        return false;
    SetVectors(index, data, count, false);
    return true;
}

bool CConstantsCache::SetMatrixIfDifferent(int32 index, const float* data)
{
    const CConstant* constant = Writable(index, CT_MATRIX);
    if (!constant || !data)
        return false;
    const float* present = constant->GetFloats();
    // One matrix is 16 floats, 64 bytes; only the first matrix of the constant is compared.
    if (present && std::memcmp(present, data, 16 * sizeof(float)) == 0)
        return false;
    SetMatrices(index, data, 1);
    return true;
}

// A linear search that returns the first match, so its cost grows with the number of registered
// constants.
int32 CConstantsCache::FindIndex(const char* name) const
{
    if (!name)
        return -1;
    // Every object's draw asks for its constants by name: the name is
    // measured once and only names of its length are compared.
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < m_Constants.size(); ++i) {
        const CConstant* constant = m_Constants[i];
        if (constant && constant->m_Name.size() == length && std::memcmp(constant->m_Name.data(), name, length) == 0)
            return static_cast<int32>(i);
    }
    return -1;
}

// Shared tail of the Register methods, which call it only after the name was not found. With all
// 68 fixed entries in place, the first registration gets index 68.
template <typename SetUp> int32 CConstantsCache::Append(SetUp&& setUp)
{
    CConstant* constant = CreateConstant();
    if (!constant)
        return -1;
    // Set-up comes before the push and the shader refresh, so that the refresh meets a constant
    // that already has its name and value.
    setUp(*constant);
    const int32 index = static_cast<int32>(m_Constants.size());
    m_Constants.push_back(constant);
    // Shaders loaded before this registration bind the new constant too.
    if (m_pEngine) {
        if (CShaderManager* shaders = dynamic_cast<CShaderManager*>(m_pEngine->GetManager(MANAGER_SHADER)))
            shaders->RefreshSharedConstants();
    }
    return index;
}

int32 CConstantsCache::RegisterConstant(const char* name, int32 type, int32 count)
{
    const int32 present = FindIndex(name);
    // Index 0 is a valid hit, hence the test against zero inclusive. The existing constant keeps
    // its value; the caller's data is not written to it.
    if (present >= 0)
        return present;
    return Append([&](CConstant& constant) { constant.Setup(name, type, count); });
}

int32 CConstantsCache::RegisterWaveTextureSize(const float size[4])
{
    return RegisterVectorConstant("cWaveTextureSize", size, 1);
}

int32 CConstantsCache::RegisterVectorConstant(const char* name, const float* data, int32 count)
{
    const int32 present = FindIndex(name);
    if (present >= 0)
        return present;
    return Append([&](CConstant& constant) { constant.SetupVectors(name, data, count); });
}

int32 CConstantsCache::RegisterMatrixConstant(const char* name, const float* data, int32 count)
{
    const int32 present = FindIndex(name);
    if (present >= 0)
        return present;
    return Append([&](CConstant& constant) { constant.SetupMatrices(name, data, count); });
}

int32 CConstantsCache::RegisterTextureConstant(const char* name, CTexture* texture)
{
    const int32 present = FindIndex(name);
    if (present >= 0)
        return present;
    return Append([&](CConstant& constant) { constant.SetupTexture(name, texture); });
}

int32 CConstantsCache::RegisterRawConstant(const char* name, const void* data, int32 bytes)
{
    const int32 present = FindIndex(name);
    if (present >= 0)
        return present;
    return Append([&](CConstant& constant) { constant.SetupRaw(name, data, bytes); });
}

// The common gate of the value writers. The Define methods bypass it and use GetConstant, since
// they set the entry up anew instead of writing a value of its present type.
CConstant* CConstantsCache::Writable(int32 index, int32 type) const
{
    CConstant* constant = GetConstant(index);
    return constant && constant->m_Type == type ? constant : nullptr;
}

void CConstantsCache::SetVectors(int32 index, const float* data, int32 count, bool byReference)
{
    if (CConstant* constant = Writable(index, CT_VECTOR))
        constant->SetVectors(data, count, byReference);
}

void CConstantsCache::SetMatrices(int32 index, const float* data, int32 count)
{
    if (CConstant* constant = Writable(index, CT_MATRIX))
        constant->SetMatrices(data, count, false);
}

// A null texture is passed on and replaces the current one.
void CConstantsCache::SetTexture(int32 index, CTexture* texture)
{
    CConstant* constant = Writable(index, CT_TEXTURE);
    if (!constant)
        return;
    if (texture) {
        if (m_pEngine)
            texture->LastUsedFrame = m_pEngine->m_FrameCounter;
        // Use is recorded on the requested texture before any substitution, so the frame stamp and
        // count stay true while mip levels are being displayed.
        ++texture->UseCount;
        CTextureManager* textures =
            m_pEngine ? dynamic_cast<CTextureManager*>(m_pEngine->GetManager(MANAGER_TEXTURE)) : nullptr;
        // In the mip display mode the visualization texture is bound in place of every non-null
        // texture.
        if (textures && textures->ShowMipMapLevels) {
            constant->SetTexture(textures->GetMipMapVisualizationTexture());
            return;
        }
    }
    constant->SetTexture(texture);
}

void CConstantsCache::SetRaw(int32 index, const void* data, int32 bytes, bool byReference)
{
    if (CConstant* constant = Writable(index, CT_RAW))
        constant->SetRaw(data, bytes, byReference);
}

void CConstantsCache::DefineConstantAt(int32 index, const char* name, int32 type, int32 count)
{
    if (CConstant* constant = GetConstant(index))
        constant->Setup(name, type, count);
}

void CConstantsCache::DefineVectorConstantAt(int32 index, const char* name, const float* data, int32 count)
{
    if (CConstant* constant = GetConstant(index))
        constant->SetupVectors(name, data, count);
}

void CConstantsCache::DefineMatrixConstantAt(int32 index, const char* name, const float* data, int32 count)
{
    if (CConstant* constant = GetConstant(index))
        constant->SetupMatrices(name, data, count);
}

void CConstantsCache::DefineTextureConstantAt(int32 index, const char* name, CTexture* texture)
{
    if (CConstant* constant = GetConstant(index))
        constant->SetupTexture(name, texture);
}

void CConstantsCache::DefineRawConstantAt(int32 index, const char* name, const void* data, int32 bytes)
{
    if (CConstant* constant = GetConstant(index))
        constant->SetupRaw(name, data, bytes);
}

CConstant* CConstantsCache::GetConstant(int32 index) const
{
    // The range test also turns the -1 of a failed name search into null, which FindConstant
    // relies on.
    if (index < 0 || index >= static_cast<int32>(m_Constants.size()))
        return nullptr;
    return m_Constants[static_cast<size_t>(index)];
}

CConstant* CConstantsCache::FindConstant(const char* name) const
{
    return GetConstant(FindIndex(name));
}

// The new constant is handed over with the cache's device and its Init step; what comes back is
// stored in the list and deleted by Release.
CConstant* CConstantsCache9::CreateConstant()
{
    return StartDeviceResource(new CConstant9, device, &CConstant::Init);
}

CConstant* CConstantsCache10::CreateConstant()
{
    return StartDeviceResource(new CConstant10, device, &CConstant::Init);
}
