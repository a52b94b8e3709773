/*
 * Turns an effect into a flat byte blob and back. The Visit functions walk the tables once for
 * both directions: with BlobWriter they append fields, with BlobReader they fill and check them.
 * The writer gathers strings while it builds the body, then puts header, string table and body
 * together; the reader therefore loads the string table before it visits the body. A failed check
 * clears the reader's ok flag, which stays cleared, and ReadEffectBlob tests it at the end. A
 * field added to a Visit function changes both directions, and the minimum entry sizes given to
 * Count must still hold.
 */
#include "platform/fx/EffectBlob.h"

#include <cstring>
#include <map>

namespace fx {

namespace {

// One member list for both directions: the writer and the reader visit the
// same fields in the same order.
class BlobWriter
{
public:
    std::vector<uint8_t> body;
    std::vector<std::string> strings;
    // Maps a string to its position in strings, so repeated names share one entry.
    std::map<std::string, uint32_t> index;

    // Takes a non-const reference to match the reader's signature, though nothing is changed here.
    void U32(uint32_t& value) { PutU32(body, value); }
    template <typename E>
    void Enum(E& value, uint32_t)
    {
        uint32_t raw = uint32_t(value);
        U32(raw);
    }
    void Bool(bool& value)
    {
        uint32_t raw = value ? 1 : 0;
        U32(raw);
    }
    // Ids follow first use: visiting "a", "b", "a" writes 0, 1, 0 and stores two strings.
    void Str(std::string& value)
    {
        auto found = index.find(value);
        uint32_t id = found == index.end() ? uint32_t(strings.size()) : found->second;
        if (found == index.end()) {
            index[value] = id;
            strings.push_back(value);
        }
        U32(id);
    }
    // The complete GLSL texts are long and unique: they go inline.
    void Text(std::string& value)
    {
        uint32_t size = uint32_t(value.size());
        U32(size);
        body.insert(body.end(), value.begin(), value.end());
    }
    void Bytes(std::vector<uint8_t>& value)
    {
        uint32_t size = uint32_t(value.size());
        U32(size);
        body.insert(body.end(), value.begin(), value.end());
    }
    template <typename T>
    bool Count(std::vector<T>& list, uint32_t)
    {
        uint32_t size = uint32_t(list.size());
        U32(size);
        return true;
    }
    void Index(uint32_t& value, size_t) { U32(value); }
    // Needed because the shared visitors assign a.ok; WriteEffectBlob does not test it.
    bool ok = true;

    static void PutU32(std::vector<uint8_t>& out, uint32_t value)
    {
        // Lowest byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
    }
};

class BlobReader
{
public:
    // Borrowed from the caller of ReadEffectBlob, and must stay valid while reading. pos never
    // exceeds size, so size - pos cannot wrap.
    const uint8_t* data;
    size_t size;
    size_t pos;
    std::vector<std::string> strings;
    bool ok = true;

    void U32(uint32_t& value)
    {
        // After one failure each later read gives 0 and moves nothing, so visitors need not test
        // ok after every field.
        if (!ok || size - pos < 4) {
            ok = false;
            value = 0;
            return;
        }
        // The bytes are widened to uint32_t before shifting; as plain ints, a high byte shifted by
        // 24 could overflow the sign.
        value = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 |
                uint32_t(data[pos + 3]) << 24;
        pos += 4;
    }
    template <typename E>
    void Enum(E& value, uint32_t limit)
    {
        uint32_t raw = 0;
        U32(raw);
        if (raw >= limit) ok = false;
        // A bad value becomes enumerator 0, so no out-of-range enum is ever stored.
        value = ok ? E(raw) : E(0);
    }
    void Bool(bool& value)
    {
        uint32_t raw = 0;
        U32(raw);
        if (raw > 1) ok = false;
        value = raw == 1;
    }
    void Str(std::string& value)
    {
        uint32_t id = 0;
        U32(id);
        if (id >= strings.size()) {
            ok = false;
            return;
        }
        value = strings[id];
    }
    void Text(std::string& value)
    {
        uint32_t length = 0;
        U32(length);
        // Compares with the bytes left instead of adding length to pos, a sum that could overflow
        // where size_t is 32 bits.
        if (!ok || size - pos < length) {
            ok = false;
            return;
        }
        value.assign(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
    }
    void Bytes(std::vector<uint8_t>& value)
    {
        uint32_t length = 0;
        U32(length);
        if (!ok || size - pos < length) {
            ok = false;
            return;
        }
        value.assign(data + pos, data + pos + length);
        pos += length;
    }
    // Each entry takes at least minBytes, so a count the rest cannot hold is refused before allocating.
    template <typename T>
    bool Count(std::vector<T>& list, uint32_t minBytes)
    {
        uint32_t count = 0;
        U32(count);
        // The product needs 64 bits: 0x40000000 entries of 4 bytes would wrap to 0 in 32 bits and
        // pass.
        if (!ok || uint64_t(count) * minBytes > size - pos) {
            ok = false;
            return false;
        }
        list.resize(count);
        return true;
    }
    void Index(uint32_t& value, size_t limit)
    {
        U32(value);
        // kNone passes as "no reference"; visitors that require a real index reject it themselves.
        if (value != kNone && value >= limit) ok = false;
    }
};

template <typename A>
void VisitAnnotations(A& a, std::vector<Annotation>& list)
{
    // 12 bytes is the exact entry size: name, type, and either a string id or the bits.
    if (!a.Count(list, 12)) return;
    for (Annotation& annotation : list) {
        a.Str(annotation.name);
        a.Enum(annotation.type, 4);
        // The type has just been visited, so the reader already knows here which field follows.
        if (annotation.type == AnnotationType::String) {
            a.Str(annotation.text);
        } else {
            a.U32(annotation.bits);
        }
    }
}

template <typename A>
void VisitType(A& a, TypeDesc& type, size_t structures)
{
    a.Enum(type.cls, 5);
    a.Enum(type.type, 9);
    a.U32(type.rows);
    a.U32(type.columns);
    a.U32(type.elements);
    a.Index(type.structure, structures);
    if (type.rows < 1 || type.rows > 4 || type.columns < 1 || type.columns > 4) a.ok = false;
    // A structure index must be present exactly when the class is Struct: a Vector naming
    // structure 2 fails, and so does a Struct with kNone.
    if ((type.cls == ParamClass::Struct) != (type.structure != kNone)) a.ok = false;
}

template <typename A>
void VisitStates(A& a, std::vector<StateValue>& states)
{
    if (!a.Count(states, 8)) return;
    for (StateValue& state : states) {
        a.U32(state.state);
        a.U32(state.value);
    }
}

template <typename A>
void VisitIndices(A& a, std::vector<uint32_t>& list, size_t limit)
{
    if (!a.Count(list, 4)) return;
    for (uint32_t& value : list) {
        a.Index(value, limit);
        // Index lets kNone through, but an entry in a used list has to name something.
        if (value == kNone) a.ok = false;
    }
}

// Tables come before those that refer to them, so their sizes are known as index limits:
// structures and constant buffers before parameters, parameters before samplers, samplers and
// shaders before the passes.
template <typename A>
void VisitEffect(A& a, Effect& effect)
{
    if (a.Count(effect.structures, 8)) {
        for (size_t s = 0; s < effect.structures.size(); ++s) {
            Structure& structure = effect.structures[s];
            a.Str(structure.name);
            // 28 is a 4-byte name plus the six 4-byte fields of VisitType.
            if (!a.Count(structure.members, 28)) return;
            // A member may only be of an earlier structure, so no type contains itself.
            for (Member& member : structure.members) {
                a.Str(member.name);
                VisitType(a, member.type, s);
            }
        }
    }
    if (a.Count(effect.constantBuffers, 8)) {
        for (ConstantBuffer& buffer : effect.constantBuffers) {
            a.Str(buffer.name);
            a.Bool(buffer.shared);
        }
    }
    // 44 is name 4, type 24, shared 4, constant buffer 4, then the default value's size and the
    // annotation count at 4 each.
    if (a.Count(effect.parameters, 44)) {
        for (Parameter& parameter : effect.parameters) {
            a.Str(parameter.name);
            VisitType(a, parameter.type, effect.structures.size());
            a.Bool(parameter.shared);
            a.Index(parameter.constantBuffer, effect.constantBuffers.size());
            a.Bytes(parameter.defaultValue);
            VisitAnnotations(a, parameter.annotations);
        }
    }
    if (a.Count(effect.samplers, 20)) {
        for (Sampler& sampler : effect.samplers) {
            a.Str(sampler.name);
            a.Enum(sampler.type, 6);
            a.U32(sampler.stage);
            a.Index(sampler.texture, effect.parameters.size());
            VisitStates(a, sampler.states);
        }
    }
    if (a.Count(effect.shaders, 12)) {
        for (Shader& shader : effect.shaders) {
            a.Enum(shader.stage, kStageCount);
            a.Text(shader.text);
            if (!a.Count(shader.inputs, 20)) return;
            for (VertexInput& input : shader.inputs) {
                a.Enum(input.semantic, 8);
                a.U32(input.index);
                a.U32(input.components);
                a.Str(input.name);
                a.U32(input.location);
            }
        }
    }
    if (a.Count(effect.techniques, 12)) {
        for (Technique& technique : effect.techniques) {
            a.Str(technique.name);
            VisitAnnotations(a, technique.annotations);
            if (!a.Count(technique.passes, 20)) return;
            for (Pass& pass : technique.passes) {
                a.Str(pass.name);
                VisitAnnotations(a, pass.annotations);
                // kNone is accepted here for a stage without a shader. No count is stored, so
                // kStageCount is itself part of the layout, as it is for the used lists below.
                for (uint32_t& shader : pass.shaders) a.Index(shader, effect.shaders.size());
                VisitStates(a, pass.states);
                for (UsedLists& used : pass.used) {
                    VisitIndices(a, used.parameters, effect.parameters.size());
                    if (a.Count(used.members, 8)) {
                        for (auto& [parameter, member] : used.members) {
                            a.Index(parameter, effect.parameters.size());
                            a.U32(member);
                            if (parameter == kNone) a.ok = false;
                        }
                    }
                    VisitIndices(a, used.samplers, effect.samplers.size());
                }
            }
        }
    }
}

} // namespace

std::vector<uint8_t> WriteEffectBlob(const Effect& effect)
{
    BlobWriter writer;
    // The visitors take non-const references because the reader fills through them, so the const
    // effect is copied first.
    Effect copy = effect;
    VisitEffect(writer, copy);
    std::vector<uint8_t> strings;
    BlobWriter::PutU32(strings, uint32_t(writer.strings.size()));
    for (const std::string& text : writer.strings) {
        BlobWriter::PutU32(strings, uint32_t(text.size()));
        strings.insert(strings.end(), text.begin(), text.end());
    }
    std::vector<uint8_t> blob = {'F', 'X', 'L', 'B'};
    BlobWriter::PutU32(blob, kBlobVersion);
    BlobWriter::PutU32(blob, effect.front);
    // 16 covers the tag, version, front and this total. An empty effect gives 16 + 4 for a zero
    // string count + 24 for six zero list counts = 44.
    BlobWriter::PutU32(blob, uint32_t(16 + strings.size() + writer.body.size()));
    blob.insert(blob.end(), strings.begin(), strings.end());
    blob.insert(blob.end(), writer.body.begin(), writer.body.end());
    return blob;
}

bool ReadEffectBlob(const void* data, size_t size, Effect& out)
{
    // Reset first, so a refused blob leaves a default effect and not the caller's old one.
    out = Effect();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!data || size < 16 || std::memcmp(bytes, "FXLB", 4) != 0) return false;
    BlobReader reader{bytes, size, 4, {}};
    uint32_t version = 0, front = 0, total = 0;
    reader.U32(version);
    reader.U32(front);
    reader.U32(total);
    // The stored total must equal the given size, so a truncated or extended blob is refused
    // before its tables are read.
    if (version != kBlobVersion || (front != 9 && front != 10 && front != kFrontPool) || total != size) return false;
    uint32_t count = 0;
    reader.U32(count);
    // Each string has at least its 4-byte length, which bounds the count before reserve allocates.
    if (!reader.ok || uint64_t(count) * 4 > size - reader.pos) return false;
    reader.strings.reserve(count);
    for (uint32_t i = 0; i < count && reader.ok; ++i) {
        std::string text;
        reader.Text(text);
        reader.strings.push_back(std::move(text));
    }
    Effect effect;
    effect.front = front;
    VisitEffect(reader, effect);
    // Bytes left over after the last technique are refused too. Reading into a local effect keeps
    // a half-filled one from reaching the caller.
    if (!reader.ok || reader.pos != size) return false;
    out = std::move(effect);
    return true;
}

} // namespace fx
