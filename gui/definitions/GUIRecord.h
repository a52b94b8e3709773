#pragma once
// The records of the compiled definition cache: each storable widget class
// writes its persistent members field by field with fixed widths (32-bit
// little-endian words, floats as their IEEE bits, character fields at their
// sizes with the bytes after the terminator zeroed), so the bytes of a record
// depend on the values alone and a class's record has one size in a build.
// Members that own memory or only cache derived values are never written;
// the load step makes them afresh.

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

class CGUIToolTipSetting;
class CGUIWndCreateParams;
class CGUITextSetting;
struct CGUIBoxLayoutSetting;
struct CGUIButtonSetting;
struct CGUIFrameSetting;
struct CGUILabelSetting;
struct CGUIListboxSetting;
struct CGUIComboBoxSetting;
struct CGUISliderSetting;
struct CGUIProgressBarSetting;
struct CGUIVideoPanelSetting;
struct CGUICircularProgressBarSetting;
struct CGUIRenderTargetSetting;
struct CGUIEditfieldSetting;

class CGUIRecordWriter
{
public:
    explicit CGUIRecordWriter(std::vector<uint8>& out) : m_Out(out) {}
    void Word(uint32 value);
    void Int(int32 value) { Word(static_cast<uint32>(value)); }
    void Flag(bool value) { Word(value ? 1u : 0u); }
    // A byte or half-word member, stored as a word.
    template <class T> void Small(T value) { Word(static_cast<uint32>(value)); }
    void Float(float value);
    // size bytes: the text up to its terminator, zeros after it.
    void Chars(const char* field, size_t size);
    void Bytes(const uint8* data, size_t size);

private:
    std::vector<uint8>& m_Out;
};

// Reads a record from a bounded block; once a read would pass the end every
// further read fails and leaves its target as it was.
class CGUIRecordReader
{
public:
    CGUIRecordReader(const uint8* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Word(uint32& value);
    bool Int(int32& value);
    bool Float(float& value);
    // A stored word other than 0 or 1 is damage: the read fails.
    bool Flag(bool& value);
    template <class T> bool Small(T& value)
    {
        uint32 word = 0;
        if (!Word(word))
            return false;
        value = static_cast<T>(word);
        return true;
    }
    // The field's bytes; its last byte is always made a terminator.
    bool Chars(char* field, size_t size);
    bool Bytes(uint8* data, size_t size);
    bool IsGood() const { return m_Good; }
    size_t GetPosition() const { return m_Position; }

private:
    const uint8* Take(size_t count);

    const uint8* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Good = true;
};

// The persistent part of each record. The window base's settings lose the
// tool tip's text format (made with its defaults when loading).
void WriteRecord(CGUIRecordWriter& out, const CGUIToolTipSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIToolTipSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIWndCreateParams& settings);
bool ReadRecord(CGUIRecordReader& in, CGUIWndCreateParams& settings);
void WriteRecord(CGUIRecordWriter& out, const CGUITextSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUITextSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIBoxLayoutSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIBoxLayoutSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIButtonSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIButtonSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIFrameSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIFrameSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUILabelSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUILabelSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIListboxSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIListboxSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIComboBoxSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIComboBoxSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUISliderSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUISliderSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIRenderTargetSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIRenderTargetSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIProgressBarSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIProgressBarSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUICircularProgressBarSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUICircularProgressBarSetting& setting);
void WriteRecord(CGUIRecordWriter& out, const CGUIVideoPanelSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIVideoPanelSetting& setting);
// The edit field's settings block as its 228 bytes in little-endian order,
// the bytes between its members zeroed.
void WriteRecord(CGUIRecordWriter& out, const CGUIEditfieldSetting& setting);
bool ReadRecord(CGUIRecordReader& in, CGUIEditfieldSetting& setting);
