#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

// An endless sea seen steeply from above, reflecting sky and sun. Every
// pixel is a pure function of gl_FragCoord and the uniforms.

// The octave tables below are made from these three, and the normal's also
// from NORMAL_EPSILON and HORIZONTAL_SCALE (tools/wavetable.cpp):
#define DRAG_MULT 0.048            // drift of the wave sample point per octave
#define ITERATIONS_RAYMARCH 13     // cheap wave field used to find the surface
#define ITERATIONS_NORMAL 48       // detailed wave field used for the normal
#define MARCH_LIMIT 318            // surface tests per ray at most
#define HIT_TOLERANCE 0.01         // arrived once this close above the surface
#define HORIZONTAL_SCALE 0.1       // world x and z to wave units
#define NORMAL_EPSILON 0.001       // world-space step of the finite differences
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
// terms from iTimeTerms, declared with the octave tables below.
uniform float iTime;
uniform float iWidth;
uniform float iHeight;

// The wave field is a weighted mean of octaves, each a directional wave that
// is sharp at the crest and broad in the trough, exp(sin(x) - 1), with x the
// sample position along the octave's direction times its frequency, shifted
// by the octave's time term T: its time factor times the time, which the
// program works out in double precision and reduces modulo 2 pi for every
// frame. (In single precision here that product would be millions of
// radians after a day, in steps of a quarter radian: noise.) Each octave
// drifts the sample point of the following ones a little along its own
// slope. Everything about an octave but the sample position and the time
// term is constant, so the octaves come from the tables below: direction P,
// frequency F, time term T (an element of iTimeTerms), drift vector D (unit
// direction times weight times DRAG_MULT) and weight W; the sum of the
// weights of all octaves used is a constant too.
#define LOG2_E 1.44269504          // exp(y) = exp2(y * LOG2_E)

// One octave: adds its wave to the mean and drifts the sample point along
// the wave's negated derivative, wave * cos(x). (One line each: GLSL 1.10
// has no line continuation.)
#define LAST_OCTAVE(P, F, T, W) x = dot(P, position) * F + T; wave = exp2(sin(x) * LOG2_E - LOG2_E); w += wave * W;
#define OCTAVE(P, F, T, D, W) LAST_OCTAVE(P, F, T, W) position -= D * (wave * cos(x));

// The normal needs the detailed field at its point and one step along -x and
// along +z, but only the differences of the three heights. heightSteps
// follows the point p and carries its two neighbours as their offsets from
// it, dX and dY (the x and the y components of the offsets, one neighbour in
// each lane). Within an octave the neighbours' phases lie a small shift a
// from the point's; the sine and cosine of the shifted phases follow from
// the point's by the addition theorems, with SA = sin a and CA = cos a - 1
// as polynomials in a that the tables supply per octave. The octave sums the
// weighted differences of the neighbours' waves from the point's, wd, and
// drifts the offsets by the differences of the drifts. One sine and one
// cosine per octave for all three points, and no small difference of large
// heights or positions is ever taken in single precision.
#define LAST_SHIFTED_OCTAVE(P, F, T, W, SA, CA) x = dot(P, p) * F + T; s = sin(x); c = cos(x); wave = exp2(s * LOG2_E - LOG2_E); a = (P.x * dX + P.y * dY) * F; a2 = a * a; sa = SA; ca = CA; dc = c * ca - s * sa; dw = exp2((s + (s * ca + c * sa)) * LOG2_E - LOG2_E) - wave; wd += dw * W;
#define SHIFTED_OCTAVE(P, F, T, D, W, SA, CA) LAST_SHIFTED_OCTAVE(P, F, T, W, SA, CA) p -= D * (wave * c); dc = dw * (c + dc) + wave * dc; dX -= D.x * dc; dY -= D.y * dc;

// Octave tables: the output of tools/wavetable.cpp (sealume-wavetable); remake, do not edit.
// OCTAVE(direction, frequency, time term, drift vector, weight); the last octave's drift is never used.
// SHIFTED_OCTAVE(direction, frequency, time term, drift vector, weight, sin a, cos a - 1).
uniform vec4 iTimeTerms[12];

float wavesRaymarch(vec2 position)
{
    float w = 0.0;
    float x;
    float wave;
    OCTAVE(vec2(0.0, 1.0), 6.0, iTimeTerms[0].x, vec2(0.0, 0.0480000004), 1.0)
    OCTAVE(vec2(-0.536572933, 0.843853951), 7.07999992, iTimeTerms[0].y, vec2(-0.0206044018, 0.0324039944), 0.800000012)
    OCTAVE(vec2(-0.905578375, 0.424179018), 8.35439968, iTimeTerms[0].z, vec2(-0.0278193709, 0.0130307805), 0.640000045)
    OCTAVE(vec2(-0.991778851, -0.127963692), 9.85819149, iTimeTerms[0].w, vec2(-0.0243739579, -0.00314483582), 0.512000024)
    OCTAVE(vec2(-0.768254638, -0.640144348), 11.6326656, iTimeTerms[1].x, vec2(-0.0151045015, -0.0125857508), 0.409600019)
    OCTAVE(vec2(-0.304810613, -0.952412963), 13.7265444, iTimeTerms[1].y, vec2(-0.00479425723, -0.0149801634), 0.327680022)
    OCTAVE(vec2(0.25382337, -0.967250586), 16.1973209, iTimeTerms[1].z, vec2(0.00319383759, -0.0121708307), 0.262144029)
    OCTAVE(vec2(0.733190298, -0.680023491), 19.1128387, iTimeTerms[1].w, vec2(0.00738053629, -0.006845342), 0.209715232)
    OCTAVE(vec2(0.983587742, -0.180430457), 22.5531483, iTimeTerms[2].x, vec2(0.00792089663, -0.00145301828), 0.167772189)
    OCTAVE(vec2(0.92681849, 0.37550959), 26.6127129, iTimeTerms[2].y, vec2(0.00597098377, 0.00241920259), 0.134217754)
    OCTAVE(vec2(0.580611169, 0.81418097), 31.4029999, iTimeTerms[2].z, vec2(0.00299244793, 0.0041962578), 0.107374206)
    OCTAVE(vec2(0.0530835874, 0.998590052), 37.0555382, iTimeTerms[2].w, vec2(0.000218872679, 0.00411735708), 0.0858993679)
    LAST_OCTAVE(vec2(-0.491021603, 0.871147394), 43.7255325, iTimeTerms[3].x, 0.0687194988)
    return w / 4.72512245;
}

vec2 heightSteps(vec2 p)
{
    vec2 dX = vec2(-0.000100000005, 0.0);
    vec2 dY = vec2(0.0, 0.000100000005);
    vec2 wd = vec2(0.0);
    float x;
    float s;
    float c;
    float wave;
    vec2 a;
    vec2 a2;
    vec2 sa;
    vec2 ca;
    vec2 dc;
    vec2 dw;
    SHIFTED_OCTAVE(vec2(0.0, 1.0), 6.0, iTimeTerms[0].x, vec2(0.0, 0.0480000004), 1.0, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(-0.536572933, 0.843853951), 7.07999992, iTimeTerms[0].y, vec2(-0.0206044018, 0.0324039944), 0.800000012, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(-0.905578375, 0.424179018), 8.35439968, iTimeTerms[0].z, vec2(-0.0278193709, 0.0130307805), 0.640000045, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(-0.991778851, -0.127963692), 9.85819149, iTimeTerms[0].w, vec2(-0.0243739579, -0.00314483582), 0.512000024, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(-0.768254638, -0.640144348), 11.6326656, iTimeTerms[1].x, vec2(-0.0151045015, -0.0125857508), 0.409600019, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(-0.304810613, -0.952412963), 13.7265444, iTimeTerms[1].y, vec2(-0.00479425723, -0.0149801634), 0.327680022, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(0.25382337, -0.967250586), 16.1973209, iTimeTerms[1].z, vec2(0.00319383759, -0.0121708307), 0.262144029, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(0.733190298, -0.680023491), 19.1128387, iTimeTerms[1].w, vec2(0.00738053629, -0.006845342), 0.209715232, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(0.983587742, -0.180430457), 22.5531483, iTimeTerms[2].x, vec2(0.00792089663, -0.00145301828), 0.167772189, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(0.92681849, 0.37550959), 26.6127129, iTimeTerms[2].y, vec2(0.00597098377, 0.00241920259), 0.134217754, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(0.580611169, 0.81418097), 31.4029999, iTimeTerms[2].z, vec2(0.00299244793, 0.0041962578), 0.107374206, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(0.0530835874, 0.998590052), 37.0555382, iTimeTerms[2].w, vec2(0.000218872679, 0.00411735708), 0.0858993679, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(-0.491021603, 0.871147394), 43.7255325, iTimeTerms[3].x, vec2(-0.00161965238, 0.00287351105), 0.0687194988, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(-0.881784618, 0.471652299), 51.5961266, iTimeTerms[3].y, vec2(-0.00232687849, 0.00124460959), 0.0549755991, a * (1.0 + a2 * -0.166666672), a2 * -0.5)
    SHIFTED_OCTAVE(vec2(-0.997173309, -0.0751360878), 60.8834267, iTimeTerms[3].z, vec2(-0.00210509589, -0.000158617026), 0.0439804792, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(-0.801152647, -0.598460078), 71.8424377, iTimeTerms[3].w, vec2(-0.00135302707, -0.00101070956), 0.0351843834, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(-0.354938358, -0.934889734), 84.7740707, iTimeTerms[4].x, vec2(-0.000479550246, -0.00126311113), 0.0281475075, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(0.202120364, -0.9793607), 100.033401, iTimeTerms[4].y, vec2(0.000218464687, -0.00105855602), 0.0225180071, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(0.696058512, -0.717985094), 118.039406, iTimeTerms[4].z, vec2(0.000601875887, -0.000620835635), 0.0180144068, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(0.97262305, -0.232388422), 139.286499, iTimeTerms[4].w, vec2(0.000672815193, -0.000160755459), 0.0144115258, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(0.94544518, 0.325781316), 164.358063, iTimeTerms[5].x, vec2(0.000523211842, 0.000180288247), 0.0115292212, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(0.623012185, 0.782212138), 193.942505, iTimeTerms[5].y, vec2(0.00027582128, 0.000346302608), 0.00922337733, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(0.106017485, 0.994364262), 228.852142, iTimeTerms[5].z, vec2(3.75490272e-05, 0.00035218164), 0.00737870205, a * (1.0 + a2 * -0.166666672), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(-0.444085658, 0.895984352), 270.045502, iTimeTerms[5].w, vec2(-0.000125828199, 0.000253870152), 0.00590296183, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(-0.855504394, 0.517795563), 318.653687, iTimeTerms[6].x, vec2(-0.000193920365, 0.000117370648), 0.00472236937, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(-0.999755859, -0.022096619), 376.011322, iTimeTerms[6].y, vec2(-0.000181294716, -4.00697854e-06), 0.00377789559, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(-0.831791461, -0.555088222), 443.693329, iTimeTerms[6].z, vec2(-0.000120669007, -8.0527323e-05), 0.00302231661, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(-0.404065222, -0.914730191), 523.558105, iTimeTerms[6].w, vec2(-4.689458e-05, -0.000106160805), 0.00241785333, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(0.149847403, -0.988709152), 617.798523, iTimeTerms[7].x, vec2(1.39126678e-05, -9.17972648e-05), 0.00193428271, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * 0.0416666679))
    SHIFTED_OCTAVE(vec2(0.656963885, -0.753922045), 729.002197, iTimeTerms[7].y, vec2(4.87969519e-05, -5.5998662e-05), 0.00154742622, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * (0.0416666679 + a2 * -0.00138888892)))
    SHIFTED_OCTAVE(vec2(0.95891571, -0.283691078), 860.222534, iTimeTerms[7].z, vec2(5.69798904e-05, -1.68572551e-05), 0.00123794097, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * (0.0416666679 + a2 * -0.00138888892)))
    SHIFTED_OCTAVE(vec2(0.961405814, 0.275134355), 1015.06256, iTimeTerms[7].w, vec2(4.57022834e-05, 1.3079044e-05), 0.000990352826, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * (0.0416666679 + a2 * -0.00138888892)))
    SHIFTED_OCTAVE(vec2(0.663656414, 0.748037517), 1197.7738, iTimeTerms[8].x, vec2(2.52385544e-05, 2.844753e-05), 0.000792282284, a * (1.0 + a2 * (-0.166666672 + a2 * 0.00833333377)), a2 * (-0.5 + a2 * (0.0416666679 + a2 * -0.00138888892)))
    SHIFTED_OCTAVE(vec2(0.158652425, 0.98733449), 1413.37305, iTimeTerms[8].y, vec2(4.82678479e-06, 3.00383126e-05), 0.000633825839, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * -0.000198412701))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * -0.00138888892)))
    SHIFTED_OCTAVE(vec2(-0.395897478, 0.918294728), 1667.78015, iTimeTerms[8].z, vec2(-9.63571438e-06, 2.23502957e-05), 0.000507060671, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * -0.000198412701))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * -0.00138888892)))
    SHIFTED_OCTAVE(vec2(-0.826811731, 0.562478781), 1967.98047, iTimeTerms[8].w, vec2(-1.60989584e-05, 1.09520979e-05), 0.000405648549, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * -0.000198412701))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * -0.00138888892)))
    SHIFTED_OCTAVE(vec2(-0.999519229, 0.0310051609), 2322.2168, iTimeTerms[9].x, vec2(-1.55694161e-05, 4.82964424e-07), 0.000324518856, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * -0.000198412701))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * 2.48015876e-05))))
    SHIFTED_OCTAVE(vec2(-0.860084772, -0.510151088), 2740.21582, iTimeTerms[9].y, vec2(-1.07179694e-05, -6.35726155e-06), 0.000259615103, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * -0.000198412701))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * 2.48015876e-05))))
    SHIFTED_OCTAVE(vec2(-0.452052683, -0.891991258), 3233.45459, iTimeTerms[9].z, vec2(-4.50661264e-06, -8.89245712e-06), 0.000207692079, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * 2.75573188e-06)))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * 2.48015876e-05))))
    SHIFTED_OCTAVE(vec2(0.0971519053, -0.995269537), 3815.47632, iTimeTerms[9].w, vec2(7.7482315e-07, -7.93765048e-06), 0.000166153666, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * 2.75573188e-06)))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * 2.48015876e-05))))
    SHIFTED_OCTAVE(vec2(0.616016686, -0.787733078), 4502.26172, iTimeTerms[10].x, vec2(3.93037226e-06, -5.02597504e-06), 0.000132922942, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * 2.75573188e-06)))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * (2.48015876e-05 + a2 * -2.755732e-07)))))
    SHIFTED_OCTAVE(vec2(0.942504406, -0.334193796), 5312.66846, iTimeTerms[10].y, vec2(4.81076995e-06, -1.70580574e-06), 0.000106338353, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * 2.75573188e-06)))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * (2.48015876e-05 + a2 * -2.755732e-07)))))
    SHIFTED_OCTAVE(vec2(0.97465539, 0.223711565), 6268.94873, iTimeTerms[10].z, vec2(3.97990107e-06, 9.1350222e-07), 8.50706856e-05, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * (2.75573188e-06 + a2 * -2.50521079e-08))))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * (2.48015876e-05 + a2 * -2.755732e-07)))))
    SHIFTED_OCTAVE(vec2(0.702429235, 0.711753607), 7397.35938, iTimeTerms[10].w, vec2(2.29463581e-06, 2.32509569e-06), 6.80565499e-05, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * (2.75573188e-06 + a2 * -2.50521079e-08))))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * (2.48015876e-05 + a2 * (-2.755732e-07 + a2 * 2.08767559e-09))))))
    SHIFTED_OCTAVE(vec2(0.210840002, 0.977520585), 8728.88379, iTimeTerms[11].x, vec2(5.51003268e-07, 2.55462464e-06), 5.44452414e-05, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * (2.75573188e-06 + a2 * (-2.50521079e-08 + a2 * 1.60590444e-10)))))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * (2.48015876e-05 + a2 * (-2.755732e-07 + a2 * 2.08767559e-09))))))
    SHIFTED_OCTAVE(vec2(-0.346592903, 0.93801564), 10300.082, iTimeTerms[11].y, vec2(-7.24620861e-07, 1.96110682e-06), 4.35561924e-05, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * (2.75573188e-06 + a2 * (-2.50521079e-08 + a2 * 1.60590444e-10)))))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * (2.48015876e-05 + a2 * (-2.755732e-07 + a2 * (2.08767559e-09 + a2 * -1.14707454e-11)))))))
    SHIFTED_OCTAVE(vec2(-0.795787573, 0.60557586), 12154.0967, iTimeTerms[11].z, vec2(-1.33100093e-06, 1.01286071e-06), 3.48449539e-05, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * (2.75573188e-06 + a2 * (-2.50521079e-08 + a2 * (1.60590444e-10 + a2 * -7.64716361e-13))))))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * (2.48015876e-05 + a2 * (-2.755732e-07 + a2 * (2.08767559e-09 + a2 * -1.14707454e-11)))))))
    LAST_SHIFTED_OCTAVE(vec2(-0.996464133, 0.0840195119), 14341.833, iTimeTerms[11].w, 2.78759635e-05, a * (1.0 + a2 * (-0.166666672 + a2 * (0.00833333377 + a2 * (-0.000198412701 + a2 * (2.75573188e-06 + a2 * (-2.50521079e-08 + a2 * (1.60590444e-10 + a2 * -7.64716361e-13))))))), a2 * (-0.5 + a2 * (0.0416666679 + a2 * (-0.00138888892 + a2 * (2.48015876e-05 + a2 * (-2.755732e-07 + a2 * (2.08767559e-09 + a2 * (-1.14707454e-11 + a2 * 4.77947726e-14))))))))
    return wd / 4.9998889;
}
// End of octave tables.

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
