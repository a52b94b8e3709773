/*
 * Drives the layer's camera along positions read from a configuration file. LoadConfiguration
 * fills the positions, SelectCameraPosition notes the two ends and the start time of a glide, and
 * each OnDrawFrame works out the blend for the current time and writes it to the camera. Nothing
 * moves until SetSceneID has given an id of 0 or more and at least one position is loaded. The
 * camera's earlier state is saved before the first write and put back on hiding or destruction.
 */
#include "menus/input/GUIWnd3DObject.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/ALRenderObjectWriter.h"
#include "engine/base/ConfigDoc.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUIWndCreateParams.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The order is that of SCameraPosition::m_Values, and OnDrawFrame picks values by index: 0 to 2
// eye, 3 to 5 target, 6 field of view, 7 back clip. A change of order must be made in both places.
const char* const kValuePaths[8] = {"From/x", "From/y", "From/z", "At/x", "At/y", "At/z", "FOV", "Backclip"};

CGUIWndCreateParams DefaultParams()
{
    CGUIWndCreateParams params;
    params.m_Flags = 1;
    // Named so that a visibility change from outside the GUI thread, which
    // the GUI core queues by name, reaches it.
    params.SetAccessID(CGUIWnd3DObject::kAccessID);
    return params;
}
} // namespace

CGUIWnd3DObject::CGUIWnd3DObject(CALImplementation* layer) : CGUIWnd(DefaultParams(), 0, true, nullptr), m_Layer(layer)
{
    SetZOrder(kZOrder, false);
}

// Covers a window destroyed while still shown, which SetVisible has not had the chance to restore.
CGUIWnd3DObject::~CGUIWnd3DObject()
{
    RestoreCamera();
    ResetScene();
}

// The old positions go first, so after a failed load the list is empty and OnDrawFrame leaves the
// camera alone. The selected indices are kept across a reload.
bool CGUIWnd3DObject::LoadConfiguration(const char* fileName)
{
    m_Positions.clear();
    m_Duration = kDefaultDuration;
    if (fileName == nullptr)
        return false;
    CConfigDocTemplate doc;
    if (!doc.Load(CConfigDocTemplate::FileNodeName(fileName).c_str(), 0, true))
        return false;
    m_SceneFile = doc.GetNodeText("Config/OCFFile");
    if (CConfigNode* list = doc.FindNode("Config/CameraPositions"))
        doc.GoToFirstChild(list);
    else
        doc.GoToFirstChild();
    for (CConfigNode* child = doc.GetCurrentNode(); child != nullptr; child = doc.GoToNextSibling()) {
        SCameraPosition position;
        for (int32 value = 0; value < 8; ++value)
            position.m_Values[value] = doc.GetNodeFloat(kValuePaths[value]);
        m_Positions.push_back(position);
        // Puts the walk back on this child, so that the step to the next sibling starts from it
        // whatever the value reads did to the current node.
        doc.SetCurrentNode(child);
    }
    AddFile(fileName, true, CFileChangeManager::kSyncStepUserValue);
    EnsureScene();
    return true;
}

void CGUIWnd3DObject::OnFileChanged(const CZQString& fileName, int32 /*userValue*/)
{
    LoadConfiguration(fileName.GetString());
}

// Selecting the current target again is ignored, so repeated calls don't restart a running glide.
void CGUIWnd3DObject::SelectCameraPosition(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(m_Positions.size()) || index == m_To)
        return;
    m_From = m_To;
    m_To = index;
    m_TransitionStart = Platform::GetTickCount();
}

// The id returns to -1, so a second call, such as the destructor's, destroys nothing twice.
void CGUIWnd3DObject::ResetScene()
{
    if (m_SceneID >= 0 && m_Layer != nullptr)
        if (CALRenderObjectWriter* writer = m_Layer->GetRenderObjectWriter())
            writer->DestroyNamed(m_SceneID);
    m_SceneID = -1;
}

void CGUIWnd3DObject::EnsureScene()
{
    // The main control makes the scene; until then the footprint is noted.
    if (m_SceneID == -1)
        CMemoryLog::Instance().LogFootprint("before loading main menu mesh", false);
}

// For a duration of 1000, elapsed times of 0, 250, 500 and 1000 give about 0, 0.15, 0.5 and 1. The
// elapsed time is capped at the duration, since the sine would otherwise swing back towards 0. A
// duration of 0 or below gives 1 at once and avoids the division.
float CGUIWnd3DObject::BlendFactor(uint32 elapsed, int32 duration)
{
    if (duration <= 0)
        return 1.0f;
    const float e = static_cast<float>(std::min<uint32>(elapsed, static_cast<uint32>(duration)));
    const float pi = std::numbers::pi_v<float>;
    return (std::sin(e / static_cast<float>(duration) * pi - pi / 2.0f) + 1.0f) / 2.0f;
}

CGUIWnd3DObject::SCameraPosition CGUIWnd3DObject::Blend(const SCameraPosition& from, const SCameraPosition& to, float t)
{
    SCameraPosition blended;
    for (int32 value = 0; value < 8; ++value)
        blended.m_Values[value] = from.m_Values[value] + (to.m_Values[value] - from.m_Values[value]) * t;
    return blended;
}

void CGUIWnd3DObject::OnDrawFrame(const RECT& /*clip*/)
{
    EnsureScene();
    if (m_SceneID < 0 || m_Positions.empty())
        return;
    const uint32 now = Platform::GetTickCount();
    // A start of 0 means that no position has been selected yet, so the target is shown without a
    // glide. The unsigned subtraction stays right when the tick counter wraps.
    const float t = m_TransitionStart == 0 ? 1.0f : BlendFactor(now - m_TransitionStart, m_Duration);
    // A reload can leave fewer positions than the stored indices expect. With two positions left,
    // an index of 4 is drawn as 1.
    const size_t last = m_Positions.size() - 1;
    const SCameraPosition shown = Blend(m_Positions[std::min<size_t>(static_cast<size_t>(m_From), last)],
                                        m_Positions[std::min<size_t>(static_cast<size_t>(m_To), last)], t);
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_Layer);
    if (camera == nullptr)
        return;
    // Must come before the setters below, or the window's own values would be saved as the earlier
    // state. On later frames it returns at once.
    SaveCamera();
    camera->SetEyeAndTarget(&shown.m_Values[0], &shown.m_Values[3], 0);
    camera->SetFieldOfView(shown.m_Values[6], 0);
    camera->SetBackClip(shown.m_Values[7], 0);
    m_Layer->SetGameTime(static_cast<int32>(now));
}

// Hiding also clears the saved mark, so the next frame drawn after showing the window again saves
// the camera afresh.
void CGUIWnd3DObject::SetVisible(bool show, bool /*notify*/, bool /*force*/)
{
    if (!show)
        RestoreCamera();
    CGUIWnd::SetVisible(show, true, false);
}

void CGUIWnd3DObject::SaveCamera()
{
    const CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_Layer);
    if (m_CameraSaved || camera == nullptr)
        return;
    camera->GetEye(m_SavedEye);
    camera->GetTarget(m_SavedTarget);
    m_SavedFieldOfView = camera->GetFieldOfViewPreset(0);
    m_SavedBackClip = camera->GetBackClipPreset(0);
    m_CameraSaved = true;
}

// Without a camera the mark stays set, so a later call can still put the saved values back.
void CGUIWnd3DObject::RestoreCamera()
{
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_Layer);
    if (!m_CameraSaved || camera == nullptr)
        return;
    camera->Restore(m_SavedEye, m_SavedTarget);
    camera->SetFieldOfView(m_SavedFieldOfView, 0);
    camera->SetBackClip(m_SavedBackClip, 0);
    m_CameraSaved = false;
}
