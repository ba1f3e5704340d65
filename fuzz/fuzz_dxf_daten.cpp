// The pair list on any file: load, a run of edits, save, load again, each step checked against
// a plain model of the pairs (PairModel.h).
//
// The input is the file. The edits are read from the same bytes, from their end (the data
// provider takes numbers from the back), so a seed stays a plain drawing and the fuzzer still
// steers both. Texts written in place into the loaded file's buffer, texts moved to the arena,
// texts set from a piece of themselves or of another record, records placed and put in as a
// batch (sharing equal texts), indexes just outside the list and coordinates of every magnitude
// all come up.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dxf/DXF_Daten.h"
#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/PairModel.h"

namespace {

using fuzz::Fail;
using fuzz::TPairs;

std::string Show(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 80)) {
    if (c >= 32 && c < 127) {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
      out += buf;
    }
  }
  return out;
}

void ExpectSame(const TDXFDaten& daten, const TPairs& model, const char* when) {
  if (daten.Count() != static_cast<int>(model.size()))
    Fail(std::string(when) + ": " + std::to_string(daten.Count()) + " records, model has " +
         std::to_string(model.size()));
  for (int i = 0; i < daten.Count(); ++i) {
    const auto& [code, text] = model[static_cast<std::size_t>(i)];
    if (daten.GetCode(i) != code)
      Fail(std::string(when) + ": code of record " + std::to_string(i) + " is " +
           std::to_string(daten.GetCode(i)) + ", model " + std::to_string(code));
    if (daten.TextView(i) != text || daten.GetText(i) != text)
      Fail(std::string(when) + ": text of record " + std::to_string(i) + " is '" +
           Show(daten.TextView(i)) + "', model '" + Show(text) + "'");
  }
}

// An index in the list most of the time, now and then one just outside it.
int PickIndex(FuzzedDataProvider& fdp, int count) {
  return fdp.ConsumeIntegralInRange<int>(-1, count);
}

template <class F>
bool RaisesListError(F&& f) {
  try {
    f();
  } catch (const fw::EListError&) {
    return true;
  }
  return false;
}

double PickValue(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:  // a drawing's everyday coordinate
      return fdp.ConsumeFloatingPointInRange<double>(-1e6, 1e6);
    case 1:  // integers and values near a rounding boundary of the 8 places
      return static_cast<double>(fdp.ConsumeIntegral<int32_t>()) / 1e8 +
             fdp.ConsumeIntegralInRange<int>(-1, 1) * 5e-9;
    case 2:
      return fdp.ConsumeFloatingPoint<double>();
    default: {  // any bit pattern: infinities, NaN, subnormals
      uint64_t bits = fdp.ConsumeIntegral<uint64_t>();
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
  }
}

void CheckSaved(const std::string& path, const TPairs& model, const char* when) {
  std::string written = fuzz::ReadFile(path);
  if (written != fuzz::WritePairs(model))
    Fail(std::string(when) + ": saved bytes differ from the model's (" +
         std::to_string(written.size()) + " bytes)");
  // Loading what was saved gives what the rules make of those bytes (texts with line ends in
  // them come back split, as any reader would see them).
  fuzz::TParsed again = fuzz::ParsePairs(written);
  TDXFDaten reread;
  bool bad = false;
  try {
    reread.LoadFromFile(path);
  } catch (const fw::EConvertError&) {
    bad = true;
  }
  if (bad != again.BadCode)
    Fail(std::string(when) + ": reload of the saved file, code error differs");
  ExpectSame(reread, again.Pairs, when);
}

// A binary file: refused with the offset of a record that lies in it, or loaded and saved back
// byte for byte; numbers set go in as they are, a double's shown text reads back the same, and
// what a save writes loads again as the same records.
void FuzzBinary(std::string_view input, const uint8_t* data, size_t size, const std::string& in,
                const std::string& out) {
  TDXFDaten daten;
  try {
    daten.LoadFromFile(in);
  } catch (const fw::EConvertError& e) {
    const std::string prefix = "Fehlerhafte Binärdatei ab Byte ";
    const std::string& m = e.Message();
    if (m.rfind(prefix, 0) != 0) Fail("binary load refused with '" + m + "'");
    if (std::stoull(m.substr(prefix.size())) > size) Fail("offset beyond the file: " + m);
    if (daten.Count() != 0) Fail("a refused binary file left records");
    return;
  }
  if (!daten.IsBinary()) Fail("a file with the sentinel loaded as pair lines");
  daten.SaveToFile(out);
  if (fuzz::ReadFile(out) != input) Fail("binary load and save changed bytes");
  std::string scratch;
  for (int i = 0; i < daten.Count(); ++i) {
    double v, shown;
    if (daten.TextView(i).size() == 8 && daten.TryGetNumber(i, v) && daten.GetCode(i) >= 10 &&
        daten.GetCode(i) < 60 &&
        (!TryTextToFloat(daten.DisplayText(i, scratch), shown) || shown != v))
      Fail("the text shown of double " + std::to_string(i) + " does not read back");
  }
  FuzzedDataProvider fdp(data, size);
  const int ops = fdp.ConsumeIntegralInRange<int>(0, 24);
  std::vector<TDXFDaten::TPlacedRecord> placed;
  for (int op = 0; op < ops && fdp.remaining_bytes() > 0 && daten.Count() > 0; ++op) {
    const int index = fdp.ConsumeIntegralInRange<int>(0, daten.Count() - 1);
    const double value = PickValue(fdp);
    if (fdp.ConsumeBool()) {
      const std::string before(daten.TextView(index));
      daten.SetNumber(index, value);
      const std::string_view after = daten.TextView(index);
      const int code = daten.GetCode(index);
      if (((code >= 10 && code < 60) || (code >= 1010 && code < 1060)) &&
          (after.size() != 8 || std::memcmp(after.data(), &value, 8) != 0))
        Fail("SetNumber on a double did not store the value itself");
      (void)before;
    } else {
      char buf[TDXFDaten::kNumberValueCapacity];
      const std::size_t n = daten.NumberValue(buf, value);
      placed.push_back(daten.PlaceRecord(index, 30, std::string_view(buf, n)));
    }
  }
  std::sort(placed.begin(), placed.end(),
            [](const auto& a, const auto& b) { return a.Index < b.Index; });
  daten.InsertRecords(placed);
  daten.SaveToFile(out);
  TDXFDaten again;
  again.LoadFromFile(out);
  if (again.Count() != daten.Count()) Fail("binary save lost or made records");
  for (int i = 0; i < daten.Count(); ++i)
    if (again.GetCode(i) != daten.GetCode(i) || again.TextView(i) != daten.TextView(i))
      Fail("binary save changed record " + std::to_string(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string& folder = fuzz::ScratchFolder();
  const std::string in = folder + "/in.dxf";
  const std::string out = folder + "/out.dxf";
  fuzz::WriteFile(in, input);
  if (input.substr(0, 18) == "AutoCAD Binary DXF") {
    FuzzBinary(input, data, size, in, out);
    return 0;
  }

  fuzz::TParsed parsed = fuzz::ParsePairs(input);
  TDXFDaten daten;
  bool badCode = false;
  try {
    daten.LoadFromFile(in);
  } catch (const fw::EConvertError&) {
    badCode = true;
  }
  if (badCode != parsed.BadCode)
    Fail(badCode ? "load raised EConvertError on valid code lines"
                 : "load accepted a bad code line");
  if (daten.FileName != in) Fail("FileName is not the loaded path");
  TPairs model = std::move(parsed.Pairs);
  ExpectSame(daten, model, "after load");

  FuzzedDataProvider fdp(data, size);
  const int ops = fdp.ConsumeIntegralInRange<int>(0, 48);
  for (int op = 0; op < ops && fdp.remaining_bytes() > 0; ++op) {
    const int count = daten.Count();
    const int index = PickIndex(fdp, count);
    const bool inRange = index >= 0 && index < count;
    switch (fdp.ConsumeIntegralInRange<int>(0, 7)) {
      case 0: {  // a new text of its own
        std::string text = fdp.ConsumeRandomLengthString(96);
        if (!inRange) {
          if (!RaisesListError([&] { daten.SetText(index, text); })) Fail("SetText out of range");
          break;
        }
        daten.SetText(index, text);
        model[static_cast<std::size_t>(index)].second = text;
        break;
      }
      case 1: {  // a piece of a text the list holds itself, the record's own or another's
        if (!inRange || count == 0) break;
        const int from = fdp.ConsumeBool() ? index : fdp.ConsumeIntegralInRange<int>(0, count - 1);
        std::string_view source = daten.TextView(from);
        std::size_t start = fdp.ConsumeIntegralInRange<std::size_t>(0, source.size());
        std::size_t length = fdp.ConsumeIntegralInRange<std::size_t>(0, source.size() - start);
        std::string expected(source.substr(start, length));
        daten.SetText(index, source.substr(start, length));
        model[static_cast<std::size_t>(index)].second = expected;
        break;
      }
      case 2: {  // a coordinate
        double value = PickValue(fdp);
        if (!inRange) {
          if (!RaisesListError([&] { daten.SetCoord(index, value); }))
            Fail("SetCoord out of range");
          break;
        }
        daten.SetCoord(index, value);
        auto& [code, text] = model[static_cast<std::size_t>(index)];
        if (TDXFDaten::IsCoordCode(code)) text = FloatToText(value, 16, 8);
        break;
      }
      case 3: {  // reading a coordinate: the number of the text for coordinate codes, else 0
        if (!inRange) {
          if (!RaisesListError([&] { daten.GetCoord(index); })) Fail("GetCoord out of range");
          if (!RaisesListError([&] { daten.TextView(index); })) Fail("TextView out of range");
          if (!RaisesListError([&] { daten.GetCode(index); })) Fail("GetCode out of range");
          break;
        }
        const auto& [code, text] = model[static_cast<std::size_t>(index)];
        double expected = 0, got = 0;
        bool expectedOverflow = false, gotOverflow = false;
        try {
          if (TDXFDaten::IsCoordCode(code)) expected = TextToFloat(text);
        } catch (const fw::EOverflow&) {
          expectedOverflow = true;
        }
        try {
          got = daten.GetCoord(index);
        } catch (const fw::EOverflow&) {
          gotOverflow = true;
        }
        if (expectedOverflow != gotOverflow || std::memcmp(&expected, &got, sizeof got) != 0)
          Fail("GetCoord of record " + std::to_string(index) + " '" + Show(text) + "'");
        break;
      }
      case 4: {  // a new record
        int32_t code = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int32_t>(0, 40)
                                         : fdp.ConsumeIntegral<int32_t>();
        std::string text = fdp.ConsumeRandomLengthString(96);
        daten.AddPair(code, text);
        model.emplace_back(code, text);
        break;
      }
      case 5: {  // a save half-way, to the loaded path or another one
        bool own = fdp.ConsumeBool();
        daten.SaveToFile(own ? std::string() : out);
        CheckSaved(own ? in : out, model, "save half-way");
        break;
      }
      case 6: {  // records placed and put in as a batch; equal texts in a row share their bytes
        const int n = fdp.ConsumeIntegralInRange<int>(1, 4);
        std::vector<std::pair<int, std::pair<int32_t, std::string>>> batch;
        for (int k = 0; k < n; ++k) {
          const int at = fdp.ConsumeIntegralInRange<int>(0, count);
          const int32_t code = fdp.ConsumeIntegralInRange<int32_t>(20, 38);
          std::string text =
              fdp.ConsumeBool() ? std::string("-2.50000000") : fdp.ConsumeRandomLengthString(80);
          batch.push_back({at, {code, std::move(text)}});
        }
        std::stable_sort(batch.begin(), batch.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<TDXFDaten::TPlacedRecord> placed;
        for (const auto& [at, pair] : batch)
          placed.push_back(daten.PlaceRecord(at, pair.first, pair.second));
        daten.InsertRecords(placed);
        for (std::size_t k = batch.size(); k-- > 0;)
          model.insert(model.begin() + batch[k].first, batch[k].second);
        break;
      }
      default:
        if (fdp.ConsumeIntegralInRange<int>(0, 15) == 0) {
          daten.Clear();
          model.clear();
        }
        break;
    }
  }
  ExpectSame(daten, model, "after the edits");
  daten.SaveToFile(out);
  ExpectSame(daten, model, "after the save");
  CheckSaved(out, model, "final save");
  if (fuzz::FolderEntries(folder).size() != 2) Fail("a save left a file behind");
  return 0;
}
