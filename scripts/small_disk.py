#!/usr/bin/env python3
"""Plays LEVELS levels with the store on a volume with only FREE KiB of room, and measures the store's
largest write-ahead log on the way.

    scripts/small_disk.py PROGRAM [--levels 20] [--free-kib 256]

The volume is a tmpfs of that size mounted in a user and mount namespace of this process alone
(`unshare -rm`), so no root rights are needed; where the system allows no such namespace the
script says so and exits 77 (a skipped test). The run must win every level and exit 0; the store
must then hold the last level's progress. Prints the largest log seen, polled while the run goes."""
import json, os, subprocess, sys, tempfile, threading, time

def inside(program, levels, free_kib):
    mount = tempfile.mkdtemp(prefix="vorland-small-disk-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={free_kib}k", "tmpfs", mount], check=True)
    data = os.path.join(mount, "data")
    wal = os.path.join(data, "prefs.sqlite3-wal")
    report = os.path.join(tempfile.mkdtemp(prefix="vorland-small-disk-report-"), "r.json")
    largest = [0]
    done = threading.Event()
    def poll():
        while not done.is_set():
            try:
                largest[0] = max(largest[0], os.stat(wal).st_size)
            except OSError:
                pass
    watcher = threading.Thread(target=poll)
    watcher.start()
    start = time.monotonic()
    run = subprocess.run([program, "--headless", "--autoplay", "--levels", str(levels), "--quiet", "--data-dir", data, "--report", report],
                         capture_output=True, text=True)
    done.set()
    watcher.join()
    if run.returncode != 0:
        print(run.stdout[-2000:], run.stderr[-2000:], sep="\n")
        print(f"FAIL: the run exited {run.returncode} on a volume with {free_kib} KiB free")
        return 1
    won = json.load(open(report))
    if won["levelsWon"] != levels:
        print(f"FAIL: {won['levelsWon']} of {levels} levels won")
        return 1
    check = subprocess.run([program, "--headless", "--seconds", "0.1", "--quiet", "--data-dir", data, "--report", report], capture_output=True, text=True)
    stored = json.load(open(report))["prefs"]["Vorland.Tessel.Common__LastSuccessfulLevelIndex"]
    if check.returncode != 0 or stored != (levels - 1) % 20:
        print(f"FAIL: after the run the store holds level index {stored} (exit {check.returncode}: {check.stderr[-500:]})")
        return 1
    sizes = {name: os.stat(os.path.join(data, name)).st_size for name in sorted(os.listdir(data))}
    print(f"{levels} levels won in {time.monotonic() - start:.1f} s with {free_kib} KiB free; largest log {largest[0]} bytes "
          f"({largest[0] / 1024:.1f} KiB); files after the run: {sizes}")
    subprocess.run(["umount", mount])
    return 0

def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "--inside":
        return inside(args[1], int(args[2]), int(args[3]))
    program = args[0]
    levels = int(args[args.index("--levels") + 1]) if "--levels" in args else 20
    free_kib = int(args[args.index("--free-kib") + 1]) if "--free-kib" in args else 256
    probe = subprocess.run(["unshare", "-rm", "true"], capture_output=True)
    if probe.returncode != 0:
        print("SKIP: this system allows no user and mount namespace (unshare -rm); a small volume cannot be made without root")
        return 77
    return subprocess.run(["unshare", "-rm", sys.executable, os.path.abspath(__file__), "--inside", os.path.abspath(program), str(levels), str(free_kib)]).returncode

if __name__ == "__main__":
    sys.exit(main())
