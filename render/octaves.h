#pragma once

// The octaves of the wave field, defined once. tools/wavetable.cpp writes
// from these the stage's octave tables and the constants it reads under
// their stage names (in capitals below), and WaterPass hands the stage every
// octave's time term from the time factors: one source for all, so they
// agree by construction.

namespace Octaves {

const int raymarchCount = 13;  // ITERATIONS_RAYMARCH: octaves of the field the march uses
const int normalCount = 48;    // ITERATIONS_NORMAL: octaves of the field the normal uses

// Octave after octave, in single precision: the direction (sin, cos) of an
// angle that grows by angleStep, the frequency by frequencyGrowth, and the
// weight fades, weight = mix(weight, 0.0, weightFade). Each octave drifts the
// sample point of the following ones by its slope times its weight times
// dragMult.
const float firstAngle = 0.0f;
const float angleStep = 12.0f;
const float firstFrequency = 6.0f;
const float frequencyGrowth = 1.18f;
const float firstWeight = 1.0f;
const float weightFade = 0.2f;
const float dragMult = 0.048f;  // DRAG_MULT

// Where the stage samples the field.
const float horizontalScale = 0.1f;  // HORIZONTAL_SCALE: world x and z to wave units
const float normalEpsilon = 0.001f;  // NORMAL_EPSILON: world-space step of the normal's finite differences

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
