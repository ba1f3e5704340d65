#!/usr/bin/env python3
"""Checks of the installed form of the program: desktop entry, metainfo, the Debian package.

Usage: package_test.py --source DIR --app-id ID --deb-dir DIR [--cpack EXE --cpack-config FILE] CASE

deb_builds makes the package in --deb-dir from the build tree (cpack); the cases after it unpack
that package (dpkg-deb -x) into a temporary root and run the program from there on a private Xvfb,
with HOME and the XDG folders in that temporary root too, so the real user's settings, menus and
default applications are never touched.
"""

import argparse
import glob
import os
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
    listed = [m for m in keys.get("MimeType", "").split(";") if m]
    for mime in dxf_mime_types():
        check(mime in listed, f"MimeType lacks {mime}, which shared-mime-info knows for DXF")
    for key in ("Name", "Comment"):
        check(keys.get(key), f"no {key}")


def case_metainfo(opts, _):
    meta = os.path.join(opts.source, "packaging", opts.app_id + ".metainfo.xml")
    run("appstreamcli", "validate", "--no-net", meta)
    root = ET.parse(meta).getroot()
    check(root.findtext("id") == opts.app_id, f"component id is {root.findtext('id')!r}")
    check(root.findtext("launchable") == opts.app_id + ".desktop",
          f"launchable is {root.findtext('launchable')!r}")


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


CASES = {
    "desktop_entry": case_desktop_entry,
    "metainfo": case_metainfo,
    "deb_builds": case_deb_builds,
    "deb_converts": case_deb_converts,
    "open_with_converts": case_open_with_converts,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--deb-dir", required=True)
    parser.add_argument("--cpack")
    parser.add_argument("--cpack-config")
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
