#pragma once
// The camera control: the game's camera on top of the abstraction layer.
//
// TODO: least form for the program start, which hands it the layer; camera
// sequences, presets, field of view and the per-frame step come with the
// abstraction-layer issue.

class CALImplementation;
class CTriggerEngineInterface;

class CCameraControl
{
public:
    CALImplementation* m_AL = nullptr;
    // The running trigger engine, handed over by the main control (not
    // owned); the camera sequences set variables and look objects up through it.
    CTriggerEngineInterface* m_TriggerEngine = nullptr;
};
