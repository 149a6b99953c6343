/*
 * Enters the interface components in the given registry under the type names that level data uses,
 * so renaming one here breaks levels that name it. Graphic, their shared base, gets no entry.
 */
#include "platform/ui/register_ui_types.hpp"

#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/safe_area.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::ui {

void register_ui_types(TypeRegistry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<RectNode>("RectNode");
    registry.add<TextLabel>("TextLabel");
    registry.add<TextLabel3D>("TextLabel3D");
    registry.add<Image>("Image");
    registry.add<RawImage>("RawImage");
    registry.add<Button>("Button");
    registry.add<Toggle>("Toggle");
    registry.add<SafeArea>("SafeArea");
}

}  // namespace fr::ui
