# What the saver does on a Wayland desktop, for the tests that run it
# there: its full-screen surfaces, their sizes, their outputs and their
# frames, read from its protocol log (WAYLAND_DEBUG), which every desktop
# gives, pictures or not. Source it after testlib.sh; it only defines
# functions.
#   saver_log    prints the log that counts: $TEST_TMP/saver.log, unless
#                the test defines it otherwise
#   FIXED_OUTPUTS the sizes of the desktop's outputs where they stay as they
#                were made (Mutter's, KWin's, weston's); empty: ask sway
#   SAVER_ROLE   what the saver's full-screen surfaces are: layer (the
#                default) or, where the compositor has no layer surfaces,
#                toplevel

saver_log() { cat "$TEST_TMP/saver.log"; }

# wayland_lines: libwayland's protocol log on standard input, each message
# as "-> object@id.request(...)" or "object@id.event(...)", without its
# time. libwayland 1.23 (Debian 13) also names the event queue before each
# message and writes object#id; those lines become as 1.21 (Debian 12)
# writes them.
wayland_lines() { sed -E 's/^\[[^]]*\] *//; s/^\{[^}]*\} *//; s/([A-Za-z0-9_])#([0-9]+)/\1@\2/g'; }

# matches PATTERN: a line of standard input matches PATTERN (grep's basic
# syntax). It reads to the end, as grep -q stops at the first match and
# leaves the writer of a long log to die of SIGPIPE, which under pipefail
# fails the whole pipeline whatever the match.
matches() { [ "$(grep -c -- "$1")" != 0 ]; }
FIXED_OUTPUTS=()
SAVER_ROLE=layer

# sway_views PID: the windows of PID that sway manages (its tree), one a
# line: shell (xdg_shell or xwayland), app id, name, full-screen mode, rect.
sway_views() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]):
        print(node.get("shell"), node.get("app_id"), node.get("name"), node.get("fullscreen_mode"), node["rect"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}

# outputs_json FIELD: FIELD (name, or size as WxH) of every active output of
# sway's, one a line, sorted.
outputs_json() {
    swaymsg -t get_outputs | python3 -c '
import json, sys
for output in json.load(sys.stdin):
    if output["active"]:
        mode = output["current_mode"]
        print(output["name"] if sys.argv[1] == "name" else "%dx%d" % (mode["width"], mode["height"]))' "$1" | sort
}

# active_outputs: the size of every output the desktop has now, WxH, one a
# line, sorted.
active_outputs() {
    if [ ${#FIXED_OUTPUTS[@]} -gt 0 ]; then printf '%s\n' "${FIXED_OUTPUTS[@]}" | sort; else outputs_json size; fi
}

# saver_surfaces: every full-screen surface the saver holds now (layer
# surfaces or xdg toplevels), one a line, sorted: its size as the
# compositor last configured it, the output it asked for ("none" if it
# named none) and how many frames it has handed over. Ids are reused once
# destroyed; a surface the compositor closed (its output went) counts until
# the saver destroys it.
saver_surfaces() {
    saver_log | wayland_lines | awk '
        function named(kind, text) { return match(text, kind "@[0-9]+") ? substr(text, RSTART, RLENGTH) : "none" }
        function made(role, surface, output) { size[role] = "unconfigured"; surface_of[role] = surface; output_of[role] = output }
        /^-> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ { wl_surface_of[named("xdg_surface", $0)] = named("wl_surface", $0); next }
        /^-> xdg_surface@[0-9]+\.get_toplevel\(/ { made(named("xdg_toplevel", $0), wl_surface_of[named("xdg_surface", $0)], "none"); next }
        /^-> zwlr_layer_shell_v1@[0-9]+\.get_layer_surface\(/ {
            made(named("zwlr_layer_surface_v1", $0), named("wl_surface", $0), named("wl_output", $0)); next }
        /^-> xdg_toplevel@[0-9]+\.set_fullscreen\(/ { output_of[named("xdg_toplevel", $0)] = named("wl_output", $0); next }
        /^(xdg_toplevel|zwlr_layer_surface_v1)@[0-9]+\.configure\(/ {
            # xdg_toplevel: (width, height, states); layer: (serial, width, height).
            split($0, part, /[(), ]+/); role = part[1]; sub(/\.configure$/, "", role)
            first = role ~ /^xdg/ ? 2 : 3
            if ((role in size) && part[first] > 0 && part[first + 1] > 0) size[role] = part[first] "x" part[first + 1]; next }
        /^-> wl_surface@[0-9]+\.commit\(\)/ { frames[named("wl_surface", $0)]++; next }
        /^-> (xdg_toplevel|zwlr_layer_surface_v1)@[0-9]+\.destroy\(\)/ { delete size[named("(xdg_toplevel|zwlr_layer_surface_v1)", $0)] }
        END { for (role in size) print size[role], output_of[role], frames[surface_of[role]] + 0 }' | sort
}

# covers_outputs: exactly one full-screen surface lies on each output, at
# its size, each asked for on an output of its own. Layer surfaces lie on
# the overlay layer, above panels and full-screen windows, and none is a
# window of sway's; toplevels are full screen. Waits for the compositor. A
# change ends with a check of the sea and then this again: a surface that
# comes late shows then.
covers_outputs() {
    local surfaces outputs
    one_each() { surfaces=$(saver_surfaces) && [ "$(cut -d' ' -f1 <<<"$surfaces" | sort)" = "$(active_outputs)" ]; }
    wait_until "$(scaled 20)" one_each ||
        fail "the saver's surfaces ($(saver_surfaces | tr '\n' ';')) are not one on each output ($(active_outputs | tr '\n' ' '))"
    outputs=$(cut -d' ' -f2 <<<"$surfaces" | grep -v '^none$' | sort -u | wc -l)
    [ "$outputs" = "$(wc -l <<<"$surfaces")" ] ||
        fail "the saver's surfaces are not asked for on an output each: $(tr '\n' ';' <<<"$surfaces")"
    if [ "$SAVER_ROLE" = layer ]; then
        ! saver_log | wayland_lines | matches 'get_toplevel(' || fail "the saver made toplevels, not layer surfaces"
        # Layer 3, the overlay.
        ! saver_log | wayland_lines | matches 'get_layer_surface(new id [^,]*, [^,]*, [^,]*, [0-2],' ||
            fail "the saver's surfaces are not on the overlay layer: $(saver_log | wayland_lines | grep -o 'get_layer_surface(.*' | head -n1)"
        [ -z "${SWAYSOCK:-}" ] || [ -z "$(sway_views "$saver")" ] ||
            fail "the saver has windows of sway's, not layer surfaces: $(sway_views "$saver")"
    fi
    echo "ok: one full-screen $SAVER_ROLE surface on each output: $(cut -d' ' -f1 <<<"$surfaces" | tr '\n' ' ')"
}

# surfaces_draw: each of the saver's surfaces hands over 10 more frames: a
# surface whose picture stands still hands over a few too, one for each
# change the compositor configures (focus, size) while the saver starts.
surfaces_draw() {
    local before now
    before=$(saver_surfaces)
    each_drew() {
        now=$(saver_surfaces)
        join -j 1 <(awk '{ print $2, $3 }' <<<"$before" | sort) <(awk '{ print $2, $3 }' <<<"$now" | sort) |
            awk '$3 < $2 + 10 { short = 1 } END { exit short || NR == 0 }'
    }
    wait_until "$(scaled 20)" each_drew ||
        fail "not every surface of the saver draws: before $(tr '\n' ';' <<<"$before") now $(tr '\n' ';' <<<"$now")"
    echo "ok: each surface draws: before $(tr '\n' ';' <<<"$before") now $(tr '\n' ';' <<<"$now")"
}

# drawn: how many pictures the saver has handed the compositor.
drawn() { saver_log | wayland_lines | grep -c 'wl_surface@[0-9]*\.commit()' || true; }

# more_drawn N: waits until the saver has handed the compositor N more
# pictures: where no picture can be had, what was sent to it before has
# then been handled.
more_drawn() {
    local target=$(($(drawn) + $1))
    drawn_to() { [ "$(drawn)" -ge "$1" ]; }
    wait_until "$(scaled 10)" drawn_to "$target"
}
