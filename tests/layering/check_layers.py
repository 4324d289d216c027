#!/usr/bin/env python3
"""The dependency rules of the source tree, checked.

    check_layers.py RULES ROOT

RULES is a Markdown file whose section between the lines
"<!-- layers begin -->" and "<!-- layers end -->" holds three lists:

    - `folder`: `other`, `another`        the folders `folder` may include from
    - `folder`: nothing
    - upward `files` -> `header`: why      an include against the order, named
    - host `path`: why                     where SDL and system calls may be
    - units `folder`, `folder`: why       folders whose modules may not
                                           depend on each other

A folder is a directory of ROOT holding sources; its subfolders are folders
of their own. Every file under a listed folder is checked:

  * each #include "x/y.h" or <x/y.h> that names a file of the tree (against
    ROOT, or for "y.h" beside the including file) names a file of the same
    folder, of a folder it may include from, or is a named upward include;
    an include with ".." in its path, or through a macro, is refused;
  * the allowed graph has no cycle; no header reaches itself through the
    includes; and in the "units" folders a source and its header are one
    module (a.cpp with a.h) and no module reaches itself through the
    includes of its files;
  * SDL and the operating system (system headers of POSIX, the environment,
    the file system, processes, threads and signals) appear only in the
    host paths.

Prints one line per fault and exits 1 if there is any, 0 otherwise.
"""

import fnmatch
import os
import re
import sys

SOURCE_EXT = (".cpp", ".h")

# System headers that reach the operating system or SDL.
HOST_HEADERS = re.compile(
    r"^(SDL.*|unistd\.h|sys/.*|dirent\.h|signal\.h|csignal|fcntl\.h|spawn\.h|fnmatch\.h|poll\.h|"
    r"pthread\.h|dlfcn\.h|termios\.h|pwd\.h|filesystem|thread|emscripten.*|"
    r"windows\.h|io\.h|direct\.h|process\.h|psapi\.h|sddl\.h|shlobj\.h|winsock2?\.h)$", re.I)
# Names and calls that reach the operating system or SDL, in code (comments
# and string literals taken out first). A name that a type precedes is a
# declaration of the program's own ("int read(char*, int)"), not a call.
HOST_NAMES = re.compile(r"\bSDL_\w*|\bstd::filesystem\b|\bstd::this_thread\b|\bstd::system\b")
HOST_CALLS = re.compile(
    r"(?<![\w.>])(?:::)?(?:getenv|setenv|unsetenv|putenv|popen|fork|execv\w*|execl\w*|chdir|readlink|"
    r"mkdtemp|mkstemp|mkostemp|access|stat|fstat|lstat|isatty|dup|dup2|pipe|pipe2|waitpid|kill|"
    r"sigaction|signal|getrusage|sleep|usleep|nanosleep|opendir|readdir|open|close|read|write|"
    r"posix_spawn\w*|"
    # The C library's own ways into the file system and the processes.
    r"remove|rename|system|tmpnam|tmpfile|mkdir|rmdir|unlink|getcwd|chmod|chown|link|symlink|"
    r"truncate|ftruncate|realpath|getpid|raise)\s*\(")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
# An #include whose name is not written out: a macro chooses the file.
MACRO_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include(?![\w<"])[ \t]*([^\s<"].*)$', re.M)


def read_rules(path):
    text = open(path, encoding="utf-8").read()
    m = re.search(r"<!-- layers begin -->(.*?)<!-- layers end -->", text, re.S)
    if not m:
        sys.exit(f"{path}: no section between <!-- layers begin --> and <!-- layers end -->")
    allowed, upward, host, unit_folders = {}, [], [], set()
    for line in m.group(1).splitlines():
        line = line.strip()
        if not line.startswith("- "):
            continue
        names = re.findall(r"`([^`]+)`", line)
        body = line[2:]
        if body.startswith("upward "):
            if len(names) < 2:
                sys.exit(f"{path}: upward edge needs `files` -> `header`: {line}")
            upward.append((names[0], names[1]))
        elif body.startswith("host "):
            host.append(names[0])
        elif body.startswith("units "):
            unit_folders.update(names)
        elif names:
            allowed[names[0]] = set() if "nothing" in body.split(":", 1)[-1] else set(names[1:])
    return allowed, upward, host, unit_folders


def strip_code(text):
    """The text with comments and string and character literals blanked."""
    out = re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                 lambda m: " " if not m.group(0).startswith("/*") else re.sub(r"[^\n]", " ", m.group(0)),
                 text, flags=re.S)
    return out


# Words after which a name and "(" are still a call.
CALL_KEYWORDS = {"return", "else", "case", "throw", "co_return", "not", "and", "or", "do"}


def declares(code, at):
    """Whether the name at this position is declared rather than called: a
    type name stands before it ("int read(char*, int)")."""
    m = re.search(r"(\w+)\s*$", code[:at])
    return bool(m) and m.group(1) not in CALL_KEYWORDS


def commas(code, paren):
    """How many commas separate the arguments of the call whose "(" stands
    at paren."""
    depth, count = 0, 0
    for ch in code[paren:]:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                break
        elif depth == 1 and ch == ",":
            count += 1
    return count


def is_host_call(code, m):
    """Whether the name and "(" at m call the system: not a declaration of
    the program's own, and not std::remove(first, last, value), the
    algorithm that shares the C library's name."""
    if declares(code, m.start()):
        return False
    if m.group(0).lstrip(":").startswith("remove"):
        return commas(code, m.end() - 1) == 0
    return True


def resolve(root, rel, kind, name):
    """The tree's file an include names, relative to ROOT, or None when it
    names none (a system or generated header)."""
    if kind == '"' and os.path.isfile(os.path.join(root, os.path.dirname(rel), name)) and \
            not os.path.isfile(os.path.join(root, name)):
        return os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, name)):
        return name
    return None


def folder_of(rel, folders):
    """The deepest listed folder holding the file, or its own directory."""
    d = os.path.dirname(rel)
    best = None
    for f in folders:
        if d == f and (best is None or len(f) > len(best)):
            best = f
    return best if best is not None else d


def cycles(graph):
    """The strongly connected parts of the graph with more than one node,
    each as a sorted list (Tarjan's algorithm)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(n):
        index[n] = low[n] = len(index)
        stack.append(n)
        on_stack.add(n)
        for m in sorted(graph.get(n, ())):
            if m not in index:
                visit(m)
                low[n] = min(low[n], low[m])
            elif m in on_stack:
                low[n] = min(low[n], index[m])
        if low[n] == index[n]:
            part = []
            while True:
                m = stack.pop()
                on_stack.discard(m)
                part.append(m)
                if m == n:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for n in sorted(graph):
        if n not in index:
            visit(n)
    return sorted(found)


def check(rules_path, root):
    allowed, upward, host, unit_folders = read_rules(rules_path)
    faults = []
    folders = set(allowed)
    for f, deps in allowed.items():
        for d in deps:
            if d not in folders:
                faults.append(f"rules: {f} may include from {d}, which is not a listed folder")
    for c in cycles(allowed):
        faults.append("rules: the allowed graph has a cycle through " + ", ".join(c))

    files = []
    for top in sorted({f.split("/")[0] for f in folders}):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_EXT):
                    files.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))

    units, headers = {}, {}
    for rel in files:
        folder = folder_of(rel, folders)
        if folder not in folders:
            faults.append(f"{rel}: its folder {folder} is not in the dependency graph")
            continue
        text = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read()
        is_host = any(rel == h or rel.startswith(h + "/") for h in host)
        unit = os.path.splitext(rel)[0]
        in_units = folder in unit_folders
        if in_units:
            units.setdefault(unit, set())
        if rel.endswith(".h"):
            headers.setdefault(rel, set())
        stripped = strip_code(text)
        for m in MACRO_INCLUDE.finditer(stripped):
            line = stripped.count("\n", 0, m.start()) + 1
            faults.append(f"{rel}:{line}: includes through the macro {m.group(1).strip()}")
        for m in INCLUDE.finditer(text):
            kind, written = m.group(1), m.group(2)
            shown = kind + written + (">" if kind == "<" else '"')
            line = text.count("\n", 0, m.start()) + 1
            if ".." in written.split("/"):
                faults.append(f"{rel}:{line}: includes {shown} through ..")
                continue
            name = resolve(root, rel, kind, written)
            if name is None:
                if not is_host and HOST_HEADERS.match(written):
                    faults.append(f"{rel}:{line}: {shown} outside the host")
                continue  # a system or generated header: not ours to place
            target = folder_of(name, folders)
            target_unit = os.path.splitext(name)[0]
            if in_units and target in unit_folders and target_unit != unit:
                units[unit].add(target_unit)
            if rel.endswith(".h") and name.endswith(".h"):
                headers[rel].add(name)
            if target == folder or target in allowed[folder]:
                continue
            if any(fnmatch.fnmatchcase(rel, src) and name == hdr for src, hdr in upward):
                continue
            faults.append(f'{rel}:{line}: includes "{name}", but {folder} may not include from {target}')
        if not is_host:
            code = INCLUDE.sub(lambda m: " " * len(m.group(0)), stripped)
            found = [m for m in HOST_NAMES.finditer(code)]
            found += [m for m in HOST_CALLS.finditer(code) if is_host_call(code, m)]
            for m in sorted(found, key=lambda m: m.start()):
                line = code.count("\n", 0, m.start()) + 1
                call = m.group(0).rstrip("( \t")
                faults.append(f"{rel}:{line}: {call} outside the host")

    for c in cycles(headers):
        faults.append("include cycle through " + ", ".join(c))
    for c in cycles(units):
        faults.append("modules that include each other: " + ", ".join(c))
    return faults


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    faults = check(sys.argv[1], sys.argv[2])
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
