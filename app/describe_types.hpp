#pragma once
// `fruitroll describe [TYPE] [--markdown]`: what level data may say to each registered type.
//
//   fruitroll describe               the registered types, one per line ("MovingSphere (component)")
//   fruitroll describe MovingSphere  every level-data field with its kind, default and editor range,
//                                    the read-only run-time state, and the operations level data
//                                    and events may call (with their argument)
//   fruitroll describe --markdown    every type in that form as Markdown: docs/components.md is this
//                                    output (scripts/gen-components-doc writes it; a test checks it)
//
// Defaults are the fields of a freshly made component, printed as level data writes them
// (floats in their shortest form). Types are listed in registration order. An unknown TYPE is
// refused with the nearest registered name (exit 2).

#include <iosfwd>
#include <string>

#include "app/app_setup.hpp"
#include "app/command_line.hpp"

namespace fr {
struct TypeDesc;
}

namespace fr::app {

/// The text form of one type (what `fruitroll describe TYPE` prints).
std::string describe_type_text(const TypeDesc& desc);

int run_describe(const DescribeOptions& options, const AppSetup& setup, std::ostream& out, std::ostream& err);

}  // namespace fr::app
