"""Runs installers under Wine, one after the other, and measures each whole process.

For every run: the wall time from starting `wine` to the end of its process (Wine's process
start, loading the executable, writing the files, exit), its CPU time (user + system: less
disturbed by other load on the machine), and the process's peak resident set
as the kernel counts it (ru_maxrss from wait4: the high-water mark of the process, kept across
the exec from the wine launcher script to the loader; wineserver and Wine's services are not
children of it). While the process runs, its /proc entry is polled for VmHWM and for child
processes, so a run that started another process (and so may hide memory) is flagged.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RUN_TIMEOUT_SECONDS = 120


def _read_hwm_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def _children(pid):
    found = set()
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as children:
                found.update(children.read().split())
    except OSError:
        pass
    return found


def run_measured(argv, env):
    """Runs argv to its end; returns (seconds, CPU seconds, peak RSS bytes, polled VmHWM bytes, children, stdout)."""
    # Output to a file, not a pipe: a process the run starts may keep a pipe open after it ends.
    output_file = tempfile.TemporaryFile()
    start = time.perf_counter()
    process = subprocess.Popen(argv, env=env, stdout=output_file, stderr=subprocess.DEVNULL)
    # A run that waits for a person (an error box) is stopped rather than held forever.
    watchdog = threading.Timer(RUN_TIMEOUT_SECONDS, process.kill)
    watchdog.start()
    polled = {"hwm": 0, "children": set()}
    done = threading.Event()

    def poll():
        while not done.is_set():
            hwm = _read_hwm_kib(process.pid)
            if hwm:
                polled["hwm"] = max(polled["hwm"], hwm)
            polled["children"] |= _children(process.pid)
            done.wait(0.01)

    poller = threading.Thread(target=poll, daemon=True)
    poller.start()
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    watchdog.cancel()
    done.set()
    poller.join()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"{argv} exited with {process.returncode}")
    output_file.seek(0)
    output = output_file.read()
    cpu = usage.ru_utime + usage.ru_stime
    return seconds, cpu, usage.ru_maxrss * 1024, polled["hwm"] * 1024, sorted(polled["children"]), output


def main():
    config = json.load(open(sys.argv[1]))
    env = dict(os.environ)
    installers = config["installers"]
    results = {item["name"]: [] for item in installers}
    rounds = config["rounds"]
    for round_number in range(-1, rounds):
        # A rotated order each round, so that no installer always runs after the same one;
        # round -1 warms Wine up (its services, the page cache of the executables) and is not counted.
        turn = installers[round_number % len(installers):] + installers[:round_number % len(installers)]
        for item in turn:
            shutil.rmtree(item["host_folder"], ignore_errors=True)
            # The folder exists beforehand, as the setup makes it before the run.
            os.makedirs(item["host_folder"])
            seconds, cpu, peak, polled, children, output = run_measured(item["argv"], env)
            for name, source in config["files"].items():
                written = os.path.join(item["host_folder"], name)
                if subprocess.run(["cmp", "-s", source, written]).returncode != 0:
                    raise RuntimeError(f"{item['name']}: {name} differs from {source}")
            record = {"seconds": seconds, "cpu_seconds": cpu, "peak_rss": peak, "polled_hwm": polled,
                      "children": children}
            text = output.decode(errors="replace").strip()
            if text.startswith("{"):
                record["own_report"] = json.loads(text)
            print(json.dumps({"round": round_number, "installer": item["name"], **record}), file=sys.stderr)
            if round_number >= 0:
                results[item["name"]].append(record)
    json.dump(results, open(config["results"], "w"), indent=1)
    summarize(config, results)


def summarize(config, results):
    median = statistics.median
    mib = 2**20
    image = os.path.getsize(config["files"]["Morvalen.exe"])
    payload = sum(os.path.getsize(path) for path in config["files"].values())
    names = [item["name"] for item in config["installers"]]
    ours, peers = names[0], names[1:]
    print(f"image {image / mib:.0f} MiB; payload (three files) {payload} bytes; "
          f"{config['rounds']} rounds, medians")
    print("| installer | whole-process time | its CPU time | peak resident memory | size beyond the payload |")
    print("|---|---|---|---|---|")
    for item in config["installers"]:
        runs = results[item["name"]]
        size = os.path.getsize(item["size_of"])
        peak = median(r["peak_rss"] for r in runs)
        print(f"| {item['name']} | {median(r['seconds'] for r in runs):.3f} s "
              f"({min(r['seconds'] for r in runs):.3f} to {max(r['seconds'] for r in runs):.3f} s) | "
              f"{median(r['cpu_seconds'] for r in runs):.3f} s | {peak / mib:.1f} MiB = "
              f"{peak / image:.2f} x image (highest {max(r['peak_rss'] for r in runs) / image:.2f} x) | "
              f"{(size - payload) / 1024:.1f} KiB |")
    own = results[ours]
    slept = [r["own_report"]["slept_seconds"] for r in own]
    beyond = [r["seconds"] - r["own_report"]["slept_seconds"] for r in own]
    print(f"{ours}: of the whole process, the mandated sleeps {median(slept):.3f} s "
          f"({own[0]['own_report']['sleeps']} x 128 ms), beyond them {median(beyond):.3f} s; "
          f"RunInstallation alone {median(r['own_report']['run_seconds'] for r in own):.3f} s, of it waiting "
          f"for the progress window {median(r['own_report']['window_wait_seconds'] for r in own):.3f} s")
    def spread(values):
        values = list(values)
        return f"{median(values):.2f} ({min(values):.2f} to {max(values):.2f})"

    for peer in peers:
        pairs = list(zip(own, results[peer]))
        print(f"{ours} / {peer}, median (lowest to highest) of the {len(pairs)} per-round ratios: time "
              f"{spread(a['seconds'] / b['seconds'] for a, b in pairs)}, beyond the sleeps "
              f"{spread((a['seconds'] - a['own_report']['slept_seconds']) / b['seconds'] for a, b in pairs)}, "
              f"peak memory {spread(a['peak_rss'] / b['peak_rss'] for a, b in pairs)}")
    # The process's own figure (GetProcessMemoryInfo) against the kernel's, as a check of the method.
    gap = max(abs(r["peak_rss"] - r["own_report"]["peak_working_set"]) for r in own)
    print(f"check: {ours}'s own PeakWorkingSetSize differs from the kernel's peak by at most {gap / 1024:.0f} KiB")
    polled = max(abs(r["polled_hwm"] - r["peak_rss"]) / r["peak_rss"] for name in names for r in results[name])
    print(f"check: VmHWM polled from /proc during the runs differs from the peak at the end by at most "
          f"{polled * 100:.1f} %")
    started = [name for name in names for r in results[name] if r["children"]]
    print(f"check: runs that started another process: {len(started)} {sorted(set(started))}")


if __name__ == "__main__":
    main()
