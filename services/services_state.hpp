#pragma once
// reset_services_state: puts every piece of the publisher layer's process-wide state back to
// how a fresh process starts — the hubs' subscriber lists (analytics, mediation, consent,
// attribution), the consent coordinator's flags and location, the tracking client's isInit and
// idfa, the secrets configuration (read again from the environment and
// the user's file) and the SDK stand-ins. For tests and tools that run several worlds in one
// process; the game itself never needs it (its modules live for the whole run).

namespace fr::services {
void reset_services_state();
}
