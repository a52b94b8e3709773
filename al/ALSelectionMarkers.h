#pragma once
// The selection marker part of the layer: the rings and tile rectangles
// under selected objects. The game queues, the main thread applies.

class CALImplementation;

// TODO: least form: the marker styles, objects and tile rectangles come with
// the issue "What the GUI and the player's marks draw through the layer";
// nothing is queued, so the steps have nothing to move or apply.
class CALSelectionMarkers
{
public:
    explicit CALSelectionMarkers(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }
    // After a game tick: what the game queued goes to the applying side.
    void SwapQueues() {}
    // Per screen frame.
    void ApplyQueuedCommands() {}
    // The final release after the game's shut-down.
    void Reset() {}

private:
    CALImplementation* m_Layer;
};
