#pragma once
// A user of the service: an entity of kind 0 with the user's id and name.
#include "Modules/Core/Src/Generic/Shared.h"

namespace Ov {

class User : public Entity {
public:
    User(uint64 userID, const Pivra::PivraWideString& userName) : Entity(0, userID, userName) {}
};

} // namespace Ov
