#pragma once

#include <QObject>
#include <QScopedPointer>

class QOpenGLBuffer;

// Geometry drawn from OpenGL buffer objects. The buffer objects exist from
// construction; their OpenGL buffers only from initialize(), which needs the
// target context current.
class QvGeometry : public QObject
{
    Q_OBJECT

public:
    explicit QvGeometry(QObject *parent);
    ~QvGeometry() override;

    virtual void draw();
    virtual void initialize();
    virtual void build() = 0;

    int indexCount;

protected:
    QScopedPointer<QOpenGLBuffer> indexBuffer;
    QScopedPointer<QOpenGLBuffer> vertexBuffer;
};
