#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

// An endless sea seen steeply from above, reflecting sky and sun. Every
// pixel is a pure function of gl_FragCoord and the uniforms.

// The octave constants (DRAG_MULT, ITERATIONS_RAYMARCH, ITERATIONS_NORMAL,
// HORIZONTAL_SCALE, NORMAL_EPSILON) come before this file, and the octave
// tables after it, both written by tools/wavetable.cpp from render/octaves.h.
#define MARCH_LIMIT 318            // surface tests per ray at most
#define HIT_TOLERANCE 0.01         // arrived once this close above the surface
#define NORMAL_FADE 0.01           // far water fades towards a calm mirror
#define FRESNEL_BASE 0.04          // reflectance of water seen head-on
#define SKY_GAIN 2.0               // folded into sky()
#define SKY_CUTOFF -0.01           // rays at or above this y see the sky itself
#define LENS_TERM 0.05             // spreads off-centre rays outwards
#define SUN_EXPONENT 528.0         // a small disc...
#define SUN_GAIN 110.0             // ...that is very bright
#define WATER_DEPTH 2.1            // thickness of the wave layer

#define iResolution vec2(iWidth, iHeight)

// iTime, the time itself, is not read here: the octaves take their time
// terms from iTimeTerms, declared with the octave tables.
uniform float iTime;
uniform float iWidth;
uniform float iHeight;

// The wave field is a weighted mean of octaves, each a directional wave that
// is sharp at the crest and broad in the trough, exp(sin(x) - 1), with x the
// sample position along the octave's direction times its frequency, shifted
// by the octave's time term T: its time factor times the time, reduced
// modulo 2 pi and counted in half turns, which the program works out for every frame (see
// WaterPass::timeTerms). Each octave drifts the sample point of the
// following ones a little along its own slope. Everything about an octave
// but the sample position and the time term is constant, so the octaves
// come from the tables: direction P, frequency F, time term T (an element of
// iTimeTerms), drift vector D (unit direction times weight times DRAG_MULT)
// and weight W; the sum of the weights of all octaves used is a constant too.

// The octaves are one long chain, each waiting for the one before, so what
// counts is the length of the chain of dependent operations, not their
// number: the polynomials below and the tables' exp d - 1 are in Estrin's
// form (pairs of terms, then pairs of pairs), whose chain grows as the
// logarithm of the number of terms. With these polynomials in place of exp2
// and of Horner's form, a frame costs a fifth less.

#define PI 3.14159265

// The octave's shape exp(s - 1) for s = sin x in [-1, 1]: a Chebyshev fit of
// degree 7, within 2e-7 of it in float arithmetic.
float waveShape(float s)
{
    float s2 = s * s;
    return ((0.367879361 + s * 0.367879421) + s2 * (0.18394205 + s * 0.0613134988))
        + (s2 * s2) * ((0.0153166745 + s * 0.00306437397) + s2 * (0.000529472949 + s * 7.50450417e-05));
}

// The octaves count their phase x in half turns (pi radians), so that its
// range reduction is one subtraction: x = k + r, k the nearest integer,
// |r| <= 1/2, with the sign (-1)^k = (1 - 2k) + 4m, m = floor(x / 2 + 1/4)
// taken beside it. The tables give the frequencies in half turns, and the
// program the time terms. This replaces a reduction by pi in two steps (k pi
// split in two parts) before the sine's fit.
// The wave exp(sin(pi x) - 1) and its slope exp(sin(pi x) - 1) cos(pi x)
// are then polynomials in r straight away, with no sine in between: with t
// = (-1)^k r, sin(pi x) = sin(pi t), cos(pi x) = (-1)^k cos(pi t), and each
// of the two splits into an even part and r times an odd part, four
// Chebyshev fits in y = r * r on [0, 1/4] (Estrin's form in y, y2 = y^2,
// y4 = y^4): the wave's of 7 terms, within 3.1e-7 of it in float
// arithmetic, the slope's of 6, within 1.3e-5. The slope only drifts the
// sample point and moves the next phase by at most a tenth of its error.
// With 5 terms each (4e-5 and 7e-5) the picture falls below the
// straightforward stage's agreement with the model; 7 and 6 keep it where
// 8 and 7 did.
// The chain of an octave is thus the reduction, y and three levels of the
// fits, against the sine's reduction and fit and then the wave's fit.
#define WAVE_EVEN(y, y2, y4) (((0.36787945 + y * 1.81540823) + y2 * (-4.47900391 + y * -1.48614264)) + y4 * ((19.0183735 + y * -30.4142647) + y2 * 18.4558468))
#define WAVE_ODD(y, y2, y4) (((1.15572715 + y * 9.45559223e-05) + y2 * (-7.5112915 + y * 12.4919434)) + y4 * ((0.25123176 + y * -24.4528694) + y2 * 24.9105892))
#define SLOPE_EVEN(y, y2, y4) (((0.367866963 + y * 0.00360802258) + y2 * (-12.1177731 + y * 30.6163902)) + y4 * (-20.7926407 + y * -8.78218555))
#define SLOPE_ODD(y, y2, y4) (((1.15572631 + y * -5.70295095) + y2 * (-2.83543468 + y * 48.3943214)) + y4 * (-96.6216125 + y * 70.1395035))
// sin(pi r) / r and cos(pi r) for the normal, which needs the sine and the
// cosine themselves: fits of 6 terms, within 2.6e-7 and 1.2e-7 of sin(pi r)
// and cos(pi r) in float arithmetic.
#define SINE_ODD(y, y2, y4) (((3.14159274 + y * -5.16771269) + y2 * (2.55016327 + y * -0.599252164)) + y4 * (0.0820503533 + y * -0.00702830404))
#define COSINE_EVEN(y, y2, y4) (((1.0 + y * -4.93480206) + y2 * (4.05870914 + y * -1.33521199)) + y4 * (0.234937072 + y * -0.0243959315))
#define HALF_TURNS(x) k = floor(x + 0.5); m = floor(x * 0.5 + 0.25); \
    r = x - k; s = (1.0 - 2.0 * k) + 4.0 * m; y = r * r; y2 = y * y; y4 = y2 * y2;

// One octave of the march, whose phase x is already known: adds its wave to
// the mean and drifts the sample point along the wave's negated derivative
// g = wave * cos. It also works out the phase of the next octave (direction
// P, frequency F, time term T): from the sample point before the drift, xn,
// less the drift's share, F dot(P, D) g, a constant times g. So the next
// octave waits for g alone, not for the drifted point and a dot product;
// the drifted point is first needed an octave later. That share is taken
// from the slope's two parts, each with the constant folded in, so the next
// phase is one step after the odd part rather than two. PHASE gives the
// first octave its phase; the last octave needs no slope.
#define PHASE(P, F, T) x = dot(P, position) * F + T;
#define OCTAVE(D, W, P, F, T) \
    HALF_TURNS(x) xn = dot(P, position) * F + T; \
    wave = WAVE_EVEN(y, y2, y4) + (s * r) * WAVE_ODD(y, y2, y4); w += wave * W; \
    ge = SLOPE_EVEN(y, y2, y4); go = SLOPE_ODD(y, y2, y4); g = s * ge + r * go; position -= D * g; \
    x = (xn - (F * dot(P, D)) * s * ge) - r * ((F * dot(P, D)) * go);
#define LAST_OCTAVE(W) HALF_TURNS(x) w += (WAVE_EVEN(y, y2, y4) + (s * r) * WAVE_ODD(y, y2, y4)) * W;

// The normal needs the detailed field at its point and one step along -x and
// along +z, but only the differences of the three heights. heightSteps
// follows the point p and carries its two neighbours as their offsets from
// it, dX and dY (the x and the y components of the offsets, one neighbour in
// each lane). Within an octave the neighbours' phases lie a small shift a
// from the point's; the sine and cosine of the shifted phases follow from
// the point's by the addition theorems, with SA = sin a and CA = cos a - 1
// as polynomials in a that the tables supply per octave. A neighbour's sine
// differs from the point's by d = s CA + c SA, so its wave is the point's
// times exp d, and the difference of the waves is the point's wave times
// EA = exp d - 1, a polynomial in d from the tables too. The octave sums the
// weighted differences of the neighbours' waves from the point's, wd, and
// drifts the offsets by the differences of the drifts. One sine and one
// cosine per octave for all three points, and no small difference of large
// heights or positions is ever taken in single precision.
// The shifts a, like the phase, are worked out for the next octave during
// the one before: the offsets' drift changes them by the same constant
// F dot(P, D) times the drift's factor dc.
// The point's phase x is counted in half turns as in the march, and its
// sine and cosine are fits of the reduced phase (SINE_ODD, COSINE_EVEN,
// beside the march's), which shortens the point's chain by the second step
// of the reduction and the sign; the shifts a stay in radians, F * PI.
#define SHIFTED_PHASE(P, F, T) x = dot(P, p) * F + T; a = (P.x * dX + P.y * dY) * (F * PI);
#define LAST_SHIFTED_OCTAVE(W, SA, CA, EA) \
    HALF_TURNS(x) sine = (s * r) * SINE_ODD(y, y2, y4); cosine = s * COSINE_EVEN(y, y2, y4); \
    wave = waveShape(sine); a2 = a * a; sa = SA; ca = CA; dc = cosine * ca - sine * sa; \
    d = sine * ca + cosine * sa; d2 = d * d; d4 = d2 * d2; d8 = d4 * d4; \
    dw = wave * (EA); wd += dw * W;
#define SHIFTED_OCTAVE(D, W, SA, CA, EA, P, F, T) \
    xn = dot(P, p) * F + T; an = (P.x * dX + P.y * dY) * (F * PI); \
    LAST_SHIFTED_OCTAVE(W, SA, CA, EA) \
    g = wave * cosine; p -= D * g; \
    dc = dw * (cosine + dc) + wave * dc; dX -= D.x * dc; dY -= D.y * dc; \
    x = xn - (F * dot(P, D)) * g; a = an - (F * PI * dot(P, D)) * dc;

// The octave tables: these two functions are written by tools/wavetable.cpp
// (sealume-wavetable), and the build appends them to this file.
float wavesRaymarch(vec2 position);
vec2 heightSteps(vec2 p);

// Steps along the ray by its height above the surface sample: long strides
// high up, short ones close in. Returns the distance from the camera to the
// hit, or -1.0 when the march gives up.
float raymarchwater(vec3 camera, vec3 start, vec3 end, float depth)
{
    vec3 pos = start;
    vec3 dir = normalize(end - start);
    for (int i = 0; i < MARCH_LIMIT; i++) {
        float h = wavesRaymarch(pos.xz * HORIZONTAL_SCALE) * depth - depth;
        if (h + HIT_TOLERANCE > pos.y)
            return distance(pos, camera);
        pos += dir * (pos.y - h);
    }
    return -1.0;
}

// The surface normal from finite differences of the detailed field, one step
// e along -x and along +z: normalize(Hx - H, e, H - Hz). The tables of
// heightSteps are made for the step NORMAL_EPSILON.
vec3 normal(vec2 pos, float e, float depth)
{
    vec2 steps = heightSteps(pos * HORIZONTAL_SCALE) * depth;  // (Hx - H, Hz - H)
    return normalize(vec3(steps.x, e, -steps.y));
}

// Columns are the rows of the right-handed rotation by +angle, so this
// rotates by -angle about the axis.
mat3 rotmat(vec3 axis, float angle)
{
    axis = normalize(axis);
    float s = sin(angle);
    float c = cos(angle);
    float oc = 1.0 - c;
    return mat3(oc * axis.x * axis.x + c, oc * axis.x * axis.y - axis.z * s, oc * axis.z * axis.x + axis.y * s,
                oc * axis.x * axis.y + axis.z * s, oc * axis.y * axis.y + c, oc * axis.y * axis.z - axis.x * s,
                oc * axis.z * axis.x - axis.y * s, oc * axis.y * axis.z + axis.x * s, oc * axis.z * axis.z + c);
}

vec3 getRay(vec2 uv)
{
    uv = (uv * 2.0 - 1.0) * vec2(iResolution.x / iResolution.y, 1.0);
    vec3 proj = normalize(vec3(uv.x, uv.y, 1.0) + vec3(uv.x, uv.y, -1.0) * dot(uv, uv) * LENS_TERM);
    return rotmat(vec3(0.0, -1.0, 0.0), -3.0) * rotmat(vec3(1.0, 0.0, 0.0), -1.5) * proj;
}

float intersectPlane(vec3 origin, vec3 direction, vec3 point, vec3 normal)
{
    return clamp(dot(point - origin, normal) / dot(direction, normal), -1.0, 9991999.0);
}

// The sun stands still, so everything in the atmosphere that depends on the
// sun alone is the same for every pixel; the compiler folds these.
#define SUN_DIR vec3(0.577350269)  // normalize(vec3(1.0))
#define SKY_TINT vec3(5.5, 13.0, 22.4)
#define SUN_TRICK (1.0 / (SUN_DIR.y * 11.0 + 1.0))
#define SUN_COLOR mix(vec3(1.0), max(vec3(0.0), vec3(1.0) - SKY_TINT / 22.4), SUN_TRICK)
#define BLUE_SKY (SKY_TINT / 22.4 * SUN_COLOR)
#define SUN_HEIGHT_TERM (-6.0 * SUN_DIR.y * SUN_DIR.y)

// The sky seen along raydir (need not be of unit length), already with the
// sky gain: the atmosphere's 0.5 and SKY_GAIN's 2.0 cancel.
vec3 sky(vec3 raydir)
{
    float special_trick = 1.0 / (raydir.y + 0.1);
    float sundot = dot(SUN_DIR, raydir);
    float raysundt = sundot * sundot;
    float sundt = max(0.0, sundot);
    sundt *= sundt;
    sundt *= sundt;
    sundt *= sundt;
    float mymie = sundt * special_trick * 0.2;
    vec3 bluesky2 = max(vec3(0.0), BLUE_SKY - SKY_TINT * 0.002 * (special_trick + SUN_HEIGHT_TERM));
    bluesky2 *= special_trick * (0.24 + raysundt * 0.24);
    float fromBelow = 1.0 - raydir.y;
    return bluesky2 * (1.0 + fromBelow * fromBelow * fromBelow) + mymie * SUN_COLOR;
}

float sun(vec3 ray)
{
    return pow(max(0.0, dot(ray, SUN_DIR)), SUN_EXPONENT) * SUN_GAIN;
}

// ACES filmic fit, then display gamma.
vec3 aces_tonemap(vec3 color)
{
    mat3 m1 = mat3(0.59719, 0.07600, 0.02840,
                   0.35458, 0.90834, 0.13383,
                   0.04823, 0.01566, 0.83777);
    mat3 m2 = mat3(1.60475, -0.10208, -0.00327,
                   -0.53108, 1.10813, -0.07276,
                   -0.07367, -0.00605, 1.07602);
    vec3 v = m1 * color;
    vec3 a = v * (v + 0.0245786) - 0.000090537;
    vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return pow(clamp(m2 * (a / b), 0.0, 1.0), vec3(1.0 / 2.2));
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec3 ray = getRay(uv);

    if (ray.y >= SKY_CUTOFF) {
        vec3 C = sky(ray) + sun(ray);
        gl_FragColor = vec4(aces_tonemap(C), 1.0);
        return;
    }

    vec3 orig = vec3(0.0, 2.0, 0.0);
    vec3 wceil = vec3(0.0, 0.0, 0.0);
    vec3 wfloor = vec3(0.0, -WATER_DEPTH, 0.0);
    vec3 up = vec3(0.0, 1.0, 0.0);

    float hihit = intersectPlane(orig, ray, wceil, up);
    float lohit = intersectPlane(orig, ray, wfloor, up);
    vec3 hipos = orig + ray * hihit;
    vec3 lopos = orig + ray * lohit;
    float dist = raymarchwater(orig, hipos, lopos, WATER_DEPTH);
    vec3 pos = orig + ray * dist;

    vec3 N = normal(pos.xz, NORMAL_EPSILON, WATER_DEPTH);
    N = mix(up, N, 1.0 / (dist * dist * NORMAL_FADE + 1.0));
    vec3 R = reflect(ray, N);
    float grazing = 1.0 - max(0.0, dot(-N, ray));
    float grazing2 = grazing * grazing;
    float fresnel = FRESNEL_BASE + (1.0 - FRESNEL_BASE) * (grazing2 * grazing2 * grazing);

    vec3 C = fresnel * (sky(R) + sun(R));
    gl_FragColor = vec4(aces_tonemap(C), 1.0);
}
