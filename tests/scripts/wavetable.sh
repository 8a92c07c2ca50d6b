# The octave tables in the fragment stage are the generator's output,
# unchanged: usage wavetable.sh SEALUME-WAVETABLE FRAGMENT.GLSL
set -euo pipefail
generator=$1
shader=$2
committed=$(sed -n '/^\/\/ Octave tables:/,/^\/\/ End of octave tables\./p' "$shader")
[ -n "$committed" ] || { echo "FAIL: no octave tables in $shader" >&2; exit 1; }
if ! diff -u <(printf '%s\n' "$committed") <("$generator"); then
    echo "FAIL: the octave tables in $shader differ from $generator's output; remake them" >&2
    exit 1
fi
echo "octave tables match the generator"
