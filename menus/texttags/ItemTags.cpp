// Item and object-effect tags: the item is the feature definition of the
// text format's context GUID.

#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

using namespace TextTags;

ETagResult TextTags::ExpandItemTag(STagCall& call)
{
    switch (call.m_Id) {
    case TAG_PRODUCT_OR_ITEM_NAME:
        if (TagContext::GUID(call.m_Format) > 0)
            call.Insert(Text(TagContext::GUID(call.m_Format)));
        return kTagTrue;
    default:
        // TODO: the item tool tips, effects, durations and "ItemTooltipConfig"
        // words wait for the item definitions' tool-tip data (issue 45 and the
        // GUI balancing's "ItemTooltipConfig"); they insert nothing.
        return kTagNotMine;
    }
}
