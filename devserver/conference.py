"""A small conferencing server for the demo school and the tests: it answers
the addresses the school service hands out for online classes with the XML
the client reads, and lets a test start and end meetings.

    conference.py [--host 127.0.0.1] [--port 8620] [--db kelvo.db]

Addresses (GET, answers are XML in a <response> root):
  /api/create?meetingID=ID            makes the meeting known (not yet running)
  /api/isMeetingRunning?meetingID=ID  <running>true|false</running>
  /api/getMeetings                    the running meetings with their attendees
  /api/getRecordings?meetingID=ID     the meeting's recordings
  /join?meetingID=ID&userID=U&role=R  a plain page; a moderator's join starts it

Control (POST, JSON answers), for tests:
  /control/start?meetingID=ID&name=N&teacher=T&participants=P&recording=true
  /control/end?meetingID=ID
  /control/state                       (GET) every meeting as JSON

With --db the server writes its own address into the school service's
OnlineConference table once it listens, so that the addresses the service
hands out reach it on whatever port it took (--port 0 picks a free one). It
prints "listening on PORT" and then "ready".
"""

import argparse
import json
import sqlite3
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse
from xml.sax.saxutils import escape

# Recordings of the demo's classes (meeting ids "kelvo-<class id>"); the
# start times are milliseconds since 1970 UTC.
DEMO_RECORDINGS = {
    "kelvo-%d" % n: [
        {"recordID": "rec-%d-1" % n, "startTime": "1700000000000", "size": "52428800",
         "length": "58"},
        {"recordID": "rec-%d-2" % n, "startTime": "1700604800000", "size": "73400320",
         "length": "61"},
    ] for n in range(1, 9)
}


class Meetings:
    def __init__(self, db_path=None):
        self.lock = threading.Lock()
        self.meetings = {}
        self.db_path = db_path

    def title(self, meeting_id):
        """The online class's title, as the school service would have passed it."""
        if not self.db_path:
            return ""
        with sqlite3.connect(self.db_path, timeout=10) as db:
            row = db.execute("SELECT OnlClssTitle FROM OnlineClasses WHERE OnlClssBBMeetingID = ?",
                             (meeting_id,)).fetchone()
        return row[0] if row else ""

    def create(self, meeting_id, name=""):
        name = name or self.title(meeting_id)
        with self.lock:
            meeting = self.meetings.setdefault(meeting_id, {
                "meetingID": meeting_id, "meetingName": name or meeting_id, "running": False,
                "attendees": [], "recording": True})
            return dict(meeting)

    def start(self, meeting_id, name="", teacher="", participants=0, recording=True):
        self.create(meeting_id, name)
        with self.lock:
            meeting = self.meetings[meeting_id]
            if name:
                meeting["meetingName"] = name
            meeting["running"] = True
            meeting["recording"] = recording
            attendees = [{"fullName": teacher or "معلم", "role": "MODERATOR"}]
            attendees += [{"fullName": "دانش آموز %d" % (i + 1), "role": "VIEWER"}
                          for i in range(participants)]
            meeting["attendees"] = attendees
            return dict(meeting)

    def end(self, meeting_id):
        with self.lock:
            meeting = self.meetings.get(meeting_id)
            if meeting:
                meeting["running"] = False
                meeting["attendees"] = []
            return meeting is not None

    def running(self, meeting_id):
        with self.lock:
            meeting = self.meetings.get(meeting_id)
            return bool(meeting and meeting["running"])

    def snapshot(self):
        with self.lock:
            return json.loads(json.dumps(self.meetings))


def element(name, text):
    return "<%s>%s</%s>" % (name, escape(str(text)), name)


def meetings_xml(meetings):
    parts = []
    for meeting in meetings.values():
        if not meeting["running"]:
            continue
        attendees = "".join("<attendee>%s%s</attendee>" % (element("fullName", a["fullName"]),
                                                           element("role", a["role"]))
                            for a in meeting["attendees"])
        moderators = sum(1 for a in meeting["attendees"] if a["role"] == "MODERATOR")
        parts.append("<meeting>%s%s%s%s%s<attendees>%s</attendees></meeting>" % (
            element("meetingName", meeting["meetingName"]), element("meetingID", meeting["meetingID"]),
            element("participantCount", len(meeting["attendees"])),
            element("moderatorCount", moderators),
            element("recording", "true" if meeting["recording"] else "false"), attendees))
    return "<meetings>%s</meetings>" % "".join(parts)


def recordings_xml(meeting_id):
    parts = []
    for r in DEMO_RECORDINGS.get(meeting_id, []):
        url = "/playback?recordID=%s" % r["recordID"]
        parts.append("<recording>%s%s%s<playback><format>%s%s%s%s</format></playback></recording>" % (
            element("recordID", r["recordID"]), element("meetingID", meeting_id),
            element("startTime", r["startTime"]), element("type", "presentation"),
            element("url", Handler.base_url + url), element("size", r["size"]),
            element("length", r["length"])))
    return "<recordings>%s</recordings>" % "".join(parts)


class Handler(BaseHTTPRequestHandler):
    meetings = None
    base_url = ""

    def log_message(self, fmt, *args):
        sys.stderr.write("conference: " + (fmt % args) + "\n")

    def send(self, status, body, content_type):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def xml(self, inner):
        self.send(200, "<?xml version='1.0' encoding='UTF-8'?><response>"
                  "<returncode>SUCCESS</returncode>%s</response>" % inner, "text/xml; charset=utf-8")

    def do_GET(self):
        url = urlparse(self.path)
        q = {k: v[0] for k, v in parse_qs(url.query).items()}
        meeting_id = q.get("meetingID", "")
        if url.path == "/api/create":
            self.meetings.create(meeting_id, q.get("name", ""))
            self.xml(element("meetingID", meeting_id))
        elif url.path == "/api/isMeetingRunning":
            self.xml(element("running", "true" if self.meetings.running(meeting_id) else "false"))
        elif url.path == "/api/getMeetings":
            self.xml(meetings_xml(self.meetings.snapshot()))
        elif url.path == "/api/getRecordings":
            self.xml(recordings_xml(meeting_id))
        elif url.path == "/join":
            if q.get("role") == "MODERATOR":
                self.meetings.start(meeting_id)
            self.send(200, "<!doctype html><meta charset='utf-8'><title>کلاس آنلاین</title>"
                      "<p>%s</p>" % escape(meeting_id), "text/html; charset=utf-8")
        elif url.path == "/playback":
            self.send(200, "<!doctype html><meta charset='utf-8'><p>%s</p>"
                      % escape(q.get("recordID", "")), "text/html; charset=utf-8")
        elif url.path == "/control/state":
            self.send(200, json.dumps(self.meetings.snapshot(), ensure_ascii=False),
                      "application/json")
        else:
            self.send(404, "not found", "text/plain")

    def do_POST(self):
        url = urlparse(self.path)
        q = {k: v[0] for k, v in parse_qs(url.query).items()}
        meeting_id = q.get("meetingID", "")
        if not meeting_id:
            self.send(400, "no meetingID", "text/plain")
        elif url.path == "/control/start":
            meeting = self.meetings.start(meeting_id, q.get("name", ""), q.get("teacher", ""),
                                          int(q.get("participants", "0") or 0),
                                          q.get("recording", "true") == "true")
            self.send(200, json.dumps(meeting, ensure_ascii=False), "application/json")
        elif url.path == "/control/end":
            self.send(200 if self.meetings.end(meeting_id) else 404, "{}", "application/json")
        else:
            self.send(404, "not found", "text/plain")


def register(db_path, base_url):
    with sqlite3.connect(db_path, timeout=10) as db:
        db.execute("UPDATE OnlineConference SET BaseUrl = ? WHERE Id = 1", (base_url,))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8620)
    parser.add_argument("--db", help="the school service's database, told this server's address")
    args = parser.parse_args()
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    Handler.base_url = "http://%s:%d" % (args.host, port)
    Handler.meetings = Meetings(args.db)
    print("listening on %d" % port, flush=True)
    if args.db:
        register(args.db, Handler.base_url)
    print("ready", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
