/*
 * Hangs the tree of another configuration file under a node and keeps includes from nesting
 * without end. The data half gets the included root data from the config manager by name and
 * derives two flag masks from it; the runtime half creates its own root over that data and passes
 * updates, drawing and ray tests on. Walks over the data find cycles with a per-thread path of
 * roots, while instantiation climbs the parent nodes. Render draws only after an Update that set
 * the pending mark.
 */
#include "render/config/FileConfig.h"

#include "engine/base/InOut.h"
#include "engine/services/Logger.h"
#include "render/config/ConfigManager.h"
#include "render/config/RootConfig.h"
#include "render/config/RootConfigData.h"
#include "render/core/RenderObjects.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Render flags the game sets pass into every included tree.
constexpr uint32 kGameRenderFlags = 0xF000187Fu;
constexpr uint32 kKeptEngineFlags = 0x8u;

// When the included root's property flags have m_Flag, m_EngineBits may pass into its tree through
// m_InternalState.
struct SImpliedBits
{
    uint32 m_Flag;
    uint32 m_EngineBits;
};
constexpr SImpliedBits kImpliedBits[] = {
    {0x200u, 0x3C00800u},
    {0x400u, 0x3C001000u},
    {0x80u, 0x1E000u},
};

// One path per thread, so two threads walking the same file are not taken for a cycle.
thread_local std::vector<const CRootConfigData*> t_IncludePath;
} // namespace

// Must live as a nested local on one thread: the destructor pops the last entry, whichever root
// that is.
CIncludeWalk::CIncludeWalk(const CRootConfigData* root)
{
    t_IncludePath.push_back(root);
}

CIncludeWalk::~CIncludeWalk()
{
    t_IncludePath.pop_back();
}

bool CIncludeWalk::Refuses(const CRootConfigData* root)
{
    // The path counts roots, the outermost included, so kMaxIncludeDepth includes fit below that
    // one.
    return static_cast<int32>(t_IncludePath.size()) > CFileConfigData::kMaxIncludeDepth ||
           std::find(t_IncludePath.begin(), t_IncludePath.end(), root) != t_IncludePath.end();
}

// Data.

uint32 CFileConfigData::GetMemorySize() const
{
    return sizeof(CFileConfigData) + static_cast<uint32>(std::strlen(m_FileName.GetString())) +
           SumDataMemorySize(m_Transformer);
}

void CFileConfigData::NoteRefused() const
{
    // The exchange lets one caller log, however often and from however many threads the refusal is
    // met; a new name or Reset arms it again.
    if (m_RefusalLogged.exchange(1) == 0)
        CLogger::GetInstance()->Printf("Render", "FileConfig", "Include",
                                       "\"%s\" includes itself or lies deeper than %d includes: it is left out\n",
                                       m_FileName.GetString(), kMaxIncludeDepth);
}

bool CFileConfigData::IsLoaded() const
{
    if (!m_Loaded)
        return false;
    if (!m_pIncludedRoot)
        return true;
    // A refused include counts as loaded; otherwise a file that includes itself would wait for
    // itself without end.
    if (CIncludeWalk::Refuses(m_pIncludedRoot)) {
        NoteRefused();
        return true;
    }
    return m_pIncludedRoot->IsLoaded();
}

void CFileConfigData::Reset()
{
    m_FileName = CZQString();
    m_pIncludedRoot = nullptr;
    m_RenderFlagMask = m_EngineFlagMask = 0;
    m_RefusalLogged = 0;
    CConfigTransformData::Reset();
}

bool CFileConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_FileName", m_FileName, CInOut::OPTIONAL);
    if (archive.IsReading() && m_FileName.GetString()[0] != '\0' && m_pManager)
        m_pIncludedRoot = m_pManager->GetOrLoadData(m_FileName.GetString(), false);
    return CConfigTransformData::Serialize(archive);
}

void CFileConfigData::Prepare()
{
    CConfigTransformData::Prepare();
    if (!m_pIncludedRoot)
        return;
    const uint32 flags = m_pIncludedRoot->m_RenderPropertyFlags;
    // For example, included flags 0x280 give a render mask of 0xF0001AFF and, through the entries
    // for 0x200 and 0x80, an engine mask of 0x3C1E800.
    m_RenderFlagMask = flags | kGameRenderFlags;
    m_EngineFlagMask = 0;
    for (const SImpliedBits& implied : kImpliedBits)
        if (flags & implied.m_Flag)
            m_EngineFlagMask |= implied.m_EngineBits;
}

void CFileConfigData::OnLoaded()
{
    CConfigTransformData::OnLoaded();
    // The refusal ends the recursion when files include each other.
    if (!m_pIncludedRoot || CIncludeWalk::Refuses(m_pIncludedRoot))
        return;
    if (m_pIncludedRoot->IsLoaded())
        m_pIncludedRoot->OnLoaded();
}

bool CFileConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    if (PropertyNumber(id) != 81)
        return CConfigTransformData::GetProperty(id, size, data);
    size = static_cast<uint32>(std::strlen(m_FileName.GetString()));
    data = reinterpret_cast<const uint8*>(m_FileName.GetString());
    return true;
}

bool CFileConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    if (PropertyNumber(id) != 81)
        return CConfigTransformData::SetProperty(id, value, size);
    const char* text = reinterpret_cast<const char*>(value);
    const size_t length = value ? strnlen(text, size) : 0;
    m_FileName = CZQString(std::string(text ? text : "", length).c_str());
    m_RefusalLogged = 0;
    if (length != 0 && m_pManager)
        m_pIncludedRoot = m_pManager->GetOrLoadData(m_FileName.GetString(), true);
    Prepare();
    return true;
}

// Runtime node.

bool CFileConfig::IsValid() const
{
    return CConfigTransform::IsValid() && (!m_pRoot || m_pRoot->IsValid());
}

void CFileConfig::ReleaseRoot()
{
    if (m_pRoot) {
        if (CConfigManager* manager = Manager())
            manager->ReleaseConfig(m_pRoot);
        m_pRoot = nullptr;
    }
}

int32 CFileConfig::Reset()
{
    ReleaseRoot();
    m_RenderPending = false;
    return CConfigTransform::Reset();
}

void CFileConfig::Instantiate()
{
    // The old tree goes first, because Create and property 81 both come here and the node holds
    // one root.
    ReleaseRoot();
    const auto* data = static_cast<const CFileConfigData*>(m_pData);
    if (!data || !data->m_pIncludedRoot || !data->m_pManager)
        return;
    // The roots above this node are its include path; a file on it, or a
    // path too deep, would make the trees without end.
    int32 depth = 0;
    for (const CConfig* node = m_pParent; node; node = node->m_pParent) {
        if (node->GetType() != CONFIG_ROOT)
            continue;
        // The same limit as in Refuses, but on the node tree: root data is compared by pointer,
        // and the nearest root counts as depth 1.
        if (node->m_pData == data->m_pIncludedRoot || ++depth > CFileConfigData::kMaxIncludeDepth) {
            data->NoteRefused();
            return;
        }
    }
    // This node is passed as the parent so that includes inside the new tree find the roots above
    // them when they are instantiated.
    m_pRoot = static_cast<CRootConfig*>(data->m_pManager->CreateConfig(CONFIG_ROOT, data->m_pIncludedRoot, this));
    if (m_pRoot)
        m_pRoot->Create();
}

void CFileConfig::Create()
{
    CConfigTransform::Create();
    Instantiate();
}

void CFileConfig::Destroy()
{
    CConfigTransform::Destroy();
    if (m_pRoot)
        m_pRoot->Destroy();
}

int32 CFileConfig::Update(const CRenderObjectState& record)
{
    m_RenderPending = false;
    CRenderObjectState state = record;
    if (ApplyTransformers(state, true, false, false) != 1)
        return 0;
    if (!m_pRoot)
        return 1;
    const auto* data = static_cast<const CFileConfigData*>(m_pData);
    const uint32 renderMask = data ? data->m_RenderFlagMask : 0;
    const uint32 engineMask = data ? data->m_EngineFlagMask : 0;
    // The constant masks are applied again so that the game's flags and bit 0x8 pass even while
    // the data's masks are 0, as before Prepare.
    state.m_RenderFlags &= renderMask | kGameRenderFlags;
    state.m_InternalState &= engineMask | kKeptEngineFlags;
    m_pRoot->Update(state);
    m_RenderPending = true;
    return 1;
}

void CFileConfig::Render(const CRenderObjectState& state)
{
    if (!m_RenderPending)
        return;
    if (m_pRoot)
        m_pRoot->Render(state);
    m_RenderPending = false;
}

bool CFileConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    // Shared by all nodes of this type: an answer holds only until the next query for the same
    // number.
    static float s_Center[3] = {0.0f, 0.0f, 0.0f};
    static float s_Extent[3] = {0.0f, 0.0f, 0.0f};
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number != 6 && number != 7)
        return CConfigTransform::GetProperty(property, length, data);
    float* box = number == 6 ? s_Center : s_Extent;
    if (const CRootConfigData* included = m_pRoot ? m_pRoot->GetRootData() : nullptr)
        std::memcpy(box, number == 6 ? included->m_Center : included->m_Extent, 3 * sizeof(float));
    length = 3 * sizeof(float);
    data = reinterpret_cast<const uint8*>(box);
    return true;
}

bool CFileConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    if (!CConfigTransform::SetProperty(property, value, length))
        return false;
    // The base call has run by now, so the tree is rebuilt from the data as the new name left it.
    if (CZQ3DConfigData::PropertyNumber(property) == 81)
        Instantiate();
    return true;
}

bool CFileConfig::IntersectRay(const float start[3], const float end[3], float hit[3])
{
    return m_pRoot && m_pRoot->IntersectRay(start, end, hit);
}
