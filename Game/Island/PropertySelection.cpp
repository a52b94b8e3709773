#include "Game/Island/PropertySelection.h"

#include "Game/ThirdMessageList.h"

#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/SpeachManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/Island/PropertyServices.h"
#include "al/ALStreets.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"
#include "sound/SoundManager.h"

#include <cstring>
#include <vector>

using namespace PropertyServices;

namespace
{
// Style keys of the traced circles follow those of the rings, which are the
// player ids 0 to 29.
constexpr uint32 kTracedStyleKeys = 32;

// The selection sounds play on channel 30 at the listener, as the user
// interface's own sounds do; 0 is no sound.
void PlaySelectionSound(int32 soundID)
{
    if (soundID != 0 && CSoundManager::HasInstance())
        CSoundManager::GetInstance()->PlaySound3D(30, soundID, -1, nullptr);
}
} // namespace

const CPropertyDataSelection* CPropertySelection::GetData() const
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    return asset ? asset->GetSelection() : nullptr;
}

bool CPropertySelection::IsLocalOwner() const
{
    CGameEngine* engine = Engine();
    return engine && m_Owner && m_Owner->m_PlayerID == engine->m_CurPlayerID;
}

void CPropertySelection::SetMeshFlags(int32 flags, bool on)
{
    if (auto* mesh = m_Owner ? static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH)) : nullptr)
        mesh->SetRenderFlag(flags, on);
}

void CPropertySelection::Create(int32 mode)
{
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_SAVEGAME) {
        m_Selected = false;
        m_EnableOutlineEffect = false;
    }
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA)
        m_Selectable = true;
}

bool CPropertySelection::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeByteDefault("m_EnableOutlineEffect", m_EnableOutlineEffect, false);
    ar.SerializeByteDefault("m_Selectable", m_Selectable, true);
    if (ar.IsReading() && m_EnableOutlineEffect)
        EnableOutline();
    return true;
}

bool CPropertySelection::CanBeSelected() const
{
    const CPropertyDataSelection* data = GetData();
    if (!m_Selectable || !m_Owner)
        return false;
    if (!(data && data->GetAllowForeignSelection()) && !IsLocalOwner())
        return false;
    const CHandle* handle = m_Owner->IsEngineObject() ? nullptr : static_cast<const CHandle*>(m_Owner);
    return !handle || handle->GetStatus() != CHandle::STATUS_HIDDEN;
}

void CPropertySelection::Select()
{
    const CPropertyDataSelection* data = GetData();
    // A local owner's portrait shows the owner's player in the third party
    // message list.
    if (data && IsLocalOwner() &&
        (!data->GetPortraitBackground().IsEmpty() || !data->GetPortraitForeground().IsEmpty()))
        if (CThirdMessageList* list = Engine()->GetThirdMessageList())
            list->SelectThirdParty(m_Owner->m_PlayerID);
    m_Selected = true;
    if (data && data->GetEnableSelectionOutline())
        SetMeshFlags(kSelectedRenderFlag, true);
}

void CPropertySelection::Deselect()
{
    if (!m_Selected)
        return;
    const CPropertyDataSelection* data = GetData();
    if (data && IsLocalOwner() && !data->GetPortraitForeground().IsEmpty())
        if (CThirdMessageList* list = Engine()->GetThirdMessageList()) {
            list->SelectThirdParty(-1);
            list->SetChanged();
        }
    CGOPManager* manager = CGOPManager::GetInstance();
    if (CStreetBuilder* streets = manager ? manager->GetStreetBuilder() : nullptr)
        streets->StoreHighlightLines({}, kStreetHighlightKey);
    if (data)
        PlaySelectionSound(data->GetDeSelectSoundGuid());
    if (data && data->GetEnableSelectionOutline())
        SetMeshFlags(kSelectedRenderFlag, false);
    m_Selected = false;
}

void CPropertySelection::RefreshStreetConnections()
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    auto* blocking = m_Owner ? static_cast<CPropertyBlocking*>(m_Owner->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
    CGOPManager* manager = CGOPManager::GetInstance();
    CStreetBuilder* streets = manager ? manager->GetStreetBuilder() : nullptr;
    if (!building || !building->GetNeedsStreetHighlights() || !blocking || !streets)
        return;
    const std::vector<SALHighlightLine> lines = streets->CollectConnectionLines(blocking->GetShape());
    // Sent again only when they changed: the selection refreshes every frame.
    const std::vector<SALHighlightLine>* shown = streets->GetHighlightLines(kStreetHighlightKey);
    const bool same = shown && shown->size() == lines.size() &&
                      (lines.empty() || std::memcmp(shown->data(), lines.data(), lines.size() * sizeof(lines[0])) == 0);
    if (!same)
        streets->StoreHighlightLines(lines, kStreetHighlightKey);
}

void CPropertySelection::PlaySelectFeedback()
{
    const CPropertyDataSelection* data = GetData();
    if (!data)
        return;
    CGameEngine* engine = Engine();
    CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr;
    if (queue && data->GetSelectionAudioFeedback() > 0 && IsLocalOwner()) {
        const CSpeachManager* speech = CSpeachManager::GetInstance();
        queue->PlayMessageSpeech(data->GetSelectionAudioFeedback(), speech && speech->HasCurrentSpeech());
    }
    PlaySelectionSound(data->GetSelectSoundGuid());
}

void CPropertySelection::EnableOutline()
{
    // The outline's blue is the mesh's colour while the flags are on.
    static const float kOutlineColour[4] = {0.051f, 0.325f, 0.6f, 1.0f};
    if (auto* mesh = m_Owner ? static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH)) : nullptr)
        mesh->SetColour(kOutlineColour);
    SetMeshFlags(kOutlineRenderFlags, true);
    m_EnableOutlineEffect = true;
}

void CPropertySelection::OwnerColour(float rgba[4]) const
{
    CGameEngine* engine = Engine();
    const uint32 argb = engine ? engine->GetPlayerColour(m_Owner->m_PlayerID, 255) : 0xFFFFFFFFu;
    for (int32 channel = 0; channel < 3; ++channel)
        rgba[channel] = static_cast<float>((argb >> (16 - 8 * channel)) & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

void CPropertySelection::RefreshVisuals()
{
    if (!m_Owner)
        return;
    const CPropertyDataSelection* data = GetData();
    // Selected or not, the object can be the one under the pointer.
    if (CGameEngine* engine = Engine())
        engine->GetHoverTest().Offer(*m_Owner, data ? data->GetHittestPriority() : 0);
    if (!m_Selected)
        return;
    RefreshStreetConnections();
    CALSelectionMarkers* markers = nullptr;
    if (CALImplementation* layer = CGOPManager::GetInstanceGameInterface())
        markers = layer->GetSelectionMarkers();
    if (!markers || !data)
        return;
    auto* mesh = static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH));
    // The footprint's rectangle in the owner's colour.
    auto* blocking = static_cast<CPropertyBlocking*>(m_Owner->GetProperty(PROPERTYTYPE_BLOCKING));
    if (blocking && data->GetShowSelectionRect() && !data->GetEnableSelectionOutline()) {
        const std::vector<CFixedVector2>& points = blocking->GetShape().GetPoints();
        if (points.size() == 4) {
            float rgba[4];
            OwnerColour(rgba);
            uint32 words[4];
            std::memcpy(words, rgba, sizeof(words));
            const CFixedVector2 corners[4] = {points[0], points[1], points[2], points[3]};
            markers->AddQuadrilateral(corners, words);
        }
    }
    // The circle follows the mesh where it moves, in the style of the owner's
    // player, registered the first time one of the player's objects shows it.
    // An object with a footprint stands still: its circle is traced once into
    // a border line on the ground (the trace runs again only when the circle
    // changes), whose style words are its colour and flags. Moving objects
    // take the ring placed anew every frame, coloured by the four words after
    // the first; the two kinds therefore keep styles under their own keys.
    const bool traced = blocking != nullptr;
    const uint32 styleKey = static_cast<uint32>(m_Owner->m_PlayerID) + (traced ? kTracedStyleKeys : 0u);
    if (mesh && data->GetSelectionRadius() != 0 && !markers->HasStyle(styleKey)) {
        float rgba[4];
        OwnerColour(rgba);
        int32 words[4];
        std::memcpy(words, rgba, sizeof(words));
        if (traced)
            markers->AddStyle(styleKey, words[0], rgba[1], words[2], words[3], 0);
        else
            markers->AddStyle(styleKey, 0, rgba[0], words[1], words[2], words[3]);
    }
    if (mesh && data->GetSelectionRadius() != 0)
        markers->AddObject(styleKey, *mesh->GetRenderParameters(), data->GetSelectionRadius() << 12, traced);
}
