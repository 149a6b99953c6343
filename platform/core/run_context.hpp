#pragma once
// RunContext: what one run of the game owns besides its scene — the preference store, the random
// generator, the assets folder and the resources root, and the run-wide state of higher modules
// (the level reporter, the publisher layer's hubs and caches, the network defaults).
//
// Who makes it. The application makes one context per run, fills it from its command line
// (--data-dir, --seed, --assets) and hands it to the World it creates: `World world(run);`. A
// World made without one makes its own fresh context (an in-memory store, the default seed, the
// folder "assets"), so every test world starts clean and two worlds run one after the other share
// nothing. The context must outlive every World it is handed to.
//
// Who reads it. Engine code reaches the context of the world it works in: `world.run()`, and in a
// component `prefs()` and `random()`. Nothing in the engine keeps run state in statics.
//
// Slots. Modules above the core keep their run-wide state in typed slots: `run.slot<T>()` makes a
// T on first use (from the context when T has a constructor taking `RunContext&`, else by default)
// and keeps it until the context ends; slots are destroyed in the reverse order they were made.
// The core never names those types, so it stays free of the modules that use them.
//
// The preference store. The context starts with an in-memory store of its own. `use_prefs(store)`
// makes a store the application opened (or a test made on a temporary folder) the current one
// without owning it; `adopt_prefs(store)` moves one in. The World flushes the current store at
// the end of every frame, on going to the background, at quit and at scene loads.
//
// Folders. The assets folder defaults to "assets", relative to the working directory (where the
// repository's scripts and tests run); relative paths are resolved each time they are used. The
// resources root is "<assets folder>/resources" unless set on its own.
//
// Single-threaded, like the rest of the engine.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"

namespace fr {

class RunContext {
  public:
    RunContext();
    /// A context whose current store is `store` (not owned), as use_prefs(store).
    explicit RunContext(Prefs& store);
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // --- preferences -----------------------------------------------------------------------
    /// The current store: the one in use (use_prefs / adopt_prefs), else the context's own
    /// in-memory store.
    Prefs& prefs() { return *current_prefs_; }
    const Prefs& prefs() const { return *current_prefs_; }
    /// Makes `store` the current store, not owned (it must outlive its use here).
    void use_prefs(Prefs& store) { current_prefs_ = &store; }
    /// Moves `store` into the context and makes it the current store.
    void adopt_prefs(Prefs store);
    /// Flushes the current store; true when nothing is left unsaved.
    bool flush_prefs() { return current_prefs_->flush(); }

    // --- random numbers ----------------------------------------------------------------------
    /// The run's generator; it starts from random::k_default_seed.
    random::Generator& random() { return random_; }
    void seed(std::uint64_t seed_value) { random_.seed(seed_value); }

    // --- folders -----------------------------------------------------------------------------
    /// The assets folder as set (default "assets").
    const std::filesystem::path& assets_dir() const { return assets_dir_; }
    /// Replaces the assets folder; an empty path restores the default "assets".
    void set_assets_dir(std::filesystem::path dir);
    /// The resources root: the one set with set_resources_root, else assets_dir() / "resources".
    std::filesystem::path resources_root() const;
    /// Sets the resources root; an empty path goes back to following the assets folder.
    void set_resources_root(std::filesystem::path dir) { resources_root_ = std::move(dir); }

    // --- slots -------------------------------------------------------------------------------
    /// The run's T, made on first use (see the top of this header).
    template <class T>
    T& slot() {
        if (T* existing = find_slot<T>()) return *existing;
        auto holder = std::make_unique<Holder<T>>(*this);
        T& ref = holder->value;
        slots_.push_back({std::type_index(typeid(T)), std::move(holder)});
        return ref;
    }
    /// The run's T when one was made, else nullptr.
    template <class T>
    T* find_slot() const {
        for (const auto& s : slots_)
            if (s.type == std::type_index(typeid(T))) return &static_cast<Holder<T>&>(*s.holder).value;
        return nullptr;
    }

  private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        explicit Holder(RunContext& run) : value(make(run)) {}
        static T make(RunContext& run) {
            if constexpr (std::is_constructible_v<T, RunContext&>)
                return T(run);
            else
                return T();
        }
        T value;
    };
    struct Slot {
        std::type_index type;
        std::unique_ptr<HolderBase> holder;
    };

    Prefs own_prefs_;
    Prefs* current_prefs_;
    random::Generator random_;
    std::filesystem::path assets_dir_;
    std::filesystem::path resources_root_;
    std::vector<Slot> slots_;  // creation order; destroyed last to first
};

}  // namespace fr
