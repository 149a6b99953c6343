#pragma once
// The registration of every component type of the game and the engine, in one place.
//
// register_all_types() calls each module's registration function (fr::view::register_view_types,
// fr::render::register_render_types, … and the game's), one line per module; every module is
// part of every build.
// register_all_label_readers() fills the report's "text of a label" plug (label_text.hpp); the
// interface module adds its text labels there.
// Call each once per registry; registering a type twice is a programmer error (the registry asserts).

namespace fr {
class TypeRegistry;
}

namespace fr::app {

class LabelTextReaders;

/// Every module's component and settings types, plus the app's own (the demo's narrator).
void register_all_types(TypeRegistry& registry);

/// Every module's way of reading the text shown by a label component.
void register_all_label_readers(LabelTextReaders& readers);

}  // namespace fr::app
