#pragma once
// HVadInfo: the record of one paid ad impression, as the ad network module reports it through
// the mediation hub's revenue events. Built with all eight values at once; read-only after that.
//
// Text form (ToString): "[AdInfo adUnitIdentifier: …, adFormat: …, networkName: …,
// networkPlacement: …, creativeIdentifier: …, placement: …, revenue: …, revenuePrecision: …]"
// — the creative identifier comes before the placement; revenue in its shortest decimal form.

#include <string>

namespace fr::services {

class HVadInfo {
  public:
    HVadInfo(std::string adUnitIdentifier, std::string adFormat, std::string networkName,
             std::string networkPlacement, std::string placement, std::string creativeIdentifier,
             double revenue, std::string revenuePrecision);

    const std::string& AdUnitIdentifier() const { return AdUnitIdentifier_; }
    const std::string& AdFormat() const { return AdFormat_; }
    const std::string& NetworkName() const { return NetworkName_; }
    const std::string& NetworkPlacement() const { return NetworkPlacement_; }
    const std::string& Placement() const { return Placement_; }
    const std::string& CreativeIdentifier() const { return CreativeIdentifier_; }
    double Revenue() const { return Revenue_; }
    const std::string& RevenuePrecision() const { return RevenuePrecision_; }

    std::string ToString() const;

  private:
    std::string AdUnitIdentifier_;
    std::string AdFormat_;
    std::string NetworkName_;
    std::string NetworkPlacement_;
    std::string Placement_;
    std::string CreativeIdentifier_;
    double Revenue_;
    std::string RevenuePrecision_;
};

}  // namespace fr::services
