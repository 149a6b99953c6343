#pragma once
// run_event: the publisher SDK's hub event lists, one set per run. A hub's accessor names a tag
// of its own and the list type; the list lives in the run's context (a slot), so every run starts
// with empty lists and a later run never reaches an earlier run's subscribers:
//
//     Multicast<>& HVMMP::Initialisation(RunContext& run) {
//         struct Tag;
//         return run_event<Tag, Multicast<>>(run);
//     }

#include "platform/core/run_context.hpp"

namespace fr::services {

template <class Tag, class List>
struct RunEvent {
    List list;
};

template <class Tag, class List>
List& run_event(RunContext& run) {
    return run.slot<RunEvent<Tag, List>>().list;
}

}  // namespace fr::services
