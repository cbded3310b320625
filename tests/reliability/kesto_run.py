"""Running kesto-script from the reliability checks: a private copy of assets/, the sanitizer
environment of the test suite, a time limit, and a verdict on what came out.

Only the Python standard library is used, so the checks run wherever the game builds.
"""

import functools
import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(REPO, "assets")

# What a sanitizer prints when it finds something (ASan, LSan, UBSan, also in a forked child).
SANITIZER_REPORT = re.compile(r"Sanitizer|runtime error:|==\d+==ERROR")

# Trace lines the game prints on every start (imports, textures, physics): not diagnostics.
TRACE_LINE = re.compile(
    r"^(Created empty geometry|Set full geometry|Diffuse Texture: |\S+ from parent |"
    r"Width: \d+, Height |PhysX (opened|closed)$|-?\d+$|state |find |glerrors |soundclock )"
)


def find_kesto_script(explicit=None):
    """The kesto-script to run: the given path, $KESTO_SCRIPT, or one in a build folder."""
    if explicit:
        return os.path.abspath(explicit)
    if os.environ.get("KESTO_SCRIPT"):
        return os.path.abspath(os.environ["KESTO_SCRIPT"])
    candidates = glob.glob(os.path.join(REPO, "build*", "kesto-script"))
    if not candidates:
        raise SystemExit("no kesto-script found: build it, or pass its path")
    return max(candidates, key=os.path.getmtime)


@functools.lru_cache(maxsize=None)
def _asan_runtime(binary):
    """How binary carries AddressSanitizer: None when it does not, "" when the runtime is linked
    into the program (clang's default), else the path of the shared runtime it loads (gcc's).
    Asked once per binary: ldd and nm on the sanitized program cost ~0.2 s of processor time,
    and a check runs the same binary many times."""
    try:
        linked = subprocess.run(["ldd", binary], capture_output=True, text=True, check=False).stdout
        match = re.search(r"(\S*libasan\.so\S*) => (\S+)", linked)
        if match:
            return match.group(2)
        symbols = subprocess.run(["nm", "-D", "--defined-only", binary], capture_output=True, text=True,
                                 check=False).stdout
    except OSError:
        return None
    return "" if re.search(r" __asan_init$", symbols, re.MULTILINE) else None


def _mesa_driver():
    for pattern in ("/usr/lib/*/dri/swrast_dri.so", "/usr/lib*/dri/swrast_dri.so"):
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    return None


def sanitizer_environment(binary):
    """The environment the test suite gives a sanitized binary (see scripts/test).

    Mesa's driver is preloaded as well: GLFW's shutdown unloads it, and LeakSanitizer then
    cannot tell Mesa's own allocations (which tests/lsan.supp names) from ours. Preloaded, the
    driver stays mapped to the end and leak checking stays on for everything else.
    """
    env = dict(os.environ)
    env.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % os.path.join(REPO, "tests", "lsan.supp"))
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    # The game's cache (the model files it has vetted) in the build folder, never the home folder.
    env.setdefault("XDG_CACHE_HOME", os.path.join(os.path.dirname(os.path.abspath(binary)), "test-home", "cache"))
    asan = _asan_runtime(binary)
    if asan is not None:
        driver = _mesa_driver()
        if driver:
            env["LD_PRELOAD"] = ":".join(p for p in (asan, driver, env.get("LD_PRELOAD", "")) if p)
        else:
            env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
    return env


def ensure_display(argv):
    """Re-runs this program under its own X server when there is no display."""
    if os.environ.get("DISPLAY"):
        return
    os.execvp(os.path.join(REPO, "scripts", "with-private-x"), ["with-private-x", "1280x1024"] + argv)


# OpenAL Soft mixing into a WAV file instead of a sound card (read from ALSOFT_CONF).
WAVE_CONFIG = "[general]\ndrivers=wave\n[wave]\nfile=%s\n"


class Workdir:
    """A temporary working directory holding a fresh copy of assets/."""

    def __init__(self, prefix="kesto-rel-"):
        self.path = tempfile.mkdtemp(prefix=prefix)
        shutil.copytree(ASSETS, os.path.join(self.path, "assets"))

    def asset(self, relative):
        return os.path.join(self.path, "assets", relative)

    def set_window(self, width, height):
        """Sets the window size in the copy's settings (smaller windows cost llvmpipe less)."""
        path = self.asset("settings.ini")
        with open(path) as f:
            text = f.read()
        text = re.sub(r"(?m)^width\s*=.*$", "width = %d" % width, text)
        text = re.sub(r"(?m)^height\s*=.*$", "height = %d" % height, text)
        with open(path, "w") as f:
            f.write(text)

    def recording(self):
        return os.path.join(self.path, "out.wav")

    def sound_environment(self, binary, config=None):
        """The environment for binary (see sanitizer_environment) with OpenAL Soft configured by
        config (an alsoft.conf text), by default recording the game's sound into recording():
        the game then has a sound device on any machine."""
        path = os.path.join(self.path, "alsoft.conf")
        with open(path, "w") as f:
            f.write(config if config is not None else WAVE_CONFIG % self.recording())
        env = sanitizer_environment(binary)
        env["ALSOFT_CONF"] = path
        return env

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()


class Run:
    """The outcome of one kesto-script run."""

    def __init__(self, status, stdout, stderr, timed_out, seconds):
        self.status = status  # exit status; negative: killed by that signal
        self.stdout = stdout
        self.stderr = stderr
        self.timed_out = timed_out
        self.seconds = seconds

    @property
    def lines(self):
        return self.stdout.splitlines()

    def state_lines(self):
        return [line for line in self.lines if line.startswith("state ")]

    def sanitizer_report(self):
        for text in (self.stderr, self.stdout):
            for line in text.splitlines():
                if SANITIZER_REPORT.search(line):
                    return line.strip()
        return None

    def diagnostics(self):
        """The lines that are neither traces nor script answers, each once, in order, with counts."""
        counts = {}
        for line in self.lines:
            if line.strip() and not TRACE_LINE.match(line):
                counts[line] = counts.get(line, 0) + 1
        return list(counts.items())


def run_script(binary, script, cwd, timeout, env=None, on_line=None):
    """Runs kesto-script on the script text in cwd. on_line(line, pid) sees each output line."""
    import time

    script_path = os.path.join(cwd, "case.kesto")
    with open(script_path, "w") as f:
        f.write(script)
    start = time.monotonic()
    process = subprocess.Popen(
        [binary, script_path],
        cwd=cwd,
        env=env if env is not None else sanitizer_environment(binary),
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        start_new_session=True,
    )
    timed_out = False
    if on_line is None:
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            timed_out = True
            os.killpg(process.pid, signal.SIGKILL)
            out, err = process.communicate()
    else:
        # Line by line, so that the caller can look at the live process between answers.
        import threading

        errors = []
        reader = threading.Thread(target=lambda: errors.append(process.stderr.read()), daemon=True)
        reader.start()
        expired = []

        def expire():
            expired.append(True)
            os.killpg(process.pid, signal.SIGKILL)

        timer = threading.Timer(timeout, expire)
        timer.start()
        collected = []
        for raw in process.stdout:
            line = raw.decode("utf-8", "replace")
            collected.append(line)
            on_line(line.rstrip("\n"), process.pid)
        process.wait()
        timer.cancel()
        timed_out = bool(expired)
        reader.join()
        out = "".join(collected).encode()
        err = errors[0] if errors else b""
    return Run(
        process.returncode,
        out.decode("utf-8", "replace"),
        err.decode("utf-8", "replace"),
        timed_out,
        time.monotonic() - start,
    )


def resident_kb(pid):
    """VmRSS of a live process in kB, or None."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None
