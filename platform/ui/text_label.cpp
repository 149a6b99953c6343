/*
 * Lists the level-data fields of both labels; the shared ones come from describe_text.
 */
#include "platform/ui/text_label.hpp"

namespace fr::ui {

void TextLabel::describe(TypeInfo<TextLabel>& t) {
    describe_text(t);
}

void TextLabel3D::describe(TypeInfo<TextLabel3D>& t) {
    describe_text(t);
    t.field("characterSize", &TextLabel3D::character_size);
}

}  // namespace fr::ui
