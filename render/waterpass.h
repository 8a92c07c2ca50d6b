#pragma once

#include "render/octaves.h"

#include <QString>

#include <array>

class QOpenGLFunctions;
class QOpenGLShaderProgram;
class QvGeometry;

// The steps of drawing one water frame, shared by the view and the offscreen
// renderer so that both go down exactly the same road. Every function needs
// the target context current.
namespace WaterPass {

// What one frame hands to the shader and to the matrices.
struct Frame
{
    float uniformWidth;   // iWidth: framebuffer pixels across
    float uniformHeight;  // iHeight: framebuffer pixels down
    double time;          // the animation time; iTime is its single-precision value
    double width;         // size of the quad in the projection's units
    double height;
};

// Scale from whole milliseconds of the animation clock to the animation
// time, 0.5 per second. Double precision: a float stops counting single
// milliseconds after 2^24 of them (4.7 hours), and then the sea moves in
// steps.
inline double timeFromMilliseconds(long long ms) { return double(ms) * 0.0005; }

// Every octave's time term at the given time, its time factor times the time
// reduced to [0, 2 pi), in double precision, then in half turns (divided by
// pi, so in [0, 2), the unit of the stage's phases) and rounded to float; in
// the order of the uniform iTimeTerms, octave k at index k. The stage gets
// the terms rather than the time because in single precision the product
// would be millions of radians after a day (iTime 43200), in steps of a
// quarter radian, and a single-precision time factor, off by 2·10⁻⁶ of its
// value in the last octave, would put that phase a few radians from the
// formula's: the sea would turn to noise as the saver runs.
using TimeTerms = std::array<float, Octaves::timeTermVectors * 4>;
TimeTerms timeTerms(double time);

void setRenderState(QOpenGLFunctions &gl);

// Orthographic projection with the origin at the lower-left corner; leaves
// the modelview matrix current and loaded with the identity.
void setProjection(double width, double height);

// Creates, compiles, links and binds the program from the two shader
// resources; stops quietly at the first step that fails and says whether
// every step succeeded. Tools may put another fragment stage in.
bool buildProgram(QOpenGLShaderProgram &program,
                  const QString &fragmentPath = QStringLiteral(":/fragment.glsl"));

void drawFrame(QOpenGLFunctions &gl, QOpenGLShaderProgram &program, QvGeometry &quad,
               const Frame &frame);

} // namespace WaterPass
