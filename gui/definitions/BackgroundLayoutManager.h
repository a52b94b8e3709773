#pragma once
// The background layout manager: hands the windows' background layouts out
// and takes them back. Owned by the GUI core.
//
// TODO: least form (issue "GUI graphics, text layout and animation
// services"): no background layout is read yet; the core only owns the object.
class CBackgroundLayoutManager
{
public:
    virtual ~CBackgroundLayoutManager() = default;
};
