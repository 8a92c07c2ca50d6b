#include "dialogs/qtabout.h"

#include "dialogs/dialogconfig.h"
#include "dialogs/programname.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// A centred label holding one link that the desktop opens by itself.
static QLabel *linkLabel(const QString &address, const QString &text, QWidget *parent)
{
    QLabel *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address, text), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
    return label;
}

QtAbout::QtAbout(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("About"));

    QGroupBox *group = new QGroupBox(
        QLatin1Char(' ') + programName() + QLatin1Char(' '), this);

    QLabel *credit = new QLabel(QStringLiteral("Written by Dr. Orlendt"), group);
    credit->setAlignment(Qt::AlignCenter);
    QFont creditFont = credit->font();
    creditFont.setWeight(QFont::Bold);
    credit->setFont(creditFont);

    QLabel *thesis = linkLabel(QLatin1String(DialogConfig::thesisAddress),
                               QLatin1String(DialogConfig::thesisTitle), group);
    QLabel *shader = linkLabel(QLatin1String(DialogConfig::shaderAddress),
                               QStringLiteral("Based on water shader"), group);

    QFrame *line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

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

    QDialogButtonBox *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    QGridLayout *outer = new QGridLayout(this);
    outer->addWidget(group);
    outer->addWidget(buttons);

    adjustSize();
    setFixedSize(size());
}
