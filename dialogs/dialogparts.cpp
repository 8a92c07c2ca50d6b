/*
 * Builds small pieces for dialogs: a group title from the program's name, a clickable link and an
 * OK button row; the widgets belong to the parent passed in.
 */
#include "dialogs/dialogparts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace DialogParts {

QString groupTitle()
{
    // Only the last suffix goes: "a.b.exe" becomes " a.b ", with a space on either side.
    return QLatin1Char(' ') + QFileInfo(QCoreApplication::applicationName()).completeBaseName()
        + QLatin1Char(' ');
}

QLabel *linkLabel(const QString &address, const QString &text, QWidget *parent)
{
    // One arg() call with both values: neither is scanned for place markers
    // again, so an address holding "%1" comes through unchanged.
    QLabel *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address, text), parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // A click opens the address through the desktop, and linkActivated is not emitted.
    label->setOpenExternalLinks(true);
    return label;
}

QDialogButtonBox *okButtonBox(QDialog *dialog)
{
    QDialogButtonBox *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QDialogButtonBox::Ok);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    // OK goes through close(), so the dialog gets a close event, as from its title bar.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QWidget::close);
    return buttons;
}

} // namespace DialogParts
