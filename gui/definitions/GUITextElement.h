#pragma once
// The part of a widget that holds and shows one text; the GUI core lays the
// queued ones out once a frame.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of
// every dialog"): no text is held, so Process lays nothing out.

class CGUITextElement
{
public:
    virtual ~CGUITextElement() = default;
    // Lays the text out; false when nothing was laid out.
    virtual bool Process(bool /*force*/) { return false; }
};
