#include "game/frontend/register_frontend_types.hpp"

#include "game/frontend/coin_counter.hpp"

namespace fr::game {

void register_frontend_types(TypeRegistry& registry) { registry.add<GameManager>("GameManager"); }

}  // namespace fr::game
