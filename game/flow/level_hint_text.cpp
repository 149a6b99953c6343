/*
 * Picks the hint each time its object is enabled, taking the level index from Game_Manager and
 * writing to the label on the same object; if either is absent, nothing changes.
 */
#include "game/flow/level_hint_text.hpp"

#include "game/flow/game_manager.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

void Level_Hint_Text::describe(TypeInfo<Level_Hint_Text>& t) {
    t.field("Texts", &Level_Hint_Text::Texts);
}

void Level_Hint_Text::on_enable() {
    const Game_Manager* gm = Game_Manager::instance.get();
    auto* label = object().get_component<ui::TextLabel>();
    if (!gm || !label) return;
    const int level = gm->Current_LVL();
    if (level < 0 || static_cast<std::size_t>(level) >= Texts.size()) return;
    const std::string& text = Texts[static_cast<std::size_t>(level)];
    if (!text.empty()) label->text = text;
}

}  // namespace fr::game
