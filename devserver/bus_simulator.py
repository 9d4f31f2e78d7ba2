"""The demo school's vehicles on the move: walks each vehicle of BusRoutes
along its waypoints, there and back, one step of about --step-metres every
--interval seconds, and writes what a tracking device would send: the last
position (DeviceStatus) and the route log (DeviceLog), dates and times in UTC.

The place on the route is kept in BusSimulation.Step, read anew on every
tick, so a test can put a vehicle anywhere on its way by writing it
(DemoServers.place_bus).

    bus_simulator.py --db STATE/kelvo.db [--interval 2] [--step-metres 150]
"""

import argparse
import datetime
import math
import signal
import sqlite3
import sys
import time

EARTH_METRES_PER_DEGREE = 111_320.0


def metres(a, b):
    """Distance of two (lat, long) points, flat-earth: enough for a town."""
    dlat = (b[0] - a[0]) * EARTH_METRES_PER_DEGREE
    dlon = (b[1] - a[1]) * EARTH_METRES_PER_DEGREE * math.cos(math.radians((a[0] + b[0]) / 2))
    return math.hypot(dlat, dlon)


def course(a, b):
    """Course over ground from a to b, degrees clockwise from north."""
    dlat = b[0] - a[0]
    dlon = (b[1] - a[1]) * math.cos(math.radians((a[0] + b[0]) / 2))
    return (math.degrees(math.atan2(dlon, dlat)) + 360) % 360


def path_of(waypoints, step_metres):
    """Points about step_metres apart along the waypoints, then back again."""
    out = []
    for a, b in zip(waypoints, waypoints[1:]):
        n = max(1, round(metres(a, b) / step_metres))
        out += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n)]
    out.append(waypoints[-1])
    return out + out[-2:0:-1]


def routes(db, step_metres):
    found = {}
    for device, lat, lon in db.execute("SELECT DeviceId, Lat, Long FROM BusRoutes ORDER BY DeviceId, Seq"):
        found.setdefault(device, []).append((lat, lon))
    return {device: path_of(points, step_metres) for device, points in found.items() if len(points) > 1}


def tick(db, paths):
    now = datetime.datetime.now(datetime.timezone.utc)
    date, clock = now.strftime("%y%m%d"), now.strftime("%H%M%S")
    with db:
        for device, path in paths.items():
            row = db.execute("SELECT Step FROM BusSimulation WHERE DeviceId = ?", (device,)).fetchone()
            step = ((row[0] if row else 0) + 1) % len(path)
            here, ahead = path[step], path[(step + 1) % len(path)]
            # The demo runs faster than a bus: the speed shown is a town bus's.
            speed = 30 + (step * 7) % 20
            db.execute("INSERT INTO BusSimulation (DeviceId, Step) VALUES (?, ?) "
                       "ON CONFLICT (DeviceId) DO UPDATE SET Step = excluded.Step", (device, step))
            db.execute("INSERT INTO DeviceStatus (DeviceId, CurrentStatusSpeed, CurrentStatusDate, "
                       "CurrentStatusTime, CurrentStatusLat, CurrentStatusLong, CurrentStatusCOG) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (DeviceId) DO UPDATE SET "
                       "CurrentStatusSpeed = excluded.CurrentStatusSpeed, "
                       "CurrentStatusDate = excluded.CurrentStatusDate, "
                       "CurrentStatusTime = excluded.CurrentStatusTime, "
                       "CurrentStatusLat = excluded.CurrentStatusLat, "
                       "CurrentStatusLong = excluded.CurrentStatusLong, "
                       "CurrentStatusCOG = excluded.CurrentStatusCOG",
                       (device, speed, date, clock, here[0], here[1], round(course(here, ahead))))
            db.execute("INSERT INTO DeviceLog (DeviceId, LogStatusDate, LogStatusTime, LogStatusLat, "
                       "LogStatusLong, LogStatusSpeed) VALUES (?, ?, ?, ?, ?, ?)",
                       (device, date, clock, here[0], here[1], speed))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--db", required=True)
    parser.add_argument("--interval", type=float, default=2.0)
    parser.add_argument("--step-metres", type=float, default=150.0)
    args = parser.parse_args(argv)

    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    db = sqlite3.connect(args.db, timeout=10)
    paths = routes(db, args.step_metres)
    print("ready", flush=True)
    while not stopping:
        try:
            tick(db, paths)
        except sqlite3.OperationalError as error:
            # The API server holds the database for a moment: the next tick goes on.
            print("bus simulator: %s" % error, file=sys.stderr, flush=True)
        time.sleep(args.interval)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:
        sys.exit(0)
