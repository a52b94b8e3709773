#pragma once
// A frame: the container window of dialogs and panels, with a title, edges
// that follow the screen's margins, RETURN and ESCAPE as "OnAccept" and
// "OnCancel", and an optional modal or pop-up background behind it.

#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/widgets/GUITextElement.h"

class CConfigDocTemplate;

// How each edge follows the screen: 0 by half the margin, 2 by the whole, 1 fixed.
struct CGUIFrameSetting
{
    int32 m_LeftAlignment = 0;
    int32 m_RightAlignment = 0;
    int32 m_TopAlignment = 0;
    int32 m_BottomAlignment = 0;
    CGUITextSetting m_TitleTextSetting;
};

class CGUIWndFrame : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 11;
    using Params = CGUIFrameSetting;
    static constexpr int32 kNotifyCancel = 382;
    // The input-suppression bit of a shown modal or pop-up frame.
    static constexpr uint32 kSuppressModal = 4;

    CGUIWndFrame(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndFrame(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndFrame(CConfigDocTemplate& doc);
    ~CGUIWndFrame() override;

    const CGUIFrameSetting& GetFrameSetting() const { return m_Setting; }
    void SetAlignments(int32 left, int32 right, int32 top, int32 bottom);

    void RefreshText() override;
    bool OnCreate() override;
    bool OnNotification(const int32* block) override;
    void DrawContent(const RECT& pixelClip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;
    bool IsVisible(bool inTree = false) const override;
    void SetVisible(bool show, bool notify = true, bool force = false) override;
    bool OnKey(const CKeyDef& key) override;
    // The drawn rectangle's edges follow the screen's margins by alignment.
    SGUIRectF GetRectRaw(bool extent) override;

    // The modal background or pop-up companion, made on first use for a
    // frame with the modal or pop-up bit; null otherwise.
    CGUIWnd* GetModalBackground();
    void SetModal(bool on);
    void SetPopup(bool on);
    void SetModalState(bool on);
    // Hides the other windows of the frame's group.
    void HideGroupSiblings();

private:
    // The background or companion of the frame's bit, holding the frame.
    void CreateModalBackground();

    CGUIFrameSetting m_Setting;
    CGUITextElement m_Title;
    CGUIWnd* m_ModalBackground = nullptr;
};
