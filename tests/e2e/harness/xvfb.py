"""One X server for the whole test session."""
import os
import subprocess
import time
from pathlib import Path


def free_display(first: int = 90, last: int = 400) -> int:
    for number in range(first, last):
        if not Path(f"/tmp/.X11-unix/X{number}").exists() and not Path(f"/tmp/.X{number}-lock").exists():
            return number
    raise RuntimeError("no free X display number")


# The screen every test's programs run on (width, height).
SCREEN = (1280, 1024)


class Xvfb:
    def __init__(self, width: int = SCREEN[0], height: int = SCREEN[1], log: Path = None):
        self.number = free_display()
        self.display = f":{self.number}"
        log_file = open(log, "wb") if log else subprocess.DEVNULL
        self._process = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            stdout=log_file, stderr=subprocess.STDOUT, start_new_session=True)
        self._wait_ready()

    def _wait_ready(self, timeout: float = 15.0):
        socket = Path(f"/tmp/.X11-unix/X{self.number}")
        deadline = time.monotonic() + timeout
        while not socket.exists():
            if self._process.poll() is not None:
                raise RuntimeError(f"Xvfb {self.display} exited with {self._process.returncode}")
            if time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"Xvfb {self.display} did not start")
            time.sleep(0.05)

    def stop(self):
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()

    def screenshot(self, path: Path, rect=None) -> Path:
        """The whole screen, or the part `rect` ([left, top, right, bottom]) of it, as PNG
        (imagemagick's import)."""
        path.parent.mkdir(parents=True, exist_ok=True)
        crop = []
        if rect:
            left, top, right, bottom = rect
            crop = ["-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage"]
        subprocess.run(["import", "-display", self.display, "-window", "root", *crop, str(path)],
                       check=True, timeout=30, env=dict(os.environ, DISPLAY=self.display))
        return path
