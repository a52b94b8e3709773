#pragma once
// The compiled GUI definitions in memory and, once loaded, the owner of every
// window they describe: one pool per storable widget class, the shape of the
// window tree as 32-bit tree words, and the windows' event bindings as one
// byte stream (the event data) with a read position. The file form is the
// definition cache "quor.cdf": the pools in the fixed order below, the tree
// words, the event data and the menu manager's texture sizes.

#include "engine/base/ZQString.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGUIWnd;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndComboBox;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndListbox;
class CGUIWndProgressBar;
class CGUIWndRenderTarget;
class CGUIWndSlider;

class CGUIWndVideoPanel;
template <class T> class CGUIPool;

// The table the menu manager keeps of PNG sizes by path.
using GUITextureSizes = std::map<std::string, std::pair<int32, int32>>;

class CGUISerializationContainer
{
public:
    // Reference tags of the pools (bits 28 to 31 of a reference).
    static constexpr uint32 kTagCircularlyProgressBar = 0xF;
    static constexpr uint32 kTagBoxLayout = 0xE;
    static constexpr uint32 kTagButton = 0xD;
    static constexpr uint32 kTagCardLayout = 0xC;
    static constexpr uint32 kTagComboBox = 0xB;
    static constexpr uint32 kTagEditfield = 0xA;
    static constexpr uint32 kTagFrame = 0x9;
    static constexpr uint32 kTagLabel = 0x8;
    static constexpr uint32 kTagListbox = 0x7;
    static constexpr uint32 kTagProgressBar = 0x6;
    static constexpr uint32 kTagRenderTarget = 0x5;
    static constexpr uint32 kTagSlider = 0x4;
    static constexpr uint32 kTagTemplate = 0x3;
    static constexpr uint32 kTagVideoPanel = 0x2;
    static constexpr uint32 kIndexMask = 0x00FFFFFFu;
    static constexpr int32 kChildrenBegin = 1;
    static constexpr int32 kChildrenEnd = 2;

    CGUISerializationContainer();
    virtual ~CGUISerializationContainer();
    CGUISerializationContainer(const CGUISerializationContainer&) = delete;
    CGUISerializationContainer& operator=(const CGUISerializationContainer&) = delete;

    // --- Compile side ----------------------------------------------------------
    // The window's record joins its class's pool (owned by the pool, not by
    // a parent); its reference, 0 for a window of a class without a pool.
    uint32 Add(const CGUIWnd& window);
    // The template record joins the template pool; its index.
    int32 AddTemplate(const CGUIWndTemplate& record);
    // The reference, offset and an opening 1.
    void BeginElement(uint32 reference, int32 offset);
    // Takes back the 1 when no child followed, else closes with a 2.
    void EndElement();
    // Every template record in pool order under its ACCESSID, after the
    // element map's template table was emptied.
    void RegisterTemplates();

    // --- Event data --------------------------------------------------------------
    int32 GetEventDataSize() const { return static_cast<int32>(m_EventData.size()); }
    int32 GetSize() const { return GetEventDataSize(); }
    void WriteBytes(const void* data, int32 length);
    void WriteInt32(int32 value);
    // A 32-bit length, then the bytes.
    void WriteString(const std::string& text);
    // Reading starts at a position (held inside the data).
    void Seek(int32 position);
    // The read position becomes tree word n.
    void SeekEventData(int32 n) { Seek(GetTreeWord(n)); }
    int32 GetReadPosition() const { return m_ReadPosition; }
    int32 GetRemaining() const { return GetEventDataSize() - m_ReadPosition; }
    // Nothing read, and the position kept, when the bytes are not all there.
    bool ReadBytes(void* destination, int32 length);
    bool ReadInt32(int32& value);
    // False, with nothing taken, when the length is negative or passes the end.
    bool ReadString(std::string& text);
    const std::vector<uint8>& GetData() const { return m_EventData; }
    void Truncate(int32 size);

    // --- Tree words and references -------------------------------------------------
    const std::vector<int32>& GetTreeWords() const { return m_TreeWords; }
    // 0 outside the words.
    int32 GetTreeWord(int32 n) const;
    // The loaded window of the reference; null for 0, a template reference,
    // an unknown tag, bits 24 to 27 set or an index past its pool.
    CGUIWnd* ResolveReference(uint32 reference);
    // The reference of a loaded window; 0 when it lies in no pool.
    uint32 GetReference(const CGUIWnd* window) const;
    int32 GetPoolCount(uint32 tag) const;
    CGUIWndTemplate* GetTemplate(int32 index);
    int32 GetTemplateCount() const;

    // --- The cache file --------------------------------------------------------------
    // The whole cache as bytes (pools, tree words, event data, texture sizes).
    std::vector<uint8> Serialize(const GUITextureSizes& textureSizes) const;
    // Whether the file was written whole.
    bool Save(const char* path, const GUITextureSizes& textureSizes) const;
    static bool WriteCacheFile(const char* path, const std::vector<uint8>& bytes);
    // Fills a fresh container from cache bytes after checking all of them:
    // counts against the bytes left, the records, the tree words' grammar
    // (known tags, indices inside their pools, offsets -1 or inside the event
    // data, every 1 closed by a 2) and the texture-size entries. On failure
    // the container stays empty and the error says what was wrong.
    bool Deserialize(const uint8* data, size_t size, GUITextureSizes& textureSizes, std::string& error);
    // The file through the engine's file layer (archives included).
    bool Load(const char* path, GUITextureSizes& textureSizes, std::string& error);
    bool IsEmpty() const;

private:
    void Clear();

    std::unique_ptr<CGUIPool<CGUIWndCircularlyProgressBar>> m_CircularlyProgressBars;
    std::unique_ptr<CGUIPool<CGUIWndBoxLayout>> m_BoxLayouts;
    std::unique_ptr<CGUIPool<CGUIWndButton>> m_Buttons;
    std::unique_ptr<CGUIPool<CGUIWndCardLayout>> m_CardLayouts;
    std::unique_ptr<CGUIPool<CGUIWndComboBox>> m_ComboBoxes;
    std::unique_ptr<CGUIPool<CGUIWndEditfield>> m_Editfields;
    std::unique_ptr<CGUIPool<CGUIWndFrame>> m_Frames;
    std::unique_ptr<CGUIPool<CGUIWndLabel>> m_Labels;
    std::unique_ptr<CGUIPool<CGUIWndListbox>> m_Listboxes;
    std::unique_ptr<CGUIPool<CGUIWndProgressBar>> m_ProgressBars;
    std::unique_ptr<CGUIPool<CGUIWndRenderTarget>> m_RenderTargets;
    std::unique_ptr<CGUIPool<CGUIWndSlider>> m_Sliders;
    std::deque<CGUIWndTemplate> m_Templates;
    bool m_TemplatesRegistered = false;
    std::unique_ptr<CGUIPool<CGUIWndVideoPanel>> m_VideoPanels;
    std::vector<int32> m_TreeWords;
    std::vector<uint8> m_EventData;
    int32 m_ReadPosition = 0;
};
