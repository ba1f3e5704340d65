// The whole conversion run on any file, in a folder of its own, checking what a user relies on:
// - a run that does not convert leaves the file byte for byte as it was;
// - a dry run says what the real run does, and touches nothing either;
// - a converted file holds every record of the drawing in the same order with the same code; a
//   text that changed was a number and is now one written as the pair list writes numbers; the
//   records the run added are such numbers under the codes of a point's Y or Z or an elevation
//   (20 to 38, and 130, the Z of a multileader's plane origin); the rows of both kinds are
//   reported as changed;
// - in a drawing without extrusion records (210/220/230: no object coordinate system differs
//   from the world's) a changed or added coordinate (codes 10 to 38 and 110 to 132, the axis by
//   the tens) is exactly its old number less the reference point's, an added one its 0 less it;
// - no temporary file is left in the folder, whatever the outcome.
// A binary drawing (one that starts with the sentinel) comes back binary, each record byte for
// byte or as a double moved or put in as the run moves them (no text, no rounding).
// A text that is no number is never moved: the run refuses a drawing in which the move meets one,
// so a converted file holds each such text as it was.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ConversionRun.h"
#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/NumberGrammar.h"
#include "fuzz/PairModel.h"

namespace {

using fuzz::Fail;

using TRecord = std::pair<int32_t, std::string>;

// The axis of a coordinate code, 0 for X, 1 for Y, 2 for Z (elevation 38 included; 110 to 132
// are the multileader's plane points and vectors); -1 for a code that is none (39 is a
// thickness).
int Axis(int32_t code) {
  if (code >= 10 && code <= 38) return code / 10 - 1;
  if (code >= 110 && code <= 132) return code / 10 % 10 - 1;
  return -1;
}

const char* OutcomeName(TRunOutcome o) {
  switch (o) {
    case TRunOutcome::Converted:
      return "Converted";
    case TRunOutcome::CheckFailed:
      return "CheckFailed";
    case TRunOutcome::Error:
      return "Error";
  }
  return "?";
}

// A number as the pair list writes it: what FloatToText gives for the number it reads.
bool IsWrittenNumber(const std::string& text) {
  if (!fuzz::IsNumberText(text)) return false;
  try {
    return FloatToText(TextToFloat(text), 16, 8) == text;
  } catch (const fw::EOverflow&) {
    return false;
  }
}

struct TCheck {
  const TConversionResult& Result;
  bool WorldOnly;  // no extrusion record anywhere: object coordinates are world coordinates

  double Ref(int axis) const {
    return axis == 0 ? Result.RefX : axis == 1 ? Result.RefY : Result.RefZ;
  }

  // Whether after is record before as the run may leave it.
  bool Matches(const TRecord& before, const TRecord& after) const {
    if (after.first != before.first) return false;
    if (after.second == before.second) return true;
    if (!fuzz::InGrammar(before.second) || !IsWrittenNumber(after.second)) return false;
    const int axis = Axis(before.first);
    if (!WorldOnly || axis < 0) return true;
    double old;
    try {
      old = TextToFloat(before.second);
    } catch (const fw::EOverflow&) {
      return false;  // a text beyond the double range cannot have been shifted
    }
    const double shifted = old - Ref(axis);
    return std::isfinite(shifted) && after.second == FloatToText(shifted, 16, 8);
  }

  // Whether after may be a record the run added.
  bool IsAdded(const TRecord& after) const {
    const bool addable = (after.first >= 20 && after.first <= 38) || after.first == 130;
    if (!addable || !IsWrittenNumber(after.second)) return false;
    return !WorldOnly || after.second == FloatToText(0 - Ref(Axis(after.first)), 16, 8);
  }
};

std::string Show(const TRecord& r) { return std::to_string(r.first) + " '" + r.second + "'"; }

// Lines the converted file up with the drawing: each record of the drawing in turn is matched
// by the next record of the file, the file's records between them being ones the run added.
// Where a record could be either (a broken coordinate reads as 0, and so may an added one), every
// way is tried: reach[i][u] says the first i records of the drawing are matched with u records
// added in front of them. An added or changed row must be one the result reports as changed.
void CheckConverted(const fuzz::TPairs& before, std::string_view written,
                    const TConversionResult& result) {
  fuzz::TParsed parsed = fuzz::ParsePairs(written);
  if (parsed.BadCode) Fail("the converted file has a bad code line");
  const fuzz::TPairs& after = parsed.Pairs;
  if (written != fuzz::WritePairs(after)) Fail("the converted file is not a clean pair file");
  if (after.size() < before.size()) Fail("the converted file lost records");

  bool worldOnly = true;
  for (const TRecord& r : before)
    if (r.first == 210 || r.first == 220 || r.first == 230) worldOnly = false;
  const TCheck check{result, worldOnly};
  std::vector<char> reported(after.size(), 0);
  for (int row : result.ChangedRows) {
    if (row < 0 || static_cast<std::size_t>(row) >= after.size())
      Fail("changed row " + std::to_string(row) + " is not a row of the file");
    reported[static_cast<std::size_t>(row)] = 1;
  }
  auto matches = [&](std::size_t i, std::size_t j) {
    if (after[j] == before[i]) return true;
    return reported[j] && check.Matches(before[i], after[j]);
  };
  auto added = [&](std::size_t j) { return reported[j] && check.IsAdded(after[j]); };

  const std::size_t n = before.size();
  const std::size_t k = after.size() - n;
  std::vector<char> reach((n + 1) * (k + 1), 0);
  auto at = [&](std::size_t i, std::size_t u) -> char& { return reach[i * (k + 1) + u]; };
  at(0, 0) = 1;
  std::size_t furthest = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    for (std::size_t u = 0; u <= k; ++u) {
      if (!at(i, u)) continue;
      furthest = i;
      const std::size_t j = i + u;
      if (i < n && matches(i, j)) at(i + 1, u) = 1;
      if (u < k && added(j)) at(i, u + 1) = 1;
    }
  }
  if (at(n, k)) return;
  std::string detail = "record " + std::to_string(furthest) + " of the drawing";
  if (furthest < n) detail += " (" + Show(before[furthest]) + ")";
  for (std::size_t u = 0; u <= k; ++u)
    if (at(furthest, u) && furthest + u < after.size()) {
      detail += " meets record " + std::to_string(furthest + u) + " (" + Show(after[furthest + u]) +
                (reported[furthest + u] ? ", reported changed)" : ")");
      break;
    }
  Fail("the converted file does not line up with the drawing: " + detail + "; reference " +
       FloatToText(result.RefX, 0, -17) + " " + FloatToText(result.RefY, 0, -17) + " " +
       FloatToText(result.RefZ, 0, -17));
}

// The same for a binary drawing: each record of the drawing comes back byte for byte, or as a
// reported double holding its old number less the reference's (world-only drawings), with
// reported doubles put in between them (0 less the reference's).
void CheckConvertedBinary(const std::string& folder, const std::string& input,
                          const TConversionResult& result) {
  const std::string beforePath = folder + "/before.dxf";
  fuzz::WriteFile(beforePath, input);
  TDXFDaten before, after;
  before.LoadFromFile(beforePath);
  after.LoadFromFile(folder + "/zeichnung.dxf");
  std::remove(beforePath.c_str());
  if (!after.IsBinary() || after.Form() != before.Form()) Fail("the converted file changed form");
  bool worldOnly = true;
  for (int i = 0; i < before.Count(); ++i) {
    const int32_t c = before.GetCode(i);
    if (c == 210 || c == 220 || c == 230) worldOnly = false;
  }
  const TCheck check{result, worldOnly};
  std::vector<char> reported(static_cast<std::size_t>(after.Count()), 0);
  for (int row : result.ChangedRows) {
    if (row < 0 || row >= after.Count()) Fail("changed row beyond the file");
    reported[static_cast<std::size_t>(row)] = 1;
  }
  auto isDouble = [&](int j, double& v) {
    const int32_t c = after.GetCode(j);
    return after.TextView(j).size() == 8 && Axis(c) >= 0 && after.TryGetNumber(j, v);
  };
  auto matches = [&](int i, int j) {
    if (before.GetCode(i) != after.GetCode(j)) return false;
    if (before.TextView(i) == after.TextView(j)) return true;
    double v, old;
    if (!reported[static_cast<std::size_t>(j)] || !isDouble(j, v)) return false;
    if (!worldOnly) return true;
    return before.TryGetNumber(i, old) && v == old - check.Ref(Axis(before.GetCode(i)));
  };
  auto added = [&](int j) {
    double v;
    if (!reported[static_cast<std::size_t>(j)] || !isDouble(j, v)) return false;
    const int32_t c = after.GetCode(j);
    if (!((c >= 20 && c <= 38) || c == 130)) return false;
    return !worldOnly || v == 0 - check.Ref(Axis(c));
  };
  const int n = before.Count();
  if (after.Count() < n) Fail("the converted binary file lost records");
  const int k = after.Count() - n;
  std::vector<char> reach(static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(k + 1), 0);
  auto at = [&](int i, int u) -> char& {
    return reach[static_cast<std::size_t>(i) * static_cast<std::size_t>(k + 1) +
                 static_cast<std::size_t>(u)];
  };
  at(0, 0) = 1;
  for (int i = 0; i <= n; ++i)
    for (int u = 0; u <= k; ++u) {
      if (!at(i, u)) continue;
      if (i < n && matches(i, i + u)) at(i + 1, u) = 1;
      if (u < k && added(i + u)) at(i, u + 1) = 1;
    }
  if (!at(n, k)) Fail("the converted binary file does not line up with the drawing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string& folder = fuzz::ScratchFolder();
  const std::string path = folder + "/zeichnung.dxf";
  fuzz::WriteFile(path, input);

  TConversionOptions dry;
  dry.DryRun = true;
  const TConversionResult preview = ConvertDxfFile(path, dry);
  if (fuzz::ReadFile(path) != input) Fail("a dry run changed the file");

  const TConversionResult result = ConvertDxfFile(path);
  const std::string written = fuzz::ReadFile(path);

  const std::vector<std::string> entries = fuzz::FolderEntries(folder);
  if (entries.size() != 1 || entries[0] != "zeichnung.dxf")
    Fail("the run left " + std::to_string(entries.size()) + " entries in the folder");

  if (preview.Outcome != result.Outcome || preview.ChangedRows != result.ChangedRows)
    Fail(std::string("the dry run said ") + OutcomeName(preview.Outcome) + ", the run " +
         OutcomeName(result.Outcome) + " (" + result.Status + result.ErrorText + ")");

  if (result.Outcome != TRunOutcome::Converted) {
    if (written != input)
      Fail(std::string("a run that ended ") + OutcomeName(result.Outcome) + " changed the file (" +
           result.Status + result.ErrorText + ")");
    return 0;
  }
  if (input.compare(0, 18, "AutoCAD Binary DXF") == 0) {
    CheckConvertedBinary(folder, input, result);
    return 0;
  }
  fuzz::TParsed before = fuzz::ParsePairs(input);
  if (before.BadCode) Fail("a drawing with a bad code line was converted");
  CheckConverted(before.Pairs, written, result);
  return 0;
}
