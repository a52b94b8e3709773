#pragma once
// The rope part of the layer: ropes between two objects (boarding, towing),
// their ends bound to the pooled objects they hang on.

class CALImplementation;

// TODO: least form: the ropes and their attachments come with the issue "The
// world parts of the layer"; nothing is queued, so the steps have nothing to
// move or apply.
class CALRopes
{
public:
    explicit CALRopes(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }
    void SwapQueues() {}
    void ApplyQueuedCommands() {}
    // Binds rope ends to the pooled objects; after the pools' frame step.
    void UpdateAttachments() {}

private:
    CALImplementation* m_Layer;
};
