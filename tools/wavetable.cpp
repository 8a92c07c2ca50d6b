// Prints the octave tables of the fragment stage: the GLSL block between the
// "Octave tables" markers in shaders/fragment.glsl, which is this program's
// committed output. Every value is computed in single precision the way the
// straightforward loop computes it, octave after octave:
//
//   iter += 12.0; phase *= 1.18; ws += weight;
//   weight = mix(weight, 0.0, 0.2), that is weight * (1.0 - 0.2) + 0.0 * 0.2
//
// so the shader gets the loop's own values, some of them folded:
//   direction         (sin iter, cos iter)
//   frequency         phase
//   time term         the octave's element of the uniform iTimeTerms
//   drift vector      normalize(sin iter, cos iter) * weight * DRAG_MULT
//   weight            weight
// and the function divides by ws, the sum of the weights of all octaves used.
//
// The time term of octave k, its time factor (render/octaves.h) times the
// time, reduced modulo 2 pi, is worked out in double precision by WaterPass
// for every frame; the tables name the uniform element that carries it, in
// the packing that WaterPass fills, and declare the uniform with the size
// WaterPass sets. Time factor times time in single precision would be
// millions of radians after a day, in steps of a quarter radian.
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

#include "render/octaves.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const float dragMult = 0.048f;  // DRAG_MULT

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

std::string vec2(float x, float y) { return "vec2(" + literal(x) + ", " + literal(y) + ")"; }

// The uniform element that carries octave k's time term.
std::string timeTerm(int k)
{
    return std::string(Octaves::timeTermsUniform) + "[" + std::to_string(k / 4) + "]." + "xyzw"[k % 4];
}

void printFunction(const char *name, int octaves)
{
    float weightSum = 0.0f;
    {
        float weight = 1.0f;
        for (int k = 0; k < octaves; ++k) {
            weightSum += weight;
            weight *= 1.0f - 0.2f;
        }
    }

    std::printf("float %s(vec2 position)\n{\n    float w = 0.0;\n    float x;\n    float wave;\n", name);
    float iter = 0.0f;
    float phase = 6.0f;
    float weight = 1.0f;
    for (int k = 0; k < octaves; ++k) {
        const float s = std::sin(iter);
        const float c = std::cos(iter);
        const float inverseLength = 1.0f / std::sqrt(s * s + c * c);
        const float drift = weight * dragMult;
        const std::string direction = vec2(s, c) + ", " + literal(phase);
        const std::string mean = literal(weight);
        if (k + 1 < octaves)
            std::printf("    OCTAVE(%s, %s, %s, %s)\n", direction.c_str(), timeTerm(k).c_str(),
                        vec2(s * inverseLength * drift, c * inverseLength * drift).c_str(), mean.c_str());
        else
            std::printf("    LAST_OCTAVE(%s, %s, %s)\n", direction.c_str(), timeTerm(k).c_str(), mean.c_str());
        iter += 12.0f;
        weight *= 1.0f - 0.2f;
        phase *= 1.18f;
    }
    std::printf("    return w / %s;\n}\n", literal(weightSum).c_str());
}

} // namespace

int main()
{
    std::printf("// Octave tables: the output of tools/wavetable.cpp (sealume-wavetable); remake, do not edit.\n");
    std::printf("// OCTAVE(direction, frequency, time term, drift vector, weight); the last octave's drift is never used.\n");
    std::printf("uniform vec4 %s[%d];\n\n", Octaves::timeTermsUniform, Octaves::timeTermVectors);
    printFunction("wavesRaymarch", Octaves::raymarchCount);
    std::printf("\n");
    printFunction("wavesNormal", Octaves::normalCount);
    std::printf("// End of octave tables.\n");
    return 0;
}
