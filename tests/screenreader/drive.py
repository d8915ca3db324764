#!/usr/bin/python3
"""Presses relfreq's buttons over AT-SPI, the way a blind user's screen reader does, and checks
what Orca spoke after each press (as the speech server received it) and what the accessibility
tree shows. Run by tst_orca.sh inside its own desktop."""
import argparse
import re
import subprocess
import sys
import time

import pyatspi

TITLE = "Теория вероятности (Тарвелин)"
APPLICATION = "Теория вероятности"  # the menu entry's name
HEADINGS = ["Номер спортсмена", "Число попаданий", "Частота попаданий", "Частота промахов"]
failures = []


def as_synthesised(shown):
    """A number as shown, as Debian's Speech Dispatcher hands it to the synthesiser: its symbol
    pre-processing (the "decimal comma"/"decimal point" rule, preserved with an empty
    replacement) puts a space before the separator, "0,72" -> "0 ,72"."""
    return re.sub(r"(?<![^\d -])([,.])(?=\d)", r" \1", shown)


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def poll(seconds, probe):
    """Calls probe until it returns something true, for at most `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.1)


def find_frame():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != APPLICATION:
            continue
        for window in app:
            if window is not None and window.getRole() == pyatspi.ROLE_FRAME:
                return window
    return None


def children(root):
    """root's children that are still there: the window replaces its notification while it is
    read (once it is active, and after each press)."""
    return [child for child in root if child is not None]


def descendants(root):
    for child in root:
        if child is None:
            continue
        yield child
        yield from descendants(child)


class Speech:
    """What the speech server was asked to say: one (language, text) pair per message."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def lines(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n").split("\t", 1) for line in f if "\t" in line]

    def mark(self):
        self.seen = len(self.lines())

    def since_mark(self):
        return self.lines()[self.seen:]

    def settle(self, quiet=1.0, seconds=15):
        """Waits until the speech server has been given nothing new for `quiet` seconds."""
        deadline = time.monotonic() + seconds
        count, since = len(self.lines()), time.monotonic()
        while time.monotonic() < deadline and time.monotonic() - since < quiet:
            time.sleep(0.1)
            if len(self.lines()) != count:
                count, since = len(self.lines()), time.monotonic()

    def wait_for(self, text, seconds=30):
        """What was said since the mark, once it contains text (the speech server gets a long
        utterance sentence by sentence), as (languages, text); or None."""
        def probe():
            heard = self.since_mark()
            said = " ".join(" ".join(m.split()) for _, m in heard)
            return (sorted({lang for lang, _ in heard}), said) if text in said else None
        return poll(seconds, probe)


def application_locale(app):
    """The locale the application reports over AT-SPI (Application.GetLocale; Qt gives one
    locale for every category)."""
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), 0, 5000).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    reply = bus.call_sync(app.app.bus_name, "/org/a11y/atspi/accessible/root",
                          "org.a11y.atspi.Application", "GetLocale", GLib.Variant("(u)", (0,)),
                          GLib.VariantType("(s)"), 0, 5000)
    bus.close_sync()
    return reply.unpack()[0]


def press_action(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, f"«{button.name}» offers the Press action ({names})")
    action.doAction(names.index("Press"))


def click_like_orca(button):
    # Orca's left-click command clicks the middle of the reviewed object through AT-SPI.
    x, y, width, height = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + width // 2, y + height // 2, "b1c")


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def said_after(speech, keys, until=None, seconds=15):
    """Presses keys (Orca's commands) and returns what Orca said: once it has said something,
    and when until is given, once that has been said too; None if it said nothing."""
    speech.mark()
    for k in keys:
        key(k)

    def heard():
        return " ".join(" ".join(m.split()) for _, m in speech.since_mark())
    if until is None:
        if not poll(seconds, heard):
            return None
        time.sleep(0.5)  # the rest of the same utterance
        return heard()
    poll(seconds, lambda: until in heard())
    return heard() or None


def click_command(speech, orca_log):
    """Orca's own click command on the current review item, and what Orca said until it was done
    with it. Under a virtual X server Orca 43 sees its synthesised click leave the pointer where
    it was, clicks once more and then presses the object as well (its log: "Mouse event possible
    failure"), so one command may press the button up to three times."""
    def handled():
        with open(orca_log, encoding="utf-8", errors="replace") as f:
            return f.read().count("^^^^^ CONSUME ATSPI_KEY_PRESSED_EVENT: '/'")
    before = handled()
    speech.mark()
    key("KP_Divide")
    poll(30, lambda: handled() > before)
    return " ".join(" ".join(m.split()) for _, m in speech.since_mark())


def review_lines(speech):
    """Walks Orca's flat review of the window from its top line down to the answer buttons,
    which stand on its bottom line."""
    said_after(speech, ["Insert+KP_Home"])
    lines = [said_after(speech, ["KP_Up"])]
    while len(lines) < 20 and lines[-1] and "частоты промахов" not in lines[-1]:
        lines.append(said_after(speech, ["KP_Page_Up"]))
    return lines


def review(speech, orca_log, cells, caption, locale):
    """In Orca's flat review: walk down to the answer buttons, click the first with Orca's own
    click command, and read the review's current line: it must still be the buttons' line, and
    the table above it must show the new answers. Then one answer on its own: the item is the
    value as shown, the object says its place. Last, up to the variant's line, click «выбор
    варианта» there and stay on that line, which now shows the new variant."""
    lines = review_lines(speech)
    print(f"     flat review before: {lines}", flush=True)
    buttons_line = lines[-1] if lines else None
    # The marksman's picture and the statement share the top line, a full stop between them;
    # the table's picture gives its title alone, and the headings come once, as its header line.
    check(lines and lines[0].startswith("Стрелок целится в мишень. Четыре спортсмена"),
          "the top line pauses between the picture and the statement")
    check(len(lines) > 3 and lines[2:4] == ["Таблица ответов", " ".join(HEADINGS)],
          "the table's title, then its headings once")
    check(buttons_line and "ответ" in buttons_line.lower(), "flat review reaches the answer buttons")
    first_row = [line for line in lines if line.split()[:1] == ["1"]]
    check(first_row and first_row[0].split()[2:3] == ["пусто"],
          "flat review reads the empty hit frequency of athlete 1 as «пусто»")
    click_command(speech, orca_log)
    values = cells(2)
    heard = speech.wait_for("Спортсмен 4,")
    heard = heard and heard[1]
    print(f"     Orca's click command: {heard!r}", flush=True)
    check(heard and "Частота попаданий." in heard and not re.search(r"\d ?[,.]\d", heard),
          "Orca's click command on «ответ» speaks the hit frequencies, in words")
    speech.settle()  # each press's news said (see click_command)
    line = said_after(speech, ["KP_Up"])
    print(f"     current line after the click: {line!r}", flush=True)
    check(line == buttons_line, "after the click the review is still on the buttons' line")

    # From the buttons' line up to athlete 1's row, then right to its hit frequency.
    for _ in range(4):
        line = said_after(speech, ["KP_Home"])
    check(line and line.split()[:1] == ["1"] and as_synthesised(values[0]) in line,
          f"the row above shows the new answer of athlete 1 ({values[0]}) at once ({line!r})")
    said_after(speech, ["KP_Right"])
    item = said_after(speech, ["KP_Right"])
    check(item == as_synthesised(values[0]),
          f"Orca's next-item command reads the answer as shown ({item!r})")
    role = "метка" if locale.startswith("ru") else "label"
    expected = f"Частота попаданий, спортсмен 1, {as_synthesised(values[0])} {role}."
    heard = said_after(speech, ["Insert+KP_Begin"], until=role)
    check(heard == expected, f"Orca's object command on it says {expected!r} ({heard!r})")

    # Up past the headings and the table's title to the variant's line; its third word is the
    # button's.
    for _ in range(3):
        line = said_after(speech, ["KP_Home"])
    check(line == f"{caption.name} Выбор варианта", f"on the variant's line ({line!r})")
    said_after(speech, ["KP_Right"])
    item = said_after(speech, ["KP_Right"])
    check(item == "Выбор", f"on the button's first word ({item!r})")
    before = caption.name
    click_command(speech, orca_log)
    # The caption as it ends up (see click_command), said as news.
    notification = "уведомление" if locale.startswith("ru") else "notification"
    def said_in_full():
        start = f"{notification} {caption.name.capitalize()}. Число попаданий."
        heard = caption.name != before and speech.wait_for(start, seconds=0)
        return heard if heard and "Спортсмен 4," in heard[1][heard[1].rindex(start):] else None
    heard = poll(15, said_in_full)
    print(f"     Orca's click command: {heard and heard[1]!r}", flush=True)
    check(heard, f"Orca's click command on «выбор варианта» speaks {caption.name!r}")
    speech.settle()  # each press's news said (see click_command)
    line = said_after(speech, ["KP_Up"])
    print(f"     current line after the click: {line!r}", flush=True)
    check(line == f"{caption.name} Выбор варианта",
          f"after the click the review is still on the variant's line, now {caption.name!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--spoken", required=True)
    parser.add_argument("--orca-log", required=True)
    parser.add_argument("--locale", required=True)
    args = parser.parse_args()
    separator = "," if args.locale.startswith("ru") else "."
    speech = Speech(args.spoken)

    frame = poll(60, find_frame)
    if not check(frame is not None, "relfreq's window is on the accessibility bus as a frame"):
        return 1
    check(frame.name == TITLE, f"the frame is named by the window title ({frame.name!r})")
    # Orca's braille line starts with the application, then the window.
    def braille_lines():
        with open(args.orca_log, encoding="utf-8", errors="replace") as f:
            return [line for line in f if "BRAILLE LINE:" in line]
    line = poll(30, lambda: [l for l in braille_lines() if TITLE in l])
    check(line and f"BRAILLE LINE:  '{APPLICATION} " in line[0] and "relfreq" not in line[0],
          f"Orca's braille line names the application {APPLICATION!r} ({line and line[0].strip()!r})")

    everything = list(descendants(frame))
    names = [o.name for o in everything]
    check(not any(":" in n for n in names), "no accessible name has a colon")
    images = [o for o in children(frame) if o.getRole() == pyatspi.ROLE_IMAGE]
    check([o.name for o in images] == ["Стрелок целится в мишень.", "Таблица ответов"],
          f"both pictures are images with Russian names ({[o.name for o in images]})")
    check(all(o.getRole() != pyatspi.ROLE_FILLER for o in everything),
          "no nameless filler (XPManifest1 is not in the tree)")
    locale = application_locale(frame.getApplication())
    check(locale.startswith("ru"), f"the application's locale is Russian ({locale!r})")

    tables = [o for o in children(frame) if o.getRole() == pyatspi.ROLE_TABLE]
    if not check(len(tables) == 1, "the answer table is a table"):
        return 1
    table = tables[0].queryTable()
    check((table.nRows, table.nColumns) == (4, 4), "4 rows of 4 columns")
    check([table.getColumnHeader(c).name for c in range(4)] == HEADINGS,
          "its column headers are the headings of the picture")
    check([table.getRowHeader(r).name for r in range(4)] == [f"Спортсмен {r}" for r in "1234"],
          "its row headers are the athletes")

    def cells(column):
        """What the cells of a column show, as their text (their names add their place)."""
        return [table.getAccessibleAt(r, column).queryText().getText(0, -1) for r in range(4)]

    buttons = {o.name: o for o in children(frame) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON}
    variant = buttons.get("Выбор варианта")
    hits = buttons.get("Ответ, частоты попаданий")
    misses = buttons.get("Ответ, частоты промахов")
    if not check(None not in (variant, hits, misses), f"the three buttons ({list(buttons)})"):
        return 1
    caption = [o for o in children(frame) if o.getRole() == pyatspi.ROLE_LABEL and
               o.name.startswith("вариант ")][0]

    def column_news(heading, values):
        return heading + "." + "".join(f" Спортсмен {i + 1}, {v}." for i, v in enumerate(values))

    def news():
        """The name of the notification in the frame: what the program has to say."""
        found = [o.name for o in descendants(frame) if o.getRole() == pyatspi.ROLE_NOTIFICATION]
        return found[0] if len(found) == 1 else None

    # At the start Orca says the window's title (its brackets as Orca's punctuation level and
    # Speech Dispatcher's symbols make them), then the first variant.
    first = "Вариант 1. " + column_news(HEADINGS[1], cells(1))
    speech.seen = 0
    heard = speech.wait_for(first, seconds=60)
    check(heard is not None and "Теория вероятности" in heard[1] and "Тарвелин" in heard[1] and
          heard[1].index("Тарвелин") < heard[1].index(first),
          f"at the start Orca says the title, then {first!r}")
    print(f"     speech server got {heard and heard[1]!r}", flush=True)

    steps = [
        ("выбор варианта", variant, press_action, None),
        ("ответ (попадания)", hits, click_like_orca, 2),
        ("ответ (промахи)", misses, press_action, 3),
        ("выбор варианта", variant, click_like_orca, None),
        ("выбор варианта", variant, press_action, None),
        ("ответ (промахи)", misses, click_like_orca, 3),
    ]
    for what, button, press, column in steps:
        before = caption.name
        speech.mark()
        press(button)
        if column is None:
            poll(10, lambda: caption.name != before)
            counts = cells(1)
            expected = (caption.name.capitalize() + ". " + column_news(HEADINGS[1], counts))
            check(cells(2) == ["пусто"] * 4 and cells(3) == ["пусто"] * 4,
                  "the answers are cleared, their cells read «пусто»")
        else:
            poll(10, lambda: "пусто" not in cells(column))
            values = cells(column)
            check(all(separator in v or v in ("0", "1") for v in values),
                  f"answers written with {separator!r} ({values})")
            # The news says fractions in words (tst_form checks which); it must reach the
            # synthesiser as the program wrote it, whole numbers as shown.
            poll(10, lambda: (news() or "").startswith(HEADINGS[column] + "."))
            expected = news() or "(no notification)"
            check(not re.search(r"\d[,.]\d", expected) and
                  all(f" Спортсмен {i + 1}, {v}." in expected
                      for i, v in enumerate(values) if v in ("0", "1")),
                  f"the news gives the answers {values} in words ({expected!r})")
        heard = speech.wait_for(expected)
        if check(heard is not None, f"after «{what}» by {press.__name__} Orca says {expected!r}"):
            print(f"     speech server got {heard[0]} {heard[1]!r}", flush=True)
            # Orca 43 picks the voice by its own locale alone, whatever the application says.
            if args.locale.startswith("ru"):
                check(heard[0] == ["ru"], "in the Russian voice")
        else:
            print(f"     speech since the press: {speech.since_mark()}", flush=True)

    review(speech, args.orca_log, cells, caption, args.locale)

    print(f"{len(failures)} failed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
