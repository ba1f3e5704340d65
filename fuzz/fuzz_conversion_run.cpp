// The whole conversion run on any file, in a folder of its own, checking what a user relies on:
// - a run that does not convert leaves the file byte for byte as it was;
// - a dry run says what the real run does, and touches nothing either;
// - a converted file holds the same records in the same order with the same codes; a text that
//   changed belongs to a coordinate code (10 to 39) and is exactly the shifted value of its
//   number, written as the pair list writes coordinates, and every such row is reported as
//   changed; records the run added are Z records (code 30) with a number;
// - no temporary file is left in the folder, whatever the outcome.
// A text that is no number reads as 0 for a coordinate (as everywhere in the pair list), so a
// broken coordinate inside a shifted entity becomes the shifted 0; every other text stays.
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

bool IsCoordinateCode(int32_t code) { return code >= 10 && code <= 39; }

const char* OutcomeName(TRunOutcome o) {
  switch (o) {
    case TRunOutcome::Converted: return "Converted";
    case TRunOutcome::CheckFailed: return "CheckFailed";
    case TRunOutcome::Error: return "Error";
  }
  return "?";
}

// The number a coordinate text stands for in the run: the pair list's reading, 0 for no number.
bool ReadCoordinate(const std::string& text, double& value) {
  try {
    value = TextToFloat(text);
    return true;
  } catch (const fw::EOverflow&) {
    return false;
  }
}

// Whether after is record before as the run must leave it: the same code and text, or for a
// coordinate code the shifted value of its number, finite, written with 8 places.
bool Matches(const std::pair<int32_t, std::string>& before,
             const std::pair<int32_t, std::string>& after, const double (&ref)[3]) {
  if (after.first != before.first) return false;
  if (after.second == before.second) return true;
  if (!IsCoordinateCode(before.first)) return false;
  double old = 0;
  if (!ReadCoordinate(before.second, old)) return false;
  const double shifted = old - ref[before.first / 10 - 1];
  return std::isfinite(shifted) && after.second == FloatToText(shifted, 16, 8);
}

bool IsAddedZ(const std::pair<int32_t, std::string>& record) {
  return record.first == 30 && fuzz::IsNumberText(record.second);
}

void CheckConverted(const fuzz::TPairs& before, std::string_view written,
                    const TConversionResult& result) {
  fuzz::TParsed parsed = fuzz::ParsePairs(written);
  if (parsed.BadCode) Fail("the converted file has a bad code line");
  const fuzz::TPairs& after = parsed.Pairs;
  if (written != fuzz::WritePairs(after)) Fail("the converted file is not a clean pair file");

  const double ref[3] = {result.RefX, result.RefY, result.RefZ};
  std::size_t j = 0;
  for (std::size_t i = 0; i < before.size(); ++i, ++j) {
    while (j < after.size() && !Matches(before[i], after[j], ref)) {
      if (!IsAddedZ(after[j]))
        Fail("record " + std::to_string(i) + " (" + std::to_string(before[i].first) + " '" +
             before[i].second + "') became record " + std::to_string(j) + " (" +
             std::to_string(after[j].first) + " '" + after[j].second + "')");
      ++j;
    }
    if (j == after.size())
      Fail("record " + std::to_string(i) + " (code " + std::to_string(before[i].first) +
           ") is gone");
    if (after[j].second != before[i].second &&
        std::find(result.ChangedRows.begin(), result.ChangedRows.end(), static_cast<int>(j)) ==
            result.ChangedRows.end())
      Fail("changed row " + std::to_string(j) + " is not reported as changed");
  }
  for (; j < after.size(); ++j)
    if (!IsAddedZ(after[j])) Fail("the converted file has a record of its own at the end");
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
    if (written != input) Fail(std::string("a run that ended ") + OutcomeName(result.Outcome) +
                               " changed the file (" + result.Status + result.ErrorText + ")");
    return 0;
  }
  fuzz::TParsed before = fuzz::ParsePairs(input);
  if (before.BadCode) Fail("a drawing with a bad code line was converted");
  CheckConverted(before.Pairs, written, result);
  return 0;
}
