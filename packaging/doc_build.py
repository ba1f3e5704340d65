"""What the package's generated documents share: the date they carry and how they are packed.

Debian's packages must come out byte for byte the same from the same sources, so nothing here
reads the clock: a document is dated by SOURCE_DATE_EPOCH when the builder sets it (the
reproducible-builds convention), else by the last commit of its source file, else by that file's
modification time (a tree without git, such as an unpacked tarball).
"""

import os
import subprocess


def source_date(path):
    """Seconds since the epoch (UTC) that date the document made from path."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "").strip()
    if epoch.isdigit():
        return int(epoch)
    folder, name = os.path.split(os.path.abspath(path))
    try:
        res = subprocess.run(["git", "-C", folder, "log", "-1", "--format=%ct", "--", name],
                             capture_output=True, text=True, timeout=30, check=False)
        if res.returncode == 0 and res.stdout.strip().isdigit():
            return int(res.stdout.strip())
    except (OSError, subprocess.TimeoutExpired):
        pass
    return int(os.stat(path).st_mtime)


def write_gzipped(data, out_path):
    """data (bytes) packed by `gzip -9n`, as Debian's own tools pack documentation: best
    compression, no name and no time stamp in the header, so the bytes depend on data alone.

    Written beside out_path and renamed over it, so an interrupted build leaves no half file that
    a later build would take for finished.
    """
    tmp = out_path + ".part"
    with open(tmp, "wb") as out:
        subprocess.run(["gzip", "-9n", "-c"], input=data, stdout=out, check=True, timeout=60)
    os.replace(tmp, out_path)
