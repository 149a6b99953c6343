#pragma once
// The component types the game scene (assets/scenes/Game.json) is made of, for tests that load
// it with a registry of their own: the platform modules it uses (view, render, ui, audio, device,
// physics, anim, tween, nav) and every game module (flow, gravity, player, props, cameras,
// puzzles, frontend). Environments that bring new kinds of components only need a line here.

namespace fr {
class TypeRegistry;
}

namespace fr::game::test {

/// Registers every type the game scene may hold; call it once per registry.
void register_game_scene_types(TypeRegistry& registry);

}  // namespace fr::game::test
