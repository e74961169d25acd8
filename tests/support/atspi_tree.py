#!/usr/bin/python3
"""Prints what a screen reader reads of a window, as the accessibility bus gives it.

Finds the application's top level whose name is TITLE and prints it and every object under it,
one a line, indented by depth:
    ROLE "NAME" [text="TEXT"] [value=CURRENT (MIN-MAX)] [description="..."]
TEXT is the Text interface's whole text (new lines as \\n); the value is the Value interface's.
Exits 1 when no such top level is on the bus (yet).
With --events COUNT, prints instead the text insertions and value changes the bus passes on, one a
line as they come, until the object named "Time of day" has had COUNT insertions (at most 30 s):
    text-changed:insert "NAME" "TEXT"
    property-change:accessible-value "NAME" VALUE
Usage: atspi_tree.py TITLE [--events COUNT]
"""
import sys

import pyatspi
from gi.repository import GLib


def number(x):
    return f"{x:g}"


def describe(acc):
    line = f'{acc.getRoleName()} "{acc.name}"'
    try:
        text = acc.queryText()
        line += ' text="%s"' % text.getText(0, -1).replace("\n", "\\n")
    except NotImplementedError:
        pass
    try:
        value = acc.queryValue()
        line += " value=%s (%s-%s)" % (number(value.currentValue), number(value.minimumValue),
                                       number(value.maximumValue))
    except NotImplementedError:
        pass
    if acc.description:
        line += f' description="{acc.description}"'
    return line


def walk(acc, depth):
    print("  " * depth + describe(acc))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1)


def watch(count):
    faces = 0

    def heard(event):
        nonlocal faces
        kind = event.type.split(":", 1)[1]
        name = event.source.name if event.source else "?"
        if kind == "text-changed:insert":
            print(f'{kind} "{name}" "{event.any_data}"', flush=True)
            if name == "Time of day":
                faces += 1
                if faces >= count:
                    pyatspi.Registry.stop()
        else:
            print(f'{kind} "{name}" {event.any_data}', flush=True)

    def give_up():
        print(f"only {faces} changes of the time of day came", file=sys.stderr)
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(heard, "object:text-changed:insert",
                                           "object:property-change:accessible-value")
    GLib.timeout_add_seconds(30, give_up)
    pyatspi.Registry.start()
    return 0 if faces >= count else 1


def main():
    title = sys.argv[1]
    if len(sys.argv) > 3 and sys.argv[2] == "--events":
        return watch(int(sys.argv[3]))
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for top in app:
            if top is not None and top.name == title:
                walk(top, 0)
                return 0
    print(f'no top level named "{title}" on the accessibility bus', file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
