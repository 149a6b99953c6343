/*
 * Sorts the members of one JSON object definition into named slots, and spells out where a
 * definition stands in its file when a message needs it.
 */
#include "platform/core/object_definition.hpp"

#include <utility>

namespace fr {

ObjectMembers::ObjectMembers(const Json& def) {
    const std::pair<std::string_view, const Json * ObjectMembers::*> known[] = {
        {"id", &ObjectMembers::id},
        {"name", &ObjectMembers::name},
        {"tag", &ObjectMembers::tag},
        {"layer", &ObjectMembers::layer},
        {"active", &ObjectMembers::active},
        {"position", &ObjectMembers::position},
        {"rotation", &ObjectMembers::rotation},
        {"scale", &ObjectMembers::scale},
        {"components", &ObjectMembers::components},
        {"children", &ObjectMembers::children},
        {"template", &ObjectMembers::template_id},
        {"set", &ObjectMembers::set},
        {"include", &ObjectMembers::include},
    };
    // The slots point into `def`, so it must outlive this object. A member that is absent leaves
    // its slot null.
    for (auto it = def.begin(); it != def.end(); ++it) {
        const std::string& key = it.key();
        bool found = false;
        for (const auto& [member, slot] : known)
            if (key == member) {
                this->*slot = &it.value();
                found = true;
                break;
            }
        // Just the first unknown key in walk order is kept, enough for one message.
        if (!found && !unknown) unknown = &key;
    }
}

// Recursion puts the outermost part first: "objects[" 3 "]" with child(0) gives "objects[3] child
// [0]".
std::string DefinitionPlace::str() const {
    std::string out = up_ ? up_->str() : std::string();
    out += head_;
    out += name_;
    if (index_ >= 0) out += std::to_string(index_);
    out += tail_;
    return out;
}

}  // namespace fr
