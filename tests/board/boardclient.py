"""A board on loopback for the board's tests: started with folders of its own, spoken to with
bounded requests, stopped (or killed) by the test."""
import hashlib
import json
import os
import pathlib
import select
import signal
import subprocess
import threading
import time
import urllib.error
import urllib.request

# A sanitized replay of the shortest shipped level's author run takes about 20 s here; a request
# waits for its replay, and for those queued before it.
REQUEST_SECONDS = 240
START_SECONDS = 30


def sha256(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


def token(name):
    """A token as the game makes one: 43 characters of [A-Za-z0-9_-], here from the name."""
    return hashlib.sha256(("token of " + name).encode()).hexdigest()[:43]


class Board:
    def __init__(self, program, replayer, home, folders, extra=()):
        self.home = pathlib.Path(home)
        self.home.mkdir(parents=True, exist_ok=True)
        env = dict(os.environ, XDG_DATA_HOME=str(self.home / "data"), XDG_CONFIG_HOME=str(self.home / "config"))
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.log = open(self.home / "board.log", "ab")
        self.process = subprocess.Popen(
            [program, "--listen", "127.0.0.1:0", "--replayer", replayer, *extra, *folders],
            stdout=subprocess.PIPE, stderr=self.log, env=env)
        self.port = self._port()
        # The board's lines go on into the log: a full pipe would hold the board up.
        self.drain = threading.Thread(target=self._drain, daemon=True)
        self.drain.start()

    def _drain(self):
        for line in iter(self.process.stdout.readline, b""):
            self.log.write(line)
            self.log.flush()

    def _port(self):
        deadline = time.monotonic() + START_SECONDS
        line = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.5)
            if ready:
                line = self.process.stdout.readline()
                if b"listening on http://127.0.0.1:" in line:
                    return int(line.rsplit(b":", 1)[1])
                if not line:
                    break
        self.kill()
        raise RuntimeError("the board did not start: %r (log: %s)" % (line, self.home / "board.log"))

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def request(self, path, body=None, timeout=REQUEST_SECONDS):
        """(status, bytes) of one request; a JSON body for a POST."""
        data = None if body is None else (body if isinstance(body, bytes) else json.dumps(body).encode())
        request = urllib.request.Request(self.url(path), data=data, method="POST" if data is not None else "GET",
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return answer.status, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def json(self, path, body=None, timeout=REQUEST_SECONDS):
        status, data = self.request(path, body, timeout)
        return status, json.loads(data) if data else {}

    def submit(self, level, level_hash, steps, player, run, player_token=None):
        return self.json("/api/runs", {"level": level, "levelHash": level_hash, "steps": steps, "player": player,
                                       "token": player_token or token(player), "run": run})

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.kill()
        self.drain.join(timeout=10)
        self.log.close()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=30)
