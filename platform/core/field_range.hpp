#pragma once
// Editor ranges of level-data fields, declared where a field is registered:
//
//   t.field("maxSpeed", &MovingSphere::maxSpeed).range(0, 100);
//   t.field("radius", &SphereCollider::radius_).min(0);
//   t.field("maxAirJumps", &MovingSphere::maxAirJumps).range(0, 5).step(1);
//
// Numbers and vectors of numbers (each element) may carry a range. The scene loader moves every
// value that lies outside into it after the fields are read and before validate() runs, with one
// warning per object and field in one wording:
//   "MovingSphere on 'Player': maxSpeed 150 is outside the editor's range 0 to 100; 100 is used"
// NaN takes the lower bound (the upper when there is none); an infinity takes the nearest bound,
// or the largest finite value of the field's type when that side is open. Code that edits fields
// and then calls validate() (an editor, a test) applies the same ranges with
// apply_declared_ranges() (type_info.hpp). `step` is the editor's increment; values are not
// rounded to it.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace fr {

struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    double step = 0;  ///< the editor's increment; 0 for any value

    bool has_min() const { return min != -std::numeric_limits<double>::infinity(); }
    bool has_max() const { return max != std::numeric_limits<double>::infinity(); }
    /// "0 to 100", "0 or more", "at most 5", "any".
    std::string text() const;
    /// The value moved into the range (see above); `lowest`/`highest` are the field type's
    /// finite limits, used for an infinity on an open side.
    double clamp(double value, double lowest, double highest) const;
};

/// One value that was moved into its field's range.
struct ClampedValue {
    std::string field;  ///< "maxSpeed", or "size.x" for an element of a vector
    double read = 0;
    double used = 0;
    bool single = false;  ///< a float field: its numbers print as floats (0.05, not 0.0500000007)
};

/// The warning for one clamped value, in the one wording above. `type` and `object` name the
/// component ("MovingSphere", "Player").
std::string clamp_warning(std::string_view type, std::string_view object, const ClampedValue& value,
                          const FieldRange& range);

}  // namespace fr
