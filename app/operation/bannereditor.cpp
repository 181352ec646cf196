/*
 * Lets the user type a banner text and closes with OK only when the text passes check. Each edit
 * runs textChanged, which rewrites the counter and puts the verdict of check into the error label.
 * That label is also the state okClicked decides by, so it has to follow every change of the text.
 */
#include "bannereditor.h"

#include "base/dialogkeys.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

BannerEditor::BannerEditor(QWidget *parent)
    : QDialog(parent)
    , m_editor(new QPlainTextEdit(this))
    , m_counter(new QLabel(this))
    , m_error(new QLabel(this))
    , m_ok(new QPushButton(tr("OK"), this))
{
    setWindowTitle(tr("Edit banner message"));
    setFixedSize(800, 300);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("New banner message:"), this));
    layout->addWidget(m_editor);
    m_counter->setAlignment(Qt::AlignRight);
    m_error->setAlignment(Qt::AlignRight);
    m_counter->setTextFormat(Qt::PlainText);
    m_error->setTextFormat(Qt::PlainText);
    layout->addWidget(m_counter);
    layout->addWidget(m_error);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &BannerEditor::textChanged);
    connect(m_ok, &QPushButton::clicked, this, &BannerEditor::okClicked);
    // The empty editor has sent no signal yet; this call fills the counter with 0/400 at the
    // start.
    textChanged();
    DialogKeys::guard(this);
}

QString BannerEditor::text() const
{
    return m_editor->toPlainText();
}

void BannerEditor::setText(const QString &text)
{
    m_editor->setPlainText(text);
}

QString BannerEditor::counterText() const
{
    return m_counter->text();
}

QString BannerEditor::errorText() const
{
    return m_error->text();
}

QString BannerEditor::check(const QString &text)
{
    // ASCII white space only: the relay keeps the banner as Latin-1, and other white space would
    // not come back as it was typed.
    static const QRegularExpression allowed(QStringLiteral("^[ -~\\t\\n\\v\\f\\r]*"));
    // The pattern also matches an empty run, so the captured length is the index of the first
    // character not allowed: "ab§d" gives 2 and is reported as position 3, counted from 1.
    const int prefix = allowed.match(text).capturedLength();
    if (prefix < text.size())
        return tr("Character at position %1 not allowed.").arg(prefix + 1);
    // Tested after the characters, so a text with both faults reports the character. 400
    // characters pass, 401 do not.
    if (text.size() > MaxLength)
        return tr("Character limit exceeded.");
    return QString();
}

void BannerEditor::textChanged()
{
    const QString current = text();
    m_counter->setText(tr("Only visible ASCII characters. (%1/%2)").arg(current.size()).arg(MaxLength));
    m_error->setText(check(current));
}

void BannerEditor::okClicked()
{
    if (m_error->text().isEmpty())
        accept();
}
