/*
 * Collects marker styles, circles, quadrilaterals and tile rectangles in back lists and turns the
 * front lists into border line commands. SwapQueues moves items and quadrilaterals to the front,
 * while CopyTileRectangles copies the rectangles, which therefore persist. ApplyQueuedCommands
 * reads the front lists without emptying them, so it can run several times per swap and place the
 * circles anew for the current game time. A style has to be added before the objects that use its
 * key, both for AddObject to accept them and for the apply to find their style.
 */
#include "al/ALSelectionMarkers.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>

namespace
{
using ALCommands::Block;
using ALCommands::Text;

// Takes the float's bits, not its rounded value: 1.0f becomes 0x3F800000. The memcpy avoids
// reading a float through an integer pointer, which the language leaves undefined.
uint32 FloatWord(float value)
{
    uint32 word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

float WordFloat(uint32 word)
{
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// World fixed point has 4096 steps to the unit, so 6144 gives 1.5.
float ToWorld(int64 fixed)
{
    return static_cast<float>(fixed) / 4096.0f;
}
} // namespace

CALSelectionMarkers::CALSelectionMarkers(CALImplementation* layer) : m_Layer(layer) {}

// Reset writes to the layer's queue and gives ids back to its manager, so the layer has to outlive
// this object.
CALSelectionMarkers::~CALSelectionMarkers()
{
    Reset();
}

void CALSelectionMarkers::AddStyle(uint32 key, int32 a, float b, int32 c, int32 d, int32 e)
{
    SItem& item = m_Items[kBack].emplace_back();
    item.m_Kind = KIND_STYLE;
    item.m_Key = key;
    item.m_Words[0] = static_cast<uint32>(a);
    item.m_Words[1] = FloatWord(b);
    item.m_Words[2] = static_cast<uint32>(c);
    item.m_Words[3] = static_cast<uint32>(d);
    item.m_Words[4] = static_cast<uint32>(e);
    // The key counts at once, before any swap, so objects of this style can be queued right after
    // it.
    m_GameStyleKeys.insert(key);
}

void CALSelectionMarkers::AddObject(uint32 key, const CRenderParameters& parameters, int32 radius, bool flag)
{
    if (m_GameStyleKeys.count(key) == 0)
        return;
    SItem& item = m_Items[kBack].emplace_back();
    item.m_Kind = KIND_OBJECT;
    item.m_Key = key;
    item.m_Parameters = parameters;
    item.m_Words[0] = static_cast<uint32>(radius);
    // The apply reads the radius from word 3 as float bits; word 0 keeps the fixed point value.
    item.m_Words[3] = FloatWord(ToWorld(radius));
    item.m_Flag = flag ? 1 : 0;
}

void CALSelectionMarkers::AddQuadrilateral(const CFixedVector2 (&corners)[4], const uint32 (&words)[4])
{
    SQuadrilateral& quad = m_Quadrilaterals[kBack].emplace_back();
    for (int32 i = 0; i < 4; ++i) {
        // Corners are stored as x, z pairs: corner 2 fills entries 4 and 5.
        quad.m_Corners[2 * i] = ToWorld(corners[i].m_x);
        quad.m_Corners[2 * i + 1] = ToWorld(corners[i].m_z);
    }
    std::memcpy(quad.m_Words, words, sizeof(quad.m_Words));
}

// TODO: no game-engine step calls SetTileRectangle or ClearTileRectangles: searched
// SetTileRectangle and "marker grid": the game engine is named as the caller, its marker grid is
// never given steps.
void CALSelectionMarkers::SetTileRectangle(int32 index, const CFixedVector2& position, const uint32 (&words)[6])
{
    if (index < 0)
        return;
    std::vector<STileRectangle>& list = m_TileRectangles[kBack];
    const uint32 one = FloatWord(1.0f);
    // The list grows up to the index. Index 3 on an empty list adds four entries, and those left
    // at word 0 equal to zero are skipped by the apply.
    while (list.size() <= static_cast<size_t>(index))
        list.push_back(STileRectangle {0, 0, 0, 0, {0, one, one, one, one, 0}});
    STileRectangle& entry = list[static_cast<size_t>(index)];
    // A tile is 4096 wide with its centre at 2048. For x = 10240 the tile is 2 and the centre 2 *
    // 4096 + 2048 = 10240, so the flag is 0; x = 10000 is also tile 2, but sets the flag.
    const int64 tileX = position.m_x >> 12;
    const int64 tileZ = position.m_z >> 12;
    entry.m_TileX = static_cast<int32>(tileX);
    entry.m_TileZ = static_cast<int32>(tileZ);
    entry.m_OffCentreX = position.m_x != tileX * 4096 + 2048 ? 1 : 0;
    entry.m_OffCentreZ = position.m_z != tileZ * 4096 + 2048 ? 1 : 0;
    std::memcpy(entry.m_Words, words, sizeof(entry.m_Words));
}

void CALSelectionMarkers::ClearTileRectangles()
{
    m_TileRectangles[kBack].clear();
}

// A copy, not a swap: the back list is edited by index and has to keep its entries for later
// frames.
void CALSelectionMarkers::CopyTileRectangles()
{
    m_TileRectangles[kFront] = m_TileRectangles[kBack];
}

void CALSelectionMarkers::SwapQueues()
{
    std::vector<SItem>& front = m_Items[kFront];
    std::vector<SItem>& back = m_Items[kBack];
    // Once a style was applied this flag stays set until Reset, so each swap drops the former
    // items and circles have to be queued again to stay.
    if (m_StylesChanged)
        front.clear();
    if (back.empty()) {
        front.swap(back);
    } else {
        front.insert(front.end(), back.begin(), back.end());
        back.clear();
    }
    const int32 now = m_Layer->GetGameTime();
    for (SItem& item : front)
        item.m_Time = now;
    // Cleared before the swap, so the old quadrilaterals do not come back as queued ones.
    m_Quadrilaterals[kFront].clear();
    m_Quadrilaterals[kFront].swap(m_Quadrilaterals[kBack]);
}

// One command with its data in fixed order: width, texture and lit byte for rectangles, then the
// same three for circles.
void CALSelectionMarkers::WriteSettings(CMessageQueue* queue)
{
    const float rectWidth = ToWorld(m_Settings.m_RectLineWidth);
    const float circleWidth = ToWorld(m_Settings.m_CircleLineWidth);
    const uint8 rectLit = m_Settings.m_RectLit ? 1 : 0;
    const uint8 circleLit = m_Settings.m_CircleLit ? 1 : 0;
    WriteRenderCommandData(queue, RC_SET_BORDER_LINE_STYLE, sizeof(rectWidth), &rectWidth);
    Text(queue, m_Settings.m_RectTexture.GetString());
    Block(queue, 1, &rectLit);
    Block(queue, sizeof(circleWidth), &circleWidth);
    Text(queue, m_Settings.m_CircleTexture.GetString());
    Block(queue, 1, &circleLit);
}

void CALSelectionMarkers::ApplyQueuedCommands()
{
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    if (queue == nullptr)
        return;
    // The loop below adds the current circles again on each apply, so the ones from the apply
    // before are cleared first.
    for (const auto& [key, style] : m_Styles)
        WriteRenderCommand(queue, RC_CLEAR_BORDER_LINE_CIRCLES, style.m_RenderID);
    const int32 now = m_Layer->GetGameTime();
    for (const SItem& item : m_Items[kFront]) {
        if (item.m_Kind == KIND_STYLE) {
            auto found = m_Styles.find(item.m_Key);
            // The first style of a key takes a render id and creates the border object; a later
            // one for the same key keeps the id and only updates the words.
            if (found == m_Styles.end()) {
                SStyle style;
                style.m_RenderID = m_Layer->GetIDManager().GetNewID();
                found = m_Styles.emplace(item.m_Key, style).first;
                WriteRenderCommand(queue, RC_CREATE_BORDER_LINE, style.m_RenderID);
            } else {
                WriteRenderCommand(queue, RC_UPDATE_BORDER_LINE, found->second.m_RenderID);
            }
            Block(queue, sizeof(item.m_Words), item.m_Words);
            std::memcpy(found->second.m_Words, item.m_Words, sizeof(item.m_Words));
            m_StylesChanged = true;
            continue;
        }
        const auto style = m_Styles.find(item.m_Key);
        if (style == m_Styles.end())
            continue;
        float position[3];
        item.m_Parameters.GetPositionAt(now, position);
        const float radius = WordFloat(item.m_Words[3]);
        if (item.m_Flag) {
            const float circle[4] = {position[0], position[2], radius, m_CircleWidth};
            WriteRenderCommand(queue, RC_ADD_BORDER_LINE_CIRCLES, style->second.m_RenderID);
            Block(queue, sizeof(circle), circle);
        } else {
            float record[7] = {position[0], position[2], radius, 0.0f, 0.0f, 0.0f, 0.0f};
            // Words 1 to 4 of the style go in as raw bits, whatever their type, so they are copied
            // and not converted.
            std::memcpy(&record[3], &style->second.m_Words[1], 4 * sizeof(uint32));
            WriteRenderCommandData(queue, RC_ADD_BORDER_LINE_ITEM_C, sizeof(record), record);
        }
    }
    for (const STileRectangle& rectangle : m_TileRectangles[kFront])
        if (rectangle.m_Words[0] != 0)
            WriteRenderCommandData(queue, RC_ADD_BORDER_LINE_ITEM_B, sizeof(rectangle), &rectangle);
    for (const auto& [key, style] : m_Styles)
        WriteRenderCommand(queue, RC_DRAW_BORDER_LINE, style.m_RenderID);
    // Sent once, on the first apply that has items. Settings changed after that are written only
    // after a Reset.
    if (!m_SettingsSent && !m_Items[kFront].empty()) {
        WriteSettings(queue);
        m_SettingsSent = true;
    }
    for (const SQuadrilateral& quad : m_Quadrilaterals[kFront])
        WriteRenderCommandData(queue, RC_ADD_BORDER_LINE_ITEM_A, sizeof(quad), &quad);
}

void CALSelectionMarkers::Reset()
{
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    for (const auto& [key, style] : m_Styles) {
        WriteRenderCommand(queue, RC_CLEAR_BORDER_LINE_CIRCLES, style.m_RenderID);
        WriteRenderCommand(queue, RC_RELEASE_BORDER_LINE, style.m_RenderID);
        // The id is given back after its release command is in the stream, so a new owner's create
        // command comes behind it.
        m_Layer->GetIDManager().ReleaseID(style.m_RenderID);
    }
    m_Styles.clear();
    // Emptied together with the styles, so AddObject refuses a key until its style is added again.
    m_GameStyleKeys.clear();
    for (int side : {kBack, kFront}) {
        m_Items[side].clear();
        m_Quadrilaterals[side].clear();
    }
    m_StylesChanged = false;
    m_SettingsSent = false;
}
