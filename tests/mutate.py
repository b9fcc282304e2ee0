#!/usr/bin/env python3
"""Mutation testing of src/: one-line mutants, each built and run against the suite.

    tests/mutate.py [--count 300] [--seed 1] [--exclude src/assess] [FILE_OR_FOLDER ...]

A sample of one-line mutants (a relational operator's boundary moved or
negated, an arithmetic, bit or logical operator swapped, a condition negated,
an integer constant moved by one, true and false swapped, a statement deleted,
a value returned replaced by {}) is drawn from the files of src/ (or those
named), in proportion to each file's lines, at least --least a file,
deterministically from the seed. Each mutant is written into a copy of the
tree (WORK/tree, made equal to the work tree at every start; the work tree is
never written), built incrementally in WORK/build and run against the suite
less the Wine tests, stopping at the first failure. Its file in the copy is
put back after it, also on Ctrl-C. WORK/NAME.md reports per file the mutants
killed, survived, not compiled and not reachable, the kill rate, and every
survivor with its line and diff; WORK/NAME.json holds the results.

Mutants in a branch Linux does not compile (#if defined(_WIN32)) run against
corvane.exe under Wine with --wine, which also runs there each survivor that
Windows compiles; without it they are not reachable, as are those that no
build compiles. --sanitize runs each survivor against an address and
undefined-behaviour sanitizer build too. A survivor found in the table of
tests/mutate-notes.md (by file, line and mutant text) is reported as
equivalent, with the reason given there. --rerun WORK/report.json runs the
survivors of a campaign again, after tests were added.
"""

import argparse
import difflib
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SKIP_TESTS = r"^wine_prefix\."   # a test of a Wine helper script, not of src/: 5 s a run

# ---------------------------------------------------------------- mutants

# Binary operators, written with blanks on both sides in this code base, so
# " * " is a product and never a pointer, " < " never a template.
SWAPS = [
    (" < ", " <= "), (" <= ", " < "), (" > ", " >= "), (" >= ", " > "),
    (" == ", " != "), (" != ", " == "),
    (" && ", " || "), (" || ", " && "),
    (" + ", " - "), (" - ", " + "), (" * ", " / "), (" / ", " * "),
    (" % ", " * "), (" << ", " >> "), (" >> ", " << "),
    (" & ", " | "), (" | ", " & "), (" ^ ", " | "),
    (" += ", " -= "), (" -= ", " += "),
    ("++", "--"), ("--", "++"),
    ("true", "false"), ("false", "true"),
]
# A statement worth deleting: an assignment, a call, ++ or --, break,
# continue or a bare return; never a declaration, whose deletion only fails
# to compile.
STATEMENT = re.compile(r"^\s*(\*?[\w:.\[\]>-]+(\([^;]*\))?\s*([-+*/|&^]?=(?!=)|\+\+|--)|[\w:.>-]+\(.*\)\s*;$|"
                       r"\+\+|--|break\s*;|continue\s*;|return\s*;)")
NOT_STATEMENT = re.compile(r"^\s*(return|if|while|for|switch|case|else|do|static|const|constexpr|auto|"
                           r"unsigned|int|long|double|float|char|bool|short|size_t|std::size_t|FILE|struct|using|"
                           r"typedef|template|namespace|goto)\b")


def code_mask(line, in_comment):
    """Which characters of a line are code (not a literal or a comment)."""
    mask = [False] * len(line)
    i = 0
    while i < len(line):
        if in_comment:
            end = line.find("*/", i)
            if end < 0:
                return mask, True
            i, in_comment = end + 2, False
        elif line.startswith("//", i):
            break
        elif line.startswith("/*", i):
            in_comment = True
            i += 2
        elif line[i] in "\"'":
            q, i = line[i], i + 1
            while i < len(line) and line[i] != q:
                i += 2 if line[i] == "\\" else 1
            i += 1
        else:
            mask[i] = True
            i += 1
    return mask, in_comment


def closing(line, mask, i):
    """The index of the parenthesis that closes the one at i, on this line."""
    depth = 0
    for j in range(i, len(line)):
        if mask[j] and line[j] == "(":
            depth += 1
        elif mask[j] and line[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return -1


def line_mutants(line, mask):
    """Every one-line mutant of a line of code: (what, mutated line)."""
    out = []
    for old, new in SWAPS:
        word = old[0].isalpha()
        for m in re.finditer(re.escape(old), line):
            i, j = m.start(), m.end()
            if not all(mask[i:j]):
                continue
            if word and ((i and (line[i - 1].isalnum() or line[i - 1] == "_")) or
                         (j < len(line) and (line[j].isalnum() or line[j] == "_"))):
                continue
            if old in ("++", "--") and (i and line[i - 1] in "+-" or j < len(line) and line[j] in "+-="):
                continue   # part of a longer run of signs
            out.append((f"'{old.strip()}' -> '{new.strip()}'", line[:i] + new + line[j:]))
    for m in re.finditer(r"!(?!=)", line):
        if mask[m.start()]:
            out.append(("'!' deleted", line[:m.start()] + line[m.end():]))
    for m in re.finditer(r"\b(if|while) \(", line):
        k = m.end() - 1
        e = closing(line, mask, k)
        if mask[m.start()] and e > 0:
            out.append((f"{m.group(1)} condition negated", line[:k + 1] + "!(" + line[k + 1:e] + ")" + line[e:]))
    for m in re.finditer(r"(?<![\w.])(\d+)(?![\w.])", line):
        if not mask[m.start()] or line[m.end():m.end() + 1] in ("'", "e"):
            continue
        n = int(m.group(1))
        for v in (n + 1, n - 1):
            if v >= 0:
                out.append((f"{n} -> {v}", line[:m.start()] + str(v) + line[m.end():]))
    r = re.match(r"(\s*return )(.+);$", line.rstrip("\n"))
    if r and all(mask[r.start(2):r.end(2)]) and not re.fullmatch(r"true|false|nullptr|\{\}|-?\d+", r.group(2)):
        out.append(("value returned: {}", r.group(1) + "{};\n"))
    body = line.strip()
    if body.endswith(";") and STATEMENT.match(line) and not NOT_STATEMENT.match(line):
        indent = line[:len(line) - len(line.lstrip())]
        out.append(("statement deleted", indent + "\n"))
    return out


# Which platform compiles a branch of #if: the macros each one defines.
PLATFORMS = {"linux": {"__unix__": 1, "__unix": 1, "FLT_EVAL_METHOD": 0},
             "windows": {"_WIN32": 1, "FLT_EVAL_METHOD": 0}}


def evaluate(cond, macros):
    cond = cond.split("/*")[0].split("//")[0]
    cond = re.sub(r"defined\s*\(?\s*(\w+)\s*\)?", lambda m: str(int(m.group(1) in macros)), cond)
    cond = re.sub(r"[A-Za-z_]\w*", lambda m: str(macros.get(m.group(0), 0)), cond)
    cond = cond.replace("&&", " and ").replace("||", " or ").replace("!", " not ").replace(" not =", "!=")
    return bool(eval(cond, {}))


def file_mutants(path):
    """All mutants of a file: dicts with line number, texts, and where it compiles."""
    lines = path.read_text().splitlines(keepends=True)
    stack = []   # per #if: [platforms of the branch being read, platforms of branches taken]
    out, in_comment = [], False
    for no, line in enumerate(lines, 1):
        d = re.match(r"\s*#\s*(\w+)\s*(.*)", line)
        if d and not in_comment:
            word, rest = d.group(1), d.group(2)
            if word in ("if", "ifdef", "ifndef"):
                rest = {"ifdef": f"defined({rest})", "ifndef": f"!defined({rest})"}.get(word, rest)
                on = {p for p, m in PLATFORMS.items() if evaluate(rest, m)}
                stack.append([on, set(on)])
            elif word == "elif":
                on = {p for p, m in PLATFORMS.items() if evaluate(rest, m)} - stack[-1][1]
                stack[-1] = [on, stack[-1][1] | on]
            elif word == "else":
                on = set(PLATFORMS) - stack[-1][1]
                stack[-1] = [on, set(PLATFORMS)]
            elif word == "endif":
                stack.pop()
            continue
        mask, in_comment = code_mask(line, in_comment)
        if not any(mask) or not line.strip():
            continue
        where = set(PLATFORMS)
        for on, _ in stack:
            where &= on
        for what, new in line_mutants(line, mask):
            out.append({"file": str(path.relative_to(ROOT)), "line": no, "what": what,
                        "old": line, "new": new, "where": sorted(where)})
    return out, len(lines)


def sample(files, count, least, seed):
    """count mutants over files, in proportion to their lines, least per file."""
    found = {f: file_mutants(f) for f in files}
    total = sum(n for _, n in found.values()) or 1
    want = {f: min(len(m), max(least, round(count * n / total))) for f, (m, n) in found.items()}
    # What small files cannot give goes to the files with room, the largest share first.
    while sum(want.values()) < count:
        room = [f for f in want if want[f] < len(found[f][0])]
        if not room:
            break
        f = max(room, key=lambda f: (found[f][1] / (want[f] + 1), str(f)))
        want[f] += 1
    chosen = []
    for f, (mutants, n) in sorted(found.items()):
        rng = random.Random(f"{seed}:{f.relative_to(ROOT)}")
        chosen += sorted(rng.sample(mutants, want[f]), key=lambda m: m["line"])
    return chosen, {str(f.relative_to(ROOT)): len(m) for f, (m, _) in found.items()}


# ---------------------------------------------------------------- running

def sh(cmd, timeout=None, cwd=None):
    """Runs cmd in a process group of its own; (status, output), status None on a timeout."""
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         errors="replace", start_new_session=True)
    try:
        out, _ = p.communicate(timeout=timeout)
        return p.returncode, out
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        out, _ = p.communicate()
        return None, out
    except BaseException:
        os.killpg(p.pid, signal.SIGKILL)
        p.wait()
        raise


def reap(work):
    """Kills what a timed-out run left behind: programs of this campaign's builds,
    which the harness starts in sessions of their own."""
    for proc in Path("/proc").iterdir():
        try:
            exe = os.readlink(proc / "exe")
        except OSError:
            continue
        if proc.name.isdigit() and exe.startswith(str(work) + "/"):
            try:
                os.kill(int(proc.name), signal.SIGKILL)
            except OSError:
                pass


def sync(tree):
    """The copy made equal to the work tree: only files that differ are written
    (with a new time, so the build sees them), so builds stay incremental."""
    kept = set()
    for folder, dirs, names in os.walk(ROOT):
        if Path(folder) == ROOT:   # neither git's files nor any build
            dirs[:] = [d for d in dirs if d not in (".git", "build") and not d.startswith("build-")]
        for n in names:
            rel = Path(folder, n).relative_to(ROOT)
            kept.add(rel)
            sync_one(ROOT / rel, tree / rel)
    # Files gone from the work tree go from the copy too (a test file left
    # behind would still be built).
    for folder, _, names in os.walk(tree):
        for n in names:
            if Path(folder, n).relative_to(tree) not in kept:
                os.unlink(Path(folder, n))


def sync_one(src, dst):
    if not src.is_file():
        return
    data = src.read_bytes()
    if not dst.exists() or dst.read_bytes() != data:
        dst.parent.mkdir(parents=True, exist_ok=True)
        dst.write_bytes(data)
        shutil.copymode(src, dst)


def write(path, text):
    """Writes text with a time later than the file had, so make rebuilds it."""
    old = path.stat().st_mtime_ns
    path.write_text(text)
    t = max(time.time_ns(), old + 10_000_000)
    os.utime(path, ns=(t, t))


class Runner:
    def __init__(self, args):
        self.a = args
        self.work = Path(args.work).resolve()
        self.tree = self.work / "tree"
        gen = ["-G", "Ninja"] if shutil.which("ninja") else []
        self.builds = {"linux": (self.work / "build", gen + ["-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"])}
        if args.wine:
            self.builds["windows"] = (self.work / "build-win64", gen + [
                f"--toolchain={self.tree}/cmake/mingw-x86_64.cmake", "-DCMAKE_BUILD_TYPE=Release",
                "-DCORVANE_TESTS=OFF"])
            self.builds["linux"][1].append(f"-DCORVANE_WIN64_EXE={self.work}/build-win64/corvane.exe")
        if args.sanitize:
            self.builds["sanitize"] = (self.work / "build-sanitize", gen + [
                "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined "
                "-fno-sanitize-recover=all -fno-omit-frame-pointer"])

    def setup(self):
        self.tree.mkdir(parents=True, exist_ok=True)
        sync(self.tree)
        for name, (b, opts) in self.builds.items():
            if (b / "CMakeCache.txt").exists():
                opts = [o for o in opts if o.startswith("-D")]   # the generator stays as it was
            st, out = sh(["cmake", "-S", str(self.tree), "-B", str(b)] + opts)
            if st != 0:
                sys.exit(f"configuring {name} failed:\n{out}")
        for name in self.builds:
            st, out = self.build(name, 3600)
            if st != 0:
                sys.exit(f"the unmutated {name} build fails:\n{out[-3000:]}")
        t = time.time()
        st, out = self.test("linux", 1800)
        if st != 0:
            sys.exit(f"the unmutated suite fails:\n{out[-3000:]}")
        self.limit = self.a.timeout or max(60, 4 * (time.time() - t))
        # The other builds' suites must pass unmutated too, or they would kill every mutant.
        for name in ("sanitize", "windows"):
            if name in self.builds:
                st, out = self.test(name, 3600)
                if st != 0:
                    sys.exit(f"the unmutated suite of the {name} build fails:\n{out[-3000:]}")
        built = json.loads((self.builds["linux"][0] / "compile_commands.json").read_text())
        self.compiled = {str(Path(c["file"]).resolve().relative_to(self.tree)) for c in built
                         if Path(c["file"]).resolve().is_relative_to(self.tree)}

    def build(self, name, timeout):
        b = self.builds[name][0]
        target = {"windows": "corvane"}.get(name, "corvane_tests")
        return sh(["cmake", "--build", str(b), "--target", target, "-j", str(self.a.jobs)], timeout)

    def test(self, name, timeout):
        b = self.builds["linux" if name == "windows" else name][0]
        sel = ["-R", "^wine64$"] if name == "windows" else ["-LE", "wine", "-E", SKIP_TESTS]
        env_cmd = ["env", "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1",
                   "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1"] if name == "sanitize" else []
        return sh(env_cmd + ["ctest", "--test-dir", str(b), "-j", str(self.a.jobs), "--stop-on-failure",
                             "--output-on-failure"] + sel, timeout)

    def one(self, name):
        """Builds and tests one mutant on one platform: (result, detail)."""
        st, out = self.build(name, self.a.build_timeout)
        if st != 0:
            return "not compiled", (re.findall(r"error: .*", out) or ["build timed out" if st is None else "?"])[0]
        limit = self.limit * (10 if name == "windows" else 3 if name == "sanitize" else 1)
        st, out = self.test(name, limit)
        if st is None:
            reap(self.work)
            return "killed", f"timeout after {limit:.0f} s"
        if st != 0:
            failed = re.findall(r"\d+ - (\S+).*?\((Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted)\)", out)
            return "killed", ", ".join(f"{t} ({w})" for t, w in failed) or "suite failed"
        return "survived", ""

    def run(self, m):
        """The mutant's result, the copy of its file put back whatever happens."""
        rel = m["file"]
        if rel.endswith(".cpp") and rel not in self.compiled:
            return "not reachable", "in no target of the build"
        plat = "linux" if "linux" in m["where"] else "windows" if "windows" in m["where"] else None
        if plat is None:
            return "not reachable", "compiled on neither Linux nor Windows"
        if plat == "windows" and not self.a.wine:
            return "not reachable", "Windows only: run with --wine"
        path = self.tree / rel
        orig = path.read_text()
        lines = orig.splitlines(keepends=True)
        # A line moved by edits since the sample: the nearest of its text.
        at = [i for i, text in enumerate(lines) if text == m["old"]]
        if not at:
            return "stale", "the line has changed since"
        lines[min(at, key=lambda i: abs(i + 1 - m["line"]))] = m["new"]
        try:
            write(path, "".join(lines))
            result = self.one(plat)
            # A survivor may still be seen by the sanitizers, or on Windows.
            others = [("sanitize", self.a.sanitize and plat == "linux"),
                      ("windows", self.a.wine and plat == "linux" and "windows" in m["where"])]
            for other, on in others:
                if on and result[0] == "survived":
                    s = self.one(other)
                    if s[0] == "killed":
                        result = ("killed", f"{other}: {s[1]}")
        finally:
            write(path, orig)
        return result


# ---------------------------------------------------------------- report

def load_notes():
    """Equivalent mutants, from the table in tests/mutate-notes.md:
    | file | line | mutant | why |, the two texts in backticks, a | in them as \\|."""
    notes = {}
    p = ROOT / "tests" / "mutate-notes.md"
    if p.exists():
        for row in p.read_text().splitlines():
            cells = re.split(r"(?<!\\)\|", row.strip())[1:-1] if row.startswith("|") else []
            cells = [c.strip().replace("\\|", "|") for c in cells]
            if len(cells) == 4 and cells[1].startswith("`"):
                notes[(cells[0], cells[1].strip("`"), cells[2].strip("`"))] = cells[3]
    return notes


def note_of(m, notes):
    return notes.get((m["file"], m["old"].strip(), m["new"].strip() or "(deleted)"))


def report(results, counts, path, notes):
    files = sorted(counts)
    kinds = ["killed", "survived", "not compiled", "not reachable", "stale"]
    rows = ["| file | mutable | run | killed | survived | of them noted | not compiled | not reachable | kill rate |",
            "|---|---|---|---|---|---|---|---|---|"]
    tot = dict.fromkeys(kinds + ["equivalent", "out of reach", "run", "mutable"], 0)
    for f in files:
        rs = [r for r in results if r["file"] == f]
        c = {k: sum(r["result"] == k for r in rs) for k in kinds}
        c["equivalent"] = sum(r["result"] == "survived" and bool(note_of(r, notes)) for r in rs)
        c["out of reach"] = sum(r["result"] == "survived" and (note_of(r, notes) or "").startswith("Not equivalent")
                                for r in rs)
        c["run"], c["mutable"] = len(rs), counts[f]
        for k in tot:
            tot[k] += c[k]
        live = c["killed"] + c["survived"] - c["equivalent"]
        rate = f"{100 * c['killed'] / live:.0f} %" if live else "-"
        rows.append(f"| {f} | {c['mutable']} | {c['run']} | {c['killed']} | {c['survived']} | "
                    f"{c['equivalent']} | {c['not compiled']} | {c['not reachable']} | {rate} |")
    live = tot["killed"] + tot["survived"] - tot["equivalent"]
    rate = f"{100 * tot['killed'] / live:.1f} %" if live else "-"
    rows.append(f"| all | {tot['mutable']} | {tot['run']} | {tot['killed']} | {tot['survived']} | "
                f"{tot['equivalent']} | {tot['not compiled']} | {tot['not reachable']} | {rate} |")
    text = ["# Mutation testing", "",
            "Kill rate: killed / (killed + survived - noted). Noted survivors are those of "
            "tests/mutate-notes.md: equivalent, or (its rows that begin \"Not equivalent\", "
            f"{tot['out of reach']} here) out of a test's reach.", ""] + rows
    for head, pick in (("Survivors", lambda r: not note_of(r, notes)),
                       ("Equivalent survivors", lambda r: note_of(r, notes))):
        surv = [r for r in results if r["result"] == "survived" and pick(r)]
        text += ["", f"## {head} ({len(surv)})"]
        for r in surv:
            diff = "".join(difflib.unified_diff([r["old"]], [r["new"]], f"a/{r['file']}", f"b/{r['file']}",
                                                n=0, lineterm="\n"))
            why = note_of(r, notes)
            text += ["", f"{r['file']}:{r['line']}: {r['what']}" + (f": {why}" if why else ""), "",
                     "```diff", diff.rstrip("\n"), "```"]
    unreachable = [r for r in results if r["result"] == "not reachable"]
    if unreachable:
        text += ["", "## Not reachable", ""]
        text += [f"- {r['file']}:{r['line']}: {r['what']} ({r['detail']})" for r in unreachable]
    path.write_text("\n".join(text) + "\n")
    return tot, rate


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("paths", nargs="*", default=["src"], help="files or folders to mutate (default src)")
    ap.add_argument("--count", type=int, default=300, help="mutants in all (default 300)")
    ap.add_argument("--least", type=int, default=4, help="mutants at least per file (default 4)")
    ap.add_argument("--seed", default="1")
    ap.add_argument("--exclude", action="append", default=[], help="leave out paths starting so")
    ap.add_argument("--work", default=str(ROOT / "build-mutate"), help="copy, builds and report")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=float, help="seconds for the suite (default 4 times the unmutated run)")
    ap.add_argument("--build-timeout", type=float, default=600)
    ap.add_argument("--wine", action="store_true", help="run Windows-only mutants under Wine")
    ap.add_argument("--windows-only", action="store_true", help="only the mutants Linux does not compile")
    ap.add_argument("--sanitize", action="store_true", help="run survivors against a sanitizer build too")
    ap.add_argument("--rerun", help="results.json of an earlier campaign: run its survivors again")
    ap.add_argument("--list", action="store_true", help="list the sample, run nothing")
    ap.add_argument("--name", default="report", help="the report's name: WORK/NAME.md and WORK/NAME.json")
    ap.add_argument("--report", help="a NAME.json of an earlier campaign: write its report again, run nothing")
    a = ap.parse_args()
    # Ctrl-C, kill -INT (even when started with it ignored) and kill end a
    # campaign through the finally clauses that put the copy back.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))

    files = []
    for p in a.paths:
        p = (ROOT / p).resolve()
        found = [p] if p.is_file() else sorted(q for q in p.rglob("*") if q.suffix in (".cpp", ".h"))
        files += [q for q in found if not any(str(q.relative_to(ROOT)).startswith(e) for e in a.exclude)]
    mutants, counts = sample(files, a.count, a.least, a.seed)
    if a.windows_only:
        mutants = [m for m in mutants if m["where"] == ["windows"]]
    # Again: the survivors of a campaign not noted as equivalent, their new
    # results taking the place of the old in its report.
    notes = load_notes()
    earlier = []
    if a.rerun:
        earlier = json.loads(Path(a.rerun).read_text())
        mutants = [r for r in earlier if r["result"] == "survived" and not note_of(r, notes)
                   or a.wine and r["result"] == "not reachable" and r["where"] == ["windows"]]
        if a.windows_only:
            mutants = [m for m in mutants if m["where"] == ["windows"]]
    work = Path(a.work).resolve()
    if a.report:
        results = json.loads(Path(a.report).read_text())
        _, rate = report(results, counts, work / f"{a.name}.md", notes)
        print(f"kill rate {rate}; report {work / (a.name + '.md')}")
        return
    if a.list:
        for m in mutants:
            print(f"{m['file']}:{m['line']}: {m['what']} [{','.join(m['where']) or 'nowhere'}]")
        print(f"{len(mutants)} mutants of {sum(counts.values())} in {len(counts)} files")
        return

    r = Runner(a)
    r.setup()
    results, t0 = list(earlier), time.time()
    out = work / f"{a.name}.md"
    try:
        campaign(r, mutants, results, counts, notes, work, a.name)
    finally:
        # No build is left holding a mutant's programs.
        for name in r.builds:
            r.build(name, 3600)
    tot, rate = report(results, counts, out, notes)
    print(f"{tot['run']} mutants: {tot['killed']} killed, {tot['survived']} survived "
          f"({tot['equivalent']} noted, {tot['out of reach']} of them out of reach), {tot['not compiled']} not compiled, "
          f"{tot['not reachable']} not reachable; kill rate {rate}; {time.time() - t0:.0f} s; report {out}")


def campaign(r, mutants, results, counts, notes, work, name):
    out = work / f"{name}.md"
    for i, m in enumerate(mutants, 1):
        t = time.time()
        res, detail = r.run(m)
        new = {**m, "result": res, "detail": detail}
        if m in results:
            results[results.index(m)] = new
        else:
            results.append(new)
        print(f"[{i}/{len(mutants)}] {m['file']}:{m['line']}: {m['what']}: {res}"
              f"{' (' + detail + ')' if detail else ''} {time.time() - t:.0f} s", flush=True)
        (work / f"{name}.json").write_text(json.dumps(results, indent=1))
        report(results, counts, out, notes)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(130)
