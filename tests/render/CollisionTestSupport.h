#pragma once
// An engine with a collision and a debug manager, and collision nodes whose
// data carry a description.

#include "render/collision/CollisionManager.h"
#include "render/config/CollisionConfig.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/DebugManager.h"

#include <cstring>
#include <memory>
#include <vector>

namespace QuorTest
{

struct SCollisionWorld
{
    SCollisionWorld()
    {
        collision = new CCollisionManager;
        collision->engine = &engine;
        engine.m_Managers[MANAGER_COLLISION] = collision;
        debug = new CDebugManager;
        debug->engine = &engine;
        engine.m_Managers[MANAGER_DEBUG] = debug;
    }
    ~SCollisionWorld()
    {
        // Nodes first: their data give descriptions back to the manager.
        nodes.clear();
        datas.clear();
    }

    // A node whose data hold the record (type first, then its parameters).
    CCollisionConfig* Node(const std::vector<uint32>& record)
    {
        auto& data = datas.emplace_back(std::make_unique<CCollisionConfigData>());
        data->m_pEngine = &engine;
        if (!record.empty())
            data->SetProperty(150, reinterpret_cast<const uint8*>(record.data()),
                              static_cast<uint32>(record.size() * sizeof(uint32)));
        auto& node = nodes.emplace_back(std::make_unique<CCollisionConfig>());
        node->m_pData = data.get();
        return node.get();
    }

    static uint32 Bits(float value)
    {
        uint32 bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    static std::vector<uint32> Cylinder(float length, float radius) { return {1u, Bits(length), Bits(radius)}; }
    static std::vector<uint32> Box(float x, float y, float z) { return {3u, Bits(x), Bits(y), Bits(z)}; }

    CRenderEngine engine;
    CCollisionManager* collision = nullptr;
    CDebugManager* debug = nullptr;
    std::vector<std::unique_ptr<CCollisionConfigData>> datas;
    std::vector<std::unique_ptr<CCollisionConfig>> nodes;
};

} // namespace QuorTest
