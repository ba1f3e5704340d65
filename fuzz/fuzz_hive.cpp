// The hive file's parser and writer: whatever the parser takes in, the writer writes as a file
// that parses again to the same tree, within the registry's limits, and writing that tree again
// gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/registry/RegFileFormat.h"
#include "framework/registry/RegTree.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_hive: %s\n", what);
  std::abort();
}

// Names and values exactly alike and in the same order, and the tree no deeper than the registry
// allows. Walks with a list of its own, like everything else over the tree.
bool SameTree(const fw::TRegKey& a, const fw::TRegKey& b) {
  struct TPair {
    const fw::TRegKey* A;
    const fw::TRegKey* B;
    size_t Depth;
  };
  std::vector<TPair> pending{{&a, &b, 0}};
  while (!pending.empty()) {
    const TPair p = pending.back();
    pending.pop_back();
    if (p.Depth > fw::kMaxKeyDepth) Fail("a key deeper than the registry allows");
    if (p.A->Name() != p.B->Name() || p.A->Values() != p.B->Values()) return false;
    if (p.A->SubKeys().size() != p.B->SubKeys().size()) return false;
    for (const auto& [name, value] : p.A->Values())
      if (!fw::IsValidValueName(name) || !fw::IsStorableValue(value))
        Fail("a value the hive could not store");
    for (size_t i = 0; i < p.A->SubKeys().size(); ++i) {
      if (!fw::IsValidKeyName(p.A->SubKeys()[i]->Name()))
        Fail("a key name the registry does not allow");
      pending.push_back({p.A->SubKeys()[i].get(), p.B->SubKeys()[i].get(), p.Depth + 1});
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto tree = fw::ParseRegFile(input);
  if (!tree) return 0;
  const std::string text = fw::FormatRegFile(*tree);
  const auto again = fw::ParseRegFile(text);
  if (!again) Fail("the file written from a parsed tree does not parse");
  if (!SameTree(*tree, *again)) Fail("the file written from a parsed tree parses to another tree");
  if (fw::FormatRegFile(*again) != text) Fail("writing the tree again gives other bytes");
  return 0;
}
