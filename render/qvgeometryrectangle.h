#pragma once

#include "render/qvgeometry.h"

// The unit square centred on the origin, drawn as a four-index triangle strip,
// with texture coordinates running from the top-left (0, 0) to the
// bottom-right (1, 1).
class QvGeometryRectangle : public QvGeometry
{
    Q_OBJECT

public:
    explicit QvGeometryRectangle(QObject *parent);
    ~QvGeometryRectangle() override;

    void draw() override;
    void initialize() override;
    void build() override;

protected:
    QScopedPointer<QOpenGLBuffer> texCoordBuffer;
};
