/*
 * Builds Direct3D 10 effect objects from compiled or source effects and applies their passes.
 * Creation reads and checks the effect, builds a tree of variables with CPU storage, then links
 * one program per pass and records which uniforms each value feeds. Setting a variable writes its
 * storage and raises a version; applying a pass uploads the values whose version that program has
 * not seen and gives the device the program, state, textures and samplers for the next draw.
 * Variables, passes and techniques are nodes inside the effect and point into its data, so they
 * live as long as it does. Child effects share storage with a pool for matching shared variables.
 */
#include "platform/d3d10/D3D10Effect.h"

#include "platform/DebugOutput.h"
#include "platform/d3d10/D3D10Internal.h"
#include "platform/d3d10/D3D10Reflection.h"
#include "platform/d3d10/D3D10Signature.h"
#include "platform/fx/EffectBlob.h"
#include "platform/fx/EffectRuntime.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace D3D10Front
{

namespace
{

// Takes the bits as they are instead of converting the number, so 0x3F800000 becomes 1.0. The
// memcpy avoids the undefined behaviour of reading through a cast pointer.
float FloatOf(uint32 bits)
{
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A pass's states over Direct3D 10's defaults (depth test LESS, back faces
// culled); the values are the compiler's Direct3D 9 numbers.
SRenderState PassState(const fx::Pass& pass)
{
    SRenderState state;
    state.m_DepthFunc = ECompare::Less;
    // The choice is held back until all states are read, because the separate alpha flag may come
    // before or after the blend factors in the list.
    bool separateAlpha = false;
    for (const fx::StateValue& s : pass.states) {
        const uint32 v = s.value;
        switch (s.state) {
        case 0: state.m_Blend = v != 0; break;
        case 1: state.m_SrcBlend = EBlend(v); break;
        case 2: state.m_DestBlend = EBlend(v); break;
        case 3: state.m_BlendOp = EBlendOp(v); break;
        case 4: separateAlpha = v != 0; break;
        case 5: state.m_SrcBlendAlpha = EBlend(v); break;
        case 6: state.m_DestBlendAlpha = EBlend(v); break;
        case 7: state.m_BlendOpAlpha = EBlendOp(v); break;
        case 11: state.m_DepthTest = v != 0; break;
        case 12: state.m_DepthWrite = v != 0; break;
        case 13: state.m_DepthFunc = ECompare(v); break;
        // 1 switches culling off, 2 culls clockwise faces, and any other value culls
        // counter-clockwise ones.
        case 14: state.m_Cull = v == 1 ? ECullMode::None : v == 2 ? ECullMode::CW : ECullMode::CCW; break;
        case 15: state.m_Fill = EFillMode(v); break;
        // States 16 to 19 are the write masks of colour targets 0 to 3; only the low four bits,
        // one for each channel, are kept.
        case 16: case 17: case 18: case 19: state.m_ColourWrite[s.state - 16] = uint8(v & 0xF); break;
        case 20: state.m_Stencil = v != 0; break;
        case 21: state.m_StencilFunc = ECompare(v); break;
        case 22: state.m_StencilRef = v; break;
        case 23: state.m_StencilMask = v; break;
        case 24: state.m_StencilWriteMask = v; break;
        case 25: state.m_StencilFail = EStencilOp(v); break;
        case 26: state.m_StencilDepthFail = EStencilOp(v); break;
        case 27: state.m_StencilPass = EStencilOp(v); break;
        // Both bias values travel as the bits of a float inside the integer state value.
        case 28: state.m_DepthBias = FloatOf(v); break;
        case 29: state.m_SlopeScaleDepthBias = FloatOf(v); break;
        case 31: state.m_AlphaToCoverage = v != 0; break;
        case 32: state.m_Multisample = v != 0; break;
        // Direct3D 10 has no alpha test or scissor state in a pass.
        default: break;
        }
    }
    // Without separate alpha blending the alpha channel follows the colour factors, replacing any
    // alpha factors the pass may have listed.
    if (!separateAlpha) {
        state.m_SrcBlendAlpha = state.m_SrcBlend;
        state.m_DestBlendAlpha = state.m_DestBlend;
        state.m_BlendOpAlpha = state.m_BlendOp;
    }
    return state;
}

// Translates a sampler's state list; a state that is not listed keeps the default of
// SSamplerState.
SSamplerState SamplerStateOf(const fx::Sampler& sampler)
{
    SSamplerState state;
    for (const fx::StateValue& s : sampler.states) {
        const uint32 v = s.value;
        switch (s.state) {
        // Filter values above 3 are taken as 3, so the cast stays within the range 0 to 3.
        case 0: state.m_MinFilter = EFilter(std::min<uint32>(v, 3)); break;
        case 1: state.m_MagFilter = EFilter(std::min<uint32>(v, 3)); break;
        case 2: state.m_MipFilter = EFilter(std::min<uint32>(v, 3)); break;
        // States 3 to 5 are the address modes of the three texture coordinates, stored at index 0
        // to 2. A value outside 1 to 5 is ignored and the default stays.
        case 3: case 4: case 5:
            if (v >= 1 && v <= 5)
                state.m_Address[s.state - 3] = EAddress(v);
            break;
        case 6:
            // The colour is packed as alpha, red, green, blue from the high byte down. 0xFF804000
            // gives red 128/255, green 64/255, blue 0 and alpha 1.
            state.m_BorderColour = {float((v >> 16) & 0xFF) / 255, float((v >> 8) & 0xFF) / 255,
                                    float(v & 0xFF) / 255, float(v >> 24) / 255};
            break;
        case 7: state.m_MaxAnisotropy = v; break;
        case 8: state.m_LodBias = FloatOf(v); break;
        case 9: state.m_MaxMipLevel = v; break;
        default: break;
        }
    }
    return state;
}

// A parameter's values and the version every set raises; a child effect's
// pooled variables share the pool's.
struct SStorage
{
    std::vector<uint8> m_Bytes;
    // Starts at 1 while a binding's uploaded version starts at 0, so the first Apply uploads the
    // default values too.
    uint64 m_Version = 1;
    // Holds a counted reference, taken in SetView and given back there or in the destructor. It is
    // used by texture parameters.
    CShaderResourceView10* m_View = nullptr;

    SStorage() = default;
    // A copy would release the same view a second time, so sharing goes through shared_ptr
    // instead.
    SStorage(const SStorage&) = delete;
    SStorage& operator=(const SStorage&) = delete;
    ~SStorage()
    {
        if (m_View)
            m_View->Release();
    }
};

// Decides whether two effects may share one storage: shape, base type and, for structures, the
// names, order and types of all members must agree.
bool SameType(const fx::Effect& a, const fx::TypeDesc& x, const fx::Effect& b, const fx::TypeDesc& y)
{
    if (x.cls != y.cls || x.type != y.type || x.rows != y.rows || x.columns != y.columns || x.elements != y.elements)
        return false;
    if (x.cls != fx::ParamClass::Struct)
        return true;
    // A structure index has meaning only within its own effect, so each side is looked up in its
    // own table and the contents are compared, not the indexes.
    const fx::Structure& s = a.structures[x.structure];
    const fx::Structure& t = b.structures[y.structure];
    if (s.name != t.name || s.members.size() != t.members.size())
        return false;
    for (size_t m = 0; m < s.members.size(); ++m)
        if (s.members[m].name != t.members[m].name ||
            !SameType(a, s.members[m].type, b, t.members[m].type))
            return false;
    return true;
}

class CEffect10;

// The kind decides which pointers of a variable are set and which of its interfaces answer.
// Parameter, Member and Element are the kinds that have a value.
enum class EVariable : uint8
{
    Invalid,
    Parameter,
    Member,
    Element,
    Annotation,
    ConstantBuffer,
    Shader,
};

// One class serves every kind of effect variable and also acts as its own type description. A
// lookup or an As call that does not fit returns a shared invalid object instead of null, so
// callers may chain calls and find the failure in IsValid or in the final HRESULT.
class CVariable10 final : public ID3D10EffectVariable, public ID3D10EffectType
{
public:
    CVariable10() = default;

    BOOL IsValid() override { return m_Kind != EVariable::Invalid; }
    ID3D10EffectType* GetType() override { return this; }
    HRESULT GetDesc(D3D10_EFFECT_VARIABLE_DESC* desc) override
    {
        if (!desc || !IsValid())
            return E_FAIL;
        *desc = D3D10_EFFECT_VARIABLE_DESC{};
        desc->Name = m_Name ? m_Name->c_str() : "";
        desc->Semantic = nullptr;
        desc->Flags = m_Pooled ? D3D10_EFFECT_VARIABLE_POOLED : 0;
        desc->Annotations = UINT(m_Annotations.size());
        desc->BufferOffset = m_Offset;
        return S_OK;
    }
    HRESULT GetDesc(D3D10_EFFECT_TYPE_DESC* desc) override
    {
        if (!desc || !IsValid())
            return E_FAIL;
        *desc = D3D10_EFFECT_TYPE_DESC{};
        // Annotations and constant buffers have no m_Type, so they are answered before it is
        // needed. A shader variable has none either and fails at the test below.
        if (m_Kind == EVariable::Annotation) {
            desc->TypeName = "string";
            desc->Class = D3D10_SVC_OBJECT;
            desc->Type = D3D10_SVT_STRING;
            return S_OK;
        }
        if (m_Kind == EVariable::ConstantBuffer) {
            desc->TypeName = "cbuffer";
            desc->Class = D3D10_SVC_OBJECT;
            desc->Type = D3D10_SVT_VOID;
            return S_OK;
        }
        if (!m_Type)
            return E_FAIL;
        const fx::TypeDesc& type = *m_Type;
        // Both tables are indexed by the numeric value of the effect's enums, so their order has
        // to follow fx::ParamClass and fx::BaseType exactly.
        static const D3D10_SHADER_VARIABLE_CLASS classes[] = {D3D10_SVC_SCALAR, D3D10_SVC_VECTOR,
                                                             D3D10_SVC_MATRIX_ROWS, D3D10_SVC_OBJECT,
                                                             D3D10_SVC_STRUCT};
        static const D3D10_SHADER_VARIABLE_TYPE types[] = {D3D10_SVT_FLOAT,     D3D10_SVT_INT,       D3D10_SVT_BOOL,
                                                           D3D10_SVT_TEXTURE,   D3D10_SVT_TEXTURE2D, D3D10_SVT_TEXTURE3D,
                                                           D3D10_SVT_TEXTURECUBE, D3D10_SVT_VOID};
        desc->TypeName = m_TypeName.c_str();
        desc->Class = classes[uint32(type.cls)];
        desc->Type = types[uint32(type.type)];
        desc->Elements = m_Kind == EVariable::Element ? 0 : type.elements;
        desc->Members = UINT(m_Members.size());
        desc->Rows = type.rows;
        desc->Columns = type.columns;
        desc->PackedSize = m_Bytes;
        desc->UnpackedSize = m_Bytes;
        // For an array this is the size of one element: 64 bytes in 4 elements give 16. A single
        // value reports its whole size.
        desc->Stride = type.elements ? m_Bytes / std::max<uint32>(type.elements, 1) : m_Bytes;
        return S_OK;
    }
    ID3D10EffectVariable* GetAnnotationByName(LPCSTR name) override;
    ID3D10EffectVariable* GetMemberByIndex(UINT index) override;
    ID3D10EffectVariable* GetMemberByName(LPCSTR name) override;
    ID3D10EffectVariable* GetElement(UINT index) override;

    ID3D10EffectScalarVariable* AsScalar() override { return Is(fx::ParamClass::Scalar); }
    // Scalars are accepted too, since SetFloats lets a vector call write a scalar; m_Type is
    // tested first because not every kind has one.
    ID3D10EffectVectorVariable* AsVector() override
    {
        return m_Type && (m_Type->cls == fx::ParamClass::Vector || m_Type->cls == fx::ParamClass::Scalar) &&
                       IsValue()
                   ? this
                   : Invalid();
    }
    ID3D10EffectMatrixVariable* AsMatrix() override { return Is(fx::ParamClass::Matrix); }
    ID3D10EffectShaderResourceVariable* AsShaderResource() override
    {
        // Testing the kind first is what makes m_Type usable here, as a parameter always gets a
        // type when it is built.
        return m_Kind == EVariable::Parameter && m_Type->cls == fx::ParamClass::Object ? this : Invalid();
    }
    ID3D10EffectConstantBuffer* AsConstantBuffer() override
    {
        return m_Kind == EVariable::ConstantBuffer ? this : Invalid();
    }
    ID3D10EffectStringVariable* AsString() override
    {
        return m_Kind == EVariable::Annotation && m_Annotation->type == fx::AnnotationType::String ? this : Invalid();
    }

    HRESULT SetRawValue(const void* data, UINT offset, UINT bytes) override;
    HRESULT GetRawValue(void* data, UINT offset, UINT bytes) override;
    // The scalar setters pass one float to SetFloats, which converts it back to the declared type.
    // That lets SetInt work on a float parameter and SetFloat on an int or bool.
    HRESULT SetFloat(float value) override { return SetFloats(&value, 1, 0, 1, fx::ParamClass::Scalar); }
    HRESULT SetInt(int32 value) override
    {
        const float f = float(value);
        return SetFloats(&f, 1, 0, 1, fx::ParamClass::Scalar);
    }
    HRESULT SetBool(BOOL value) override
    {
        const float f = value ? 1.0f : 0.0f;
        return SetFloats(&f, 1, 0, 1, fx::ParamClass::Scalar);
    }
    HRESULT SetFloatVector(const float* data) override { return SetFloatVectorArray(data, 0, 1); }
    HRESULT GetFloatVector(float* data) override;
    HRESULT SetFloatVectorArray(const float* data, UINT offset, UINT count) override
    {
        return SetFloats(data, 4, offset, count, fx::ParamClass::Vector);
    }
    HRESULT SetMatrix(const float* data) override { return SetFloats(data, 16, 0, 1, fx::ParamClass::Matrix); }
    HRESULT SetMatrixTranspose(const float* data) override { return SetMatrixTransposeArray(data, 0, 1); }
    HRESULT SetMatrixTransposeArray(const float* data, UINT offset, UINT count) override
    {
        if (!data)
            return E_FAIL;
        // The transposed copy is built first because SetFloats reads rows: the value given at
        // index 1 ends up at index 4. The caller must supply 16 floats for each of the count
        // matrices.
        std::vector<float> transposed(size_t(count) * 16);
        for (UINT e = 0; e < count; ++e)
            for (UINT r = 0; r < 4; ++r)
                for (UINT c = 0; c < 4; ++c)
                    transposed[e * 16 + r * 4 + c] = data[e * 16 + c * 4 + r];
        return SetFloats(transposed.data(), 16, offset, count, fx::ParamClass::Matrix);
    }
    HRESULT SetResource(ID3D10ShaderResourceView* view) override;
    HRESULT SetConstantBuffer(ID3D10Buffer* buffer) override;
    // The text belongs to the effect and stays valid only as long as the effect does, so the
    // caller must not free it.
    HRESULT GetString(LPCSTR* text) override
    {
        if (!text || m_Kind != EVariable::Annotation || m_Annotation->type != fx::AnnotationType::String)
            return E_FAIL;
        *text = m_Annotation->text.c_str();
        return S_OK;
    }
    HRESULT GetShaderDesc(UINT index, D3D10_EFFECT_SHADER_DESC* desc) override;

    EVariable m_Kind = EVariable::Invalid;
    CEffect10* m_Effect = nullptr;
    // Points to a string inside the owning effect's data, which stays constant for the effect's
    // lifetime.
    const std::string* m_Name = nullptr;
    std::string m_TypeName;
    const fx::TypeDesc* m_Type = nullptr;
    // An element's own copy of its array type with the element count removed. m_Type then points
    // into this same node, so the node must not be copied or moved once it is set up.
    fx::TypeDesc m_ElementType;
    const fx::Annotation* m_Annotation = nullptr;
    // Index of the parameter whose storage holds the value; for a constant buffer it is the index
    // of the buffer instead.
    uint32 m_Parameter = 0;
    // Byte position inside the parameter's storage, above 0 for later members and elements. Those
    // have no bytes of their own, so writing one changes the parent's value.
    uint32 m_Offset = 0;
    uint32 m_Bytes = 0;
    bool m_Pooled = false;
    // Shader variables: the pass program and stage.
    uint32 m_Program = 0;
    uint32 m_Stage = 0;
    // These lists point to nodes owned by the effect and own nothing themselves.
    std::vector<CVariable10*> m_Annotations;
    std::vector<CVariable10*> m_Members;
    std::vector<CVariable10*> m_Elements;

private:
    // A true answer also promises that m_Type is set, which Is and the value setters depend on.
    bool IsValue() const
    {
        return m_Kind == EVariable::Parameter || m_Kind == EVariable::Member || m_Kind == EVariable::Element;
    }
    CVariable10* Is(fx::ParamClass cls) { return IsValue() && m_Type->cls == cls ? this : Invalid(); }
    static CVariable10* Invalid();
    HRESULT SetFloats(const float* data, uint32 stride, UINT offset, UINT count, fx::ParamClass cls);
};

// One object stands for all failed lookups. It keeps the kind Invalid and has no effect, so every
// setter has to test the kind before it uses m_Effect.
CVariable10* CVariable10::Invalid()
{
    static CVariable10 invalid;
    return &invalid;
}

// Compares names exactly, case included, and returns the first match. An empty list with a null
// name is the way the effect and pass classes ask for an invalid variable.
CVariable10* FindByName(const std::vector<CVariable10*>& list, LPCSTR name)
{
    if (name)
        for (CVariable10* variable : list)
            if (variable->m_Name && *variable->m_Name == name)
                return variable;
    static CVariable10 invalid;
    return &invalid;
}

ID3D10EffectVariable* CVariable10::GetAnnotationByName(LPCSTR name)
{
    return FindByName(m_Annotations, name);
}

ID3D10EffectVariable* CVariable10::GetMemberByIndex(UINT index)
{
    return index < m_Members.size() ? m_Members[index] : Invalid();
}

ID3D10EffectVariable* CVariable10::GetMemberByName(LPCSTR name)
{
    return FindByName(m_Members, name);
}

ID3D10EffectVariable* CVariable10::GetElement(UINT index)
{
    return index < m_Elements.size() ? m_Elements[index] : Invalid();
}

// Joins one active uniform of one program to a place in a parameter's storage. Each program keeps
// its own bindings, so a value changed once is uploaded separately to every pass that uses it.
struct SBinding
{
    uint32 m_Parameter = 0;
    uint32 m_Offset = 0;
    int32 m_Location = -1;
    uint32 m_GlType = 0;
    int32 m_Count = 1;
    // The storage version this uniform last received; 0 matches no storage and forces the first
    // upload.
    uint64 m_Uploaded = 0;
};

// Everything one pass needs when it is applied or described. Passes of all techniques are numbered
// in one sequence, and that number is the index in m_Programs.
struct SPassProgram
{
    std::unique_ptr<CProgram> m_Program;
    std::vector<SBinding> m_Bindings;
    // The bytes that a pass description hands out and CreateInputLayout reads back.
    std::vector<uint8> m_Signature;
    // The reflection record of each stage (empty for a stage the pass has not).
    std::vector<uint8> m_Reflection[fx::kStageCount];
    const fx::Pass* m_Pass = nullptr;
    SRenderState m_State;
    CVariable10* m_Shaders[fx::kStageCount] = {};
};

class CPass10;
class CTechnique10;

} // namespace

class CEffectPool10;

namespace
{

// Owns the effect's data, its variable nodes, storage and programs. The constructor builds the
// variables, and Link must follow before there are techniques or passes; a pool's effect is left
// without that step because it only holds values.
class CEffect10 final : public TObject10<ID3D10Effect>
{
public:
    CEffect10(CDevice10* device, fx::Effect effect, CEffectPool10* pool);
    ~CEffect10() override;

    bool Link(std::string& log);

    BOOL IsValid() override { return TRUE; }
    BOOL IsPool() override { return m_Effect.front == fx::kFrontPool; }
    HRESULT GetDesc(D3D10_EFFECT_DESC* desc) override
    {
        if (!desc)
            return E_FAIL;
        *desc = D3D10_EFFECT_DESC{};
        desc->IsChildEffect = m_Pool != nullptr;
        desc->ConstantBuffers = UINT(m_Buffers.size());
        desc->GlobalVariables = UINT(m_Variables.size());
        desc->SharedGlobalVariables = UINT(std::count_if(m_Variables.begin(), m_Variables.end(),
                                                         [](const CVariable10* v) { return v->m_Pooled; }));
        desc->Techniques = UINT(m_Techniques.size());
        return S_OK;
    }
    ID3D10EffectConstantBuffer* GetConstantBufferByIndex(UINT index) override
    {
        return index < m_Buffers.size() ? m_Buffers[index] : FindByName({}, nullptr);
    }
    ID3D10EffectConstantBuffer* GetConstantBufferByName(LPCSTR name) override { return FindByName(m_Buffers, name); }
    ID3D10EffectVariable* GetVariableByIndex(UINT index) override
    {
        return index < m_Variables.size() ? m_Variables[index] : FindByName({}, nullptr);
    }
    ID3D10EffectVariable* GetVariableByName(LPCSTR name) override { return FindByName(m_Variables, name); }
    ID3D10EffectTechnique* GetTechniqueByIndex(UINT index) override;
    ID3D10EffectTechnique* GetTechniqueByName(LPCSTR name) override;

    // Stores values of a variable; false for a range outside it.
    bool Store(uint32 parameter, uint32 offset, const void* data, uint32 bytes)
    {
        SStorage& storage = *m_Storage[parameter];
        // Written as a subtraction so that offset + bytes cannot wrap. The first test guarantees
        // that the subtraction does not go below 0.
        if (offset > storage.m_Bytes.size() || bytes > storage.m_Bytes.size() - offset)
            return false;
        std::memcpy(storage.m_Bytes.data() + offset, data, bytes);
        // The version rises even if the new bytes equal the old ones, and it covers the whole
        // parameter, so setting one array element uploads the entire array again.
        ++storage.m_Version;
        return true;
    }
    bool Load(uint32 parameter, uint32 offset, void* data, uint32 bytes) const
    {
        const SStorage& storage = *m_Storage[parameter];
        if (offset > storage.m_Bytes.size() || bytes > storage.m_Bytes.size() - offset)
            return false;
        std::memcpy(data, storage.m_Bytes.data() + offset, bytes);
        return true;
    }
    void SetView(uint32 parameter, CShaderResourceView10* view)
    {
        SStorage& storage = *m_Storage[parameter];
        // The new view is referenced before the old one is released; if both are the same object,
        // releasing first could destroy it.
        if (view)
            view->AddRef();
        if (storage.m_View)
            storage.m_View->Release();
        storage.m_View = view;
        ++storage.m_Version;
    }
    // Guards the calls that change values or apply a pass. It fails once the core has lost its
    // device or when CheckOwner refuses, and also for an effect without a core.
    bool Usable() const { return m_Core && m_Core->m_Device && m_Core->m_Context->CheckOwner(); }
    // A buffer (or null) whose contents feed the cbuffer's members from the
    // next Apply on.
    void BindBuffer(uint32 index, CBuffer10* buffer);
    HRESULT Apply(uint32 program);
    const fx::Effect& Effect() const { return m_Effect; }
    const SPassProgram& Program(uint32 index) const { return m_Programs[index]; }
    uint64 GetUploads() const { return m_Uploads; }
    std::shared_ptr<SStorage> StorageOf(uint32 parameter) const { return m_Storage[parameter]; }
    const std::vector<CVariable10*>& Variables() const { return m_Variables; }

private:
    friend class CPass10;
    friend class CTechnique10;

    CVariable10* NewVariable()
    {
        // A deque leaves existing nodes where they are when it grows at its end. The variable
        // lists and m_Type hold addresses of nodes, so a vector would break them.
        m_Nodes.emplace_back();
        CVariable10* variable = &m_Nodes.back();
        variable->m_Effect = this;
        return variable;
    }
    void AddAnnotations(CVariable10& owner, const std::vector<fx::Annotation>& annotations)
    {
        for (const fx::Annotation& annotation : annotations) {
            CVariable10* node = NewVariable();
            node->m_Kind = EVariable::Annotation;
            node->m_Name = &annotation.name;
            node->m_Annotation = &annotation;
            owner.m_Annotations.push_back(node);
        }
    }
    void BuildVariables(CEffectPool10* pool);
    void AddLeaves(const fx::TypeDesc& type, const std::string& name, uint32 parameter, uint32& offset);
    std::vector<uint8> Reflect(const fx::Pass& pass, uint32 stage) const;

    // A value the shader sees as one uniform: a plain parameter, an array of plain values or a
    // single member of a structure, with its place in the parameter's storage.
    struct SLeaf
    {
        std::string m_GlslName;
        uint32 m_Parameter = 0;
        uint32 m_Offset = 0;
    };

    std::shared_ptr<SCore10> m_Core;
    CDevice10* m_Device = nullptr;
    // Names, types, annotations and passes are used through pointers into this object, so it is
    // constant and must outlive every node.
    const fx::Effect m_Effect;
    CEffectPool10* m_Pool = nullptr;
    std::deque<CVariable10> m_Nodes;
    std::vector<CVariable10*> m_Variables;
    std::vector<CVariable10*> m_Buffers;
    // The members read from a bound buffer: the compiler gives them plain
    // uniforms, which the buffer's bytes are copied into when it changed.
    struct SBoundBuffer
    {
        CBuffer10* m_Buffer = nullptr;
        // The buffer version last copied into the storage; Apply skips the copy while it is
        // unchanged.
        uint64 m_Copied = 0;
        std::vector<SPackedMember> m_Members;
    };
    std::vector<SBoundBuffer> m_Bound;
    // One entry for each parameter, in the same order. An entry may be shared with the pool, and
    // the shared_ptr then keeps it alive for both sides.
    std::vector<std::shared_ptr<SStorage>> m_Storage;
    std::vector<SLeaf> m_Leaves;
    std::vector<SPassProgram> m_Programs;
    std::deque<CTechnique10> m_Techniques;
    std::deque<CPass10> m_Passes;
    // Counts the uniform uploads that succeeded, for GetEffectUploads.
    uint64 m_Uploads = 0;
};

// A light handle made of the effect and a program number. The default-constructed one has no
// effect and is the invalid pass.
class CPass10 final : public ID3D10EffectPass
{
public:
    CPass10() = default;
    CPass10(CEffect10* effect, uint32 program, const fx::Pass* pass) : m_Effect(effect), m_Program(program), m_Pass(pass)
    {
    }
    BOOL IsValid() override { return m_Effect != nullptr; }
    HRESULT GetDesc(D3D10_PASS_DESC* desc) override
    {
        if (!desc || !m_Effect)
            return E_FAIL;
        *desc = D3D10_PASS_DESC{};
        const SPassProgram& program = m_Effect->Program(m_Program);
        desc->Name = m_Pass->name.c_str();
        desc->Annotations = UINT(m_Annotations.size());
        // The pointer leads into the effect's own program record, so the signature must be used or
        // copied before the effect is released.
        desc->pIAInputSignature = program.m_Signature.data();
        desc->IAInputSignatureSize = program.m_Signature.size();
        desc->SampleMask = 0xFFFFFFFF;
        return S_OK;
    }
    HRESULT GetVertexShaderDesc(D3D10_PASS_SHADER_DESC* desc) override { return Shader(fx::Stage::Vertex, desc); }
    HRESULT GetGeometryShaderDesc(D3D10_PASS_SHADER_DESC* desc) override
    {
        return Shader(fx::Stage::Geometry, desc);
    }
    HRESULT GetPixelShaderDesc(D3D10_PASS_SHADER_DESC* desc) override { return Shader(fx::Stage::Pixel, desc); }
    ID3D10EffectVariable* GetAnnotationByName(LPCSTR name) override { return FindByName(m_Annotations, name); }
    HRESULT Apply(UINT flags) override
    {
        // No apply flags are supported; anything but 0 fails before the device state is touched.
        if (!m_Effect || flags != 0)
            return E_FAIL;
        return m_Effect->Apply(m_Program);
    }

    std::vector<CVariable10*> m_Annotations;

private:
    HRESULT Shader(fx::Stage stage, D3D10_PASS_SHADER_DESC* desc)
    {
        if (!desc || !m_Effect)
            return E_FAIL;
        CVariable10* variable = m_Effect->Program(m_Program).m_Shaders[uint32(stage)];
        // A pass without this stage still gets a usable, invalid variable in the description,
        // although the result is E_FAIL.
        desc->pShaderVariable = variable ? static_cast<ID3D10EffectVariable*>(variable) : FindByName({}, nullptr);
        desc->ShaderIndex = 0;
        return variable ? S_OK : E_FAIL;
    }

    CEffect10* m_Effect = nullptr;
    uint32 m_Program = 0;
    const fx::Pass* m_Pass = nullptr;
};

CPass10* InvalidPass()
{
    static CPass10 invalid;
    return &invalid;
}

// Holds the passes of one technique in the order of the effect's data. Without a technique pointer
// it is the invalid one, which has no passes.
class CTechnique10 final : public ID3D10EffectTechnique
{
public:
    CTechnique10() = default;
    explicit CTechnique10(const fx::Technique* technique) : m_Technique(technique) {}
    BOOL IsValid() override { return m_Technique != nullptr; }
    HRESULT GetDesc(D3D10_TECHNIQUE_DESC* desc) override
    {
        if (!desc || !m_Technique)
            return E_FAIL;
        desc->Name = m_Technique->name.c_str();
        desc->Passes = UINT(m_Passes.size());
        desc->Annotations = UINT(m_Annotations.size());
        return S_OK;
    }
    ID3D10EffectPass* GetPassByIndex(UINT index) override
    {
        return index < m_Passes.size() ? m_Passes[index] : InvalidPass();
    }
    ID3D10EffectPass* GetPassByName(LPCSTR name) override
    {
        // Link adds one pass object for each pass of the technique, in order, so position p means
        // the same pass in both lists.
        if (name && m_Technique)
            for (size_t p = 0; p < m_Passes.size(); ++p)
                if (m_Technique->passes[p].name == name)
                    return m_Passes[p];
        return InvalidPass();
    }
    ID3D10EffectVariable* GetAnnotationByName(LPCSTR name) override { return FindByName(m_Annotations, name); }

    std::vector<CPass10*> m_Passes;
    std::vector<CVariable10*> m_Annotations;

private:
    const fx::Technique* m_Technique = nullptr;
};

CTechnique10* InvalidTechnique()
{
    static CTechnique10 invalid;
    return &invalid;
}

ID3D10EffectTechnique* CEffect10::GetTechniqueByIndex(UINT index)
{
    return index < m_Techniques.size() ? &m_Techniques[index] : InvalidTechnique();
}

ID3D10EffectTechnique* CEffect10::GetTechniqueByName(LPCSTR name)
{
    if (name)
        for (size_t t = 0; t < m_Techniques.size(); ++t)
            if (m_Effect.techniques[t].name == name)
                return &m_Techniques[t];
    return InvalidTechnique();
}

} // namespace

// The pool's own effect: its parameters, whose storage children share.
class CEffectPool10 final : public TObject10<ID3D10EffectPool>
{
public:
    // The inner effect is made without a pool of its own, so all its parameters get fresh storage.
    // It is released with the pool, and children keep it alive through their reference to the
    // pool.
    CEffectPool10(CDevice10* device, fx::Effect effect) : m_Effect(new CEffect10(device, std::move(effect), nullptr))
    {
    }
    ~CEffectPool10() override { m_Effect->Release(); }
    // Returns the pool's own pointer without adding a reference, so the caller must not release
    // it.
    ID3D10Effect* AsEffect() override { return m_Effect; }
    CEffect10& Effect() { return *m_Effect; }

private:
    CEffect10* m_Effect;
};

namespace
{

// Takes references on the device and the pool before building the variables, which may already
// adopt storage from the pool.
CEffect10::CEffect10(CDevice10* device, fx::Effect effect, CEffectPool10* pool)
    : m_Core(device ? device->Core() : nullptr), m_Device(device), m_Effect(std::move(effect)), m_Pool(pool)
{
    if (m_Device)
        m_Device->AddRef();
    if (m_Pool)
        m_Pool->AddRef();
    BuildVariables(pool);
}

CEffect10::~CEffect10()
{
    // The device may still hold a program of this effect as its current one. It has to forget them
    // before the clear below destroys them, or the next draw would use a dead pointer.
    if (Usable())
        for (const SPassProgram& program : m_Programs)
            m_Device->ForgetProgram(program.m_Program.get());
    else if (m_Core)
        m_Core->m_Context->CheckOwner();
    m_Programs.clear();
    // Drops this effect's share alone: storage taken from the pool lives on for the pool and the
    // other children.
    m_Storage.clear();
    for (SBoundBuffer& bound : m_Bound)
        if (bound.m_Buffer)
            bound.m_Buffer->Release();
    if (m_Pool)
        m_Pool->Release();
    // The device goes last, because the programs and views released above were made for it.
    if (m_Device)
        m_Device->Release();
}

void CEffect10::AddLeaves(const fx::TypeDesc& type, const std::string& name, uint32 parameter, uint32& offset)
{
    if (type.cls == fx::ParamClass::Struct) {
        const fx::Structure& structure = m_Effect.structures[type.structure];
        for (uint32 e = 0; e < std::max<uint32>(type.elements, 1); ++e) {
            const std::string prefix = type.elements ? name + "[" + std::to_string(e) + "]" : name;
            for (const fx::Member& member : structure.members)
                AddLeaves(member.type, prefix + "." + member.name, parameter, offset);
        }
        return;
    }
    m_Leaves.push_back(SLeaf{name, parameter, offset});
    offset += uint32(fx::ValueBytes(m_Effect, type));
}

// Creates the variable tree and the storage behind it, parameter by parameter, and then the
// constant buffers. Parameter p, m_Storage[p] and m_Variables[p] belong together, so the order of
// the loop must not change.
void CEffect10::BuildVariables(CEffectPool10* pool)
{
    const size_t count = m_Effect.parameters.size();
    m_Storage.resize(count);
    for (uint32 p = 0; p < count; ++p) {
        const fx::Parameter& parameter = m_Effect.parameters[p];
        CVariable10* variable = NewVariable();
        variable->m_Kind = EVariable::Parameter;
        variable->m_Name = &parameter.name;
        variable->m_Type = &parameter.type;
        variable->m_Parameter = p;
        variable->m_Bytes = uint32(fx::ValueBytes(m_Effect, parameter.type));
        variable->m_TypeName = parameter.type.cls == fx::ParamClass::Struct
                                   ? m_Effect.structures[parameter.type.structure].name
                                   : std::string();
        AddAnnotations(*variable, parameter.annotations);
        m_Variables.push_back(variable);
        // A shared variable whose name and type the pool holds uses the
        // pool's storage.
        if (pool && parameter.shared) {
            CEffect10& owner = pool->Effect();
            for (uint32 q = 0; q < owner.m_Effect.parameters.size(); ++q) {
                const fx::Parameter& pooled = owner.m_Effect.parameters[q];
                if (pooled.name == parameter.name && SameType(m_Effect, parameter.type, owner.m_Effect, pooled.type)) {
                    // Sharing the storage object shares value, version and view at once, so a set
                    // through any child reaches the others when they next apply a pass.
                    m_Storage[p] = owner.m_Storage[q];
                    variable->m_Pooled = true;
                    break;
                }
            }
        }
        // A pooled variable has its storage by now and keeps the pool's current value; its own
        // default is not applied. Otherwise the bytes start at zero and the default covers as many
        // as it has, never more than the variable's size.
        if (!m_Storage[p]) {
            m_Storage[p] = std::make_shared<SStorage>();
            m_Storage[p]->m_Bytes.assign(variable->m_Bytes, 0);
            const size_t defaults = std::min<size_t>(parameter.defaultValue.size(), variable->m_Bytes);
            if (defaults)
                std::memcpy(m_Storage[p]->m_Bytes.data(), parameter.defaultValue.data(), defaults);
        }
        // Textures and other objects are held as a view and not as bytes, so they have no uniform
        // leaves, members or elements.
        if (parameter.type.cls == fx::ParamClass::Object)
            continue;
        uint32 offset = 0;
        AddLeaves(parameter.type, parameter.name, p, offset);
        // Members of a structure and elements of an array.
        if (parameter.type.cls == fx::ParamClass::Struct && parameter.type.elements == 0) {
            const fx::Structure& structure = m_Effect.structures[parameter.type.structure];
            uint32 at = 0;
            for (const fx::Member& m : structure.members) {
                CVariable10* member = NewVariable();
                member->m_Kind = EVariable::Member;
                member->m_Name = &m.name;
                member->m_Type = &m.type;
                member->m_Parameter = p;
                // Members lie back to back in the storage, in the same order and with the same
                // sizes that AddLeaves uses. Both have to agree, or a member would write into
                // another member's uniform.
                member->m_Offset = at;
                member->m_Bytes = uint32(fx::ValueBytes(m_Effect, m.type));
                at += member->m_Bytes;
                variable->m_Members.push_back(member);
            }
        } else if (parameter.type.elements > 0 && parameter.type.cls != fx::ParamClass::Struct) {
            const uint32 stride = variable->m_Bytes / parameter.type.elements;
            for (uint32 e = 0; e < parameter.type.elements; ++e) {
                CVariable10* element = NewVariable();
                element->m_Kind = EVariable::Element;
                element->m_Name = &parameter.name;
                element->m_ElementType = parameter.type;
                // With the count removed SetFloats sees a single value, so a write through the
                // element cannot run on into the next one.
                element->m_ElementType.elements = 0;
                element->m_Type = &element->m_ElementType;
                element->m_Parameter = p;
                element->m_Offset = e * stride;
                element->m_Bytes = stride;
                variable->m_Elements.push_back(element);
            }
        }
    }
    for (uint32 b = 0; b < m_Effect.constantBuffers.size(); ++b) {
        CVariable10* variable = NewVariable();
        variable->m_Kind = EVariable::ConstantBuffer;
        variable->m_Name = &m_Effect.constantBuffers[b].name;
        // Here the index names the buffer. m_Buffers and m_Bound are filled together, so it is
        // valid for both, and SetConstantBuffer passes it on to BindBuffer.
        variable->m_Parameter = b;
        variable->m_Pooled = false;
        m_Buffers.push_back(variable);
        SBoundBuffer bound;
        bound.m_Members = PackConstantBuffer(m_Effect, b, nullptr);
        m_Bound.push_back(std::move(bound));
    }
}

// Builds every technique and pass after the variables exist, since the uniform bindings come from
// their leaves. It stops at the first program that does not link and explains this in log; the
// half-built effect is then only fit to be released.
bool CEffect10::Link(std::string& log)
{
    // Runs on across techniques instead of restarting: with two passes in the first technique, the
    // second technique's first pass has index 2.
    uint32 index = 0;
    for (const fx::Technique& technique : m_Effect.techniques) {
        m_Techniques.emplace_back(&technique);
        CTechnique10& made = m_Techniques.back();
        for (const fx::Annotation& annotation : technique.annotations) {
            CVariable10* node = NewVariable();
            node->m_Kind = EVariable::Annotation;
            node->m_Name = &annotation.name;
            node->m_Annotation = &annotation;
            made.m_Annotations.push_back(node);
        }
        for (const fx::Pass& pass : technique.passes) {
            SProgramSource source;
            const fx::Shader& vertex = m_Effect.shaders[pass.shaders[uint32(fx::Stage::Vertex)]];
            source.m_Vertex = vertex.text;
            source.m_Fragment = m_Effect.shaders[pass.shaders[uint32(fx::Stage::Pixel)]].text;
            // The geometry shader is the one optional stage. The vertex and pixel indexes are used
            // directly, so each pass must have both.
            if (uint32 geometry = pass.shaders[uint32(fx::Stage::Geometry)]; geometry != fx::kNone)
                source.m_Geometry = m_Effect.shaders[geometry].text;
            std::vector<SSignatureInput> inputs;
            // The program and the signature take their inputs from one loop and so in one order.
            // CreateInputLayout uses the position in the signature as the attribute number, which
            // therefore has to fit the program.
            for (const fx::VertexInput& input : vertex.inputs) {
                source.m_Inputs.push_back(SProgramInput{fx::SemanticName(input.semantic), input.index,
                                                        int32(input.components), input.name});
                inputs.push_back(SSignatureInput{fx::SemanticName(input.semantic), input.index, input.components});
            }
            SPassProgram program;
            std::string linkLog;
            program.m_Program = CProgram::Create(*m_Core->m_Context, source, &linkLog);
            if (!program.m_Program) {
                log = "technique \"" + technique.name + "\" pass \"" + pass.name + "\" does not link: " + linkLog;
                return false;
            }
            program.m_Signature = WriteInputSignature(inputs);
            program.m_Pass = &pass;
            program.m_State = PassState(pass);
            for (uint32 stage = 0; stage < fx::kStageCount; ++stage) {
                if (pass.shaders[stage] == fx::kNone)
                    continue;
                program.m_Reflection[stage] = Reflect(pass, stage);
                CVariable10* shader = NewVariable();
                shader->m_Kind = EVariable::Shader;
                shader->m_Name = &m_Effect.shaders[pass.shaders[stage]].text;
                shader->m_Program = index;
                shader->m_Stage = stage;
                program.m_Shaders[stage] = shader;
            }
            // The uniforms of every leaf the program keeps active.
            for (const SLeaf& leaf : m_Leaves) {
                // GL may report an array uniform with [0] after its name, so both spellings count
                // as a match. A leaf the linker dropped as unused finds no uniform and gets no
                // binding, which saves its uploads.
                for (const SUniformInfo& info : program.m_Program->GetUniforms()) {
                    if (info.m_Name != leaf.m_GlslName && info.m_Name != leaf.m_GlslName + "[0]")
                        continue;
                    program.m_Bindings.push_back(
                        SBinding{leaf.m_Parameter, leaf.m_Offset, info.m_Location, info.m_Type, info.m_ArraySize, 0});
                    break;
                }
            }
            m_Programs.push_back(std::move(program));
            m_Passes.emplace_back(this, index, &pass);
            // The technique keeps this address, which stays good while m_Passes grows because a
            // deque does not move its elements.
            CPass10& madePass = m_Passes.back();
            for (const fx::Annotation& annotation : pass.annotations) {
                CVariable10* node = NewVariable();
                node->m_Kind = EVariable::Annotation;
                node->m_Name = &annotation.name;
                node->m_Annotation = &annotation;
                madePass.m_Annotations.push_back(node);
            }
            made.m_Passes.push_back(&madePass);
            ++index;
        }
    }
    return true;
}

// Makes a pass current in a fixed order: constant buffer contents go into the storage, then the
// device learns the program and state, then changed uniforms are uploaded, then textures and
// samplers are set. Values set after this call reach the shader at the next Apply and not at the
// next draw.
HRESULT CEffect10::Apply(uint32 index)
{
    if (!Usable() || index >= m_Programs.size())
        return E_FAIL;
    SPassProgram& program = m_Programs[index];
    const fx::Pass& pass = *program.m_Pass;
    // This comes first because Store raises the versions that the uniform loop compares; copying
    // later would delay a changed buffer by one Apply.
    for (SBoundBuffer& bound : m_Bound) {
        if (!bound.m_Buffer || bound.m_Copied == bound.m_Buffer->Version())
            continue;
        const std::vector<uint8>& bytes = bound.m_Buffer->Cpu();
        for (const SPackedMember& member : bound.m_Members)
            if (member.m_Offset <= bytes.size() && member.m_Bytes <= bytes.size() - member.m_Offset)
                Store(member.m_Parameter, 0, bytes.data() + member.m_Offset, member.m_Bytes);
        bound.m_Copied = bound.m_Buffer->Version();
    }
    m_Device->SetPass(program.m_Program.get(), program.m_State,
                      pass.shaders[uint32(fx::Stage::Geometry)] != fx::kNone);
    // The program has to be the one in use before its uniforms are set below.
    program.m_Program->Use();
    for (SBinding& binding : program.m_Bindings) {
        const SStorage& storage = *m_Storage[binding.m_Parameter];
        // An unchanged value costs nothing when a pass is applied again, because the program
        // itself remembers its uniforms.
        if (binding.m_Uploaded == storage.m_Version)
            continue;
        if (program.m_Program->SetTyped(binding.m_Location, binding.m_GlType, storage.m_Bytes.data() + binding.m_Offset,
                                        binding.m_Count))
            ++m_Uploads;
        // Noted whether or not the upload was accepted, so a refused one is tried again only after
        // the variable has been set anew.
        binding.m_Uploaded = storage.m_Version;
    }
    std::vector<uint32> samplers;
    for (const fx::UsedLists& used : pass.used)
        samplers.insert(samplers.end(), used.samplers.begin(), used.samplers.end());
    // Several stages may use the same sampler. Lists of 0, 2 and 2, 3 become 0, 2, 3, and each is
    // set once.
    std::sort(samplers.begin(), samplers.end());
    samplers.erase(std::unique(samplers.begin(), samplers.end()), samplers.end());
    for (uint32 s : samplers) {
        const fx::Sampler& sampler = m_Effect.samplers[s];
        // A sampler with no texture, or with one that was never set, passes null and so clears
        // whatever the slot held.
        ID3D10ShaderResourceView* view =
            sampler.texture == fx::kNone ? nullptr : m_Storage[sampler.texture]->m_View;
        // The pixel slots serve the samplers of all stages, because DrawCall prefers the pixel
        // view of a unit over the vertex and geometry ones.
        m_Device->PSSetShaderResources(sampler.stage, 1, &view);
        m_Device->SetSampler(sampler.stage, SamplerStateOf(sampler));
    }
    return S_OK;
}

// The common path of the typed setters. It converts the floats given to the variable's declared
// type in a temporary buffer and stores them in one step, so a refused call leaves the old value
// whole. The stride is the number of floats the caller gives for each element.
HRESULT CVariable10::SetFloats(const float* data, uint32 stride, UINT offset, UINT count, fx::ParamClass cls)
{
    if (!data || !IsValue() || !m_Effect->Usable())
        return E_FAIL;
    const fx::TypeDesc& type = *m_Type;
    // The class must match, except that vectors and scalars may stand in for each other in either
    // direction.
    const bool fits = type.cls == cls || (cls == fx::ParamClass::Vector && type.cls == fx::ParamClass::Scalar) ||
                      (cls == fx::ParamClass::Scalar && type.cls == fx::ParamClass::Vector);
    if (!fits)
        return E_FAIL;
    const UINT elements = std::max<uint32>(type.elements, 1);
    if (offset >= elements)
        return E_FAIL;
    // A count that is too large is cut off and still succeeds: from offset 3 of a 4-element array,
    // a count of 5 stores one element. An offset outside the array fails.
    const UINT stored = std::min<UINT>(count, elements - offset);
    const uint32 components = type.rows * type.columns;
    const uint32 elementBytes = components * 4;
    std::vector<uint8> bytes(size_t(stored) * elementBytes);
    for (UINT e = 0; e < stored; ++e) {
        for (uint32 i = 0; i < components; ++i) {
            // Matrices take their rows' first columns of the 4 x 4 given.
            const uint32 from = cls == fx::ParamClass::Matrix ? (i / type.columns) * 4 + i % type.columns : i;
            // Components the caller did not give become 0, so SetFloat on a three-component vector
            // sets the first and clears the other two.
            const float value = from < stride ? data[e * stride + from] : 0.0f;
            uint8* out = bytes.data() + e * elementBytes + i * 4;
            if (type.type == fx::BaseType::Float) {
                std::memcpy(out, &value, 4);
            } else {
                // A bool is stored as 0 or 1 and an integer drops the fraction, so 2.7 is stored
                // as 2.
                const int32 integer = type.type == fx::BaseType::Bool ? (value != 0 ? 1 : 0) : int32(value);
                std::memcpy(out, &integer, 4);
            }
        }
    }
    return m_Effect->Store(m_Parameter, m_Offset + offset * elementBytes, bytes.data(), uint32(bytes.size()))
               ? S_OK
               : E_FAIL;
}

HRESULT CVariable10::GetFloatVector(float* data)
{
    if (!data || !IsValue() || (m_Type->cls != fx::ParamClass::Vector && m_Type->cls != fx::ParamClass::Scalar) ||
        m_Type->type != fx::BaseType::Float)
        return E_FAIL;
    // The four zeros fill the components the variable lacks. Four floats are written whatever its
    // size, so data must have room for them.
    float values[4] = {0, 0, 0, 0};
    if (!m_Effect->Load(m_Parameter, m_Offset, values, 4 * m_Type->columns))
        return E_FAIL;
    std::copy_n(values, 4, data);
    return S_OK;
}

// Copies bytes without conversion. The limit is this variable's own size and not the parameter's,
// so a member or element cannot write over its neighbours although they share storage.
HRESULT CVariable10::SetRawValue(const void* data, UINT offset, UINT bytes)
{
    if (!data || !IsValue() || offset > m_Bytes || bytes > m_Bytes - offset || !m_Effect->Usable())
        return E_FAIL;
    return m_Effect->Store(m_Parameter, m_Offset + offset, data, bytes) ? S_OK : E_FAIL;
}

HRESULT CVariable10::GetRawValue(void* data, UINT offset, UINT bytes)
{
    // Reading needs no usable device, because the values are kept on the CPU side.
    if (!data || !IsValue() || offset > m_Bytes || bytes > m_Bytes - offset)
        return E_FAIL;
    return m_Effect->Load(m_Parameter, m_Offset + offset, data, bytes) ? S_OK : E_FAIL;
}

HRESULT CVariable10::SetResource(ID3D10ShaderResourceView* view)
{
    if (m_Kind != EVariable::Parameter || m_Type->cls != fx::ParamClass::Object || !m_Effect->Usable())
        return E_FAIL;
    auto* own = dynamic_cast<CShaderResourceView10*>(view);
    // Null is allowed and clears the texture, whereas a view of another implementation would come
    // out of the cast as null and is refused instead.
    if (view && !own)
        return E_FAIL;
    m_Effect->SetView(m_Parameter, own);
    return S_OK;
}

void CEffect10::BindBuffer(uint32 index, CBuffer10* buffer)
{
    SBoundBuffer& bound = m_Bound[index];
    // Same order as in SetView: reference the new buffer first, so that binding the same one again
    // cannot destroy it.
    if (buffer)
        buffer->AddRef();
    if (bound.m_Buffer)
        bound.m_Buffer->Release();
    bound.m_Buffer = buffer;
    // Forgets the version of the former buffer, whose number says nothing about the contents of
    // the new one. Unbinding with null leaves the members at their last copied values.
    bound.m_Copied = 0;
}

HRESULT CVariable10::SetConstantBuffer(ID3D10Buffer* buffer)
{
    if (m_Kind != EVariable::ConstantBuffer || !m_Effect->Usable())
        return E_FAIL;
    auto* own = dynamic_cast<CBuffer10*>(buffer);
    // The buffer has to be one of ours and made as a constant buffer; null passes and unbinds.
    if (buffer && (!own || !own->IsConstantBuffer()))
        return E_FAIL;
    m_Effect->BindBuffer(m_Parameter, own);
    return S_OK;
}

HRESULT CVariable10::GetShaderDesc(UINT index, D3D10_EFFECT_SHADER_DESC* desc)
{
    if (!desc || index != 0 || m_Kind != EVariable::Shader)
        return E_FAIL;
    const SPassProgram& program = m_Effect->Program(m_Program);
    const std::vector<uint8>& record = program.m_Reflection[m_Stage];
    *desc = D3D10_EFFECT_SHADER_DESC{};
    // Stage 0 is the vertex stage, the one that reads the input assembler, so the other stages
    // report no input signature.
    desc->pInputSignature = m_Stage == 0 ? program.m_Signature.data() : nullptr;
    // What is handed out as bytecode is the record made by WriteReflection for this stage. It
    // belongs to the effect and ends with it.
    desc->pBytecode = record.data();
    desc->BytecodeLength = UINT(record.size());
    return S_OK;
}

std::vector<uint8> CEffect10::Reflect(const fx::Pass& pass, uint32 stage) const
{
    return WriteReflection(m_Effect, pass, stage);
}

// Turns a reason into an error blob, unless the compiler has already put its own, more detailed
// messages there. Always returns E_FAIL so that callers can return it directly.
HRESULT Fail(ID3D10Blob** errors, const std::string& reason)
{
    if (errors && !*errors)
        *errors = fx::MakeErrorBlob({reason});
    return E_FAIL;
}

// The blob of data: as it is when it is one, compiled when it is source.
bool ReadOrCompile(LPCVOID data, SIZE_T size, LPCSTR fileName, const D3D10_SHADER_MACRO* defines,
                   ID3D10Include* include, bool pool, fx::Effect& read, ID3D10Blob** errors, std::string& reason)
{
    // The four letters at the start tell a compiled effect from source text; the size test keeps
    // memcmp inside the data.
    if (size >= 4 && std::memcmp(data, "FXLB", 4) == 0) {
        if (!fx::ReadEffectBlob(data, size, read)) {
            reason = "the data is no complete compiled effect of this version";
            return false;
        }
        return true;
    }
    ID3D10Blob* blob = nullptr;
    // The compiler writes its messages into errors, and Fail later keeps them in preference to the
    // short reason set here.
    if (FAILED(fx::CompileEffect10(static_cast<LPCSTR>(data), size, fileName, defines, include, pool, &blob,
                                   errors))) {
        reason = "the source does not compile";
        return false;
    }
    // Fresh compiler output goes through the same reader as stored data, so both ways give the
    // same structure. The blob can be released at once, before the result is looked at.
    const bool ok = fx::ReadEffectBlob(blob->GetBufferPointer(), blob->GetBufferSize(), read);
    blob->Release();
    if (!ok)
        reason = "the compiler gave no readable effect";
    return ok;
}

} // namespace

// Gives the number of successful uniform uploads since the effect was made, or 0 for null or an
// effect of another implementation.
uint64 GetEffectUploads(ID3D10Effect* effect)
{
    auto* own = dynamic_cast<CEffect10*>(effect);
    return own ? own->GetUploads() : 0;
}

} // namespace D3D10Front

HRESULT D3DX10CreateEffectFromMemory(LPCVOID data, SIZE_T size, LPCSTR fileName, const D3D10_SHADER_MACRO* defines,
                                     ID3D10Include* include, LPCSTR profile, UINT hlslFlags, UINT fxFlags,
                                     ID3D10Device* device, ID3D10EffectPool* pool, void* pump,
                                     ID3D10Effect** effect, ID3D10Blob** errors, HRESULT* result)
{
    using namespace D3D10Front;
    (void)hlslFlags;
    // Both results are cleared before any check, so a caller can test them after every kind of
    // failure.
    if (errors)
        *errors = nullptr;
    if (effect)
        *effect = nullptr;
    auto* own = dynamic_cast<CDevice10*>(device);
    auto* ownPool = dynamic_cast<CEffectPool10*>(pool);
    // Asynchronous loading through a pump is not supported, the profile must be fx_4_0, and the
    // child flag is the only effect flag accepted. A pool, if given, must be one made here.
    if (!own || !data || !effect || pump || !profile || std::string(profile) != "fx_4_0" || (pool && !ownPool) ||
        (fxFlags & ~D3D10_EFFECT_COMPILE_CHILD_EFFECT) || !own->Enter())
        return E_INVALIDARG;
    fx::Effect read;
    std::string reason;
    if (!ReadOrCompile(data, size, fileName, defines, include, false, read, errors, reason))
        return Fail(errors, "D3DX10CreateEffectFromMemory: " + reason);
    if (read.front != 10)
        return Fail(errors, read.front == fx::kFrontPool
                                ? "D3DX10CreateEffectFromMemory: the data is an effect pool"
                                : "D3DX10CreateEffectFromMemory: the data is an effect of Direct3D 9");
    // Has to pass before the effect object is made, because the constructor and Link follow the
    // indexes of structures, shaders and samplers in the data as they stand.
    if (!fx::CheckEffect(read, reason))
        return Fail(errors, "D3DX10CreateEffectFromMemory: " + reason);
    // Without the child flag or a pool no variable is pooled.
    CEffectPool10* linked = (fxFlags & D3D10_EFFECT_COMPILE_CHILD_EFFECT) ? ownPool : nullptr;
    auto* made = new CEffect10(own, std::move(read), linked);
    if (!made->Link(reason)) {
        // The object is released, not just dropped, so that it gives back its references to the
        // device and the pool along with the programs already linked.
        made->Release();
        return Fail(errors, "D3DX10CreateEffectFromMemory: " + reason);
    }
    *effect = made;
    if (result)
        *result = S_OK;
    return S_OK;
}

// Reads or compiles in the same way as the effect call, but as a pool. The data is never linked: a
// pool has variables and no passes of its own to draw with.
HRESULT D3DX10CreateEffectPoolFromMemory(LPCVOID data, SIZE_T size, LPCSTR fileName,
                                         const D3D10_SHADER_MACRO* defines, ID3D10Include* include, LPCSTR profile,
                                         UINT hlslFlags, UINT fxFlags, ID3D10Device* device, void* pump,
                                         ID3D10EffectPool** pool, ID3D10Blob** errors, HRESULT* result)
{
    using namespace D3D10Front;
    (void)hlslFlags;
    (void)fxFlags;
    if (errors)
        *errors = nullptr;
    if (pool)
        *pool = nullptr;
    auto* own = dynamic_cast<CDevice10*>(device);
    if (!own || !data || !pool || pump || !profile || std::string(profile) != "fx_4_0" || !own->Enter())
        return E_INVALIDARG;
    fx::Effect read;
    std::string reason;
    if (!ReadOrCompile(data, size, fileName, defines, include, true, read, errors, reason))
        return Fail(errors, "D3DX10CreateEffectPoolFromMemory: " + reason);
    // An ordinary effect is turned away here, just as the effect call above turns away a pool.
    if (read.front != fx::kFrontPool)
        return Fail(errors, "D3DX10CreateEffectPoolFromMemory: the data is no effect pool");
    if (!fx::CheckEffect(read, reason))
        return Fail(errors, "D3DX10CreateEffectPoolFromMemory: " + reason);
    *pool = new CEffectPool10(own, std::move(read));
    if (result)
        *result = S_OK;
    return S_OK;
}
