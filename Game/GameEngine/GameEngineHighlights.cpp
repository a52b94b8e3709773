// The placement's highlights and preview circle. All of it is what the local
// player sees while placing: the render layer's influence display and the
// object tints, never game state, so the placing machine alone draws it.

#include "Game/GameEngine/GameEngine.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/PropertyInfluence.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"

#include <algorithm>

namespace
{
// The military layers hold players 0, 1, 2 and one for all others.
constexpr int32 kLastLayerPlayer = 3;
// The preview layer draws the areas of the first pool as the claimed ground
// (its second list, its own pool, is cut out of them), so the ghost's circle
// goes there.
constexpr int32 kGhostAreaLayer = 0;
constexpr float kHighlightColour[4] = {1.0f, 1.0f, 0.4f, 1.0f};

int32 LayerColumn(int32 player)
{
    return std::clamp(player, 0, kLastLayerPlayer);
}

int32 MilitaryLayer(int32 player)
{
    return CPropertyInfluence::kFirstMilitaryLayer + LayerColumn(player);
}

bool IsLocalPlayer(int32 player)
{
    return player >= 0 && player < CGameEngine::kPlayerCount;
}
} // namespace

void CGameEngine::ShowBuildHighlights(int32 guid, bool show, bool fromShip, bool extraLayer)
{
    // No Part says what a ship's placement highlights differently.
    (void)fromShip;
    CALInfluence* influence = CALImplementation::GetInfluence(m_GameInterface);
    if (influence) {
        influence->ResetLayer(CPropertyInfluence::kPreviewLayer);
        if (extraLayer)
            for (int32 column = 0; column <= kLastLayerPlayer; ++column)
                influence->ResetLayer(CPropertyInfluence::kFirstMilitaryLayer + column);
    }
    for (int32 hid : m_HighlightedObjects)
        if (CBaseObject* object = m_WorldManager ? m_WorldManager->FindObject(hid) : nullptr)
            object->UpdateMeshColour();
    m_HighlightedObjects.clear();
    if (!show || guid <= 0 || !IsLocalPlayer(m_CurPlayerID) || !GetAssetByGUID(guid)) {
        m_HighlightsBuilt = false;
        return;
    }
    // The own buildings of the same kind on the island show where it already stands.
    if (m_WorldManager)
        for (int32 hid : m_WorldManager->GetPlayerObjectsOnIsland(m_CurrentIslandID, m_CurPlayerID)) {
            CBaseObject* object = m_WorldManager->FindObject(hid);
            if (!object || object->m_GUID != guid)
                continue;
            object->SetColour(kHighlightColour);
            m_HighlightedObjects.push_back(hid);
        }
    if (influence) {
        influence->ShowLayer(LayerColumn(m_CurPlayerID), CPropertyInfluence::kPreviewLayer);
        if (extraLayer)
            influence->ShowLayer(LayerColumn(m_CurPlayerID), MilitaryLayer(m_CurPlayerID));
    }
    m_HighlightsBuilt = true;
}

void CGameEngine::UpdatePlacementPreview(int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                                         bool normal, bool fromShip, bool valid)
{
    // The ghost itself is the clipper's: the placement check placed and
    // coloured it with these values.
    (void)variation;
    (void)direction;
    (void)normal;
    (void)fromShip;
    CALInfluence* influence = CALImplementation::GetInfluence(m_GameInterface);
    if (!influence)
        return;
    if (m_PreviewAreaID != -1) {
        influence->RemoveArea(m_PreviewAreaID);
        m_PreviewAreaID = -1;
    }
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataInfluence* data = asset ? asset->GetInfluence() : nullptr;
    if (!valid || !data || !IsLocalPlayer(m_CurPlayerID))
        return;
    // A new building has no upgrades yet: the data's own radius.
    const int64 radius = static_cast<int64>(data->GetInfluenceRadius(SFeatureList {})) << 12;
    if (radius <= 0)
        return;
    m_PreviewAreaID = influence->AddArea(LayerColumn(m_CurPlayerID), position, kGhostAreaLayer, radius);
    influence->ShowLayer(LayerColumn(m_CurPlayerID), CPropertyInfluence::kPreviewLayer);
}

void CGameEngine::ShowInfluenceAreas(int32 guid)
{
    CALInfluence* influence = CALImplementation::GetInfluence(m_GameInterface);
    if (!influence || !IsLocalPlayer(m_CurPlayerID) || !GetAssetByGUID(guid))
        return;
    influence->ShowLayer(LayerColumn(m_CurPlayerID), MilitaryLayer(m_CurPlayerID));
}

void CGameEngine::ClearHighlights()
{
    for (int32 hid : m_HighlightedObjects)
        if (CBaseObject* object = m_WorldManager ? m_WorldManager->FindObject(hid) : nullptr)
            object->UpdateMeshColour();
    m_HighlightedObjects.clear();
    if (m_WorldManager)
        if (CGRIDClipper* clipper = m_WorldManager->GetGRIDClipper())
            clipper->ClearInfluenceHighlights();
    if (CALInfluence* influence = CALImplementation::GetInfluence(m_GameInterface)) {
        if (m_PreviewAreaID != -1)
            influence->RemoveArea(m_PreviewAreaID);
        influence->ResetLayer(CPropertyInfluence::kPreviewLayer);
        for (int32 column = 0; column <= kLastLayerPlayer; ++column)
            influence->ResetLayer(CPropertyInfluence::kFirstMilitaryLayer + column);
    }
    m_PreviewAreaID = -1;
    m_HighlightsBuilt = false;
}
