/*
 * Builds the whole About box in its constructor and then fixes its size. A titled group box stacks
 * the credit, two links, a dividing line and an italic quotation with its author, and the OK
 * button sits below the group. The widgets have the dialog or the group as parent, so Qt deletes
 * them with the box.
 */
#include "dialogs/qtabout.h"

#include "dialogs/dialogconfig.h"
#include "dialogs/dialogparts.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

QtAbout::QtAbout(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("About"));

    QGroupBox *group = new QGroupBox(DialogParts::groupTitle(), this);

    QLabel *credit = new QLabel(QStringLiteral("Written by Dr. Orlendt"), group);
    credit->setAlignment(Qt::AlignCenter);
    // font() returns a const reference, so the weight is set on a copy, which setFont() then hands
    // back to the label.
    QFont creditFont = credit->font();
    creditFont.setWeight(QFont::Bold);
    credit->setFont(creditFont);

    QLabel *thesis = DialogParts::linkLabel(QLatin1String(DialogConfig::thesisAddress),
                                            QLatin1String(DialogConfig::thesisTitle), group);
    thesis->setAlignment(Qt::AlignCenter);
    QLabel *shader = DialogParts::linkLabel(QLatin1String(DialogConfig::shaderAddress),
                                            QStringLiteral("Based on water shader"), group);
    shader->setAlignment(Qt::AlignCenter);

    QFrame *line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // Passed through tr(), so an installed translation can replace the quotation.
    QLabel *quotation = new QLabel(tr(DialogConfig::quotation), group);
    quotation->setAlignment(Qt::AlignCenter);
    QFont quotationFont = quotation->font();
    quotationFont.setStyle(QFont::StyleItalic);
    quotation->setFont(quotationFont);

    QLabel *attribution = new QLabel(
        QLatin1Char('(') + QLatin1String(DialogConfig::quotationAuthor) + QLatin1Char(')'), group);
    attribution->setAlignment(Qt::AlignCenter);

    // One column: each widget takes the next row.
    QGridLayout *inner = new QGridLayout(group);
    inner->addWidget(credit);
    inner->addWidget(thesis);
    inner->addWidget(shader);
    inner->addWidget(line);
    inner->addWidget(quotation);
    inner->addWidget(attribution);

    QDialogButtonBox *buttons = DialogParts::okButtonBox(this);

    QGridLayout *outer = new QGridLayout(this);
    outer->addWidget(group);
    outer->addWidget(buttons);

    // Must come last: the size is computed from the finished layouts and then frozen, so a widget
    // added later would not enlarge the box.
    adjustSize();
    setFixedSize(size());
}
