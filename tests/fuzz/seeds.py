#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, made from the show's own data and from
small archives packed here with Debian's arj.
    seeds.py DATADIR OUTDIR
OUTDIR/<target>/ receives the seeds of each target (arj, decode, decode_f,
pcx, mesh)."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile


def pcx(w, h, rows, palette=True):
    """A 256-colour PCX file: rows are lists of pixel values."""
    head = bytearray(128)
    head[0:4] = bytes([10, 5, 1, 8])
    struct.pack_into("<hhhh", head, 4, 0, 0, w - 1, h - 1)
    head[65] = 1
    struct.pack_into("<h", head, 66, w + (w & 1))
    body = bytearray()
    for row in rows:
        x = 0
        while x < len(row):
            n = 1
            while x + n < len(row) and row[x + n] == row[x] and n < 63:
                n += 1
            if n > 1 or row[x] >= 0xC0:
                body += bytes([0xC0 | n, row[x]])
            else:
                body.append(row[x])
            x += n
    out = bytes(head) + bytes(body)
    if palette:
        out += bytes([12]) + bytes((k * 3 + c) & 0xFF for k in range(256) for c in range(3))
    return out


def members(path):
    """(method, origsize, compsize, data) of every member of an ARJ file."""
    b = open(path, "rb").read()
    at = b.find(b"\x60\xea")
    out, first = [], True
    while at >= 0 and at + 4 <= len(b):
        size = struct.unpack_from("<H", b, at + 2)[0]
        if size == 0:
            break
        h = b[at + 4:at + 4 + size]
        at += 4 + size + 4
        while True:
            ext = struct.unpack_from("<H", b, at)[0]
            at += 2
            if ext == 0:
                break
            at += ext + 4
        if first:
            first = False
            continue
        method = h[5]
        compsize, origsize = struct.unpack_from("<ii", h, 12)
        out.append((method, origsize, compsize, b[at:at + compsize]))
        at += compsize
    return out


def main():
    data, out = sys.argv[1], sys.argv[2]
    for t in ("arj", "decode", "decode_f", "pcx", "mesh"):
        os.makedirs(os.path.join(out, t), exist_ok=True)

    def put(target, name, content):
        with open(os.path.join(out, target, name), "wb") as f:
            f.write(content)

    def copy(target, name):
        src = os.path.join(data, name)
        if os.path.exists(src):
            shutil.copy(src, os.path.join(out, target, name))

    tiny_mesh = b"0 0 0\n1.5 0 0\n0 -2.25 1e1\n0 1 2\n"
    small = pcx(8, 4, [[1, 1, 1, 1, 1, 2, 3, 0xC5]] * 4)
    odd = pcx(17, 3, [[k * 13 & 0xFF for k in range(18)] for _ in range(3)])
    put("mesh", "tiny", tiny_mesh)
    put("mesh", "two", b"0 0 0 1 0 0 0 1 0 1 1 0\n0 1 2 1 3 2\n0 0 0 1 0 0 0 1 0\n0 1 2\n")
    put("pcx", "small.pcx", small)
    put("pcx", "odd.pcx", odd)
    put("pcx", "nopal.pcx", pcx(5, 2, [[7] * 5, [200] * 5], palette=False))
    for name in ("zorbel.%d" % n for n in range(1, 10)):
        copy("mesh", name)
    for name in ("font24.dat", "setup.pcx", "tex.pcx", "bump.pcx", "test1.pcx"):
        copy("pcx", name)

    # Small archives of every method, from short files that compress.
    with tempfile.TemporaryDirectory() as tmp:
        files = {"tiny.txt": tiny_mesh, "small.pcx": small, "odd.pcx": odd}
        z3 = os.path.join(data, "zorbel.3")
        if os.path.exists(z3):
            files["zorbel.3"] = open(z3, "rb").read()[:2000]
        for name, content in files.items():
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(content)
        archives = []
        for m in ("-m0", "-m1", "-m2", "-m3", "-m4", "-m1 -t1"):
            arc = os.path.join(tmp, "a%s.arj" % m.replace(" ", "").replace("-", ""))
            cmd = ["arj", "a", "-y", "-e"] + m.split() + [arc] + sorted(files)
            subprocess.run(cmd, cwd=tmp, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
            archives.append(arc)
        pak = os.path.join(data, "quillon.pak")
        if os.path.exists(pak):
            archives.append(pak)
        for arc in archives:
            base = os.path.basename(arc)
            if arc != pak:
                shutil.copy(arc, os.path.join(out, "arj", base))
            for k, (method, origsize, compsize, body) in enumerate(members(arc)):
                if method == 0:
                    continue
                target = "decode_f" if method == 4 else "decode"
                put(target, "%s.%d" % (base, k), struct.pack("<ii", origsize, compsize) + body)
    # The show's archive itself, cut to the reach of the fuzzing length: its
    # main header and first members.
    if os.path.exists(os.path.join(data, "quillon.pak")):
        put("arj", "quillon.pak.head", open(os.path.join(data, "quillon.pak"), "rb").read()[:65536])


if __name__ == "__main__":
    main()
