#pragma once
// Vectors of the engine: Vec2 (screen, pixels) and Vec3 (world, metres), plain float aggregates.
//
// World axes: x right, y up, z forward (a left-handed, y-up world). Every helper states what it
// does with zero vectors: normalised() of a zero (or near-zero, below 1e-5 in length) vector is the
// zero vector, never NaN; angle() with a zero vector is 0.

#include <cmath>

namespace fr {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float sqr_length() const { return x * x + y * y; }
    Vec2 normalized() const;
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}
constexpr float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqr_length() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; the zero vector when the length is below 1e-5.
    Vec3 normalized() const;
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// Component-wise product.
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
constexpr Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
Vec3 lerp(Vec3 a, Vec3 b, float t);  ///< t clamped to [0, 1]
/// Moves `current` towards `target` by at most `max_delta` metres, never past it.
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
/// The part of v along `onto`; zero when `onto` is (near) zero.
Vec3 project(Vec3 v, Vec3 onto);
/// v with its component along `plane_normal` removed; v itself when the normal is (near) zero.
Vec3 project_on_plane(Vec3 v, Vec3 plane_normal);
/// Unsigned angle between two directions in degrees, 0..180; 0 when either is (near) zero.
float angle(Vec3 from, Vec3 to);
/// v shortened to at most `max_length`.
Vec3 clamp_length(Vec3 v, float max_length);
/// Mirror of v about the plane with unit normal n.
constexpr Vec3 reflect(Vec3 v, Vec3 n) {
    return v - n * (2.0f * dot(v, n));
}
bool approx_equal(Vec3 a, Vec3 b, float tolerance = 1e-5f);

}  // namespace fr
