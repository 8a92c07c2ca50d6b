#pragma once

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QScopedPointer>

class QOpenGLShaderProgram;
class QvGeometry;

// The animated sea: one quad covering the view, every pixel coloured by the
// water shader. The view drives itself with a 25 ms timer once initialised.
class QtWater : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtWater(QWidget *parent);
    ~QtWater() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void timerEvent(QTimerEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void updateProjection();
    void buildProgram();

    QElapsedTimer elapsedTimer;
    QScopedPointer<QvGeometry> quad;
    QScopedPointer<QOpenGLShaderProgram> program;
};
