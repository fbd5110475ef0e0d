#!/usr/bin/env python3
"""Writes the release zip so that the same files always give the same bytes.

Usage: zip-release.py OUT.zip FOLDER_IN_ZIP EPOCH STAGE_DIR

Every file under STAGE_DIR goes into OUT.zip under FOLDER_IN_ZIP/, in byte order of the
names, stored (not compressed: a compressor's output may change between its versions),
dated EPOCH (the commit's time, UTC), with fixed attributes and no extra fields.
"""
import os
import sys
import time
import zipfile

DOS_EPOCH = (1980, 1, 1, 0, 0, 0)


def entry_date(epoch):
    date = time.gmtime(epoch)[:6]
    return max(date, DOS_EPOCH)


def staged_files(stage):
    names = []
    for folder, _, files in os.walk(stage):
        for name in files:
            path = os.path.join(folder, name)
            names.append(os.path.relpath(path, stage).replace(os.sep, "/"))
    return sorted(names, key=lambda n: n.encode("utf-8"))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    out, folder, epoch, stage = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    date = entry_date(epoch)
    with zipfile.ZipFile(out, "w", compression=zipfile.ZIP_STORED) as archive:
        for name in staged_files(stage):
            with open(os.path.join(stage, name), "rb") as f:
                data = f.read()
            info = zipfile.ZipInfo(f"{folder}/{name}", date_time=date)
            info.compress_type = zipfile.ZIP_STORED
            info.create_system = 3  # Unix, so that the modes below mean what they say
            mode = 0o755 if name.endswith(".exe") else 0o644
            info.external_attr = (0o100000 | mode) << 16
            archive.writestr(info, data)


if __name__ == "__main__":
    main()
