#include "app/Ocs.h"

#include <algorithm>
#include <cmath>

namespace conversion {

namespace {

TVec Cross(const TVec& a, const TVec& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double Dot(const TVec& a, const TVec& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
TVec Unit(const TVec& v) {
  const double n = std::sqrt(Dot(v, v));
  return {v.X / n, v.Y / n, v.Z / n};
}

// The direction of n as a unit vector; false for the zero vector. A length whose square over- or
// underflows (1e200, 1e-200) is measured on n divided by its largest component first; other
// lengths as they are, so that their unit vectors keep their exact bits.
bool Direction(const TVec& n, TVec& unit) {
  TVec d = n;
  double len = std::sqrt(Dot(d, d));
  if (!(len >= 1e-100 && len <= 1e100)) {
    const double m = std::max({std::fabs(n.X), std::fabs(n.Y), std::fabs(n.Z)});
    if (!(m > 0) || !std::isfinite(m)) return false;
    d = {n.X / m, n.Y / m, n.Z / m};
    len = std::sqrt(Dot(d, d));
  }
  unit = {d.X / len, d.Y / len, d.Z / len};
  return true;
}

}  // namespace

TVec ToTiltedObject(const TVec& n, const TVec& v) {
  TVec az;
  if (!Direction(n, az)) return v;
  if (az.X == 0 && az.Y == 0 && az.Z > 0) return v;
  constexpr double kLimit = 1.0 / 64;
  const TVec ax = std::fabs(az.X) < kLimit && std::fabs(az.Y) < kLimit ? Unit(Cross({0, 1, 0}, az))
                                                                       : Unit(Cross({0, 0, 1}, az));
  const TVec ay = Unit(Cross(az, ax));
  return {Dot(v, ax), Dot(v, ay), Dot(v, az)};
}

}  // namespace conversion
