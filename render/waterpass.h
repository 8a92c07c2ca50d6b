#pragma once

#include <QString>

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
    float time;           // iTime
    double width;         // size of the quad in the projection's units
    double height;
};

// Scale from whole milliseconds of the animation clock to iTime.
inline float timeFromMilliseconds(long long ms) { return float(ms) * 0.0005f; }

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
