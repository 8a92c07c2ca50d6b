#pragma once

// The octaves of the wave field, as far as both sides of the fragment stage
// need them. tools/wavetable.cpp writes the stage's octave tables from these
// counts, and WaterPass hands the stage every octave's time term from these
// time factors: one source for both, so they agree by construction.

namespace Octaves {

const int raymarchCount = 13;  // ITERATIONS_RAYMARCH: octaves of the field the march uses
const int normalCount = 48;    // ITERATIONS_NORMAL: octaves of the field the normal uses

// The time terms reach the stage in this uniform, packed four to a vec4:
// octave k in component k % 4 of element k / 4. A float array would take a
// whole vec4 slot per element on many implementations.
const char timeTermsUniform[] = "iTimeTerms";
const int timeTermVectors = (normalCount + 3) / 4;

// Time factor of octave k: 2.0 × 1.07^k, by the same repeated product as the
// octave loop, in double precision like the time terms it makes (see
// WaterPass::timeTerms).
inline double timeFactor(int k)
{
    double speed = 2.0;
    for (int i = 0; i < k; ++i)
        speed *= 1.07;
    return speed;
}

} // namespace Octaves
