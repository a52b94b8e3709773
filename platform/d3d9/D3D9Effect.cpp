/*
 * Turns a compiled effect blob into an ID3DXEffect whose techniques and passes run as linked GLSL
 * programs on the device. D3DXCreateEffect reads and checks the blob, builds the node tree that
 * handles refer to, and links one program per pass. Setters write into a byte store per parameter
 * and raise version numbers; BeginPass and CommitChanges then send just the uniforms whose version
 * the pass's program has not had. Calls nest as Begin, BeginPass, EndPass, End, and Begin can save
 * the device state that End puts back. OnLostDevice drops the programs and OnResetDevice links
 * them again from the kept texts.
 */
#include "platform/d3d9/D3DX9Effect.h"

#include "platform/DebugOutput.h"
#include "platform/d3d9/D3D9Internal.h"
#include "platform/fx/EffectBlob.h"
#include "platform/fx/EffectRuntime.h"
#include "platform/gfx/Program.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace D3D9Front
{

namespace
{

// The Direct3D 9 numbers of the compiler's render and sampler state lists,
// in list order (fx/EffectStates.cpp); 0 marks a state Direct3D 9 has not.
constexpr DWORD kRenderStateNumbers[] = {
    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,          D3DRS_DESTBLEND,         D3DRS_BLENDOP,
    D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA,
    D3DRS_ALPHATESTENABLE,  D3DRS_ALPHAFUNC,         D3DRS_ALPHAREF,          D3DRS_ZENABLE,
    D3DRS_ZWRITEENABLE,     D3DRS_ZFUNC,             D3DRS_CULLMODE,          D3DRS_FILLMODE,
    D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3,
    D3DRS_STENCILENABLE,    D3DRS_STENCILFUNC,       D3DRS_STENCILREF,        D3DRS_STENCILMASK,
    D3DRS_STENCILWRITEMASK, D3DRS_STENCILFAIL,       D3DRS_STENCILZFAIL,      D3DRS_STENCILPASS,
    D3DRS_DEPTHBIAS,        D3DRS_SLOPESCALEDEPTHBIAS, D3DRS_SCISSORTESTENABLE, D3DRS_ALPHATOCOVERAGEENABLE,
    D3DRS_MULTISAMPLEANTIALIAS,
};
// Indexed by the state number of a sampler's state value, so the order is fixed. Index 10 gives 0,
// which BeginPass and Save skip; the render state list above holds no 0 and is read without such a
// test.
constexpr DWORD kSamplerStateNumbers[] = {
    D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER,     D3DSAMP_MIPFILTER,      D3DSAMP_ADDRESSU,
    D3DSAMP_ADDRESSV,  D3DSAMP_ADDRESSW,      D3DSAMP_BORDERCOLOR,    D3DSAMP_MAXANISOTROPY,
    D3DSAMP_MIPMAPLODBIAS, D3DSAMP_MAXMIPLEVEL, 0 /* comparison: Direct3D 10 only */,
};

// The kind decides what m_A and m_B index and which of a node's pointers are set, so lookups check
// it before they read either.
enum class ENode : uint8
{
    Parameter,
    Member,
    Sampler,
    Technique,
    Pass,
    Annotation,
};

// What a handle stands for. Its pointers lead into the effect's own constant m_Effect and live as
// long as the effect; links to other nodes are indices, because m_Nodes moves its elements while
// it grows.
struct SNode
{
    ENode m_Kind = ENode::Parameter;
    // Parameter and member: the parameter; sampler: the sampler; technique
    // and pass: the technique.
    uint32 m_A = 0;
    // Member: the member; pass: the pass.
    uint32 m_B = 0;
    const std::string* m_Name = nullptr;
    // Set for parameters and members, null for the other kinds.
    const fx::TypeDesc* m_Type = nullptr;
    // Set for annotation nodes alone, null otherwise.
    const fx::Annotation* m_Annotation = nullptr;
    // Indices into m_Nodes, in the order of the effect's own list.
    std::vector<uint32> m_Annotations;
    // A parameter's members, a technique's passes.
    std::vector<uint32> m_Children;
    // Values of parameters and members: where in the parameter's storage.
    uint32 m_Offset = 0;
    // Size of the whole value with all array elements; the upper limit for SetValue and GetValue.
    // It stays 0 for the other kinds.
    uint32 m_Bytes = 0;
    // Uniform uploads that succeeded. A structure parameter counts one for each leaf sent, so it
    // can rise by several in one pass.
    uint64 m_Uploads = 0;
};

// A uniform of the stage texts: a parameter, or a member of a structure
// parameter, of a type that is no structure.
struct SLeaf
{
    // Full name as GLSL reports it, such as "lights[1].color" for a member of a structure array.
    std::string m_GlslName;
    // Index into m_Effect.parameters, and so into m_Values and m_LeavesOf as well.
    uint32 m_Parameter = 0;
    // With m_Bytes the byte range in m_Values[m_Parameter], counted from the start of the
    // parameter even when the leaf belongs to a member.
    uint32 m_Offset = 0;
    uint32 m_Bytes = 0;
    // The member node whose uploads it counts too, or fx::kNone.
    uint32 m_MemberNode = fx::kNone;
    // Raised by every set; a program that uploaded another version uploads.
    uint64 m_Version = 1;
};

// Ties a leaf to its uniform in one program. The same leaf has a separate binding in each program
// that uses it, since locations and upload progress differ between programs.
struct SBinding
{
    uint32 m_Leaf = 0;
    int32 m_Location = -1;
    // Type and array size come from the linked program, not from the effect's declaration, and go
    // to SetTyped unchanged.
    uint32 m_GlType = 0;
    int32 m_Count = 1;
    // The leaf version last handed to the program. Versions start at 1, so 0 makes the first
    // Upload send every binding.
    uint64 m_Uploaded = 0;
};

// One pass's program with its bindings. The program sits behind a pointer of its own because the
// device is given its raw address, which must hold while m_Programs grows.
struct SPassProgram
{
    std::unique_ptr<CProgram> m_Program;
    std::vector<SBinding> m_Bindings;
};

// What Begin saved for End.
struct SSavedState
{
    // State number and old value, each number at most once.
    std::vector<std::pair<DWORD, DWORD>> m_RenderStates;
    struct SSampler
    {
        DWORD m_Stage;
        DWORD m_Type;
        DWORD m_Value;
    };
    std::vector<SSampler> m_SamplerStates;
    // Stage and texture. A non-null entry owns the reference that GetTexture added, which
    // DropSaved gives back; null records that the stage was empty.
    std::vector<std::pair<DWORD, IDirect3DBaseTexture9*>> m_Textures;
    // Not owned. Unbind nulls it when it is one of this effect's programs that are about to go.
    const CProgram* m_Program = nullptr;
};

// The texture resource a sampler of this type can read. Types other than volume and cube count as
// plain two-dimensional textures, which Fits relies on.
D3DRESOURCETYPE SamplerResource(fx::SamplerType type)
{
    switch (type) {
    case fx::SamplerType::Sampler3D:
        return D3DRTYPE_VOLUMETEXTURE;
    case fx::SamplerType::SamplerCube:
        return D3DRTYPE_CUBETEXTURE;
    default:
        return D3DRTYPE_TEXTURE;
    }
}

template <typename T> bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether a stage's used lists reference a parameter (member fx::kNone: any
// part of it) or one member of it. The parameter list holds every parameter
// a stage names (a texture through its samplers); the member list says which
// members a structure's uses select, and is empty for a structure only used
// whole.
bool References(const fx::UsedLists& used, uint32 parameter, uint32 member)
{
    if (!Contains(used.parameters, parameter))
        return false;
    if (member == fx::kNone)
        return true;
    // Set once the list selects some other member of the parameter. With the pair (3, 0) alone in
    // the list, member 1 of parameter 3 is unused, while each member of a parameter that has no
    // pair counts as used.
    bool selected = false;
    for (const auto& [p, m] : used.members) {
        if (p == parameter && m == member)
            return true;
        selected = selected || p == parameter;
    }
    return !selected;
}

// Holds its nodes, values and texture references for its whole life; only the programs come and go
// with the device. Node handles therefore stay valid across a reset.
class CEffect9 final : public ID3DXEffect, public CDefaultPoolObject
{
public:
    // BuildNodes runs after the effect has moved into m_Effect, because the nodes point into its
    // strings and types. The device reference keeps m_Device valid until the destructor.
    CEffect9(CDevice9& device, fx::Effect effect)
        : CDefaultPoolObject(device.GetCore(), true), m_Device(device), m_Effect(std::move(effect))
    {
        m_Device.AddRef();
        BuildNodes();
    }
    ~CEffect9() override
    {
        // Unbind compares the device's program with those in m_Programs, so it has to run before
        // they are cleared. The device reference goes last because the steps before it may still
        // call the device.
        Unbind();
        for (IDirect3DBaseTexture9* texture : m_Textures)
            if (texture)
                texture->Release();
        DropSaved();
        m_Programs.clear();
        m_Device.Release();
    }

    // False with the driver's log when a pass does not link.
    bool Link(std::string& log)
    {
        // Programs are appended technique by technique and pass by pass; m_FirstPass counts on
        // exactly this order. Starting from an empty list keeps a second link after a reset from
        // shifting the indices.
        m_Programs.clear();
        for (size_t t = 0; t < m_Effect.techniques.size(); ++t) {
            const fx::Technique& technique = m_Effect.techniques[t];
            for (size_t p = 0; p < technique.passes.size(); ++p) {
                const fx::Pass& pass = technique.passes[p];
                SProgramSource source;
                // Each pass must name a vertex and a pixel shader; only the geometry stage may be
                // fx::kNone.
                const fx::Shader& vertex = m_Effect.shaders[pass.shaders[uint32(fx::Stage::Vertex)]];
                source.m_Vertex = vertex.text;
                source.m_Fragment = m_Effect.shaders[pass.shaders[uint32(fx::Stage::Pixel)]].text;
                if (uint32 geometry = pass.shaders[uint32(fx::Stage::Geometry)]; geometry != fx::kNone)
                    source.m_Geometry = m_Effect.shaders[geometry].text;
                // Gives the link the semantic, index and component count of each vertex input next
                // to its name in the text.
                for (const fx::VertexInput& input : vertex.inputs)
                    source.m_Inputs.push_back(SProgramInput{fx::SemanticName(input.semantic), input.index,
                                                            int32(input.components), input.name});
                std::string linkLog;
                SPassProgram made;
                made.m_Program = CProgram::Create(*Core().m_Context, source, &linkLog);
                if (!made.m_Program) {
                    log = "technique \"" + technique.name + "\" pass \"" + pass.name + "\" does not link: " + linkLog;
                    // One failed pass discards the programs already linked, so m_Programs holds
                    // either all passes or none.
                    m_Programs.clear();
                    return false;
                }
                ++m_Links;
                // The new bindings start with nothing uploaded, so after a reset the program gets
                // every value again although no leaf version changed.
                Bind(pass, made);
                m_Programs.push_back(std::move(made));
            }
        }
        return true;
    }

    ULONG AddRef() override { return AddApplicationRef(); }
    ULONG Release() override { return ReleaseApplicationRef(); }
    void DropStorage() override
    {
        // A loss takes nothing of an effect: the application tells it with
        // OnLostDevice before the reset.
    }
    // An effect the application still holds stands in the way of a reset until OnLostDevice has
    // set m_Lost.
    bool BlocksReset() const override { return GetApplicationRefs() > 0 && !m_Lost; }

    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        desc->Creator = "Quor effect compiler";
        // Samplers are top-level nodes too, so they are part of this count and GetParameter
        // reaches them after the parameters.
        desc->Parameters = UINT(m_TopLevel.size());
        desc->Techniques = UINT(m_Techniques.size());
        desc->Functions = 0;
        return S_OK;
    }

    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override
    {
        // A null parent selects the top level. A handle that is no parameter gives no list, and a
        // parameter without members gives an empty one; both end in a null result.
        const std::vector<uint32>* list = Children(parent);
        return list && index < list->size() ? Handle((*list)[index]) : nullptr;
    }

    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override
    {
        const std::vector<uint32>* list = Children(parent);
        return list ? ByName(*list, name) : nullptr;
    }

    HRESULT GetParameterDesc(D3DXHANDLE handle, D3DXPARAMETER_DESC* desc) override
    {
        const SNode* node = Find(handle);
        if (!desc || !node || (node->m_Kind != ENode::Parameter && node->m_Kind != ENode::Member &&
                               node->m_Kind != ENode::Sampler))
            return D3DERR_INVALIDCALL;
        *desc = D3DXPARAMETER_DESC{};
        desc->Name = node->m_Name->c_str();
        desc->Annotations = UINT(node->m_Annotations.size());
        desc->StructMembers = UINT(node->m_Children.size());
        desc->Bytes = node->m_Bytes;
        // Samplers carry no type description, so they must be answered before m_Type is read
        // below.
        if (node->m_Kind == ENode::Sampler) {
            // Indexed by the numeric value of fx::SamplerType; the entries have to follow the
            // order of that enumeration.
            static const D3DXPARAMETER_TYPE types[] = {D3DXPT_SAMPLER2D, D3DXPT_SAMPLER3D, D3DXPT_SAMPLERCUBE,
                                                       D3DXPT_SAMPLER2D, D3DXPT_SAMPLER2D};
            desc->Class = D3DXPC_OBJECT;
            desc->Type = types[uint32(m_Effect.samplers[node->m_A].type)];
            desc->Rows = 1;
            desc->Columns = 1;
            return S_OK;
        }
        const fx::TypeDesc& type = *node->m_Type;
        // This table and the next are indexed by the values of fx::ParamClass and fx::BaseType, so
        // a change to either enumeration must be repeated here.
        static const D3DXPARAMETER_CLASS classes[] = {D3DXPC_SCALAR, D3DXPC_VECTOR, D3DXPC_MATRIX_ROWS, D3DXPC_OBJECT,
                                                      D3DXPC_STRUCT};
        static const D3DXPARAMETER_TYPE types[] = {D3DXPT_FLOAT,     D3DXPT_INT,       D3DXPT_BOOL,
                                                   D3DXPT_TEXTURE,   D3DXPT_TEXTURE2D, D3DXPT_TEXTURE3D,
                                                   D3DXPT_TEXTURECUBE, D3DXPT_VOID};
        desc->Class = classes[uint32(type.cls)];
        desc->Type = type.cls == fx::ParamClass::Struct ? D3DXPT_VOID : types[uint32(type.type)];
        desc->Rows = type.rows;
        desc->Columns = type.columns;
        // 0 for a value that is no array; the setters treat that as one element.
        desc->Elements = type.elements;
        return S_OK;
    }

    D3DXHANDLE GetTechnique(UINT index) override
    {
        // The order of m_Techniques is that of m_Effect.techniques, so an index means the same in
        // both.
        return index < m_Techniques.size() ? Handle(m_Techniques[index]) : nullptr;
    }
    D3DXHANDLE GetTechniqueByName(LPCSTR name) override { return ByName(m_Techniques, name); }

    HRESULT GetTechniqueDesc(D3DXHANDLE handle, D3DXTECHNIQUE_DESC* desc) override
    {
        const SNode* node = Find(handle, ENode::Technique);
        if (!node || !desc)
            return D3DERR_INVALIDCALL;
        desc->Name = node->m_Name->c_str();
        desc->Passes = UINT(node->m_Children.size());
        desc->Annotations = UINT(node->m_Annotations.size());
        return S_OK;
    }

    D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override
    {
        const SNode* node = Find(technique, ENode::Technique);
        return node && index < node->m_Children.size() ? Handle(node->m_Children[index]) : nullptr;
    }

    HRESULT GetPassDesc(D3DXHANDLE handle, D3DXPASS_DESC* desc) override
    {
        const SNode* node = Find(handle, ENode::Pass);
        if (!node || !desc)
            return D3DERR_INVALIDCALL;
        desc->Name = node->m_Name->c_str();
        desc->Annotations = UINT(node->m_Annotations.size());
        desc->pVertexShaderFunction = nullptr;
        desc->pPixelShaderFunction = nullptr;
        return S_OK;
    }

    D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) override
    {
        const SNode* node = Find(object);
        return node && index < node->m_Annotations.size() ? Handle(node->m_Annotations[index]) : nullptr;
    }

    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, LPCSTR name) override
    {
        const SNode* node = Find(object);
        return node ? ByName(node->m_Annotations, name) : nullptr;
    }

    HRESULT GetString(D3DXHANDLE handle, LPCSTR* text) override
    {
        const SNode* node = Find(handle, ENode::Annotation);
        // The kind check in Find guarantees that m_Annotation is set. The text returned is the
        // effect's own and lasts as long as the effect.
        if (!node || !text || node->m_Annotation->type != fx::AnnotationType::String)
            return D3DERR_INVALIDCALL;
        *text = node->m_Annotation->text.c_str();
        return S_OK;
    }

    BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override
    {
        const SNode* node = Find(parameter);
        const SNode* owner = Find(technique, ENode::Technique);
        if (!node || !owner)
            return FALSE;
        // One stage of one pass is enough. A structure's member can be unused while its parameter
        // is used, so the two kinds are asked differently; techniques, passes and annotations are
        // never used.
        for (const fx::Pass& pass : m_Effect.techniques[owner->m_A].passes) {
            for (const fx::UsedLists& used : pass.used) {
                const bool uses = node->m_Kind == ENode::Sampler ? Contains(used.samplers, node->m_A)
                                  : node->m_Kind == ENode::Parameter ? References(used, node->m_A, fx::kNone)
                                  : node->m_Kind == ENode::Member    ? References(used, node->m_A, node->m_B)
                                                                     : false;
                if (uses)
                    return TRUE;
            }
        }
        return FALSE;
    }

    HRESULT SetVector(D3DXHANDLE handle, const D3DXVECTOR4* vector) override
    {
        return vector ? SetVectorArray(handle, vector, 1) : D3DERR_INVALIDCALL;
    }

    HRESULT SetVectorArray(D3DXHANDLE handle, const D3DXVECTOR4* vectors, UINT count) override
    {
        const SNode* node = Value(handle);
        // Matrices and structures are refused: the vectors are packed by the columns of a scalar
        // or vector type.
        if (!node || !vectors || !Usable() ||
            (node->m_Type->cls != fx::ParamClass::Scalar && node->m_Type->cls != fx::ParamClass::Vector))
            return D3DERR_INVALIDCALL;
        const fx::TypeDesc& type = *node->m_Type;
        // Surplus vectors are ignored rather than refused, and a type that is no array takes one.
        // For an array of 4 and a count of 6, 4 are stored.
        const UINT stored = std::min<UINT>(count, std::max<uint32>(type.elements, 1));
        const uint32 columns = type.columns;
        std::vector<float> values;
        // Takes the leading components of each vector and packs them without gaps: 4 elements of 3
        // columns give 12 floats, or 48 bytes. It relies on x, y, z and w lying next to each
        // other.
        for (UINT e = 0; e < stored; ++e)
            values.insert(values.end(), &vectors[e].x, &vectors[e].x + columns);
        Store(*node, values, type.type);
        return S_OK;
    }

    HRESULT SetMatrixTranspose(D3DXHANDLE handle, const D3DXMATRIX* matrix) override
    {
        return matrix ? SetMatrixTransposeArray(handle, matrix, 1) : D3DERR_INVALIDCALL;
    }

    HRESULT SetMatrixTransposeArray(D3DXHANDLE handle, const D3DXMATRIX* matrices, UINT count) override
    {
        const SNode* node = Value(handle);
        if (!node || !matrices || !Usable() || node->m_Type->cls != fx::ParamClass::Matrix)
            return D3DERR_INVALIDCALL;
        const fx::TypeDesc& type = *node->m_Type;
        // As with vectors, the count is cut to the array size, with 0 elements meaning one matrix.
        const UINT stored = std::min<UINT>(count, std::max<uint32>(type.elements, 1));
        std::vector<float> values;
        // Stores row after row with the source indices swapped. With 4 rows and 3 columns, row 1
        // and column 2 land at position 5 of the element and come from m[2][1].
        for (UINT e = 0; e < stored; ++e)
            for (uint32 r = 0; r < type.rows; ++r)
                for (uint32 c = 0; c < type.columns; ++c)
                    values.push_back(matrices[e].m[c][r]);
        Store(*node, values, type.type);
        return S_OK;
    }

    HRESULT SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture) override
    {
        const SNode* node = Find(handle, ENode::Parameter);
        if (!node || !Usable() || !fx::IsTextureType(*node->m_Type))
            return D3DERR_INVALIDCALL;
        // Null skips the fit test and empties the slot.
        if (texture && !Fits(node->m_A, texture->GetType()))
            return D3DERR_INVALIDCALL;
        // The slot only remembers the texture; it reaches a stage with the next BeginPass or
        // CommitChanges that binds a sampler reading this parameter.
        IDirect3DBaseTexture9*& slot = m_Textures[node->m_A];
        // The new reference is taken before the old one goes. Setting the texture already in the
        // slot could otherwise release its last reference and leave a dead pointer.
        if (texture)
            texture->AddRef();
        if (slot)
            slot->Release();
        slot = texture;
        return S_OK;
    }

    HRESULT SetValue(D3DXHANDLE handle, LPCVOID data, UINT bytes) override
    {
        // Dropping const is harmless here: with the store flag set, Copy only reads from data.
        return Copy(handle, const_cast<LPVOID>(data), bytes, true);
    }

    HRESULT GetValue(D3DXHANDLE handle, LPVOID data, UINT bytes) override { return Copy(handle, data, bytes, false); }

    HRESULT SetTechnique(D3DXHANDLE handle) override
    {
        const SNode* node = Find(handle, ENode::Technique);
        // The technique cannot change between Begin and End, since the running pass indexes
        // m_Programs through it and Begin saved the states of this technique.
        if (!node || m_InBegin)
            return D3DERR_INVALIDCALL;
        m_Technique = node->m_A;
        return S_OK;
    }

    D3DXHANDLE GetCurrentTechnique() override
    {
        return m_Technique < m_Techniques.size() ? Handle(m_Techniques[m_Technique]) : nullptr;
    }

    HRESULT Begin(UINT* passes, DWORD flags) override
    {
        // A lost effect has no programs, so it cannot begin until OnResetDevice succeeds.
        // D3DXFX_DONOTSAVESTATE is the one flag accepted.
        if (!Usable() || m_InBegin || m_Lost || m_Technique >= m_Techniques.size() ||
            (flags & ~D3DXFX_DONOTSAVESTATE))
            return D3DERR_INVALIDCALL;
        const fx::Technique& technique = m_Effect.techniques[m_Technique];
        // Kept for End, which gets no flags of its own and must restore exactly when something was
        // saved here.
        m_Saving = !(flags & D3DXFX_DONOTSAVESTATE);
        // Covers the states of all passes at once, before the first pass changes any of them.
        if (m_Saving)
            Save(technique);
        m_InBegin = true;
        if (passes)
            *passes = UINT(technique.passes.size());
        return S_OK;
    }

    HRESULT BeginPass(UINT index) override
    {
        if (!Usable() || !m_InBegin || m_Pass != kNoPass ||
            index >= m_Effect.techniques[m_Technique].passes.size())
            return D3DERR_INVALIDCALL;
        const fx::Pass& pass = m_Effect.techniques[m_Technique].passes[index];
        // The list is flat over all techniques. With techniques of 2 and 3 passes m_FirstPass is
        // {0, 2}, so pass 1 of technique 1 is program 3.
        SPassProgram& program = m_Programs[m_FirstPass[m_Technique] + index];
        // Done first, so that a refusal leaves the pass unopened and no state of it applied.
        if (FAILED(m_Device.SetPassProgram(program.m_Program.get())))
            return D3DERR_INVALIDCALL;
        // A state the device refuses is reported and the pass goes on with the others.
        for (const fx::StateValue& state : pass.states)
            Apply(m_Device.SetRenderState(D3DRENDERSTATETYPE(kRenderStateNumbers[state.state]), state.value));
        for (uint32 s : PassSamplers(pass)) {
            const fx::Sampler& sampler = m_Effect.samplers[s];
            for (const fx::StateValue& state : sampler.states)
                if (DWORD type = kSamplerStateNumbers[state.state])
                    Apply(m_Device.SetSamplerState(sampler.stage, D3DSAMPLERSTATETYPE(type), state.value));
        }
        BindTextures(pass);
        // Opens the pass for CommitChanges and EndPass, and blocks another BeginPass until
        // EndPass.
        m_Pass = index;
        Upload(program);
        return S_OK;
    }

    HRESULT CommitChanges() override
    {
        // Values set while a pass is open stay in the effect's store until this call or a later
        // BeginPass sends them.
        if (!Usable() || m_Pass == kNoPass)
            return D3DERR_INVALIDCALL;
        SPassProgram& program = m_Programs[m_FirstPass[m_Technique] + m_Pass];
        Upload(program);
        // Textures set since BeginPass go to their stages as well.
        BindTextures(m_Effect.techniques[m_Technique].passes[m_Pass]);
        return S_OK;
    }

    HRESULT EndPass() override
    {
        if (!Usable() || m_Pass == kNoPass)
            return D3DERR_INVALIDCALL;
        // Only closes the pass. Its program, states and textures stay on the device until another
        // pass or the restore in End replaces them.
        m_Pass = kNoPass;
        return S_OK;
    }

    HRESULT End() override
    {
        // An open pass must be closed with EndPass first.
        if (!Usable() || !m_InBegin || m_Pass != kNoPass)
            return D3DERR_INVALIDCALL;
        if (m_Saving)
            Restore();
        m_InBegin = false;
        return S_OK;
    }

    HRESULT OnLostDevice() override
    {
        if (!Usable())
            return D3DERR_INVALIDCALL;
        // A second call changes nothing and succeeds.
        if (m_Lost)
            return S_OK;
        if (m_InBegin) {
            // End refuses while a pass is open, so the pass is closed by hand first.
            m_Pass = kNoPass;
            End();
        }
        // Comes after End, whose restore may bind one of this effect's programs again, and before
        // the clear, which would leave the device with a pointer to a destroyed program.
        Unbind();
        m_Programs.clear();
        m_Lost = true;
        return S_OK;
    }

    HRESULT OnResetDevice() override
    {
        if (!Usable())
            return D3DERR_INVALIDCALL;
        if (!m_Lost)
            return S_OK;
        std::string log;
        // Works from the shader texts kept in m_Effect. On failure m_Lost stays set, so Begin
        // keeps refusing and the call can be repeated.
        if (!Link(log)) {
            Platform::OutputDebugString(("d3d9 effect: " + log + "\n").c_str());
            return E_FAIL;
        }
        m_Lost = false;
        return S_OK;
    }

    uint64 GetLinks() const { return m_Links; }
    uint64 GetUploads(D3DXHANDLE handle) const
    {
        // An unknown handle counts as 0 uploads.
        const SNode* node = Find(handle);
        return node ? node->m_Uploads : 0;
    }

private:
    // Marks that no pass is open; BeginPass accepts only indices below the pass count.
    static constexpr UINT kNoPass = ~0u;

    // The position returned is the node's lasting identity and becomes its handle. Callers keep
    // this number and no reference, because the append may move all nodes.
    uint32 Add(SNode node)
    {
        m_Nodes.push_back(std::move(node));
        return uint32(m_Nodes.size() - 1);
    }

    void AddAnnotations(uint32 owner, const std::vector<fx::Annotation>& annotations)
    {
        for (const fx::Annotation& annotation : annotations) {
            SNode node;
            node.m_Kind = ENode::Annotation;
            node.m_Name = &annotation.name;
            node.m_Annotation = &annotation;
            const uint32 id = Add(std::move(node));
            // Looks the owner up again for each annotation, since the Add before it may have moved
            // the nodes.
            m_Nodes[owner].m_Annotations.push_back(id);
        }
    }

    // Leaves of a value at an offset of its parameter; structure arrays
    // unfold into their elements' members as GLSL names them.
    void AddLeaves(const fx::TypeDesc& type, const std::string& name, uint32 parameter, uint32& offset,
                   uint32 memberNode)
    {
        // Walks the structure and advances the shared offset leaf by leaf. For lights[2] with a
        // color of 16 bytes and a range of 4, the leaves are lights[0].color at 0, lights[0].range
        // at 16, lights[1].color at 20 and lights[1].range at 36.
        if (type.cls == fx::ParamClass::Struct) {
            const fx::Structure& structure = m_Effect.structures[type.structure];
            for (uint32 e = 0; e < std::max<uint32>(type.elements, 1); ++e) {
                const std::string prefix = type.elements ? name + "[" + std::to_string(e) + "]" : name;
                for (const fx::Member& member : structure.members)
                    AddLeaves(member.type, prefix + "." + member.name, parameter, offset, memberNode);
            }
            return;
        }
        SLeaf leaf;
        leaf.m_GlslName = name;
        leaf.m_Parameter = parameter;
        leaf.m_Offset = offset;
        // Covers all elements when the type is an array, so an array of numbers stays one leaf and
        // is uploaded as a whole.
        leaf.m_Bytes = uint32(fx::ValueBytes(m_Effect, type));
        leaf.m_MemberNode = memberNode;
        offset += leaf.m_Bytes;
        // The size before the append is the index the new leaf is about to get.
        m_LeavesOf[parameter].push_back(uint32(m_Leaves.size()));
        m_Leaves.push_back(std::move(leaf));
    }

    void BuildNodes()
    {
        // The per-parameter lists get their full size first, because AddLeaves and the setters
        // index them by parameter number.
        const size_t count = m_Effect.parameters.size();
        m_Values.resize(count);
        m_Textures.assign(count, nullptr);
        m_LeavesOf.resize(count);
        for (uint32 p = 0; p < count; ++p) {
            const fx::Parameter& parameter = m_Effect.parameters[p];
            SNode node;
            node.m_A = p;
            node.m_Name = &parameter.name;
            node.m_Type = &parameter.type;
            node.m_Bytes = uint32(fx::ValueBytes(m_Effect, parameter.type));
            const uint32 id = Add(std::move(node));
            m_TopLevel.push_back(id);
            AddAnnotations(id, parameter.annotations);
            // Values start as zero bytes, and the default then overwrites the front. A shorter
            // default leaves zeros behind it, a longer one is cut to the value's size.
            m_Values[p].assign(m_Nodes[id].m_Bytes, 0);
            const size_t defaults = std::min<size_t>(parameter.defaultValue.size(), m_Values[p].size());
            if (defaults > 0)
                std::memcpy(m_Values[p].data(), parameter.defaultValue.data(), defaults);
            // Textures are bound through samplers, so they get no leaves and no uniform upload.
            if (fx::IsTextureType(parameter.type))
                continue;
            uint32 offset = 0;
            // Only a single structure gets member nodes. An array of structures still gets leaves,
            // but its members have no handles and it is set as a whole.
            if (parameter.type.cls == fx::ParamClass::Struct && parameter.type.elements == 0) {
                const fx::Structure& structure = m_Effect.structures[parameter.type.structure];
                for (uint32 m = 0; m < structure.members.size(); ++m) {
                    SNode member;
                    member.m_Kind = ENode::Member;
                    member.m_A = p;
                    member.m_B = m;
                    member.m_Name = &structure.members[m].name;
                    member.m_Type = &structure.members[m].type;
                    // The offset is read before AddLeaves moves it past this member, so the next
                    // member starts where this one ends.
                    member.m_Offset = offset;
                    member.m_Bytes = uint32(fx::ValueBytes(m_Effect, member.m_Type[0]));
                    const uint32 memberId = Add(std::move(member));
                    m_Nodes[id].m_Children.push_back(memberId);
                    AddLeaves(structure.members[m].type, parameter.name + "." + structure.members[m].name, p, offset,
                              memberId);
                }
            } else {
                AddLeaves(parameter.type, parameter.name, p, offset, fx::kNone);
            }
        }
        // Samplers must follow all parameters: Upload takes m_TopLevel[p] as the node of parameter
        // p.
        for (uint32 s = 0; s < m_Effect.samplers.size(); ++s) {
            SNode node;
            node.m_Kind = ENode::Sampler;
            node.m_A = s;
            node.m_Name = &m_Effect.samplers[s].name;
            m_TopLevel.push_back(Add(std::move(node)));
        }
        uint32 first = 0;
        for (uint32 t = 0; t < m_Effect.techniques.size(); ++t) {
            const fx::Technique& technique = m_Effect.techniques[t];
            SNode node;
            node.m_Kind = ENode::Technique;
            node.m_A = t;
            node.m_Name = &technique.name;
            const uint32 id = Add(std::move(node));
            m_Techniques.push_back(id);
            AddAnnotations(id, technique.annotations);
            for (uint32 p = 0; p < technique.passes.size(); ++p) {
                SNode pass;
                pass.m_Kind = ENode::Pass;
                pass.m_A = t;
                pass.m_B = p;
                pass.m_Name = &technique.passes[p].name;
                const uint32 passId = Add(std::move(pass));
                m_Nodes[id].m_Children.push_back(passId);
                AddAnnotations(passId, technique.passes[p].annotations);
            }
            // The running sum of earlier passes, in the order in which Link appends programs.
            m_FirstPass.push_back(first);
            first += uint32(technique.passes.size());
        }
    }

    // The uniforms of the parameters a pass references that its program
    // keeps active.
    void Bind(const fx::Pass& pass, SPassProgram& made)
    {
        std::vector<uint32> parameters;
        for (const fx::UsedLists& used : pass.used) {
            parameters.insert(parameters.end(), used.parameters.begin(), used.parameters.end());
            // A parameter reached through one of its members is added as well; duplicates are
            // removed below, since a leaf bound twice would also be sent twice.
            for (const auto& [p, m] : used.members)
                parameters.push_back(p);
        }
        std::sort(parameters.begin(), parameters.end());
        parameters.erase(std::unique(parameters.begin(), parameters.end()), parameters.end());
        for (uint32 p : parameters) {
            for (uint32 l : m_LeavesOf[p]) {
                const SLeaf& leaf = m_Leaves[l];
                for (const SUniformInfo& info : made.m_Program->GetUniforms()) {
                    // OpenGL reports an array uniform under the name of its first element, so
                    // "weights" must also match "weights[0]". A leaf that the linker removed
                    // matches nothing and gets no binding.
                    if (info.m_Name != leaf.m_GlslName && info.m_Name != leaf.m_GlslName + "[0]")
                        continue;
                    SBinding binding;
                    binding.m_Leaf = l;
                    binding.m_Location = info.m_Location;
                    binding.m_GlType = info.m_Type;
                    binding.m_Count = info.m_ArraySize;
                    made.m_Bindings.push_back(binding);
                    break;
                }
            }
        }
    }

    // Indices of the samplers any stage of the pass uses, each once and in rising order, so a
    // sampler shared by two stages is applied a single time.
    std::vector<uint32> PassSamplers(const fx::Pass& pass) const
    {
        std::vector<uint32> samplers;
        for (const fx::UsedLists& used : pass.used)
            samplers.insert(samplers.end(), used.samplers.begin(), used.samplers.end());
        std::sort(samplers.begin(), samplers.end());
        samplers.erase(std::unique(samplers.begin(), samplers.end()), samplers.end());
        return samplers;
    }

    // Every sampler's texture (or none) to its stage.
    void BindTextures(const fx::Pass& pass)
    {
        for (uint32 s : PassSamplers(pass)) {
            const fx::Sampler& sampler = m_Effect.samplers[s];
            // A sampler without a texture parameter, or one whose slot is empty, sets null and so
            // clears what an earlier pass left on the stage.
            Apply(m_Device.SetTexture(sampler.stage,
                                      sampler.texture == fx::kNone ? nullptr : m_Textures[sampler.texture]));
        }
    }

    // Sends what changed since the program last got it.
    void Upload(SPassProgram& program)
    {
        for (SBinding& binding : program.m_Bindings) {
            const SLeaf& leaf = m_Leaves[binding.m_Leaf];
            // Compares versions, not values. A parameter set twice since the last upload goes from
            // version 1 to 3 and is sent once, with its latest bytes.
            if (binding.m_Uploaded == leaf.m_Version)
                continue;
            const uint8* values = m_Values[leaf.m_Parameter].data() + leaf.m_Offset;
            // Only an accepted upload is counted. The version is recorded in either case, so a
            // refused value is not tried again until it is set anew.
            if (program.m_Program->SetTyped(binding.m_Location, binding.m_GlType, values, binding.m_Count)) {
                ++m_Nodes[m_TopLevel[leaf.m_Parameter]].m_Uploads;
                if (leaf.m_MemberNode != fx::kNone)
                    ++m_Nodes[leaf.m_MemberNode].m_Uploads;
            }
            binding.m_Uploaded = leaf.m_Version;
        }
    }

    // SetValue (store) and GetValue: the node's leading bytes.
    HRESULT Copy(D3DXHANDLE handle, LPVOID data, UINT bytes, bool store)
    {
        const SNode* node = Value(handle);
        // More bytes than the node holds are refused, unlike the array setters, which cut the
        // count. Fewer are fine and leave the rest as it was.
        if (!node || !data || !Usable() || bytes > node->m_Bytes)
            return D3DERR_INVALIDCALL;
        if (bytes == 0)
            return S_OK;
        uint8* value = m_Values[node->m_A].data() + node->m_Offset;
        // The bytes are copied as they are, with no conversion to the parameter's base type; the
        // caller's layout must match the packed storage.
        if (store) {
            std::memcpy(value, data, bytes);
            Touch(node->m_A, node->m_Offset, bytes);
        } else {
            std::memcpy(data, value, bytes);
        }
        return S_OK;
    }

    // Values in the parameter's base type, from the start of the node.
    void Store(const SNode& node, const std::vector<float>& values, fx::BaseType type)
    {
        // No size check here: callers cut the values to the node's size beforehand.
        uint8* out = m_Values[node.m_A].data() + node.m_Offset;
        for (size_t i = 0; i < values.size(); ++i) {
            if (type == fx::BaseType::Float) {
                std::memcpy(out + i * 4, &values[i], 4);
            } else {
                // Booleans become exactly 1 or 0, so 0.5 is stored as 1. Integers lose their
                // fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
                const int32 value = type == fx::BaseType::Bool ? (values[i] != 0 ? 1 : 0) : int32(values[i]);
                std::memcpy(out + i * 4, &value, 4);
            }
        }
        // Each value takes 4 bytes whatever its type, so the range touched is four times the
        // count.
        Touch(node.m_A, node.m_Offset, uint32(values.size() * 4));
    }

    // Raises the version of the leaves that overlap the written bytes, so the others are not sent
    // again. It does so even when the new bytes equal the old ones.
    void Touch(uint32 parameter, uint32 offset, uint32 bytes)
    {
        for (uint32 l : m_LeavesOf[parameter]) {
            SLeaf& leaf = m_Leaves[l];
            // Both ranges exclude their end. Writing 16 bytes at offset 0 touches a leaf at 0 but
            // not its neighbour at 16, as 16 < 16 is false.
            if (leaf.m_Offset < offset + bytes && offset < leaf.m_Offset + leaf.m_Bytes)
                ++leaf.m_Version;
        }
    }

    // A texture fits a parameter of its dimension and every sampler that
    // reads the parameter.
    bool Fits(uint32 parameter, D3DRESOURCETYPE resource) const
    {
        switch (m_Effect.parameters[parameter].type.type) {
        case fx::BaseType::Texture2D:
            if (resource != D3DRTYPE_TEXTURE)
                return false;
            break;
        case fx::BaseType::Texture3D:
            if (resource != D3DRTYPE_VOLUMETEXTURE)
                return false;
            break;
        case fx::BaseType::TextureCube:
            if (resource != D3DRTYPE_CUBETEXTURE)
                return false;
            break;
        // A texture parameter with no stated dimension is limited only by the samplers below.
        default:
            break;
        }
        // All samplers reading the parameter must agree with the resource; if one is a cube and
        // another a plain sampler, no texture fits.
        for (const fx::Sampler& sampler : m_Effect.samplers)
            if (sampler.texture == parameter && SamplerResource(sampler.type) != resource)
                return false;
        return true;
    }

    void Save(const fx::Technique& technique)
    {
        // Leftovers of an earlier save give back their texture references before new ones are
        // collected.
        DropSaved();
        m_Saved.m_Program = m_Device.GetPassProgram();
        for (const fx::Pass& pass : technique.passes) {
            for (const fx::StateValue& state : pass.states) {
                const DWORD number = kRenderStateNumbers[state.state];
                // Several passes often set the same state. Nothing is applied while saving, so one
                // entry per number holds the value from before the first pass.
                if (std::any_of(m_Saved.m_RenderStates.begin(), m_Saved.m_RenderStates.end(),
                                [&](const auto& saved) { return saved.first == number; }))
                    continue;
                DWORD value = 0;
                // A value the device does not give is left out, so Restore will not touch that
                // state.
                if (SUCCEEDED(m_Device.GetRenderState(D3DRENDERSTATETYPE(number), &value)))
                    m_Saved.m_RenderStates.emplace_back(number, value);
            }
            for (uint32 s : PassSamplers(pass)) {
                const fx::Sampler& sampler = m_Effect.samplers[s];
                for (const fx::StateValue& state : sampler.states) {
                    const DWORD type = kSamplerStateNumbers[state.state];
                    // Sampler states are distinguished by stage and type together, since two
                    // samplers may share a stage.
                    if (!type || std::any_of(m_Saved.m_SamplerStates.begin(), m_Saved.m_SamplerStates.end(),
                                             [&](const SSavedState::SSampler& saved) {
                                                 return saved.m_Stage == sampler.stage && saved.m_Type == type;
                                             }))
                        continue;
                    DWORD value = 0;
                    if (SUCCEEDED(m_Device.GetSamplerState(sampler.stage, D3DSAMPLERSTATETYPE(type), &value)))
                        m_Saved.m_SamplerStates.push_back({sampler.stage, type, value});
                }
                // One entry for each stage; asking again would only add another reference to the
                // same texture.
                if (std::any_of(m_Saved.m_Textures.begin(), m_Saved.m_Textures.end(),
                                [&](const auto& saved) { return saved.first == sampler.stage; }))
                    continue;
                IDirect3DBaseTexture9* texture = nullptr;
                if (SUCCEEDED(m_Device.GetTexture(sampler.stage, &texture)))
                    m_Saved.m_Textures.emplace_back(sampler.stage, texture);
            }
        }
    }

    void Restore()
    {
        // Puts back the states, textures and program that Save recorded. What the application
        // itself changed outside the technique's states is left alone.
        for (const auto& [state, value] : m_Saved.m_RenderStates)
            Apply(m_Device.SetRenderState(D3DRENDERSTATETYPE(state), value));
        for (const SSavedState::SSampler& saved : m_Saved.m_SamplerStates)
            Apply(m_Device.SetSamplerState(saved.m_Stage, D3DSAMPLERSTATETYPE(saved.m_Type), saved.m_Value));
        for (const auto& [stage, texture] : m_Saved.m_Textures)
            Apply(m_Device.SetTexture(stage, texture));
        m_Device.SetPassProgram(m_Saved.m_Program);
        // Only now may the saved references go, as the textures had to live until the device had
        // them back.
        DropSaved();
    }

    void DropSaved()
    {
        for (const auto& [stage, texture] : m_Saved.m_Textures)
            if (texture)
                texture->Release();
        // Also forgets the saved program, so a later Unbind has nothing stale to compare.
        m_Saved = SSavedState{};
    }

    // The device must not draw with a program that goes.
    void Unbind()
    {
        // May belong to another effect or be null; the device is changed only if it is one of this
        // effect's programs.
        const CProgram* bound = m_Device.GetPassProgram();
        for (const SPassProgram& program : m_Programs)
            if (program.m_Program.get() == bound && bound)
                m_Device.SetPassProgram(nullptr);
        // A Begin can have saved one of this effect's own programs. Without this, a later Restore
        // would give the device a destroyed one.
        if (m_Saved.m_Program)
            for (const SPassProgram& program : m_Programs)
                if (program.m_Program.get() == m_Saved.m_Program)
                    m_Saved.m_Program = nullptr;
    }

    // A refused state is no reason to fail the pass: it leaves a debug message and nothing else.
    static void Apply(HRESULT result)
    {
        if (FAILED(result))
            Platform::OutputDebugString("d3d9 effect: the device refused a pass state\n");
    }

    // The order matters: a device that is no longer alive is not entered. Pure queries do without
    // this call because they read only the effect's own data.
    bool Usable() { return Core().m_Alive && m_Device.Enter(); }

    // A handle is a number dressed as a pointer and must not be dereferenced. Node 0 is the
    // effect's address plus 1, which keeps it apart from null and from the effect itself; Find
    // reverses the sum.
    D3DXHANDLE Handle(uint32 id) const
    {
        return reinterpret_cast<D3DXHANDLE>(reinterpret_cast<uintptr_t>(this) + 1 + id);
    }

    const SNode* Find(D3DXHANDLE handle) const
    {
        const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
        const uintptr_t base = reinterpret_cast<uintptr_t>(this) + 1;
        // The lower bound is tested first, because the unsigned subtraction would wrap around for
        // a smaller value.
        if (!handle || value < base || value - base >= m_Nodes.size())
            return nullptr;
        return &m_Nodes[value - base];
    }

    const SNode* Find(D3DXHANDLE handle, ENode kind) const
    {
        const SNode* node = Find(handle);
        return node && node->m_Kind == kind ? node : nullptr;
    }

    // A parameter or member that holds numbers.
    const SNode* Value(D3DXHANDLE handle) const
    {
        const SNode* node = Find(handle);
        // The kind is tested before the type is read, as the other kinds have a null m_Type.
        if (!node || (node->m_Kind != ENode::Parameter && node->m_Kind != ENode::Member) ||
            node->m_Type->cls == fx::ParamClass::Object)
            return nullptr;
        return node;
    }

    // The top-level parameters for null, a structure parameter's members.
    const std::vector<uint32>* Children(D3DXHANDLE parent) const
    {
        if (!parent)
            return &m_TopLevel;
        const SNode* node = Find(parent, ENode::Parameter);
        return node ? &node->m_Children : nullptr;
    }

    D3DXHANDLE ByName(const std::vector<uint32>& list, LPCSTR name) const
    {
        if (!name)
            return nullptr;
        // Compares the exact spelling and returns the first match, so at the top level a parameter
        // wins over a sampler of the same name.
        for (uint32 id : list)
            if (*m_Nodes[id].m_Name == name)
                return Handle(id);
        return nullptr;
    }

    CDevice9& m_Device;
    // Constant because nodes keep pointers to its names, types and annotations.
    const fx::Effect m_Effect;
    // Grows only in BuildNodes, so handles and the pointers Find returns stay valid afterwards.
    std::vector<SNode> m_Nodes;
    // Nodes of all parameters in effect order, then those of the samplers.
    std::vector<uint32> m_TopLevel;
    std::vector<uint32> m_Techniques;
    // The first program of each technique in m_Programs.
    std::vector<uint32> m_FirstPass;
    std::vector<SLeaf> m_Leaves;
    // For each parameter the indices of its leaves in m_Leaves; empty for textures.
    std::vector<std::vector<uint32>> m_LeavesOf;
    // The current bytes of each parameter, packed without gaps. They survive a device loss and are
    // the source of every upload.
    std::vector<std::vector<uint8>> m_Values;
    // One slot per parameter, null unless a texture was set; each non-null slot owns a reference.
    std::vector<IDirect3DBaseTexture9*> m_Textures;
    // One entry per pass of all techniques, and empty while the effect is lost.
    std::vector<SPassProgram> m_Programs;
    // Index into m_Effect.techniques; the first technique is current until SetTechnique changes
    // it.
    uint32 m_Technique = 0;
    bool m_InBegin = false;
    bool m_Saving = false;
    UINT m_Pass = kNoPass;
    bool m_Lost = false;
    SSavedState m_Saved;
    // Counts each linked pass, so a reset adds the effect's full number of passes again.
    uint64 m_Links = 0;
};

// Returns E_FAIL and puts the reason into the error buffer if the caller asked for one.
HRESULT Fail(ID3DXBuffer** errors, const std::string& reason)
{
    if (errors)
        *errors = fx::MakeErrorBuffer({"D3DXCreateEffect: " + reason});
    return E_FAIL;
}

} // namespace

} // namespace D3D9Front

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors)
{
    using namespace D3D9Front;
    // Both results are cleared before any check, so every failure leaves them null apart from the
    // message Fail adds.
    if (errors)
        *errors = nullptr;
    if (effect)
        *effect = nullptr;
    // Gives null for a null device and for one of another implementation, and both are then
    // refused.
    CDevice9* own = dynamic_cast<CDevice9*>(device);
    if (!own || !data || !effect || defines || include || pool ||
        (flags & ~(D3DXSHADER_PACKMATRIX_COLUMNMAJOR | D3DXFX_LARGEADDRESSAWARE)) || !own->Enter())
        return D3DERR_INVALIDCALL;
    fx::Effect read;
    if (!fx::ReadEffectBlob(data, length, read))
        return Fail(errors, "the data is no complete compiled effect of this version");
    // The blob can be well formed and still be made for another interface, so this gets a message
    // of its own.
    if (read.front != 9)
        return Fail(errors, read.front == fx::kFrontPool ? "the data is an effect pool"
                                                         : "the data is an effect of Direct3D 10");
    std::string reason;
    // Must come before the constructor, which already follows structure indices from the blob, as
    // Link does with shader indices.
    if (!fx::CheckEffect(read, reason))
        return Fail(errors, reason);
    std::unique_ptr<CEffect9> made(new CEffect9(*own, std::move(read)));
    // On failure the owning pointer destroys the half-made effect, and the destructor gives the
    // device reference back.
    if (!made->Link(reason))
        return Fail(errors, reason);
    // The caller's reference, taken only once nothing can fail any more.
    made->AddRef();
    *effect = made.release();
    return S_OK;
}

uint64 GetEffectProgramLinks(ID3DXEffect* effect)
{
    // Null or an effect of another class gives 0 instead of an error.
    auto* own = dynamic_cast<D3D9Front::CEffect9*>(effect);
    return own ? own->GetLinks() : 0;
}

uint64 GetEffectUploads(ID3DXEffect* effect, D3DXHANDLE parameter)
{
    auto* own = dynamic_cast<D3D9Front::CEffect9*>(effect);
    return own ? own->GetUploads(parameter) : 0;
}
