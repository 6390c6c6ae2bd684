// vectortype: a small value class of two points and their differences. The system keeps one,
// the mouse motion read by readmousediff.
#pragma once

#include <cstdint>
#include <limits>

namespace muralo {

template <typename vectorvaltype> class vectortype {
  public:
    vectorvaltype x1, y1, x2, y2, deltax, deltay;

    vectortype() : x1(0), y1(0), x2(0), y2(0), deltax(0), deltay(0) {}

    void init(vectorvaltype nx1, vectorvaltype ny1, vectorvaltype nx2, vectorvaltype ny2) {
        x1 = nx1;
        y1 = ny1;
        x2 = nx2;
        y2 = ny2;
        deltax = static_cast<vectorvaltype>(x2 - x1);
        deltay = static_cast<vectorvaltype>(y2 - y1);
    }
    vectortype& operator+=(const vectortype& o) {
        x1 = static_cast<vectorvaltype>(x1 + o.x1);
        y1 = static_cast<vectorvaltype>(y1 + o.y1);
        x2 = static_cast<vectorvaltype>(x2 + o.x2);
        y2 = static_cast<vectorvaltype>(y2 + o.y2);
        deltax = static_cast<vectorvaltype>(deltax + o.deltax);
        deltay = static_cast<vectorvaltype>(deltay + o.deltay);
        return *this;
    }
    vectortype& operator-=(const vectortype& o) {
        x1 = static_cast<vectorvaltype>(x1 - o.x1);
        y1 = static_cast<vectorvaltype>(y1 - o.y1);
        x2 = static_cast<vectorvaltype>(x2 - o.x2);
        y2 = static_cast<vectorvaltype>(y2 - o.y2);
        deltax = static_cast<vectorvaltype>(deltax - o.deltax);
        deltay = static_cast<vectorvaltype>(deltay - o.deltay);
        return *this;
    }
    vectortype operator+(const vectortype& o) const {
        vectortype r = *this;
        r += o;
        return r;
    }
    vectortype operator-(const vectortype& o) const {
        vectortype r = *this;
        r -= o;
        return r;
    }
    vectortype& operator*=(float f) {
        x1 = scaled(x1, f);
        y1 = scaled(y1, f);
        x2 = scaled(x2, f);
        y2 = scaled(y2, f);
        deltax = scaled(deltax, f);
        deltay = scaled(deltay, f);
        return *this;
    }
    vectortype operator*(float f) const {
        vectortype r = *this;
        r *= f;
        return r;
    }
    // Mirror the vector about the vertical (reflectx) or horizontal (reflecty) axis.
    void reflectx() {
        deltax = static_cast<vectorvaltype>(-deltax);
        vectorvaltype t = x1;
        x1 = x2;
        x2 = t;
    }
    void reflecty() {
        deltay = static_cast<vectorvaltype>(-deltay);
        vectorvaltype t = y1;
        y1 = y2;
        y2 = t;
    }

  private:
    // The float product truncated toward zero. A product the component cannot hold (or NaN)
    // gives the smallest value, as the x87's integer store does; a plain cast would be undefined.
    static vectorvaltype scaled(vectorvaltype v, float f) {
        using limits = std::numeric_limits<vectorvaltype>;
        const float p = static_cast<float>(v) * f;
        if (!(p > static_cast<float>(limits::min()) - 1.0f &&
              p < static_cast<float>(limits::max()) + 1.0f))
            return limits::min();
        return static_cast<vectorvaltype>(p);
    }
};

} // namespace muralo
