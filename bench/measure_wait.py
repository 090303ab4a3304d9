"""What a user waits for: from pressing the button that starts the installation to the report box,
for setup.exe (its settings page's "Далее") and for peer installers that do the same work
(bench/peer/peer-full.nsi: the page's "Install"), each driven through its own windows by our UI
driver under Wine, in rotating order, each run in a fresh copy of the benchmarks' booted prefix
(bench/common.sh's start_wine), in Wine's virtual desktop.

The clock starts just before the driver is asked to press the button and stops when the driver
has found the report box: both installers pay the same driver round trips. Every run's three
files are compared with their sources and its desktop shortcut and uninstall entry are checked.

    python3 bench/measure_wait.py CONFIG.json   (written by bench/run-wait-bench.sh)
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from harness import Driver, Prefix, WindowsBuild  # noqa: E402
from harness.wine import WineHost, host_runs_32bit, use_virtual_desktop  # noqa: E402
from harness.xvfb import Xvfb  # noqa: E402
from product import UNINSTALL_KEY, WOW_UNINSTALL_KEY  # noqa: E402
from setup_run import NEXT, SetupRun  # noqa: E402

PUBLIC_DESKTOP = "C:\\users\\Public\\Desktop\\"
TARGET = "C:\\Program Files\\Morvalen\\"
PEER_TARGET = "C:\\Program Files (x86)\\Morvalen\\"


def ours(prefix, driver, build, config):
    run = SetupRun(prefix, driver, build)
    run.prepare(desktop=True, run_after=False)
    started = time.perf_counter()
    driver.click(parent=run.form, text=NEXT)
    box = run.wait_report()
    waited = time.perf_counter() - started
    run.close_report(box)
    assert run.wait_exit(60) == 0
    return waited, TARGET


def peer(executable):
    def run(prefix, driver, build, config):
        process = prefix.start(executable, name="peer")
        page = driver.wait_window(cls="#32770", title_contains="Morvalen Setup", timeout_ms=60000)
        started = time.perf_counter()
        driver.click(parent=page, text="Install")
        box = driver.wait_window(cls="#32770", title="Morvalen Setup", not_hwnd=page, timeout_ms=60000)
        waited = time.perf_counter() - started
        driver.press(driver.message_box(box), 1)
        exit_code = process.wait(60)
        assert exit_code == 0, f"{executable} ended with exit code {exit_code}"
        return waited, PEER_TARGET
    return run


def check(prefix, driver, folder, config):
    for name, source in config["files"].items():
        written = prefix.host_path(folder + name)
        if subprocess.run(["cmp", "-s", source, str(written)]).returncode != 0:
            raise RuntimeError(f"{written} differs from {source}")
    if not prefix.host_path(PUBLIC_DESKTOP + "Морвален.lnk").is_file():
        raise RuntimeError("no desktop shortcut")
    if not any(driver.reg_values("HKLM", key, view=view) for key, view in
               ((UNINSTALL_KEY, 64), (UNINSTALL_KEY, 32), (WOW_UNINSTALL_KEY, 64))):
        raise RuntimeError("no uninstall entry")


def main():
    config = json.load(open(sys.argv[1]))
    runs_32bit = host_runs_32bit()
    build = WindowsBuild(Path(config["build"]), config["arch"])
    installers = [("ours (setup.exe)", ours)] + [(name, peer(path)) for name, path in config["peers"]]
    results = {name: [] for name, _ in installers}
    template = Path(config["template"])
    # Beside the template: each copy hard-links its system files, which needs one file system.
    scratch = Path(tempfile.mkdtemp(prefix="wait-bench-", dir=template.parent))
    xvfb = Xvfb(log=scratch / "xvfb.log")
    try:
        (scratch / "home").mkdir()
        host = WineHost(xvfb.display, scratch / "home", runs_32bit)
        for round_number in range(-1, config["rounds"]):
            # Round -1 warms the page cache and is not counted.
            shift = round_number % len(installers)
            for name, install in installers[shift:] + installers[:shift]:
                prefix = Prefix(host, template, scratch / "prefix", "ru", scratch / "logs")
                use_virtual_desktop(prefix.path)
                driver = Driver(prefix, build.exe("uidriver.exe"))
                try:
                    waited, folder = install(prefix, driver, build, config)
                    check(prefix, driver, folder, config)
                finally:
                    driver.stop()
                    prefix.shutdown()
                    prefix.remove()
                print(json.dumps({"round": round_number, "installer": name, "seconds": waited}), file=sys.stderr)
                if round_number >= 0:
                    results[name].append(waited)
    finally:
        xvfb.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    summarize(config, results)


def summarize(config, results):
    names = list(results)
    print(f"what a user waits for, from the button to the report; {config['rounds']} rounds, medians (range)")
    print("| installer | wait |")
    print("|---|---|")
    for name in names:
        times = results[name]
        print(f"| {name} | {statistics.median(times):.3f} s ({min(times):.3f} to {max(times):.3f} s) |")
    for name in names[1:]:
        ratios = [a / b for a, b in zip(results[names[0]], results[name])]
        print(f"{names[0]} / {name}, median of the per-round ratios: {statistics.median(ratios):.2f} "
              f"({min(ratios):.2f} to {max(ratios):.2f})")


if __name__ == "__main__":
    main()
