#pragma once
// Window: the game's SDL2 window with an OpenGL ES 3.0 context, the same renderer that runs on
// phones.
//
// Defaults: portrait 540 × 960 (window units), resizable, high-DPI aware (the drawable may hold
// more pixels than the window has units; drawing, the interface and the pointer all use drawable
// pixels), vsync when the driver offers it. A hidden window (visible = false) serves as an
// offscreen GL context for screenshots and tests; with SDL_VIDEODRIVER=offscreen (EGL + Mesa
// llvmpipe) no display is needed at all — see use_offscreen_driver(). A visible window is
// refused when SDL, left to choose, finds no display and falls back to a display-less driver.
//
// Per frame, in this order: pump_events() feeds the World's input (input_pump.hpp) and says
// whether the window was closed; the World steps and draws; present() shows the frame;
// apply_app_settings() honours the World's keep-awake setting. The World's quit request is
// the game loop's business (game_loop.hpp).
// One Window at a time per process is the tested case; main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/math/vec.hpp"

namespace fr {
class World;
struct AppSettings;
}  // namespace fr

namespace fr::window {

struct WindowOptions {
    std::string title = "FruitRoll";
    int width = 540;  ///< window units
    int height = 960;
    bool visible = true;
    bool resizable = true;
    bool high_dpi = true;
    bool vsync = true;
};

/// What the system tells an application about its place on screen.
enum class SystemEvent { minimized, restored, entered_background, entered_foreground };
/// Queues the event as the system would send it: the next pump_events handles it like a real
/// one (minimised or background: World::set_application_paused(true); restored or foreground:
/// false). For tests and tools that drive a window without a person.
void post_system_event(SystemEvent event);

/// Queues what a person does with the mouse and the keyboard, as SDL would report it: the next
/// pump_events handles it like a real one. Points are window units, origin at the top-left; keys
/// by SDL key name ("Space", "Escape"). post_quit() asks the window to close, as its close button
/// does. For tests and tools that drive a window without a person.
enum class MouseAction { down, move, up };
void post_mouse_event(MouseAction action, Vec2 window_point);
void post_key_event(std::string_view sdl_key_name, bool down);
void post_quit();
/// Resizes the window whose GL context is current to `window_units`, as a person dragging its
/// corner does: the next pump_events sees the new size. Does nothing without such a window. For
/// tests and tools that drive a window without a person.
void resize_current_window(Vec2 window_units);

/// Makes SDL use its offscreen video driver (EGL, no display) unless SDL_VIDEODRIVER says
/// otherwise. Call before opening a window.
void use_offscreen_driver();

class InputPump;

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL ES 3.0 context current; false with `error` set.
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool is_open() const;

    /// Drawable size in pixels (the window size × the display's pixel ratio).
    Vec2 drawable_size() const;
    /// Feeds every pending event to the World's input and sets its screen size to the drawable
    /// size. False once the window was asked to close.
    bool pump_events(World& world);
    /// Shows the drawn frame.
    void present();
    /// Keep-awake: the screen saver is off while the game asks for it.
    void apply_app_settings(const AppSettings& settings);
    /// Whether presenting waits for the display (vsync).
    bool vsync() const { return vsync_; }
    /// The display's refresh rate in hertz, 0 when unknown (the offscreen driver).
    int refresh_rate() const;
    /// The SDL video driver in use ("x11", "wayland", "offscreen", …).
    std::string video_driver() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool vsync_ = false;
    bool screensaver_disabled_ = false;
};

}  // namespace fr::window
