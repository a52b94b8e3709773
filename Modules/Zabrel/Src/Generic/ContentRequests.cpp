#include "Modules/Zabrel/Src/Generic/ContentRequests.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/ContentFields.h"
#include "Modules/Zabrel/Src/Generic/Account.h"
#include "Modules/Zabrel/Src/Generic/Base64.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPText.h"
#include "Modules/Zabrel/Src/Generic/ValueText.h"
#include "Modules/Zabrel/Src/Generic/ZabrelInfo.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/ContentRequests";

// <ZabrelRequestInfo xmlns:a="schema"><a:ContentID>..</a:ContentID></ZabrelRequestInfo>
void appendContentIDInfo(Pivra::PivraWideString& out, const ZabrelInfo& info)
{
    openElementWithNamespace(out, u"ZabrelRequestInfo", u"xmlns:a", schemaNamespace());
    appendAnyElement(out, u"a:ContentID", info.getContentID());
    closeElement(out, u"ZabrelRequestInfo");
}

// The body of the calls that name one content record: user block and content id.
void writeContentIDCall(Pivra::PivraWideString& out, const char16_t* body, UserInfo& user, const ZabrelInfo& info)
{
    openEnvelope(out, body);
    appendUserBlock(out, user, info);
    appendContentIDInfo(out, info);
    closeEnvelope(out, body);
}

// A value's text for the service: byte buffers as Base64, the rest as AnyToWString.
Pivra::PivraWideString valueText(const Any& value)
{
    Pivra::PivraWideString text;
    ByteBuffer bytes;
    if (value.getType() == Any::TYPE_BYTE_BUFFER && value.getByteBuffer(bytes))
        text = utf8ToWideString(encodeBase64(bytes.getData(), bytes.getSize()));
    else
        AnyToWString(value, text);
    return text;
}

const Any* attribute(const ContentRecordFields& record, uint32 id)
{
    const auto found = record.attributes.find(id);
    return found == record.attributes.end() ? nullptr : &found->second;
}

// The game's own fields: configured, not common, not one of those written by name.
bool isGameField(const ContentRecordFields& record, uint32 id)
{
    if (id == kContentIDField || id == kTitleField || id == kDescriptionField)
        return false;
    const auto field = record.fieldDefinitions.find(id);
    return field != record.fieldDefinitions.end() && field->second && !field->second->isCommon();
}

void appendAdditionalData(Pivra::PivraWideString& out, uint32 id, const Any& value)
{
    out.Append(formatWideString(u"<a:AdditionalData><a:FieldID>%d</a:FieldID>", int32(id)));
    appendElement(out, u"a:Value", valueText(value));
    out.Append(u"</a:AdditionalData>");
}

// Title or description when it is set and its text not empty.
void appendNamedText(Pivra::PivraWideString& out, const char16_t* name, const ContentRecordFields& record, uint32 id)
{
    const Any* value = attribute(record, id);
    if (value == nullptr)
        return;
    const Pivra::PivraWideString text = valueText(*value);
    if (!text.IsEmpty())
        appendElement(out, name, text);
}

} // namespace

NewContentIDRequest::NewContentIDRequest(UserInfo& user, const ZabrelInfo& info)
{
    Pivra::PivraWideString& out = m_envelope.getText();
    openEnvelope(out, u"NewContentID");
    appendUserBlock(out, user, info);
    openElementWithNamespace(out, u"ZabrelRequestInfo", u"xmlns:a", schemaNamespace());
    appendElement(out, u"a:OrvikGameID", utf8ToWideString(info.getGameID()));
    appendAnyElement(out, u"a:ContentTypeID", info.getContentTypeID());
    appendAnyElement(out, u"a:PlatformID", info.getPlatformID());
    closeElement(out, u"ZabrelRequestInfo");
    closeEnvelope(out, u"NewContentID");
}

ContentDeleteRequest::ContentDeleteRequest(UserInfo& user, const ZabrelInfo& info)
{
    writeContentIDCall(m_envelope.getText(), u"DeleteContent", user, info);
}

GetContentDetailsRequest::GetContentDetailsRequest(UserInfo& user, const ZabrelInfo& info)
{
    writeContentIDCall(m_envelope.getText(), u"GetContentDetails", user, info);
}

SaveContentComplete::SaveContentComplete(UserInfo& user, const ZabrelInfo& info, const TransferSignature& signature)
{
    Pivra::PivraWideString& out = m_envelope.getText();
    openPrefixedEnvelope(out, true);
    out.Append(u"<a:SaveContentComplete><a:UserInfo>");
    appendIpnElement(out, u"b:IPN", user, info);
    appendElement(out, u"b:UserToken", user.getUserToken());
    out.Append(u"</a:UserInfo><a:ZabrelRequestInfo>");
    appendAnyElement(out, u"b:ContentID", info.getContentID());
    out.Append(u"</a:ZabrelRequestInfo><a:ContentTransferSignature>");
    out.Append(formatWideString(u"<b:SignatureTypeID>%u</b:SignatureTypeID>", signature.type));
    appendElement(out, u"b:SignatureValue", signature.value);
    out.Append(u"</a:ContentTransferSignature></a:SaveContentComplete></s:Body></s:Envelope>");
}

RateRequest::RateRequest(UserInfo& user, const ZabrelInfo& info, const Rating& rating)
{
    Pivra::PivraWideString& out = m_envelope.getText();
    openEnvelope(out, u"Rate");
    appendUserBlock(out, user, info);
    appendContentIDInfo(out, info);
    openElementWithNamespace(out, u"RatingInfo", u"xmlns:a", schemaNamespace());
    Pivra::PivraWideString type;
    if (rating.kind == 0)
        type = u"User";
    else if (rating.kind == 1)
        type = u"Inappropriate";
    else
        OV_ASSERT_TEXT(false, "false");
    appendRawElement(out, u"a:RatingType", type);
    out.Append(formatWideString(u"<a:Value>%d</a:Value>", rating.value));
    closeElement(out, u"RatingInfo");
    closeEnvelope(out, u"Rate");
}

UpdateContentRequest::UpdateContentRequest(UserInfo& user, const ZabrelInfo& info, const ContentRecordFields& record)
{
    Pivra::PivraWideString& out = m_envelope.getText();
    openEnvelope(out, u"UpdateContent");
    appendUserBlock(out, user, info);
    appendContentIDInfo(out, info);
    openElementWithNamespace(out, u"Content", u"xmlns:a", schemaNamespace());
    if (record.changedIDs.count(kTitleField) != 0)
        appendNamedText(out, u"a:Title", record, kTitleField);
    if (record.changedIDs.count(kDescriptionField) != 0)
        appendNamedText(out, u"a:Description", record, kDescriptionField);
    out.Append(u"<a:AdditionalDatas>");
    for (uint32 id : record.changedIDs) {
        const Any* value = attribute(record, id);
        if (value != nullptr && isGameField(record, id))
            appendAdditionalData(out, id, *value);
    }
    out.Append(u"</a:AdditionalDatas>");
    closeElement(out, u"Content");
    closeEnvelope(out, u"UpdateContent");
}

// The description travels in the header; the body's include names the
// binary part by the content id ("cid:<content id>").
ContentUploadRequest::ContentUploadRequest(UserInfo& user, const ZabrelInfo& info, const ContentRecordFields& record)
{
    Pivra::PivraWideString contentID;
    if (const Any* id = attribute(record, kContentIDField))
        contentID = valueText(*id);
    escapeXml(contentID);

    Pivra::PivraWideString& out = m_envelope.getText();
    out.Append(u"<s:Envelope xmlns:s=\"");
    out.Append(kEnvelopeNamespace);
    out.Append(u"\"><s:Header>");
    openElementWithNamespace(out, u"ContentDescription", u"xmlns", wideServiceNamespace());
    openElementWithNamespace(out, u"Content", u"xmlns:a", schemaNamespace());
    out.Append(u"<a:AdditionalDatas>");
    for (const auto& entry : record.attributes)
        if (isGameField(record, entry.first))
            appendAdditionalData(out, entry.first, entry.second);
    out.Append(u"</a:AdditionalDatas>");
    appendNamedText(out, u"a:Description", record, kDescriptionField);
    appendRawElement(out, u"a:ContentID", contentID);
    appendNamedText(out, u"a:Title", record, kTitleField);
    closeElement(out, u"Content");
    closeElement(out, u"ContentDescription");

    openElementWithNamespace(out, u"ZabrelRequestInfo", u"xmlns:a", schemaNamespace());
    appendElement(out, u"a:OrvikGameID", utf8ToWideString(info.getGameID()));
    appendAnyElement(out, u"a:ContentTypeID", info.getContentTypeID());
    appendAnyElement(out, u"a:PlatformID", info.getPlatformID());
    closeElement(out, u"ZabrelRequestInfo");

    openElementWithNamespace(out, u"UserInfo", u"xmlns:a", schemaNamespace());
    appendIpnElement(out, u"a:IPN", user, info);
    appendElement(out, u"a:UserName", user.getUserName());
    appendElement(out, u"a:UserToken", user.getUserToken());
    closeElement(out, u"UserInfo");
    out.Append(u"</s:Header><s:Body>");
    openElementWithNamespace(out, u"ContentTransfer", u"xmlns", wideServiceNamespace());
    out.Append(u"<Content><xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:");
    out.Append(contentID);
    out.Append(u"\"/></Content>");
    closeEnvelope(out, u"ContentTransfer");
}

} // namespace Zabrel
} // namespace Ov
