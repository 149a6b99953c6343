#pragma once
// HVModuleTemplate<T>, HVModuleMain<T>, HVModuleChild<T>: the module scaffolding of the publisher
// SDK.
//
// A module is a component on an object of the application's first scene. Main modules own a
// service area and raise its static hub (analytics, mediation, tracking authorisation,
// attribution); child modules subscribe to a hub and do the work against an outside SDK.
//
// Steps, run by the engine:
//   wake  (when the component is created; in a new scene every wake runs before any start)
//     1. Log "Version : " + ModuleVersion().
//     2. If two or more live modules of type T exist (this one included): Log
//        "Module already initialized", destroy this module's whole object, stop. This is how the
//        copies in a first scene loaded a second time remove themselves.
//     3. Keep the object across scene loads, InitializeCallbacks(), then OnAwake().
//   start (before the module's first frame): OnStart(). Child modules do nothing in OnAwake and
//         OnStart; each main module decides what its start does.
//
// Module log: Log / LogWarning / LogError write "[HV " + ModuleName() (blanks around it trimmed) +
// "] " + message, only when HVDebugSettings::settings(world().run()).logEnabled; Log in the module's
// LogColor, warnings and errors as warning and error lines without colour.
//
// Virtual slots, in this order: ModuleVersion, ModuleName, LogColor, InitializeCallbacks,
// OnAwake, OnStart, Initialize. Child bases append their own (HVAnalyticsAbstract, HVATTAbstract,
// HVGdprAbstract). Main thread only.

#include <string>
#include <string_view>

#include "platform/math/color.hpp"
#include "services/hv_singleton.hpp"

namespace fr::services {

namespace detail {
/// "[HV " + trimmed name + "] " + message.
std::string format_module_log(std::string_view module_name, std::string_view message);
/// Writes a formatted module line when the run's SDK logging is on: kind 0 coloured, 1 warning,
/// 2 error.
void write_module_line(RunContext& run, int kind, const std::string& text, Color color);
}  // namespace detail

template <class T>
class HVModuleTemplate : public HVSingleton<T> {
  public:
    virtual std::string ModuleVersion() const = 0;
    virtual std::string ModuleName() const = 0;
    virtual Color LogColor() const = 0;

  protected:
    virtual void InitializeCallbacks() = 0;
    virtual void OnAwake() = 0;
    virtual void OnStart() = 0;

  public:
    virtual void Initialize() = 0;

    void Log(std::string_view message) const {
        detail::write_module_line(this->world().run(), 0, FormatLog(message), LogColor());
    }
    void LogWarning(std::string_view message) const {
        detail::write_module_line(this->world().run(), 1, FormatLog(message), {});
    }
    void LogError(std::string_view message) const {
        detail::write_module_line(this->world().run(), 2, FormatLog(message), {});
    }

    /// The wake step (see the manual).
    void wake() override {
        Log("Version : " + ModuleVersion());
        if (HVSingleton<T>::live_instances(this->world()).size() >= 2) {
            Log("Module already initialized");
            this->world().destroy(this->object());
            return;
        }
        this->world().dont_destroy_on_load(this->object());
        InitializeCallbacks();
        OnAwake();
    }

    /// The start step.
    void start() override {
        if (this->object().destroy_pending()) return;  // a duplicate that removed itself
        OnStart();
    }

  private:
    std::string FormatLog(std::string_view message) const {
        return detail::format_module_log(ModuleName(), message);
    }
};

template <class T>
class HVModuleMain : public HVModuleTemplate<T> {};

template <class T>
class HVModuleChild : public HVModuleTemplate<T> {
  protected:
    void OnAwake() override {}
    void OnStart() override {}
};

}  // namespace fr::services
