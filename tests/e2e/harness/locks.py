"""Things in build/ that parallel test processes share (the compiled locales, extra build trees)
are made under a lock: one process makes them, the others wait and then find them made."""
import fcntl
from contextlib import contextmanager

from .paths import REPO_ROOT

LOCKS = REPO_ROOT / "build" / "locks"


@contextmanager
def exclusive(name: str):
    """Held by one process at a time, across processes (flock on build/locks/<name>.lock)."""
    LOCKS.mkdir(parents=True, exist_ok=True)
    with open(LOCKS / f"{name}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield
