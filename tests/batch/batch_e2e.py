#!/usr/bin/env python3
"""The real batch command against the real window program.

Usage: batch_e2e.py <pelko-dxf-batch> <Pelko_DXF_Umwandlung> <gen_drawing or -> <case>

same_bytes_as_the_window builds a folder of good and failing drawings (each kind of failure once,
a large generated drawing, links and a file named twice), converts one copy with the batch command
and the other file by file with the window program on a private Xvfb, and compares every file
byte for byte; the batch's report is checked line by line. dry_run_touches_nothing runs
--dry-run over such a folder and finds every file, time stamp and inode as before.
progress_only_on_a_terminal runs the command on a pseudo-terminal and into a pipe;
usage_and_help checks --help and the usage errors (exit code 2, nothing converted).
file_errors_as_the_window gives both programs, with a file size limit and without root's rights,
a drawing they cannot read, one whose folder takes no new file, one made read-only and one whose
save fails part-way.
"""

import os
import pty
import resource
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_program as e2e  # noqa: E402

from e2e_program import Failure, check  # noqa: E402

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                      "teil.dxf")


def crlf(*lines):
    return e2e.crlf(*lines)


NO_POINT = crlf("0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "1", "20", "1", "30", "0",
                "11", "2", "21", "2", "31", "0", "0", "ENDSEC", "0", "EOF")
BAD_CODE = crlf("0", "SECTION", "x", "ENTITIES", "0", "ENDSEC")
OVERFLOW = crlf("0", "SECTION", "2", "ENTITIES",
                "0", "LINE", "8", "0", "10", "1e308", "20", "0", "30", "0",
                "11", "-1e308", "21", "0", "31", "0",
                "0", "POINT", "8", "0", "10", "-1e308", "20", "0", "30", "0",
                "0", "ENDSEC", "0", "EOF")
# An ACIS body cannot be moved by its numbers: refused before anything moves.
SOLID = crlf("0", "SECTION", "2", "ENTITIES",
             "0", "3DSOLID", "8", "0", "70", "1", "1", "abc",
             "0", "POINT", "8", "0", "10", "1", "20", "2", "30", "0",
             "0", "ENDSEC", "0", "EOF")
# A coordinate that is no number would be lost: refused, naming its line in the file.
NOT_A_NUMBER = crlf("0", "SECTION", "2", "ENTITIES",
                    "0", "LINE", "10", "1,5", "20", "1", "11", "2", "21", "2",
                    "0", "POINT", "8", "0", "10", "1", "20", "2", "30", "0",
                    "0", "ENDSEC", "0", "EOF")

# (name in the folder, bytes or None for a dangling link, the batch's text, the window converts)
DRAWINGS = [
    ("gut.dxf", e2e.GOOD_IN, "OK", True),
    ("teil.DXF", None, "OK", True),  # the bundled sample
    ("leer.dxf", b"", "Fehlerhafte Datei", False),
    ("ohne_punkt.dxf", NO_POINT, "Justierpunkt nicht gefunden", False),
    ("ohne_endsec.Dxf", e2e.NO_ENDSEC, "ENTITIES nicht gefunden", False),
    ("kaputt.dxf", BAD_CODE, "'x' ist kein gültiger Integerwert", False),
    ("ueberlauf.dxf", OVERFLOW, "Gleitkommaüberlauf", False),
    ("koerper.dxf", SOLID, "Objekttyp 3DSOLID kann nicht verschoben werden", False),
    ("keine_zahl.dxf", NOT_A_NUMBER, "Koordinate in Zeile 8 ist keine Zahl", False),
]
LARGE = "unter/Gross.dxf"


def make_folder(root, gen):
    """The drawings, a large one below a subfolder, a dangling link and links that reach gut.dxf
    a second time. Returns the expected report as (relative path, text) in the batch's order."""
    os.makedirs(os.path.join(root, "unter"))
    for name, data, _, _ in DRAWINGS:
        path = os.path.join(root, name)
        if data is None:
            shutil.copyfile(SAMPLE, path)
        else:
            e2e.write_fixture(root, name, data)
    os.symlink("weg.dxf", os.path.join(root, "fehlt.dxf"))
    os.symlink("../gut.dxf", os.path.join(root, "unter", "verweis.dxf"))
    e2e.write_fixture(root, "notiz.txt", b"keine Zeichnung\r\n")
    expected = [(n, t) for n, _, t, _ in DRAWINGS] + [("fehlt.dxf", "Datei nicht gefunden")]
    if gen != "-":
        subprocess.run([gen, "--entities", "20000", "--seed", "7", os.path.join(root, LARGE)],
                       check=True, capture_output=True, timeout=60)
        expected.append((LARGE, "OK"))
    return sorted(expected)


def run_batch(batch, args, cwd):
    res = subprocess.run([batch, *args], cwd=cwd, capture_output=True, timeout=60)
    return res.returncode, res.stdout.decode(), res.stderr.decode()


def report(folder, expected, summary):
    return "".join(f"{folder}/{name}: {text}\n" for name, text in expected) + summary + "\n"


class Started(e2e.Program):
    def __init__(self, display, exe, args, cwd, preexec):
        self.display = display
        self.proc = subprocess.Popen([exe, *args], cwd=cwd, env=display.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     preexec_fn=preexec)


def window_convert(display, exe, path, converts, cwd, preexec=None):
    """The window program on one file: it quits by itself after converting; after a failure its
    window or error box stays, and the file is final by then (the run is over before anything is
    shown), so it is ended there."""
    prog = Started(display, exe, [path], cwd, preexec)
    try:
        if converts:
            rc = prog.wait_exit(30)
            check(rc == 0, f"window program: exit code {rc} on {path}")
            return
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if not prog.running():
                raise Failure(f"the window program ended by itself on {path} with exit code "
                              f"{prog.proc.returncode}: {prog.proc.stderr.read()!r}")
            for name in (e2e.WINDOW_CAPTION, e2e.APP_TITLE):
                out = display.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$",
                                  check_rc=False)
                if out.split():
                    return
            time.sleep(0.1)
        raise Failure(f"the window program showed nothing for {path}")
    finally:
        prog.kill()


def tree(root):
    """Every entry below root: link target, or the bytes of a file."""
    out = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            if os.path.islink(path):
                out[rel] = ("link", os.readlink(path))
            elif os.path.isfile(path):
                out[rel] = ("file", e2e.read(path))
    return out


def case_same_bytes_as_the_window(batch, exe, gen, work):
    stapel, fenster = os.path.join(work, "stapel"), os.path.join(work, "fenster")
    expected = make_folder(stapel, gen)
    shutil.copytree(stapel, fenster, symlinks=True)
    before = tree(stapel)

    # The folder, gut.dxf named again, a file that is no drawing; three workers.
    rc, out, err = run_batch(batch, ["-j", "3", "stapel", "stapel/gut.dxf", "stapel/notiz.txt"],
                             work)
    want_lines = expected + [("notiz.txt", "Datei nicht gefunden")]
    converted = sum(1 for _, t in want_lines if t == "OK")
    summary = (f"{len(want_lines)} Dateien: {converted} umgewandelt, "
               f"{len(want_lines) - converted} nicht umgewandelt; "
               "2 Dateien mehrfach erreicht und nur einmal umgewandelt")
    check(rc == 1, f"exit code {rc}, expected 1; {err}")
    check(err == "", f"unexpected error output {err!r}")
    want = report("stapel", expected, "")[:-1] + f"stapel/notiz.txt: Datei nicht gefunden\n" \
        + summary + "\n"
    check(out == want, f"report differs:\n{out}\nexpected:\n{want}")

    display = e2e.Display()
    try:
        for name, text in expected:
            if name == "fehlt.dxf":
                continue
            window_convert(display, exe, os.path.join(fenster, name), text == "OK", work)
    finally:
        display.close()

    got, ref = tree(stapel), tree(fenster)
    check(sorted(got) == sorted(ref), f"entries differ: {sorted(got)} / {sorted(ref)}")
    for rel in sorted(ref):
        check(got[rel] == ref[rel], f"{rel} differs from what the window program made")
    # The check above holds even when nothing was converted; this one shows something was.
    changed = [rel for rel in before if before[rel] != got[rel]]
    want_changed = sorted(n for n, t in expected if t == "OK")
    check(sorted(changed) == want_changed, f"changed {sorted(changed)}, expected {want_changed}")


NOBODY = 65534
FILE_SIZE_LIMIT = 64  # bytes: the save of the smallest drawing runs into it


def limited_user():
    """For both programs alike: files may grow to FILE_SIZE_LIMIT bytes only, and root gives up
    its rights, so that permissions count."""
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMIT, FILE_SIZE_LIMIT))
    if os.geteuid() == 0:
        os.setgid(NOBODY)
        os.setuid(NOBODY)


def reachable_by_others(work, batch, exe):
    """Copies of the two programs, and of the leak checker's suppression file a sanitized build
    names, where another user can reach them: the clone itself may sit in a folder that only
    its owner may enter. Returns the copies' paths; the suppression file is set for this process
    and the programs it starts."""
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    os.chmod(bin_dir, 0o755)
    copies = []
    for program in (batch, exe):
        copy = os.path.join(bin_dir, os.path.basename(program))
        shutil.copy2(program, copy)
        os.chmod(copy, 0o755)
        copies.append(copy)
    options = os.environ.get("LSAN_OPTIONS", "")
    parts = options.split(":") if options else []
    for i, part in enumerate(parts):
        if part.startswith("suppressions="):
            copy = os.path.join(bin_dir, "lsan.supp")
            shutil.copyfile(part[len("suppressions="):], copy)
            os.chmod(copy, 0o644)
            parts[i] = "suppressions=" + copy
    if parts:
        os.environ["LSAN_OPTIONS"] = ":".join(parts)
    return copies


def case_file_errors_as_the_window(batch, exe, gen, work):
    """The pair file's own errors: a drawing that cannot be read, one that another program holds
    open for writing, one whose folder takes no new file, one made read-only, and a save that
    fails part-way (the file size limit). Both programs run without root's rights, from copies
    another user can reach."""
    os.chmod(work, 0o755)
    batch, exe = reachable_by_others(work, batch, exe)
    config = os.environ["XDG_CONFIG_HOME"]
    os.makedirs(config, mode=0o777)
    os.chmod(config, 0o777)
    stapel, fenster = os.path.join(work, "stapel"), os.path.join(work, "fenster")
    for root in (stapel, fenster):
        os.makedirs(os.path.join(root, "frei"))
        os.makedirs(os.path.join(root, "nur_lesen"))
        e2e.write_fixture(root, "unlesbar.dxf", e2e.GOOD_IN)
        os.chmod(os.path.join(root, "unlesbar.dxf"), 0)
        e2e.write_fixture(os.path.join(root, "nur_lesen"), "teil.dxf", e2e.GOOD_IN)
        # Only the folder stands in the way there.
        os.chmod(os.path.join(root, "nur_lesen", "teil.dxf"), 0o666)
        os.chmod(os.path.join(root, "nur_lesen"), 0o555)
        e2e.write_fixture(os.path.join(root, "frei"), "gross.dxf", e2e.GOOD_IN)
        e2e.write_fixture(os.path.join(root, "frei"), "schreibgeschuetzt.dxf", e2e.GOOD_IN)
        e2e.write_fixture(root, "in_arbeit.dxf", e2e.GOOD_IN)
        if os.geteuid() == 0:
            os.chown(os.path.join(root, "frei"), NOBODY, NOBODY)
            os.chown(os.path.join(root, "frei", "gross.dxf"), NOBODY, NOBODY)
            os.chown(os.path.join(root, "frei", "schreibgeschuetzt.dxf"), NOBODY, NOBODY)
            os.chown(os.path.join(root, "in_arbeit.dxf"), NOBODY, NOBODY)
        os.chmod(os.path.join(root, "frei", "schreibgeschuetzt.dxf"), 0o444)
    # Another program has these open for writing while both programs run.
    writers = [open(os.path.join(root, "in_arbeit.dxf"), "r+b") for root in (stapel, fenster)]
    try:
        check_file_errors(batch, exe, work, stapel, fenster)
    finally:
        for w in writers:
            w.close()


def check_file_errors(batch, exe, work, stapel, fenster):
    res = subprocess.run([batch, "stapel"], cwd=work, capture_output=True, timeout=60,
                         preexec_fn=limited_user)
    out = res.stdout.decode()
    want = ("stapel/frei/gross.dxf: Stream-Schreibfehler. File too large\n"
            "stapel/frei/schreibgeschuetzt.dxf: Datei \"stapel/frei/schreibgeschuetzt.dxf\" kann "
            "nicht erstellt werden. Die Datei ist schreibgeschützt\n"
            "stapel/in_arbeit.dxf: Die Datei stapel/in_arbeit.dxf wird gerade von einem anderen "
            "Programm geschrieben\n"
            "stapel/nur_lesen/teil.dxf: Datei \"stapel/nur_lesen/teil.dxf\" kann nicht erstellt "
            "werden. Permission denied\n"
            "stapel/unlesbar.dxf: Datei stapel/unlesbar.dxf kann nicht geöffnet werden. "
            "Permission denied\n"
            "5 Dateien: 0 umgewandelt, 5 nicht umgewandelt\n")
    check(res.returncode == 1, f"exit code {res.returncode}: {res.stderr!r}")
    check(out == want, f"report differs:\n{out}\nexpected:\n{want}")

    display = e2e.Display()
    try:
        for name in ("frei/gross.dxf", "frei/schreibgeschuetzt.dxf", "in_arbeit.dxf",
                     "nur_lesen/teil.dxf", "unlesbar.dxf"):
            window_convert(display, exe, os.path.join(fenster, name), False, work, limited_user)
    finally:
        display.close()
    for root in (stapel, fenster):
        os.chmod(os.path.join(root, "nur_lesen"), 0o755)
        os.chmod(os.path.join(root, "unlesbar.dxf"), 0o644)
    got, ref = tree(stapel), tree(fenster)
    check(got == ref, f"the folders differ: {sorted(got)} / {sorted(ref)}")
    check(all(v == ("file", e2e.GOOD_IN) for v in got.values()), "a drawing changed")


def snapshot(root):
    out = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            st = os.lstat(path)
            data = e2e.read(path) if os.path.isfile(path) and not os.path.islink(path) else None
            out[os.path.relpath(path, root)] = (st.st_ino, st.st_mode, st.st_mtime_ns, data)
    return out


def case_dry_run_touches_nothing(batch, exe, gen, work):
    folder = os.path.join(work, "zeichnungen")
    expected = make_folder(folder, gen)
    before = snapshot(folder)
    rc, out, err = run_batch(batch, ["--dry-run", folder], work)
    converted = sum(1 for _, t in expected if t == "OK")
    summary = (f"{len(expected)} Dateien: {converted} umwandelbar, "
               f"{len(expected) - converted} nicht umwandelbar; 1 Datei mehrfach erreicht und "
               "nur einmal geprüft; Probelauf, nichts gespeichert")
    check(rc == 1, f"exit code {rc}, expected 1; {err}")
    want = report(folder, expected, summary)
    check(out == want, f"dry-run report differs:\n{out}\nexpected:\n{want}")
    check(snapshot(folder) == before, "the dry run changed the folder")

    # Only good drawings: the dry run says 0, and a real run afterwards still has them to convert.
    good = os.path.join(work, "gute")
    os.makedirs(good)
    for i in range(5):
        e2e.write_fixture(good, f"t{i}.dxf", e2e.GOOD_IN)
    before = snapshot(good)
    rc, out, err = run_batch(batch, ["-n", good], work)
    check(rc == 0, f"dry run over good drawings: exit code {rc}; {out}{err}")
    check(snapshot(good) == before, "the dry run changed the good drawings")
    rc, out, err = run_batch(batch, [good], work)
    check(rc == 0, f"real run: exit code {rc}; {out}{err}")
    for i in range(5):
        check(e2e.read(os.path.join(good, f"t{i}.dxf")) == e2e.GOOD_OUT, f"t{i}.dxf not converted")


def on_terminal(cmd, cwd):
    """Runs cmd with its output on a pseudo-terminal; returns exit code and what it wrote."""
    master, slave = pty.openpty()
    proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=slave,
                            stderr=subprocess.PIPE)
    os.close(slave)
    data = b""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.5)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the other side closed
                break
            if not chunk:
                break
            data += chunk
        elif proc.poll() is not None:
            break
    os.close(master)
    return proc.wait(10), data.decode()


def screen(shown):
    """What stays visible: each "\\r ESC [K" wipes the progress text since the last line end."""
    shown = shown.replace("\r\n", "\n")  # the terminal's own line ends
    visible, pending = "", ""
    for part in shown.split("\r\033[K"):
        pending = ""
        *done, pending = part.split("\n")
        visible += "".join(line + "\n" for line in done)
    return visible, pending


def case_progress_only_on_a_terminal(batch, exe, gen, work):
    folder = os.path.join(work, "viele")
    os.makedirs(folder)
    for i in range(200):
        e2e.write_fixture(folder, f"z{i:03}.dxf", e2e.GOOD_IN)
    rc, piped, err = run_batch(batch, ["-n", "-j", "2", folder], work)
    check(rc == 0, f"exit code {rc}: {err}")
    check("\r" not in piped and "\033" not in piped and "Fortschritt" not in piped,
          "progress text in piped output")
    check(piped.count("\n") == 201, f"{piped.count(chr(10))} lines in piped output")

    rc, shown = on_terminal([batch, "-n", "-j", "2", folder], work)
    check(rc == 0, f"exit code {rc} on a terminal")
    check(shown.startswith("Fortschritt: 0 von 200 Dateien (0 %)"),
          f"no progress line first on a terminal: {shown[:80]!r}")
    visible, rest = screen(shown)
    check(visible == piped, "what stays on the terminal differs from the piped report")
    check(rest == "", f"progress text left after the summary: {rest!r}")


def case_usage_and_help(batch, exe, gen, work):
    rc, out, err = run_batch(batch, ["--help"], work)
    check(rc == 0 and err == "", f"--help: exit code {rc}, {err!r}")
    check(out.startswith("Aufruf: pelko-dxf-batch [-j N] [--dry-run] DATEI|ORDNER...\n"),
          f"--help says {out[:80]!r}")
    check("Rückgabewert" in out, "--help does not explain the exit code")
    e2e.write_fixture(work, "gut.dxf", e2e.GOOD_IN)
    for args, message in ((["-x", "gut.dxf"], "unbekannte Option „-x“"),
                          ([], "keine Datei und kein Ordner angegeben"),
                          (["-j", "0", "gut.dxf"], "ungültige Zahl gleichzeitiger Umwandlungen")):
        rc, out, err = run_batch(batch, args, work)
        check(rc == 2, f"{args}: exit code {rc}, expected 2")
        check(out == "", f"{args}: wrote {out!r} to its output")
        check(err.startswith("pelko-dxf-batch: " + message) and "--help" in err,
              f"{args}: said {err!r}")
    check(e2e.read(os.path.join(work, "gut.dxf")) == e2e.GOOD_IN,
          "a usage error converted a file")


def big_drawing(size):
    """A reference POINT and LINEs up to about size bytes; returns the drawing."""
    parts = [crlf("0", "SECTION", "2", "ENTITIES", "0", "POINT", "8", "0",
                  "10", "5.0", "20", "7.0", "30", "0.0")]
    line = crlf("0", "LINE", "8", "0", "10", "6.0", "20", "7.0", "30", "0.0",
                "11", "5.0", "21", "9.0", "31", "0.0")
    parts.append(line * max(1, size // len(line)))
    parts.append(crlf("0", "ENDSEC", "0", "EOF"))
    return b"".join(parts)


def temp_files(folder):
    return [n for n in os.listdir(folder) if n.endswith(".tmp")]


def case_writers_refused_at_any_job_count(batch, exe, gen, work):
    """90 drawings converted at once, 20 of them held open for writing by another program (not
    yet written to): each of the 20 is refused and stays as it is, however many conversions hold
    a lease at the same time. The held ones come last, when most others hold theirs."""
    folder = os.path.join(work, "viele")
    os.makedirs(folder)
    data = big_drawing(2 << 20)
    names = [f"{i:02}.dxf" for i in range(90)]
    for name in names:
        e2e.write_fixture(folder, name, data)
    held = names[70:]
    writers = [os.open(os.path.join(folder, n), os.O_WRONLY | os.O_APPEND) for n in held]
    try:
        rc, out, err = run_batch(batch, ["-j", "90", "viele"], work)
    finally:
        for fd in writers:
            os.close(fd)
    lines = out.splitlines()
    for name in names:
        refused = (f"viele/{name}: Die Datei viele/{name} wird gerade von einem anderen "
                   "Programm geschrieben")
        want = refused if name in held else f"viele/{name}: OK"
        check(want in lines, f"{name}: no line {want!r}; {len(held)} held open, got:\n" +
              "\n".join(line for line in lines if "geschrieben" in line))
        got = e2e.read(os.path.join(folder, name))
        check((got == data) == (name in held), f"{name}: {'converted' if got != data else 'kept'}")
    check(rc == 1 and err == "", f"exit code {rc}: {err!r}")
    check(temp_files(folder) == [], f"temporary files left: {temp_files(folder)}")


def case_closed_output_stops_nothing(batch, exe, gen, work):
    """pelko-dxf-batch folder | head: the reader goes after the first line; the run goes on to the
    end, converts every drawing and leaves no temporary file."""
    folder = os.path.join(work, "viele")
    os.makedirs(folder)
    for i in range(300):
        e2e.write_fixture(folder, f"z{i:03}.dxf", e2e.GOOD_IN)
    proc = subprocess.Popen([batch, "-j", "2", "viele"], cwd=work, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    first = proc.stdout.readline()
    proc.stdout.close()
    try:
        rc = proc.wait(60)
    finally:
        if proc.poll() is None:
            proc.kill()
    err = proc.stderr.read().decode()
    check(first == b"viele/z000.dxf: OK\n", f"first line {first!r}")
    check(rc == 0, f"exit code {rc} once the reader was gone: {err!r}")
    for i in range(300):
        check(e2e.read(os.path.join(folder, f"z{i:03}.dxf")) == e2e.GOOD_OUT,
              f"z{i:03}.dxf not converted")
    check(temp_files(folder) == [], f"temporary files left: {temp_files(folder)}")


OPEN_FILE_LIMIT = 64


def case_jobs_fit_the_open_file_limit(batch, exe, gen, work):
    """-j above what the open-file limit allows: the job count is fitted, every drawing is
    converted, and a note on the error output says so."""
    folder = os.path.join(work, "viele")
    os.makedirs(folder)
    data = big_drawing(256 << 10)
    for i in range(120):
        e2e.write_fixture(folder, f"z{i:03}.dxf", data)

    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (OPEN_FILE_LIMIT, OPEN_FILE_LIMIT))

    res = subprocess.run([batch, "-j", "256", "viele"], cwd=work, capture_output=True,
                         timeout=120, preexec_fn=limit)
    out, err = res.stdout.decode(), res.stderr.decode()
    failed = [line for line in out.splitlines() if not line.endswith(": OK")]
    check(failed == ["120 Dateien: 120 umgewandelt, 0 nicht umgewandelt"],
          f"not converted: {failed[:5]}")
    check(res.returncode == 0, f"exit code {res.returncode}")
    check(err.startswith("pelko-dxf-batch: nur ") and
          err.endswith(" statt 256 Umwandlungen gleichzeitig, mehr lässt die Grenze für offene "
                       f"Dateien ({OPEN_FILE_LIMIT}) nicht zu\n"),
          f"error output {err!r}")
    check(temp_files(folder) == [], f"temporary files left: {temp_files(folder)}")


CASES = {
    "usage_and_help": case_usage_and_help,
    "file_errors_as_the_window": case_file_errors_as_the_window,
    "same_bytes_as_the_window": case_same_bytes_as_the_window,
    "dry_run_touches_nothing": case_dry_run_touches_nothing,
    "progress_only_on_a_terminal": case_progress_only_on_a_terminal,
    "writers_refused_at_any_job_count": case_writers_refused_at_any_job_count,
    "closed_output_stops_nothing": case_closed_output_stops_nothing,
    "jobs_fit_the_open_file_limit": case_jobs_fit_the_open_file_limit,
}


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in CASES:
        print(f"usage: {sys.argv[0]} <batch> <program> <gen_drawing|-> <{'|'.join(CASES)}>",
              file=sys.stderr)
        return 2
    batch, exe = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    gen = sys.argv[3] if sys.argv[3] == "-" else os.path.abspath(sys.argv[3])
    name = sys.argv[4]
    work = tempfile.mkdtemp(prefix="pelko-batch-")
    # The window program keeps its state per user; keep it out of the real user's folders.
    os.environ["HOME"] = work
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    try:
        CASES[name](batch, exe, gen, work)
    except (Failure, subprocess.SubprocessError) as e:
        print(f"FAIL {name}: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"ok {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
