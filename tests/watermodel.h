#pragma once

// A double-precision model of the water fragment stage, written from the
// description of the per-pixel math rather than from the shader text, so that
// rendered frames can be checked against it. Every function is pure; the ones
// that depend on the animation take the time explicitly.

namespace WaterModel {

struct Vec2
{
    double x;
    double y;
};

struct Vec3
{
    double x;
    double y;
    double z;
};

// The sun's direction, normalize(1, 1, 1).
Vec3 sunDirection();

// Unit view ray for uv = fragment coordinate / (width, height).
Vec3 getRay(Vec2 uv, double width, double height);

// Ray parameter where origin + t * direction meets the plane, clamped.
double intersectPlane(Vec3 origin, Vec3 direction, Vec3 point, Vec3 normal);

// Linear sky colour looking along raydir with the sun along sundir.
Vec3 extra_cheap_atmosphere(Vec3 raydir, Vec3 sundir);
Vec3 getatm(Vec3 ray);
double sun(Vec3 ray);

// Filmic curve, clamp and display gamma: display colour in [0, 1].
Vec3 aces_tonemap(Vec3 color);

// (wave value, negated derivative) of one directional wave.
Vec2 wavedx(Vec2 position, Vec2 direction, double speed, double frequency, double timeshift);

// Height field in wave units, between e^-2 and 1.
double getwaves(Vec2 position, int iterations, double time);

// Distance from the camera to the surface along start -> end, or -1.
double raymarchwater(Vec3 camera, Vec3 start, Vec3 end, double depth, double time);

// Unit surface normal at the horizontal position (x, z).
Vec3 normal(Vec2 pos, double e, double depth, double time);

// Whether a view ray sees the sky directly (at or above the cut-off).
bool seesSky(Vec3 ray);

// Display colour of a view ray: sky above the cut-off, water below it.
Vec3 shade(Vec3 ray, double time);

// Display colour of the pixel whose centre is fragCoord (window coordinates,
// origin at the lower-left corner) in a frame of width x height pixels.
Vec3 pixel(Vec2 fragCoord, double width, double height, double time);

} // namespace WaterModel
