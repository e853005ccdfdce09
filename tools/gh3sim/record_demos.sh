#!/bin/sh
# Records the sample demos: each data/demos/NAME.demo into the data folder's
# "GH3 Demos" as NAME, played by gh3sim --record with its hero, room, seed,
# ticks and key script.
#   record_demos.sh GH3SIM DEMO_SOURCES TEST_HEROES DATA_DIR
set -eu
sim=$1 sources=$2 heroes=$3 data=$4
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/gravenhold3/GH3 Heroes" "$data/GH3 Demos"
field() { sed -n "s/^$1=//p" "$2"; }
for source in "$sources"/*.demo; do
    name=$(basename "$source" .demo)
    hero=$(field hero "$source")
    cp "$heroes/$hero" "$home/gravenhold3/GH3 Heroes/"
    rm -f "$data/GH3 Demos/$name"
    XDG_DATA_HOME=$home XDG_CONFIG_HOME=$home "$sim" --data "$data" --demos "$data/GH3 Demos" \
        --hero "$hero" --room "$(field room "$source")" --seed "$(field seed "$source")" \
        --ticks "$(field ticks "$source")" --keys "$(field keys "$source")" --record "$name" >/dev/null
    [ -f "$data/GH3 Demos/$name" ] || { echo "record_demos: $name was not saved" >&2; exit 1; }
done
