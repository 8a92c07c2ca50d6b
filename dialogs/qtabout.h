#pragma once

#include <QDialog>

// The About box: credit line, thesis and shader links, a quotation about the
// sea. Built afresh for every opening and closed with OK or Escape.
class QtAbout : public QDialog
{
    Q_OBJECT

public:
    explicit QtAbout(QWidget *parent);
};
