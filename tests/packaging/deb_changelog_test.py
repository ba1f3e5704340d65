#!/usr/bin/env python3
"""packaging/deb_changelog.py on small changelogs of its own: what dpkg reads back from the Debian
changelog it makes, where its dates come from, and the mistakes that must stop the build.

Usage: deb_changelog_test.py PACKAGING_DIR
"""

import datetime
import email.utils
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
MAINTAINER = "Nimo-Programme <pelko-dxf@nimoprogramme.de>"


def rfc5322(epoch):
    return email.utils.format_datetime(
        datetime.datetime.fromtimestamp(epoch, tz=datetime.timezone.utc))


class Changelog(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="pelko-changelog-")
        self.md = os.path.join(self.dir.name, "CHANGELOG.md")
        self.out = os.path.join(self.dir.name, "changelog")

    def tearDown(self):
        self.dir.cleanup()

    def make(self, markdown, version="1.0.0", epoch=None, gz=False, write=True):
        if write:
            with open(self.md, "w", encoding="utf-8") as f:
                f.write(markdown)
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        if epoch is not None:
            env["SOURCE_DATE_EPOCH"] = str(epoch)
        out = self.out + (".gz" if gz else "")
        if os.path.exists(out):
            os.remove(out)  # what a case finds there is what this run made
        return subprocess.run(
            [sys.executable, SCRIPT, "--changelog", self.md, "--package", "pelko-dxf-umwandlung",
             "--version", version, "--maintainer", MAINTAINER, "--output", out,
             *([] if gz else ["--plain"])],
            capture_output=True, text=True, env=env, timeout=60, cwd=self.dir.name)

    def entries(self):
        """dpkg's reading of the made changelog: one dict a release, newest first."""
        text = subprocess.run(["dpkg-parsechangelog", "-l", self.out, "--all",
                               "--format", "rfc822"], capture_output=True, text=True,
                              check=True, timeout=60).stdout
        entries = []
        for block in text.strip().split("\n\n"):
            fields, key = {}, None
            for line in block.split("\n"):
                if line.startswith(" "):
                    fields[key] += "\n" + line
                else:
                    key, _, value = line.partition(":")
                    fields[key] = value.strip()
            entries.append(fields)
        return entries

    def test_releases_read_back_by_dpkg(self):
        res = self.make("# Changelog\n\nIntro text.\n\n"
                        "## 1.1.0 - 2027-03-01\n\n- Neu: `pelko-dxf-batch --quiet`.\n\n"
                        "## 1.0.0 - 2027-01-10\n\n- Erste Ausgabe.\n", version="1.1.0")
        self.assertEqual(res.returncode, 0, res.stderr)
        got = [(e["Version"], e["Distribution"], e["Urgency"], e["Maintainer"], e["Date"])
               for e in self.entries()]
        self.assertEqual(got, [
            ("1.1.0", "unstable", "medium", MAINTAINER, "Mon, 01 Mar 2027 00:00:00 +0000"),
            ("1.0.0", "unstable", "medium", MAINTAINER, "Sun, 10 Jan 2027 00:00:00 +0000")])
        self.assertIn("Neu: pelko-dxf-batch --quiet.", self.entries()[0]["Changes"])
        self.assertNotIn("Intro", open(self.out, encoding="utf-8").read())

    def test_entries_wrapped_within_80_columns_words_kept(self):
        words = " ".join(f"Wort{i}" for i in range(60))
        res = self.make("## 1.0.0 - 2027-01-10\n\n### Behoben\n\n"
                        f"- Eine lange Zeile {words}\n  und ihre Fortsetzung.\n"
                        "  - darunter **fett** und [ein Verweis](https://example.org/x)\n\n"
                        "Ein Absatz für sich.\n")
        self.assertEqual(res.returncode, 0, res.stderr)
        text = open(self.out, encoding="utf-8").read()
        for line in text.split("\n"):
            self.assertLessEqual(len(line), 80, line)
        self.assertEqual(" ".join(text.split()).count(f"Eine lange Zeile {words} und ihre "
                                                      "Fortsetzung."), 1)
        self.assertIn("  * Behoben:\n", text)
        self.assertIn("    - darunter fett und ein Verweis <https://example.org/x>\n", text)
        self.assertIn("Ein Absatz für sich.", text)
        self.assertEqual(len(self.entries()), 1)

    def test_work_in_progress_dated_from_sources_not_the_clock(self):
        markdown = "## 1.0.0 - unreleased\n\n- Erste Ausgabe.\n"
        # The builder's SOURCE_DATE_EPOCH wins.
        self.assertEqual(self.make(markdown, epoch=1800000000).returncode, 0)
        self.assertEqual(self.entries()[0]["Date"], rfc5322(1800000000))

        # Without it and without git: the file's modification time.
        os.utime(self.md, (1790000000, 1790000000))
        res = self.make(markdown, write=False)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertEqual(self.entries()[0]["Date"], rfc5322(1790000000))

        # In a git tree: the last commit of the file, whatever its modification time.
        env = dict(os.environ, GIT_COMMITTER_DATE="@1795000000 +0000",
                   GIT_AUTHOR_DATE="@1795000000 +0000", GIT_CONFIG_GLOBAL=os.devnull,
                   GIT_CONFIG_NOSYSTEM="1")
        for args in (["init", "-q"], ["add", "CHANGELOG.md"],
                     ["-c", "user.name=t", "-c", "user.email=t@example.org",
                      "commit", "-q", "-m", "c"]):
            subprocess.run(["git", *args], cwd=self.dir.name, env=env, check=True, timeout=60,
                           capture_output=True)
        os.utime(self.md, None)
        res = self.make(markdown, write=False)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertEqual(self.entries()[0]["Date"], rfc5322(1795000000))

    def test_gzipped_as_gzip_9n(self):
        markdown = "## 1.0.0 - 2027-01-10\n\n- Erste Ausgabe.\n"
        self.assertEqual(self.make(markdown).returncode, 0)
        plain = open(self.out, "rb").read()
        self.assertEqual(self.make(markdown, gz=True).returncode, 0)
        want = subprocess.run(["gzip", "-9n", "-c"], input=plain, capture_output=True,
                              check=True).stdout
        self.assertEqual(open(self.out + ".gz", "rb").read(), want)

    def test_mistakes_stop_the_build_and_write_nothing(self):
        cases = [
            ("## 1.0.1 - unreleased\n- x\n", "newest release in the changelog is 1.0.1"),
            ("## 1.0.0 - unreleased\n- x\n## 0.9.0 - unreleased\n- y\n",
             "0.9.0 is not the newest and has no date"),
            ("## 1.0.0\n- x\n", "release heading"),
            ("## 1.0.0 - 10.01.2027\n- x\n", "is not YYYY-MM-DD"),
            ("# Changelog\n\nNothing yet.\n", "no release section"),
        ]
        for markdown, message in cases:
            with self.subTest(markdown=markdown):
                for gz in (False, True):
                    res = self.make(markdown, gz=gz)
                    self.assertEqual(res.returncode, 1)
                    self.assertIn(message, res.stderr)
                    self.assertFalse(os.path.exists(self.out + (".gz" if gz else "")))
                    self.assertFalse(os.path.exists(self.out + ".gz.part"))

    def test_the_tree_changelog_makes_the_package_version(self):
        top = os.path.join(os.path.dirname(SCRIPT), "..")
        with open(os.path.join(top, "CMakeLists.txt"), encoding="utf-8") as f:
            version = re.search(r"project\(\S+ VERSION (\S+)", f.read())[1]
        with open(os.path.join(top, "CHANGELOG.md"), encoding="utf-8") as f:
            res = self.make(f.read(), version=version)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertEqual(self.entries()[0]["Version"], version)


if __name__ == "__main__":
    SCRIPT = os.path.join(sys.argv.pop(1), "deb_changelog.py")
    unittest.main()
