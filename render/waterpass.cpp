#include "render/waterpass.h"

#include "render/qvgeometry.h"

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <cmath>

namespace WaterPass {

TimeTerms timeTerms(double time)
{
    const double halfTurn = 3.141592653589793;  // pi, nearest double
    const double period = 2.0 * halfTurn;
    TimeTerms terms {};
    for (int k = 0; k < Octaves::normalCount; ++k) {
        double term = std::fmod(Octaves::timeFactor(k) * time, period);
        if (term < 0.0)
            term += period;
        // In half turns, as the stage counts its phases. Rounding up to 2
        // is harmless: sin and cos of it are those of 0 to within a float's
        // step.
        terms[std::size_t(k)] = float(term / halfTurn);
    }
    return terms;
}

void setRenderState(QOpenGLFunctions &gl)
{
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glEnable(GL_MULTISAMPLE);
    gl.glEnable(GL_POLYGON_SMOOTH);
    gl.glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
}

void setProjection(double width, double height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool buildProgram(QOpenGLShaderProgram &program, const QString &fragmentPath)
{
    return program.create()
        && program.addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/vertex.glsl"))
        && program.addShaderFromSourceFile(QOpenGLShader::Fragment, fragmentPath)
        && program.link()
        && program.bind();
}

void drawFrame(QOpenGLFunctions &gl, QOpenGLShaderProgram &program, QvGeometry &quad,
               const Frame &frame)
{
    // Looked up by name every frame; a name the program lacks is skipped.
    // On a program that failed to build they would do nothing but make Qt
    // log a warning for each of them a frame for as long as the saver runs.
    // The water stage itself reads the time terms, not iTime; iTime stays
    // for stages that take the time as it is.
    if (program.isLinked()) {
        // Bound for each frame: the toolkit may draw with programs of its
        // own in the view's context between two frames (Qt 6 does).
        program.bind();
        const TimeTerms terms = timeTerms(frame.time);
        program.setUniformValue("iHeight", GLfloat(frame.uniformHeight));
        program.setUniformValue("iTime", GLfloat(frame.time));
        program.setUniformValue("iWidth", GLfloat(frame.uniformWidth));
        program.setUniformValueArray(Octaves::timeTermsUniform, terms.data(), Octaves::timeTermVectors, 4);
    }

    // The unit quad is centred on the origin: scale and shift it onto the
    // whole rectangle from (0, 0) to (width, height).
    glPushMatrix();
    glScaled(frame.width, frame.height, 1.0);
    glTranslated(0.5, 0.5, 0.0);
    quad.draw();
    glPopMatrix();

    // Wait for the frame, so a slow fragment stage slows the event loop down
    // instead of queueing frames behind it.
    gl.glFinish();
}

} // namespace WaterPass
