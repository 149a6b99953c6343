#pragma once
// HalvaneTracking and Metrics: the body of one tracking request, and its JSON form.
//
// Records are serialised by their public fields in declaration order (json_fields() lists them),
// every value a JSON string, `metrics` an array of objects:
//   {"idfa":"…","bundle_id":"…","session_id":"…","os":"…","build":"…",
//    "metrics":[{"evt":"Start","value":"Level_3-1","ts":"1767225600"}]}
// to_json_text gives exactly this compact text; the signature covers that text, so the request
// must carry it unchanged.

#include <string>
#include <tuple>
#include <vector>

#include "platform/net/json.hpp"

namespace fr::services {

/// One field of a serialisable record: its JSON name and member.
template <class R, class M>
struct JsonField {
    const char* name;
    M R::*member;
};

struct Metrics {
    std::string evt;    ///< event name
    std::string value;  ///< event value
    std::string ts;     ///< whole seconds since 1970-01-01 UTC, decimal digits

    static constexpr auto json_fields() {
        return std::tuple{JsonField<Metrics, std::string>{"evt", &Metrics::evt},
                          JsonField<Metrics, std::string>{"value", &Metrics::value},
                          JsonField<Metrics, std::string>{"ts", &Metrics::ts}};
    }
};

struct HalvaneTracking {
    std::string idfa;
    std::string bundle_id;
    std::string session_id;
    std::string os;
    std::string build;
    std::vector<Metrics> metrics;

    static constexpr auto json_fields() {
        return std::tuple{
            JsonField<HalvaneTracking, std::string>{"idfa", &HalvaneTracking::idfa},
            JsonField<HalvaneTracking, std::string>{"bundle_id", &HalvaneTracking::bundle_id},
            JsonField<HalvaneTracking, std::string>{"session_id", &HalvaneTracking::session_id},
            JsonField<HalvaneTracking, std::string>{"os", &HalvaneTracking::os},
            JsonField<HalvaneTracking, std::string>{"build", &HalvaneTracking::build},
            JsonField<HalvaneTracking, std::vector<Metrics>>{"metrics", &HalvaneTracking::metrics}};
    }
};

namespace detail {
inline Json record_value(const std::string& s) {
    return s;
}

template <class R>
requires requires {
    R::json_fields();
}
Json record_value(const R& record);

template <class T>
Json record_value(const std::vector<T>& items) {
    Json array = Json::array();
    for (const T& item : items) array.push_back(record_value(item));
    return array;
}

template <class R>
requires requires {
    R::json_fields();
}
Json record_value(const R& record) {
    Json object = Json::object();
    std::apply(
        [&](const auto&... field) { ((object[field.name] = record_value(record.*(field.member))), ...); },
        R::json_fields());
    return object;
}
}  // namespace detail

/// The record as a JSON object, members in field order.
template <class R>
Json to_json_record(const R& record) {
    return detail::record_value(record);
}

}  // namespace fr::services
