#pragma once
// One pool per storable widget class. While compiling, a pool keeps the
// records of the windows added to it; after loading it holds the windows
// themselves by value, side by side in insertion order, made once from the
// records and never moved (the element map and the window tree point at
// them). The index of a window is its position in either form.

#include "gui/core/GUIWndCreateParams.h"
#include "gui/definitions/GUIRecord.h"

#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"

#include <deque>
#include <vector>

// The own settings block of the classes that have one.
inline const CGUIBoxLayoutSetting& GetRecordParams(const CGUIWndBoxLayout& w) { return w.GetBoxSetting(); }
inline const CGUIButtonSetting& GetRecordParams(const CGUIWndButton& w) { return w.GetButtonSetting(); }
inline const CGUIFrameSetting& GetRecordParams(const CGUIWndFrame& w) { return w.GetFrameSetting(); }
inline const CGUILabelSetting& GetRecordParams(const CGUIWndLabel& w) { return w.GetLabelSetting(); }
inline const CGUIComboBoxSetting& GetRecordParams(const CGUIWndComboBox& w) { return w.GetComboSetting(); }
inline const CGUIListboxSetting& GetRecordParams(const CGUIWndListbox& w) { return w.GetListboxSetting(); }
inline const CGUIRenderTargetSetting& GetRecordParams(const CGUIWndRenderTarget& w) { return w.GetTargetSetting(); }
inline const CGUISliderSetting& GetRecordParams(const CGUIWndSlider& w) { return w.GetSliderSetting(); }
inline const CGUIEditfieldSetting& GetRecordParams(const CGUIWndEditfield& w) { return w.GetEditSetting(); }
inline const CGUIProgressBarSetting& GetRecordParams(const CGUIWndProgressBar& w) { return w.GetProgressSetting(); }
// Built from the bar's values and its angles.
inline CGUICircularProgressBarSetting GetRecordParams(const CGUIWndCircularlyProgressBar& w)
{
    return w.GetCircularSetting();
}
inline const CGUIVideoPanelSetting& GetRecordParams(const CGUIWndVideoPanel& w) { return w.GetVideoSetting(); }

// The record of a widget class: the window base's settings, then the class's
// own block; Read fills both for the class's constructor.
template <class T> struct SGUIWidgetRecord
{
    static void Write(CGUIRecordWriter& out, const CGUIWndCreateParams& settings, const T& window)
    {
        WriteRecord(out, settings);
        if constexpr (requires { WriteRecord(out, GetRecordParams(window)); })
            WriteRecord(out, GetRecordParams(window));
    }
    static bool Read(CGUIRecordReader& in, CGUIWndCreateParams& settings, typename T::Params& params)
    {
        ReadRecord(in, settings);
        if constexpr (requires { ReadRecord(in, params); })
            ReadRecord(in, params);
        return in.IsGood();
    }
};

template <class T> class CGUIPool
{
public:
    CGUIPool() = default;
    virtual ~CGUIPool() = default;
    CGUIPool(const CGUIPool&) = delete;
    CGUIPool& operator=(const CGUIPool&) = delete;

    // The size every record of the class has in this build.
    static size_t GetRecordSize()
    {
        static const size_t size = [] {
            std::vector<uint8> bytes;
            CGUIRecordWriter out(bytes);
            WriteRecord(out, CGUIWndCreateParams());
            typename T::Params params{};
            if constexpr (requires { WriteRecord(out, params); })
                WriteRecord(out, params);
            return bytes.size();
        }();
        return size;
    }

    // Compile side: the window's record is appended; the index it got. The
    // stored window no longer belongs to a parent (the pool owns it).
    int32 Add(const T& window)
    {
        CGUIWndCreateParams settings = window.GetSettings();
        settings.m_Flags &= ~CGUIWndCreateParams::kFlagOwnedByParent;
        CGUIRecordWriter out(m_Records);
        SGUIWidgetRecord<T>::Write(out, settings, window);
        return m_RecordCount++;
    }
    int32 GetCount() const { return m_Windows.empty() ? m_RecordCount : static_cast<int32>(m_Windows.size()); }
    const std::vector<uint8>& GetRecords() const { return m_Records; }

    // Whether count records of the block read back whole, each to its size.
    static bool CheckRecords(const uint8* data, size_t count)
    {
        const size_t size = GetRecordSize();
        for (size_t i = 0; i < count; ++i) {
            CGUIWndCreateParams settings;
            typename T::Params params{};
            CGUIRecordReader in(data + i * size, size);
            if (!SGUIWidgetRecord<T>::Read(in, settings, params) || in.GetPosition() != size)
                return false;
        }
        return true;
    }
    // Load side, on records that passed CheckRecords: the windows are made
    // once, in record order, and stay where they are.
    void Load(const uint8* data, size_t count)
    {
        const size_t size = GetRecordSize();
        for (size_t i = 0; i < count; ++i) {
            CGUIWndCreateParams settings;
            typename T::Params params{};
            CGUIRecordReader in(data + i * size, size);
            SGUIWidgetRecord<T>::Read(in, settings, params);
            T& window = m_Windows.emplace_back(settings, params, nullptr);
            window.SetBackground(window.GetSettings().m_Background);
        }
    }
    T* Get(int32 index)
    {
        return index >= 0 && static_cast<size_t>(index) < m_Windows.size() ? &m_Windows[static_cast<size_t>(index)]
                                                                            : nullptr;
    }
    // The position of a loaded window, -1 when it is not in the pool.
    int32 IndexOf(const CGUIWnd* window) const
    {
        for (size_t i = 0; i < m_Windows.size(); ++i) {
            if (static_cast<const CGUIWnd*>(&m_Windows[i]) == window)
                return static_cast<int32>(i);
        }
        return -1;
    }

private:
    std::vector<uint8> m_Records;
    int32 m_RecordCount = 0;
    std::deque<T> m_Windows;
};
