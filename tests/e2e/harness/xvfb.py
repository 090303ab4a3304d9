"""One X server for each test process."""
import os
import select
import subprocess
import time
from pathlib import Path

# The screen every test's programs run on (width, height).
SCREEN = (1280, 1024)


class Xvfb:
    """Xvfb on a display number it picks itself (-displayfd): it takes the first number whose lock
    file it can create, so servers started at once by parallel test processes never collide."""

    def __init__(self, width: int = SCREEN[0], height: int = SCREEN[1], log: Path = None, timeout: float = 15.0):
        read_end, write_end = os.pipe()
        log_file = open(log, "wb") if log else subprocess.DEVNULL
        try:
            self._process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                stdout=log_file, stderr=subprocess.STDOUT, start_new_session=True, pass_fds=(write_end,))
        finally:
            os.close(write_end)
            if log:
                log_file.close()
        try:
            self.number = self._read_display_number(read_end, timeout)
        finally:
            os.close(read_end)
        self.display = f":{self.number}"

    def _read_display_number(self, read_end: int, timeout: float) -> int:
        """The number Xvfb writes once it accepts connections."""
        deadline = time.monotonic() + timeout
        text = b""
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(deadline - time.monotonic(), 0))
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                self.stop()
                raise RuntimeError(f"Xvfb did not start (exit code {self._process.poll()})")
            text += chunk
        return int(text)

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
