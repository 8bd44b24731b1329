#!/usr/bin/env python3
"""The endings of the Linux programs, run again and again where they race:
a closed terminal, an interrupt and a stop at once, the stops of job
control while the program is stuck, events sent to one thread alone, fault
signals sent during an ending, a flood of SIGURG, and sleeps a sandbox
refuses.  Prints, for each case, how many runs ended as the README says.
Not part of the tests (it takes minutes): run it by hand after a change of
the ending.

    scripts/stress_endings.py BUILD_DIR [--scale N]

BUILD_DIR holds bin/fault_probe, bin/fault_probe_injected and
bin/boxwave_2d; --scale multiplies every count (default 1)."""

import argparse
import concurrent.futures
import ctypes
import fcntl
import os
import pty
import select
import signal
import sys
import tempfile
import time

END_BOUND = 3.0
SLACK = 0.7
HANG = 20.0
EVENTS = {signal.SIGINT: ("interrupt", 0), signal.SIGQUIT: ("break", 1), signal.SIGHUP: ("close", 2)}
libc = ctypes.CDLL(None, use_errno=True)


def tgkill(pid, tid, sig):
    libc.syscall(234 if os.uname().machine == "x86_64" else 131, pid, tid, sig)


def thread_named(pid, name):
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                if f.read().strip() == name:
                    return int(tid)
        except OSError:
            pass
    return 0


def full_pipe():
    r, w = os.pipe()
    os.set_blocking(w, False)
    try:
        while True:
            os.write(w, b"x" * 4096)
    except BlockingIOError:
        pass
    os.set_blocking(w, True)
    return r, w


class Probe:
    """A program with standard input a pipe, output a pipe and error a pipe
    or the descriptor given, in a directory of its own."""

    def __init__(self, argv, env=None, stderr_fd=None, blocked=(), stdin_fd=None, stdout_fd=None, preexec=None):
        self.dir = tempfile.mkdtemp(prefix="boxwave-stress-")
        in_r, self.stdin = os.pipe() if stdin_fd is None else (stdin_fd, -1)
        self.stdout, out_w = os.pipe() if stdout_fd is None else (-1, stdout_fd)
        if stderr_fd is None:
            self.stderr, err_w = os.pipe()
        else:
            self.stderr, err_w = -1, stderr_fd
        self.pid = os.fork()
        if self.pid == 0:
            os.chdir(self.dir)
            os.dup2(in_r, 0)
            os.dup2(out_w, 1)
            os.dup2(err_w, 2)
            for s in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP, signal.SIGPIPE, signal.SIGURG):
                signal.signal(s, signal.SIG_DFL)
            signal.pthread_sigmask(signal.SIG_SETMASK, set(blocked))
            if preexec:
                preexec()
            os.closerange(3, 1024)
            os.execve(argv[0], argv, dict(os.environ, **(env or {})))
        for fd in (in_r, out_w):
            if fd not in (stdin_fd, stdout_fd) and fd >= 0:
                os.close(fd)
        if stderr_fd is None:
            os.close(err_w)
        self.out = b""
        self.status = None

    def wait_output(self, text, limit=HANG):
        end = time.monotonic() + limit
        while text not in self.out and time.monotonic() < end:
            if select.select([self.stdout], [], [], 0.05)[0]:
                chunk = os.read(self.stdout, 4096)
                if not chunk:
                    break
                self.out += chunk
        return text in self.out

    def send(self, sig):
        try:
            os.kill(self.pid, sig)
        except ProcessLookupError:
            pass  # ended and reaped already

    def running(self):
        return os.waitid(os.P_PID, self.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None

    def finish(self, limit=HANG):
        """Standard error (when a pipe) and the exit status, None if it hung."""
        err = b""
        end = time.monotonic() + limit
        while self.stderr >= 0 and time.monotonic() < end:
            if select.select([self.stderr], [], [], 0.05)[0]:
                chunk = os.read(self.stderr, 4096)
                if not chunk:
                    break
                err += chunk
        status = self.wait(max(0.0, end - time.monotonic()))
        for fd in (self.stdin, self.stdout, self.stderr):
            if fd >= 0:
                os.close(fd)
        return err.decode(errors="replace"), status

    def wait(self, limit):
        end = time.monotonic() + limit
        while True:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
            if time.monotonic() >= end:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                return None
            time.sleep(0.002)


def event_line(err, sig):
    name, _ = EVENTS[sig]
    return err.startswith("boxwave: error (200): ") and name in err and err.count("\n") == 1


def as_readme(err, status, sig):
    return status == EVENTS[sig][1] and event_line(err, sig)


def spin_until(deadline):
    while time.perf_counter() < deadline:
        pass


# 1. The terminal's other side closed while the program waits at its prompt.
def closed_terminal(build, controlling):
    master, slave = os.openpty()

    def make_controlling():
        os.setsid()
        fcntl.ioctl(0, __import__("termios").TIOCSCTTY, 0)

    err_file = tempfile.TemporaryFile()
    p = Probe([f"{build}/bin/boxwave_2d"], stdin_fd=slave, stdout_fd=slave, stderr_fd=err_file.fileno(),
              preexec=make_controlling if controlling else None)
    os.close(slave)
    shown = b""
    end = time.monotonic() + HANG
    while b"?" not in shown and time.monotonic() < end:
        if select.select([master], [], [], 0.05)[0]:
            shown += os.read(master, 4096)
    os.close(master)
    status = p.wait(HANG)
    err_file.seek(0)
    return as_readme(err_file.read().decode(errors="replace"), status, signal.SIGHUP)


def closed_terminal_of_interactive_bash(build):
    """boxwave_2d as the foreground job of an interactive bash on a
    pseudo-terminal whose other side is then closed; the runner is the
    subreaper that reaps the program once bash has gone."""
    libc.prctl(36, 1)  # PR_SET_CHILD_SUBREAPER
    d = tempfile.mkdtemp(prefix="boxwave-stress-")
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(d)
        os.execv("/bin/bash", ["bash", "--norc", "--noprofile", "-i"])
    os.write(master, f"exec 2>{d}/err; {build}/bin/boxwave_2d\n".encode())
    shown = b""
    end = time.monotonic() + HANG
    while b"Energy level?" not in shown and time.monotonic() < end:
        if select.select([master], [], [], 0.05)[0]:
            try:
                shown += os.read(master, 4096)
            except OSError:
                break
    time.sleep(0.05)
    os.close(master)
    status = None
    end = time.monotonic() + HANG
    while time.monotonic() < end:
        try:
            got, st = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if got and got != pid:
            status = os.waitstatus_to_exitcode(st)
        elif not got:
            time.sleep(0.005)
    with open(f"{d}/err") as f:
        err = f.read()
    return as_readme(err, status, signal.SIGHUP)


# 2. An interrupt, then a stop 0-30 microseconds later; a reply that is no
# value typed while stopped; the continue.
def interrupt_then_stop(build, stop, delay_us):
    p = Probe([f"{build}/bin/fault_probe", "record-then-prompt"])
    p.wait_output(b"ready\n")
    time.sleep(0.01)
    start = time.perf_counter()
    p.send(signal.SIGINT)
    spin_until(start + delay_us / 1e6)
    p.send(stop)
    time.sleep(0.01)
    try:
        os.write(p.stdin, b"x\n")
    except BrokenPipeError:
        pass  # ended on the interrupt before the stop
    time.sleep(0.01)
    p.send(signal.SIGCONT)
    err, status = p.finish()
    return as_readme(err, status, signal.SIGINT)


# 3. The first thread stuck in a record write, standard error full, a
# hang-up, then a stop of job control for 4 s: the program must stop, and
# end 2.7 s or so after the continue.
def job_control_stop_while_stuck(build, stop):
    r, w = full_pipe()
    # A group of its own with its parent in another: the system discards the
    # stops of job control in an orphaned group.
    p = Probe([f"{build}/bin/fault_probe_injected", "write-records"], env={"PROBE_INJECT": "stuck-write"},
              stderr_fd=w, preexec=lambda: os.setpgid(0, 0))
    p.wait_output(b"ready\n")
    time.sleep(0.5)
    p.send(signal.SIGHUP)
    time.sleep(0.3)
    p.send(stop)
    time.sleep(4.0)
    alive = p.running()
    continued = time.monotonic()
    p.send(signal.SIGCONT)
    status = p.wait(HANG)
    took = time.monotonic() - continued
    os.close(r)
    os.close(w)
    return alive and status == 2 and END_BOUND - 0.3 - 0.3 <= took < END_BOUND + SLACK


# 4. An event sent with tgkill to one thread alone at the prompt.
def event_to_one_thread(build, target, sig):
    p = Probe([f"{build}/bin/fault_probe", "record-then-prompt"])
    p.wait_output(b"ready\n")
    time.sleep(0.02)
    tid = p.pid if target == "main" else thread_named(p.pid, target)
    tgkill(p.pid, tid, sig)
    err, status = p.finish()
    return as_readme(err, status, sig)


# 5. At the final prompt, standard error full, a hang-up; 0.3 s later a stop
# (or not), a fault signal sent, a continue: the bound ends it with 2.
def fault_signal_in_ending(build, fault, stop):
    r, w = full_pipe()
    p = Probe([f"{build}/bin/fault_probe", "record-then-prompt"], stderr_fd=w)
    p.wait_output(b"ready\n")
    sent = time.monotonic()
    p.send(signal.SIGHUP)
    time.sleep(0.3)
    if stop:
        p.send(signal.SIGSTOP)
    p.send(fault)
    if stop:
        p.send(signal.SIGCONT)
    status = p.wait(HANG)
    took = time.monotonic() - sent
    os.close(r)
    os.close(w)
    return status == 2 and took < END_BOUND + SLACK


# 6. SIGURG blocked at start, a hang-up with standard error full, then a
# flood of SIGURG: the bound must not stretch.
def urg_flood(build):
    r, w = full_pipe()
    p = Probe([f"{build}/bin/fault_probe", "wait-reading"], stderr_fd=w, blocked=[signal.SIGURG])
    p.wait_output(b"ready\n")
    sent = time.monotonic()
    p.send(signal.SIGHUP)
    status = None
    while time.monotonic() - sent < HANG:
        got, st = os.waitpid(p.pid, os.WNOHANG)
        if got:
            status = os.waitstatus_to_exitcode(st)
            break
        for _ in range(200):
            try:
                os.kill(p.pid, signal.SIGURG)
            except ProcessLookupError:
                break
    if status is None:
        status = p.wait(1)
    took = time.monotonic() - sent
    os.close(r)
    os.close(w)
    return status == 2 and took < END_BOUND + SLACK


# 7. The sleeps refused with EINTR: with standard error full the bound ends
# the run; with it read, the line comes.
def refused_sleeps(build, refused, error_full):
    r = w = -1
    if error_full:
        r, w = full_pipe()
    p = Probe([f"{build}/bin/fault_probe_injected", "wait-reading"], env={"PROBE_INJECT": refused},
              stderr_fd=w if error_full else None)
    p.wait_output(b"ready\n")
    sent = time.monotonic()
    p.send(signal.SIGHUP)
    if error_full:
        status = p.wait(HANG)
        ok = status == 2 and END_BOUND - 0.1 <= time.monotonic() - sent < END_BOUND + SLACK
        os.close(r)
        os.close(w)
        return ok
    err, status = p.finish()
    return as_readme(err, status, signal.SIGHUP)


def run_case(name, count, make_run, parallel=1):
    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        results = list(pool.map(lambda i: make_run(i), range(count)))
    good = sum(1 for r in results if r)
    print(f"{name}: {good} of {count} as the README says", flush=True)
    return good == count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--only", help="cases whose name holds this text")
    args = parser.parse_args()
    b = os.path.abspath(args.build)
    n = lambda count: max(1, int(count * args.scale))
    stops = [signal.SIGSTOP, signal.SIGTSTP]
    targets = ["main", "boxwave watch"]
    event_signals = list(EVENTS)
    cases = [
        ("1. terminal closed at the prompt, not its controlling terminal", n(80), lambda i: closed_terminal(b, False), 1),
        ("1. terminal closed at the prompt, its controlling terminal", n(80), lambda i: closed_terminal(b, True), 1),
        ("1. terminal closed under an interactive bash", n(40), lambda i: closed_terminal_of_interactive_bash(b), 1),
        ("2. interrupt, a stop 0-30 us later, a bad reply, continue", n(480),
         lambda i: interrupt_then_stop(b, stops[i % 2], i % 31), 1),
        ("3. SIGTSTP while stuck", n(8), lambda i: job_control_stop_while_stuck(b, signal.SIGTSTP), 8),
        ("3. SIGTTIN while stuck", n(8), lambda i: job_control_stop_while_stuck(b, signal.SIGTTIN), 8),
        ("3. SIGTTOU while stuck", n(8), lambda i: job_control_stop_while_stuck(b, signal.SIGTTOU), 8),
        ("3. SIGSTOP while stuck", n(8), lambda i: job_control_stop_while_stuck(b, signal.SIGSTOP), 8),
        ("4. an event to the first thread or the watchdog alone", n(18),
         lambda i: event_to_one_thread(b, targets[i % 2], event_signals[i // 2 % 3]), 1),
        ("4. an event to the first thread alone", n(60),
         lambda i: event_to_one_thread(b, "main", event_signals[i % 3]), 1),
        ("5. SIGSEGV after a stop in an ending", n(20), lambda i: fault_signal_in_ending(b, signal.SIGSEGV, True), 10),
        ("5. SIGBUS after a stop in an ending", n(10), lambda i: fault_signal_in_ending(b, signal.SIGBUS, True), 10),
        ("5. SIGSEGV in an ending, no stop", n(50), lambda i: fault_signal_in_ending(b, signal.SIGSEGV, False), 10),
        ("6. a flood of SIGURG in an ending", n(7), lambda i: urg_flood(b), 1),
        ("7. ppoll refused, standard error full", n(3), lambda i: refused_sleeps(b, "refused-ppoll", True), 3),
        ("7. ppoll and clock_nanosleep refused", n(20), lambda i: refused_sleeps(b, "refused-sleeps", False), 4),
        ("7. ppoll and clock_nanosleep refused, standard error full", n(4),
         lambda i: refused_sleeps(b, "refused-sleeps", True), 4),
    ]
    ok = True
    for name, count, run, parallel in cases:
        if args.only and args.only not in name:
            continue
        ok = run_case(name, count, run, parallel) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
