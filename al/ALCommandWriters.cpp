/*
 * Turns calls with typed arguments into render commands in a message queue. A writer puts in the
 * opcode first, often with an id or a value, and then the payload piece by piece, so the order of
 * the calls in its body is the layout of the command. The public writers that take an opcode as an
 * argument compare it with the opcodes sharing that layout and put nothing at all into the queue
 * for another one, without telling the caller. No state is kept here between calls; a command is
 * complete when its writer returns.
 */
#include "al/ALCommandWriters.h"

#include "render/core/MessageQueue.h"

#include <cstring>
#include <initializer_list>

namespace ALCommands
{
void Int(CMessageQueue* queue, int32 value)
{
    WriteRenderData(queue, sizeof(value), &value);
}

// The bytes are taken as they lie in memory, so the size and field order of a structure passed
// here are part of the command's layout. Changing such a structure changes the command.
void Block(CMessageQueue* queue, uint32 bytes, const void* data)
{
    WriteRenderData(queue, bytes, data);
}

// The terminating zero is sent too and marks the end, as no length goes in front: "abc" gives 4
// bytes, and null is sent as an empty text of 1 byte.
void Text(CMessageQueue* queue, const char* text)
{
    const char* written = text ? text : "";
    WriteRenderData(queue, static_cast<uint32>(std::strlen(written) + 1), written);
}

namespace
{
// Guards the writers that serve several opcodes. It has to be asked before the first write, since
// an opcode already in the queue would be left there without its payload.
bool InRow(int32 opcode, std::initializer_list<int32> row)
{
    for (int32 member : row)
        if (member == opcode)
            return true;
    return false;
}

// The wide counterpart of Text. The length is counted by hand in 16-bit units, because wcslen
// works on wchar_t, whose size depends on the platform.
void WideText(CMessageQueue* queue, const char16_t* text)
{
    static const char16_t kEmpty[1] = {0};
    const char16_t* written = text ? text : kEmpty;
    uint32 length = 0;
    while (written[length] != 0)
        ++length;
    // Two bytes a unit plus two for the terminating zero: a text of 5 units gives 12 bytes, null
    // gives 2.
    WriteRenderData(queue, length * 2 + 2, written);
}

// Makes a signed count fit for a byte size. Without it a count of -1 would turn into 4294967295
// before the multiplication and ask for a huge block; here it becomes 0, and so does the size.
uint32 Count(int32 count)
{
    return count > 0 ? static_cast<uint32>(count) : 0;
}
} // namespace

void WriteSetGamma(CMessageQueue* queue, float gamma)
{
    WriteRenderOpcode(queue, RC_SET_GAMMA);
    Block(queue, sizeof(gamma), &gamma);
}

// For commands that consist of the opcode alone. An opcode that needs a payload must not be added
// to this row.
void WriteBareCommand(CMessageQueue* queue, int32 opcode)
{
    if (InRow(opcode, {RC_TRIM_RESOURCES, RC_END_FRAME, RC_REQUEST_GRID_UPDATE, RC_RESET_GUI_CLIP_RECT,
                       RC_QUERY_RESOURCE_COUNT}))
        WriteRenderOpcode(queue, opcode);
}

// The opcodes whose whole payload is one int32. A new one belongs in this row only if nothing
// follows that value.
void WriteIntCommand(CMessageQueue* queue, int32 opcode, int32 value)
{
    if (InRow(opcode, {5, 10, 61, 63, 64, 65, 66, 67, 80, 86, 109, 110, 157, 159, 166, 170, 173, 175, 179, 206}))
        WriteRenderCommand(queue, opcode, value);
}

void WriteBeginFrame(CMessageQueue* queue, int32 targetId, uint32 skipMask)
{
    WriteRenderCommand(queue, RC_BEGIN_FRAME, targetId);
    Block(queue, sizeof(skipMask), &skipMask);
}

void WriteCreateRenderTarget(CMessageQueue* queue, int32 targetId, int32 width, int32 height, int32 format)
{
    WriteRenderCommand(queue, RC_CREATE_RENDER_TARGET, targetId);
    Int(queue, width);
    Int(queue, height);
    Int(queue, format);
}

// The flag goes in as two words, 1 and 0x30000000 when set, 0 and 0 when not, so both always have
// to be written together.
void WriteSaveRenderTarget(CMessageQueue* queue, int32 targetId, const char16_t* fileName, bool flag)
{
    WriteRenderCommand(queue, RC_SAVE_SCREENSHOT, targetId);
    WideText(queue, fileName);
    Int(queue, flag ? 1 : 0);
    Int(queue, flag ? 0x30000000 : 0);
}

// Creating and updating share one layout, the id, the placement and then the projection, so an
// update carries the full camera and not just what changed.
void WriteCamera(CMessageQueue* queue, int32 opcode, int32 cameraId, const SCameraPlacement& placement,
                 const SCameraProjection& projection)
{
    if (!InRow(opcode, {RC_CREATE_CAMERA, RC_UPDATE_CAMERA}))
        return;
    WriteRenderCommand(queue, opcode, cameraId);
    Block(queue, sizeof(placement), &placement);
    Block(queue, sizeof(projection), &projection);
}

void WriteIdCommand(CMessageQueue* queue, int32 opcode, int32 id)
{
    if (InRow(opcode, {RC_DELETE_CAMERA, RC_SET_CURRENT_CAMERA, RC_DELETE_LIGHT, RC_SWITCH_LIGHT_ON,
                       RC_SWITCH_LIGHT_OFF}))
        WriteRenderCommand(queue, opcode, id);
}

// As with the camera, an update sends the whole light description again.
void WriteLight(CMessageQueue* queue, int32 opcode, int32 lightId, const SLightDescription& light)
{
    if (!InRow(opcode, {RC_CREATE_LIGHT, RC_UPDATE_LIGHT}))
        return;
    WriteRenderCommand(queue, opcode, lightId);
    Block(queue, sizeof(light), &light);
}

// Differs from WriteIdByteCommand in the width of the value, 4 bytes here against 1 there, so an
// opcode cannot move from one row to the other without changing its payload.
void WriteIdIntCommand(CMessageQueue* queue, int32 opcode, int32 id, int32 value)
{
    if (!InRow(opcode, {49, 83, 87, 178, 183}))
        return;
    WriteRenderCommand(queue, opcode, id);
    Int(queue, value);
}

void WriteIdByteCommand(CMessageQueue* queue, int32 opcode, int32 id, uint8 value)
{
    if (!InRow(opcode, {50, 82}))
        return;
    WriteRenderCommand(queue, opcode, id);
    // Written through Block, because Int would put in 4 bytes.
    Block(queue, 1, &value);
}

void WriteInstancingCorners(CMessageQueue* queue, int32 id, const uint8 (&corners)[8])
{
    WriteRenderCommand(queue, RC_SET_INSTANCING_CORNERS, id);
    Block(queue, sizeof(corners), corners);
}

void WriteIdTextCommand(CMessageQueue* queue, int32 opcode, int32 id, const char* text)
{
    if (!InRow(opcode, {RC_SET_CLOTH_TEXTURE, RC_LOAD_TEXTURE, RC_SET_POST_EFFECT_SEQUENCE}))
        return;
    WriteRenderCommand(queue, opcode, id);
    Text(queue, text);
}

void WriteCreateFont(CMessageQueue* queue, int32 id, const SFontDescription& font)
{
    WriteRenderCommand(queue, RC_CREATE_FONT, id);
    Block(queue, sizeof(font), &font);
}

void WriteGuiTargetAndTexture(CMessageQueue* queue, int32 target, int32 texture)
{
    WriteRenderCommand(queue, RC_SET_GUI_RENDER_TARGET_AND_TEXTURE, target);
    Int(queue, texture);
}

// The reference to an array of exactly 128 bytes lets the compiler refuse a buffer of another
// size, and sizeof gives the full size rather than that of a pointer. The other fixed blocks here
// rely on the same.
void WriteGuiQuad(CMessageQueue* queue, const uint8 (&quad)[128])
{
    WriteRenderOpcode(queue, RC_ADD_GUI_QUAD);
    Block(queue, sizeof(quad), quad);
}

// The text has no fixed length, so where the position and the three words begin depends on its
// terminating zero.
void WriteDrawTextScaled(CMessageQueue* queue, int32 id, const char16_t* text, const uint8 (&position)[8], int32 a,
                         int32 b, int32 c)
{
    WriteRenderCommand(queue, RC_DRAW_TEXT_SCALED, id);
    WideText(queue, text);
    Block(queue, sizeof(position), position);
    Int(queue, a);
    Int(queue, b);
    Int(queue, c);
}

void WriteGuiLines(CMessageQueue* queue, int32 count, const void* lines, const int32 (&words)[4])
{
    WriteRenderOpcode(queue, RC_DRAW_GUI_LINES);
    if (count > 0) {
        Int(queue, count);
        // 32 bytes a line: 3 lines give 96 bytes.
        Block(queue, Count(count) * 32, lines);
    }
    for (int32 word : words)
        Int(queue, word);
}

void WriteGuiClipRect(CMessageQueue* queue, const uint8 (&rect)[16])
{
    WriteRenderOpcode(queue, RC_SET_GUI_CLIP_RECT);
    Block(queue, sizeof(rect), rect);
}

// The single bytes are not padded by this writer: it passes on 16 + 1 + 4 + 1 + 1 + 16 = 39 bytes
// after the opcode. Widening one of them would shift all that follows.
void WriteDrawMinimap(CMessageQueue* queue, const int32 (&words)[4], uint8 byte0, int32 word, uint8 byte1,
                      uint8 byte2, const uint8 (&block)[16])
{
    WriteRenderOpcode(queue, RC_DRAW_MINIMAP);
    for (int32 value : words)
        Int(queue, value);
    Block(queue, 1, &byte0);
    Int(queue, word);
    Block(queue, 1, &byte1);
    Block(queue, 1, &byte2);
    Block(queue, sizeof(block), block);
}

void WriteMinimapEntries(CMessageQueue* queue, int32 count, const void* keys, const void* entries)
{
    WriteRenderCommand(queue, RC_UPDATE_MINIMAP_ENTRIES, count);
    // Two parallel arrays, first the keys of all entries and then their data, not pairs: 5 entries
    // give 20 bytes and then 120.
    Block(queue, Count(count) * 4, keys);
    Block(queue, Count(count) * 24, entries);
}

void WriteCreateVideo(CMessageQueue* queue, int32 id, const char* file, int32 a, int32 b)
{
    WriteRenderCommand(queue, RC_CREATE_VIDEO, id);
    Text(queue, file);
    Int(queue, a);
    Int(queue, b);
}

void WriteDrawVideo(CMessageQueue* queue, int32 id, const int32 (&rect)[4], const uint8 (&a)[8], const uint8 (&b)[8],
                    int32 value)
{
    WriteRenderCommand(queue, RC_DRAW_VIDEO, id);
    for (int32 word : rect)
        Int(queue, word);
    Block(queue, sizeof(a), a);
    Block(queue, sizeof(b), b);
    Int(queue, value);
}

void WriteLoadTextureW(CMessageQueue* queue, int32 id, const char16_t* file)
{
    WriteRenderCommand(queue, RC_LOAD_TEXTURE_W, id);
    WideText(queue, file);
}

void WriteTerrainOutline(CMessageQueue* queue, int32 id, int32 count, const void* points)
{
    WriteRenderCommand(queue, RC_SET_TERRAIN_OUTLINE, id);
    Int(queue, count);
    // 24 bytes a point, so 4 points give 96 bytes.
    Block(queue, Count(count) * 24, points);
}

void WriteRequestStatistics(CMessageQueue* queue, int32 a, int32 b)
{
    WriteRenderCommand(queue, RC_REQUEST_STATISTICS, a);
    Int(queue, b);
}

namespace
{
// Lakes, rivers: id, header, count, the points.
void WriteWaterShape(CMessageQueue* queue, int32 opcode, int32 id, uint32 headerBytes, const void* header,
                     int32 count, uint32 pointBytes, const void* points)
{
    // Does not check the opcode itself; that is left to the callers, which also choose the point
    // size that fits the shape.
    WriteRenderCommand(queue, opcode, id);
    Block(queue, headerBytes, header);
    Int(queue, count);
    Block(queue, Count(count) * pointBytes, points);
}
} // namespace

// A lake without points is not sent at all, unlike a river, whose header goes in even with a count
// of 0. A lake's points take 8 bytes each.
void WriteLake(CMessageQueue* queue, int32 opcode, int32 id, const uint8 (&header)[32], int32 count,
               const void* points)
{
    if (count > 0 && InRow(opcode, {RC_ADD_LAKE, RC_UPDATE_LAKE}))
        WriteWaterShape(queue, opcode, id, sizeof(header), header, count, 8, points);
}

void WriteRemoveLake(CMessageQueue* queue, const uint8 (&block)[4])
{
    WriteRenderOpcode(queue, RC_REMOVE_LAKE);
    Block(queue, sizeof(block), block);
}

// River points take 24 bytes each, three times those of a lake, so the two cannot share a point
// array.
void WriteRiver(CMessageQueue* queue, int32 opcode, int32 id, const uint8 (&header)[16], int32 count,
                const void* points)
{
    if (InRow(opcode, {RC_ADD_RIVER, RC_UPDATE_RIVER}))
        WriteWaterShape(queue, opcode, id, sizeof(header), header, count, 24, points);
}

// Spelled out instead of using WriteWaterShape because a value stands between the id and the
// header; from the header on the layout is that of an update.
void WriteAddCoast(CMessageQueue* queue, int32 id, int32 value, const uint8 (&header)[44], int32 count,
                   const void* points)
{
    WriteRenderCommand(queue, RC_ADD_COAST, id);
    Int(queue, value);
    Block(queue, sizeof(header), header);
    Int(queue, count);
    Block(queue, Count(count) * 16, points);
}

// The opcode is fixed, so there is no row to check. The value given when the coast was added is
// not part of an update.
void WriteUpdateCoast(CMessageQueue* queue, int32 id, const uint8 (&header)[44], int32 count, const void* points)
{
    WriteWaterShape(queue, RC_UPDATE_COAST, id, sizeof(header), header, count, 16, points);
}

// These commands carry no id: the text follows the opcode directly.
void WriteTextCommand(CMessageQueue* queue, int32 opcode, const char* text)
{
    if (!InRow(opcode, {RC_SET_SKY_TEXTURE, RC_SET_SANDBANK_TEXTURE, RC_SET_FOGBANK_TEXTURE}))
        return;
    WriteRenderOpcode(queue, opcode);
    Text(queue, text);
}

// The same order as WriteAddCoast, with a header of 8 bytes instead of 44.
void WriteAddSandbank(CMessageQueue* queue, int32 id, int32 value, const uint8 (&header)[8], int32 count,
                      const void* points)
{
    WriteRenderCommand(queue, RC_ADD_SANDBANK, id);
    Int(queue, value);
    Block(queue, sizeof(header), header);
    Int(queue, count);
    Block(queue, Count(count) * 16, points);
}

void WriteBlockSandbanks(CMessageQueue* queue, const uint8 (&area)[8], int32 value, uint8 flag)
{
    WriteRenderOpcode(queue, RC_BLOCK_SANDBANKS);
    Block(queue, sizeof(area), area);
    Int(queue, value);
    Block(queue, 1, &flag);
}

void WriteAddFogbank(CMessageQueue* queue, int32 id, int32 value, const uint8 (&a)[16], const uint8 (&b)[52])
{
    WriteRenderCommand(queue, RC_ADD_FOGBANK, id);
    Int(queue, value);
    Block(queue, sizeof(a), a);
    Block(queue, sizeof(b), b);
}

void WriteInfluenceArea(CMessageQueue* queue, int32 opcode, int32 id, const uint8 (&area)[76])
{
    if (!InRow(opcode, {RC_CREATE_INFLUENCE_AREA, RC_UPDATE_INFLUENCE_AREA}))
        return;
    WriteRenderCommand(queue, opcode, id);
    Block(queue, sizeof(area), area);
}

void WriteLinkInfluenceAreas(CMessageQueue* queue, int32 id, int32 a, int32 b, int32 c)
{
    WriteRenderCommand(queue, RC_LINK_INFLUENCE_AREAS, id);
    Int(queue, a);
    Int(queue, b);
    Int(queue, c);
}

void WriteInfluenceCircle(CMessageQueue* queue, int32 id, int32 shape, const uint8 (&centre)[8], int32 value,
                          const uint8 (&radii)[8])
{
    WriteRenderCommand(queue, RC_SET_INFLUENCE_CIRCLE, id);
    Int(queue, shape);
    Block(queue, sizeof(centre), centre);
    Int(queue, value);
    Block(queue, sizeof(radii), radii);
}

void WriteInfluenceShapeValue(CMessageQueue* queue, int32 id, int32 shape, const uint8 (&value)[8])
{
    WriteRenderCommand(queue, RC_SET_INFLUENCE_SHAPE_VALUE, id);
    Int(queue, shape);
    Block(queue, sizeof(value), value);
}

// The whole record is sent each time, so a caller changing one setting still has to pass all the
// others with their current values.
void WriteRenderQuality(CMessageQueue* queue, const RenderSettingsRecord& quality)
{
    WriteRenderOpcode(queue, RC_APPLY_SETTINGS);
    Block(queue, sizeof(quality), &quality);
}

void WriteLightFlag(CMessageQueue* queue, uint8 flag)
{
    WriteRenderOpcode(queue, RC_SET_AMBIENT_MAP_ENABLED);
    Block(queue, 1, &flag);
}

void WriteAddAmbientArea(CMessageQueue* queue, int32 id, const uint8 (&area)[248])
{
    WriteRenderCommand(queue, RC_ADD_AMBIENT_AREA, id);
    Block(queue, sizeof(area), area);
}

// The block is 220 bytes against 248 for adding, so the buffer of one cannot be passed to the
// other.
void WriteUpdateAmbientArea(CMessageQueue* queue, int32 id, const uint8 (&area)[220])
{
    WriteRenderCommand(queue, RC_UPDATE_AMBIENT_AREA, id);
    Block(queue, sizeof(area), area);
}

void WriteUndiscovered(CMessageQueue* queue, int32 id, int32 count, const void* cells)
{
    WriteRenderCommand(queue, RC_UPDATE_UNDISCOVERED, id);
    // The number sent counts 4-byte words, not cells: 3 cells give 12 here and 48 bytes in the
    // block below. Both go through Count, so they agree for a negative count too.
    Int(queue, static_cast<int32>(Count(count) * 4));
    Block(queue, Count(count) * 16, cells);
}

void WriteTerrainPath(CMessageQueue* queue, int32 count, const void* points, const uint8 (&style)[28], int32 value)
{
    WriteRenderOpcode(queue, RC_DRAW_TERRAIN_PATH);
    Block(queue, Count(count) * 8, points);
    Block(queue, sizeof(style), style);
    Int(queue, value);
}

void WriteTerrainMarker(CMessageQueue* queue, const uint8 (&marker)[32], int32 value)
{
    WriteRenderOpcode(queue, RC_DRAW_TERRAIN_MARKER);
    Block(queue, sizeof(marker), marker);
    Int(queue, value);
}
} // namespace ALCommands
