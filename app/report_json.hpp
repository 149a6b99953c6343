#pragma once
// Report JSON text: the runner's reports printed with numbers as the game prints them.
//
// Level-data floats reach the report as JSON numbers widened to double (0.1f would dump as
// 0.10000000149011612). report_json_text() prints every number that is exactly a float in its
// shortest float form ("0.1", "2.5", "-1"), other doubles in their shortest double form, integers
// as they are; −0 prints as 0; NaN and infinities, which JSON cannot hold, print as null. Keys keep their
// insertion order. Indentation: 2 spaces; empty lists and objects print as [] and {}.

#include <string>

#include "platform/core/type_registry.hpp"  // fr::Json

namespace fr::app {

std::string report_json_text(const Json& value);

}  // namespace fr::app
