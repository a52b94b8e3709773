/*
 * Compares the complete envelope text of the content requests with texts put together by hand. A
 * test makes a user, a game identity and, where needed, a record, passes them to a request's
 * constructor and reads the finished text from getEnvelope(). The fixture's helpers assemble the
 * expected text from the same namespaces, so element order, prefixes and escaping are all part of
 * the comparison. The last test covers the Base64 encoder, which also appears in the bodies as the
 * form of binary fields.
 */
#include "Modules/Zabrel/Src/Generic/Base64.h"
#include "Modules/Zabrel/Src/Generic/ContentRequests.h"
#include "OvTestSupport.h"
#include "RequestTestSupport.h"
#include "base/MemoryInterface.h"

#include <string>

namespace {

using namespace Ov::Zabrel;
using OvTest::kEnvelopeStart;
using OvTest::kSchema;
using OvTest::kService;
using OvTest::utf8;

class SOAPRequests : public OvTest::OvFixture {
protected:
    // Binds the prefix a to the schema namespace. The inner text is pasted in as it stands, so the
    // caller writes it already escaped and in the expected order.
    static std::string userBlock(const char* inner)
    {
        return std::string("<UserInfo xmlns:a=\"") + kSchema + "\">" + inner + "</UserInfo>";
    }
    // The id is pasted in unescaped too: for the content ID C<1 the tests pass "C&lt;1".
    static std::string contentInfo(const char* id)
    {
        return std::string("<ZabrelRequestInfo xmlns:a=\"") + kSchema + "\"><a:ContentID>" + id +
               "</a:ContentID></ZabrelRequestInfo>";
    }
    // The body element makes the service namespace the default one, so the blocks inside need no
    // prefix of their own and only their children carry a:.
    static std::string wrap(const char* body, const std::string& inner)
    {
        return std::string(kEnvelopeStart) + "<" + body + " xmlns=\"" + kService + "\">" + inner + "</" + body +
               "></s:Body></s:Envelope>";
    }
    static Ov::SharedPointer<FieldDefinition> field(uint32 id, bool common)
    {
        Ov::SharedPointer<FieldDefinition> made(Pivra::PivraNewWith<FieldDefinition>(Pivra::GetDefaultAllocator()));
        made->setAttributeID(id);
        made->setCommon(common);
        return made;
    }
    // A record with a title, a description, a common field 5 and the game's fields 40 and 41.
    static ContentRecordFields record()
    {
        // Values and definitions are two separate maps under the same ids. An attribute without a
        // definition, such as 42, counts as not configured, and the common flag separates the
        // general fields from the game's own.
        ContentRecordFields fields;
        fields.attributes[1] = Ov::Any(Pivra::PivraWideString(u"4711"));
        fields.attributes[5] = Ov::Any(uint32(2048));
        fields.attributes[6] = Ov::Any(Pivra::PivraWideString(u"Isles & <Bays>"));
        fields.attributes[7] = Ov::Any(Pivra::PivraWideString(u""));
        // Binary value: the bodies carry it as Base64, "Man" becoming "TWFu", while the text in
        // field 41 is escaped as XML.
        fields.attributes[40] = Ov::Any(Ov::ByteBuffer("Man", 3));
        fields.attributes[41] = Ov::Any(Pivra::PivraWideString(u"it's"));
        fields.attributes[42] = Ov::Any(int32(9)); // not configured
        for (uint32 id : {1u, 5u, 6u, 7u})
            fields.fieldDefinitions[id] = field(id, true);
        fields.fieldDefinitions[40] = field(40, false);
        fields.fieldDefinitions[41] = field(41, false);
        return fields;
    }
};

TEST_F(SOAPRequests, BodiesOfTheCallsThatNameOneRecord)
{
    // With the number 0 no IPN element is written, so the user block holds just the token.
    OvTest::FixedUser user(u"tester", u"tok", 0);
    // The content ID contains a "<" on purpose, to show that it is escaped in the bodies below.
    const ZabrelInfo info = OvTest::gameIdentity(Ov::Any(int32(2)), Ov::Any(int32(7)), Ov::Any(Pivra::PivraWideString(u"C<1")));
    const std::string token = userBlock("<a:UserToken>tok</a:UserToken>");

    NewContentIDRequest newID(user, info);
    // This call asks for a new ID, so the body names the game, content type and platform but
    // leaves out the content ID, although info has one.
    EXPECT_EQ(utf8(newID.getEnvelope().getText()),
              wrap("NewContentID", token + "<ZabrelRequestInfo xmlns:a=\"" + kSchema +
                                       "\"><a:OrvikGameID>00112233445566778899aabbccddeeff</a:OrvikGameID>"
                                       "<a:ContentTypeID>7</a:ContentTypeID><a:PlatformID>2</a:PlatformID>"
                                       "</ZabrelRequestInfo>"));
    ContentDeleteRequest remove(user, info);
    EXPECT_EQ(utf8(remove.getEnvelope().getText()), wrap("DeleteContent", token + contentInfo("C&lt;1")));
    GetContentDetailsRequest details(user, info);
    EXPECT_EQ(utf8(details.getEnvelope().getText()), wrap("GetContentDetails", token + contentInfo("C&lt;1")));

    struct RateCase {
        uint32 kind;
        int32 value;
        const char* type;
        bool asserts;
    };
    // Kinds 0 and 1 have a name. Kind 2 has none: the request is still built, with an empty
    // RatingType, and an assert line is logged.
    const RateCase rates[] = {{0, 4, "User", false}, {1, 1, "Inappropriate", false}, {2, 3, "", true}};
    for (const RateCase& c : rates) {
        // Cleared for each kind, so that the check for assert lines below sees those of this
        // request alone.
        m_lines.clear();
        RateRequest rate(user, info, Rating{c.kind, c.value});
        EXPECT_EQ(utf8(rate.getEnvelope().getText()),
                  wrap("Rate", token + contentInfo("C&lt;1") + "<RatingInfo xmlns:a=\"" + kSchema + "\"><a:RatingType>" +
                                   c.type + "</a:RatingType><a:Value>" + std::to_string(c.value) +
                                   "</a:Value></RatingInfo>"));
        EXPECT_EQ(!linesAt("Assert").empty(), c.asserts) << c.kind;
    }
}

TEST_F(SOAPRequests, SaveCompleteCarriesTheSignatureUnderItsOwnPrefixes)
{
    OvTest::FixedUser user(u"tester", u"tok", 12);
    const ZabrelInfo info = OvTest::gameIdentity(Ov::Any(int32(1)), Ov::Any(), Ov::Any(int32(4711)));
    SaveContentComplete complete(user, info, TransferSignature{1, Pivra::PivraWideString(u"1000")});
    // Here the prefixes are declared on the envelope itself and their meaning shifts: a is the
    // service and b the schema, whereas in the other bodies a is the schema. The numeric content
    // ID 4711 is written as decimal text, and the IPN 12 comes before the token.
    EXPECT_EQ(utf8(complete.getEnvelope().getText()),
              std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:a=\"") + kService +
                  "\" xmlns:b=\"" + kSchema +
                  "\"><s:Body><a:SaveContentComplete><a:UserInfo><b:IPN>12</b:IPN><b:UserToken>tok</b:UserToken>"
                  "</a:UserInfo><a:ZabrelRequestInfo><b:ContentID>4711</b:ContentID></a:ZabrelRequestInfo>"
                  "<a:ContentTransferSignature><b:SignatureTypeID>1</b:SignatureTypeID><b:SignatureValue>1000"
                  "</b:SignatureValue></a:ContentTransferSignature></a:SaveContentComplete></s:Body></s:Envelope>");
}

TEST_F(SOAPRequests, TheIpnRuleHoldsForEveryUserBlock)
{
    struct Case {
        Ov::Any platform;
        uint32 ipn;
        bool written;
    };
    // The IPN is written only if the platform is 1 and the number is not 0. Platform 1 with 5
    // gives <a:IPN>5</a:IPN>; platform 1 with 0 and platform 4 with 5 give none.
    const Case cases[] = {{Ov::Any(int32(1)), 5, true}, {Ov::Any(int32(1)), 0, false}, {Ov::Any(int32(4)), 5, false}};
    for (const Case& c : cases) {
        OvTest::FixedUser user(u"tester", u"tok", c.ipn);
        const ZabrelInfo info = OvTest::gameIdentity(c.platform, Ov::Any(int32(1)), Ov::Any(int32(3)));
        // The block runs from its opening to its closing tag, so finding the short form also
        // proves that no IPN stands before the token.
        const std::string block =
            userBlock(c.written ? "<a:IPN>5</a:IPN><a:UserToken>tok</a:UserToken>" : "<a:UserToken>tok</a:UserToken>");
        NewContentIDRequest newID(user, info);
        ContentDeleteRequest remove(user, info);
        RateRequest rate(user, info, Rating{0, 1});
        GetContentDetailsRequest details(user, info);
        UpdateContentRequest update(user, info, record());
        for (const SOAPRequest* request :
             std::initializer_list<const SOAPRequest*>{&newID, &remove, &rate, &details, &update})
            EXPECT_NE(utf8(request->getEnvelope().getText()).find(block), std::string::npos) << c.ipn;
        // The last two requests are searched for the IPN element alone, because their user blocks
        // look different: this one uses the prefix b, and the upload's also contains the user
        // name.
        SaveContentComplete complete(user, info, TransferSignature{1, Pivra::PivraWideString(u"1")});
        EXPECT_EQ(utf8(complete.getEnvelope().getText()).find("<b:IPN>5</b:IPN>") != std::string::npos, c.written);
        ContentUploadRequest upload(user, info, record());
        EXPECT_EQ(utf8(upload.getEnvelope().getText()).find("<a:IPN>5</a:IPN>") != std::string::npos, c.written);
    }
}

TEST_F(SOAPRequests, UpdateSendsOnlyChangedTextsAndTheGamesOwnFields)
{
    OvTest::FixedUser user(u"tester", u"tok", 0);
    const ZabrelInfo info = OvTest::gameIdentity(Ov::Any(int32(2)), Ov::Any(), Ov::Any(int32(4711)));
    ContentRecordFields fields = record();
    // Lists every attribute of the record except 1. Of these the title 6 and the game's fields 40
    // and 41 reach the body, the first as a:Title and the others as AdditionalData entries.
    fields.changedIDs = {5, 6, 7, 40, 41, 42};
    UpdateContentRequest update(user, info, fields);
    // The empty description, the common field 5 and the unconfigured 42 stay out.
    EXPECT_EQ(utf8(update.getEnvelope().getText()),
              wrap("UpdateContent",
                   userBlock("<a:UserToken>tok</a:UserToken>") + contentInfo("4711") + "<Content xmlns:a=\"" + kSchema +
                       "\"><a:Title>Isles &amp; &lt;Bays&gt;</a:Title><a:AdditionalDatas><a:AdditionalData>"
                       "<a:FieldID>40</a:FieldID><a:Value>TWFu</a:Value></a:AdditionalData><a:AdditionalData>"
                       "<a:FieldID>41</a:FieldID><a:Value>it&apos;s</a:Value></a:AdditionalData></a:AdditionalDatas>"
                       "</Content>"));

    // The record still holds the title and field 40, but an id that is not listed as changed is
    // not sent.
    fields.changedIDs = {41};
    UpdateContentRequest onlyOne(user, info, fields);
    const std::string body = utf8(onlyOne.getEnvelope().getText());
    EXPECT_EQ(body.find("a:Title"), std::string::npos);
    EXPECT_NE(body.find("<a:FieldID>41</a:FieldID>"), std::string::npos);
    EXPECT_EQ(body.find("<a:FieldID>40</a:FieldID>"), std::string::npos);
}

TEST_F(SOAPRequests, UploadDescribesTheRecordInItsHeaderAndIncludesTheBinaryPart)
{
    // The user name has a "<" in it because the upload is the request here that writes the name,
    // and it has to arrive as a&lt;b.
    OvTest::FixedUser user(u"a<b", u"tok", 0);
    const ZabrelInfo info = OvTest::gameIdentity(Ov::Any(int32(2)), Ov::Any(int32(7)), Ov::Any(int32(4711)));
    // record() sets no changedIDs, yet the title and both of the game's fields are sent: an upload
    // describes the whole record and does not go by the changes. The empty description, the common
    // field 5 and the unconfigured 42 are left out here as well. The content ID 4711 appears
    // twice, in the description and as the cid: reference to the binary part.
    ContentUploadRequest upload(user, info, record());
    EXPECT_EQ(utf8(upload.getEnvelope().getText()),
              std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header>"
                          "<ContentDescription xmlns=\"") +
                  kService + "\"><Content xmlns:a=\"" + kSchema +
                  "\"><a:AdditionalDatas><a:AdditionalData><a:FieldID>40</a:FieldID><a:Value>TWFu</a:Value>"
                  "</a:AdditionalData><a:AdditionalData><a:FieldID>41</a:FieldID><a:Value>it&apos;s</a:Value>"
                  "</a:AdditionalData></a:AdditionalDatas><a:ContentID>4711</a:ContentID><a:Title>Isles &amp; "
                  "&lt;Bays&gt;</a:Title></Content></ContentDescription><ZabrelRequestInfo xmlns:a=\"" +
                  kSchema +
                  "\"><a:OrvikGameID>00112233445566778899aabbccddeeff</a:OrvikGameID><a:ContentTypeID>7"
                  "</a:ContentTypeID><a:PlatformID>2</a:PlatformID></ZabrelRequestInfo><UserInfo xmlns:a=\"" +
                  kSchema +
                  "\"><a:UserName>a&lt;b</a:UserName><a:UserToken>tok</a:UserToken></UserInfo></s:Header><s:Body>"
                  "<ContentTransfer xmlns=\"" +
                  kService +
                  "\"><Content><xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:4711\"/>"
                  "</Content></ContentTransfer></s:Body></s:Envelope>");
    // The content itself is handed over by the upload, never part of the envelope.
    EXPECT_EQ(upload.getContentStream(), nullptr);
    // No stream was attached, so the length stays 0.
    EXPECT_EQ(upload.getContentLength(), 0u);
}

TEST_F(SOAPRequests, EncodeBase64Table)
{
    struct Case {
        std::string bytes;
        const char* text;
    };
    // Three bytes make four characters, and a shorter last group is filled up with "=": "ManMa" is
    // 3 + 2 bytes, so "TWFu" is followed by "TWE=". The bytes FB FF BF split into the 6-bit values
    // 62, 63, 62, 63, which covers the last two characters of the alphabet, "+" and "/".
    const Case cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"ManMa", "TWFuTWE="},
                          {std::string("\xfb\xff\xbf", 3), "+/+/"}};
    for (const Case& c : cases) {
        const Pivra::PivraString text = encodeBase64(reinterpret_cast<const uint8*>(c.bytes.data()), uint32(c.bytes.size()));
        // The text for no input may have a null Data(), which std::string must not be given.
        EXPECT_EQ(std::string(text.Data() ? text.Data() : "", text.GetLength()), c.text);
    }
}

} // namespace
