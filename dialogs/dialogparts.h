#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

// Pieces that the settings and About dialogs build the same way.
namespace DialogParts {

// The group box title: the executable's base name with a space on either
// side. Qt on Windows drops the file's extension from the application name,
// Qt on Linux keeps it (Sealume.scr); either way the dialogs show Sealume.
QString groupTitle();

// A rich-text label holding one link, which the desktop opens by itself.
QLabel *linkLabel(const QString &address, const QString &text, QWidget *parent);

// The dialog's button box with the standard OK button, which closes it.
QDialogButtonBox *okButtonBox(QDialog *dialog);

} // namespace DialogParts
