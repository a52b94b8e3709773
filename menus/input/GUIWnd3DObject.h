#pragma once
// The window of the 3D scene behind the main menu: it reads a small
// configuration naming a scene file and a list of camera positions, glides
// the layer's camera from the previous position to a newly selected one with
// a smooth start and stop, and reads the configuration again when its file
// changes. It draws nothing itself.

#include "engine/base/ZQString.h"
#include "engine/services/FileChangeNotify.h"
#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CALImplementation;

class CGUIWnd3DObject : public CGUIWnd, public CFileChangeNotify
{
public:
    // From x, y, z, at x, y, z, field of view, back clip.
    struct SCameraPosition
    {
        float m_Values[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    };
    static constexpr int32 kZOrder = -10000;
    static constexpr const char* kAccessID = "MAIN_MENU_3D_OBJECT";
    static constexpr int32 kDefaultDuration = 1000;

    explicit CGUIWnd3DObject(CALImplementation* layer);
    ~CGUIWnd3DObject() override;

    bool LoadConfiguration(const char* fileName);
    void SelectCameraPosition(int32 index);
    // No scene from now on; a scene the main control made for this window is released.
    void ResetScene();
    // The scene the main control made from the configuration's scene file.
    void SetSceneID(int32 id) { m_SceneID = id; }
    int32 GetSceneID() const { return m_SceneID; }
    const CZQString& GetSceneFile() const { return m_SceneFile; }
    const std::vector<SCameraPosition>& GetPositions() const { return m_Positions; }
    int32 GetFromIndex() const { return m_From; }
    int32 GetToIndex() const { return m_To; }

    // The blend of a transition e milliseconds in: 0 to 1 along half a sine.
    static float BlendFactor(uint32 elapsed, int32 duration);
    // The camera record between two records at the blend t.
    static SCameraPosition Blend(const SCameraPosition& from, const SCameraPosition& to, float t);

    void DrawContent(const RECT& pixelClip) override { OnDrawFrame(pixelClip); }
    void OnDrawFrame(const RECT& clip);
    // Always notifies, never forces.
    void SetVisible(bool show, bool notify = true, bool force = false) override;
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

private:
    void EnsureScene();
    // The camera as it was before this window first moved it, put back when
    // the window is hidden, so that a game starts with its own camera.
    void SaveCamera();
    void RestoreCamera();

    int32 m_From = 0;
    int32 m_To = 0;
    uint32 m_TransitionStart = 0;
    int32 m_SceneID = -1;
    CALImplementation* m_Layer;
    CZQString m_SceneFile;
    int32 m_Duration = kDefaultDuration;
    std::vector<SCameraPosition> m_Positions;
    bool m_CameraSaved = false;
    float m_SavedEye[3] = {};
    float m_SavedTarget[3] = {};
    float m_SavedFieldOfView = 0.0f;
    float m_SavedBackClip = 0.0f;
};
