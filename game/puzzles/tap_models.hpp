#pragma once
// The numbered models shared by the walkers (Animal_Move_Manager) and the lift passengers
// (Elevator_Move_Manager): each carries a list of alternative models with a parallel list of 3D
// number labels, shows exactly one pair, and writes its number on the shown label.
//
// Model choice by the stored level index ("LEVEL_NUMBER"):
//   0 to 3     Game_Manager's Current_Player_ID (the level-data value stays without an instance)
//   4 to 9     any model of the list, uniformly
//   10 to 14   models 0 to 3, uniformly
//   15 or more models 4 to 8, uniformly
// A negative index counts as the first levels. The random draws use the engine's generator, so
// a headless run is reproducible from its seed.
//
// ShownModel resolves the chosen entries once (model object, its clip player, its label) and
// reports, once and naming the object and the field, a chosen index that one of the lists does
// not hold or a model without a clip player; whatever is missing is then skipped.

#include <string>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"

namespace fr {
class Prefs;
}
namespace fr::random {
class Generator;
}
namespace fr::anim {
class ClipPlayer;
}
namespace fr::ui {
class TextLabel;
}

namespace fr::game {

/// The model index for a walker or passenger in the level `level_index`; random picks come from
/// `random` (the run's generator).
int choose_model_index(random::Generator& random, int level_index, int model_count, int level_data_value);

/// The stored level index ("LEVEL_NUMBER") of a preference store.
int stored_level_index(const Prefs& store);

class ShownModel {
  public:
    /// Hides every model and label, then shows entry `index` of both lists. `owner` names the
    /// component in messages ("Animal_Move_Manager on 'Walker_3'").
    void show(const std::vector<Ref<SceneObject>>& models, const std::vector<Ref<SceneObject>>& labels,
              int index, const std::string& owner);

    SceneObject* model() const { return model_.get(); }
    anim::ClipPlayer* clips() const;
    ui::TextLabel* label() const;

    /// Writes the number on the shown label when it differs from what it shows (no allocation
    /// for the short numbers of the game).
    void write_number(int number);

  private:
    Ref<SceneObject> model_;
    Ref<anim::ClipPlayer> clips_;
    Ref<ui::TextLabel> label_;
    int written_ = 0;
    bool has_written_ = false;
};

}  // namespace fr::game
