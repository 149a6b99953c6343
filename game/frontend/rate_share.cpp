/*
 * Handles the share, rate and more-games buttons by opening store links or a share sheet and
 * keeping count of the rating answers. The links are put together from the store settings and the
 * app's identity; an empty host means no link can be built, and the opening or sharing is skipped.
 * A rate press also starts a timed task that hides the dialog, while both rating answers go
 * through count_press(), which keeps its counters in the preference store.
 */
#include "game/frontend/rate_share.hpp"

#include "game/frontend/store_links.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/device/device_info.hpp"
#include "platform/device/links.hpp"

namespace fr::game {

namespace {
/// Counts one press under `key`: below `last` it adds one, otherwise it wraps to 0 and marks
/// "RATE_CLICK".
void count_press(Prefs& prefs, const char* key, int last) {
    // With last = 1 the stored count goes 0, 1, 0, so every second press sets the mark; with last
    // = 4 it takes the fifth. The mark is only ever set here, not cleared.
    const int n = prefs.get_int(key);
    if (n < last) {
        prefs.set_int(key, n + 1);
    } else {
        prefs.set_int(key, 0);
        prefs.set_int(RateUS_Share::k_rate_click, 1);
    }
}
}  // namespace

void RateUS_Share::describe(TypeInfo<RateUS_Share>& t) {
    t.field("GAME_NAME", &RateUS_Share::GAME_NAME)
        .field("App_URL", &RateUS_Share::App_URL)
        .field("MOREGAME_URL", &RateUS_Share::MOREGAME_URL)
        .field("RateUS_Dialog", &RateUS_Share::RateUS_Dialog);
    t.state("dialogClosesPending", &RateUS_Share::dialog_closes_pending);
    t.call("User_Share_TextURL", &RateUS_Share::User_Share_TextURL);
    t.call("User_RateUS_Click", &RateUS_Share::User_RateUS_Click);
    t.call("User_RateUS_Click_NO_Button", &RateUS_Share::User_RateUS_Click_NO_Button);
    t.call("User_MoreGame_Click", &RateUS_Share::User_MoreGame_Click);
}

void RateUS_Share::User_Share_TextURL() {
    shareApp(world());
}

// Works from the passed World alone and reads none of the component's fields.
void RateUS_Share::shareApp(World& world) {
    const StoreLinks& links = store_links(world.run());
    if (links.host.empty()) return;  // reported once when the settings were read
    const auto& id = device::app_identity(world.run());
    world.system<device::LinksSystem>().share_text(share_message(id.product_name, links.host, id.identifier));
}

void RateUS_Share::User_RateUS_Click() {
    const StoreLinks& links = store_links(world().run());
    if (!links.host.empty()) {
        world().system<device::LinksSystem>().open_url(
            app_details_url(links.host, device::app_identity(world().run()).identifier));
    }
    // Outside the host check on purpose of order: the press counts and the dialog closes even when
    // no store page could be opened.
    count_press(prefs(), k_rate_click_yes, 1);
    start_task(Wait_For_Dialog_Close());
}

Task RateUS_Share::Wait_For_Dialog_Close() {
    // The count drops also when the wait is ended early (the object deactivated or destroyed).
    struct Pending {
        // Refers to the component's own counter, so several presses within the delay add up, and
        // each task takes back just its own one.
        int& n;
        explicit Pending(int& count) : n(count) { ++n; }
        ~Pending() { --n; }
    } pending(pending_closes_);
    co_await wait(k_dialog_close_delay);
    // Checked after the wait, since the dialog may have been destroyed in the meantime.
    if (RateUS_Dialog) RateUS_Dialog->set_active(false);
}

void RateUS_Share::User_RateUS_Click_NO_Button() {
    // Only counts the refusal; closing the dialog is not done here, unlike after a rate press.
    count_press(prefs(), k_rate_click_no, 4);
}

void RateUS_Share::User_MoreGame_Click() {
    const StoreLinks& links = store_links(world().run());
    if (links.host.empty()) return;
    world().system<device::LinksSystem>().open_url(
        developer_url(links.host, device::app_identity(world().run()).company_name));
}

}  // namespace fr::game
