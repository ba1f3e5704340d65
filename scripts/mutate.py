#!/usr/bin/env python3
"""Mutation run: puts one small fault at a time into the code, builds, runs the tests that cover
it and records whether they noticed (killed), did not (survived) or the fault did not build.

    scripts/mutate.py                   every mutant, source = this checkout, build = build-mutate
    scripts/mutate.py --list            the mutants and whether each still finds its text
    scripts/mutate.py --only ID[,ID..]  just those mutants (ids or shell patterns: 'hive-*')
    scripts/mutate.py --source DIR --build DIR   mutate another checkout (a clone, say), so that
                                        the run does not touch the tree one works in

A mutant is found by the exact text it changes, never by file and line: `find` must occur exactly
once in the files its glob names (searched from `within` on up to the end of that function, when
given), so the list keeps working when code moves or files are split. A mutant whose text is no
longer found is reported as such, not silently skipped.

The file is always put back: after each mutant, on Ctrl-C or SIGTERM, and -- should the script be
killed outright -- at its next start, from the journal it keeps beside the build folder. The
results go to <build>/mutants.tsv and a summary is printed.
"""
import argparse
import fnmatch
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What covers each room: the build targets to make and the ctest -R pattern to run.
GROUPS = {
    "dxf": (["dxf_daten_tests", "dxf_file_guard_tests", "dxf_fileio_tests", "entities_tests",
             "run_tests", "run_path_tests", "pelko_convert_probe"],
            r"^(DXFDatenTest|DrawingInUse|AtomicWrite|ReadWholeFile|entities\.|run\.)"),
    "run": (["entities_tests", "run_tests", "run_path_tests", "dxf_daten_tests", "pelko_convert_probe"],
            r"^(entities\.|run\.|DXFDatenTest)"),
    "hive": (["registry_tests", "registry_limits_tests", "settings_store_tests",
              "settings_grid_tests"],
             r"^(FileHiveTest|HiveCacheTest|RegIniFileTest|RegFileFormatTest|HiveLimitsTest|settings\.)"),
    "settings": (["settings_store_tests", "settings_grid_tests", "app_tests"],
                 r"^(settings\.|app\.FormState)"),
    "gui": (["framework_gui_tests", "settings_store_tests", "settings_grid_tests",
             "app_tests"],
            r"^(framework\.|settings\.|app\.FormState)"),
}

# id, file glob, covering group, the text to change, its replacement, and optionally the start of
# the function it lies in. Each changes what the code does (no mutant of a comment or a name).
M = []


def mutant(ident, files, group, find, replace, within=None):
    M.append(dict(id=ident, files=files, group=group, find=find, replace=replace, within=within))


# ---- the pair list: split save, split load, in-place texts (dxf/)
D = "dxf/*.cpp"
mutant("save-long-text-end-offset", D, "dxf",
       "writer.WriteAt(static_cast<long long>(at + headSize + n), \"\\r\\n\", 2);",
       "writer.WriteAt(static_cast<long long>(at + headSize), \"\\r\\n\", 2);")
mutant("save-long-text-advance", D, "dxf",
       "at += headSize + n + 2;", "at += headSize + n;")
mutant("save-long-text-threshold", D, "dxf",
       "if (n + kPairSlack > kPieceBufferSize) {", "if (n > kPieceBufferSize) {")
mutant("save-piece-flush-advance", D, "dxf",
       "      at += used;\n      used = 0;", "      used = 0;")
mutant("save-piece-offsets-prefix", D, "dxf",
       "for (std::size_t k = 1; k <= parts; ++k) offsets[k] += offsets[k - 1];",
       "for (std::size_t k = 1; k < parts; ++k) offsets[k] += offsets[k - 1];")
mutant("save-piece-out-of-step-check", D, "dxf",
       "if (at != offsets[k + 1]) throw std::logic_error(\"pair list: save out of step\");", "")
mutant("save-threads-cap", D, "dxf",
       "const int threads = std::min(WorkThreads(), kSaveThreads);",
       "const int threads = std::min(WorkThreads(), 1);")
mutant("save-one-thread-long-pair", D, "dxf",
       "FWriter.Write(\"\\r\\n\", 2);\n  }", "}")
mutant("save-claim-only-same-path", D, "dxf",
       "FClaim.Holds() && target == FClaim.Path() ? &FClaim : nullptr",
       "FClaim.Holds() ? &FClaim : nullptr")
mutant("load-pieces-crlf-across-cut", D, "dxf",
       "if (b < e && k > 0 && *b == '\\n' && b[-1] == '\\r') --n;", "")
mutant("load-pieces-value-line-skip", D, "dxf",
       "    if (line % 2) {  // a value line", "    if (false) {  // a value line")
mutant("load-pieces-cr-cut", D, "dxf",
       "start = *b == '\\n' ? b + 1 : b;", "start = b;")
mutant("load-pieces-last-open-line", D, "dxf",
       "const std::size_t total = (lineEnds + (lastLineOpen ? 1 : 0)) / 2;",
       "const std::size_t total = lineEnds / 2;")
mutant("load-pieces-error-keeps-records", D, "dxf",
       "records.resize(piece.First + piece.Made);", "records.resize(piece.First);")
mutant("load-pieces-out-of-step-redo", D, "dxf",
       "      if (r != last) piece.OutOfStep = true;", "")
mutant("load-pieces-count", D, "dxf",
       "FLoadPieces = static_cast<int>(pieces.size());", "FLoadPieces = 1;")
mutant("load-threads-gate", D, "dxf",
       "if (WorkThreads() > 1) return ParseFileInPieces(WorkThreads());",
       "if (WorkThreads() > 2) return ParseFileInPieces(WorkThreads());")
mutant("load-observer-crlf-across-pieces", D, "dxf",
       "if (pieceEndedInCr && piece[0] == '\\n') --lineEnds;", "")
mutant("room-in-place-successor-moved", D, "dxf",
       "if (!InFileBuffer(next) || next.Position() <= r.Position()) return Length(r);",
       "if (next.Position() <= r.Position()) return Length(r);")
mutant("store-text-shared-never-in-place", D, "dxf",
       "InFileBuffer(r) ? RoomInPlace(index) : IsShared(r) ? 0 : Length(r)",
       "InFileBuffer(r) ? RoomInPlace(index) : Length(r)")
mutant("place-record-share-compare", D, "dxf",
       "FLastSharedLength != text.size() ||", "")
mutant("insert-records-order-check", D, "dxf",
       "if (k > 0 && at < made[k - 1].Index) throw std::invalid_argument(\"InsertPairs: unsorted\");",
       "")
mutant("parse-code-hex-range", D, "dxf",
       "if (v > 0xFFFFFFFFull) return false;", "if (v > 0xFFFFFFFFFull) return false;")
mutant("parse-code-positive-limit", D, "dxf",
       "if (!negative && v > 2147483647ull) return false;", "")
mutant("parallel-writes-slot-room", D, "dxf",
       "FSlots.reserve(FSlots.size() + (texts >> kChunkShift) + 2 + 2 * 256);",
       "FSlots.reserve(FSlots.size() + 1);")

# ---- file reading, the claim and the lease (framework/core: FileRead*, FileClaim*, not the
# replace step)
F = "framework/core/*.cpp"
mutant("read-parts-hands-back-claim", F, "dxf",
       "bytesPerThread);\n  if (claim) *claim = std::move(taken);", "bytesPerThread);")
mutant("read-one-hands-back-claim", F, "dxf",
       "SizeOf(st), path, onPiece);\n  if (claim) *claim = std::move(taken);",
       "SizeOf(st), path, onPiece);")
mutant("read-parts-shrunk", F, "dxf",
       "        changed = true;  // shorter than it was\n        return;", "        return;")
mutant("read-parts-grown", F, "dxf",
       "if (changed || more > 0) {", "if (changed) {")
mutant("read-parts-reread-from-start", F, "dxf",
       "if (::lseek(fd, 0, SEEK_SET) != 0) ThrowCannotOpen(path, errno);", "")
mutant("read-parts-last-part-end", F, "dxf",
       "const std::size_t end = k + 1 == parts ? size : size / parts * (k + 1) & ~(kPage - 1);",
       "const std::size_t end = size / parts * (k + 1) & ~(kPage - 1);")
mutant("read-grown-file-reads-on", F, "dxf",
       "if (size < capacity) return result;\n  // The file grew",
       "return result;\n  // The file grew")
mutant("take-claim-being-written", F, "dxf",
       "          ::close(dup);\n          throw EFileInUseError::BeingWritten(path);",
       "          ::close(dup);\n          break;")
mutant("claim-check-lease-broken", F, "dxf",
       "if (FLease >= 0 && !HasLease()) throw EFileInUseError::ChangedMeanwhile(shownPath);", "")
mutant("claim-check-identity", F, "dxf",
       "if (::stat(target.c_str(), &st) != 0 || !(IdentityOf(st) == FIdentity))",
       "if (::stat(target.c_str(), &st) != 0)")
mutant("identity-mtime-ns", F, "dxf",
       "id.ModifiedNanoseconds = st.st_mtim.tv_nsec;", "")
mutant("lease-break-handler-gives-up", F, "dxf",
       "if (fd >= 0 && ::fcntl(fd, F_GETLEASE) == F_UNLCK) ::fcntl(fd, F_SETLEASE, F_UNLCK);", "")
mutant("lease-slot-reuse", F, "dxf",
       "    int expected = -1;\n    if (slot->Fd.compare_exchange_strong(expected, fd)) return slot;",
       "    (void)slot;")
mutant("read-refuses-directory", F, "dxf",
       "  if (S_ISDIR(st.st_mode)) {\n    ::close(fd);\n    ThrowCannotOpen(path, EISDIR);\n  }", "")

# ---- the split conversion run (app/ConversionRun.cpp, framework/core/Parallel.cpp)
R = "app/*.cpp"
mutant("scan-split-67-in-point", R, "run",
       "} else if (code == 2 || (code == 67 && inPoint)) {", "} else if (code == 2) {")
mutant("scan-split-first-range-in-point", R, "run",
       "      bool inPoint = true;\n      for (int i = first; i < last; ++i) {",
       "      bool inPoint = false;\n      for (int i = first; i < last; ++i) {")
mutant("scan-split-marks", R, "run",
       "if (inPoint || MarksTheScan(text)) rows.push_back(i);", "if (MarksTheScan(text)) rows.push_back(i);")
mutant("scan-67-no-number-on-sheet", R, "run",
       "FScanPointOnSheet = !TryTextToFloat(FDaten.TextView(i), space) || space != 0;",
       "FScanPointOnSheet = TryTextToFloat(FDaten.TextView(i), space) && space != 0;")
mutant("scan-marks-refused-types", R, "run",
       "  static bool MarksTheScan(std::string_view text) {\n    if (text == kSection || text == kEndSec || text == kPoint) return true;\n    const TEntityRule* rule = FindEntityRule(text);\n    return !rule || rule->Kind == TShiftKind::Refuse;",
       "  static bool MarksTheScan(std::string_view text) {\n    if (text == kSection || text == kEndSec || text == kPoint) return true;\n    const TEntityRule* rule = FindEntityRule(text);\n    return !rule;")
P = "framework/core/Parallel.cpp"
mutant("parallel-lowest-error", P, "run",
       "  for (const std::exception_ptr& e : errors)\n    if (e) std::rethrow_exception(e);", "")
mutant("threads-for-size-fewest", P, "run",
       "if (threads < 2 || most < static_cast<unsigned long long>(kFewestSplitThreads)) return 1;",
       "if (threads < 2) return 1;")
mutant("threads-for-size-cap", P, "run",
       "return most < static_cast<unsigned long long>(threads) ? static_cast<int>(most) : threads;",
       "return threads;")

# ---- the file hive and the ini wrapper (framework/registry/)
H = "framework/registry/*.cpp"
mutant("hive-destructor-stores-update", H, "hive",
       "  while (FUpdate) EndUpdate();", "")
mutant("hive-nested-update-counted", H, "hive",
       "  if (FUpdate)\n    ++FUpdate->Depth;\n  else\n    FUpdate = std::make_unique<TUpdate>();",
       "  FUpdate = std::make_unique<TUpdate>();")
mutant("hive-end-update-depth", H, "hive",
       "if (--FUpdate->Depth > 0) return true;", "--FUpdate->Depth;")
mutant("hive-unchanged-update-no-rewrite", H, "hive",
       "    changed = Merge(update->Changes, tree);\n    return true;",
       "    Merge(update->Changes, tree);\n    changed = true;\n    return true;")
mutant("hive-unchanged-update-no-lock", H, "hive",
       "if (!Changes(update->Changes, *Snapshot())) return true;", "")
mutant("hive-modify-unchanged-no-write", H, "hive",
       "  if (!changed) return true;\n  try {", "  try {")
mutant("hive-update-names-fold-case", H, "hive",
       "for (const std::string& n : names) known = known || SameRegName(n, name);",
       "for (const std::string& n : names) known = known || n == name;")
mutant("hive-update-set-needs-key", H, "hive",
       "    if (!KeyExists(key)) return false;\n    FUpdate->Changes.Create(key).SetValue(name, value);",
       "    FUpdate->Changes.Create(key).SetValue(name, value);")
mutant("hive-update-reads-see-changes", H, "hive",
       "      if (const TRegValue* v = k->FindValue(name)) return *v;", "      (void)k;")
mutant("hive-merge-new-key-changes", H, "hive",
       "        target = &to->SubKey(sub->Name());\n        changed = true;",
       "        target = &to->SubKey(sub->Name());")
mutant("hive-settled-cache", H, "hive",
       "if (gParsed.Settled && gParsed.Path == FPath && SameIdentity(gParsed.Identity, st))",
       "if (gParsed.Path == FPath && SameIdentity(gParsed.Identity, st))")
mutant("ini-update-depth", H, "hive",
       "if (FUpdateDepth == 0 || --FUpdateDepth > 0) return;", "if (FUpdateDepth == 0) return;\n  FUpdateDepth = 0;")
mutant("ini-update-first-error", H, "hive",
       "if (FUpdateDepth == 0 || FUpdateError) return;", "if (FUpdateDepth == 0) return;")
mutant("ini-destructor-ends-update", H, "hive",
       "    FUpdateDepth = 1;\n    FHive->EndUpdate();", "    FUpdateDepth = 1;")

# ---- the form state store and the column store (settings/)
S = "settings/*.cpp"
mutant("write-form-ends-update-on-error", S, "settings",
       "  } catch (...) {\n    try {\n      EndUpdate();\n    } catch (...) {",
       "  } catch (...) {\n    try {\n    } catch (...) {")
mutant("write-form-one-update", S, "settings",
       "void TStdRegistry::WriteForm(fw::TForm& form, const std::string& Sec) {\n  BeginUpdate();",
       "void TStdRegistry::WriteForm(fw::TForm& form, const std::string& Sec) {")
mutant("radio-group-default-index", S, "settings",
       "group.SetItemIndex(ReadInteger(Sec + \"\\\\\" + K, \"Index\", group.ItemIndex()));",
       "group.SetItemIndex(ReadInteger(Sec + \"\\\\\" + K, \"Index\", -1));")
mutant("form-x-not-negative", S, "settings",
       "  if (x < 0) x = 0;", "")
mutant("form-size-only-sizeable", S, "settings",
       "  if (form.BorderStyle() == fw::bsSizeable) {\n    h = ReadInteger",
       "  if (true) {\n    h = ReadInteger")
mutant("form-state-after-bounds", S, "settings",
       "  form.SetWindowState(fw::wsNormal);\n  form.SetBounds(x, y, w, h);",
       "  form.SetBounds(x, y, w, h);")
mutant("form-write-normal-before-bounds", S, "settings",
       "  // From here on the form's bounds are those of its normal placement.\n  form.SetWindowState(fw::wsNormal);",
       "")
mutant("window-state-unknown-is-normal", S, "settings",
       "return value == fw::wsMinimized || value == fw::wsMaximized ? static_cast<fw::TWindowState>(value)\n                                                              : fw::wsNormal;",
       "return static_cast<fw::TWindowState>(value);")
mutant("grid-columns-sorted", S, "settings",
       "  std::sort(indices.begin(), indices.end());\n", "")
mutant("grid-columns-unique", S, "settings",
       "  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());\n", "")
mutant("grid-columns-leading-zero", S, "settings",
       "if (name.empty() || (name.size() > 1 && name[0] == '0')) continue;",
       "if (name.empty()) continue;")
mutant("grid-columns-below-count", S, "settings",
       "index < 0 || index >= count)\n      continue;", "index < 0)\n      continue;")
mutant("grid-columns-by-position-tag", S, "settings",
       "if (n <= 0 || !dataSet || t != grid.Tag()) return;", "if (n <= 0 || !dataSet) return;")
mutant("grid-columns-sort-strict", S, "settings",
       "if (order.GetInteger(j) < order.GetInteger(i)) {", "if (order.GetInteger(j) <= order.GetInteger(i)) {")
mutant("section-float-default", S, "settings",
       "      result = def;  // missing, or not 8 bytes of binary data", "      result = 0;")

# ---- form placement and the radio group on Linux (framework/gui/)
G = "framework/gui/*.cpp"
mutant("form-left-clamped", G, "gui",
       "  left = std::clamp(left, kMinCoordinate, kMaxCoordinate);\n", "")
mutant("form-top-clamped", G, "gui",
       "  top = std::clamp(top, kMinCoordinate, kMaxCoordinate);\n", "")
mutant("form-normal-noted-in-normal-state", G, "gui",
       "  if (!leavingNormal && (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))\n    return;",
       "")
mutant("form-normal-noted-when-leaving", G, "gui",
       "FForm->NoteNormalPlacement(/*leavingNormal=*/true);", "FForm->NoteNormalPlacement();")
mutant("form-normal-noted-before-leaving", G, "gui",
       "  if (state != wsNormal && WindowState() == wsNormal) NoteNormalPlacement();\n", "")
mutant("form-filling-screen-not-normal", G, "gui",
       "  if (FillsScreen(*w, outer)) return;\n  FNormal =", "  FNormal =")
mutant("form-set-bounds-notes-normal", G, "gui",
       "  if (WindowState() == wsNormal) FNormal = {left, top, FOuterWidth, FOuterHeight, true};", "")
mutant("form-restore-from-minimised", G, "gui",
       "  if (before == wsMinimized && FNormal.Known)\n    SetBounds(FNormal.Left, FNormal.Top, FNormal.Width, FNormal.Height);\n  else if",
       "  if")
mutant("form-min-track-size", G, "gui",
       "FOuterWidth = std::clamp(width, minWidth, std::max(minWidth, desktop.width()));",
       "FOuterWidth = std::max(width, 0);")
mutant("form-destroy-once", G, "gui",
       "  if (FDestroyRaised) return;\n  FDestroyRaised = true;\n", "")
mutant("form-wm-minimise-notes-normal", G, "gui",
       "      FForm->NoteNormalPlacement(/*leavingNormal=*/true);", "      (void)0;")
mutant("radio-button-before-stretch", G, "gui",
       "layout->insertWidget(i, button);  // before the stretch at the end",
       "layout->addWidget(button);")
mutant("radio-index-clamped", G, "gui",
       "index = std::clamp(index, -1, static_cast<const TRadioGroupStrings&>(*FItems).ButtonCount() - 1);",
       "index = std::max(index, -1);")
mutant("radio-unchecks-exclusive", G, "gui",
       "    FButtons->setExclusive(false);\n    checked->setChecked(false);",
       "    checked->setChecked(false);")
mutant("radio-keeps-selection-on-change", G, "gui",
       "    FGroup.SetItemIndex(selected);\n  }", "  }")


# ---------------------------------------------------------------------------------------------

def function_end(text, start):
    """The end of the top-level function that begins at start: its first line that is '}'."""
    at = text.find("\n}\n", start)
    return len(text) if at < 0 else at + 3


def locate(src, m):
    """(path, offset) of the mutant's text, or an error string."""
    hits = []
    for path in sorted(glob.glob(os.path.join(src, m["files"]))):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        lo, hi = 0, len(text)
        if m["within"]:
            lo = text.find(m["within"])
            if lo < 0:
                continue
            if text.find(m["within"], lo + 1) >= 0:
                return "its function is not unique in " + path
            hi = function_end(text, lo)
        at = text.find(m["find"], lo, hi)
        while 0 <= at:
            hits.append((path, at))
            at = text.find(m["find"], at + 1, hi)
    if not hits:
        return "text not found"
    if len(hits) > 1:
        return "text found %d times" % len(hits)
    return hits[0]


class Journal:
    """Remembers the file under mutation, so that a killed run's mutant is undone next time."""

    def __init__(self, path):
        self.path = path

    def recover(self):
        if not os.path.exists(self.path):
            return
        with open(self.path, encoding="utf-8") as f:
            entry = json.load(f)
        with open(entry["file"], "w", encoding="utf-8") as f:
            f.write(entry["original"])
        print("put back %s, left mutated by a run that was killed" % entry["file"])
        os.unlink(self.path)

    def note(self, file, original):
        tmp = self.path + ".new"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump({"file": file, "original": original}, f)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, self.path)

    def clear(self):
        if os.path.exists(self.path):
            os.unlink(self.path)


def run(cmd, log, timeout, env=None):
    try:
        p = subprocess.run(cmd, stdout=log, stderr=subprocess.STDOUT, timeout=timeout, env=env)
        return p.returncode
    except subprocess.TimeoutExpired:
        return "timeout"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--source", default=TOP)
    ap.add_argument("--build", default=None, help="build folder (default: <source>/build-mutate)")
    ap.add_argument("--only", default="")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--test-timeout", type=int, default=600)
    args = ap.parse_args()
    src = os.path.abspath(args.source)
    build = os.path.abspath(args.build or os.path.join(src, "build-mutate"))
    chosen = M
    if args.only:
        pats = args.only.split(",")
        chosen = [m for m in M if any(fnmatch.fnmatch(m["id"], p) for p in pats)]
    ids = [m["id"] for m in M]
    assert len(ids) == len(set(ids)), "mutant ids must be unique"

    if args.list:
        for m in chosen:
            where = locate(src, m)
            print("%-40s %-8s %s" % (m["id"], m["group"],
                                     where if isinstance(where, str) else os.path.relpath(where[0], src)))
        return 0

    os.makedirs(build, exist_ok=True)
    journal = Journal(os.path.join(build, "mutate.journal"))
    journal.recover()
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        subprocess.check_call(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                               "-DPELKO_BUILD_FUZZ=OFF", "-DPELKO_BUILD_BENCH=OFF"])

    # Ctrl-C and SIGTERM become an exception, so that the finally below puts the file back.
    def stop(signum, frame):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, stop)

    # The unmutated code must build and pass its tests, or every mutant would look killed.
    env = dict(os.environ)
    config = tempfile.mkdtemp(prefix="mutate-xdg-")
    env["XDG_CONFIG_HOME"] = config
    logs = os.path.join(build, "mutant-logs")
    os.makedirs(logs, exist_ok=True)
    groups = sorted({m["group"] for m in chosen})
    with open(os.path.join(logs, "baseline.log"), "w") as log:
        for g in groups:
            targets, pattern = GROUPS[g]
            if run(["cmake", "--build", build, "-j%d" % args.jobs, "--target"] + targets, log, None) != 0:
                print("the unmutated code does not build (%s); see %s" % (g, log.name))
                return 2
            if run(["ctest", "--test-dir", build, "-j%d" % args.jobs, "-R", pattern], log,
                   args.test_timeout, env) != 0:
                print("the unmutated code fails its %s tests; see %s" % (g, log.name))
                return 2

    results = []
    tsv = open(os.path.join(build, "mutants.tsv"), "w")
    tsv.write("id\tfile\tresult\tseconds\n")
    # Mutants of one file one after another: each costs that file's compile once.
    order = sorted(chosen, key=lambda m: (m["files"], ids.index(m["id"])))
    try:
        for m in order:
            start = time.time()
            where = locate(src, m)
            if isinstance(where, str):
                result, rel = "not found: " + where, m["files"]
            else:
                path, at = where
                rel = os.path.relpath(path, src)
                with open(path, encoding="utf-8") as f:
                    original = f.read()
                journal.note(path, original)
                try:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(original[:at] + m["replace"] + original[at + len(m["find"]):])
                    targets, pattern = GROUPS[m["group"]]
                    with open(os.path.join(logs, m["id"] + ".log"), "w") as log:
                        rc = run(["cmake", "--build", build, "-j%d" % args.jobs, "--target"] + targets,
                                 log, None)
                        if rc != 0:
                            result = "didn't build"
                        else:
                            # The first failure settles it; the rest need not run.
                            rc = run(["ctest", "--test-dir", build, "-j%d" % args.jobs, "-R", pattern,
                                      "--output-on-failure", "--stop-on-failure"], log,
                                     args.test_timeout, env)
                            result = "survived" if rc == 0 else "killed"
                finally:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(original)
                    journal.clear()
            seconds = int(time.time() - start)
            results.append((m["id"], rel, result))
            tsv.write("%s\t%s\t%s\t%d\n" % (m["id"], rel, result, seconds))
            tsv.flush()
            print("%-40s %-14s %4d s  %s" % (m["id"], result, seconds, rel), flush=True)
    except KeyboardInterrupt:
        print("stopped; the file under mutation is put back")
    finally:
        tsv.close()
        shutil.rmtree(config, ignore_errors=True)

    killed = sum(1 for r in results if r[2] == "killed")
    survived = [r for r in results if r[2] == "survived"]
    behaving = killed + len(survived)
    print()
    print("killed %d of %d mutants that built (%s), %d didn't build, %d not found" % (
        killed, behaving, "%.0f %%" % (100.0 * killed / behaving) if behaving else "-",
        sum(1 for r in results if r[2] == "didn't build"),
        sum(1 for r in results if r[2].startswith("not found"))))
    for r in survived:
        print("survived: %s (%s)" % (r[0], r[1]))
    for r in results:
        if r[2].startswith("not found"):
            print("%s: %s" % (r[0], r[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
