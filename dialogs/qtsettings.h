#pragma once

#include <QDate>
#include <QDialog>

class QtWater;

// The window shown outside the saver modes: how old the build is, what the
// machine runs, a live water view and a tune link. OK or Escape closes it;
// "About..." opens the About box modally.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent);

    // The day this program was compiled.
    QDate buildDate() const;

    // Reads a compiler date such as "Nov  4 2020"; an unknown month or a
    // malformed string gives an invalid date.
    static QDate parseCompilerDate(const QString &text);

    // The build-age line for a build made on build and seen on today.
    static QString buildAgeText(const QDate &build, const QDate &today);

private:
    QtWater *water;
};
