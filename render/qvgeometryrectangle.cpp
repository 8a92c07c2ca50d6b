/*
 * Supplies a unit square as four corners with texture coordinates, adding a third buffer that is
 * created and enabled around the base class's own steps.
 */
#include "render/qvgeometryrectangle.h"

#include <QOpenGLBuffer>
#include <qopengl.h>

#include <cstdint>

namespace {

// In strip order: vertices 0, 1, 2 form the lower-left triangle and 1, 2, 3 the upper-right one.
const double positions[] = {
    -0.5, -0.5,
    -0.5,  0.5,
     0.5, -0.5,
     0.5,  0.5,
};

// Matches positions row for row; the second coordinate grows downward, so the bottom-left corner
// gets (0, 1).
const double texCoords[] = {
    0.0, 1.0,
    0.0, 0.0,
    1.0, 1.0,
    1.0, 0.0,
};

const std::uint32_t indices[] = { 0, 1, 2, 3 };

void upload(QOpenGLBuffer &buffer, const void *data, int byteCount)
{
    buffer.bind();
    buffer.allocate(data, byteCount);
    buffer.release();
}

} // namespace

QvGeometryRectangle::QvGeometryRectangle(QObject *parent)
    : QvGeometry(parent)
    , texCoordBuffer(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer))
{
    texCoordBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

QvGeometryRectangle::~QvGeometryRectangle()
{
    texCoordBuffer->destroy();
    texCoordBuffer.reset();
}

void QvGeometryRectangle::initialize()
{
    // Comes first because the base initialize() ends in build(), which already uploads to this
    // buffer.
    texCoordBuffer->create();
    QvGeometry::initialize();
}

void QvGeometryRectangle::build()
{
    upload(*vertexBuffer, positions, int(sizeof positions));
    upload(*texCoordBuffer, texCoords, int(sizeof texCoords));
    indexCount = 4;
    upload(*indexBuffer, indices, int(sizeof indices));
}

void QvGeometryRectangle::draw()
{
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    texCoordBuffer->bind();
    glTexCoordPointer(2, GL_DOUBLE, 0, nullptr);
    texCoordBuffer->release();

    QvGeometry::draw();

    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
