/*
 * Builds a scrollable help window entirely in the constructor: the contents of the given file, or
 * a placeholder picture when the path does not exist, go into one word-wrapped label above a Close
 * button. No widget is kept in a member, as Qt's parent tree owns them all.
 */
#include "wizardinfodialog.h"

#include "wizardresources.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

WizardInfoDialog::WizardInfoDialog(const QString &path, QWidget *parent)
    : QDialog(parent)
{
    initWizardResources();
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // The dialog must therefore be created with new, and a caller's plain pointer to it dangles
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);
    auto *mainLayout = new QVBoxLayout(this);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollWidget"));
    auto *contentLayout = new QVBoxLayout(content);
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("wizLabel"));
    label->setWordWrap(true);
    contentLayout->addWidget(label);
    scroll->setWidget(content);
    mainLayout->addWidget(scroll);

    if (QFile::exists(path)) {
        QFile file(path);
        // One that cannot be read, or is far too large for a help text, leaves the label empty.
        if (file.size() <= MaxTextBytes && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // size() can report too little, as for a pipe, so the read carries the same cap
            // itself.
            QString text = QString::fromUtf8(file.read(MaxTextBytes));
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            // The label keeps its default AutoText format, so the text itself decides whether it
            // is shown as rich or plain.
            label->setText(text);
        }
    } else {
        label->setPixmap(QPixmap(QStringLiteral(":/res/info_unavailable.png")));
    }

    auto *close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    mainLayout->addWidget(close);

    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(1);
    shadow->setOffset(1, 1);
    shadow->setColor(QColor(0, 0, 0, 200));
    label->setGraphicsEffect(shadow);
}

WizardInfoDialog::~WizardInfoDialog() = default;
