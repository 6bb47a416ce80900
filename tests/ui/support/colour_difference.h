// How far apart two colours look: the CIE76 colour difference, the distance
// of the two colours in CIELAB (sRGB under the D65 white point). About 2 is
// the least difference people notice; above 10 two colours read as different.
#pragma once

#include <FL/Enumerations.H>

#include <cmath>

struct LabColour {
  double lightness = 0;
  double a = 0;
  double b = 0;
};

// The CIELAB value of a toolkit colour word 0xRRGGBB00.
inline LabColour labOf(Fl_Color colour) {
  auto linear = [](unsigned value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double r = linear((colour >> 24) & 0xFF);
  const double g = linear((colour >> 16) & 0xFF);
  const double b = linear((colour >> 8) & 0xFF);
  // Relative to the D65 white (0.95047, 1, 1.08883).
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) {
    constexpr double kDelta = 6.0 / 29.0;
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
  };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline double colourDifference(Fl_Color first, Fl_Color second) {
  const LabColour p = labOf(first), q = labOf(second);
  return std::sqrt((p.lightness - q.lightness) * (p.lightness - q.lightness) + (p.a - q.a) * (p.a - q.a) +
                   (p.b - q.b) * (p.b - q.b));
}
