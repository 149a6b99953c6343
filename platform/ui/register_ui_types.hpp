#pragma once
// Registers the interface module's component types with the level-data registry: Canvas,
// RectNode, TextLabel, TextLabel3D, Image, RawImage, Button, Toggle.

namespace fr {
class TypeRegistry;
}

namespace fr::ui {
void register_ui_types(TypeRegistry& registry);
}
