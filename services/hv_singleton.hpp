#pragma once
// HVSingleton<T>: the single-instance base of every publisher SDK module (one static instance per
// concrete module type T).
//
// Instance(world) returns the one T: the cached one while it lives; otherwise the first live T of
// the scene (logging "[HVSingleton] Using instance already created: <object name>", or an error
// when more than one exists), and when there is none it creates an object "~<full type name>"
// with a T on it, keeps it across scene loads and logs "[HVSingleton] An instance of <type> is
// needed in the scene, so '<object> (SceneObject)' was created with dont_destroy_on_load.". These
// lines go to the plain debug log whatever the debug settings say. The lookup holds T's lock
// (a recursive one: a module may reach Instance again from its own wake step).
//
// The cached instance is a Ref: it reads as absent once its object was destroyed. Main thread.

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/world.hpp"

namespace fr::services {

namespace detail {
/// The full C++ name of a type ("fr::services::HVAnalyticsManager").
std::string full_type_name(const std::type_info& type);
void log_singleton_duplicates();
void log_singleton_created(const std::string& type_name, const SceneObject& object);
void log_singleton_found(const SceneObject& object);
}  // namespace detail

template <class T>
class HVSingleton : public Component {
  public:
    /// The single T of `world` (found or created; see the manual).
    static T* Instance(World& world) {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!_instance) {
            std::vector<T*> live = live_instances(world);
            _instance = live.empty() ? nullptr : live.front();
            if (live.size() > 1) {
                detail::log_singleton_duplicates();
            } else if (!_instance) {
                SceneObject& o = world.create_object("New Game Object");
                T& made = o.template add_component<T>();
                _instance = Ref<T>(&made);
                const std::string name = detail::full_type_name(typeid(T));
                o.set_name("~" + name);
                world.dont_destroy_on_load(o);
                detail::log_singleton_created(name, o);
            } else {
                detail::log_singleton_found(_instance->object());
            }
        }
        return _instance.get();
    }

    /// Every live T of the world: on active objects, not queued for destruction.
    static std::vector<T*> live_instances(World& world) {
        std::vector<T*> all = world.template find_components<T>();
        std::erase_if(all, [](T* t) { return t->object().destroy_pending(); });
        return all;
    }

  protected:
    static inline Ref<T> _instance;
    static inline std::recursive_mutex _lock;
};

}  // namespace fr::services
