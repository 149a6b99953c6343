#include "app/register_types.hpp"

#include "app/demo_narrator.hpp"
#include "app/label_text.hpp"
#include "platform/core/type_registry.hpp"

#ifdef FR_HAVE_RENDER
#include "platform/render/register_render_types.hpp"
#endif

namespace fr::app {

void register_all_types(TypeRegistry& registry) {
#ifdef FR_HAVE_RENDER
    fr::render::register_render_types(registry);
#endif
    // One line per module as it lands, guarded by its FR_HAVE_<MODULE>, e.g.
    //   #ifdef FR_HAVE_PHYSICS  fr::physics::register_physics_types(registry);  #endif
    register_demo_types(registry);
}

void register_all_label_readers(LabelTextReaders& readers) {
    // The interface module adds its text labels here, e.g.
    //   #ifdef FR_HAVE_UI  fr::ui::add_label_text_readers(readers);  #endif
    (void)readers;
}

}  // namespace fr::app
