// The data grid's column layout store of TStdRegistry (declared in StdRegistry.h).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/db/DBGrid.h"
#include "settings/IntegerListe.h"
#include "settings/StdRegistry.h"

namespace {

constexpr int kTagByPosition = 1;
constexpr int kTagLeaveOut = 2;

// P\N, with the grid owner's name when P is empty.
std::string GridKey(const fw::TDBGrid& grid, const std::string& P) {
  std::string prefix = P;
  if (prefix.empty() && grid.Owner()) prefix = grid.Owner()->Name();
  return prefix + "\\" + grid.Name();
}

// G\<index> by position, G\<field name> by field; "" for a column that has no key (no field
// name by field): a key path ending in "\" would name no key of its own.
std::string ColumnKey(const std::string& G, const fw::TDBGrid& grid, int index) {
  if (grid.Tag() & kTagByPosition) return G + "\\" + std::to_string(index);
  const std::string& field = grid.Columns().Items(index)->FieldName();
  return field.empty() ? std::string() : G + "\\" + field;
}

// The indices below count whose column keys G\<index> exist, ascending: only those can hold a
// field name, so a restore by position visits them alone, whatever count the store claims.
std::vector<int32_t> StoredColumnIndices(const std::vector<std::string>& names, int32_t count) {
  std::vector<int32_t> indices;
  for (const std::string& name : names) {
    // Spelt as the save spells an index: decimal digits, no sign, no leading zero.
    if (name.empty() || (name.size() > 1 && name[0] == '0')) continue;
    int32_t index = 0;
    const auto r = std::from_chars(name.data(), name.data() + name.size(), index, 10);
    if (r.ec != std::errc() || r.ptr != name.data() + name.size() || index < 0 || index >= count)
      continue;
    indices.push_back(index);
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

}  // namespace

void TStdRegistry::ReadGridComponent(fw::TComponent& c, const std::string& P) {
  if (auto* grid = dynamic_cast<fw::TDBGrid*>(&c)) ReadGridColumns(*grid, P);
}

void TStdRegistry::WriteGridComponent(fw::TComponent& c, const std::string& P) {
  if (auto* grid = dynamic_cast<fw::TDBGrid*>(&c)) WriteGridColumns(*grid, P);
}

void TStdRegistry::WriteGridColumns(fw::TDBGrid& grid, const std::string& P) {
  fw::TDBGridColumns& columns = grid.Columns();
  if ((grid.Tag() & kTagLeaveOut) || columns.Count() == 0) return;
  const std::string G = GridKey(grid, P);
  WriteInteger(G, "Anzahl", columns.Count());
  WriteInteger(G, "Tag", grid.Tag());
  for (int i = 0; i < columns.Count(); ++i) {
    const std::string key = ColumnKey(G, grid, i);
    if (key.empty()) continue;
    const fw::TColumn& column = *columns.Items(i);
    WriteInteger(key, "Width", column.Width());
    WriteString(key, "Header", column.Title().Caption());
    WriteString(key, "Fieldname", column.FieldName());
    WriteInteger(key, "No", i);
  }
}

void TStdRegistry::ReadGridColumns(fw::TDBGrid& grid, const std::string& P) {
  if (grid.Tag() & kTagLeaveOut) return;
  TIntegerListe order;
  const std::string G = GridKey(grid, P);
  const int32_t n = ReadInteger(G, "Anzahl", 0);
  const int32_t t = ReadInteger(G, "Tag", 0);
  fw::TDBGridColumns& columns = grid.Columns();
  try {
    fw::TDataSet* dataSet = grid.DataSet();
    if (grid.Tag() & kTagByPosition) {
      if (n <= 0 || !dataSet || t != grid.Tag()) return;
      columns.Clear();
      for (const int32_t i : StoredColumnIndices(SubKeyNames(G), n)) {
        const std::string key = G + "\\" + std::to_string(i);
        const std::string f = ReadString(key, "Fieldname", "");
        if (!dataSet->FindField(f)) continue;
        fw::TColumn* column = columns.Add();
        column->SetField(dataSet->FieldByName(f));
        column->SetWidth(ReadInteger(key, "Width", 100));
        column->Title().SetCaption(ReadString(key, "Header", ""));
      }
    } else {
      if (columns.Count() < 1 || !dataSet) return;
      const int count = columns.Count();
      for (int i = 0; i < count; ++i) {
        fw::TColumn& column = *columns.Items(i);
        const std::string key = ColumnKey(G, grid, i);
        int32_t no = count;
        if (!key.empty()) {
          column.SetWidth(ReadInteger(key, "Width", column.Width()));
          column.Title().SetCaption(ReadString(key, "Header", column.Title().Caption()));
          no = ReadInteger(key, "No", count);
        }
        order.SetInteger(i, no);
      }
      // An exchange sort that swaps only on a strictly smaller number, the numbers read afresh at
      // every comparison; columns swap all their settings through a scratch column.
      const int m = order.Count();
      fw::TColumn scratch;
      for (int i = 0; i <= m - 2; ++i)
        for (int j = i + 1; j <= m - 1; ++j)
          if (order.GetInteger(j) < order.GetInteger(i)) {
            scratch.Assign(*columns.Items(i));
            columns.Items(i)->Assign(*columns.Items(j));
            columns.Items(j)->Assign(scratch);
            order.ExchangeIntegers(i, j);
          }
    }
  } catch (...) {
    // A value of the wrong type, say: the rest of the restore is dropped, what was applied stays.
  }
}
