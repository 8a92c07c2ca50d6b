#pragma once

#include "render/qtwater.h"

// The full-screen saver window: a water view with a hidden pointer that ends
// the program on the first real input. S copies the frame to the clipboard.
class QtMain : public QtWater
{
    Q_OBJECT

public:
    explicit QtMain(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int moveCount;
};
