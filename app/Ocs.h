// Vectors of the shift and the object coordinate system of an extrusion (the arbitrary-axis
// algorithm of DXF).
#pragma once

namespace conversion {

struct TVec {
  double X = 0, Y = 0, Z = 0;
};

// ToObject for an extrusion other than exactly +Z.
TVec ToTiltedObject(const TVec& n, const TVec& v);

// A world vector expressed in the object coordinate system of the extrusion n (the arbitrary-axis
// algorithm of DXF). An extrusion along +Z, and one that is no direction at all, leave it as it
// is: bit for bit, so drawings without extrusions keep their exact numbers. Inline: the shift asks
// it for every entity, and nearly every entity has no extrusion of its own.
inline TVec ToObject(const TVec& n, const TVec& v) {
  if (n.X == 0 && n.Y == 0 && n.Z == 1) return v;
  return ToTiltedObject(n, v);
}

}  // namespace conversion
