#include "game/frontend/coin_counter.hpp"

#include <limits>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_object.hpp"

namespace fr::game {

void GameManager::describe(TypeInfo<GameManager>& t) {
    // Only the operations are offered to level data; the total is run-time state.
    t.state("coins", &GameManager::coins);
    t.call("AddCoins", &GameManager::AddCoins);
}

void GameManager::start() {
    load();
}

void GameManager::load() {
    if (loaded_) return;
    loaded_ = true;
    coinText = get_component<ui::TextLabel>();
    if (!coinText)
        log::error("GameManager on '" + object().name() +
                   "': no text label on the object to show the coin total (coins are still counted)");
    coins = prefs().get_int(k_coins_key);
    // A fresh install's first pickup makes the total's entry; made ready here, the pickup allocates nothing.
    prefs().prepare_key(k_coins_key);
    show();
}

void GameManager::AddCoins(int amount) {
    load();
    // Widened so that the sum itself cannot overflow; the total stops at the int32 limits.
    const std::int64_t sum = static_cast<std::int64_t>(coins) + amount;
    const std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    coins = static_cast<std::int32_t>(sum < lo ? lo : (sum > hi ? hi : sum));
    show();
    prefs().set_int(k_coins_key, coins);
}

void GameManager::show() {
    if (ui::TextLabel* label = coinText.get()) label->text = std::to_string(coins);
}

}  // namespace fr::game
