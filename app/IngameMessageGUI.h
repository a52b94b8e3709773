#pragma once
// The floating messages' window tree in the running game: labels made from
// the bundled template inside the in-game messages frame, placed over the
// world through the game camera.

#include "Game/IngameMessageFrame.h"

#include <set>
#include <string>

class CALImplementation;
class CGUIWndLabel;

class CIngameMessageGUI : public IIngameMessageGUI
{
public:
    explicit CIngameMessageGUI(CALImplementation* layer) : m_Layer(layer) {}

    bool CreateLabel(const char* templateName, const std::string& name) override;
    bool IsLabelTextEmpty(const std::string& name) override;
    void SetLabelText(const std::string& name, int32 textGUID, const CZQStringW& text) override;
    void SetLabelFormatValue(const std::string& name, int32 value) override;
    void GetLabelSize(const std::string& name, int32& width, int32& height) override;
    void SetLabelRect(const std::string& name, const RECT& rect) override;
    void ShowFrameWindow(const char* frameName) override;
    void SetLabelVisible(const std::string& name, bool visible) override;
    void FinishLabelSequences(const std::string& name) override;
    bool WorldToGUI(const float position[3], int32& x, int32& y) override;

private:
    static CGUIWndLabel* Label(const std::string& name);

    CALImplementation* m_Layer;
    // Labels shown in the running update, not yet looked at again.
    std::set<std::string> m_JustShown;
};
