/*
 * Offers the codec names from CFGProperties in a combo box and reports the chosen one. Each entry
 * shows a name with some aliases but carries the bare name as item data, and setEncoding and
 * encoding work on that data alone. All visible wording except the entries is set in retranslate,
 * which runs at construction and again when the language changes.
 */
#include "recordencodingdialog.h"

#include "cfgproperties.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QTextCodec>
#include <QVBoxLayout>

RecordEncodingDialog::RecordEncodingDialog(QWidget *parent)
    : QDialog(parent)
    , label(new QLabel(this))
    , combo(new QComboBox(this))
    , note(new QLabel(this))
    , buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("RecordEncodingDialog"));
    combo->setObjectName(QStringLiteral("comboBox_encoding"));
    note->setObjectName(QStringLiteral("label_note"));
    note->setWordWrap(true);
    label->setBuddy(combo);
    // Each codec under its name, with a few of its other names to find it by (CP1251, GBK ...).
    for (const QByteArray &name : CFGProperties::fallbackEncodings()) {
        QStringList aliases;
        // A name without a codec gives null here and is still listed, just without aliases.
        if (QTextCodec *codec = QTextCodec::codecForName(name)) {
            for (const QByteArray &alias : codec->aliases().mid(0, 3))
                aliases << QString::fromLatin1(alias);
        }
        const QString text = QString::fromLatin1(name)
            + (aliases.isEmpty() ? QString() : QStringLiteral(" (") + aliases.join(QStringLiteral(" / ")) + QLatin1Char(')'));
        // The data must stay the plain name, since findData in setEncoding looks for it.
        combo->addItem(text, name);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(combo);
    layout->addWidget(note);
    layout->addStretch();
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    retranslate();
    // Has to follow the filling of the combo, as the search goes through its entries.
    setEncoding(CFGProperties::defaultFallbackEncoding());
}

void RecordEncodingDialog::setEncoding(const QByteArray &name)
{
    // findData gives -1 for a name not listed, which leaves nothing selected; encoding() then
    // answers with the default.
    combo->setCurrentIndex(combo->findData(CFGProperties::fallbackEncodingNamed(name)));
}

QByteArray RecordEncodingDialog::encoding() const
{
    const QByteArray name = combo->currentData().toByteArray();
    return name.isEmpty() ? CFGProperties::defaultFallbackEncoding() : name;
}

void RecordEncodingDialog::retranslate()
{
    setWindowTitle(tr("Record Encoding"));
    label->setText(tr("The names in a record that is not UTF-8 are read in the &encoding:"));
    note->setText(tr("Records in UTF-8 are read as UTF-8 whatever is chosen here. The choice applies when a record "
                     "is opened, the one shown included, and is kept for the next start."));
}

void RecordEncodingDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base class still gets the event after the texts are renewed.
    QDialog::changeEvent(event);
}
