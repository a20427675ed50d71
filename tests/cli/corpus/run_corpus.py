#!/usr/bin/env python3
"""Inserts one image after page 1 of every PDF in the corpus (the generated layouts, their
object-stream, linearized and encrypted variants made by qpdf, and any files or folders given
with --extra) and checks each result: qpdf finds no error or warning and counts one page more.
Files qpdf cannot read are skipped; files whose encryption the program does not support must
be refused with nothing written. Exits 1 when any file fails."""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_corpus  # noqa: E402

USER_PASSWORD = "user-pw"
# (suffix, qpdf options, user password)
VARIANTS = [
    ("objstm", ["--object-streams=generate"], ""),
    ("linearized", ["--linearize"], ""),
    ("linearized_objstm", ["--linearize", "--object-streams=generate"], ""),
    ("rc4_40", ["--allow-weak-crypto", "--encrypt", "", "owner", "40", "--"], ""),
    ("rc4_128", ["--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--"],
     ""),
    ("rc4_128_user", ["--allow-weak-crypto", "--encrypt", USER_PASSWORD, "owner", "128",
                      "--use-aes=n", "--"], USER_PASSWORD),
    ("aes_128", ["--encrypt", "", "owner", "128", "--use-aes=y", "--"], ""),
    ("aes_128_user", ["--encrypt", USER_PASSWORD, "owner", "128", "--use-aes=y", "--"],
     USER_PASSWORD),
    ("aes_128_owner", ["--encrypt", USER_PASSWORD, "owner", "128", "--use-aes=y", "--"],
     "owner"),
    ("aes_256", ["--encrypt", "", "owner", "256", "--"], ""),
    ("aes_256_user", ["--encrypt", USER_PASSWORD, "owner", "256", "--"], USER_PASSWORD),
    ("aes_256_owner_objstm", ["--object-streams=generate", "--encrypt", USER_PASSWORD, "owner",
                              "256", "--"], "owner"),
]
VARIANT_BASES = ["plain", "freed_object", "overridden_object", "hybrid", "page_listed_twice"]


def run(command, timeout=120):
    try:
        done = subprocess.run(command, capture_output=True, timeout=timeout)
        return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None, "timed out after %d s" % timeout


def png(path):
    """A 40x30 orange picture, written without any imaging tool."""
    width, height = 40, 30
    rows = b"".join(b"\0" + b"\xff\x80\x00" * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height,
                                                                      8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def qpdf_pages(path, password):
    option = ["--password=" + password] if password else []
    status, output = run(["qpdf"] + option + ["--show-npages", path])
    match = re.match(r"\s*(\d+)", output)
    return int(match.group(1)) if status in (0, 3) and match else None


def supported_encryption(path, password):
    option = ["--password=" + password] if password else []
    status, output = run(["qpdf"] + option + ["--show-encryption", path])
    if "File is not encrypted" in output or status not in (0, 3):
        return True  # not encrypted, or qpdf cannot open it to say (then it is a file we made)
    revision = re.search(r"R = (\d+)", output)
    return bool(revision and revision.group(1) in ("2", "3", "4", "5", "6"))


def check(cli, path, password, work, image, home):
    """'' when the file passes, else why it does not."""
    expected = qpdf_pages(path, password)
    if expected is None and os.path.dirname(path) == os.path.join(work, "in"):
        expected = make_corpus.EXPECTED_PAGES.get(os.path.basename(path)[:-4])
    if expected is None:
        return None  # qpdf does not read it either
    name = os.path.basename(path)
    out = os.path.join(work, "out", name)
    if os.path.exists(out):
        os.remove(out)
    command = [cli, "--defaults", "--insert", path, "--page", "1", "--after", "-o", out, image]
    if password:
        secret = os.path.join(work, "password.txt")
        with open(secret, "w") as handle:
            handle.write(password + "\n")
        command[2:2] = ["--password-file", secret]
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    try:
        done = subprocess.run(command, capture_output=True, timeout=120, env=env)
        status, output = done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return "hangs"
    if status is not None and status < 0:
        return "crashes (signal %d): %s" % (-status, output)
    if not supported_encryption(path, password):
        if status == 0 or os.path.exists(out):
            return "encryption not supported, yet a file was written"
        return ""
    if status != 0:
        return "exit %s: %s" % (status, output.strip())
    status, report = run(["qpdf", "--check", out])
    if status != 0 or "WARNING" in report:
        return "qpdf --check exit %s: %s" % (status, report.strip())
    pages = qpdf_pages(out, "")
    if pages != expected + 1:
        return "%s pages, expected %d" % (pages, expected + 1)
    return ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--extra", nargs="*", default=[])
    args = parser.parse_args()

    if shutil.which("qpdf") is None:
        print("qpdf is needed")
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    generated = os.path.join(args.work, "in")
    home = os.path.join(args.work, "home")
    for folder in (generated, os.path.join(args.work, "out"), home):
        os.makedirs(folder, exist_ok=True)
    make_corpus.main_into(generated)
    files = [(os.path.join(generated, name + ".pdf"), "") for name in make_corpus.FILES]
    for base in VARIANT_BASES:
        source = os.path.join(generated, base + ".pdf")
        for suffix, options, password in VARIANTS:
            target = os.path.join(generated, "%s_%s.pdf" % (base, suffix))
            status, output = run(["qpdf"] + options + [source, target])
            if status in (0, 3):
                files.append((target, password))
            else:
                print("note: qpdf made no %s variant of %s: %s" % (suffix, base, output.strip()))
    for extra in args.extra:
        if os.path.isdir(extra):
            for root, _, names in os.walk(extra):
                files += [(os.path.join(root, n), "") for n in sorted(names)
                          if n.lower().endswith(".pdf")]
        else:
            files.append((extra, ""))

    image = os.path.join(args.work, "picture.png")
    png(image)
    failures = skipped = 0
    for path, password in files:
        why = check(args.cli, path, password, args.work, image, home)
        if why is None:
            skipped += 1
            print("skip %s (qpdf cannot read it)" % path)
        elif why:
            failures += 1
            print("FAIL %s: %s" % (path, why))
        else:
            print("ok   %s" % path)
    print("%d files, %d failed, %d skipped" % (len(files), failures, skipped))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
