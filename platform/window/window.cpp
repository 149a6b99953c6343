/*
 * Owns the SDL window and its GL context, and translates SDL's event queue into calls on the World
 * and its input. open() builds the resources in dependency order and close() takes them down in
 * reverse, also after an open() that failed halfway. pump_events() drains the queue through an
 * InputPump kept between frames. The free functions at the end push made-up events into that same
 * queue, so they take the same path as real ones.
 */
#include "platform/window/window.hpp"

#include <SDL.h>

#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/window/input_pump.hpp"

namespace fr::window {

// A non-empty SDL_VIDEODRIVER wins; an empty one counts as unset. Window::open reads the hint set
// here to tell a requested driver from a fallback.
void use_offscreen_driver() {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (env && *env) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

// Owns the raw SDL handles, which close() frees. A null handle or a false flag means there is
// nothing to undo, which lets close() run at any stage of opening.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool video_started = false;
    // Not owned: the address of the input that the pump was built for, compared on each
    // pump_events call.
    Input* pumped_input = nullptr;
    std::unique_ptr<InputPump> pump;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() {
    close();
}

bool Window::is_open() const {
    return impl_->window != nullptr;
}

bool Window::open(const WindowOptions& o, std::string& error) {
    // Reopening starts from nothing, so an earlier window and context are not leaked.
    close();
    // Touches arrive as touch events; the mouse events SDL would make up from them are dropped in
    // pump_events, and no touch events are made up from the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // Set once SDL has started, so close() balances a successful SDL_InitSubSystem and does not
    // quit one that failed.
    impl_->video_started = true;
    // A window nobody can see is no game: when SDL fell back to a display-less driver on its own,
    // say so (asking for one through SDL_VIDEODRIVER, as tests and screenshots do, is fine).
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* hinted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // SDL returns null when no driver is current, and a std::string cannot be built from null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool chosen = (asked && *asked) || (hinted && *hinted);
    // For example, with neither the variable nor the hint set and SDL landing on "dummy", a
    // visible window is refused. With the hint set to "offscreen", chosen is true and opening goes
    // on. Hidden windows pass either way.
    if (o.visible && !chosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        error = "no display to show the window on (SDL found only its \"" + driver + "\" video driver)";
        close();
        return false;
    }
    // GL attributes have to be set before the window is created, because SDL uses them to choose
    // its pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (!impl_->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // True when vsync was asked for and the driver accepted it, so vsync() reports what was
    // obtained and not what was requested.
    vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Turned off explicitly, since the driver's default interval may already wait for the display.
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

// Each step checks and then clears its own state, so a second call does nothing. The order
// matters: the context goes before its window, and both go before the video subsystem that made
// them.
void Window::close() {
    if (screensaver_disabled_) {
        SDL_EnableScreenSaver();
        screensaver_disabled_ = false;
    }
    impl_->pump.reset();
    impl_->pumped_input = nullptr;
    if (impl_->context) {
        SDL_GL_DeleteContext(impl_->context);
        impl_->context = nullptr;
    }
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
    }
    if (impl_->video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        impl_->video_started = false;
    }
}

Vec2 Window::drawable_size() const {
    if (!impl_->window) return {0, 0};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::pump_events(World& world) {
    if (!impl_->window) return false;
    Input& input = world.input();
    // The pump remembers the pointer holder and the held keys, so it is kept from frame to frame.
    // It is replaced when a World with another Input is passed in, and that state starts afresh.
    if (impl_->pumped_input != &input || !impl_->pump) {
        impl_->pump = std::make_unique<InputPump>(input);
        impl_->pumped_input = &input;
    }
    InputPump& pump = *impl_->pump;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    // Sizes are refreshed before polling, because the pump converts the points of the coming
    // events with them.
    pump.set_sizes({static_cast<float>(ww), static_cast<float>(wh)}, drawable_size());

    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing is noted but the loop goes on, so the events queued behind it still
                // reach the input before false is returned.
                open = false;
                break;
            // A phone sends the app to the background; a desktop window is minimised. Both pause
            // the game's view of the application, and coming back resumes it.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                world.set_application_paused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                world.set_application_paused(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pump.focus_lost();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) world.set_application_paused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) world.set_application_paused(false);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Read again within the loop, so events later in the queue are converted with
                    // the new size and not the one from the start of the call.
                    SDL_GetWindowSize(impl_->window, &ww, &wh);
                    pump.set_sizes({static_cast<float>(ww), static_cast<float>(wh)}, drawable_size());
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL_TOUCH_MOUSEID marks mouse events SDL made from touches. Letting them through
                // would report one touch twice, once as a finger and once as a mouse.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pump.mouse_down({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pump.mouse_up({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pump.mouse_move({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_FINGERDOWN:
                // Finger coordinates are passed on as fractions of the window, unlike the mouse's
                // window units; the pump has separate methods for the two.
                pump.finger_down(static_cast<long long>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y});
                break;
            case SDL_FINGERMOTION:
                pump.finger_move(static_cast<long long>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y});
                break;
            case SDL_FINGERUP:
                pump.finger_up(static_cast<long long>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y});
                break;
            case SDL_KEYDOWN:
                // The name comes from the keycode, so it follows the user's keyboard layout and
                // not the key's physical position.
                pump.key_down(SDL_GetKeyName(e.key.keysym.sym), e.key.repeat != 0);
                break;
            case SDL_KEYUP:
                pump.key_up(SDL_GetKeyName(e.key.keysym.sym));
                break;
            default:
                break;
        }
    }
    return open;
}

void Window::present() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

// Calls SDL just when the setting differs from the remembered state, so it can run each frame.
// close() uses the same flag to give the screen saver back.
void Window::apply_app_settings(const AppSettings& settings) {
    if (settings.keep_screen_awake && !screensaver_disabled_) {
        SDL_DisableScreenSaver();
        screensaver_disabled_ = true;
    } else if (!settings.keep_screen_awake && screensaver_disabled_) {
        SDL_EnableScreenSaver();
        screensaver_disabled_ = false;
    }
}

int Window::refresh_rate() const {
    if (!impl_->window) return 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    // Both a failed display lookup and a failed mode query end as 0, so mode is not read
    // uninitialised.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

std::string Window::video_driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void post_system_event(SystemEvent event) {
    // Zeroed first, so the fields not set below have defined values.
    SDL_Event e{};
    switch (event) {
        case SystemEvent::minimized:
        case SystemEvent::restored:
            e.type = SDL_WINDOWEVENT;
            e.window.event =
                event == SystemEvent::minimized ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
            break;
        case SystemEvent::entered_background:
            e.type = SDL_APP_DIDENTERBACKGROUND;
            break;
        case SystemEvent::entered_foreground:
            e.type = SDL_APP_DIDENTERFOREGROUND;
            break;
    }
    SDL_PushEvent(&e);
}

}  // namespace fr::window

namespace fr::window {

void resize_current_window(Vec2 window_units) {
    // Finds the window through the current GL context, so no Window object is needed. Fractions
    // are cut off: 540.9 becomes 540.
    if (SDL_Window* w = SDL_GL_GetCurrentWindow())
        SDL_SetWindowSize(w, static_cast<int>(window_units.x), static_cast<int>(window_units.y));
}

void post_mouse_event(MouseAction action, Vec2 p) {
    SDL_Event e{};
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (action == MouseAction::move) {
        e.type = SDL_MOUSEMOTION;
        // Mouse 0 differs from SDL_TOUCH_MOUSEID, so the event passes the filter in pump_events.
        e.motion.which = 0;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.type = action == MouseAction::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = action == MouseAction::down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void post_key_event(std::string_view sdl_key_name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The view is copied into a string because SDL needs a terminated name. pump_events turns the
    // keycode back into a name, and repeat stays 0, so a press counts as new.
    e.key.keysym.sym = SDL_GetKeyFromName(std::string(sdl_key_name).c_str());
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

void post_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace fr::window
