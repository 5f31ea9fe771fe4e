#!/bin/sh
# The real game started with its data, state, cache and home folders all on one full disk: it
# must start, play its frames and say that progress cannot be saved, not die in the GL driver
# (whose shader cache is a file mapped into memory on that disk).
#   full_disk_start.sh GAME
# The disk is a small tmpfs in a mount namespace of the test's own; without the right to make
# one, the test is skipped (77).
set -u
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if [ "${KX_FULL_DISK_INSIDE:-}" != 1 ]; then
    unshare -m --propagation private true 2>/dev/null || { echo "no mount namespace here"; exit 77; }
    exec env KX_FULL_DISK_INSIDE=1 unshare -m --propagation private sh "$0" "$@"
fi
disk=$(mktemp -d /tmp/full-disk-start.XXXXXX) || exit 1
log=$disk.log
trap 'umount -l "$disk" 2>/dev/null; rm -rf "$disk" "$log"' EXIT
mount -t tmpfs -o size=4m tmpfs "$disk" || { echo "no tmpfs can be mounted here"; exit 77; }
mkdir -p "$disk/home" "$disk/data" "$disk/state" "$disk/cache"
# Every block taken, to the last byte.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
head -c 4096 /dev/zero >>"$disk/filler" 2>/dev/null
cd "$disk/home"
HOME=$disk/home XDG_DATA_HOME=$disk/data XDG_STATE_HOME=$disk/state XDG_CACHE_HOME=$disk/cache \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --frames 120 >"$log" 2>&1
status=$?
failures=0
expect() {
    grep -qF -- "$1" "$log" || { echo "FAIL: no line with: $1"; failures=$((failures + 1)); }
}
[ "$status" -eq 0 ] || { echo "FAIL: the game ended with $status"; failures=$((failures + 1)); }
expect "the cache is off for this run"
expect "this session's changes are only in memory"
if [ "$failures" -ne 0 ]; then
    grep -v "^ALSA lib\|^AL lib" "$log" | tail -30 | sed 's/^/     | /'
    exit 1
fi
echo "ok: the game starts on a full disk, plays 120 frames and says its progress is not saved"
