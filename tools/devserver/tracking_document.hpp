#pragma once
// The shape of a tracking document as the game sends it, checked by the dev server so QA sees a
// malformed request at once instead of a silently odd event line.
//
//   {"idfa": S, "bundle_id": S, "session_id": S, "os": S, "build": S,
//    "metrics": [{"evt": S, "value": S, "ts": DIGITS}, ...]}
//
// Members appear in exactly this order (the body is signed as text, and the game builds it member
// by member), every value is a JSON string, "ts" is whole seconds since 1970 in decimal digits,
// "metrics" holds at least one entry. Nothing else is allowed (the user id is never sent), and no
// member appears twice.

#include "platform/net/json.hpp"

#include <string>

namespace fr::devserver {

/// Empty when `document` has the shape above; otherwise one line naming the first problem.
std::string check_tracking_document(const Json& document);

}  // namespace fr::devserver
