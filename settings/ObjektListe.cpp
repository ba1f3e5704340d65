#include "settings/ObjektListe.h"

TObjektListe::~TObjektListe() { Clear(); }

void TObjektListe::Clear() {
  for (int i = Count() - 1; i >= 0; --i) FreeItem(i);
  fw::untyped::TList::Clear();
}

void TObjektListe::FreeItem(int index) {
  CheckIndex(index);
  std::unique_ptr<fw::TObject> gone(static_cast<fw::TObject*>(Items(index)));
  PutRaw(index, nullptr);
}

void TObjektListe::DeleteItem(int index) {
  FreeItem(index);
  Delete(index);
}

int TObjektListe::Add(std::unique_ptr<fw::TObject> item) {
  const int index = fw::untyped::TList::Add(item.get());
  item.release();
  return index;
}

void TObjektListe::Insert(int index, std::unique_ptr<fw::TObject> item) {
  fw::untyped::TList::Insert(index, item.get());
  item.release();
}
