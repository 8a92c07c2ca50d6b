#pragma once

#include "render/qtwater.h"

// Placeholder until the preview window lands.
class QtPreview : public QtWater
{
    Q_OBJECT

public:
    QtPreview(const QString &handleText, QWidget *parent);
};
