// TValue: one value of a field of a record, as a database holds it: null, a 64-bit integer, a
// real (double), a text (UTF-8) or a blob (bytes).
//
// A default TValue is null. Asking a value for another kind than it holds gives that kind's
// empty value (0, 0.0, ""); ToString is the text a view shows: "" for null, integers in
// decimal, reals in the shortest form that reads back as the same double, with "." whatever
// the locale (0.25, 1e+05, 0.30000000000000004), texts and blobs as their bytes.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

class TValue {
 public:
  enum class TKind { Null, Integer, Real, Text, Blob };

  TValue() noexcept = default;
  static TValue Integer(std::int64_t value) noexcept;
  static TValue Real(double value) noexcept;
  static TValue Text(std::string value);
  static TValue Blob(std::string bytes);

  TKind Kind() const noexcept { return FKind; }
  bool IsNull() const noexcept { return FKind == TKind::Null; }

  // 0 unless the value is an integer.
  std::int64_t AsInteger() const noexcept { return FKind == TKind::Integer ? FInteger : 0; }
  // 0.0 unless the value is a real.
  double AsReal() const noexcept { return FKind == TKind::Real ? FReal : 0.0; }
  // The bytes of a text or a blob; "" for the other kinds.
  const std::string& AsText() const noexcept;

  std::string ToString() const;

  // Same kind and same value (reals compare as doubles; null equals null).
  friend bool operator==(const TValue& a, const TValue& b) noexcept;

 private:
  TKind FKind = TKind::Null;
  union {
    std::int64_t FInteger = 0;
    double FReal;
  };
  std::string FText;  // a text's or a blob's bytes
};

// The shortest text that reads back as the same double, in the form ToString gives.
std::string RealToString(double value);

}  // namespace fw
