// Writes the two generated parts of the fragment stage from render/octaves.h:
// with --constants the octave constants under their stage names, which the
// build puts before the hand-written stage (shaders/fragment.glsl), and
// otherwise the octave tables, which it appends. Every value of the tables is
// computed in single precision the way the straightforward loop computes it,
// octave after octave (the names are those of render/octaves.h):
//
//   iter += angleStep; phase *= frequencyGrowth; ws += weight;
//   weight = mix(weight, 0.0, weightFade), that is weight * (1.0 - weightFade) + 0.0 * weightFade
//
// so the shader gets the loop's own values, some of them folded:
//   direction         (sin iter, cos iter)
//   frequency         phase / pi, for phases counted in half turns
//   time term         the octave's element of the uniform iTimeTerms
//   drift vector      normalize(sin iter, cos iter) * weight * DRAG_MULT
//   weight            weight
// and the function divides by ws, the sum of the weights of all octaves used.
// Two functions take them: wavesRaymarch, the march's field, and
// heightSteps, which takes the normal's finite differences of the detailed
// field in one pass (printNormalFunction below), with each octave's sin and
// cos polynomials for the shift of the neighbours' phases and its exp
// polynomial for the ratio of their waves to the point's.
//
// The time terms are not constants (see WaterPass::timeTerms): the tables
// name the uniform element that carries each, in the packing that WaterPass
// fills, and declare the uniform with the size WaterPass sets.
//
// Direction and frequency stay apart: the sample position along the
// direction, times the frequency, reaches 10^4 radians in the last octaves,
// and folding the two moves its rounding enough to flip a few more of the
// ill-conditioned pixels than the other folds do; so does dividing each
// weight by ws instead of the sum.
//
// Direction: sinf and cosf of the float angle. GLSL leaves the accuracy of
// sin and cos to the implementation; Mesa's llvmpipe differs from glibc by
// one unit in the last place for about a fifth of these angles, and its
// compiler folds sin and cos of constants with the host's libm wherever it
// unrolls the loop. We take the correctly rounded values, the ones that do
// not depend on the GPU. The normalisation is done in float too: with
// |(sin, cos)| within an ulp of 1 it moves each component by an ulp at most.
//
// usage: sealume-wavetable [--constants] [FILE]   (standard output without FILE)

#include "render/octaves.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shortest-safe GLSL 1.10 float literal: nine significant digits round-trip
// any float, and a literal without '.' or exponent would be an int, which
// GLSL 1.10 does not convert.
std::string literal(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    if (std::strtof(text, nullptr) != value) {
        std::fprintf(stderr, "sealume-wavetable: %s does not round-trip\n", text);
        std::exit(1);
    }
    std::string result(text);
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

// The shortest literal that gives value back, for the constants, which are
// written as people write them.
std::string shortLiteral(float value)
{
    char text[64];
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value || digits == 9)
            break;
    }
    const std::string result(text);
    return result.find_first_of(".e") == std::string::npos ? result + ".0" : result;
}

std::string vec2(float x, float y) { return "vec2(" + literal(x) + ", " + literal(y) + ")"; }

// The uniform element that carries octave k's time term.
std::string timeTerm(int k)
{
    return std::string(Octaves::timeTermsUniform) + "[" + std::to_string(k / 4) + "]." + "xyzw"[k % 4];
}

// One octave's constants, as the straightforward loop has them when it
// reaches that octave.
struct Octave
{
    float sine;       // sin iter
    float cosine;     // cos iter
    float frequency;  // phase
    float weight;
    std::string drift;  // the drift vector's literal
};

// The octaves of a field of `count` octaves, and the sum of their weights.
std::vector<Octave> octaves(int count, float *weightSum)
{
    std::vector<Octave> result;
    *weightSum = 0.0f;
    float iter = Octaves::firstAngle;
    float phase = Octaves::firstFrequency;
    float weight = Octaves::firstWeight;
    for (int k = 0; k < count; ++k) {
        const float s = std::sin(iter);
        const float c = std::cos(iter);
        const float inverseLength = 1.0f / std::sqrt(s * s + c * c);
        const float drift = weight * Octaves::dragMult;
        result.push_back({ s, c, phase, weight, vec2(s * inverseLength * drift, c * inverseLength * drift) });
        *weightSum += weight;
        iter += Octaves::angleStep;
        weight *= 1.0f - Octaves::weightFade;
        phase *= Octaves::frequencyGrowth;
    }
    return result;
}

// The direction, frequency and time term of an octave, as the arguments of
// PHASE and of the octave before it. The stage counts the phases in half
// turns, so the frequencies are divided by pi here, in double precision from
// the loop's float frequency; WaterPass gives the time terms in half turns
// too.
std::string phaseArguments(const Octave &o, int k)
{
    const double pi = 3.14159265358979323846;
    return vec2(o.sine, o.cosine) + ", " + literal(float(double(o.frequency) / pi)) + ", " + timeTerm(k);
}

void printFunction(std::FILE *out, const char *name, int count)
{
    float weightSum;
    const std::vector<Octave> table = octaves(count, &weightSum);
    std::fprintf(out, "float %s(vec2 position)\n{\n    float w = 0.0;\n    float x;\n    float xn;\n    float g;\n"
                      "    float wave;\n    float k;\n    float m;\n    float r;\n    float s;\n    float y;\n"
                      "    float y2;\n    float y4;\n    float ge;\n    float go;\n", name);
    std::fprintf(out, "    PHASE(%s)\n", phaseArguments(table.front(), 0).c_str());
    for (int k = 0; k < count; ++k) {
        const Octave &o = table[std::size_t(k)];
        const std::string mean = literal(o.weight);
        if (k + 1 < count)
            std::fprintf(out, "    OCTAVE(%s, %s, %s)\n", o.drift.c_str(), mean.c_str(),
                         phaseArguments(table[std::size_t(k) + 1], k + 1).c_str());
        else
            std::fprintf(out, "    LAST_OCTAVE(%s)\n", mean.c_str());
    }
    std::fprintf(out, "    return w / %s;\n}\n", literal(weightSum).c_str());
}

// The normal's finite differences. Rather than evaluate the detailed field
// three times, at the point and one step along -x and along +z, the function
// follows the point and carries the two neighbours as their offsets from it:
// in every octave the neighbours' phases differ from the point's by a small
// shift a (below 0.001 radians in the first octaves, about 1.4 in the last),
// so their sine and cosine follow from the point's by the addition theorems,
// with sin a and cos a - 1 as Taylor polynomials in a. Their waves are the
// point's times exp d, d the difference of their sines from the point's,
// which is at most a in size. It sums the differences of the waves, the
// point's wave times exp d - 1 (a Taylor polynomial in d), not the waves,
// and drifts the offsets by the differences of the drifts: the small
// differences are never taken of large heights or positions in single
// precision, as three whole evaluations take them.
//
// Each polynomial is cut where its first dropped term, at twice the octave's
// undrifted shift (frequency times the step), falls below a float's relative
// step; the drift can stretch the offsets, hence the margin. The function
// returns the weighted mean of the differences, (Hx - H, Hz - H) / depth.

const float normalStep = Octaves::normalEpsilon * Octaves::horizontalScale;  // in wave units
const double shiftMargin = 2.0;
const double relativeStep = 1.0 / (1 << 24);

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// A term of a longer expression: in parentheses unless it is one name or
// number.
std::string grouped(const std::string &text)
{
    return text.find(' ') == std::string::npos ? text : "(" + text + ")";
}

// Estrin's form of the polynomial c0 + c1 x + c2 x^2 + ...: the low half
// plus x^m times the high half, m the largest power of two below the number
// of terms, each half split again. `powers` names x, x^2, x^4, ... (why this
// form: see the octaves' chain in shaders/fragment.glsl). With a `prefix`,
// the polynomials are the first terms of one series, and a low half of 4 or
// more terms is written as the name prefix + its number of terms (see
// printPrefixes), which keeps the long ones readable.
std::string estrin(const std::vector<double> &coefficients, const std::vector<std::string> &powers,
                   const std::string &prefix = std::string())
{
    if (coefficients.size() == 1)
        return literal(float(coefficients.front()));
    std::size_t split = 1;
    int level = 0;
    while (split * 2 < coefficients.size()) {
        split *= 2;
        ++level;
    }
    if (std::size_t(level) >= powers.size()) {
        std::fprintf(stderr, "sealume-wavetable: a polynomial of %zu terms needs x^%zu\n", coefficients.size(), split);
        std::exit(1);
    }
    const std::string low = !prefix.empty() && split >= 4
        ? prefix + std::to_string(split)
        : estrin({ coefficients.begin(), coefficients.begin() + long(split) }, powers, prefix);
    const std::string high = estrin({ coefficients.begin() + long(split), coefficients.end() }, powers);
    return grouped(low) + " + " + powers[std::size_t(level)] + " * " + grouped(high);
}

// The named low halves of the polynomials made of the first terms of `series`.
void printPrefixes(std::FILE *out, const std::vector<double> &series, const std::vector<std::string> &powers,
                   const std::string &prefix)
{
    for (std::size_t size = 4; size < series.size(); size *= 2) {
        const std::vector<double> first(series.begin(), series.begin() + long(size));
        std::fprintf(out, "#define %s%zu (%s)\n", prefix.c_str(), size, estrin(first, powers, prefix).c_str());
    }
}

// Horner form c0 + x (c1 + x (c2 + ...)) of the coefficients.
std::string horner(const std::string &x, const std::vector<double> &coefficients)
{
    std::string text = literal(float(coefficients.back()));
    for (std::size_t i = coefficients.size() - 1; i-- > 0;)
        text = literal(float(coefficients[i])) + " + " + x + " * " + grouped(text);
    return text;
}

// sin a = a (1 - a2/3! + a2^2/5! - ...), a2 = a * a, to `terms` terms.
std::string sinPolynomial(int terms)
{
    std::vector<double> coefficients = { 1.0 };
    for (int n = 0; int(coefficients.size()) < terms; ++n)
        coefficients.push_back((n % 2 ? 1.0 : -1.0) / factorial(2 * n + 3));
    return terms == 1 ? "a" : "a * (" + horner("a2", coefficients) + ")";
}

// cos a - 1 = a2 (-1/2! + a2/4! - ...), to `terms` terms.
std::string cosPolynomial(int terms)
{
    std::vector<double> coefficients = { -0.5 };
    for (int n = 1; int(coefficients.size()) < terms; ++n)
        coefficients.push_back((n % 2 ? 1.0 : -1.0) / factorial(2 * n + 2));
    return terms == 1 ? "a2 * -0.5" : "a2 * (" + horner("a2", coefficients) + ")";
}

// exp d - 1 = d (1 + d/2! + d^2/3! + ...): the series in the parentheses,
// to `terms` terms, and the polynomial, in Estrin's form with d2, d4 and d8
// the powers of d.
const std::vector<std::string> differencePowers = { "d", "d2", "d4", "d8" };
const char *const expPrefix = "EXP_TERMS_";
std::vector<double> expSeries(int terms)
{
    std::vector<double> coefficients;
    for (int n = 0; n < terms; ++n)
        coefficients.push_back(1.0 / factorial(n + 1));
    return coefficients;
}

std::string expPolynomial(int terms)
{
    return terms == 1 ? "d" : "d * (" + estrin(expSeries(terms), differencePowers, expPrefix) + ")";
}

// Terms of the exp polynomial for differences of sines up to `largest`:
// through the term of d^n, the first dropped term, relative to d, being
// d^n / (n + 1)!.
int expTerms(double largest)
{
    int n = 1;
    while (std::pow(largest, double(n)) / factorial(n + 1) >= relativeStep)
        ++n;
    return n;
}

// Terms of the sin polynomial for shifts up to `largest`: through the term of
// a^(2n + 1), the first dropped term, relative to a, being a^(2n + 2) / (2n + 3)!.
int sinTerms(double largest)
{
    int n = 0;
    while (std::pow(largest, 2.0 * (n + 1)) / factorial(2 * n + 3) >= relativeStep)
        ++n;
    return n + 1;
}

// Terms of the cos polynomial: through the term of a^(2n), the first dropped
// term, relative to a, being a^(2n + 1) / (2n + 2)!.
int cosTerms(double largest)
{
    int n = 1;
    while (std::pow(largest, 2.0 * n + 1) / factorial(2 * n + 2) >= relativeStep)
        ++n;
    return n;
}

std::string sinName(int terms) { return "SIN_SHIFT_" + std::to_string(terms); }
std::string cosName(int terms) { return "COS_SHIFT_" + std::to_string(terms); }
std::string expName(int terms) { return "EXP_SHIFT_" + std::to_string(terms); }

void printNormalFunction(std::FILE *out, const char *name, int count)
{
    float weightSum;
    const std::vector<Octave> table = octaves(count, &weightSum);
    std::vector<int> sines;
    std::vector<int> cosines;
    std::vector<int> exps;
    for (const Octave &o : table) {
        const double largest = shiftMargin * double(o.frequency) * double(normalStep);
        sines.push_back(sinTerms(largest));
        cosines.push_back(cosTerms(largest));
        // |sin(x + a) - sin x| <= |a|
        exps.push_back(expTerms(largest));
    }

    // Each polynomial once, named by its number of terms; the shifts grow
    // with the octaves, so the terms never fall.
    std::fprintf(out, "// sin a and cos a - 1 of the neighbours' phase shift a, and exp d - 1 of the difference d of\n"
                      "// their sines from the point's, by their number of terms.\n");
    for (int terms = sines.front(); terms <= sines.back(); ++terms)
        std::fprintf(out, "#define %s %s\n", sinName(terms).c_str(), sinPolynomial(terms).c_str());
    for (int terms = cosines.front(); terms <= cosines.back(); ++terms)
        std::fprintf(out, "#define %s %s\n", cosName(terms).c_str(), cosPolynomial(terms).c_str());
    printPrefixes(out, expSeries(exps.back()), differencePowers, expPrefix);
    for (int terms = exps.front(); terms <= exps.back(); ++terms)
        std::fprintf(out, "#define %s %s\n", expName(terms).c_str(), expPolynomial(terms).c_str());

    std::fprintf(out, "\nvec2 %s(vec2 p)\n{\n", name);
    std::fprintf(out, "    vec2 dX = vec2(-%s, 0.0);\n    vec2 dY = vec2(0.0, %s);\n", literal(normalStep).c_str(),
                 literal(normalStep).c_str());
    std::fprintf(out, "    vec2 wd = vec2(0.0);\n    float x;\n    float xn;\n    float g;\n    float k;\n    float m;\n"
                      "    float r;\n    float s;\n    float y;\n    float y2;\n    float y4;\n    float sine;\n"
                      "    float cosine;\n    float wave;\n    vec2 a;\n    vec2 an;\n    vec2 a2;\n    vec2 sa;\n    vec2 ca;\n"
                      "    vec2 dc;\n    vec2 d;\n    vec2 d2;\n    vec2 d4;\n    vec2 d8;\n    vec2 dw;\n");
    std::fprintf(out, "    SHIFTED_PHASE(%s)\n", phaseArguments(table.front(), 0).c_str());
    for (int k = 0; k < count; ++k) {
        const Octave &o = table[std::size_t(k)];
        const std::string polynomials = sinName(sines[std::size_t(k)]) + ", " + cosName(cosines[std::size_t(k)]) + ", "
            + expName(exps[std::size_t(k)]);
        if (k + 1 < count)
            std::fprintf(out, "    SHIFTED_OCTAVE(%s, %s, %s, %s)\n", o.drift.c_str(), literal(o.weight).c_str(),
                         polynomials.c_str(), phaseArguments(table[std::size_t(k) + 1], k + 1).c_str());
        else
            std::fprintf(out, "    LAST_SHIFTED_OCTAVE(%s, %s)\n", literal(o.weight).c_str(), polynomials.c_str());
    }
    std::fprintf(out, "    return wd / %s;\n}\n", literal(weightSum).c_str());
}

void printConstants(std::FILE *out)
{
    std::fprintf(out, "// The octave constants under the stage's names, put before shaders/fragment.glsl;\n"
                      "// render/octaves.h says what each means.\n");
    std::fprintf(out, "#define DRAG_MULT %s\n", shortLiteral(Octaves::dragMult).c_str());
    std::fprintf(out, "#define ITERATIONS_RAYMARCH %d\n", Octaves::raymarchCount);
    std::fprintf(out, "#define ITERATIONS_NORMAL %d\n", Octaves::normalCount);
    std::fprintf(out, "#define HORIZONTAL_SCALE %s\n", shortLiteral(Octaves::horizontalScale).c_str());
    std::fprintf(out, "#define NORMAL_EPSILON %s\n", shortLiteral(Octaves::normalEpsilon).c_str());
}

void printTables(std::FILE *out)
{
    std::fprintf(out, "// The octave tables of the fragment stage, appended to shaders/fragment.glsl.\n");
    std::fprintf(out, "// PHASE(direction, frequency, time term) of the first octave; OCTAVE(drift vector, weight, and the\n"
                      "// next octave's direction, frequency, time term); LAST_OCTAVE(weight).\n");
    std::fprintf(out, "// SHIFTED_PHASE, SHIFTED_OCTAVE and LAST_SHIFTED_OCTAVE the same, with sin a, cos a - 1 and exp d - 1\n"
                      "// after the weight.\n");
    std::fprintf(out, "uniform vec4 %s[%d];\n\n", Octaves::timeTermsUniform, Octaves::timeTermVectors);
    printFunction(out, "wavesRaymarch", Octaves::raymarchCount);
    std::fprintf(out, "\n");
    printNormalFunction(out, "heightSteps", Octaves::normalCount);
}

} // namespace

int main(int argc, char *argv[])
{
    const bool constants = argc > 1 && std::strcmp(argv[1], "--constants") == 0;
    const int files = argc - 1 - (constants ? 1 : 0);
    if (files > 1) {
        std::fprintf(stderr, "usage: sealume-wavetable [--constants] [FILE]\n");
        return 2;
    }
    const char *name = files == 1 ? argv[argc - 1] : nullptr;
    std::FILE *out = name ? std::fopen(name, "w") : stdout;
    if (!out) {
        std::fprintf(stderr, "sealume-wavetable: cannot write %s\n", name);
        return 1;
    }
    std::fprintf(out, "// Generated by sealume-wavetable (tools/wavetable.cpp) from render/octaves.h; the build remakes it.\n");
    if (constants)
        printConstants(out);
    else
        printTables(out);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "sealume-wavetable: writing failed\n");
        return 1;
    }
    return 0;
}
