#!/usr/bin/python3
"""Drives the real window through the accessibility tree (AT-SPI) and the X server.

Runs inside the window's session (tests/window/session.sh: virtual display, private session bus);
WebKitGTK exposes the page's DOM there as accessible objects with roles and names. Every command
waits up to --timeout seconds (default 20) for its condition, then fails with exit status 1 and a
message that lists what the page shows instead.

    ui.py [--timeout S] [--app NAME] COMMAND ...

    ui.py wait-window                  the window is mapped and its page has content; prints its X id
    ui.py wait ROLE NAME               an element is shown ("push button" "Anmelden", "page tab" ...)
    ui.py wait --text TEXT             some shown text contains TEXT
    ui.py gone ROLE NAME | --text TEXT the element or text is no longer shown
    ui.py click LABEL [ROLE]           clicks (with the mouse) the shown enabled element named LABEL
    ui.py click --text TEXT            clicks the middle of the shown text (a label, say)
    ui.py type LABEL TEXT              focuses the field whose name or placeholder is LABEL, replaces
                                       its content by typing TEXT on the keyboard
    ui.py choose OPTION                picks OPTION in the select that offers it, on the keyboard
    ui.py key KEY...                   presses keys in the window (xdotool names: Return, Tab, ctrl+a)
    ui.py menu ITEM...                 opens the web view's context menu (a right click near the
                                       page's upper left corner) and clicks the item named by any
                                       ITEM (one name per language the menu may come in)
    ui.py texts                        prints the shown texts, one a line
    ui.py tree                         prints the shown elements as "role 'name'" (for writing flows)
    ui.py screenshot FILE.png          a picture of the window

An element counts as shown once the accessibility tree shows it and its area in the window is
drawn (shows an edge: text, a border, a box on its background; an element scrolled out of view is
taken at the tree's word).
With --app NAME the commands work on the windows of another application (by its accessible
name, e.g. gcr-prompter, the keyring's prompts) instead of the page.

Names and texts match without regard to case (the page's style sheets upper-case some labels),
with runs of white space taken as one blank. The application is the one with process id
$QUORVEL_UI_PID when that is set (tests/window/app.sh sets it), else the first with a window.
Needs python3-gi, gir1.2-atspi-2.0, at-spi2-core, xdotool and imagemagick.
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

POLL_SECONDS = 0.1
EDGE_STEP = 40  # of 255 in one colour channel, between neighbouring pixels
CLICKABLE = ("push button", "toggle button", "page tab", "link", "check box", "radio button",
             "menu item", "combo box")
FIELDS = ("entry", "password text", "text", "spin button", "combo box")


class UiFailure(Exception):
    pass


def normal(text):
    return " ".join((text or "").split()).casefold()


def program_ended():
    pid = os.environ.get("QUORVEL_UI_PID")
    if not pid:
        return False
    try:
        os.kill(int(pid), 0)
    except ProcessLookupError:
        return True
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] == "Z"


def await_value(what, probe, timeout, describe=lambda: ""):
    """Returns probe()'s first truthy value, polling until `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        if program_ended():
            raise UiFailure(f"the program (process {os.environ['QUORVEL_UI_PID']}) ended while waiting for {what}")
        try:
            value = probe()
        except GLib.Error:
            value = None  # the tree changed under our feet; look again
        if value:
            return value
        if time.monotonic() >= deadline:
            shown = describe()
            raise UiFailure(f"waited {timeout:g} s for {what}" + (f"; the window shows:\n{shown}" if shown else ""))
        time.sleep(POLL_SECONDS)


def has_edge(pixels, width, height):
    """Whether two pixels side by side or one above the other differ by more than EDGE_STEP in a
    colour channel (`pixels`: 8-bit RGB rows)."""
    row = width * 3
    for y in range(height):
        line = pixels[y * row:(y + 1) * row]
        below = pixels[(y + 1) * row:(y + 2) * row]
        if any(abs(a - b) > EDGE_STEP for a, b in zip(line, line[3:])) or \
                any(abs(a - b) > EDGE_STEP for a, b in zip(line, below)):
            return True
    return False


def xdotool(*args):
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise UiFailure(f"xdotool {' '.join(args)} failed: {done.stderr.strip()}")
    return done.stdout


class Window:
    def __init__(self, timeout, app_name=None):
        self.timeout = timeout
        self.app_name = app_name
        pid = os.environ.get("QUORVEL_UI_PID")
        self.pid = int(pid) if pid and app_name is None else None

    # --- the tree ---------------------------------------------------------------------------
    def application(self):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is None:
                continue
            if self.pid is not None and app.get_process_id() != self.pid:
                continue
            if self.app_name is not None and app.get_name() != self.app_name:
                continue
            if app.get_child_count() > 0:
                return app
        return None

    def document(self):
        """The page's document once the page has content; for another application (--app), its
        first window."""
        app = self.application()
        if app is None:
            return None
        if self.app_name is not None:
            return app.get_child_at_index(0)
        stack = [app]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if node.get_role_name() == "document web":
                return node if node.get_child_count() > 0 else None
            stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
        return None

    def shown(self):
        """Every shown element of the page, in document order."""
        doc = self.document()
        if doc is None:
            return []
        rule = Atspi.MatchRule.new(
            Atspi.StateSet.new([Atspi.StateType.SHOWING]), Atspi.CollectionMatchType.ALL,
            {}, Atspi.CollectionMatchType.ALL, [], Atspi.CollectionMatchType.ALL,
            [], Atspi.CollectionMatchType.ALL, False)
        return doc.get_matches(rule, Atspi.CollectionSortOrder.CANONICAL, 0, True)

    def find(self, role, name):
        want = normal(name)
        for node in self.shown():
            if (role is None or node.get_role_name() == role) and normal(node.get_name()) == want:
                return node
        return None

    def find_field(self, label):
        want = normal(label)
        for node in self.shown():
            if node.get_role_name() not in FIELDS:
                continue
            placeholder = (node.get_attributes() or {}).get("placeholder-text", "")
            if want in (normal(node.get_name()), normal(placeholder)):
                return node
        return None

    def text_nodes(self):
        """(element, line) for every shown line of text, in document order."""
        for node in self.shown():
            role = node.get_role_name()
            if role in CLICKABLE:
                yield node, " ".join(node.get_name().split())
            elif role not in FIELDS and "Text" in node.get_interfaces():
                # Child elements stand in the text as U+FFFC; their own text comes with them.
                for part in node.get_text(0, -1).split("\ufffc"):
                    if part.strip():
                        yield node, " ".join(part.split())

    def texts(self):
        lines = []
        for _, line in self.text_nodes():
            if not lines or lines[-1] != line:
                lines.append(line)
        return lines

    def find_text(self, text):
        want = normal(text)
        return next((node for node, line in self.text_nodes() if want in normal(line)), None)

    def painted(self, node):
        """Whether the element's area in the window shows a drawn edge: two neighbouring pixels
        that differ clearly (text, a border, a filled box on its background), which a plain
        background, even a gradient, never has. An element outside the visible part of the page
        is taken at the tree's word."""
        box = node.get_extents(Atspi.CoordType.WINDOW)
        view = self.document().get_extents(Atspi.CoordType.WINDOW)
        left, top = max(box.x, view.x), max(box.y, view.y)
        right, bottom = min(box.x + box.width, view.x + view.width), min(box.y + box.height, view.y + view.height)
        if right <= left or bottom <= top:
            return True
        width, height = right - left, bottom - top
        pixels = subprocess.run(
            ["import", "-window", self.x_window(), "-crop", f"{width}x{height}+{left}+{top}", "+repage",
             "-depth", "8", "rgb:-"], capture_output=True).stdout
        if len(pixels) != width * height * 3:
            return False
        return has_edge(pixels, width, height)

    def visible(self, node):
        return node if node is not None and self.painted(node) else None

    def describe(self):
        try:
            return "\n".join(f"  {line}" for line in self.tree_lines()) or "  (no page)"
        except GLib.Error as error:
            return f"  (the tree could not be read: {error.message})"

    def tree_lines(self):
        return [f"{node.get_role_name()} {node.get_name()!r}" for node in self.shown()
                if node.get_name() or node.get_role_name() in CLICKABLE + FIELDS] + \
               [f"text {line!r}" for line in self.texts()]

    # --- the X window -----------------------------------------------------------------------
    def x_window(self):
        app = self.application()
        if app is None:
            return None
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(app.get_process_id())],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    # --- commands ---------------------------------------------------------------------------
    def wait_window(self):
        window = await_value("a visible window", self.x_window, self.timeout)
        await_value("the page in the window", self.shown, self.timeout)
        return window

    def wait(self, role, name):
        def describe():
            drawn = "" if self.find(role, name) is None else "  (it is in the page, but nothing is drawn there)\n"
            return drawn + self.describe()
        return await_value(f"{role} {name!r}", lambda: self.visible(self.find(role, name)), self.timeout, describe)

    def wait_text(self, text):
        await_value(f"the text {text!r}", lambda: self.visible(self.find_text(text)), self.timeout, self.describe)

    def gone(self, role, name):
        await_value(f"{role} {name!r} to go", lambda: self.find(role, name) is None, self.timeout, self.describe)

    def gone_text(self, text):
        await_value(f"the text {text!r} to go", lambda: self.find_text(text) is None, self.timeout, self.describe)

    def click(self, label, role=None):
        def clickable():
            for node in self.shown():
                if normal(node.get_name()) != normal(label):
                    continue
                if (role or None) and node.get_role_name() != role:
                    continue
                if role is None and node.get_role_name() not in CLICKABLE:
                    continue
                if node.get_state_set().contains(Atspi.StateType.ENABLED):
                    return self.visible(node)
            return None
        node = await_value(f"an enabled {role or 'button, tab or link'} {label!r}", clickable, self.timeout, self.describe)
        self.click_node(node)

    def click_text(self, text):
        node = await_value(f"the text {text!r}", lambda: self.visible(self.find_text(text)), self.timeout,
                           self.describe)
        self.click_node(node)

    def click_node(self, node):
        box = node.get_extents(Atspi.CoordType.SCREEN)
        if box.width <= 0 or box.height <= 0:
            raise UiFailure(f"{node.get_role_name()} {node.get_name()!r} has no area to click")
        xdotool("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")

    def type(self, label, text):
        field = await_value(f"a field named {label!r}", lambda: self.visible(self.find_field(label)), self.timeout,
                            self.describe)
        self.click_node(field)
        await_value(f"the focus in the field {label!r}",
                    lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED), self.timeout)
        self.key("ctrl+a", "BackSpace")
        xdotool("type", "--delay", "12", "--", text)
        if field.get_role_name() != "password text":
            await_value(f"{text!r} in the field {label!r}",
                        lambda: field.get_text(0, -1) == text, self.timeout)

    def choose(self, option):
        """Focuses the select (combo box) that offers OPTION and types the option's text, which
        selects the option it begins. Keys typed before the page has taken the focus go nowhere,
        so they are typed again until the option shows as selected."""
        def offered():
            for node in self.shown():
                if node.get_role_name() != "combo box" or node.get_child_count() == 0:
                    continue
                menu = node.get_child_at_index(0)
                for i in range(menu.get_child_count()):
                    item = menu.get_child_at_index(i)
                    if item is not None and normal(item.get_name()) == normal(option):
                        return node, item
            return None
        select, item = await_value(f"a select offering {option!r}", offered, self.timeout, self.describe)
        selected = lambda: item.get_state_set().contains(Atspi.StateType.SELECTED)  # noqa: E731
        deadline = time.monotonic() + self.timeout
        while not selected():
            if time.monotonic() >= deadline:
                raise UiFailure(f"the select does not take {option!r}")
            Atspi.Component.grab_focus(select)
            await_value(f"the focus in the select offering {option!r}",
                        lambda: select.get_state_set().contains(Atspi.StateType.FOCUSED), self.timeout)
            xdotool("type", "--delay", "12", "--", option)
            try:
                # A pause longer than the select's type-ahead lets the next try start afresh.
                await_value(f"{option!r} selected", selected, 2.0)
            except UiFailure:
                pass

    def menu(self, *items):
        doc = await_value("the page in the window", self.document, self.timeout, self.describe)
        box = doc.get_extents(Atspi.CoordType.SCREEN)
        # The upper left corner: page margin, away from the scroll bars along the right and lower edges.
        xdotool("mousemove", "--sync", str(box.x + 4), str(box.y + 4), "click", "3")

        names = {normal(item) for item in items}

        def menu_item():
            # The menu is a window of its own beside the page, not a part of it; the tree is read
            # anew each time, as the list of the application's windows is kept from the last look.
            app = self.application()
            if app is not None:
                app.clear_cache()
            stack = [app] if app is not None else []
            while stack:
                node = stack.pop()
                if node is None or node.get_role_name() == "document web":
                    continue
                states = node.get_state_set()
                if node.get_role_name() == "menu item" and normal(node.get_name()) in names and \
                        states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.ENABLED):
                    return node
                stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
            return None
        self.click_node(await_value(f"the context menu's item {' or '.join(map(repr, items))}", menu_item,
                                    self.timeout))

    def key(self, *keys):
        window = await_value("a visible window", self.x_window, self.timeout)
        xdotool("key", "--window", window, *keys)

    def screenshot(self, path):
        window = await_value("a visible window", self.x_window, self.timeout)
        done = subprocess.run(["import", "-window", window, path], capture_output=True, text=True)
        if done.returncode != 0:
            raise UiFailure(f"no screenshot of window {window}: {done.stderr.strip()}")


def main(argv):
    timeout, app_name = 20.0, None
    while len(argv) >= 2 and argv[0] in ("--timeout", "--app"):
        if argv[0] == "--timeout":
            timeout = float(argv[1])
        else:
            app_name = argv[1]
        argv = argv[2:]
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    window = Window(timeout, app_name)
    command, args = argv[0], argv[1:]
    text_form = len(args) == 2 and args[0] == "--text"
    try:
        if command == "wait-window" and not args:
            print(window.wait_window())
        elif command == "wait" and text_form:
            window.wait_text(args[1])
        elif command == "wait" and len(args) == 2:
            window.wait(*args)
        elif command == "gone" and text_form:
            window.gone_text(args[1])
        elif command == "gone" and len(args) == 2:
            window.gone(*args)
        elif command == "click" and text_form:
            window.click_text(args[1])
        elif command == "click" and len(args) in (1, 2):
            window.click(*args)
        elif command == "type" and len(args) == 2:
            window.type(*args)
        elif command == "choose" and len(args) == 1:
            window.choose(args[0])
        elif command == "key" and args:
            window.key(*args)
        elif command == "menu" and len(args) >= 1:
            window.menu(*args)
        elif command == "texts" and not args:
            print("\n".join(window.texts()))
        elif command == "tree" and not args:
            print("\n".join(window.tree_lines()))
        elif command == "screenshot" and len(args) == 1:
            window.screenshot(args[0])
        else:
            print(f"ui: unknown command or wrong arguments: {' '.join(argv)}\n{__doc__}", file=sys.stderr)
            return 2
    except UiFailure as failure:
        print(f"ui {' '.join(argv)}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
