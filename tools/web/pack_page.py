#!/usr/bin/env python3
"""Readies a linked web build for hosting: writes its service worker (web/service-worker.js with
the build's version, a hash of the files, and the list of files it caches) and beside every file
of the page its precompressed copies FILE.gz (gzip -9) and FILE.br (brotli -q 11), which a host
serves to browsers that take them (tools/web/serve.py does).

    pack_page.py TEMPLATE BUILD_FOLDER
"""
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys

# What the page needs to start; the service worker caches exactly these.
PAGE = ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest", "icon.svg"]
WORKER = "service-worker.js"
COMPRESSORS = (
    (".gz", ["gzip", "-9", "-n", "-c"]),
    (".br", ["brotli", "-q", "11", "-c"]),
)


def write_worker(template, folder):
    digest = hashlib.sha256()
    for name in PAGE:
        with open(os.path.join(folder, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("'@VERSION@'", json.dumps(digest.hexdigest()[:16]), 1)
    text = text.replace("@FILES@", json.dumps(PAGE), 1)
    path = os.path.join(folder, WORKER)
    old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    if text != old:  # an unchanged build keeps its worker, and the browser sees no update
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def compress(source, suffix, command):
    partial = source + suffix + ".part"
    with open(source, "rb") as src, open(partial, "wb") as out:
        subprocess.run(command, stdin=src, stdout=out, check=True)
    os.replace(partial, source + suffix)


def main(template, folder):
    write_worker(template, folder)
    for _, command in COMPRESSORS:
        if not shutil.which(command[0]):
            sys.exit(f"{command[0]} is missing (scripts/install-web-deps.sh installs it)")
    # Only what changed since its copies were made; brotli's best takes seconds a file, side by side.
    jobs = []
    for name in PAGE + [WORKER]:
        source = os.path.join(folder, name)
        for suffix, command in COMPRESSORS:
            target = source + suffix
            if not os.path.exists(target) or os.path.getmtime(target) < os.path.getmtime(source):
                jobs.append((source, suffix, command))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, min(len(jobs), os.cpu_count() or 1))) as pool:
        for done in [pool.submit(compress, *job) for job in jobs]:
            done.result()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
