"""What a user waits for on each list screen, on the demo school and on a school
of real size (devserver/make_school.py), beside what the web engine alone
takes to draw the same markup.

    cmake --build build --target bench_screens

For each screen: the time from the tap (a click the page's own script makes,
as a finger would) to its content drawn: two animation frames after the last
change inside the screen's container, once nothing has changed there for
QUIET seconds. The baseline is the container's markup after that, put back
into the same container of the same page by innerHTML alone and timed the
same way. Each round opens every screen of a role and its baseline in turn,
ROUNDS rounds; the table gives medians. Beside them: the page's element
count, the markup's size, the longest gap between animation frames while
the screen was drawn, and the memory (RSS) of the program and its web
processes at sign-in and after every round of its screens, back home.

The program, its driver and the demo servers are started as the end-to-end
tests start them (tests/e2e/conftest.py). Options: --rounds, --limit (seconds
a screen may take before it is reported as over the limit), --scale (the
large school's), --schools (demo, large or both), --only (a screen's name or
a role), --json FILE (the raw figures), --shots DIR (a picture of each screen
once drawn).
"""

import argparse
import json
import os
import pathlib
import statistics
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
# Run by hand, the build's own program, run tree and server (the target names them).
BUILD = pathlib.Path(os.environ.get("KELVO_BUILD_DIR", HERE.parent / "build")).resolve()
os.environ.setdefault("KELVO_PROGRAM", str(BUILD / "platform" / "kelvo"))
os.environ.setdefault("KELVO_RUN_DIR", str(BUILD / "run"))
os.environ.setdefault("KELVO_DEVSERVER_BIN", str(BUILD / "devserver" / "kelvo-devserver"))
# The sign-in keeps a picture of the parent's cheque notice there.
os.environ.setdefault("KELVO_ARTIFACTS", str(BUILD / "bench" / "artifacts"))
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
from selenium.common.exceptions import WebDriverException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

from conftest import SERVER_BIN, DemoServers, at_rest, wait_for  # noqa: E402
from test_home import click_when_free, signed_in  # noqa: E402

QUIET = 1.5  # seconds without a change inside the container that end a drawing
POLL = 0.1

ROLES = {"teacher": ("1111111111", "teacher1"),
         "student": ("3333333331", "student1"),
         "parent": ("2222222222", "parent1")}
TEACHER, PARENT = 1001, 1002


class Screen:
    """One list screen: what to do before the tap (untimed), the tap, the
    container the screen draws into and what in it says the list is there."""

    def __init__(self, role, name, tap, container, ready, before=None):
        self.role, self.name, self.tap = role, name, tap
        self.container, self.ready, self.before = container, ready, before


def home_tab(driver):
    if "tab-active" not in driver.find_element(By.ID, "tab-1").get_attribute("class"):
        click_when_free(driver, "#TabLink1")
        wait_for(driver, lambda d: "tab-active" in d.find_element(By.ID, "tab-1").get_attribute("class"))


def tile(number):
    return "#HomePageBtn%d button" % number


def conversations(contact):
    def before(driver):
        click_when_free(driver, "#TabLink3")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, conversation_row(contact)),
                 timeout=60, message="the conversations never listed %d" % contact)
    return before


def conversation_row(contact):
    return "#tab-3 a[onclick*='\"ListClick\",[%d,']" % contact


PAST_EXAMS_SWITCH = "#Azmon-popup-pagecontent [onclick*='\"ExamListForStdDrow\",[2]']"


def exam_list(driver):
    home_tab(driver)
    click_when_free(driver, tile(7))
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, PAST_EXAMS_SWITCH),
             timeout=60, message="the student's exam list never showed")
    settle(driver)


def settle(driver):
    """Until nothing slides or fades, and a moment more: a tap comes when the
    user would make it, on a screen at rest."""
    wait_for(driver, at_rest, timeout=60, message="the page never came to rest")
    time.sleep(0.5)


SCREENS = [
    Screen("teacher", "chat conversation", conversation_row(PARENT), "ShowMessages", ".message",
           before=conversations(PARENT)),
    Screen("teacher", "announcements", tile(12), "FirstTab-pagecontent", ".card", before=home_tab),
    Screen("teacher", "homework", tile(6), "FirstTab-pagecontent", "#homeworkteacher .card",
           before=home_tab),
    Screen("teacher", "exams", tile(7), "Azmon-popup-pagecontent", ".kv-card", before=home_tab),
    Screen("teacher", "grades entry", tile(5), "FirstTab-pagecontent", "[id^='GrdIn-']",
           before=home_tab),
    Screen("teacher", "online classes", tile(1), "FirstTab-pagecontent", "li", before=home_tab),
    Screen("student", "past exams", PAST_EXAMS_SWITCH, "Azmon-popup-pagecontent", ".kv-card",
           before=exam_list),
    Screen("parent", "homework", tile(6), "FirstTab-pagecontent", "#homeworkparent .card",
           before=home_tab),
    Screen("parent", "grades", tile(5), "FirstTab-pagecontent", "#Karname *", before=home_tab),
    Screen("parent", "attendance", tile(3), "FirstTab-pagecontent", "table, .card", before=home_tab),
    Screen("parent", "report cards", tile(8), "FirstTab-pagecontent", "li", before=home_tab),
]

# Installed once in the signed-in page: a mutation observer on the whole
# document that counts only what happens inside the armed container, and an
# animation-frame loop that keeps the longest gap between frames since arming.
MONITOR = r"""
if (!window.__kb) {
  var s = {armed: false, id: '', changes: 0, start: 0, last: 0, drawn: 0, gap: 0, frame: 0,
           old: new WeakSet(), epoch: 0, watching: false};
  var within = function (c, node) { return node === c || c.contains(node); };
  // One pair of frames at a time: it ends the drawing when nothing changed
  // since it began, else a new pair waits again.
  var watch = function (epoch, n) {
    requestAnimationFrame(function () { requestAnimationFrame(function () {
      if (epoch !== s.epoch) return;
      if (s.changes === n) { s.drawn = performance.now(); s.watching = false; }
      else watch(epoch, s.changes);
    }); });
  };
  var changed = function () {
    s.changes++;
    s.last = performance.now();
    if (!s.watching) { s.watching = true; watch(s.epoch, s.changes); }
  };
  new MutationObserver(function (records) {
    if (!s.armed) return;
    var c = document.getElementById(s.id);
    if (!c) return;
    for (var i = 0; i < records.length; i++) {
      var r = records[i];
      if (within(c, r.target)) { changed(); return; }
      for (var j = 0; j < r.addedNodes.length; j++)
        if (r.addedNodes[j].contains && r.addedNodes[j].contains(c)) { changed(); return; }
    }
  }).observe(document.documentElement,
             {subtree: true, childList: true, attributes: true, characterData: true});
  var tick = function () {
    var now = performance.now();
    if (s.armed && s.frame) s.gap = Math.max(s.gap, now - s.frame);
    s.frame = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.__kb = {
    // What is in the container now is old: the ready test looks past it.
    forget: function (id) {
      var c = document.getElementById(id);
      s.old = new WeakSet(c ? c.querySelectorAll('*') : []);
    },
    arm: function (id) {
      s.armed = true; s.id = id; s.changes = 0; s.last = 0; s.drawn = 0; s.gap = 0;
      s.epoch++; s.watching = false;
      s.start = performance.now();
    },
    state: function (ready) {
      var c = document.getElementById(s.id), fresh = false;
      if (c) {
        var found = c.querySelectorAll(ready);
        for (var i = 0; i < found.length && !fresh; i++) fresh = !s.old.has(found[i]);
      }
      return {changes: s.changes, sinceLast: s.last ? performance.now() - s.last : -1,
              drawn: s.drawn ? s.drawn - s.start : 0, drawnAfterLast: s.drawn >= s.last,
              gap: s.gap, ready: fresh, waited: performance.now() - s.start};
    },
    disarm: function () { s.armed = false; },
    markup: function (id) { return document.getElementById(id).innerHTML; },
    sizes: function (id) {
      var html = document.getElementById(id).innerHTML;
      return {elements: document.getElementsByTagName('*').length,
              bytes: new TextEncoder().encode(html).length};
    }
  };
}
"""


def install_monitor(driver):
    driver.execute_script(MONITOR)


def wait_drawn(driver, ready, limit):
    """Polls the armed monitor until the container's content is drawn and has
    stayed still for QUIET seconds. Returns (ms to drawn, longest frame gap
    in ms), or None past the limit."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        state = driver.execute_script("return __kb.state(arguments[0])", ready)
        if (state["ready"] and state["changes"] and state["drawn"] and state["drawnAfterLast"]
                and state["sinceLast"] >= QUIET * 1000):
            driver.execute_script("__kb.disarm()")
            return state["drawn"], state["gap"]
        time.sleep(POLL)
    driver.execute_script("__kb.disarm()")
    return None


def time_screen(driver, screen, limit):
    if screen.before:
        screen.before(driver)
    settle(driver)
    install_monitor(driver)
    driver.execute_script("__kb.forget(arguments[0])", screen.container)
    driver.execute_script("__kb.arm(arguments[0]); document.querySelector(arguments[1]).click();",
                          screen.container, screen.tap)
    return wait_drawn(driver, screen.ready, limit)


def time_baseline(driver, screen, markup, limit):
    """The same markup into the same container by the engine alone: emptied
    first (and drawn empty), then filled at once."""
    driver.execute_script("document.getElementById(arguments[0]).innerHTML = '';", screen.container)
    time.sleep(QUIET)
    driver.execute_script("__kb.forget(arguments[0])", screen.container)
    driver.execute_script("__kb.arm(arguments[0]);"
                          "document.getElementById(arguments[0]).innerHTML = arguments[1];",
                          screen.container, markup)
    return wait_drawn(driver, screen.ready, limit)


def close_popups(driver):
    """Back home: the back arrow of the popup on top until none is open."""
    for _ in range(10):
        open_popups = driver.find_elements(By.CSS_SELECTOR, ".popup.modal-in")
        if not open_popups:
            break
        try:
            open_popups[-1].find_element(By.CSS_SELECTOR, ".navbar .left .link").click()
        except WebDriverException:
            pass
        time.sleep(1.5)
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".popup.modal-in, "
                                                   ".popup-backdrop.backdrop-in"),
             timeout=30, message="a popup stayed open")
    home_tab(driver)


# ---- the processes' memory ----

def children(pid):
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(entry.name))
    return found


def rss_kib(pid):
    try:
        for line in pathlib.Path("/proc/%d/status" % pid).read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def comm(pid):
    try:
        return pathlib.Path("/proc/%d/comm" % pid).read_text().strip()
    except OSError:
        return ""


def memory(driver):
    """RSS in MiB of the program (the driver's child) and of its web
    processes (their sum)."""
    program = [p for p in children(driver.service.process.pid) if comm(p) == "kelvo"]
    if not program:
        return None
    web = [p for p in children(program[0]) if comm(p).startswith("WebKitWebProces")]
    return {"program": rss_kib(program[0]) / 1024, "web": sum(rss_kib(p) for p in web) / 1024}


# ---- a role's programme ----

def keep_picture(driver, shots, school, role, screen, what):
    if shots:
        name = "%s-%s-%s-%s.png" % (school, role, screen.name, what)
        driver.save_screenshot(str(pathlib.Path(shots) / name.replace(" ", "_")))


def measure_screen(driver, screen, result, limit, shots, school, first_round):
    timed = time_screen(driver, screen, limit)
    if timed is None:
        result["over"] += 1
        print("  %s %s: over the limit of %d s" % (screen.role, screen.name, limit), flush=True)
        keep_picture(driver, shots, school, screen.role, screen, "over")
        close_popups(driver)
        return
    if first_round:
        keep_picture(driver, shots, school, screen.role, screen, "drawn")
    markup = driver.execute_script("return __kb.markup(arguments[0])", screen.container)
    result.update(driver.execute_script("return __kb.sizes(arguments[0])", screen.container))
    base = time_baseline(driver, screen, markup, limit)
    result["screen"].append(timed[0])
    result["gap"].append(timed[1])
    if base is not None:
        result["baseline"].append(base[0])
        result["base_gap"].append(base[1])
    print("  %s %s: %.0f ms, baseline %s ms" % (
        screen.role, screen.name, timed[0], "%.0f" % base[0] if base else "over"), flush=True)
    close_popups(driver)


def measure_role(demo, role, screens, rounds, limit, base_root, shots=None, school=""):
    user, password = ROLES[role]
    driver = signed_in(demo, base_root, user, password)
    results = {s.name: {"screen": [], "baseline": [], "gap": [], "base_gap": [], "over": 0}
               for s in screens}
    memories = {}
    try:
        settle(driver)
        time.sleep(3)
        memories["start"] = memory(driver)
        for round_number in range(rounds):
            for screen in screens:
                if not results[screen.name]["over"]:  # over the limit once: not waited for again
                    measure_screen(driver, screen, results[screen.name], limit, shots, school,
                                   round_number == 0)
            memories["after round %d" % (round_number + 1)] = memory(driver)
    except WebDriverException as error:
        # A program that stopped answering is a finding too: what was
        # measured before stands, and the table says where it stopped.
        print("  %s: stopped, %s" % (role, str(error).strip().splitlines()[0]), flush=True)
        memories["stopped"] = None
    finally:
        driver.quit()
    return results, memories


def median(values):
    return statistics.median(values) if values else None


def table(schools, limit):
    lines = ["| School | Role | Screen | Screen (ms) | Baseline (ms) | Ratio | Elements | "
             "Markup (KB) | Longest frame gap (ms) |",
             "|---|---|---|---:|---:|---:|---:|---:|---:|"]
    for school, roles in schools.items():
        for role, (results, _) in roles.items():
            for name, r in results.items():
                screen, base = median(r["screen"]), median(r["baseline"])
                if screen is None:
                    lines.append("| %s | %s | %s | %s | | | | | |" % (
                        school, role, name, "over %d s" % limit if r["over"] else "not measured"))
                    continue
                lines.append("| %s | %s | %s | %.0f | %s | %s | %d | %.1f | %.0f |" % (
                    school, role, name, screen, "%.0f" % base if base else "over",
                    "%.1f" % (screen / base) if base else "", r["elements"], r["bytes"] / 1024,
                    median(r["gap"])))
    lines += ["", "| School | Role | When | Program RSS (MiB) | Web processes RSS (MiB) |",
              "|---|---|---|---:|---:|"]
    for school, roles in schools.items():
        for role, (_, memories) in roles.items():
            kept = list(memories.items())
            for when, m in kept[:2] + kept[2:][-1:]:
                lines.append("| %s | %s | %s | %s | %s |" % (
                    school, role, when, *(("%.0f" % m["program"], "%.0f" % m["web"]) if m
                                          else ("-", "-"))))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--limit", type=int, default=240, help="seconds a screen may take")
    parser.add_argument("--scale", type=float, default=1.0, help="the large school's scale")
    parser.add_argument("--only", action="append", default=[],
                        help="a role or a screen's name (repeatable)")
    parser.add_argument("--schools", default="demo,large", help="demo, large or both")
    parser.add_argument("--json", help="also write the raw figures here")
    parser.add_argument("--shots", help="a folder for a picture of each screen once drawn")
    args = parser.parse_args()
    screens = [s for s in SCREENS if not args.only or s.role in args.only or s.name in args.only]
    schools = {}
    with tempfile.TemporaryDirectory(prefix="kelvo-bench-") as work:
        for school in args.schools.split(","):
            scale = None if school == "demo" else args.scale
            label = "demo" if scale is None else "scale %g" % scale
            schools[label] = {}
            with DemoServers(pathlib.Path(work) / school, SERVER_BIN, scale=scale) as demo:
                for role in ROLES:
                    mine = [s for s in screens if s.role == role]
                    if mine:
                        print("%s, %s:" % (label, role), flush=True)
                        base_root = pathlib.Path(tempfile.mkdtemp(prefix=role + "-", dir=work))
                        schools[label][role] = measure_role(demo, role, mine, args.rounds,
                                                            args.limit, base_root, args.shots, school)
    print()
    print("Medians of %d rounds (the ratio is of the medians; the frame gap is the median of each "
          "round's longest); a screen over %d s is not waited for again." % (args.rounds, args.limit))
    print(table(schools, args.limit))
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(schools, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main()
