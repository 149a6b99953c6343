/*
 * Moves the eight values of a paid impression into the record and joins them into one line of
 * text.
 */
#include "services/hv_ad_info.hpp"

#include <utility>

#include "platform/core/text_format.hpp"

namespace fr::services {

// Seven of the eight arguments are strings, so a swapped pair still compiles; placement comes
// before creativeIdentifier here, the reverse of the text form.
HVadInfo::HVadInfo(std::string adUnitIdentifier, std::string adFormat, std::string networkName,
                   std::string networkPlacement, std::string placement, std::string creativeIdentifier,
                   double revenue, std::string revenuePrecision)
    : AdUnitIdentifier_(std::move(adUnitIdentifier)),
      AdFormat_(std::move(adFormat)),
      NetworkName_(std::move(networkName)),
      NetworkPlacement_(std::move(networkPlacement)),
      Placement_(std::move(placement)),
      CreativeIdentifier_(std::move(creativeIdentifier)),
      Revenue_(revenue),
      RevenuePrecision_(std::move(revenuePrecision)) {}

// Values go in unquoted, and empty ones keep their label: an empty placement gives "placement: ,
// revenue: …".
std::string HVadInfo::ToString() const {
    return "[AdInfo adUnitIdentifier: " + AdUnitIdentifier_ + ", adFormat: " + AdFormat_ +
           ", networkName: " + NetworkName_ + ", networkPlacement: " + NetworkPlacement_ +
           ", creativeIdentifier: " + CreativeIdentifier_ + ", placement: " + Placement_ +
           ", revenue: " + format_number(Revenue_) + ", revenuePrecision: " + RevenuePrecision_ + "]";
}

}  // namespace fr::services
