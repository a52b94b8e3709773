/*
 * Hands out pooled areas, shape sets and shapes, and shares out the colour channels of render
 * textures as slots. A slot in use sits in m_Slots under its area and list, an idle one in
 * m_FreeSlots, and AllocateTarget makes a new texture only when no idle slot is left. Each frame
 * PreRender takes back the slots of local areas before the renderer's UpdateAreas asks for slots
 * again. ReleaseAllTargets gathers the slots from both places first, so that none is left naming a
 * destroyed texture.
 */
#include "render/overlays/InfluenceManager.h"

#include "platform/CrtRandom.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/resources/TextureManager.h"

#include <cstdio>
#include <set>

namespace
{
CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine != nullptr ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

std::string HexName(uint32 value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "Influence%x", value);
    return text;
}
} // namespace

CInfluenceManager::~CInfluenceManager()
{
    ReleaseAllTargets();
    m_Slots.clear();
    m_Areas.clear();
}

int32 CInfluenceManager::Release()
{
    ReleaseAllTargets();
    return 1;
}

void CInfluenceManager::OnDeviceLost()
{
    // IsListUpToDate needs the latest change to be strictly below drawnStamp, and nothing unsigned
    // is below 0, so both lists of each area count as stale.
    for (CInfluenceRenderObject* area : m_Areas)
        area->drawnStamp[0] = area->drawnStamp[1] = 0;
}

void CInfluenceManager::PreRender()
{
    // Whole-map areas keep their masks across frames; local ones are drawn anew.
    for (auto it = m_Slots.begin(); it != m_Slots.end();) {
        // The keys are bare area pointers and are read here, so an area has to give up its slots
        // before it goes back to the pool; ReleaseArea sees to that through Reset.
        if (it->first.first->description.mode == 1) {
            ++it;
            continue;
        }
        const INFLUENCE_TARGET_SLOT slot = it->second;
        it = m_Slots.erase(it);
        if (slot.texture != nullptr)
            m_FreeSlots.push_back(slot);
    }
    // The slots are back in the free list by now, so the areas drawn in UpdateAreas can reuse the
    // same textures instead of making new ones.
    if (engine != nullptr)
        if (auto* renderer = dynamic_cast<CInfluenceRenderer*>(engine->GetRenderer(RENDERER_INFLUENCE)))
            renderer->UpdateAreas();
}

void CInfluenceManager::ApplySettings(int32* flags)
{
    (void)flags;
    const CEngineSettings* settings = engine != nullptr ? engine->m_pSettings : nullptr;
    // A texture keeps the side it was made with, so a change of this setting drops them all;
    // AllocateTarget asks ResolutionOf for the side when it makes the next one.
    if (settings != nullptr && (settings->GetChangeFlags() & ENGINESETTINGS_S16))
        ReleaseAllTargets();
}

CInfluenceRenderObject* CInfluenceManager::CreateArea(const INFLUENCE_AREA_DESC& description)
{
    CInfluenceRenderObject* area = m_AreaPool.Allocate();
    area->engine = engine;
    area->Init();
    area->description = description;
    m_Areas.insert(area);
    return area;
}

void CInfluenceManager::ReleaseArea(CInfluenceRenderObject* area)
{
    if (area == nullptr)
        return;
    // Reset looks up the area's slots by its address, so it runs while the area is still alive and
    // leaves no key behind in m_Slots.
    area->Reset();
    m_AreaPool.Free(area);
    m_Areas.erase(area);
}

CInfluenceShapeSet* CInfluenceManager::CreateShapeSet()
{
    CInfluenceShapeSet* set = m_SetPool.Allocate();
    set->engine = engine;
    if (engine == nullptr) {
        m_SetPool.Free(set);
        return nullptr;
    }
    return set;
}

void CInfluenceManager::ReleaseShapeSet(CInfluenceShapeSet* set)
{
    if (set == nullptr)
        return;
    set->Clear();
    m_SetPool.Free(set);
}

CInfluenceShape* CInfluenceManager::AllocateShape(int32 kind)
{
    CInfluenceShape* shape = nullptr;
    switch (kind) {
    case 0:
        shape = m_CirclePool.Allocate();
        break;
    case 1:
        shape = m_PolygonPool.Allocate();
        break;
    case 2:
        shape = m_TileListPool.Allocate();
        break;
    default:
        return nullptr;
    }
    shape->OnAllocate();
    return shape;
}

void CInfluenceManager::FreeShape(CInfluenceShape* shape)
{
    if (shape == nullptr)
        return;
    shape->Clear();
    switch (shape->GetKind()) {
    case 0:
        m_CirclePool.Free(static_cast<CInfluenceCircle*>(shape));
        break;
    case 1:
        m_PolygonPool.Free(static_cast<CInfluencePolygon*>(shape));
        break;
    case 2:
        m_TileListPool.Free(static_cast<CInfluenceTileList*>(shape));
        break;
    default:
        break;
    }
}

INFLUENCE_TARGET_SLOT CInfluenceManager::FindTarget(const CInfluenceRenderObject* area, int32 list) const
{
    const auto found = m_Slots.find({area, list});
    return found != m_Slots.end() ? found->second : INFLUENCE_TARGET_SLOT {};
}

std::pair<INFLUENCE_TARGET_SLOT, bool> CInfluenceManager::GetOrAllocateTarget(const CInfluenceRenderObject* area,
                                                                              int32 list)
{
    const auto found = m_Slots.find({area, list});
    if (found != m_Slots.end())
        return {found->second, false};
    const INFLUENCE_TARGET_SLOT slot = AllocateTarget();
    // A failed slot is not kept, so that the next request tries again.
    if (slot.texture != nullptr)
        m_Slots[{area, list}] = slot;
    // The flag is true even when the allocation failed, so callers check the texture and not the
    // flag.
    return {slot, true};
}

void CInfluenceManager::ReleaseTarget(const INFLUENCE_TARGET_SLOT& slot)
{
    if (slot.texture == nullptr)
        return;
    // The map is keyed by owner, so the slot is searched by value; a texture channel has one
    // owner, which lets the search stop at the first match.
    for (auto it = m_Slots.begin(); it != m_Slots.end(); ++it) {
        if (it->second == slot) {
            m_Slots.erase(it);
            break;
        }
    }
    m_FreeSlots.push_back(slot);
}

std::string CInfluenceManager::NewTextureName()
{
    CTextureManager* textures = TexturesOf(engine);
    const auto taken = [textures](const std::string& name) {
        return textures != nullptr && textures->RenderTargets.count(CZQString(name.c_str())) != 0;
    };
    // Two draws of the run-time's generator; a name in use is drawn again,
    // and after that a counter names the texture.
    for (int32 draw = 0; draw < kNameDraws; ++draw) {
        // The shift binds tighter than the or: draws of 0x12 and 0x34 give 0x120034 and the name
        // Influence120034. Separate statements fix the order of the two draws.
        const uint32 first = static_cast<uint32>(Platform::CrtRand());
        const uint32 second = static_cast<uint32>(Platform::CrtRand());
        const std::string name = HexName(first << 16 | second);
        if (!taken(name))
            return name;
    }
    std::string name;
    do {
        char text[32];
        // The hyphen keeps the counter names apart from the hexadecimal ones.
        std::snprintf(text, sizeof(text), "Influence-%u", m_NameCounter++);
        name = text;
    } while (taken(name));
    return name;
}

INFLUENCE_TARGET_SLOT CInfluenceManager::AllocateTarget()
{
    if (!m_FreeSlots.empty()) {
        const INFLUENCE_TARGET_SLOT slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
        return slot;
    }
    CTextureManager* textures = TexturesOf(engine);
    if (textures == nullptr || engine->m_pDevice == nullptr)
        return {};
    const bool direct3D9 = engine->m_pDevice->GetDeviceType() == 2;
    RENDERTARGET_DESC description;
    description.Name = NewTextureName();
    description.Width = description.Height = static_cast<int32>(CInfluenceRenderer::ResolutionOf(engine));
    description.ColourFormat = direct3D9 ? RF_R5G6B5 : RF_R8G8B8A8;
    CRenderTarget* texture = textures->CreateRenderTexture(description);
    if (texture == nullptr)
        return {};
    // Pushed in falling order because slots are taken from the back: after channel 0 is returned,
    // the next calls give 1, 2 and, where the format has a fourth channel, 3. R5G6B5 has no alpha,
    // so channel 3 is left out there.
    if (!direct3D9)
        m_FreeSlots.push_back({texture, 3});
    m_FreeSlots.push_back({texture, 2});
    m_FreeSlots.push_back({texture, 1});
    return {texture, 0};
}

void CInfluenceManager::ReleaseAllTargets()
{
    // Going through the areas first also zeroes their drawn stamps, so each list is drawn again on
    // its new slot.
    for (CInfluenceRenderObject* area : m_Areas)
        area->ReleaseTargets();
    // Slots still in the map (areas already gone) go back as well.
    for (const auto& [key, slot] : m_Slots)
        if (slot.texture != nullptr)
            m_FreeSlots.push_back(slot);
    m_Slots.clear();
    CTextureManager* textures = TexturesOf(engine);
    // Up to four slots name the same texture; the set lets the first of them destroy it and skips
    // the rest.
    std::set<CRenderTarget*> destroyed;
    for (const INFLUENCE_TARGET_SLOT& slot : m_FreeSlots) {
        if (slot.texture == nullptr || !destroyed.insert(slot.texture).second)
            continue;
        if (textures != nullptr)
            textures->DestroyRenderTexture(slot.texture);
        else
            delete slot.texture;
    }
    m_FreeSlots.clear();
}
