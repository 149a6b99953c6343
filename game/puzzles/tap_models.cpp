/*
 * Decides which of several alternative models a numbered puzzle figure shows and keeps the label's
 * text in step with its number. choose_model_index turns the stored level index into a list index,
 * and ShownModel::show takes such an index, hides every entry and keeps references to the chosen
 * pair. write_number works on the label that show found, so it has no effect until show has run.
 */
#include "game/puzzles/tap_models.hpp"

#include <charconv>

#include "game/flow/game_manager.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

int stored_level_index(const Prefs& store) {
    return store.get_int("LEVEL_NUMBER");
}

// Only the band from 4 to 9 looks at model_count; the bands above it draw from fixed ranges whose
// upper bound is exclusive, so the lists need at least four entries there, and nine from level 15
// on. An index the lists lack is reported by show().
int choose_model_index(random::Generator& random, int level_index, int model_count, int level_data_value) {
    if (level_index <= 3) {
        if (const Game_Manager* gm = Game_Manager::instance.get()) return gm->Current_Player_ID;
        return level_data_value;
    }
    if (level_index <= 9) return model_count > 0 ? random.range(0, model_count) : 0;
    if (level_index <= 14) return random.range(0, 4);
    return random.range(4, 9);
}

void ShownModel::show(const std::vector<Ref<SceneObject>>& models,
                      const std::vector<Ref<SceneObject>>& labels, int index, const std::string& owner) {
    for (const auto& m : models)
        if (m) m->set_active(false);
    for (const auto& l : labels)
        if (l) l->set_active(false);
    // Cleared before the lookups, so a missing entry leaves null references instead of the
    // previous model's. Resetting has_written_ makes the next write_number fill the new label even
    // if the number is unchanged.
    model_ = nullptr;
    clips_ = nullptr;
    label_ = nullptr;
    has_written_ = false;

    auto entry = [&](const std::vector<Ref<SceneObject>>& list, const char* field) -> SceneObject* {
        SceneObject* o = index >= 0 && index < static_cast<int>(list.size())
                             ? list[static_cast<std::size_t>(index)].get()
                             : nullptr;
        if (!o)
            log::error(owner + ": " + field + " has no entry " + std::to_string(index) + " (it holds " +
                       std::to_string(list.size()) + ") for the model chosen in this level; it is not shown");
        return o;
    };
    if (SceneObject* m = entry(models, "All_Animal")) {
        m->set_active(true);
        model_ = m;
        clips_ = m->get_component_in_children<anim::ClipPlayer>(true);
        if (!clips_)
            log::error(owner + ": the model '" + m->name() + "' (All_Animal entry " + std::to_string(index) +
                       ") has no ClipPlayer; it does not animate");
    }
    if (SceneObject* l = entry(labels, "All_TXT_Obj")) {
        l->set_active(true);
        label_ = l->get_component_in_children<ui::TextLabel>(true);
        if (!label_)
            log::error(owner + ": the label object '" + l->name() + "' (All_TXT_Obj entry " +
                       std::to_string(index) + ") has no text label; the number is not shown");
    }
}

anim::ClipPlayer* ShownModel::clips() const {
    return clips_.get();
}

ui::TextLabel* ShownModel::label() const {
    return label_.get();
}

void ShownModel::write_number(int number) {
    ui::TextLabel* l = label_.get();
    // The empty-text test rewrites a label that something else has cleared, although the number is
    // the same.
    if (!l || (has_written_ && written_ == number && !l->text.empty())) return;
    // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run out
    // of room and ec needs no check.
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    (void)ec;
    l->text.assign(buffer, end);
    written_ = number;
    has_written_ = true;
}

}  // namespace fr::game
