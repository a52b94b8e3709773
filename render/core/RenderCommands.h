/*
 * Gives each render command its number, fixes the byte layout of the records that some of them
 * carry, and declares the types that describe a command's arguments. GetRenderCommandRow turns an
 * opcode into a row, whose sizes are either plain byte counts or variable kinds marked by the top
 * bit. Each argument then becomes an SRenderArgument, a pointer and a length into the queue's
 * buffer, which is what the handlers receive. Both ends of the stream exchange raw bytes, so they
 * must share these numbers and layouts; the static_asserts stop the build when a record's layout
 * shifts.
 */
#pragma once
// The render command set: the opcodes the game side writes and the table of
// their arguments. The stream carries no argument count, so the interpreter
// reads exactly the arguments of an opcode's row, all of them, before
// anything else happens; one misread argument would misread every later command.

#include "platform/PlatformTypes.h"

#include <cstddef>

// The values are wire format and also carry meaning by their order. ExecuteWorldCommand picks a
// sub-handler by comparing opcode ranges, and the influence handler subtracts one opcode from
// another to get a shape kind. A command inserted in the middle would shift every later number and
// break both, so a new one belongs at the end, together with a higher kRenderCommandCount.
enum ERenderCommand : int32
{
    RC_SET_GAMMA = 0,
    RC_TRIM_RESOURCES = 1,
    RC_RENDER_FRAME = 2,
    RC_SET_STARTUP_WORD1 = 3,
    RC_QUERY_PRIMITIVE_COUNT = 4,
    RC_QUERY_PENDING_CREATIONS = 5,
    RC_MEASURE_GPU_TIME = 6,
    RC_SET_RENDER_SWITCH = 7,
    RC_CLEAR_RENDER_SWITCH = 8,
    RC_TOGGLE_RENDER_SWITCH = 9,
    RC_ADVANCE_TIME = 10,
    RC_BEGIN_FRAME = 11,
    RC_END_FRAME = 12,
    RC_SET_CLEAR_COLOUR = 13,
    RC_QUERY_MULTISAMPLE_COUNT = 14,
    RC_QUERY_DEVICE_INFO = 15,
    RC_ENABLE_DRAW_STEP = 16,
    RC_DISABLE_DRAW_STEP = 17,
    RC_CREATE_RENDER_TARGET = 18,
    RC_RELEASE_RENDER_TARGET = 19,
    RC_SAVE_SCREENSHOT = 20,
    RC_CREATE_CAMERA = 21,
    RC_DELETE_CAMERA = 22,
    RC_UPDATE_CAMERA = 23,
    RC_SET_CURRENT_CAMERA = 24,
    RC_CREATE_LIGHT = 25,
    RC_DELETE_LIGHT = 26,
    RC_UPDATE_LIGHT = 27,
    RC_SWITCH_LIGHT_ON = 28,
    RC_SWITCH_LIGHT_OFF = 29,
    RC_SET_LIGHT_MANAGER_PARAMETERS = 30,
    RC_DETACH_OBJECT = 31,
    RC_ATTACH_OBJECT = 32,
    RC_REQUEST_GRID_UPDATE = 33,
    RC_CREATE_OBJECT = 34,
    RC_CREATE_POOLED_OBJECT = 35,
    RC_CREATE_PLACED_OBJECT = 36,
    RC_CREATE_PLACED_POOLED_OBJECT = 37,
    RC_DELETE_OBJECT = 38,
    RC_REMOVE_OBJECT = 39,
    RC_DRAW_OBJECT = 40,
    RC_SET_OBJECT_POSITION = 41,
    RC_SET_OBJECT_ROTATION = 42,
    RC_SET_OBJECT_SCALE = 43,
    RC_SET_OBJECT_TRANSFORM = 44,
    RC_SET_OBJECT_COLOUR = 45,
    RC_SET_OBJECT_FLAGS = 46,
    RC_ADD_OBJECT_FLAGS = 47,
    RC_REMOVE_OBJECT_FLAGS = 48,
    RC_SET_OBJECT_CONDITIONS = 49,
    RC_SET_OBJECT_STATE_BYTE = 50,
    RC_SET_OBJECT_STATE = 51,
    RC_START_SEQUENCE = 52,
    RC_START_SEQUENCE_AT = 53,
    RC_STOP_SEQUENCE = 54,
    RC_SET_SEQUENCE_SPEED = 55,
    RC_SET_INSTANCING_CORNERS = 56,
    RC_SET_CLOTH_TEXTURE = 57,
    RC_PUSH_CONFIG_DATA = 58,
    RC_PICK_OBJECT = 59,
    RC_CREATE_FONT = 60,
    RC_RELEASE_FONT = 61,
    RC_SET_FONT_WORD = 62,
    RC_SET_GUI_MODE = 63,
    RC_SET_GUI_COLOUR = 64,
    RC_SET_GUI_TEXTURE = 65,
    RC_SET_GUI_TEXTURE_WITH_PREVIOUS = 66,
    RC_SET_GUI_RENDER_TARGET = 67,
    RC_SET_GUI_RENDER_TARGET_AND_TEXTURE = 68,
    RC_ADD_GUI_QUAD = 69,
    RC_DRAW_TEXT = 70,
    RC_DRAW_TEXT_SCALED = 71,
    RC_DRAW_GUI_LINES = 72,
    RC_DRAW_TEXT_AT_WORLD_POSITION = 73,
    RC_SET_GUI_CLIP_RECT = 74,
    RC_RESET_GUI_CLIP_RECT = 75,
    RC_DRAW_MINIMAP = 76,
    RC_UPDATE_MINIMAP_ENTRIES = 77,
    RC_CLEAR_MINIMAP_ENTRIES = 78,
    RC_CREATE_VIDEO = 79,
    RC_RELEASE_VIDEO = 80,
    RC_DRAW_VIDEO = 81,
    RC_PAUSE_VIDEO = 82,
    RC_QUERY_VIDEO_INFO = 83,
    RC_LOAD_TEXTURE = 84,
    RC_LOAD_TEXTURE_W = 85,
    RC_RELEASE_TEXTURE = 86,
    RC_QUERY_TEXTURE_SIZE = 87,
    // Opcodes 88 to 111 go to ExecuteTerrainCommand as one range, so its first and last members
    // must keep these places.
    RC_CREATE_TERRAIN = 88,
    RC_LOAD_TERRAIN = 89,
    RC_INSERT_TERRAIN_PATCH = 90,
    RC_DESTROY_TERRAIN = 91,
    RC_LOAD_TERRAIN_DATA = 92,
    RC_LOAD_GROUND_TEXTURES = 93,
    RC_SET_TERRAIN_TILE = 94,
    RC_SET_TERRAIN_TILE_ATTRIBUTE = 95,
    RC_ADD_TERRAIN_TILE_ATTRIBUTE = 96,
    RC_REMOVE_TERRAIN_TILE_ATTRIBUTE = 97,
    RC_SET_TERRAIN_HEIGHTS = 98,
    RC_PAINT_TERRAIN_TEXTURE = 99,
    RC_SET_TERRAIN_TEXTURE_IDS = 100,
    RC_QUERY_TILE_RESOLUTION = 101,
    RC_QUERY_TILE_ATTRIBUTE = 102,
    RC_QUERY_TERRAIN_HEIGHTS = 103,
    RC_QUERY_TEXTURE_WEIGHTS = 104,
    RC_QUERY_TEXTURE_IDS = 105,
    RC_QUERY_TEXTURE_LISTS = 106,
    RC_PICK_TERRAIN = 107,
    RC_SET_GROUND_TEXTURE_FLAGS = 108,
    RC_CREATE_TERRAIN_OUTLINE = 109,
    RC_RELEASE_TERRAIN_OUTLINE = 110,
    RC_SET_TERRAIN_OUTLINE = 111,
    // Opcodes 112 to 139 form the debug range. Those up to 131 name a kept object by an id in
    // their first argument.
    RC_CREATE_DEBUG_OBJECT = 112,
    RC_RELEASE_DEBUG_OBJECT = 113,
    RC_DRAW_DEBUG_OBJECT = 114,
    RC_SET_DEBUG_OBJECT_FLAGS = 115,
    RC_SET_DEBUG_OBJECT_POSITION = 116,
    RC_SET_DEBUG_OBJECT_ROTATION = 117,
    RC_SET_DEBUG_OBJECT_SCALE = 118,
    RC_SET_DEBUG_OBJECT_TRANSFORM = 119,
    RC_SET_DEBUG_OBJECT_COLOUR = 120,
    RC_SET_DEBUG_LINES = 121,
    RC_SET_DEBUG_TRIANGLES = 122,
    RC_SET_DEBUG_INDEXED_LINES = 123,
    RC_SET_DEBUG_INDEXED_TRIANGLES = 124,
    RC_SET_DEBUG_SPHERE = 125,
    RC_SET_DEBUG_BOX = 126,
    RC_SET_DEBUG_CIRCLE = 127,
    RC_SET_DEBUG_POLYGON = 128,
    RC_SET_DEBUG_VOLUME_LINES = 129,
    RC_SET_DEBUG_SPRITES = 130,
    RC_SET_DEBUG_TEXTURE = 131,
    // From here to 139 the debug commands have no id: their first argument is already the geometry
    // or the shape record, and the handler splits the two groups at this value.
    RC_ADD_DEBUG_LINES = 132,
    RC_ADD_DEBUG_TRIANGLES = 133,
    RC_ADD_DEBUG_INDEXED_LINES = 134,
    RC_ADD_DEBUG_INDEXED_TRIANGLES = 135,
    RC_ADD_DEBUG_SPHERE = 136,
    RC_ADD_DEBUG_BOX = 137,
    RC_ADD_DEBUG_CIRCLE = 138,
    RC_ADD_DEBUG_POLYGON = 139,
    RC_REQUEST_STATISTICS = 140,
    RC_UNPROJECT_POINTS = 141,
    RC_WAIT_FOR_OBJECT = 142,
    RC_SAVE_OBJECT_CONFIG = 143,
    RC_SAVE_OBJECT_CONFIG_AS = 144,
    RC_UNLOAD_CONFIG_FILE = 145,
    RC_QUERY_OBJECT_PROPERTY = 146,
    RC_SET_OBJECT_ROOT_PROPERTY = 147,
    RC_QUERY_OBJECT_CHILD_PROPERTY = 148,
    RC_SET_OBJECT_CHILD_PROPERTY = 149,
    RC_SET_WATER_SETTINGS = 150,
    RC_SET_WAVE_PARAMETERS = 151,
    RC_ADD_LAKE = 152,
    RC_UPDATE_LAKE = 153,
    RC_REMOVE_LAKE = 154,
    RC_ADD_RIVER = 155,
    RC_UPDATE_RIVER = 156,
    RC_REMOVE_RIVER = 157,
    RC_ADD_COAST = 158,
    RC_REMOVE_COAST = 159,
    RC_UPDATE_COAST = 160,
    RC_SET_SKY_TEXTURE = 161,
    RC_SET_SKY_PARAMETERS = 162,
    RC_SET_SHADOW_SETTINGS = 163,
    RC_SET_FORCE_PARAMETERS = 164,
    RC_ADD_SANDBANK = 165,
    RC_REMOVE_SANDBANK = 166,
    RC_SET_SANDBANK_TEXTURE = 167,
    RC_BLOCK_SANDBANKS = 168,
    RC_ADD_FOGBANK = 169,
    RC_REMOVE_FOGBANK = 170,
    RC_SET_FOGBANK_TEXTURE = 171,
    // Opcodes 172 to 192 go to ExecuteInfluenceCommand as one range.
    RC_CREATE_INFLUENCE_AREA = 172,
    RC_RELEASE_INFLUENCE_AREA = 173,
    RC_UPDATE_INFLUENCE_AREA = 174,
    RC_DRAW_INFLUENCE_AREA = 175,
    RC_LINK_INFLUENCE_AREAS = 176,
    RC_CLEAR_INFLUENCE_LINKS = 177,
    RC_CREATE_INFLUENCE_SHAPE_SET = 178,
    RC_RELEASE_INFLUENCE_SHAPE_SET = 179,
    // Circle, polygon and tile list must stay consecutive and in this order: opcode minus 180 is
    // the shape kind, so 181 gives 1, a polygon.
    RC_SET_INFLUENCE_CIRCLE = 180,
    RC_SET_INFLUENCE_POLYGON = 181,
    RC_SET_INFLUENCE_TILE_LIST = 182,
    RC_REMOVE_INFLUENCE_SHAPE = 183,
    RC_SET_INFLUENCE_SHAPE_VALUE = 184,
    // The same order as the three shapes above, since the kind here is opcode minus 185.
    RC_SET_INFLUENCE_MASK_CIRCLE = 185,
    RC_SET_INFLUENCE_MASK_POLYGON = 186,
    RC_SET_INFLUENCE_MASK_TILE_LIST = 187,
    RC_ADD_INFLUENCE_TILES = 188,
    RC_CLEAR_INFLUENCE_TILES = 189,
    RC_INFLUENCE_CHANGED = 190,
    RC_SET_INFLUENCE_RENDER_VALUE = 191,
    RC_SET_INFLUENCE_VERTICES = 192,
    RC_SET_STREET_TYPE = 193,
    RC_CLEAR_STREET_TYPES = 194,
    RC_SET_STREET_PIECE = 195,
    RC_SET_STREET_PIECES = 196,
    RC_REMOVE_STREET_PIECES = 197,
    RC_REQUEST_STREET_RESORT = 198,
    RC_SET_STREET_HIGHLIGHT = 199,
    RC_APPLY_SETTINGS = 200,
    RC_NOP_201 = 201,
    RC_SET_STARTUP_WORDS = 202,
    RC_SET_CLEAR_COLOUR_FROM_SETTINGS = 203,
    RC_SET_AMBIENT_MAP_ENABLED = 204,
    RC_ADD_AMBIENT_AREA = 205,
    RC_REMOVE_AMBIENT_AREA = 206,
    RC_UPDATE_AMBIENT_AREA = 207,
    RC_CREATE_BORDER_LINE = 208,
    RC_RELEASE_BORDER_LINE = 209,
    RC_UPDATE_BORDER_LINE = 210,
    RC_DRAW_BORDER_LINE = 211,
    RC_CLEAR_BORDER_LINE_CIRCLES = 212,
    RC_ADD_BORDER_LINE_CIRCLES = 213,
    RC_SET_BORDER_LINE_STYLE = 214,
    RC_ADD_BORDER_LINE_ITEM_A = 215,
    RC_ADD_BORDER_LINE_ITEM_B = 216,
    RC_ADD_BORDER_LINE_ITEM_C = 217,
    RC_UPDATE_UNDISCOVERED = 218,
    RC_SET_RENDER_TARGET_RENDERER_VALUE = 219,
    RC_SET_POST_EFFECT_SEQUENCE = 220,
    RC_SHOW_MIPMAP_LEVELS = 221,
    RC_SET_DISASTER_PARAMETERS = 222,
    RC_DRAW_TERRAIN_PATH = 223,
    RC_DRAW_TERRAIN_MARKER = 224,
    RC_CREATE_ROPE = 225,
    RC_RELEASE_ROPE = 226,
    RC_DRAW_ROPE = 227,
    RC_SET_ROPE = 228,
    RC_ATTACH_ROPE_START = 229,
    RC_ATTACH_ROPE_END = 230,
    RC_SET_ROPE_START_POINT = 231,
    RC_SET_ROPE_END_POINT = 232,
    RC_QUERY_RESOURCE_COUNT = 233,
};

// The fixed records some commands carry, in their 32-bit wire layout.

// Opcodes 21 and 23: the camera's eye and look-at point, then seven words
// the camera defines; it replaces the last three by its viewing direction.
struct SCameraPlacement
{
    // Two points of three floats fill bytes 0 to 23, so the seven words start at byte 24.
    float m_Eye[3];
    float m_LookAt[3];
    uint32 m_Words[7];
};
// 3 + 3 + 7 four-byte members give 13 * 4 = 52 bytes; a record of another size would no longer
// match what the stream carries.
static_assert(sizeof(SCameraPlacement) == 52, "camera placement record layout");

// Opcodes 21 and 23: six words copied into the camera's projection.
struct SCameraProjection
{
    float m_Words[6];
};
static_assert(sizeof(SCameraProjection) == 24, "camera projection record layout");

// Opcodes 25 and 27.
struct SLightDescription
{
    // 0 point light, 1 directional light.
    int32 m_Type;
    // Starts at byte 4, directly after the type. All members are four bytes wide, so the compiler
    // has no reason to pad between them.
    float m_Position[3];
    float m_Direction[3];
    float m_Diffuse[4];
    float m_Ambient[4];
    float m_Specular[4];
    float m_Range;
    float m_Theta;
    float m_Phi;
    float m_Falloff;
    // A 32-bit flag, not a bool: a one-byte member would change the wire layout.
    int32 m_BoundToCamera;
    // Constant, linear and quadratic.
    float m_Attenuation0;
    float m_Attenuation1;
    float m_Attenuation2;
};
// 27 members of four bytes give 108. The size alone would not notice two members that changed
// places, which is why the offsets are checked as well.
static_assert(sizeof(SLightDescription) == 108, "light record layout");
static_assert(offsetof(SLightDescription, m_Direction) == 16, "light record layout");
static_assert(offsetof(SLightDescription, m_Diffuse) == 28, "light record layout");
static_assert(offsetof(SLightDescription, m_Specular) == 60, "light record layout");
static_assert(offsetof(SLightDescription, m_Falloff) == 88, "light record layout");
static_assert(offsetof(SLightDescription, m_BoundToCamera) == 92, "light record layout");
static_assert(offsetof(SLightDescription, m_Range) == 76, "light record layout");
static_assert(offsetof(SLightDescription, m_Attenuation0) == 96, "light record layout");

// Opcode 60: the font's creation record, passed to the GUI manager
// unchanged; opcode 62 overwrites the word at bytes 88 to 91 of its copy.
struct SFontDescription
{
    // Opaque bytes as far as this record goes. 88 is a multiple of four, so m_Word follows without
    // padding, and 88 + 4 + 24 gives the 116 bytes asserted below.
    uint8 m_Font0[88];
    uint32 m_Word;
    uint8 m_Font92[24];
};
static_assert(sizeof(SFontDescription) == 116, "font description record layout");
static_assert(offsetof(SFontDescription, m_Word) == 88, "font description record layout");

// Opcodes run from 0 to 233 without gaps, so this is the last enumerator plus one and must rise
// with it.
constexpr int32 kRenderCommandCount = 234;
// The length of m_Sizes in every row; a command with a tenth argument needs this raised first.
constexpr int32 kMaxRenderCommandArguments = 9;

// Argument sizes of a row: a fixed byte size, or one of these variable kinds.
constexpr uint32 kArgVariable = 0x80000000u;
// The kinds share the top bit and differ in the low ones, so one bit test separates them from byte
// counts.
constexpr uint32 kArgString = 0x80000001u;
constexpr uint32 kArgWideString = 0x80000002u;
// Whole records only: a handler uses length / record size of them.
constexpr uint32 kArgList = 0x80000003u;

// A size of 16 has the top bit clear and is fixed; 0x80000003 has it set and is a kind. Fixed
// sizes must therefore stay below 0x80000000.
inline bool IsFixedArgumentSize(uint32 size)
{
    return (size & 0x80000000u) == 0;
}

struct SRenderCommandRow
{
    int32 m_Opcode;
    const char* m_Name;
    // Tells how many entries of m_Sizes count, from the front; it must not exceed
    // kMaxRenderCommandArguments.
    int32 m_ArgumentCount;
    uint32 m_Sizes[kMaxRenderCommandArguments];
};

// One argument of a command, in place in the queue's buffer.
struct SRenderArgument
{
    // Borrowed, not owned, and not necessarily aligned for the type it holds. Handlers copy values
    // out with memcpy, and anything needed after the buffer is reused has to be copied too.
    const uint8* m_Data;
    // In bytes, not in records.
    uint32 m_Length;
};

// The row of an opcode, null for one outside 0-233.
const SRenderCommandRow* GetRenderCommandRow(int32 opcode);
