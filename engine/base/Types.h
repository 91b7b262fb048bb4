// Plain value types of the engine: points, sizes, rectangles, colours and the
// 2-D affine transform. Space is y-up, angles are degrees clockwise.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;

// A value on the 0..255 scale rounded to the nearest byte; below 0 and NaN give 0.
constexpr uint8_t roundToByte(float v) {
    // The test is negated because comparisons with NaN are false: NaN leaves here instead of
    // reaching the cast, where it would be undefined behaviour.
    if (!(v > 0.f)) return 0;
    if (v >= 255.f) return 255;
    // Adding 0.5 before truncating rounds halves up: 127.5 gives 128, 127.4 gives 127. v is below
    // 255 here, so the sum stays under 256 and fits a byte.
    return static_cast<uint8_t>(v + 0.5f);
}

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison without a tolerance, so two results of different arithmetic may differ in
    // the last bit and count as unequal.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

// Sizes are not normalised. With origin x 10 and width -4, getMaxX() is 6, and containsPoint()
// finds no x that is both at least 10 and at most 6.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Two boxes miss each other when they are apart on one axis. The tests are strict, so boxes
    // that share only an edge still intersect: x ranges 0..10 and 10..15 do.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Color3B is still incomplete inside its own body, so the constants are only declared there and
// get their constexpr values here. inline lets many source files include the definition.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults form the identity, which identity() relies on. (a, b) is where the x axis goes
    // and (c, d) where the y axis goes.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (*this) after (inner): first apply inner, then this.
    constexpr AffineTransform operator*(const AffineTransform& in) const {
        AffineTransform r;
        r.a = a * in.a + c * in.b;
        r.b = b * in.a + d * in.b;
        r.c = a * in.c + c * in.d;
        r.d = b * in.c + d * in.d;
        // The inner offset passes through this transform's linear part before its own offset is
        // added. Scale 2 with tx 5, after a move by 3, gives 2 * 3 + 5 = 11.
        r.tx = a * in.tx + c * in.ty + tx;
        r.ty = b * in.tx + d * in.ty + ty;
        return r;
    }

    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane has no inverse. The caller gets the identity and no
        // other sign of it.
        if (det == 0.f) return identity();
        float inv = 1.f / det;
        AffineTransform r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        // The new offset is the old one sent through the inverted linear part and negated. For
        // scale 2 with tx 6, det is 4 and this gives (0 - 2 * 6) * 0.25 = -3, so x = 6 maps back
        // to 0.
        r.tx = (c * ty - d * tx) * inv;
        r.ty = (b * tx - a * ty) * inv;
        return r;
    }

    // The axis-aligned box around a transformed rectangle.
    Rect applyToRect(const Rect& r) const {
        // Under rotation or mirroring any corner can become the extreme one, so the box is taken
        // over all four.
        Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                     apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        // Starting from a real corner, not from zero, keeps the box from being stretched to the
        // origin.
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = std::fmin(minX, q.x);
            maxX = std::fmax(maxX, q.x);
            minY = std::fmin(minY, q.y);
            maxY = std::fmax(maxY, q.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

}  // namespace engine
