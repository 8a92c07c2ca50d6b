#!/usr/bin/env bash
# The README's pictures are there, at the sizes tools/readme-images.sh makes
# them, and show the sea: the still, and the loop's first and last frames.
# usage: readme_images.sh SOURCE-DIR
source "$(dirname "$0")/testlib.sh"
source_dir=$1
readme=$source_dir/README.md
maker=$source_dir/tools/readme-images.sh

# size_made NAME: the size the maker gives its NAME_size.
size_made() {
    local size
    size=$(sed -n "s/^$1_size=//p" "$maker")
    [ -n "$size" ] || fail "$maker sets no $1_size"
    echo "$size"
}

# shown PATH: the README shows the picture at PATH, which exists.
shown() {
    grep -qF "]($1)" "$readme" || fail "the README shows no $1"
    [ -f "$source_dir/$1" ] || fail "the README shows $1, which does not exist"
}

still=docs/images/still.png
shown "$still"
size=$(identify -format '%wx%h' "$source_dir/$still")
[ "$size" = "$(size_made still)" ] || fail "$still is $size, not $(size_made still)"
shows_sea "$source_dir/$still" || fail "$still shows no sea: $(sea_figures)"
echo "ok: $still, $size, shows the sea"

loop=docs/images/loop.webp
shown "$loop"
# Whole frames: a WebP frame may hold only what changed since the one before.
convert "$source_dir/$loop" -coalesce -alpha off "$TEST_TMP/frame-%03d.png"
frames=("$TEST_TMP"/frame-*.png)
# The encoder merges frames that are alike: a sea that stands still is one.
[ "${#frames[@]}" -gt 1 ] || fail "$loop holds ${#frames[@]} frame: the sea does not move"
sizes=$(identify -format '%wx%h\n' "${frames[@]}" | sort -u | paste -sd ' ')
[ "$sizes" = "$(size_made loop)" ] || fail "$loop's frames are $sizes, not $(size_made loop)"
for frame in "${frames[0]}" "${frames[-1]}"; do
    shows_sea "$frame" || fail "$loop: $(basename "$frame") shows no sea: $(sea_figures)"
done
echo "ok: $loop, ${#frames[@]} frames of $(size_made loop), shows the sea moving"
echo PASS
