// Times the hive on large generated files: a key with many values, one with many subkeys, and a
// 50 MB hive of many keys. For each: the first read (parses the file), further reads of the
// unchanged file (just written, so read and compared; and once it has settled, so only looked
// at), and one change (lock, reread, write). Prints one line per case, medians of the runs given
// (default 5) in milliseconds; the settled read is timed once per case, after a 2 s wait.
//
//   bench_hive [runs] [folder]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/registry/FileHive.h"
#include "framework/registry/RegFileFormat.h"

namespace {

double Ms(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

const char* kHead = "Windows Registry Editor Version 5.00\r\n\r\n";

std::string ManyValues(size_t n) {
  std::string t = kHead;
  t += "[HKEY_CURRENT_USER\\Base]\r\n";
  for (size_t i = 0; i < n; ++i) {
    t += "\"value";
    t += std::to_string(i);
    t += "\"=\"";
    t += std::to_string(i);
    t += "\"\r\n";
  }
  return t;
}

std::string ManySubkeys(size_t n) {
  std::string t = kHead;
  for (size_t i = 0; i < n; ++i) {
    t += "[HKEY_CURRENT_USER\\Base\\Sub";
    t += std::to_string(i);
    t += "]\r\n\r\n";
  }
  return t;
}

std::string BigHive(size_t bytes) {
  std::string t = kHead;
  for (size_t k = 0; t.size() < bytes; ++k) {
    t += "[HKEY_CURRENT_USER\\Nimo-Programme\\Pelko_DXF\\Key";
    t += std::to_string(k);
    t += "]\r\n";
    for (int v = 0; v < 200; ++v) {
      t += "\"Spalte";
      t += std::to_string(v);
      t += ".Breite\"=\"";
      t += std::to_string(k * 1000 + static_cast<size_t>(v));
      t += "\"\r\n";
    }
    t += "\r\n";
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string dir = argc > 2 ? argv[2] : "/tmp";
  dir += "/bench-hive-" + std::to_string(::getpid());
  ::mkdir(dir.c_str(), 0700);
  const std::string path = dir + "/HKEY_CURRENT_USER.reg";

  struct Case {
    const char* name;
    std::string text;
    fw::TKeyPath key;
  };
  const std::vector<Case> cases = {
      {"200000 values in one key", ManyValues(200000), {"Base"}},
      {"100000 subkeys in one key", ManySubkeys(100000), {"Base"}},
      {"50 MB hive", BigHive(50u << 20), {"Nimo-Programme", "Pelko_DXF", "Key7"}},
  };
  std::printf("%-28s %6s %12s %12s %12s %12s\n", "case", "MB", "first read", "next read",
              "settled read", "one change");
  for (const auto& c : cases) {
    std::vector<double> first, next, change;
    double settled = 0;
    for (int r = 0; r < runs; ++r) {
      // A comment of its own per run, so that no run reads the bytes the one before parsed.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text << "; run " << r << "\r\n";
      fw::TFileHive hive(path);
      first.push_back(Ms([&] { hive.KeyExists(c.key); }));
      next.push_back(Ms([&] { hive.QueryValue(c.key, "value7"); }));
      if (r == runs - 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        hive.QueryValue(c.key, "value7");
        settled = Ms([&] { hive.QueryValue(c.key, "value7"); });
      }
      change.push_back(Ms([&] {
        hive.SetValue(c.key, "neu", {fw::TRegType::Sz, std::string("1\0", 2)});
      }));
    }
    std::printf("%-28s %6.1f %12.1f %12.1f %12.3f %12.1f\n", c.name,
                static_cast<double>(c.text.size()) / (1 << 20), Median(first), Median(next),
                settled, Median(change));
  }
  ::unlink(path.c_str());
  ::unlink((path + ".lock").c_str());
  ::rmdir(dir.c_str());
}
