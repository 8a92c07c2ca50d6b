#pragma once

#include <QDialog>

// Placeholder until the settings dialog lands.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent);
};
