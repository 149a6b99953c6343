#pragma once
// Level_Hint_Text: the first-level tutorial hint says what to do in the level being played. The
// game scene has one hint object for every environment; Game_Manager shows it in the player's very
// first level, whichever mechanic that is. When the hint is switched on, this sets the text label
// on its object to the entry of Texts at the attempt's level index; an empty entry, or an index
// beyond the list, keeps the label's authored text.
//   {"type": "Level_Hint_Text", "Texts": ["Tap two animals with the same number!", "", …]}

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class Level_Hint_Text : public Component {
  public:
    std::vector<std::string> Texts;

    static void describe(TypeInfo<Level_Hint_Text>& t);
    void on_enable() override;
};

}  // namespace fr::game
