#pragma once
// The data node shared by every instanced configuration type (a name and a
// table of colour variants beside the material and transform children), and
// the runtime node of one placed instance, which feeds its render object and
// hands it to the instancing renderer.

#include "engine/base/ZQString.h"
#include "render/config/Config.h"

#include <string>
#include <vector>

class CInstancingBase;
class CMaterialConfigData;
class CInstancingManager;
class CInstancingRenderObject;

// The element name of entry index: the index in lower-case hexadecimal
// without leading zeros after the name.
std::string IndexedElementName(const char* name, size_t index);

struct INSTANCING_COLOR
{
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class CInstancingConfigData : public CConfigMaterialTransformData
{
public:
    ~CInstancingConfigData() override = default;

    uint32 GetMemorySize() const override;
    int32 GetType() const override { return 0; }
    void Reset() override;
    // Name and colours, then the type check; the children only after a
    // passed check. The node counts as loaded either way.
    bool Serialize(CInOut& archive) override;
    void Prepare() override;
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    // The colour of an instance whose selector is v (0 to 1): the fixed
    // variant when one is set, else entry trunc(v x count); null outside the
    // table.
    const INSTANCING_COLOR* GetColorVariant(float selector) const;
    // The first material's data, or null.
    CMaterialConfigData* GetFirstMaterial() const;

    CZQString m_Name;
    int32 m_PropertyScratch = 0;
    // Set by the instancing manager; not owned.
    CInstancingBase* m_pInstancingBase = nullptr;
    std::vector<INSTANCING_COLOR> m_Colors;
    // Property 135; not read from files and kept over Reset.
    int32 m_SelectedVariant = -1;
};

class CInstancingConfig : public CConfigMaterialTransform
{
public:
    // Bit 0 of the flag word: updated this frame, to be drawn.
    static constexpr uint32 kRenderPending = 0x1;

    ~CInstancingConfig() override;

    uint32 GetMemorySize() const override
    {
        return sizeof(CInstancingConfig) + SumConfigMemorySize(m_Transformers) + SumConfigMemorySize(m_Materials);
    }
    int32 GetType() const override { return 0; }
    // Forgets the render object without returning it.
    int32 Reset() override;
    int32 Update(const CRenderObjectState& record) override;
    void Render(const CRenderObjectState& state) override;
    void Destroy() override;

    CInstancingConfigData* GetInstancingData() const;
    CInstancingManager* InstancingManager() const;

    CInstancingRenderObject* m_pObject = nullptr;
    uint32 m_InstancingFlags = 0;
};
