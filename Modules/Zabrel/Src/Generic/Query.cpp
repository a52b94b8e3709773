#include "Modules/Zabrel/Src/Generic/Query.h"

#include "Modules/Core/Src/Generic/Logger.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/Query";

} // namespace

bool QueryInternal::setParameter(uint32 parameterID, const Any& value, uint32 op)
{
    const FieldDefinitionMap& parameters = m_definition->getParameters();
    const auto found = parameters.find(parameterID);
    if (found == parameters.end()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::QueryInternal::setParameter",
               "ParameterID=0x%08X is not configured for QueryID=0x%X", parameterID, m_definition->getQueryID());
        return false;
    }
    if (value.getType() != found->second->getValueType()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::QueryInternal::setParameter",
               "ParameterID=0x%08X value type is %d, was expecting %d", parameterID, int32(value.getType()),
               int32(found->second->getValueType()));
        return false;
    }
    m_parameterValues[parameterID].push_back({value, op});
    return true;
}

bool QueryInternal::setParameterValues(uint32 parameterID, const std::vector<Any>& values, uint32 op)
{
    for (const Any& value : values)
        if (!setParameter(parameterID, value, op))
            return false;
    return true;
}

bool QueryInternal::setSortOrder(uint32 parameterID, uint32 ascending, uint8 orderByIndex)
{
    const FieldDefinitionMap& parameters = m_definition->getParameters();
    if (parameters.find(parameterID) == parameters.end()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::QueryInternal::setSortOrder",
               "ParameterID=0x%08X is not configured for this query (ID=0x%X)", parameterID,
               m_definition->getQueryID());
        return false;
    }
    if (m_sortCriteria.empty()) {
        m_sortCriteria.push_back({parameterID, ascending, orderByIndex});
        return true;
    }
    SortCriterion& only = m_sortCriteria.front();
    if (only.fieldID != parameterID) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::QueryInternal::setSortOrder", "Allow only a single sorting parameter");
        return false;
    }
    only.ascending = ascending;
    only.orderByIndex = orderByIndex;
    return true;
}

bool QueryInternal::addResultField(uint32 fieldID)
{
    m_resultFields.push_back(fieldID);
    return true;
}

} // namespace Zabrel
} // namespace Ov
