"""A school day with the window open: whether the memory of the program and
of its web processes stays flat over a day of polling, and how often the
idle program wakes up.

    cmake --build build --target bench_session

Long session: a demo user signs in, enters the school part and leaves the
home screen on top while the program polls every INTERVAL ms (50 by
default, so the 5,040 polls of a seven-hour day at five seconds take some
four minutes); the teacher then keeps the conversation with the parent open
for half as many polls more, which polls the conversation on every tick.
RSS and PSS (smaps_rollup) of the program and of its web processes are
sampled every POLLS/SAMPLES polls. The table gives them at the start, after
the warm-up (the first tenth of the polls) and at the end, and the growth
after the warm-up; the aim is at most 5 %. Beside them, the answers the API
server sent meanwhile (its sends, counted by perf) against those the ticks
are due to ask for.

Idle wake-ups: the teacher on the home screen with the usual interval
(5000 ms), and again with the poll as good as off (600000 ms): the context
switches of every thread of the program and of its WebKit processes
(/proc/PID/task/*/status) over IDLE seconds, per second and per thread
name, so what wakes without need can be named.

The program, its driver and the demo servers start as the end-to-end tests
start them (tests/e2e/conftest.py, bench/screens.py). Options: --polls,
--interval, --samples, --conversation-polls, --idle-seconds, --schools
(demo, large or both), --scale (the large school's), --only session|idle,
--json FILE (the raw figures).
"""

import argparse
import json
import pathlib
import signal
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.by import By

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
# First: it points the tests' helpers at the build (environment, paths).
from screens import (PARENT, ROLES, children, comm, conversation_row,  # noqa: E402
                     conversations, close_popups, home_tab, settle)
from conftest import SERVER_BIN, DemoServers, wait_for  # noqa: E402
from test_home import click_when_free, signed_in  # noqa: E402

WARM_UP = 0.1  # the share of a phase's polls before its warm-up sample
IDLE_OFF_MS = 600000
USUAL_MS = 5000
SETTLE_S = 40
# Polls a tick sends, by the screen on top: the badge counters on every
# second tick at home, the open conversation's new messages on every tick.
REQUESTS_PER_POLL = {"home": 0.5, "conversation": 1.0}
SEND_EVENT = "syscalls:sys_enter_sendto"


# ---- the processes ----

def descendants(pid):
    found = []
    for child in children(pid):
        found += [child] + descendants(child)
    return found


def processes(driver):
    """The program's pid and those of its WebKit helpers, by kind: "web"
    (the pages' processes) and "network"."""
    program = [p for p in children(driver.service.process.pid) if comm(p) == "kelvo"][0]
    helpers = descendants(program)
    return {"program": [program],
            "web": [p for p in helpers if comm(p).startswith("WebKitWebProces")],
            "network": [p for p in helpers if comm(p).startswith("WebKitNetworkPr")]}


def kib(pid, name, field):
    """A field in KiB of /proc/PID/name (status, smaps_rollup), or None
    where it cannot be read."""
    try:
        for line in pathlib.Path("/proc/%d/%s" % (pid, name)).read_text().splitlines():
            if line.startswith(field + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


def memory(driver):
    """MiB of RSS and PSS per kind of process (summed over its processes);
    PSS is None where smaps_rollup cannot be read."""
    out = {}
    for kind, pids in processes(driver).items():
        out[kind] = {}
        for measure, name, field in (("rss", "status", "VmRSS"), ("pss", "smaps_rollup", "Pss")):
            values = [kib(p, name, field) for p in pids]
            out[kind][measure] = sum(values) / 1024 if pids and None not in values else None
    return out


def switches(pids):
    """Context switches (voluntary and not) so far, per thread: {tid: (name, count)}."""
    threads = {}
    for pid in pids:
        for task in pathlib.Path("/proc/%d/task" % pid).glob("*"):
            try:
                status = (task / "status").read_text().splitlines()
                name = (task / "comm").read_text().strip()
            except OSError:
                continue  # the thread ended meanwhile
            count = sum(int(line.split()[1]) for line in status
                        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
            threads["%d/%s" % (pid, task.name)] = (name, count)
    return threads


# ---- long session ----

class AnswerCount:
    """The answers the API server sends from now until total(): it writes
    each answer in one send, counted by perf on that call's tracepoint
    (its connections close every few requests, too often to read their
    counters). total() is None where perf cannot count."""

    def __init__(self, demo):
        server = (pathlib.Path(demo.state_dir) / "api.pid").read_text().strip()
        try:
            self.perf = subprocess.Popen(["perf", "stat", "-x,", "-e", SEND_EVENT, "-p", server],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                         text=True)
        except OSError:
            self.perf = None

    def total(self):
        if self.perf is None:
            return None
        self.perf.send_signal(signal.SIGINT)
        report = self.perf.communicate(timeout=30)[1]
        for fields in (line.split(",") for line in report.splitlines()):
            if len(fields) > 2 and fields[2] == SEND_EVENT and fields[0].isdigit():
                return int(fields[0])
        return None


def run_phase(driver, demo, name, polls, interval_ms, samples):
    """Leaves the screen on top for polls ticks, sampling the memory every
    polls/samples ticks. Returns the samples as (polls, memory) and the
    server's answers meanwhile."""
    step = max(1, polls // samples)
    counted = AnswerCount(demo)
    start = time.monotonic()
    try:
        taken = [(0, memory(driver))]
        for done in range(step, polls + 1, step):
            time.sleep(max(0.0, start + done * interval_ms / 1000 - time.monotonic()))
            taken.append((done, memory(driver)))
    finally:
        answered = counted.total()
    m = taken[-1][1]
    print("  %s: %d polls in %.0f s, %s answers, program %.0f MiB, web %.0f MiB" % (
        name, polls, time.monotonic() - start, answered, m["program"]["rss"], m["web"]["rss"]),
        flush=True)
    return {"samples": taken, "polls": polls, "answers": answered}


def open_conversation(driver, contact):
    conversations(contact)(driver)
    click_when_free(driver, conversation_row(contact))
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#ShowMessages .message"),
             timeout=120, message="the conversation never showed its messages")
    settle(driver)


def long_session(demo, role, base_root, args):
    user, password = ROLES[role]
    driver = signed_in(demo, base_root, user, password,
                       extra_args=("--poll-interval-ms=%d" % args.interval,))
    phases = {}
    try:
        settle(driver)
        home_tab(driver)
        settle(driver)
        phases["home"] = run_phase(driver, demo, role + " home", args.polls, args.interval,
                                   args.samples)
        if role == "teacher" and args.conversation_polls:
            open_conversation(driver, PARENT)
            phases["conversation"] = run_phase(driver, demo, role + " conversation",
                                               args.conversation_polls, args.interval,
                                               args.samples)
            close_popups(driver)
    finally:
        driver.quit()
    return phases


def growth(samples, kind, measure):
    """Start, after the warm-up, end (MiB) and the growth after the warm-up (%)."""
    last = samples[-1][0]
    warm = next(m for polls, m in samples if polls >= WARM_UP * last)
    values = [samples[0][1][kind][measure], warm[kind][measure], samples[-1][1][kind][measure]]
    if None in values:
        return None
    return values + [(values[2] - values[1]) / values[1] * 100 if values[1] else 0.0]


def session_table(results):
    lines = ["| School | Role | Screen on top | Polls | Answers (due) | Process | "
             "RSS start, warm, end (MiB) | RSS growth | PSS start, warm, end (MiB) | PSS growth |",
             "|---|---|---|---:|---:|---|---|---:|---|---:|"]
    for school, roles in results.items():
        for role, phases in roles.items():
            for screen, phase in phases.items():
                due = phase["polls"] * REQUESTS_PER_POLL[screen]
                for kind in ("program", "web"):
                    cells = []
                    for measure in ("rss", "pss"):
                        g = growth(phase["samples"], kind, measure)
                        cells += (["%.0f, %.0f, %.0f" % tuple(g[:3]), "%+.1f %%" % g[3]] if g
                                  else ["-", "-"])
                    lines.append("| %s | %s | %s | %d | %s | %s | %s |" % (
                        school, role, screen, phase["polls"],
                        "%s (%.0f)" % (phase["answers"], due), kind, " | ".join(cells)))
    return "\n".join(lines)


# ---- idle wake-ups ----

def idle(demo, base_root, interval_ms, seconds):
    user, password = ROLES["teacher"]
    driver = signed_in(demo, base_root, user, password,
                       extra_args=("--poll-interval-ms=%d" % interval_ms,))
    try:
        settle(driver)
        home_tab(driver)
        # The sign-in's own work (its loads, the engine's collections after
        # them) goes on for some 30 s; only the rest is idle.
        time.sleep(SETTLE_S)
        kinds = processes(driver)
        before = {kind: switches(pids) for kind, pids in kinds.items()}
        time.sleep(seconds)
        after = {kind: switches(pids) for kind, pids in kinds.items()}
        # What the page still runs under the home screen at rest, asked once
        # the count is taken (the question wakes both processes).
        running = driver.execute_script(
            "return document.getAnimations().filter(function (a) {"
            "  return a.playState === 'running'; }).map(function (a) {"
            "  var e = a.effect && a.effect.target;"
            "  return (a.animationName || a.constructor.name) + ' on ' +"
            "         (e ? e.tagName.toLowerCase() + '.' + String(e.className).split(' ').join('.') : '?'); });")
    finally:
        driver.quit()
    result = {"interval": interval_ms, "seconds": seconds, "animations": running, "kinds": {}}
    for kind in kinds:
        by_name = {}
        for tid, (name, count) in after[kind].items():
            woke = count - before[kind].get(tid, (name, 0))[1]
            by_name[name] = by_name.get(name, 0) + woke
        result["kinds"][kind] = {"total": sum(by_name.values()), "threads": by_name}
    print("  idle at %d ms: %s" % (interval_ms, ", ".join(
        "%s %.1f/s" % (k, v["total"] / seconds) for k, v in result["kinds"].items())), flush=True)
    return result


def idle_table(results):
    lines = ["| School | Poll interval (ms) | Process | Wake-ups | Per second | Busiest threads "
             "(wake-ups) |", "|---|---:|---|---:|---:|---|"]
    for school, runs in results.items():
        for run in runs:
            for kind, woke in run["kinds"].items():
                busiest = sorted(woke["threads"].items(), key=lambda t: -t[1])[:4]
                lines.append("| %s | %d | %s | %d | %.2f | %s |" % (
                    school, run["interval"], kind, woke["total"], woke["total"] / run["seconds"],
                    ", ".join("%s %d" % t for t in busiest if t[1])))
    for school, runs in results.items():
        for run in runs:
            if run["animations"]:
                lines.append("\n%s, %d ms: animations running under the home screen: %s" % (
                    school, run["interval"], "; ".join(run["animations"])))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--polls", type=int, default=5040, help="polls of the home screen")
    parser.add_argument("--interval", type=int, default=50, help="ms between polls")
    parser.add_argument("--samples", type=int, default=20)
    parser.add_argument("--conversation-polls", type=int, default=2520,
                        help="polls with the teacher's conversation open (0: none)")
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--schools", default="demo,large", help="demo, large or both")
    parser.add_argument("--scale", type=float, default=1.0, help="the large school's scale")
    parser.add_argument("--only", choices=("session", "idle"))
    parser.add_argument("--roles", default="teacher,parent", help="of the long session")
    parser.add_argument("--json", help="also write the raw figures here")
    args = parser.parse_args()
    sessions, idles = {}, {}
    with tempfile.TemporaryDirectory(prefix="kelvo-bench-") as work:
        for school in args.schools.split(","):
            scale = None if school == "demo" else args.scale
            label = "demo" if scale is None else "scale %g" % scale
            with DemoServers(pathlib.Path(work) / school, SERVER_BIN, scale=scale) as demo:
                def base(name):
                    return pathlib.Path(tempfile.mkdtemp(prefix=name + "-", dir=work))
                if args.only != "session":
                    print("%s, idle:" % label, flush=True)
                    idles[label] = [idle(demo, base("idle"), ms, args.idle_seconds)
                                    for ms in (USUAL_MS, IDLE_OFF_MS)]
                if args.only != "idle":
                    sessions[label] = {}
                    for role in args.roles.split(","):
                        print("%s, %s:" % (label, role), flush=True)
                        sessions[label][role] = long_session(demo, role, base(role), args)
    print()
    if sessions:
        print("Long session: %d polls of the home screen every %d ms (the teacher's conversation "
              "%d more); growth from the warm-up (the first %d %% of the polls) to the end."
              % (args.polls, args.interval, args.conversation_polls, WARM_UP * 100))
        print(session_table(sessions))
        print()
    if idles:
        print("Idle on the home screen for %d s; the usual poll needs %d ticks in that time."
              % (args.idle_seconds, args.idle_seconds * 1000 // USUAL_MS))
        print(idle_table(idles))
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps({"sessions": sessions, "idle": idles},
                                                      ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main()
