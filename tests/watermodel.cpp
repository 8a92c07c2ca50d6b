/*
 * Turns one pixel position and a time into a display colour. pixel scales the coordinates to 0..1,
 * getRay bends and rotates them into a view ray, and shade picks sky or water by the ray's y. A
 * water ray is cut against the layer's top and bottom planes, marched between them over the
 * getwaves height field, then reflected about the surface normal into the same sky and sun
 * functions. Both branches end in aces_tonemap, so everything before it is linear light. The only
 * shared state is the constants below.
 */
#include "watermodel.h"

#include <algorithm>
#include <cmath>

namespace WaterModel {

namespace {

Vec2 operator+(Vec2 a, Vec2 b) { return { a.x + b.x, a.y + b.y }; }
Vec2 operator-(Vec2 a, Vec2 b) { return { a.x - b.x, a.y - b.y }; }
Vec2 operator*(Vec2 a, double s) { return { a.x * s, a.y * s }; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 normalize(Vec2 a) { return a * (1.0 / std::sqrt(dot(a, a))); }

Vec3 operator+(Vec3 a, Vec3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
Vec3 operator-(Vec3 a, Vec3 b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
Vec3 operator*(Vec3 a, Vec3 b) { return { a.x * b.x, a.y * b.y, a.z * b.z }; }
Vec3 operator*(Vec3 a, double s) { return { a.x * s, a.y * s, a.z * s }; }
Vec3 operator+(Vec3 a, double s) { return { a.x + s, a.y + s, a.z + s }; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }
// A zero vector has no direction: 1/0 times 0 makes each component NaN.
Vec3 normalize(Vec3 a) { return a * (1.0 / length(a)); }
Vec3 cross(Vec3 a, Vec3 b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
Vec3 max0(Vec3 a) { return { std::max(a.x, 0.0), std::max(a.y, 0.0), std::max(a.z, 0.0) }; }
Vec3 mix(Vec3 a, Vec3 b, double t) { return a * (1.0 - t) + b * t; }

// Lens term: off-centre directions are pushed outwards with the squared
// distance from the centre.
const double lensCoefficient = 0.05;
// The camera first tilts down about +x, then turns about +y.
const double tilt = 1.5;
const double turn = -3.0;
// Rays at or above this y component see the sky directly.
const double skyCutoff = -0.01;

const double sunExponent = 528.0;
const double sunGain = 110.0;
const double skyGain = 2.0;

// Wave layer between the planes y = 0 and y = -waterDepth, seen from two
// units above the top plane.
const double waterDepth = 2.1;
const Vec3 camera = { 0.0, 2.0, 0.0 };
const Vec3 up = { 0.0, 1.0, 0.0 };
// World x and z are multiplied by this before getwaves. The march and the normal must use the same
// scale, or the slopes would belong to another surface.
const double horizontalScale = 0.1;
const int marchOctaves = 13;
const int normalOctaves = 48;
const double dragMultiplier = 0.048;
const int marchLimit = 318;
const double hitTolerance = 0.01;
const double normalStep = 0.001;
const double fadeCoefficient = 0.01;
const double baseReflectance = 0.04;

// Scattering colour shared by the sky terms.
const Vec3 scatter = { 5.5, 13.0, 22.4 };

double curve(double v)
{
    const double a = v * (v + 0.0245786) - 0.000090537;
    const double b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return a / b;
}

// The clamp must come before the power: curve(0) is about -0.0004, and a negative base with
// exponent 1/2.2 gives NaN.
double display(double o) { return std::pow(std::clamp(o, 0.0, 1.0), 1.0 / 2.2); }

} // namespace

Vec3 sunDirection() { return normalize(Vec3 { 1.0, 1.0, 1.0 }); }

Vec3 getRay(Vec2 uv, double width, double height)
{
    // Maps uv to -1..1 with y up and widens x by the aspect ratio. The centre, uv (0.5, 0.5),
    // becomes (0, 0), whose ray after the tilt has y = -sin(1.5), about -0.997: nearly straight
    // down.
    const Vec2 u = { (uv.x * 2.0 - 1.0) * (width / height), uv.y * 2.0 - 1.0 };
    const double r2 = u.x * u.x + u.y * u.y;
    const Vec3 proj = normalize(Vec3 { u.x * (1.0 + lensCoefficient * r2),
                                       u.y * (1.0 + lensCoefficient * r2),
                                       1.0 - lensCoefficient * r2 });

    // Right-handed rotation by +tilt about +x, then by turn about +y.
    const double ct = std::cos(tilt), st = std::sin(tilt);
    const Vec3 tilted = { proj.x, proj.y * ct - proj.z * st, proj.y * st + proj.z * ct };
    const double cy = std::cos(turn), sy = std::sin(turn);
    return { tilted.x * cy + tilted.z * sy, tilted.y, -tilted.x * sy + tilted.z * cy };
}

double intersectPlane(Vec3 origin, Vec3 direction, Vec3 point, Vec3 normal)
{
    // From the camera at y = 2, a ray straight down meets y = 0 at -2 / -1 = 2 and y = -2.1 at
    // 4.1. A plane behind the origin is cut off at -1, and an infinite quotient from a parallel
    // ray is also brought into range.
    return std::clamp(dot(point - origin, normal) / dot(direction, normal), -1.0, 9991999.0);
}

Vec3 extra_cheap_atmosphere(Vec3 raydir, Vec3 sundir)
{
    // Keeps the divisor of specialTrick2 at 0.23 or more; it would reach zero at a sun height of
    // -1/11.
    sundir.y = std::max(sundir.y, -0.07);
    // Grows towards the horizon: about 0.91 straight up, 10 at y = 0. The pole at y = -0.1 lies
    // below skyCutoff, so direct sky rays stay clear of it.
    const double specialTrick = 1.0 / (raydir.y * 1.0 + 0.1);
    const double specialTrick2 = 1.0 / (sundir.y * 11.0 + 1.0);
    const double raysundt = std::pow(std::abs(dot(sundir, raydir)), 2.0);
    const double sundt = std::pow(std::max(0.0, dot(sundir, raydir)), 8.0);
    const double mymie = sundt * specialTrick * 0.2;
    const Vec3 white = { 1.0, 1.0, 1.0 };
    const Vec3 suncolor = mix(white, max0(white - scatter * (1.0 / 22.4)), specialTrick2);
    const Vec3 bluesky = scatter * (1.0 / 22.4) * suncolor;
    Vec3 bluesky2 = max0(bluesky - scatter * 0.002 * (specialTrick - 6.0 * sundir.y * sundir.y));
    bluesky2 = bluesky2 * (specialTrick * (0.24 + raysundt * 0.24));
    return bluesky2 * (1.0 + 1.0 * std::pow(1.0 - raydir.y, 3.0)) + suncolor * mymie;
}

Vec3 getatm(Vec3 ray) { return extra_cheap_atmosphere(ray, sunDirection()) * 0.5; }

double sun(Vec3 ray)
{
    // The exponent is even, so without the floor at 0 a second sun would appear in the opposite
    // direction.
    return sunGain * std::pow(std::max(0.0, dot(ray, sunDirection())), sunExponent);
}

Vec3 aces_tonemap(Vec3 color)
{
    const Vec3 v = { 0.59719 * color.x + 0.35458 * color.y + 0.04823 * color.z,
                     0.07600 * color.x + 0.90834 * color.y + 0.01566 * color.z,
                     0.02840 * color.x + 0.13383 * color.y + 0.83777 * color.z };
    const Vec3 q = { curve(v.x), curve(v.y), curve(v.z) };
    const Vec3 o = { 1.60475 * q.x - 0.53108 * q.y - 0.07367 * q.z,
                     -0.10208 * q.x + 1.10813 * q.y - 0.00605 * q.z,
                     -0.00327 * q.x - 0.07276 * q.y + 1.07602 * q.z };
    return { display(o.x), display(o.y), display(o.z) };
}

Vec2 wavedx(Vec2 position, Vec2 direction, double speed, double frequency, double timeshift)
{
    const double x = dot(direction, position) * frequency + timeshift * speed;
    const double wave = std::exp(std::sin(x) - 1.0);
    // The slope is taken by the phase x, not by position, so frequency is not a factor in it.
    const double dx = wave * std::cos(x);
    return { wave, -dx };
}

double getwaves(Vec2 position, int iterations, double time)
{
    double iter = 0.0;
    double phase = 6.0;
    double speed = 2.0;
    double weight = 1.0;
    double w = 0.0;
    double ws = 0.0;
    for (int i = 0; i < iterations; ++i) {
        const Vec2 p = { std::sin(iter), std::cos(iter) };
        const Vec2 res = wavedx(position, p, speed, phase, time);
        // Shifts the sample point for the following octaves, so their order matters. It uses this
        // octave's weight, before that shrinks.
        position = position + normalize(p) * (res.y * weight * dragMultiplier);
        w += res.x * weight;
        iter += 12.0;
        ws += weight;
        weight = weight * 0.8;
        phase *= 1.18;
        speed *= 1.07;
    }
    // Dividing by the summed weights keeps the height in the same range for any octave count. At
    // least one iteration is needed, as none gives 0/0.
    return w / ws;
}

double raymarchwater(Vec3 camera, Vec3 start, Vec3 end, double depth, double time)
{
    const Vec3 dir = normalize(end - start);
    Vec3 pos = start;
    for (int i = 0; i < marchLimit; ++i) {
        // The wave value is at most 1, so the surface lies at or below y = 0, where the march
        // starts.
        const double h =
            getwaves(Vec2 { pos.x, pos.z } * horizontalScale, marchOctaves, time) * depth - depth;
        if (h + hitTolerance > pos.y)
            return length(pos - camera);
        // Steps by the vertical gap to the surface. Straight down, this lands on it in one step;
        // slanted rays close in gradually, which is why hitTolerance ends the march.
        pos = pos + dir * (pos.y - h);
    }
    return -1.0;
}

Vec3 normal(Vec2 pos, double e, double depth, double time)
{
    const Vec2 at = pos * horizontalScale;
    // The march's "- depth" is left out because a constant offset cancels in the differences
    // below.
    const double H = getwaves(at, normalOctaves, time) * depth;
    const double hx = getwaves(at - Vec2 { e, 0.0 } * horizontalScale, normalOctaves, time) * depth;
    const double hz = getwaves(at + Vec2 { 0.0, e } * horizontalScale, normalOctaves, time) * depth;
    const Vec3 a = { pos.x, H, pos.y };
    // The operand order makes the normal point up: on flat water (e, 0, 0) x (0, 0, -e) gives y =
    // e * e.
    return normalize(cross(normalize(a - Vec3 { pos.x - e, hx, pos.y }),
                           normalize(a - Vec3 { pos.x, hz, pos.y + e })));
}

bool seesSky(Vec3 ray) { return ray.y >= skyCutoff; }

Vec3 shade(Vec3 ray, double time)
{
    if (seesSky(ray))
        return aces_tonemap(getatm(ray) * skyGain + sun(ray));

    const Vec3 ceilingPoint = { 0.0, 0.0, 0.0 };
    const Vec3 floorPoint = { 0.0, -waterDepth, 0.0 };
    const double hihit = intersectPlane(camera, ray, ceilingPoint, up);
    const double lohit = intersectPlane(camera, ray, floorPoint, up);
    const Vec3 hipos = camera + ray * hihit;
    const Vec3 lopos = camera + ray * lohit;
    const double dist = raymarchwater(camera, hipos, lopos, waterDepth, time);
    const Vec3 pos = camera + ray * dist;

    Vec3 N = normal(Vec2 { pos.x, pos.z }, normalStep, waterDepth, time);
    // Far water turns into a calm mirror: the normal fades towards straight up.
    N = mix(up, N, 1.0 / (dist * dist * fadeCoefficient + 1.0));
    const Vec3 R = ray - N * (2.0 * dot(N, ray));
    // On calm water the reflectance is 0.04 looking straight down and nears 1 at grazing angles.
    const double fresnel = baseReflectance
        + (1.0 - baseReflectance) * std::pow(1.0 - std::max(0.0, dot(N * -1.0, ray)), 5.0);
    return aces_tonemap(getatm(R) * (fresnel * skyGain) + fresnel * sun(R));
}

Vec3 pixel(Vec2 fragCoord, double width, double height, double time)
{
    const Vec2 uv = { fragCoord.x / width, fragCoord.y / height };
    return shade(getRay(uv, width, height), time);
}

} // namespace WaterModel
