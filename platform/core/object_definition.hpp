#pragma once
// An object definition in a scene or level file, as the scene loader reads it: its members,
// found in one walk over it, and its place in its file, spelt out only for a message.

#include <string>
#include <string_view>

#include "platform/core/json_reader.hpp"

namespace fr {

/// The members of one object definition, found in one walk over it (a level file holds
/// thousands of objects; looking each member up by name would walk every object a dozen times).
struct ObjectMembers {
    const Json* id = nullptr;
    const Json* name = nullptr;
    const Json* tag = nullptr;
    const Json* layer = nullptr;
    const Json* active = nullptr;
    const Json* position = nullptr;
    const Json* rotation = nullptr;
    const Json* scale = nullptr;
    const Json* components = nullptr;
    const Json* children = nullptr;
    const Json* template_id = nullptr;
    const Json* set = nullptr;
    const Json* include = nullptr;
    const std::string* unknown = nullptr;  // the first member that is none of these

    explicit ObjectMembers(const Json& def);
};

/// Where an object definition stands in its file ("objects[3] child [0] (template 'pen')"): a
/// chain of parts on the loader's stack, spelt out only for a message. A scene holds thousands
/// of objects; making each one's place as text would cost more than building most of them.
class DefinitionPlace {
  public:
    /// The parts: `head`, then `name`, then `index` (when not negative), then `tail`, after `up`.
    explicit DefinitionPlace(const char* head, std::string_view name = {}, long index = -1,
                             const char* tail = "", const DefinitionPlace* up = nullptr)
        : up_(up), head_(head), name_(name), index_(index), tail_(tail) {}
    DefinitionPlace child(long index) const { return DefinitionPlace(" child [", {}, index, "]", this); }
    DefinitionPlace in_template(std::string_view id) const {
        return DefinitionPlace(" (template '", id, -1, "')", this);
    }

    std::string str() const;
    operator std::string() const { return str(); }
    friend std::string operator+(const DefinitionPlace& w, std::string_view more) {
        return w.str().append(more);
    }

  private:
    const DefinitionPlace* up_;
    const char* head_;
    std::string_view name_;
    long index_;
    const char* tail_;
};

}  // namespace fr
