#!/usr/bin/python3
"""Puts phase clocks into a copy of the window program's sources, for bench/program_phases.py.

Usage: phase_clocks.py <source tree>   (a scratch worktree: its app/ files are changed in place)

The program built from that tree prints "phase NAME <ms since the epoch>" on its error output at
the start of main, at FormCreate, at the run's start, around the load (on the thread that does
it), when the run has the loaded list ("loadtaken", load ahead only), after the scan, the shift
and the save, and at the end of FormDestroy. Works on trees from 7d927a0 on; the clocks are
never part of the program itself.
"""
import sys

root = sys.argv[1]
clock = '''
#include <chrono>
#include <cstdio>
static inline void PelkoPhase(const char* name) {
  std::fprintf(stderr, "phase %s %.3f\\n", name,
               std::chrono::duration<double, std::milli>(
                   std::chrono::system_clock::now().time_since_epoch()).count());
}
'''
p = root + '/app/ConversionRun.cpp'
s = open(p).read()
s = s.replace('#include "app/ConversionRun.h"\n', '#include "app/ConversionRun.h"\n' + clock, 1)
s = s.replace('  daten.LoadFromFile(path);\n  if (daten.Count() == 0)', '  PelkoPhase("load0");\n  daten.LoadFromFile(path);\n  PelkoPhase("load1");\n  if (daten.Count() == 0)', 1)
s = s.replace('    daten.LoadFromFile(path);\n  }\n  if (daten.Count() == 0)', '    PelkoPhase("load0");\n    daten.LoadFromFile(path);\n    PelkoPhase("load1");\n  }\n  if (daten.Count() == 0)', 1)
s = s.replace('    if (options.LoadError) std::rethrow_exception(options.LoadError);\n', '    if (options.LoadError) std::rethrow_exception(options.LoadError);\n    PelkoPhase("loadtaken");\n', 1)
s = s.replace('  result = TConversionResult();\n', '  result = TConversionResult();\n  PelkoPhase("run");\n', 1)
s = s.replace('  run.ScanSections(threads);\n', '  run.ScanSections(threads);\n  PelkoPhase("scan1");\n', 1)
s = s.replace('  if (!options.DryRun) daten.SaveToFile("");', '  PelkoPhase("shift1");\n  if (!options.DryRun) daten.SaveToFile("");\n  PelkoPhase("save1");', 1)
assert s.count('PelkoPhase(') >= 7, s.count('PelkoPhase(')
open(p, 'w').write(s)
p = root + '/app/Pelko_DXF_Main.cpp'
s = open(p).read()
s = s.replace('#include "app/Pelko_DXF_Main.h"\n', '#include "app/Pelko_DXF_Main.h"\n' + clock, 1)
s = s.replace('  RestoreFormState();\n  Daten', '  PelkoPhase("form");\n  RestoreFormState();\n  Daten', 1)
s = s.replace('  SaveFormState();\n}', '  SaveFormState();\n  PelkoPhase("destroyed");\n}', 1)
open(p, 'w').write(s)
p = root + '/app/EarlyLoad.cpp'
try:
    s = open(p).read()
    s = s.replace('#include "app/EarlyLoad.h"\n', '#include "app/EarlyLoad.h"\n' + clock, 1)
    s = s.replace('        target->Daten->LoadFromFile(target->Path);', '        PelkoPhase("load0");\n        target->Daten->LoadFromFile(target->Path);\n        PelkoPhase("load1");', 1)
    open(p, 'w').write(s)
except FileNotFoundError:
    pass
p = root + '/app/main.cpp'
s = open(p).read()
s = s.replace('int main(int argc, char** argv) {\n', clock + 'int main(int argc, char** argv) {\n  PelkoPhase("main");\n', 1)
open(p, 'w').write(s)
