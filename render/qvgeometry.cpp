/*
 * Keeps an indexed triangle strip in two buffer objects: initialize() creates them and has the
 * subclass fill them and set indexCount through build(), and draw() then renders them with
 * fixed-function vertex arrays.
 */
#include "render/qvgeometry.h"

#include <QOpenGLBuffer>
#include <qopengl.h>

QvGeometry::QvGeometry(QObject *parent)
    : QObject(parent)
    , indexCount(0)
    , indexBuffer(new QOpenGLBuffer(QOpenGLBuffer::IndexBuffer))
    , vertexBuffer(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer))
{
    indexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    vertexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

QvGeometry::~QvGeometry()
{
    // Needs the buffers' own context, or one sharing with it, to be current.
    indexBuffer->destroy();
    vertexBuffer->destroy();
    vertexBuffer.reset();
    indexBuffer.reset();
}

void QvGeometry::initialize()
{
    indexBuffer->create();
    vertexBuffer->create();
    build();
}

void QvGeometry::draw()
{
    glEnableClientState(GL_VERTEX_ARRAY);

    // The array keeps pointing into the buffer after it is released.
    vertexBuffer->bind();
    glVertexPointer(2, GL_DOUBLE, 0, nullptr);
    vertexBuffer->release();

    indexBuffer->bind();
    // With an index buffer bound, the null pointer means byte offset 0 in it.
    glDrawElements(GL_TRIANGLE_STRIP, indexCount, GL_UNSIGNED_INT, nullptr);
    indexBuffer->release();

    glDisableClientState(GL_VERTEX_ARRAY);
}
