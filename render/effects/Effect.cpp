/*
 * Loads, saves and edits an effect as an ordered list of sub-effect definitions. Load and
 * OnResourceLoaded both hand an open file to ReadSubEffects, which gets each definition from the
 * effect manager and lets it read itself. Finish then prepares the definitions and computes the
 * endless and shared flags. Definitions belong to the manager, so removing one from the list means
 * giving it back and not deleting it.
 */
#include "render/effects/Effect.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "render/effects/BaseEffect.h"
#include "render/effects/EffectManager.h"
#include "render/resources/ResourceLoader.h"

#include <cstdio>
#include <utility>

namespace
{
constexpr uint32 kSaveFlags = ENGINEFILE_VC_CHECKOUT | ENGINEFILE_WRITE;

// The index is written in hexadecimal, so 10 gives "Effecta" and 16 gives "Effect10". Reading and
// saving both use this name and must agree on it.
std::string SubEffectElement(size_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Effect%zx", index);
    return name;
}
} // namespace

bool CEffect::Load(const char* path)
{
    SetFileName(path);
    if (m_FileName.IsEmpty())
        return false;
    CEngineFile file;
    if (!file.OpenA(m_FileName.GetString(), ENGINEFILE_READ))
        return false;
    m_Flags &= static_cast<uint8>(~EFFECT_FINISHED);
    // Definitions are appended to the list, so an effect that already has some needs Clear first.
    // After a good read the finished bit stays off, and the endless flag stays 0, until Finish.
    const bool read = ReadSubEffects(file);
    if (!read)
        m_Flags |= EFFECT_FINISHED;
    UpdateEndlessFlag();
    return read;
}

void CEffect::OnResourceLoaded(CResourceRequest* request)
{
    // Written only when set: the render thread reads the flags while this
    // runs, and an effect that is loading has the bit clear already.
    if (m_Flags & EFFECT_FINISHED)
        m_Flags &= static_cast<uint8>(~EFFECT_FINISHED);
    if (!request)
        return;
    SetFileName(request->m_NarrowPath.GetString());
    const uint8* data = request->GetData();
    if (!data)
        return;
    CEngineFile file;
    if (file.AttachMemory(data, request->GetSize()) == 0)
        return;
    ReadSubEffects(file);
}

// Fails only when the archive cannot be opened; a file without any sub-effect is still a success.
// The first missing index ends the list.
bool CEffect::ReadSubEffects(CEngineFile& file)
{
    CInOut archive;
    if (!archive.Open(&file, true, true, false))
        return false;
    for (size_t i = 0; i < static_cast<size_t>(kMaxSubEffects); ++i) {
        const std::string element = SubEffectElement(i);
        if (!archive.BeginElement(element.c_str()))
            break;
        int32 type = 0;
        archive.SerializeIntViaText("EffectType", type);
        CBaseEffect* definition = m_pManager ? m_pManager->CreateDefinition(static_cast<uint32>(type)) : nullptr;
        const int32 result = definition ? definition->ReadBase(archive) : 0;
        // Closed before the checks below, so an unknown type does not leave the element open.
        archive.EndElement(element.c_str());
        if (!definition)
            break;
        // Added even when its read failed, so that Clear can give it back to the manager.
        m_SubEffects.push_back(definition);
        if (result != 1)
            break;
    }
    return true;
}

int32 CEffect::Save(const char* path)
{
    SetFileName(path);
    CEngineFile file;
    if (m_FileName.IsEmpty() || !file.OpenA(m_FileName.GetString(), kSaveFlags))
        return 0;
    int32 result = 1;
    {
        // The block ends the archive's life before the file it was opened on is closed.
        CInOut archive;
        if (!archive.Open(&file, false, true, false))
            return 0;
        for (size_t i = 0; i < m_SubEffects.size(); ++i) {
            CBaseEffect* definition = m_SubEffects[i];
            if (!definition)
                continue;
            const std::string element = SubEffectElement(i);
            archive.BeginElement(element.c_str());
            result = definition->ReadBase(archive);
            archive.EndElement(element.c_str());
            if (result != 1)
                break;
        }
    }
    // A failed close makes the whole save fail, even if each sub-effect was written.
    if (!file.Close())
        return 0;
    return result;
}

void CEffect::Finish()
{
    for (CBaseEffect* definition : m_SubEffects)
        if (definition)
            definition->Prepare();
    // Set after the definitions are prepared and before the two updates below, which leave their
    // flags off while this bit is clear.
    m_Flags |= EFFECT_FINISHED;
    UpdateEndlessFlag();
    UpdateSharedFlag();
}

void CEffect::RecreateResources()
{
    for (CBaseEffect* definition : m_SubEffects)
        if (definition)
            definition->Refresh();
}

void CEffect::Clear()
{
    for (CBaseEffect* definition : m_SubEffects)
        if (m_pManager)
            m_pManager->ReleaseDefinition(definition);
    m_SubEffects.clear();
    m_Flags &= static_cast<uint8>(~(EFFECT_FINISHED | EFFECT_SHARED));
    m_Endless = 0;
}

CBaseEffect* CEffect::AddSubEffect(uint32 type)
{
    CBaseEffect* definition = m_pManager ? m_pManager->CreateDefinition(type) : nullptr;
    if (definition)
        m_SubEffects.push_back(definition);
    return definition;
}

void CEffect::RemoveSubEffect(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(m_SubEffects.size()))
        return;
    if (m_pManager)
        m_pManager->ReleaseDefinition(m_SubEffects[static_cast<size_t>(index)]);
    m_SubEffects.erase(m_SubEffects.begin() + index);
}

CBaseEffect* CEffect::ReplaceSubEffect(uint32 type, int32 index)
{
    // Counted before the new definition is appended, so an index equal to the old size is out of
    // range and the newcomer simply stays at the end. With three entries and index 1, the new one
    // lands at 3, changes places with 1, and the old one is released from the back.
    const int32 count = static_cast<int32>(m_SubEffects.size());
    CBaseEffect* definition = AddSubEffect(type);
    if (!definition)
        return nullptr;
    if (index >= 0 && index < count) {
        std::swap(m_SubEffects[static_cast<size_t>(index)], m_SubEffects.back());
        if (m_pManager)
            m_pManager->ReleaseDefinition(m_SubEffects.back());
        m_SubEffects.pop_back();
    }
    return definition;
}

void CEffect::MoveSubEffectUp(int32 index)
{
    if (index > 0 && index < static_cast<int32>(m_SubEffects.size()))
        std::swap(m_SubEffects[static_cast<size_t>(index)], m_SubEffects[static_cast<size_t>(index - 1)]);
}

void CEffect::MoveSubEffectDown(int32 index)
{
    if (index >= 0 && index + 1 < static_cast<int32>(m_SubEffects.size()))
        std::swap(m_SubEffects[static_cast<size_t>(index)], m_SubEffects[static_cast<size_t>(index + 1)]);
}

void CEffect::UpdateEndlessFlag()
{
    m_Endless = 0;
    if (!(m_Flags & EFFECT_FINISHED) || !HasEntries())
        return;
    // One sub-effect that does not loop is enough to make the effect finite; null entries do not
    // count.
    for (CBaseEffect* definition : m_SubEffects)
        if (definition && definition->m_Loop == 0)
            return;
    m_Endless = 1;
}

void CEffect::UpdateSharedFlag()
{
    m_Flags &= static_cast<uint8>(~EFFECT_SHARED);
    if (!(m_Flags & EFFECT_FINISHED) || !HasEntries())
        return;
    // Here a single shared sub-effect is enough to mark the whole effect.
    for (CBaseEffect* definition : m_SubEffects)
        if (definition && definition->IsShared()) {
            m_Flags |= EFFECT_SHARED;
            return;
        }
}
