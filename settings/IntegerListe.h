// TIntegerListe: a growable list of 32-bit integers, each in a TIntegerObj box the list owns,
// with forgiving index rules and two binary stream forms.
//
// Index rules: GetInteger gives -1 for an index outside the list and never raises. SetInteger and
// InsertInteger append for any index past the end, whatever its size. SetInteger with a negative
// index raises the list error "Listenindex überschreitet das Maximum (%d)"; InsertInteger with
// one does nothing. ExchangeIntegers moves the values and keeps the boxes.
//
// Stream forms, every value 4 bytes little-endian:
//   SaveToStream      the count n, then the n values, index 0 first;
//   SaveFourToStream  exactly four values: the first four entries, -1 where the list ends, or
//                     four times -2 when the list holds more than four (result false then).
// LoadFromStream overwrites the first n entries and appends the rest; entries beyond n stay.
// LoadFourFromStream does the same for four values; its result is false when the fourth value
// is -2 or less, that is when the data came from a list too long for the form.
//
// A stream that ends early: a short read is not a value. Both loads read everything they need
// before they touch the list; when the stream ends before the count or any value is complete,
// they raise EReadError ("Stream-Lesefehler") and the list is exactly as before (the bytes that
// were there are consumed). A negative stored count reads as no values. A stream that takes fewer
// bytes than written raises EWriteError ("Stream-Schreibfehler").
//
// Every entry is a TIntegerObj: boxes put in through the inherited Add or Insert must be of that
// class (or derive from it); the list frees them as such.
//
// Virtual operations new here, in this order: SetInteger, GetInteger, InsertInteger, AddInteger,
// LoadFromStream, SaveToStream, LoadFourFromStream, SaveFourToStream. FreeItem is overridden.
#pragma once

#include <cstdint>

#include "framework/core/Object.h"
#include "framework/core/Stream.h"
#include "settings/ObjektListe.h"

class TIntegerObj : public fw::TObject {
 public:
  explicit TIntegerObj(std::int32_t value) : FValue(value) {}
  std::int32_t FValue;
};

class TIntegerListe : public TObjektListe {
 public:
  TIntegerListe() = default;
  ~TIntegerListe() override;

  void FreeItem(int index) override;

  virtual void SetInteger(int index, std::int32_t value);
  virtual std::int32_t GetInteger(int index);
  virtual void InsertInteger(int index, std::int32_t value);
  virtual void AddInteger(std::int32_t value);
  virtual void LoadFromStream(fw::TStream& stream);
  virtual void SaveToStream(fw::TStream& stream);
  virtual bool LoadFourFromStream(fw::TStream& stream);
  virtual bool SaveFourToStream(fw::TStream& stream);

  void ExchangeIntegers(int index1, int index2);

 private:
  TIntegerObj* Box(int index) const { return static_cast<TIntegerObj*>(Objects(index)); }
};
