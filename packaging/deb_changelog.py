#!/usr/bin/env python3
"""Makes the Debian package's changelog.gz from CHANGELOG.md.

Usage: deb_changelog.py --changelog CHANGELOG.md --package NAME --version VERSION
                        --maintainer "Name <address>" --output changelog.gz

CHANGELOG.md holds one section a release, newest first:

    ## 1.1.0 - 2027-03-01          (or "- unreleased" for the one being worked on)
    ### Optional group heading
    - an entry, its further lines indented
      - an entry under it

Each section becomes one Debian changelog entry. A dated release is dated at midnight UTC of its
day; the release being worked on by the source date of CHANGELOG.md (see doc_build), so the same
sources always give the same bytes. The newest section must be the version being packaged: a
package whose changelog names another version misleads whoever reads it, so that stops the build.
"""

import argparse
import datetime
import email.utils
import os
import re
import sys
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_build  # noqa: E402

WIDTH = 79  # lintian wants changelog lines of at most 80 characters
RELEASE = re.compile(r"^##\s+v?(?P<version>[0-9][A-Za-z0-9.+~-]*)\s+[-–]\s+(?P<when>\S.*?)\s*$")
BULLET = re.compile(r"^(?P<indent>\s*)[-*+]\s+(?P<text>.*)$")


class ChangelogError(Exception):
    pass


def inline(text):
    """Markdown inline marks dropped: a plain-text changelog shows `x` and **x** as x."""
    text = re.sub(r"\[([^\]]*)\]\(([^)]*)\)", r"\1 <\2>", text)
    text = text.replace("**", "").replace("`", "")
    return " ".join(text.split())


def parse(markdown):
    """[(version, when, [(level, text)])] in file order; level 0 is a group heading."""
    releases, items, open_entry = [], None, False
    for number, line in enumerate(markdown.splitlines(), 1):
        continues, open_entry = open_entry, False
        if line.startswith("## ") or line.startswith("##\t"):
            m = RELEASE.match(line)
            if not m:
                raise ChangelogError(f"line {number}: a release heading is '## VERSION - DATE' "
                                     f"or '## VERSION - unreleased', not {line!r}")
            items = []
            releases.append((m["version"], m["when"], items))
            continue
        elif items is None or not line.strip() or line.startswith("# "):
            continue  # the title and its introduction, before the first release
        elif line.startswith("###"):
            items.append([0, line.lstrip("#")])
        elif m := BULLET.match(line):
            depth = len(m["indent"].expandtabs(4)) // 2
            items.append([1 + min(depth, 1), m["text"]])
            open_entry = True
        elif continues:
            items[-1][1] += " " + line.strip()  # an entry's further lines
            open_entry = True
        else:
            items.append([1, line])  # a paragraph stands as an entry of its own
            open_entry = True
    if not releases:
        raise ChangelogError("no release section ('## VERSION - DATE')")
    return releases


def when_to_epoch(version, when, changelog_path):
    if when.lower() == "unreleased":
        return doc_build.source_date(changelog_path)
    try:
        day = datetime.date.fromisoformat(when)
    except ValueError:
        raise ChangelogError(f"release {version}: date {when!r} is not YYYY-MM-DD "
                             f"or 'unreleased'") from None
    return int(datetime.datetime(day.year, day.month, day.day,
                                 tzinfo=datetime.timezone.utc).timestamp())


def entry(package, version, epoch, items, maintainer):
    lines = [f"{package} ({version}) unstable; urgency=medium", ""]
    if not items:
        items = [[1, "Release " + version + "."]]
    under_heading = False
    for level, text in items:
        text = inline(text)
        if level == 0:
            first, rest, under_heading = "  * ", "    ", True
            text += ":"
        elif level == 2 or under_heading:
            first, rest = "    - ", "      "
        else:
            first, rest = "  * ", "    "
        lines += textwrap.wrap(text, WIDTH, initial_indent=first, subsequent_indent=rest,
                               break_long_words=False, break_on_hyphens=False) or [first.rstrip()]
    stamp = email.utils.format_datetime(
        datetime.datetime.fromtimestamp(epoch, tz=datetime.timezone.utc))
    lines += ["", f" -- {maintainer}  {stamp}"]
    return "\n".join(lines) + "\n"


def debian_changelog(markdown, package, version, maintainer, changelog_path):
    releases = parse(markdown)
    if releases[0][0] != version:
        raise ChangelogError(f"the newest release in the changelog is {releases[0][0]}, "
                             f"but the package is {version}: add a section for {version}")
    for older, when, _ in releases[1:]:
        if when.lower() == "unreleased":
            raise ChangelogError(f"release {older} is not the newest and has no date")
    return "\n".join(entry(package, v, when_to_epoch(v, when, changelog_path), items, maintainer)
                     for v, when, items in releases)


def main():
    parser = argparse.ArgumentParser()
    for name in ("changelog", "package", "version", "maintainer", "output"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--plain", action="store_true", help="write the text, not gzipped")
    opts = parser.parse_args()
    with open(opts.changelog, encoding="utf-8") as f:
        markdown = f.read()
    try:
        text = debian_changelog(markdown, opts.package, opts.version, opts.maintainer,
                                opts.changelog).encode("utf-8")
    except ChangelogError as e:
        print(f"{opts.changelog}: {e}", file=sys.stderr)
        return 1
    if opts.plain:
        with open(opts.output, "wb") as f:
            f.write(text)
    else:
        doc_build.write_gzipped(text, opts.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
