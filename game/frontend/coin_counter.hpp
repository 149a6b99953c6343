#pragma once
// GameManager: the player's persistent coin total, shown on a text label (the coin counter of
// the rolling-body levels; not the level controller Game_Manager of game/flow).
//
// The pickups of the rolling-body levels (track fruits, coins) find the scene's GameManager and
// add to it: a matching track fruit adds 50 × its coinValue, a coin 20 × its coinValue.
//
// Ownership and state: the total lives in the preference store under "COINS" (an integer; a
// missing key reads 0). Before its first frame the counter reads the stored total and shows it on
// the text label of its own object (coinText). Every AddCoins shows the new total and writes
// "COINS" at once, so nothing is lost when the game is killed. Each scene's counter reloads the
// total before its first frame, and makes the key's entry ready in the store then
// (Prefs::prepare_key), so a fresh install's first pickup writes it without allocating.
//
// Guarantees beyond the plain arithmetic:
//   - An AddCoins that arrives before the counter's first frame (a pickup touched in the frame
//     the counter was enabled) first reads the stored total, so the add never overwrites it.
//   - Negative amounts are accepted and the total may go below 0; a sum beyond the range of a
//     32-bit integer stops at its limit (INT32_MAX / INT32_MIN) instead of wrapping round.
//   - Without a text label on its object the counter still counts and stores; it reports the
//     missing label once, as an error naming the object.
// Text: the total in plain decimal ("170", "-20"). Main thread only.

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

class GameManager : public Component {
  public:
    /// The preference key of the coin total.
    static constexpr const char* k_coins_key = "COINS";

    // --- state (not level data) -------------------------------------------------------------
    std::int32_t coins = 0;
    /// The text label on the same object, taken before the first frame.
    Ref<ui::TextLabel> coinText;

    static void describe(TypeInfo<GameManager>& t);

    /// Adds `amount` (may be negative), shows the total and stores "COINS" at once.
    void AddCoins(int amount);
    /// The current total.
    int GetCoins() const { return coins; }

    void start() override;

  private:
    /// Takes the label and reads the stored total, once.
    void load();
    void show();

    bool loaded_ = false;
};

}  // namespace fr::game
