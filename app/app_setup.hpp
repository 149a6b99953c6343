#pragma once
// AppSetup: what a caller of the app's entry points may add to the standard set-up.
//
// The executable passes an empty AppSetup. Tests (and tools that embed the runner) use it to
// register fixture-only component types and label readers beside everything register_all_types()
// and register_all_label_readers() bring, without touching process-wide registries.

#include <functional>

namespace fr {
class TypeRegistry;
class World;
}  // namespace fr

namespace fr::app {

class LabelTextReaders;

struct AppSetup {
    /// Called after register_all_types() on the run's own registry.
    std::function<void(TypeRegistry&)> extra_types;
    /// Called after register_all_label_readers().
    std::function<void(LabelTextReaders&)> extra_label_readers;
    /// Window runs: called before each frame's event pump (a test queues the window's events here).
    std::function<void(World&)> before_window_frame;
    /// Window runs: hold the target frame rate in real time. A test driving the window turns it
    /// off so that its frames follow each other at once.
    bool pace_window = true;
};

}  // namespace fr::app
