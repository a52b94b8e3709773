#include "Modules/Zabrel/Src/Generic/SearchRequest.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/Account.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPText.h"
#include "Modules/Zabrel/Src/Generic/ValueText.h"
#include "Modules/Zabrel/Src/Generic/ZabrelInfo.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/SearchRequest";

const char16_t* const s_arrayNamespace = u"http://schemas.microsoft.com/2003/10/Serialization/Arrays";

// The operator whose values travel as one list: 'a','b','c'.
constexpr uint32 kListOperator = 8;

void appendCriterion(Pivra::PivraWideString& out, uint32 fieldID, uint32 op, const Pivra::PivraWideString& value)
{
    out.Append(formatWideString(u"<a:SearchCriteria><a:FieldID>%d</a:FieldID><a:Operator>%d</a:Operator><a:Value>",
                                int32(fieldID), int32(op)));
    out.Append(value);
    out.Append(u"</a:Value></a:SearchCriteria>");
}

void appendCriteria(Pivra::PivraWideString& out, const QueryInternal& query)
{
    out.Append(u"<a:SearchCriterias>");
    const auto& values = query.getParameterValues();
    for (const auto& parameter : query.getDefinition()->getParameters()) {
        const uint32 id = parameter.first;
        const auto found = values.find(id);
        if (found == values.end()) {
            OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SearchRequest::SearchRequest", "Parameter[id:0x%X] not set in query",
                   id);
            continue;
        }
        Pivra::PivraWideString list;
        for (const QueryInternal::Criterion& criterion : found->second) {
            Pivra::PivraWideString valueText;
            AnyToWString(criterion.value, valueText);
            escapeXml(valueText);
            if (criterion.op != kListOperator) {
                appendCriterion(out, id, criterion.op, valueText);
                continue;
            }
            list.Append(list.IsEmpty() ? u"'" : u",'");
            list.Append(valueText);
            list.Append(u"'");
        }
        if (!list.IsEmpty())
            appendCriterion(out, id, kListOperator, list);
    }
    out.Append(u"</a:SearchCriterias>");
}

void openRequestInfo(Pivra::PivraWideString& out, const ZabrelInfo& info)
{
    openElementWithNamespace(out, u"ZabrelRequestInfo", u"xmlns:a", schemaNamespace());
    appendElement(out, u"a:OrvikGameID", utf8ToWideString(info.getGameID()));
}

} // namespace

SearchRequest::SearchRequest(UserInfo& user, const ZabrelInfo& info, const SearchArguments& search)
{
    Pivra::PivraWideString& out = m_envelope.getText();
    openEnvelope(out, u"Search");
    const uint32 ipn = appendUserBlock(out, user, info);
    if (ipn != 0)
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SearchRequest::SearchRequest", "SearchRequest, Using IPN = %u", ipn);
    openRequestInfo(out, info);
    appendAnyElement(out, u"a:PlatformID", info.getPlatformID());
    closeElement(out, u"ZabrelRequestInfo");

    const QueryInternal& query = *search.query;
    const bool withFields = !query.getResultFields().empty();
    out.Append(u"<SearchInfo xmlns:a=\"");
    out.Append(schemaNamespace());
    out.Append(u"\"");
    if (withFields) {
        out.Append(u" xmlns:arr=\"");
        out.Append(s_arrayNamespace);
        out.Append(u"\"");
    }
    out.Append(u">");
    out.Append(formatWideString(u"<a:MaxResult>%u</a:MaxResult>", search.maxResult));
    out.Append(formatWideString(u"<a:QueryID>%u</a:QueryID>", query.getDefinition()->getQueryID()));
    if (withFields) {
        out.Append(u"<a:ResultFields>");
        for (uint32 field : query.getResultFields())
            out.Append(formatWideString(u"<arr:int>%d</arr:int>", int32(field)));
        out.Append(u"</a:ResultFields>");
    }
    appendCriteria(out, query);
    if (!query.getSortCriteria().empty()) {
        out.Append(u"<a:SortCriterias>");
        for (const QueryInternal::SortCriterion& sort : query.getSortCriteria()) {
            out.Append(formatWideString(u"<a:SortCriteria><a:FieldID>%d</a:FieldID><a:OrderByIndex>%d</a:OrderByIndex>",
                                        int32(sort.fieldID), int32(sort.orderByIndex)));
            appendRawElement(out, u"a:SortDirection", Pivra::PivraWideString(sort.ascending != 0 ? u"ASC" : u"DESC"));
            out.Append(u"</a:SortCriteria>");
        }
        out.Append(u"</a:SortCriterias>");
    }
    out.Append(formatWideString(u"<a:StartIndex>%u</a:StartIndex>", search.startIndex));
    out.Append(u"</SearchInfo>");
    closeEnvelope(out, u"Search");
}

GetConfigurationRequest::GetConfigurationRequest(const Pivra::PivraWideString& gameID)
{
    Pivra::PivraWideString& out = m_envelope.getText();
    openPrefixedEnvelope(out, false);
    out.Append(u"<a:GetFieldsDefinitions>");
    appendRawElement(out, u"a:OrvikGameID", gameID);
    out.Append(u"</a:GetFieldsDefinitions></s:Body></s:Envelope>");
}

GetSlotInfoByGameRequest::GetSlotInfoByGameRequest(UserInfo& user, const ZabrelInfo& info)
{
    Pivra::PivraWideString& out = m_envelope.getText();
    openEnvelope(out, u"GetSlotInfoByGame");
    appendUserBlock(out, user, info);
    openRequestInfo(out, info);
    int32 platformID = 0;
    info.getPlatformID().getInt32(platformID);
    out.Append(formatWideString(u"<a:PlatformID>%d</a:PlatformID>", platformID));
    closeElement(out, u"ZabrelRequestInfo");
    closeEnvelope(out, u"GetSlotInfoByGame");
}

} // namespace Zabrel
} // namespace Ov
