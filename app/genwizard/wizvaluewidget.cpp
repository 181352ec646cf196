#include "wizvaluewidget.h"

#include "wizard/wizardnumber.h"
#include "wizard/wizardparam.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>

namespace {

const QString OptionFormat = QStringLiteral("%e");

bool isOption(const WizardParam *param)
{
    return param->format == OptionFormat;
}

} // namespace

WizValueWidget::WizValueWidget(QWidget *parent)
    : QLabel(parent)
    , m_edit(new QLineEdit(this))
    , m_popup(new QListView)
    , m_model(new QStringListModel(this))
{
    setMargin(3);
    // Values come from wizard files as they stand: shown as text, never as markup.
    setTextFormat(Qt::PlainText);

    m_edit->hide();
    connect(m_edit, &QLineEdit::returnPressed, this, qOverload<>(&WizValueWidget::editingFinished));
    // Leaving the editor without Return drops the edit.
    connect(m_edit, &QLineEdit::editingFinished, m_edit, &QWidget::close);

    m_popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_popup->hide();
    m_popup->setFixedWidth(50);
    m_popup->setModel(m_model);
    connect(m_popup, &QListView::clicked, this, qOverload<const QModelIndex &>(&WizValueWidget::editingFinished));
    // An item view does not close itself as a popup does: it would keep the mouse until an option is chosen.
    m_popup->installEventFilter(this);

    setEnabled(false);
}

WizValueWidget::~WizValueWidget()
{
    delete m_popup;
}

void WizValueWidget::setParam(WizardParam *param)
{
    m_param = param;
    if (!m_param)
        return;
    setText(m_param->value);
    setNote(QString());
    if (isOption(m_param)) {
        m_model->setStringList(m_param->options);
        m_popup->setFixedHeight(18 * m_param->options.size());
    }
    setEnabled(true);
}

void WizValueWidget::showValue()
{
    if (!m_param)
        return;
    if (!isOption(m_param)) {
        setText(m_param->value);
        // A note on a value held at a limit stands until the value changes from elsewhere.
        if (!m_heldValue.isEmpty() && m_heldValue != m_param->value)
            setNote(QString());
        return;
    }
    // The model holds an option inside its list; one from elsewhere outside it shows nothing.
    const int index = m_param->value.toInt(nullptr, 10);
    setText(m_param->options.value(index));
}

bool WizValueWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_popup)
        return QLabel::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress
        && !m_popup->rect().contains(static_cast<QMouseEvent *>(event)->pos())) {
        m_popup->hide();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
        m_popup->hide();
        return true;
    }
    return false;
}

void WizValueWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_param || m_param->access != 1) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    if (isOption(m_param)) {
        m_popup->move(QCursor::pos());
        m_popup->show();
        return;
    }
    m_edit->resize(width() - 1, height());
    m_edit->setText(text());
    m_edit->selectAll();
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void WizValueWidget::editingFinished()
{
    m_edit->hide();
    if (!m_param)
        return;
    // Read as the settings pages read a number: a decimal comma is a point, and a text that is no number
    // changes nothing.
    const QString typed = m_edit->text();
    const QString number = WizardNumber::typedText(typed);
    if (number.isEmpty()) {
        setNote(WizardNumber::refusedNote(typed));
        return;
    }
    const QString note = WizardNumber::clampNote(*m_param, number);
    setNote(note);
    emit dataChanged(m_param->name, number);
    m_heldValue = note.isEmpty() ? QString() : m_param->value;
}

void WizValueWidget::setNote(const QString &note)
{
    m_note = note;
    if (note.isEmpty())
        m_heldValue.clear();
    setToolTip(note);
    QString style;
    if (m_param && m_param->access == 1)
        style = note.isEmpty() ? QStringLiteral("QLabel{color: #bf3c10;}")
                               : QStringLiteral("QLabel{color: #bf3c10; background-color: #ffe0b0;}");
    setStyleSheet(style);
}

void WizValueWidget::editingFinished(const QModelIndex &index)
{
    m_popup->hide();
    if (m_param)
        emit dataChanged(m_param->name, QString::number(index.row()));
}
