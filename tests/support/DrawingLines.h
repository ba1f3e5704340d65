// A drawing as a test writes it: its lines (group codes and values in turn), put together from
// parts, and the parts most tests share.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace dxftest {

using Lines = std::vector<std::string>;

// The parts one after the other.
inline Lines Cat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The ENTITIES section's start and the file's end.
inline const Lines kHead = {"0", "SECTION", "2", "ENTITIES"};
inline const Lines kTail = {"0", "ENDSEC", "0", "EOF"};
// The reference point (1, 2, 3) as a drawing holds it.
inline const Lines kRef = {"0", "POINT", "8", "0", "10", "1.0", "20", "2.0", "30", "3.0"};

}  // namespace dxftest
