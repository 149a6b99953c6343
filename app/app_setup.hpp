#pragma once
// AppSetup: what a caller of the app's entry points may add to the standard set-up.
//
// The executable passes an empty AppSetup. Tests (and tools that embed the runner) use it to
// register fixture-only component types and label readers beside everything register_all_types()
// and register_all_label_readers() bring, without touching process-wide registries.

#include <functional>

namespace fr {
class TypeRegistry;
}

namespace fr::app {

class LabelTextReaders;

struct AppSetup {
    /// Called after register_all_types() on the run's own registry.
    std::function<void(TypeRegistry&)> extra_types;
    /// Called after register_all_label_readers().
    std::function<void(LabelTextReaders&)> extra_label_readers;
};

}  // namespace fr::app
