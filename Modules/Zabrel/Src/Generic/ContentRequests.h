#pragma once
// The bodies of the content-record calls: a new content id, removal, the
// end of an upload, rating, details, the description's update, and the
// upload itself (its envelope refers to the binary part of the message).
#include "Modules/Core/Src/Generic/Any.h"
#include "Modules/Zabrel/Src/Generic/FieldDefinition.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"

#include <map>
#include <set>

namespace Ov {
namespace Zabrel {

class UserInfo;
class ZabrelInfo;

// What the update and upload bodies read of a content record.
struct ContentRecordFields {
    // By field id: 1 content id, 6 title, 7 description, others the game's.
    std::map<uint32, Any> attributes;
    // The ids set for update since the last upload or update.
    std::set<uint32> changedIDs;
    // The configuration's field definitions.
    FieldDefinitionMap fieldDefinitions;
};

struct TransferSignature {
    uint32 type = 0;
    Pivra::PivraWideString value;
};

struct Rating {
    // 0 a user's rating, 1 a flag as inappropriate.
    uint32 kind = 0;
    int32 value = 0;
};

class NewContentIDRequest : public SOAPRequest {
public:
    NewContentIDRequest(UserInfo& user, const ZabrelInfo& info);
};

class ContentDeleteRequest : public SOAPRequest {
public:
    ContentDeleteRequest(UserInfo& user, const ZabrelInfo& info);
};

class SaveContentComplete : public SOAPRequest {
public:
    SaveContentComplete(UserInfo& user, const ZabrelInfo& info, const TransferSignature& signature);
};

class RateRequest : public SOAPRequest {
public:
    RateRequest(UserInfo& user, const ZabrelInfo& info, const Rating& rating);
};

class GetContentDetailsRequest : public SOAPRequest {
public:
    GetContentDetailsRequest(UserInfo& user, const ZabrelInfo& info);
};

class UpdateContentRequest : public SOAPRequest {
public:
    UpdateContentRequest(UserInfo& user, const ZabrelInfo& info, const ContentRecordFields& record);
};

class ContentUploadRequest : public SOAPContentRequest {
public:
    ContentUploadRequest(UserInfo& user, const ZabrelInfo& info, const ContentRecordFields& record);
};

} // namespace Zabrel
} // namespace Ov
