#pragma once
// Searches over the content attributes the service defines: a query holds
// criteria for the parameters of its definition, at most one sort order and
// the fields the answer is to carry.
#include "Modules/Core/Src/Generic/Any.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "Modules/Zabrel/Src/Generic/FieldDefinition.h"

#include <list>
#include <map>
#include <vector>

namespace Ov {
namespace Zabrel {

// Built once by the configuration loader and never changed afterwards.
class QueryDefinition : public SharedPointable {
public:
    explicit QueryDefinition(uint32 queryID) : m_queryID(queryID) {}
    uint32 getQueryID() const { return m_queryID; }
    void addParameter(SharedPointer<FieldDefinition> field) { m_parameters[field->getAttributeID()] = field; }
    // By parameter (field) id, in ascending order.
    const FieldDefinitionMap& getParameters() const { return m_parameters; }

private:
    uint32 m_queryID;
    FieldDefinitionMap m_parameters;
};

class Query : public SharedPointable {
public:
    // False (with an ERROR line) for a parameter outside the definition or a value of another type.
    virtual bool setParameter(uint32 parameterID, const Any& value, uint32 op) = 0;
    // Stops at the first refused value.
    virtual bool setParameterValues(uint32 parameterID, const std::vector<Any>& values, uint32 op) = 0;
    // Only one field may sort; the same field again replaces its direction and index.
    virtual bool setSortOrder(uint32 parameterID, uint32 ascending, uint8 orderByIndex) = 0;
    virtual bool addResultField(uint32 fieldID) = 0;
};

class QueryInternal : public Query {
public:
    struct Criterion {
        Any value;
        uint32 op;
    };
    struct SortCriterion {
        uint32 fieldID;
        uint32 ascending;
        uint8 orderByIndex;
    };

    explicit QueryInternal(SharedPointer<QueryDefinition> definition) : m_definition(definition) {}

    bool setParameter(uint32 parameterID, const Any& value, uint32 op) override;
    bool setParameterValues(uint32 parameterID, const std::vector<Any>& values, uint32 op) override;
    bool setSortOrder(uint32 parameterID, uint32 ascending, uint8 orderByIndex) override;
    bool addResultField(uint32 fieldID) override;

    SharedPointer<QueryDefinition> getDefinition() const { return m_definition; }
    const std::map<uint32, std::list<Criterion>>& getParameterValues() const { return m_parameterValues; }
    const std::list<SortCriterion>& getSortCriteria() const { return m_sortCriteria; }
    const std::list<uint32>& getResultFields() const { return m_resultFields; }

private:
    SharedPointer<QueryDefinition> m_definition;
    std::map<uint32, std::list<Criterion>> m_parameterValues;
    std::list<SortCriterion> m_sortCriteria;
    std::list<uint32> m_resultFields;
};

} // namespace Zabrel
} // namespace Ov
