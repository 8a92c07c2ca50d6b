// Reference fragment stage for the shader equivalence test and the benchmark:
// the water written out the straightforward way, with every octave's
// direction, frequency, speed and weight computed in the loop. The product
// shader (shaders/fragment.glsl) must draw the same picture from its
// precomputed tables; keep this file as it is.
#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

// An endless sea seen steeply from above, reflecting sky and sun. Every
// pixel is a pure function of gl_FragCoord and the three uniforms.

#define DRAG_MULT 0.048            // drift of the wave sample point per octave
#define ITERATIONS_RAYMARCH 13     // cheap wave field used to find the surface
#define ITERATIONS_NORMAL 48       // detailed wave field used for the normal
#define MARCH_LIMIT 318            // surface tests per ray at most
#define HIT_TOLERANCE 0.01         // arrived once this close above the surface
#define HORIZONTAL_SCALE 0.1       // world x and z to wave units
#define NORMAL_EPSILON 0.001       // world-space step of the finite differences
#define NORMAL_FADE 0.01           // far water fades towards a calm mirror
#define FRESNEL_BASE 0.04          // reflectance of water seen head-on
#define SKY_GAIN 2.0
#define SKY_CUTOFF -0.01           // rays at or above this y see the sky itself
#define LENS_TERM 0.05             // spreads off-centre rays outwards
#define SUN_EXPONENT 528.0         // a small disc...
#define SUN_GAIN 110.0             // ...that is very bright
#define WATER_DEPTH 2.1            // thickness of the wave layer

#define iResolution vec2(iWidth, iHeight)

uniform float iTime;
uniform float iWidth;
uniform float iHeight;

// One directional wave, sharp at the crest and broad in the trough:
// (value, negated derivative along the direction).
vec2 wavedx(vec2 position, vec2 direction, float speed, float frequency, float timeshift)
{
    float x = dot(direction, position) * frequency + timeshift * speed;
    float wave = exp(sin(x) - 1.0);
    float dx = wave * cos(x);
    return vec2(wave, -dx);
}

// Weighted mean of the octaves; each octave drifts the sample point of the
// following ones a little along its own slope.
float getwaves(vec2 position, int iterations)
{
    float iter = 0.0;
    float phase = 6.0;
    float speed = 2.0;
    float weight = 1.0;
    float w = 0.0;
    float ws = 0.0;
    for (int i = 0; i < iterations; i++) {
        vec2 p = vec2(sin(iter), cos(iter));
        vec2 res = wavedx(position, p, speed, phase, iTime);
        position += normalize(p) * res.y * weight * DRAG_MULT;
        w += res.x * weight;
        iter += 12.0;
        ws += weight;
        weight = mix(weight, 0.0, 0.2);
        phase *= 1.18;
        speed *= 1.07;
    }
    return w / ws;
}

// Steps along the ray by its height above the surface sample: long strides
// high up, short ones close in. Returns the distance from the camera to the
// hit, or -1.0 when the march gives up.
float raymarchwater(vec3 camera, vec3 start, vec3 end, float depth)
{
    vec3 pos = start;
    vec3 dir = normalize(end - start);
    for (int i = 0; i < MARCH_LIMIT; i++) {
        float h = getwaves(pos.xz * HORIZONTAL_SCALE, ITERATIONS_RAYMARCH) * depth - depth;
        if (h + HIT_TOLERANCE > pos.y)
            return distance(pos, camera);
        pos += dir * (pos.y - h);
    }
    return -1.0;
}

// Finite differences on the detailed field; only height differences matter,
// so the heights carry no depth offset.
vec3 normal(vec2 pos, float e, float depth)
{
    vec2 ex = vec2(e, 0.0);
    float H = getwaves(pos * HORIZONTAL_SCALE, ITERATIONS_NORMAL) * depth;
    vec3 a = vec3(pos.x, H, pos.y);
    float Hx = getwaves(pos * HORIZONTAL_SCALE - ex * HORIZONTAL_SCALE, ITERATIONS_NORMAL) * depth;
    float Hz = getwaves(pos * HORIZONTAL_SCALE + ex.yx * HORIZONTAL_SCALE, ITERATIONS_NORMAL) * depth;
    return normalize(cross(normalize(a - vec3(pos.x - e, Hx, pos.y)),
                           normalize(a - vec3(pos.x, Hz, pos.y + e))));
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

vec3 extra_cheap_atmosphere(vec3 raydir, vec3 sundir)
{
    sundir.y = max(sundir.y, -0.07);
    float special_trick = 1.0 / (raydir.y * 1.0 + 0.1);
    float special_trick2 = 1.0 / (sundir.y * 11.0 + 1.0);
    float raysundt = pow(abs(dot(sundir, raydir)), 2.0);
    float sundt = pow(max(0.0, dot(sundir, raydir)), 8.0);
    float mymie = sundt * special_trick * 0.2;
    vec3 suncolor = mix(vec3(1.0), max(vec3(0.0), vec3(1.0) - vec3(5.5, 13.0, 22.4) / 22.4), special_trick2);
    vec3 bluesky = vec3(5.5, 13.0, 22.4) / 22.4 * suncolor;
    vec3 bluesky2 = max(vec3(0.0), bluesky - vec3(5.5, 13.0, 22.4) * 0.002 * (special_trick + -6.0 * sundir.y * sundir.y));
    bluesky2 *= special_trick * (0.24 + raysundt * 0.24);
    return bluesky2 * (1.0 + 1.0 * pow(1.0 - raydir.y, 3.0)) + mymie * suncolor;
}

vec3 getatm(vec3 ray)
{
    return extra_cheap_atmosphere(ray, normalize(vec3(1.0))) * 0.5;
}

float sun(vec3 ray)
{
    return pow(max(0.0, dot(ray, normalize(vec3(1.0)))), SUN_EXPONENT) * SUN_GAIN;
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
        vec3 C = getatm(ray) * SKY_GAIN + sun(ray);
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
    float fresnel = FRESNEL_BASE + (1.0 - FRESNEL_BASE) * pow(1.0 - max(0.0, dot(-N, ray)), 5.0);

    vec3 C = fresnel * getatm(R) * SKY_GAIN + fresnel * sun(R);
    gl_FragColor = vec4(aces_tonemap(C), 1.0);
}
