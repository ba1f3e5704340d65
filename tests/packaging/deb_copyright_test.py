#!/usr/bin/env python3
"""packaging/deb_copyright.py on licence files of its own: the holders and the text it carries
over, and the licence files it must refuse rather than label as MIT.

Usage: deb_copyright_test.py PACKAGING_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
MIT_TEXT = """Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction.

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED.
"""


class Copyright(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="pelko-copyright-")
        self.license = os.path.join(self.dir.name, "LICENSE")
        self.out = os.path.join(self.dir.name, "copyright")

    def tearDown(self):
        self.dir.cleanup()

    def make(self, license_bytes):
        if os.path.exists(self.out):
            os.remove(self.out)
        with open(self.license, "wb") as f:
            f.write(license_bytes)
        return subprocess.run(
            [sys.executable, SCRIPT, "--license", self.license, "--upstream-name", "Pelko",
             "--contact", "N <n@example.org>", "--output", self.out],
            capture_output=True, text=True, timeout=60)

    def test_holders_and_text_carried_over_whatever_the_line_ends(self):
        license_text = ("MIT License\n\nCopyright (c) 2026-2027 Nimo-Programme\n"
                        "Copyright (c) 2027 Anna Beispiel\n\n" + MIT_TEXT)
        outputs = []
        for line_end in ("\n", "\r\n"):
            with self.subTest(line_end=repr(line_end)):
                res = self.make(license_text.replace("\n", line_end).encode())
                self.assertEqual(res.returncode, 0, res.stderr)
                outputs.append(open(self.out, "rb").read())
        self.assertEqual(outputs[0], outputs[1])
        text = outputs[0].decode()
        self.assertIn("\nCopyright: 2026-2027 Nimo-Programme\n           2027 Anna Beispiel\n",
                      text)
        body = text.split("\n\nLicense: Expat\n", 1)[1]
        want = "".join(" " + line + "\n" if line else " .\n" for line in MIT_TEXT.split("\n")[:-1])
        self.assertEqual(body, want)

    def test_other_terms_refused_and_nothing_written(self):
        cases = [
            (b"MIT License\n\n" + MIT_TEXT.encode(), "no line 'Copyright (c) YEARS HOLDER'"),
            (b"Copyright (c) 2027 X\n\nRedistribution and use in source and binary forms, with or"
             b" without modification, are permitted provided that ...\n", "not the MIT licence"),
            (b"Copyright (c) 2027 X\n\n" + MIT_TEXT.replace("shall be included", "need not be")
             .encode(), "not the MIT licence"),
        ]
        for license_bytes, message in cases:
            with self.subTest(message=message):
                res = self.make(license_bytes)
                self.assertEqual(res.returncode, 1)
                self.assertIn(message, res.stderr)
                self.assertFalse(os.path.exists(self.out))


if __name__ == "__main__":
    SCRIPT = os.path.join(sys.argv.pop(1), "deb_copyright.py")
    unittest.main()
