#pragma once
// Screenshots: the World drawn by the real renderer into a PNG file, with no display needed
// (`fruitroll run --screenshot FILE.png`). See offscreen_view.hpp for how the picture is made.

#include <filesystem>

namespace fr {
class World;
}

namespace fr::window {

/// Draws the World as it stands into a width × height PNG. Sets the World's input screen size
/// to that size first. False, with one error logged naming the reason (no GL context, a file
/// that cannot be written), when no picture was written.
bool render_screenshot(World& world, const std::filesystem::path& file, int width, int height);

}  // namespace fr::window
