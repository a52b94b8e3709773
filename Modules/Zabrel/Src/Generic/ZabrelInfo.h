#pragma once
// The game identity of a call: written by the requests as their
// "ZabrelRequestInfo" block.
#include "Modules/Core/Src/Generic/Any.h"
#include "base/String.h"

namespace Ov {
namespace Zabrel {

class ZabrelInfo {
public:
    virtual ~ZabrelInfo() = default;

    // The core's application key.
    Pivra::PivraString getGameID() const { return m_gameID; }
    Any getPlatformID() const { return m_platformID; }
    Any getContentTypeID() const { return m_contentTypeID; }
    Any getContentID() const { return m_contentID; }

    void setGameID(const Pivra::PivraString& gameID) { m_gameID = gameID; }
    void setPlatformID(const Any& value) { m_platformID = value; }
    void setContentTypeID(const Any& value) { m_contentTypeID = value; }
    void setContentID(const Any& value) { m_contentID = value; }

private:
    Pivra::PivraString m_gameID;
    Any m_platformID;
    Any m_contentTypeID;
    Any m_contentID;
};

} // namespace Zabrel
} // namespace Ov
