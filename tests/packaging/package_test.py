#!/usr/bin/env python3
"""Checks of the installed form of the program: desktop entry, metainfo, the Debian package.

Usage: package_test.py --source DIR --app-id ID --deb-dir DIR [--cpack EXE --cpack-config FILE] CASE

deb_builds makes the package in --deb-dir from the build tree (cpack); the cases after it unpack
that package (dpkg-deb -x) into a temporary root and run the program from there on a private Xvfb,
with HOME and the XDG folders in that temporary root too, so the real user's settings, menus and
default applications are never touched. cmake_install installs --build-dir into a temporary
prefix instead.
"""

import argparse
import email.utils
import glob
import gzip
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_program as e2e  # noqa: E402  (the private Xvfb and the drawing the program converts)

from e2e_program import Failure, check  # noqa: E402

PROGRAM = "Pelko_DXF_Umwandlung"
BATCH = "pelko-dxf-batch"
MAIN_MIME = "image/vnd.dxf"
MIME_DB = "/usr/share/mime/packages/freedesktop.org.xml"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
PACKAGE = "pelko-dxf-umwandlung"
DOC_DIR = os.path.join("usr", "share", "doc", PACKAGE)
MAN_DIR = os.path.join("usr", "share", "man", "man1")
DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def run(*args, env=None, timeout=60):
    res = subprocess.run(list(args), env=env, capture_output=True, timeout=timeout)
    if res.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({res.returncode}): "
                      f"{res.stdout.decode(errors='replace')}{res.stderr.decode(errors='replace')}")
    return res.stdout.decode()


def desktop_keys(path):
    """The [Desktop Entry] group of a desktop file as a dict (no locale variants asked for)."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                k, v = line.split("=", 1)
                keys[k.strip()] = v.strip()
    return keys


def dxf_mime_types():
    """image/vnd.dxf and every alias the installed shared-mime-info database gives it."""
    ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
    root = ET.parse(MIME_DB).getroot()
    for t in root.findall("m:mime-type", ns):
        if t.get("type") == MAIN_MIME:
            return [MAIN_MIME] + [a.get("type") for a in t.findall("m:alias", ns)]
    raise Failure(f"{MAIN_MIME} is not in {MIME_DB}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def the_deb(deb_dir):
    debs = glob.glob(os.path.join(deb_dir, "*.deb"))
    check(len(debs) == 1, f"expected one package in {deb_dir}, found {debs}")
    return debs[0]


def unpack(deb_dir, root):
    run("dpkg-deb", "-x", the_deb(deb_dir), root)
    return os.path.join(root, "usr", "bin", PROGRAM)


def user_env(display, root):
    """Display env with HOME, the XDG folders and PATH inside the temporary root."""
    env = dict(display.env)
    home = os.path.join(root, "home")
    env.update(HOME=home,
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               PATH=os.path.join(root, "usr", "bin") + os.pathsep + env.get("PATH", ""))
    for var in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(var, None)
    for d in (env["XDG_DATA_HOME"], env["XDG_CONFIG_HOME"], env["XDG_CACHE_HOME"]):
        os.makedirs(d, exist_ok=True)
    return env


def processes_of(exe):
    """Ids of the running processes whose program file is exe."""
    exe = os.path.realpath(exe)
    pids = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.path.realpath(f"/proc/{pid}/exe") == exe:
                pids.append(int(pid))
        except OSError:
            pass
    return pids


# ---- cases ------------------------------------------------------------------------------------

def case_desktop_entry(opts, _):
    entry = os.path.join(opts.source, "packaging", opts.app_id + ".desktop")
    run("desktop-file-validate", entry)
    keys = desktop_keys(entry)
    check(keys.get("Type") == "Application", f"Type is {keys.get('Type')!r}")
    check(keys.get("Exec") == f"{PROGRAM} %f", f"Exec is {keys.get('Exec')!r}")
    check(keys.get("Icon") == opts.app_id, f"Icon is {keys.get('Icon')!r}")
    # A declared type makes the program the default whenever no default is set (default_handler
    # shows it); hidden, it could not be picked under "Open with" at all.
    for key in ("MimeType", "NoDisplay", "Hidden", "OnlyShowIn", "NotShowIn"):
        check(key not in keys, f"the entry has {key}={keys.get(key)}")
    for key in ("Name", "Comment"):
        check(keys.get(key), f"no {key}")


def license_name(source):
    """The SPDX name of LICENSE's terms, from its title line ("MIT License")."""
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        title = f.readline().strip()
    check(title.endswith(" License"), f"LICENSE begins with {title!r}, not a licence's title")
    return title[:-len(" License")]


def case_metainfo(opts, _):
    meta = os.path.join(opts.source, "packaging", opts.app_id + ".metainfo.xml")
    run("appstreamcli", "validate", "--no-net", meta)
    root = ET.parse(meta).getroot()
    check(root.findtext("id") == opts.app_id, f"component id is {root.findtext('id')!r}")
    check(root.findtext("launchable") == opts.app_id + ".desktop",
          f"launchable is {root.findtext('launchable')!r}")
    want = license_name(opts.source)
    check(root.findtext("project_license") == want,
          f"project_license is {root.findtext('project_license')!r}, LICENSE says {want!r}")


def case_deb_builds(opts, _):
    shutil.rmtree(opts.deb_dir, ignore_errors=True)
    os.makedirs(opts.deb_dir)
    run(opts.cpack, "--config", opts.cpack_config, "-G", "DEB", "-B", opts.deb_dir, timeout=110)
    deb = the_deb(opts.deb_dir)
    depends = run("dpkg-deb", "-f", deb, "Depends")
    # shlibdeps: the Qt and C/C++ runtime libraries the program links, with their versions.
    for lib in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"):
        check(lib + " (>=" in depends, f"Depends lacks {lib}: {depends!r}")

    root = tempfile.mkdtemp(prefix="pelko-deb-")
    try:
        unpack(opts.deb_dir, root)
        share = os.path.join(root, "usr", "share")
        want = [os.path.join(root, "usr", "bin", PROGRAM),
                os.path.join(root, "usr", "bin", BATCH),
                os.path.join(share, "applications", opts.app_id + ".desktop"),
                os.path.join(share, "metainfo", opts.app_id + ".metainfo.xml"),
                os.path.join(share, "icons", "hicolor", "scalable", "apps", opts.app_id + ".svg")]
        for path in want:
            check(os.path.isfile(path), f"the package lacks {os.path.relpath(path, root)}")
        for program in want[:2]:
            check(os.access(program, os.X_OK), f"{os.path.basename(program)} is not executable")
        for size in ICON_SIZES:
            png = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps",
                               opts.app_id + ".png")
            check(os.path.isfile(png), f"the package lacks the {size}x{size} icon")
            check(png_size(png) == (size, size), f"{png} is {png_size(png)}, not {size}x{size}")
        run("desktop-file-validate", want[2])
    finally:
        shutil.rmtree(root, ignore_errors=True)


def case_deb_converts(opts, root):
    exe = unpack(opts.deb_dir, root)
    display = e2e.Display()
    try:
        env = user_env(display, root)
        path = e2e.write_fixture(root, "teil.dxf", e2e.GOOD_IN)
        res = subprocess.run([exe, path], env=env, cwd=root, capture_output=True, timeout=30)
        check(res.returncode == 0, f"exit code {res.returncode}: {res.stderr!r}")
        check(e2e.read(path) == e2e.GOOD_OUT, f"converted file differs: {e2e.read(path)!r}")
    finally:
        display.close()
    # The batch command needs no display.
    batch = os.path.join(root, "usr", "bin", BATCH)
    path = e2e.write_fixture(root, "zwei.dxf", e2e.GOOD_IN)
    res = subprocess.run([batch, path], cwd=root, capture_output=True, timeout=30,
                         env={"PATH": "/usr/bin:/bin", "LANG": "C"})
    check(res.returncode == 0, f"{BATCH}: exit code {res.returncode}: {res.stderr!r}")
    check(res.stdout.decode().startswith(f"{path}: OK\n"), f"{BATCH} said {res.stdout!r}")
    check(e2e.read(path) == e2e.GOOD_OUT, f"{BATCH} converted to {e2e.read(path)!r}")


def case_open_with_converts(opts, root):
    exe = unpack(opts.deb_dir, root)
    entry = os.path.join(root, "usr", "share", "applications", opts.app_id + ".desktop")
    desktop_id = opts.app_id + ".desktop"
    display = e2e.Display()
    try:
        env = user_env(display, root)
        # Another DXF program is installed and is the default so far, so it is the setting of the
        # default, not being the only candidate, that makes ours open the file.
        other_id, other_ran = "andere-dxf.desktop", os.path.join(root, "andere-lief")
        other = os.path.join(root, other_id)
        with open(other, "w", encoding="utf-8") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Andere DXF\n"
                    f"Exec=touch {other_ran}\nMimeType={MAIN_MIME};\n")
        for desktop_file in (other, entry):
            run("xdg-desktop-menu", "install", "--mode", "user", "--novendor", desktop_file,
                env=env)
        installed = os.path.join(env["XDG_DATA_HOME"], "applications", desktop_id)
        check(os.path.isfile(installed), f"xdg-desktop-menu did not install {installed}")
        for wanted in (other_id, desktop_id):
            for mime in dxf_mime_types():
                run("xdg-mime", "default", wanted, mime, env=env)
            got = run("xdg-mime", "query", "default", MAIN_MIME, env=env).strip()
            check(got == wanted, f"xdg-mime names {got!r} as the default for {MAIN_MIME}, "
                                 f"not {wanted!r}")

        folder = os.path.join(root, "Zeichnungen")
        os.makedirs(folder)
        path = e2e.write_fixture(folder, "Teil 1.DXF", e2e.GOOD_IN)
        got = run("gio", "info", "-a", "standard::content-type", path, env=env)
        check(MAIN_MIME in got, f"gio does not see {path} as {MAIN_MIME}: {got!r}")
        run("gio", "open", path, env=env)

        # gio returns once the program is started; it converts and quits by itself.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and (e2e.read(path) != e2e.GOOD_OUT
                                               or processes_of(exe)):
            time.sleep(0.2)
        check(e2e.read(path) == e2e.GOOD_OUT, f"the opened file was not converted: "
                                              f"{e2e.read(path)!r}")
        check(not processes_of(exe), "the program opened through gio did not quit")
        check(not os.path.exists(other_ran), "gio opened the file with the other program")
    finally:
        for pid in processes_of(exe):
            os.kill(pid, 9)
        display.close()


def deb822(text):
    """The paragraphs of a Debian control-style file: [{field: value}], continuation lines kept
    as they stand (with their leading space) after a newline."""
    paragraphs, current, field = [], {}, None
    for line in text.split("\n"):
        if not line.strip():
            if current:
                paragraphs.append(current)
            current, field = {}, None
        elif line[0] in " \t":
            check(field is not None, f"a continuation line before any field: {line!r}")
            current[field] += "\n" + line
        else:
            field, _, value = line.partition(":")
            check(_ == ":", f"not a field: {line!r}")
            check(field not in current, f"field {field} twice in one paragraph")
            current[field] = value.strip()
    if current:
        paragraphs.append(current)
    return paragraphs


def license_parts(source):
    """(copyright holders as the copyright file names them, the licence text's lines)."""
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    notices = [i for i, line in enumerate(lines) if line.lower().startswith("copyright (c) ")]
    check(notices, "LICENSE has no 'Copyright (c)' line")
    holders = [lines[i][len("Copyright (c) "):].strip() for i in notices]
    body = "\n".join(lines[notices[-1] + 1:]).strip("\n").split("\n")
    return holders, [line.rstrip() for line in body]


def check_copyright(path, source, maintainer):
    with open(path, encoding="utf-8") as f:
        header, *rest = deb822(f.read())
    check(header.get("Format") == DEP5_FORMAT, f"Format is {header.get('Format')!r}")
    check(header.get("Upstream-Contact") == maintainer,
          f"Upstream-Contact is {header.get('Upstream-Contact')!r}, the package's maintainer "
          f"{maintainer!r}")
    files = [p for p in rest if p.get("Files") == "*"]
    check(len(files) == 1, f"expected one 'Files: *' paragraph, got {files}")
    holders, body = license_parts(source)
    got = [line.strip() for line in files[0].get("Copyright", "").split("\n")]
    check(got == holders, f"Copyright: {got}, LICENSE: {holders}")
    name = files[0].get("License", "")
    check(name and "\n" not in name, f"the Files paragraph's License is {name!r}")
    texts = [p["License"] for p in rest if "Files" not in p and p.get("License", "")
             .split("\n")[0] == name]
    check(len(texts) == 1, f"expected one paragraph with the text of {name}, got {len(texts)}")
    text = [line[1:].rstrip() for line in texts[0].split("\n")[1:]]
    text = ["" if line == "." else line for line in text]
    check(text == body, "the licence text differs from LICENSE:\n" + "\n".join(text))


def check_changelog(path, control):
    with open(path, "rb") as f:
        head = f.read(10)
    # gzip -9n: no file name (flag bit 3), no time stamp, the best-compression mark.
    check(head[:3] == b"\x1f\x8b\x08", f"{path} is not gzip")
    check(not head[3] & 0x08, "changelog.gz carries a file name")
    check(head[4:8] == b"\0\0\0\0", "changelog.gz carries a time stamp")
    check(head[8] == 2, f"changelog.gz is not packed with -9 (XFL {head[8]})")
    plain = path[:-len(".gz")]
    with gzip.open(path) as src, open(plain, "wb") as dst:
        dst.write(src.read())
    fields = deb822(run("dpkg-parsechangelog", "-l", plain))[0]
    for field, want in (("Source", control["Package"]), ("Version", control["Version"]),
                        ("Maintainer", control["Maintainer"]), ("Distribution", "unstable")):
        check(fields.get(field) == want, f"changelog's {field} is {fields.get(field)!r}, "
                                         f"not {want!r}")
    check(email.utils.parsedate_to_datetime(fields["Date"]), f"bad Date {fields['Date']!r}")


def batch_options(batch):
    """Every option the batch command's --help names: ['-j', '--jobs', ...]."""
    out = subprocess.run([batch, "--help"], capture_output=True, timeout=30,
                         env={"PATH": "/usr/bin:/bin", "LANG": "C"}).stdout.decode()
    options = set()
    for line in out.split("\n"):
        # An entry of the option list: its first column, up to the two blanks before the text.
        if re.match(r"^ {2,8}-", line):
            column = line.strip().split("  ")[0]
            options.update(re.findall(r"--?[A-Za-z][\w-]*", column))
    check("--help" in options, f"no options found in {batch} --help: {out!r}")
    return sorted(options)


def check_manual_pages(root, man_dir):
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "MANWIDTH": "80",
           "HOME": root}
    for program in (PROGRAM, BATCH):
        page = os.path.join(man_dir, program + ".1.gz")
        check(os.path.isfile(page), f"no manual page {page}")
        whatis = run("lexgrog", page).strip()
        check(f'"{program} - ' in whatis, f"lexgrog finds no NAME line in {page}: {whatis!r}")
        res = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                             capture_output=True, env=env, timeout=60)
        check(res.returncode == 0 and not res.stderr,
              f"man warns of {page}: {res.stderr.decode(errors='replace')}")
    text = run("man", "-l", os.path.join(man_dir, BATCH + ".1.gz"), env=env)
    text = text.replace("\u2010\n", "").replace("-\n", "-")  # hyphenated at a line's end
    batch = os.path.join(root, "usr", "bin", BATCH)
    if os.path.exists(batch):
        for option in batch_options(batch):
            check(re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", text),
                  f"the manual page of {BATCH} lacks {option}, which its --help names")


def case_deb_documents(opts, root):
    """The licence, the changelog and the manual pages, as Debian's policy places them."""
    unpack(opts.deb_dir, root)
    control = deb822(run("dpkg-deb", "-f", the_deb(opts.deb_dir)))[0]
    doc = os.path.join(root, DOC_DIR)
    for name in ("copyright", "changelog.gz"):
        mode = os.stat(os.path.join(doc, name)).st_mode & 0o7777
        check(mode == 0o644, f"{name} has mode {mode:o}")
    check_copyright(os.path.join(doc, "copyright"), opts.source, control["Maintainer"])
    check_changelog(os.path.join(doc, "changelog.gz"), control)
    check_manual_pages(root, os.path.join(root, MAN_DIR))


def case_lintian(opts, root):
    """Debian's own check of the package: no error and no warning (notes are listed only)."""
    home = os.path.join(root, "home")
    os.makedirs(home)
    # --no-cfg: a lintianrc of the user running the tests must not silence a tag.
    res = subprocess.run(["lintian", "--no-cfg", "--profile", "debian", "--info",
                          "--display-info", "--fail-on", "none", the_deb(opts.deb_dir)],
                         capture_output=True, timeout=280,
                         env={"PATH": "/usr/bin:/bin", "HOME": home, "LC_ALL": "C.UTF-8",
                              "XDG_CONFIG_HOME": os.path.join(home, ".config")})
    out = res.stdout.decode(errors="replace")
    check(res.returncode == 0, f"lintian failed ({res.returncode}): {res.stderr!r}")
    tags = [line for line in out.split("\n") if re.match(r"^[EWIPXO]: ", line)]
    print("\n".join(tags))
    bad = [line for line in tags if line[0] in "EW"]
    check(not bad, f"lintian reports {len(bad)} errors and warnings:\n" + "\n".join(bad))


def gio_default(env):
    """The desktop id `gio mime` names as the default for DXF, or None."""
    first = run("gio", "mime", MAIN_MIME, env=env).split("\n")[0]
    m = re.match(r"^Default application for .*?:\s*(\S+)\s*$", first)
    check(m or first.startswith("No default application"), f"gio mime said {first!r}")
    return m[1] if m else None


def xdg_mime_default(env):
    res = subprocess.run(["xdg-mime", "query", "default", MAIN_MIME], env=env,
                         capture_output=True, timeout=30)
    return res.stdout.decode().strip() or None


def readme_default_command(source):
    """The README's command that makes the program the default for DXF files, as argv."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        found = [line.strip() for line in f
                 if re.match(r"^\s*(gio mime|xdg-mime default) .*image/vnd\.dxf", line)]
    check(len(found) == 1, f"expected one command in the README that sets the default, "
                           f"found {found}")
    return shlex.split(found[0])


def case_default_handler(opts, root):
    """Installed, the program is the default for DXF files only when the user makes it so."""
    unpack(opts.deb_dir, root)
    apps = os.path.join(root, "usr", "share", "applications")
    ours = opts.app_id + ".desktop"
    # A CAD program in the same folder, whose entry sorts after ours, as LibreCAD's does.
    cad = "org.example.Zeichnen.desktop"
    check(sorted([cad, ours])[0] == ours, "the stand-in CAD entry must sort after ours")
    check(os.path.isfile(os.path.join(apps, ours)), f"the package lacks {ours}")
    # Only the MIME database of this machine, none of its programs.
    system = os.path.join(root, "system")
    os.makedirs(system)
    os.symlink("/usr/share/mime", os.path.join(system, "mime"))
    command = readme_default_command(opts.source)

    for with_cad in (True, False):
        cad_entry = os.path.join(apps, cad)
        if with_cad:
            with open(cad_entry, "w", encoding="utf-8") as f:
                f.write("[Desktop Entry]\nType=Application\nName=Zeichnen\nExec=true %f\n"
                        f"MimeType={MAIN_MIME};application/dxf;\n")
        elif os.path.exists(cad_entry):
            os.remove(cad_entry)
        # What dpkg's trigger of desktop-file-utils does after an installation.
        run("update-desktop-database", apps)
        home = os.path.join(root, "home-" + ("cad" if with_cad else "alone"))
        env = {"PATH": os.path.join(root, "usr", "bin") + ":/usr/bin:/bin",
               "HOME": home, "LC_ALL": "C.UTF-8",
               "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
               "XDG_CONFIG_HOME": os.path.join(home, ".config"),
               "XDG_DATA_DIRS": os.path.join(root, "usr", "share") + ":" + system,
               "XDG_CONFIG_DIRS": os.path.join(root, "etc", "xdg")}
        for d in (env["XDG_DATA_HOME"], env["XDG_CONFIG_HOME"]):
            os.makedirs(d)
        want = cad if with_cad else None
        case = "with a CAD program" if with_cad else "as the only DXF program"
        got = gio_default(env)
        check(got == want, f"installed {case}, gio names {got} as the default, not {want}")
        got = xdg_mime_default(env)
        check(got != ours, f"installed {case}, xdg-mime names ours as the default")
        run(*command, env=env)
        got = gio_default(env)
        check(got == ours, f"after {' '.join(command)} ({case}) gio names {got}, not {ours}")
        got = xdg_mime_default(env)
        check(got == ours, f"after {' '.join(command)} ({case}) xdg-mime names {got}")


def case_cmake_install(opts, root):
    """`cmake --install` gives the manual pages and the licence as the package does."""
    prefix = os.path.join(root, "prefix")
    run(opts.cmake, "--install", opts.build_dir, "--prefix", prefix, timeout=120)
    for name in ("copyright", "changelog.gz"):
        path = os.path.join(prefix, "share", "doc", PACKAGE, name)
        check(os.path.isfile(path), f"cmake --install gives no {path}")
    man_dir = os.path.join(prefix, "share", "man", "man1")
    # No MANPATH: man finds the pages beside the programs' folder on PATH, as the README says.
    env = {"PATH": os.path.join(prefix, "bin") + ":/usr/bin:/bin", "LC_ALL": "C.UTF-8",
           "HOME": root}
    for program in (PROGRAM, BATCH):
        found = run("man", "-w", program, env=env).strip()
        check(found == os.path.join(man_dir, program + ".1.gz"),
              f"man finds {found!r} for {program}")


CASES = {
    "desktop_entry": case_desktop_entry,
    "metainfo": case_metainfo,
    "deb_builds": case_deb_builds,
    "deb_converts": case_deb_converts,
    "open_with_converts": case_open_with_converts,
    "deb_documents": case_deb_documents,
    "lintian": case_lintian,
    "default_handler": case_default_handler,
    "cmake_install": case_cmake_install,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--deb-dir", required=True)
    parser.add_argument("--cpack")
    parser.add_argument("--cpack-config")
    parser.add_argument("--build-dir")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("case", choices=CASES)
    opts = parser.parse_args()
    root = tempfile.mkdtemp(prefix="pelko-pkg-")
    try:
        CASES[opts.case](opts, root)
    except Failure as e:
        print(f"FAIL {opts.case}: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"ok {opts.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
