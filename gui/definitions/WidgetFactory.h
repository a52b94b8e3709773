#pragma once
// Windows from definition nodes: the node's name selects the window class,
// its child widget nodes become child windows in document order, and any
// other node (keys, sub-nodes, unknown names) makes no window.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CConfigDocTemplate;
class CGUIWnd;

// The widget type number of a widget node name (compared exactly); -1 for
// any other name, "TEMPLATE" included.
int32 GetWidgetTypeOfNodeName(const std::string& name);

// The window of the document's current node alone (its child nodes make no
// window); null when the node is no widget kind.
CGUIWnd* CreateSingleWindowFromNode(CConfigDocTemplate& doc);

// The window of the document's current node with its child windows, added
// to the parent when one is given (a modal or pop-up frame through its
// modal background); null when the node is no widget kind. The current node
// is the same afterwards.
CGUIWnd* CreateWindowFromNode(CConfigDocTemplate& doc, CGUIWnd* parent);

// Every widget node directly below the document's current node, in order.
std::vector<CGUIWnd*> CreateWindowsFromNodes(CConfigDocTemplate& doc, CGUIWnd* parent);
