#pragma once
// OpArg: the one argument an operation called from level data may take.

#include <functional>
#include <string>
#include <variant>

#include "platform/core/ref.hpp"

namespace fr {

class SceneObject;

/// No argument, a flag, a whole number, a number, a text or an object reference.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;

/// Kinds of argument an operation accepts (for validation and messages).
enum class ArgKind { none, boolean, integer, number, text, object };

const char* arg_kind_name(ArgKind kind);

class EngineObject;

/// An operation level data may call on a component or an object.
struct CallDesc {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(EngineObject& target, const OpArg& arg)> invoke;
};

}  // namespace fr
