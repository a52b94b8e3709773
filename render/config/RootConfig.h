#pragma once
// The root of an object's configuration tree: it updates and draws the
// object from its state record.
//
// TODO: least form (configuration node base and root): only the drawing call
// the object batch makes, which draws nothing yet; the node tree, the root
// data, sequences and properties are missing.

namespace RENDERENGINE
{
struct SStateRecord;
}

class CRootConfig
{
public:
    virtual ~CRootConfig() = default;
    virtual void Render(const RENDERENGINE::SStateRecord& state) { (void)state; }
};
