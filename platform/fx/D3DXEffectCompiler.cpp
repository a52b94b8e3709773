/*
 * Puts two Direct3D-style compile interfaces in front of one effect compiler. Macros and include
 * callbacks are converted into the compiler's options, the source is compiled to an effect, and
 * WriteEffectBlob's bytes go back in a reference-counted buffer. The Direct3D 9 path has two
 * steps, with parsing at creation and the blob made by CompileEffect; the Direct3D 10 path does
 * both in one call. Output pointers are cleared before any work, so after a failure the caller
 * finds null or an error buffer it must release.
 */
#include "platform/fx/D3DXEffectCompiler.h"

#include "platform/fx/EffectCompiler.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The reference count of every object handed out; the last Release deletes.
template <typename Interface>
class Counted : public Interface
{
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count is copied to a local because the object no longer exists after the delete. The
        // atomic decrement lets just one thread see zero.
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Virtual so that delete this destroys the derived object, and protected so that holders have
    // to go through Release.
    virtual ~Counted() = default;

private:
    // Starts at one: the creator already owns a reference and needs no AddRef.
    std::atomic<ULONG> m_references{1};
};

// One buffer for both families; they differ only in the size's type.
template <typename Interface, typename Size>
class Buffer final : public Counted<Interface>
{
public:
    explicit Buffer(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    LPVOID GetBufferPointer() override { return m_bytes.data(); }
    Size GetBufferSize() override { return Size(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// The caller names Size to match the interface's GetBufferSize. With a null out the bytes are
// dropped; otherwise the receiver owns the buffer's single reference.
template <typename Interface, typename Size>
void Hand(Interface** out, std::vector<uint8_t> bytes)
{
    if (out) *out = new Buffer<Interface, Size>(std::move(bytes));
}

// Error lines as one text, also written to the log.
std::vector<uint8_t> ErrorText(const std::vector<std::string>& errors)
{
    std::string text;
    // Lines "a" and "b" become "a\nb\n". No zero byte follows, so readers must go by the buffer
    // size.
    for (const std::string& line : errors) text += line + "\n";
    std::fputs(text.c_str(), stderr);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Both families' include interfaces behind the preprocessor's one.
template <typename Include, typename Type>
class IncludeAdapter final : public fx::IIncludeSource
{
public:
    explicit IncludeAdapter(Include* include) : m_include(include) {}

    bool Open(fx::IncludeType type, const std::string& name, const void* parentData, const void** data,
              uint32_t* bytes) override
    {
        if (!m_include) return false;
        // Local is 0 and system is 1 in both families' enums, which is what lets one cast serve
        // both.
        Type kind = type == fx::IncludeType::Local ? Type(0) : Type(1);
        UINT size = 0;
        LPCVOID buffer = nullptr;
        HRESULT result = m_include->Open(kind, name.c_str(), parentData, &buffer, &size);
        *data = buffer;
        *bytes = size;
        // Success is any non-negative HRESULT, so S_FALSE counts as opened too.
        return result >= 0;
    }

    void Close(const void* data) override
    {
        if (m_include && data) m_include->Close(data);
    }

private:
    Include* m_include;
};

// Stops at the first null Name, and a null array gives an empty list. {"A","1"}, {"B",null},
// {null,null} yields A as "1" and B as the empty string.
template <typename MacroT>
std::vector<fx::Macro> Macros(const MacroT* defines)
{
    std::vector<fx::Macro> macros;
    for (const MacroT* m = defines; m && m->Name; ++m) {
        macros.push_back(fx::Macro{m->Name, m->Definition ? m->Definition : ""});
    }
    return macros;
}

// Keeps the parsed source between creation and CompileEffect. D3DXCreateEffectCompiler fills the
// compiler member before the caller sees the object.
class EffectCompiler9 final : public Counted<ID3DXEffectCompiler>
{
public:
    fx::EffectCompiler compiler;

    HRESULT CompileEffect(DWORD, ID3DXBuffer** effect, ID3DXBuffer** errors) override
    {
        if (effect) *effect = nullptr;
        if (errors) *errors = nullptr;
        fx::Effect compiled;
        std::vector<std::string> messages;
        if (!compiler.Compile(compiled, messages)) {
            Hand<ID3DXBuffer, DWORD>(errors, ErrorText(messages));
            return E_FAIL;
        }
        Hand<ID3DXBuffer, DWORD>(effect, fx::WriteEffectBlob(compiled));
        return S_OK;
    }
};

// Relaxed order is enough, as the number guards no other data.
std::atomic<uint64_t> s_EffectCompilers9 {0};

} // namespace

HRESULT D3DXCreateEffectCompiler(LPCSTR source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                                 DWORD, ID3DXEffectCompiler** compiler, ID3DXBuffer** errors)
{
    // Counted ahead of the argument checks, so refused calls are included.
    s_EffectCompilers9.fetch_add(1, std::memory_order_relaxed);
    if (errors) *errors = nullptr;
    if (!compiler) return E_INVALIDARG;
    *compiler = nullptr;
    if (!source) return E_INVALIDARG;
    fx::CompileOptions options;
    options.front = 9;
    options.macros = Macros(defines);
    // The adapter dies when this function returns, so the pointer in options is good for the Parse
    // call but not for a later CompileEffect.
    IncludeAdapter<ID3DXInclude, D3DXINCLUDE_TYPE> includes(include);
    options.includes = &includes;
    auto* created = new EffectCompiler9();
    std::vector<std::string> messages;
    if (!created->compiler.Parse(std::string(source, length), options, messages)) {
        // Drops the sole reference, which deletes the object; the caller's pointer stays null.
        created->Release();
        Hand<ID3DXBuffer, DWORD>(errors, ErrorText(messages));
        return E_FAIL;
    }
    *compiler = created;
    return S_OK;
}

namespace fx {

uint64_t GetEffectCompilerCalls9()
{
    return s_EffectCompilers9.load(std::memory_order_relaxed);
}

HRESULT CompileEffect10(LPCSTR source, SIZE_T length, LPCSTR fileName, const D3D10_SHADER_MACRO* defines,
                        ID3D10Include* include, bool pool, ID3D10Blob** blob, ID3D10Blob** errors)
{
    if (blob) *blob = nullptr;
    if (errors) *errors = nullptr;
    if (!source) return E_INVALIDARG;
    CompileOptions options;
    options.front = 10;
    options.pool = pool;
    options.fileName = fileName ? fileName : "";
    options.macros = Macros(defines);
    IncludeAdapter<ID3D10Include, D3D10_INCLUDE_TYPE> includes(include);
    options.includes = &includes;
    Effect compiled;
    std::vector<std::string> messages;
    // The length is passed explicitly, so the source needs no terminating zero.
    if (!CompileEffectSource(std::string(source, length), options, compiled, messages)) {
        Hand<ID3D10Blob, SIZE_T>(errors, ErrorText(messages));
        return E_FAIL;
    }
    Hand<ID3D10Blob, SIZE_T>(blob, WriteEffectBlob(compiled));
    return S_OK;
}

} // namespace fx

HRESULT D3DX10CompileFromMemory(LPCSTR source, SIZE_T length, LPCSTR fileName, const D3D10_SHADER_MACRO* defines,
                                ID3D10Include* include, LPCSTR entryPoint, LPCSTR profile, UINT, UINT, void* pump,
                                ID3D10Blob** blob, ID3D10Blob** errors, HRESULT* result)
{
    HRESULT answer = E_FAIL;
    // The null test on profile must come before strcmp. The message below tests in the same order,
    // so an entry point is reported ahead of a pump, and a pump ahead of the profile.
    if (entryPoint || pump || !profile || std::strcmp(profile, "fx_4_0") != 0) {
        if (blob) *blob = nullptr;
        std::string name = fileName && *fileName ? fileName : "effect";
        std::string message = entryPoint ? "an effect compile takes no entry point"
                              : pump     ? "no thread pump is offered"
                                         : "unknown profile \"" + std::string(profile ? profile : "") + "\"";
        if (errors) *errors = nullptr;
        Hand<ID3D10Blob, SIZE_T>(errors, ErrorText({fx::FormatError(name, 0, message)}));
    } else {
        // This branch leaves clearing blob and errors to CompileEffect10.
        answer = fx::CompileEffect10(source, length, fileName, defines, include, false, blob, errors);
    }
    if (result) *result = answer;
    return answer;
}

ID3DXBuffer* fx::MakeErrorBuffer(const std::vector<std::string>& lines)
{
    // The returned buffer carries one reference, which passes to the caller.
    return new Buffer<ID3DXBuffer, DWORD>(ErrorText(lines));
}

ID3DXBuffer* fx::MakeBuffer(std::vector<uint8_t> bytes)
{
    return new Buffer<ID3DXBuffer, DWORD>(std::move(bytes));
}

ID3D10Blob* fx::MakeErrorBlob(const std::vector<std::string>& lines)
{
    return new Buffer<ID3D10Blob, SIZE_T>(ErrorText(lines));
}

ID3D10Blob* fx::MakeBlob(std::vector<uint8_t> bytes)
{
    return new Buffer<ID3D10Blob, SIZE_T>(std::move(bytes));
}
