/*
 * Gathers widgets, window templates, a word list describing the widget tree and a byte stream of
 * event data, and turns them into the bytes of a cache file and back. While building, Add puts a
 * window into the pool of its class and returns a reference made of tag and index; BeginElement
 * and EndElement record the nesting with such references, and the Write methods append the event
 * data the tree's offsets point into. Serialize lays the sections out in a fixed order that
 * Deserialize repeats, so the two must change together. Deserialize checks the whole block before
 * it loads a pool, and RegisterTemplates is a separate step after it.
 */
#include "gui/definitions/GUISerializationContainer.h"

#include "engine/files/EngineFile.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIPool.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndVideoPanel.h"

#include <algorithm>
#include <cstring>

namespace
{
// Must equal the sum of the three character fields Serialize writes for a template, because
// Deserialize steps through the section with this stride.
constexpr size_t kTemplateRecordSize = CGUIWndTemplate::kPathSize + 2 * CGUIWndTemplate::kNameSize;

// Little-endian words over a bounded block; a read past the end fails.
class CCacheReader
{
public:
    CCacheReader(const uint8* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Word(uint32& value)
    {
        if (Left() < 4)
            return false;
        const uint8* at = m_Data + m_Position;
        value = static_cast<uint32>(at[0]) | (static_cast<uint32>(at[1]) << 8) | (static_cast<uint32>(at[2]) << 16) |
                (static_cast<uint32>(at[3]) << 24);
        m_Position += 4;
        return true;
    }
    // A count of items of itemSize bytes each that are all still there.
    bool Count(uint32& count, size_t itemSize)
    {
        // Dividing what is left, instead of multiplying the count, keeps a huge count from
        // overflowing: with 10 bytes left and items of 4 bytes a count of 2 passes and 3 fails.
        // Items of size 0 are accepted only with a count of 0, which also avoids the division by
        // zero.
        return Word(count) && (itemSize == 0 ? count == 0 : count <= Left() / itemSize);
    }
    // Returns a pointer into the caller's block, not a copy, so the block must outlive the use of
    // the result. A failed call leaves the position where it was.
    const uint8* Take(size_t size)
    {
        if (Left() < size)
            return nullptr;
        const uint8* at = m_Data + m_Position;
        m_Position += size;
        return at;
    }
    // Cannot wrap below zero, since Word and Take move the position only after comparing with this
    // value.
    size_t Left() const { return m_Size - m_Position; }

private:
    const uint8* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

void PutWord(std::vector<uint8>& out, uint32 value)
{
    CGUIRecordWriter(out).Word(value);
}

// Writes the count and then the raw records. The record size is not stored: ReadPoolSection
// multiplies the count by its own GetRecordSize, so a changed record layout makes older bytes
// unreadable as the same pool.
template <class T> void PutPool(std::vector<uint8>& out, const CGUIPool<T>& pool)
{
    PutWord(out, static_cast<uint32>(pool.GetCount()));
    out.insert(out.end(), pool.GetRecords().begin(), pool.GetRecords().end());
}

// Where one pool's records lie in the cache bytes.
struct SPoolSection
{
    const uint8* m_Records = nullptr;
    uint32 m_Count = 0;
};

// Finds and checks one pool's records without making a window; the section only points into the
// input, and Deserialize loads it later. Take cannot fail here because Count has already proved
// that the records fit.
template <class T> bool ReadPoolSection(CCacheReader& in, SPoolSection& section)
{
    const size_t size = CGUIPool<T>::GetRecordSize();
    if (!in.Count(section.m_Count, size))
        return false;
    section.m_Records = in.Take(section.m_Count * size);
    return CGUIPool<T>::CheckRecords(section.m_Records, section.m_Count);
}
} // namespace

// Makes all pools at once, empty, so the other methods can dereference the pool pointers without a
// null test; Clear keeps this up by putting new pools in place of the old ones.
CGUISerializationContainer::CGUISerializationContainer()
    : m_CircularlyProgressBars(std::make_unique<CGUIPool<CGUIWndCircularlyProgressBar>>()),
      m_BoxLayouts(std::make_unique<CGUIPool<CGUIWndBoxLayout>>()),
      m_Buttons(std::make_unique<CGUIPool<CGUIWndButton>>()),
      m_CardLayouts(std::make_unique<CGUIPool<CGUIWndCardLayout>>()),
      m_ComboBoxes(std::make_unique<CGUIPool<CGUIWndComboBox>>()),
      m_Editfields(std::make_unique<CGUIPool<CGUIWndEditfield>>()),
      m_Frames(std::make_unique<CGUIPool<CGUIWndFrame>>()), m_Labels(std::make_unique<CGUIPool<CGUIWndLabel>>()),
      m_Listboxes(std::make_unique<CGUIPool<CGUIWndListbox>>()),
      m_ProgressBars(std::make_unique<CGUIPool<CGUIWndProgressBar>>()),
      m_RenderTargets(std::make_unique<CGUIPool<CGUIWndRenderTarget>>()),
      m_Sliders(std::make_unique<CGUIPool<CGUIWndSlider>>()),
      m_VideoPanels(std::make_unique<CGUIPool<CGUIWndVideoPanel>>())
{
}

// The members would free themselves, but only Clear also withdraws registered templates from the
// element map, which outlives this container's records.
CGUISerializationContainer::~CGUISerializationContainer()
{
    Clear();
}

// Returns the container to its state after construction. The old pools are destroyed rather than
// emptied and the template records go too, so pointers from GetTemplate must not be used
// afterwards. The element map is touched only if this container registered its templates.
void CGUISerializationContainer::Clear()
{
    // The element map must not keep records that go with the container.
    if (m_TemplatesRegistered)
        GetGUIElementMap().ClearTemplates();
    m_TemplatesRegistered = false;
    // The pools in their table order.
    m_CircularlyProgressBars = std::make_unique<CGUIPool<CGUIWndCircularlyProgressBar>>();
    m_BoxLayouts = std::make_unique<CGUIPool<CGUIWndBoxLayout>>();
    m_Buttons = std::make_unique<CGUIPool<CGUIWndButton>>();
    m_CardLayouts = std::make_unique<CGUIPool<CGUIWndCardLayout>>();
    m_ComboBoxes = std::make_unique<CGUIPool<CGUIWndComboBox>>();
    m_Editfields = std::make_unique<CGUIPool<CGUIWndEditfield>>();
    m_Frames = std::make_unique<CGUIPool<CGUIWndFrame>>();
    m_Labels = std::make_unique<CGUIPool<CGUIWndLabel>>();
    m_Listboxes = std::make_unique<CGUIPool<CGUIWndListbox>>();
    m_ProgressBars = std::make_unique<CGUIPool<CGUIWndProgressBar>>();
    m_RenderTargets = std::make_unique<CGUIPool<CGUIWndRenderTarget>>();
    m_Sliders = std::make_unique<CGUIPool<CGUIWndSlider>>();
    m_Templates.clear();
    m_VideoPanels = std::make_unique<CGUIPool<CGUIWndVideoPanel>>();
    m_EventData.clear();
    m_TreeWords.clear();
    m_ReadPosition = 0;
}

namespace
{
// Stores the window in its pool and packs the reference: the tag in the top four bits, the index
// below. Tag 3 with index 5 gives 0x30000005. The result is 0 when nothing was stored.
template <class T> uint32 AddTo(CGUIPool<T>& pool, uint32 tag, const CGUIWnd& window)
{
    const T* typed = dynamic_cast<const T*>(&window);
    // The cast confirms that the object really is of the class its widget type claims. The count
    // is the index the next record gets, so a count equal to kIndexMask is still accepted and one
    // more is refused, before an index could run into the tag bits.
    if (typed == nullptr || pool.GetCount() > static_cast<int32>(CGUISerializationContainer::kIndexMask))
        return 0;
    return (tag << 28) | static_cast<uint32>(pool.Add(*typed));
}
} // namespace

// The widget type chooses both pool and tag, and the pairs here must agree with those in
// ResolveReference, GetReference and GetPoolCount. A type without a pool gives 0, which
// Deserialize rejects as a tree word, so callers should test the result before passing it to
// BeginElement.
uint32 CGUISerializationContainer::Add(const CGUIWnd& window)
{
    switch (window.GetWidgetType()) {
    case CGUIWndLabel::kWidgetType: return AddTo(*m_Labels, kTagLabel, window);
    case CGUIWndButton::kWidgetType: return AddTo(*m_Buttons, kTagButton, window);
    case CGUIWndSlider::kWidgetType: return AddTo(*m_Sliders, kTagSlider, window);
    case CGUIWndEditfield::kWidgetType: return AddTo(*m_Editfields, kTagEditfield, window);
    case CGUIWndBoxLayout::kWidgetType: return AddTo(*m_BoxLayouts, kTagBoxLayout, window);
    case CGUIWndComboBox::kWidgetType: return AddTo(*m_ComboBoxes, kTagComboBox, window);
    case CGUIWndListbox::kWidgetType: return AddTo(*m_Listboxes, kTagListbox, window);
    case CGUIWndProgressBar::kWidgetType: return AddTo(*m_ProgressBars, kTagProgressBar, window);
    case CGUIWndCardLayout::kWidgetType: return AddTo(*m_CardLayouts, kTagCardLayout, window);
    case CGUIWndFrame::kWidgetType: return AddTo(*m_Frames, kTagFrame, window);
    case CGUIWndRenderTarget::kWidgetType: return AddTo(*m_RenderTargets, kTagRenderTarget, window);
    case CGUIWndCircularlyProgressBar::kWidgetType:
        return AddTo(*m_CircularlyProgressBars, kTagCircularlyProgressBar, window);
    case CGUIWndVideoPanel::kWidgetType: return AddTo(*m_VideoPanels, kTagVideoPanel, window);
    default: return 0;
    }
}

int32 CGUISerializationContainer::AddTemplate(const CGUIWndTemplate& record)
{
    m_Templates.push_back(record);
    return static_cast<int32>(m_Templates.size()) - 1;
}

// Opens an element as reference, event-data offset and a child-list start; an offset of -1 means
// no event data. The start marker is written before it is known whether children follow, and
// EndElement settles that.
void CGUISerializationContainer::BeginElement(uint32 reference, int32 offset)
{
    m_TreeWords.push_back(static_cast<int32>(reference));
    m_TreeWords.push_back(offset);
    m_TreeWords.push_back(kChildrenBegin);
}

// A start marker still at the end means that no child was added, so it is taken back and a leaf
// costs two words; otherwise the list is closed. Parent P with leaf child L becomes: P, its
// offset, begin, L, its offset, end. Calls must pair with BeginElement, innermost element first.
void CGUISerializationContainer::EndElement()
{
    if (!m_TreeWords.empty() && m_TreeWords.back() == kChildrenBegin)
        m_TreeWords.pop_back();
    else
        m_TreeWords.push_back(kChildrenEnd);
}

// The map is given the addresses of records inside m_Templates, so call this after the last
// AddTemplate: a later one may move the vector's storage and leave those addresses dangling. The
// flag tells Clear that the map has to be emptied again.
void CGUISerializationContainer::RegisterTemplates()
{
    CGUIElementMap& map = GetGUIElementMap();
    map.ClearTemplates();
    for (CGUIWndTemplate& record : m_Templates)
        map.AddTemplate(record.m_AccessID, &record, false);
    m_TemplatesRegistered = true;
}

// --- Event data ------------------------------------------------------------------------

void CGUISerializationContainer::WriteBytes(const void* data, int32 length)
{
    if (length <= 0)
        return;
    const auto* bytes = static_cast<const uint8*>(data);
    m_EventData.insert(m_EventData.end(), bytes, bytes + length);
}

// Appends four bytes in little-endian order at the end of the event data, wherever the read
// position stands.
void CGUISerializationContainer::WriteInt32(int32 value)
{
    PutWord(m_EventData, static_cast<uint32>(value));
}

// Stores the length and then the bytes without a terminator, so zeros inside the text survive.
// "ab" is written as 02 00 00 00 61 62.
void CGUISerializationContainer::WriteString(const std::string& text)
{
    WriteInt32(static_cast<int32>(text.size()));
    WriteBytes(text.data(), static_cast<int32>(text.size()));
}

// Clamps instead of failing: with 10 bytes of data, 15 becomes 10 and -1 becomes 0. Standing at
// the end is allowed, and the next read of one byte or more then fails.
void CGUISerializationContainer::Seek(int32 position)
{
    m_ReadPosition = std::clamp(position, 0, GetEventDataSize());
}

// Reads all the bytes or none; on failure neither the destination nor the position changes. A
// length of 0 succeeds without touching the destination, a negative one fails.
bool CGUISerializationContainer::ReadBytes(void* destination, int32 length)
{
    if (length <= 0)
        return length == 0;
    // Comparing with the remainder avoids the sum of position and length, which could overflow for
    // a large length. At position 8 of 10 a length of 4 is compared with 2 and refused.
    if (m_ReadPosition < 0 || length > GetEventDataSize() - m_ReadPosition)
        return false;
    std::memcpy(destination, m_EventData.data() + m_ReadPosition, static_cast<size_t>(length));
    m_ReadPosition += length;
    return true;
}

bool CGUISerializationContainer::ReadInt32(int32& value)
{
    uint8 bytes[4] = {};
    if (!ReadBytes(bytes, 4))
        return false;
    value = static_cast<int32>(static_cast<uint32>(bytes[0]) | (static_cast<uint32>(bytes[1]) << 8) |
                               (static_cast<uint32>(bytes[2]) << 16) | (static_cast<uint32>(bytes[3]) << 24));
    return true;
}

// Undoes WriteString. On failure the text is unchanged and the position returns to the length
// word, so the caller can try another reading from the same place.
bool CGUISerializationContainer::ReadString(std::string& text)
{
    const int32 start = m_ReadPosition;
    int32 length = 0;
    // The length comes from the data and is checked before it is used: 05 00 00 00 followed by
    // only two bytes fails here, not in the assign below.
    if (!ReadInt32(length) || length < 0 || length > GetRemaining()) {
        m_ReadPosition = start;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_EventData.data() + m_ReadPosition), static_cast<size_t>(length));
    m_ReadPosition += length;
    return true;
}

// Can only shorten the data, since the size is clamped to the present one. The read position is
// pulled back as well, so it never lies past the end.
void CGUISerializationContainer::Truncate(int32 size)
{
    m_EventData.resize(static_cast<size_t>(std::clamp(size, 0, GetEventDataSize())));
    m_ReadPosition = std::min(m_ReadPosition, GetEventDataSize());
}

// --- Tree words and references ---------------------------------------------------------------

int32 CGUISerializationContainer::GetTreeWord(int32 n) const
{
    // Past either end the answer is 0, which is no valid element word, so a walk over elements can
    // stop on it. In an offset's place 0 is a valid value and does not show the end.
    return n >= 0 && static_cast<size_t>(n) < m_TreeWords.size() ? m_TreeWords[static_cast<size_t>(n)] : 0;
}

// Splits a reference the way AddTo packed it: 0x30000005 gives tag 3 and index 5. Templates have a
// tag but are not windows, so their tag falls to the default and gives null.
CGUIWnd* CGUISerializationContainer::ResolveReference(uint32 reference)
{
    // Bits 24 to 27 belong to neither tag nor index and must be zero; 0x31000005 is refused
    // instead of being taken for 0x30000005. Deserialize applies the same test to tree words.
    if ((reference & 0x0F000000u) != 0)
        return nullptr;
    const int32 index = static_cast<int32>(reference & kIndexMask);
    switch (reference >> 28) {
    case kTagCircularlyProgressBar: return m_CircularlyProgressBars->Get(index);
    case kTagBoxLayout: return m_BoxLayouts->Get(index);
    case kTagButton: return m_Buttons->Get(index);
    case kTagCardLayout: return m_CardLayouts->Get(index);
    case kTagComboBox: return m_ComboBoxes->Get(index);
    case kTagEditfield: return m_Editfields->Get(index);
    case kTagFrame: return m_Frames->Get(index);
    case kTagLabel: return m_Labels->Get(index);
    case kTagListbox: return m_Listboxes->Get(index);
    case kTagProgressBar: return m_ProgressBars->Get(index);
    case kTagRenderTarget: return m_RenderTargets->Get(index);
    case kTagSlider: return m_Sliders->Get(index);
    case kTagVideoPanel: return m_VideoPanels->Get(index);
    default: return nullptr;
    }
}

// The reverse of ResolveReference. It searches the pool of the window's type for this very
// pointer, and a window that the pool does not hold gives 0, as does null.
uint32 CGUISerializationContainer::GetReference(const CGUIWnd* window) const
{
    if (window == nullptr)
        return 0;
    const auto find = [window](const auto& pool, uint32 tag) -> uint32 {
        const int32 index = pool.IndexOf(window);
        return index < 0 ? 0u : (tag << 28) | static_cast<uint32>(index);
    };
    switch (window->GetWidgetType()) {
    case CGUIWndLabel::kWidgetType: return find(*m_Labels, kTagLabel);
    case CGUIWndButton::kWidgetType: return find(*m_Buttons, kTagButton);
    case CGUIWndSlider::kWidgetType: return find(*m_Sliders, kTagSlider);
    case CGUIWndEditfield::kWidgetType: return find(*m_Editfields, kTagEditfield);
    case CGUIWndBoxLayout::kWidgetType: return find(*m_BoxLayouts, kTagBoxLayout);
    case CGUIWndComboBox::kWidgetType: return find(*m_ComboBoxes, kTagComboBox);
    case CGUIWndListbox::kWidgetType: return find(*m_Listboxes, kTagListbox);
    case CGUIWndProgressBar::kWidgetType: return find(*m_ProgressBars, kTagProgressBar);
    case CGUIWndCardLayout::kWidgetType: return find(*m_CardLayouts, kTagCardLayout);
    case CGUIWndFrame::kWidgetType: return find(*m_Frames, kTagFrame);
    case CGUIWndRenderTarget::kWidgetType: return find(*m_RenderTargets, kTagRenderTarget);
    case CGUIWndCircularlyProgressBar::kWidgetType: return find(*m_CircularlyProgressBars, kTagCircularlyProgressBar);
    case CGUIWndVideoPanel::kWidgetType: return find(*m_VideoPanels, kTagVideoPanel);
    default: return 0;
    }
}

// Unlike the reference methods this one also answers for the template tag; an unknown tag counts
// as 0.
int32 CGUISerializationContainer::GetPoolCount(uint32 tag) const
{
    switch (tag) {
    case kTagCircularlyProgressBar: return m_CircularlyProgressBars->GetCount();
    case kTagBoxLayout: return m_BoxLayouts->GetCount();
    case kTagButton: return m_Buttons->GetCount();
    case kTagCardLayout: return m_CardLayouts->GetCount();
    case kTagComboBox: return m_ComboBoxes->GetCount();
    case kTagEditfield: return m_Editfields->GetCount();
    case kTagFrame: return m_Frames->GetCount();
    case kTagLabel: return m_Labels->GetCount();
    case kTagListbox: return m_Listboxes->GetCount();
    case kTagProgressBar: return m_ProgressBars->GetCount();
    case kTagRenderTarget: return m_RenderTargets->GetCount();
    case kTagSlider: return m_Sliders->GetCount();
    case kTagTemplate: return GetTemplateCount();
    case kTagVideoPanel: return m_VideoPanels->GetCount();
    default: return 0;
    }
}

// The pointer goes into the vector's storage and holds only until a template is added or the
// container is cleared.
CGUIWndTemplate* CGUISerializationContainer::GetTemplate(int32 index)
{
    return index >= 0 && static_cast<size_t>(index) < m_Templates.size() ? &m_Templates[static_cast<size_t>(index)]
                                                                          : nullptr;
}

int32 CGUISerializationContainer::GetTemplateCount() const
{
    return static_cast<int32>(m_Templates.size());
}

bool CGUISerializationContainer::IsEmpty() const
{
    // Relies on the numeric order of the tags: a pool whose tag lies outside this range would not
    // be looked at. Numbers in between without a pool do no harm, because GetPoolCount gives 0 for
    // them.
    for (uint32 tag = kTagVideoPanel; tag <= kTagCircularlyProgressBar; ++tag) {
        if (GetPoolCount(tag) != 0)
            return false;
    }
    return m_TreeWords.empty() && m_EventData.empty();
}

// --- The cache file ------------------------------------------------------------------------------

std::vector<uint8> CGUISerializationContainer::Serialize(const GUITextureSizes& textureSizes) const
{
    // The section order is the file format. Sections carry counts but no names, so moving one here
    // without moving it in Deserialize makes the bytes of one section be read as another. The
    // templates stand between the sliders and the video panels.
    std::vector<uint8> out;
    PutPool(out, *m_CircularlyProgressBars);
    PutPool(out, *m_BoxLayouts);
    PutPool(out, *m_Buttons);
    PutPool(out, *m_CardLayouts);
    PutPool(out, *m_ComboBoxes);
    PutPool(out, *m_Editfields);
    PutPool(out, *m_Frames);
    PutPool(out, *m_Labels);
    PutPool(out, *m_Listboxes);
    PutPool(out, *m_ProgressBars);
    PutPool(out, *m_RenderTargets);
    PutPool(out, *m_Sliders);
    PutWord(out, static_cast<uint32>(m_Templates.size()));
    // The writer appends to the same vector as PutPool and PutWord, so the fields follow the
    // template count directly.
    CGUIRecordWriter writer(out);
    for (const CGUIWndTemplate& record : m_Templates) {
        writer.Chars(record.m_FilePath, sizeof(record.m_FilePath));
        writer.Chars(record.m_AccessID, sizeof(record.m_AccessID));
        writer.Chars(record.m_TemplateRefID, sizeof(record.m_TemplateRefID));
    }
    PutPool(out, *m_VideoPanels);
    PutWord(out, static_cast<uint32>(m_TreeWords.size()));
    for (int32 word : m_TreeWords)
        PutWord(out, static_cast<uint32>(word));
    PutWord(out, static_cast<uint32>(m_EventData.size()));
    out.insert(out.end(), m_EventData.begin(), m_EventData.end());
    PutWord(out, static_cast<uint32>(textureSizes.size()));
    for (const auto& [key, size] : textureSizes) {
        // The stored length includes the terminator. Key "ab" is written as length 3, the bytes 61
        // 62 00, then width and height: 15 bytes in all.
        PutWord(out, static_cast<uint32>(key.size() + 1));
        out.insert(out.end(), key.begin(), key.end());
        out.push_back(0);
        PutWord(out, static_cast<uint32>(size.first));
        PutWord(out, static_cast<uint32>(size.second));
    }
    return out;
}

bool CGUISerializationContainer::Save(const char* path, const GUITextureSizes& textureSizes) const
{
    return WriteCacheFile(path, Serialize(textureSizes));
}

bool CGUISerializationContainer::WriteCacheFile(const char* path, const std::vector<uint8>& bytes)
{
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_READWRITE))
        return false;
    // The file is closed before the result is judged, so a short write does not leave it open, and
    // a failed close counts as a failed write even if every byte was accepted.
    const uint32 written = file.Write(bytes.data(), static_cast<uint32>(bytes.size()));
    const bool closed = file.Close();
    return closed && written == bytes.size();
}

// Works in two stages: find and check every section in the block, then load. On failure the
// container and textureSizes are left empty and error says which part was bad. The error string
// must be empty on entry, because the tree check uses it as its own failure flag.
bool CGUISerializationContainer::Deserialize(const uint8* data, size_t size, GUITextureSizes& textureSizes,
                                             std::string& error)
{
    Clear();
    textureSizes.clear();
    CCacheReader in(data, size);
    // In file order, not tag order. The indices are used again by kOrder and by the Load calls
    // below, and all three must agree.
    SPoolSection sections[13];
    uint32 templateCount = 0;
    const uint8* templates = nullptr;
    // The chain runs left to right and stops at the first bad section, so each one starts where
    // the last ended. The comma expression for the templates only stores the pointer and goes on:
    // Count has already proved that the bytes are there.
    const bool poolsRead =
        ReadPoolSection<CGUIWndCircularlyProgressBar>(in, sections[0]) &&
        ReadPoolSection<CGUIWndBoxLayout>(in, sections[1]) && ReadPoolSection<CGUIWndButton>(in, sections[2]) &&
        ReadPoolSection<CGUIWndCardLayout>(in, sections[3]) && ReadPoolSection<CGUIWndComboBox>(in, sections[4]) &&
        ReadPoolSection<CGUIWndEditfield>(in, sections[5]) && ReadPoolSection<CGUIWndFrame>(in, sections[6]) &&
        ReadPoolSection<CGUIWndLabel>(in, sections[7]) && ReadPoolSection<CGUIWndListbox>(in, sections[8]) &&
        ReadPoolSection<CGUIWndProgressBar>(in, sections[9]) &&
        ReadPoolSection<CGUIWndRenderTarget>(in, sections[10]) && ReadPoolSection<CGUIWndSlider>(in, sections[11]) &&
        in.Count(templateCount, kTemplateRecordSize) &&
        (templates = in.Take(templateCount * kTemplateRecordSize), true) &&
        ReadPoolSection<CGUIWndVideoPanel>(in, sections[12]);
    if (!poolsRead) {
        error = "a widget pool is damaged or cut short";
        return false;
    }
    uint32 wordCount = 0;
    uint32 eventSize = 0;
    const uint8* words = nullptr;
    const uint8* events = nullptr;
    if (!in.Count(wordCount, 4) || (words = in.Take(wordCount * 4)) == nullptr || !in.Count(eventSize, 1) ||
        (events = in.Take(eventSize)) == nullptr) {
        error = "the tree words or the event data are cut short";
        return false;
    }
    // Collected in a local map and handed over at the end, so a failure further on gives the
    // caller no half-filled sizes.
    GUITextureSizes sizes;
    uint32 entries = 0;
    // 13 is the smallest possible entry: a length word, one key byte for the terminator, width and
    // height, 4 + 1 + 4 + 4. This bounds the count before the loop; longer keys are checked entry
    // by entry.
    if (!in.Count(entries, 13)) {
        error = "the texture sizes are cut short";
        return false;
    }
    for (uint32 i = 0; i < entries; ++i) {
        uint32 length = 0;
        const uint8* key = nullptr;
        uint32 width = 0;
        uint32 height = 0;
        if (!in.Word(length) || length == 0 || (key = in.Take(length)) == nullptr || !in.Word(width) ||
            !in.Word(height)) {
            error = "a texture-size entry passes the end of the file";
            return false;
        }
        // Ends the key at its first zero byte, which drops the stored terminator, and stays within
        // the entry if there is none. When a key occurs twice, the later entry wins.
        const size_t keyLength = strnlen(reinterpret_cast<const char*>(key), length);
        sizes[std::string(reinterpret_cast<const char*>(key), keyLength)] = {static_cast<int32>(width),
                                                                             static_cast<int32>(height)};
    }
    // A block read correctly is used up exactly, so leftover bytes mean that the sections were not
    // what they were taken for.
    if (in.Left() != 0) {
        error = "bytes after the texture sizes";
        return false;
    }
    // The tree is checked against the counts before any window is made.
    m_EventData.assign(events, events + eventSize);
    m_TreeWords.resize(wordCount);
    for (uint32 i = 0; i < wordCount; ++i) {
        // A four-byte reader for each word reuses the little-endian decoding. Its result needs no
        // test, because Take has already covered all wordCount words.
        CCacheReader word(words + 4 * i, 4);
        uint32 value = 0;
        word.Word(value);
        m_TreeWords[i] = static_cast<int32>(value);
    }
    // Translates a tag into the number of records its section announces. Tags without a window
    // pool, the template tag among them, give 0, so no index can pass for them.
    const auto counted = [&](uint32 tag) -> int32 {
        static constexpr uint32 kOrder[] = {kTagCircularlyProgressBar, kTagBoxLayout, kTagButton, kTagCardLayout,
                                            kTagComboBox, kTagEditfield, kTagFrame, kTagLabel, kTagListbox,
                                            kTagProgressBar, kTagRenderTarget, kTagSlider, kTagVideoPanel};
        for (size_t n = 0; n < 13; ++n) {
            if (kOrder[n] == tag)
                return static_cast<int32>(sections[n].m_Count);
        }
        return 0;
    };
    {
        // The pools are still empty: the grammar check asks the section counts.
        std::vector<int32> counts(16, 0);
        // A tag is four bits wide, so 16 entries cover whatever a word can hold in those bits and
        // the lookup below needs no range test.
        for (uint32 tag = 0; tag < 16; ++tag)
            counts[tag] = counted(tag);
        const size_t count = m_TreeWords.size();
        int32 depth = 0;
        bool afterElement = false;
        for (size_t i = 0; i < count && error.empty();) {
            const int32 word = m_TreeWords[i];
            if (word == kChildrenBegin || word == kChildrenEnd) {
                // A child list may open only directly after an element, so two starts in a row, or
                // a start after an end, are refused. An end needs an open list, which keeps the
                // depth from going negative.
                if (word == kChildrenBegin ? !afterElement : depth == 0)
                    error = "a child list that does not fit the tree";
                depth += word == kChildrenBegin ? 1 : -1;
                afterElement = false;
                ++i;
                continue;
            }
            const uint32 reference = static_cast<uint32>(word);
            const uint32 tag = reference >> 28;
            // The 0 for a missing offset is only a placeholder; the branch for a window without an
            // offset reports that case before the value is judged.
            const int32 offset = i + 1 < count ? m_TreeWords[i + 1] : 0;
            // The tests go from the reference to its offset, and the first failure names the
            // error. An offset other than -1 must leave room for a four-byte word: with 10 bytes
            // of event data 6 is the last one allowed, and with fewer than 4 bytes none is.
            if (word == 0 || (reference & 0x0F000000u) != 0 || tag == kTagTemplate ||
                static_cast<int32>(reference & kIndexMask) >= counts[tag])
                error = "a window reference that names no stored window";
            else if (i + 1 >= count)
                error = "a window without its event-data offset";
            else if (offset != -1 && (offset < 0 || offset > static_cast<int32>(eventSize) - 4))
                error = "an event-data offset outside the event data";
            // Steps over the reference and its offset together, so an offset is never mistaken for
            // a marker or a reference.
            i += 2;
            afterElement = true;
        }
        if (error.empty() && depth != 0)
            error = "a child list that is never closed";
        if (!error.empty()) {
            // The pools and templates are still empty at this point, so dropping these two lists
            // leaves the container as Clear made it.
            m_EventData.clear();
            m_TreeWords.clear();
            return false;
        }
    }
    // From here on nothing returns false: the counts and records passed on were checked above, and
    // the tree refers only to indices below these counts.
    m_CircularlyProgressBars->Load(sections[0].m_Records, sections[0].m_Count);
    m_BoxLayouts->Load(sections[1].m_Records, sections[1].m_Count);
    m_Buttons->Load(sections[2].m_Records, sections[2].m_Count);
    m_CardLayouts->Load(sections[3].m_Records, sections[3].m_Count);
    m_ComboBoxes->Load(sections[4].m_Records, sections[4].m_Count);
    m_Editfields->Load(sections[5].m_Records, sections[5].m_Count);
    m_Frames->Load(sections[6].m_Records, sections[6].m_Count);
    m_Labels->Load(sections[7].m_Records, sections[7].m_Count);
    m_Listboxes->Load(sections[8].m_Records, sections[8].m_Count);
    m_ProgressBars->Load(sections[9].m_Records, sections[9].m_Count);
    m_RenderTargets->Load(sections[10].m_Records, sections[10].m_Count);
    m_Sliders->Load(sections[11].m_Records, sections[11].m_Count);
    for (uint32 i = 0; i < templateCount; ++i) {
        CGUIWndTemplate& record = m_Templates.emplace_back();
        // The reader covers exactly one record, and the three fields fill it, so the results of
        // the Chars calls are not tested.
        CGUIRecordReader reader(templates + i * kTemplateRecordSize, kTemplateRecordSize);
        reader.Chars(record.m_FilePath, sizeof(record.m_FilePath));
        reader.Chars(record.m_AccessID, sizeof(record.m_AccessID));
        reader.Chars(record.m_TemplateRefID, sizeof(record.m_TemplateRefID));
    }
    m_VideoPanels->Load(sections[12].m_Records, sections[12].m_Count);
    m_ReadPosition = 0;
    textureSizes = std::move(sizes);
    return true;
}

// If the file does not open or read whole, the container and textureSizes keep what they held,
// since Deserialize, which clears both, has not run yet.
bool CGUISerializationContainer::Load(const char* path, GUITextureSizes& textureSizes, std::string& error)
{
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_READ)) {
        error = "the file does not open";
        return false;
    }
    std::vector<uint8> bytes(file.GetSize());
    // An empty file skips the read and passes the size test with 0 bytes; Deserialize then fails
    // on the first pool's missing count.
    const uint32 read = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<uint32>(bytes.size()));
    file.Close();
    if (read != bytes.size()) {
        error = "the file does not read whole";
        return false;
    }
    return Deserialize(bytes.data(), bytes.size(), textureSizes, error);
}
