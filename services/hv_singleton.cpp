/*
 * Holds the parts of the singleton lookup that do not depend on the module type: the readable type
 * name and the log lines for its three outcomes.
 */
#include "services/hv_singleton.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/log.hpp"

namespace fr::services::detail {

std::string full_type_name(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must release it with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // If demangling fails, the raw type name is returned, so the caller still gets a usable object
    // name.
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void log_singleton_duplicates() {
    log::error(
        "[HVSingleton] Something went really wrong  - there should never be more than 1 singleton! "
        "Reopenning the "
        "scene might fix it.");
}

void log_singleton_created(const std::string& type_name, const SceneObject& object) {
    log::info("[HVSingleton] An instance of " + type_name + " is needed in the scene, so '" + object.name() +
              " (SceneObject)' was created with dont_destroy_on_load.");
}

void log_singleton_found(const SceneObject& object) {
    log::info("[HVSingleton] Using instance already created: " + object.name());
}

}  // namespace fr::services::detail
