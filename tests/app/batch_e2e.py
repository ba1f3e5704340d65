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

import fcntl
import os
import pty
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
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


def run_batch(batch, args, cwd, timeout=60):
    res = subprocess.run([batch, *args], cwd=cwd, capture_output=True, timeout=timeout)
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


def in_locale(lang):
    """The environment with lang as the only locale setting."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    env["LANG"] = lang
    return env


# The system's reasons as each language says them; the program's own texts stay German in both.
SYSTEM_TEXTS = {"C.UTF-8": {"EFBIG": "File too large", "EACCES": "Permission denied"},
                "de_DE.UTF-8": {"EFBIG": "Die Datei ist zu groß", "EACCES": "Keine Berechtigung"}}


def check_file_errors(batch, exe, work, stapel, fenster):
    for lang, text in SYSTEM_TEXTS.items():
        res = subprocess.run([batch, "stapel"], cwd=work, capture_output=True, timeout=60,
                             preexec_fn=limited_user, env=in_locale(lang))
        out = res.stdout.decode()
        want = (f"stapel/frei/gross.dxf: Stream-Schreibfehler. {text['EFBIG']}\n"
                "stapel/frei/schreibgeschuetzt.dxf: Datei \"stapel/frei/schreibgeschuetzt.dxf\" "
                "kann nicht erstellt werden. Die Datei ist schreibgeschützt\n"
                "stapel/in_arbeit.dxf: Die Datei stapel/in_arbeit.dxf wird gerade von einem "
                "anderen Programm geschrieben\n"
                "stapel/nur_lesen/teil.dxf: Datei \"stapel/nur_lesen/teil.dxf\" kann nicht "
                f"erstellt werden. {text['EACCES']}\n"
                "stapel/unlesbar.dxf: Datei stapel/unlesbar.dxf kann nicht geöffnet werden. "
                f"{text['EACCES']}\n"
                "5 Dateien: 0 umgewandelt, 5 nicht umgewandelt\n")
        check(res.returncode == 1, f"{lang}: exit code {res.returncode}: {res.stderr!r}")
        check(out == want, f"{lang}: report differs:\n{out}\nexpected:\n{want}")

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


def on_terminal(cmd, cwd, stdout_too=True, env=None):
    """Runs cmd with its error output (and its standard output when stdout_too, else a pipe) on a
    pseudo-terminal; returns the exit code, what it wrote to the terminal and to the pipe."""
    master, slave = pty.openpty()
    proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=slave if stdout_too else subprocess.PIPE, stderr=slave,
                            env=env)
    os.close(slave)
    data, piped = b"", b""
    streams = [master] + ([] if stdout_too else [proc.stdout.fileno()])
    deadline = time.monotonic() + 60
    while streams and time.monotonic() < deadline:
        ready, _, _ = select.select(streams, [], [], 0.5)
        for fd in ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # the terminal's other side closed
                chunk = b""
            if not chunk:
                streams.remove(fd)
            elif fd == master:
                data += chunk
            else:
                piped += chunk
        if not ready and proc.poll() is not None:
            break
    os.close(master)
    if proc.stdout:
        proc.stdout.close()
    return proc.wait(10), data.decode(), piped.decode()


def screen(shown):
    """What a terminal shows: "\r" goes back to the line's start and what follows overwrites it;
    blanks at a line's end are not seen. Returns the finished lines and the unfinished one."""
    shown = shown.replace("\r\n", "\n")  # the terminal's own line ends
    visible, line, column = "", [], 0
    for c in shown:
        if c == "\r":
            column = 0
        elif c == "\n":
            visible += "".join(line).rstrip(" ") + "\n"
            line, column = [], 0
        else:
            if column < len(line):
                line[column] = c
            else:
                line.append(c)
            column += 1
    return visible, "".join(line).rstrip(" ")


def case_progress_only_on_a_terminal(batch, exe, gen, work):
    """Progress goes to the error output while that is a terminal, whatever the standard output
    is, and is wiped before each report line; --progress forces it as plain lines into a pipe;
    --quiet reports only the failures and the summary, with no progress unless asked for."""
    folder = os.path.join(work, "viele")
    os.makedirs(folder)
    for i in range(200):
        e2e.write_fixture(folder, f"z{i:03}.dxf", e2e.GOOD_IN)
    e2e.write_fixture(folder, "z100x.dxf", b"")
    rc, piped, err = run_batch(batch, ["-n", "-j", "2", folder], work)
    check(rc == 1, f"exit code {rc}: {err}")
    check(err == "", f"progress on an error output that is no terminal: {err[:80]!r}")
    check("\r" not in piped and "\033" not in piped and "Fortschritt" not in piped,
          "progress text in piped output")
    check(piped.count("\n") == 202, f"{piped.count(chr(10))} lines in piped output")

    # The report into a pipe, the error output on a terminal.
    rc, shown, report = on_terminal([batch, "-n", "-j", "2", folder], work, stdout_too=False)
    check(rc == 1, f"exit code {rc} with the error output on a terminal")
    check(report == piped, "the report differs when the error output is a terminal")
    check(shown.startswith("\rFortschritt: 0 von 201 Dateien (0 %)"),
          f"no progress line first on the terminal: {shown[:80]!r}")
    visible, rest = screen(shown)
    check(visible == "" and rest == "", f"progress left on the terminal: {visible!r} {rest!r}")

    # Both on the terminal: what stays is the report.
    rc, shown, _ = on_terminal([batch, "-n", "-j", "2", folder], work)
    check(rc == 1, f"exit code {rc} on a terminal")
    check("Fortschritt: 0 von 201 Dateien (0 %)" in shown, f"no progress: {shown[:80]!r}")
    visible, rest = screen(shown)
    check(visible == piped, "what stays on the terminal differs from the piped report")
    check(rest == "", f"progress text left after the summary: {rest!r}")

    # --progress into a pipe: plain lines, the first and the last at least.
    rc, out, err = run_batch(batch, ["--progress", "-n", "-j", "2", folder], work)
    check(rc == 1 and out == piped, f"--progress: exit code {rc}, report changed")
    lines = err.splitlines()
    check("\r" not in err and len(lines) >= 2 and
          lines[0] == "Fortschritt: 0 von 201 Dateien (0 %)" and
          lines[-1].startswith("Fortschritt: 201 von 201 Dateien (100 %), 1 Fehler"),
          f"--progress into a pipe wrote {err!r}")

    want = f"{folder}/z100x.dxf: Fehlerhafte Datei\n" + piped.splitlines(True)[-1]
    for args in (["-q"], ["--quiet"], ["-qn"]):
        rc, out, err = run_batch(batch, [*args, "-n", folder], work)
        check(rc == 1 and out == want and err == "", f"{args}: {rc}, {out!r}, {err!r}")
    rc, shown, report = on_terminal([batch, "-qn", folder], work, stdout_too=False)
    check(rc == 1 and report == want and shown == "",
          f"--quiet with a terminal: {rc}, {report!r}, progress {shown[:80]!r}")


def tiny_drawings(folder, count):
    os.makedirs(folder)
    names = [f"z{i:04}.dxf" for i in range(count)]
    for name in names:
        e2e.write_fixture(folder, name, e2e.GOOD_IN)
    return names


def interrupted_run(batch, work, folder, stop, seen_lines=100, twice=False):
    """Starts the batch on folder with its report into a file and its error output on a
    pseudo-terminal that is its controlling terminal; once seen_lines report lines are written,
    stop(proc, master) asks it to stop. Returns exit code, report and what the terminal got."""
    master, slave = pty.openpty()
    report_path = os.path.join(work, "bericht.txt")
    with open(report_path, "wb") as report:
        proc = subprocess.Popen([batch, "-j", "2", folder], cwd=work, stdin=slave,
                                stdout=report, stderr=slave, start_new_session=True,
                                preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    rc, shown, asked = e2e.follow_terminal(proc, master, report_path, seen_lines,
                                           lambda: stop(proc, master))
    check(asked, "the run ended before it could be stopped")
    return rc, e2e.read(report_path).decode(), shown.decode()


def ctrl_c(proc, master):
    os.write(master, b"\x03")  # the terminal's own interrupt character: SIGINT to its job


def check_interrupted(folder, names, rc, report, shown, code, label):
    lines = report.splitlines()
    check(lines, f"{label}: no report")
    done = lines[:-1]
    check(done == [f"{folder}/{n}: OK" for n in names[:len(done)]],
          f"{label}: the report is not the first files' lines: {done[:3]} ... {done[-3:]}")
    left = len(names) - len(done)
    check(left > 0, f"{label}: every drawing was converted before the stop")
    want = (f"{len(done)} Datei{'en' if len(done) != 1 else ''}: {len(done)} umgewandelt, "
            f"0 nicht umgewandelt; abgebrochen, {left} Dateien nicht begonnen")
    check(lines[-1] == want, f"{label}: summary {lines[-1]!r}, expected {want!r}")
    check(rc == code, f"{label}: exit code {rc}, expected {code}")
    for i, name in enumerate(names):
        got = e2e.read(os.path.join(folder, name))
        check(got == (e2e.GOOD_OUT if i < len(done) else e2e.GOOD_IN),
              f"{label}: {name} is {'not converted' if got == e2e.GOOD_IN else 'damaged'}")
    check(temp_files(folder) == [], f"{label}: temporary files left: {temp_files(folder)[:5]}")
    visible, rest = screen(shown.replace("^C", ""))  # the terminal's echo of Ctrl-C
    check(visible == "" and rest == "", f"{label}: the terminal keeps {visible!r} {rest!r}")


def case_interrupted_midway(batch, exe, gen, work):
    """Ctrl-C on the terminal and SIGTERM, each in the middle of 2,000 drawings: the run starts
    no further drawing, finishes the ones in progress, writes their lines and the summary
    ("abgebrochen") and ends with 130 or 143; every drawing is as before or converted, byte for
    byte, and no temporary file is left. A second Ctrl-C ends the run at once, and still every
    drawing is whole; the next run converts the rest and clears what the first left."""
    for label, stop, code in (("Ctrl-C", ctrl_c, 130),
                              ("SIGTERM", lambda p, m: p.send_signal(signal.SIGTERM), 143)):
        folder = os.path.join(work, label)
        names = tiny_drawings(folder, 2000)
        rc, report, shown = interrupted_run(batch, work, folder, stop)
        check_interrupted(folder, names, rc, report, shown, code, label)

    folder = os.path.join(work, "zweimal")
    names = tiny_drawings(folder, 2000)

    def twice(proc, master):
        os.write(master, b"\x03")
        os.write(master, b"\x03")

    rc, report, shown = interrupted_run(batch, work, folder, twice)
    check(rc in (-signal.SIGINT, 130), f"two Ctrl-C: exit code {rc}")
    for name in names:
        got = e2e.read(os.path.join(folder, name))
        check(got in (e2e.GOOD_IN, e2e.GOOD_OUT), f"two Ctrl-C: {name} damaged")
    # Most of the 2,000 drawings are left for this run: minutes under the sanitizers on two cores.
    rc, out, err = run_batch(batch, ["-j", "2", folder], work, timeout=600)
    check(rc == 0, f"the run after two Ctrl-C: exit code {rc}: {err!r}")
    for name in names:
        check(e2e.read(os.path.join(folder, name)) == e2e.GOOD_OUT,
              f"the run after two Ctrl-C left {name} unconverted")
    check(temp_files(folder) == [], f"temporary files left: {temp_files(folder)[:5]}")


def case_version_and_write_errors(batch, exe, gen, work):
    """--version names program, version and licence; a report, help or version that cannot be
    written (/dev/full) is said on the error output, in the system's language, and the exit code
    is not 0; the drawings are converted all the same."""
    for args in (["--version"], ["-V"], ["--vers"]):
        rc, out, err = run_batch(batch, args, work)
        check(rc == 0 and err == "", f"{args}: exit code {rc}, {err!r}")
        check(re.fullmatch(r"pelko-dxf-batch \(Pelko DXF-Umwandlung\) \d+\.\d+\.\d+\n"
                           r"Copyright \(c\) [0-9-]+ Nimo-Programme\nLizenz: MIT\n", out),
              f"{args} says {out!r}")
    folder = os.path.join(work, "voll")
    names = tiny_drawings(folder, 20)
    for lang, reason in (("C.UTF-8", "No space left on device"),
                         ("de_DE.UTF-8", "Auf dem Gerät ist kein Speicherplatz mehr verfügbar")):
        for args in (["--help"], ["--version"], ["-n", folder], [folder]):
            with open("/dev/full", "wb") as full:
                res = subprocess.run([batch, *args], cwd=work, stdout=full,
                                     stderr=subprocess.PIPE, timeout=60, env=in_locale(lang))
            err = res.stderr.decode()
            check(res.returncode == 1, f"{lang} {args} into /dev/full: exit code {res.returncode}")
            check(err == f"pelko-dxf-batch: Fehler beim Schreiben der Ausgabe. {reason}\n",
                  f"{lang} {args} into /dev/full said {err!r}")
        for name in names:
            check(e2e.read(os.path.join(folder, name)) == e2e.GOOD_OUT,
                  f"{name} not converted with the report into /dev/full")
    # A closed pipe is no failure: the reader wanted no more (closed_output_stops_nothing).


def case_hidden_names_passed_over(batch, exe, gen, work):
    """In a folder, hidden files and folders (a name beginning with ".") are passed over, as
    --help says; named on the command line they are converted."""
    folder = os.path.join(work, "mappe")
    os.makedirs(os.path.join(folder, ".versteckt"))
    os.makedirs(os.path.join(folder, "offen"))
    for name in ("a.dxf", ".b.dxf", ".versteckt/c.dxf", "offen/d.dxf"):
        e2e.write_fixture(folder, name, e2e.GOOD_IN)
    rc, out, err = run_batch(batch, ["mappe"], work)
    check(rc == 0 and out == "mappe/a.dxf: OK\nmappe/offen/d.dxf: OK\n"
          "2 Dateien: 2 umgewandelt, 0 nicht umgewandelt\n", f"{rc}: {out!r} {err!r}")
    for name in (".b.dxf", ".versteckt/c.dxf"):
        check(e2e.read(os.path.join(folder, name)) == e2e.GOOD_IN, f"{name} was converted")
    rc, out, err = run_batch(batch, ["--help"], work)
    check("Versteckte Dateien und Ordner" in out and "übergangen" in out and ".DXF" in out,
          "--help does not say which files a folder gives")
    rc, out, err = run_batch(batch, ["mappe/.b.dxf", "mappe/.versteckt"], work)
    check(rc == 0 and out == "mappe/.b.dxf: OK\nmappe/.versteckt/c.dxf: OK\n"
          "2 Dateien: 2 umgewandelt, 0 nicht umgewandelt\n", f"named: {rc}: {out!r} {err!r}")


def case_usage_and_help(batch, exe, gen, work):
    rc, out, err = run_batch(batch, ["--help"], work)
    check(rc == 0 and err == "", f"--help: exit code {rc}, {err!r}")
    check(out.startswith("Aufruf: pelko-dxf-batch [-j N] [--dry-run] [--quiet] DATEI|ORDNER...\n"),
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
    "interrupted_midway": case_interrupted_midway,
    "version_and_write_errors": case_version_and_write_errors,
    "hidden_names_passed_over": case_hidden_names_passed_over,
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
