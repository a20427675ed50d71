#!/usr/bin/python3
"""Drives the desktop program's scan dialog through the accessibility bus, as a screen reader
user would: File > Scan..., the test device's feeder, three pages, Scan, Close; then checks that
the three pages are in the job list. Run inside a desktop with the accessibility bus (Xvfb,
dbus, at-spi) with the program already started and SANE_CONFIG_DIR pointing at a configuration
with the "test" backend.
  scan_dialog_atspi.py SHOTS_FOLDER
Screenshots (ImageMagick's import) go into SHOTS_FOLDER. Exit status 0 when the list holds the
three scanned pages."""
import os, subprocess, sys, time
import pyatspi

shots = sys.argv[1] if len(sys.argv) > 1 else "."
os.makedirs(shots, exist_ok=True)


def shot(name):
    subprocess.run(["import", "-window", "root", os.path.join(shots, name)], check=False)


def program():
    desk = pyatspi.Registry.getDesktop(0)
    for _ in range(40):
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and (a.name or "").lower() == "picadex":
                return a
        time.sleep(0.5)
    sys.exit("the program is not on the accessibility bus")


def find(acc, role=None, name=None, depth=0):
    found = []
    if acc is None or depth > 18:
        return found
    try:
        if (role is None or acc.getRoleName() == role) and (name is None or (acc.name or "").strip() == name):
            found.append(acc)
        for i in range(acc.childCount):
            found += find(acc.getChildAtIndex(i), role, name, depth + 1)
    except Exception:
        pass
    return found


def window(name, tries=40):
    for _ in range(tries):
        a = program()
        for i in range(a.childCount):
            w = a.getChildAtIndex(i)
            if w is not None and (w.name or "").strip() == name:
                return w
        time.sleep(0.5)
    sys.exit("no window named %r" % name)


def enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def one(acc, role, name):
    found = [w for w in find(acc, role, name) if w.getState().contains(pyatspi.STATE_SHOWING)]
    if not found:
        sys.exit("no %s named %r" % (role, name))
    return found[0]


def press(acc):
    try:
        acc.queryAction().doAction(0)
    except Exception:
        pass  # a modal dialog keeps the program from answering until it closes


def wait(predicate, what, seconds=60):
    for _ in range(seconds * 4):
        if predicate():
            return
        time.sleep(0.25)
    sys.exit("timed out waiting for " + what)


def status(dialog):
    labels = find(dialog, "label", "Status")
    if labels:
        return (labels[0].description or "").strip()
    return ""


# File > Scan... opens the dialog.
main = window("Picadex")
items = find(program(), "menu item", "Scan...")
if not items:
    sys.exit("no menu item 'Scan...'")
press(items[0])
dialog = window("Scan")
scan_button = one(dialog, "push button", "Scan")
wait(lambda: enabled(scan_button), "the scanner to be ready")
print("devices ready:", status(dialog))
shot("1-scan-dialog.png")

# A preview of the whole flatbed, with the page area drawn on it.
press(one(dialog, "push button", "Preview"))
wait(lambda: status(dialog).startswith("Preview done"), "the preview")
shot("2-preview.png")

# The feeder, three pages.
# A combo box is named by its current text; the source list is the one that offers a feeder.
FEEDER = "Automatic Document Feeder"
sources = [c for c in find(dialog, "combo box") if find(c, "list item", FEEDER)]
if not sources:
    sys.exit("no source list with a feeder")
source = sources[0]
# As from the keyboard: the label's mnemonic (Alt+O) focuses the source list, Down steps on.
subprocess.run(["xdotool", "key", "alt+o"], check=False)
time.sleep(0.5)
for _ in range(4):
    if enabled(one(dialog, "check box", "Scan until empty")):
        break
    subprocess.run(["xdotool", "key", "Down"], check=False)
    time.sleep(0.7)
wait(lambda: enabled(one(dialog, "check box", "Scan until empty")), "the feeder to be chosen")
until_empty = one(dialog, "check box", "Scan until empty")
if until_empty.getState().contains(pyatspi.STATE_CHECKED):
    press(until_empty)
pages = one(dialog, "spin button", "Pages")
wait(lambda: enabled(pages), "the page count to be editable")
pages.queryValue().currentValue = 3
time.sleep(0.5)
shot("3-feeder-three-pages.png")

press(scan_button)
wait(lambda: status(dialog).startswith("3 page(s) scanned"), "three pages", 120)
print("scan done:", status(dialog))
shot("4-three-pages-scanned.png")

press(one(dialog, "push button", "Close"))
time.sleep(1.5)

# The job list holds the three pages, named as scanned pages.
cells = [c for c in find(window("Picadex"), "list item") if (c.name or "").strip()]
names = [(c.name or "").strip() for c in cells]
print("job list:", names)
shot("5-job-list.png")
scanned = [n for n in names if n.startswith("Scan")]
if len(scanned) != 3:
    sys.exit("expected three scanned pages in the job list, found %r" % names)
print("ok")
