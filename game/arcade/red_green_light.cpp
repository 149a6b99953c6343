#include "game/arcade/red_green_light.hpp"

#include <string>

#include "platform/core/log.hpp"

namespace fr::game {

void RED_GREEN_Light::describe(TypeInfo<RED_GREEN_Light>& t) {
    t.field("RED_Light_Obj", &RED_GREEN_Light::RED_Light_Obj);
    t.field("Green_Light_Obj", &RED_GREEN_Light::Green_Light_Obj);
    t.field("Timer_TXT", &RED_GREEN_Light::Timer_TXT);
    t.field("Timer_TEMP", &RED_GREEN_Light::Timer_TEMP);
    t.state("isRed", &RED_GREEN_Light::is_red);
}

void RED_GREEN_Light::on_enable() {
    if (!reported_ && (!RED_Light_Obj || !Green_Light_Obj || !Timer_TXT)) {
        reported_ = true;
        std::string missing;
        for (auto [absent, name] : {std::pair{!RED_Light_Obj, "RED_Light_Obj"},
                                    {!Green_Light_Obj, "Green_Light_Obj"},
                                    {!Timer_TXT, "Timer_TXT"}})
            if (absent) missing += std::string(missing.empty() ? "" : ", ") + name;
        log::error("RED_GREEN_Light on '" + object().name() + "': " + missing +
                   " not set; the signal shows what it can");
    }
    Timer_TEMP = k_phase_seconds;
    if (SceneObject* red = RED_Light_Obj.get()) red->set_active(true);
    if (SceneObject* green = Green_Light_Obj.get()) green->set_active(false);
    if (cycle_) stop_task(cycle_);
    cycle_ = start_task(Wait_For_RED_GREED());
}

void RED_GREEN_Light::on_disable() {
    // Tasks end with the object's deactivation by themselves; a disabled component stops too, so
    // that enabling it again never runs two cycles.
    if (cycle_) stop_task(cycle_);
    cycle_ = 0;
}

void RED_GREEN_Light::show_seconds() {
    ui::TextLabel* label = Timer_TXT.get();
    if (!label) return;
    char text[16];
    int n = Timer_TEMP < 0 ? 0 : Timer_TEMP;
    int len = 0;
    if (n < 10) text[len++] = '0';
    // A short decimal without formatting objects: the text fits the string's own buffer.
    char digits[12];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (d > 0) text[len++] = digits[--d];
    label->text.assign(text, static_cast<std::size_t>(len));
}

Task RED_GREEN_Light::Wait_For_RED_GREED() {
    // One phase after another; each pass of the loop is one second of the countdown.
    for (;;) {
        show_seconds();
        co_await wait(1.0f);
        Timer_TEMP -= 1;
        show_seconds();
        if (Timer_TEMP > 0) continue;
        co_await wait(k_swap_delay);
        Timer_TEMP = k_phase_seconds;
        SceneObject* red = RED_Light_Obj.get();
        SceneObject* green = Green_Light_Obj.get();
        const bool was_red = red && red->active_self();
        if (red) red->set_active(!was_red);
        if (green) green->set_active(was_red);
    }
}

}  // namespace fr::game
