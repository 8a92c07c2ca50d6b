#include "saver/qtpreview.h"

QtPreview::QtPreview(const QString &handleText, QWidget *parent)
    : QtWater(parent)
{
    Q_UNUSED(handleText);
}
