#!/bin/sh
# The game's start against resource folders a careless user or a damaged disk gives it: each
# case runs the real game headless for a few frames and checks its exit status and the line
# that names the folder or the file.
#   resource_folders.sh GAME RESOURCES
set -u
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
resources=$(cd "$2" && pwd)
# Beside the game, so that a hard link of it (whose own "resources" is missing) is possible.
work=$(mktemp -d "$(dirname "$game")/resource-folders.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
failures=0

# A copy of the bundle in which everything is a link but the folders named, whose files are
# links too: one of them can then be replaced without copying the 40 MB.
bundle_with() {
    dir=$work/$1
    shift
    mkdir -p "$dir"
    for entry in "$resources"/*; do ln -s "$entry" "$dir/"; done
    for sub in "$@"; do
        rm "$dir/$sub"
        mkdir "$dir/$sub"
        for file in "$resources/$sub"/*; do ln -s "$file" "$dir/$sub/"; done
    done
    echo "$dir"
}

# run NAME STATUS EXPECTED-LINE [VARIABLE-VALUE|--unset] [GAME]
run() {
    name=$1 status=$2 line=$3 value=$4 binary=${5:-$game}
    data=$work/data-$name
    mkdir -p "$data"
    if [ "$value" = --unset ]; then
        env -u KRULLEX4_RESOURCES XDG_DATA_HOME="$data" XDG_CACHE_HOME="$data" "$binary" --frames 30 \
            >"$work/$name.log" 2>&1
    else
        KRULLEX4_RESOURCES=$value XDG_DATA_HOME="$data" XDG_CACHE_HOME="$data" "$binary" --frames 30 \
            >"$work/$name.log" 2>&1
    fi
    got=$?
    ok=1
    [ "$got" -eq "$status" ] || ok=0
    if [ -n "$line" ]; then
        grep -qF -- "$line" "$work/$name.log" || ok=0
    else
        # A sound start names no folder and no unusable file.
        grep -qE "resource folder|cannot be used" "$work/$name.log" && ok=0
    fi
    if [ "$ok" -eq 1 ]; then
        echo "ok   $name (exit $got)"
    else
        echo "FAIL $name: exit $got (wanted $status), wanted the line: $line"
        sed 's/^/     | /' "$work/$name.log" | grep -v "ALSA lib\|AL lib" | tail -20
        failures=$((failures + 1))
    fi
}

plain=$work/plain-file
echo "not a folder" >"$plain"
mkdir -p "$work/no-bundle/Music"
cut=$(bundle_with cut GraphicsMedium)
rm "$cut/GraphicsMedium/Menu.pvr.gxz"
head -c 300 "$resources/GraphicsMedium/Menu.pvr.gxz" >"$cut/GraphicsMedium/Menu.pvr.gxz"
font=$(bundle_with font GraphicsCommon)
rm "$font/GraphicsCommon/VurivUdizEvudi.ttf"
: >"$font/GraphicsCommon/VurivUdizEvudi.ttf"

run default 0 "" "$resources"
run unset 0 "" --unset
# An empty value is taken as unset: the folder beside the game.
run empty-value 0 "" ""
run missing 1 "the resource folder \"$work/missing\" (from KRULLEX4_RESOURCES) does not exist" "$work/missing"
run plain-file 1 "the resource folder \"$plain\" (from KRULLEX4_RESOURCES) is not a folder" "$plain"
run no-bundle 1 "the resource folder \"$work/no-bundle\" (from KRULLEX4_RESOURCES) does not hold the game's resources" \
    "$work/no-bundle"
run cut-menu-sheet 0 "resource file $cut/GraphicsMedium/Menu.pvr.gxz cannot be used: it is not a compressed texture file, or its compressed data is damaged or cut short (300 bytes)" "$cut"
# Given relative to the working directory, as a user types it; the fonts are found there too.
cd "$work" || exit 1
run empty-font 0 "resource file $font/GraphicsCommon/VurivUdizEvudi.ttf cannot be used: FreeType cannot read it as a scalable font (empty)" font
cd - >/dev/null || exit 1
# Without the variable, the folder beside the game is the one named.
mkdir "$work/elsewhere"
if ln "$game" "$work/elsewhere/krullex4" 2>/dev/null; then
    run default-missing 1 "the resource folder \"$work/elsewhere/resources\" (KRULLEX4_RESOURCES is not set) does not exist" \
        --unset "$work/elsewhere/krullex4"
fi

# Each damaged file is said once, however often the menu asks for it, and the sheet that lost
# its frames with it.
once() {
    count=$(grep -cF -- "$2 cannot be used" "$work/$1.log")
    if [ "$count" -ne 1 ]; then
        echo "FAIL $1: $count lines say $2 cannot be used, wanted 1"
        failures=$((failures + 1))
    fi
}
once cut-menu-sheet "$cut/GraphicsMedium/Menu.pvr.gxz"
once cut-menu-sheet "$cut/GraphicsMedium/Menu.plist"
once empty-font "$font/GraphicsCommon/VurivUdizEvudi.ttf"

[ "$failures" -eq 0 ]
